/*
 * A record screen for doctor appointments built on TFormCadastro. Definicao describes the
 * AgendaMedica table: its list, fields, defaults, field events, checks and an overlap test run
 * both before and inside the save. The constructor adds a filter bar, a one-doctor day view beside
 * the list, a panel with the current row's observation, phones and buttons, and a child list of
 * booked exams. A shared Estado lets the definition's lambdas, built before the screen exists,
 * reach it. The list restriction combines the filter condition with codes saved since the last
 * filter, so new bookings stay listed until Filtrar resets both.
 */
#include "TFormAgendaMedica.h"
#include "BuscasAtendimento.h"
#include "CadastroAtendimentos.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "ExportaRelatorio.h"
#include "GanchosAcesso.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "PaginaFilha.h"
#include "OrdenacaoRegistros.h"
#include "PainelPesquisa.h"
#include "Parametros.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFormSelTiposExamesConsulta.h"
#include "TFormVisualizacao.h"
#include "TFrameDBToolBar.h"
#include "Telas.h"
#include "TextosTelas.h"
#include "Validacoes.h"
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace T = TextosTelas;
using RegrasAgenda::LeCodigo;
using RegrasAgenda::LeDataHora;
using RegrasAgenda::SemSegundos;

namespace {

const QString cCod = QStringLiteral("AgMedCod");
const QString cTipo = QStringLiteral("AgMedTipoAtendimento");
const QString cStatus = QStringLiteral("AgMedStatus");
const QString cInicio = QStringLiteral("AgMedDataInicio");
const QString cFim = QStringLiteral("AgMedDataFim");
const QString cMedico = QStringLiteral("AgMedMedico");
const QString cPaciente = QStringLiteral("AgMedPaciente");
const QString cObs = QStringLiteral("AgMedObservacao");

// A patient who may be booked: a person's row, active or prospect.
DefinicaoBusca pacienteAgenda()
{
    // Starts from the standard patient search and only narrows its condition and its rejection
    // message.
    DefinicaoBusca b = BuscasAtendimento::Paciente();
    b.condicao = RegrasAgenda::CondicaoPaciente();
    b.mensagem = QStringLiteral("Paciente não cadastrado ou Inativo/Cancelado.");
    return b;
}

// The text of a list row takes the colour of its status.
class CorStatusDelegate : public QStyledItemDelegate
{
public:
    explicit CorStatusDelegate(QObject *pai) : QStyledItemDelegate(pai) {}

protected:
    // Finds the column titled "Status" by header text on each paint, so column order does not
    // matter, but the title must stay "Status" (StatusTexto's title in the list). An empty or
    // unknown status keeps black text.
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QAbstractItemModel *m = i.model();
        QString status;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Status"))
                status = m->index(i.row(), c).data().toString();
        QColor cor = Qt::black;
        if (status == QLatin1String("Pendente"))
            cor = Qt::red;
        else if (status == QLatin1String("Confirmado"))
            cor = Qt::blue;
        else if (status == QLatin1String("Realizado"))
            cor = QColor(0, 128, 0);
        o->palette.setColor(QPalette::Text, cor);
        // A selected row gets white text over the highlight; otherwise highlighted text keeps the
        // status colour.
        o->palette.setColor(QPalette::HighlightedText, o->state & QStyle::State_Selected ? Qt::white : cor);
    }
};

// The default for AbreAtendimento. A blank number opens nothing; "E" opens the exams screen, and
// any other type opens consultations. A null from AbreTela is returned as it is.
QWidget *abreAtendimentoPadrao(const QString &tipo, const QString &numero)
{
    if (numero.trimmed().isEmpty())
        return nullptr;
    if (tipo == QLatin1String("E")) {
        auto *f = AbreTela<TFormExames>(true);
        if (f)
            f->MostraNumero(numero);
        return f;
    }
    auto *f = AbreTela<TFormConsultas>(true);
    if (f)
        f->MostraNumero(numero);
    return f;
}

} // namespace

// A static std::function, so it can be replaced; GeraAtendimento calls it only when it is set.
std::function<QWidget *(const QString &, const QString &)> TFormAgendaMedica::AbreAtendimento = abreAtendimentoPadrao;

// Shared between the screen and the definition's lambdas. tela is null before the constructor sets
// it and after the destructor clears it, so every lambda that uses it checks it first.
struct TFormAgendaMedica::Estado {
    TFormAgendaMedica *tela = nullptr;
};

// --- the screen -------------------------------------------------------------------------

