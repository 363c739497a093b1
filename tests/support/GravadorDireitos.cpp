/*
 * Installs a hook that records each right asked before answering it, so refused rights are
 * recorded too; the hook captures this, hence the deleted copy.
 */
#include "GravadorDireitos.h"
#include "GanchosAcesso.h"

GravadorDireitos::GravadorDireitos(const QString &sep)
    : separador(sep)
{
    GanchosAcesso::PermissoesTela = [this](const QString &texto, const QString &letra) {
        const QString pedido = texto + separador + letra;
        pedidos << pedido;
        letras << letra;
        const bool resposta = regra ? regra(texto, letra) : concede;
        return resposta && !recusadas.contains(letra) && !recusadas.contains(pedido);
    };
}

GravadorDireitos::~GravadorDireitos() { GanchosAcesso::PermissoesTela = nullptr; }

void GravadorDireitos::Limpa()
{
    // Only the records are cleared; concede, regra and recusadas stay.
    pedidos.clear();
    letras.clear();
}
