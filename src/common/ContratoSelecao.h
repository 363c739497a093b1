#pragma once
#include <QVariant>
#include <QVariantList>
#include <optional>

class QDialog;

// How a screen opens a selection dialog and gets the chosen code back: the exchange
// slots are emptied, the dialog runs modally (centred, freed afterwards), slot 1 is
// read, and the slots are emptied again. Slot 1 counts as a choice only when it holds a
// whole number (not blank, digits only); otherwise the caller changes nothing.
struct ResultadoSelecao {
    bool escolhido = false;
    qint64 codigo = -1;
    QVariantList valores;   // slots 1 to 10 as the dialog left them
};

// The whole number in slot 1, if it holds one.
std::optional<qint64> CodigoAreaTroca();
ResultadoSelecao AbreSelecao(QDialog *dialogo);
// (A code box with its search button and the name of the row is a CampoBusca.)
