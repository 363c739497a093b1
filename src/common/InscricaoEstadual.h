#pragma once
#include <QString>
#include <QStringList>

// State registration (inscrição estadual) of companies, checked by the check-digit
// rules of each of the 26 states and the federal district.

enum class ResultadoIE {
    Valida,         // right for the state, or empty, or "ISENTO"
    IsentaRecusada, // "ISENTA": the term to use is "ISENTO"
    UFInvalida,     // not one of the 27 units of the federation
    Invalida        // wrong for the state
};

// The decision without any message. Separators ".", "/", "-" and blanks are ignored.
ResultadoIE ConfereInscricaoEstadual(const QString &ie, const QString &uf);
// The same, telling the user why a registration is refused (MsgErro).
bool ValidaInscricaoEstadual(const QString &ie, const QString &uf);

// The 27 state abbreviations ("AC" ... "TO").
const QStringList &UFs();
bool UFValida(const QString &uf);
