/*
 * Defines the doctor selection over suppliers flagged ForMedico = 'S' and makes both name columns
 * share the free width. The stretching is applied at construction and again on every model reset,
 * since the sections are looked up by column name in the current model. The event override reruns
 * the search on each activation after the first.
 */
#include "TFormSelMedicos.h"
#include "ConjuntoRegistros.h"
#include "GradeRegistros.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include <QEvent>
#include <QHeaderView>

DefinicaoSelecao TFormSelMedicos::Definicao()
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um Médico");
    s.tabela = QStringLiteral("Fornecedores");
    s.restricao = QStringLiteral("ForMedico = 'S'");
    // the two names share the width the other columns leave
    s.colunas = {
        {QStringLiteral("ForCod"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("ForTipo"), QStringLiteral("F/J"), TipoDado::Texto, 2, 4},
        {QStringLiteral("ForNome"), QStringLiteral("Nome / Razão Social"), TipoDado::Texto, 2, 32},
        {QStringLiteral("ForNomeFantasia"), QStringLiteral("Nome Fantasia"), TipoDado::Texto, 2, 32},
        {QStringLiteral("ForMedicoCRM"), QStringLiteral("CRM"), TipoDado::Texto, 2, 16},
    };
    s.colunaBusca = QStringLiteral("ForNome");
    s.rotuloBusca = QStringLiteral("Procurar : Descrição");
    s.areaTroca = {QStringLiteral("ForCod"), QStringLiteral("ForNome"), QStringLiteral("ForNomeFantasia")};
    s.intervaloBusca = 500;
    s.tamanho = QSize(820, 440);
    return s;
}

TFormSelMedicos::TFormSelMedicos(QWidget *parent, const QSqlDatabase &db) : TFormSel(Definicao(), parent, db)
{
    // the two names share equally the width the other columns leave
    GradeRegistros *g = Painel()->Grade();
    auto divide = [g] {
        QHeaderView *h = g->horizontalHeader();
        // With the last-section stretch off, the CRM column keeps its own width, and only the two
        // name sections grow, sharing the rest equally.
        h->setStretchLastSection(false);
        for (const char *c : {"ForNome", "ForNomeFantasia"})
            if (const int s = g->SecaoDaColuna(QLatin1String(c)); s >= 0)
                h->setSectionResizeMode(s, QHeaderView::Stretch);
    };
    connect(g->model(), &QAbstractItemModel::modelReset, g, divide);
    divide();
}

bool TFormSelMedicos::event(QEvent *evento)
{
    // back from another window: a doctor registered or changed meanwhile appears
    if (evento->type() == QEvent::WindowActivate) {
        // The first activation is the dialog opening with its list already loaded, so only later
        // activations reopen it, and only while the list is open.
        if (jaAtivado && Lista()->Aberto())
            Pesquisa()->Reabre();
        jaAtivado = true;
    }
    return TFormSel::event(evento);
}
