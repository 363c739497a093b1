#pragma once
#include "TFormSel.h"

// "Selecione um Paciente": slot 1 CliCodigo; "C&adastrar" opens the patient registry.
class TFormSelPacientes : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelPacientes(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao(const QSqlDatabase &db = QSqlDatabase::database());
};
