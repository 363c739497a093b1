#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The one path of every SQL text the program builds. A failure writes one row into
// LogErroSistema (user, workstation time, the text as passed, the engine's message,
// screen), shows the fixed error message when asked to, and returns a neutral result;
// the caller decides what follows.

// How one call of the path runs. The common calls need none of it (RetornaSql(sql),
// RetornaSql(sql, db)); the others name only what differs, with designated
// initializers:
//
//     RetornaSql(sql, {.db = db, .tela = nomeTela, .ok = &ok});
//     ExecutaSql(sql, {.db = db, .mostra = false});
struct OpcoesSql {
    QSqlDatabase db = QSqlDatabase::database();
    QString tela = {};     // screen written with a logged failure
    QString arquivo = {};  // test-mode copy of the text (ExecutaSql: SQL_UltimoExecutaSql.SQL)
    bool mostra = true;    // show the fixed error message on a failure
    bool registra = true;  // write the failure into LogErroSistema
    bool *ok = nullptr;    // set to whether the statement ran
};

// Runs one statement (any kind; one that returns no rows succeeds as well).
bool ExecutaSql(const QString &sql, const OpcoesSql &opcoes = {});
bool ExecutaSql(const QString &sql, const QSqlDatabase &db);
// Runs several statements as one unit: all or none, also inside a unit already open
// (there they run under a savepoint of their own). The statement that fails is the
// one logged.
bool ExecutaSql(const QStringList &sqls, const OpcoesSql &opcoes = {});
bool ExecutaSql(const QStringList &sqls, const QSqlDatabase &db);
// A statement with bound values (typed texts, pictures, passwords): the values never
// reach the log or the test-mode copies, only the text with its placeholders does.
bool ExecutaSqlValores(const QString &sql, const QVariantList &valores, const OpcoesSql &opcoes = {});
bool ExecutaSqlValores(const QString &sql, const QVariantList &valores, const QSqlDatabase &db);

// Column 1 of the first row as text; empty for no row and on failure (see ok).
QString RetornaSql(const QString &sql, const OpcoesSql &opcoes = {});
QString RetornaSql(const QString &sql, const QSqlDatabase &db);
// Column 1 of every row, each followed by the separator.
QString RetornaSqlLista(const QString &sql, const QString &separador, const OpcoesSql &opcoes = {});
QString RetornaSqlLista(const QString &sql, const QString &separador, const QSqlDatabase &db);

// Columns of the first row: element 0 unused, element i = column i. On failure the
// array is empty and Ok() is false: callers must stop, never read a price from it.
class TRetornaSQLCampos
{
public:
    bool Ok() const { return ok; }
    qsizetype size() const { return campos.size(); }
    bool isEmpty() const { return campos.isEmpty(); }
    // Element i; an empty text for an element the array does not have.
    QString operator[](qsizetype i) const { return i >= 0 && i < campos.size() ? campos.at(i) : QString(); }
    QStringList campos;
    bool ok = false;
};
TRetornaSQLCampos RetornaSqlCampos(const QString &sql, const OpcoesSql &opcoes = {});
TRetornaSQLCampos RetornaSqlCampos(const QString &sql, const QSqlDatabase &db);

// What every operation above does with a failure of 'sql': one error-log row (when
// 'registra'), the fixed message (when 'mostra'). For callers that run a query of
// their own (a list, a report). False when even the log could not be written. Inside
// a unit of work on 'db' the row and the message wait until the outermost unit ends.
// A statement cancelled by a time limit is told as such ("O servidor de banco de
// dados não respondeu em N segundos ..."), and so is a lock another workstation held;
// a lost connection is told once per action, naming the server, and the rows of its
// failures wait in memory until the connection is back (Reconexao.h).
class QSqlError;
bool TrataFalhaSql(const QSqlDatabase &db, const QString &sql, const QSqlError &erro, const QString &tela,
                   bool registra, bool mostra);

// Runs a query the caller built (a list, a report, a save's bound write) the way the
// path runs its own: outside a unit of work, a connection an earlier action lost is
// opened again first; the statement runs under the workstation's watch (LimitesTempo.h).
// An empty 'sql' runs the prepared statement.
class QSqlQuery;
bool ExecutaConsulta(const QSqlDatabase &db, QSqlQuery &q, const QString &sql = QString());

// The last failure that went through TrataFalhaSql on this thread: the statement and
// the engine's error (nativeErrorCode() is the SQLSTATE on PostgreSQL), for callers
// that must tell a refused right from other failures.
struct FalhaSql
{
    QString sql;
    QSqlError erro;
};
FalhaSql UltimaFalhaSql();
void EsqueceUltimaFalhaSql();

// The fixed error message of a failed statement.
QString MensagemErroSql();

// Makes sure LogErroSistema exists (right after connecting).
bool GaranteLogErroSistema(const QSqlDatabase &db);
// Writes one error-log row; used by the path above and by Transacao.
bool RegistraErro(const QSqlDatabase &db, int usuario, const QString &data, const QString &script,
                  const QString &mensagem, const QString &tela);

// Reads the server's clock and keeps its offset from this workstation's clock (the
// operating system clock is never changed). Returns false when it could not be read.
bool SincronizaDataHora(const QSqlDatabase &db = QSqlDatabase::database());
QString NomeServidor(const QSqlDatabase &db = QSqlDatabase::database());
bool ExecutandoNoServidor(const QSqlDatabase &db = QSqlDatabase::database());
// True when another row than 'chaveAtual' already holds 'valor' in 'colunaBusca'.
bool ValorDuplicado(const QString &tabela, const QString &colunaResultado, const QString &colunaBusca,
                    const QString &chaveAtual, const QString &valor,
                    const QSqlDatabase &db = QSqlDatabase::database());
// "" for an active user (or an empty / -1 code); otherwise why the user cannot act.
QString SituacaoUsuario(const QString &codigo, bool mostra, const QSqlDatabase &db = QSqlDatabase::database());
void TestaDesempenho(int consultas, const QString &sql, const QSqlDatabase &db = QSqlDatabase::database());

// Writes 'texto' as the whole file. With 'somenteModoTeste' it writes only in test
// mode; a file whose folder does not exist is skipped (true). False on a write error.
bool GravaArquivoTexto(const QString &texto, const QString &arquivo, bool somenteModoTeste);

