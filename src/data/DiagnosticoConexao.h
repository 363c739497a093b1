#pragma once
#include <QString>

// Why the database could not be reached or used, told in words the person in front of
// the workstation (or the clinic's IT person) can act on. Plain functions: the
// connection step and qvx-config --check show their texts.

enum class MotivoFalha {
    Nenhum,
    LoginRecusado,         // wrong user or password, or the server does not accept the user from here
    ServidorNaoResponde,   // stopped server, wrong host or wrong port
    BancoInexistente,      // no database of that name on the server
    SemPermissao,          // no CONNECT on the database, or no rights on the schema
    Outro,
};

// SQLSTATE of an operation the server refused for lack of rights.
inline constexpr const char *SqlStateSemPermissao = "42501";

// Reads an engine's error: the text of libpq, QPSQL or SQLite and, when the engine
// gave one, its SQLSTATE (a failed connection has none, only the text).
MotivoFalha MotivoDaFalha(const QString &textoErro, const QString &sqlstate = QString());

// Where the connection was going.
struct LocalConexao
{
    QString servidor;
    QString porta;      // "", "5432" or ",5432"
    QString banco;
    QString usuario;
};

// What to do about it, for a message box; ends with the engine's own text.
QString ExplicaFalha(MotivoFalha motivo, const LocalConexao &local, const QString &textoErro);

// What a server administrator must grant (or run) so that 'usuario' can carry out
// 'sql', which the server refused for lack of rights.
QString PermissaoNecessaria(const QString &sql, const QString &usuario, const QString &banco);

// The default port of a PostgreSQL server.
inline constexpr int PortaPadraoPostgres = 5432;
// A port typed in a connection file or on the command line: empty (the default) or
// a whole number from 1 to 65535, with or without the file's leading comma.
bool PortaValida(const QString &porta);
