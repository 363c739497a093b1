/*
 * Builds a generic registry screen from a DefinicaoCadastro, driven by a RegistroEditavel. It has
 * a search tab over the record list and a maintenance tab with the field editors, a toolbar and an
 * audit button. Signals from the record steer the screen. Starting an edit jumps to the
 * maintenance page, hides the other tabs and enables the registered panels; ending the edit
 * reverses this. Panels are enabled through habilitaConteudo, which keeps tab bars and
 * "sempreAtivo" widgets usable. Child pages follow the parent's current row. The screen watches
 * the window holding it, an MDI frame or dialog, for activation, close and Escape, and asks the
 * record whether closing is allowed.
 */
#include "TFormCadastro.h"
#include "ConjuntoRegistros.h"
#include "GradeRegistros.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "TFormMostraAuditoria.h"
#include "TFrameDBToolBar.h"
#include "Telas.h"
#include "VinculoCampos.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormCadastro::TFormCadastro(const DefinicaoCadastro &d, QWidget *parent, const QSqlDatabase &db)
    : QWidget(parent)
{
    setWindowTitle(d.titulo);
    registro = new RegistroEditavel(d, db, this);
    campos = new VinculoCampos(registro, this);
    // The record validates the editors through this callback into the field bindings.
    registro->conferenciaCampos = [this] { return campos->Confere(); };

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("pcCadastro"));

    // --- Listagem
    PainelPesquisa::Opcoes o;
    o.intervalo = d.intervaloBusca;
    o.limpaAoFocar = d.limpaBuscaAoFocar;
    o.rotulo = d.rotuloBusca;
    o.intervaloData = d.intervaloBuscaData;
    // The panel is created without a parent; addTab reparents it into the tab widget.
    pesquisa = new PainelPesquisa(registro->Pesquisa(), d.lista, o);
    paginaListagem = pesquisa;
    paginaListagem->setObjectName(QStringLiteral("tsListagem"));
    paginas->addTab(paginaListagem, QStringLiteral("Listagem"));

    // --- Manutenção
    paginaManutencao = new QWidget;
    paginaManutencao->setObjectName(QStringLiteral("tsManutencao"));
    painelCampos = new QFrame(paginaManutencao);
    painelCampos->setObjectName(QStringLiteral("pnCampos"));
    static_cast<QFrame *>(painelCampos)->setFrameShape(QFrame::StyledPanel);
    auto *rodape = new QFrame(paginaManutencao);
    rodape->setObjectName(QStringLiteral("pnBotoes"));
    rodape->setFrameShape(QFrame::StyledPanel);
    barra = new TFrameDBToolBar(rodape);
    barra->DefineRegistro(registro);
    barra->MostraNavegacao(d.navegacao);
    botaoAuditoria = new QToolButton(rodape);
    botaoAuditoria->setObjectName(QStringLiteral("btAuditoria"));
    botaoAuditoria->setToolTip(QStringLiteral("Auditoria"));
    botaoAuditoria->setStatusTip(QStringLiteral("Auditoria"));
    botaoAuditoria->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    botaoAuditoria->setIconSize(QSize(16, 16));
    botaoAuditoria->setAutoRaise(true);
    botaoAuditoria->setFocusPolicy(Qt::NoFocus);
    linhaRodape = new QHBoxLayout(rodape);
    linhaRodape->setContentsMargins(4, 4, 4, 4);
    linhaRodape->addWidget(barra);
    linhaRodape->addStretch(1);
    linhaRodape->addWidget(botaoAuditoria, 0, Qt::AlignBottom);
    auto *lm = new QVBoxLayout(paginaManutencao);
    lm->setContentsMargins(6, 6, 6, 6);
    lm->addWidget(painelCampos);
    lm->addStretch(1);
    lm->addWidget(rodape);
    paginas->addTab(paginaManutencao, QStringLiteral("Manutenção"));
    // With no key, the record is a single row. The list tab is removed but the panel stays a
    // hidden child of this screen, so it is still owned and deleted with it.
    if (d.chave.isEmpty()) {
        // one row: no list, the record itself
        paginas->removeTab(paginas->indexOf(paginaListagem));
        paginaListagem->setParent(this);
        paginaListagem->hide();
        barra->ModoRegistroUnico();
    }
    // Editors must exist before the panel is registered, so that the initial disabling reaches
    // them. The screen starts disabled as if browsing.
    constroiCampos();
    RegistraPainel(painelCampos);
    habilitaPaineis(false);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(paginas);
    if (d.tamanho.isValid())
        resize(d.tamanho);

    temporizadorLista = new QTimer(this);
    temporizadorLista->setObjectName(QStringLiteral("tmLista"));
    // Single-shot and checked with isActive in ativada, so repeated activations run at most one
    // pending search. The search runs only if the list is still closed when the timer fires.
    temporizadorLista->setSingleShot(true);
    temporizadorLista->setInterval(50);
    connect(temporizadorLista, &QTimer::timeout, this, [this] {
        if (!registro->Lista()->Aberto())
            pesquisa->Executa();
    });

    connect(paginas, &QTabWidget::currentChanged, this, &TFormCadastro::paginaMudou);
    // Switching pages triggers paginaMudou, which loads the chosen row into the maintenance page.
    connect(pesquisa, &PainelPesquisa::linhaEscolhida, this, [this] { paginas->setCurrentWidget(paginaManutencao); });
    connect(registro, &RegistroEditavel::edicaoIniciada, this, [this] {
        paginas->setCurrentWidget(paginaManutencao);
        MostraAbas(paginas, false);
        habilitaPaineis(true);
    });
    connect(registro, &RegistroEditavel::edicaoEncerrada, this, [this] {
        habilitaPaineis(false);
        MostraAbas(paginas, true);
    });
    connect(registro, &RegistroEditavel::focoPedido, this, &TFormCadastro::focaCampo);
    connect(botaoAuditoria, &QToolButton::clicked, this, &TFormCadastro::MostraAuditoria);
}

