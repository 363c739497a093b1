// Writes, shows and checks the connection file ConfigQvx.cfg of an installation.
//
//   qvx-config --provider SQLite --database Quorvix.db
//   qvx-config --provider PostgreSQL --server db.clinica --port 5432 --database quorvix
//              --user quorvix --password-stdin < senha.txt      (one command line)
//   qvx-config --show        the settings, the password masked
//   qvx-config --check       connects with the file and says what works and what is missing
//   qvx-config --restore Bkp_x.qvx --into NEW
//                            restores a backup container into a new database (SQLite: the new
//                            file NEW; PostgreSQL: the new database NEW on the file's server)
//
// The password is read from standard input or from QVX_DB_PASSWORD, never from the
// command line, and the file is readable by its owner only.
#include "ConectaBanco.h"
#include "ProcessaBackup.h"
#include "ConfigConexao.h"
#include "DiagnosticoConexao.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "Configuracoes.h"
#include "Sistema.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>
#include <cstdio>

namespace {

// Every result line goes to standard output; errors are written to stderr directly, with the
// "qvx-config:" prefix.
void escreve(const QString &linha) { std::printf("%s\n", qPrintable(linha)); }

QString portaMostrada(const QString &porta)
{
    // Commas are dropped and spaces trimmed before display, so "5,432" shows as 5432. An empty
    // port shows as "(default N)", with N from PortaPadraoPostgres.
    const QString p = QString(porta).remove(QLatin1Char(',')).trimmed();
    return p.isEmpty() ? QStringLiteral("(default %1)").arg(PortaPadraoPostgres) : p;
}

// Reads the file; prints why not and returns false.
bool leArquivo(const QString &arquivo, ConfigConexao &cfg)
{
    // Each outcome of LeArquivoConfiguracao gets its own stderr text naming the file. Only Ok lets
    // the caller go on, and the final return false covers a value outside the enum.
    switch (LeArquivoConfiguracao(arquivo, cfg)) {
    case LeituraConfig::Ok:
        return true;
    case LeituraConfig::Ausente:
        std::fprintf(stderr, "qvx-config: %s does not exist\n", qPrintable(QDir::toNativeSeparators(arquivo)));
        return false;
    case LeituraConfig::Ilegivel:
        std::fprintf(stderr, "qvx-config: %s cannot be read (not a connection file of this program)\n",
                     qPrintable(QDir::toNativeSeparators(arquivo)));
        return false;
    case LeituraConfig::Invalida:
        std::fprintf(stderr, "qvx-config: %s holds no valid connection (a required value is empty or a port is "
                             "not a number from 1 to 65535)\n",
                     qPrintable(QDir::toNativeSeparators(arquivo)));
        return false;
    case LeituraConfig::ProvedorNaoSuportado:
        // Prints whatever provider name the read left in cfg, alongside the list of supported
        // ones.
        std::fprintf(stderr, "qvx-config: the provider \"%s\" is not supported (one of: %s)\n",
                     qPrintable(cfg.provedor), qPrintable(ProvedoresSuportados()));
        return false;
    }
    return false;
}

// The installation settings of the connection (Qvx.ini beside the program, or the defaults).
void mostraLimites(const ConfigConexao &cfg)
{
    // The limits are read from the installation's ini file on each call; cfg only decides which of
    // them apply.
    const LimitesTempo l = LimitesTempo::DaInstalacao();
    // Zero or a negative value means no limit: 0 shows "no limit" and 30 shows "30 s".
    auto segundos = [](int n) { return n > 0 ? QStringLiteral("%1 s").arg(n) : QStringLiteral("no limit"); };
    escreve(QStringLiteral("Settings of %1:").arg(QDir::toNativeSeparators(Configuracoes::ArquivoIni())));
    escreve(QStringLiteral("  Lock wait:      %1 (Banco/EsperaBloqueioSegundos)").arg(segundos(l.esperaBloqueioSegundos)));
    // SQLite has only the lock wait; the statement limit and the TCP keepalives are PostgreSQL
    // lines.
    if (cfg.motor == Motor::SQLite)
        return;
    escreve(QStringLiteral("  Statement:      %1 (Banco/LimiteComandoSegundos)").arg(segundos(l.comandoSegundos)));
    // The keepalive settings are printed as the raw strings from Configuracoes::Valor, not through
    // segundos.
    escreve(QStringLiteral("  TCP keepalives: after %1 s idle, every %2 s, %3 lost (Banco/KeepaliveOciosoSegundos, "
                           "Banco/KeepaliveIntervaloSegundos, Banco/KeepaliveTentativas)")
                .arg(Configuracoes::Valor(QStringLiteral("Banco/KeepaliveOciosoSegundos")),
                     Configuracoes::Valor(QStringLiteral("Banco/KeepaliveIntervaloSegundos")),
                     Configuracoes::Valor(QStringLiteral("Banco/KeepaliveTentativas"))));
}

int mostra(const QString &arquivo)
{
    ConfigConexao cfg;
    // Exit code 1 when the file cannot be read; leArquivo has already said why.
    if (!leArquivo(arquivo, cfg))
        return 1;
    escreve(QStringLiteral("File:             ") + QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()));
    escreve(QStringLiteral("Provider:         ") + cfg.provedor);
    // A SQLite file has only a database path, so the server block is skipped.
    if (cfg.motor == Motor::SQLite) {
        escreve(QStringLiteral("Database file:    ") + QDir::toNativeSeparators(cfg.ArquivoBanco()));
        mostraLimites(cfg);
        return 0;
    }
    escreve(QStringLiteral("Server:           ") + cfg.servidorPrimario);
    escreve(QStringLiteral("Port:             ") + portaMostrada(cfg.portaPrimaria));
    escreve(QStringLiteral("Alternate server: ") + cfg.servidorAlternativo);
    // The alternate port is left blank when no alternate server is set.
    escreve(QStringLiteral("Alternate port:   ")
            + (cfg.servidorAlternativo.isEmpty() ? QString() : portaMostrada(cfg.portaAlternativa)));
    escreve(QStringLiteral("Database:         ") + cfg.banco);
    escreve(QStringLiteral("User:             ") + cfg.usuario);
    // Never the password, nor its length.
    escreve(QStringLiteral("Password:         ") + (cfg.senha.isEmpty() ? QString() : QStringLiteral("********")));
    mostraLimites(cfg);
    return 0;
}

