#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Solicitação de suporte via e-mail": the user writes to the maker's technical
// support (SuporteEmail holds the checks, the body and the sending).
class TFormEmailSuporte : public QWidget
{
    Q_OBJECT
public:
    explicit TFormEmailSuporte(QWidget *parent = nullptr);

    // "ENVIAR".
    void Envia();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    QLineEdit *nome = nullptr;
    QLineEdit *empresa = nullptr;
    QLineEdit *telefone = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *assunto = nullptr;
    QPlainTextEdit *mensagem = nullptr;
    QLabel *enviando = nullptr;
    QPushButton *enviar = nullptr;
    bool ocupado = false;
};
