/*
 * Shows a record set's model in a table view whose columns are hidden, ordered and sized from a
 * configured list. A delegate shades every other visible column and sends typed text out through
 * valorDigitado instead of into the model. DefineConjunto must run before anything else: it
 * installs the model, marks the editable columns, and wires model resets, cursor moves and
 * scrolling. The current row and the set's cursor follow each other both ways, and the
 * sincronizando flag stops the echo.
 */
#include "GradeRegistros.h"
#include "ConjuntoRegistros.h"
#include "ModeloRegistros.h"
#include "OrdenacaoRegistros.h"
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace {

// Paints the 1st, 3rd, 5th ... visible column in the "info" background colour.
class DelegadoColunas : public QStyledItemDelegate
{
public:
    // The grid is the delegate's parent and also the source of the column configuration and
    // visible positions.
    explicit DelegadoColunas(GradeRegistros *grade)
        : QStyledItemDelegate(grade), grade(grade)
    {
    }

    // Cells of editable columns: a plain edit holding the value as typed ("10,50"); its
    // text is handed to the grid's record, never written into the model.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(pai);
        e->setFrame(false);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override
    {
        auto *e = qobject_cast<QLineEdit *>(editor);
        // The model column is mapped to its record-set name and then to its configured column,
        // whose type and decimals turn the stored value into editable text. An unconfigured column
        // leaves the editor empty.
        const ColunaRegistro *c = grade->Configurada(grade->ColunaDaSecao(indice.column()));
        if (e && c)
            e->setText(ColunaRegistro::TextoEdicao(indice.data(Qt::EditRole), c->tipo, c->decimais));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &indice) const override
    {
        // The model argument is ignored: the text leaves as a signal with the row and the column
        // name, and the listener decides how to store it.
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            emit grade->valorDigitado(indice.row(), grade->ColunaDaSecao(indice.column()), e->text());
    }

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // The colour follows the column's rank among the visible columns, not its model index, so
        // hidden or moved sections keep the alternation. Ranks 0, 2 and 4 get the tool-tip base
        // colour; ranks 1 and 3 get the grid's base colour.
        const bool par = grade->PosicaoVisivel(indice.column()) % 2 == 0;
        opcao->backgroundBrush = par ? QToolTip::palette().color(QPalette::ToolTipBase)
                                     : grade->palette().color(QPalette::Base);
    }

private:
    GradeRegistros *grade;
};

} // namespace

GradeRegistros::GradeRegistros(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("grdLista"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays off until DefineConjunto finds an editable column.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new DelegadoColunas(this));
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A click on a named column is passed out for the owner to re-sort. A click on an unnamed one
    // re-applies the current marker, so the marker stays on the ordering column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        const QString c = ColunaDaSecao(secao);
        if (!c.isEmpty())
            emit tituloClicado(c);
        else
            MostraOrdem(colunaOrdem, descendente);
    });
    // A double click below the last row gives an invalid index and is ignored.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit linhaEscolhida();
    });
}

void GradeRegistros::DefineConjunto(ConjuntoRegistros *c, const QList<ColunaRegistro> &lista)
{
    conjunto = c;
    colunas = lista;
    setModel(conjunto->Modelo());
    QStringList editaveis;
    for (const ColunaRegistro &k : lista)
        if (k.editavel)
            editaveis << k.coluna;
    // Only a sorting model is told which columns are editable.
    if (auto *o = qobject_cast<OrdenacaoRegistros *>(conjunto->Modelo()))
        o->DefineEditaveis(editaveis);
    // Once any column is editable, the triggers apply to the whole grid; edit() then refuses the
    // cells of the other columns.
    if (!editaveis.isEmpty())
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The configured layout is applied again after every model reset.
    connect(model(), &QAbstractItemModel::modelReset, this, &GradeRegistros::arrumaColunas);
    connect(conjunto, &ConjuntoRegistros::mudou, this, &GradeRegistros::seguirCursor);
    // a listing opened at a row: the rows before it are read as the grid reaches its top
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        // Acts only when the bar reaches its minimum and the source still has earlier rows.
        if (valor != verticalScrollBar()->minimum() || !conjunto->Fonte()->PodeLerAnteriores())
            return;
        // Deferred to the event loop so the read does not run inside the scroll bar's own change;
        // the state is checked again when the timer fires.
        QTimer::singleShot(0, this, [this] {
            if (!conjunto || !conjunto->Fonte()->PodeLerAnteriores())
                return;
            const int lidas = conjunto->Fonte()->LeAnteriores();
            // The rows read go in above, so the bar moves down by their height to keep the same
            // rows on screen. For example, per-pixel scrolling with 50 rows of 20 pixels shifts it
            // by 1000; per-item scrolling shifts it by one per row.
            const int passo = verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? qMax(1, rowHeight(0)) : 1;
            verticalScrollBar()->setValue(verticalScrollBar()->value() + lidas * passo);
        });
    });
    // A row the user picks moves the set's cursor. This is skipped while seguirCursor is moving
    // the selection, which would loop, and while the set has a pending change.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
        if (!sincronizando && atual.isValid() && !conjunto->Pendente())
            conjunto->VaiPara(atual.row());
    });
    arrumaColunas();
}