// --check ---------------------------------------------------------------------------

struct Verificacao
{
    // The number of missing items. verifica's exit status is 0 only while this stays 0.
    int faltas = 0;
    void ok(const QString &item, const QString &texto) { escreve(QStringLiteral("  ok       %1: %2").arg(item, texto)); }
    // Only falta counts; ok lines are information alone.
    void falta(const QString &item, const QString &texto)
    {
        ++faltas;
        escreve(QStringLiteral("  MISSING  %1: %2").arg(item, texto));
    }
};

QString motivoEmIngles(MotivoFalha m)
{
    // Each known failure maps to an English hint; Nenhum and Outro share the generic text.
    switch (m) {
    case MotivoFalha::LoginRecusado:
        return QStringLiteral("login refused: wrong user or password, or pg_hba.conf does not accept this user "
                              "from this machine");
    case MotivoFalha::ServidorNaoResponde:
        return QStringLiteral("the server is not answering: server stopped, wrong host or wrong port");
    case MotivoFalha::BancoInexistente:
        return QStringLiteral("the database does not exist on the server");
    case MotivoFalha::SemPermissao:
        return QStringLiteral("permission missing: the role has no CONNECT on the database or no rights on its "
                              "schema");
    case MotivoFalha::Nenhum:
    case MotivoFalha::Outro:
        break;
    }
    return QStringLiteral("the connection failed");
}

QString valor(const QSqlDatabase &db, const QString &sql, bool *ok = nullptr)
{
    QSqlQuery q(db);
    // Only the first column of the first row is read. A failed query and an empty result both give
    // an empty string, which toInt reads as 0.
    const bool lido = q.exec(sql) && q.next();
    if (ok)
        *ok = lido;
    return lido ? q.value(0).toString() : QString();
}