DefinicaoCadastro TFormAgendaMedica::Definicao(const std::shared_ptr<Estado> &estado)
{
    using C = CampoCadastro;
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Agenda médica");
    d.tela = T::AgendaMedica;
    d.tabela = QStringLiteral("AgendaMedica");
    d.chave = cCod;
    d.codigoTemporario = true;
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    d.tamanho = QSize(1180, 700);
    d.origemLista = RegrasAgenda::OrigemLista();
    // Status, doctor and patient are listed through names from OrigemLista (StatusTexto, Medico,
    // Paciente) rather than the stored codes.
    d.lista = {{cTipo, QStringLiteral("Tipo"), TipoDado::Texto, 2, 4},
               {cInicio, QStringLiteral("Data"), TipoDado::DataHora, 2, 22},
               {cFim, QStringLiteral("Término"), TipoDado::DataHora, 2, 22},
               {QStringLiteral("StatusTexto"), QStringLiteral("Status"), TipoDado::Texto, 2, 11},
               {QStringLiteral("Medico"), QStringLiteral("Médico"), TipoDado::Texto, 2, 24},
               {QStringLiteral("Paciente"), QStringLiteral("Paciente"), TipoDado::Texto, 2, 28}};
    // These columns are not shown in the grid, but linhaMudou, atualizaDia, MontaRelatorio and
    // GeraAtendimento read them from the list.
    d.colunasOcultas = {cStatus, cMedico, cPaciente, cObs, QStringLiteral("NroConsulta"), QStringLiteral("NroExame"),
                        QStringLiteral("CliFone"), QStringLiteral("CliRecFone"), QStringLiteral("CliCelular")};
    d.colunaBusca = QStringLiteral("Paciente");
    d.restricao = RegrasAgenda::RestricaoInicial();
    d.campos = {C::Codigo(cCod, QStringLiteral("Código")),
                C::DataHora(cInicio, QStringLiteral("Início")),
                C::DataHora(cFim, QStringLiteral("Término")),
                C::Busca(cMedico, QStringLiteral("Médico"), BuscasAtendimento::Medico()),
                C::Busca(cPaciente, QStringLiteral("Paciente"), pacienteAgenda()),
                C::Lista(cStatus, QStringLiteral("Status"),
                         {{QStringLiteral("P"), QStringLiteral("Pendente")},
                          {QStringLiteral("C"), QStringLiteral("Confirmado")},
                          {QStringLiteral("R"), QStringLiteral("Realizado")}}),
                C::Lista(cTipo, QStringLiteral("Tipo"),
                         {{QStringLiteral("C"), QStringLiteral("Consulta")}, {QStringLiteral("E"), QStringLiteral("Exame")}}),
                C::Inteiro(QStringLiteral("NroConsulta"), QStringLiteral("Consulta")).SomenteLeitura(),
                C::Inteiro(QStringLiteral("NroExame"), QStringLiteral("Exame")).SomenteLeitura(),
                C::Memo(cObs, QStringLiteral("Observação"))};
    d.linhas = {{cCod},
                {cInicio, cFim},
                {cMedico},
                {cPaciente},
                {cStatus, cTipo},
                {QStringLiteral("NroConsulta"), QStringLiteral("NroExame")},
                {cObs}};
    d.padroes = {{cStatus, QStringLiteral("P")}};
    // A new appointment starts at the current minute, with seconds cut, and ends at the start plus
    // the average time from Parametros.
    d.aoIncluir = [](RegistroEditavel &r) {
        const QDateTime inicio = SemSegundos(Relogio::Agora());
        r.DefineValor(cInicio, inicio);
        r.DefineValor(cFim, RegrasAgenda::FimProposto(inicio, Parametros::TempoMedioAgendaMedica()));
    };
    // Leaving Início proposes a new Término, replacing any end already typed. Leaving Tipo set to
    // "C" with exams booked asks to delete them; refusing puts the type back to "E". The exam list
    // is refreshed only when exams existed.
    d.aoSairDoCampo = [estado](RegistroEditavel &r, const QString &coluna) {
        if (coluna == cInicio) {
            const QDateTime inicio = LeDataHora(r.Valor(cInicio));
            if (inicio.isValid())
                r.DefineValor(cFim, RegrasAgenda::FimProposto(inicio, Parametros::TempoMedioAgendaMedica()));
            return;
        }
        if (coluna == cTipo && r.Texto(cTipo).trimmed() == QLatin1String("C") && estado->tela) {
            RegistroEditavel *ex = estado->tela->exames->Registro();
            if (RegrasAgenda::ExamesAgendados(r.Banco(), r.Codigo()) == 0)
                return;
            if (MsgConfirma(QStringLiteral("Não é permitido adicionar exames para Consultas.") + QuebraLinha()
                            + QStringLiteral("Deseja excluir todos os exames e continuar com o agendamento da Consulta?"))) {
                RegrasAgenda::ExcluiExames(r.Banco(), r.Codigo(), estado->tela->objectName());
            } else {
                r.DefineValor(cTipo, QStringLiteral("E"));
            }
            ex->AcompanhaPai(true);
        }
    };
    // Seconds are cut before the checks, so stored values and the overlap tests below use whole
    // minutes; a start of 10:15:40 is saved as 10:15.
    d.antesDeValidar = [](RegistroEditavel &r) {
        // saved in whole minutes
        for (const QString &c : {cInicio, cFim}) {
            const QDateTime m = LeDataHora(r.Valor(c));
            if (m.isValid() && m.time().second() != 0)
                r.DefineValor(c, SemSegundos(m));
        }
    };
    d.validacoes = {
        ValidacaoCadastro::Regra(cInicio, QStringLiteral("Informe o Início corretamente!"),
                                 [](const RegistroEditavel &r) { return LeDataHora(r.Valor(cInicio)).isValid(); }),
        ValidacaoCadastro::Regra(cFim, QStringLiteral("Informe o Término corretamente!"),
                                 [](const RegistroEditavel &r) { return LeDataHora(r.Valor(cFim)).isValid(); }),
        ValidacaoCadastro::Regra(cInicio, QStringLiteral("Início e Término devem ser informados corretamente !"),
                                 [](const RegistroEditavel &r) {
                                     // An end equal to the start passes; the two rules above catch
                                     // unreadable values.
                                     return LeDataHora(r.Valor(cFim)) >= LeDataHora(r.Valor(cInicio));
                                 }),
        ValidacaoCadastro::Obrigatorio(cMedico, QStringLiteral("Informe o Médico do Agendamento.")),
        ValidacaoCadastro::Regra(cPaciente,
                                 QStringLiteral("Informe o Paciente ou descreva o agendamento no campo Observação."),
                                 [](const RegistroEditavel &r) {
                                     // A booking without a patient is allowed if the observation
                                     // describes it.
                                     return LeCodigo(r.Valor(cPaciente)).has_value() || !r.Texto(cObs).trimmed().isEmpty();
                                 }),
    };
    // Runs before the save. An empty optional from RegrasAgenda is taken as failure with no
    // message here. A doctor overlap blocks the save and focuses Início. A booking for the same
    // doctor and patient only asks for confirmation. A blank type is checked last.
    d.validaGravacao = [estado](RegistroEditavel &r) {
        const QString tela = estado->tela ? estado->tela->objectName() : QString();
        const auto medico = LeCodigo(r.Valor(cMedico));
        // told early here, decided inside the save's unit (dentroDaGravacao)
        const auto n = RegrasAgenda::Sobrepostos(r.Banco(), medico.value_or(0), LeDataHora(r.Valor(cInicio)),
                                                 LeDataHora(r.Valor(cFim)), r.Codigo(), tela);
        if (!n)
            return false;
        if (*n > 0) {
            MsgAviso(QStringLiteral("Já existe um agendamento para este médico entre o período informado."));
            r.Foco(cInicio);
            return false;
        }
        if (const auto paciente = LeCodigo(r.Valor(cPaciente))) {
            const auto iguais = RegrasAgenda::MesmoPaciente(r.Banco(), medico.value_or(0), r.Codigo(), *paciente, tela);
            if (!iguais)
                return false;
            if (*iguais > 0
                && !MsgConfirma(QStringLiteral("Já existe um agendamento para este médico e paciente. Deseja continuar?")))
                return false;
        }
        if (r.Texto(cTipo).trimmed().isEmpty()) {
            MsgAviso(QStringLiteral("Informe o tipo de agendamento"));
            r.Foco(cTipo);
            return false;
        }
        return true;
    };
    // the overlap decided under the table's lock, so that two workstations booking the
    // same doctor at the same moment store one appointment
    d.dentroDaGravacao = [estado](RegistroEditavel &r, qint64) {
        const auto n = RegrasAgenda::Sobrepostos(r.Banco(), LeCodigo(r.Valor(cMedico)).value_or(0),
                                                 LeDataHora(r.Valor(cInicio)), LeDataHora(r.Valor(cFim)), r.Codigo(),
                                                 estado->tela ? estado->tela->objectName() : QString());
        if (!n)
            return false;
        if (*n > 0) {
            MsgAviso(QStringLiteral("Já existe um agendamento para este médico entre o período informado."));
            r.Foco(cInicio);
            return false;
        }
        return true;
    };
    return d;
}

