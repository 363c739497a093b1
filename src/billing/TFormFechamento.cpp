/*
 * Builds the closings screen (company or doctor) on the generic registration form, from the
 * definition of CadastroFechamentos. The owner field gets a search dialog that depends on the
 * kind, and a hook shared with the definition lets leaving the owner field switch the date fields
 * on. The listing's Fechamento button opens TFormFechamentoLote for a base date, and ExecutaLote
 * passes that date to Fechamentos::FechaEmLote, writes the statements to a file and adds the new
 * codes to the listing. The Atendimentos tab shows the chosen closing's header, and printing
 * passes its owner and date to the report through the session swap area.
 */
#include "TFormFechamento.h"
#include "CadastroFechamentos.h"
#include "ConjuntoRegistros.h"
#include "GanchosAcesso.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "RegrasFechamento.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Sistema.h"
#include "TFormRelFechamento.h"
#include "TFormSel.h"
#include "TFormSelMedicos.h"
#include "TFormSelEmpresa.h"
#include "Telas.h"
#include "TextosTelas.h"
#include "Validacoes.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// The definition is built in the base-class initializer, before the screen can hand out 'this'. So
// its field-exit rule calls through this shared object, and the screen's constructor body fills in
// the callback later.
struct Ganchos {
    std::function<void()> donoDeixado;
};

// Only the owner field's search dialog is replaced. The field-exit rule is wrapped so that the
// definition's own rule runs first, and the hook runs only for the owner column, compared without
// regard to case.
DefinicaoCadastro definicaoTela(TipoFechamento tipo, const QSqlDatabase &db, const std::shared_ptr<Ganchos> &g)
{
    DefinicaoCadastro d = CadastroFechamentos::Definicao(tipo, db);
    const QString dono = Fechamentos::NomesDe(tipo).dono;
    for (CampoCadastro &c : d.campos) {
        if (c.Nome() != dono)
            continue;
        if (tipo == TipoFechamento::Empresa)
            c.busca.dialogo = [](const QSqlDatabase &b) { return new TFormSelEmpresa(nullptr, b); };
        else
            c.busca.dialogo = [](const QSqlDatabase &b) { return new TFormSelMedicos(nullptr, b); };
    }
    // The previous rule is captured by value, so the wrapper calls it and not itself.
    auto regra = d.aoSairDoCampo;
    d.aoSairDoCampo = [regra, g, dono](RegistroEditavel &r, const QString &coluna) {
        regra(r, coluna);
        // The hook is empty until the screen's constructor sets it, so a field exit before that
        // point skips it.
        if (coluna.compare(dono, Qt::CaseInsensitive) == 0 && g->donoDeixado)
            g->donoDeixado();
    };
    return d;
}

} // namespace

// --- the bulk closing's window ------------------------------------------------------------

