/*
 * The client registry screen and its search list. ListaClientes builds the list's columns, taking
 * city names from a map read before any list is open. It colours each row from its status and from
 * the set of defaulting clients read when the grid is built. TFormClientes adds to TFormCadastro
 * the sub-pages Geral, Endereço and Complementares, the child pages Contatos and Ocorrências, and
 * an event filter. The filter removes the telephone and state registration masks while a box has
 * the focus and restores them when it leaves. Entering the correspondence address copies the
 * residence one into it while those fields are blank.
 */
#include "CadastroClientes.h"
#include "CampoBusca.h"
#include "Configuracoes.h"
#include "ConjuntoRegistros.h"
#include "ContatosClientes.h"
#include "PaginaFilha.h"
#include "Dialeto.h"
#include "FiltrosTecla.h"
#include "FiltrosEdicao.h"
#include "GanchosAcesso.h"
#include "GradeRegistros.h"
#include "Mascaras.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "ProgramasExternos.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFrameDBToolBar.h"
#include "Telas.h"
#include "VinculoCampos.h"
#include "TFormSelTipoContato.h"
#include "TFormSelUsuario.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The two lists run in parallel: position 0 is the street, 1 the number, 2 the complement, 3 the
// district, 4 the CEP and 5 the city. grupoEndereco, TextoMapa and copiaEndereco rely on that
// order.
const QStringList colunasResidencia = {QStringLiteral("CliEnd"), QStringLiteral("ClieEndNumero"),
                                       QStringLiteral("CliEndComplemento"), QStringLiteral("CliEndBairro"),
                                       QStringLiteral("CliEndCEP"), QStringLiteral("CliEndCodCidade")};
const QStringList colunasCorrespondencia = {QStringLiteral("CliEndCob"), QStringLiteral("CliEndCobNumero"),
                                            QStringLiteral("CliEndCobComplemento"), QStringLiteral("CliEndCobBairro"),
                                            QStringLiteral("CliEndCobCEP"), QStringLiteral("CliEndCobCodCidade")};

// A null or missing value gives no code; otherwise the text goes through InteiroSQL, whose empty
// result also means no code.
std::optional<qint64> codigo(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return InteiroSQL(v.toString());
}

// Plain factories for the occurrence lookups, in the form DefinicaoBusca::dialogo takes.
QDialog *selecaoTipoContato(const QSqlDatabase &db) { return new TFormSelTipoContato(nullptr, db); }
QDialog *selecaoUsuario(const QSqlDatabase &db) { return new TFormSelUsuario(nullptr, db); }

// Colours every cell of a row from that row's CliCodigo and CliSituacao, found by column name, so
// the colour follows the row whichever column is painted. The defaulting set is shared with
// ColoreGrade, which fills it.
class DelegadoClientes : public QStyledItemDelegate
{
public:
    DelegadoClientes(GradeRegistros *grade, std::shared_ptr<QSet<qint64>> inadimplentes)
        : QStyledItemDelegate(grade), grade(grade), inadimplentes(std::move(inadimplentes))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QAbstractItemModel *m = i.model();
        const int sCod = grade->SecaoDaColuna(QStringLiteral("CliCodigo"));
        const int sSit = grade->SecaoDaColuna(QStringLiteral("CliSituacao"));
        // A grid without the code or status column reads as code -1 or a blank status.
        const qint64 cod = sCod < 0 ? -1 : m->index(i.row(), sCod).data(Qt::EditRole).toLongLong();
        const QString sit = sSit < 0 ? QString() : m->index(i.row(), sSit).data(Qt::EditRole).toString().trimmed();
        const QColor cor = TFormClientes::CorLinha(sit, inadimplentes->contains(cod));
        o->palette.setColor(QPalette::Text, cor);
        // The highlight takes the row's colour too, with white text, so a selected row keeps its
        // status colour. NoBrush drops any background the model gives.
        o->palette.setColor(QPalette::Highlight, cor);
        o->palette.setColor(QPalette::HighlightedText, Qt::white);
        o->backgroundBrush = Qt::NoBrush;
    }

private:
    GradeRegistros *grade;
    std::shared_ptr<QSet<qint64>> inadimplentes;
};

} // namespace

// --- the list ---------------------------------------------------------------------------------

