/*
 * Holds the database, messenger, session and rights recorder of one test: prepara() builds them in
 * that order and encerra() releases them in reverse. prepara() opens the database and registers
 * the program's error log and functions, creates the listed tables and the delinquency view,
 * creates the fixtures, then inserts the seed rows, returning false at the first step that fails.
 * db(), valor() and insere() all go through banco, so they need a prepara() that got past its
 * first line. ultimaMensagem() reads what the tested screens sent to the messenger.
 */
#pragma once
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "GravadorDireitos.h"
#include "SessaoTeste.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "Relogio.h"
#include "Sessao.h"
#include <QSqlDatabase>
#include <QStringList>
#include <QTest>

// The database of the company and patient tests: the tables those screens read and
// the tables whose rows refuse a deletion, three cities (SP, RJ and one abroad), one
// client type, one active store, two users. Rights are granted unless refused, and
// every question asked is recorded (the shared session and rights fixtures).
struct ClientesTeste {
    // Owns the test database; db() hands out its connection by value.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;
    std::unique_ptr<GravadorDireitos> direitos;   // "texto|letra" asked and refused

    QSqlDatabase db() const { return banco->db; }
    QString valor(const QString &sql) const { return RetornaSql(sql, db()).trimmed(); }

    bool prepara()
    {
        // Opened under Qt's default connection name, so code that calls QSqlDatabase::database()
        // without a name reaches this same database.
        banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
        // Any of these failing returns false before a single table exists, and the fixtures stay
        // unset.
        if (!banco->Valido() || !GaranteLogErroSistema(db()) || !RegistraFuncoesBanco(db()))
            return false;
        for (const char *t : {"Clientes", "ClientesContatos", "Ocorrencias", "TipoContato", "Cidades", "TiposCliente",
                              "Lojas", "Usuarios", "Consultas", "AgendaMedica", "TabPrecoEmpresa", "FechamentoEmpresas",
                              "Movimento", "MovimentoParcelas", "ConsignacaoEnvio", "ConsignacaoRetorno",
                              "ConsignacaoAcerto", "Romaneio", "PedidosVendas", "NF"})
            if (!CriaTabelaDefinida(QLatin1String(t), db()))
                return false;
        // The view is installed only once every table above has been created.
        if (!InstalaViewInadimplencia(db()))
            return false;
        msg = std::make_unique<MensageiroRoteiro>();
        sessao = std::make_unique<SessaoTeste>();
        // User code 7 is also one of the two users seeded below, so lookups of the logged-in user
        // find a row.
        sessao->Entra(7);
        // The session clock is fixed at one moment, so any time the tested code reads from it is
        // the same on every run.
        sessao->FixaRelogio(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        direitos = std::make_unique<GravadorDireitos>();
        return ExecutaSql(
            QStringList{
                QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (1, 'SAO PAULO', 'SP')"),
                QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (2, 'RIO DE JANEIRO', 'RJ')"),
                QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (3, 'LISBOA', 'EX')"),
                QStringLiteral("insert into TiposCliente (TPCCod, TPCDesc) values (4, 'NORMAL')"),
                QStringLiteral("insert into TiposCliente (TPCCod, TPCDesc) values (9, 'OUTRO')"),
                QStringLiteral("insert into Lojas (LojaCodigo, LojaStatus) values (1, 'A')"),
                QStringLiteral("insert into Usuarios (CodUsuario, Nome, Status) values (7, 'MARIA', 'A')"),
                QStringLiteral("insert into Usuarios (CodUsuario, Nome, Status) values (8, 'JOSE', 'A')"),
                QStringLiteral("insert into TipoContato (TCCodigo, TCDescricao) values (1, 'VISITA')"),
            },
            db());
    }

    void encerra()
    {
        // Released in reverse order of creation, the database last, after everything that may
        // still use it.
        direitos.reset();
        sessao.reset();
        msg.reset();
        banco.reset();
    }

    // A client row: "codigo|pfpj|nome|cnpj ou cpf|cidade"
    bool insere(const QString &linha) const
    {
        // QStringList::value gives an empty string for a missing field, and field 4 falls back to
        // "1": the line "5|J|ACME|123" writes 123 as CNPJ and city 1 for both address and billing.
        const QStringList c = linha.split(QLatin1Char('|'));
        // Only "J" marks a company; any other value, empty included, puts the document in the CPF
        // column.
        const bool empresa = c.value(1) == QLatin1String("J");
        return ExecutaSqlValores(QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, %1, CliEndCodCidade, "
                                                "CliEndCobCodCidade, CliSituacao, Data_Insert) values (?, ?, ?, ?, ?, ?, 'A', ?)")
                                     .arg(empresa ? QStringLiteral("CliCNPJ") : QStringLiteral("ClieCPF")),
                                 {c.value(0).toInt(), c.value(1), c.value(2),
                                  c.value(3).isEmpty() ? QVariant() : QVariant(c.value(3)), c.value(4, QStringLiteral("1")).toInt(),
                                  c.value(4, QStringLiteral("1")).toInt(), QStringLiteral("2026-03-01 08:00:00")},
                                 db());
    }

    // The last message the screens produced, or an empty string when none was shown.
    QString ultimaMensagem() const { return msg->Textos().isEmpty() ? QString() : msg->Textos().constLast(); }
};
