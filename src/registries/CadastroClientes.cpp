#include "CadastroClientes.h"
#include "Configuracoes.h"
#include "ConjuntoRegistros.h"
#include "ContatosClientes.h"
#include "ContratoSelecao.h"
#include "Dialeto.h"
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
#include "TFormSelCidade.h"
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
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QStringList colunasResidencia = {QStringLiteral("CliEnd"), QStringLiteral("ClieEndNumero"),
                                       QStringLiteral("CliEndComplemento"), QStringLiteral("CliEndBairro"),
                                       QStringLiteral("CliEndCEP"), QStringLiteral("CliEndCodCidade")};
const QStringList colunasCorrespondencia = {QStringLiteral("CliEndCob"), QStringLiteral("CliEndCobNumero"),
                                            QStringLiteral("CliEndCobComplemento"), QStringLiteral("CliEndCobBairro"),
                                            QStringLiteral("CliEndCobCEP"), QStringLiteral("CliEndCobCodCidade")};

std::optional<qint64> codigo(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return InteiroSQL(v.toString());
}

QToolButton *botaoBusca(QWidget *pai, const QString &nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QDialog *selecaoCidade(const QSqlDatabase &db) { return new TFormSelCidade(nullptr, db); }
QDialog *selecaoTipoContato(const QSqlDatabase &db) { return new TFormSelTipoContato(nullptr, db); }
QDialog *selecaoUsuario(const QSqlDatabase &db) { return new TFormSelUsuario(nullptr, db); }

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
        const qint64 cod = sCod < 0 ? -1 : m->index(i.row(), sCod).data(Qt::EditRole).toLongLong();
        const QString sit = sSit < 0 ? QString() : m->index(i.row(), sSit).data(Qt::EditRole).toString().trimmed();
        const QColor cor = TFormClientes::CorLinha(sit, inadimplentes->contains(cod));
        o->palette.setColor(QPalette::Text, cor);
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
    if (p.Empresa())
        l << ColunaRegistro(QStringLiteral("CliNomeFantasia"), QStringLiteral("Nome fantasia"), TipoDado::Texto, 2, 30)
          << ColunaRegistro(QStringLiteral("CliCNPJ"), QStringLiteral("CNPJ"), TipoDado::Texto, 2, 16);
    else
        l << ColunaRegistro(QStringLiteral("ClieCPF"), QStringLiteral("CPF"), TipoDado::Texto, 2, 13);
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
        const QString lista = RetornaSqlLista(
            QStringLiteral("select CliCodigo from V_Inadimplencia where Inadimplente = 'S'"), QStringLiteral(";"), db);
        for (const QString &c : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (const auto n = InteiroSQL(c.trimmed()))
                inadimplentes->insert(*n);
    }
    auto arruma = [grade, ocultas] {
        for (const QString &c : ocultas) {
            const int s = grade->SecaoDaColuna(c);
            if (s >= 0)
                grade->horizontalHeader()->setSectionHidden(s, true);
        }
    };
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
    montaLegenda();
    montaManutencao(geral, grupoResidencia);
    contatos = new PaginaContatos(perfil, Registro(), banco);
    Paginas()->addTab(contatos, QStringLiteral("Contatos"));
    connect(contatos, &PaginaContatos::edicaoIniciada, this, [this] {
        Paginas()->setCurrentWidget(contatos);
        MostraAbas(Paginas(), false);
    });
    connect(contatos, &PaginaContatos::edicaoEncerrada, this, [this] { MostraAbas(Paginas(), true); });
    connect(contatos, &PaginaContatos::clienteAlterado, this, [this] { Registro()->CarregaEscolhido(true); });
    montaOcorrencias();

    connect(Registro()->Manutencao(), &ConjuntoRegistros::mudou, this, &TFormClientes::mostraRegistro);
    connect(Registro()->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &c) {
        if (c.contains(QLatin1String("CodCidade"), Qt::CaseInsensitive))
            atualizaNomesCidades();
    });
    connect(Registro(), &RegistroEditavel::focoPedido, this, &TFormClientes::focoPedido);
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
    ListaClientes::ColoreGrade(Pesquisa()->Grade(), banco);
    if (auto *l = qobject_cast<QBoxLayout *>(Pesquisa()->layout()))
        l->addWidget(ListaClientes::Legenda(Pesquisa()));
}

