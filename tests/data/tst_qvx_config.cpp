/*
 * Runs the built qvx-config program as a child process through roda. roda feeds it text on its
 * input, merges its output and error streams into one text, and returns that text with the exit
 * code. Each run is given --file with the same path inside a temporary folder, and init removes
 * that file before every row. The command-line and --show tests involve no database, so they are
 * skipped on PostgreSQL. For --check, the test writes a configuration taken from BancoTeste and
 * reshaped per case, then checks the exit code and each expected fragment of the report.
 */
#include "BancoTeste.h"
#include "ConfigConexao.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "PreparaBanco.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The installation tool qvx-config, run as a program: what --help says, the ports it
// accepts, --show without the password, and --check on a real database.
class TstQvxConfig : public QObject
{
    Q_OBJECT
private:
    // One folder for the whole test object. It holds the configuration file and, in the
    // "inexistente" case, the path of a database that must never be created.
    QTemporaryDir pasta;
    QString arquivo() const { return pasta.filePath(QLatin1String(ArquivoConfig)); }
    // Result of one run. A Saida built by {} keeps codigo -1, which is what roda returns when the
    // program does not start or does not finish in time, so the exit-code comparison then fails.
    struct Saida {
        int codigo = -1;
        QString texto;   // standard output and error
    };
    Saida roda(const QStringList &argumentos, const QByteArray &entrada = QByteArray());
    // Chooses the case set in verifica_data and decides which tests are skipped.
    static bool postgres() { return BancoTeste::MotorEmTeste() == Motor::PostgreSQL; }

private slots:
    // Runs before every row, so the file-existence check in linhaDeComando sees only what that
    // row's run wrote.
    void init() { QFile::remove(arquivo()); }
    void linhaDeComando_data();
    void linhaDeComando();
    void mostraSemASenha();
    void verifica_data();
    void verifica();
};

// Waits up to 10 s for the program to start and 120 s for it to finish. The long limit leaves time
// for --check against a real database.
TstQvxConfig::Saida TstQvxConfig::roda(const QStringList &argumentos, const QByteArray &entrada)
{
    QProcess p;
    // One stream, so a message is found whether the tool prints it on standard output or on error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(QVX_CONFIG), argumentos);
    if (!p.waitForStarted(10000))
        return {};
    p.write(entrada);
    // Closing the input marks its end, so a tool reading the password with --password-stdin
    // receives "s3nha" and then end of input, instead of waiting for more.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

void TstQvxConfig::linhaDeComando_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("diz");
    // Arguments shared by the rows. The password comes from roda's input, and no --port is given,
    // so each row adds only the port it tests.
    const QStringList pg{"--provider", "PostgreSQL", "--server", "db.clinica", "--database", "quorvix", "--user",
                         "clinica", "--password-stdin"};
    QTest::newRow("ajuda") << QStringList{"--help"} << 0 << "Port of the primary server, 1 to 65535 (default 5432).";
    // Invalid ports must end with exit code 2. The rows cover 0, 65536 and a non-number, while
    // 65535 in "porta válida" is accepted, so the accepted range is exactly 1 to 65535.
    QTest::newRow("porta zero") << pg + QStringList{"--port", "0"} << 2 << "a port must be a number from 1 to 65535";
    QTest::newRow("porta alta demais") << pg + QStringList{"--port", "65536"} << 2 << "from 1 to 65535";
    QTest::newRow("porta que não é número") << pg + QStringList{"--port", "pg"} << 2 << "from 1 to 65535";
    // --alt-port is checked by the same rule, and the message repeats the rejected value, 99999.
    QTest::newRow("porta alternativa") << pg + QStringList{"--alt-server", "db2", "--alt-port", "99999"} << 2
                                       << "from 1 to 65535 (PostgreSQL's default is 5432): 99999";
    QTest::newRow("porta válida") << pg + QStringList{"--port", "65535"} << 0 << "Wrote ";
    // With no --port at all the default is used and the file is still written.
    QTest::newRow("sem porta: a padrão") << pg << 0 << "Wrote ";
}

void TstQvxConfig::linhaDeComando()
{
    if (postgres())
        QSKIP("the same run as on SQLite: no database involved");
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    QFETCH(QString, diz);
    const Saida s = roda(argumentos + QStringList{"--file", arquivo()}, "s3nha\n");
    QCOMPARE(s.codigo, codigo);
    QVERIFY2(s.texto.contains(diz), qPrintable(s.texto));
    // The file must exist exactly in the rows expecting "Wrote ". So --help and every rejected
    // port leave no file behind.
    QCOMPARE(QFile::exists(arquivo()), diz == QLatin1String("Wrote "));
}

// Writes a configuration with a known password, then runs --show on it. The listing must contain
// defaults the user never gave (port, lock wait, statement limit, keepalives) and mask the
// password.
void TstQvxConfig::mostraSemASenha()
{
    if (postgres())
        QSKIP("the same run as on SQLite: no database involved");
    const QString senha = QStringLiteral("Segr3do-da-cl1n1ca");
    QCOMPARE(roda({"--provider", "PostgreSQL", "--server", "db.clinica", "--alt-server", "db2", "--alt-port", "6543",
                   "--database", "quorvix", "--user", "clinica", "--password-stdin", "--file", arquivo()},
                  senha.toUtf8() + '\n')
                 .codigo,
             0);
    const Saida s = roda({"--show", "--file", arquivo()});
    QCOMPARE(s.codigo, 0);
    // The password line must be eight asterisks followed by the line end, although the password
    // has 18 characters. So the length of the password is not shown either.
    for (const QString &linha : {QStringLiteral("Provider:         PostgreSQL"), QStringLiteral("Server:           db.clinica"),
                                 QStringLiteral("Port:             (default 5432)"),
                                 QStringLiteral("Alternate server: db2"), QStringLiteral("Alternate port:   6543"),
                                 QStringLiteral("Database:         quorvix"), QStringLiteral("User:             clinica"),
                                 QStringLiteral("Password:         ********\n"),
                                 QStringLiteral("  Lock wait:      10 s (Banco/EsperaBloqueioSegundos)"),
                                 QStringLiteral("  Statement:      30 s (Banco/LimiteComandoSegundos)"),
                                 QStringLiteral("  TCP keepalives: after 60 s idle, every 10 s, 3 lost")})
        QVERIFY2(s.texto.contains(linha), qPrintable(s.texto));
    // The clear password appears nowhere in the merged output.
    QVERIFY(!s.texto.contains(senha));
}

