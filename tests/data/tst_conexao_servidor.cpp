#include "BancoTeste.h"
#include "ConectaBanco.h"
#include "ConfigConexao.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "EsperaBanco.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Sistema.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

// The connection step against a real database: the reasons a connection fails, the
// session settings every connection pins, the workstation's name on the server, a
// SQLite file created for its owner and group only, and the wait for a SQLite write
// lock held by another workstation.
class TstConexaoServidor : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir pasta;
    QStringList textos;   // what the splash was told
    void gravaConfig(const ConfigConexao &cfg);
    bool passo();
    static void pausa(int ms);
    static bool postgres() { return BancoTeste::MotorEmTeste() == Motor::PostgreSQL; }

private slots:
    void init();
    void cleanup();
    void motivosDaFalha_data();
    void motivosDaFalha();
    void sessaoFixaSuasRegras();
    void textosComBarraEApostrofo_data();
    void textosComBarraEApostrofo();
    void arquivoNovoSoDoDonoEDoGrupo();
    void esperaOutraEstacaoLiberar();
    void desisteDepoisDoLimite();
};

void TstConexaoServidor::init()
{
    Sistema::DefinePastaSistema(pasta.path());
    textos.clear();
}

void TstConexaoServidor::cleanup()
{
    const QString padrao = QLatin1String(QSqlDatabase::defaultConnection);
    if (QSqlDatabase::contains(padrao)) {
        QSqlDatabase::database(padrao, false).close();
        QSqlDatabase::removeDatabase(padrao);
    }
    Configuracoes::LimpaSubstituicoes();
    Sistema::DefinePastaSistema(QString());
}

void TstConexaoServidor::gravaConfig(const ConfigConexao &cfg)
{
    QCOMPARE(GravaArquivoConfiguracao(pasta.filePath(QLatin1String(ArquivoConfig)), cfg), QString());
}

void TstConexaoServidor::pausa(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

bool TstConexaoServidor::passo()
{
    return PassoConexao(EventosConexao{[this](const QString &t) { textos << t; }, &TstConexaoServidor::pausa});
}

// Each reason on the real cluster, with the cluster's own password-authenticated role,
// which is not a superuser: the message names the reason, and a refused login is
// tried once.
void TstConexaoServidor::motivosDaFalha_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("inicio");        // how the message begins
    QTest::addColumn<QString>("doServidor");    // a piece of the server's own words
    QTest::addColumn<int>("tentativas");
    const QString conectar = QStringLiteral("Não foi possível conectar ao seu Servidor.\r\n\r\n");
    QTest::newRow("senha errada") << "senha" << conectar + "O servidor recusou o acesso do usuário \"%1\""
                                  << "password authentication failed" << 1;
    QTest::newRow("nenhum servidor na porta")
        << "porta" << conectar + "O servidor de banco de dados não respondeu em \"127.0.0.1\", porta %2."
        << "Connection refused" << 6;
    QTest::newRow("banco inexistente") << "banco" << conectar + "O banco de dados \"%3\" não existe no servidor"
                                       << "does not exist" << 6;
    QTest::newRow("sem direito de conexão")
        << "connect" << conectar + "O usuário \"%1\" não tem permissão para usar o banco de dados \"%3\"."
        << "User does not have CONNECT privilege" << 6;
    QTest::newRow("sem direitos no esquema")
        << "esquema"
        << "A conexão com o servidor foi aberta, mas o banco de dados não pôde ser preparado para o uso.\r\n\r\n"
           "O usuário \"%1\" não tem permissão para usar o banco de dados \"%3\"."
        << "permission denied for schema public" << 1;
}

