#pragma once
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class GradeRegistros;

// The lists of the agenda and the messages: columns painted alternately in the tooltip
// colour (the first) and the window colour, each row's text in the colour its values
// give (an invalid colour keeps the default), the current row highlighted in that
// colour with white text.
class DelegadoCoresAgenda : public QStyledItemDelegate
{
public:
    using CorLinha = std::function<QColor(int linha)>;
    DelegadoCoresAgenda(GradeRegistros *grade, CorLinha cor);

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;

private:
    GradeRegistros *grade;
    CorLinha cor;
};
