#pragma once
#include <QString>

// The words of an enhanced mail status code (class.subject.detail, as in "550 5.1.1
// ..."), named after the registry of enhanced status codes: "Other undefined Status"
// for x.0.0. A reply without such a code (or no reply at all) reads as x.0.0.
namespace StatusSmtp {

// The subject.detail part found in a server reply ("1.1" of "550 5.1.1 ..."), or "0.0".
QString CodigoEstendido(const QString &resposta);
// The words of a subject.detail code; an unknown one reads as its subject's "other".
QString TextoCodigo(const QString &codigo);
// Both together: the words of the code found in the reply.
QString TextoStatusEstendido(const QString &resposta);

} // namespace StatusSmtp
