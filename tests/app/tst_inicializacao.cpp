#include "BancoTeste.h"
#include "ConfigConexao.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Sistema.h"
#include "TFormMain.h"
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// The start-up of the main window: a refused one ends before the window shows; a
// good one leaves a prepared database behind.
class TstInicializacao : public QObject
{
    Q_OBJECT
private slots:
    void init() { Sistema::FalhaAbertura = false; }
    void cleanup();
    void semConfiguracaoTerminaAntesDaJanela();
    void bancoNovoFicaPronto();
};

void TstInicializacao::cleanup()
{
    const QString padrao = QLatin1String(QSqlDatabase::defaultConnection);
    if (QSqlDatabase::contains(padrao)) {
        QSqlDatabase::database(padrao, false).close();
        QSqlDatabase::removeDatabase(padrao);
    }
    Sistema::DefinePastaSistema(QString());
    Sistema::FalhaAbertura = false;
}

void TstInicializacao::semConfiguracaoTerminaAntesDaJanela()
{
    QTemporaryDir pasta;
    Sistema::DefinePastaSistema(pasta.path());
    MensageiroRoteiro msg;
    TFormMain principal;
    QVERIFY(!principal.ExecutaInicializacao());
    QVERIFY(Sistema::FalhaAbertura);
    QVERIFY(!principal.isVisible());
    QCOMPARE(msg.mensagens.size(), 1);
    QVERIFY(msg.mensagens[0].texto.startsWith(QStringLiteral("O arquivo ConfigQvx.cfg não foi encontrado na pasta ")));
}

void TstInicializacao::bancoNovoFicaPronto()
{
    BancoTeste banco;
    QVERIFY(banco.Valido());
    QTemporaryDir pasta;
    Sistema::DefinePastaSistema(pasta.path());
    QCOMPARE(GravaArquivoConfiguracao(pasta.filePath(QLatin1String(ArquivoConfig)), banco.Config()), QString());
    MensageiroRoteiro msg;
    TFormMain principal;
    QVERIFY(principal.ExecutaInicializacao());
    QVERIFY(!Sistema::FalhaAbertura);
    QVERIFY(principal.windowTitle().startsWith(QStringLiteral("Quorvix_Vederore - Versão 19.0314-1730/21")));
    QCOMPARE(RetornaSql(QStringLiteral("select UltimaVersao from Parametros")), QStringLiteral("1903141730"));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Usuarios where Nick = 'ADM'")), QStringLiteral("1"));
    // nothing but the welcome of a database that never recorded a version
    QCOMPARE(msg.Quantos(Mensageiro::Tipo::Erro), 0);
}

QTEST_MAIN(TstInicializacao)
#include "tst_inicializacao.moc"