TFormCadastro::~TFormCadastro()
{
    // The watched window can outlive this screen, for example an MDI frame, so its filter is
    // removed here.
    if (janelaVigiada)
        janelaVigiada->removeEventFilter(this);
}

void TFormCadastro::constroiCampos()
{
    // a screen with a layout of its own places them itself
    campos->CriaEditores(painelCampos, registro->Definicao());
}

QWidget *TFormCadastro::Campo(const QString &coluna) const { return campos->Editor(coluna); }

QWidget *TFormCadastro::ConteinerCampo(const QString &coluna) const { return campos->Conteiner(coluna); }

// The label is found by matching its buddy to the editor. This returns null when either the editor
// or the label is missing.
QLabel *TFormCadastro::RotuloCampo(const QString &coluna) const
{
    QWidget *e = campos->Editor(coluna);
    if (!e)
        return nullptr;
    for (QLabel *l : painelCampos->findChildren<QLabel *>())
        if (l->buddy() == e)
            return l;
    return nullptr;
}

// Each row of column names becomes a grid row, with labels in even columns and editors in the next
// column. The last field of a row spans the rest of the grid. For rows {a,b} and {c}, largura is
// 4, so c sits at column 1 spanning 4 - 0 - 1 = 3 columns. Stretching the last column pushes the
// fields left. An unknown name leaves its two columns empty.
QWidget *TFormCadastro::GrupoCampos(const QString &titulo, const QString &nome, const QList<QStringList> &linhas) const
{
    QWidget *g = titulo.isEmpty() ? new QWidget : new QGroupBox(titulo);
    g->setObjectName(nome);
    auto *l = new QGridLayout(g);
    l->setHorizontalSpacing(8);
    if (titulo.isEmpty())
        l->setContentsMargins(0, 0, 0, 0);
    int largura = 0;
    for (const QStringList &r : linhas)
        largura = qMax(largura, int(r.size()) * 2);
    for (int i = 0; i < linhas.size(); ++i) {
        int coluna = 0;
        for (const QString &c : linhas.at(i)) {
            if (QLabel *r = RotuloCampo(c)) {
                r->setParent(g);
                l->addWidget(r, i, coluna, Qt::AlignRight);
            }
            if (QWidget *e = ConteinerCampo(c)) {
                const bool ultimo = c == linhas.at(i).last();
                l->addWidget(e, i, coluna + 1, 1, ultimo ? largura - coluna - 1 : 1, Qt::AlignLeft);
            }
            coluna += 2;
        }
    }
    l->setColumnStretch(largura - 1, 1);
    return g;
}

void TFormCadastro::AdicionaBotaoRodape(QAbstractButton *botao)
{
    botao->setFocusPolicy(Qt::NoFocus);
    // Index 1 is just after the toolbar, so each added button appears before those added earlier.
    // Adding A then B gives toolbar, B, A, stretch.
    linhaRodape->insertWidget(1, botao);
}

