#include "BancoTeste.h"
#include "ConectaBanco.h"
#include "ConfigConexao.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "MensageiroRoteiro.h"
#include "MotorAtualizacao.h"
#include "NFuncoesADO.h"
#include "Reconexao.h"
#include "ReleTcp.h"
#include "Sistema.h"
#include "Transacao.h"
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <libpq-fe.h>

// A server that goes away or stops answering, on a connection that reaches the test
// cluster through a relay the test cuts, restores or freezes: the loss told once, the
// next action re-opening the connection, the error-log rows written once it is back;
// the time limits of the screens' statements, the lock wait, the guard that lifts them
// for long work and the migration lock's wait told on the splash.
class TstConexaoPerdida : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    QTemporaryDir pasta;
    int conexoes = 0;
    static bool postgres() { return BancoTeste::MotorEmTeste() == Motor::PostgreSQL; }
    QString valor(const QString &sql) { return RetornaSql(sql, banco->db).trimmed(); }
    // A connection of the program's kind (the plan's connector, the session prepared,
    // its reconnection plan and limits) that reaches the cluster through 'rele'.
    QSqlDatabase abrePeloRele(const ReleTcp &rele, const LimitesTempo &limites);
    static void proximaAcao() { QTest::qWait(20); }   // control back in the event loop

private slots:
    void init();
    void cleanup();
    void limitesDaInstalacao_data();
    void limitesDaInstalacao();
    void perdaAvisadaUmaVez_data();
    void perdaAvisadaUmaVez();
    void tempoEsgotado_data();
    void tempoEsgotado();
    void bloqueioEsgotado();
    void semLimiteDeTempo();
    void esperaPeloBloqueioDoEsquema();
};

void TstConexaoPerdida::init()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(banco->db));
    QVERIFY(ExecutaSql(QStringLiteral("create table Notas (n int)"), banco->db));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Notas values (1)"), banco->db));
}

void TstConexaoPerdida::cleanup()
{
    const QString padrao = QLatin1String(QSqlDatabase::defaultConnection);
    if (QSqlDatabase::contains(padrao)) {
        QSqlDatabase::database(padrao, false).close();
        QSqlDatabase::removeDatabase(padrao);
    }
    EsqueceReconexao(padrao);
    banco.reset();
    Configuracoes::LimpaSubstituicoes();
    Sistema::DefinePastaSistema(QString());
}

