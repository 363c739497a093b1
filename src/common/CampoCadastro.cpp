/*
 * Factory functions for the fields of a maintenance page. Each starts from a field with the column
 * name, title and kind already set, then picks the editor, the grid width in characters and any
 * mask or options. The struct's chained setters then adjust the result.
 */
#include "CampoCadastro.h"

namespace {

CampoCadastro campo(const QString &coluna, const QString &rotulo, TipoDado tipo)
{
    CampoCadastro c;
    c.coluna.coluna = coluna;
    c.coluna.titulo = rotulo;
    c.coluna.tipo = tipo;
    return c;
}

} // namespace

CampoCadastro CampoCadastro::Codigo(const QString &coluna, const QString &rotulo)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Inteiro);
    // The generated code is read-only and narrower than a plain integer field (width 8 against
    // 10).
    c.somenteLeitura = true;
    c.coluna.largura = 8;
    return c;
}

CampoCadastro CampoCadastro::Texto(const QString &coluna, const QString &rotulo, int tamanho)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Texto);
    c.tamanho = tamanho;
    // The grid width follows the text size clamped to 4..60: a size of 2 gives 4, 30 gives 30 and
    // 100 gives 60.
    c.coluna.largura = qBound(4, tamanho, 60);
    return c;
}

CampoCadastro CampoCadastro::Inteiro(const QString &coluna, const QString &rotulo)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Inteiro);
    c.coluna.largura = 10;
    return c;
}

CampoCadastro CampoCadastro::Decimal(const QString &coluna, const QString &rotulo, int decimais)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Decimal);
    c.coluna.decimais = decimais;
    c.coluna.largura = 12;
    return c;
}

CampoCadastro CampoCadastro::Data(const QString &coluna, const QString &rotulo)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Data);
    c.mascara = QStringLiteral("##/##/####");
    c.coluna.largura = 11;
    return c;
}

CampoCadastro CampoCadastro::DataHora(const QString &coluna, const QString &rotulo)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::DataHora);
    c.mascara = QStringLiteral("##/##/#### ##:##:##");
    c.coluna.largura = 20;
    return c;
}

CampoCadastro CampoCadastro::Memo(const QString &coluna, const QString &rotulo)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Memo);
    c.editor = Editor::Memo;
    c.coluna.largura = 60;
    return c;
}

CampoCadastro CampoCadastro::Lista(const QString &coluna, const QString &rotulo,
                                   const QList<QPair<QString, QString>> &opcoes)
{
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Texto);
    c.editor = Editor::Lista;
    c.opcoes = opcoes;
    c.coluna.largura = 20;
    return c;
}

CampoCadastro CampoCadastro::Marca(const QString &coluna, const QString &rotulo)
{
    // Stays a text kind because the stored values are marcado and desmarcado; no width is set
    // here.
    CampoCadastro c = campo(coluna, rotulo, TipoDado::Texto);
    c.editor = Editor::Marca;
    return c;
}

CampoCadastro CampoCadastro::Busca(const QString &coluna, const QString &rotulo, const DefinicaoBusca &busca)
{
    // Built on Inteiro, so a lookup field is an editable integer column of width 10 that only
    // swaps the editor and carries the definition.
    CampoCadastro c = Inteiro(coluna, rotulo);
    c.editor = Editor::Busca;
    c.busca = busca;
    return c;
}
