/*
 * Maintains price tables for companies or doctors, as described by a PerfilTabelaPreco.
 * CompletaCabecalho fills the header definition (owner and validity period, overlap and delete
 * checks), and CompletaPrecos fills the child page of per-exam prices. ValidacaoSobreposicao gives
 * an early overlap warning, while the check run inside the save is the one that decides. The
 * screen adds the "Exames" page, a header label and the "Repetir" and "Imprimir" buttons, which
 * are enabled only while a saved table is shown with no pending edit. "Repetir" opens
 * TFormRepetirTabelaPreco, whose Confirma calls back RepeteTabela to copy the table and load the
 * copy.
 */
#include "TFormTabelaPreco.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "Datas.h"
#include "FiltrosEdicao.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PaginaFilha.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "TFormVisualizacao.h"
#include "Telas.h"
#include "Validacoes.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The exam type columns of the price rows, used as the child key, the search column and in the
// list's join.
const QString cExame = QStringLiteral("TECodigo");
const QString cDescricao = QStringLiteral("TEDescricao");

// Returns -1 for an invalid, null or non-numeric value; callers treat a negative result as a
// missing owner or code.
qint64 inteiro(const QVariant &v)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isValid() && !v.isNull() && ok ? n : -1;
}

// Whitespace-only text counts as not filled.
bool preenchido(const RegistroEditavel &r, const QString &c)
{
    const QVariant v = r.Valor(c);
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
}

// The record's validity as stored: first and last moments of its days.
std::optional<TabelasPreco::Periodo> periodo(const RegistroEditavel &r, const PerfilTabelaPreco &p)
{
    // Without both dates there is no period, and the callers then skip or refuse their checks.
    const QDateTime i = r.Valor(p.inicio).toDateTime(), f = r.Valor(p.fim).toDateTime();
    if (!i.isValid() || !f.isValid())
        return std::nullopt;
    return TabelasPreco::Normaliza(i, f);
}

QToolButton *botao(QWidget *pai, const QString &nome, const QString &dica, QStyle::StandardPixmap icone)
{
    // A flat tool button with a 16-pixel standard icon, using the same text for its tooltip and
    // its status tip.
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setStatusTip(dica);
    b->setIcon(pai->style()->standardIcon(icone));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    return b;
}

} // namespace

// --- definitions ---------------------------------------------------------------------------

ValidacaoCadastro TFormTabelaPreco::ValidacaoSobreposicao(const PerfilTabelaPreco &p)
{
    // The rule is bound to the start field and returns true when the record is acceptable. p is
    // captured by reference, so the profile has to outlive the definition. A missing period or
    // owner passes here, because the save's own check refuses it.
    return ValidacaoCadastro::Regra(p.inicio, QStringLiteral("Já existe uma tabela de preço entre este período de vigência !"),
                                    [&p = p](const RegistroEditavel &r) {
        const auto per = periodo(r, p);
        const qint64 dono = inteiro(r.Valor(p.dono));
        if (!per || dono < 0)
            return true;
        // While editing, the record's own code is excluded so that a table does not overlap
        // itself; a new record excludes nothing.
        const qint64 proprio = r.EstadoEdicao() == RegistroEditavel::Editando ? r.Codigo() : -1;
        // a count that could not be read is left to the check inside the save's unit
        const auto n = TabelasPreco::Sobrepostas(r.Banco(), p, dono, *per, proprio);
        return !n || *n == 0;
    });
}

