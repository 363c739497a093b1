/*
 * Tests the system parameters screen on a test database on the default connection, with user 10
 * (role 1) logged in. init creates the access tables and the screen's own tables and seeds one
 * parameters row with known report settings. It also points the system folder at an "estacao1"
 * subfolder of a temporary directory and counts calls to GanchosSessao::ReiniciaVerificacoes. Each
 * test opens the screen through abre and drives the toolbar buttons. The picture test then
 * switches the system folder and connection to act as a second workstation running
 * VerificacoesPeriodicas. cleanup destroys the screen before it clears both hooks, the session,
 * the folder and the database.
 */
#include "AmbienteTeste.h"
#include "AvisosAgenda.h"
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "GanchosSessao.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegistroEditavel.h"
#include "Sistema.h"
#include "TFormParametrosVestalia.h"
#include "TFrameDBToolBar.h"
#include "TextosTelas.h"
#include "UsuariosTeste.h"
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The system parameters screen on both engines: the change right, the background
// picture reaching another workstation, its removal, and the report heading.
class TstParametrosSistema : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<AmbienteTeste> ambiente;
    // Holds both workstation folders and the generated JPEG files; deleting it in cleanup removes
    // them all.
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<TFormParametrosVestalia> tela;
    // Calls to the ReiniciaVerificacoes hook since init: a saved picture must give 1, a cancelled
    // edit 0.
    int reinicios = 0;
    // Returns the engine's text untrimmed, unlike TesteTela::valor.
    QString valor(const QString &sql) { return RetornaSql(sql, banco->db); }
    // what the error log holds, to explain a failed save
    QString logErros()
    {
        // Joins each log row's statement and message with newlines, used only as the failure text
        // when a save shows a message.
        return RetornaSqlLista(QStringLiteral("select LESScript || ' => ' || LESMensagemErro from LogErroSistema"),
                               QStringLiteral("\n"), banco->db);
    }
    // Reads the picture column of the first row. A failed query or a missing row gives the bytes
    // "erro", so a comparison with real file content fails instead of matching an empty value.
    QByteArray imagem(const QSqlDatabase &db);
    // Writes a 16x12 JPEG filled with one colour into the temporary directory and returns its
    // path, or an empty string when saving fails. Tests compare the file's bytes, not its pixels.
    QString salvaJpeg(const QString &nome, QColor cor);
    // Checks that the first tab is "Diversos" and that TempoMedioAgendaMedica shows the 30 seeded
    // in init, proving the row was loaded. A failed check here returns only from abre; the calling
    // test is marked failed but keeps running.
    void abre();
    QToolButton *botao(TFrameDBToolBar::Botao b) { return tela->BarraFerramentas()->BotaoDe(b); }

private slots:
    void init();
    void cleanup();
    void semDireitoNaoEdita();
    void imagemChegaOutraEstacao();
    void apagaImagemESalva();
    void cancelarDescarta();
};

void TstParametrosSistema::init()
{
    // The default connection name matters because helpers whose db parameter defaults to
    // QSqlDatabase::database() then reach this database.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    // Also creates Parametros with its one row, which the update below completes.
    QVERIFY(CriaTabelasAcesso(banco->db));
    for (const char *t : {"ParametrosVestalia", "Agenda", "RecadosTelefonicos"})
        QVERIFY(CriaTabelaDefinida(QString::fromLatin1(t), banco->db));
    // The report title is what cancelarDescarta expects unchanged. The top margin of 10 is what
    // imagemChegaOutraEstacao expects to survive a save that does not touch it.
    QVERIFY(ExecutaSql(QStringList{
                           QStringLiteral("insert into ParametrosVestalia (UltimaVersaoVestalia, TempoMedioAgendaMedica) "
                                          "values ('14/03/2019 10:43', 30)"),
                           QStringLiteral("update Parametros set TituloRelatorios = 'CADASTRAR NOME DA EMPRESA', "
                                          "MargemSuperiorRelatorios = 10, QtdeHorasVerificacaoBackup = 0")},
                       banco->db));
    pasta = std::make_unique<QTemporaryDir>();
    // The trailing slash is needed because the tests append "Fundo.jpg" straight to
    // PastaSistema().
    Sistema::DefinePastaSistema(pasta->path() + QStringLiteral("/estacao1/"));
    // Only the temporary root exists, so the workstation folder has to be made.
    QVERIFY(QDir().mkpath(Sistema::PastaSistema()));
    ambiente = std::make_unique<AmbienteTeste>();
    ambiente->Entra(10, 1, QStringLiteral("GERENTE"), QStringLiteral("Gerente"));
    reinicios = 0;
    // The lambda captures this; cleanup clears it so nothing calls into the test object after the
    // test.
    GanchosSessao::ReiniciaVerificacoes = [this] { ++reinicios; };
}

