// Pictures of the attendance report for a look at its layout after a change: the filter
// screen with a few filters filled, the preview, and the report as PDF (look at it with
// pdftoppm). Not a test: run by hand on the fixture of the report tests (SQLite unless
// QVX_TESTE_MOTOR says otherwise), it writes into the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_relatorio_atendimentos /tmp/telas
#include "../attendance/AtendimentosTeste.h"
#include "Captura.h"
#include "ExportaRelatorio.h"
#include "TFormRelConsultas.h"
#include "TFormVisualizacao.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    AtendimentosTeste f;
    if (!f.prepara())
        return 1;
    bool ok = true;
    {
        auto *tela = new TFormRelConsultas(nullptr, f.db());
        tela->show();
        tela->findChild<QLineEdit *>(QStringLiteral("edMedico"))->setText(QStringLiteral("30"));
        tela->findChild<QLineEdit *>(QStringLiteral("edEmpresa"))->setText(QStringLiteral("10"));
        tela->findChild<QLineEdit *>(QStringLiteral("edDataInicio"))->setText(QStringLiteral("01/03/2026"));
        tela->findChild<QLineEdit *>(QStringLiteral("edDataFim"))->setText(QStringLiteral("31/03/2026"));
        tela->findChild<QRadioButton *>(QStringLiteral("rbEmpresa"))->setChecked(true);
        ok = Captura::Salva(tela, pasta + QStringLiteral("/relatorio_atendimentos_filtros.png")) && ok;
        delete tela;
    }
    const ConsultaAtendimentos c = MontaConsultaAtendimentos(FiltroAtendimentos());
    QList<QSqlRecord> linhas;
    ok = ConsultaRelatorio(c.sql, c.valores, QStringLiteral("Relatório de atendimentos"), linhas, f.db()) && ok;
    const Relatorio r = MontaRelatorioAtendimentos(linhas, c.filtro);
    ok = ExportaPdf(r, pasta + QStringLiteral("/relatorio_atendimentos.pdf")).isEmpty() && ok;
    TFormVisualizacao *previa = PreparaRelatorioJanela(r, QStringLiteral("Relatório de atendimentos"));
    previa->resize(1200, 800);
    ok = Captura::Salva(previa, pasta + QStringLiteral("/relatorio_atendimentos_previa.png")) && ok;
    previa->close();
    f.encerra();
    return ok ? 0 : 1;
}