namespace ListaClientes {

QList<ColunaRegistro> Colunas(const PerfilClientes &p, const QSqlDatabase &db)
{
    // every city read once, before any list is open: a lookup while a list is being
    // read would discard the rest of its rows on PostgreSQL
    auto cidades = std::make_shared<QHash<qint64, QString>>();
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select CidCodigo, UF, Nome from Cidades")))
            while (q.next())
                cidades->insert(q.value(0).toLongLong(),
                                q.value(1).toString().trimmed() + QStringLiteral(" - ") + q.value(2).toString().trimmed());
    }
    QList<ColunaRegistro> l = {
        {QStringLiteral("CliCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("CliSituacao"), QStringLiteral("Status"), TipoDado::Texto, 2, 6},
        {QStringLiteral("CliNome"), p.Empresa() ? QStringLiteral("Razão Social") : QStringLiteral("Nome"), TipoDado::Texto,
         2, 40},
    };
    // Companies show the trade name and CNPJ, people the CPF.
    if (p.Empresa())
        l << ColunaRegistro(QStringLiteral("CliNomeFantasia"), QStringLiteral("Nome fantasia"), TipoDado::Texto, 2, 30)
          << ColunaRegistro(QStringLiteral("CliCNPJ"), QStringLiteral("CNPJ"), TipoDado::Texto, 2, 16);
    else
        l << ColunaRegistro(QStringLiteral("ClieCPF"), QStringLiteral("CPF"), TipoDado::Texto, 2, 13);
    // Computed from CliEndCodCidade through the map read above. A null code, or one not in the
    // map, gives an empty text; a known one gives "UF - Nome", as "SP - Campinas".
    l << ColunaRegistro(QStringLiteral("Cidade"), QStringLiteral("Cidade"), TipoDado::Texto, 2, 28,
                        [db, cidades](const QSqlRecord &r) -> QVariant {
                            const auto c = codigo(r.value(QStringLiteral("CliEndCodCidade")));
                            if (!c)
                                return QString();
                            return cidades->value(*c);
                        });
    // read for the calculation and the colours, not shown
    for (const QString &c : ColunasOcultas())
        l << ColunaRegistro(c, c);
    // The list ends with the hidden columns, each titled with its own name; ColoreGrade hides, by
    // name, the columns it is given.
    return l;
}

QStringList ColunasOcultas()
{
    return {QStringLiteral("CliEndCodCidade"), QStringLiteral("CliRecado")};
}

void ColoreGrade(GradeRegistros *grade, const QSqlDatabase &db, const QStringList &ocultas)
{
    auto inadimplentes = std::make_shared<QSet<qint64>>();
    grade->setItemDelegate(new DelegadoClientes(grade, inadimplentes));
    // the defaulting clients are read when the grid is built (a query while the list
    // is being read would cut it short on PostgreSQL)
    {
        // The codes come as one ';'-joined text, and pieces that are not integers are skipped. The
        // set is read once, so a client who becomes defaulting later is coloured only when the
        // grid is built again.
        const QString lista = RetornaSqlLista(
            QStringLiteral("select CliCodigo from V_Inadimplencia where Inadimplente = 'S'"), QStringLiteral(";"), db);
        for (const QString &c : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (const auto n = InteiroSQL(c.trimmed()))
                inadimplentes->insert(*n);
    }
    // Hides, by section, each named column the grid has; a name the grid lacks is skipped.
    auto arruma = [grade, ocultas] {
        for (const QString &c : ocultas) {
            const int s = grade->SecaoDaColuna(c);
            if (s >= 0)
                grade->horizontalHeader()->setSectionHidden(s, true);
        }
    };
    // Runs again on every model reset so the columns stay hidden after each reload, and once now
    // for the model in place.
    QObject::connect(grade->model(), &QAbstractItemModel::modelReset, grade, arruma);
    arruma();
}

QWidget *Legenda(QWidget *pai)
{
    auto *w = new QWidget(pai);
    w->setObjectName(QStringLiteral("pnLegenda"));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    auto *titulo = new QLabel(QStringLiteral("STATUS :"), w);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    // The colours come from CorLinha with the same letters the rows use, so the legend matches the
    // grid. "Consulte a gerência" is the colour of a defaulting client.
    const QList<QPair<QString, QColor>> itens = {
        {QStringLiteral("Ativo"), TFormClientes::CorLinha(QStringLiteral("A"), false)},
        {QStringLiteral("Inativo"), TFormClientes::CorLinha(QStringLiteral("I"), false)},
        {QStringLiteral("Prospecção"), TFormClientes::CorLinha(QStringLiteral("P"), false)},
        {QStringLiteral("Consulte a gerência"), TFormClientes::CorLinha(QStringLiteral("A"), true)},
        {QStringLiteral("Cancelado"), TFormClientes::CorLinha(QStringLiteral("C"), false)},
    };
    for (const auto &i : itens) {
        auto *r = new QLabel(i.first, w);
        r->setFont(f);
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText, i.second);
        r->setPalette(p);
        l->addSpacing(10);
        l->addWidget(r);
    }
    l->addStretch(1);
    return w;
}

} // namespace ListaClientes

QColor TFormClientes::CorLinha(const QString &situacao, bool inadimplente)
{
    // Defaulting outranks every status; an unknown or blank status gets the green of an active
    // client.
    if (inadimplente)
        return Qt::red;
    if (situacao == QLatin1String("C"))
        return QColor(0x80, 0, 0);     // maroon
    if (situacao == QLatin1String("I"))
        return QColor(0x80, 0x80, 0);  // olive
    if (situacao == QLatin1String("P"))
        return Qt::blue;
    return QColor(0, 0x80, 0);         // green
}

// --- the screen -------------------------------------------------------------------------------

TFormClientes::TFormClientes(const PerfilClientes &p, const DefinicaoCadastro &d, const QList<QStringList> &geral,
                             const QString &grupoResidencia, QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(d, parent, db), perfil(p), banco(db)
{
    // The legend and the sub-pages come before the child pages. montaOcorrencias loads the
    // occurrence types before its child page opens a list.
    montaLegenda();
    montaManutencao(geral, grupoResidencia);
    contatos = AdicionaFilho(ContatosClientes::Definicao(perfil, Registro()), QStringLiteral("Contatos"));
    ContatosClientes::CompletaPagina(contatos, Registro());
    montaOcorrencias();

    // mudou of the maintenance set runs mostraRegistro, which reapplies the masks and the city
    // names.
    connect(Registro()->Manutencao(), &ConjuntoRegistros::mudou, this, &TFormClientes::mostraRegistro);
    // A change to either CliEndCodCidade or CliEndCobCodCidade refreshes both names; the test
    // ignores case.
    connect(Registro()->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &c) {
        if (c.contains(QLatin1String("CodCidade"), Qt::CaseInsensitive))
            atualizaNomesCidades();
    });
    connect(Registro(), &RegistroEditavel::focoPedido, this, &TFormClientes::focoPedido);
    // A new record starts on the first sub-page with the telephone masks cleared.
    connect(Registro(), &RegistroEditavel::edicaoIniciada, this, [this](bool inclusao) {
        if (inclusao) {
            subPaginas->setCurrentIndex(0);
            for (const QString &f : std::as_const(fones))
                if (auto *e = qobject_cast<QLineEdit *>(Campo(f)))
                    DefineMascara(e, QString());
        }
    });
    connect(Paginas(), &QTabWidget::currentChanged, this, &TFormClientes::paginaTrocada);
    mostraRegistro();
}

void TFormClientes::montaLegenda()
{
    // Colours the search grid; the legend is added only when the search panel's layout is a box
    // layout.
    ListaClientes::ColoreGrade(Pesquisa()->Grade(), banco);
    if (auto *l = qobject_cast<QBoxLayout *>(Pesquisa()->layout()))
        l->addWidget(ListaClientes::Legenda(Pesquisa()));
}

// The number of rows the Geral grid already has, which is the index of its first free row.
int TFormClientes::LinhaLivreGeral() const { return gradeGeral->rowCount(); }

void TFormClientes::montaManutencao(const QList<QStringList> &geral, const QString &grupoResidencia)
{
    QWidget *painel = PainelCampos();
    // the base built the editors without a layout: they go to the sub-pages
    subPaginas = new QTabWidget(painel);
    subPaginas->setObjectName(QStringLiteral("pcSubPaginas"));
    subPaginas->setTabPosition(QTabWidget::South);
    auto *lp = new QVBoxLayout(painel);
    lp->setContentsMargins(4, 4, 4, 4);
    lp->addWidget(subPaginas);

    auto rotulo = [this](const QString &c) { return RotuloCampo(c); };

    // Geral
    auto *pGeral = new QWidget;
    pGeral->setObjectName(QStringLiteral("tsGeral"));
    gradeGeral = new QGridLayout(pGeral);
    gradeGeral->setHorizontalSpacing(8);
    int linha = 0;
    // Each inner list is one row of column names, and each name takes two grid columns, label then
    // editor. A lookup field spans to column 7: at the first place (column 1) it spans 7 columns,
    // at the third (column 5) 3.
    for (const QStringList &colunas : geral) {
        int coluna = 0;
        for (const QString &c : colunas) {
            if (QLabel *r = rotulo(c))
                gradeGeral->addWidget(r, linha, coluna, Qt::AlignRight);
            // a lookup field (code, button, name) takes the rest of its row
            if (QWidget *e = ConteinerCampo(c))
                gradeGeral->addWidget(e, linha, coluna + 1, 1, qobject_cast<CampoBusca *>(e) ? 7 - coluna : 1,
                                      Qt::AlignLeft);
            coluna += 2;
        }
        ++linha;
    }
    // Column 7 and a far row take the spare room, so the fields stay packed at the top left.
    gradeGeral->setColumnStretch(7, 1);
    gradeGeral->setRowStretch(99, 1);
    subPaginas->addTab(pGeral, QStringLiteral("Geral"));

    // Endereço
    auto *pEnd = new QWidget;
    pEnd->setObjectName(QStringLiteral("tsEndereco"));
    auto *le = new QVBoxLayout(pEnd);
    le->addWidget(grupoEndereco(grupoResidencia, false));
    // Kept so that eventFilter can tell when the focus enters the correspondence address.
    grupoCob = grupoEndereco(QStringLiteral(" Correspondência "), true);
    le->addWidget(grupoCob);
    le->addStretch(1);
    subPaginas->addTab(pEnd, QStringLiteral("Endereço"));

    // Complementares
    complementares = new QWidget;
    complementares->setObjectName(QStringLiteral("tsComplementares"));
    auto *lc = new QGridLayout(complementares);
    if (QLabel *r = rotulo(QStringLiteral("CliObservacao")))
        lc->addWidget(r, 0, 0, Qt::AlignLeft);
    if (QWidget *e = Campo(QStringLiteral("CliObservacao")))
        lc->addWidget(e, 1, 0);
    lc->setColumnStretch(0, 1);
    subPaginas->addTab(complementares, QStringLiteral("Complementares"));

    // labels of fields that no sub-page placed stay out of sight
    for (QLabel *l : painel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        l->hide();

    // masks, key filters, focus handling
    fones = {QStringLiteral("CliFone"), QStringLiteral("CliCelular"), QStringLiteral("CliRecFone")};
    // The toll-free number is a telephone box only for companies.
    if (perfil.Empresa())
        fones << QStringLiteral("CliFoneGratuito");
    // These boxes swap their masks on focus in eventFilter.
    for (const QString &f : std::as_const(fones))
        if (auto *e = qobject_cast<QLineEdit *>(Campo(f))) {
            e->installEventFilter(this);
            // Companies also get a numeric key filter on their telephones.
            if (perfil.Empresa())
                AnexaFiltraTeclaNumerica(e, true, true, false, true);
        }
    // These boxes send their focus and key events to eventFilter, for the state registration,
    // digit-only storage and the Tab moves between sub-pages.
    for (const char *c : {"CliInscEstadual", "CliCNPJ", "ClieCPF", "CliEndCEP", "CliEndCobCEP", "CliSite", "ClieEmail"})
        if (QWidget *e = Campo(QLatin1String(c)))
            e->installEventFilter(this);
    // The filter must sit on each correspondence box, since the test for entering the group looks
    // at the object filtered.
    for (const QString &c : colunasCorrespondencia)
        if (QWidget *e = Campo(c))
            e->installEventFilter(this);
    if (QWidget *e = Campo(QStringLiteral("CliCobAC")))
        e->installEventFilter(this);
}

// Two label-and-editor pairs per row: positions 0-1 in row 0, 2-3 in row 1, 4-5 in row 2. The CEP
// (4) lands at row 2, column 0 and the city (5) at row 2, column 2, each editor one column to the
// right. A column without an editor is skipped.
QWidget *TFormClientes::grupoEndereco(const QString &titulo, bool cob)
{
    const QStringList &c = cob ? colunasCorrespondencia : colunasResidencia;
    auto *g = new QGroupBox(titulo);
    g->setObjectName(cob ? QStringLiteral("gbCorrespondencia") : QStringLiteral("gbResidencia"));
    auto *l = new QGridLayout(g);
    const QStringList rotulos = {QStringLiteral("Endereço"), QStringLiteral("Número"), QStringLiteral("Complemento"),
                                 QStringLiteral("Bairro"), QStringLiteral("CEP"), QStringLiteral("Cidade")};
    for (int i = 0; i < c.size(); ++i) {
        QWidget *e = Campo(c.at(i));
        if (!e)
            continue;
        auto *r = new QLabel(rotulos.at(i), g);
        r->setBuddy(e);
        const int linha = i < 2 ? 0 : i < 4 ? 1 : 2;
        const int col = (i % 2) * 2;
        l->addWidget(r, linha, col, Qt::AlignRight);
        // The city's whole lookup widget is placed and remembered, since atualizaNomesCidades and
        // NomeCidade reach the name through it.
        if (auto *cidade = qobject_cast<CampoBusca *>(ConteinerCampo(c.at(i)))) {
            // the city's lookup field: its name is set by atualizaNomesCidades
            l->addWidget(cidade, linha, col + 1);
            (cob ? cidadeCob : cidadeResidencia) = cidade;
        } else {
            l->addWidget(e, linha, col + 1, Qt::AlignLeft);
        }
    }
    // Row 3 holds "A/C" only in the correspondence group, and the map button goes on the next row.
    int linha = 3;
    if (cob) {
        if (QWidget *e = Campo(QStringLiteral("CliCobAC"))) {
            auto *r = new QLabel(QStringLiteral("Aos Cuidados (A/C)"), g);
            l->addWidget(r, linha, 0, Qt::AlignRight);
            l->addWidget(e, linha, 1, 1, 3, Qt::AlignLeft);
            ++linha;
        }
    }
    auto *mapa = new QPushButton(QStringLiteral("Ver no mapa"), g);
    mapa->setObjectName(cob ? QStringLiteral("btMapaCob") : QStringLiteral("btMapa"));
    mapa->setFocusPolicy(Qt::NoFocus);
    mapa->setProperty("sempreAtivo", true);
    // The address text is percent-encoded and appended to the configured "Enderecos/Mapa" base; an
    // empty text opens nothing.
    connect(mapa, &QPushButton::clicked, this, [this, cob] {
        const QString t = TextoMapa(cob);
        if (!t.isEmpty())
            AbreEndereco(Configuracoes::Valor(QStringLiteral("Enderecos/Mapa")) + QString::fromUtf8(QUrl::toPercentEncoding(t)));
    });
    l->addWidget(mapa, linha, 3, Qt::AlignRight);
    l->setColumnStretch(3, 1);
    // the group's widgets follow the fields' panel (enabled while editing)
    return g;
}

QLabel *TFormClientes::NomeCidade(bool cob) const { return Cidade(cob)->Nome(); }

// City, street and CEP in that order, with ", " after each of the first two that is not blank.
// "Campinas, SP" and "Rua A" with CEP "13000000" give "Campinas, SP, Rua A, 13000000".
QString TFormClientes::TextoMapa(bool cob) const
{
    const QStringList &c = cob ? colunasCorrespondencia : colunasResidencia;
    QString t;
    const QString cidade = NomeCidade(cob)->text().trimmed();
    if (!cidade.isEmpty())
        t += cidade + QStringLiteral(", ");
    const QString rua = Registro()->Texto(c.at(0)).trimmed();
    if (!rua.isEmpty())
        t += rua + QStringLiteral(", ");
    t += Registro()->Texto(c.at(4)).trimmed();
    return t.trimmed();
}

// Builds the Ocorrências child page: rows of Ocorrencias tied to the client by CliCod, with two
// lookups, two required fields and a right that depends on the client's representative.
void TFormClientes::montaOcorrencias()
{
    DefinicaoCadastro d;
    d.titulo = perfil.titulo;
    d.tela = perfil.tela;
    d.tabela = QStringLiteral("Ocorrencias");
    d.chave = QStringLiteral("OcoSeq");
    d.filho.colunaPai = QStringLiteral("CliCod");
    d.filho.numeracao = DefinicaoFilho::Numeracao::Tabela;   // one numbering for every client
    // The type's description is looked up in tiposContato. The lambda holds the same map, so
    // carregaTiposContato's refresh shows in it.
    d.lista = {{QStringLiteral("OcoData"), QStringLiteral("Data"), TipoDado::Data},
               {QStringLiteral("TipoDescricao"), QStringLiteral("Tipo de ocorrência"), TipoDado::Texto, 2, 40,
                [tipos = tiposContato](const QSqlRecord &r) -> QVariant {
                    const auto c = codigo(r.value(QStringLiteral("TipoContato")));
                    return c ? tipos->value(*c) : QString();
                }}};
    const DefinicaoBusca tipo{.tabela = QStringLiteral("TipoContato"),
        .chave = QStringLiteral("TCCodigo"),
        .nome = QStringLiteral("TCDescricao"),
        .mensagem = QStringLiteral("Tipo de Ocorrência não cadastrado !"),
        .dialogo = selecaoTipoContato};
    const DefinicaoBusca responsavel{.tabela = QStringLiteral("Usuarios"),
        .chave = QStringLiteral("CodUsuario"),
        .nome = QStringLiteral("Nome"),
        .mensagem = QStringLiteral("Responsável não cadastrado."),
        .dialogo = selecaoUsuario};
    d.campos = {CampoCadastro::Codigo(QStringLiteral("OcoSeq"), QStringLiteral("Número")),
                CampoCadastro::Busca(QStringLiteral("TipoContato"), QStringLiteral("Tipo de ocorrência"), tipo),
                CampoCadastro::Data(QStringLiteral("OcoData"), QStringLiteral("Data")),
                CampoCadastro::Busca(QStringLiteral("OcoRepresentante"), QStringLiteral("Responsável"), responsavel),
                CampoCadastro::Memo(QStringLiteral("OcoDescricao"), QStringLiteral("Descrição"))};
    // A new occurrence is dated today at midnight and given to the session's user.
    d.aoIncluir = [](RegistroEditavel &r) {
        r.DefineValor(QStringLiteral("OcoData"), QDateTime(Relogio::Agora().date(), QTime(0, 0)));
        r.DefineValor(QStringLiteral("OcoRepresentante"), Sessao::SessaoCodUsuario);
    };
    // editing an occurrence of another representative's client asks a right of its own
    d.textoDireito = [this](const RegistroEditavel &, const QString &letra) {
        // Only the letter "A" is looked at. A client whose representative is set and differs from
        // the user's code uses telaOutros: representative 7 and user 3 give telaOutros, and a
        // blank representative gives 'tela'.
        if (letra != QLatin1String("A"))
            return perfil.tela;
        const QVariant rep = Registro()->Valor(QStringLiteral("CliRepresentante"));
        const bool deOutro = rep.isValid() && !rep.isNull() && !rep.toString().trimmed().isEmpty()
                             && rep.toLongLong() != Sessao::SessaoCodUsuario;
        return deOutro ? perfil.telaOutros : perfil.tela;
    };
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("TipoContato"),
                                                   QStringLiteral("Tipo de ocorrência deve ser informado !")),
                    ValidacaoCadastro::Obrigatorio(QStringLiteral("OcoDescricao"),
                                                   QStringLiteral("Descrição deve ser informada !"))};
    d.areaTroca = {QStringLiteral("OcoSeq")};
    // Filled before AdicionaFilho opens the child list.
    carregaTiposContato();
    ocorrencias = AdicionaFilho(d, QStringLiteral("Ocorrências"));
    ocorrencias->setObjectName(QStringLiteral("tsOcorrencias"));
    RegistroEditavel *o = ocorrencias->Registro();
    // a type registered meanwhile ("C&adastrar" of the dialog) gets its name
    connect(o, &RegistroEditavel::gravado, this, [this] { carregaTiposContato(); });
    // Deleting an occurrence reopens the client search list.
    connect(o, &RegistroEditavel::excluido, this, [this] { Registro()->Pesquisa()->Reabre(); });
}

