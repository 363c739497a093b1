#pragma once
#include "ColunaRegistro.h"
#include "DefinicaoBusca.h"
#include <QList>
#include <QPair>
#include <QString>

// One field of a registry's maintenance page: the column it edits and how. The edit
// widget is built from it (its objectName is the column's name) unless the screen
// lays out its own widget and binds it with VinculoCampos.
//
//     CampoCadastro::Codigo("TCCodigo", "Código"),
//     CampoCadastro::Texto("TCDescricao", "Descrição", 50).Maiusculas(),
//     CampoCadastro::Data("DtValidade", "Validade"),
//     CampoCadastro::Decimal("Valor", "Valor", 2),
//     CampoCadastro::Lista("Status", "Situação", {{"A", "Ativo"}, {"C", "Cancelado"}}),
struct CampoCadastro {
    enum class Editor { Linha, Memo, Lista, Marca, Busca };

    ColunaRegistro coluna;
    Editor editor = Editor::Linha;
    int tamanho = 0;                 // most characters (0: no limit)
    bool maiusculas = false;
    bool minusculas = false;
    bool somenteLeitura = false;     // shown, never typed (the generated code)
    QString mascara;                 // edit mask of Mascaras.h ("99999-999;0; ")
    // A numeric field's display format (ColunaRegistro::FormataNumero: "R$#,###,##0.00"):
    // shown so while the field has no focus; plain ("1234,5") while it is edited.
    QString formato;
    QString dica;
    QList<QPair<QString, QString>> opcoes;   // Lista: value stored, text shown
    QString marcado = QStringLiteral("S"), desmarcado = QStringLiteral("N");  // Marca
    DefinicaoBusca busca;            // Busca: the code of a row of another table

    static CampoCadastro Codigo(const QString &coluna, const QString &rotulo);
    static CampoCadastro Texto(const QString &coluna, const QString &rotulo, int tamanho);
    static CampoCadastro Inteiro(const QString &coluna, const QString &rotulo);
    static CampoCadastro Decimal(const QString &coluna, const QString &rotulo, int decimais = 2);
    static CampoCadastro Data(const QString &coluna, const QString &rotulo);
    static CampoCadastro DataHora(const QString &coluna, const QString &rotulo);
    static CampoCadastro Memo(const QString &coluna, const QString &rotulo);
    static CampoCadastro Lista(const QString &coluna, const QString &rotulo,
                               const QList<QPair<QString, QString>> &opcoes);
    static CampoCadastro Marca(const QString &coluna, const QString &rotulo);
    // A code box with its "..." button and the name of the row (CampoBusca).
    static CampoCadastro Busca(const QString &coluna, const QString &rotulo, const DefinicaoBusca &busca);

    CampoCadastro &Maiusculas() { maiusculas = true; return *this; }
    CampoCadastro &Minusculas() { minusculas = true; return *this; }
    CampoCadastro &SomenteLeitura() { somenteLeitura = true; return *this; }
    CampoCadastro &Mascara(const QString &m) { mascara = m; return *this; }
    CampoCadastro &Formato(const QString &f) { formato = f; return *this; }
    CampoCadastro &Dica(const QString &d) { dica = d; return *this; }
    CampoCadastro &Largura(int caracteres) { coluna.largura = caracteres; return *this; }

    QString Nome() const { return coluna.coluna; }
    QString Rotulo() const { return coluna.Titulo(); }
};
