#pragma once
#include "TFormSel.h"

// "Selecione uma cidade": slot 1 = CidCodigo; "C&adastrar" opens the city registry.
// Callers that create the dialog themselves read the chosen row after an OK.
class TFormSelCidade : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelCidade(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoSelecao Definicao(const QSqlDatabase &db = QSqlDatabase::database());

    // The current row: -1 and empty texts when the list is empty.
    qint64 CidCodigo() const;
    QString Nome() const;
    QString UF() const;
};
