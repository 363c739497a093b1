#pragma once
#include <QString>

// The file helpers that need the windows.

// The folder picker; empty when cancelled.
QString SelecionaPasta(const QString &titulo);
// Plays a wave file without waiting, when it exists: paplay, else aplay, started
// through the Lancador; a beep when neither starts.
void TocaSom(const QString &arquivo);
