/*
 * Builds the photo-capture dialog: a webcam preview panel beside a picture label, with buttons
 * that fill the picture either from one still camera frame or from an image file. The session,
 * camera and capture objects are built together by ativaWebcam at construction and released
 * together by desativaWebcam on failure, confirmation, cancel or destruction. A still asked for
 * before the capture is ready is remembered in quadroPedido and taken when readiness changes.
 * Every picture goes through mostraImagem, which keeps it and enables "Confirmar"; confirmar
 * writes it as F.jpg in the working folder and puts that path in exchange slot 1.
 */
#include "TFormCapturaImagem.h"
#include "FotoPaciente.h"
#include "Mensagens.h"
#include "Sessao.h"
#include <QCamera>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QPalette>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageReader>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

// A function-local static, built on first use and shared by every dialog; DefineEscolhaArquivo
// replaces it, and when it holds no function arquivo falls back to QFileDialog.
TFormCapturaImagem::EscolhaArquivo &escolhaArquivo()
{
    static TFormCapturaImagem::EscolhaArquivo e;
    return e;
}

// Passed unchanged to both the hook and the file dialog; the first entry lists all three
// extensions together.
const QString filtroImagens = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");

// Minimum size of both the preview frame and the picture label, and the box a picture is scaled
// into while the label has no size of its own yet.
constexpr QSize tamanhoPainel(260, 180);

} // namespace

QString TFormCapturaImagem::MensagemWebcam()
{
    return QStringLiteral("Ocorreu um erro ao tentar ativar a Webcam.") + QuebraLinha() +
           QStringLiteral("Certifique-se de que a câmera esteja conectada, corretamente configurada e que o seu "
                          "anti-vírus não esteja bloqueando-a.");
}

void TFormCapturaImagem::DefineEscolhaArquivo(EscolhaArquivo escolha) { escolhaArquivo() = std::move(escolha); }

TFormCapturaImagem::TFormCapturaImagem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCapturaImagem"));
    setWindowTitle(QStringLiteral("Captura imagem"));

    auto *titulo = new QLabel(QStringLiteral("Escolha abaixo a origem da imagem a ser capturada"), this);
    titulo->setObjectName(QStringLiteral("Titulo"));

    // The webcam panel: a dark frame holding the preview while a camera is active.
    auto *moldura = new QFrame(this);
    moldura->setObjectName(QStringLiteral("PainelWebcam"));
    moldura->setFrameShape(QFrame::StyledPanel);
    moldura->setFrameShadow(QFrame::Sunken);
    moldura->setMinimumSize(tamanhoPainel);
    moldura->setAutoFillBackground(true);
    QPalette escura = moldura->palette();
    escura.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    moldura->setPalette(escura);
    // The video widget sits inside the dark frame and stays hidden until a camera starts, so the
    // frame alone shows while no preview runs.
    painel = new QVideoWidget(moldura);
    painel->setObjectName(QStringLiteral("Webcam"));
    painel->setAspectRatioMode(Qt::KeepAspectRatio);   // the picture is scaled to the panel
    painel->hide();
    auto *lm = new QVBoxLayout(moldura);
    lm->setContentsMargins(1, 1, 1, 1);
    lm->addWidget(painel);

    area = new QLabel(this);
    area->setObjectName(QStringLiteral("Imagem"));
    area->setMinimumSize(tamanhoPainel);
    area->setAlignment(Qt::AlignCenter);
    area->setFrameShape(QFrame::StyledPanel);
    area->setFrameShadow(QFrame::Sunken);

    bWebcam = new QPushButton(QStringLiteral("Webcam"), this);
    bWebcam->setObjectName(QStringLiteral("BotaoWebcam"));
    bWebcam->setDefault(true);
    bArquivo = new QPushButton(QStringLiteral("Arquivo"), this);
    bArquivo->setObjectName(QStringLiteral("BotaoArquivo"));
    bConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bConfirmar->setObjectName(QStringLiteral("BotaoConfirmar"));
    // Stays off until mostraImagem receives a non-null picture.
    bConfirmar->setEnabled(false);
    bCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("BotaoCancelar"));

    auto *imagens = new QHBoxLayout;
    imagens->addWidget(moldura, 1);
    imagens->addWidget(area, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bWebcam);
    botoes->addWidget(bArquivo);
    botoes->addStretch(1);
    botoes->addWidget(bConfirmar);
    botoes->addWidget(bCancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addLayout(imagens, 1);
    l->addLayout(botoes);

    connect(bWebcam, &QPushButton::clicked, this, &TFormCapturaImagem::webcam);
    connect(bArquivo, &QPushButton::clicked, this, &TFormCapturaImagem::arquivo);
    connect(bConfirmar, &QPushButton::clicked, this, &TFormCapturaImagem::confirmar);
    // Goes through the overridden reject, so cancelling also removes the working files and clears
    // the exchange area.
    connect(bCancelar, &QPushButton::clicked, this, &TFormCapturaImagem::reject);

    // The webcam is connected from creation until the screen closes.
    bWebcam->setEnabled(ativaWebcam());
}

