#pragma once
#include <QString>

// Validations of typed values. A failure shows one message (MsgAviso) when asked to
// and returns false; nothing here raises an error.

// A date field's text. 'anterior': dates before today are allowed; 'posterior': dates
// after the current date and time are allowed; 'obrigatorio': the field must be filled.
// A blank text or an empty date mask ("  /  /    ", or "//" as an empty masked edit
// returns it) counts as not filled.
bool ValidaData(const QString &texto, bool anterior, bool posterior, bool obrigatorio, bool mensagens = true);
// A period of two date fields. 'maxMeses' / 'maxDias' limit its length when > 0 (the
// days are counted with both ends included).
bool ValidaPeriodo(const QString &inicio, const QString &fim, bool obrigatorio, int maxMeses, int maxDias,
                   bool anterior, bool posterior, bool mensagens = true);
// Exactly 11 digits (after trimming), not all equal, with both check digits right.
bool ValidaCPF(const QString &texto, bool mensagem = true);
// Exactly 14 digits (after trimming), not all equal, with both check digits right;
// "00000000000000" is accepted.
bool ValidaCNPJ(const QString &texto, bool mensagem = true);
// A number (decimal comma or point) between minimo and maximo, both included.
bool ValidaPercentual(const QString &texto, double minimo, double maximo);
// A 32-bit whole number: digits and "-" only.
bool ValidaInteiro(const QString &texto);
// Empty, or a 64-bit whole number: digits and "-" only.
bool ValidaNumeroLongo(const QString &texto);
// True when a character is neither a digit nor one of "," "-" ".".
bool ContemNaoNumericos(const QString &texto);

// True when the text of a date field holds no date: blank, or only the literal
// characters of an empty date mask.
bool DataEmBranco(const QString &texto);
