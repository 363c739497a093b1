/*
 * Carries out one SMTP session off the main thread and reports through the shared Estado, setting
 * 'terminado' only after 'enviado' and 'erro'.
 */
#include "TSendMailThread.h"
#include "Mensagens.h"
#include <QCoreApplication>

TSendMailThread::TSendMailThread(const ContaSmtp &c, const QString &de, const QString &para, const QStringList &outros,
                                 const QByteArray &m)
    : conta(c), remetente(de), destinatario(para), extras(outros), mensagem(m)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TSendMailThread::run()
{
    ClienteSmtp smtp(conta);
    // The size given with MAIL FROM is that of DuplicaPontos(mensagem).
    bool ok = smtp.Login() && smtp.MailFrom(remetente, ClienteSmtp::DuplicaPontos(mensagem).size())
              && smtp.MailTo(destinatario);
    // Blank extra recipients are skipped, and the first refused one stops the session.
    for (int i = 0; ok && i < extras.size(); ++i)
        if (!extras.at(i).trimmed().isEmpty())
            ok = smtp.MailTo(extras.at(i));
    ok = ok && smtp.MailData(mensagem) && smtp.Logout();
    estado->enviado = ok;
    estado->erro = ok ? QString() : smtp.Erro();
    if (!ok && mostraErro && QCoreApplication::instance()) {
        const QString texto = estado->erro;
        // The text is copied into the queued call, so MsgErro runs on the main thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [texto] { MsgErro(texto); }, Qt::QueuedConnection);
    }
    estado->terminado = true;
    emit Terminou();
}