TFormCapturaImagem::~TFormCapturaImagem() { desativaWebcam(); }

// False after any teardown, since desativaWebcam nulls the camera pointer.
bool TFormCapturaImagem::WebcamAtiva() const { return camera && camera->isActive(); }

// Returns true at once when a camera already exists, so webcam() reuses the running preview.
// Otherwise falhou is cleared so a new failure is told again, the camera is chosen, wired to the
// capture and the preview widget, and started; no device or an error right after start goes
// through falhaWebcam and returns false.
bool TFormCapturaImagem::ativaWebcam()
{
    if (camera)
        return true;
    falhou = false;
    const QList<QCameraDevice> entradas = QMediaDevices::videoInputs();
    if (entradas.isEmpty()) {
        falhaWebcam();
        return false;
    }
    // The default input can be null even when devices are listed; the first listed one is used
    // then.
    QCameraDevice escolhida = QMediaDevices::defaultVideoInput();
    if (escolhida.isNull())
        escolhida = entradas.first();

    sessao = new QMediaCaptureSession(this);
    camera = new QCamera(escolhida, this);
    captura = new QImageCapture(this);
    sessao->setCamera(camera);
    sessao->setImageCapture(captura);
    sessao->setVideoOutput(painel);

    // Failures of the camera arrive later, on this thread.
    connect(camera, &QCamera::errorOccurred, this, [this](QCamera::Error erro, const QString &) {
        if (erro != QCamera::NoError)
            falhaWebcam();
    });
    connect(captura, &QImageCapture::imageCaptured, this,
            [this](int, const QImage &quadro) { recebeQuadro(quadro); });
    connect(captura, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error erro, const QString &) {
        if (erro != QImageCapture::NoError) {
            quadroPedido = false;
            falhaWebcam();
        }
    });
    // A pending still is taken once, on the first change to ready; quadroPedido is cleared first
    // so a later change takes no second picture.
    connect(captura, &QImageCapture::readyForCaptureChanged, this, [this](bool pronta) {
        if (pronta && quadroPedido) {
            quadroPedido = false;
            captura->capture();
        }
    });
    painel->show();
    camera->start();
    // Only errors present right after start() are seen here; later ones arrive through
    // errorOccurred.
    if (camera->error() != QCamera::NoError) {
        falhaWebcam();
        return false;
    }
    return true;
}

// Told once per activation; the rest of the screen ("Arquivo") keeps working.
void TFormCapturaImagem::falhaWebcam()
{
    // The camera is released and "Webcam" disabled before the message, and nothing shown here
    // enables the button again.
    desativaWebcam();
    bWebcam->setEnabled(false);
    if (falhou)
        return;
    falhou = true;
    MsgErro(MensagemWebcam());
}

