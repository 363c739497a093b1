/*
 * Stores the logged-in session in static fields, plus ten exchange slots held apart from them;
 * Reinicia restores the logged-out values but leaves the slots as they are.
 */
#include "Sessao.h"
#include <QtGlobal>

int Sessao::SessaoCodUsuario = -1;
int Sessao::SessaoLoja = -1;
int Sessao::SessaoCargo = -1;
QString Sessao::SessaoNome;
QString Sessao::SessaoNick;
bool Sessao::AbreCaixasSelecaoAut = false;
int Sessao::OpcaoSaida = -1;
std::array<QVariant, 10> Sessao::areaTroca;

void Sessao::Reinicia()
{
    SessaoCodUsuario = -1;
    SessaoLoja = -1;
    SessaoCargo = -1;
    SessaoNome.clear();
    SessaoNick.clear();
    AbreCaixasSelecaoAut = false;
    OpcaoSaida = -1;
}

QVariant &Sessao::AreaTroca(int slot)
{
    Q_ASSERT(slot >= 1 && slot <= 10);
    // Q_ASSERT catches a bad slot in debug builds; in release builds qBound clamps it, so slot 0
    // maps to slot 1 and slot 11 to slot 10.
    return areaTroca[static_cast<size_t>(qBound(1, slot, 10) - 1)];
}

void Sessao::LimpaAreaTroca()
{
    for (auto &v : areaTroca)
        v = QVariant();
}
