#include "CopiaBanco.h"
#include "DialetoSqlite.h"
#include "Dialeto.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <sqlite3.h>

namespace CopiaBanco {

namespace {

QList<ComandoExterno> &comandos()
{
    // A function-local static, built on first use and shared by every call in the process; nothing
    // guards it against concurrent use.
    static QList<ComandoExterno> c;
    return c;
}

// Any engine other than PostgreSQL takes the SQLite paths throughout this file.
bool postgres(const QSqlDatabase &db) { return Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL; }

sqlite3 *handleSqlite(const QSqlDatabase &db) { return HandleSqlite(db); }

QString copiaSqlite(const QSqlDatabase &db, const QString &destino, const Vivo &vivo, const Progresso &progresso)
{
    // A null handle is reported as a connection that is not an open SQLite database.
    sqlite3 *origem = handleSqlite(db);
    if (!origem)
        return QStringLiteral("A conexão não é de um banco SQLite aberto.");
    // Removed first so the backup writes into a fresh file rather than over an older database.
    QFile::remove(destino);
    sqlite3 *alvo = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(destino).constData(), &alvo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 usually hands back a handle even when it fails, carrying the message, so
        // the message is read before the handle is closed.
        const QString erro = QString::fromUtf8(sqlite3_errmsg(alvo));
        sqlite3_close(alvo);
        QFile::remove(destino);
        return QStringLiteral("Não foi possível criar %1: %2").arg(QDir::toNativeSeparators(destino), erro);
    }
    sqlite3_backup *copia = sqlite3_backup_init(alvo, "main", origem, "main");
    int r = SQLITE_OK;
    if (copia) {
        do {
            // Copies 1024 pages per step and reports pages done of pagecount, e.g. for 3000 pages:
            // 1024, 2048, 3000; vivo runs between steps to keep the window responsive.
            r = sqlite3_backup_step(copia, 1024);
            const int total = sqlite3_backup_pagecount(copia);
            if (progresso && total > 0)
                progresso(total - sqlite3_backup_remaining(copia), total);
            if (vivo)
                vivo();
            // BUSY or LOCKED is retried after 50 ms; the loop ends on SQLITE_DONE or any other
            // error.
            if (r == SQLITE_BUSY || r == SQLITE_LOCKED)
                sqlite3_sleep(50);
        } while (r == SQLITE_OK || r == SQLITE_BUSY || r == SQLITE_LOCKED);
        sqlite3_backup_finish(copia);
    }
    QString erro;
    if (!copia || r != SQLITE_DONE)
        erro = QString::fromUtf8(sqlite3_errmsg(alvo));
    else if (sqlite3_exec(alvo, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        erro = QString::fromUtf8(sqlite3_errmsg(alvo));
    sqlite3_close(alvo);
    if (!erro.isEmpty()) {
        QFile::remove(destino);
        return QStringLiteral("Falha na cópia do banco de dados: %1").arg(erro);
    }
    return QString();
}

// libpq's password-file line: ":" and "\" escaped.
QString campoSenha(const QString &v)
{
    QString r = v;
    // Backslashes are escaped before colons, otherwise the backslash added before each colon would
    // be doubled: a:b\c becomes a\:b\\c.
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return r;
}

// Where a client program of PostgreSQL goes: the connection's server, port, user and
// database in the environment, its password in a file of the temporary folder 'pasta'.
bool ambientePostgres(const QSqlDatabase &db, const QString &banco, const QTemporaryDir &pasta,
                      QProcessEnvironment &env, QStringList &definidas)
{
    // Starts from the whole system environment; definidas lists only the variables set here, for
    // the command log.
    env = QProcessEnvironment::systemEnvironment();
    auto define = [&](const QString &nome, const QString &valor) {
        env.insert(nome, valor);
        definidas << nome + QLatin1Char('=') + valor;
    };
    if (!db.hostName().isEmpty())
        define(QStringLiteral("PGHOST"), db.hostName());
    if (db.port() > 0)
        define(QStringLiteral("PGPORT"), QString::number(db.port()));
    if (!db.userName().isEmpty())
        define(QStringLiteral("PGUSER"), db.userName());
    define(QStringLiteral("PGDATABASE"), banco);
    define(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    define(QStringLiteral("PGAPPNAME"), QStringLiteral("Quorvix backup"));
    if (!db.password().isEmpty()) {
        // An inherited PGPASSWORD is dropped so the file's password is the one used; the file
        // lives in pasta, which must outlive the child process.
        env.remove(QStringLiteral("PGPASSWORD"));
        const QString arquivo = pasta.filePath(QStringLiteral("pgpass"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // Readable by its owner only, as libpq requires before it will use a password file on
        // Unix-like systems.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The four wildcards match any host, port, database and user, so this single line serves
        // whatever the environment names.
        f.write(QStringLiteral("*:*:*:*:%1\n").arg(campoSenha(db.password())).toUtf8());
        f.close();
        // The log records only the file's path, never the password itself.
        define(QStringLiteral("PGPASSFILE"), arquivo);
    }
    return true;
}

QString executa(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &env,
                const QStringList &definidas, const Vivo &vivo)
{
    // Recorded before starting, so a command that never starts still appears in the list.
    comandos().append({programa, argumentos, definidas});
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(programa);
    p.setArguments(argumentos);
    p.start();
    // Allows 10 seconds to start, then polls every 100 ms with vivo between polls and no overall
    // time limit.
    if (!p.waitForStarted(10000))
        return QStringLiteral("Não foi possível executar %1: %2").arg(programa, p.errorString());
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (vivo)
            vivo();
    }
    // Standard error is the message shown; when it is empty, QProcess's own error text is used
    // instead.
    const QString saida = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 terminou com erro: %2").arg(QFileInfo(programa).fileName(),
                                                              saida.isEmpty() ? p.errorString() : saida);
    return QString();
}

QString dumpPostgres(const QSqlDatabase &db, const QString &destino, const Vivo &vivo)
{
    const QString programa = ProgramaPostgres(QStringLiteral("pg_dump"));
    if (programa.isEmpty())
        return QStringLiteral("O programa pg_dump (cliente do PostgreSQL) não foi encontrado nesta estação.");
    QTemporaryDir pasta;
    QProcessEnvironment env;
    QStringList definidas;
    if (!pasta.isValid() || !ambientePostgres(db, db.databaseName(), pasta, env, definidas))
        return QStringLiteral("Não foi possível preparar a pasta temporária da cópia.");
    QFile::remove(destino);
    // --no-password makes pg_dump fail rather than prompt; the custom format is what
    // restauraPostgres later recognises by its "PGDMP" header.
    const QString erro = executa(programa,
                                 {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                  QStringLiteral("--file=") + destino},
                                 env, definidas, vivo);
    if (!erro.isEmpty())
        QFile::remove(destino);
    return erro;
}

// True only when the file opens and starts with exactly these bytes; a shorter file gives false.
bool cabecalho(const QString &arquivo, const QByteArray &esperado)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.read(esperado.size()) == esperado;
}

// Built with an explicit length of 16 so the trailing NUL is part of the compared header.
const QByteArray CabecalhoSqlite("SQLite format 3\0", 16);
const QByteArray CabecalhoPgDump("PGDMP");

QString restauraSqlite(const QString &copia, const QString &alvo)
{
    // A default QSqlDatabase is invalid, so ConfereAlvo takes its file branch.
    const QString erroAlvo = ConfereAlvo(QSqlDatabase(), alvo);
    if (!erroAlvo.isEmpty())
        return erroAlvo;
    if (!cabecalho(copia, CabecalhoSqlite))
        return QStringLiteral("O backup não é de um banco SQLite.");
    // The check runs on a copy in the target's folder, which becomes the target only
    // when the engine finds it sound.
    const QFileInfo info(alvo);
    // The temporary folder sits in the target's own folder so the final rename stays on one
    // filesystem; QTemporaryDir deletes it, and anything left in it, on return.
    QTemporaryDir pasta(info.absolutePath() + QStringLiteral("/.restaura-XXXXXX"));
    if (!pasta.isValid())
        return QStringLiteral("Não foi possível criar uma pasta temporária em %1.").arg(QDir::toNativeSeparators(info.absolutePath()));
    const QString provisorio = pasta.filePath(info.fileName());
    if (!QFile::copy(copia, provisorio))
        return QStringLiteral("Não foi possível gravar em %1.").arg(QDir::toNativeSeparators(info.absolutePath()));
    QFile(provisorio).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                     | QFileDevice::WriteGroup);
    sqlite3 *h = nullptr;
    QString erro;
    if (sqlite3_open_v2(QFile::encodeName(provisorio).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        erro = QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        sqlite3_stmt *st = nullptr;
        QStringList respostas;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            int r;
            while ((r = sqlite3_step(st)) == SQLITE_ROW)
                respostas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            if (r != SQLITE_DONE)
                respostas << QString::fromUtf8(sqlite3_errmsg(h));
        } else {
            respostas << QString::fromUtf8(sqlite3_errmsg(h));
        }
        sqlite3_finalize(st);
        // The database counts as sound only when the check returns the single row "ok"; otherwise
        // up to five messages are joined into the error.
        if (respostas != QStringList{QStringLiteral("ok")})
            erro = respostas.mid(0, 5).join(QStringLiteral("; "));
    }
    sqlite3_close(h);
    if (!erro.isEmpty())
        return QStringLiteral("O banco de dados do backup não passou na verificação do SQLite: %1").arg(erro);
    // The target is checked again just before the rename, since it may have appeared after
    // ConfereAlvo.
    if (QFileInfo::exists(alvo) || !QFile::rename(provisorio, alvo))
        return QStringLiteral("Não foi possível criar %1.").arg(QDir::toNativeSeparators(alvo));
    return QString();
}

QString restauraPostgres(const QSqlDatabase &db, const QString &copia, const QString &alvo, const Vivo &vivo)
{
    const QString erroAlvo = ConfereAlvo(db, alvo);
    if (!erroAlvo.isEmpty())
        return erroAlvo;
    if (!cabecalho(copia, CabecalhoPgDump))
        return QStringLiteral("O backup não é de um banco PostgreSQL.");
    const QString programa = ProgramaPostgres(QStringLiteral("pg_restore"));
    if (programa.isEmpty())
        return QStringLiteral("O programa pg_restore (cliente do PostgreSQL) não foi encontrado nesta estação.");
    QSqlQuery q(db);
    // The name goes into the statement unquoted; ConfereAlvo above has already limited it to
    // lowercase letters, digits and "_".
    if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(alvo)))
        return QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(alvo, q.lastError().databaseText());
    QTemporaryDir pasta;
    QProcessEnvironment env;
    QStringList definidas;
    QString erro;
    // The environment points PGDATABASE at the new database, and --dbname names it as well.
    if (!pasta.isValid() || !ambientePostgres(db, alvo, pasta, env, definidas))
        erro = QStringLiteral("Não foi possível preparar a pasta temporária da restauração.");
    else
        erro = executa(programa,
                       {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--exit-on-error"),
                        QStringLiteral("--single-transaction"), QStringLiteral("--no-password"),
                        QStringLiteral("--dbname=") + alvo, copia},
                       env, definidas, vivo);
    // On failure the new database is dropped with FORCE, which ends any session still using it;
    // the drop's result is not checked.
    if (!erro.isEmpty()) {
        QSqlQuery d(db);
        d.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(alvo));
    }
    return erro;
}

} // namespace

