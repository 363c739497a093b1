/*
 * Helpers that attendance tests call to build their data and read results back. CriaTabelas
 * creates the log table and then each listed table from its definition, stopping at the first
 * failure. Clinica fills those tables with one fixed data set and then loads the exam types into
 * Parametros, so it needs CriaTabelas to run first. Linhas flattens a consultation's exam rows
 * into one string, so a test can check every stored amount with a single QCOMPARE.
 */
#pragma once
#include "DefinicoesTabelas.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegrasAtendimento.h"
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QStringList>

// The tables of the attendance tests and a small clinic: patient 1 (born 15/03/1995,
// company 50, employee number M-77), patient 2 (no company), company 50 paying on the
// spot ("A") with a March 2026 price table (audiometry 50.00, blood count 40.00, chest
// X-ray 80.00), doctor 10 (fees 20.00 / 15.00, packages 200.00 / 150.00) and doctor 11
// (audiometry 25.00 only), March 2026 too; exam types 1 to 4.
namespace AtendimentoTeste {

inline bool CriaTabelas(const QSqlDatabase &db)
{
    // Returns false as soon as any table cannot be created, leaving the tables made so far in
    // place.
    if (!GaranteLogErroSistema(db))
        return false;
    for (const char *t : {"Clientes", "Fornecedores", "TiposExames", "Consultas", "ConsultasExames", "ConsultasAnexos",
                          "AgendaMedica", "AgendaMedicaExames", "TabPrecoEmpresa", "TabPrecoEmpresaExames",
                          "TabPrecoMedico", "TabPrecoMedicoExames", "Cidades", "Usuarios"})
        if (!CriaTabelaDefinida(QLatin1String(t), db))
            return false;
    return true;
}

inline bool Clinica(const QSqlDatabase &db)
{
    // One validity window, spliced through %1 into both price tables, so company and doctor prices
    // hold for the same period.
    const QString periodo = QStringLiteral("'2026-03-01 00:00:00', '2026-03-31 23:59:59'");
    const bool ok = ExecutaSql(
        QStringList{
            QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (7, 'CAMPINAS', 'SP')"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliNascimento, CliEmpresa, "
                           "CliEmpresaMatricula, CliEnd, ClieEndNumero, CliEndCodCidade, ClieCPF, CliFone) values "
                           "(1, 'F', 'ANA SOUZA', '1995-03-15 00:00:00', 50, 'M-77', 'RUA DAS FLORES', '12', 7, "
                           "'52998224725', '1932345678')"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (2, 'F', 'BRUNO LIMA')"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (50, 'J', 'METALURGICA ALFA')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome, ForNomeFantasia) values "
                           "(10, 'S', 'PAULO ROCHA', 'DR. PAULO')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) values (11, 'S', 'RITA MOURA')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (1, 'AUDIOMETRIA')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (2, 'HEMOGRAMA')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (3, 'RAIO X TORAX')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (4, 'ACUIDADE VISUAL')"),
            QStringLiteral("insert into TabPrecoEmpresa (TPECod, CliCodigo, TPEDataInicioVigencia, TPEDataFimVigencia, "
                           "TPEFormaCobranca) values (1, 50, %1, 'A')").arg(periodo),
            QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo, TPEEValor) values (1, 1, 50.00)"),
            QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo, TPEEValor) values (1, 2, 40.00)"),
            QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo, TPEEValor) values (1, 3, 80.00)"),
            QStringLiteral("insert into TabPrecoMedico (TPMCod, ForCod, TPMDataInicioVigencia, TPMDataFimVigencia) "
                           "values (1, 10, %1)").arg(periodo),
            QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo, TPMEValor, TPMEPacoteQtde, TPMEPacoteValor) "
                           "values (1, 1, 20.00, 10, 200.00)"),
            QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo, TPMEValor, TPMEPacoteQtde, TPMEPacoteValor) "
                           "values (1, 2, 15.00, 10, 150.00)"),
            QStringLiteral("insert into TabPrecoMedico (TPMCod, ForCod, TPMDataInicioVigencia, TPMDataFimVigencia) "
                           "values (2, 11, %1)").arg(periodo),
            QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo, TPMEValor) values (2, 1, 25.00)"),
        },
        db);
    // Exam types are loaded only when the inserts succeeded, since && short-circuits, and only
    // once the TiposExames rows exist.
    return ok && Parametros::CarregaTiposExames(db);
}

// "seq:type:doctor:company price:discount:subtotal:fee:package" of each exam row.
inline QString Linhas(const QSqlDatabase &db, qint64 numero)
{
    QSqlQuery q(db);
    // Rows come ordered by ConsExSeq, so the string does not depend on insertion order.
    q.exec(QStringLiteral("select ConsExSeq, TECodigo, ConsExMedico, ConsExValorEmpresa, ConsExDescEmpresa, "
                          "ConsExSubTotalEmpresa, ConsExValorMedico, ConsExValorPctMedico from ConsultasExames "
                          "where ConsNumero = %1 order by ConsExSeq").arg(numero));
    QStringList r;
    // Each amount is parsed with LeValor and rendered again with ValorSQL, so equal amounts
    // compare equal however they are stored; a value that does not parse becomes -1 through
    // value_or and still shows up in the string.
    auto v = [&q](int i) { return RegrasAtendimento::ValorSQL(RegrasAtendimento::LeValor(q.value(i).toString()).value_or(-1)); };
    while (q.next())
        r << QStringList{q.value(0).toString(), q.value(1).toString(),
                         q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString(), v(3), v(4), v(5), v(6), v(7)}
                 .join(QLatin1Char(':'));
    // Rows are separated by single spaces; a consultation with no exam rows gives an empty string.
    return r.join(QLatin1Char(' '));
}

} // namespace AtendimentoTeste