// Clears and refills the map in place, so the list column holding the same map sees the new names;
// a failed query leaves it empty.
void TFormClientes::carregaTiposContato()
{
    // read before any list (never while one is being read)
    tiposContato->clear();
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select TCCodigo, TCDescricao from TipoContato")))
        while (q.next())
            tiposContato->insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
}

void TFormClientes::paginaTrocada(int indice)
{
    QWidget *pagina = Paginas()->widget(indice);
    // Deferred so the page change finishes before any message box appears; AvisaDesatualizado
    // checks the page again for that reason.
    if (pagina == PaginaListagem())
        Pesquisa()->Grade()->setFocus();
    else if (pagina == PaginaManutencao())
        QTimer::singleShot(0, this, &TFormClientes::AvisaDesatualizado);
}

void TFormClientes::AvisaDesatualizado()
{
    // Only while browsing a record on the maintenance page; a negative code means there is no
    // record.
    if (Registro()->EstadoEdicao() != RegistroEditavel::Navegando || Paginas()->currentWidget() != PaginaManutencao())
        return;
    const qint64 c = Registro()->Codigo();
    if (c < 0)
        return;
    // More than 180 days without an update shows perfil.aviso180 under a space-padded "ATENÇÃO".
    if (RegrasClientes::DiasSemAtualizacao(banco, c, Relogio::Agora().date()) > 180)
        MsgAviso(QString(28, QLatin1Char(' ')) + QStringLiteral("ATENÇÃO") + QuebraLinha() + QuebraLinha() + perfil.aviso180);
}

