#pragma once
#include <QSqlDatabase>
#include <QString>

// Stores the hash of a password (GravaSenha) for one user. The hash reaches the
// database only as a bound value, so neither it nor the password can appear in the
// error log or in the test-mode copies of SQL texts. False when the hash could not be
// made or the statement failed (then logged and shown as every statement is).
bool GravaSenhaUsuario(int codUsuario, const QString &senha, const QString &tela,
                       const QSqlDatabase &db = QSqlDatabase::database());