PaginaFilha *TFormCadastro::AdicionaFilho(const DefinicaoCadastro &d, const QString &titulo, QWidget *recipiente)
{
    // The child page gets its own editable record tied to this one, and shares its database.
    auto *f = new PaginaFilha(d, registro, nullptr, registro->Banco());
    filhas.append(f);
    if (recipiente) {
        if (!recipiente->layout())
            new QVBoxLayout(recipiente);
        recipiente->layout()->addWidget(f);
    } else {
        paginas->addTab(f, titulo);
    }
    // This is the tab that must be current for the child to be shown: the maintenance page when
    // embedded, otherwise the child's own tab.
    QWidget *pagina = recipiente ? paginaManutencao : f;
    RegistroEditavel *r = f->Registro();
    connect(r, &RegistroEditavel::edicaoIniciada, this, [this, pagina] {
        paginas->setCurrentWidget(pagina);
        MostraAbas(paginas, false);
    });
    connect(r, &RegistroEditavel::edicaoEncerrada, this, [this] {
        // Tabs come back only when the parent record itself has no edit pending.
        if (!registro->EdicaoPendente())
            MostraAbas(paginas, true);
    });
    // the rows follow the record shown while their page is in view
    connect(registro->Manutencao(), &ConjuntoRegistros::mudou, f, [this, f, pagina] {
        // Using f as the context drops this connection when the child page is destroyed.
        if (paginas->currentWidget() == pagina)
            f->Registro()->AcompanhaPai();
    });
    if (recipiente)
        f->setProperty("naManutencao", true);
    return f;
}

void TFormCadastro::MostraPaginasDe(QWidget *w)
{
    // A tab page's parent is the QStackedWidget inside a QTabWidget. Walking up from the widget
    // selects every visible enclosing tab, innermost first.
    for (QWidget *a = w; a; a = a->parentWidget()) {
        auto *pilha = qobject_cast<QStackedWidget *>(a->parentWidget());
        auto *abas = pilha ? qobject_cast<QTabWidget *>(pilha->parentWidget()) : nullptr;
        if (abas && abas->indexOf(a) >= 0 && abas->isTabVisible(abas->indexOf(a)))
            abas->setCurrentWidget(a);
    }
}

void TFormCadastro::AdicionaPagina(QWidget *pagina, const QString &titulo)
{
    paginas->addTab(pagina, titulo);
    RegistraPainel(pagina);
}

