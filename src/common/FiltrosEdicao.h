#pragma once
#include "FiltrosTecla.h"
#include <QString>

class QLineEdit;

// What an edit field is given by the rules of FiltrosTecla.h and Mascaras.h: the key
// filters, for keys typed and for text pasted or dropped into it (text set by the
// program is not filtered), and the input mask.

void AnexaFiltraTecla(QLineEdit *edit, TipoCampo tipo);
// Without 'permiteCopia' the copy, cut and paste keys and the context menu are off.
void AnexaFiltraTeclaNumerica(QLineEdit *edit, bool bloqueiaVirgula, bool bloqueiaMenos, bool permitePonto,
                              bool permiteCopia);
// A phone typed by hand: digits and the blank (Backspace, Enter, copy and paste pass).
void AnexaFiltraTeclaTelefone(QLineEdit *edit);
// Sets (or, for an empty mask, removes) the edit's input mask (a mask text of
// Mascaras.h).
void DefineMascara(QLineEdit *edit, const QString &mascara);
