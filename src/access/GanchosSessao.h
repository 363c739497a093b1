#pragma once
#include <QString>
#include <functional>

// What the login and exit dialogs ask of the main window, plugged in by it. The
// dialogs live below the program's own classes, so they reach the window only
// through here; tests plug in recorders.
namespace GanchosSessao {

// Writes a text into one of the main window's status panels (0 to 3).
extern std::function<void(int painel, const QString &texto)> EscrevePainel;
void Painel(int painel, const QString &texto);

// After a successful login: the main window opens and pins its menu.
extern std::function<void()> AposLogin;
void ChamaAposLogin();

// Ends the application. Unplugged, it leaves the event loop (QCoreApplication::exit);
// a test plugs in a recorder instead.
extern std::function<void()> EncerraAplicacao;
void Encerra();

// After the system parameters were saved: the main window starts its verification
// pass in half a second (empty outside the program).
extern std::function<void()> ReiniciaVerificacoes;
void ChamaReiniciaVerificacoes();

} // namespace GanchosSessao
