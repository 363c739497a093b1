#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>

// The rules of an attendance (a consultation "C" or an exam attendance "E"), without
// widgets: the exam rows priced from the company's and the doctor's tables valid at the
// attendance's moment, the patient's data copied into the attendance, the age, the
// discount and subtotal of an exam row, the performing doctor, the totals and what a
// deletion must give back. Money is kept in cents.
namespace RegrasAtendimento {

using Centavos = qint64;

// The columns of Consultas and ConsultasExames the attendance screens name.
inline const QString cNumero = QStringLiteral("ConsNumero");
inline const QString cData = QStringLiteral("ConsData");
inline const QString cMedico = QStringLiteral("ConsMedico");
inline const QString cPaciente = QStringLiteral("ConsPaciente");
inline const QString cNasc = QStringLiteral("ConsPacienteNasc");
inline const QString cUltima = QStringLiteral("ConsPacienteUltConsulta");
inline const QString cEmpresa = QStringLiteral("ConsPacienteEmpresa");
inline const QString cMatricula = QStringLiteral("ConsPacienteEmpresaMatricula");
inline const QString cDescricao = QStringLiteral("ConsDescricao");
inline const QString cCobranca = QStringLiteral("ConsFormaCobranca");
inline const QString cDesconto = QStringLiteral("ConsExDescEmpresa");
inline const QString cSubtotal = QStringLiteral("ConsExSubTotalEmpresa");
inline const QString cValor = QStringLiteral("ConsExValorEmpresa");
inline const QString cAutUsuario = QStringLiteral("ConsExDescEmpresaAutorizadoUsuario");
inline const QString cAutData = QStringLiteral("ConsExDescEmpresaAutorizadoData");

// "12.50", "12,5", "" (0) as cents; nothing for a text that is no amount.
std::optional<Centavos> LeValor(const QString &texto);
// 1250 -> "12.50" (as SQL and the record layer hold decimals).
QString ValorSQL(Centavos valor);
// 1234567 -> "R$ 12.345,67" (the totals of the exam screen).
QString ValorReais(Centavos valor);

// A code read from a column: its text as a whole number; nothing when null or no number.
std::optional<qint64> LeCodigo(const QVariant &v);
// An amount read from a column (null or no amount: 0).
Centavos LeCentavos(const QVariant &v);

// A time box's text ("14:30", "14:3_", ""): the digits without ':', '_' and blanks, and
// four of them read as hours and minutes (invalid when fewer, or beyond 23:59).
struct HoraDigitada {
    QString digitos;
    QTime hora;
};
HoraDigitada LeHora(const QString &texto);
// What leaving a time box tells: nothing (empty, or hours to 23 and minutes to 59),
// the format ("00:00") or an invalid time.
enum class ConferenciaHora { Ok, Formato, Invalida };
ConferenciaHora ConfereTextoHora(const QString &texto);

// Where the exam-type dialog adds its rows.
enum class Origem { Consultas, Exames, Agenda };
// "Consultas", "Exames", "Agenda" (slot 3 of the dialog); nothing for another text.
std::optional<Origem> OrigemDe(const QString &texto);

// --- prices ------------------------------------------------------------------------------
struct Precos {
    Centavos empresa = 0;   // company price table (TPEEValor)
    Centavos medico = 0;    // doctor's fee (TPMEValor)
    Centavos pacote = 0;    // doctor's package fee (TPMEPacoteValor)
};
// The prices of each exam type at 'momento': the company's table (empresa, -1 none) and
// the doctor's table (medico, 0 or -1 none) whose validity contains the moment; a
// missing company, doctor, table or row gives 0.00. One statement for every type.
// Nothing when the read failed (the failure already logged and told): the caller
// stops and stores no price.
std::optional<QHash<int, Precos>> LePrecos(const QSqlDatabase &db, qint64 empresa, qint64 medico,
                                           const QList<int> &tipos, const QDateTime &momento,
                                           const QString &tela = QString());

// The exam rows added by the exam-type dialog, in the order the dialog shows them. For
// "Consultas" and "Exames": sequences from the attendance's highest plus one, one per
// chosen type (a type the attendance already has keeps its row and prices, its number
// is not used), the prices of LePrecos with the doctor as performing doctor (none for
// 0). For "Agenda": rows of AgendaMedicaExames of the appointment, without prices. One
// unit: a failed read of the prices or of the sequence inserts nothing. 'comandos'
// counts the statements run (for the benchmark).
bool LancaExames(const QSqlDatabase &db, Origem origem, qint64 numero, qint64 medico, qint64 empresa,
                 const QDateTime &momento, const QList<int> &tipos, const QString &tela = QString(),
                 int *comandos = nullptr);

// --- patient ------------------------------------------------------------------------------
struct DadosPaciente {
    bool existe = false;          // a person's row of Clientes (not a company)
    QDateTime nascimento;         // invalid when none
    std::optional<qint64> empresa;
    QString matricula;
    QDateTime ultimoAtendimento;  // previous attendance of the same kind; invalid when none
    QString formaCobranca;        // "E": billing mode of the company's table valid at 'momento'
};
// The patient's data copied into an attendance of kind 'tipo' numbered 'numero' (a
// temporary number counts as later than every numbered one). Nothing when the read
// failed.
std::optional<DadosPaciente> LePaciente(const QSqlDatabase &db, qint64 paciente, const QString &tipo, qint64 numero,
                                        const QDateTime &momento, const QString &tela = QString());
// The billing mode of the company's table valid at the moment ("" none; nothing when
// the read failed).
std::optional<QString> FormaCobranca(const QSqlDatabase &db, qint64 empresa, const QDateTime &momento,
                                     const QString &tela = QString());
// Completed years at the attendance's date; 0 when a date is missing or the birth is
// not earlier.
int Idade(const QDateTime &atendimento, const QDateTime &nascimento);
// The first other attendance of that kind, doctor and patient on the same day (-1 none;
// nothing when the read failed).
std::optional<qint64> MesmoDia(const QSqlDatabase &db, const QString &tipo, qint64 medico, qint64 paciente,
                               const QDate &dia, qint64 numeroProprio, const QString &tela = QString());

// --- discount and subtotal of an exam row --------------------------------------------------
struct LinhaExame {
    Centavos unitario = 0;
    Centavos desconto = 0;
    Centavos subtotal = 0;
    int autorizadoUsuario = -1;   // -1: none
    QDateTime autorizadoData;     // invalid: none
};
struct Alteracao {
    bool aceita = false;
    LinhaExame linha;             // the row's values when accepted (unchanged otherwise)
    QString mensagem;             // told before the refusal or the release
    bool pediuLiberacao = false;
};
// Who may raise a discount: 'temDireito' (the logged user holds the right, -> the
// logged user) or the release asked through 'libera' (the releasing user's code;
// nothing when refused). 'agora' is the authorisation's moment.
struct Autorizacao {
    bool temDireito = false;
    int usuarioLogado = -1;
    std::function<std::optional<int>()> libera;
    QDateTime agora;
};
// The discount typed (nothing: the box emptied) against the remembered discount.
Alteracao AlteraDesconto(const LinhaExame &linha, Centavos lembrado, std::optional<Centavos> desconto,
                         const Autorizacao &a);
// The subtotal typed (nothing: the box emptied) against the remembered subtotal.
Alteracao AlteraSubtotal(const LinhaExame &linha, Centavos lembrado, std::optional<Centavos> subtotal,
                         const Autorizacao &a);

// --- performing doctor, totals, deletion -------------------------------------------------
// The performing doctor of one row (seq) or of every row of the attendance (seq -1):
// the doctor and his fee of the table valid at 'momento' (0.00 without one), the
// doctor's discount cleared; package and company columns untouched. One unit.
bool AlteraMedico(const QSqlDatabase &db, qint64 numero, int seq, qint64 medico, const QDateTime &momento,
                  const QString &tela = QString());

struct Totais {
    Centavos exames = 0;     // sum of the company's prices
    Centavos aPagar = 0;     // sum of the subtotals
    Centavos Desconto() const { return exames - aPagar; }
};
std::optional<Totais> LeTotais(const QSqlDatabase &db, qint64 numero, const QString &tela = QString());

// The exam row's result files deleted with it, in the delete's unit (nothing without
// the attendance's number or the exam type).
QStringList ExcluiAnexos(const QVariant &numero, const QVariant &tipoExame);

// What a deletion of an attendance of kind 'tipo' runs with its row, in the same unit:
// the agenda appointment that produced it given back (its previous status, "P" when
// none). The exam rows and result files go with the record's children.
QStringList DevolveAgenda(const QSqlDatabase &db, const QString &tipo, qint64 numero, int usuario);

// --- what the attendance screens read ------------------------------------------------------
// The list of attendances of kind 'tipo' with the names beside the codes, so that the
// list searches and orders by them; numbers still temporary (new attendances of any
// workstation) are never listed.
QString OrigemLista(const QString &tipo);

// The names the lists show beside the codes, read before the lists are (a list column
// never runs a statement while its own rows are being read).
struct NomesListas {
    QHash<qint64, QString> tipos;     // exam types
    QHash<qint64, QString> medicos;   // doctors: trade name, else name
    void Carrega(const QSqlDatabase &db);
    QString TipoExame(const QVariant &codigo) const;   // a type not read: its cached description
    QString Medico(const QVariant &codigo) const;
};

// A user's name; a company's trade name, else its name ("" when none).
QString NomeUsuario(const QSqlDatabase &db, qint64 usuario);
QString NomeEmpresa(const QSqlDatabase &db, qint64 empresa);

// What a lookup of the attendance screens reads: the table, its code column, the name
// shown beside the code and the rows that count (empty: every row).
struct Busca {
    QString tabela, chave, nome, condicao;
};
Busca BuscaMedico();      // a doctor (Fornecedores): trade name, else name
Busca BuscaPaciente();    // a patient (Clientes), never a company
Busca BuscaTipoExame();   // an exam type

// What the exams guide of an attendance prints: the attendance with its patient, the
// patient's company and city, and its exams in their order.
struct ExameGuia {
    QString descricao;
    Centavos valor = 0;   // the row's subtotal (what the patient pays)
};
struct DadosGuia {
    QString numero, medico, paciente, endereco, bairro, cidade, uf, rg, cpf, fone, celular, empresa, matricula,
        email, descricao, formaCobranca;   // trimmed; names: trade name, else name
    QDateTime data, nascimento;            // invalid when none
    QList<ExameGuia> exames;
    bool PagoNaHora() const { return formaCobranca == QLatin1String("A"); }
    Centavos Total() const;
};
// Nothing when the attendance does not exist or a read failed (the failure logged and
// told).
std::optional<DadosGuia> LeGuiaExames(const QSqlDatabase &db, qint64 numero, const QString &tela = QString());

// A result file of the attendance (ConsAnSeq 'seq') written into 'pasta' (made when
// missing) under its stored name only, never a path outside the folder.
struct AnexoGravado {
    QString caminho;    // empty: nothing written
    QString mensagem;   // to be told: no folder (with the support's contacts of the
                        // installation settings), or the file not written; empty when a
                        // failed read was told already or the row has no name
};
AnexoGravado GravaAnexo(const QSqlDatabase &db, qint64 numero, qint64 seq, const QString &pasta,
                        const QString &tela = QString());

} // namespace RegrasAtendimento
