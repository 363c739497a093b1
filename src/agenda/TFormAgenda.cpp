/*
 * Builds the personal agenda on the generic cadastro form: Definicao gives the table, the list and
 * the fields. The constructor adds a filter panel with user, period and print buttons above the
 * list, and a panel of four date and hour boxes to the edit page. The boxes and the stored columns
 * AgData and AgDataPrevTermino stay in step through preencheCaixas, which fills the boxes from the
 * record, and confereGravacao, which writes the record from the boxes at save. Filtrar reads the
 * list through CondicaoFiltro, corLinha colours the rows, and Visualizar opens the panel that
 * prints the list or the month calendar.
 */
#include "TFormAgenda.h"
#include "CalendarioAgenda.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "DelegadoCoresAgenda.h"
#include "EdicaoAgenda.h"
#include "Dialeto.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "Parametros.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "RegrasAgendaPessoal.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFormSelUsuario.h"
#include "TFormVisualizacao.h"
#include "TextosTelas.h"
#include "Validacoes.h"
#include "VinculoCampos.h"
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace RegrasAgendaPessoal;

namespace {

// Used both to write and to read the date boxes, matching their 99/99/9999 mask.
const QString formatoData = QStringLiteral("dd/MM/yyyy");

using EdicaoAgenda::Digitos;
using EdicaoAgenda::Recusa;

// A blank masked box still holds "__/__/____"; with no digit in it this returns "" so validations
// and the filter see it as empty.
QString dataDe(const QLineEdit *e)
{
    return Digitos(e).isEmpty() ? QString() : e->text();
}

// Date boxes use '_' as the blank character, which Digitos strips.
QLineEdit *caixaData(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setFixedWidth(90);
    return e;
}

QLineEdit *caixaHora(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setFixedWidth(55);
    return e;
}

// "HHmm" gives the four digits the 99:99 mask expects; an invalid time empties the box.
void mostraHora(QLineEdit *e, const QDateTime &m)
{
    e->setText(m.isValid() ? m.toString(QStringLiteral("HHmm")) : QString());
}

// The same user lookup serves the record's field and the list filter, which differ only in the
// refusal message; the dialog is built on demand with the lookup's database.
DefinicaoBusca buscaUsuario(const QString &mensagem)
{
    DefinicaoBusca b;
    b.tabela = QStringLiteral("Usuarios");
    b.chave = QStringLiteral("CodUsuario");
    b.nome = QStringLiteral("Nome");
    b.mensagem = mensagem;
    b.dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelUsuario(nullptr, db); };
    return b;
}

} // namespace