// What --check says of each database, and its exit status (0: nothing missing).
void TstQvxConfig::verifica_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QStringList>("diz");
    // SQLite gets three cases, including a database file that does not exist yet. PostgreSQL gets
    // four cases built around the qvx_clinica role.
    if (!postgres()) {
        QTest::newRow("arquivo ainda inexistente") << "inexistente" << 0 << QStringList{"does not exist yet"};
        QTest::newRow("banco vazio") << "vazio" << 0
                                     << QStringList{"ok       schema: not created yet",
                                                    "ok       rights to create tables: the file and its folder are writable"};
        QTest::newRow("banco preparado") << "preparado" << 0
                                         << QStringList{"ok       schema: present",
                                                        "ok       version: 19.0314-1730, the same as this program",
                                                        "Everything the program needs is in place."};
        return;
    }
    // The role owns the database, so it may create tables and the pg_trgm extension. Nothing is
    // missing and the exit code is 0.
    QTest::newRow("o papel é o dono") << "dono" << 0
                                      << QStringList{"ok       connection: 127.0.0.1:", "user \"qvx_clinica\", PostgreSQL 15",
                                                     "ok       schema: not created yet",
                                                     "ok       rights to create tables: yes",
                                                     "ok       trigram extension pg_trgm: not created yet; role "
                                                     "\"qvx_clinica\" may create it"};
    // The same role without ownership lacks two rights. The exit code is 1, the count "2 item(s)
    // missing." is printed, and so is the SQL a superuser would run.
    QTest::newRow("o papel sem direitos") << "sem direitos" << 1
                                          << QStringList{"MISSING  rights to create tables: ERROR: permission denied for "
                                                         "schema public",
                                                         "MISSING  trigram extension pg_trgm: role \"qvx_clinica\" may not "
                                                         "create it; as a superuser, in database",
                                                         "CREATE EXTENSION IF NOT EXISTS pg_trgm;", "2 item(s) missing."};
    // The login is refused. The report also quotes what a workstation would display for this
    // failure.
    QTest::newRow("senha errada") << "senha" << 1
                                  << QStringList{"MISSING  connection: login refused",
                                                 "password authentication failed for user \"qvx_clinica\"",
                                                 "a workstation shows: Não foi possível conectar ao seu Servidor."};
    QTest::newRow("banco preparado") << "preparado" << 0
                                     << QStringList{"ok       schema: present",
                                                    "ok       version: 19.0314-1730, the same as this program",
                                                    "ok       trigram extension pg_trgm: installed",
                                                    "Everything the program needs is in place."};
}

// Builds the configuration from the test database and changes it per case. It writes the
// configuration with GravaArquivoConfiguracao and then runs --check on that file.
void TstQvxConfig::verifica()
{
    QFETCH(QString, caso);
    QFETCH(int, codigo);
    QFETCH(QStringList, diz);
    BancoTeste banco;
    // Stops the row early when the test database could not be opened.
    QVERIFY(banco.Valido());
    ConfigConexao cfg = banco.Config();
    if (caso == QLatin1String("inexistente")) {
        // Points the database at a file in the temporary folder that no one has created. The last
        // check of this test requires that it still does not exist after --check.
        cfg.banco = pasta.filePath(QStringLiteral("Quorvix.db"));
    } else if (caso == QLatin1String("preparado")) {
        MensageiroRoteiro msg;
        // Creates the schema through the admin connection, so --check must report it as present
        // and at this program's version.
        QVERIFY(PreparaBancoDeDados(banco.db));
    } else if (caso == QLatin1String("dono")) {
        // Runs through the admin connection and makes the clinic role owner of the test database.
        // The check then connects as that role.
        QVERIFY(ExecutaSql(QStringLiteral("alter database %1 owner to %2").arg(banco.NomeBanco(), BancoTeste::PapelClinica()),
                           banco.db));
        cfg = banco.ConfigPapelClinica();
    } else if (caso == QLatin1String("sem direitos")) {
        cfg = banco.ConfigPapelClinica();
    } else if (caso == QLatin1String("senha")) {
        cfg = banco.ConfigPapelClinica();
        cfg.senha = QStringLiteral("errada");
    }
    // GravaArquivoConfiguracao returns an error text, so an empty string means the file was
    // written.
    QCOMPARE(GravaArquivoConfiguracao(arquivo(), cfg), QString());
    const Saida s = roda({"--check", "--file", arquivo()});
    QCOMPARE(s.codigo, codigo);
    // Each fragment must appear in the output. On failure the whole output is printed.
    for (const QString &d : std::as_const(diz))
        QVERIFY2(s.texto.contains(d), qPrintable(s.texto));
    // Looking never creates nor changes the database.
    if (caso == QLatin1String("inexistente"))
        QVERIFY(!QFile::exists(cfg.banco));
}

QTEST_MAIN(TstQvxConfig)
#include "tst_qvx_config.moc"
