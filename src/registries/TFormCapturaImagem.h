#pragma once
#include <QDialog>
#include <QImage>
#include <functional>

class QCamera;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

// "Captura imagem": the patient's photo from the webcam (a live preview and one still
// picture) or from a picture file. "Confirmar" leaves in slot 1 of AreaTroca the path of
// a JPEG file with the picture; the caller takes it and deletes the file (CapturaFoto in
// CapturaImagem.h does both).
class TFormCapturaImagem : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCapturaImagem(QWidget *parent = nullptr);
    ~TFormCapturaImagem() override;

    static QString MensagemWebcam();   // the message shown when no camera can be activated

    // The picture dialog of "Arquivo": returns the chosen file, empty when cancelled.
    // Tests replace it; an empty function restores the file dialog.
    using EscolhaArquivo = std::function<QString(QWidget *pai, const QString &filtro)>;
    static void DefineEscolhaArquivo(EscolhaArquivo escolha);

    QImage Imagem() const { return imagem; }
    QString CaminhoLembrado() const { return caminho; }
    bool WebcamAtiva() const;

    void reject() override;

private:
    bool ativaWebcam();
    void falhaWebcam();
    void desativaWebcam();
    void webcam();
    void arquivo();
    void confirmar();
    void recebeQuadro(const QImage &quadro);
    void mostraImagem(const QImage &img);
    void apagaTrabalho() const;

    QLabel *area = nullptr;
    QVideoWidget *painel = nullptr;
    QPushButton *bWebcam = nullptr;
    QPushButton *bArquivo = nullptr;
    QPushButton *bConfirmar = nullptr;
    QPushButton *bCancelar = nullptr;

    QMediaCaptureSession *sessao = nullptr;
    QCamera *camera = nullptr;
    QImageCapture *captura = nullptr;
    bool falhou = false;          // the activation failure was told
    bool quadroPedido = false;    // "Webcam" waits for the camera to be ready

    QImage imagem;
    QString caminho;              // where the picture came from (a file or the webcam)
};
