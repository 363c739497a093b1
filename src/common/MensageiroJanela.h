#pragma once
#include "Mensagens.h"

// The program's messenger: a beeping QMessageBox brought to the front, with the
// buttons "Sim"/"Não" (default "Não") for questions.
class MensageiroJanela : public Mensageiro
{
public:
    bool Mostra(Tipo tipo, const QString &titulo, const QString &texto) override;
};