namespace {
bool temSempreAtivo(QWidget *w)
{
    // findChildren searches all descendants, not only direct children.
    for (QWidget *f : w->findChildren<QWidget *>())
        if (f->property("sempreAtivo").toBool())
            return true;
    return false;
}

// Enables or disables what a panel holds; the tab bars of sub-pages inside it stay
// usable, so a record being browsed can be read on every sub-page.
void habilitaConteudo(QWidget *w, bool habilita)
{
    if (auto *abas = qobject_cast<QTabWidget *>(w)) {
        // Tab bars stay clickable in every state; only the pages' contents follow habilita.
        abas->setEnabled(true);
        for (int i = 0; i < abas->count(); ++i)
            habilitaConteudo(abas->widget(i), habilita);
        return;
    }
    // a widget that only reads the record ("Ver no mapa") works in every state
    if (w->property("sempreAtivo").toBool())
        return;
    // Nothing nested needs special handling here, so the whole subtree is switched at once.
    if (!w->findChild<QTabWidget *>() && !temSempreAtivo(w)) {
        w->setEnabled(habilita);
        return;
    }
    // Disabling a parent would disable all its descendants, so the container stays enabled and
    // each direct child is decided on its own.
    w->setEnabled(true);
    for (QWidget *f : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        habilitaConteudo(f, habilita);
}
} // namespace

void TFormCadastro::RegistraPainel(QWidget *painel)
{
    paineis.append(painel);
    // The panel gets the current state immediately: enabled unless the record is browsing.
    habilitaConteudo(painel, registro->EstadoEdicao() != RegistroEditavel::Navegando);
}

void TFormCadastro::habilitaPaineis(bool habilita)
{
    // Entries that have become null are skipped.
    for (const auto &p : std::as_const(paineis))
        if (p)
            habilitaConteudo(p, habilita);
}

void TFormCadastro::paginaMudou(int indice)
{
    QWidget *pagina = paginas->widget(indice);
    // While an edit is in progress nothing is reloaded, so unsaved values are kept.
    if (pagina != paginaListagem && registro->EstadoEdicao() == RegistroEditavel::Navegando)
        registro->CarregaEscolhido();
    for (PaginaFilha *f : std::as_const(filhas))
        if (f == pagina || (pagina == paginaManutencao && f->property("naManutencao").toBool()))
            f->Registro()->AcompanhaPai();
}

void TFormCadastro::focaCampo(const QString &coluna)
{
    QWidget *editor = campos->Editor(coluna);
    if (!editor)
        return;
    // the page and the sub-page holding the field come to the front first
    MostraPaginasDe(editor);
    // This must come after MostraPaginasDe, because a widget on a hidden page cannot take focus.
    editor->setFocus(Qt::OtherFocusReason);
}

bool TFormCadastro::PreparaCadastro(const QString &texto, const QString &colunaBusca)
{
    paginas->setCurrentWidget(paginaManutencao);
    registro->GaranteAberto();
    // This returns false when the record refuses to start an insert; the search text is then not
    // applied.
    if (!registro->Incluir())
        return false;
    // The search text prefills the named column only when the maintenance set has that column.
    if (!colunaBusca.isEmpty() && registro->Manutencao()->TemColuna(colunaBusca))
        registro->DefineValor(colunaBusca, texto);
    return true;
}

void TFormCadastro::MostraAuditoria()
{
    if (!registro->AuditoriaDisponivel())
        return;
    const QStringList t = registro->TextosAuditoria();
    // value() yields empty strings when fewer than four texts are returned.
    AbreTelaModal(new TFormMostraAuditoria(t.value(0), t.value(1), t.value(2), t.value(3), registro->Banco()));
}

void TFormCadastro::ativada()
{
    // A single-record screen reloads its row on each activation and skips the list.
    if (registro->Definicao().chave.isEmpty()) {
        registro->CarregaEscolhido();
        return;
    }
    if (!registro->Lista()->Aberto() && !temporizadorLista->isActive())
        temporizadorLista->start();
    if (registro->Manutencao()->EstadoAtual() == ConjuntoRegistros::Estado::Inserindo)
        focaCampo(registro->PrimeiroCampo());
    // Rereading happens only on the maintenance page, while browsing, with a row present.
    if (registro->Definicao().releAoAtivar && paginas->currentWidget() == paginaManutencao
        && registro->EstadoEdicao() == RegistroEditavel::Navegando && registro->Manutencao()->Aberto()
        && !registro->Manutencao()->Vazio())
        registro->Rele();
}

bool TFormCadastro::event(QEvent *evento)
{
    // a screen that is itself the window (no frame around it) hears its own activation
    if (evento->type() == QEvent::WindowActivate && janelaVigiada == this)
        ativada();
    return QWidget::event(evento);
}

void TFormCadastro::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // An unnamed screen takes a name derived from its class, which the record then uses.
    if (objectName().isEmpty())
        setObjectName(NomeTela(*metaObject()));
    registro->DefineNomeTela(objectName());
    // a screen may have laid sub-pages on its panels after they were first disabled
    habilitaPaineis(registro->EstadoEdicao() != RegistroEditavel::Navegando);
    // the window that gets activated: the MDI frame, or the top-level window (a
    // dialog when the screen is shown modally)
    QWidget *janela = window();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w)) {
            janela = w;
            break;
        }
    // The filter is installed only when the window changes, so repeated shows do not stack
    // filters. When the screen is its own window, event handles activation instead.
    if (janela != janelaVigiada) {
        if (janelaVigiada)
            janelaVigiada->removeEventFilter(this);
        janelaVigiada = janela;
        if (janela != this)
            janela->installEventFilter(this);
    }
    // This runs on every show as well as on each activation.
    ativada();
}

bool TFormCadastro::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == janelaVigiada) {
        switch (evento->type()) {
        case QEvent::WindowActivate:
            ativada();
            break;
        case QEvent::Close:
            // shown inside a dialog (modal registry): the dialog's close asks too
            if (!qobject_cast<QMdiSubWindow *>(janelaVigiada) && !registro->PodeFecharTudo()) {
                evento->ignore();
                return true;
            }
            break;
        case QEvent::KeyPress:
            // Escape in a dialog is always consumed, so the dialog's own Escape handling never
            // runs. The dialog is rejected only when the record allows closing.
            if (qobject_cast<QDialog *>(janelaVigiada) && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
                if (registro->PodeFecharTudo())
                    static_cast<QDialog *>(janelaVigiada.data())->reject();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFormCadastro::closeEvent(QCloseEvent *evento)
{
    // The record can veto the close, for example with unsaved changes, and then the window stays
    // open.
    if (!registro->PodeFecharTudo()) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}
