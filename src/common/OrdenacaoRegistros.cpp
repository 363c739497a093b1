/*
 * Compares two cells for the proxy's sort by their memory-form values (PapelValor), choosing the
 * comparison from the source column's kind, and adds the edit flag to cells of the columns named
 * in 'editaveis'.
 */
#include "OrdenacaoRegistros.h"
#include "ModeloRegistros.h"
#include <QDateTime>

OrdenacaoRegistros::OrdenacaoRegistros(ModeloRegistros *f, QObject *parent)
    : QSortFilterProxyModel(parent), fonte(f), alfabeto(QLocale(QLocale::Portuguese, QLocale::Brazil))
{
    alfabeto.setCaseSensitivity(Qt::CaseInsensitive);
    alfabeto.setNumericMode(false);
    setSourceModel(fonte);
    setDynamicSortFilter(true);
    setSortRole(ModeloRegistros::PapelValor);
}

bool OrdenacaoRegistros::lessThan(const QModelIndex &esquerda, const QModelIndex &direita) const
{
    const QVariant a = esquerda.data(ModeloRegistros::PapelValor);
    const QVariant b = direita.data(ModeloRegistros::PapelValor);
    const bool nulaA = !a.isValid() || a.isNull();
    const bool nulaB = !b.isValid() || b.isNull();
    // A null or invalid value sorts before any value, and two nulls count as equal, so neither is
    // less than the other.
    if (nulaA || nulaB)
        return nulaA && !nulaB;
    switch (fonte->Tipo(esquerda.column())) {
    case TipoDado::Inteiro:
        return a.toLongLong() < b.toLongLong();
    case TipoDado::Decimal:
        // Goes through the text form, so a decimal held as a string such as "12.5" still compares
        // as the number 12.5.
        return a.toString().toDouble() < b.toString().toDouble();
    case TipoDado::Data:
    case TipoDado::DataHora:
        return a.toDateTime() < b.toDateTime();
    default:
        if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
            return a.toDateTime() < b.toDateTime();
        {
            bool okA = false, okB = false;
            const double da = a.toDouble(&okA), db = b.toDouble(&okB);
            const int id = a.metaType().id();
            // A string that parses as a number still sorts as text: "10" comes before "9", since
            // the collator is not in numeric mode.
            if (okA && okB && id != QMetaType::QString)
                return da < db;
        }
        return alfabeto.compare(a.toString(), b.toString()) < 0;
    }
}

Qt::ItemFlags OrdenacaoRegistros::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(indice);
    // The proxy's column is mapped to the source column, whose name is matched against the
    // editable list ignoring case.
    if (indice.isValid() && editaveis.contains(fonte->NomeColuna(mapToSource(indice).column()), Qt::CaseInsensitive))
        f |= Qt::ItemIsEditable;
    return f;
}