DefinicaoCadastro TFormAgendaMedica::definicaoExames()
{
    DefinicaoCadastro d;
    // Reads the parent's definition, so it must run after the base constructor, as it does from
    // montaManutencao.
    d.titulo = Registro()->Definicao().titulo;
    d.tela = T::AgendaMedica;
    d.tabela = QStringLiteral("AgendaMedicaExames");
    d.chave = QStringLiteral("AgMedExSeq");
    // Exam rows belong to the appointment through AgMedCod, are numbered within it and are saved
    // together with it.
    d.filho.colunaPai = cCod;
    d.filho.numeracao = DefinicaoFilho::Numeracao::NoPai;
    d.filho.gravacao = DefinicaoFilho::Gravacao::ComPai;
    // The Exame column and the delete text both describe TECodigo through Parametros; an
    // unreadable code gives an empty text.
    auto descricao = [](const QVariant &v) {
        const auto c = LeCodigo(v);
        return c ? Parametros::DescricaoTipoExame(int(*c)) : QString();
    };
    d.lista = {{QStringLiteral("AgMedExSeq"), QStringLiteral("Seq."), TipoDado::Inteiro},
               {QStringLiteral("Exame"), QStringLiteral("Exame"), TipoDado::Texto, 2, 34,
                [descricao](const QSqlRecord &r) -> QVariant { return descricao(r.value(QStringLiteral("TECodigo"))); }}};
    d.detalheExclusao = [descricao](const RegistroEditavel &r) {
        return QStringLiteral("Exame : ") + descricao(r.Valor(QStringLiteral("TECodigo")));
    };
    return d;
}

// Creates the Estado before the base constructor runs, so Definicao can capture it in its lambdas.
TFormAgendaMedica::TFormAgendaMedica(QWidget *parent, const QSqlDatabase &db)
    : TFormAgendaMedica(std::make_shared<Estado>(), parent, db)
{
}

