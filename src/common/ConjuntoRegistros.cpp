/*
 * Wraps the rows of one query in a sorting proxy and keeps a cursor and a pending record over
 * them. ModeloRegistros reads the rows, in chunks or by pages, and OrdenacaoRegistros shows them
 * in the chosen order; views get the proxy. The cursor 'atual' is kept as a row of the source
 * model, so a re-sort leaves it on the same record, and Linha maps it to the row shown. While
 * inserting or editing, the record's values live in 'pendente' and are read from there first. Each
 * change of state, cursor, rows or order emits mudou.
 */
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "ModeloRegistros.h"
#include "OrdenacaoRegistros.h"
#include <QSqlField>

// The proxy is built over 'fonte', which the header declares first and so is initialised before
// it; both are children of this object.
ConjuntoRegistros::ConjuntoRegistros(const QSqlDatabase &banco, QObject *parent)
    : QObject(parent), db(banco), fonte(new ModeloRegistros(this)), ordenacao(new OrdenacaoRegistros(fonte, this))
{
    // rows read in a later chunk change what "the last row" is
    connect(fonte, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int primeira, int ultima) {
        // rows read before the first one (a listing opened at a row) move the cursor's row
        if (atual >= 0 && primeira <= atual)
            atual += ultima - primeira + 1;
        emit mudou();
    });
}

void ConjuntoRegistros::DefineColunas(const QList<ColunaRegistro> &colunas) { fonte->DefineColunas(colunas); }