QSqlDatabase TstConexaoPerdida::abrePeloRele(const ReleTcp &rele, const LimitesTempo &limites)
{
    ConfigConexao cfg = banco->Config();
    cfg.servidorPrimario = QStringLiteral("127.0.0.1");
    cfg.portaPrimaria = QStringLiteral(",%1").arg(rele.Porta());
    // under the test database's connection name, so that it goes with the database
    const QString nome = QStringLiteral("teste#rede%1").arg(++conexoes);
    ConectorQt conector(cfg, nome);
    FalhaConexao falha;
    if (!ConectaBanco(cfg, conector, EventosConexao{}, &falha)) {
        qWarning() << "no connection through the relay:" << falha.texto;
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    Dialeto::Para(db).PreparaConexao(db);
    RegistraReconexao(nome, cfg);
    AplicaLimitesTempo(db, limites);
    return db;
}

// The connection step puts the screens' connection under the installation's limits
// (Qvx.ini or the defaults) and, on PostgreSQL, turns TCP keepalives on.
void TstConexaoPerdida::limitesDaInstalacao_data()
{
    QTest::addColumn<QString>("bloqueio");
    QTest::addColumn<QString>("comando");
    QTest::newRow("padrões") << QString() << QString();
    QTest::newRow("Qvx.ini") << "4" << "7";
}

void TstConexaoPerdida::limitesDaInstalacao()
{
    QFETCH(QString, bloqueio);
    QFETCH(QString, comando);
    if (!bloqueio.isEmpty()) {
        Configuracoes::Substitui(QStringLiteral("Banco/EsperaBloqueioSegundos"), bloqueio);
        Configuracoes::Substitui(QStringLiteral("Banco/LimiteComandoSegundos"), comando);
        Configuracoes::Substitui(QStringLiteral("Banco/KeepaliveOciosoSegundos"), QStringLiteral("25"));
    }
    const QString esperaBloqueio = bloqueio.isEmpty() ? QStringLiteral("10") : bloqueio;
    const QString limite = comando.isEmpty() ? QStringLiteral("30") : comando;
    Sistema::DefinePastaSistema(pasta.path());
    QCOMPARE(GravaArquivoConfiguracao(pasta.filePath(QLatin1String(ArquivoConfig)), banco->Config()), QString());
    QVERIFY(PassoConexao(EventosConexao{}));
    QSqlDatabase db = QSqlDatabase::database();
    if (!postgres()) {
        QCOMPARE(RetornaSql(QStringLiteral("PRAGMA busy_timeout"), db), QString::number(esperaBloqueio.toInt() * 1000));
        return;
    }
    QCOMPARE(RetornaSql(QStringLiteral("show lock_timeout"), db), esperaBloqueio + QStringLiteral("s"));
    QCOMPARE(RetornaSql(QStringLiteral("show statement_timeout"), db), limite + QStringLiteral("s"));
    // what libpq itself was given for the connection
    const QVariant h = db.driver()->handle();
    QVERIFY(h.typeName() == QByteArray("pg_conn*") || h.typeName() == QByteArray("PGconn*"));
    PQconninfoOption *opcoes = PQconninfo(*static_cast<PGconn *const *>(h.data()));
    QHash<QString, QString> valores;
    for (PQconninfoOption *o = opcoes; o && o->keyword; ++o)
        if (o->val)
            valores.insert(QString::fromLatin1(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(opcoes);
    QCOMPARE(valores.value(QStringLiteral("keepalives")), QStringLiteral("1"));
    QCOMPARE(valores.value(QStringLiteral("keepalives_idle")), bloqueio.isEmpty() ? QStringLiteral("60") : QStringLiteral("25"));
    QCOMPARE(valores.value(QStringLiteral("keepalives_interval")), QStringLiteral("10"));
    QCOMPARE(valores.value(QStringLiteral("keepalives_count")), QStringLiteral("3"));
}

// The server goes away (before an action, or in the middle of a unit of work): one
// message naming the connection, however many statements fail after it; the unit is
// not re-run; a later action while the server is still away is told again, once; once
// the server is back the next action works without a restart, and the failures are
// in the error log.
void TstConexaoPerdida::perdaAvisadaUmaVez_data()
{
    QTest::addColumn<bool>("dentroDaUnidade");
    QTest::newRow("entre duas ações") << false;
    QTest::newRow("no meio da unidade") << true;
}

void TstConexaoPerdida::perdaAvisadaUmaVez()
{
    if (!postgres())
        QSKIP("an embedded database file has no server to lose");
    QFETCH(bool, dentroDaUnidade);
    ReleTcp rele(quint16(BancoTeste::PortaPostgres()));
    QSqlDatabase r = abrePeloRele(rele, LimitesTempo::DaInstalacao());
    QVERIFY(r.isOpen());
    MensageiroRoteiro msg;
    const QString insere2 = QStringLiteral("insert into Notas values (2)");
    const QString insere3 = QStringLiteral("insert into Notas values (3)");
    {
        if (!dentroDaUnidade)
            rele.Corta();
        Transacao t(r);
        if (dentroDaUnidade) {
            QVERIFY(t.Iniciada());
            QVERIFY(ExecutaSql(QStringLiteral("update Notas set n = 10 where n = 1"), r));
            rele.Corta();
        }
        QVERIFY(!ExecutaSql(insere2, r));
        QVERIFY(!ExecutaSql(insere3, r));
        if (dentroDaUnidade)
            QCOMPARE(msg.mensagens.size(), 0);   // nothing while the unit is open
        QVERIFY(!t.Confirma());
    }
    bool ok = true;
    RetornaSql(QStringLiteral("select count(*) from Notas"), {.db = r, .ok = &ok});   // same action
    QVERIFY(!ok);
    QCOMPARE(msg.Textos(), QStringList{MensagemConexaoPerdida(r)});
    const QString texto = msg.Textos().constFirst();
    QVERIFY(texto.contains(QStringLiteral("\"127.0.0.1\", porta %1").arg(rele.Porta())));
    QVERIFY(texto.contains(banco->NomeBanco()));
    QVERIFY(ConexaoPerdida(r));

    // the next action, the server still away: told again, once
    proximaAcao();
    QVERIFY(!ExecutaSql(insere2, r));
    RetornaSql(QStringLiteral("select 1"), {.db = r, .ok = &ok});
    QVERIFY(!ok);
    QCOMPARE(msg.mensagens.size(), 2);

    // the server is back: the next action re-opens the connection and runs
    rele.Restaura();
    proximaAcao();
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Notas"), {.db = r, .ok = &ok}), QStringLiteral("1"));
    QVERIFY(ok);
    QVERIFY(!ConexaoPerdida(r));
    QCOMPARE(RetornaSql(QStringLiteral("show statement_timeout"), r), QStringLiteral("30s"));
    QVERIFY(ExecutaSql(insere3, r));
    QCOMPARE(msg.mensagens.size(), 2);
    // the lost unit left nothing, and was not run again
    QCOMPARE(valor(QStringLiteral("select count(*) from Notas where n <> 1 and n <> 3")), QStringLiteral("0"));
    // every failure is in the log, written once the connection was back
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema where LESScript = '%1'").arg(insere2)),
             QStringLiteral("2"));
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema where LESScript = '%1'").arg(insere3)),
             QStringLiteral("1"));
}

// A server that does not answer (the relay forwards nothing) and a statement that runs
// too long: the statement fails within its limit and the user is told so; the next
// action works.
void TstConexaoPerdida::tempoEsgotado_data()
{
    QTest::addColumn<bool>("congelado");
    QTest::addColumn<QString>("sql");
    QTest::newRow("servidor congelado") << true << "select 2";
    QTest::newRow("comando longo") << false << "select count(*) from pg_sleep(5)";
}

void TstConexaoPerdida::tempoEsgotado()
{
    if (!postgres())
        QSKIP("a statement on an embedded database file has no server to wait for");
    QFETCH(bool, congelado);
    QFETCH(QString, sql);
    ReleTcp rele(quint16(BancoTeste::PortaPostgres()));
    QSqlDatabase r = abrePeloRele(rele, LimitesTempo{10, 1});
    QVERIFY(r.isOpen());
    MensageiroRoteiro msg;
    if (congelado)
        rele.Congela();
    QElapsedTimer relogio;
    relogio.start();
    bool ok = true;
    RetornaSql(sql, {.db = r, .ok = &ok});
    const qint64 gasto = relogio.elapsed();
    QVERIFY(!ok);
    QVERIFY2(gasto < (1 + VigiaComando::MargemSegundos) * 1000 + 1500, qPrintable(QString::number(gasto)));
    QCOMPARE(msg.Textos(), QStringList{MensagemTempoEsgotado(1)});
    // the server's own cancel keeps the connection; the watch's cut loses it
    QCOMPARE(ConexaoPerdida(r), congelado);
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema where LESScript = '%1'").arg(sql)),
             congelado ? QStringLiteral("0") : QStringLiteral("1"));
    if (congelado)
        rele.Descongela();
    proximaAcao();
    QCOMPARE(RetornaSql(QStringLiteral("select 5"), {.db = r, .ok = &ok}), QStringLiteral("5"));
    QVERIFY(ok);
    QCOMPARE(msg.mensagens.size(), 1);
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema where LESScript = '%1'").arg(sql)),
             QStringLiteral("1"));
}

