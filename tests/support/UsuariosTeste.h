#pragma once
#include "DefinicoesTabelas.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// Users, roles and screen rights for the tests of the access layer and of the screens
// above it. Header only: a test that includes it links the schema library, the others
// do not.

// One row of Usuarios for a test; the stored password (a hash, a clear value, or none)
// is bound, never placed in the SQL text.
inline bool InsereUsuario(int codigo, const QString &nick, const QString &nome, const QVariant &senhaArmazenada,
                          const QString &status, int cargo, const QSqlDatabase &db = QSqlDatabase::database())
{
    return ExecutaSqlValores(QStringLiteral("insert into Usuarios (CodUsuario, Nick, Nome, Senha, Status, Cargo) "
                                            "values (?, ?, ?, ?, ?, ?)"),
                             QVariantList{codigo, nick, nome, senhaArmazenada, status, cargo}, db);
}

// The error log and the tables of users and roles: Usuarios, Cargos, CargosTelas,
// CargosAut and CargosAuditoria. With 'parametros', also Parametros with its one row
// holding the program's version and today's audit purge, so that PermissoesTela
// neither blocks the database nor purges the audit.
inline bool CriaTabelasAcesso(const QSqlDatabase &db, bool parametros = true)
{
    QStringList tabelas{QStringLiteral("LogErroSistema"), QStringLiteral("Usuarios"), QStringLiteral("Cargos"),
                        QStringLiteral("CargosTelas"), QStringLiteral("CargosAut"), QStringLiteral("CargosAuditoria")};
    if (parametros)
        tabelas.insert(1, QStringLiteral("Parametros"));
    for (const QString &t : std::as_const(tabelas))
        if (!CriaTabelaDefinida(t, db))
            return false;
    return !parametros
           || ExecutaSql(QStringLiteral("insert into Parametros (ParamSeq, UltimaVersao, UltimaAtualizacaoAuditoria) "
                                        "values (1, '1903141730', %1)")
                             .arg(Dialeto::Para(db).Agora()),
                         db);
}

// One role; the commission is left empty unless given.
inline bool InsereCargo(int codigo, const QString &descricao, const QSqlDatabase &db, const QVariant &comissao = QVariant())
{
    return ExecutaSqlValores(QStringLiteral("insert into Cargos (CargoCodigo, CargoDescricao, Comissao) values (?, ?, ?)"),
                             QVariantList{codigo, descricao, comissao}, db);
}

// One registered screen.
inline bool InsereTela(int codTela, const QString &descricao, const QSqlDatabase &db)
{
    return ExecutaSqlValores(QStringLiteral("insert into CargosTelas (CodTela, Descricao) values (?, ?)"),
                             QVariantList{codTela, descricao}, db);
}

// The rights of a role on a screen: four letters for Abrir, Incluir, Alterar and
// Excluir ("SSNN"); a "-" leaves that right without a value.
inline bool InsereDireitos(int cargo, int codTela, const QString &letras, const QSqlDatabase &db)
{
    QVariantList v{cargo, codTela};
    for (int i = 0; i < 4; ++i)
        v << (letras.mid(i, 1) == QLatin1String("-") ? QVariant() : QVariant(letras.mid(i, 1)));
    return ExecutaSqlValores(QStringLiteral("insert into CargosAut (CargoCodigo, CodTela, Abrir, Incluir, Alterar, Excluir) "
                                            "values (?, ?, ?, ?, ?, ?)"),
                             v, db);
}
