#pragma once
#include <QSqlDatabase>
#include <QString>

// Synthetic rows of a large clinic for the benchmarks: client companies and patients
// in Clientes, with Brazilian names as a registry clerk types them (upper case, with
// accents), tax numbers with valid check digits, residence cities taken from the
// Cidades table of the database. The same seed gives the same rows.
struct OpcoesGerador
{
    int empresas = 5000;        // CliPFPJ 'J', codes 1 .. empresas
    int pacientes = 200000;     // CliPFPJ 'F', the codes after the companies
    quint32 semente = 20190314;
};

// Inserts the rows into the Clientes table of a database prepared by
// PreparaBancoDeDados: one transaction, one prepared multi-row insert with bound
// values. False (and the reason in *erro) when a statement failed; nothing is kept then.
bool GeraClinica(const QSqlDatabase &db, const OpcoesGerador &opcoes, QString *erro = nullptr);

// A tax number with its two check digits computed from its base.
// CPF: 9 base digits -> 11 digits. CNPJ: 12 base digits (root + branch) -> 14 digits.
QString CpfComDigitos(const QString &base9);
QString CnpjComDigitos(const QString &base12);
