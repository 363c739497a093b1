#pragma once
#include "TFormSel.h"

// "Selecione um Cargo": the roles, searched by description; slot 1 the code, slot 2 the
// description; "C&adastrar" opens the roles screen.
class TFormSelCargo : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelCargo(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao(const QSqlDatabase &db = QSqlDatabase::database());
};