TFormAgendaMedica::TFormAgendaMedica(std::shared_ptr<Estado> e, QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(Definicao(e), parent, db), estado(std::move(e))
{
    setObjectName(QStringLiteral("FormAgendaMedica"));
    // Set before the builders run, since the lambdas they may trigger reach the screen through
    // estado.
    estado->tela = this;
    montaManutencao();
    // montaListagem creates the filter boxes and day view that the lines below and atualizaDia
    // use, so it must come first.
    montaListagem();
    // the default filter: today, 00:00 to 23:59, every doctor
    const QDate hoje = Relogio::Agora().date();
    de->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    ate->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    horaDe->setText(QStringLiteral("00:00"));
    horaAte->setText(QStringLiteral("23:59"));
    // The default filter is read without messages; if it cannot be read, condicao is left as it
    // was.
    if (const auto f = filtroAtual(false))
        condicao = RegrasAgenda::CondicaoListagem(Registro()->Banco(), *f, Relogio::Agora());
    aplicaRestricao();
    Registro()->Pesquisa()->DefineTodos(true);
    // Acts as a click on the Início title of the search.
    Registro()->Pesquisa()->ClicaTitulo(cInicio);
    atualizaDia();
}

TFormAgendaMedica::~TFormAgendaMedica()
{
    // Clears the back pointer so lambdas held by the definition stop reaching a destroyed screen.
    estado->tela = nullptr;
}

void TFormAgendaMedica::montaListagem()
{
    PainelPesquisa *p = Pesquisa();
    p->Grupo()->hide();
    auto *lay = qobject_cast<QBoxLayout *>(p->layout());
    GradeRegistros *grade = p->Grade();
    // The grid owns the delegate through its parent.
    grade->setItemDelegate(new CorStatusDelegate(grade));

    // the filter bar
    auto *barra = new QWidget(p);
    barra->setObjectName(QStringLiteral("pnFiltro"));
    auto *hb = new QHBoxLayout(barra);
    hb->setContentsMargins(0, 0, 0, 0);
    DefinicaoBusca b = BuscasAtendimento::Medico();
    b.limpaRecusado = true;
    filtroMedico = new CampoBusca(b, barra, Registro()->Banco());
    filtroMedico->setObjectName(QStringLiteral("cbFiltroMedico"));
    filtroMedico->Codigo()->setObjectName(QStringLiteral("edFiltroMedico"));
    filtroMedico->Codigo()->setFixedWidth(60);
    auto caixa = [barra](const char *nome, const QString &mascara, int largura) {
        auto *e = new QLineEdit(barra);
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(mascara);
        e->setFixedWidth(largura);
        return e;
    };
    de = caixa("edDe", QStringLiteral("99/99/9999"), 90);
    horaDe = caixa("edHoraDe", QStringLiteral("99:99"), 50);
    ate = caixa("edAte", QStringLiteral("99/99/9999"), 90);
    horaAte = caixa("edHoraAte", QStringLiteral("99:99"), 50);
    // A non-blank date that ValidaData rejects is cleared when editing ends, so an invalid date
    // does not stay in the box.
    for (QLineEdit *d : {de, ate})
        connect(d, &QLineEdit::editingFinished, this, [d] {
            if (!DataEmBranco(d->text()) && !ValidaData(d->text(), true, true, false))
                d->clear();
        });
    // A bad hour only warns and takes the focus back; its text stays.
    for (QLineEdit *h : {horaDe, horaAte})
        connect(h, &QLineEdit::editingFinished, this, [h] { ConfereHora(h); });
    auto *filtrar = new QPushButton(QStringLiteral("Filtrar"), barra);
    filtrar->setObjectName(QStringLiteral("btFiltrar"));
    auto *visualizar = new QPushButton(QStringLiteral("Visualizar"), barra);
    visualizar->setObjectName(QStringLiteral("btVisualizar"));
    connect(filtrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(visualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
    hb->addWidget(new QLabel(QStringLiteral("Médico"), barra));
    hb->addWidget(filtroMedico, 2);
    hb->addWidget(new QLabel(QStringLiteral("DE"), barra));
    hb->addWidget(de);
    hb->addWidget(horaDe);
    hb->addWidget(new QLabel(QStringLiteral("ATÉ"), barra));
    hb->addWidget(ate);
    hb->addWidget(horaAte);
    hb->addWidget(filtrar);
    hb->addWidget(visualizar);
    lay->insertWidget(0, barra);

    // the list beside one doctor's day
    const int i = lay->indexOf(grade);
    lay->removeWidget(grade);
    auto *divisao = new QSplitter(Qt::Horizontal, p);
    divisao->setObjectName(QStringLiteral("spLista"));
    divisao->addWidget(grade);
    dia = new GradeDiaAgenda(divisao);
    divisao->addWidget(dia);
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 1);
    lay->insertWidget(i, divisao, 1);
    connect(dia, &GradeDiaAgenda::clicado, this, [this](qint64 c) { Registro()->Lista()->Localiza(cCod, c); });
    // A double click opens the maintenance page only when the row was found.
    connect(dia, &GradeDiaAgenda::duploClique, this, [this](qint64 c) {
        if (Registro()->Lista()->Localiza(cCod, c))
            Paginas()->setCurrentWidget(PaginaManutencao());
    });

    // the current row: its observation, its patient's phones, the buttons
    auto *baixo = new QWidget(p);
    auto *hl = new QHBoxLayout(baixo);
    hl->setContentsMargins(0, 0, 0, 0);
    observacao = new QPlainTextEdit(baixo);
    observacao->setObjectName(QStringLiteral("mmObservacao"));
    observacao->setReadOnly(true);
    observacao->setMaximumHeight(90);
    auto *grupo = new QGroupBox(QStringLiteral(" Informações do paciente "), baixo);
    grupo->setObjectName(QStringLiteral("gbPaciente"));
    auto *gl = new QGridLayout(grupo);
    const char *rotulos[] = {"Nome: ", "Telefone: ", "Fax: ", "Celular: "};
    for (int k = 0; k < 4; ++k) {
        // Nome takes row 0: label at column 0, value at column 1 spanning 5. Telefone, Fax and
        // Celular share row 1, with labels at columns 0, 2, 4 and values at 1, 3, 5.
        gl->addWidget(new QLabel(QString::fromUtf8(rotulos[k]), grupo), k < 1 ? 0 : 1, k < 1 ? 0 : (k - 1) * 2);
        info[k] = new QLabel(grupo);
        info[k]->setObjectName(QStringLiteral("lbInfo%1").arg(k));
        info[k]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        gl->addWidget(info[k], k < 1 ? 0 : 1, k < 1 ? 1 : (k - 1) * 2 + 1, 1, k < 1 ? 5 : 1);
    }
    auto *botoes = new QVBoxLayout;
    auto botao = [baixo](const char *nome, const QString &texto, const QColor &cor) {
        auto *b = new QPushButton(texto, baixo);
        b->setObjectName(QLatin1String(nome));
        // An invalid colour, as passed for Exame and Consulta, leaves the default style.
        if (cor.isValid())
            b->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cor.name()));
        return b;
    };
    auto *confirmado = botao("btConfirmado", QStringLiteral("Confirmado"), Qt::blue);
    auto *pendente = botao("btPendente", QStringLiteral("Pendente"), Qt::red);
    btExame = botao("btExame", QStringLiteral("Exame"), QColor());
    btConsulta = botao("btConsulta", QStringLiteral("Consulta"), QColor());
    connect(confirmado, &QPushButton::clicked, this, [this] { MudaStatus(QStringLiteral("C")); });
    connect(pendente, &QPushButton::clicked, this, [this] { MudaStatus(QStringLiteral("P")); });
    connect(btExame, &QPushButton::clicked, this, [this] { GeraAtendimento(QStringLiteral("E")); });
    connect(btConsulta, &QPushButton::clicked, this, [this] { GeraAtendimento(QStringLiteral("C")); });
    auto *l1 = new QHBoxLayout;
    l1->addWidget(confirmado);
    l1->addWidget(pendente);
    auto *l2 = new QHBoxLayout;
    l2->addWidget(btExame);
    l2->addWidget(btConsulta);
    botoes->addLayout(l1);
    botoes->addLayout(l2);
    botoes->addStretch(1);
    hl->addWidget(observacao, 3);
    hl->addWidget(grupo, 4);
    hl->addLayout(botoes, 1);
    lay->addWidget(baixo);

    connect(Registro()->Lista(), &ConjuntoRegistros::mudou, this, [this] { linhaMudou(); });
    // The first save of a code since the last filter adds it to salvos and reopens the search, so
    // the row stays listed even outside the filter. Later saves of that code skip the reopen. Each
    // save returns to the row and redraws the day.
    connect(Registro(), &RegistroEditavel::gravado, this, [this](qint64 c) {
        if (!salvos.contains(c)) {
            salvos << c;
            aplicaRestricao();
            Registro()->Pesquisa()->Reabre();
        }
        volta(c);
        atualizaDia();
    });
    connect(Registro(), &RegistroEditavel::excluido, this, [this] { atualizaDia(); });
}

