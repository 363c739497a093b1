/*
 * Implements the phone book of companies and people, table Empresas, on TFormCadastro. The
 * AgendaTelefones namespace builds its DefinicaoCadastro: the fields, a check run when each field
 * is left (ConfereCampo), digit stripping before validation and uniqueness rules checked again at
 * save. TFormAgendaTelefones lays the fields out itself on two inner pages and enables the person
 * or the company group according to TipoFJ. It also moves focus across those pages and adds
 * e-mail, home-page, clock and print buttons. Signals from RegistroEditavel and its
 * ConjuntoRegistros drive these page and group changes.
 */
#include "AgendaTelefones.h"
#include "NFuncoesEmail.h"
#include "Arquivos.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "ProgramasExternos.h"
#include "RegistroEditavel.h"
#include "RelAgendaFones.h"
#include "Relogio.h"
#include "TFormSelCidade.h"
#include "Telas.h"
#include "TextosTelas.h"
#include "Validacoes.h"
#include <QBoxLayout>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

enum SubPagina { Dados = 0, Endereco = 1 };

// Column names are compared ignoring case, so "tipofj" matches "TipoFJ".
bool eh(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Keeps only the digit characters: "(41)3333-4444" gives "4133334444", and text without digits
// gives "".
QString digitos(const QString &t)
{
    QString d;
    for (const QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

// A record being inserted gives -1, so outroComValor excludes no row for it; otherwise the
// record's code is returned.
qint64 proprio(const RegistroEditavel &r) { return r.EstadoEdicao() == RegistroEditavel::Inserindo ? -1 : r.Codigo(); }

// Another entry holding the value (the record's own row does not count).
bool outroComValor(const QSqlDatabase &db, const QString &coluna, const QString &valor, qint64 codigo)
{
    // The equality test comes from the connection's Dialeto. For a saved record its own row is
    // excluded, and any row returned counts as a clash.
    QString sql = QStringLiteral("Select CodEmpresa from Empresas where ") + Dialeto::Para(db).IgualTexto(coluna, valor);
    if (codigo >= 0)
        sql += QStringLiteral(" and CodEmpresa <> %1").arg(codigo);
    return !RetornaSql(sql, db).trimmed().isEmpty();
}

// The refusal of a field check: the message was shown; the focus goes back to the field
// once the focus change in progress is over.
bool recusa(RegistroEditavel &r, const QString &coluna)
{
    // The timer's context is r, so the refocus is dropped if r is destroyed first. The function
    // always returns false, so callers can write "return recusa(...)".
    QTimer::singleShot(0, &r, [&r, coluna] { r.Foco(coluna); });
    return false;
}

// A value that no other entry may repeat, checked again inside the save's unit of work
// and backed by its unique index.
UnicidadeCadastro unico(const char *coluna, const QString &mensagem, bool soDigitos)
{
    // The index name is "UK_Empresas_" followed by the column, for example "UK_Empresas_CNPJ".
    UnicidadeCadastro u = UnicidadeCadastro::Valor(QLatin1String(coluna), mensagem,
                                                   QStringLiteral("UK_Empresas_") + QLatin1String(coluna));
    if (soDigitos) {
        u.ignoraCaixa = false;
        // Digit columns are compared by their digits only: "123.456.789-09" and "12345678909"
        // count as equal. A value with no digits becomes null, and an invalid or null value passes
        // unchanged.
        u.normaliza = [](const QVariant &v) {
            if (!v.isValid() || v.isNull())
                return v;
            const QString d = digitos(v.toString());
            return d.isEmpty() ? QVariant() : QVariant(d);
        };
    }
    return u;
}

// antesDeValidar reduces each of these columns to its digits.
const QStringList mascarados = {QStringLiteral("Telefone"), QStringLiteral("Celular"), QStringLiteral("Fax"),
                                QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("CEP")};

} // namespace

namespace AgendaTelefones {

DefinicaoBusca BuscaCidade()
{
    // The shown name joins Nome and UF with a dash: "Curitiba" and "PR" give "Curitiba-PR". With a
    // null Nome only "PR" is shown, and with a null UF "Curitiba-".
    return {.tabela = QStringLiteral("Cidades"),
            .chave = QStringLiteral("CidCodigo"),
            .nome = QStringLiteral("coalesce(Nome || '-', '') || coalesce(UF, '')"),
            .condicao = {},
            .mensagem = QStringLiteral("Cidade não cadastrada !"),
            .dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelCidade(nullptr, db); }};
}

// Type "F" clears the company fields. Any other value, including "J" or empty, clears the person
// fields. Only fields that hold text are set to null.
void TrocaTipo(RegistroEditavel &r)
{
    const bool fisica = r.Texto(QStringLiteral("TipoFJ")) == QLatin1String("F");
    const QStringList limpa = fisica
        ? QStringList{QStringLiteral("CNPJ"), QStringLiteral("InscEstadual"), QStringLiteral("NomeFantasia")}
        : QStringList{QStringLiteral("RG"), QStringLiteral("CPF")};
    for (const QString &c : limpa)
        if (!r.Texto(c).isEmpty())
            r.DefineValor(c, QVariant());
}

// The function returns false only when it refuses a value. Leaving TipoFJ always returns true
// after TrocaTipo.
bool ConfereCampo(RegistroEditavel &r, const QString &coluna)
{
    const QSqlDatabase db = r.Banco();
    const QString texto = r.Texto(coluna);
    const QString aparado = texto.trimmed();
    auto duplicado = [&](const QString &valor, const QString &mensagem) {
        if (!outroComValor(db, coluna, valor, proprio(r)))
            return true;
        MsgAviso(mensagem);
        return recusa(r, coluna);
    };
    if (eh(coluna, "TipoFJ")) {
        TrocaTipo(r);
    } else if (eh(coluna, "Nome")) {
        // Nome and NomeFantasia are compared untrimmed and are only checked when not empty.
        if (!texto.isEmpty())
            return duplicado(texto, QStringLiteral("Nome já cadastrado !"));
    } else if (eh(coluna, "NomeFantasia")) {
        if (!texto.isEmpty())
            return duplicado(texto, QStringLiteral("Razão Social já cadastrada !"));
    } else if (eh(coluna, "CNPJ") || eh(coluna, "CPF")) {
        // The digits are written back when they differ from the text: "123.456.789-09" becomes
        // "12345678909". An empty result is stored as null and accepted.
        const QString d = digitos(texto);
        if (d != texto)
            r.DefineValor(coluna, d.isEmpty() ? QVariant() : QVariant(d));
        if (d.isEmpty())
            return true;
        const bool cnpj = eh(coluna, "CNPJ");
        // Invalid check digits are refused through recusa, before any database lookup.
        if (!(cnpj ? ValidaCNPJ(d) : ValidaCPF(d)))
            return recusa(r, coluna);
        return duplicado(d, cnpj ? QStringLiteral("CNPJ já cadastrado !") : QStringLiteral("CPF já cadastrado !"));
    } else if (eh(coluna, "RG")) {
        // RG and Inscrição Estadual are only checked when they are not blank after trimming, but
        // the untrimmed text is what gets compared.
        if (!aparado.isEmpty())
            return duplicado(texto, QStringLiteral("RG já cadastrado!"));
    } else if (eh(coluna, "InscEstadual")) {
        if (!aparado.isEmpty())
            return duplicado(texto, QStringLiteral("Inscrição Estadual já cadastrada!"));
    } else if (eh(coluna, "Nascimento")) {
        // An empty or invalid date passes. A valid one is sent to ValidaData as dd/MM/yyyy with
        // the flags true, false, false.
        const QDateTime d = r.Valor(coluna).toDateTime();
        if (d.isValid() && !ValidaData(d.toString(QStringLiteral("dd/MM/yyyy")), true, false, false))
            return recusa(r, coluna);
    }
    // "Cidade não cadastrada !" is told by the lookup field as it is left
    return true;
}

DefinicaoCadastro Definicao()
{
    using C = CampoCadastro;
    const QString fone = QStringLiteral("(99)999999999;0; ");
    // The helper takes the column, a UTF-8 label, the maximum length n and the display width.
    auto texto = [](const char *c, const char *rotulo, int n, int largura) {
        return C::Texto(QLatin1String(c), QString::fromUtf8(rotulo), n).Largura(largura);
    };

    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Agenda telefônica");
    d.tela = TextosTelas::AgendaTelefonica;
    d.tabela = QStringLiteral("Empresas");
    d.chave = QStringLiteral("CodEmpresa");
    d.auditoria = {QStringLiteral("UsuInsert"), QStringLiteral("DataInsert"), QStringLiteral("UsuUpdate"),
                   QStringLiteral("DataUpdate")};
    d.tamanho = QSize(760, 520);
    d.lista = {
        {QStringLiteral("Nome"), QStringLiteral("Nome / Razão Social"), TipoDado::Texto, 2, 36},
        {QStringLiteral("NomeFantasia"), QStringLiteral("Nome Fantasia"), TipoDado::Texto, 2, 26},
        ColunaRegistro(QStringLiteral("Telefone"), QStringLiteral("Telefone"), TipoDado::Texto, 2, 15).Mascara(fone),
        ColunaRegistro(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), TipoDado::Texto, 2, 20)
            .Mascara(QStringLiteral("99.999.999/9999-99;0; ")),
        ColunaRegistro(QStringLiteral("CPF"), QStringLiteral("CPF"), TipoDado::Texto, 2, 14)
            .Mascara(QStringLiteral("999.999.999-99;0; ")),
    };
    d.colunaBusca = QStringLiteral("Nome");
    d.rotuloBusca = QStringLiteral("Nome / Razão Social :");
    // Because the layout is the form's own, monta places every field in the inner pages.
    d.disposicaoPropria = true;   // inner pages "Dados" and "Endereço"
    d.campos = {
        C::Codigo(QStringLiteral("CodEmpresa"), QStringLiteral("Código")),
        C::Lista(QStringLiteral("TipoFJ"), QStringLiteral("Tipo de pessoa"),
                 {{QStringLiteral("F"), QStringLiteral("Fisíca")}, {QStringLiteral("J"), QStringLiteral("Jurídica")}}),
        texto("Nome", "Nome / Razão Social", 100, 50),
        texto("Contato", "Contato", 50, 40),
        C::Texto(QStringLiteral("Telefone"), QStringLiteral("Telefone"), 0).Mascara(fone).Largura(15),
        C::Texto(QStringLiteral("Celular"), QStringLiteral("Celular"), 0).Mascara(fone).Largura(15),
        C::Texto(QStringLiteral("Fax"), QStringLiteral("Fax"), 0).Mascara(fone).Largura(15),
        texto("NomeFantasia", "Nome fantasia", 100, 50),
        C::Texto(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 0).Mascara(QStringLiteral("99.999.999/9999-99;0; ")).Largura(19),
        texto("InscEstadual", "Insc. Estadual", 20, 20),
        C::Texto(QStringLiteral("CPF"), QStringLiteral("CPF"), 0).Mascara(QStringLiteral("999.999.999-99;0; ")).Largura(15),
        texto("RG", "RG", 15, 15),
        C::Lista(QStringLiteral("Sexo"), QStringLiteral("Sexo"),
                 {{QStringLiteral("M"), QStringLiteral("Masculino")}, {QStringLiteral("F"), QStringLiteral("Feminino")}}),
        C::Data(QStringLiteral("Nascimento"), QStringLiteral("Nascimento")),
        C::Texto(QStringLiteral("CEP"), QStringLiteral("CEP"), 0).Mascara(QStringLiteral("99999\\-999;0; ")).Largura(10),
        texto("Endereco", "Endereço", 50, 45),
        texto("Bairro", "Bairro", 30, 30),
        C::Busca(QStringLiteral("Cidade"), QStringLiteral("Cidade"), BuscaCidade()),
        texto("EMail", "e-mail", 40, 40),
        texto("URL", "Home Page", 50, 45),
    };
    // New entries start as "J", so the person group begins disabled.
    d.padroes = {{QStringLiteral("TipoFJ"), QStringLiteral("J")}};
    // The result of ConfereCampo is not used here; a refusal acts through its message and the
    // deferred refocus.
    d.aoSairDoCampo = [](RegistroEditavel &r, const QString &coluna) { ConfereCampo(r, coluna); };
    // Stripping happens before validation, so validation, the uniqueness checks and the stored
    // value all see digits only. A CEP "80000-000" becomes "80000000".
    d.antesDeValidar = [](RegistroEditavel &r) {
        // masked fields keep their digits only
        for (const QString &c : mascarados) {
            const QString t = r.Texto(c);
            const QString dig = digitos(t);
            if (t != dig)
                r.DefineValor(c, dig.isEmpty() ? QVariant() : QVariant(dig));
        }
    };
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("Nome"), QStringLiteral("Informe o Nome da Empresa !"))};
    // Nome, NomeFantasia, RG and InscEstadual are compared as typed; CNPJ and CPF by their digits
    // only.
    d.unicos = {unico("Nome", QStringLiteral("Nome já cadastrado !"), false),
                unico("NomeFantasia", QStringLiteral("Razão Social já cadastrada !"), false),
                unico("CNPJ", QStringLiteral("CNPJ já cadastrado !"), true),
                unico("CPF", QStringLiteral("CPF já cadastrado !"), true),
                unico("RG", QStringLiteral("RG já cadastrado!"), false),
                unico("InscEstadual", QStringLiteral("Inscrição Estadual já cadastrada!"), false)};
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    return d;
}

} // namespace AgendaTelefones

