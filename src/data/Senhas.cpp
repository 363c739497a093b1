/*
 * Hashes passwords into libsodium's Argon2id text form and checks typed passwords against either
 * such a hash or a clear stored value. libsodium is initialised once, on first use.
 */
#include "Senhas.h"
#include "Configuracoes.h"
#include <QByteArray>
#include <sodium.h>

namespace {

bool iniciaSodium()
{
    // A function-local static, so sodium_init runs a single time and every later call reuses its
    // result.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

const char *const PrefixoHash = "$argon2id$";

} // namespace

bool SenhaProtegida(const QString &armazenada) { return armazenada.startsWith(QLatin1String(PrefixoHash)); }

QString GravaSenha(const QString &senha)
{
    if (!iniciaSodium())
        return QString();
    const QByteArray texto = senha.toUtf8();
    // The buffer size is the library's maximum length of the text form, terminator included.
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(saida);
}

bool ConfereSenha(const QString &senha, const QString &armazenada)
{
    // A stored value without the hash prefix is compared as plain text, exactly and
    // case-sensitively.
    if (!SenhaProtegida(armazenada))
        return senha == armazenada;
    if (!iniciaSodium())
        return false;
    // The hash text is ASCII, so converting it to Latin-1 keeps it byte for byte.
    const QByteArray hash = armazenada.toLatin1();
    const QByteArray texto = senha.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), texto.constData(),
                                    static_cast<unsigned long long>(texto.size())) == 0;
}

bool SenhaInicial(const QString &digitada)
{
    const QString inicial = Configuracoes::Valor(QStringLiteral("Instalacao/SenhaInicialSuporte"));
    // An empty or missing setting never matches, not even an empty typed password.
    return !inicial.isEmpty() && digitada == inicial;
}
