#pragma once
#include "ColunaRegistro.h"
#include <QTableView>
#include <functional>

class ConjuntoRegistros;

// The read-only, row-select grid of a record set: the configured columns in their
// order, alternate column colours (the pale "info" colour on the 1st, 3rd, ... column),
// a sort marker on the title of the ordering column, and the current row kept in step
// with the record set's cursor. More rows are read from the query as it scrolls.
class GradeRegistros : public QTableView
{
    Q_OBJECT
public:
    explicit GradeRegistros(QWidget *parent = nullptr);
    void DefineConjunto(ConjuntoRegistros *conjunto, const QList<ColunaRegistro> &colunas);
    ConjuntoRegistros *Conjunto() const { return conjunto; }
    // The column of a title as the record set names it ("" when none).
    QString ColunaDaSecao(int secao) const;
    int SecaoDaColuna(const QString &coluna) const;
    // The sort marker on that column's title (and on no other).
    void MostraOrdem(const QString &coluna, bool descendente);
    // Position of a column among the visible ones (its colour).
    int PosicaoVisivel(int secao) const;
    // The configured column of a grid column ('editavel': typed in its cells), or null.
    const ColunaRegistro *Configurada(const QString &coluna) const;
    using QTableView::edit;
    // Whether a cell of an editable column may be typed now (default: always).
    std::function<bool()> podeEditar;

signals:
    void tituloClicado(const QString &coluna);
    void linhaEscolhida();
    // A cell of an editable column was typed: its row and column, the text as typed.
    void valorDigitado(int linha, const QString &coluna, const QString &texto);

protected:
    bool edit(const QModelIndex &indice, EditTrigger gatilho, QEvent *evento) override;

private:
    void arrumaColunas();
    void seguirCursor();

    ConjuntoRegistros *conjunto = nullptr;
    QList<ColunaRegistro> colunas;
    QString colunaOrdem;
    bool descendente = false;
    bool sincronizando = false;
};
