/*
 * Edits the telephone messages left for users on a generic record form. Definicao fills the
 * configuration: the table, a list query limited to the logged user, the fields, and the hooks for
 * a new record, for leaving a field and for saving. The constructor adds a colour legend and the
 * read-only text of the current message to the list page. It also lays out the maintenance page
 * with separate date and hour boxes in place of the hidden RTData field. preencheCaixas copies
 * RTData into those boxes whenever editing starts or ends or the record moves, and confereGravacao
 * writes them back into RTData before each save.
 */
#include "TFormRecadosTelefonicos.h"
#include "ConjuntoRegistros.h"
#include "DelegadoCoresAgenda.h"
#include "EdicaoAgenda.h"
#include "Dialeto.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RegrasAgendaPessoal.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFormSelUsuario.h"
#include "TextosTelas.h"
#include "Validacoes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Matches the 99/99/9999 mask of edData, so a stored date such as 3 March 2024 fills the box as
// 03/03/2024.
const QString formatoData = QStringLiteral("dd/MM/yyyy");

using EdicaoAgenda::Digitos;
using EdicaoAgenda::Recusa;

} // namespace

// Each pair holds the value stored in RTOpcaoResposta, then its text. The same list feeds both the
// list query's case expression and the Tipo combo, so an entry added here appears in both.
QList<QPair<QString, QString>> TFormRecadosTelefonicos::Tipos()
{
    return {{QStringLiteral("5"), QStringLiteral("Deseja vê-lo")},
            {QStringLiteral("7"), QStringLiteral("Lembrete")},
            {QStringLiteral("1"), QStringLiteral("Não quiz deixar recado")},
            {QStringLiteral("4"), QStringLiteral("Pediu pra você retornar a ligação")},
            {QStringLiteral("3"), QStringLiteral("Retornou ao seu telefonema")},
            {QStringLiteral("2"), QStringLiteral("Telefonará mais tarde")},
            {QStringLiteral("6"), QStringLiteral("Outro")}};
}