// Runs inside the base-class constructor's argument list, so 'tela' is captured before the screen
// is built. Only the save check uses it, and only once a save runs.
DefinicaoCadastro TFormAgenda::Definicao(TFormAgenda *tela)
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Agenda pessoal");
    d.tela = TextosTelas::AgendaPessoal;
    d.tabela = QStringLiteral("Agenda");
    d.chave = QStringLiteral("AgSeq");
    d.tamanho = QSize(760, 520);
    // the list shows the owner's name and the state as a word
    d.origemLista = QStringLiteral(
        "(select A.AgSeq, A.AgData, A.AgDataPrevTermino, A.AgUsuario, U.Nome, "
        "case when A.AGStatus = 'O' then 'OK' when A.AGStatus = 'P' then 'Pendente' end as AGStatus, "
        "A.agDescricao from Agenda A left outer join Usuarios U on U.CodUsuario = A.AgUsuario) L");
    d.lista = {
        {QStringLiteral("AgData"), QStringLiteral("Data"), TipoDado::DataHora, 0, 22},
        {QStringLiteral("AgDataPrevTermino"), QStringLiteral("Término"), TipoDado::DataHora, 0, 22},
        {QStringLiteral("AGStatus"), QStringLiteral("Status"), TipoDado::Texto, 0, 10},
        {QStringLiteral("Nome"), QStringLiteral("Usuário"), TipoDado::Texto, 0, 30},
        {QStringLiteral("agDescricao"), QStringLiteral("Descrição"), TipoDado::Memo},
    };
    // The list is keyed for search on the start column.
    d.colunaBusca = QStringLiteral("AgData");
    d.campos = {
        CampoCadastro::DataHora(QStringLiteral("AgData"), QStringLiteral("Início")),
        CampoCadastro::DataHora(QStringLiteral("AgDataPrevTermino"), QStringLiteral("Término")),
        CampoCadastro::Busca(QStringLiteral("AgUsuario"), QStringLiteral("Usuário"),
                             buscaUsuario(QStringLiteral("Usuário não cadastrado."))),
        CampoCadastro::Lista(QStringLiteral("AGStatus"), QStringLiteral("Status"),
                             {{QStringLiteral("P"), QStringLiteral("Pendente")}, {QStringLiteral("O"), QStringLiteral("OK")}}),
        CampoCadastro::Inteiro(QStringLiteral("AGAvisarMinutosAntes"), QStringLiteral("Avisar antes (m)")),
        CampoCadastro::Memo(QStringLiteral("agDescricao"), QStringLiteral("Descrição")),
    };
    // The fields are laid out by constroiManutencao rather than by the base form.
    d.disposicaoPropria = true;
    // New item defaults: owned by the session user, starting now, ending one minute later,
    // pending, with a 10-minute notice. Example: now 14:00:00 gives an end of 14:01:00.
    d.aoIncluir = [](RegistroEditavel &r) {
        const QDateTime agora = Relogio::Agora();
        r.DefineValor(QStringLiteral("AgUsuario"), Sessao::SessaoCodUsuario);
        r.DefineValor(QStringLiteral("AgData"), agora);
        r.DefineValor(QStringLiteral("AgDataPrevTermino"), agora.addSecs(60));
        r.DefineValor(QStringLiteral("AGStatus"), QStringLiteral("P"));
        r.DefineValor(QStringLiteral("AGAvisarMinutosAntes"), 10);
    };
    // Only leaving the user field is checked; the field is cleared and refocused when the user
    // exists but has any other situation message.
    d.aoSairDoCampo = [](RegistroEditavel &r, const QString &coluna) {
        if (coluna.compare(QLatin1String("AgUsuario"), Qt::CaseInsensitive) != 0)
            return;
        // an existing user who is not active is refused here; an unknown code by the field
        const QString situacao = SituacaoUsuario(r.Texto(coluna), false, r.Banco());
        if (!situacao.isEmpty() && situacao != QLatin1String("Usuário não cadastrado.")) {
            MsgAviso(situacao);
            r.DefineValor(coluna, QVariant());
            r.Foco(coluna);
        }
    };
    // Every save goes through confereGravacao, which also writes the two stored times.
    d.validaGravacao = [tela](RegistroEditavel &r) { return tela->confereGravacao(r); };
    return d;
}

// The list panel is built before the edit panel, and the list timer is rewired before the first
// filter is set.
TFormAgenda::TFormAgenda(QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(Definicao(this), parent, db)
{
    setObjectName(QStringLiteral("FormAgenda"));
    setWindowTitle(QStringLiteral("Agenda pessoal"));
    constroiListagem();
    constroiManutencao();

    // the list is read by "Filtrar", not by a search text
    disconnect(TemporizadorLista(), &QTimer::timeout, nullptr, nullptr);
    // From here on the list timer reruns the user's filter instead of a text search.
    connect(TemporizadorLista(), &QTimer::timeout, this, [this] { Filtrar(); });

    auto *r = Registro();
    // Starting an edit or insert fills the boxes from the record, with its defaults, and puts the
    // cursor in the start date.
    connect(r, &RegistroEditavel::edicaoIniciada, this, [this] { preencheCaixas(); edInicio->setFocus(); });
    connect(r, &RegistroEditavel::edicaoEncerrada, this, [this] { preencheCaixas(); });
    // the defaults of a new record, and the values the save writes from the boxes
    connect(r->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &coluna) {
        if (coluna.compare(QLatin1String("AgData"), Qt::CaseInsensitive) == 0 || coluna.compare(QLatin1String("AgDataPrevTermino"), Qt::CaseInsensitive) == 0)
            preencheCaixas();
    });
    // While browsing, every move refreshes the boxes; during an edit they are left alone so typed
    // text survives.
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, [this] {
        if (Registro()->EstadoEdicao() == RegistroEditavel::Navegando)
            preencheCaixas();
    });
    // The read-only description below the list follows the list's current row.
    connect(r->Lista(), &ConjuntoRegistros::mudou, this, [this] {
        descricao->setPlainText(Registro()->Lista()->Aberto()
                                    ? Registro()->Lista()->Valor(QStringLiteral("agDescricao")).toString()
                                    : QString());
    });

    // Opening filter: today from 00:00 to 23:59, for the session user.
    DefineFiltro(Relogio::Hoje(), Relogio::Hoje(), QStringLiteral("0000"), QStringLiteral("2359"),
                 Sessao::SessaoCodUsuario);
}

