#pragma once
#include "TFormSel.h"

// "Selecione um tipo de ocorrência": slot 1 = TCCodigo; "C&adastrar" opens the registry
// with the typed text as the new type's description.
class TFormSelTipoContato : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelTipoContato(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao(const QSqlDatabase &db = QSqlDatabase::database());
};