TFormFechamentoLote::TFormFechamentoLote(TipoFechamento t, QWidget *parent) : QDialog(parent), tipo(t)
{
    setObjectName(QStringLiteral("FormFechamentoLote"));
    setWindowTitle(t == TipoFechamento::Empresa ? QStringLiteral("Fechamento - Empresa") : QStringLiteral("Fechamento - Médico"));
    auto *texto = new QLabel(
        t == TipoFechamento::Empresa
            ? QStringLiteral("Ao confirmar está operação, o sistema irá fazer o fechamento de todas as empresas que ainda "
                             "não tiveram fechamento até a data base abaixo.")
            : QStringLiteral("Ao confirmar está operação, o sistema irá fazer o fechamento de todos os médicos que ainda "
                             "não tiveram fechamento até a data base abaixo."),
        this);
    texto->setObjectName(QStringLiteral("lbTexto"));
    texto->setWordWrap(true);
    dataBase = new QLineEdit(this);
    dataBase->setObjectName(QStringLiteral("edDataBase"));
    dataBase->setInputMask(QStringLiteral("99/99/9999"));
    dataBase->setFixedWidth(90);
    dataBase->setText(Relogio::Hoje().toString(QStringLiteral("dd/MM/yyyy")));
    auto *botaoOk = new QToolButton(this);
    botaoOk->setObjectName(QStringLiteral("btOk"));
    botaoOk->setText(QStringLiteral("OK"));
    botaoOk->setToolTip(QStringLiteral("OK"));
    auto *cancelar = new QToolButton(this);
    cancelar->setObjectName(QStringLiteral("btCancelar"));
    cancelar->setText(QStringLiteral("Cancelar"));
    cancelar->setToolTip(QStringLiteral("Cancelar"));
    ok = botaoOk;
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Data base"), this));
    linha->addWidget(dataBase);
    linha->addStretch(1);
    linha->addWidget(botaoOk);
    linha->addWidget(cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(texto);
    l->addLayout(linha);
    resize(420, 130);
    connect(botaoOk, &QToolButton::clicked, this, &TFormFechamentoLote::confirma);
    connect(cancelar, &QToolButton::clicked, this, &QDialog::reject);
}

// On an invalid date the focus goes back to the field and the dialog stays open. If the user
// declines the confirmation, the dialog also stays open and 'base' is left unchanged.
void TFormFechamentoLote::confirma()
{
    // a valid date, not later than today
    if (!ValidaData(dataBase->text(), true, false, true)) {
        dataBase->setFocus();
        return;
    }
    // The text is parsed with the same format that fills the field and that its mask allows.
    const QDate d = QDate::fromString(dataBase->text(), QStringLiteral("dd/MM/yyyy"));
    if (!MsgConfirma(tipo == TipoFechamento::Empresa ? QStringLiteral("Deseja fazer o fechamento de todas as empresas?")
                                                     : QStringLiteral("Deseja fazer o fechamento de todos os médicos?")))
        return;
    // 'base' is set just before accept, so Base() holds only a confirmed date.
    base = d;
    accept();
}

// --- the screen ---------------------------------------------------------------------------------

TFormFechamento::TFormFechamento(TipoFechamento t, QWidget *parent, const QSqlDatabase &banco)
    : TFormFechamento(t, parent, banco, std::make_shared<Ganchos>())
{
}

// The public constructor creates the Ganchos object, and this one passes it both to the base
// initializer and to the body. It is cast back with static_pointer_cast, so 'g' must hold a
// Ganchos.
TFormFechamento::TFormFechamento(TipoFechamento t, QWidget *parent, const QSqlDatabase &banco, std::shared_ptr<void> g)
    : TFormCadastro(definicaoTela(t, banco, std::static_pointer_cast<Ganchos>(g)), parent, banco), tipo(t), db(banco)
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    std::static_pointer_cast<Ganchos>(g)->donoDeixado = [this] { habilitaDatas(); };
    // the first listing 100 ms after the screen is shown
    TemporizadorLista()->setInterval(100);

    // the owner's code is read for the name, not shown
    GradeRegistros *grade = Pesquisa()->Grade();
    // SecaoDaColuna gives a negative section when the column is not in the grid, and then nothing
    // is hidden. The lambda is rerun on every model reset because a reset rebuilds the header.
    auto esconde = [grade, dono = n.dono] {
        const int s = grade->SecaoDaColuna(dono);
        if (s >= 0)
            grade->horizontalHeader()->setSectionHidden(s, true);
    };
    connect(grade->model(), &QAbstractItemModel::modelReset, grade, esconde);
    // This covers a model that is already loaded before any reset.
    esconde();

    // "Fechamento" under the listing: the bulk closing
    botaoLote = new QPushButton(QStringLiteral("Fechamento"), PaginaListagem());
    botaoLote->setObjectName(QStringLiteral("btFechamento"));
    // The button is placed only when the listing page uses a box layout.
    if (auto *l = qobject_cast<QBoxLayout *>(PaginaListagem()->layout())) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(botaoLote);
        linha->addStretch(1);
        l->addLayout(linha);
    }
    connect(botaoLote, &QPushButton::clicked, this, &TFormFechamento::abreLote);

    auto *imprime = new QToolButton;
    imprime->setObjectName(QStringLiteral("btImpressao"));
    imprime->setText(QStringLiteral("Imprimir"));
    imprime->setToolTip(QStringLiteral("Impressão de fechamentos"));
    imprime->setAutoRaise(true);
    AdicionaBotaoRodape(imprime);
    botaoImpressao = imprime;
    connect(imprime, &QToolButton::clicked, this, &TFormFechamento::ImprimeFechamento);

    // "Atendimentos": the closing's attendances, read only, with the closing's header
    atendimentos = AdicionaFilho(CadastroFechamentos::DefinicaoAtendimentos(tipo), QStringLiteral("Atendimentos"));
    cabecalho = new QLabel(atendimentos);
    cabecalho->setObjectName(QStringLiteral("lbCabecalho"));
    total = new QLabel(atendimentos);
    total->setObjectName(QStringLiteral("lbTotal"));
    // Only company closings show a total; for doctors the label stays hidden.
    total->setVisible(tipo == TipoFechamento::Empresa);
    if (auto *l = qobject_cast<QBoxLayout *>(atendimentos->layout())) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(cabecalho, 1);
        linha->addWidget(total);
        // Inserted at index 0, so the header row sits above the child listing.
        l->insertLayout(0, linha);
    }
    // The header is refreshed only when the attendances tab becomes current, so it shows the
    // record chosen at that moment.
    connect(Paginas(), &QTabWidget::currentChanged, this, [this] {
        if (Paginas()->currentWidget() == atendimentos)
            atualizaCabecalhoAtendimentos();
    });
    connect(Registro(), &RegistroEditavel::edicaoIniciada, this, &TFormFechamento::edicaoIniciada);
}

