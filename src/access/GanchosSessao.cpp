/*
 * Holds the hooks the main window plugs in, and wrappers that call each hook only when it is set.
 * Unplugged, Encerra leaves the event loop with code 0, while the other wrappers do nothing.
 */
#include "GanchosSessao.h"
#include <QCoreApplication>

namespace GanchosSessao {

std::function<void(int, const QString &)> EscrevePainel;
std::function<void()> AposLogin;
std::function<void()> ReiniciaVerificacoes;
std::function<void()> EncerraAplicacao;

void Painel(int painel, const QString &texto)
{
    if (EscrevePainel)
        EscrevePainel(painel, texto);
}

void ChamaReiniciaVerificacoes()
{
    if (ReiniciaVerificacoes)
        ReiniciaVerificacoes();
}

void ChamaAposLogin()
{
    if (AposLogin)
        AposLogin();
}

void Encerra()
{
    if (EncerraAplicacao)
        EncerraAplicacao();
    else
        QCoreApplication::exit(0);
}

} // namespace GanchosSessao