void TstParametrosSistema::cleanup()
{
    // The screen goes first, so it never outlives the session, folder or database it uses.
    tela.reset();
    // Drops the file chooser that imagemChegaOutraEstacao replaces.
    TFormParametrosVestalia::Escolha() = nullptr;
    GanchosSessao::ReiniciaVerificacoes = nullptr;
    ambiente.reset();
    pasta.reset();
    banco.reset();
}

QByteArray TstParametrosSistema::imagem(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ImgFundoTela from ParametrosVestalia")) || !q.next())
        return QByteArray("erro");
    return q.value(0).toByteArray();
}

QString TstParametrosSistema::salvaJpeg(const QString &nome, QColor cor)
{
    QImage i(16, 12, QImage::Format_RGB32);
    i.fill(cor);
    const QString arquivo = pasta->filePath(nome);
    return i.save(arquivo, "JPG") ? arquivo : QString();
}

void TstParametrosSistema::abre()
{
    tela = std::make_unique<TFormParametrosVestalia>(nullptr, banco->db);
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
    QCOMPARE(tela->Paginas()->tabText(tela->Paginas()->currentIndex()), QStringLiteral("Diversos"));
    QCOMPARE(tela->Registro()->Texto(QStringLiteral("TempoMedioAgendaMedica")), QStringLiteral("30"));
}

void TstParametrosSistema::semDireitoNaoEdita()
{
    // Denies the change right, keyed as the screen's title plus "|A".
    ambiente->direitos.recusadas = {TextosTelas::ParametrosSistema + QStringLiteral("|A")};
    abre();
    // The Alterar button stays visible without the right; the right is checked only when it is
    // clicked.
    QVERIFY(botao(TFrameDBToolBar::Alterar)->isVisible());
    QVERIFY(!botao(TFrameDBToolBar::Gravar)->isVisible());
    QCOMPARE(tela->BarraFerramentas()->AcaoDe(TFrameDBToolBar::Alterar)->text(), QStringLiteral("&Alterar"));
    QCOMPARE(botao(TFrameDBToolBar::Alterar)->toolTip(), QStringLiteral("Alterar parametros"));
    botao(TFrameDBToolBar::Alterar)->click();
    // Clicking asked for exactly one right, the one just denied.
    QCOMPARE(ambiente->direitos.pedidos, QStringList{TextosTelas::ParametrosSistema + QStringLiteral("|A")});
    // The refusal leaves the screen browsing, with the fields and the insert-picture button
    // disabled.
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    QVERIFY(!tela->Campo(QStringLiteral("TempoMedioAgendaMedica"))->isEnabled());
    QVERIFY(!tela->Campo(QStringLiteral("TituloRelatorios"))->isEnabled());
    QVERIFY(!tela->findChild<QPushButton *>(QStringLiteral("btInsereImagem"))->isEnabled());
    QVERIFY(botao(TFrameDBToolBar::Alterar)->isVisible());
    QVERIFY(!botao(TFrameDBToolBar::Gravar)->isVisible());
}

