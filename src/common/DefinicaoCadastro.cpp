/*
 * Builds the stock audit column sets and the common checks of a registry definition; each check's
 * function captures its column (and free values) by value, so it stays usable after the arguments
 * are gone.
 */
#include "DefinicaoCadastro.h"
#include "RegistroEditavel.h"

ColunasAuditoria ColunasAuditoria::Padrao()
{
    return {QStringLiteral("Usu_Insert"), QStringLiteral("Dt_Insert"), QStringLiteral("Usu_UpDate"),
            QStringLiteral("Dt_UpDate")};
}

ColunasAuditoria ColunasAuditoria::Clientes()
{
    return {QStringLiteral("Usu_insert"), QStringLiteral("Data_Insert"), QStringLiteral("Usu_UpDat"),
            QStringLiteral("Data_Updat")};
}

ValidacaoCadastro ValidacaoCadastro::Obrigatorio(const QString &campo, const QString &mensagem)
{
    // Blanks alone count as empty, since the text is trimmed before the test.
    return {campo, mensagem, [campo](const RegistroEditavel &r) { return !r.Texto(campo).trimmed().isEmpty(); }};
}

ValidacaoCadastro ValidacaoCadastro::Regra(const QString &campo, const QString &mensagem,
                                           std::function<bool(const RegistroEditavel &)> valido)
{
    return {campo, mensagem, std::move(valido)};
}

UnicidadeCadastro UnicidadeCadastro::Valor(const QString &coluna, const QString &mensagem, const QString &indice,
                                           const QStringList &livres)
{
    UnicidadeCadastro u;
    u.colunas = QStringList{coluna};
    u.mensagem = mensagem;
    u.campo = coluna;
    u.indice = indice;
    // A value takes part in the duplicate check only when its trimmed text is not blank and not
    // one of 'livres'; with livres {"00000000000000"} that value may repeat.
    u.conta = [coluna, livres](const RegistroEditavel &r) {
        const QString t = r.Texto(coluna).trimmed();
        return !t.isEmpty() && !livres.contains(t);
    };
    return u;
}