// Runs before the base form exists, which is why tela is only captured by the save hook, called
// later. usuario is formatted straight into the list restriction.
DefinicaoCadastro TFormRecadosTelefonicos::Definicao(TFormRecadosTelefonicos *tela, int usuario)
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Recados telefônicos");
    d.tela = TextosTelas::RecadosTelefonicos;
    d.tabela = QStringLiteral("RecadosTelefonicos");
    d.chave = QStringLiteral("RTCod");
    d.tamanho = QSize(720, 500);
    // The pair 5 / Deseja vê-lo becomes " when '5' then 'Deseja vê-lo'". With no else branch, a
    // stored value missing from the list shows as null.
    QString tipos;
    for (const auto &t : Tipos())
        tipos += QStringLiteral(" when '%1' then '%2'").arg(t.first, t.second);
    // the list shows the recipient's login name; a search on it looks at the full name
    d.origemLista = QStringLiteral("(select R.RTCod, R.RTData, R.CodUsuario, U.Nick as Nome, U.Nome as NomeCompleto, "
                                   "R.RTSolicitanteDesc, case R.RTOpcaoResposta%1 end as Tipo, "
                                   "case when R.RTVisto = 'S' then 'Sim' else 'Não' end as Visto, R.RTObservacao "
                                   "from RecadosTelefonicos R left outer join Usuarios U on R.CodUsuario = U.CodUsuario) L")
                        .arg(tipos);
    // Tipo, Visto and RTObservacao are read here for the row colours and the text box, and the
    // constructor hides them as columns.
    d.lista = {
        {QStringLiteral("RTData"), QStringLiteral("Data"), TipoDado::DataHora, 0, 22},
        {QStringLiteral("RTSolicitanteDesc"), QStringLiteral("De:"), TipoDado::Texto, 0, 30},
        {QStringLiteral("Nome"), QStringLiteral("Para:"), TipoDado::Texto, 0, 20},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo"), TipoDado::Texto, 0, 25},
        {QStringLiteral("Visto"), QStringLiteral("Recebido"), TipoDado::Texto},
        {QStringLiteral("RTObservacao"), QStringLiteral("Descrição"), TipoDado::Memo},
    };
    d.buscaPor.insert(QStringLiteral("nome"), QStringLiteral("NomeCompleto"));
    d.colunaBusca = QStringLiteral("Nome");
    d.rotuloBusca = QStringLiteral("Usuário :");
    d.restricao = QStringLiteral("CodUsuario = %1").arg(usuario);
    d.incluiGravadoSempre = true;
    DefinicaoBusca b;
    b.tabela = QStringLiteral("Usuarios");
    b.chave = QStringLiteral("CodUsuario");
    b.nome = QStringLiteral("Nome");
    b.mensagem = QStringLiteral("Usuario não cadastrado !");
    b.dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelUsuario(nullptr, db); };
    // RTData and RTAvisado are hidden in the constructor; RTData is edited through edData and
    // edHora instead.
    d.campos = {
        CampoCadastro::DataHora(QStringLiteral("RTData"), QStringLiteral("Data")),
        CampoCadastro::Busca(QStringLiteral("CodUsuario"), QStringLiteral("Para:"), b),
        CampoCadastro::Texto(QStringLiteral("RTSolicitanteDesc"), QStringLiteral("De: "), 100).Maiusculas(),
        CampoCadastro::Lista(QStringLiteral("RTOpcaoResposta"), QStringLiteral("Tipo"), Tipos()),
        CampoCadastro::Memo(QStringLiteral("RTObservacao"), QStringLiteral("Descrição")),
        CampoCadastro::Lista(QStringLiteral("RTVisto"), QStringLiteral("Recebido"),
                             {{QStringLiteral("S"), QStringLiteral("Sim")}, {QStringLiteral("N"), QStringLiteral("Não")}}),
        CampoCadastro::Texto(QStringLiteral("RTAvisado"), QStringLiteral("Avisado"), 1),
    };
    // The constructor itself places the remaining field labels and containers in a grid on
    // PainelCampos.
    d.disposicaoPropria = true;
    // A new message starts at the current clock time, not received and not warned. The
    // constructor's valorMudou handler watches RTData so the boxes can show this default.
    d.aoIncluir = [](RegistroEditavel &r) {
        r.DefineValor(QStringLiteral("RTData"), Relogio::Agora());
        r.DefineValor(QStringLiteral("RTVisto"), QStringLiteral("N"));
        r.DefineValor(QStringLiteral("RTAvisado"), QStringLiteral("N"));
    };
    // Only the recipient field is checked, and an empty value or one InteiroSQL cannot read is
    // left alone. A user whose Status is non-blank and not 'A' is refused: the field is cleared
    // and focused again. A code with no user row gives a blank status and passes here.
    d.aoSairDoCampo = [](RegistroEditavel &r, const QString &coluna) {
        if (coluna.compare(QLatin1String("CodUsuario"), Qt::CaseInsensitive) != 0 || r.Texto(coluna).isEmpty())
            return;
        const auto codigo = InteiroSQL(r.Texto(coluna));
        if (!codigo)
            return;
        const QString status = RetornaSql(QStringLiteral("select Status from Usuarios where CodUsuario = %1").arg(*codigo),
                                          r.Banco()).trimmed();
        if (!status.isEmpty() && status != QLatin1String("A")) {
            MsgAviso(QStringLiteral("Usuario não está ativo !"));
            r.DefineValor(coluna, QVariant());
            r.Foco(coluna);
        }
    };
    d.validaGravacao = [tela](RegistroEditavel &r) { return tela->confereGravacao(r); };
    return d;
}

