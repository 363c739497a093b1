// Pictures of the medical agenda as a user sees it, for a look at the layout after a
// change: the list beside one doctor's day with six appointments in three statuses,
// and an exam appointment with its booked exams. Not a test: run by hand, it writes PNG
// files into the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_agenda_medica /tmp/telas
#include "AmbienteTeste.h"
#include "AtendimentoTeste.h"
#include "BancoTeste.h"
#include "CampoBusca.h"
#include "Captura.h"
#include "ConjuntoRegistros.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "TFormAgendaMedica.h"
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

// Loads the clinic fixture and a day of appointments, then pictures the agenda listing before and
// after filtering on one doctor, and the maintenance page in edit mode. It returns 1 on setup
// failure, otherwise the count of failed saves.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    BancoTeste banco(QLatin1String(QSqlDatabase::defaultConnection));
    if (!banco.Valido() || !AtendimentoTeste::CriaTabelas(banco.db) || !AtendimentoTeste::Clinica(banco.db))
        return 1;
    AmbienteTeste ambiente;
    // Logged in as user 7, MARIA.
    ambiente.Entra(7, 1, QStringLiteral("MARIA"), QStringLiteral("MARIA RECEPÇÃO"));
    ambiente.FixaRelogio();   // 04/03/2026 10:20:30
    MensageiroRoteiro msg;
    // Shared column list; each row below appends its own values.
    const QString ins = QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedTipoAtendimento, AgMedStatus, "
                                       "AgMedDataInicio, AgMedDataFim, AgMedMedico, AgMedPaciente, AgMedObservacao) "
                                       "values ");
    // Doctor 10 has six appointments on 04/03/2026, two each in statuses R, C and P, and one of
    // them (5) has no patient. Appointment 7 belongs to doctor 11, so the doctor filter has a row
    // to drop. Appointment 3 gets three booked exams.
    const bool ok = ExecutaSql(
        QStringList{
            ins + QStringLiteral("(1, 'E', 'R', '2026-03-04 07:30:00', '2026-03-04 08:00:00', 10, 1, 'ADMISSIONAL')"),
            ins + QStringLiteral("(2, 'C', 'R', '2026-03-04 08:30:00', '2026-03-04 09:00:00', 10, 2, null)"),
            ins + QStringLiteral("(3, 'E', 'C', '2026-03-04 09:30:00', '2026-03-04 10:30:00', 10, 1, "
                                 "'PERIÓDICO - TRAZER EXAMES ANTERIORES')"),
            ins + QStringLiteral("(4, 'C', 'C', '2026-03-04 11:00:00', '2026-03-04 11:20:00', 10, 2, null)"),
            ins + QStringLiteral("(5, 'C', 'P', '2026-03-04 14:00:00', '2026-03-04 14:30:00', 10, null, "
                                 "'REUNIÃO COM A EMPRESA METALÚRGICA ALFA')"),
            ins + QStringLiteral("(6, 'E', 'P', '2026-03-04 16:00:00', '2026-03-04 17:15:00', 10, 1, 'DEMISSIONAL')"),
            ins + QStringLiteral("(7, 'C', 'P', '2026-03-04 09:00:00', '2026-03-04 09:30:00', 11, 2, null)"),
            QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (3, 1, 1)"),
            QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (3, 2, 2)"),
            QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (3, 3, 3)"),
        },
        banco.db);
    if (!ok)
        return 1;
    int falhas = 0;
    TFormAgendaMedica::AbreAtendimento = nullptr;
    {
        TFormAgendaMedica f(nullptr, banco.db);
        f.resize(1180, 700);
        f.show();
        Captura::Espera(300);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_lista_todos.png"));
        // Sets the doctor field to 10, fills in its name and filters, as a user choosing the
        // doctor would.
        f.FiltroMedico()->Codigo()->setText(QStringLiteral("10"));
        f.FiltroMedico()->AtualizaNome();
        f.Filtrar();
        // Appointment 3, the one with booked exams, is made current for the listing and
        // maintenance pictures.
        f.Registro()->Lista()->Localiza(QStringLiteral("AgMedCod"), 3);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_lista_dia.png"));
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        Captura::Espera(200);
        // The maintenance picture is taken in edit mode; Descartar then drops the unsaved edit.
        f.Registro()->Alterar();
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_manutencao.png"));
        f.Registro()->Descartar();
    }
    return falhas;
}
