/*
 * Helpers shared by the agenda screens: reading the digits of masked boxes, refusing a save with a
 * message and focus, finding the first blank required column, and marking the shown record in one
 * save.
 */
#include "EdicaoAgenda.h"
#include "ConjuntoRegistros.h"
#include "Mensagens.h"
#include "RegistroEditavel.h"
#include "TFormCadastro.h"
#include <QLineEdit>

namespace EdicaoAgenda {

QString Digitos(const QLineEdit *caixa)
{
    QString d;
    for (QChar c : caixa->text())
        if (c.isDigit())
            d += c;
    return d;
}

bool Recusa(const QString &mensagem, QWidget *foco)
{
    if (!mensagem.isEmpty())
        MsgAviso(mensagem);
    TFormCadastro::MostraPaginasDe(foco);
    foco->setFocus();
    return false;
}

std::optional<Obrigatorio> PrimeiroEmBranco(const RegistroEditavel &r, const QList<Obrigatorio> &obrigatorios)
{
    for (const Obrigatorio &o : obrigatorios)
        if (r.Texto(o.coluna).trimmed().isEmpty())
            return o;
    return std::nullopt;
}

bool MarcaEGrava(RegistroEditavel *r, const QString &coluna, const QVariant &valor)
{
    // Only a browsed, existing row is marked. An insert or edit in progress, a closed set or an
    // empty set returns false and leaves the record as it was.
    if (r->EstadoEdicao() != RegistroEditavel::Navegando || !r->Manutencao()->Aberto() || r->Manutencao()->Vazio())
        return false;
    if (!r->Alterar())
        return false;
    r->DefineValor(coluna, valor);
    return r->Gravar();
}

} // namespace EdicaoAgenda
