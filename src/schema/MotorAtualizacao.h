#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The mechanism shared by the two migration chains: dated steps held as data, the
// stamp comparison (strictly later than the stamp read once when the chain began),
// unguarded steps that write their stamp first, guarded steps decided by the result
// of their last counted operation.
//
// Every step runs inside the chain's transaction under a savepoint of its own, and
// every operation under a nested one: a failing statement undoes only its operation
// (the chain goes on, as the engines require), a guarded step that fails leaves no
// trace and is run again, from its first operation, at the next start.

struct Operacao
{
    QString descricao;                                     // what it does (trace, tests)
    std::function<bool(const QSqlDatabase &)> executa;     // true = succeeded
    bool contada = false;   // guarded steps: its result replaces the success flag
    bool script = false;    // a creation script: a failure ends the chain at once
};

struct Passo
{
    QString data;           // "dd/MM/yyyy hh:mm"; empty: runs at every start, writes no stamp
    bool guardado = true;
    QList<Operacao> operacoes;
};

// The run state of one chain during one start.
struct EstadoCadeia
{
    QString tabela;         // table of the stamp (one row)
    QString coluna;         // stamp column
    QDateTime carimbo;      // read once when the chain began (or after its bootstrap)
    bool sucesso = true;    // the success flag
    QString passoAtual;     // date text of the step being applied
    // An operation the server refused for lack of rights (SQLSTATE 42501): its step is
    // not stamped and the chain ends, after telling what the server's administrator
    // must grant.
    QString recusaOperacao; // what the operation does
    QString recusaSql;      // the statement refused
    QString recusaTexto;    // the server's message
    // A step waiting for people (AdiaPasso): what it did is kept, it is not stamped, and
    // no later step of the chain runs at this start. The reasons are told to the user
    // once the chain's unit has ended.
    bool adiado = false;
    QStringList avisos;
};

// Step dates are written day first; stamps are read back in ISO form.
QDateTime LeDataPasso(const QString &texto);
// An ISO date-time as the engines return it ("2019-03-12 09:24:00", "2019-03-12T09:24:00").
// Invalid for anything else, an empty text included.
QDateTime LeCarimbo(const QString &texto);
// "update <tabela> set <coluna> = '<ISO>'".
bool GravaCarimbo(const QSqlDatabase &db, const QString &tabela, const QString &coluna, const QDateTime &data);

// Called by an operation of a guarded step whose work must wait for people (rows stored
// before a unique index that repeat its value): the step keeps what it did but is not
// stamped, so it runs again at the next start; the chain stops after it without
// failing, and 'aviso' is told to the user. Outside a chain it does nothing.
void AdiaPasso(const QString &aviso);
// Tells the reasons of the steps left waiting (nothing when there are none); called by
// the chains once their unit has ended.
void AvisaAdiamentos(const EstadoCadeia &estado);

// Applies the steps in list order. False = the chain must end as failed: a guarded
// step ended with a false flag, a creation script failed, or the server refused an
// operation for lack of rights (then nothing of that step stays, its stamp included).
bool AplicaPassos(const QSqlDatabase &db, const QList<Passo> &passos, EstadoCadeia &estado);
// Runs operations as a guarded step would, without any stamp or evaluation: counted
// results feed the flag. False = a creation script failed, or the server refused an
// operation for lack of rights (shown, with what must be granted).
bool ExecutaOperacoes(const QSqlDatabase &db, const QList<Operacao> &operacoes, EstadoCadeia &estado);

// A savepoint inside the running transaction. Conclui(true) keeps what was done
// under it (false when that is impossible, for instance after a statement failed on
// PostgreSQL without being reported), Conclui(false) undoes it. Undone when dropped.
class PontoSalvamento
{
public:
    explicit PontoSalvamento(const QSqlDatabase &db);
    ~PontoSalvamento();
    PontoSalvamento(const PontoSalvamento &) = delete;
    PontoSalvamento &operator=(const PontoSalvamento &) = delete;
    bool Conclui(bool manter);

private:
    QSqlDatabase db;
    QString nome;
    bool aberto = false;
};

class SemLimiteDeTempo;

// Serialises the schema work of every workstation on one database: a session
// advisory lock on PostgreSQL (re-entrant), nothing on SQLite, whose write
// transactions (BEGIN IMMEDIATE) already exclude each other. What runs under it is
// long work: the connection's time limits are lifted while it lives. While another
// workstation holds the lock, 'aviso' (the splash) is told so once and the wait goes
// on, keeping the window painted, until the lock is free.
class BloqueioEsquema
{
public:
    explicit BloqueioEsquema(const QSqlDatabase &db, const std::function<void(const QString &)> &aviso = {});
    ~BloqueioEsquema();
    BloqueioEsquema(const BloqueioEsquema &) = delete;
    BloqueioEsquema &operator=(const BloqueioEsquema &) = delete;
    bool Obtido() const { return obtido; }
    static QString TextoAguardando();

private:
    QSqlDatabase db;
    std::unique_ptr<SemLimiteDeTempo> semLimite;
    bool obtido = false;
    bool postgres = false;
};

// Tests follow what the chains do: every step applied and every operation run is
// reported here ("passo <data>", "op <descricao>"). Empty in the program.
std::function<void(const QString &)> &RastroAtualizacao();
void Rastreia(const QString &evento);
