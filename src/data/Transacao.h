#pragma once
#include "Mensagens.h"
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

// One unit of work on a connection: begun on creation, rolled back on destruction
// unless Confirma() committed it. On SQLite it takes the write lock at once
// (BEGIN IMMEDIATE), so that reading a maximum and inserting it cannot interleave
// with another program window.
//
// A unit created while another is open on the same connection is a savepoint of it:
// Confirma() releases the savepoint (its work becomes part of the outer unit, and is
// written only when the outermost unit commits), Desfaz() and the destructor roll back
// to it, leaving what the outer unit did before it, and the outer unit can go on (on
// PostgreSQL also after a failed statement inside the savepoint).
//
// What goes wrong inside a unit, at any level, waits until the outermost unit has
// ended (committed or rolled back): the error-log rows, so that a rollback does not
// take them away, and the errors and warnings of the message seam, so that no message
// box waits for a person while the database is held. They are written and shown, in
// the order they came, right after the outermost COMMIT or ROLLBACK.
class Transacao
{
public:
    explicit Transacao(const QSqlDatabase &db);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    // Whether this unit began: its transaction, or its savepoint inside the open unit.
    bool Iniciada() const { return iniciada; }
    // True for a savepoint inside another unit of the same connection.
    bool Aninhada() const { return externa != nullptr; }
    bool Confirma();
    void Desfaz();

    // PostgreSQL: serialises a numbering (maximum + 1) of one table across
    // workstations until the outermost transaction ends (or this unit, a savepoint, is
    // rolled back). SQLite needs nothing more.
    bool Serializa(const QString &nomeTabela);
    // The server's error when Serializa failed (a lock another workstation held beyond
    // the lock wait limit, a lost connection); invalid otherwise.
    QSqlError ErroSerializa() const { return erroSerializa; }
    // Whether the row of 'tabela' whose 'chave' is 'codigo' exists, holding it until the
    // unit ends. PostgreSQL: shared (a unit that writes a row naming it; others may hold
    // it shared too) or exclusive (a deletion after its reference checks), so that a
    // deletion and a write naming the row never both pass; SQLite's single writer
    // already serialises them. Empty when the statement failed (logged and shown).
    std::optional<bool> TravaLinha(const QString &tabela, const QString &chave, qint64 codigo, bool exclusiva,
                                   const QString &tela = {});

    struct ErroPendente {
        int usuario;
        QString data, script, mensagem, tela;
    };
    struct MensagemPendente {
        Mensageiro::Tipo tipo;
        QString titulo, texto;
    };
    // The outermost unit open on the connection, or null.
    static Transacao *Ativa(const QSqlDatabase &db);
    // The outermost unit most recently begun by this thread that is still open, or null.
    static Transacao *AtivaNestaLinha();
    // Kept by the outermost unit until it ends.
    void AdiaRegistro(const ErroPendente &e);
    void AdiaMensagem(const MensagemPendente &m);
    // Whether a message already waits for the end of the outermost unit.
    bool TemMensagemAdiada() const;

private:
    void Termina();
    QSqlDatabase db;
    Transacao *externa = nullptr;   // the outermost unit, for a savepoint
    QString pontoSalvamento;
    bool iniciada = false;
    bool terminada = false;
    QList<Transacao *> internas;    // outermost unit: its savepoints still open
    QSqlError erroSerializa;
    QList<ErroPendente> pendentes;
    QList<MensagemPendente> mensagens;
};