void TstConexaoServidor::motivosDaFalha()
{
    if (!postgres())
        QSKIP("the reasons of a server's refusal");
    QFETCH(QString, caso);
    QFETCH(QString, inicio);
    QFETCH(QString, doServidor);
    QFETCH(int, tentativas);
    BancoTeste banco;
    QVERIFY(banco.Valido());
    QVERIFY(!BancoTeste::PapelClinica().isEmpty());
    ConfigConexao cfg = banco.ConfigPapelClinica();
    if (caso == QLatin1String("senha")) {
        cfg.senha = QStringLiteral("não é esta");
    } else if (caso == QLatin1String("porta")) {
        QTcpServer s;   // a port of this machine that nobody listens on: taken, then released
        QVERIFY(s.listen(QHostAddress::LocalHost));
        cfg.portaPrimaria = QStringLiteral(",%1").arg(s.serverPort());
        s.close();
    } else if (caso == QLatin1String("banco")) {
        cfg.banco = BancoTeste::NomeUnico(QStringLiteral("qvx_ausente_"));
    } else if (caso == QLatin1String("connect")) {
        QVERIFY(ExecutaSql(QStringLiteral("revoke connect on database %1 from public").arg(banco.NomeBanco()), banco.db));
    }
    // "esquema": PostgreSQL 15 gives nobody but the database's owner the right to
    // create in its public schema, and this role is not the owner.
    gravaConfig(cfg);
    MensageiroRoteiro msg;
    QVERIFY(!passo());
    QCOMPARE(msg.mensagens.size(), 1);
    const QString texto = msg.mensagens[0].texto;
    QCOMPARE(msg.mensagens[0].titulo, QStringLiteral("Erro"));
    const QString esperado = QString(inicio)
                                 .replace(QLatin1String("%1"), cfg.usuario)
                                 .replace(QLatin1String("%2"), QString(cfg.portaPrimaria).remove(QLatin1Char(',')))
                                 .replace(QLatin1String("%3"), cfg.banco);
    QVERIFY2(texto.startsWith(esperado), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Mensagem do servidor: ")) && texto.contains(doServidor), qPrintable(texto));
    int feitas = 0;
    for (const QString &t : std::as_const(textos))
        feitas += t.contains(QStringLiteral("=> Tentativa")) ? 1 : 0;
    QCOMPARE(feitas, tentativas);
}

// A database whose server-side defaults differ from what the program's SQL relies on:
// every connection sets its own; the session carries the workstation's name.
void TstConexaoServidor::sessaoFixaSuasRegras()
{
    if (!postgres())
        QSKIP("session settings of a PostgreSQL server");
    BancoTeste banco;
    QVERIFY(banco.Valido());
    for (const char *sql : {"alter database %1 set standard_conforming_strings = off",
                            "alter database %1 set backslash_quote = on", "alter database %1 set DateStyle = 'SQL, DMY'",
                            "alter database %1 owner to %2"})
        QVERIFY(ExecutaSql(QString::fromLatin1(sql).arg(banco.NomeBanco(), BancoTeste::PapelClinica()), banco.db));
    gravaConfig(banco.ConfigPapelClinica());
    MensageiroRoteiro msg;
    QVERIFY(passo());
    QCOMPARE(msg.mensagens.size(), 0);
    const QSqlDatabase db = QSqlDatabase::database();
    QCOMPARE(RetornaSql(QStringLiteral("show standard_conforming_strings"), db), QStringLiteral("on"));
    QCOMPARE(RetornaSql(QStringLiteral("show backslash_quote"), db), QStringLiteral("off"));
    QCOMPARE(RetornaSql(QStringLiteral("show client_encoding"), db), QStringLiteral("UTF8"));
    QCOMPARE(RetornaSql(QStringLiteral("show DateStyle"), db), QStringLiteral("ISO, MDY"));
    QCOMPARE(RetornaSql(QStringLiteral("select application_name from pg_stat_activity where pid = pg_backend_pid()"), db),
             QSysInfo::machineHostName().left(63));
    QCOMPARE(RetornaSql(QStringLiteral("select current_user"), db), BancoTeste::PapelClinica());
}

// Names holding a backslash and an apostrophe are saved as typed, found by the list
// search, and change no other row, whatever the server's quoting default.
void TstConexaoServidor::textosComBarraEApostrofo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("busca");
    QTest::newRow("barra e apóstrofo") << QStringLiteral("Clínica \\' São João") << QStringLiteral("\\'");
    QTest::newRow("barra no fim") << QStringLiteral("Oficina C:\\") << QStringLiteral("c:\\");
    QTest::newRow("tentativa de comando")
        << QStringLiteral("X\\'; update Outra set Valor = 99; --") << QStringLiteral("x\\'; UPDATE");
    QTest::newRow("curingas da busca") << QStringLiteral("100% _Saúde_") << QStringLiteral("0% _sa");
}

