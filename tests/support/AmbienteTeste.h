#pragma once
#include "GravadorDireitos.h"
#include "SessaoTeste.h"

// The fixture of a screen test: the session (user, exchange slots, clock) and the
// rights asked, each put back when it goes. Made in init(), dropped in cleanup().
struct AmbienteTeste : SessaoTeste {
    explicit AmbienteTeste(const QString &separador = QStringLiteral("|"))
        : direitos(separador)
    {
    }
    GravadorDireitos direitos;
};
