/*
 * Each check is forwarded to whatever hook is plugged in. When a hook is empty, Permite grants,
 * PermiteSilencioso falls back to Permite, and Libera returns a refused release.
 */
#include "GanchosAcesso.h"

namespace GanchosAcesso {

VerificaPermissao PermissoesTela;
PedeLiberacao LiberacaoSupervisor;

bool Permite(const QString &texto, const QString &letra)
{
    return PermissoesTela ? PermissoesTela(texto, letra) : true;
}

VerificaPermissao PermissoesTelaSilenciosa;

bool PermiteSilencioso(const QString &texto, const QString &letra)
{
    return PermissoesTelaSilenciosa ? PermissoesTelaSilenciosa(texto, letra) : Permite(texto, letra);
}

Liberacao Libera(const QString &texto)
{
    return LiberacaoSupervisor ? LiberacaoSupervisor(texto) : Liberacao{};
}

} // namespace GanchosAcesso
