/*
 * Defines the roles registry on top of TFormCadastro and adds two rights pages backed by
 * ModeloAutorizacoes. Definicao describes the Cargos table: its list, search, validations,
 * uniqueness, the reference from Usuarios and the deletion of the role's rows in CargosAut and
 * CargosAuditoria. A flag shared by two save hooks lets a role that was just inserted receive its
 * rights rows after it is written. The constructor adds the report buttons, "Duplicar cargo", the
 * per-role grid and the per-screen grid with its list of screens. Each page loads only when its
 * tab becomes current, and a save or deletion clears the per-role model so it is read again.
 */
#include "TFormCadCargos.h"
#include "AutorizacoesCargos.h"
#include "ConjuntoRegistros.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "PainelPesquisa.h"
#include "Permissoes.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "TFormRelAuditoriaAcesso.h"
#include "TFormRelListaCargos.h"
#include "Telas.h"
#include "TextosTelas.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A rights cell takes one key, S or N, raised to upper case.
class EditorDireito : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style option and index are ignored: every cell of the grid gets the same one-character
    // box, whose validator accepts only S or N in either case.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(pai);
        e->setMaxLength(1);
        e->setAlignment(Qt::AlignCenter);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[SsNn]")), e));
        // textEdited is emitted only for user edits, so replacing the text with its upper-case
        // form does not loop back; typing "n" leaves "N".
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) { e->setText(t.toUpper()); });
        return e;
    }
};

// Builds a grid over a rights model. Column 0 stretches with the width, and the loop fixes columns
// 1 to 4 at 70 pixels each. Selection is one cell at a time.
QTableView *CriaGrade(ModeloAutorizacoes *modelo, QWidget *pai, const QString &nome)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setItemDelegate(new EditorDireito(g));
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, so a user can press S or N on a cell without opening it first.
    g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                       | QAbstractItemView::EditKeyPressed);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 1; i < 5; ++i) {
        g->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Fixed);
        g->horizontalHeader()->resizeSection(i, 70);
    }
    g->setAlternatingRowColors(true);
    // the cursor never rests on the description column
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentChanged, g,
                     [g](const QModelIndex &atual) {
                         // Landing on column 0 by click or arrow moves the current index to column
                         // 1 of the same row, so typing always edits a rights cell.
                         if (atual.isValid() && atual.column() == 0)
                             g->setCurrentIndex(atual.siblingAtColumn(1));
                     });
    return g;
}

// Wraps a text in double quotes for the confirmation messages below.
QString Aspas(const QString &t) { return QLatin1Char('"') + t + QLatin1Char('"'); }

} // namespace

