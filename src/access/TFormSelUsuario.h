#pragma once
#include "TFormSel.h"

// "Selecione um usuário": active users (a code search finds the others too), searched
// by name; slot 1 the code; "C&adastrar" opens the users screen.
class TFormSelUsuario : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelUsuario(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao(const QSqlDatabase &db = QSqlDatabase::database());
};
