// Pictures of the price-table screens as a user sees them, for a look at the layout
// after a change: the company table's listing, header and prices, the "Repetir" window
// and the doctor table's prices. Not a test: run by hand, it writes PNG files into the
// folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_tabelaspreco /tmp/telas
#include "../billing/TabelasPrecoTeste.h"
#include "Captura.h"
#include "ConjuntoRegistros.h"
#include "GradeRegistros.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "TFormTabelaPrecoEmpresas.h"
#include "TFormTabelaPrecoMedicos.h"
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

// Seeds company and doctor price tables through the fixture, then pictures the company form's
// listing, maintenance page, prices and Repetir window, followed by the doctor form's pages. The
// exit codes tell the stages apart: 1 for a failed prepare, 2 for a failed seed, 3 for any failed
// picture.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    TabelasPrecoTeste t;
    if (!t.prepara())
        return 1;
    // Each seed helper takes its fields as one pipe-separated string, and the && chain stops at
    // the first one that fails. Company table 1 gets prices for exam types 1, 2 and 3, and doctor
    // table 1 for types 1 and 3.
    bool ok = t.tabelaEmpresa(QStringLiteral("1|10|2026-01-01|2026-03-31|F|25|10"))
              && t.tabelaEmpresa(QStringLiteral("2|11|2026-02-01|2026-07-31|A"))
              && t.tabelaEmpresa(QStringLiteral("3|10|2026-04-01|2026-09-30|F|25|10"))
              && t.precoEmpresa(1, 1, QStringLiteral("55.55")) && t.precoEmpresa(1, 2, QStringLiteral("1234.50"))
              && t.precoEmpresa(1, 3, QStringLiteral("80.00")) && t.tabelaMedico(QStringLiteral("1|5|2026-01-01|2026-06-30|20|5"))
              && t.precoMedico(1, 1, QStringLiteral("42.00"), 12, QStringLiteral("300.00"))
              && t.precoMedico(1, 3, QStringLiteral("25.00"), 0, QStringLiteral("0.00"));
    if (!ok)
        return 2;

    auto *e = new TFormTabelaPrecoEmpresas(nullptr, t.db());
    e->show();
    Captura::Espera(100);
    e->Registro()->Pesquisa()->DefineTodos(true);
    ok = Captura::Salva(e, pasta + QStringLiteral("/tabela_empresa_listagem.png"));
    // searched by the end of validity: the date box
    e->Pesquisa()->Grade()->tituloClicado(QStringLiteral("TPEDataFimVigencia"));
    // From here on ok is written after the call, so every picture is still taken after one fails.
    // With ok first, && would skip the remaining saves.
    ok = Captura::Salva(e, pasta + QStringLiteral("/tabela_empresa_listagem_data.png")) && ok;
    // Clicking the CliNome title puts the search back on the name column before the maintenance
    // pictures.
    e->Pesquisa()->Grade()->tituloClicado(QStringLiteral("CliNome"));
    e->Registro()->Lista()->Localiza(QStringLiteral("TPECod"), 1);
    e->Paginas()->setCurrentWidget(e->PaginaManutencao());
    ok = Captura::Salva(e, pasta + QStringLiteral("/tabela_empresa_manutencao.png")) && ok;
    e->Paginas()->setCurrentWidget(e->PaginaExames());
    ok = Captura::Salva(e, pasta + QStringLiteral("/tabela_empresa_exames.png")) && ok;
    // Exam type 2 is the row priced 1234.50 in table 1, and Alterar puts it in edit mode for the
    // picture.
    e->PaginaExames()->Registro()->Lista()->Localiza(QStringLiteral("TECodigo"), 2);
    e->PaginaExames()->Registro()->Alterar();
    ok = Captura::Salva(e, pasta + QStringLiteral("/tabela_empresa_exames_edicao.png")) && ok;
    e->PaginaExames()->Registro()->Descartar();
    e->Paginas()->setCurrentWidget(e->PaginaManutencao());
    // The date passed, 31/03/2026, is the last date in table 1's seed string. The doctor window
    // below gets 30/06/2026 from the doctor table's seed string in the same way.
    auto *janela = new TFormRepetirTabelaPreco(e, QDate(2026, 3, 31));
    janela->show();
    ok = Captura::Salva(janela, pasta + QStringLiteral("/tabela_empresa_repetir.png")) && ok;
    // The Repetir window is deleted right after its picture, before Incluir is used on its parent
    // form.
    delete janela;
    e->Registro()->Incluir();
    ok = Captura::Salva(e, pasta + QStringLiteral("/tabela_empresa_nova.png")) && ok;
    e->Registro()->Descartar();

    auto *m = new TFormTabelaPrecoMedicos(nullptr, t.db());
    m->show();
    Captura::Espera(100);
    m->Registro()->Pesquisa()->DefineTodos(true);
    m->Paginas()->setCurrentWidget(m->PaginaManutencao());
    ok = Captura::Salva(m, pasta + QStringLiteral("/tabela_medico_manutencao.png")) && ok;
    m->Paginas()->setCurrentWidget(m->PaginaExames());
    ok = Captura::Salva(m, pasta + QStringLiteral("/tabela_medico_exames.png")) && ok;
    auto *jm = new TFormRepetirTabelaPreco(m, QDate(2026, 6, 30));
    jm->show();
    ok = Captura::Salva(jm, pasta + QStringLiteral("/tabela_medico_repetir.png")) && ok;
    delete jm;
    // The two forms were created with no parent, so they are deleted by hand before encerra closes
    // the fixture.
    delete m;
    delete e;
    t.encerra();
    return ok ? 0 : 3;
}