void TFormClientes::mostraRegistro()
{
    // A box with the focus keeps its unmasked text so the person's typing is not disturbed; the
    // same holds for the state registration.
    for (const QString &f : std::as_const(fones))
        if (auto *e = qobject_cast<QLineEdit *>(Campo(f)))
            if (!e->hasFocus())
                aplicaMascaraTelefone(e);
    if (!Campo(QStringLiteral("CliInscEstadual")) || !Campo(QStringLiteral("CliInscEstadual"))->hasFocus())
        aplicaMascaraIE();
    atualizaNomesCidades();
    if (contatos)
        contatos->Grade()->viewport()->update();
}

void TFormClientes::aplicaMascaraTelefone(QLineEdit *e)
{
    // The mask comes from the stored value, not the box. Digits only, as "1932345678", get
    // MascaraTelefone's mask; any other text, as "19 3234-5678", is shown bare. Signals are
    // blocked so setting the text emits no change.
    const QString valor = Registro()->Texto(e->objectName()).trimmed();
    const QString m = valor.isEmpty() ? QString() : MascaraTelefone(RegrasClientes::Digitos(valor), QStringLiteral("M"), true);
    const bool bloqueado = e->blockSignals(true);
    DefineMascara(e, valor == RegrasClientes::Digitos(valor) ? m : QString());
    e->setText(valor);
    e->blockSignals(bloqueado);
}

