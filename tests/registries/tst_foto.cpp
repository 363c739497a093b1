/*
 * Tests the patient-photo capture screen and the photo store against a test database, a scripted
 * messenger and a temporary folder that each test gets anew. init creates the Clientes table with
 * two patients and points the photo working folder into the temporary folder. It also replaces the
 * file dialog with a lambda that answers whatever the escolhido member holds, and cleanup deletes
 * leftover windows and undoes those hooks. The modal test presses the screen's buttons from a
 * zero-delay timer, then checks the stored bytes, the working folder, the session exchange area
 * and the messages shown. The whole class is skipped on a machine that has a camera.
 */
#include "BancoTeste.h"
#include "CapturaImagem.h"
#include "DefinicoesTabelas.h"
#include "FotoPaciente.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "TFormCapturaImagem.h"
#include <QApplication>
#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The patient's photo on both engines: a picture file (JPEG or BMP) chosen on the
// capture screen is stored in CliFoto as JPEG and read back as the same picture; with
// no camera the screen tells so once, disables "Webcam" and "Arquivo" still works.
class TstFoto : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and destroyed last in cleanup; db() is only usable between the two.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;
    std::unique_ptr<QTemporaryDir> pasta;
    QString escolhido;   // what the picture dialog answers ("" = cancelled)
    QSqlDatabase db() { return banco->db; }

    QString fixture(const char *formato);
    static QImage desenho();
    static QPushButton *botao(QWidget *f, const char *nome) { return f->findChild<QPushButton *>(QLatin1String(nome)); }
    static bool mesmaFigura(const QImage &a, const QImage &b);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fotoDeArquivo_data();
    void fotoDeArquivo();
    void semCamera();
    void gravaELimpa();
};

QImage TstFoto::desenho()
{
    // Red left half, blue right half: survives the JPEG round trip recognisably.
    QImage img(64, 48, QImage::Format_RGB32);
    // Filling blue first and then painting only x < 32 red leaves columns 32 to 63 blue, so
    // mesmaFigura's sample at (8,8) falls in the red half and (55,40) in the blue half.
    img.fill(Qt::blue);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width() / 2; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

// Compares only one sample point in each half. Red and blue may each drift by up to 40 levels,
// which JPEG compression needs, and green is not compared at all. A size mismatch fails at once.
bool TstFoto::mesmaFigura(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (const QPoint p : {QPoint(8, 8), QPoint(55, 40)}) {
        const QColor ca = a.pixelColor(p), cb = b.pixelColor(p);
        // For example, a red pixel read back as (230, 10, 20) still matches: 255-230 = 25 and 20-0
        // = 20, both within 40.
        if (qAbs(ca.red() - cb.red()) > 40 || qAbs(ca.blue() - cb.blue()) > 40)
            return false;
    }
    return true;
}

// formato serves both as the file extension and as the Qt image format name.
QString TstFoto::fixture(const char *formato)
{
    const QString caminho = pasta->path() + QStringLiteral("/retrato.") + QLatin1String(formato);
    // An empty string means the write failed, and every caller checks for it.
    return desenho().save(caminho, formato) ? caminho : QString();
}

void TstFoto::initTestCase()
{
    // Checked once for the whole run. Every test expects the no-camera message and a disabled
    // Webcam button, so with a camera all of them are skipped.
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera; these tests need one without");
}

void TstFoto::init()
{
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    QVERIFY(CriaTabelaDefinida(QStringLiteral("Clientes"), db()));
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (1, 'F', 'ANA SOUZA')"),
                                   QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (2, 'F', 'BRUNO LIMA')")},
                       db()));
    sessao = std::make_unique<SessaoTeste>();
    pasta = std::make_unique<QTemporaryDir>();
    // A subfolder of the temporary folder, so any file the screen writes goes away with pasta.
    FotoPaciente::DefinePastaTrabalho(pasta->path() + QStringLiteral("/trabalho"));
    // The lambda reads escolhido when the Arquivo button is pressed, so tests set it before
    // clicking. An unexpected filter only produces a warning and does not fail the test.
    TFormCapturaImagem::DefineEscolhaArquivo([this](QWidget *, const QString &filtro) {
        if (!filtro.startsWith(QStringLiteral("All (*.jpg *.jpeg *.bmp)")))
            qWarning() << "unexpected filter" << filtro;
        return escolhido;
    });
    // Cleared so that a path from the previous data row is not answered again.
    escolhido.clear();
    msg = std::make_unique<MensageiroRoteiro>();
}

void TstFoto::cleanup()
{
    // Windows left open by a failed test are deleted before the hooks they might still call are
    // reset.
    for (QWidget *w : QApplication::topLevelWidgets())
        delete w;
    msg.reset();
    // An empty function and an empty path reset both static hooks, so nothing keeps pointing at
    // this test object or its deleted folder.
    TFormCapturaImagem::DefineEscolhaArquivo({});
    FotoPaciente::DefinePastaTrabalho(QString());
    sessao.reset();
    pasta.reset();
    // The database goes last, after everything that might still touch it.
    banco.reset();
}

