/*
 * Turns the fields of a support request into checks, a message body and one waiting send. Confere
 * stops at the first field that fails and names it. Envia reads the support account from the
 * settings and builds the body with Corpo and the addresses with Enderecos. It then calls
 * EnviaEmail with waiting on.
 */
#include "SuporteEmail.h"
#include "Configuracoes.h"
#include "Mascaras.h"
#include "Sistema.h"
#include <QRegularExpression>

namespace SuporteEmail {

namespace {
// Keeps only the characters QChar counts as digits, so the edit's mask literals and spaces drop
// out.
QString apenasDigitos(const QString &t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}
} // namespace

Recusa Confere(const Pedido &p)
{
    const QString fim = QStringLiteral(" para que possamos responder sua solicitação.");
    if (p.nome.trimmed().isEmpty())
        return {Campo::Nome, QStringLiteral("Informe seu Nome") + fim};
    if (p.empresa.trimmed().isEmpty())
        return {Campo::Empresa, QStringLiteral("Informe a Empresa") + fim};
    // Ten digits or more are needed: "(11)98765432" gives ten and passes, and nine are refused.
    if (apenasDigitos(p.telefone).size() <= 9)
        return {Campo::Telefone, QStringLiteral("Informe seu Telefone") + fim};
    if (p.email.trimmed().isEmpty())
        return {Campo::Email, QStringLiteral("Informe seu e-mail") + fim};
    if (!ValidaEmail(p.email, false))
        return {Campo::Email, QString()};
    return {};
}

QString Telefone(const QString &digitos)
{
    // two digits of the area code and up to nine of the number: a mobile's ninth digit
    // is kept
    return AplicaMascara(apenasDigitos(digitos), QStringLiteral("(##)#########"));
}

QStringList Corpo(const Pedido &p)
{
    // Lines split on '\n' lose a trailing '\r', so text with CR-LF line ends gives clean lines.
    QStringList c = p.mensagem.split(QLatin1Char('\n'));
    for (QString &l : c)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    c << QString() << QString() << QString() << QStringLiteral("Atenciosamente") << QString()
      << QStringLiteral("---------------------------------") << QStringLiteral("Usuário: ") + p.nome
      << QStringLiteral("Empresa: ") + p.empresa << QStringLiteral("Fone: ") + Telefone(p.telefone)
      << QStringLiteral("Sistema: ") + Sistema::NomeSistema();
    return c;
}

QStringList Enderecos(const QString &email)
{
    QStringList l;
    for (const QString &e : email.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!e.trimmed().isEmpty())
            l << e.trimmed();
    return l;
}

ResultadoEmail Envia(const Pedido &p, QString *erroPreparo)
{
    auto v = [](const char *chave) { return Configuracoes::Valor(QString::fromLatin1(chave)); };
    const QStringList copias = Enderecos(p.email);
    // The person's addresses go twice: once joined with ", " as the reply-to address and once one
    // by one as extra recipients. No attachment is sent.
    return EnviaEmail(v("EmailSuporte/Servidor"), v("EmailSuporte/Porta"), v("EmailSuporte/Conta"),
                      v("EmailSuporte/Senha"), v("EmailSuporte/Remetente"), p.nome, v("Enderecos/EmailSuporte"),
                      copias.join(QStringLiteral(", ")), p.assunto, Corpo(p), {}, copias, true, false, false, true,
                      erroPreparo);
}

} // namespace SuporteEmail