// Schema and version, alike on both engines.
void verificaEsquema(const QSqlDatabase &db, Verificacao &v)
{
    const Dialeto &d = Dialeto::Para(db);
    // A failed or empty existence query reads as 0, so the schema is reported as not created yet
    // rather than as missing.
    if (valor(db, d.SqlExisteTabela(QStringLiteral("Parametros"))).toInt() == 0) {
        v.ok(QStringLiteral("schema"), QStringLiteral("not created yet; the program creates it at its first start"));
        return;
    }
    v.ok(QStringLiteral("schema"), QStringLiteral("present"));
    // UltimaVersao is compared as a whole number; a blank or non-numeric value counts as no
    // version recorded.
    const QString texto = valor(db, QStringLiteral("select UltimaVersao from Parametros")).trimmed();
    bool numero = false;
    const qint64 banco = texto.toLongLong(&numero);
    const qint64 programa = Sistema::NumeroVersao();
    const QString deste = Sistema::FormataNumeroVersao(programa);
    // A database older than this program is reported ok, with the note that it gets updated. Only
    // a newer database is a missing item.
    if (!numero)
        v.ok(QStringLiteral("version"), QStringLiteral("none recorded yet; the first start of %1 records it").arg(deste));
    else if (banco == programa)
        v.ok(QStringLiteral("version"), QStringLiteral("%1, the same as this program").arg(deste));
    else if (banco < programa)
        v.ok(QStringLiteral("version"), QStringLiteral("database %1, this program %2: updated at its next start")
                                            .arg(Sistema::FormataNumeroVersao(banco), deste));
    else
        v.falta(QStringLiteral("version"),
                QStringLiteral("database %1 is newer than this program (%2), which refuses to start on it: install "
                               "the newer program")
                    .arg(Sistema::FormataNumeroVersao(banco), deste));
}

void verificaPostgres(const QSqlDatabase &db, Verificacao &v)
{
    const QString usuario = valor(db, QStringLiteral("select current_user"));
    const QString banco = valor(db, QStringLiteral("select current_database()"));
    // With no usable schema in the search path, the later checks have nothing to work on, so the
    // function stops after this one missing item.
    if (valor(db, QStringLiteral("select current_schema() is not null")) != QLatin1String("true")) {
        v.falta(QStringLiteral("schema"),
                QStringLiteral("role \"%1\" may not use any schema of its search path; as a superuser or the "
                               "database owner run: GRANT USAGE, CREATE ON SCHEMA public TO %1;")
                    .arg(usuario));
        return;
    }
    verificaEsquema(db, v);

    // Rights to create tables: the real thing, undone.
    QSqlDatabase unidade = db;
    // db is a const reference and transaction() is not const, so the unit is opened on a copy of
    // the handle that shares the same connection.
    unidade.transaction();
    QSqlQuery q(unidade);
    // PostgreSQL undoes a create table on rollback, so the test table never stays behind. The
    // error is kept before the query is finished and the unit is rolled back, for the message
    // below.
    const bool cria = q.exec(QStringLiteral("create table qvx_verifica_direitos (x int)"));
    const QSqlError erro = q.lastError();
    q.finish();
    unidade.rollback();
    if (cria)
        v.ok(QStringLiteral("rights to create tables"), QStringLiteral("yes"));
    else
        v.falta(QStringLiteral("rights to create tables"),
                QStringLiteral("%1; as a superuser run: ALTER DATABASE %2 OWNER TO %3; (or GRANT USAGE, CREATE ON "
                               "SCHEMA public TO %3;)")
                    .arg(erro.databaseText().simplified(), banco, usuario));
    // Lists the tables in the current schema whose owner is a role the user is not a member of.
    // string_agg gives null when there are none, which valor turns into an empty string.
    const QString alheias = valor(db, QStringLiteral("select string_agg(tablename, ', ' order by tablename) from "
                                                     "pg_tables where schemaname = current_schema() and not "
                                                     "pg_has_role(current_user, tableowner, 'MEMBER')"));
    if (!alheias.isEmpty())
        v.falta(QStringLiteral("table owners"),
                QStringLiteral("the program's updates alter its tables, but these belong to another role: %1; as "
                               "their owner or a superuser run: REASSIGN OWNED BY <that role> TO %2;")
                    .arg(alheias, usuario));

    // The trigram extension of the patient and company searches.
    const QString item = QStringLiteral("trigram extension pg_trgm");
    // Four outcomes, tested in order: installed; not available on the server at all; available,
    // with the role a superuser or allowed to create in the database; available but not creatable
    // by the role.
    if (valor(db, QStringLiteral("select count(*) from pg_extension where extname = 'pg_trgm'")).toInt() > 0) {
        v.ok(item, QStringLiteral("installed"));
    } else if (valor(db, QStringLiteral("select count(*) from pg_available_extensions where name = 'pg_trgm'")).toInt()
               == 0) {
        v.falta(item, QStringLiteral("the server has no pg_trgm (install the PostgreSQL contrib package on the "
                                     "server); the searches work, slower"));
    } else if (valor(db, QStringLiteral("select rolsuper or has_database_privilege(current_database(), 'CREATE') "
                                        "from pg_roles where rolname = current_user"))
               == QLatin1String("true")) {
        v.ok(item, QStringLiteral("not created yet; role \"%1\" may create it and the program does at its next "
                                  "start").arg(usuario));
    } else {
        v.falta(item, QStringLiteral("role \"%1\" may not create it; as a superuser, in database \"%2\", run: CREATE "
                                     "EXTENSION IF NOT EXISTS pg_trgm; (or GRANT CREATE ON DATABASE %2 TO %1;)")
                          .arg(usuario, banco));
    }
}