// Hides the base search group. The filter panel goes on top, the print panel right below it, and
// the description at the bottom, with the grid keeping its place between them.
void TFormAgenda::constroiListagem()
{
    PainelPesquisa *p = Pesquisa();
    p->Grupo()->hide();
    auto *filtro = new QWidget(p);
    filtro->setObjectName(QStringLiteral("pnFiltro"));
    auto *g = new QGridLayout(filtro);
    g->setContentsMargins(0, 0, 0, 0);
    DefinicaoBusca b = buscaUsuario(QStringLiteral("Usuario Inválido"));
    b.limpaRecusado = true;
    usuarioFiltro = new CampoBusca(b, filtro, Registro()->Banco());
    usuarioFiltro->setObjectName(QStringLiteral("cbUsuarioFiltro"));
    usuarioFiltro->Codigo()->setObjectName(QStringLiteral("edUsuario"));
    usuarioFiltro->Codigo()->setMaxLength(10);
    usuarioFiltro->Codigo()->setFixedWidth(70);
    g->addWidget(new QLabel(QStringLiteral("Usuário"), filtro), 0, 0);
    g->addWidget(usuarioFiltro, 0, 1, 1, 4);
    edDataIni = caixaData(filtro, "edDataIni");
    edHoraIni = caixaHora(filtro, "edHoraIni");
    edDataFim = caixaData(filtro, "edDataFim");
    edHoraFim = caixaHora(filtro, "edHoraFim");
    g->addWidget(new QLabel(QStringLiteral("DE"), filtro), 1, 0);
    g->addWidget(edDataIni, 1, 1);
    g->addWidget(edHoraIni, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("ATÉ"), filtro), 1, 3);
    g->addWidget(edDataFim, 1, 4);
    g->addWidget(edHoraFim, 1, 5);
    auto *concluidos = new QLabel(QStringLiteral("Concluídos"), filtro);
    concluidos->setStyleSheet(QStringLiteral("color: blue"));
    auto *pendentes = new QLabel(QStringLiteral("Pendentes"), filtro);
    pendentes->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(concluidos, 0, 6);
    g->addWidget(pendentes, 1, 6);
    auto *btFiltrar = new QPushButton(QStringLiteral("Filtrar"), filtro);
    btFiltrar->setObjectName(QStringLiteral("btFiltrar"));
    auto *btVisualizar = new QPushButton(QStringLiteral("Visualizar"), filtro);
    btVisualizar->setObjectName(QStringLiteral("btVisualizar"));
    g->addWidget(btFiltrar, 0, 7);
    g->addWidget(btVisualizar, 1, 7);
    g->setColumnStretch(8, 1);
    connect(btFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(btVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
    // Leaving any of the four filter boxes is checked in eventFilter.
    for (QLineEdit *e : {edDataIni, edHoraIni, edDataFim, edHoraFim})
        e->installEventFilter(this);

    painelImpressao = new QGroupBox(QStringLiteral(" Impressão "), p);
    painelImpressao->setObjectName(QStringLiteral("pnImpressao"));
    auto *li = new QHBoxLayout(painelImpressao);
    rbAgenda = new QRadioButton(QStringLiteral("Agenda"), painelImpressao);
    rbAgenda->setObjectName(QStringLiteral("rbAgenda"));
    rbAgenda->setChecked(true);
    rbCalendario = new QRadioButton(QStringLiteral("Calendário"), painelImpressao);
    rbCalendario->setObjectName(QStringLiteral("rbCalendario"));
    auto *btImprimir = new QToolButton(painelImpressao);
    btImprimir->setObjectName(QStringLiteral("btImprimir"));
    btImprimir->setText(QStringLiteral("Imprimir"));
    btImprimir->setToolTip(QStringLiteral("Imprimir"));
    auto *btCancelar = new QToolButton(painelImpressao);
    btCancelar->setObjectName(QStringLiteral("btCancelarImpressao"));
    btCancelar->setText(QStringLiteral("Cancelar"));
    btCancelar->setToolTip(QStringLiteral("Cancelar"));
    li->addWidget(rbAgenda);
    li->addWidget(rbCalendario);
    li->addWidget(btImprimir);
    li->addWidget(btCancelar);
    li->addStretch();
    // The print panel stays hidden until Visualizar finds rows; Cancelar only hides it again.
    painelImpressao->hide();
    connect(btCancelar, &QToolButton::clicked, painelImpressao, &QWidget::hide);
    connect(btImprimir, &QToolButton::clicked, this, [this] {
        if (rbCalendario->isChecked())
            ImprimeCalendario();
        else
            ImprimeAgenda();
    });

    descricao = new QPlainTextEdit(p);
    descricao->setObjectName(QStringLiteral("mmDescricaoLista"));
    descricao->setReadOnly(true);
    descricao->setMaximumHeight(90);

    auto *l = qobject_cast<QVBoxLayout *>(p->layout());
    // Insert order matters: the filter at index 0, then the print panel at 1, pushing the base
    // widgets down.
    l->insertWidget(0, filtro);
    l->insertWidget(1, painelImpressao);
    l->addWidget(descricao);

    GradeRegistros *grade = p->Grade();
    // the description is read with the list and shown below it, not as a column
    auto esconde = [grade] { grade->setColumnHidden(grade->SecaoDaColuna(QStringLiteral("agDescricao")), true); };
    esconde();
    connect(Registro()->Lista(), &ConjuntoRegistros::mudou, grade, esconde);
    grade->setItemDelegate(new DelegadoCoresAgenda(grade, [this](int linha) { return corLinha(linha); }));
}

// Reads the row's status and start through the edit role. A pending item whose start has passed is
// red and a done item is blue, matching the "Pendentes" and "Concluídos" labels; anything else
// gives an invalid colour, keeping the default. Example: pending at 09:00 with the clock at 10:00
// is red; pending tomorrow is default.
QColor TFormAgenda::corLinha(int linha) const
{
    GradeRegistros *grade = Pesquisa()->Grade();
    const QAbstractItemModel *m = grade->model();
    const QString estado = m->index(linha, grade->SecaoDaColuna(QStringLiteral("AGStatus"))).data(Qt::EditRole).toString();
    const QDateTime inicio = m->index(linha, grade->SecaoDaColuna(QStringLiteral("AgData"))).data(Qt::EditRole).toDateTime();
    if (estado.startsWith(QLatin1Char('P')) && inicio.isValid() && inicio < Relogio::Agora())
        return Qt::red;
    if (estado.startsWith(QLatin1Char('O')))
        return Qt::blue;
    return {};
}

// The panel of the four boxes is the first row; the stored start and end fields are hidden, and
// the other four fields follow one per row with their labels. A clock label refreshes every
// second, and an OK button in the footer marks the shown item done.
void TFormAgenda::constroiManutencao()
{
    QWidget *painel = PainelCampos();
    auto *g = new QGridLayout(painel);
    auto *datas = new QWidget(painel);
    datas->setObjectName(QStringLiteral("pnDatas"));
    auto *ld = new QGridLayout(datas);
    ld->setContentsMargins(0, 0, 0, 0);
    edInicio = caixaData(datas, "edInicio");
    edHoraInicioItem = caixaHora(datas, "edHoraInicio");
    edTermino = caixaData(datas, "edTermino");
    edHoraTerminoItem = caixaHora(datas, "edHoraTermino");
    ld->addWidget(new QLabel(QStringLiteral("Início"), datas), 0, 0);
    ld->addWidget(edInicio, 0, 1);
    ld->addWidget(edHoraInicioItem, 0, 2);
    ld->addWidget(new QLabel(QStringLiteral("Término"), datas), 0, 3);
    ld->addWidget(edTermino, 0, 4);
    ld->addWidget(edHoraTerminoItem, 0, 5);
    ld->setColumnStretch(6, 1);
    RegistraPainel(datas);
    for (QLineEdit *e : {edInicio, edHoraInicioItem, edTermino, edHoraTerminoItem})
        e->installEventFilter(this);

    // the stored start and end are written from the four boxes by the save
    for (const char *c : {"AgData", "AgDataPrevTermino"}) {
        ConteinerCampo(QLatin1String(c))->hide();
        RotuloCampo(QLatin1String(c))->hide();
    }
    int linha = 0;
    g->addWidget(datas, linha++, 0, 1, 2);
    for (const char *c : {"AgUsuario", "AGStatus", "AGAvisarMinutosAntes", "agDescricao"}) {
        g->addWidget(RotuloCampo(QLatin1String(c)), linha, 0, Qt::AlignTop);
        g->addWidget(ConteinerCampo(QLatin1String(c)), linha++, 1);
    }
    relogio = new QLabel(painel);
    relogio->setObjectName(QStringLiteral("lbRelogio"));
    relogio->setText(Relogio::Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    g->addWidget(relogio, linha, 1, Qt::AlignRight);
    auto *tique = new QTimer(this);
    connect(tique, &QTimer::timeout, this,
            [this] { relogio->setText(Relogio::Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))); });
    tique->start(1000);
    // When the notice field is a line edit its text is held to nine characters; otherwise nothing
    // changes.
    if (auto *e = qobject_cast<QLineEdit *>(Campo(QStringLiteral("AGAvisarMinutosAntes"))))
        e->setMaxLength(9);

    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOK"));
    AdicionaBotaoRodape(btOk);
    connect(btOk, &QPushButton::clicked, this, [this] { Concluir(); });
}

