#include "GanchosAcesso.h"

namespace GanchosAcesso {

VerificaPermissao PermissoesTela;
PedeLiberacao LiberacaoSupervisor;

bool Permite(const QString &texto, const QString &letra)
{
    return PermissoesTela ? PermissoesTela(texto, letra) : true;
}

Liberacao Libera(const QString &texto)
{
    return LiberacaoSupervisor ? LiberacaoSupervisor(texto) : Liberacao{};
}

} // namespace GanchosAcesso