void TstFoto::fotoDeArquivo_data()
{
    QTest::addColumn<QByteArray>("formato");
    QTest::addColumn<bool>("confirma");
    QTest::newRow("jpeg") << QByteArray("jpg") << true;
    QTest::newRow("bmp") << QByteArray("bmp") << true;
    // A BMP is chosen, but Cancelar is pressed, so nothing may be stored.
    QTest::newRow("cancelado") << QByteArray("bmp") << false;
}

// Through the patient screen's entry point: the screen runs modally, "Arquivo" and
// "Confirmar" (or "Cancelar") are pressed, the photo lands in CliFoto.
void TstFoto::fotoDeArquivo()
{
    QFETCH(QByteArray, formato);
    QFETCH(bool, confirma);
    escolhido = fixture(formato.constData());
    QVERIFY(!escolhido.isEmpty());

    // A zero-delay single shot runs inside the modal loop that CapturaFotoPaciente starts, so the
    // capture screen is already the active modal widget. A failing QVERIFY here only returns from
    // the lambda.
    QTimer::singleShot(0, this, [confirma] {
        QWidget *tela = QApplication::activeModalWidget();
        QVERIFY(tela);
        QCOMPARE(tela->objectName(), QStringLiteral("FormCapturaImagem"));
        botao(tela, "BotaoArquivo")->click();
        botao(tela, confirma ? "BotaoConfirmar" : "BotaoCancelar")->click();
    });
    // The result tells whether the picture was confirmed.
    QCOMPARE(CapturaFotoPaciente(1, nullptr), confirma);

    const QByteArray gravado = FotoPaciente::Carrega(1, db());
    if (confirma) {
        QVERIFY(gravado.startsWith("\xFF\xD8\xFF"));   // JPEG
        QVERIFY(mesmaFigura(FotoPaciente::Imagem(gravado), desenho()));
    } else {
        QVERIFY(gravado.isEmpty());
    }
    // Patient 2 is never touched by the capture for patient 1.
    QVERIFY(FotoPaciente::Carrega(2, db()).isEmpty());
    QVERIFY(QDir(FotoPaciente::PastaTrabalho()).entryList(QDir::Files).isEmpty());   // working file taken away
    // The exchange slot is left empty after the call.
    QCOMPARE(Sessao::AreaTroca(1), QVariant());
    // The camera message is shown once, and no other message appears.
    QCOMPARE(msg->Textos(), QStringList{TFormCapturaImagem::MensagemWebcam()});
}

void TstFoto::semCamera()
{
    // Built directly rather than run modally: the constructor alone reports the missing camera.
    TFormCapturaImagem tela;
    QCOMPARE(msg->mensagens.size(), 1);
    QCOMPARE(msg->mensagens.at(0).tipo, Mensageiro::Tipo::Erro);
    QCOMPARE(msg->mensagens.at(0).texto,
             QStringLiteral("Ocorreu um erro ao tentar ativar a Webcam.\r\nCertifique-se de que a câmera esteja "
                            "conectada, corretamente configurada e que o seu anti-vírus não esteja bloqueando-a."));
    tela.show();
    QVERIFY(!botao(&tela, "BotaoWebcam")->isEnabled());
    // Confirmar stays disabled until a picture has been loaded.
    QVERIFY(!botao(&tela, "BotaoConfirmar")->isEnabled());

    escolhido = fixture("bmp");
    botao(&tela, "BotaoArquivo")->click();
    QVERIFY(mesmaFigura(tela.Imagem(), desenho()));
    QCOMPARE(tela.CaminhoLembrado(), escolhido);
    QVERIFY(!tela.findChild<QLabel *>(QStringLiteral("Imagem"))->pixmap().isNull());
    QVERIFY(botao(&tela, "BotaoConfirmar")->isEnabled());

    escolhido.clear();   // a cancelled dialog forgets the path, the picture stays
    botao(&tela, "BotaoArquivo")->click();
    QCOMPARE(tela.CaminhoLembrado(), QString());

    botao(&tela, "BotaoConfirmar")->click();
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    // Confirming writes F.jpg into the working folder and leaves its full path in exchange slot 1.
    const QString jpg = Sessao::AreaTroca(1).toString();
    QCOMPARE(jpg, FotoPaciente::PastaTrabalho() + QStringLiteral("F.jpg"));
    QFile arquivo(jpg);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QVERIFY(mesmaFigura(FotoPaciente::Imagem(arquivo.readAll()), desenho()));
    QCOMPARE(msg->mensagens.size(), 1);   // told once
}

void TstFoto::gravaELimpa()
{
    const QByteArray jpeg = FotoPaciente::ParaJpeg(desenho());
    // Client 99 was never inserted, so the write reports failure.
    QVERIFY(!FotoPaciente::Grava(99, jpeg, db()));
    QVERIFY(FotoPaciente::Grava(2, jpeg, db()));
    QCOMPARE(FotoPaciente::Carrega(2, db()), jpeg);
    QVERIFY(FotoPaciente::Grava(2, QByteArray(), db()));   // "Limpar"
    QVERIFY(FotoPaciente::Carrega(2, db()).isEmpty());
}

QTEST_MAIN(TstFoto)
#include "tst_foto.moc"