// The closing and due dates stay disabled until the owner has a non-null value. This runs when an
// inclusion starts and on each exit from the owner field.
void TFormFechamento::habilitaDatas()
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    const bool donoAceito = !Registro()->Valor(n.dono).isNull();
    for (const QString &c : {n.dataFechamento, n.dataVencimento})
        if (QWidget *w = ConteinerCampo(c))
            w->setEnabled(donoAceito);
}

// An inclusion frees the owner field. An existing closing is checked with
// CadastroFechamentos::Vinculados: with 0 links the owner and both dates can be edited, and with 3
// links all three are disabled.
void TFormFechamento::edicaoIniciada(bool inclusao)
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    if (inclusao) {
        if (QWidget *w = ConteinerCampo(n.dono))
            w->setEnabled(true);
        habilitaDatas();
        return;
    }
    // a closing that already took attendances keeps its owner and dates
    const qint64 vinculados = CadastroFechamentos::Vinculados(tipo, Registro()->Codigo(), db);
    const bool livre = vinculados == 0;
    for (const QString &c : {n.dono, n.dataFechamento, n.dataVencimento})
        if (QWidget *w = ConteinerCampo(c))
            w->setEnabled(livre);
}

void TFormFechamento::atualizaCabecalhoAtendimentos()
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    RegistroEditavel *r = Registro();
    // The record chosen in the listing is loaded before its code is read. A negative code means
    // that no closing is chosen, and then both labels are cleared.
    r->CarregaEscolhido();
    const qint64 codigo = r->Codigo();
    if (codigo < 0) {
        cabecalho->clear();
        total->clear();
        return;
    }
    QString nome;
    // The owner's name comes from the label "lbNome" plus the owner column inside the owner field.
    // Without that label the name stays empty.
    if (auto *campo = qobject_cast<QWidget *>(ConteinerCampo(n.dono)))
        if (auto *l = campo->findChild<QLabel *>(QStringLiteral("lbNome") + n.dono))
            nome = l->text();
    cabecalho->setText(QStringLiteral("Código: %1    %2: %3    Data do fechamento: %4")
                           .arg(QString::number(codigo), tipo == TipoFechamento::Empresa ? QStringLiteral("Empresa")
                                                                                        : QStringLiteral("Médico"),
                                nome, r->Valor(n.dataFechamento).toDateTime().toString(QStringLiteral("dd/MM/yyyy"))));
    if (tipo == TipoFechamento::Empresa) {
        qint64 centavos = 0;
        // When TotalEmpresa fails, the total label is set to empty text.
        total->setText(CadastroFechamentos::TotalEmpresa(codigo, db, &centavos)
                           ? QStringLiteral("Total: ") + RegrasFechamento::Dinheiro(centavos)
                           : QString());
    }
}

