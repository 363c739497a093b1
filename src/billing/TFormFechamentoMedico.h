#pragma once
#include "TFormFechamento.h"

// "Fechamento - Médico": what the clinic pays each doctor.
class TFormFechamentoMedico : public TFormFechamento
{
    Q_OBJECT
public:
    explicit TFormFechamentoMedico(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormFechamento(TipoFechamento::Medico, parent, db)
    {
    }
};