// Every step checks its pointer, so it can run repeatedly, e.g. from falhaWebcam and then the
// destructor. The session is detached from output, camera and capture before they are scheduled
// for deletion, and the nulled pointers make ativaWebcam build a fresh set.
void TFormCapturaImagem::desativaWebcam()
{
    quadroPedido = false;
    painel->hide();
    if (camera)
        camera->stop();
    if (sessao) {
        sessao->setVideoOutput(nullptr);
        sessao->setCamera(nullptr);
        sessao->setImageCapture(nullptr);
    }
    // Possibly inside one of their own signals: freed when control returns.
    if (captura)
        captura->deleteLater();
    if (camera)
        camera->deleteLater();
    if (sessao)
        sessao->deleteLater();
    captura = nullptr;
    camera = nullptr;
    sessao = nullptr;
}

// QFile::remove just returns false when a file is absent, so this runs whether or not a capture
// happened.
void TFormCapturaImagem::apagaTrabalho() const
{
    const QString pasta = FotoPaciente::PastaTrabalho();
    QFile::remove(pasta + QStringLiteral("F.bmp"));
    QFile::remove(pasta + QStringLiteral("F.jpg"));
}

void TFormCapturaImagem::webcam()
{
    apagaTrabalho();
    if (!ativaWebcam())
        return;
    // One still picture, the preview goes on.
    if (captura->isReadyForCapture())
        captura->capture();
    else
        quadroPedido = true;
}

// Empty frames are ignored, keeping the previous picture and caminho; a frame sets caminho to the
// word "Webcam" instead of a path.
void TFormCapturaImagem::recebeQuadro(const QImage &quadro)
{
    if (quadro.isNull())
        return;
    mostraImagem(quadro);
    caminho = QStringLiteral("Webcam");
}

void TFormCapturaImagem::arquivo()
{
    apagaTrabalho();
    const auto &escolha = escolhaArquivo();
    const QString escolhido = escolha ? escolha(this, filtroImagens)
                                      : QFileDialog::getOpenFileName(this, QString(), QString(), filtroImagens);
    // A cancelled choice clears caminho but leaves the picture already shown, and "Confirmar"
    // keeps its state.
    if (escolhido.isEmpty()) {
        caminho.clear();
    } else {
        QImageReader leitor(escolhido);
        // The format is read from the content, so a JPEG named .bmp still loads.
        leitor.setDecideFormatFromContent(true);
        const QImage lida = leitor.read();
        if (lida.isNull()) {
            MsgAviso(QStringLiteral("Não foi possível abrir a imagem escolhida."));
            caminho.clear();
        } else {
            mostraImagem(lida);
            caminho = escolhido;
        }
    }
    apagaTrabalho();
}

void TFormCapturaImagem::mostraImagem(const QImage &img)
{
    imagem = img;
    // Example: a 1280×720 frame into the 260×180 box scales to 260×146, the width being the limit.
    const QSize caixa = area->contentsRect().size().isEmpty() ? tamanhoPainel : area->contentsRect().size();
    area->setPixmap(QPixmap::fromImage(img.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    bConfirmar->setEnabled(!img.isNull());
}

// The full image, not the scaled pixmap, is converted. An empty JPEG, an open failure or a short
// write shows an error and leaves the dialog open; on success the exchange area is cleared before
// slot 1 gets the path, and the camera is released before accept.
void TFormCapturaImagem::confirmar()
{
    if (imagem.isNull())
        return;
    const QString destino = FotoPaciente::PastaTrabalho() + QStringLiteral("F.jpg");
    QFile arquivoJpeg(destino);
    const QByteArray jpeg = FotoPaciente::ParaJpeg(imagem);
    if (jpeg.isEmpty() || !arquivoJpeg.open(QIODevice::WriteOnly) || arquivoJpeg.write(jpeg) != jpeg.size()) {
        MsgErro(QStringLiteral("Não foi possível gravar a imagem em ") + QDir::toNativeSeparators(destino) +
                QStringLiteral("."));
        return;
    }
    arquivoJpeg.close();
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = destino;
    desativaWebcam();
    accept();
}

// Also reached by Esc and by closing the window; the cleared exchange area leaves the caller no
// path.
void TFormCapturaImagem::reject()
{
    apagaTrabalho();
    Sessao::LimpaAreaTroca();
    desativaWebcam();
    QDialog::reject();
}
