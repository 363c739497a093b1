#pragma once
#include "ClienteSmtp.h"
#include <QByteArray>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>

// One message sent on a worker thread: login, MAIL FROM, RCPT TO the recipient and
// each extra recipient, DATA, QUIT. The thread frees itself when it ends; what it
// reports lives in an Estado shared with whoever started it, readable after the end.
class TSendMailThread : public QThread
{
    Q_OBJECT
public:
    struct Estado {
        std::atomic<bool> terminado{false};  // set last, also after an error
        bool enviado = false;                // written before 'terminado'
        QString erro;                        // "SMTP ERROR: ..." or empty
    };

    TSendMailThread(const ContaSmtp &conta, const QString &remetente, const QString &destinatario,
                    const QStringList &extras, const QByteArray &mensagem);

    std::shared_ptr<const Estado> Situacao() const { return estado; }
    // When set, the error is shown on the main thread through MsgErro as the thread
    // ends (nobody waits for the result); otherwise it is left to the waiting caller.
    void MostraErro(bool mostra) { mostraErro = mostra; }

signals:
    void Terminou();

protected:
    void run() override;

private:
    ContaSmtp conta;
    QString remetente;
    QString destinatario;
    QStringList extras;
    QByteArray mensagem;
    bool mostraErro = true;
    std::shared_ptr<Estado> estado = std::make_shared<Estado>();
};
