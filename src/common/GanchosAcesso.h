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
// The same check without its refusal message (a right asked to decide what a screen
// shows: the editable date of an attendance, a discount raised without a release).
// Falls back to PermissoesTela while nothing silent is plugged in.
extern VerificaPermissao PermissoesTelaSilenciosa;
bool PermiteSilencioso(const QString &texto, const QString &letra);

// A supervisor release asked for a rights text: whether it was granted, the login
// name (Nick) and the code of the user who released it.
struct Liberacao {
    bool concedida = false;
    QString nick;
    int usuario = -1;
};
using PedeLiberacao = std::function<Liberacao(const QString &texto)>;
extern PedeLiberacao LiberacaoSupervisor;
Liberacao Libera(const QString &texto);

} // namespace GanchosAcesso
