#pragma once
#include "DefinicaoBusca.h"
#include <QSqlDatabase>
#include <optional>
#include <QWidget>
class QLabel;
class QLineEdit;
class QToolButton;
class RegistroEditavel;

// A code box, its "..." button and the name of the row the code names: the way every
// screen picks a city, company, patient, doctor, user, role, contact type or exam type.
// The box takes whole numbers only, typed or pasted (a pasted text that is not one is
// refused whole). When the session's AbreCaixasSelecaoAut is on, entering the empty
// box (by Tab or click) opens the dialog by itself.
//
// Bound to a registry field (VinculoCampos builds it for CampoCadastro::Busca), a code
// that names no row is refused when the field is left (the message, the focus back in
// the field), the button writes the chosen code while the record is pending, and the
// name follows the record. Its box is named after the column, the button "bt" and the
// name "lbNome" + the column. Standing alone (a report's filter), the same box and
// button work on the box's text, the name follows what is typed, and leaving the box
// for another field of the window checks the code the same way.
class CampoBusca : public QWidget
{
    Q_OBJECT
public:
    CampoBusca(const DefinicaoBusca &definicao, QWidget *pai = nullptr,
               const QSqlDatabase &db = QSqlDatabase::database());

    // Ties the field to a registry's column (the box becomes that field's editor).
    void Vincula(RegistroEditavel *registro, const QString &coluna);

    QLineEdit *Codigo() const { return codigo; }
    QToolButton *Botao() const { return botao; }
    QLabel *Nome() const { return nome; }
    const DefinicaoBusca &Definicao() const { return def; }

    // The name of the row with that code; nothing when there is none (or the read failed).
    std::optional<QString> NomeDe(qint64 codigo) const;
    // The name shown again for the code in the box (nothing read with 'nomeDaTela').
    void AtualizaNome();
    // The name the screen read itself ('nomeDaTela').
    void DefineNome(const QString &texto);
    // Opens the dialog; on a choice the code is written and true returned.
    bool Seleciona();
    // The box's code names a row, or the box is empty; otherwise the message is told,
    // the box emptied when the definition says so, and the focus asked back.
    bool Confere();

signals:
    void escolhido(qint64 codigo);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    DefinicaoBusca def;
    QSqlDatabase db;
    QLineEdit *codigo;
    QToolButton *botao;
    QLabel *nome;
    RegistroEditavel *registro = nullptr;
    QString coluna;
};
