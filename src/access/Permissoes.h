#pragma once
#include <QSqlDatabase>
#include <QString>

// Rights of a role on a screen. Every screen asks with its rights text
// ("Atendimento: Consultas") and a letter: "V" open, "I" insert, "A" change,
// "E" delete. A right is granted unless it holds "N" (a missing value grants).
//
// A text never seen before is registered on the spot (every role gets a row with
// every right "N", the administrator role every right) and the answer is false; the
// text "<<<NOVO USU>>>" only gives the roles their missing rows. Granted accesses of
// users other than the support user (code 0) are recorded in CargosAuditoria, whose
// entries older than six months are purged at the first check of each day. While the
// database belongs to a newer executable every answer is false.
inline constexpr const char *NovoUsuario = "<<<NOVO USU>>>";

bool PermissoesTela(const QString &tela, const QString &letra, bool mostra = true, int cargo = -1,
                    bool audita = true, const QSqlDatabase &db = QSqlDatabase::database());

// Renames a screen's rights text (true when either text is blank: nothing to do).
bool RenomeiaTela(const QString &antiga, const QString &nova, const QSqlDatabase &db = QSqlDatabase::database());

// For every description held twice or more (letters' case aside), or equal to
// 'descricao', removes the copy with the highest code and its rights rows: one copy
// per description and run.
bool ExcluiTelasDuplicadas(const QString &descricao, const QSqlDatabase &db = QSqlDatabase::database());

// Plugs PermissoesTela into the rights hook of the menu and the editing screens.
void InstalaPermissoes();
