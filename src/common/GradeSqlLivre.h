#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>

class QSqlQuery;
class QStandardItemModel;

// The grid of a free SQL text (the support console): every row a query returned,
// with its own column titles. When the statement read one table alone, the cells of
// that table's columns can be edited, and a changed row is written back to the table
// when the current row moves to another one (or GravaPendente is called): an update of
// the changed columns whose condition is the row's primary key, or, when the select
// did not bring the whole key, every column as it was read; nothing is written unless
// exactly one row answers. Rows of joins, groupings and computed columns are shown
// read only. Nothing here goes through the error log: a refused write is told through
// falhaGravacao and the row stays pending.
class GradeSqlLivre : public QTableView
{
    Q_OBJECT
public:
    explicit GradeSqlLivre(QWidget *parent = nullptr);

    // Shows the rows of an executed query (all of them are read). 'tabela': the table
    // the rows come from when the statement read it alone (empty: read only).
    void Mostra(QSqlQuery &q, const QString &tabela, const QSqlDatabase &db);
    void Limpa();
    // The table the edits are written to; empty when the grid is read only.
    QString TabelaEditavel() const { return tabela; }
    int Linhas() const;
    bool Pendente() const { return linhaPendente >= 0; }
    // Writes the changed row now; false when the database refused it.
    bool GravaPendente();

signals:
    void linhaGravada(int linha);
    void falhaGravacao(const QString &erro);

private:
    void celulaMudou(int linha, int coluna);

    QStandardItemModel *modelo;
    QSqlDatabase db;
    QString tabela;
    QStringList nomes;            // the result's column names
    QList<bool> daTabela;         // the column is one of the table's own
    QStringList chave;            // the table's primary key columns, when all are in the result
    QList<QSqlRecord> originais;  // each row as it was read (or last written)
    int linhaPendente = -1;
    bool carregando = false;
};
