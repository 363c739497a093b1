#pragma once
#include "Relatorio.h"
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The price tables of the companies and of the doctors: one header per validity period
// of a company (or doctor) and one price row per exam type. What the two screens share
// and what a test calls without a window: the default period, the overlap rule, the
// check before a deletion, the re-pricing of the exam rows already priced with a table,
// the copy of a table to a new period ("Repetir") and the printed table.
struct PerfilTabelaPreco {
    bool medico = false;
    QString titulo;          // caption
    QString tela;            // rights text
    QString tabela;          // TabPrecoEmpresa
    QString tabelaExames;    // TabPrecoEmpresaExames
    QString chave;           // TPECod
    QString dono;            // CliCodigo / ForCod
    QString inicio;          // TPEDataInicioVigencia
    QString fim;             // TPEDataFimVigencia
    QString diaFechamento;
    QString diaVencimento;
    QString valor;           // TPEEValor / TPMEValor
    QString pacoteQtde;      // doctors only
    QString pacoteValor;     // doctors only
    QString tituloRelatorio; // "TABELA DE PREÇOS - EMPRESA"
    QString arquivoRepetir;  // test-mode copy of the copy's statements

    static const PerfilTabelaPreco &Empresa();
    static const PerfilTabelaPreco &Medico();
};

namespace TabelasPreco {

// A new table: from today at 00:00:00 to the same day one month later at 23:59:59 (the
// month's last day when that day does not exist).
struct Periodo {
    QDateTime inicio;
    QDateTime fim;
};
Periodo PeriodoPadrao(const QDate &hoje);
// The first moment of the first day and the last moment of the last day.
Periodo Normaliza(const QDateTime &inicio, const QDateTime &fim);

// How many tables of the same company (doctor) share a moment with the period: the new
// start or end inside a table, or a table's start or end inside the period. 'proprio'
// is the table being edited, which never overlaps itself (-1: a new table). Empty when
// the count could not be read (the failure is logged and told).
std::optional<int> Sobrepostas(const QSqlDatabase &db, const PerfilTabelaPreco &p, qint64 dono, const Periodo &periodo,
                               qint64 proprio, const QString &tela = {});
// The exam attendances, of any company, inside the period: a table is not deleted while
// there are any. Empty when the count could not be read.
std::optional<int> ExamesNoPeriodo(const QSqlDatabase &db, const Periodo &periodo, const QString &tela = {});

// The statement that re-prices the exam rows already priced with the table, after a
// price row was changed: the company's rows of that exam type inside the table's period
// (only for a table billed at the closing) get the new price, their discount is dropped
// and with it the discount's authorisation; the doctor's rows of that type get the new
// fee with their discount dropped, their package values untouched. Closed attendances
// are re-priced too. 'valor' is a decimal in memory form ("10.50").
QString SqlReprecificacao(const PerfilTabelaPreco &p, qint64 tabela, qint64 exame, const QString &valor);

// A price adjusted by a percentage, to two decimals, halves rounded away from zero
// (55.55 less 10 % is 50.00). 'valor' and 'percentual' as typed or stored ("55,55",
// "55.55", "10"). Empty when either is not a number.
QString AjustaValor(const QString &valor, const QString &percentual, bool reducao);

struct Reajuste {
    QString percentual = QStringLiteral("0");
    bool reducao = false;
};
// "Repetir": a new table (highest code plus one) for the same company (doctor), the new
// period, the same days and billing mode, and every price of the table adjusted (for a
// doctor the fee by 'normal', the package fee by 'pacote', the package quantity kept);
// one unit of work, all or nothing. The new code, or empty when it failed (told).
std::optional<qint64> Repete(const QSqlDatabase &db, const PerfilTabelaPreco &p, qint64 tabela, const Periodo &periodo,
                             const Reajuste &normal, const Reajuste &pacote = {}, const QString &tela = {});

// The printed table: header lines, then one line per exam type. Empty when it could not
// be read (told); a table without prices prints its header alone.
std::optional<Relatorio> MontaRelatorio(const QSqlDatabase &db, const PerfilTabelaPreco &p, qint64 tabela,
                                        const QString &tela = {});

} // namespace TabelasPreco