// --- the screen -------------------------------------------------------------------------------

TFormAgendaTelefones::TFormAgendaTelefones(QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(AgendaTelefones::Definicao(), parent, db), banco(db)
{
    // monta must run before these connections, because the lambdas use subPaginas and the group
    // boxes it creates.
    monta();
    RegistroEditavel *r = Registro();
    // On every change in the record set the Dados page comes back and the group states are
    // refreshed.
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, [this] {
        subPaginas->setCurrentIndex(Dados);
        mostraTipo();
    });
    connect(r->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &c) {
        if (eh(c, "TipoFJ"))
            mostraTipo();
    });
    connect(r, &RegistroEditavel::focoPedido, this, &TFormAgendaTelefones::focoPedido);
    // after a save the list is shown again, on the saved entry
    connect(r, &RegistroEditavel::gravado, this, [this] { Paginas()->setCurrentWidget(PaginaListagem()); });
    // An insert always starts on Dados. Editing an existing entry while Endereço is shown puts the
    // focus on Endereco, otherwise on TipoFJ.
    connect(r, &RegistroEditavel::edicaoIniciada, this, [this](bool inclusao) {
        if (inclusao)
            subPaginas->setCurrentIndex(Dados);
        mostraTipo();
        // The page is read now, before the deferred call, so the focus target reflects the page at
        // the moment the edit started.
        const bool endereco = !inclusao && subPaginas->currentIndex() == Endereco;
        QTimer::singleShot(0, this, [this, endereco] {
            if (QWidget *e = Campo(endereco ? QStringLiteral("Endereco") : QStringLiteral("TipoFJ")))
                e->setFocus(Qt::OtherFocusReason);
        });
    });
    mostraTipo();
}

