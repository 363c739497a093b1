#pragma once
#include <QDateTime>
#include <QString>

// The session of a test: who is logged in, the ten exchange slots and the clock. It
// starts logged out, with empty slots and the clock running, and leaves the same state
// behind when it goes, so that no test sees another's user, slots or frozen clock.
// Made in init() and dropped in cleanup(), or made inside one test.
class SessaoTeste
{
public:
    // The moment the tests that write audit columns freeze the clock at.
    static QDateTime MomentoPadrao();

    SessaoTeste();
    ~SessaoTeste();
    SessaoTeste(const SessaoTeste &) = delete;
    SessaoTeste &operator=(const SessaoTeste &) = delete;

    // The user logged in (SessaoCodUsuario), the role whose rights are read
    // (SessaoCargo, -1 for none), the login name and the name.
    void Entra(int codUsuario, int cargo = -1, const QString &nick = QString(), const QString &nome = QString());
    // Freezes the clock (Relogio::Agora) until this object goes.
    void FixaRelogio(const QDateTime &momento = MomentoPadrao());
};