// A record is shown when the set is open and has a row or a pending insert; otherwise all four
// boxes are emptied. Example: a start at 14:05 puts "1405" in the hour box, shown as 14:05.
void TFormAgenda::preencheCaixas()
{
    auto *r = Registro();
    const bool tem = r->Manutencao()->Aberto() && (!r->Manutencao()->Vazio() || r->Manutencao()->Pendente());
    const QDateTime inicio = tem ? r->Valor(QStringLiteral("AgData")).toDateTime() : QDateTime();
    const QDateTime fim = tem ? r->Valor(QStringLiteral("AgDataPrevTermino")).toDateTime() : QDateTime();
    edInicio->setText(inicio.isValid() ? inicio.toString(formatoData) : QString());
    mostraHora(edHoraInicioItem, inicio);
    edTermino->setText(fim.isValid() ? fim.toString(formatoData) : QString());
    mostraHora(edHoraTerminoItem, fim);
}

// Hours are given as digit strings for the 99:99 masks, and a user of -1 or below leaves the code
// box empty; AtualizaNome then refreshes the name beside it.
void TFormAgenda::DefineFiltro(const QDate &inicio, const QDate &fim, const QString &horaInicio,
                               const QString &horaFim, qint64 usuario)
{
    edDataIni->setText(inicio.isValid() ? inicio.toString(formatoData) : QString());
    edDataFim->setText(fim.isValid() ? fim.toString(formatoData) : QString());
    edHoraIni->setText(horaInicio);
    edHoraFim->setText(horaFim);
    usuarioFiltro->Codigo()->setText(usuario >= 0 ? QString::number(usuario) : QString());
    usuarioFiltro->AtualizaNome();
}

