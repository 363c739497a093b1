#pragma once
#include <QString>

// Files, folders and outside programs (ArquivosJanela.h: the folder picker and sounds).

// Size in bytes; -1 when the file does not exist or cannot be read.
qint64 TamanhoArquivo(const QString &arquivo);
// Copies the whole content, creating (or replacing) the destination.
bool CopiaArquivo(const QString &origem, const QString &destino);
// Saves the picture as JPEG under the same name with the extension ".jpg" and returns
// that name; deletes the bitmap when asked. Empty on failure.
QString ConverteBmpJpg(const QString &bitmap, bool apagaBitmap);
// The workstation's network name in upper case.
QString NomeComputador();

// Opens a program, a document, a folder or an address (http:, mailto: ...) as the
// desktop would, through the Lancador. When it cannot, tells why in a plain message
// box (titled with the program's name) and returns false.
bool ExecutaPrograma(const QString &arquivo);
// Starts the program (or the document's viewer) and waits until it ends, keeping the
// windows responsive. False when it cannot be started.
bool ExecutaProgramaEspera(const QString &arquivo);

// The texts ExecutaPrograma shows, by the code of the failure ("" for other codes):
// 2 file not found, 3 folder not found, 5 access denied, 11 not a runnable program,
// 31 no application opens the file; the remaining codes of the table are kept for
// completeness although this platform never produces them.
QString TextoFalhaExecucao(int codigo);
