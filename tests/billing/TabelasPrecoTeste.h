/*
 * Fixture for the price-table tests. prepara creates the test database and ten tables, logs the
 * user in, fixes the clock, creates the rights recorder and inserts the base rows in one
 * ExecutaSql batch, whose result it returns. The table helpers take pipe-separated lines, and the
 * price, attendance and exam helpers take arguments. All of them format INSERT text with
 * QString::arg, and encerra releases the objects in the reverse order of creation.
 */
#pragma once
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "GravadorDireitos.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "SessaoTeste.h"
#include <QSqlDatabase>
#include <QStringList>

// The database of the price-table tests: two companies (10 ACME, 11 BETA) and a person
// (12), two doctors (5, 6) and a supplier who is not one (7), three exam types, and the
// tables the screens write and re-price. Rights are granted unless refused; every
// message is recorded.
struct TabelasPrecoTeste {
    // Owns the test database; db() and every helper use it, so it must be set by prepara first.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;
    // Created last in prepara, after the login, and released first in encerra.
    std::unique_ptr<GravadorDireitos> direitos;

    QSqlDatabase db() const { return banco->db; }
    QString valor(const QString &sql) const { return RetornaSql(sql, db()).trimmed(); }

    bool prepara()
    {
        // Qt's default connection name is passed to the test database, as in the other fixtures.
        banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
        if (!banco->Valido() || !GaranteLogErroSistema(db()) || !RegistraFuncoesBanco(db()))
            return false;
        // A table that cannot be created makes prepara return false before the session, messenger
        // or rights recorder exist.
        for (const char *t : {"Clientes", "Fornecedores", "TiposExames", "Usuarios", "Consultas", "ConsultasExames",
                              "TabPrecoEmpresa", "TabPrecoEmpresaExames", "TabPrecoMedico", "TabPrecoMedicoExames"})
            if (!CriaTabelaDefinida(QLatin1String(t), db()))
                return false;
        msg = std::make_unique<MensageiroRoteiro>();
        sessao = std::make_unique<SessaoTeste>();
        sessao->Entra(7);
        sessao->FixaRelogio(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        direitos = std::make_unique<GravadorDireitos>();
        // The base rows go in one ExecutaSql call, and prepara returns that call's result. User 8
        // is the one exame records as authorising the company discount.
        return ExecutaSql(
            QStringList{
                QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (10, 'J', 'ACME INDUSTRIA LTDA')"),
                QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (11, 'J', 'BETA SERVICOS SA')"),
                QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (12, 'F', 'JOAO DA SILVA')"),
                QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome, ForNomeFantasia) "
                               "values (5, 'S', 'CARLOS ALBERTO SOUZA', 'DR. CARLOS')"),
                QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) values (6, 'S', 'ANA MARIA LIMA')"),
                QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) values (7, 'N', 'LABORATORIO XYZ')"),
                QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (1, 'AUDIOMETRIA')"),
                QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (2, 'HEMOGRAMA COMPLETO')"),
                QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (3, 'RAIO X DE TORAX')"),
                QStringLiteral("insert into Usuarios (CodUsuario, Nome, Status) values (7, 'MARIA', 'A')"),
                QStringLiteral("insert into Usuarios (CodUsuario, Nome, Status) values (8, 'JOSE', 'A')"),
            },
            db());
    }

    void encerra()
    {
        // The rights recorder, session and messenger are dropped before the database they were
        // created after.
        direitos.reset();
        sessao.reset();
        msg.reset();
        banco.reset();
    }

    // A company table: "codigo|empresa|inicio|fim|forma|fechamento|vencimento", dates
    // yyyy-MM-dd, stored at 00:00:00 and 23:59:59.
    bool tabelaEmpresa(const QString &linha) const
    {
        // c.value(i) returns an empty string past the end, but fields 5 and 6 default to "null".
        // The five-field line "1|10|2026-01-01|2026-12-31|F" therefore stores no closing or due
        // day.
        const QStringList c = linha.split(QLatin1Char('|'));
        return ExecutaSql(QStringLiteral("insert into TabPrecoEmpresa (TPECod, CliCodigo, TPEDataInicioVigencia, "
                                         "TPEDataFimVigencia, TPEFormaCobranca, TPEDiaFechamento, TPEDiaVencimento) "
                                         "values (%1, %2, '%3 00:00:00', '%4 23:59:59', '%5', %6, %7)")
                              .arg(c.value(0), c.value(1), c.value(2), c.value(3), c.value(4),
                                   c.value(5, QStringLiteral("null")), c.value(6, QStringLiteral("null"))),
                          db());
    }
    // A doctor table: "codigo|medico|inicio|fim|fechamento|vencimento".
    bool tabelaMedico(const QString &linha) const
    {
        // No field has a default here, so all six must be present in the line.
        const QStringList c = linha.split(QLatin1Char('|'));
        return ExecutaSql(QStringLiteral("insert into TabPrecoMedico (TPMCod, ForCod, TPMDataInicioVigencia, "
                                         "TPMDataFimVigencia, TPMDiaFechamento, TPMDiaVencimento) "
                                         "values (%1, %2, '%3 00:00:00', '%4 23:59:59', %5, %6)")
                              .arg(c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5)),
                          db());
    }
    // v is an SQL numeric literal inserted verbatim, for example "12.50".
    bool precoEmpresa(int tabela, int exame, const QString &v) const
    {
        return ExecutaSql(QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo, TPEEValor) values (%1, %2, %3)")
                              .arg(QString::number(tabela), QString::number(exame), v),
                          db());
    }
    bool precoMedico(int tabela, int exame, const QString &v, int qtde, const QString &pacote) const
    {
        return ExecutaSql(QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo, TPMEValor, TPMEPacoteQtde, "
                                         "TPMEPacoteValor) values (%1, %2, %3, %4, %5)")
                              .arg(QString::number(tabela), QString::number(exame), v, QString::number(qtde), pacote),
                          db());
    }
    // An exam attendance: number, company, doctor, date-time "yyyy-MM-dd HH:mm:ss",
    // company closing (0: open).
    bool atendimento(int numero, int empresa, int medico, const QString &data, int fechamento = 0) const
    {
        // The doctor goes into ConsMedico and the company into ConsPacienteEmpresa. A closing of 0
        // stores FECodigo as null, which marks the attendance as open.
        return ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, "
                                         "ConsPacienteEmpresa, FECodigo) values (%1, 'E', '%2', %3, %4, %5)")
                              .arg(QString::number(numero), data, QString::number(medico), QString::number(empresa),
                                   fechamento ? QString::number(fechamento) : QStringLiteral("null")),
                          db());
    }
    // An exam row with its company and doctor prices and discounts; the company
    // discount authorised by user 8.
    bool exame(int numero, int seq, int tipo, int medico, const QString &valorEmpresa, const QString &descEmpresa,
               const QString &valorMedico, const QString &descMedico, const QString &pacote = QStringLiteral("0")) const
    {
        // Subtotals are computed in SQL as value minus discount ("100" and "10" give 100 - 10 =
        // 90). pacote fills ConsExValorPctMedico and its subtotal, with a zero discount. The
        // authorising user is always 8, with a fixed timestamp.
        return ExecutaSql(
            QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico, ConsExValorEmpresa, "
                           "ConsExDescEmpresa, ConsExSubTotalEmpresa, ConsExDescEmpresaAutorizadoUsuario, "
                           "ConsExDescEmpresaAutorizadoData, ConsExValorMedico, ConsExDescMedico, ConsExSubTotalMedico, "
                           "ConsExValorPctMedico, ConsExDescPctMedico, ConsExSubTotalPctMedico) values "
                           "(%1, %2, %3, %4, %5, %6, %5 - %6, 8, '2026-03-10 09:00:00', %7, %8, %7 - %8, %9, 0, %9)")
                .arg(QString::number(numero), QString::number(seq), QString::number(tipo), QString::number(medico),
                     valorEmpresa, descEmpresa, valorMedico, descMedico, pacote),
            db());
    }
};
