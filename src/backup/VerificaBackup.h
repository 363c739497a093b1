#pragma once
#include <QSqlDatabase>
#include <functional>

// The periodic backup check: when backups are due every N hours
// (QtdeHorasVerificacaoBackup > 0), the last one is at least N hours old (none counts as
// 99 hours) and the last reminder at least 30 minutes old, the backup screen opens
// (one window; an open one is left alone). Needs the right "Apoio: Backup".
// 'permitido' answers the right (empty: PermissoesTela of the session's role, without
// message and without audit).
void VerificaBackup(const QSqlDatabase &db = QSqlDatabase::database(), const std::function<bool()> &permitido = {});

// The rule itself.
bool BackupDevido(int intervaloHoras, int horasDesdeBackup, int minutosDesdeAviso);