// Static so the base constructor can receive the definition before this object exists.
DefinicaoCadastro TFormCadCargos::Definicao()
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Cadastro de cargos");
    d.tela = TextosTelas::Cargos;
    d.tabela = QStringLiteral("Cargos");
    d.chave = QStringLiteral("CargoCodigo");
    d.tamanho = QSize(640, 460);
    d.lista = {{QStringLiteral("CargoCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
               {QStringLiteral("CargoDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 50}};
    d.colunaBusca = QStringLiteral("CargoDescricao");
    d.rotuloBusca = QStringLiteral("Descrição :");
    d.campos = {CampoCadastro::Codigo(QStringLiteral("CargoCodigo"), QStringLiteral("Código")),
                CampoCadastro::Texto(QStringLiteral("CargoDescricao"), QStringLiteral("Descrição"), 50).Maiusculas()};
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("CargoDescricao"),
                                                   QStringLiteral("Descrição do cargo deve ser informada !"))};
    // One uniqueness rule on the description alone, with its message; the third member is left
    // empty.
    d.unicos = {{{QStringLiteral("CargoDescricao")}, QStringLiteral("Cargo já cadastrado !"), {}}};
    // Shared by the two hooks below: dentroDaGravacao records whether the save is an insertion,
    // and depoisDeGravar reads the flag and clears it. The rights rows are therefore made only
    // after the record is written. Both lambdas hold the pointer, so the flag lives as long as
    // either copy of the definition.
    auto novo = std::make_shared<bool>(false);
    d.dentroDaGravacao = [novo](RegistroEditavel &r, qint64) {
        *novo = r.EstadoEdicao() == RegistroEditavel::Inserindo;
        return true;
    };
    // a new role gets a rights row ("N") for every screen
    d.depoisDeGravar = [novo](RegistroEditavel &r) {
        // With mostra false no message is shown, and the boolean answer is not used here.
        if (*novo)
            PermissoesTela(QString::fromLatin1(NovoUsuario), QStringLiteral("A"), false, -1, true, r.Banco());
        *novo = false;
    };
    d.areaTroca = {QStringLiteral("CargoCodigo"), QStringLiteral("CargoDescricao")};
    // A role referenced by any row of Usuarios.Cargo cannot be deleted; the message is split over
    // two lines.
    d.referencias = {{QStringLiteral("Usuarios"), QStringLiteral("Cargo"),
                      QStringLiteral("  Este cargo não pode ser excluído,") + QuebraLinha()
                          + QStringLiteral("pois ele está relacionado com um usuário !"),
                      {}}};
    // SQL run when a role is deleted, removing its rights rows and audit entries by role code. For
    // example, code 7 gives "Delete from CargosAut where CargoCodigo=7".
    d.exclusoesDependentes = [](qint64 codigo) {
        return QStringList{QStringLiteral("Delete from CargosAut       where CargoCodigo=%1").arg(codigo),
                           QStringLiteral("Delete from CargosAuditoria where CargoCodigo=%1").arg(codigo)};
    };
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    return d;
}

// Definicao() is evaluated before the base class is built, so the definition cannot rely on this
// object's members.
TFormCadCargos::TFormCadCargos(QWidget *parent, const QSqlDatabase &db) : TFormCadastro(Definicao(), parent, db)
{
    setObjectName(QStringLiteral("FormCadCargos"));
    // the commission column of the retail side; its field stays hidden here
    AlteraColuna(QStringLiteral("not"), QStringLiteral("Cargos"), QStringLiteral("Comissao"), QStringLiteral("add"),
                 QStringLiteral("char(1)"), db);

    // --- Listagem: the two reports
    if (auto *l = qobject_cast<QBoxLayout *>(PaginaListagem()->layout())) {
        // Built only when the listing page uses a box layout; otherwise the two report buttons are
        // never created.
        auto *linha = new QHBoxLayout;
        auto *auditoria = new QPushButton(QStringLiteral("Relatório de auditoria"), PaginaListagem());
        auditoria->setObjectName(QStringLiteral("btRelAuditoria"));
        auto *listagem = new QPushButton(QStringLiteral("Listagem de cargos"), PaginaListagem());
        listagem->setObjectName(QStringLiteral("btListaCargos"));
        linha->addStretch(1);
        linha->addWidget(auditoria);
        linha->addWidget(listagem);
        l->addLayout(linha);
        // Each click opens its report through AbreTela; nothing from this form is passed to it.
        connect(auditoria, &QPushButton::clicked, this, [] { AbreTela<TFormRelAuditoriaAcesso>(); });
        connect(listagem, &QPushButton::clicked, this, [] { AbreTela<TFormRelListaCargos>(); });
    }

    // --- Manutenção: "Duplicar cargo"
    botaoDuplicar = new QPushButton(QStringLiteral("Duplicar cargo"));
    botaoDuplicar->setObjectName(QStringLiteral("btDuplicarCargo"));
    botaoDuplicar->setToolTip(QStringLiteral("Duplicar este cargo com as mesmas autorizações"));
    // The button goes just before the last widget of the "pnBotoes" footer. If that panel or its
    // box layout is missing, the button is never placed in a layout and has no parent.
    if (QWidget *rodape = PaginaManutencao()->findChild<QWidget *>(QStringLiteral("pnBotoes")))
        if (auto *l = qobject_cast<QBoxLayout *>(rodape->layout()))
            l->insertWidget(l->count() - 1, botaoDuplicar);
    connect(botaoDuplicar, &QPushButton::clicked, this, &TFormCadCargos::DuplicarCargo);
    // The button is enabled only while records are browsed, not during insert or edit.
    // DuplicarCargo checks the same state again, since it is public.
    connect(Registro(), &RegistroEditavel::estadoMudou, this,
            [this] { botaoDuplicar->setEnabled(Registro()->EstadoEdicao() == RegistroEditavel::Navegando); });

    // --- Autorizações por cargo
    paginaPorCargo = new QWidget;
    paginaPorCargo->setObjectName(QStringLiteral("tsAutorizacoesCargo"));
    // Each model gets the form's object name, so its SQL failures are reported under this screen.
    porCargo = new ModeloAutorizacoes(ModeloAutorizacoes::Por::Cargo, db, this);
    porCargo->DefineNomeTela(objectName());
    cargoMostrado = new QLabel(paginaPorCargo);
    cargoMostrado->setObjectName(QStringLiteral("lbCargoMostrado"));
    QFont negrito = cargoMostrado->font();
    negrito.setBold(true);
    cargoMostrado->setFont(negrito);
    gradeCargo = CriaGrade(porCargo, paginaPorCargo, QStringLiteral("grAutorizacoesCargo"));
    auto *excluirLinha = new QPushButton(QStringLiteral("Excluir"), paginaPorCargo);
    excluirLinha->setObjectName(QStringLiteral("btExcluirAutorizacao"));
    excluirLinha->setToolTip(QStringLiteral("Excluir esta tela de todos os cargos"));
    auto *lc = new QVBoxLayout(paginaPorCargo);
    lc->addWidget(cargoMostrado);
    lc->addWidget(gradeCargo, 1);
    auto *bc = new QHBoxLayout;
    bc->addStretch(1);
    bc->addWidget(excluirLinha);
    lc->addLayout(bc);
    Paginas()->addTab(paginaPorCargo, QStringLiteral("Autorizações por cargo"));
    // The filter lets eventFilter handle Ctrl+Delete and Insert on the per-role grid.
    gradeCargo->installEventFilter(this);
    connect(excluirLinha, &QPushButton::clicked, this,
            [this] { ExcluirLinhaCargo(gradeCargo->currentIndex().isValid() ? gradeCargo->currentIndex().row() : -1); });

    // --- Autorizações por tela
    paginaPorTela = new QWidget;
    paginaPorTela->setObjectName(QStringLiteral("tsAutorizacoesTela"));
    porTela = new ModeloAutorizacoes(ModeloAutorizacoes::Por::Tela, db, this);
    porTela->DefineNomeTela(objectName());
    listaTelas = new QComboBox(paginaPorTela);
    listaTelas->setObjectName(QStringLiteral("cbTelas"));
    listaTelas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    listaTelas->setMinimumContentsLength(40);
    auto *excluirTela = new QPushButton(QStringLiteral("Excluir tela"), paginaPorTela);
    excluirTela->setObjectName(QStringLiteral("btExcluirTela"));
    excluirTela->setToolTip(QStringLiteral("Excluir tela"));
    gradeTela = CriaGrade(porTela, paginaPorTela, QStringLiteral("grAutorizacoesTela"));
    auto *lt = new QVBoxLayout(paginaPorTela);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tela"), paginaPorTela));
    topo->addWidget(listaTelas, 1);
    topo->addWidget(excluirTela);
    lt->addLayout(topo);
    lt->addWidget(gradeTela, 1);
    Paginas()->addTab(paginaPorTela, QStringLiteral("Autorizações por tela"));
    // Changing the selected screen reloads the per-screen grid. CarregaTelas blocks this signal
    // while it refills the list.
    connect(listaTelas, &QComboBox::currentIndexChanged, this, &TFormCadCargos::mostraPorTela);
    connect(excluirTela, &QPushButton::clicked, this, &TFormCadCargos::ExcluirTela);

    // The per-role page is refreshed each time it is shown, but the model reloads only when the
    // role code differs from the one loaded. The screen list is read only when its page is shown
    // with an empty list, as happens after ExcluirLinhaCargo clears it.
    connect(Paginas(), &QTabWidget::currentChanged, this, [this](int) {
        if (Paginas()->currentWidget() == paginaPorCargo)
            mostraPorCargo();
        else if (Paginas()->currentWidget() == paginaPorTela && listaTelas->count() == 0)
            CarregaTelas();
    });
    // a saved or deleted role: the rights page reads it again when shown
    connect(Registro(), &RegistroEditavel::gravado, porCargo, &ModeloAutorizacoes::Limpa);
    connect(Registro(), &RegistroEditavel::excluido, porCargo, &ModeloAutorizacoes::Limpa);
}

bool TFormCadCargos::eventFilter(QObject *objeto, QEvent *evento)
{
    // Ctrl+Delete on the rights of a role deletes the row's screen, as the button does;
    // no key inserts a row
    if (objeto == gradeCargo && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Ctrl must be held; a bare Delete goes on to the base filter.
        if (tecla->key() == Qt::Key_Delete && (tecla->modifiers() & Qt::ControlModifier)) {
            ExcluirLinhaCargo(gradeCargo->currentIndex().isValid() ? gradeCargo->currentIndex().row() : -1);
            return true;
        }
        // Insert is consumed here, so the base form never acts on it from this grid.
        if (tecla->key() == Qt::Key_Insert)
            return true;
    }
    return TFormCadastro::eventFilter(objeto, evento);
}

// While browsing, the chosen record is loaded first so Codigo matches the list's current row.
// During insert or edit, the record being edited is used as it is. A negative code (no record)
// clears both the label and the grid.
void TFormCadCargos::mostraPorCargo()
{
    RegistroEditavel *r = Registro();
    if (r->EstadoEdicao() == RegistroEditavel::Navegando)
        r->CarregaEscolhido();
    const qint64 codigo = r->Codigo();
    cargoMostrado->setText(codigo < 0 ? QString()
                                      : QStringLiteral("Cargo: %1 - %2").arg(QString::number(codigo), r->Texto(QStringLiteral("CargoDescricao"))));
    if (codigo < 0)
        porCargo->Limpa();
    else if (porCargo->Carregado() != codigo)
        porCargo->Carrega(codigo);
}

void TFormCadCargos::CarregaTelas()
{
    // Keeps the selected screen code, or -1, so the same screen stays selected after the refill.
    const qint64 atual = listaTelas->currentData().isValid() ? listaTelas->currentData().toLongLong() : -1;
    // Signals are held back so the clear and each addItem do not call mostraPorTela; it is called
    // once at the end.
    QSignalBlocker bloqueio(listaTelas);
    listaTelas->clear();
    QSqlQuery q(Registro()->Banco());
    const QString sql = QStringLiteral("select CodTela, Descricao from CargosTelas order by Descricao");
    if (!q.exec(sql)) {
        // On failure the list stays empty and mostraPorTela is not called, so the grid keeps its
        // rows. The blocker is released when it goes out of scope.
        TrataFalhaSql(Registro()->Banco(), sql, q.lastError(), objectName(), true, true);
        return;
    }
    // Each item reads "code - description" with the code padded to three digits, so screen 7 named
    // Vendas gives "007 - Vendas". The code is stored as the item's data.
    while (q.next())
        listaTelas->addItem(QStringLiteral("%1 - %2").arg(QString::number(q.value(0).toLongLong()).rightJustified(3, QLatin1Char('0')),
                                                          q.value(1).toString()),
                            q.value(0).toLongLong());
    // findData gives -1 when the old screen is gone or none was selected, and qMax turns that into
    // the first item. With an empty list, index 0 leaves nothing selected.
    listaTelas->setCurrentIndex(qMax(0, listaTelas->findData(atual)));
    bloqueio.unblock();
    mostraPorTela();
}

void TFormCadCargos::mostraPorTela()
{
    // An index of -1 means the list is empty or nothing is selected, so the grid is emptied.
    if (listaTelas->currentIndex() < 0)
        porTela->Limpa();
    else
        porTela->Carrega(listaTelas->currentData().toLongLong());
}

// Works only while browsing. The chosen role is loaded, then the "I" right on the roles screen is
// asked, then the user confirms. DuplicaCargo returns the new role's code, or a negative value on
// failure.
void TFormCadCargos::DuplicarCargo()
{
    RegistroEditavel *r = Registro();
    if (r->EstadoEdicao() != RegistroEditavel::Navegando)
        return;
    r->CarregaEscolhido();
    const qint64 codigo = r->Codigo();
    if (codigo < 0)
        return;
    if (!GanchosAcesso::Permite(TextosTelas::Cargos, QStringLiteral("I")))
        return;
    if (!MsgConfirma(QStringLiteral("Deseja realmente duplicar este cargo ?")))
        return;
    const qint64 novo = DuplicaCargo(codigo, r->Banco(), objectName());
    if (novo < 0) {
        MsgErro(QStringLiteral("Erro ao duplicar cargo."));
        return;
    }
    // The new code joins the search list and is loaded as the chosen record. The per-role model is
    // cleared so it reads the copy when its page is shown.
    r->Pesquisa()->IncluiCodigo(novo);
    r->CarregaEscolhido(true);
    porCargo->Limpa();
    MsgAviso(QStringLiteral("Duplicação executada com sucesso.") + QuebraLinha()
             + QStringLiteral("Clique em \"Altera\" e personalize o campo \"Descrição\" conforme sua necessidade."));
}

// Needs the "E" right on the roles screen. After the deletion, the per-role grid is reloaded for
// the same role. The screen list and the per-screen grid are emptied so that page reads them again
// when next shown.
void TFormCadCargos::ExcluirLinhaCargo(int linha)
{
    const qint64 codTela = porCargo->CodTela(linha);
    if (codTela < 0)
        return;
    if (!GanchosAcesso::Permite(TextosTelas::Cargos, QStringLiteral("E")))
        return;
    if (!ConfirmaExclusao(QStringLiteral("Esta operação fará a exclusão de todas as autorizações de todos os cargos para a tela ")
                          + Aspas(porCargo->Nome(linha))))
        return;
    if (!ExcluiTelaDosCargos(codTela, Registro()->Banco(), objectName()))
        return;
    porCargo->Carrega(porCargo->Carregado());
    listaTelas->clear();
    porTela->Limpa();
}

void TFormCadCargos::ExcluirTela()
{
    if (listaTelas->currentIndex() < 0)
        return;
    const qint64 codTela = listaTelas->currentData().toLongLong();
    // section with only a start keeps everything after the first " - ", as built in CarregaTelas:
    // "007 - A - B" gives "A - B".
    const QString descricao = listaTelas->currentText().section(QStringLiteral(" - "), 1);
    // This deletion is guarded by the open right "V" of its own rights text, not by a right of the
    // roles screen.
    if (!GanchosAcesso::Permite(TextosTelas::CargosExcluirTela, QStringLiteral("V")))
        return;
    if (!ConfirmaExclusao(QStringLiteral("A tela ") + Aspas(descricao) + QStringLiteral(" será excluída de todos os cargos.")))
        return;
    if (!ExcluiTela(codTela, Registro()->Banco(), objectName()))
        return;
    // Removing the current item moves the list to another screen and emits currentIndexChanged,
    // which loads that screen's grid; an emptied list gives -1 and an empty grid. The per-role
    // model is cleared so it is read again.
    listaTelas->removeItem(listaTelas->currentIndex());
    porCargo->Limpa();
}
