#pragma once
#include <QCollator>
#include <QSortFilterProxyModel>
#include <QStringList>

class ModeloRegistros;

// Orders the loaded rows of a ModeloRegistros in memory by one column: numbers as
// numbers, dates as dates, texts as the Portuguese alphabet orders them, ignoring case;
// empty values first. Rows read later (the next chunk) take their place in the order.
class OrdenacaoRegistros : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit OrdenacaoRegistros(ModeloRegistros *fonte, QObject *parent = nullptr);
    ModeloRegistros *Fonte() const { return fonte; }
    // The columns (names) whose cells a grid may edit; the value never reaches the
    // model (the grid hands it to its record).
    void DefineEditaveis(const QStringList &colunas) { editaveis = colunas; }
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

protected:
    bool lessThan(const QModelIndex &esquerda, const QModelIndex &direita) const override;

private:
    ModeloRegistros *fonte;
    QCollator alfabeto;
    QStringList editaveis;
};