QList<ComandoExterno> ComandosExecutados() { return comandos(); }
void EsqueceComandos() { comandos().clear(); }

// Looks on PATH first, then in each /usr/lib/postgresql/<folder>/bin, and keeps the executable
// whose folder name parses as the highest version, e.g. 16 over 14.
QString ProgramaPostgres(const QString &nome)
{
    const QString noCaminho = QStandardPaths::findExecutable(nome);
    if (!noCaminho.isEmpty())
        return noCaminho;
    QVersionNumber melhor;
    QString achado;
    const QDir raiz(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &versao : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString p = raiz.filePath(versao + QStringLiteral("/bin/") + nome);
        const QVersionNumber v = QVersionNumber::fromString(versao);
        if (QFileInfo(p).isExecutable() && (achado.isEmpty() || v > melhor)) {
            melhor = v;
            achado = p;
        }
    }
    return achado;
}

bool FerramentasDisponiveis(const QSqlDatabase &db)
{
    return !postgres(db) || !ProgramaPostgres(QStringLiteral("pg_dump")).isEmpty();
}

bool EmArquivo(const QSqlDatabase &db) { return !postgres(db); }

QString BancoAtual(const QSqlDatabase &db) { return db.databaseName(); }

bool ListaBancos(const QSqlDatabase &db, QStringList &bancos, QString *erro)
{
    bancos.clear();
    // For SQLite the only choice is the connection's own file.
    if (!postgres(db)) {
        bancos << db.databaseName();
        return true;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select datname from pg_database where not datistemplate and datallowconn "
                               "and datname <> 'postgres' order by datname"))) {
        if (erro)
            *erro = q.lastError().databaseText();
        return false;
    }
    while (q.next())
        bancos << q.value(0).toString().trimmed();
    return true;
}

