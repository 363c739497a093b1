#pragma once
#include <QString>

// Input masks for phones, tax numbers and state registrations.
//
// Mask texts use the edit-mask notation of the system: "9" a required digit, "#" a
// digit, any other character a literal; an optional ending ";0; " says that the field
// keeps the digits only (the literals are not stored) and that a blank marks an empty
// position. MascaraQt turns such a text into a QLineEdit::inputMask, and
// TextoSemMascara gives what such a field stores. FiltrosEdicao.h sets a mask on a
// QLineEdit.

// Mode "M": the mask for the number (with ";0; " appended when 'sufixo' and the mask is
// not empty); mode "C": the number formatted with the mask; any other mode: empty.
QString MascaraTelefone(const QString &digitos, const QString &modo, bool sufixo = false);
QString MascaraCPFCNPJ(const QString &digitos, const QString &modo, bool sufixo = false);
// The mask of a state's registration; 'ie' is the registration typed so far, whose
// digit count chooses between the two layouts of PE, RN and RO.
QString MascaraIE(const QString &uf, const QString &ie);
// The text laid into the mask: each "9" or "#" takes the next character of the text
// (nothing once the text is exhausted), other characters are copied. An empty mask
// returns the text. The ";0; " ending is not part of the layout.
QString AplicaMascara(const QString &texto, const QString &mascara);

// A QLineEdit::inputMask for a mask text ("" for no mask). "9" becomes a required
// digit, "#" an optional digit; literals are escaped where Qt gives them a meaning.
QString MascaraQt(const QString &mascara);
// What a field with this mask stores: with ";0" the literal characters and blanks of
// the mask are removed from the edited text; otherwise the text as it is.
QString TextoSemMascara(const QString &texto, const QString &mascara);