// A blank date leaves its bound invalid, so CondicaoFiltro omits it. A blank or wrong start hour
// counts as 00:00, and an unreadable user code means every user.
bool TFormAgenda::Filtrar()
{
    if (!ValidaPeriodo(dataDe(edDataIni), dataDe(edDataFim), false, 0, 0, true, true, true))
        return false;
    const auto usuario = InteiroSQL(usuarioFiltro->Codigo()->text());
    QDateTime inicio, fim;
    if (!dataDe(edDataIni).isEmpty()) {
        const QTime h = LeHora(Digitos(edHoraIni));
        inicio = QDateTime(QDate::fromString(edDataIni->text(), formatoData), h.isValid() ? h : QTime(0, 0));
    }
    if (!dataDe(edDataFim).isEmpty()) {
        // Example: an end of 14:30 becomes 14:30:59, and a blank end hour becomes 23:59:59, so the
        // whole last minute or day is included.
        const QTime h = LeHora(Digitos(edHoraFim));
        // the end hour takes its whole minute
        fim = QDateTime(QDate::fromString(edDataFim->text(), formatoData),
                        h.isValid() ? h.addSecs(59) : QTime(23, 59, 59));
    }
    const bool ok = Registro()->Pesquisa()->Filtra(
        CondicaoFiltro(inicio, fim, usuario ? *usuario : -1, DataHoraISO(Relogio::Agora())));
    // After filtering, the description of the new current row is shown, or cleared when the list
    // is empty or closed.
    descricao->setPlainText(Registro()->Lista()->Aberto() && !Registro()->Lista()->Vazio()
                                ? Registro()->Lista()->Valor(QStringLiteral("agDescricao")).toString()
                                : QString());
    return ok;
}