int TFormClientes::LinhaLivreGeral() const { return gradeGeral->rowCount(); }

void TFormClientes::montaManutencao(const QList<QStringList> &geral, const QString &grupoResidencia)
{
    QWidget *painel = PainelCampos();
    // the framework laid every field in one column: they move to the sub-pages
    delete painel->layout();
    subPaginas = new QTabWidget(painel);
    subPaginas->setObjectName(QStringLiteral("pcSubPaginas"));
    subPaginas->setTabPosition(QTabWidget::South);
    auto *lp = new QVBoxLayout(painel);
    lp->setContentsMargins(4, 4, 4, 4);
    lp->addWidget(subPaginas);

    auto rotulo = [this, painel](const QString &c) { return painel->findChild<QLabel *>(QStringLiteral("lb") + c); };

    // Geral
    auto *pGeral = new QWidget;
    pGeral->setObjectName(QStringLiteral("tsGeral"));
    gradeGeral = new QGridLayout(pGeral);
    gradeGeral->setHorizontalSpacing(8);
    int linha = 0;
    for (const QStringList &colunas : geral) {
        int coluna = 0;
        for (const QString &c : colunas) {
            if (QLabel *r = rotulo(c))
                gradeGeral->addWidget(r, linha, coluna, Qt::AlignRight);
            if (QWidget *e = Campo(c))
                gradeGeral->addWidget(e, linha, coluna + 1, Qt::AlignLeft);
            coluna += 2;
        }
        ++linha;
    }
    gradeGeral->setColumnStretch(7, 1);
    gradeGeral->setRowStretch(99, 1);
    subPaginas->addTab(pGeral, QStringLiteral("Geral"));

    // Endereço
    auto *pEnd = new QWidget;
    pEnd->setObjectName(QStringLiteral("tsEndereco"));
    auto *le = new QVBoxLayout(pEnd);
    le->addWidget(grupoEndereco(grupoResidencia, false));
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
    if (perfil.Empresa())
        fones << QStringLiteral("CliFoneGratuito");
    for (const QString &f : std::as_const(fones))
        if (auto *e = qobject_cast<QLineEdit *>(Campo(f))) {
            e->installEventFilter(this);
            if (perfil.Empresa())
                AnexaFiltraTeclaNumerica(e, true, true, false, true);
        }
    for (const char *c : {"CliInscEstadual", "CliCNPJ", "ClieCPF", "CliEndCEP", "CliEndCobCEP", "CliSite", "ClieEmail"})
        if (QWidget *e = Campo(QLatin1String(c)))
            e->installEventFilter(this);
    for (const QString &c : colunasCorrespondencia)
        if (QWidget *e = Campo(c))
            e->installEventFilter(this);
    if (QWidget *e = Campo(QStringLiteral("CliCobAC")))
        e->installEventFilter(this);
    connect(subPaginas, &QTabWidget::currentChanged, this, [this] {
        if (Registro()->EstadoEdicao() == RegistroEditavel::Navegando)
            return;
        // editing starts on the sub-page in view
    });
}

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
        if (i == 5) {
            auto *h = new QHBoxLayout;
            h->addWidget(e);
            auto *b = botaoBusca(g, cob ? QStringLiteral("btCidadeCob") : QStringLiteral("btCidade"));
            h->addWidget(b);
            auto *nome = new QLabel(g);
            nome->setObjectName(cob ? QStringLiteral("lbNomeCidadeCob") : QStringLiteral("lbNomeCidade"));
            nome->setMinimumWidth(200);
            h->addWidget(nome);
            h->addStretch(1);
            l->addLayout(h, linha, col + 1);
            (cob ? nomeCidadeCob : nomeCidade) = nome;
            const QString coluna = c.at(i);
            LigaCampoSelecao(qobject_cast<QLineEdit *>(e), b, [this] { return selecaoCidade(banco); },
                             [this, coluna](const ResultadoSelecao &r) {
                                 if (!Registro()->Manutencao()->Pendente())
                                     return;
                                 Registro()->DefineValor(coluna, r.codigo);
                                 RegrasClientes::ConfereCampo(*Registro(), perfil, coluna);
                             });
            b->setEnabled(true);
        } else {
            l->addWidget(e, linha, col + 1, Qt::AlignLeft);
        }
    }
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

