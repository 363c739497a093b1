// Pictures of the doctor closing statement "Detalhado" for a look at its layout after a
// change: the preview and the statement as PDF (look at it with pdftoppm). Not a test:
// run by hand on the clinic of the statement tests (SQLite unless QVX_TESTE_MOTOR says
// otherwise), it writes into the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_espelho_medico /tmp/telas
#include "../billing/FechamentosTeste.h"
#include "Captura.h"
#include "ExportaRelatorio.h"
#include "TFormRelFechamento.h"
#include "TFormVisualizacao.h"
#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    FechamentosTeste t;
    if (!t.prepara() || !t.clinicaDeEspelhos())
        return 1;
    FiltroEspelho f;
    f.detalhado = true;
    Relatorio r;
    bool ok = MontaEspelho(TipoFechamento::Medico, f, t.db(), QStringLiteral("Fechamento - Médico"), r);
    ok = ok && ExportaPdf(r, pasta + QStringLiteral("/espelho_medico_detalhado.pdf")).isEmpty();
    if (ok) {
        TFormVisualizacao *previa = PreparaRelatorioJanela(r, QStringLiteral("Fechamento - Médico"));
        previa->resize(1200, 850);
        Captura::Espera(300);
        ok = previa->grab().save(pasta + QStringLiteral("/espelho_medico_detalhado_previa.png"));
        previa->close();
    }
    t.encerra();
    return ok ? 0 : 1;
}
