/*
 * Runs a selection dialog through the session's exchange slots and turns slot 1 into a chosen
 * code, clearing the slots before and after so that no value left by another dialog counts as a
 * choice.
 */
#include "ContratoSelecao.h"
#include "Sessao.h"
#include "Telas.h"
#include <QDialog>
#include <QRegularExpression>

std::optional<qint64> CodigoAreaTroca()
{
    // At most 18 digits, so the text always fits a qint64.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
    const QVariant &v = Sessao::AreaTroca(1);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QString t = v.toString();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

ResultadoSelecao AbreSelecao(QDialog *dialogo)
{
    ResultadoSelecao r;
    Sessao::LimpaAreaTroca();
    AbreTelaModal(dialogo);
    if (const auto c = CodigoAreaTroca()) {
        r.escolhido = true;
        r.codigo = *c;
        for (int i = 1; i <= 10; ++i)
            r.valores << Sessao::AreaTroca(i);
    }
    Sessao::LimpaAreaTroca();
    return r;
}