QString TFormClientes::TextoMapa(bool cob) const
{
    const QStringList &c = cob ? colunasCorrespondencia : colunasResidencia;
    QString t;
    const QString cidade = (cob ? nomeCidadeCob : nomeCidade)->text().trimmed();
    if (!cidade.isEmpty())
        t += cidade + QStringLiteral(", ");
    const QString rua = Registro()->Texto(c.at(0)).trimmed();
    if (!rua.isEmpty())
        t += rua + QStringLiteral(", ");
    t += Registro()->Texto(c.at(4)).trimmed();
    return t.trimmed();
}

void TFormClientes::montaOcorrencias()
{
    DefinicaoCadastro d;
    d.titulo = perfil.titulo;
    d.tela = perfil.tela;
    d.tabela = QStringLiteral("Ocorrencias");
    d.chave = QStringLiteral("OcoSeq");
    d.conjuntoUnico = true;
    d.restricao = QStringLiteral("CliCod = -1");
    d.lista = {{QStringLiteral("OcoData"), QStringLiteral("Data"), TipoDado::Data},
               {QStringLiteral("TipoDescricao"), QStringLiteral("Tipo de ocorrência"), TipoDado::Texto, 2, 40,
                [tipos = tiposContato](const QSqlRecord &r) -> QVariant {
                    const auto c = codigo(r.value(QStringLiteral("TipoContato")));
                    return c ? tipos->value(*c) : QString();
                }}};
    d.campos = {CampoCadastro::Codigo(QStringLiteral("OcoSeq"), QStringLiteral("Número")),
                CampoCadastro::Inteiro(QStringLiteral("TipoContato"), QStringLiteral("Tipo de ocorrência")).Largura(6),
                CampoCadastro::Data(QStringLiteral("OcoData"), QStringLiteral("Data")),
                CampoCadastro::Inteiro(QStringLiteral("OcoRepresentante"), QStringLiteral("Responsável")).Largura(6),
                CampoCadastro::Memo(QStringLiteral("OcoDescricao"), QStringLiteral("Descrição"))};
    d.aoIncluir = [this](RegistroEditavel &r) {
        r.DefineValor(QStringLiteral("CliCod"), Registro()->Codigo());
        r.DefineValor(QStringLiteral("OcoData"), QDateTime(Relogio::Agora().date(), QTime(0, 0)));
        r.DefineValor(QStringLiteral("OcoRepresentante"), Sessao::SessaoCodUsuario);
    };
    d.aoSairDoCampo = [db = banco](RegistroEditavel &r, const QString &c) {
        const auto n = codigo(r.Valor(c));
        if (!n)
            return;
        if (c == QLatin1String("TipoContato")
            && RetornaSql(QStringLiteral("select TCCodigo from TipoContato where TCCodigo = %1").arg(*n), db).trimmed().isEmpty()) {
            MsgAviso(QStringLiteral("Tipo de Ocorrência não cadastrado !"));
            QTimer::singleShot(0, &r, [&r, c] { r.Foco(c); });
        } else if (c == QLatin1String("OcoRepresentante")
                   && RetornaSql(QStringLiteral("select CodUsuario from Usuarios where CodUsuario = %1").arg(*n), db)
                          .trimmed()
                          .isEmpty()) {
            MsgAviso(QStringLiteral("Responsável não cadastrado."));
            QTimer::singleShot(0, &r, [&r, c] { r.Foco(c); });
        }
    };
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("TipoContato"),
                                                   QStringLiteral("Tipo de ocorrência deve ser informado !")),
                    ValidacaoCadastro::Obrigatorio(QStringLiteral("OcoDescricao"),
                                                   QStringLiteral("Descrição deve ser informada !"))};
    d.areaTroca = {QStringLiteral("OcoSeq")};
    ocorrencias = new RegistroEditavel(d, banco, this);
    // CliCod is kept with the record without a field
    auto *vinculo = new VinculoCampos(ocorrencias, this);
    ocorrencias->conferenciaCampos = [vinculo] { return vinculo->Confere(); };

    paginaOcorrencias = new QWidget;
    paginaOcorrencias->setObjectName(QStringLiteral("tsOcorrencias"));
    camposOcorrencia = new QFrame(paginaOcorrencias);
    camposOcorrencia->setObjectName(QStringLiteral("pnOcorrencia"));
    static_cast<QFrame *>(camposOcorrencia)->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(camposOcorrencia);
    int linha = 0;
    for (const CampoCadastro &c : d.campos) {
        QWidget *e = vinculo->CriaEditor(c, camposOcorrencia);
        auto *r = new QLabel(c.Rotulo(), camposOcorrencia);
        r->setBuddy(e);
        g->addWidget(r, linha, 0, Qt::AlignRight | Qt::AlignTop);
        if (c.Nome() == QLatin1String("TipoContato") || c.Nome() == QLatin1String("OcoRepresentante")) {
            const bool tipo = c.Nome() == QLatin1String("TipoContato");
            auto *h = new QHBoxLayout;
            h->addWidget(e);
            auto *b = botaoBusca(camposOcorrencia, tipo ? QStringLiteral("btTipoContato") : QStringLiteral("btResponsavel"));
            h->addWidget(b);
            auto *nome = new QLabel(camposOcorrencia);
            nome->setObjectName(tipo ? QStringLiteral("lbNomeTipo") : QStringLiteral("lbNomeResponsavel"));
            h->addWidget(nome, 1);
            (tipo ? nomeTipo : nomeResponsavel) = nome;
            g->addLayout(h, linha, 1);
            const QString coluna = c.Nome();
            LigaCampoSelecao(qobject_cast<QLineEdit *>(e), b,
                             [this, tipo] { return tipo ? selecaoTipoContato(banco) : selecaoUsuario(banco); },
                             [this, coluna](const ResultadoSelecao &r) {
                                 if (ocorrencias->Manutencao()->Pendente())
                                     ocorrencias->DefineValor(coluna, r.codigo);
                             });
        } else {
            g->addWidget(e, linha, 1, c.editor == CampoCadastro::Editor::Memo ? Qt::Alignment() : Qt::AlignLeft);
        }
        ++linha;
    }
    camposOcorrencia->setEnabled(false);

    auto *grade = new GradeRegistros(paginaOcorrencias);
    grade->setObjectName(QStringLiteral("grOcorrencias"));
    grade->DefineConjunto(ocorrencias->Lista(), d.lista);
    barraOcorrencias = new TFrameDBToolBar(paginaOcorrencias);
    barraOcorrencias->setObjectName(QStringLiteral("tbOcorrencias"));
    barraOcorrencias->DefineRegistro(ocorrencias);
    barraOcorrencias->MostraNavegacao(false);
    // editing another representative's client asks its own right
    QAction *alterar = barraOcorrencias->AcaoDe(TFrameDBToolBar::Alterar);
    disconnect(alterar, &QAction::triggered, barraOcorrencias, nullptr);
    connect(alterar, &QAction::triggered, this, &TFormClientes::alteraOcorrencia);
    auto *auditoria = new QToolButton(paginaOcorrencias);
    auditoria->setObjectName(QStringLiteral("btAuditoriaOcorrencia"));
    auditoria->setToolTip(QStringLiteral("Auditoria"));
    auditoria->setText(QStringLiteral("Auditoria"));
    auditoria->setAutoRaise(true);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(barraOcorrencias);
    rodape->addStretch(1);
    rodape->addWidget(auditoria);
    auto *l = new QVBoxLayout(paginaOcorrencias);
    l->addWidget(camposOcorrencia);
    l->addWidget(grade, 1);
    l->addLayout(rodape);
    Paginas()->addTab(paginaOcorrencias, QStringLiteral("Ocorrências"));

    connect(ocorrencias, &RegistroEditavel::edicaoIniciada, this, [this] {
        Paginas()->setCurrentWidget(paginaOcorrencias);
        MostraAbas(Paginas(), false);
        camposOcorrencia->setEnabled(true);
    });
    connect(ocorrencias, &RegistroEditavel::edicaoEncerrada, this, [this] {
        camposOcorrencia->setEnabled(false);
        MostraAbas(Paginas(), true);
    });
    connect(ocorrencias, &RegistroEditavel::focoPedido, this, [vinculo](const QString &c) {
        if (QWidget *e = vinculo->Editor(c))
            e->setFocus(Qt::OtherFocusReason);
    });
    connect(ocorrencias, &RegistroEditavel::excluido, this, [this] { Registro()->Pesquisa()->Reabre(); });
    connect(ocorrencias->Manutencao(), &ConjuntoRegistros::mudou, this, [this] {
        auto nome = [this](const QString &c, const QString &sql) {
            const auto n = codigo(ocorrencias->Valor(c));
            return n ? RetornaSql(sql.arg(*n), banco).trimmed() : QString();
        };
        nomeTipo->setText(nome(QStringLiteral("TipoContato"), QStringLiteral("select TCDescricao from TipoContato where TCCodigo = %1")));
        nomeResponsavel->setText(
            nome(QStringLiteral("OcoRepresentante"), QStringLiteral("select Nome from Usuarios where CodUsuario = %1")));
    });
    connect(auditoria, &QToolButton::clicked, this, [this] {
        if (!ocorrencias->AuditoriaDisponivel())
            return;
        const QStringList t = ocorrencias->TextosAuditoria();
        Q_UNUSED(t);
    });
}

