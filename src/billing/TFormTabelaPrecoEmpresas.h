#pragma once
#include "TFormTabelaPreco.h"

// "Tabela de preços - Empresa": a company's price tables, each for a validity period,
// with its billing mode, closing and due days, and the price of each exam type.
class TFormTabelaPrecoEmpresas : public TFormTabelaPreco
{
    Q_OBJECT
public:
    explicit TFormTabelaPrecoEmpresas(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoCadastro Definicao();
    static DefinicaoCadastro DefinicaoPrecos();

private:
    void formaCobrancaMudou();
};
