#pragma once
#include "ColunaRegistro.h"
#include "ModeloRegistros.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class ConjuntoRegistros;
class Dialeto;

// The listing of a registry screen or a selection dialog: which rows the list shows for
// the text typed in its search box and the "Todos" box, and its order by a column
// title. The SQL texts are built here from the configuration; a typed text reaches
// them only as a quoted literal (Dialeto::ContemTexto), a typed number only after
// InteiroSQL or a decimal check. On a masked column (the list column's mask, or the
// mask of the field of that column) the literals of the mask typed with the text are
// left out: "11.222.333" finds the CNPJ stored as "11222333000181".
class PesquisaLista
{
public:
    enum class Modo {
        Cadastro, // registry screens: nothing / "key > 0" / contains
        Selecao   // selection dialogs: "(1 = 2)" / "(1 = 1)" / conditions by the column's kind
    };
    struct Definicao {
        Modo modo = Modo::Cadastro;
        QString tabela;
        QString chave;
        QList<ColunaRegistro> colunas;   // the columns shown, in order
        QStringList outrasColunas;       // read but not shown (slots a dialog fills)
        bool todasColunas = false;       // "select *": the list is also the maintenance set
        QString restricao;               // a fixed condition every listing keeps
        QString condicaoExtra;           // Selecao: joins the empty, "Todos" and text forms
        QString colunaBusca;             // the default search column
        QHash<QString, QString> mascaras; // edit masks of the fields, by column in lower case
        QString arquivoModoTeste;        // Selecao: copy of the SQL text in test mode
        // A search on a list column that looks at another expression (the login name
        // shown, the full name searched), by column in lower case.
        QHash<QString, QString> buscaPor;
        // The record just saved joins the list also while every row is listed (a list
        // restricted to the session's user still shows a row saved for another one).
        bool incluiGravadoSempre = false;
        // The stored search form of a column (FormasBusca.h), by column in lower case:
        // a search on that column compares the folded text with it through the
        // engine's contains-search index, and the list is ordered by it. Filled from
        // the table's own forms when 'tabela' is a table that has them.
        QHash<QString, QString> formasBusca;
    };

    PesquisaLista(ConjuntoRegistros *lista, const Definicao &definicao);
    const Definicao &Configuracao() const { return def; }
    // A child page's list follows its parent record: the fixed condition changes with it.
    void DefineRestricao(const QString &restricao) { def.restricao = restricao; }
    ConjuntoRegistros *Lista() const { return lista; }

    // "select <columns> from <table>"
    QString SqlBase() const;
    // The condition for a typed text (without "Todos"), by the search column's kind.
    QString Condicao(const QString &texto) const;
    // The whole text of the listing for the current state.
    QString SqlAtual() const;
    // Its condition (the part after "where").
    QString FiltroAtual() const;
    // The statement a contains-search ran to choose its plan while the last listing was
    // built ("" when none ran).
    QString SqlSondagem() const { return sondagem; }
    // The stored search form of a column ("" when it has none).
    QString FormaBusca(const QString &coluna) const;

    // The first, empty listing.
    bool AbreVazia();
    // The search timer fired with this text: with "Todos" the cursor goes to the first
    // row starting with it; otherwise the list is read again.
    bool Busca(const QString &texto);
    // "Todos" checked (every row) or unchecked (the empty list).
    bool DefineTodos(bool todos);
    bool Todos() const { return todos; }
    // The screen's own filter replaces the search text (the personal agenda's period):
    // the list is read again with this condition; an empty one lists nothing.
    bool Filtra(const QString &condicao);
    // Reads the list again as it is (after a deletion).
    bool Reabre();
    // After a save: the list read again with the saved code added to its condition, the
    // cursor on that row.
    bool IncluiCodigo(qint64 codigo);
    // The same for several saved codes at once (one reading), the cursor on the first.
    bool IncluiCodigos(const QList<qint64> &codigos);

    // A click on a column title. False (nothing changes) for a column that cannot
    // order: a calculated or unknown one.
    bool ClicaTitulo(const QString &coluna);
    QString ColunaBusca() const { return colunaBusca; }
    bool Descendente() const { return descendente; }
    TipoDado TipoBusca() const;
    QString TituloBusca() const;
    // "Descrição :" on registry screens, "Procurar : Descrição" on selection dialogs.
    QString RotuloBusca() const;
    // The mask of the search column ("" when it has none).
    QString MascaraBusca() const;
    // The typed text as it is searched: without the mask's literals on a masked column.
    QString TextoBusca(const QString &digitado) const;

private:
    const Dialeto &dialeto() const;
    const ColunaRegistro *declarada(const QString &coluna) const;
    bool abre(const ModeloRegistros::Ancora &inicio = {});
    QString sqlCom(const QString &filtro) const;
    ModeloRegistros::Paginacao paginacao(const QString &filtro) const;
    bool paginavel() const;
    // After a reading: the cursor on the row of that code, the listing read again from
    // that row when it is not among the rows read.
    bool vaiParaCodigo(qint64 codigo);

    ConjuntoRegistros *lista;
    Definicao def;
    QString colunaBusca;
    bool descendente = false;
    bool todos = false;
    mutable QString sondagem;
    QString texto;
    QString filtroProprio;
    QList<qint64> incluidos;
};