void TFormAgendaMedica::montaManutencao()
{
    auto *grupo = new QGroupBox(QStringLiteral(" Exames "), PainelCampos());
    grupo->setObjectName(QStringLiteral("gbExames"));
    // Without a box layout, the group is not placed here and no clock is made.
    if (auto *l = qobject_cast<QBoxLayout *>(PaginaManutencao()->layout())) {
        // the exams take the height the fields leave
        for (int i = 0; i < l->count(); ++i)
            if (l->itemAt(i)->spacerItem()) {
                // Removes the first spacer, so the group, with stretch 1, takes the height left
                // over.
                delete l->takeAt(i);
                break;
            }
        l->insertWidget(1, grupo, 1);
        // a running clock between the fields and the booked exams
        relogio = new QLabel(PaginaManutencao());
        relogio->setObjectName(QStringLiteral("lbRelogio"));
        QFont f = relogio->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        relogio->setFont(f);
        // Inserted at index 1 ahead of the group, so the clock sits right-aligned just above the
        // exams.
        l->insertWidget(1, relogio, 0, Qt::AlignRight);
        auto mostraHora = [this] { relogio->setText(Relogio::Agora().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss"))); };
        // The timer is a child of the label, so it stops with it; it ticks every second.
        auto *tique = new QTimer(relogio);
        tique->setInterval(1000);
        connect(tique, &QTimer::timeout, relogio, mostraHora);
        tique->start();
        mostraHora();
    }
    exames = AdicionaFilho(definicaoExames(), QString(), grupo);
    if (QWidget *memo = Campo(cObs))
        memo->setMaximumHeight(110);
    TFrameDBToolBar *be = exames->BarraFerramentas();
    // Exams are added only through "Selecionar exames" and removed with Excluir. Each other button
    // and its action is hidden, and so is the field panel.
    for (auto b : {TFrameDBToolBar::Incluir, TFrameDBToolBar::Alterar, TFrameDBToolBar::Gravar,
                   TFrameDBToolBar::Descartar}) {
        be->BotaoDe(b)->hide();
        be->AcaoDe(b)->setVisible(false);
    }
    be->BotaoDe(TFrameDBToolBar::Excluir)->setToolTip(QStringLiteral("Excluir exame"));
    exames->PainelCampos()->hide();
    auto *selecionar = new QPushButton(QStringLiteral("Selecionar exames"));
    selecionar->setObjectName(QStringLiteral("btSelecionarExames"));
    exames->AdicionaBotao(selecionar);
    connect(selecionar, &QPushButton::clicked, this, [this] { SelecionaExames(); });

    btConsultaM = new QPushButton(QStringLiteral("Consulta"));
    btConsultaM->setObjectName(QStringLiteral("btConsultaManutencao"));
    btConsultaM->setProperty("sempreAtivo", true);
    btExameM = new QPushButton(QStringLiteral("Exame"));
    btExameM->setObjectName(QStringLiteral("btExameManutencao"));
    btExameM->setProperty("sempreAtivo", true);
    AdicionaBotaoRodape(btConsultaM);
    AdicionaBotaoRodape(btExameM);
    connect(btConsultaM, &QPushButton::clicked, this, [this] { GeraAtendimento(QStringLiteral("C")); });
    connect(btExameM, &QPushButton::clicked, this, [this] { GeraAtendimento(QStringLiteral("E")); });
    // Each move of the record shows only the footer button of its type. The type field is locked
    // once either link number is filled.
    connect(Registro()->Manutencao(), &ConjuntoRegistros::mudou, this, [this] {
        const QString t = Registro()->Texto(cTipo).trimmed();
        btConsultaM->setVisible(t == QLatin1String("C"));
        btExameM->setVisible(t == QLatin1String("E"));
        // the type is fixed once the appointment is linked to an attendance
        if (QWidget *w = Campo(cTipo))
            w->setEnabled(Registro()->Texto(QStringLiteral("NroConsulta")).trimmed().isEmpty()
                              && Registro()->Texto(QStringLiteral("NroExame")).trimmed().isEmpty());
    });
}

bool TFormAgendaMedica::ConfereHora(QLineEdit *caixa)
{
    using RegrasAtendimento::ConferenciaHora;
    const ConferenciaHora c = RegrasAtendimento::ConfereTextoHora(caixa->text());
    if (c == ConferenciaHora::Ok)
        return true;
    // Formato gets the format message; any other non-Ok result gets "Hora Inválida!".
    MsgAviso(c == ConferenciaHora::Formato ? QStringLiteral("Informar hora no formato \"00:00\" ! ")
                                           : QStringLiteral("Hora Inválida!"));
    caixa->setFocus();
    return false;
}

std::optional<RegrasAgenda::Filtro> TFormAgendaMedica::filtroAtual(bool mensagens)
{
    // An invalid period ends here; mensagens decides whether ValidaPeriodo and ConfereHora may
    // warn.
    if (!ValidaPeriodo(de->text(), ate->text(), true, 0, 0, true, true, mensagens))
        return std::nullopt;
    // An unreadable or blank hour falls back to the default: a blank start hour gives 00:00, and a
    // blank end hour gives 23:59 of its day.
    auto hora = [](QLineEdit *c, const QTime &padrao) {
        const QTime t = RegrasAtendimento::LeHora(c->text()).hora;
        return t.isValid() ? t : padrao;
    };
    // Without messages, a bad hour is replaced by the default instead of stopping the filter.
    if (mensagens && (!ConfereHora(horaDe) || !ConfereHora(horaAte)))
        return std::nullopt;
    RegrasAgenda::Filtro f;
    f.de = QDateTime(QDate::fromString(de->text(), QStringLiteral("dd/MM/yyyy")), hora(horaDe, QTime(0, 0)));
    f.ate = QDateTime(QDate::fromString(ate->text(), QStringLiteral("dd/MM/yyyy")), hora(horaAte, QTime(23, 59)));
    const QString m = filtroMedico->Codigo()->text().trimmed();
    if (!m.isEmpty()) {
        // A doctor code that is not an integer gives no filter at all, with no message here.
        const auto n = InteiroSQL(m);
        if (!n)
            return std::nullopt;
        f.medico = *n;
    }
    return f;
}

bool TFormAgendaMedica::Filtrar()
{
    // The doctor box is confirmed first; a rejected code stops before the dates are read.
    if (!filtroMedico->Confere())
        return false;
    const auto f = filtroAtual(true);
    if (!f)
        return false;
    RegistroEditavel *r = Registro();
    condicao = RegrasAgenda::CondicaoListagem(r->Banco(), *f, Relogio::Agora());
    // Rows kept only because they were saved leave the list with a new filter.
    salvos.clear();
    aplicaRestricao();
    const bool ok = r->Pesquisa()->DefineTodos(true);
    atualizaDia();
    return ok;
}

void TFormAgendaMedica::aplicaRestricao()
{
    // The restriction always joins the filter condition with the saved codes, so both must be
    // current before each call.
    Registro()->DefineRestricao(RegrasAgenda::Restricao(condicao, salvos));
}

qint64 TFormAgendaMedica::CodigoAtual() const
{
    ConjuntoRegistros *l = Registro()->Lista();
    // -1 when the list is closed or empty, or its code is unreadable; callers treat any code up to
    // 0 as no row.
    if (!l->Aberto() || l->Vazio())
        return -1;
    return LeCodigo(l->Valor(cCod)).value_or(-1);
}

void TFormAgendaMedica::volta(qint64 c)
{
    // Non-positive codes, such as -1 for no row, are ignored.
    if (c > 0)
        Registro()->Lista()->Localiza(cCod, c);
}

void TFormAgendaMedica::linhaMudou()
{
    ConjuntoRegistros *l = Registro()->Lista();
    const bool tem = l->Aberto() && !l->Vazio();
    // With no row, the panel is cleared and both buttons are hidden, since t stays empty.
    observacao->setPlainText(tem ? l->Valor(cObs).toString() : QString());
    info[0]->setText(tem ? l->Valor(QStringLiteral("Paciente")).toString() : QString());
    info[1]->setText(tem ? FoneAgenda(l->Valor(QStringLiteral("CliFone")).toString()) : QString());
    info[2]->setText(tem ? FoneAgenda(l->Valor(QStringLiteral("CliRecFone")).toString()) : QString());
    info[3]->setText(tem ? FoneAgenda(l->Valor(QStringLiteral("CliCelular")).toString()) : QString());
    const QString t = tem ? l->Valor(cTipo).toString().trimmed() : QString();
    btConsulta->setVisible(t == QLatin1String("C"));
    btExame->setVisible(t == QLatin1String("E"));
    const qint64 c = CodigoAtual();
    // the day follows the row when it shows another doctor or day
    if (c > 0 && dia) {
        bool esta = false;
        for (const auto &b : dia->Blocos())
            esta = esta || b.codigo == c;
        if (!esta)
            atualizaDia();
        dia->Escolhe(c);
    }
}

void TFormAgendaMedica::atualizaDia()
{
    if (!dia)
        return;
    ConjuntoRegistros *l = Registro()->Lista();
    ModeloRegistros *m = l->Fonte();
    // the doctor of the filter, else the doctor of the current row; the day of the
    // current row, else the filter's first day
    std::optional<qint64> medico = InteiroSQL(filtroMedico->Codigo()->text().trimmed());
    QDate d = QDate::fromString(de->text(), QStringLiteral("dd/MM/yyyy"));
    QString nome = filtroMedico->Nome()->text();
    if (l->Aberto() && !l->Vazio()) {
        if (!medico)
            medico = LeCodigo(l->Valor(cMedico));
        if (!medico || *medico == LeCodigo(l->Valor(cMedico)).value_or(-1)) {
            d = LeDataHora(l->Valor(cInicio)).date();
            nome = l->Valor(QStringLiteral("Medico")).toString();
        }
    }
    QList<GradeDiaAgenda::Bloco> blocos;
    if (medico && m && l->Aberto()) {
        // Loads every row, so the day also has rows the list had not fetched yet.
        m->CarregaTudo();
        for (int i = 0; i < m->rowCount(); ++i) {
            const QSqlRecord r = m->Registro(i);
            if (LeCodigo(r.value(cMedico)).value_or(-1) != *medico)
                continue;
            const QDateTime ini = LeDataHora(r.value(cInicio)), fim = LeDataHora(r.value(cFim));
            // A block is kept when it spans the day: it starts on or before d and ends on or after
            // it. A booking ending just after midnight on d still shows.
            if (!ini.isValid() || !fim.isValid() || ini.date() > d || fim.date() < d)
                continue;
            if (nome.isEmpty())
                nome = r.value(QStringLiteral("Medico")).toString();
            const QString paciente = r.value(QStringLiteral("Paciente")).toString().trimmed();
            // The block's text is the patient, or the observation when there is no patient.
            blocos << GradeDiaAgenda::Bloco{LeCodigo(r.value(cCod)).value_or(-1), ini, fim,
                                            r.value(cStatus).toString().trimmed(),
                                            paciente.isEmpty() ? r.value(cObs).toString().trimmed() : paciente};
        }
    }
    std::sort(blocos.begin(), blocos.end(), [](const auto &a, const auto &b) { return a.inicio < b.inicio; });
    // With no doctor, the name is blank, but the blocks list is empty too.
    dia->Define(d, medico ? nome : QString(), blocos);
    dia->Escolhe(CodigoAtual());
}

std::optional<Relatorio> TFormAgendaMedica::MontaRelatorio()
{
    ConjuntoRegistros *l = Registro()->Lista();
    ModeloRegistros *m = l->Fonte();
    // A closed or empty list, or one without a model, warns and builds nothing.
    if (!l->Aberto() || l->Vazio() || !m) {
        MsgAviso(QStringLiteral("Nenhuma informação encontrada."));
        return std::nullopt;
    }
    m->CarregaTudo();
    QList<QSqlRecord> linhas;
    // in list order (the sort of the list)
    OrdenacaoRegistros *vista = l->Ordenacao();
    for (int i = 0; i < vista->rowCount(); ++i)
        linhas << m->Registro(vista->mapToSource(vista->index(i, 0)).row());
    QList<LinhaAgendaMedica> saida;
    for (const QSqlRecord &r : linhas) {
        LinhaAgendaMedica a;
        a.inicio = LeDataHora(r.value(cInicio));
        a.fim = LeDataHora(r.value(cFim));
        a.status = r.value(QStringLiteral("StatusTexto")).toString();
        a.medico = r.value(QStringLiteral("Medico")).toString().trimmed();
        a.paciente = r.value(QStringLiteral("Paciente")).toString().trimmed();
        a.telefone = r.value(QStringLiteral("CliFone")).toString();
        a.fax = r.value(QStringLiteral("CliRecFone")).toString();
        a.celular = r.value(QStringLiteral("CliCelular")).toString();
        a.observacao = r.value(cObs).toString();
        // Each row's exam names are read from the database one by one.
        a.exames = RegrasAgenda::DescricaoExames(Registro()->Banco(), LeCodigo(r.value(cCod)).value_or(-1));
        saida << a;
    }
    // The filter text is read without messages; an unreadable filter prints both dates blank.
    const auto f = filtroAtual(false);
    return MontaRelatorioAgendaMedica(
        saida, FiltroAgendaMedica(f ? f->de : QDateTime(), f ? f->ate : QDateTime(), filtroMedico->Nome()->text()));
}

bool TFormAgendaMedica::Visualizar()
{
    // Earlier previews with this title are closed before the new one is built.
    FechaVisualizacoes(windowTitle());
    const auto r = MontaRelatorio();
    if (!r)
        return false;
    PreparaRelatorio(*r, windowTitle());
    return true;
}

bool TFormAgendaMedica::MudaStatus(const QString &status)
{
    ConjuntoRegistros *l = Registro()->Lista();
    const qint64 c = CodigoAtual();
    // No row, or a status equal to the current one, changes nothing.
    if (c <= 0 || l->Valor(cStatus).toString().trimmed() == status)
        return false;
    if (!GanchosAcesso::Permite(T::AgendaMedica, QStringLiteral("A")))
        return false;
    if (!MsgConfirma(status == QLatin1String("C") ? QStringLiteral("Confirma alteração do Status para \"Confirmado\"?")
                                                  : QStringLiteral("Confirma alteração do Status para \"Pendente\"?")))
        return false;
    // Filtrar then reloads with the current filter, which clears salvos, and volta returns to the
    // row. The result is the status change itself, not the reload.
    const bool ok = RegrasAgenda::MudaStatus(Registro()->Banco(), c, status, Sessao::SessaoCodUsuario,
                                             Relogio::Agora(), objectName());
    Filtrar();
    volta(c);
    return ok;
}

bool TFormAgendaMedica::GeraAtendimento(const QString &tipo)
{
    RegistroEditavel *r = Registro();
    // while an appointment is being created or edited the buttons wait for its save
    if (r->EstadoEdicao() != RegistroEditavel::Navegando)
        return false;
    ConjuntoRegistros *l = r->Lista();
    const qint64 c = CodigoAtual();
    // The button must match the row's type; "E" on a consultation booking does nothing.
    if (c <= 0 || l->Valor(cTipo).toString().trimmed() != tipo)
        return false;
    const bool exame = tipo == QLatin1String("E");
    // A booking linked to the other kind of attendance is refused with a warning.
    if (exame && LeCodigo(l->Valor(QStringLiteral("NroConsulta")))) {
        MsgAviso(QStringLiteral("Este agendamento já está vinculado a uma Consulta."));
        return false;
    }
    if (!exame && LeCodigo(l->Valor(QStringLiteral("NroExame")))) {
        MsgAviso(QStringLiteral("Este agendamento já está vinculado a um Exame."));
        return false;
    }
    // The user needs permission "V" on the target screen.
    if (!GanchosAcesso::Permite(exame ? T::Exames : T::Consultas, QStringLiteral("V")))
        return false;
    const auto conv = RegrasAgenda::Converte(r->Banco(), c, tipo, Sessao::SessaoCodUsuario, Relogio::Agora(),
                                             objectName());
    // A failure with an empty message returns quietly.
    if (!conv.ok) {
        if (!conv.mensagem.isEmpty())
            MsgAviso(conv.mensagem);
        return false;
    }
    // Reopening shows the new link number; the row is then found again before the attendance
    // opens.
    r->Pesquisa()->Reabre();
    volta(c);
    atualizaDia();
    if (AbreAtendimento)
        AbreAtendimento(tipo, QString::number(conv.numero));
    return true;
}

bool TFormAgendaMedica::SelecionaExames()
{
    RegistroEditavel *r = Registro();
    const int e = r->EstadoEdicao();
    // Works only while creating or editing an appointment of type "E".
    if ((e != RegistroEditavel::Inserindo && e != RegistroEditavel::Editando)
        || r->Texto(cTipo).trimmed() != QLatin1String("E"))
        return false;
    if (!GanchosAcesso::Permite(T::AgendaMedica, QStringLiteral("I")))
        return false;
    // Sessao's exchange area carries the appointment code, a zero and "Agenda" to the selection
    // screen. It is cleared before filling, and again after AbreTelaModal returns, so no values
    // stay behind.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = r->Codigo();
    Sessao::AreaTroca(2) = 0;
    Sessao::AreaTroca(3) = QStringLiteral("Agenda");
    AbreTelaModal(new TFormSelTiposExamesConsulta(nullptr, r->Banco()));
    // Refreshes the exam list with what the selection added.
    exames->Registro()->AcompanhaPai(true);
    Sessao::LimpaAreaTroca();
    return true;
}
