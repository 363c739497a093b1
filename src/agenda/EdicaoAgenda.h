#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QLineEdit;
class QWidget;
class RegistroEditavel;

// What the personal agenda and the telephone messages share on their screens: the digits
// of a masked box, the refusal of a save, the required text columns and the button that
// marks the record shown (an item done, a message seen).
namespace EdicaoAgenda {

// The digits of a box's text (the mask's '_', ':' and '/' left out).
QString Digitos(const QLineEdit *caixa);

// A save refused: 'mensagem' told (nothing when empty), the page of 'foco' shown and the
// focus put in it. Always false.
bool Recusa(const QString &mensagem, QWidget *foco);

// A column that must not be blank and what is told when it is.
struct Obrigatorio {
    QString coluna, mensagem;
};
// The first of them, in order, whose text is blank (nothing when all are filled).
std::optional<Obrigatorio> PrimeiroEmBranco(const RegistroEditavel &r, const QList<Obrigatorio> &obrigatorios);

// The record shown (browsing, a row present) edited, 'coluna' set to 'valor' and saved;
// false when there is no such record or the edit or the save is refused.
bool MarcaEGrava(RegistroEditavel *r, const QString &coluna, const QVariant &valor);

} // namespace EdicaoAgenda
