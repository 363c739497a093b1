#pragma once
#include "TFormSel.h"

// "Selecione uma empresa": slot 1 CliCodigo, slot 2 CliNome, slot 3 CliNomeFantasia.
class TFormSelEmpresa : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelEmpresa(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao(const QSqlDatabase &db = QSqlDatabase::database());
};
