#pragma once
#include "TFormSel.h"

// "Selecione um Médico": slot 1 ForCod, slot 2 ForNome, slot 3 ForNomeFantasia; no
// "C&adastrar". The list is read again each time the dialog is activated again.
class TFormSelMedicos : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelMedicos(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao();

protected:
    bool event(QEvent *evento) override;

private:
    bool jaAtivado = false;
};
