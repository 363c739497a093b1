#pragma once
#include "TFormTabelaPreco.h"

// "Tabela de preços - Médico": a doctor's price tables, each for a validity period, with
// the closing and due days of the doctor's payments, and per exam type the fee, the
// package quantity and the package fee.
class TFormTabelaPrecoMedicos : public TFormTabelaPreco
{
    Q_OBJECT
public:
    explicit TFormTabelaPrecoMedicos(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoCadastro Definicao();
    static DefinicaoCadastro DefinicaoPrecos();
};
