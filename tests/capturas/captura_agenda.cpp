// Pictures of the personal agenda and the telephone messages as a user sees them, for a
// look at the layout after a change. Not a test: run by hand, it writes PNG files into
// the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_agenda /tmp/telas
#include "AmbienteTeste.h"
#include "BancoTeste.h"
#include "Captura.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegistroEditavel.h"
#include "TFormAgenda.h"
#include "TFormRecadosTelefonicos.h"
#include "UsuariosTeste.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

// Builds the schema and sample data, then opens two forms at fixed sizes and saves two pictures of
// each. It exits with 1 when setup fails, otherwise with the number of pictures that failed to
// save.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    // The forms below are built with no database argument, and this database takes Qt's default
    // connection.
    BancoTeste banco(QLatin1String(QSqlDatabase::defaultConnection));
    // Any setup failure returns 1 before a single picture is taken.
    if (!banco.Valido() || !CriaTabelasAcesso(banco.db))
        return 1;
    for (const char *t : {"Agenda", "RecadosTelefonicos"})
        if (!CriaTabelaDefinida(QLatin1String(t), banco.db))
            return 1;
    MensageiroRoteiro msg;
    AmbienteTeste ambiente;
    // User 4 is logged in and owns every agenda entry and message inserted below. bruno (5) exists
    // in Usuarios but owns none of them.
    ambiente.Entra(4);
    ambiente.FixaRelogio();
    // Agenda entries in statuses P and O, with warnings 10 or 15 minutes before. One message is
    // unseen and unwarned ('N'), the other seen and warned ('S').
    const bool ok = InsereUsuario(4, QStringLiteral("ana"), QStringLiteral("ANA SOUZA"), {}, QStringLiteral("A"), 1, banco.db)
                    && InsereUsuario(5, QStringLiteral("bruno"), QStringLiteral("BRUNO LIMA"), {}, QStringLiteral("A"), 1, banco.db)
                    && ExecutaSql(
                        QStringList{
                            QStringLiteral("insert into Agenda (AgSeq, AgData, AgDataPrevTermino, AGStatus, AgUsuario, agDescricao, "
                                           "AGAvisarMinutosAntes) values (1, '2026-03-02 09:00:00', '2026-03-02 10:00:00', 'P', 4, "
                                           "'Ligar para a empresa Alfa sobre os exames periódicos', 10)"),
                            QStringLiteral("insert into Agenda (AgSeq, AgData, AgDataPrevTermino, AGStatus, AgUsuario, agDescricao, "
                                           "AGAvisarMinutosAntes) values (2, '2026-03-04 08:00:00', '2026-03-04 08:30:00', 'O', 4, "
                                           "'Conferir o fechamento', 10)"),
                            QStringLiteral("insert into Agenda (AgSeq, AgData, AgDataPrevTermino, AGStatus, AgUsuario, agDescricao, "
                                           "AGAvisarMinutosAntes) values (3, '2026-03-04 16:00:00', '2026-03-04 17:00:00', 'P', 4, "
                                           "'Reunião com o Dr. João', 15)"),
                            QStringLiteral("insert into RecadosTelefonicos (RTCod, RTData, CodUsuario, RTSolicitanteDesc, "
                                           "RTOpcaoResposta, RTObservacao, RTVisto, RTAvisado) values (1, '2026-03-04 09:10:00', 4, "
                                           "'MARIA - EMPRESA ALFA', '4', 'Retornar sobre o ASO do funcionário novo', 'N', 'N')"),
                            QStringLiteral("insert into RecadosTelefonicos (RTCod, RTData, CodUsuario, RTSolicitanteDesc, "
                                           "RTOpcaoResposta, RTObservacao, RTVisto, RTAvisado) values (2, '2026-03-03 15:00:00', 4, "
                                           "'DR. JOÃO', '3', '', 'S', 'S')"),
                        },
                        banco.db);
    if (!ok)
        return 1;
    // Each failed save adds 1 and the total becomes the exit code, so 0 means all four pictures
    // were written.
    int falhas = 0;
    {
        // Each form lives in its own block and is destroyed before the next one opens.
        TFormAgenda f;
        f.resize(800, 560);
        f.show();
        Captura::Espera(300);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_listagem.png"));
        // The second picture of each form is its maintenance page, showing the record that is
        // current in the listing.
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_manutencao.png"));
    }
    {
        TFormRecadosTelefonicos f;
        f.resize(760, 520);
        f.show();
        Captura::Espera(300);
        // The "all" box is ticked, then a second pause follows, so the listing picture is taken
        // with that filter on.
        f.CaixaTodos()->setChecked(true);
        Captura::Espera(300);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/recados_listagem.png"));
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/recados_manutencao.png"));
    }
    return falhas;
}
