#pragma once
#include <QString>
#include <functional>

// The rights checks the menu and the launchers need, plugged in by the access layer
// (screen rights, supervisor release) once it exists. Until something is plugged in,
// the screen-rights check grants and the supervisor release refuses, both silently.
namespace GanchosAcesso {

// PermissoesTela(texto, letra) of the session's role, with its message and audit:
// true when the right is granted.
using VerificaPermissao = std::function<bool(const QString &texto, const QString &letra)>;
extern VerificaPermissao PermissoesTela;
bool Permite(const QString &texto, const QString &letra);

// A supervisor release asked for a rights text: whether it was granted and the login
// name (Nick) of the user who released it.
struct Liberacao {
    bool concedida = false;
    QString nick;
};
using PedeLiberacao = std::function<Liberacao(const QString &texto)>;
extern PedeLiberacao LiberacaoSupervisor;
Liberacao Libera(const QString &texto);

} // namespace GanchosAcesso