// this is handed to Definicao before the base is built; it is only stored in the save hook.
TFormRecadosTelefonicos::TFormRecadosTelefonicos(QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(Definicao(this, Sessao::SessaoCodUsuario), parent, db)
{
    setObjectName(QStringLiteral("FormRecadosTelefonicos"));
    setWindowTitle(QStringLiteral("Recados telefônicos"));

    // page "Listagem": legend and the text of the current message
    PainelPesquisa *p = Pesquisa();
    auto *legenda = new QWidget(p);
    auto *ll = new QHBoxLayout(legenda);
    ll->setContentsMargins(0, 0, 0, 0);
    auto *recebido = new QLabel(QStringLiteral("Recebido"), legenda);
    recebido->setStyleSheet(QStringLiteral("color: blue"));
    auto *naoRecebido = new QLabel(QStringLiteral("Não recebido"), legenda);
    naoRecebido->setStyleSheet(QStringLiteral("color: red"));
    ll->addWidget(recebido);
    ll->addWidget(naoRecebido);
    ll->addStretch();
    observacao = new QPlainTextEdit(p);
    observacao->setObjectName(QStringLiteral("mmObservacaoLista"));
    observacao->setReadOnly(true);
    observacao->setMaximumHeight(90);
    // The search panel's layout must be a QVBoxLayout, since the cast result is used at once to
    // append the legend and the text below the grid.
    auto *l = qobject_cast<QVBoxLayout *>(p->layout());
    l->addWidget(legenda);
    l->addWidget(observacao);
    GradeRegistros *grade = p->Grade();
    // read with the list for the colours and the text below it, not shown as columns
    auto esconde = [grade] {
        for (const char *c : {"Tipo", "Visto", "RTObservacao"})
            grade->setColumnHidden(grade->SecaoDaColuna(QLatin1String(c)), true);
    };
    esconde();
    connect(Registro()->Lista(), &ConjuntoRegistros::mudou, grade, esconde);
    // A received row is blue. A row not received whose date is already past is red, for example
    // one dated yesterday. Any other row, such as one dated tomorrow, returns an invalid colour.
    grade->setItemDelegate(new DelegadoCoresAgenda(grade, [grade](int linha) -> QColor {
        const QAbstractItemModel *m = grade->model();
        const bool visto = m->index(linha, grade->SecaoDaColuna(QStringLiteral("Visto"))).data(Qt::EditRole).toString()
                           == QLatin1String("Sim");
        const QDateTime quando = m->index(linha, grade->SecaoDaColuna(QStringLiteral("RTData"))).data(Qt::EditRole).toDateTime();
        if (visto)
            return Qt::blue;
        if (quando.isValid() && quando < Relogio::Agora())
            return Qt::red;
        return {};
    }));
    // The text follows the current list row and is cleared when the list is closed or empty.
    connect(Registro()->Lista(), &ConjuntoRegistros::mudou, this, [this] {
        ConjuntoRegistros *lista = Registro()->Lista();
        observacao->setPlainText(lista->Aberto() && !lista->Vazio() ? lista->Valor(QStringLiteral("RTObservacao")).toString()
                                                                    : QString());
    });

    // page "Manutenção"
    QWidget *painel = PainelCampos();
    auto *g = new QGridLayout(painel);
    auto *datas = new QWidget(painel);
    auto *ld = new QHBoxLayout(datas);
    ld->setContentsMargins(0, 0, 0, 0);
    edData = new QLineEdit(datas);
    edData->setObjectName(QStringLiteral("edData"));
    edData->setInputMask(QStringLiteral("99/99/9999;_"));
    edData->setFixedWidth(90);
    edHora = new QLineEdit(datas);
    edHora->setObjectName(QStringLiteral("edHora"));
    edHora->setInputMask(QStringLiteral("99:99;_"));
    edHora->setFixedWidth(55);
    ld->addWidget(new QLabel(QStringLiteral("Data"), datas));
    ld->addWidget(edData);
    ld->addWidget(new QLabel(QStringLiteral("Hora"), datas));
    ld->addWidget(edHora);
    ld->addStretch();
    RegistraPainel(datas);
    // The filter validates each box when it loses focus; see eventFilter.
    edData->installEventFilter(this);
    edHora->installEventFilter(this);
    for (const char *c : {"RTData", "RTAvisado"}) {
        ConteinerCampo(QLatin1String(c))->hide();
        RotuloCampo(QLatin1String(c))->hide();
    }
    // Row 0 holds the date and hour strip across both columns, then each field gets a row with its
    // label in column 0.
    int linha = 0;
    g->addWidget(datas, linha++, 0, 1, 2);
    for (const char *c : {"CodUsuario", "RTSolicitanteDesc", "RTOpcaoResposta", "RTObservacao", "RTVisto"}) {
        g->addWidget(RotuloCampo(QLatin1String(c)), linha, 0, Qt::AlignTop);
        g->addWidget(ConteinerCampo(QLatin1String(c)), linha++, 1);
    }
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOK"));
    AdicionaBotaoRodape(btOk);
    connect(btOk, &QPushButton::clicked, this, [this] { MarcaRecebido(); });

    auto *r = Registro();
    // Focus goes to the date because the RTData field itself is hidden.
    connect(r, &RegistroEditavel::edicaoIniciada, this, [this] {
        preencheCaixas();
        habilitaBotoes();
        edData->setFocus();
    });
    connect(r, &RegistroEditavel::edicaoEncerrada, this, [this] {
        preencheCaixas();
        habilitaBotoes();
    });
    // the defaults of a new record, and the values the save writes from the boxes
    connect(r->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &coluna) {
        if (coluna.compare(QLatin1String("RTData"), Qt::CaseInsensitive) == 0)
            preencheCaixas();
    });
    // Only while navigating: during an edit this would overwrite what the user typed in the boxes.
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, [this] {
        if (Registro()->EstadoEdicao() == RegistroEditavel::Navegando)
            preencheCaixas();
    });
    // after the base has enabled the fields of the new state
    connect(r, &RegistroEditavel::estadoMudou, this, [this] { habilitaBotoes(); });
}