void TFormClientes::aplicaMascaraIE()
{
    auto *e = qobject_cast<QLineEdit *>(Campo(QStringLiteral("CliInscEstadual")));
    if (!e)
        return;
    const QString valor = Registro()->Texto(QStringLiteral("CliInscEstadual")).trimmed();
    QString m;
    // Masked only when the value is digits alone and not "ISENTO"; the mask depends on the state
    // of the residence city.
    if (!valor.isEmpty() && valor.toUpper() != QLatin1String("ISENTO") && RegrasClientes::Digitos(valor) == valor)
        m = MascaraIE(RegrasClientes::UFCidade(banco, Registro()->Valor(QStringLiteral("CliEndCodCidade"))), valor);
    const bool bloqueado = e->blockSignals(true);
    DefineMascara(e, m);
    e->setText(valor);
    e->blockSignals(bloqueado);
}

void TFormClientes::atualizaNomesCidades()
{
    const auto a = codigo(Registro()->Valor(QStringLiteral("CliEndCodCidade")));
    const auto b = codigo(Registro()->Valor(QStringLiteral("CliEndCobCodCidade")));
    // both names with one query
    QString na, nb;
    // Both names come from one query with two subselects, each "Nome, UF" joined with '||'. A
    // missing code is sent as -1; with neither code there is no query and both names are blank.
    if (a || b) {
        const TRetornaSQLCampos c = RetornaSqlCampos(
            QStringLiteral("select (select Nome %3 ', ' %3 UF from Cidades where CidCodigo = %1), "
                           "(select Nome %3 ', ' %3 UF from Cidades where CidCodigo = %2)")
                .arg(a.value_or(-1))
                .arg(b.value_or(-1))
                .arg(QStringLiteral("||")),
            banco);
        na = c[1].trimmed();
        nb = c[2].trimmed();
    }
    cidadeResidencia->DefineNome(na);
    cidadeCob->DefineNome(nb);
}

