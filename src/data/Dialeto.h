#pragma once
#include "ConfigConexao.h"
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QSqlError;

// Everything the two engines do differently. Screens and rules ask the dialect of
// their connection for a SQL piece and never test which engine they run on.
class Dialeto
{
public:
    enum class Unidade { Minuto, Hora, Dia, Mes, Ano };

    virtual ~Dialeto() = default;
    static const Dialeto &Para(const QSqlDatabase &db);
    static const Dialeto &Do(Motor motor);

    virtual Motor MotorBanco() const = 0;
    virtual QString Nome() const = 0;              // "SQLite", "PostgreSQL"

    // Session settings and the functions the SQL texts call (qv_busca, qv_datediff,
    // qv_dateadd, Unicode upper/lower). Run once on every new connection. On failure
    // 'erro' (when given) receives the statement's error.
    virtual bool PreparaConexao(QSqlDatabase &db, QSqlError *erro = nullptr) const = 0;

    // --- SQL pieces -------------------------------------------------------------
    virtual QString Agora() const = 0;             // the server's current date-time
    // A date-time as a literal that keeps its type where no column gives one (a values
    // list, a case): the ISO text on SQLite, timestamp '...' on PostgreSQL.
    virtual QString LiteralDataHora(const QDateTime &momento) const = 0;
    // expr + quantidade units; months keep the day, clamped to the month's last day.
    virtual QString SomaData(Unidade u, const QString &expr, const QString &quantidade) const = 0;
    // Unit boundaries crossed from 'de' to 'ate' (both truncated to the unit first).
    virtual QString DiferencaData(Unidade u, const QString &de, const QString &ate) const = 0;
    // Case- and accent-insensitive "coluna contains the typed text". The text is data:
    // quoted here, with % and _ matched literally.
    QString ContemTexto(const QString &coluna, const QString &digitado) const;
    // Case-insensitive equality of a column and a typed text (accents count).
    QString IgualTexto(const QString &coluna, const QString &digitado) const;
    // A column list written with the program's types (int, varchar(n), char(n), text,
    // image, datetime, decimal(p,s), money, bit, int identity, default getdate()) in
    // this engine's types.
    virtual QString TraduzTipos(const QString &definicao) const = 0;

    // --- catalogue questions: SQL texts whose first column counts the matches ----
    virtual QString SqlExisteTabela(const QString &tabela) const = 0;
    virtual QString SqlExisteColuna(const QString &tabela, const QString &coluna) const = 0;
    virtual QString SqlExisteIndice(const QString &tabela, const QString &indice) const = 0;
    virtual QString SqlExisteView(const QString &view) const = 0;
    virtual QString SqlExisteObjeto(const QString &nome) const = 0;   // any kind of object
    virtual QString SqlExisteProcedure(const QString &nome) const = 0;
    virtual QString SqlExisteChavePrimaria(const QString &tabela) const = 0;
    virtual QString SqlColunaIdentidade(const QString &tabela, const QString &coluna) const = 0;
    // One row per text column of the table that has a width: "column:width" (the
    // column in lower case).
    virtual QString SqlTamanhosTexto(const QString &tabela) const = 0;

    // --- schema statements used by the schema operations -------------------------
    virtual QString SqlCriaChavePrimaria(const QString &tabela, const QString &colunas) const = 0;
    virtual QString SqlExcluiChavePrimaria(const QString &tabela) const = 0;
    virtual QString SqlExcluiIndice(const QString &tabela, const QString &indice) const = 0;
    // Index names are global to a database on both engines: a name that does not
    // already carry its table gets the table in front.
    static QString NomeIndice(const QString &tabela, const QString &indice);

    // --- server ---------------------------------------------------------------
    virtual QString SqlNomeServidor() const = 0;
    // True when this workstation is the machine that holds the database.
    virtual bool NoServidor(const QSqlDatabase &db) const = 0;

    // A list page ordered by a stored search form finds its keys first, along the
    // ordered index, and then reads those rows by key. PostgreSQL tests a filter against
    // the index's own columns only in an index-only scan: walking the ordered index of a
    // name found in one row out of sixty would otherwise read every skipped row from the
    // table. SQLite already tests such a filter before it reads the row.
    virtual bool PaginaPelasChaves() const { return false; }
};

// The one quoting helper: a typed text as a SQL text literal ('O''Brien').
QString TextoSQL(const QString &texto);
// A whole number typed or pasted by a person, checked before it reaches a SQL text.
// Empty optional for anything that is not a plain integer.
std::optional<qint64> InteiroSQL(const QString &texto);
// The folding that contains-searches apply on both sides (upper case, accents off).
QString DobraParaBusca(const QString &texto);
// Date and date-time literal texts (without apostrophes), read alike by both engines.
QString DataISO(const QDate &data);              // "yyyy-MM-dd 00:00:00"
QString DataHoraISO(const QDateTime &momento);   // "yyyy-MM-dd HH:mm:ss"
