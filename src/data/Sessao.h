#pragma once
#include <QString>
#include <QVariant>
#include <array>

// The session of the person logged in at this workstation, and the ten exchange
// slots through which a screen and the dialog it opens pass values.
class Sessao
{
public:
    static int SessaoCodUsuario;   // -1 while nobody is logged in
    static int SessaoLoja;         // no step of this system sets it: -1
    static int SessaoCargo;        // role whose rights are read; -1 when logged out
    static QString SessaoNome;
    static QString SessaoNick;
    static bool AbreCaixasSelecaoAut;
    static int OpcaoSaida;         // exit dialog: 0 leave, 1 change user, -1 none

    static void Reinicia();        // the logged-out state

    // Slots are numbered 1 to 10.
    static QVariant &AreaTroca(int slot);
    static void LimpaAreaTroca();

private:
    static std::array<QVariant, 10> areaTroca;
};
