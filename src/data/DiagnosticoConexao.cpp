/*
 * Turns database errors into a MotivoFalha and then into Portuguese text a user can act on.
 * MotivoDaFalha tries the SQLSTATE first and then searches libpq's text; ExplicaFalha uses that
 * reason and the LocalConexao target to build a message ending with the server's own text.
 * PermissaoNecessaria says what to grant when a statement was refused, and PortaValida checks the
 * ports that ConfigConexao reads and writes.
 */
#include "DiagnosticoConexao.h"
#include "Mensagens.h"
#include <QRegularExpression>
#include <QStringList>

namespace {

// True when any fragment occurs, ignoring case; an empty list gives false.
bool contemAlgum(const QString &texto, std::initializer_list<const char *> trechos)
{
    for (const char *t : trechos)
        if (texto.contains(QLatin1String(t), Qt::CaseInsensitive))
            return true;
    return false;
}

// ",5432 " becomes "5432".
QString semVirgula(const QString &porta) { return QString(porta).remove(QLatin1Char(',')).trimmed(); }

// An empty port is shown as "5432 (a padrão)".
QString descreveServidor(const LocalConexao &l)
{
    const QString porta = semVirgula(l.porta);
    return QStringLiteral("\"%1\", porta %2")
        .arg(l.servidor.trimmed(),
             porta.isEmpty() ? QStringLiteral("%1 (a padrão)").arg(PortaPadraoPostgres) : porta);
}

} // namespace

// Nenhum only when both the SQLSTATE and the text are blank; a code in any case is upper-cased
// first.
MotivoFalha MotivoDaFalha(const QString &textoErro, const QString &sqlstate)
{
    const QString estado = sqlstate.trimmed().toUpper();
    const QString t = textoErro;
    if (estado.isEmpty() && t.trimmed().isEmpty())
        return MotivoFalha::Nenhum;

    // SQLSTATE first, when the engine gave one.
    if (estado == QLatin1String("28P01") || estado == QLatin1String("28000"))
        return MotivoFalha::LoginRecusado;
    // 3D000 is PostgreSQL's invalid_catalog_name: the database named in the connection does not
    // exist.
    if (estado == QLatin1String("3D000"))
        return MotivoFalha::BancoInexistente;
    // 42501 insufficient_privilege and 3F000 invalid_schema_name.
    if (estado == QLatin1String(SqlStateSemPermissao) || estado == QLatin1String("3F000"))
        return MotivoFalha::SemPermissao;
    // Class 08 covers connection exceptions; 57P01 is an administrator shutdown and 57P03 a server
    // that cannot accept connections yet.
    if (estado.startsWith(QLatin1String("08")) || estado == QLatin1String("57P01") || estado == QLatin1String("57P03"))
        return MotivoFalha::ServidorNaoResponde;

    // A failed connection brings only libpq's text (the server's FATAL line included).
    if (contemAlgum(t, {"password authentication failed", "authentication failed for user", "no pg_hba.conf entry",
                        "pg_hba.conf rejects connection", "no password supplied", "password is required"})
        || QRegularExpression(QStringLiteral("role \"[^\"]*\" does not exist")).match(t).hasMatch())
        return MotivoFalha::LoginRecusado;
    // The login checks run first, so "role ... does not exist" never reaches this database test.
    if (QRegularExpression(QStringLiteral("database \"[^\"]*\" does not exist")).match(t).hasMatch())
        return MotivoFalha::BancoInexistente;
    if (contemAlgum(t, {"permission denied", "does not have connect privilege", "must be owner of",
                        "no schema has been selected"}))
        return MotivoFalha::SemPermissao;
    // Name resolution, refused or timed-out connections and a server that is starting or stopping
    // all count as a server that does not answer.
    if (contemAlgum(t, {"connection refused", "could not connect to server", "could not translate host name",
                        "name or service not known", "temporary failure in name resolution", "timeout expired",
                        "connection timed out", "no route to host", "network is unreachable",
                        "is the server running", "server closed the connection unexpectedly",
                        "the database system is starting up", "the database system is shutting down"}))
        return MotivoFalha::ServidorNaoResponde;
    // A text or SQLSTATE that no rule above recognises.
    return MotivoFalha::Outro;
}

