#pragma once
#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// Rules of the roles screen that have no widgets: duplicating a role with its rights,
// removing a screen from every role, and the editable rights tables of the two rights
// pages.

// Copies the role (description + "_Duplicado", same commission, insert audit of the
// session) and every rights row of it under a new code (highest + 1), in one unit of
// work: either both or nothing. Returns the new code, or -1 when anything failed.
qint64 DuplicaCargo(qint64 codigo, const QSqlDatabase &db = QSqlDatabase::database(),
                    const QString &tela = QString());

// Row deletion of "Autorizações por cargo": the screen and its rights of every role,
// in one unit.
bool ExcluiTelaDosCargos(qint64 codTela, const QSqlDatabase &db = QSqlDatabase::database(),
                         const QString &tela = QString());

// "Excluir tela": the screen, then every rights row and access entry left without a
// screen, in one unit.
bool ExcluiTela(qint64 codTela, const QSqlDatabase &db = QSqlDatabase::database(), const QString &tela = QString());

// The rights rows of one role (by screen description) or of one screen (by role
// description): the first column names the other side, the next four are "Abrir",
// "Incluir", "Alterar", "Excluir". Only "S" and "N" are taken (lower case is raised);
// each change is written at once. Changes need the "A" right of the roles screen.
class ModeloAutorizacoes : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Por { Cargo, Tela };
    explicit ModeloAutorizacoes(Por por, const QSqlDatabase &db = QSqlDatabase::database(), QObject *parent = nullptr);

    // Reads the rows of the role (Por::Cargo) or of the screen (Por::Tela).
    bool Carrega(qint64 codigo);
    void Limpa();
    qint64 Carregado() const { return carregado; }
    qint64 CodTela(int linha) const;
    qint64 CodCargo(int linha) const;
    QString Nome(int linha) const;
    void DefineNomeTela(const QString &nome) { nomeTela = nome; }

    static const QStringList Colunas;   // Abrir, Incluir, Alterar, Excluir

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int papel = Qt::EditRole) override;

private:
    struct Linha {
        qint64 cargo = -1, codTela = -1;
        QString nome;
        QString direitos[4];
    };
    Por por;
    QSqlDatabase db;
    QString nomeTela;
    qint64 carregado = -1;
    QVector<Linha> linhas;
};