void TFormClientes::alteraOcorrencia()
{
    if (ocorrencias->Manutencao()->Vazio() || !ocorrencias->Manutencao()->Aberto()) {
        ocorrencias->Alterar();
        return;
    }
    const QVariant rep = Registro()->Valor(QStringLiteral("CliRepresentante"));
    const bool deOutro = rep.isValid() && !rep.isNull() && !rep.toString().trimmed().isEmpty()
                         && rep.toLongLong() != Sessao::SessaoCodUsuario;
    if (!deOutro) {
        ocorrencias->Alterar();
        return;
    }
    // the edit asks "A" of the other representatives' right in place of the screen's
    auto original = GanchosAcesso::PermissoesTela;
    const QString tela = perfil.tela, outros = perfil.telaOutros;
    GanchosAcesso::PermissoesTela = [original, tela, outros](const QString &texto, const QString &letra) {
        const QString t = texto == tela && letra == QLatin1String("A") ? outros : texto;
        return original ? original(t, letra) : true;
    };
    ocorrencias->Alterar();
    GanchosAcesso::PermissoesTela = original;
}

void TFormClientes::carregaOcorrencias()
{
    if (ocorrencias->EstadoEdicao() != RegistroEditavel::Navegando)
        return;
    const qint64 c = Registro()->Codigo();
    clienteOcorrencias = c;
    ocorrencias->DefineRestricao(QStringLiteral("CliCod = 0%1").arg(c < 0 ? 0 : c));
    // the type names, read before the list (never while it is being read)
    tiposContato->clear();
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select TCCodigo, TCDescricao from TipoContato")))
        while (q.next())
            tiposContato->insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    q = QSqlQuery();
    if (c < 0)
        ocorrencias->Pesquisa()->AbreVazia();
    else
        ocorrencias->Pesquisa()->DefineTodos(true);
}

