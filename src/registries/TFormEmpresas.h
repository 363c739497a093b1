#pragma once
#include "CadastroClientes.h"

// "Cadastro de empresas": the employers that send their employees to the clinic
// (Clientes rows with CliPFPJ "J").
class TFormEmpresas : public TFormClientes
{
    Q_OBJECT
public:
    explicit TFormEmpresas(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoCadastro Definicao(const QSqlDatabase &db = QSqlDatabase::database());
};
