#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Start-up checks that read Parametros, run before the migration chains. They talk
// to the user only through the message seam and return what the main window must do.

// The test installation: a program folder whose name holds "(TESTES)" (any case)
// and a database marked Parametros.BancoDeDadosDeTestes = "S". Asks whether to mark
// or unmark the database, sets Sistema::ModoTeste and returns the text to append to
// the window caption (" - BASE DE DADOS PARA TESTES !!!", or empty).
QString VerificaInstalacaoTeste(const QSqlDatabase &db = QSqlDatabase::database());

// The database version of Parametros.UltimaVersao: -2 for an empty value, -1 for
// "ERRO" (or anything that is not a number), else the number.
qint64 VersaoDoBanco(const QString &texto);

// The version check. Mode "Abertura" (start-up, and screens opened while the
// database records a newer executable): welcome text on a database that never
// recorded a version; this executable's version recorded when it is newer; the
// blocked question when the database was opened by a newer one. Returns false when
// the program must end (Sistema::FalhaAbertura is then set). Any other mode
// ("Manual") is handed to AtualizacaoOnline() as it is.
bool VerificaVersao(const QString &modo, const QSqlDatabase &db = QSqlDatabase::database());

// The online update: "Sim" to the blocked question starts it (mode "Abertura"), and
// so does the menu button (mode "Manual"). Until it is installed, both answers to
// the blocked question end the program.
std::function<void(const QString &modo)> &AtualizacaoOnline();