// On a bad hour the message is shown and focus is returned through a zero-delay timer, so it runs
// after the focus change in progress has finished.
bool TFormAgenda::saiHora(QLineEdit *caixa)
{
    const QString msg = ConfereHora(Digitos(caixa));
    if (msg.isEmpty())
        return true;
    MsgAviso(msg);
    QTimer::singleShot(0, caixa, [caixa] { caixa->setFocus(); });
    return false;
}

// Hour boxes are checked on leaving. A filter date that fails ValidaData is cleared, and leaving
// the start date pulls an earlier end date up to it; for example, a start on day 10 with an end on
// day 8 of the same month sets the end to day 10. Every event then goes on to the base filter.
bool TFormAgenda::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusOut) {
        auto *e = qobject_cast<QLineEdit *>(objeto);
        if (e == edHoraIni || e == edHoraFim || e == edHoraInicioItem || e == edHoraTerminoItem) {
            saiHora(e);
        } else if ((e == edDataIni || e == edDataFim) && !ValidaData(dataDe(e), true, true, false, true)) {
            e->clear();
        } else if (e == edInicio) {
            const QDate i = QDate::fromString(edInicio->text(), formatoData);
            const QDate f = QDate::fromString(edTermino->text(), formatoData);
            if (i.isValid() && f.isValid() && f < i)
                edTermino->setText(edInicio->text());
        }
    }
    return TFormCadastro::eventFilter(objeto, evento);
}

bool TFormAgenda::confereGravacao(RegistroEditavel &r)
{
    // the boxes are read before any value is written back into them
    const QString horaInicio = Digitos(edHoraInicioItem), horaFim = Digitos(edHoraTerminoItem);
    const QString dataInicio = edInicio->text(), dataFim = edTermino->text();
    // Checks run in a fixed order and the first failure refuses the save, with its message and
    // focus on the box at fault: start hour, start, notice, end hour, end, then the end not before
    // the start.
    if (horaInicio.size() != 4)
        return Recusa(QStringLiteral("Informe a Hora início !"), edHoraInicioItem);
    const QDateTime inicio = LeDataHora(dataInicio, horaInicio);
    if (!inicio.isValid())
        return Recusa(QStringLiteral("Informe o Início corretamente!"), edInicio);
    if (r.Texto(QStringLiteral("AGAvisarMinutosAntes")).trimmed().isEmpty())
        return Recusa(QStringLiteral("Informe com quantos minutos de antecedência você deve ser avisado."),
                      Campo(QStringLiteral("AGAvisarMinutosAntes")));
    if (horaFim.size() != 4)
        return Recusa(QStringLiteral("Informe a Hora fim !"), edHoraTerminoItem);
    const QDateTime fim = LeDataHora(dataFim, horaFim);
    if (!fim.isValid())
        return Recusa(QStringLiteral("Informe o Término corretamente!"), edTermino);
    // Example: a start at 14:00 and an end at 13:59 on the same day is refused; equal times pass.
    if (fim < inicio)
        return Recusa(QStringLiteral("Início e Término devem ser informados corretamente !"), edInicio);
    // The stored times are written only after every date check has passed, so a refused save
    // leaves them unchanged.
    r.DefineValor(QStringLiteral("AgData"), inicio);
    r.DefineValor(QStringLiteral("AgDataPrevTermino"), fim);
    // User and description are checked last, in that order, against the record's text.
    if (const auto o = EdicaoAgenda::PrimeiroEmBranco(
            r, {{QStringLiteral("AgUsuario"), QStringLiteral("Informe o Usuário do Agendamento.")},
                {QStringLiteral("agDescricao"), QStringLiteral("Informe a Descrição do Agendamento.")}}))
        return Recusa(o->mensagem, Campo(o->coluna));
    return true;
}

bool TFormAgenda::Concluir()
{
    // Sets the shown item's status to done ("O") in one edit and save.
    return EdicaoAgenda::MarcaEGrava(Registro(), QStringLiteral("AGStatus"), QStringLiteral("O"));
}

// Closes any open agenda or calendar preview first, then offers the print choice only when the
// list has rows.
void TFormAgenda::Visualizar()
{
    FechaVisualizacoes(QStringLiteral("Agenda pessoal"));
    FechaVisualizacoes(QStringLiteral("Calendário"));
    if (!Registro()->Lista()->Aberto() || Registro()->Lista()->Vazio()) {
        MsgAviso(QStringLiteral("Nenhuma informação encontrada."));
        return;
    }
    painelImpressao->show();
}