// A saved picture: its date set, the main window's pass restarted, and another
// workstation, whose Fundo.jpg is older, fetches it at its next pass. The report
// heading and margins go into Parametros in the same save.
void TstParametrosSistema::imagemChegaOutraEstacao()
{
    // The red picture's bytes are kept to compare later with the stored column and with the copy
    // fetched by the second workstation.
    const QString jpeg = salvaJpeg(QStringLiteral("nova.jpg"), Qt::red);
    QVERIFY(!jpeg.isEmpty());
    QFile f(jpeg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    // Replaces the file dialog, so the insert-picture button receives this path directly.
    TFormParametrosVestalia::Escolha() = [jpeg](QWidget *) { return jpeg; };
    abre();
    // init stored no picture, so the image starts hidden.
    QVERIFY(!tela->Imagem()->isVisible());
    botao(TFrameDBToolBar::Alterar)->click();
    QVERIFY(botao(TFrameDBToolBar::Gravar)->isVisible());
    QVERIFY(!botao(TFrameDBToolBar::Alterar)->isVisible());
    QVERIFY(tela->Campo(QStringLiteral("TituloRelatorios"))->isEnabled());
    tela->findChild<QPushButton *>(QStringLiteral("btInsereImagem"))->click();
    QVERIFY(tela->Imagem()->isVisible());
    // The title and left margin belong to Parametros and the appointment time to the screen's own
    // table, so one save must write both tables.
    QVERIFY(tela->Registro()->DefineValor(QStringLiteral("TituloRelatorios"), QStringLiteral("CLÍNICA SÃO JOÃO")));
    QVERIFY(tela->Registro()->DefineValor(QStringLiteral("MargemEsquerdaRelatorios"), 15));
    QVERIFY(tela->Registro()->DefineValor(QStringLiteral("TempoMedioAgendaMedica"), 20));
    // Created just before the save, it records any message the save shows; if there is one, the
    // error log is printed to explain it.
    MensageiroRoteiro msg;
    botao(TFrameDBToolBar::Gravar)->click();
    QVERIFY2(msg.Textos().isEmpty(), qPrintable(logErros()));
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // The stored bytes must equal the file's bytes exactly.
    QCOMPARE(imagem(banco->db), conteudo);
    QVERIFY(!valor(QStringLiteral("select DtUpdate_ImgFundoTela from ParametrosVestalia")).isEmpty());
    QCOMPARE(valor(QStringLiteral("select TempoMedioAgendaMedica from ParametrosVestalia")), QStringLiteral("20"));
    QCOMPARE(valor(QStringLiteral("select TituloRelatorios from Parametros")), QStringLiteral("CLÍNICA SÃO JOÃO"));
    QCOMPARE(valor(QStringLiteral("select MargemEsquerdaRelatorios from Parametros")), QStringLiteral("15"));
    // The top margin was not edited, so it keeps the 10 set in init.
    QCOMPARE(valor(QStringLiteral("select MargemSuperiorRelatorios from Parametros")), QStringLiteral("10"));
    // what the reports print
    QCOMPARE(Parametros::TituloRelatorios(), QStringLiteral("CLÍNICA SÃO JOÃO"));
    QCOMPARE(Parametros::MargemEsquerdaRelatorios(), 15);
    // The save called the restart hook exactly once.
    QCOMPARE(reinicios, 1);

    // another workstation: its own connection and folder, an older picture
    const QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("estacao2"));
    // The system folder is global, so from here on all code sees the second workstation's folder.
    Sistema::DefinePastaSistema(pasta->path() + QStringLiteral("/estacao2/"));
    QVERIFY(QDir().mkpath(Sistema::PastaSistema()));
    const QString antigo = Sistema::PastaSistema() + QStringLiteral("Fundo.jpg");
    // A blue picture stands as the old local copy.
    QVERIFY(QFile::copy(salvaJpeg(QStringLiteral("antiga.jpg"), Qt::blue), antigo));
    {
        QFile a(antigo);
        QVERIFY(a.open(QIODevice::ReadWrite));
        // Its modification time is set well before the date the save just stored, so the next pass
        // treats it as out of date.
        QVERIFY(a.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    QString fundoDefinido;
    // Runs on the second connection; defineFundo is replaced to record which file would become the
    // background.
    VerificacoesPeriodicas v(nullptr, outra);
    v.defineFundo = [&](const QString &arquivo) { fundoDefinido = arquivo; };
    // The first pass overwrites Fundo.jpg with the stored picture and hands its path to
    // defineFundo.
    QVERIFY(v.Passo());
    QCOMPARE(fundoDefinido, antigo);
    QFile novo(antigo);
    QVERIFY(novo.open(QIODevice::ReadOnly));
    QCOMPARE(novo.readAll(), conteudo);
    // at the next pass its copy is not older: nothing fetched again
    fundoDefinido.clear();
    // The local copy is now no older than the stored date, so a second pass fetches nothing.
    QVERIFY(v.Passo());
    QVERIFY(fundoDefinido.isEmpty());
}

void TstParametrosSistema::apagaImagemESalva()
{
    const QString jpeg = salvaJpeg(QStringLiteral("atual.jpg"), Qt::green);
    QFile f(jpeg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Stores a picture and its date directly, with bound values, as if an earlier save had done
    // it.
    QVERIFY(ExecutaSqlValores(QStringLiteral("update ParametrosVestalia set ImgFundoTela = ?, DtUpdate_ImgFundoTela = ?"),
                              {f.readAll(), QStringLiteral("2026-03-04 10:00:00")}, banco->db));
    const QString local = Sistema::PastaSistema() + QStringLiteral("Fundo.jpg");
    // The local copy that an earlier pass would have fetched.
    QVERIFY(QFile::copy(jpeg, local));
    abre();
    QVERIFY(tela->Imagem()->isVisible());
    botao(TFrameDBToolBar::Alterar)->click();
    // In edit mode, removing the picture deletes the local Fundo.jpg at once, before the save.
    tela->findChild<QPushButton *>(QStringLiteral("btApagaImagem"))->click();
    QVERIFY(!tela->Imagem()->isVisible());
    QVERIFY(!QFile::exists(local));
    MensageiroRoteiro msg;
    botao(TFrameDBToolBar::Gravar)->click();
    QVERIFY2(msg.Textos().isEmpty(), qPrintable(logErros()));
    // The save clears both the picture and its date.
    QCOMPARE(valor(QStringLiteral("select count(*) from ParametrosVestalia where ImgFundoTela is null "
                                  "and DtUpdate_ImgFundoTela is null")),
             QStringLiteral("1"));
    // The row was updated in place, neither deleted nor duplicated.
    QCOMPARE(valor(QStringLiteral("select count(*) from ParametrosVestalia")), QStringLiteral("1"));
}

void TstParametrosSistema::cancelarDescarta()
{
    abre();
    botao(TFrameDBToolBar::Alterar)->click();
    QVERIFY(tela->Registro()->DefineValor(QStringLiteral("TituloRelatorios"), QStringLiteral("OUTRO")));
    MensageiroRoteiro msg;   // "Cancelar" asks nothing
    // On this screen the discard action is labelled "&Cancelar".
    QCOMPARE(tela->BarraFerramentas()->AcaoDe(TFrameDBToolBar::Descartar)->text(), QStringLiteral("&Cancelar"));
    botao(TFrameDBToolBar::Descartar)->click();
    QVERIFY(msg.Textos().isEmpty());
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // The edited title never reached Parametros.
    QCOMPARE(valor(QStringLiteral("select TituloRelatorios from Parametros")), QStringLiteral("CADASTRAR NOME DA EMPRESA"));
    QCOMPARE(reinicios, 0);
}

// Builds the application and runs each private slot, calling init before and cleanup after each
// one.
QTEST_MAIN(TstParametrosSistema)
#include "tst_parametros_sistema.moc"
