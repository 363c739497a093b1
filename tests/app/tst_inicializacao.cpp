/*
 * Runs TFormMain::ExecutaInicializacao against a temporary system folder and judges the result
 * four ways: its return value, the Sistema::FalhaAbertura flag, the messages a MensageiroRoteiro
 * captures, and the database itself. Each case points Sistema at a fresh QTemporaryDir. The
 * database cases first write a configuration file there from BancoTeste's settings, then build the
 * window. The lock case adds a second connection that holds a write transaction, and samples the
 * splash's progress text on a timer while start-up runs. cleanup resets the shared global state
 * (default connection, system folder, failure flag, configuration overrides) so no case leaks into
 * the next.
 */
#include "BancoTeste.h"
#include "ConfigConexao.h"
#include "Configuracoes.h"
#include "EsperaBanco.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Sistema.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The start-up of the main window: a refused one ends before the window shows; a
// good one leaves a prepared database behind.
class TstInicializacao : public QObject
{
    Q_OBJECT
private slots:
    // FalhaAbertura is a static flag that start-up raises; clearing it before each case makes the
    // later checks on it reflect only that case.
    void init() { Sistema::FalhaAbertura = false; }
    void cleanup();
    void semConfiguracaoTerminaAntesDaJanela();
    void bancoNovoFicaPronto();
    void bancoEmUsoPorOutraEstacao_data();
    void bancoEmUsoPorOutraEstacao();
};

void TstInicializacao::cleanup()
{
    const QString padrao = QLatin1String(QSqlDatabase::defaultConnection);
    if (QSqlDatabase::contains(padrao)) {
        // database(padrao, false) fetches the handle without trying to open it, so a connection
        // that never opened is not retried just to be removed.
        QSqlDatabase::database(padrao, false).close();
        QSqlDatabase::removeDatabase(padrao);
    }
    // An empty path leaves no later case pointing at a temporary directory that has already been
    // deleted.
    Sistema::DefinePastaSistema(QString());
    Sistema::FalhaAbertura = false;
    Configuracoes::LimpaSubstituicoes();
}

void TstInicializacao::semConfiguracaoTerminaAntesDaJanela()
{
    QTemporaryDir pasta;
    Sistema::DefinePastaSistema(pasta.path());
    MensageiroRoteiro msg;
    TFormMain principal;
    // The folder exists but is empty, so no configuration file is found: start-up must return
    // false, raise the flag and never show the window.
    QVERIFY(!principal.ExecutaInicializacao());
    QVERIFY(Sistema::FalhaAbertura);
    QVERIFY(!principal.isVisible());
    QCOMPARE(msg.mensagens.size(), 1);
    // Only the start of the text is checked because it ends with the folder path, which differs on
    // every run.
    QVERIFY(msg.mensagens[0].texto.startsWith(QStringLiteral("O arquivo ConfigQvx.cfg não foi encontrado na pasta ")));
}

void TstInicializacao::bancoNovoFicaPronto()
{
    BancoTeste banco;
    QVERIFY(banco.Valido());
    QTemporaryDir pasta;
    Sistema::DefinePastaSistema(pasta.path());
    // GravaArquivoConfiguracao returns an empty string on success, so comparing with QString()
    // checks the write and, when it fails, prints its error text.
    QCOMPARE(GravaArquivoConfiguracao(pasta.filePath(QLatin1String(ArquivoConfig)), banco.Config()), QString());
    MensageiroRoteiro msg;
    TFormMain principal;
    QVERIFY(principal.ExecutaInicializacao());
    QVERIFY(!Sistema::FalhaAbertura);
    QVERIFY(principal.windowTitle().startsWith(QStringLiteral("Quorvix_Vederore - Versão 19.0314-1730/21")));
    // RetornaSql reads the default connection that start-up left open, so these checks see the
    // database start-up prepared.
    QCOMPARE(RetornaSql(QStringLiteral("select UltimaVersao from Parametros")), QStringLiteral("1903141730"));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Usuarios where Nick = 'ADM'")), QStringLiteral("1"));
    // nothing but the welcome of a database that never recorded a version
    QCOMPARE(msg.Quantos(Mensageiro::Tipo::Erro), 0);
}

// Another workstation (a second connection to the same file) holds the SQLite write
// lock when the program starts: the splash says it is waiting; the start goes on
// when the lock is given back, and ends with the reason when the limit passes first.
void TstInicializacao::bancoEmUsoPorOutraEstacao_data()
{
    QTest::addColumn<int>("liberaEm");   // ms; 0 = never
    QTest::addColumn<bool>("inicia");
    // 1500 ms falls inside the 3-second limit set below, so the lock is released while start-up is
    // still waiting; with 0 it is held past the limit.
    QTest::newRow("liberado durante a espera") << 1500 << true;
    QTest::newRow("nunca liberado") << 0 << false;
}

void TstInicializacao::bancoEmUsoPorOutraEstacao()
{
    if (BancoTeste::MotorEmTeste() != Motor::SQLite)
        QSKIP("PostgreSQL queues its writers itself");
    QFETCH(int, liberaEm);
    QFETCH(bool, inicia);
    BancoTeste banco;
    QVERIFY(banco.Valido());
    QTemporaryDir pasta;
    Sistema::DefinePastaSistema(pasta.path());
    QCOMPARE(GravaArquivoConfiguracao(pasta.filePath(QLatin1String(ArquivoConfig)), banco.Config()), QString());
    // The 3-second limit applies only to this run; cleanup's LimpaSubstituicoes drops it.
    Configuracoes::Substitui(QStringLiteral("Banco/EsperaOcupadoSegundos"), QStringLiteral("3"));
    QSqlDatabase outra = banco.SegundaConexao(QStringLiteral("outra"));
    QSqlQuery trava(outra);
    // BEGIN IMMEDIATE takes the write lock at once on the second connection, so start-up's first
    // write finds the database busy.
    QVERIFY(trava.exec(QStringLiteral("BEGIN IMMEDIATE")));
    if (liberaEm > 0)
        QTimer::singleShot(liberaEm, [&trava] { trava.exec(QStringLiteral("COMMIT")); });
    TFormSplash splash;
    QStringList mostrados;
    QTimer olho;
    // Every 20 ms the splash text is appended when it differs from the last one, giving the
    // sequence of texts shown during the wait.
    QObject::connect(&olho, &QTimer::timeout, &olho, [&] {
        if (mostrados.isEmpty() || mostrados.constLast() != splash.Progresso())
            mostrados << splash.Progresso();
    });
    olho.start(20);
    MensageiroRoteiro msg;
    TFormMain principal(&splash);
    QCOMPARE(principal.ExecutaInicializacao(), inicia);
    QCOMPARE(Sistema::FalhaAbertura, !inicia);
    // On failure the texts that did appear are printed, joined by |.
    QVERIFY2(mostrados.contains(EsperaBancoOcupado::TextoAguardando()), qPrintable(mostrados.join(QLatin1Char('|'))));
    QCOMPARE(msg.Quantos(Mensageiro::Tipo::Erro), inicia ? 0 : 1);
    if (!inicia)
        QCOMPARE(msg.mensagens.constLast().texto, EsperaBancoOcupado::Mensagem());
    // On the row where the lock was never committed, this releases it; on the other row no
    // transaction remains and the result is not checked.
    trava.exec(QStringLiteral("ROLLBACK"));
}

QTEST_MAIN(TstInicializacao)
#include "tst_inicializacao.moc"