// Another workstation holds what a statement needs beyond the lock wait limit: the
// statement gives up and the user is told; once it is free the same statement runs.
void TstConexaoPerdida::bloqueioEsgotado()
{
    QVERIFY(AplicaLimitesTempo(banco->db, LimitesTempo{1, 30}));
    QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("outra"));
    QVERIFY(outra.isOpen());
    QSqlQuery q(outra);
    if (postgres()) {
        QVERIFY(outra.transaction());
        QVERIFY(q.exec(QStringLiteral("update Notas set n = 2 where n = 1")));
    } else {
        QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    MensageiroRoteiro msg;
    const QString sql = QStringLiteral("update Notas set n = 3 where n = 1");
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(!ExecutaSql(sql, banco->db));
    const qint64 gasto = relogio.elapsed();
    QVERIFY2(gasto >= 800 && gasto < 4000, qPrintable(QString::number(gasto)));
    QCOMPARE(msg.Textos(), QStringList{MensagemBloqueioEsgotado(1)});
    QVERIFY(!ConexaoPerdida(banco->db));
    QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
    QTest::qWait(20);   // the person tries again
    QVERIFY(ExecutaSql(sql, banco->db));
    QCOMPARE(valor(QStringLiteral("select n from Notas")), QStringLiteral("3"));
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema where LESScript = '%1'").arg(sql)),
             QStringLiteral("1"));
}

