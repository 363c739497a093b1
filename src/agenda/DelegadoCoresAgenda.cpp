/*
 * Paints each agenda list cell: the background stripe comes from the column's visible position,
 * and the text and highlight colour come from the row callback.
 */
#include "DelegadoCoresAgenda.h"
#include "GradeRegistros.h"
#include <QToolTip>

DelegadoCoresAgenda::DelegadoCoresAgenda(GradeRegistros *grade, CorLinha cor)
    : QStyledItemDelegate(grade), grade(grade), cor(std::move(cor))
{
}

void DelegadoCoresAgenda::initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const
{
    QStyledItemDelegate::initStyleOption(o, i);
    // The stripe follows the visible position, not the model column, so moved or hidden columns
    // still alternate; positions 0, 2 and 4 get the tooltip colour.
    const bool par = grade->PosicaoVisivel(i.column()) % 2 == 0;
    o->backgroundBrush = par ? QToolTip::palette().color(QPalette::ToolTipBase) : grade->palette().color(QPalette::Base);
    const QColor c = cor(i.row());
    if (c.isValid()) {
        o->palette.setColor(QPalette::Text, c);
        o->palette.setColor(QPalette::Highlight, c);
    }
    o->palette.setColor(QPalette::HighlightedText, Qt::white);
}
