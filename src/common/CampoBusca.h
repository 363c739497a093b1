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
// The box takes whole numbers only (typed or pasted). Bound to a registry field, a code
// that names no row is refused when the field is left (the message, the focus back in
// the box), the button writes the chosen code while the record is pending, and the name
// follows the record. Standing alone (a report's filter), the same box and button work
// on the box's text.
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
    // The name shown again for the code in the box.
    void AtualizaNome();
    // Opens the dialog; on a choice the code is written and true returned.
    bool Seleciona();
    // The box's code names a row, or the box is empty; otherwise the message is told.
    bool Confere();

signals:
    void escolhido(qint64 codigo);

private:
    DefinicaoBusca def;
    QSqlDatabase db;
    QLineEdit *codigo;
    QToolButton *botao;
    QLabel *nome;
    RegistroEditavel *registro = nullptr;
    QString coluna;
};