QString ExplicaFalha(MotivoFalha motivo, const LocalConexao &l, const QString &textoErro)
{
    const QString q = QuebraLinha();
    QString r;
    switch (motivo) {
    case MotivoFalha::Nenhum:
        return QString();
    case MotivoFalha::LoginRecusado:
        // The user is quoted so the message names the account that was refused.
        r = QStringLiteral("O servidor recusou o acesso do usuário \"%1\": o usuário ou a senha gravados no arquivo "
                           "ConfigQvx.cfg estão errados, ou o servidor não aceita este usuário vindo desta estação.")
                .arg(l.usuario)
            + q
            + QStringLiteral("Confira o usuário e a senha com o administrador do servidor e grave-os novamente com o "
                             "qvx-config.");
        break;
    case MotivoFalha::ServidorNaoResponde:
        r = QStringLiteral("O servidor de banco de dados não respondeu em %1.").arg(descreveServidor(l)) + q
            + QStringLiteral("Verifique se o computador servidor está ligado e com o PostgreSQL em funcionamento, e se o "
                             "endereço e a porta gravados no arquivo ConfigQvx.cfg estão corretos.");
        break;
    case MotivoFalha::BancoInexistente:
        // descreveServidor adds the server and its port, or the default port when none was stored.
        r = QStringLiteral("O banco de dados \"%1\" não existe no servidor %2.").arg(l.banco, descreveServidor(l)) + q
            + QStringLiteral("Confira o nome do banco gravado no arquivo ConfigQvx.cfg ou peça ao administrador do "
                             "servidor que o crie.");
        break;
    case MotivoFalha::SemPermissao:
        // The advice repeats the user and database inside ready-to-run GRANT and ALTER statements.
        r = QStringLiteral("O usuário \"%1\" não tem permissão para usar o banco de dados \"%2\".").arg(l.usuario, l.banco)
            + q
            + QStringLiteral("O administrador do servidor deve conceder-lhe a conexão ao banco (GRANT CONNECT ON "
                             "DATABASE %2 TO %1;) e os direitos sobre o esquema e as tabelas (o mais simples: "
                             "ALTER DATABASE %2 OWNER TO %1;).")
                  .arg(l.usuario, l.banco);
        break;
    // Outro leaves r empty, so the result is only the server's text.
    case MotivoFalha::Outro:
        break;
    }
    // simplified() joins a multi-line libpq text into one line.
    const QString servidor = textoErro.simplified();
    // The blank line separating the two parts appears only after an explanation.
    if (!servidor.isEmpty())
        r += (r.isEmpty() ? QString() : q + q) + QStringLiteral("Mensagem do servidor: ") + servidor;
    return r;
}

// Group 2 is the extension's name whether or not IF NOT EXISTS is present: "create extension if
// not exists x" gives x. Any other statement gets the ownership advice.
QString PermissaoNecessaria(const QString &sql, const QString &usuario, const QString &banco)
{
    static const QRegularExpression extensao(QStringLiteral("create\\s+extension\\s+(if\\s+not\\s+exists\\s+)?(\\w+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto m = extensao.match(sql);
    if (m.hasMatch())
        return QStringLiteral("Um superusuário do servidor deve criar a extensão %1 no banco \"%2\" (CREATE EXTENSION IF "
                              "NOT EXISTS %1;), ou conceder ao usuário \"%3\" o direito de criá-la (GRANT CREATE ON "
                              "DATABASE %2 TO %3;).")
            .arg(m.captured(2), banco, usuario);
    return QStringLiteral("O administrador do servidor deve tornar o usuário \"%1\" dono do banco \"%2\" e das suas "
                          "tabelas (ALTER DATABASE %2 OWNER TO %1; e, para as tabelas de outro dono, REASSIGN OWNED "
                          "BY <dono atual> TO %1;), ou conceder-lhe os direitos sobre o esquema (GRANT USAGE, CREATE "
                          "ON SCHEMA public TO %1;).")
        .arg(usuario, banco);
}

// Empty means the default. At most five digits, so toInt cannot overflow; "0" and "70000" fail the
// range, and "+80" fails the pattern.
bool PortaValida(const QString &porta)
{
    const QString p = semVirgula(porta);
    if (p.isEmpty())
        return true;
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,5}$"));
    if (!digitos.match(p).hasMatch())
        return false;
    const int n = p.toInt();
    return n >= 1 && n <= 65535;
}
