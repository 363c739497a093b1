#pragma once
#include "NFuncoesADO.h"
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// One row of Usuarios for a test; the stored password (a hash or a clear value) is
// bound, never placed in the SQL text.
inline bool InsereUsuario(int codigo, const QString &nick, const QString &nome, const QString &senhaArmazenada,
                          const QString &status, int cargo, const QSqlDatabase &db = QSqlDatabase::database())
{
    return ExecutaSqlValores(QStringLiteral("insert into Usuarios (CodUsuario, Nick, Nome, Senha, Status, Cargo) "
                                            "values (?, ?, ?, ?, ?, ?)"),
                             QVariantList{codigo, nick, nome, senhaArmazenada, status, cargo}, db);
}