void TFormAgendaTelefones::monta()
{
    QWidget *painel = PainelCampos();
    auto *lp = new QVBoxLayout(painel);
    lp->setContentsMargins(4, 4, 4, 4);

    // the buttons of the maintenance page, usable also while browsing, and a clock
    auto *topo = new QHBoxLayout;
    auto *email = new QPushButton(QStringLiteral("Enviar e-mail"), painel);
    email->setObjectName(QStringLiteral("btEnviarEmail"));
    email->setToolTip(QStringLiteral("Envia e-mail"));
    auto *site = new QPushButton(QStringLiteral("Abrir Home Page"), painel);
    site->setObjectName(QStringLiteral("btHomePage"));
    site->setToolTip(QStringLiteral("vai para homepage"));
    // NoFocus keeps a click on these buttons from taking focus away from the field being edited.
    for (QPushButton *b : {email, site}) {
        b->setProperty("sempreAtivo", true);
        b->setFocusPolicy(Qt::NoFocus);
        topo->addWidget(b);
    }
    topo->addStretch(1);
    relogio = new QLabel(painel);
    relogio->setObjectName(QStringLiteral("lbRelogio"));
    relogio->setProperty("sempreAtivo", true);
    topo->addWidget(relogio);
    // The timer is a child of the form and dies with it. It ticks every second, and mostraHora
    // runs once at once so the clock is not blank during the first second.
    auto *tique = new QTimer(this);
    auto mostraHora = [this] { relogio->setText(Relogio::Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))); };
    connect(tique, &QTimer::timeout, this, mostraHora);
    tique->start(1000);
    mostraHora();
    lp->addLayout(topo);
    connect(email, &QPushButton::clicked, this, &TFormAgendaTelefones::EnviaEmail);
    connect(site, &QPushButton::clicked, this, &TFormAgendaTelefones::AbreHomePage);

    subPaginas = new QTabWidget(painel);
    subPaginas->setObjectName(QStringLiteral("pcSubPaginas"));
    subPaginas->setTabPosition(QTabWidget::South);
    lp->addWidget(subPaginas, 1);

    // Dados
    auto *pDados = new QWidget;
    pDados->setObjectName(QStringLiteral("tsDados"));
    auto *ld = new QVBoxLayout(pDados);
    ld->addWidget(GrupoCampos(QString(), QStringLiteral("pnDados"),
                        {{QStringLiteral("CodEmpresa"), QStringLiteral("TipoFJ")},
                         {QStringLiteral("Nome")},
                         {QStringLiteral("Contato")},
                         {QStringLiteral("Telefone"), QStringLiteral("Celular"), QStringLiteral("Fax")}}));
    // Both group boxes are kept so mostraTipo can enable one and disable the other.
    grupoJuridica = static_cast<QGroupBox *>(
        GrupoCampos(QStringLiteral(" Pessoa Jurídica "), QStringLiteral("gbPessoaJuridica"),
              {{QStringLiteral("NomeFantasia")}, {QStringLiteral("CNPJ"), QStringLiteral("InscEstadual")}}));
    ld->addWidget(grupoJuridica);
    grupoFisica = static_cast<QGroupBox *>(
        GrupoCampos(QStringLiteral(" Pessoa Física "), QStringLiteral("gbPessoaFisica"),
              {{QStringLiteral("CPF"), QStringLiteral("RG")}, {QStringLiteral("Sexo"), QStringLiteral("Nascimento")}}));
    ld->addWidget(grupoFisica);
    ld->addStretch(1);
    subPaginas->addTab(pDados, QStringLiteral("Dados"));

    // Endereço
    auto *pEnd = new QWidget;
    pEnd->setObjectName(QStringLiteral("tsEndereco"));
    auto *le = new QVBoxLayout(pEnd);
    le->addWidget(GrupoCampos(QString(), QStringLiteral("pnEndereco"),
                        {{QStringLiteral("CEP")},
                         {QStringLiteral("Endereco")},
                         {QStringLiteral("Bairro")},
                         {QStringLiteral("Cidade")},
                         {QStringLiteral("EMail")},
                         {QStringLiteral("URL")}}));
    le->addStretch(1);
    subPaginas->addTab(pEnd, QStringLiteral("Endereço"));

    // leaving "Fax" by Tab goes on to the address
    if (QWidget *fax = Campo(QStringLiteral("Fax")))
        fax->installEventFilter(this);

    // "Impressão" below the grid
    impressao = new QPushButton(QStringLiteral("Impressão"), Pesquisa());
    impressao->setObjectName(QStringLiteral("btImpressao"));
    // The button's row is only added when the search panel's layout is a QBoxLayout.
    if (auto *l = qobject_cast<QBoxLayout *>(Pesquisa()->layout())) {
        auto *linha = new QHBoxLayout;
        linha->addStretch(1);
        linha->addWidget(impressao);
        l->addLayout(linha);
    }
    connect(impressao, &QPushButton::clicked, this, &TFormAgendaTelefones::Imprime);
}