QString Copia(const QSqlDatabase &db, const QString &destino, const Vivo &vivo, const Progresso &progresso)
{
    // Creates the destination folder first; vivo reaches both engines but progress only the SQLite
    // copy, since pg_dump reports none.
    if (!QDir().mkpath(QFileInfo(destino).absolutePath()))
        return QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(QFileInfo(destino).absolutePath()));
    return postgres(db) ? dumpPostgres(db, destino, vivo) : copiaSqlite(db, destino, vivo, progresso);
}

QString ConfereAlvo(const QSqlDatabase &db, const QString &alvo)
{
    if (alvo.trimmed().isEmpty())
        return QStringLiteral("Informe o banco de dados novo que receberá o backup.");
    // The isValid test lets restauraSqlite pass a default connection and reach the file checks
    // below.
    if (db.isValid() && postgres(db)) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select count(*) from pg_database where datname = ?"));
        q.addBindValue(alvo);
        if (!q.exec() || !q.next())
            return QStringLiteral("Não foi possível consultar os bancos de dados do servidor: %1").arg(q.lastError().databaseText());
        if (q.value(0).toInt() > 0)
            return QStringLiteral("O banco de dados %1 já existe. A restauração só cria um banco de dados novo.").arg(alvo);
        // the name reaches CREATE DATABASE and pg_restore as it is: a plain identifier only
        static const QRegularExpression nome(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
        // One leading character plus up to 62 more gives the 63-character limit the message
        // states.
        if (!nome.match(alvo).hasMatch())
            return QStringLiteral("O nome do banco de dados novo deve ter só letras minúsculas sem acento, algarismos e "
                                  "\"_\", começando por uma letra (até 63 caracteres).");
        return QString();
    }
    // For SQLite the target is a file path that must not exist yet, in a folder that must.
    const QFileInfo info(alvo);
    if (info.exists())
        return QStringLiteral("O arquivo %1 já existe. A restauração só cria um banco de dados novo.")
            .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    if (!info.absoluteDir().exists())
        return QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(info.absolutePath()));
    return QString();
}

QString Restaura(const QSqlDatabase &db, const QString &copia, const QString &alvo, const Vivo &vivo)
{
    return postgres(db) ? restauraPostgres(db, copia, alvo, vivo) : restauraSqlite(copia, alvo);
}

} // namespace CopiaBanco