void TFormClientes::paginaTrocada(int indice)
{
    QWidget *pagina = Paginas()->widget(indice);
    if (pagina == PaginaListagem()) {
        Pesquisa()->Grade()->setFocus();
        return;
    }
    if (Registro()->EstadoEdicao() == RegistroEditavel::Navegando)
        Registro()->CarregaEscolhido();
    if (pagina == PaginaManutencao()) {
        QTimer::singleShot(0, this, &TFormClientes::AvisaDesatualizado);
    } else if (pagina == contatos) {
        contatos->Carrega();
    } else if (pagina == paginaOcorrencias) {
        if (clienteOcorrencias != Registro()->Codigo() || !ocorrencias->Lista()->Aberto())
            carregaOcorrencias();
    }
}

void TFormClientes::AvisaDesatualizado()
{
    if (Registro()->EstadoEdicao() != RegistroEditavel::Navegando || Paginas()->currentWidget() != PaginaManutencao())
        return;
    const qint64 c = Registro()->Codigo();
    if (c < 0)
        return;
    if (RegrasClientes::DiasSemAtualizacao(banco, c, Relogio::Agora().date()) > 180)
        MsgAviso(QString(28, QLatin1Char(' ')) + QStringLiteral("ATENÇÃO") + QuebraLinha() + QuebraLinha() + perfil.aviso180);
}

