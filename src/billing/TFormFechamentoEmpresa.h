/*
 * Declares the company closing screen, which only fixes the shared closing screen's kind to
 * Empresa.
 */
#pragma once
#include "TFormFechamento.h"

// "Fechamento - Empresa": what each company owes.
class TFormFechamentoEmpresa : public TFormFechamento
{
    Q_OBJECT
public:
    explicit TFormFechamentoEmpresa(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormFechamento(TipoFechamento::Empresa, parent, db)
    {
    }
};