void TstConexaoServidor::textosComBarraEApostrofo()
{
    QFETCH(QString, nome);
    QFETCH(QString, busca);
    BancoTeste banco;
    QVERIFY(banco.Valido());
    if (postgres())
        QVERIFY(ExecutaSql(QStringLiteral("alter database %1 set standard_conforming_strings = off").arg(banco.NomeBanco()),
                           banco.db));
    gravaConfig(banco.Config());
    MensageiroRoteiro msg;
    QVERIFY(passo());
    const QSqlDatabase db = QSqlDatabase::database();
    const Dialeto &d = Dialeto::Para(db);
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("create table Empresas (Codigo int, Nome varchar(80))"),
                                   QStringLiteral("create table Outra (Valor int)"),
                                   QStringLiteral("insert into Outra (Valor) values (1)"),
                                   QStringLiteral("insert into Empresas (Codigo, Nome) values (1, 'Outra empresa')")},
                       db));
    // Saved through the quoting helper, and edited with a bound value.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Empresas (Codigo, Nome) values (2, %1)").arg(TextoSQL(nome)), db));
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from Empresas where Codigo = 2"), db), nome);
    QVERIFY(ExecutaSqlValores(QStringLiteral("update Empresas set Nome = ? where Codigo = 2"), {nome + nome}, db));
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from Empresas where Nome = %1").arg(TextoSQL(nome + nome)), db),
             nome + nome);
    // Found by the contains-search and by the equality of duplicate checks.
    QCOMPARE(RetornaSqlLista(QStringLiteral("select Codigo from Empresas where %1 order by Codigo")
                                 .arg(d.ContemTexto(QStringLiteral("Nome"), busca)),
                             QStringLiteral(","), db),
             QStringLiteral("2,"));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Empresas where %1")
                            .arg(d.IgualTexto(QStringLiteral("Nome"), nome.toUpper() + nome)),
                        db),
             QStringLiteral("1"));
    // Nothing else changed.
    QCOMPARE(RetornaSql(QStringLiteral("select Valor from Outra"), db), QStringLiteral("1"));
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from Empresas where Codigo = 1"), db), QStringLiteral("Outra empresa"));
    QCOMPARE(msg.mensagens.size(), 0);
}

// The patients' database is not readable by every user of the machine, whatever the
// umask of the session that created it.
void TstConexaoServidor::arquivoNovoSoDoDonoEDoGrupo()
{
    if (postgres())
        QSKIP("a SQLite database file");
    QTemporaryDir outra;
    ConfigConexao cfg;
    cfg.provedor = QStringLiteral("SQLite");
    cfg.motor = Motor::SQLite;
    cfg.banco = outra.filePath(QStringLiteral("Quorvix.db"));
    gravaConfig(cfg);
    const mode_t anterior = ::umask(0);
    MensageiroRoteiro msg;
    const bool ok = passo();
    ::umask(anterior);
    QVERIFY(ok);
    QVERIFY(ExecutaSql(QStringLiteral("insert into LogErroSistema (LESUsuario) values (1)")));
    for (const char *sufixo : {"", "-wal", "-shm"}) {
        const QString arquivo = cfg.banco + QLatin1String(sufixo);
        struct stat info {};
        QVERIFY2(::stat(QFile::encodeName(arquivo).constData(), &info) == 0, qPrintable(arquivo));
        QCOMPARE(QString::number(info.st_mode & 0777, 8), QStringLiteral("660"));
    }
}

// Another workstation holds the write lock when this one starts: the splash says so
// and the start goes on once the lock is given back.
void TstConexaoServidor::esperaOutraEstacaoLiberar()
{
    if (postgres())
        QSKIP("PostgreSQL queues its writers itself");
    BancoTeste banco;
    QVERIFY(banco.Valido());
    gravaConfig(banco.Config());
    QSqlDatabase outra = banco.SegundaConexao(QStringLiteral("outra"));
    QSqlQuery trava(outra);
    QVERIFY(trava.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QTimer::singleShot(1500, [&trava] { trava.exec(QStringLiteral("COMMIT")); });
    MensageiroRoteiro msg;
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(passo());
    QVERIFY(relogio.elapsed() >= 1400);
    QCOMPARE(msg.mensagens.size(), 0);
    QVERIFY2(textos.contains(EsperaBancoOcupado::TextoAguardando()), qPrintable(textos.join(QLatin1Char('|'))));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
}

// The lock is never given back: after the installation's limit the program says why
// it cannot start, instead of ending silently.
void TstConexaoServidor::desisteDepoisDoLimite()
{
    if (postgres())
        QSKIP("PostgreSQL queues its writers itself");
    BancoTeste banco;
    QVERIFY(banco.Valido());
    gravaConfig(banco.Config());
    Configuracoes::Substitui(QStringLiteral("Banco/EsperaOcupadoSegundos"), QStringLiteral("2"));
    QSqlDatabase outra = banco.SegundaConexao(QStringLiteral("outra"));
    QSqlQuery trava(outra);
    QVERIFY(trava.exec(QStringLiteral("BEGIN IMMEDIATE")));
    MensageiroRoteiro msg;
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(!passo());
    const qint64 gasto = relogio.elapsed();
    QVERIFY2(gasto >= 1900 && gasto < 8000, qPrintable(QString::number(gasto)));
    QCOMPARE(msg.Textos(), QStringList{EsperaBancoOcupado::Mensagem()});
    QVERIFY(msg.mensagens[0].texto.contains(QStringLiteral("em uso por outra estação e não foi liberado em 2 segundos")));
    QVERIFY(textos.contains(EsperaBancoOcupado::TextoAguardando()));
    trava.exec(QStringLiteral("ROLLBACK"));
}

QTEST_GUILESS_MAIN(TstConexaoServidor)
#include "tst_conexao_servidor.moc"
