/*
 * Sends, validates and opens e-mails for the program. EnviaEmail encodes the message, takes the
 * installation's SMTP settings, adds the given server and login, and runs the dialogue on a
 * TSendMailThread. Without waiting it returns at once; with waiting it runs an event loop until
 * the thread reports the end and then shows any error itself. ValidaEmail checks an address
 * against a chain of rules, LinkEmail builds a mailto link, and AbreEmail passes that link to the
 * launcher.
 */
#include "NFuncoesEmail.h"
#include "Lancador.h"
#include "MensagemEmail.h"
#include "Mensagens.h"
#include "TSendMailThread.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QUrl>

ResultadoEmail EnviaEmail(const QString &host, const QString &porta, const QString &usuario, const QString &senha,
                          const QString &de, const QString &nomeDe, const QString &para, const QString &responderPara,
                          const QString &assunto, const QStringList &corpo, const QStringList &anexos,
                          const QStringList &destinatariosExtras, bool sslCompleto, bool tls, bool confirmaLeitura,
                          bool espera, QString *erroPreparo)
{
    MensagemEmail m;
    m.remetente = de;
    m.nomeRemetente = nomeDe;
    m.destinatario = para;
    m.responderPara = responderPara;
    m.assunto = assunto;
    m.corpo = corpo;
    m.anexos = anexos;
    m.confirmaLeitura = confirmaLeitura;
    QByteArray codificada;
    // An unreadable attachment ends here with FalhaPreparo, before any connection; the reason goes
    // to erroPreparo when given.
    if (!m.Codifica(codificada, erroPreparo))
        return ResultadoEmail::FalhaPreparo;

    ContaSmtp conta = ContaSmtp::DaInstalacao();
    conta.servidor = host;
    conta.porta = porta;
    conta.usuario = usuario;
    conta.senha = senha;
    conta.sslCompleto = sslCompleto;
    conta.tls = tls;

    auto *thread = new TSendMailThread(conta, de, para, destinatariosExtras, codificada);
    // The flag is true only when not waiting; when waiting, the error is shown by this function
    // after the thread ends.
    thread->MostraErro(!espera);
    // Taken before start; its terminado, enviado and erro fields are read once the thread has
    // ended.
    const auto estado = thread->Situacao();
    if (!espera) {
        thread->start();
        return ResultadoEmail::EmAndamento;
    }
    // The windows stay alive while the thread works: this loop runs their events and
    // ends when the thread says it has finished (or at once if it already has).
    QEventLoop espera_;
    QObject::connect(thread, &TSendMailThread::Terminou, &espera_, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    if (!estado->terminado)
        espera_.exec();
    while (!estado->terminado) // the signal was queued before the loop ran
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (estado->enviado)
        return ResultadoEmail::Enviado;
    MsgErro(estado->erro);
    return ResultadoEmail::FalhaEnvio;
}

bool ValidaEmail(const QString &email, bool mostraMensagens)
{
    const QString e = email;
    auto erro = [mostraMensagens](const QString &texto) {
        if (mostraMensagens)
            MsgErro(texto);
        return false;
    };
    const QString invalido = QuebraLinha() + QStringLiteral("E-mail inválido.");
    // An empty address counts as valid.
    if (e.isEmpty())
        return true;
    if (e.size() <= 7)
        return erro(QStringLiteral("E-mail muito pequeno.") + invalido);
    static const QString proibidos = QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*:/\\|#$%&§!()][{}<>˜ˆ´ªº+¹²³ ");
    for (QChar c : e)
        if (proibidos.contains(c)) {
            MsgErro(QStringLiteral("Existem caracteres inválidos (") + c + QStringLiteral(") .") + QuebraLinha()
                    + QStringLiteral("Necessário corrigir."));
            return false;
        }
    const int arroba = e.indexOf(QLatin1Char('@'));
    // This is the first dot anywhere, possibly before the "@"; the later checks look only at it.
    const int ponto = e.indexOf(QLatin1Char('.'));
    if (arroba < 0)
        return erro(QStringLiteral("Não existe nenhum @.") + invalido);
    if (ponto < 0)
        return erro(QStringLiteral("Não existe nenhum ponto.") + invalido);
    const auto extremo = [](QChar c) { return c == QLatin1Char('@') || c == QLatin1Char('.'); };
    if (extremo(e.front()) || extremo(e.back()))
        return erro(QStringLiteral("Não pode começar com @ ou ponto.") + invalido);
    // Reading beside the "@" stays in range because the checks above keep it from being the first
    // or last character.
    if (e.at(arroba + 1) == QLatin1Char('.') || e.at(arroba - 1) == QLatin1Char('.'))
        return erro(QStringLiteral("@ e ponto, não podem estar juntos.") + invalido);
    if (e.at(arroba + 1) == QLatin1Char('@'))
        return erro(QStringLiteral("Não pode ter dois ou mais @ juntos.") + invalido);
    if (e.at(ponto + 1) == QLatin1Char('.'))
        return erro(QStringLiteral("Não pode ter dois ou mais pontos juntos.") + invalido);
    // Exactly one "@" passes; more pass silently when messages are off, and otherwise the user
    // must confirm.
    if (e.count(QLatin1Char('@')) == 1)
        return true;
    if (!mostraMensagens)
        return true;
    return MsgConfirma(QStringLiteral("Existe mais que um @.") + QuebraLinha()
                       + QStringLiteral("Você está cadastrando mais de um e-mail ?") + QuebraLinha()
                       + QStringLiteral("Deseja continuar ?"));
}

namespace {

QString protege(QString t, bool destinatario)
{
    // "%" is escaped first so the escapes added after it are not escaped again; "?" is escaped
    // only in the recipient, where it would start the parameters.
    t.replace(QLatin1Char('%'), QLatin1String("%25"));
    t.replace(QLatin1Char('&'), QLatin1String("%26"));
    t.replace(QLatin1Char('#'), QLatin1String("%23"));
    if (destinatario)
        t.replace(QLatin1Char('?'), QLatin1String("%3F"));
    return t;
}

} // namespace

QString LinkEmail(const QString &destinatario, const QString &complemento, const QString &assunto,
                  const QString &corpo, const QString &anexo)
{
    if (destinatario.trimmed().isEmpty())
        return {};
    QString link = QStringLiteral("mailto:") + protege(destinatario, true) + complemento;
    QChar separador = QLatin1Char('?');
    const QPair<const char *, QString> parametros[] = {{"subject=", assunto}, {"body=", corpo}, {"attachment=", anexo}};
    for (const auto &[nome, valor] : parametros) {
        if (valor.trimmed().isEmpty())
            continue;
        link += separador + QLatin1String(nome) + protege(valor, false);
        separador = QLatin1Char('&');
    }
    return link;
}

void AbreEmail(const QString &destinatario, const QString &complemento, const QString &assunto, const QString &corpo,
               const QString &anexo)
{
    const QString link = LinkEmail(destinatario, complemento, assunto, corpo, anexo);
    if (!link.isEmpty())
        LancadorAtual()->AbreUrl(QUrl(link, QUrl::TolerantMode));
}