void TFormAgendaTelefones::mostraTipo()
{
    // Any TipoFJ other than "F", including empty, enables the company group.
    const bool fisica = Registro()->Texto(QStringLiteral("TipoFJ")) == QLatin1String("F");
    grupoFisica->setEnabled(fisica);
    grupoJuridica->setEnabled(!fisica);
}

void TFormAgendaTelefones::focoPedido(const QString &coluna)
{
    // The field's pages are shown before focusing it, since a widget on a hidden tab cannot take
    // the focus.
    if (QWidget *e = Campo(coluna)) {
        MostraPaginasDe(e);
        e->setFocus(Qt::OtherFocusReason);
    }
}

void TFormAgendaTelefones::EnviaEmail()
{
    // The e-mail address is trimmed; the URL in AbreHomePage is passed as stored.
    AbreEmail(Registro()->Texto(QStringLiteral("EMail")).trimmed());
}

void TFormAgendaTelefones::AbreHomePage() { AbreEndereco(Registro()->Texto(QStringLiteral("URL"))); }

void TFormAgendaTelefones::Imprime()
{
    // The report opens only when the right "V" is granted on the print text; otherwise nothing
    // happens here.
    if (GanchosAcesso::Permite(TextosTelas::AgendaTelefonicaImpressao, QStringLiteral("V")))
        AbreTela<TFormRelAgendaFones>();
}

bool TFormAgendaTelefones::eventFilter(QObject *objeto, QEvent *evento)
{
    // This only reacts to a forward Tab out of Fax while Dados is shown; Shift+Tab has a different
    // focus reason. The page switch is deferred until Qt has finished moving the focus. CEP gets
    // the focus only when it is enabled.
    if (evento->type() == QEvent::FocusOut && objeto->objectName() == QLatin1String("Fax")
        && static_cast<QFocusEvent *>(evento)->reason() == Qt::TabFocusReason && subPaginas->currentIndex() == Dados)
        QTimer::singleShot(0, this, [this] {
            subPaginas->setCurrentIndex(Endereco);
            if (QWidget *e = Campo(QStringLiteral("CEP")); e && e->isEnabled())
                e->setFocus(Qt::TabFocusReason);
        });
    // The event always goes on to the base class; this filter never consumes it.
    return TFormCadastro::eventFilter(objeto, evento);
}