// Long work lifts the limits while its guard lives (guards nest); they come back after.
void TstConexaoPerdida::semLimiteDeTempo()
{
    if (!postgres())
        QSKIP("SQLite's long work waits under the start-up's own busy handler");
    QVERIFY(AplicaLimitesTempo(banco->db, LimitesTempo{1, 1}));
    MensageiroRoteiro msg;
    const QString longo = QStringLiteral("select count(*) from pg_sleep(1.5)");
    {
        SemLimiteDeTempo fora(banco->db);
        {
            SemLimiteDeTempo dentro(banco->db);
            QCOMPARE(valor(QStringLiteral("show statement_timeout")), QStringLiteral("0"));
        }
        QCOMPARE(valor(QStringLiteral("show lock_timeout")), QStringLiteral("0"));
        QCOMPARE(valor(longo), QStringLiteral("1"));
        QCOMPARE(LimitesEmVigor(banco->db).comandoSegundos, 0);
    }
    QCOMPARE(msg.mensagens.size(), 0);
    QCOMPARE(valor(QStringLiteral("show statement_timeout")), QStringLiteral("1s"));
    QCOMPARE(valor(QStringLiteral("show lock_timeout")), QStringLiteral("1s"));
    bool ok = true;
    RetornaSql(longo, {.db = banco->db, .ok = &ok});
    QVERIFY(!ok);
    QCOMPARE(msg.Textos(), QStringList{MensagemTempoEsgotado(1)});
}

// The migration chains wait for another workstation's schema lock beyond the screens'
// limits, the splash saying so.
void TstConexaoPerdida::esperaPeloBloqueioDoEsquema()
{
    QVERIFY(AplicaLimitesTempo(banco->db, LimitesTempo{1, 1}));
    QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("outra"));
    QSqlQuery q(outra);
    if (postgres()) {
        QVERIFY(q.exec(QStringLiteral("select pg_advisory_lock(hashtext('qvx_esquema'))")));
        QTimer::singleShot(2500, [&q] { q.exec(QStringLiteral("select pg_advisory_unlock(hashtext('qvx_esquema'))")); });
    }
    QStringList avisos;
    QElapsedTimer relogio;
    relogio.start();
    {
        BloqueioEsquema bloqueio(banco->db, [&avisos](const QString &t) { avisos << t; });
        QVERIFY(bloqueio.Obtido());
        if (!postgres()) {
            QVERIFY(avisos.isEmpty());   // SQLite's writers exclude each other in their units
            return;
        }
        QVERIFY2(relogio.elapsed() >= 2000, qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(avisos, QStringList{BloqueioEsquema::TextoAguardando()});
        QCOMPARE(valor(QStringLiteral("show statement_timeout")), QStringLiteral("0"));
    }
    QCOMPARE(valor(QStringLiteral("show statement_timeout")), QStringLiteral("1s"));
}

QTEST_GUILESS_MAIN(TstConexaoPerdida)
#include "tst_conexao_perdida.moc"
