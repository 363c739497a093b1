/*
 * Decides whether the backup screen should open now. It reads the configured interval, then stops
 * if a backup window is already open or the right is missing. It then reads from Parametros the
 * hours since the last backup and the minutes since the last reminder, using the dialect's date
 * difference, and opens TFormBackUp when BackupDevido agrees. When either read fails, the backup
 * columns are created with defaults, the cached parameters are reloaded and the times are read
 * again before deciding.
 */
#include "VerificaBackup.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "Parametros.h"
#include "Permissoes.h"
#include "Sessao.h"
#include "TFormBackUp.h"
#include "Telas.h"
#include "TextosTelas.h"
#include <optional>

bool BackupDevido(int intervaloHoras, int horasDesdeBackup, int minutosDesdeAviso)
{
    // Example: an interval of 12 with 13 hours since the backup and 20 minutes since the reminder
    // gives false; the same case at 30 minutes gives true. An interval of 0 or less gives false
    // whatever the times.
    return intervaloHoras > 0 && horasDesdeBackup >= intervaloHoras && minutosDesdeAviso >= 30;
}

namespace {

struct Tempos
{
    // Left empty when the query fails or its text does not parse as an integer.
    std::optional<qint64> horas;
    std::optional<qint64> minutos;
};

// 'mostra' also turns on registering. The first read passes false so that missing columns fail
// quietly; the read after creating them passes true. With no Parametros row, coalesce gives 99
// hours and 0 minutes.
Tempos leTempos(const QSqlDatabase &db, bool mostra)
{
    const Dialeto &d = Dialeto::Para(db);
    const OpcoesSql opcoes{.db = db, .tela = QStringLiteral("NfuncoesADO"), .mostra = mostra, .registra = mostra};
    Tempos t;
    t.horas = InteiroSQL(RetornaSql(QStringLiteral("select coalesce((select %1 from Parametros),99)")
                                        .arg(d.DiferencaData(Dialeto::Unidade::Hora, QStringLiteral("UltimoBkp"), d.Agora())),
                                    opcoes));
    t.minutos = InteiroSQL(RetornaSql(QStringLiteral("select coalesce((select %1 from Parametros),0)")
                                          .arg(d.DiferencaData(Dialeto::Unidade::Minuto, QStringLiteral("UltimoAvisoBackup"),
                                                               d.Agora())),
                                      opcoes));
    return t;
}

} // namespace

void VerificaBackup(const QSqlDatabase &db, const std::function<bool()> &permitido)
{
    int intervalo = Parametros::QtdeHorasVerificacaoBackup();
    if (intervalo <= 0 || FormularioAberto(QStringLiteral("FormBackUp")))
        return;
    // A given 'permitido' callback decides alone; otherwise the session role's "V" right on the
    // backup screen is checked.
    if (permitido ? !permitido()
                  : !PermissoesTela(TextosTelas::Backup, QStringLiteral("V"), false, Sessao::SessaoCargo, false, db))
        return;
    Tempos t = leTempos(db, false);
    // Either value failing is taken as a database whose Parametros lacks the backup columns.
    if (!t.horas || !t.minutos) {
        // A database without the backup columns: they are made, with a 12-hour interval.
        const QString p = QStringLiteral("Parametros");
        AlteraColuna(QStringLiteral("not"), p, QStringLiteral("UltimoBkp"), QStringLiteral("add"), QStringLiteral("datetime"), db);
        AlteraColuna(QStringLiteral("not"), p, QStringLiteral("UltimoAvisoBackup"), QStringLiteral("add"), QStringLiteral("datetime"), db);
        AlteraColuna(QStringLiteral("not"), p, QStringLiteral("QtdeHorasVerificacaoBackup"), QStringLiteral("add"), QStringLiteral("int"), db);
        AlteraColuna(QStringLiteral("not"), p, QStringLiteral("QtdeDiasGuardaBkp"), QStringLiteral("add"), QStringLiteral("int"), db);
        AlteraColuna(QString(), p, QStringLiteral("DiretorioBackupAlternativo"), QStringLiteral("Drop Column"), QString(), db);
        ExecutaSql(QStringLiteral("update Parametros set UltimoBkp = coalesce(UltimoBkp, '1900-01-01 00:00:00'), "
                                  "UltimoAvisoBackup = coalesce(UltimoBkp, '1900-01-01 00:00:00'), "
                                  "QtdeHorasVerificacaoBackup = 12, QtdeDiasGuardaBkp = 0"),
                   db);
        // Reloads the cached parameters so later reads see the new columns; 'intervalo' is set by
        // hand to the 12 just written.
        Parametros::CarregaParametros(db);
        intervalo = 12;
        t = leTempos(db, true);
        // The columns still cannot be read, so this round stops without opening the screen.
        if (!t.horas || !t.minutos)
            return;
    }
    // The hours and minutes are narrowed to int for the rule.
    if (BackupDevido(intervalo, static_cast<int>(*t.horas), static_cast<int>(*t.minutos)))
        AbreTela<TFormBackUp>();
}
