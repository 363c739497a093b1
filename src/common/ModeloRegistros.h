#pragma once
#include "ColunaRegistro.h"
#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <optional>

// The rows of one query, read in chunks as a grid scrolls (or as the program asks for
// them), with the columns' titles, kinds and calculated columns. Values are kept in
// their memory form (ColunaRegistro); the display role gives the text a grid shows.
//
// A query that is not yet read to its end keeps its statement open. The embedded
// engine would then hold an old snapshot of the file, and a later write on the same
// connection could be refused; ConcluiLeituras reads such queries to their end before
// the program writes.
class ModeloRegistros : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int TamanhoLote = 256;
    // The value in memory form, under Qt::EditRole and this role.
    static constexpr int PapelValor = Qt::UserRole + 1;

    explicit ModeloRegistros(QObject *parent = nullptr);
    ~ModeloRegistros() override;

    // Columns the screen knows: titles, kinds, calculations. Calculated columns come
    // after the query's own columns.
    void DefineColunas(const QList<ColunaRegistro> &colunas);
    // Runs the query; a failure goes through TrataFalhaSql (logged and told) and leaves
    // the model closed and empty.
    bool Abre(const QSqlDatabase &db, const QString &sql, const QString &tela = QString());
    void Fecha();
    bool Aberto() const { return aberto; }
    QString Sql() const { return sql; }

    // Reads every remaining row.
    void CarregaTudo();
    // Reads to the end every query still open on that connection.
    static void ConcluiLeituras(const QSqlDatabase &db);

    // The query's columns (also with no row) and the known column of a name.
    QSqlRecord Estrutura() const { return estrutura; }
    int Coluna(const QString &nome) const;   // ignores case; -1 when unknown
    QString NomeColuna(int coluna) const;
    const ColunaRegistro &Descricao(int coluna) const { return colunas.at(coluna); }
    TipoDado Tipo(int coluna) const { return colunas.at(coluna).tipo; }
    QVariant Valor(int linha, int coluna) const;
    QSqlRecord Registro(int linha) const;
    // Replaces the values of a row (after it was written) without reading again.
    void DefineLinha(int linha, const QSqlRecord &valores);

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &pai = QModelIndex()) const override;
    void fetchMore(const QModelIndex &pai = QModelIndex()) override;

private:
    void leLote(int quantidade);
    void encerraConsulta();
    void montaColunas();

    QList<ColunaRegistro> conhecidas;
    QList<ColunaRegistro> colunas;    // the model's columns, query columns first
    int colunasBanco = 0;
    QSqlRecord estrutura;
    QVector<QVector<QVariant>> linhas;
    std::optional<QSqlQuery> consulta;
    QString conexao;
    QString sql;
    bool aberto = false;
};
