#pragma once
#include <QString>

// The plain rules of the FTP transfer (no connection, no widgets).

// The file name of one line of a detailed listing: empty for a line whose first five
// letters are "TOTAL" (any case), otherwise what remains after the first eight
// blank-separated fields (leading blanks and runs of blanks skipped); empty when the
// line has no more than eight fields.
QString NomeDaLinhaLista(const QString &linha);

// Rate of a transfer in KB per second: bytes / 1024 / seconds; 0 when no time passed.
double TaxaKBs(qint64 bytes, qint64 milissegundos);
// The rate as the status line shows it: "0,00 KB/s" (two decimals, the locale's
// separator).
QString FormataTaxa(double kbPorSegundo);

// This installation's identifier ("Instalacao/Identificador", else the workstation's
// name), reduced to letters, digits, "-" and "_".
QString IdentificadorInstalacao();
// The remote folder where this installation uploads under 'base': base + "/" + the
// identifier, so installations sharing the server never write over each other.
QString PastaDaInstalacao(const QString &base);

// True for a file that would run code when "opened": executable permission, a program's
// or script's first bytes (ELF, "#!", "MZ") or a name ending as programs, installers,
// scripts and desktop launchers do. Such a received file is opened only once verified.
bool PareceExecutavel(const QString &arquivo);
