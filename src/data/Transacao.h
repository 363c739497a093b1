#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

// One unit of work on a connection: begun on creation, rolled back on destruction
// unless Confirma() committed it. On SQLite it takes the write lock at once
// (BEGIN IMMEDIATE), so that reading a maximum and inserting it cannot interleave
// with another program window. Failures logged while it is open are written to the
// error log after it ends, so that a rollback does not take them away.
class Transacao
{
public:
    explicit Transacao(const QSqlDatabase &db);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    bool Iniciada() const { return iniciada; }
    bool Confirma();
    void Desfaz();

    // PostgreSQL: serialises a numbering (maximum + 1) of one table across
    // workstations until the transaction ends. SQLite needs nothing more.
    bool Serializa(const QString &nomeTabela);

    struct ErroPendente {
        int usuario;
        QString data, script, mensagem, tela;
    };
    static Transacao *Ativa(const QSqlDatabase &db);
    void AdiaRegistro(const ErroPendente &e) { pendentes.append(e); }

private:
    void Termina();
    QSqlDatabase db;
    bool iniciada = false;
    bool terminada = false;
    QList<ErroPendente> pendentes;
};
