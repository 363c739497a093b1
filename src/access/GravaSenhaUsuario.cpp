/*
 * Hashes the password with GravaSenha and binds the hash and the user code into one update of
 * Usuarios. An empty hash returns false without touching the database.
 */
#include "GravaSenhaUsuario.h"
#include "NFuncoesADO.h"
#include "Senhas.h"
#include <QVariantList>

bool GravaSenhaUsuario(int codUsuario, const QString &senha, const QString &tela, const QSqlDatabase &db)
{
    const QString hash = GravaSenha(senha);
    if (hash.isEmpty())
        return false;
    return ExecutaSqlValores(QStringLiteral("update Usuarios set Senha = ? where CodUsuario = ?"),
                             QVariantList{hash, codUsuario}, {.db = db, .tela = tela});
}
