#pragma once
#include "CampoCadastro.h"
#include "DefinicaoCadastro.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

class RegistroEditavel;
class QWidget;

// Ties edit widgets to the fields of a registry's maintenance record: the widget shows
// the current record and what is typed becomes the pending value. Line edits, memos,
// combo boxes (fixed lists) and check boxes ("S"/"N") are understood. Every widget is
// named after its column; edits take the tool-tip colour while they have the focus.
class VinculoCampos : public QObject
{
    Q_OBJECT
public:
    explicit VinculoCampos(RegistroEditavel *registro, QObject *parent = nullptr);

    // Builds the widget of a field and binds it.
    QWidget *CriaEditor(const CampoCadastro &campo, QWidget *pai);
    // Binds a widget the screen laid out itself.
    void Vincula(QWidget *editor, const CampoCadastro &campo);
    QWidget *Editor(const QString &coluna) const;
    // What a layout places for the field: the editor, or the lookup field holding it.
    QWidget *Conteiner(const QString &coluna) const;
    QList<QWidget *> Editores() const;

    // Builds the editors of every field on 'painel', each with its label ("lb" + column),
    // and lays them out unless the screen does it itself ('disposicaoPropria').
    void CriaEditores(QWidget *painel, const DefinicaoCadastro &definicao);
    // Lays out the editors already built on 'painel' (their labels named "lb" + column
    // beside them): one a row, or the rows of 'linhas' side by side.
    void Dispoe(QWidget *painel, const QList<CampoCadastro> &campos, const QList<QStringList> &linhas);

    // Before a save: a text that is not a value of its field's kind (a date that does
    // not exist) is told, its field gets the focus, and false is returned.
    bool Confere();
    // Every widget shows the record again.
    void Atualiza();

signals:
    // A field was left with a value other than the one it had when entered (while the
    // record is pending), or a lookup field's dialog or a fixed list's choice wrote
    // another value.
    void campoDeixado(const QString &coluna);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Vinculo {
        CampoCadastro campo;
        QPointer<QWidget> editor;
        QPointer<QWidget> conteiner;
        QVariant aoEntrar;
        bool invalido = false;
    };
    void mostra(Vinculo &v);
    void digitado(const QString &coluna, const QString &texto);
    void escolhido(const QString &coluna, const QVariant &valor);
    // The field's checks (campoDeixado, aoSairDoCampo) when its value changed since entered.
    void deixado(Vinculo &v);
    Vinculo *vinculoDe(QObject *editor);

    RegistroEditavel *registro;
    QList<Vinculo> vinculos;
    bool mostrando = false;
};