void verificaSqlite(const QSqlDatabase &db, const ConfigConexao &cfg, Verificacao &v)
{
    verificaEsquema(db, v);
    const QFileInfo arquivo(cfg.ArquivoBanco());
    const QFileInfo pasta(arquivo.absolutePath());
    // Writers need the file and its folder (the -wal and -shm files live beside it).
    if (arquivo.isWritable() && pasta.isWritable())
        v.ok(QStringLiteral("rights to create tables"), QStringLiteral("the file and its folder are writable"));
    else
        v.falta(QStringLiteral("rights to create tables"),
                QStringLiteral("%1 or its folder is not writable by this user")
                    .arg(QDir::toNativeSeparators(arquivo.absoluteFilePath())));
    // Reported ok so that both engines print the same list of items.
    v.ok(QStringLiteral("trigram extension pg_trgm"), QStringLiteral("not used with SQLite"));
}

int verifica(const QString &arquivo)
{
    ConfigConexao cfg;
    if (!leArquivo(arquivo, cfg))
        return 1;
    // Dialeto::Do gives the engine's name from cfg.motor before any connection exists.
    escreve(QStringLiteral("Checking %1 (%2)").arg(QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()),
                                                   Dialeto::Do(cfg.motor).Nome()));
    Verificacao v;
    const QString nome = QStringLiteral("qvx-config");
    // A SQLite file that does not exist yet is not an error. The run ends with exit code 0 before
    // any connection is made, and without the closing summary line.
    if (cfg.motor == Motor::SQLite && !QFileInfo::exists(cfg.ArquivoBanco())) {
        v.ok(QStringLiteral("database file"),
             QStringLiteral("%1 does not exist yet; the program creates it at its first start")
                 .arg(QDir::toNativeSeparators(cfg.ArquivoBanco())));
        return 0;
    }
    {
        // The inner block lets the connector and every handle go before removeDatabase(nome)
        // below.
        ConectorQt conector(cfg, nome);
        if (cfg.motor == Motor::SQLite)   // looking never changes the file
            QSqlDatabase::database(nome, false).setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        FalhaConexao falha;
        bool conectado = false;
        // SQLite is opened here directly on ArquivoBanco; PostgreSQL goes through ConectaBanco,
        // which reports into falha.
        if (cfg.motor == Motor::SQLite) {
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            db.setDatabaseName(cfg.ArquivoBanco());
            conectado = db.open();
            if (!conectado)
                falha = {MotivoFalha::Outro, db.lastError().text(), cfg.ArquivoBanco(), QString()};
        } else {
            conectado = ConectaBanco(cfg, conector, EventosConexao{}, &falha);
        }
        if (!conectado) {
            // Prints the reason, then the server and, for PostgreSQL only, ":port". The port goes
            // through portaMostrada, so an empty one shows the default.
            v.falta(QStringLiteral("connection"),
                    QStringLiteral("%1 (%2%3)").arg(motivoEmIngles(falha.motivo), falha.servidor,
                                                    cfg.motor == Motor::SQLite ? QString()
                                                                               : QLatin1Char(':') + portaMostrada(falha.porta)));
            if (!falha.texto.trimmed().isEmpty())
                escreve(QStringLiteral("           the server said: ") + falha.texto.simplified());
            // Also prints, on one line, the text a workstation would show for the same failure.
            escreve(QStringLiteral("           a workstation shows: ")
                    + MensagemFalhaConexao(cfg, falha).simplified());
        } else {
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            if (cfg.motor == Motor::SQLite) {
                v.ok(QStringLiteral("connection"), QDir::toNativeSeparators(cfg.ArquivoBanco()));
                verificaSqlite(db, cfg, v);
            } else {
                v.ok(QStringLiteral("connection"),
                     QStringLiteral("%1:%2, database \"%3\", user \"%4\", PostgreSQL %5")
                         .arg(db.hostName(), db.port() > 0 ? QString::number(db.port()) : portaMostrada(QString()),
                              cfg.banco, cfg.usuario, valor(db, QStringLiteral("show server_version"))));
                verificaPostgres(db, v);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    escreve(v.faltas == 0 ? QStringLiteral("Everything the program needs is in place.")
                          : QStringLiteral("%1 item(s) missing.").arg(v.faltas));
    // Exit code 1 whenever a falta was counted, a failed connection included.
    return v.faltas == 0 ? 0 : 1;
}

// --restore --------------------------------------------------------------------------

int restaura(const QString &arquivo, const QString &container, const QString &alvo)
{
    ConfigConexao cfg;
    if (!leArquivo(arquivo, cfg))
        return 1;
    // Checked after the file is read, so an unreadable file is reported first, with exit code 1. A
    // blank --into gives exit code 2.
    if (alvo.trimmed().isEmpty()) {
        std::fprintf(stderr, "qvx-config: --into is missing (the new database or file)\n");
        return 2;
    }
    const QString nome = QStringLiteral("qvx-config-restaura");
    int resultado = 1;
    {
        ConectorQt conector(cfg, nome);
        bool conectado = false;
        FalhaConexao falha;
        // SQLite: the new file needs no connection to the database in use.
        if (cfg.motor == Motor::SQLite)
            conectado = true;
        else
            conectado = ConectaBanco(cfg, conector, EventosConexao{}, &falha);
        if (!conectado) {
            std::fprintf(stderr, "qvx-config: %s\n", qPrintable(motivoEmIngles(falha.motivo)));
        } else {
            // For SQLite this handle was not opened by this code; Restaura receives it together
            // with the container and the target.
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            ProcessaBackup::Avisos avisos;
            avisos.status = [](const QString &t) { escreve(t); };
            // An empty string means success; any other text is the reason, and it is printed to
            // stderr.
            const QString erro = ProcessaBackup::Restaura(db, container, alvo, avisos);
            if (erro.isEmpty()) {
                escreve(QStringLiteral("Restored %1 into %2.").arg(QDir::toNativeSeparators(container), alvo));
                resultado = 0;
            } else {
                std::fprintf(stderr, "qvx-config: not restored, nothing was created: %s\n", qPrintable(erro));
            }
            db.close();
        }
    }
    // Runs after the block, when no handle to the connection remains.
    QSqlDatabase::removeDatabase(nome);
    return resultado;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvx-config"));
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Writes, shows (--show) or checks (--check) ConfigQvx.cfg, the connection file of Quorvix "
                       "Vederore. The password is read from standard input (--password-stdin) or from "
                       "QVX_DB_PASSWORD, never from the command line."));
    p.addHelpOption();
    const QCommandLineOption provedor(QStringLiteral("provider"), QStringLiteral("SQLite or PostgreSQL."), QStringLiteral("name"));
    const QCommandLineOption servidor(QStringLiteral("server"), QStringLiteral("Primary server (PostgreSQL)."), QStringLiteral("host"));
    const QCommandLineOption porta(QStringLiteral("port"),
                                   QStringLiteral("Port of the primary server, 1 to 65535 (default %1).").arg(PortaPadraoPostgres),
                                   QStringLiteral("port"));
    const QCommandLineOption alternativo(QStringLiteral("alt-server"),
                                         QStringLiteral("Alternate server, tried by attempts 4 to 6 when the primary one "
                                                        "does not answer (it needs --alt-port as well)."),
                                         QStringLiteral("host"));
    const QCommandLineOption portaAlt(QStringLiteral("alt-port"),
                                      QStringLiteral("Port of the alternate server, 1 to 65535 (PostgreSQL's default is %1).")
                                          .arg(PortaPadraoPostgres),
                                      QStringLiteral("port"));
    const QCommandLineOption banco(QStringLiteral("database"), QStringLiteral("SQLite file (relative to the program folder) or PostgreSQL database."), QStringLiteral("name"));
    const QCommandLineOption usuario(QStringLiteral("user"), QStringLiteral("Database user (PostgreSQL)."), QStringLiteral("user"));
    const QCommandLineOption senhaStdin(QStringLiteral("password-stdin"), QStringLiteral("Read the password from standard input (else QVX_DB_PASSWORD)."));
    const QCommandLineOption arquivoOpcao(QStringList{QStringLiteral("file"), QStringLiteral("out")},
                                          QStringLiteral("The connection file to write, show or check (default: "
                                                         "ConfigQvx.cfg in the program folder)."),
                                          QStringLiteral("file"));
    const QCommandLineOption seAusente(QStringLiteral("if-missing"), QStringLiteral("Do nothing when the file already exists."));
    const QCommandLineOption mostrar(QStringLiteral("show"), QStringLiteral("Show the file's settings (the password masked)."));
    const QCommandLineOption verificar(QStringLiteral("check"),
                                       QStringLiteral("Connect with the file and say what works and what is missing: "
                                                      "connection, schema, version, rights to create tables, the "
                                                      "trigram extension. Exit status 0 when nothing is missing."));
    const QCommandLineOption restaurar(QStringLiteral("restore"),
                                       QStringLiteral("Restore a backup container (.qvx) into a new database named by "
                                                      "--into, on the file's server (PostgreSQL) or as a new file "
                                                      "(SQLite). The container and the restored copy are checked; an "
                                                      "existing target is refused and a failure leaves nothing behind."),
                                       QStringLiteral("container"));
    const QCommandLineOption para(QStringLiteral("into"), QStringLiteral("The new database (PostgreSQL) or file (SQLite) of --restore."),
                                  QStringLiteral("target"));
    p.addOptions({provedor, servidor, porta, alternativo, portaAlt, banco, usuario, senhaStdin, arquivoOpcao, seAusente,
                  mostrar, verificar, restaurar, para});
    // process() handles --help, and stops the program on unknown options or missing option values,
    // before any mode runs.
    p.process(app);

    // --file and --out are the same option. The default is ArquivoConfig appended to
    // Sistema::PastaSistema().
    const QString arquivo = p.isSet(arquivoOpcao) ? p.value(arquivoOpcao)
                                                  : Sistema::PastaSistema() + QLatin1String(ArquivoConfig);
    // The modes are checked in this order: --show, --check, --restore. When several are set, only
    // the first runs, and any write options are ignored.
    if (p.isSet(mostrar))
        return mostra(arquivo);
    if (p.isSet(verificar))
        return verifica(arquivo);
    if (p.isSet(restaurar))
        return restaura(arquivo, p.value(restaurar), p.value(para));
    // --if-missing guards only the writing of the file, and is tested after the other modes.
    if (p.isSet(seAusente) && QFileInfo::exists(arquivo)) {
        std::printf("%s already exists; left as it is.\n", qPrintable(QDir::toNativeSeparators(arquivo)));
        return 0;
    }
    ConfigConexao cfg;
    cfg.provedor = p.value(provedor);
    cfg.servidorPrimario = p.value(servidor);
    cfg.portaPrimaria = p.value(porta);
    cfg.servidorAlternativo = p.value(alternativo);
    cfg.portaAlternativa = p.value(portaAlt);
    cfg.banco = p.value(banco);
    cfg.usuario = p.value(usuario);
    // Only the first line of standard input is taken, without its line ending. Without
    // --password-stdin the environment variable supplies the password, which may be empty.
    if (p.isSet(senhaStdin)) {
        QTextStream in(stdin);
        cfg.senha = in.readLine();
    } else {
        cfg.senha = qEnvironmentVariable("QVX_DB_PASSWORD");
    }
    // The provider is the only value checked here. Any other problem comes back from
    // GravaArquivoConfiguracao as non-empty error text, with exit code 2.
    if (cfg.provedor.isEmpty()) {
        std::fprintf(stderr, "qvx-config: --provider is missing (one of: %s)\n", qPrintable(ProvedoresSuportados()));
        return 2;
    }
    const QString erro = GravaArquivoConfiguracao(arquivo, cfg);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "qvx-config: %s\n", qPrintable(erro));
        return 2;
    }
    std::printf("Wrote %s\n", qPrintable(QDir::toNativeSeparators(arquivo)));
    return 0;
}
