/*
 * Implements the selection dialog. A ConjuntoRegistros owned by the dialog feeds a PesquisaLista
 * in selection mode, and a PainelPesquisa shows the search box and grid over it. The
 * DefinicaoSelecao supplies the table, columns, filters and search options, and names which
 * columns go to the session's exchange slots. Selecionar, Cancelar and Cadastrar each clear the
 * slots first, and only Selecionar refills them. The list is first loaded when the dialog is
 * shown, not in the constructor.
 */
#include "TFormSel.h"
#include "ConjuntoRegistros.h"
#include "GanchosAcesso.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "Sessao.h"
#include "TFormCadastro.h"
#include "Telas.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormSel::TFormSel(const DefinicaoSelecao &d, QWidget *parent, const QSqlDatabase &db)
    : QDialog(parent), def(d)
{
    setWindowTitle(def.titulo);
    lista = new ConjuntoRegistros(db, this);
    PesquisaLista::Definicao p;
    p.modo = PesquisaLista::Modo::Selecao;
    p.tabela = def.tabela;
    // The key is the first exchange column, or the first listed column when there are no exchange
    // columns; with neither, it is an empty string.
    p.chave = def.areaTroca.value(0, def.colunas.isEmpty() ? QString() : def.colunas.first().coluna);
    p.colunas = def.colunas;
    p.outrasColunas = def.areaTroca;
    p.restricao = def.restricao;
    p.condicaoExtra = def.condicaoExtra;
    p.colunaBusca = def.colunaBusca;
    p.arquivoModoTeste = def.arquivoModoTeste;
    // The dialog owns the PesquisaLista through unique_ptr, while the list and the panel are Qt
    // children of the dialog.
    pesquisa = std::make_unique<PesquisaLista>(lista, p);

    PainelPesquisa::Opcoes o;
    o.intervalo = def.intervaloBusca;
    o.maiusculas = def.maiusculas;
    o.tamanhoMaximo = def.tamanhoMaximo;
    o.filtraTeclas = def.filtraTeclas;
    o.rotulo = def.rotuloBusca;
    painel = new PainelPesquisa(pesquisa.get(), def.colunas, o, this);

    selecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    selecionar->setObjectName(QStringLiteral("btSelecionar"));
    selecionar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(selecionar);
    botoes->addWidget(cancelar);
    botoes->addStretch(1);
    // autoDefault is off so that Enter keeps choosing Selecionar rather than C&adastrar.
    if (def.criaCadastro) {
        cadastrar = new QPushButton(QStringLiteral("C&adastrar"), this);
        cadastrar->setObjectName(QStringLiteral("btCadastrar"));
        cadastrar->setAutoDefault(false);
        botoes->addWidget(cadastrar);
        connect(cadastrar, &QPushButton::clicked, this, &TFormSel::Cadastrar);
    }
    auto *l = new QVBoxLayout(this);
    l->addWidget(painel, 1);
    l->addLayout(botoes);
    if (def.tamanho.isValid())
        resize(def.tamanho);

    connect(selecionar, &QPushButton::clicked, this, &TFormSel::Selecionar);
    connect(cancelar, &QPushButton::clicked, this, &TFormSel::Cancelar);
    // Choosing a row in the panel selects it exactly as the button does.
    connect(painel, &PainelPesquisa::linhaEscolhida, this, &TFormSel::Selecionar);
}

// The destructor body runs while the list is still alive as a child, so it can be closed here.
TFormSel::~TFormSel() { lista->Fecha(); }

void TFormSel::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A dialog with no object name takes one derived from its class, and that name is passed to
    // the list on every show.
    if (objectName().isEmpty())
        setObjectName(NomeTela(*metaObject()));
    lista->DefineTela(objectName());
    // Only the first show schedules the initial load, after def.intervaloInicial, and only if the
    // list is not already open. Later shows just return focus to the search box.
    if (primeiraAtivacao && !lista->Aberto())
        painel->Agenda(def.intervaloInicial);
    primeiraAtivacao = false;
    painel->FocaBusca();
}

void TFormSel::Selecionar()
{
    Sessao::LimpaAreaTroca();
    // Slot i+1 gets exchange column i, so column 0 goes to slot 1, and at most 10 columns are
    // copied. A closed or empty list, or no current row, still accepts the dialog, with the slots
    // left cleared.
    if (lista->Aberto() && !lista->Vazio() && lista->Linha() >= 0)
        for (int i = 0; i < def.areaTroca.size() && i < 10; ++i)
            Sessao::AreaTroca(i + 1) = lista->Valor(def.areaTroca.at(i));
    accept();
}

void TFormSel::Cancelar()
{
    Sessao::LimpaAreaTroca();
    reject();
}

void TFormSel::Cadastrar()
{
    Sessao::LimpaAreaTroca();
    // Without a factory or the 'V' permission on the registry screen, nothing happens and the
    // dialog stays open, with the slots already cleared.
    if (!def.criaCadastro || !GanchosAcesso::Permite(def.telaCadastro, QStringLiteral("V")))
        return;
    TFormCadastro *tela = def.criaCadastro();
    if (!tela)
        return;
    // The screen stays hidden while it is prepared. If PreparaCadastro refuses the insertion, the
    // screen is deleted and the selection dialog stays open.
    tela->hide();
    if (!tela->PreparaCadastro(painel->CaixaBusca()->text(), pesquisa->ColunaBusca())) {
        delete tela;
        return;
    }
    AbreTelaModal(tela);
    // The selection dialog closes with ResultadoCadastro once AbreTelaModal returns.
    done(ResultadoCadastro);
}
