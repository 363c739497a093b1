#pragma once
#include "TFormSel.h"

// "Selecione um tipo de exame": slot 1 = TECodigo; no "C&adastrar".
class TFormSelTipoExame : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelTipoExame(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao();
};
