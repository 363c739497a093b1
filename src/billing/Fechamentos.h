#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The closings: what a company owes (FechamentoEmpresas, the attendances' FECodigo) and
// what the clinic pays a doctor (FechamentoMedicos). Each closing is one unit of work
// under the closing table's numbering lock, so two workstations closing at the same
// time never share a code nor an attendance, and a closing that fails leaves nothing.
//
// A company closing takes the company's open exam attendances (FECodigo empty). A
// doctor closing takes the exam attendances holding exam rows that doctor performed
// and no link to a closing of that doctor: an attendance performed by two doctors is
// paid to each of them once. Consultas.FMCodigo keeps the first doctor closing that
// took the attendance.
enum class TipoFechamento { Empresa, Medico };

namespace Fechamentos {

// The names of one kind of closing.
struct Nomes {
    QString tabela;        // FechamentoEmpresas
    QString chave;         // FECodigo (also the column of Consultas)
    QString dono;          // CliCodigo / ForCod
    QString dataFechamento, dataVencimento, observacao;
    QString vinculos;      // FechamentoEmpresasExames
    QString tabelaPreco, chavePreco, donoPreco, inicio, fim, diaFechamento, diaVencimento;
    QString formaCobranca; // empty for doctors
};
const Nomes &NomesDe(TipoFechamento tipo);

// An owner whose closing day had come, with attendances to close, that the run left
// open, and why (its price table has no valid due day).
struct Ignorado {
    qint64 dono = 0;
    QString nome;
    QString motivo;
};

struct ResultadoLote {
    bool ok = false;           // the run ended as it should (with or without closings)
    QList<qint64> codigos;     // the closings it created
    QList<Ignorado> ignorados; // the owners it could not close, by code
    QStringList comandos;      // the statements it ran, in order
};

// Closes every company (doctor) whose closing day has come at the base date, with the
// days of the price table chosen for the base date: a set of statements whose number
// does not depend on how many companies or attendances there are. Refused (false,
// nothing written, the reason told) when the unit cannot begin or a statement fails.
ResultadoLote FechaEmLote(TipoFechamento tipo, const QDate &base, const QSqlDatabase &db,
                          const QString &tela = {});

// Links to closing 'codigo' of 'dono' every attendance it takes up to 'fechamento'
// (the manual closing, after its header is written, inside its save's unit).
bool VinculaAtendimentos(TipoFechamento tipo, qint64 codigo, qint64 dono, const QDateTime &fechamento,
                         const QSqlDatabase &db, const QString &tela = {});

// The statements that release the attendances of closing 'codigo' and drop its links,
// run in the same unit as the deletion of its header.
QStringList ComandosDesfazer(TipoFechamento tipo, qint64 codigo);

// For tests: called inside a closing's unit right after its header is written; false
// makes the closing fail at that point.
extern std::function<bool()> aposCabecalho;

} // namespace Fechamentos
