#pragma once
#include <QSqlDatabase>
#include <QString>

// Stores the hash of a password (GravaSenha) for one user. The hash reaches the
// database only as a bound value, so neither it nor the password can appear in the
// error log or in the test-mode copies of SQL texts. False when the hash could not be
// made or the statement failed (then logged and shown as every statement is).
// A new password is never blank (empty or spaces only): the change of password and the
// users screen refuse it with this message and store nothing.
inline const QString MensagemSenhaEmBranco = QStringLiteral("A nova senha não pode ficar em branco.");
inline bool SenhaEmBranco(const QString &senha) { return senha.trimmed().isEmpty(); }

bool GravaSenhaUsuario(int codUsuario, const QString &senha, const QString &tela,
                       const QSqlDatabase &db = QSqlDatabase::database());