QCheckBox *TFormRecadosTelefonicos::CaixaTodos() const { return Pesquisa()->CaixaTodos(); }

// RTVisto is locked only while inserting. OK works only while navigating, since MarcaRecebido
// saves the current row.
void TFormRecadosTelefonicos::habilitaBotoes()
{
    // a new message is always saved as not received
    const bool inserindo = Registro()->EstadoEdicao() == RegistroEditavel::Inserindo;
    const bool editando = Registro()->EstadoEdicao() != RegistroEditavel::Navegando;
    if (QWidget *w = Campo(QStringLiteral("RTVisto")))
        w->setEnabled(!inserindo);
    btOk->setEnabled(!editando);
}

// The boxes are filled when the set is open and holds a row or a pending insert; otherwise they
// are cleared. The hour is written as HHmm because the 99:99 mask supplies the colon, so 14:05
// becomes "1405" and shows as 14:05.
void TFormRecadosTelefonicos::preencheCaixas()
{
    auto *r = Registro();
    const bool tem = r->Manutencao()->Aberto() && (!r->Manutencao()->Vazio() || r->Manutencao()->Pendente());
    const QDateTime quando = tem ? r->Valor(QStringLiteral("RTData")).toDateTime() : QDateTime();
    edData->setText(quando.isValid() ? quando.toString(formatoData) : QString());
    edHora->setText(quando.isValid() ? quando.toString(QStringLiteral("HHmm")) : QString());
}

// The hour is checked on each focus loss, but the date only when digits were typed. Refocusing is
// posted with singleShot(0) so the focus change under way finishes first. Every event still
// reaches the base filter.
bool TFormRecadosTelefonicos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusOut && objeto == edHora) {
        const QString msg = RegrasAgendaPessoal::ConfereHora(Digitos(edHora));
        if (!msg.isEmpty()) {
            MsgAviso(msg);
            QTimer::singleShot(0, edHora, [this] { edHora->setFocus(); });
        }
    } else if (evento->type() == QEvent::FocusOut && objeto == edData && !Digitos(edData).isEmpty()) {
        if (!ValidaData(edData->text(), true, false, false, true))
            QTimer::singleShot(0, edData, [this] { edData->setFocus(); });
    }
    return TFormCadastro::eventFilter(objeto, evento);
}

// The checks run in a fixed order: the date, the presence of the hour, the combined date and time,
// then the required fields. A blank date is passed as an empty string so that ValidaData handles a
// missing date.
bool TFormRecadosTelefonicos::confereGravacao(RegistroEditavel &r)
{
    if (!ValidaData(Digitos(edData).isEmpty() ? QString() : edData->text(), true, false, true, true))
        return Recusa(QString(), edData);
    if (Digitos(edHora).isEmpty())
        return Recusa(QStringLiteral("Necessário informar a hora !"), edHora);
    const QDateTime quando = RegrasAgendaPessoal::LeDataHora(edData->text(), Digitos(edHora));
    if (!quando.isValid())
        return Recusa(QStringLiteral("Informe a hora corretamente !"), edHora);
    // RTData is written before the field checks, so a later refusal still leaves the new time in
    // the record.
    r.DefineValor(QStringLiteral("RTData"), quando);
    // The first blank field among De, Tipo and the user, in that order, is refused and focused.
    if (const auto o = EdicaoAgenda::PrimeiroEmBranco(
            r, {{QStringLiteral("RTSolicitanteDesc"), QStringLiteral("Necessário informar o campo \"De:\" !")},
                {QStringLiteral("RTOpcaoResposta"), QStringLiteral("Necessário informar o campo \"Tipo\" !")},
                {QStringLiteral("CodUsuario"), QStringLiteral("Necessário informar o usuário !")}}))
        return Recusa(o->mensagem, Campo(o->coluna));
    return true;
}

// Sets RTVisto to 'S' and saves through MarcaEGrava, returning its result; the button's handler
// ignores that result.
bool TFormRecadosTelefonicos::MarcaRecebido()
{
    return EdicaoAgenda::MarcaEGrava(Registro(), QStringLiteral("RTVisto"), QStringLiteral("S"));
}