QString GradeRegistros::ColunaDaSecao(int secao) const
{
    if (!conjunto)
        return QString();
    return conjunto->Fonte()->NomeColuna(secao);
}

const ColunaRegistro *GradeRegistros::Configurada(const QString &coluna) const
{
    // The match ignores case, and an empty name never matches. The pointer points into colunas and
    // is invalidated by the next DefineConjunto.
    for (const ColunaRegistro &c : colunas)
        if (!coluna.isEmpty() && c.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool GradeRegistros::edit(const QModelIndex &indice, EditTrigger gatilho, QEvent *evento)
{
    const ColunaRegistro *c = Configurada(ColunaDaSecao(indice.column()));
    // Refused for unconfigured or non-editable columns, when podeEditar says no, and while the set
    // is pending; an unset podeEditar allows editing.
    if (!c || !c->editavel || (podeEditar && !podeEditar()) || (conjunto && conjunto->Pendente()))
        return false;
    return QTableView::edit(indice, gatilho, evento);
}

int GradeRegistros::SecaoDaColuna(const QString &coluna) const
{
    return conjunto ? conjunto->Fonte()->Coluna(coluna) : -1;
}

int GradeRegistros::PosicaoVisivel(int secao) const
{
    const QHeaderView *h = horizontalHeader();
    // Counts the visible sections drawn left of this one. For example, with the visual order A,
    // hidden B, C, section C gets 1.
    const int visual = h->visualIndex(secao);
    int n = 0;
    for (int v = 0; v < visual; ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            ++n;
    return n;
}

void GradeRegistros::arrumaColunas()
{
    if (!conjunto)
        return;
    QHeaderView *h = horizontalHeader();
    const ModeloRegistros *m = conjunto->Fonte();
    // Every model column is hidden first, so only the configured columns the model really has are
    // shown.
    for (int s = 0; s < m->columnCount(); ++s)
        h->setSectionHidden(s, true);
    int posicao = 0;
    const int largura = fontMetrics().averageCharWidth();
    for (const ColunaRegistro &c : std::as_const(colunas)) {
        // A configured column missing from the model is skipped and uses up no position.
        const int s = m->Coluna(c.coluna);
        if (s < 0)
            continue;
        h->setSectionHidden(s, false);
        // Shown sections take visual positions 0, 1, 2 ... in the list's order.
        h->moveSection(h->visualIndex(s), posicao++);
        int caracteres = c.largura;
        // A width of zero or less falls back to a width chosen by the column's data type.
        if (caracteres <= 0) {
            switch (m->Tipo(s)) {
            case TipoDado::Inteiro: caracteres = 8; break;
            case TipoDado::Decimal: caracteres = 13; break;
            case TipoDado::Data: caracteres = 11; break;
            case TipoDado::DataHora: caracteres = 20; break;
            default: caracteres = 12; break;
            }
        }
        // The width is the larger of the title width plus 24 and the characters times the average
        // width plus 12. For example, 8 characters at 7 pixels give 68, beaten by a 60-pixel
        // title, which gives 84.
        const int titulo = fontMetrics().horizontalAdvance(c.Titulo()) + 24;
        h->resizeSection(s, qMax(titulo, caracteres * largura + 12));
    }
    // Sections may have moved, so the marker is placed again on the ordering column's section.
    MostraOrdem(colunaOrdem, descendente);
    seguirCursor();
}

void GradeRegistros::MostraOrdem(const QString &coluna, bool desc)
{
    colunaOrdem = coluna;
    descendente = desc;
    // A name the set does not know hides the marker altogether.
    const int s = SecaoDaColuna(coluna);
    QHeaderView *h = horizontalHeader();
    h->setSortIndicatorShown(s >= 0);
    h->setSortIndicator(s, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void GradeRegistros::seguirCursor()
{
    if (!conjunto || !selectionModel())
        return;
    const int linha = conjunto->Linha();
    const QModelIndex atual = currentIndex();
    // Also ends the echo: after VaiPara the set's row already equals the view's row.
    if (linha < 0 || (atual.isValid() && atual.row() == linha))
        return;
    // Keeps the currentRowChanged raised by setCurrentIndex from calling VaiPara back.
    sincronizando = true;
    // Keeps the current column, or uses the leftmost visual column when there is no current cell.
    const int coluna = atual.isValid() ? atual.column() : horizontalHeader()->logicalIndex(0);
    const QModelIndex i = model()->index(linha, qMax(0, coluna));
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
    sincronizando = false;
}