void TFormTabelaPreco::CompletaCabecalho(DefinicaoCadastro &d, const PerfilTabelaPreco &p, const QString &colunaNome,
                                         const QString &tituloNome)
{
    const bool medico = p.medico;
    d.titulo = p.titulo;
    d.tela = p.tela;
    d.tabela = p.tabela;
    d.chave = p.chave;
    d.tamanho = QSize(760, 500);
    // The list reads the table joined to its owner so that the owner's name column can be shown
    // and searched. The owner is looked up in Fornecedores for a doctor profile and in Clientes
    // for a company.
    d.origemLista = QStringLiteral("(select t.*, n.%1 from %2 t left join %3 n on n.%4 = t.%4) L")
                        .arg(colunaNome, p.tabela, medico ? QStringLiteral("Fornecedores") : QStringLiteral("Clientes"), p.dono);
    d.colunasLidas = {colunaNome};
    d.lista = {{p.chave, QStringLiteral("Cód."), TipoDado::Inteiro, 2, 6},
               {colunaNome, tituloNome, TipoDado::Texto, 2, 45},
               {p.inicio, QStringLiteral("Início da vigência"), TipoDado::Data, 2, 16},
               {p.fim, QStringLiteral("Fim da vigência"), TipoDado::Data, 2, 16}};
    d.colunaBusca = colunaNome;
    d.rotuloBusca = tituloNome + QStringLiteral(" :");
    d.intervaloBuscaData = 1500;
    d.disposicaoPropria = true;
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    d.aoIncluir = [&p = p](RegistroEditavel &r) {
        // A new table starts with the default period that TabelasPreco::PeriodoPadrao derives from
        // today's date on Relogio.
        const TabelasPreco::Periodo per = TabelasPreco::PeriodoPadrao(Relogio::Agora().date());
        r.DefineValor(p.inicio, per.inicio);
        r.DefineValor(p.fim, per.fim);
    };
    // Any hook already in the definition is kept and runs before the normalising below.
    auto antes = d.antesDeValidar;
    d.antesDeValidar = [&p = p, antes](RegistroEditavel &r) {
        if (antes)
            antes(r);
        // The validity is widened to whole days; for example, an end typed with 10:00 is stored as
        // 23:59:59 of that day, so the period checks compare complete days.
        const QDateTime i = r.Valor(p.inicio).toDateTime(), f = r.Valor(p.fim).toDateTime();
        if (i.isValid())
            r.DefineValor(p.inicio, QDateTime(i.date(), QTime(0, 0, 0)));
        if (f.isValid())
            r.DefineValor(p.fim, QDateTime(f.date(), QTime(23, 59, 59)));
    };
    // the authoritative overlap check: inside the save's unit, under the table's lock, so
    // two workstations saving overlapping tables of one company serialise
    d.dentroDaGravacao = [&p = p](RegistroEditavel &r, qint64 codigo) {
        // Returning false aborts the save. Unlike the early rule, a missing period or owner, or an
        // overlap count that cannot be read, blocks the save.
        const auto per = periodo(r, p);
        const qint64 dono = inteiro(r.Valor(p.dono));
        if (!per || dono < 0)
            return false;
        // Here the code being saved is passed in, so an existing table is excluded from its own
        // overlap count.
        const qint64 proprio = r.EstadoEdicao() == RegistroEditavel::Inserindo ? -1 : codigo;
        const auto n = TabelasPreco::Sobrepostas(r.Banco(), p, dono, *per, proprio);
        if (!n)
            return false;
        if (*n > 0) {
            MsgAviso(QStringLiteral("Já existe uma tabela de preço entre este período de vigência !"));
            r.Foco(p.inicio);
            return false;
        }
        return true;
    };
    // A table with no readable period can be deleted. Otherwise ExamesNoPeriodo, given the
    // database and the period, has to read 0; a failed read blocks the deletion.
    d.validaExclusao = [&p = p](RegistroEditavel &r, qint64) {
        const auto per = periodo(r, p);
        if (!per)
            return true;
        const auto n = TabelasPreco::ExamesNoPeriodo(r.Banco(), *per);
        if (!n)
            return false;
        if (*n > 0) {
            MsgAviso(QStringLiteral("Já existem exames neste período de vigência! Exclusão não permitida."));
            return false;
        }
        return true;
    };
}

