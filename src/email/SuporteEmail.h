#pragma once
#include "NFuncoesEmail.h"
#include <QString>
#include <QStringList>

// The rules of the support request ("Solicitação de suporte via e-mail"), without
// widgets: the checks of "ENVIAR" in their order, the body written to the maker, and
// the sending through the installation's support mail account.
namespace SuporteEmail {

struct Pedido {
    QString nome;
    QString empresa;
    QString telefone;   // digits (the edit's literals are ignored)
    QString email;
    QString assunto;
    QString mensagem;
};

enum class Campo { Nenhum, Nome, Empresa, Telefone, Email };

struct Recusa {
    Campo campo = Campo::Nenhum;
    QString mensagem;   // empty for the e-mail's own check (focus only)
};

// The first check that fails, in order: name, company, telephone (10 digits or more),
// e-mail typed, e-mail's form (ValidaEmail without messages: focus only, though its
// invalid-character message still shows). Campo::Nenhum when all pass.
Recusa Confere(const Pedido &p);

// The telephone written in the body: "(##)" and the number's digits.
QString Telefone(const QString &digitos);
// The text of the message: what the person wrote, three empty lines, the greeting and
// the sender's identification.
QStringList Corpo(const Pedido &p);

// The addresses of a typed e-mail: more than one may be joined by ";" (or ",").
QStringList Enderecos(const QString &email);
// Sends the request with the support account (settings "EmailSuporte/...") to the
// maker's support address ("Enderecos/EmailSuporte"), answers to the person's
// addresses, which also get a copy (extra recipients, one each); implicit TLS; waits
// for the end.
ResultadoEmail Envia(const Pedido &p, QString *erroPreparo = nullptr);

} // namespace SuporteEmail