Relatorio TFormAgenda::RelatorioAgenda() const
{
    Relatorio rel;
    rel.titulo = QStringLiteral("AGENDA PESSOAL");
    rel.cabecalho = Parametros::TituloRelatorios();
    // A box with fewer than four digits prints no hour in the filter line.
    auto hora = [](const QLineEdit *e) {
        const QString d = Digitos(e);
        return d.size() == 4 ? d.left(2) + QLatin1Char(':') + d.mid(2) : QString();
    };
    QString filtro = QStringLiteral(" Filtrada por : ") + QStringLiteral(" Data e hora inicio ") + dataDe(edDataIni)
                     + QLatin1Char(' ') + hora(edHoraIni) + QLatin1Char(';') + QStringLiteral(" Data e hora fim ")
                     + dataDe(edDataFim) + QLatin1Char(' ') + hora(edHoraFim) + QLatin1Char(';');
    if (!usuarioFiltro->Nome()->text().isEmpty())
        filtro += QStringLiteral(" Usuario ") + usuarioFiltro->Nome()->text() + QLatin1Char(';');
    rel.filtros << filtro;
    rel.colunas = {{QStringLiteral("Início :"), 1.2}, {QStringLiteral("Término :"), 1.2},
                   {QStringLiteral("Usuário :"), 2}, {QStringLiteral("Status:"), 0.8}};
    rel.colunasSub = {{QStringLiteral("Descrição :"), 1}};
    Relatorio::Grupo g;
    ConjuntoRegistros *l = Registro()->Lista();
    const int atual = l->Linha();
    // Every row is loaded and walked one by one; the current row is restored afterwards so the
    // screen stays where the user left it.
    l->CarregaTudo();
    // Both date columns are formatted as date and time, the way the list shows them.
    const auto exibe = [](const QVariant &v) { return ColunaRegistro::Exibe(v, TipoDado::DataHora); };
    for (int i = 0; i < l->Quantidade(); ++i) {
        l->VaiPara(i);
        Relatorio::Detalhe d;
        d.celulas = {exibe(l->Valor(QStringLiteral("AgData"))), exibe(l->Valor(QStringLiteral("AgDataPrevTermino"))),
                     l->Valor(QStringLiteral("Nome")).toString(), l->Valor(QStringLiteral("AGStatus")).toString()};
        // Each item is one detail line, with its description as the single sub-line under it.
        d.sub = {{l->Valor(QStringLiteral("agDescricao")).toString()}};
        g.detalhes << d;
    }
    l->VaiPara(atual);
    rel.grupos << g;
    rel.resumo << QStringLiteral("Foram encontrados %1 agendamentos.").arg(g.detalhes.size());
    return rel;
}

void TFormAgenda::ImprimeAgenda()
{
    painelImpressao->hide();
    PreparaRelatorio(RelatorioAgenda(), QStringLiteral("Agenda pessoal"));
}

// The calendar month comes from the filter's start date. An unreadable user code gives -1, so
// every user's items print, each with its owner's name; the pages are read through the record's
// database.
QList<PaginaRelatorio> TFormAgenda::PaginasCalendario() const
{
    CalendarioAgenda c;
    c.inicio = QDate::fromString(edDataIni->text(), formatoData);
    const auto usuario = InteiroSQL(usuarioFiltro->Codigo()->text());
    c.usuario = usuario ? *usuario : -1;
    c.nomeUsuario = usuarioFiltro->Nome()->text();
    c.emitidoEm = Relogio::Agora();
    return c.Paginas(Registro()->Banco());
}

void TFormAgenda::ImprimeCalendario()
{
    painelImpressao->hide();
    // Without a readable start date there is no month, so printing stops with a message.
    const QDate inicio = QDate::fromString(edDataIni->text(), formatoData);
    if (dataDe(edDataIni).isEmpty() || !inicio.isValid()) {
        MsgAviso(QStringLiteral("Data inicial deve ser informada, pois será usada como base para o calendário !"));
        return;
    }
    // This object, with only the month and the time, supplies the paper and the title; the pages
    // come from PaginasCalendario, which also applies the user.
    CalendarioAgenda c;
    c.inicio = inicio;
    c.emitidoEm = Relogio::Agora();
    PreparaRelatorio(c.Papel(), PaginasCalendario(), QStringLiteral("Calendário"));
}