void TFormClientes::focoPedido(const QString &coluna)
{
    QWidget *e = Campo(coluna);
    if (!e)
        return;
    // Switches first to the sub-page holding the field so it can take the focus; a field outside
    // every sub-page only gets the focus.
    for (int i = 0; i < subPaginas->count(); ++i)
        if (subPaginas->widget(i)->isAncestorOf(e))
            subPaginas->setCurrentIndex(i);
    e->setFocus(Qt::OtherFocusReason);
}

void TFormClientes::copiaEndereco()
{
    RegistroEditavel *r = Registro();
    // Only while editing, and only when the correspondence street, number and district are all
    // blank; any one filled stops it. Then all six columns are copied, city included.
    if (!r->Manutencao()->Pendente())
        return;
    for (int i : {0, 1, 3})
        if (!r->Texto(colunasCorrespondencia.at(i)).trimmed().isEmpty())
            return;
    for (int i = 0; i < colunasResidencia.size(); ++i)
        r->DefineValor(colunasCorrespondencia.at(i), r->Valor(colunasResidencia.at(i)));
    atualizaNomesCidades();
}

bool TFormClientes::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *e = qobject_cast<QLineEdit *>(objeto);
    const QString nome = objeto->objectName();
    const bool editando = Registro()->Manutencao()->Pendente();
    if (evento->type() == QEvent::FocusIn) {
        // Entering a telephone box removes the mask and shows the stored text for plain editing;
        // the state registration is unmasked only while editing.
        if (e && fones.contains(nome)) {
            const bool b = e->blockSignals(true);
            DefineMascara(e, QString());
            e->setText(Registro()->Texto(nome).trimmed());
            e->blockSignals(b);
        } else if (e && nome == QLatin1String("CliInscEstadual") && editando) {
            const bool b = e->blockSignals(true);
            DefineMascara(e, QString());
            e->setText(Registro()->Texto(nome).trimmed());
            e->blockSignals(b);
        }
        // Entering any box of the correspondence group tries the copy, unless the focus came back
        // from a popup.
        if (grupoCob && grupoCob->isAncestorOf(static_cast<QWidget *>(objeto))
            && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
            copiaEndereco();
    } else if (evento->type() == QEvent::FocusOut) {
        if (e && fones.contains(nome)) {
            aplicaMascaraTelefone(e);
        } else if (e && nome == QLatin1String("CliInscEstadual")) {
            // Stored reduced: "ISENTO" in upper case, any other text through InscricaoReduzida
            // without spaces, and an empty result as null. The mask returns on the next turn of
            // the event loop unless the box has the focus again.
            if (editando) {
                const QString t = e->text().trimmed().toUpper();
                const QString reduzido = t == QLatin1String("ISENTO") ? t : RegrasClientes::InscricaoReduzida(t).remove(QLatin1Char(' '));
                if (reduzido != Registro()->Texto(nome))
                    Registro()->DefineValor(nome, reduzido.isEmpty() ? QVariant() : QVariant(reduzido));
            }
            QTimer::singleShot(0, this, [this] {
                QWidget *c = Campo(QStringLiteral("CliInscEstadual"));
                if (c && !c->hasFocus())
                    aplicaMascaraIE();
            });
        } else if (e && editando
                   && (nome == QLatin1String("CliCNPJ") || nome == QLatin1String("ClieCPF")
                       || nome.endsWith(QLatin1String("CEP")))) {
            // CNPJ, CPF and both CEPs store digits only: "13.000-000" becomes "13000000", and an
            // empty box becomes null.
            const QString d = RegrasClientes::Digitos(e->text());
            if (d != Registro()->Texto(nome))
                Registro()->DefineValor(nome, d.isEmpty() ? QVariant() : QVariant(d));
        }
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Tab out of the profile's e-mail box opens Endereço, and Tab out of the correspondence
        // city opens Complementares. Both wait until the focus move ends.
        if (razao == Qt::TabFocusReason) {
            if (nome == perfil.campoEmail)
                QTimer::singleShot(0, this, [this] { subPaginas->setCurrentIndex(1); });
            else if (nome == QLatin1String("CliEndCobCodCidade"))
                QTimer::singleShot(0, this, [this] { subPaginas->setCurrentIndex(2); });
        }
    } else if (evento->type() == QEvent::KeyPress && e && nome == QLatin1String("CliInscEstadual")) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const QString t = k->text();
        // Only one-character texts are filtered, so keys without text, such as the arrows, pass. A
        // refused character is swallowed by returning true.
        if (t.size() == 1) {
            const QChar c = t.at(0);
            // "ISENTO", and the "P" of São Paulo's rural registrations
            const bool aceita = c.isDigit() || QStringLiteral("EINOSTP").contains(c.toUpper()) || c == Tecla::Backspace
                                || c == Tecla::Enter;
            if (!aceita)
                return true;
        }
    }
    return TFormCadastro::eventFilter(objeto, evento);
}