void TFormClientes::mostraRegistro()
{
    for (const QString &f : std::as_const(fones))
        if (auto *e = qobject_cast<QLineEdit *>(Campo(f)))
            if (!e->hasFocus())
                aplicaMascaraTelefone(e);
    if (!Campo(QStringLiteral("CliInscEstadual")) || !Campo(QStringLiteral("CliInscEstadual"))->hasFocus())
        aplicaMascaraIE();
    atualizaNomesCidades();
    if (contatos && Paginas()->currentWidget() == contatos)
        contatos->Carrega();
    if (clienteOcorrencias != -2 && clienteOcorrencias != Registro()->Codigo()
        && ocorrencias->EstadoEdicao() == RegistroEditavel::Navegando) {
        // the occurrences follow the company loaded
        clienteOcorrencias = -2;
        if (Paginas()->currentWidget() == paginaOcorrencias)
            carregaOcorrencias();
    }
}

void TFormClientes::aplicaMascaraTelefone(QLineEdit *e)
{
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
    nomeCidade->setText(na);
    nomeCidadeCob->setText(nb);
}

void TFormClientes::focoPedido(const QString &coluna)
{
    QWidget *e = Campo(coluna);
    if (!e)
        return;
    for (int i = 0; i < subPaginas->count(); ++i)
        if (subPaginas->widget(i)->isAncestorOf(e))
            subPaginas->setCurrentIndex(i);
    e->setFocus(Qt::OtherFocusReason);
}

void TFormClientes::copiaEndereco()
{
    RegistroEditavel *r = Registro();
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
        if (grupoCob && grupoCob->isAncestorOf(static_cast<QWidget *>(objeto))
            && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
            copiaEndereco();
    } else if (evento->type() == QEvent::FocusOut) {
        if (e && fones.contains(nome)) {
            aplicaMascaraTelefone(e);
        } else if (e && nome == QLatin1String("CliInscEstadual")) {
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
            const QString d = RegrasClientes::Digitos(e->text());
            if (d != Registro()->Texto(nome))
                Registro()->DefineValor(nome, d.isEmpty() ? QVariant() : QVariant(d));
        }
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        if (razao == Qt::TabFocusReason) {
            if (nome == perfil.campoEmail)
                QTimer::singleShot(0, this, [this] { subPaginas->setCurrentIndex(1); });
            else if (nome == QLatin1String("CliEndCobCodCidade"))
                QTimer::singleShot(0, this, [this] { subPaginas->setCurrentIndex(2); });
        }
    } else if (evento->type() == QEvent::KeyPress && e && nome == QLatin1String("CliInscEstadual")) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const QString t = k->text();
        if (t.size() == 1) {
            const QChar c = t.at(0);
            const bool aceita = c.isDigit() || QStringLiteral("EINOST").contains(c.toUpper()) || c == Tecla::Backspace
                                || c == Tecla::Enter;
            if (!aceita)
                return true;
        }
    }
    return TFormCadastro::eventFilter(objeto, evento);
}