void TFormTabelaPreco::CompletaPrecos(DefinicaoCadastro &d, const PerfilTabelaPreco &p)
{
    // The price rows are keyed by exam type within the parent table. No code is generated, the
    // rows are numbered within the parent and each row is saved as soon as it is confirmed.
    d.titulo = p.titulo;
    d.tela = p.tela;
    d.tabela = p.tabelaExames;
    d.chave = cExame;
    d.geraCodigo = false;
    d.filho.colunaPai = p.chave;
    d.filho.numeracao = DefinicaoFilho::Numeracao::NoPai;
    d.filho.gravacao = DefinicaoFilho::Gravacao::Imediata;
    d.origemLista = QStringLiteral("(select e.*, t.TEDescricao from %1 e left join TiposExames t on t.TECodigo = e.TECodigo) L")
                        .arg(p.tabelaExames);
    d.colunasLidas = {cDescricao};
    d.colunaBusca = cDescricao;
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    // One price per exam per table; the named index lets a duplicate rejected by the database be
    // reported with the same message.
    UnicidadeCadastro u({p.chave, cExame}, QStringLiteral("Exame já informado para está tabela de preço!"), cExame);
    u.indice = QStringLiteral("PK_") + p.tabelaExames;
    d.unicos = {u};
    // the exam rows already priced with the table follow an edited price, in the same unit
    d.dentroDaGravacao = [&p = p](RegistroEditavel &r, qint64 exame) {
        // Only edits of an existing price are propagated; a new price row has nothing to follow it
        // yet.
        if (r.EstadoEdicao() != RegistroEditavel::Editando)
            return true;
        // An empty SQL from SqlReprecificacao aborts the save, and a failed update does too,
        // because its result is returned.
        const QString sql = TabelasPreco::SqlReprecificacao(p, inteiro(r.Valor(p.chave)), exame, r.Valor(p.valor).toString());
        if (sql.isEmpty())
            return false;
        return ExecutaSql(sql, {.db = r.Banco()});
    };
    // leaving the last value box with every value filled saves the row at once
    const QString ultimo = p.medico ? p.pacoteValor : p.valor;
    QStringList exigidos{cExame, p.valor};
    if (p.medico)
        exigidos << p.pacoteQtde << p.pacoteValor;
    d.aoSairDoCampo = [ultimo, exigidos](RegistroEditavel &r, const QString &coluna) {
        // Column names are compared without case, so leaving any other field does nothing.
        if (coluna.compare(ultimo, Qt::CaseInsensitive) != 0)
            return;
        for (const QString &c : exigidos)
            if (!preenchido(r, c))
                return;
        // Deferred to the event loop so that the field exit finishes first. The QPointer skips a
        // record that has been destroyed, and Pendente skips a row that was already saved or
        // cancelled.
        QTimer::singleShot(0, &r, [registro = QPointer<RegistroEditavel>(&r)] {
            if (registro && registro->Manutencao()->Pendente())
                registro->Gravar();
        });
    };
}

// --- screen ------------------------------------------------------------------------------

