/*
 * Builds the companies registry from the client registry's shared definition for the companies
 * profile, replacing its list columns and field list. The rows of general fields serve twice:
 * flattened, with the shared address columns after them, they make the definition's fields, and as
 * rows they are the layout handed to the TFormClientes constructor.
 */
#include "TFormEmpresas.h"

namespace {

// Fields of the general sub-page, one inner list per line of the layout; a function-local static,
// so the definition and the constructor read the same list.
const QList<QStringList> &geral()
{
    static const QList<QStringList> g = {
        {QStringLiteral("CliCodigo")},
        {QStringLiteral("CliNome")},
        {QStringLiteral("CliNomeFantasia")},
        {QStringLiteral("CliCNPJ"), QStringLiteral("CliInscEstadual")},
        {QStringLiteral("CliIndIeDest")},
        {QStringLiteral("CliOptanteSN"), QStringLiteral("CliSituacao"), QStringLiteral("CliClassificacao")},
        {QStringLiteral("CliFone"), QStringLiteral("CliCelular")},
        {QStringLiteral("CliFoneGratuito"), QStringLiteral("CliRecFone")},
        {QStringLiteral("ClieEmail")},
        {QStringLiteral("CliSite")},
    };
    return g;
}

} // namespace

DefinicaoCadastro TFormEmpresas::Definicao(const QSqlDatabase &db)
{
    const PerfilClientes p = PerfilClientes::Empresas();
    DefinicaoCadastro d = RegrasClientes::DefinicaoBase(p, db);
    d.lista = ListaClientes::Colunas(p, db);
    QStringList colunas;
    // Flattening turns each row into plain names; the CNPJ row adds CliCNPJ and CliInscEstadual,
    // in that order.
    for (const QStringList &l : geral())
        colunas << l;
    colunas << RegrasClientes::ColunasEndereco();
    d.campos = RegrasClientes::Campos(colunas);
    return d;
}

TFormEmpresas::TFormEmpresas(QWidget *parent, const QSqlDatabase &db)
    : TFormClientes(PerfilClientes::Empresas(), Definicao(db), geral(), QStringLiteral(" Contrato Social / Entrega "),
                    parent, db)
{
}
