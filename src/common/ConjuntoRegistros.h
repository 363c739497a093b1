#pragma once
#include "ColunaRegistro.h"
#include "ModeloRegistros.h"
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>

class ModeloRegistros;
class OrdenacaoRegistros;
class QAbstractItemModel;

// A record set: the rows of one query with a current record, an order kept in memory
// and, while a record is inserted or edited, the pending values of that record. It
// writes nothing by itself: RegistroEditavel does, through the SQL path.
//
// Rows are counted in the order shown (after an in-memory ordering).
class ConjuntoRegistros : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Fechado, Navegando, Inserindo, Editando };

    explicit ConjuntoRegistros(const QSqlDatabase &db, QObject *parent = nullptr);
    QSqlDatabase Banco() const { return db; }
    void DefineColunas(const QList<ColunaRegistro> &colunas);
    void DefineTela(const QString &nome) { tela = nome; }

    // Runs the query (a failure is logged and told, and leaves the set closed). The
    // current order is reapplied and the cursor goes to the first row.
    bool Abre(const QString &sql);
    // Opens a listing by pages (ModeloRegistros::AbrePaginas) in the database's order of
    // 'coluna': no order in memory. With 'inicio' the cursor goes to that row, the page
    // before it read too.
    bool AbrePaginas(const ModeloRegistros::Paginacao &paginacao, const QString &sqlLista, const QString &coluna,
                     const ModeloRegistros::Ancora &inicio = {});
    bool Paginado() const;
    void Fecha();
    QString Sql() const;

    bool Aberto() const;
    // No row, and no record being inserted.
    bool Vazio() const;
    int Quantidade() const;
    bool Modificavel() const { return modificavel; }
    void DefineModificavel(bool m);
    Estado EstadoAtual() const { return estado; }
    bool Pendente() const { return estado == Estado::Inserindo || estado == Estado::Editando; }

    // --- cursor -----------------------------------------------------------------
    int Linha() const;
    bool NoPrimeiro() const;
    bool NoUltimo() const;
    void Primeiro();
    void Anterior();
    void Proximo();
    void Ultimo();
    bool VaiPara(int linha);
    // First row (in the order shown) whose column equals the value; with 'leMais' false
    // only among the rows read so far.
    bool Localiza(const QString &coluna, const QVariant &valor, bool leMais = true);
    // First row whose column, as shown, starts with the text, ignoring case and accents.
    bool LocalizaInicio(const QString &coluna, const QString &texto);

    // --- order in memory ----------------------------------------------------------
    void Ordena(const QString &coluna, bool descendente);
    QString ColunaOrdem() const { return colunaOrdem; }
    bool OrdemDescendente() const { return descendente; }

    // --- values of the current record (the pending ones while inserting or editing) -
    QStringList Colunas() const;                       // the query's own columns
    bool TemColuna(const QString &coluna) const;
    ColunaRegistro Coluna(const QString &coluna) const;
    TipoDado Tipo(const QString &coluna) const;
    QVariant Valor(const QString &coluna) const;
    // Only while inserting or editing; false for an unknown column.
    bool DefineValor(const QString &coluna, const QVariant &valor);
    QSqlRecord Registro() const;

    // --- editing ----------------------------------------------------------------
    void IniciaInclusao();
    void IniciaEdicao();
    // Drops the pending values and goes back to browsing.
    void Cancela();
    // The pending record was written: browsing again, the current row showing 'gravado'.
    void EncerraEdicao(const QSqlRecord &gravado);

    QAbstractItemModel *Modelo() const;
    ModeloRegistros *Fonte() const { return fonte; }
    OrdenacaoRegistros *Ordenacao() const { return ordenacao; }
    // Reads every remaining row of the query.
    void CarregaTudo();

signals:
    // State, cursor, rows or order changed.
    void mudou();
    void valorMudou(const QString &coluna);

private:
    int linhaFonteDe(int linha) const;
    void defineAtual(int linhaFonte);
    void defineEstado(Estado e);

    QSqlDatabase db;
    QString tela;
    ModeloRegistros *fonte;
    OrdenacaoRegistros *ordenacao;
    Estado estado = Estado::Fechado;
    bool modificavel = false;
    int atual = -1;     // row of the source model
    QSqlRecord pendente;
    QString colunaOrdem;
    bool descendente = false;
    bool ordemNoBanco = false;
};
