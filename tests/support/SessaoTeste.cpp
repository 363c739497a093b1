/*
 * Clears the clock, the logged-in user and the exchange slots both when a test session is made and
 * when it is destroyed. Entra only writes the four session fields and FixaRelogio freezes the
 * clock.
 */
#include "SessaoTeste.h"
#include "Relogio.h"
#include "Sessao.h"

namespace {

void limpa()
{
    // An invalid moment is what sets the clock running again after FixaRelogio froze it.
    Relogio::Fixa(QDateTime());
    Sessao::Reinicia();
    Sessao::LimpaAreaTroca();
}

} // namespace

QDateTime SessaoTeste::MomentoPadrao() { return QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)); }

SessaoTeste::SessaoTeste() { limpa(); }

SessaoTeste::~SessaoTeste() { limpa(); }

void SessaoTeste::Entra(int codUsuario, int cargo, const QString &nick, const QString &nome)
{
    Sessao::SessaoCodUsuario = codUsuario;
    Sessao::SessaoCargo = cargo;
    Sessao::SessaoNick = nick;
    Sessao::SessaoNome = nome;
}

void SessaoTeste::FixaRelogio(const QDateTime &momento) { Relogio::Fixa(momento); }