TFormTabelaPreco::TFormTabelaPreco(const PerfilTabelaPreco &p, const DefinicaoCadastro &cabecalho,
                                   const DefinicaoCadastro &precos, QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(cabecalho, parent, db), perfil(p)
{
    // The price page is a child of the header record; the label on top of it names the table being
    // priced.
    exames = AdicionaFilho(precos, QStringLiteral("Exames"));
    exames->setObjectName(QStringLiteral("tsExames"));
    cabecalhoExames = new QLabel(exames);
    cabecalhoExames->setObjectName(QStringLiteral("lbCabecalhoExames"));
    QFont negrito = cabecalhoExames->font();
    negrito.setBold(true);
    cabecalhoExames->setFont(negrito);
    // The label is inserted only when the page's layout is a vertical box; otherwise it is not
    // placed in the page's layout.
    if (auto *l = qobject_cast<QVBoxLayout *>(exames->layout()))
        l->insertWidget(0, cabecalhoExames);

    repetir = botao(this, QStringLiteral("btRepetir"), QStringLiteral("Repetir"), QStyle::SP_BrowserReload);
    AdicionaBotaoRodape(repetir);
    connect(repetir, &QToolButton::clicked, this, &TFormTabelaPreco::Repetir);
    imprimir = botao(exames, QStringLiteral("btImprimir"), QStringLiteral("Imprimir"), QStyle::SP_FileDialogDetailedView);
    exames->AdicionaBotao(imprimir);
    connect(imprimir, &QToolButton::clicked, this, &TFormTabelaPreco::Imprimir);

    RegistroEditavel *precosReg = exames->Registro();
    // after a new price is saved the next one is started, so prices are typed in a row
    connect(precosReg, &RegistroEditavel::edicaoIniciada, this, [this](bool inclusao) { precoNovo = inclusao; });
    connect(precosReg, &RegistroEditavel::gravado, this, [this] {
        if (!precoNovo)
            return;
        // The next insertion is deferred until the save has returned. It starts only if the price
        // page is back to browsing and the header has no pending edit, so a typed header is never
        // disturbed.
        QTimer::singleShot(0, this, [this] {
            RegistroEditavel *r = exames->Registro();
            if (r->EstadoEdicao() == RegistroEditavel::Navegando && !Registro()->EdicaoPendente())
                r->Incluir();
        });
    });
    // clicking the price's title orders the prices by it; a second click reverses
    connect(exames->Grade(), &GradeRegistros::tituloClicado, this, [this](const QString &coluna) {
        RegistroEditavel *r = exames->Registro();
        // Only the price column sorts, and never while price changes are pending; the header
        // indicator is updated only when ClicaTitulo returns true.
        if (coluna.compare(perfil.valor, Qt::CaseInsensitive) != 0 || r->Manutencao()->Pendente())
            return;
        if (r->Pesquisa()->ClicaTitulo(coluna))
            exames->Grade()->MostraOrdem(r->Pesquisa()->ColunaBusca(), r->Pesquisa()->Descendente());
    });
    // The label follows the header record's data, and the buttons follow the state of both the
    // header record and the price record.
    connect(Registro()->Manutencao(), &ConjuntoRegistros::mudou, this, &TFormTabelaPreco::atualizaCabecalhoExames);
    connect(Registro(), &RegistroEditavel::estadoMudou, this, &TFormTabelaPreco::atualizaBotoes);
    connect(precosReg, &RegistroEditavel::estadoMudou, this, &TFormTabelaPreco::atualizaBotoes);
    atualizaCabecalhoExames();
}

void TFormTabelaPreco::dispoeCabecalho(const QList<QStringList> &linhas)
{
    // Each listed row places its fields in pairs, with the label in an even column and the field
    // to its right; the row's last field spans up to column 5. For example, with two fields the
    // second label is in column 2 and its field spans 5 - 2 = 3 columns, 3 to 5. The validity box
    // takes the next row across all six columns, and the row below it absorbs the spare height.
    auto *g = new QGridLayout(PainelCampos());
    g->setContentsMargins(10, 10, 10, 10);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    int linha = 0;
    for (const QStringList &l : linhas) {
        int coluna = 0;
        for (const QString &c : l) {
            if (QLabel *r = RotuloCampo(c))
                g->addWidget(r, linha, coluna, Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(ConteinerCampo(c), linha, coluna + 1, 1, c == l.last() ? 5 - coluna : 1, Qt::AlignLeft);
            coluna += 2;
        }
        ++linha;
    }
    auto *vigencia = new QGroupBox(QStringLiteral(" Período de vigência "), PainelCampos());
    vigencia->setObjectName(QStringLiteral("gbVigencia"));
    auto *v = new QHBoxLayout(vigencia);
    for (const QString &c : {perfil.inicio, perfil.fim}) {
        if (QLabel *r = RotuloCampo(c))
            v->addWidget(r);
        v->addWidget(ConteinerCampo(c));
        v->addSpacing(12);
    }
    v->addStretch(1);
    g->addWidget(vigencia, linha, 0, 1, 6);
    g->setColumnStretch(5, 1);
    g->setRowStretch(linha + 1, 1);
}

void TFormTabelaPreco::atualizaCabecalhoExames()
{
    // A negative code means no table is loaded, and the label is then left empty.
    const qint64 codigo = Registro()->Codigo();
    // the owner as the header's lookup field names it (a doctor by the trade name)
    QString nome;
    // The name is read only when the owner's field is a CampoBusca; otherwise it stays empty.
    if (auto *b = qobject_cast<CampoBusca *>(ConteinerCampo(perfil.dono)))
        nome = b->Nome()->text();
    cabecalhoExames->setText(codigo < 0 ? QString()
                                        : QStringLiteral("Código: %1      %2: %3")
                                              .arg(QString::number(codigo),
                                                   perfil.medico ? QStringLiteral("Médico") : QStringLiteral("Empresa"), nome));
    atualizaBotoes();
}

void TFormTabelaPreco::atualizaBotoes()
{
    // Both buttons need a saved table with no header edit pending.
    const bool navegando = !Registro()->EdicaoPendente() && Registro()->Codigo() >= 0;
    repetir->setEnabled(navegando);
    imprimir->setEnabled(navegando);
}

void TFormTabelaPreco::Repetir()
{
    RegistroEditavel *r = Registro();
    // A table that is new or being edited cannot be repeated, and an unreadable end date also
    // stops it because the dialog starts from that date.
    if (r->EdicaoPendente() || r->Codigo() < 0)
        return;
    const QDateTime fim = r->Valor(perfil.fim).toDateTime();
    if (!fim.isValid())
        return;
    AbreTelaModal(new TFormRepetirTabelaPreco(this, fim.date()));
}

bool TFormTabelaPreco::RepeteTabela(const TabelasPreco::Periodo &periodo, const TabelasPreco::Reajuste &normal,
                                    const TabelasPreco::Reajuste &pacote)
{
    RegistroEditavel *r = Registro();
    if (r->EdicaoPendente() || r->Codigo() < 0)
        return false;
    // Repete takes the current table, the new period and the two adjustments and gives the new
    // table's code; on failure nothing changes on screen.
    const auto novo = TabelasPreco::Repete(r->Banco(), perfil, r->Codigo(), periodo, normal, pacote, objectName());
    if (!novo)
        return false;
    MsgAviso(QStringLiteral("Tabela de preço repetida com sucesso !"));
    // The new code is added to the search so that it can be loaded as the chosen record, and the
    // price page then follows the header again.
    r->Pesquisa()->IncluiCodigo(*novo);
    r->CarregaEscolhido(true);
    exames->Registro()->AcompanhaPai(true);
    return true;
}

bool TFormTabelaPreco::Imprimir()
{
    RegistroEditavel *r = Registro();
    if (r->EdicaoPendente() || r->Codigo() < 0)
        return false;
    FechaVisualizacoes(windowTitle());
    // The report is built from the saved table only; previews opened earlier under this window
    // title are closed first.
    const auto relatorio = TabelasPreco::MontaRelatorio(r->Banco(), perfil, r->Codigo(), objectName());
    if (!relatorio)
        return false;
    PreparaRelatorio(*relatorio, windowTitle());
    return true;
}

// --- "Repetir" -----------------------------------------------------------------------------

TFormRepetirTabelaPreco::TFormRepetirTabelaPreco(TFormTabelaPreco *t, const QDate &fimAtual)
    : QDialog(t), tela(t)
{
    setObjectName(QStringLiteral("FormRepetirTabelaPreco"));
    setWindowTitle(QStringLiteral("Repetir"));
    auto *l = new QVBoxLayout(this);

    auto *vigencia = new QGroupBox(QStringLiteral(" Período de vigência "), this);
    auto *lv = new QHBoxLayout(vigencia);
    inicio = new QLineEdit(vigencia);
    inicio->setObjectName(QStringLiteral("edInicio"));
    fim = new QLineEdit(vigencia);
    fim->setObjectName(QStringLiteral("edFim"));
    for (QLineEdit *e : {inicio, fim}) {
        DefineMascara(e, QStringLiteral("##/##/####"));
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 13 + 8);
    }
    // The suggested period starts the day after the current end and ends six months after it, and
    // addMonths clamps to the last day of a shorter month.
    inicio->setText(fimAtual.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    fim->setText(fimAtual.addMonths(6).toString(QStringLiteral("dd/MM/yyyy")));
    lv->addWidget(new QLabel(QStringLiteral("Início"), vigencia));
    lv->addWidget(inicio);
    lv->addSpacing(12);
    lv->addWidget(new QLabel(QStringLiteral("Fim"), vigencia));
    lv->addWidget(fim);
    lv->addStretch(1);
    l->addWidget(vigencia);

    // A doctor table gets two adjustments, one for the normal value and one for the package; other
    // tables get one, and Confirma skips an entry whose pointer is null.
    const QStringList grupos = t->Perfil().medico
                                   ? QStringList{QStringLiteral(" Reajuste do valor normal "), QStringLiteral(" Reajuste do valor pacote ")}
                                   : QStringList{QStringLiteral(" Reajuste de preço ")};
    for (int i = 0; i < grupos.size(); ++i) {
        auto *g = new QGroupBox(grupos.at(i), this);
        auto *lg = new QHBoxLayout(g);
        // Each adjustment starts at 0 percent as an increase; only the "Redução" button is kept,
        // because an unchecked reduction means an increase.
        percentual[i] = new QLineEdit(QStringLiteral("0"), g);
        percentual[i]->setObjectName(QStringLiteral("edPercentual%1").arg(i + 1));
        percentual[i]->setAlignment(Qt::AlignRight);
        percentual[i]->setMaximumWidth(percentual[i]->fontMetrics().averageCharWidth() * 10 + 8);
        AnexaFiltraTecla(percentual[i], TipoCampo::Decimal);
        auto *acrescimo = new QRadioButton(QStringLiteral("Acréscimo"), g);
        acrescimo->setChecked(true);
        reducao[i] = new QRadioButton(QStringLiteral("Redução"), g);
        reducao[i]->setObjectName(QStringLiteral("rbReducao%1").arg(i + 1));
        lg->addWidget(new QLabel(QStringLiteral("Percentual %"), g));
        lg->addWidget(percentual[i]);
        lg->addSpacing(12);
        lg->addWidget(acrescimo);
        lg->addWidget(reducao[i]);
        lg->addStretch(1);
        l->addWidget(g);
    }

    auto *botoes = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setToolTip(QStringLiteral("OK"));
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setDefault(true);
    auto *cancela = new QPushButton(QStringLiteral("Cancelar"), this);
    cancela->setObjectName(QStringLiteral("btCancelar"));
    cancela->setToolTip(QStringLiteral("Cancelar"));
    cancela->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    botoes->addStretch(1);
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    l->addLayout(botoes);
    connect(ok, &QPushButton::clicked, this, &TFormRepetirTabelaPreco::Confirma);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormRepetirTabelaPreco::Confirma()
{
    // On a period that ValidaPeriodo refuses, focus returns to the start date and the dialog stays
    // open.
    if (!ValidaPeriodo(inicio->text(), fim->text(), true, 0, 0, true, true)) {
        inicio->setFocus();
        return;
    }
    // An adjustment that is not shown keeps its default, so a company table passes a default
    // package adjustment.
    TabelasPreco::Reajuste r[2];
    for (int i = 0; i < 2; ++i) {
        if (!percentual[i])
            continue;
        // The percentage has to lie between 0 and 100; the text is passed on as typed.
        if (!ValidaPercentual(percentual[i]->text(), 0, 100)) {
            percentual[i]->setFocus();
            return;
        }
        r[i].percentual = percentual[i]->text();
        r[i].reducao = reducao[i]->isChecked();
    }
    // The typed dates are widened with Normaliza, as the header's own period is.
    const TabelasPreco::Periodo p = TabelasPreco::Normaliza(TextoParaDataHora(inicio->text()), TextoParaDataHora(fim->text()));
    // The dialog closes only when the repetition succeeds, so a failure leaves the values in place
    // to correct.
    if (tela->RepeteTabela(p, r[0], r[1]))
        accept();
}
