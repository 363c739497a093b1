/*
 * Window that merges cities into one kept city. The constructor builds the kept-city lookup, two
 * lists with move buttons, and the action buttons. Preenche loads every city into the available
 * list, and Move shifts the selected item between the lists. Unificar checks the choices, asks for
 * confirmation, passes the chosen codes to UnificacaoCidades::Unifica and reports its result.
 * After every call of Unifica the code is cleared and the lists are reloaded.
 */
#include "TFormUnificacaoCidades.h"
#include "CampoBusca.h"
#include "Dialeto.h"
#include "FiltrosEdicao.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "TFormSelCidade.h"
#include "UnificacaoCidades.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// This is both the window's object name and the screen name passed to each of its SQL calls.
const QString NomeTelaUnificacao = QStringLiteral("FormUnificacaoCidades");
} // namespace

TFormUnificacaoCidades::TFormUnificacaoCidades(QWidget *parent, const QSqlDatabase &banco)
    : QWidget(parent), db(banco)
{
    setObjectName(NomeTelaUnificacao);
    setWindowTitle(QStringLiteral("Unificação de cidades"));
    // The window deletes itself when it closes, so Sair ends its life.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grupo = new QGroupBox(QStringLiteral("Cidade Padrão"), this);
    grupo->setObjectName(QStringLiteral("gbCidadePadrao"));
    // the kept city: leaving the box shows the city's name; a choice in the dialog shows
    // the name, " - " and the UF
    const DefinicaoBusca b{.tabela = QStringLiteral("Cidades"),
        .chave = QStringLiteral("CidCodigo"),
        .nome = QStringLiteral("Nome"),
        .mensagem = QStringLiteral("Cidade não Cadastrada!"),
        .dialogo = [](const QSqlDatabase &banco) { return new TFormSelCidade(nullptr, banco); }};
    // CampoBusca creates the code box, the search button and the name label; the lines below only
    // rename and size those parts, and leave the lookup itself unchanged.
    cidade = new CampoBusca(b, grupo, db);
    codigo = cidade->Codigo();
    codigo->setObjectName(QStringLiteral("edCidCodigo"));
    // The code box takes at most nine characters and is ten average characters wide plus 8 pixels.
    codigo->setMaxLength(9);
    codigo->setFixedWidth(codigo->fontMetrics().averageCharWidth() * 10 + 8);
    selecao = cidade->Botao();
    selecao->setObjectName(QStringLiteral("btSelCidade"));
    selecao->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    selecao->setToolTip(QStringLiteral("Selecione uma cidade"));
    nome = cidade->Nome();
    nome->setObjectName(QStringLiteral("lbNomeCidade"));
    nome->setMinimumWidth(300);
    auto *lg = new QHBoxLayout(grupo);
    lg->addWidget(cidade);

    // Builds a titled box around a new list and returns the box; the list pointer is written
    // through the reference, which is how disponiveis and escolhidas get set.
    auto lista = [this](const char *objeto, const QString &titulo, QListWidget *&w) {
        auto *caixa = new QGroupBox(titulo, this);
        caixa->setObjectName(QLatin1String(objeto) + QStringLiteral("Grupo"));
        w = new QListWidget(caixa);
        w->setObjectName(QLatin1String(objeto));
        w->setMinimumSize(280, 300);
        auto *l = new QVBoxLayout(caixa);
        l->addWidget(w);
        return caixa;
    };
    QGroupBox *caixaDisponiveis = lista("lbDisponiveis", QStringLiteral("Cidades Disponíveis "), disponiveis);
    QGroupBox *caixaEscolhidas = lista("lbEscolhidas", QStringLiteral("Cidades Escolhidas"), escolhidas);
    escolhe = new QPushButton(QStringLiteral(">"), this);
    escolhe->setObjectName(QStringLiteral("btEscolhe"));
    escolhe->setToolTip(QStringLiteral("Escolher a cidade"));
    devolve = new QPushButton(QStringLiteral("<"), this);
    devolve->setObjectName(QStringLiteral("btDevolve"));
    devolve->setToolTip(QStringLiteral("Devolver a cidade"));
    for (QPushButton *b : {escolhe, devolve}) {
        b->setFixedWidth(40);
        // autoDefault is off for each button, so none of them turns into the default button when
        // it takes focus.
        b->setAutoDefault(false);
    }
    auto *meio = new QVBoxLayout;
    meio->addStretch(1);
    meio->addWidget(escolhe);
    meio->addWidget(devolve);
    meio->addStretch(1);
    auto *listas = new QHBoxLayout;
    listas->addWidget(caixaDisponiveis, 1);
    listas->addLayout(meio);
    listas->addWidget(caixaEscolhidas, 1);

    unificar = new QPushButton(QStringLiteral("Unificar"), this);
    unificar->setObjectName(QStringLiteral("btUnificar"));
    sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btSair"));
    for (QPushButton *b : {unificar, sair}) {
        b->setMinimumWidth(90);
        b->setAutoDefault(false);
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(unificar);
    botoes->addWidget(sair);

    auto *l = new QVBoxLayout(this);
    l->addWidget(grupo);
    // Only the row with the lists gets extra height, with stretch 1.
    l->addLayout(listas, 1);
    l->addLayout(botoes);

    // A choice made in the dialog rewrites the label as name, " - " and UF, such as "Campinas -
    // SP"; fields are counted from 1, so r[1] is Nome and r[2] is UF.
    connect(cidade, &CampoBusca::escolhido, this, [this](qint64 c) {
        const TRetornaSQLCampos r = RetornaSqlCampos(
            QStringLiteral("select Nome, UF from Cidades where CidCodigo = %1").arg(c), {.db = db, .tela = NomeTelaUnificacao});
        nome->setText(r[1].trimmed() + QStringLiteral(" - ") + r[2].trimmed());
    });
    connect(escolhe, &QPushButton::clicked, this, [this] { Move(disponiveis, escolhidas); });
    connect(devolve, &QPushButton::clicked, this, [this] { Move(escolhidas, disponiveis); });
    connect(unificar, &QPushButton::clicked, this, &TFormUnificacaoCidades::Unificar);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    // The lists are filled once, after every widget exists.
    Preenche();
}

void TFormUnificacaoCidades::Preenche()
{
    disponiveis->clear();
    escolhidas->clear();
    // Each city comes back as one line "code|UF - name", such as "42|SP - Campinas"; coalesce
    // stops a null UF or name from making the whole concatenation null.
    const QString sep = QStringLiteral("\n");
    bool ok = false;
    const QString linhas = RetornaSqlLista(
        QStringLiteral(
            "select cast(CidCodigo as varchar(12)) || '|' || coalesce(UF, '') || ' - ' || coalesce(Nome, '') "
            "from Cidades order by UF, Nome"),
        sep, {.db = db, .tela = NomeTelaUnificacao, .ok = &ok});
    // When the query fails, both lists stay empty.
    if (!ok)
        return;
    for (const QString &linha : linhas.split(sep, Qt::SkipEmptyParts)) {
        // The text before the first bar is the code, and a line whose code is not an integer is
        // skipped. The code and the text after the bar go to TextoItem, which forms the item.
        const int barra = linha.indexOf(QLatin1Char('|'));
        const auto c = InteiroSQL(linha.left(barra));
        if (c)
            disponiveis->addItem(UnificacaoCidades::TextoItem(*c, linha.mid(barra + 1)));
    }
}

void TFormUnificacaoCidades::Move(QListWidget *de, QListWidget *para)
{
    const int linha = de->currentRow();
    // Nothing moves unless the current item is also selected, so a row that is current but
    // unselected is ignored.
    if (linha < 0 || !de->currentItem() || !de->currentItem()->isSelected())
        return;
    // takeItem removes the item from the source and addItem appends it to the end of the target,
    // so each city is in exactly one list.
    para->addItem(de->takeItem(linha));
    if (de->count() > 0) {
        // The current row stays at the same position, or moves to the new last row; moving row 4
        // of rows 0 to 4 leaves four rows and makes row 3 current.
        de->setCurrentRow(qMin(linha, de->count() - 1));
    }
}

// The lookup's own check validates the typed code.
bool TFormUnificacaoCidades::ConfereCodigo() { return cidade->Confere(); }

void TFormUnificacaoCidades::Unificar()
{
    // The checks run in order: at least one chosen city, then a kept-city code, then a numeric
    // code, then the user's confirmation. Each failure stops before anything is merged.
    if (escolhidas->count() == 0) {
        MsgAviso(QStringLiteral("Escolha no mínimo uma cidade que será unificada!"));
        disponiveis->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (codigo->text().trimmed().isEmpty()) {
        MsgAviso(QStringLiteral("Escolha a cidade padrão!"));
        codigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto padrao = InteiroSQL(codigo->text().trimmed());
    // A code that is not an integer goes to the lookup's check, and the merge stops.
    if (!padrao) {
        ConfereCodigo();
        return;
    }
    if (!MsgConfirma(QStringLiteral("Deseja realmente executar essa operação ?") + QuebraLinha()
                     + QStringLiteral("A mesma não poderá ser desfeita...")))
        return;
    // The codes are read back from each item's text; an item whose code cannot be read is left
    // out.
    QList<qint64> codigos;
    for (int i = 0; i < escolhidas->count(); ++i)
        if (const auto c = UnificacaoCidades::CodigoDoItem(escolhidas->item(i)->text()))
            codigos << *c;
    // Unifica receives the kept code and the chosen codes as they stand, and each result it
    // returns selects one message.
    switch (UnificacaoCidades::Unifica(*padrao, codigos, db, NomeTelaUnificacao)) {
    case UnificacaoCidades::Resultado::Unificadas:
        MsgAviso(QStringLiteral("Cidades unificadas com sucesso !"));
        break;
    case UnificacaoCidades::Resultado::SemCidadesEscolhidas:
        MsgAviso(QStringLiteral("A cidade padrão não pode ser unificada com ela mesma: nenhuma cidade foi unificada."));
        break;
    case UnificacaoCidades::Resultado::PadraoInexistente:
        MsgAviso(QStringLiteral("Cidade não Cadastrada!") + QuebraLinha() + QStringLiteral("Nenhuma cidade foi unificada."));
        break;
    case UnificacaoCidades::Resultado::NadaAUnificar:
        MsgAviso(QStringLiteral("As cidades escolhidas não estão mais cadastradas: nenhuma cidade foi unificada."));
        break;
    case UnificacaoCidades::Resultado::Falha:
        // the failed statement was logged and shown; nothing was changed
        break;
    }
    // The kept code and name are cleared and the lists reloaded whatever the result, so the lists
    // show the cities as they are now.
    codigo->clear();
    nome->clear();
    Preenche();
}