bool ConjuntoRegistros::Abre(const QString &sql)
{
    // Everything is reset before the query runs, so a failed open leaves a closed set with no
    // cursor and no pending values; ordemNoBanco false lets Ordena sort in memory again.
    pendente.clear();
    estado = Estado::Fechado;
    atual = -1;
    ordemNoBanco = false;
    const bool ok = fonte->Abre(db, sql, tela);
    if (ok) {
        estado = Estado::Navegando;
        // the order is reapplied to the rows read so far; the next chunks take their
        // place in it as they are read
        const int c = fonte->Coluna(colunaOrdem);
        // -1 when no order column was chosen or the query lacks it: the rows then stay in the
        // query's order.
        if (c >= 0)
            ordenacao->sort(c, descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
        // The first row shown, mapped back to its source row; -1 when the query returned nothing.
        atual = linhaFonteDe(0);
    }
    emit mudou();
    return ok;
}

bool ConjuntoRegistros::AbrePaginas(const ModeloRegistros::Paginacao &p, const QString &sqlLista, const QString &coluna,
                                     const ModeloRegistros::Ancora &inicio)
{
    pendente.clear();
    estado = Estado::Fechado;
    atual = -1;
    // The database gives the order: the proxy's sort is dropped (column -1) so rows appear as
    // read, and Ordena will only record a new column.
    ordemNoBanco = true;
    colunaOrdem = coluna;
    descendente = p.descendente;
    ordenacao->sort(-1);
    const bool ok = fonte->AbrePaginas(db, p, sqlLista, tela, inicio);
    if (ok) {
        estado = Estado::Navegando;
        // atual is still -1 while the rows before the anchor are read, so the rowsInserted handler
        // does not shift it; their count is taken as the anchor's source row. When no row sits at
        // that index, the cursor falls back to the first row shown.
        const int antes = inicio.valida ? fonte->LeAnteriores() : 0;
        atual = fonte->rowCount() > antes ? antes : linhaFonteDe(0);
    }
    emit mudou();
    return ok;
}

bool ConjuntoRegistros::Paginado() const { return fonte->Paginado(); }

void ConjuntoRegistros::Fecha()
{
    fonte->Fecha();
    pendente.clear();
    atual = -1;
    defineEstado(Estado::Fechado);
}

QString ConjuntoRegistros::Sql() const { return fonte->Sql(); }
bool ConjuntoRegistros::Aberto() const { return estado != Estado::Fechado; }
// While inserting, the set is not empty even with no rows, so a new record on an empty table is
// shown.
bool ConjuntoRegistros::Vazio() const { return estado != Estado::Inserindo && fonte->rowCount() == 0; }
int ConjuntoRegistros::Quantidade() const { return fonte->rowCount(); }

void ConjuntoRegistros::DefineModificavel(bool m)
{
    modificavel = m;
    emit mudou();
}

void ConjuntoRegistros::defineEstado(Estado e)
{
    estado = e;
    emit mudou();
}

int ConjuntoRegistros::linhaFonteDe(int linha) const
{
    // Rows are counted in the proxy's order; out of range gives -1, which the callers treat as no
    // row.
    if (linha < 0 || linha >= ordenacao->rowCount())
        return -1;
    return ordenacao->mapToSource(ordenacao->index(linha, 0)).row();
}

int ConjuntoRegistros::Linha() const
{
    if (atual < 0 || atual >= fonte->rowCount())
        return -1;
    return ordenacao->mapFromSource(fonte->index(atual, 0)).row();
}

void ConjuntoRegistros::defineAtual(int linhaFonte)
{
    // Moving to the same row emits nothing.
    if (linhaFonte == atual)
        return;
    atual = linhaFonte;
    emit mudou();
}

bool ConjuntoRegistros::NoPrimeiro() const { return Linha() <= 0; }

bool ConjuntoRegistros::NoUltimo() const
{
    const int l = Linha();
    // At the last row read, the set is at its end only when the query has no further chunk; with
    // no cursor both NoPrimeiro and NoUltimo are true.
    return l < 0 || (l >= ordenacao->rowCount() - 1 && !fonte->canFetchMore());
}

void ConjuntoRegistros::Primeiro()
{
    // a listing opened at a row: read again from its first row
    if (fonte->PodeLerAnteriores() && !Pendente()) {
        const ModeloRegistros::Paginacao p = fonte->PaginacaoAtual();
        AbrePaginas(p, fonte->Sql(), colunaOrdem);
        return;
    }
    defineAtual(linhaFonteDe(0));
}

void ConjuntoRegistros::Anterior()
{
    // At the first row shown, the page before it is read; the rowsInserted handler shifts atual,
    // so Linha is asked again before stepping back.
    if (Linha() == 0 && fonte->PodeLerAnteriores())
        fonte->LeAnteriores();
    const int l = Linha();
    if (l > 0)
        defineAtual(linhaFonteDe(l - 1));
}

void ConjuntoRegistros::Proximo()
{
    const int l = Linha();
    if (l < 0)
        return;
    // At the last row read, the next chunk is fetched first, so stepping forward crosses from one
    // chunk to the next.
    if (l >= ordenacao->rowCount() - 1 && fonte->canFetchMore())
        fonte->fetchMore();
    if (l < ordenacao->rowCount() - 1)
        defineAtual(linhaFonteDe(l + 1));
}

void ConjuntoRegistros::Ultimo()
{
    // Every row is read first, so the last row shown is the query's last in the current order, not
    // the last of the chunks read so far.
    fonte->CarregaTudo();
    defineAtual(linhaFonteDe(ordenacao->rowCount() - 1));
}

bool ConjuntoRegistros::VaiPara(int linha)
{
    const int f = linhaFonteDe(linha);
    if (f < 0)
        return false;
    defineAtual(f);
    return true;
}

bool ConjuntoRegistros::Localiza(const QString &coluna, const QVariant &valor, bool leMais)
{
    const int c = fonte->Coluna(coluna);
    if (c < 0)
        return false;
    const TipoDado tipo = fonte->Tipo(c);
    // The value sought is normalised as the column's values are (type and decimals) before the
    // comparison.
    const QVariant procurado = ColunaRegistro::Normaliza(valor, tipo, fonte->Descricao(c).decimais);
    for (;;) {
        for (int l = 0; l < ordenacao->rowCount(); ++l) {
            const QVariant v = fonte->Valor(linhaFonteDe(l), c);
            // Whole numbers compare as 64-bit integers, so values held in different integer
            // variants match; a null on either side never matches.
            const bool igual = tipo == TipoDado::Inteiro ? (v.isValid() && procurado.isValid()
                                                            && v.toLongLong() == procurado.toLongLong())
                                                         : v == procurado;
            if (igual) {
                defineAtual(linhaFonteDe(l));
                return true;
            }
        }
        // With leMais, each further chunk is read and the whole shown order is scanned again from
        // the top, since an in-memory order can place the new rows among the old ones; the search
        // ends when nothing more can be read.
        if (!leMais || !fonte->canFetchMore())
            return false;
        fonte->fetchMore();
    }
}

bool ConjuntoRegistros::LocalizaInicio(const QString &coluna, const QString &texto)
{
    const int c = fonte->Coluna(coluna);
    if (c < 0)
        return false;
    const QString procurado = DobraParaBusca(texto);
    // the cursor follows the order shown: every row must be there to find the first
    fonte->CarregaTudo();
    for (int l = 0; l < ordenacao->rowCount(); ++l) {
        // The text compared is what the proxy displays for the cell, folded like the search text,
        // so a formatted value is matched as the user sees it.
        const QString v = DobraParaBusca(ordenacao->index(l, c).data(Qt::DisplayRole).toString());
        if (v.startsWith(procurado)) {
            defineAtual(linhaFonteDe(l));
            return true;
        }
    }
    return false;
}

void ConjuntoRegistros::Ordena(const QString &coluna, bool desc)
{
    // The column and direction are kept even when not applied now, so the next Abre reapplies
    // them.
    colunaOrdem = coluna;
    descendente = desc;
    const int c = fonte->Coluna(coluna);
    if (c < 0 || ordemNoBanco)   // a listing by pages comes in its order
        return;
    // in memory: every row of the query takes part
    fonte->CarregaTudo();
    ordenacao->sort(c, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    emit mudou();
}

QStringList ConjuntoRegistros::Colunas() const
{
    QStringList l;
    const QSqlRecord e = fonte->Estrutura();
    for (int i = 0; i < e.count(); ++i)
        l << e.fieldName(i);
    return l;
}

bool ConjuntoRegistros::TemColuna(const QString &coluna) const { return fonte->Coluna(coluna) >= 0; }

ColunaRegistro ConjuntoRegistros::Coluna(const QString &coluna) const
{
    const int c = fonte->Coluna(coluna);
    // An unknown column gets a text description carrying its name, so callers always receive a
    // usable ColunaRegistro.
    if (c < 0) {
        ColunaRegistro r;
        r.coluna = coluna;
        r.tipo = TipoDado::Texto;
        return r;
    }
    return fonte->Descricao(c);
}

TipoDado ConjuntoRegistros::Tipo(const QString &coluna) const { return Coluna(coluna).tipo; }

QVariant ConjuntoRegistros::Valor(const QString &coluna) const
{
    // While inserting or editing, the pending value wins; a column not in the pending record falls
    // through to the current row.
    if (Pendente()) {
        const int i = pendente.indexOf(coluna);
        if (i >= 0)
            return pendente.value(i);
    }
    return fonte->Valor(atual, fonte->Coluna(coluna));
}

bool ConjuntoRegistros::DefineValor(const QString &coluna, const QVariant &valor)
{
    if (!Pendente())
        return false;
    const int i = pendente.indexOf(coluna);
    if (i < 0)
        return false;
    const ColunaRegistro c = Coluna(coluna);
    const QVariant v = ColunaRegistro::Normaliza(valor, c.tipo, c.decimais);
    const QVariant antes = pendente.value(i);
    // Nullness is compared apart from ==, so a move between null and a non-null value that ==
    // reports equal still counts as a change and emits valorMudou; an unchanged value returns true
    // without a signal.
    if (antes.isNull() == v.isNull() && antes == v)
        return true;
    pendente.setValue(i, v);
    emit valorMudou(pendente.fieldName(i));
    return true;
}

QSqlRecord ConjuntoRegistros::Registro() const
{
    if (Pendente())
        return pendente;
    if (atual < 0)
        return fonte->Estrutura();
    return fonte->Registro(atual);
}

void ConjuntoRegistros::IniciaInclusao()
{
    // The query's structure with every field set to null: a new record starts with the column
    // names and types but no values.
    pendente = fonte->Estrutura();
    for (int i = 0; i < pendente.count(); ++i)
        pendente.setNull(i);
    defineEstado(Estado::Inserindo);
}

void ConjuntoRegistros::IniciaEdicao()
{
    // A copy of the current row; edits touch only this copy until EncerraEdicao or Cancela.
    pendente = fonte->Registro(atual);
    defineEstado(Estado::Editando);
}

void ConjuntoRegistros::Cancela()
{
    if (!Pendente())
        return;
    pendente.clear();
    defineEstado(Estado::Navegando);
}

void ConjuntoRegistros::EncerraEdicao(const QSqlRecord &gravado)
{
    // Read before the state is reset; only an edit writes 'gravado' into the current row, so an
    // inserted record is not added to the rows here.
    const bool edicao = estado == Estado::Editando;
    pendente.clear();
    estado = Estado::Navegando;
    if (edicao && atual >= 0)
        fonte->DefineLinha(atual, gravado);
    emit mudou();
}

// Views get the proxy, so they show the same order the cursor counts in.
QAbstractItemModel *ConjuntoRegistros::Modelo() const { return ordenacao; }

void ConjuntoRegistros::CarregaTudo() { fonte->CarregaTudo(); }
