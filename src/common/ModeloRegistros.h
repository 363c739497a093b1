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
//
// A listing opened by pages (AbrePaginas) keeps no statement open: each page is one
// query in the listing's order (the order expression, then the key) that starts after
// the last row read (keyset paging), so the first page comes without reading or
// sorting every match, the next ones as the grid scrolls, and a write never waits for
// it. Such a listing may also start at a row (a saved record, the first name that
// starts with a typed text) and read the pages before it as the grid scrolls up. Only
// the last pages used are kept in memory (MaximoPaginas); a page dropped is read again,
// between its first and last rows, when it is shown again.

// How a listing is read by pages.
struct PaginacaoRegistros
{
    QString select;          // "select <columns> from <table>"
    QString filtro;          // the listing's condition
    QString ordem;           // the expression ordered by
    QString colunaOrdem;     // the query column that holds the order value
    bool semNulos = false;   // the order expression is never null
    QString chave;           // the key: unique, never null, the last of the order
    bool descendente = false;
    // A page's keys found first ("select <key> from <table> ... limit"), then its rows
    // by key: see Dialeto::PaginaPelasChaves.
    QString tabelaChaves;
};
// A place in the listing's order: the order value and the key.
struct AncoraRegistro
{
    QVariant valor;
    QVariant chave;
    bool valida = false;
};

class ModeloRegistros : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int TamanhoLote = 256;
    // The value in memory form, under Qt::EditRole and this role.
    static constexpr int PapelValor = Qt::UserRole + 1;
    static constexpr int MaximoPaginas = 64;

    using Paginacao = PaginacaoRegistros;
    using Ancora = AncoraRegistro;

    explicit ModeloRegistros(QObject *parent = nullptr);
    ~ModeloRegistros() override;

    // Columns the screen knows: titles, kinds, calculations. Calculated columns come
    // after the query's own columns.
    void DefineColunas(const QList<ColunaRegistro> &colunas);
    // Runs the query; a failure goes through TrataFalhaSql (logged and told) and leaves
    // the model closed and empty.
    bool Abre(const QSqlDatabase &db, const QString &sql, const QString &tela = QString());
    // Opens a listing by pages (see above): from its first row, or from the row at
    // 'inicio' (that row included) with the page before it. 'sqlLista' is the text the
    // listing stands for (Sql()).
    bool AbrePaginas(const QSqlDatabase &db, const Paginacao &paginacao, const QString &sqlLista,
                     const QString &tela = QString(), const Ancora &inicio = {});
    bool Paginado() const { return paginado; }
    const Paginacao &PaginacaoAtual() const { return pag; }
    // The text of the last page read (what the engine was asked).
    QString UltimaPagina() const { return ultimaPagina; }
    // The place of a row in the listing's order.
    Ancora AncoraDe(int linha) const;
    // The first row of the listing at or after a place ('inclusiva') or after it: its
    // place, or an invalid one when there is none. One query of one row.
    Ancora Seguinte(const Ancora &desde, bool inclusiva = true) const;
    // The place of the row of that key, when the listing holds it. One query of one row.
    Ancora DaChave(const QVariant &chave) const;
    // Rows before the first one read (a listing opened at a row): one page more.
    bool PodeLerAnteriores() const { return paginado && anteriores; }
    int LeAnteriores();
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
    struct Pagina
    {
        int inicio = 0;
        int quantidade = 0;
        Ancora primeira, ultima;
        mutable qint64 uso = 0;
        mutable bool carregada = true;
    };
    QVector<QVariant> leLinha(QSqlQuery &q) const;
    QString literal(const QVariant &valor, int coluna) const;
    QString sqlPagina(const QString &condicao, bool descendente, int limite) const;
    Ancora ancoraDaLinha(const QVector<QVariant> &l) const;
    Ancora primeiraLinha(const QString &condicao) const;
    QString condicaoApos(const Ancora &a, bool descendente, bool inclusiva) const;
    QString ordemSql(bool descendente) const;
    bool abrePagina(QSqlQuery &q, const QString &condicao, bool descendente, int limite) const;
    bool lePagina(const QString &condicao, bool descendente, int limite, QVector<QVector<QVariant>> *saida) const;
    void acrescentaPagina(const QVector<QVector<QVariant>> &novas, bool noInicio);
    void leAteOFim(const QString &condicao, bool paraTras);
    void garante(int linha) const;
    void libera() const;
    const QVector<QVariant> &linha(int l) const;
    void leLote(int quantidade);
    void encerraConsulta();
    void montaColunas();

    QList<ColunaRegistro> conhecidas;
    QList<ColunaRegistro> colunas;    // the model's columns, query columns first
    int colunasBanco = 0;
    QSqlRecord estrutura;
    mutable QVector<QVector<QVariant>> linhas;
    std::optional<QSqlQuery> consulta;
    QString conexao;
    QString sql;
    bool aberto = false;
    // listing by pages
    bool paginado = false;
    bool fim = false;          // the last page was read
    bool anteriores = false;   // rows may come before the first page
    Paginacao pag;
    QSqlDatabase banco;
    int colOrdem = -1, colChave = -1;
    Ancora comeco;             // where a listing opened at a row starts
    mutable QVector<Pagina> paginas;
    mutable qint64 relogio = 0;
    mutable QString ultimaPagina;
};