void TFormFechamento::abreLote()
{
    // Base() is read only when the dialog is accepted, which confirma does after validation and
    // the user's confirmation.
    TFormFechamentoLote janela(tipo, this);
    if (janela.exec() != QDialog::Accepted)
        return;
    ExecutaLote(janela.Base());
}

bool TFormFechamento::ExecutaLote(const QDate &base)
{
    const Fechamentos::ResultadoLote r = Fechamentos::FechaEmLote(tipo, base, db, objectName());
    // The statements are written to a file in the system folder even when the run failed, before
    // the result is checked.
    GravaArquivoTexto(r.comandos.join(QStringLiteral(";\n")),
                      Sistema::PastaSistema()
                          + (tipo == TipoFechamento::Empresa ? QStringLiteral("SQL_FechamentoEmpresas_01.sql")
                                                             : QStringLiteral("SQL_FechamentoMedicos_01.sql")),
                      true);
    if (!r.ok)
        return false;
    // Skipped owners are listed whether or not other closings were created. With no closings, the
    // "no closing" message follows.
    if (!r.ignorados.isEmpty()) {
        QStringList linhas{tipo == TipoFechamento::Empresa ? QStringLiteral("Empresas não fechadas:")
                                                           : QStringLiteral("Médicos não fechados:")};
        for (const Fechamentos::Ignorado &i : r.ignorados)
            linhas << QStringLiteral("%1 - %2: %3").arg(QString::number(i.dono), i.nome, i.motivo);
        MsgAviso(linhas.join(QLatin1Char('\n')));
    }
    if (r.codigos.isEmpty()) {
        MsgAviso(QStringLiteral("Não há fechamento para serem feitos!"));
        return true;
    }
    MsgAviso(QStringLiteral("Fechamento concluído com sucesso!"));
    // The created codes are added to the listing, and the chosen record is reloaded to show them.
    Registro()->Pesquisa()->IncluiCodigos(r.codigos);
    Registro()->CarregaEscolhido(true);
    return true;
}

void TFormFechamento::ImprimeFechamento()
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    RegistroEditavel *r = Registro();
    // Printing needs a saved closing shown while browsing, not one being edited, and the user's
    // "V" permission on the print screen.
    if (r->EstadoEdicao() != RegistroEditavel::Navegando || r->Codigo() < 0)
        return;
    const QString texto = tipo == TipoFechamento::Empresa ? TextosTelas::FechamentoEmpresaImpressao
                                                          : TextosTelas::FechamentoMedicoImpressao;
    if (!GanchosAcesso::Permite(texto, QStringLiteral("V")))
        return;
    // The swap area is cleared first. Slot 1 then holds the owner's code and slot 2 the closing's
    // date, without its time.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = r->Valor(n.dono);
    Sessao::AreaTroca(2) = r->Valor(n.dataFechamento).toDateTime().date();
    if (tipo == TipoFechamento::Empresa)
        AbreTela<TFormRelFechamentoEmpresa>(true);
    else
        AbreTela<TFormRelFechamentoMedico>(true);
}
