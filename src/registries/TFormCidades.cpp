/*
 * Defines the city registry for the generic registry form, plus a screen subclass that adds a
 * button opening the IBGE municipalities spreadsheet and one opening city unification. Definicao
 * fills a DefinicaoCadastro with list columns, edit fields, defaults, required-field rules and
 * unique keys. Its field-leave hook derives dependent values (the UF code from the city code, code
 * 1058 for BRASIL, marker values for any other country) and refuses duplicates, while
 * confereCodigos repeats the code checks before saving. Every duplicate query goes through
 * outraCidade, which leaves out the row being edited. Deletion is refused while any column listed
 * by UnificacaoCidades::Colunas holds the city.
 */
#include "TFormCidades.h"
#include "Arquivos.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include "TFormUnificacaoCidades.h"
#include "Telas.h"
#include "TextosTelas.h"
#include "UnificacaoCidades.h"
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>

namespace Cidades {

namespace {

// New cities default to BRASIL with country code 1058; 9999999 is the city code tornaExterior
// writes, and the duplicate checks never count it.
const QString Brasil = QStringLiteral("BRASIL");
const QString CodigoBrasil = QStringLiteral("1058");
const QString CodigoExterior = QStringLiteral("9999999");

// Every comparison in this file uses the field text without surrounding blanks.
QString texto(const RegistroEditavel &r, const QString &coluna) { return r.Texto(coluna).trimmed(); }

// Another city than the one being edited holds this condition.
bool outraCidade(const RegistroEditavel &r, const QString &condicao)
{
    // A non-blank first value of the query is read as a match. When a saved row is edited its own
    // key is excluded, so it is not its own duplicate; a new row, or a negative key, is checked
    // against all rows.
    QString sql = QStringLiteral("select CidCodigo from Cidades where ") + condicao;
    if (r.EstadoEdicao() != RegistroEditavel::Inserindo && r.Codigo() >= 0)
        sql += QStringLiteral(" and CidCodigo <> %1").arg(r.Codigo());
    return !RetornaSql(sql, r.Banco()).trimmed().isEmpty();
}

bool codigoDuplicado(const RegistroEditavel &r, const QString &coluna)
{
    // A text InteiroSQL does not turn into a number is never reported as duplicate; the number,
    // not the raw text, goes into the query.
    const auto n = InteiroSQL(texto(r, coluna));
    return n && outraCidade(r, QStringLiteral("%1 = %2").arg(coluna, QString::number(*n)));
}

bool textoDuplicado(const RegistroEditavel &r, const QString &coluna)
{
    // The equality condition comes from the Dialeto object for this connection, so text matching
    // follows that backend.
    return outraCidade(r, Dialeto::Para(r.Banco()).IgualTexto(coluna, texto(r, coluna)));
}

// Empty passes here, since absence is a save rule of its own; "3550308" passes, "355030" and
// "35503081" do not.
bool codigoCidadeValido(const QString &codigo)
{
    static const QRegularExpression seteDigitos(QStringLiteral("^\\d{7}$"));
    return codigo.isEmpty() || seteDigitos.match(codigo).hasMatch();
}

// Called for any country other than BRASIL, on leaving Pais or IBGECodPais and again through
// antesDeValidar.
void tornaExterior(RegistroEditavel &r)
{
    r.DefineValor(QStringLiteral("Nome"), QStringLiteral("EXTERIOR"));
    r.DefineValor(QStringLiteral("UF"), QStringLiteral("EX"));
    r.DefineValor(QStringLiteral("IBGECodCidade"), qlonglong(9999999));
    r.DefineValor(QStringLiteral("IBGECodUF"), qlonglong(99));
}

// Only warns and asks focus back; confereCodigos repeats these checks so a refused value is also
// stopped at save.
void recusa(RegistroEditavel &r, const QString &coluna, const QString &mensagem)
{
    MsgAviso(mensagem);
    r.Foco(coluna);
}

// The value the row holds in the database (empty for a new city).
QString gravado(const RegistroEditavel &r, const QString &coluna)
{
    if (r.EstadoEdicao() == RegistroEditavel::Inserindo || r.Codigo() < 0)
        return QString();
    // The column is pasted into the SQL as given; callers pass only fixed column names.
    return RetornaSql(QStringLiteral("select %1 from Cidades where CidCodigo = %2").arg(coluna, QString::number(r.Codigo())), r.Banco())
        .trimmed();
}

void aoSairDoCampo(RegistroEditavel &r, const QString &coluna)
{
    // Column names match without regard to case.
    const auto eh = [&coluna](const char *c) { return coluna.compare(QLatin1String(c), Qt::CaseInsensitive) == 0; };
    if (eh("IBGECodCidade")) {
        const QString codigo = texto(r, QStringLiteral("IBGECodCidade"));
        // The UF code is recomputed from the first two digits only when it is empty or the city
        // code differs from the stored one, so leaving an unchanged code keeps a hand-typed UF
        // code; e.g. 3550308 gives 35, and a non-numeric prefix gives 0.
        if (!codigo.isEmpty()
            && (texto(r, QStringLiteral("IBGECodUF")).isEmpty() || codigo != gravado(r, QStringLiteral("IBGECodCidade"))))
            r.DefineValor(QStringLiteral("IBGECodUF"), InteiroSQL(codigo.left(2)).value_or(0));
        // The length rule comes first; the duplicate query runs only for a valid, non-empty code
        // other than the foreign marker.
        if (!codigoCidadeValido(codigo))
            recusa(r, coluna, QStringLiteral("Código IBGE do município deve conter 7 caracteres !"));
        else if (!codigo.isEmpty() && codigo != CodigoExterior && codigoDuplicado(r, coluna))
            recusa(r, coluna, QStringLiteral("Código IBGE da cidade já cadastrado."));
    } else if (eh("IBGECodUF")) {
        const QString codigo = texto(r, QStringLiteral("IBGECodUF"));
        if (!codigo.isEmpty() && codigo.size() != 2)
            recusa(r, coluna, QStringLiteral("Código IBGE da UF deve conter 2 caracteres !"));
    } else if (eh("Nome")) {
        const QString nome = texto(r, QStringLiteral("Nome"));
        // "EXTERIOR" is exempt because every foreign city receives that name.
        if (!nome.isEmpty() && nome.toUpper() != QLatin1String("EXTERIOR") && textoDuplicado(r, QStringLiteral("Nome")))
            recusa(r, coluna, QStringLiteral("Nome da cidade já cadastrado."));
    } else if (eh("Pais")) {
        const QString pais = texto(r, QStringLiteral("Pais")).toUpper();
        if (pais.isEmpty())
            return;
        // BRASIL only sets the country code and skips the duplicate check, since many cities share
        // it.
        if (pais == Brasil) {
            r.DefineValor(QStringLiteral("IBGECodPais"), qlonglong(1058));
            return;
        }
        // Any other country name may belong to one city only.
        if (textoDuplicado(r, QStringLiteral("Pais"))) {
            recusa(r, coluna, QStringLiteral("País já cadastrado."));
            return;
        }
        // A leftover Brazilian code is cleared, so the save rule asks for the foreign country's
        // code.
        if (texto(r, QStringLiteral("IBGECodPais")) == CodigoBrasil)
            r.DefineValor(QStringLiteral("IBGECodPais"), QVariant());
        tornaExterior(r);
    } else if (eh("IBGECodPais")) {
        const QString codigo = texto(r, QStringLiteral("IBGECodPais"));
        if (codigo.isEmpty() || codigo == CodigoBrasil)
            return;
        if (codigoDuplicado(r, coluna)) {
            recusa(r, coluna, QStringLiteral("Código IBGE do País já cadastrado."));
            return;
        }
        // A foreign code clears BRASIL from the country name, which must then be typed to match.
        if (texto(r, QStringLiteral("Pais")).toUpper() == Brasil)
            r.DefineValor(QStringLiteral("Pais"), QVariant());
        tornaExterior(r);
    }
}

// The checks of a field made again before a save, so that a value refused on leaving
// the field cannot be saved by going straight to "Gravar".
bool confereCodigos(RegistroEditavel &r)
{
    const QString cidade = texto(r, QStringLiteral("IBGECodCidade"));
    const QString pais = texto(r, QStringLiteral("Pais")).toUpper();
    struct Regra {
        QString campo, mensagem;
        bool recusada;
    };
    const bool exterior = pais != Brasil;
    // All conditions, duplicate queries included, are evaluated while the list is built; the loop
    // then reports only the first refused rule. Unlike on leaving the field, an empty UF code is
    // refused here, since its size must be exactly 2, and for BRASIL both country checks are
    // skipped.
    const QList<Regra> regras = {
        {QStringLiteral("IBGECodCidade"), QStringLiteral("Código IBGE do município deve conter 7 caracteres !"),
         !codigoCidadeValido(cidade)},
        {QStringLiteral("IBGECodUF"), QStringLiteral("Código IBGE da UF deve conter 2 caracteres !"),
         texto(r, QStringLiteral("IBGECodUF")).size() != 2},
        {QStringLiteral("IBGECodCidade"), QStringLiteral("Código IBGE da cidade já cadastrado."),
         cidade != CodigoExterior && codigoDuplicado(r, QStringLiteral("IBGECodCidade"))},
        {QStringLiteral("Pais"), QStringLiteral("País já cadastrado."),
         exterior && textoDuplicado(r, QStringLiteral("Pais"))},
        {QStringLiteral("IBGECodPais"), QStringLiteral("Código IBGE do País já cadastrado."),
         exterior && codigoDuplicado(r, QStringLiteral("IBGECodPais"))},
    };
    for (const Regra &g : regras)
        if (g.recusada) {
            recusa(r, g.campo, g.mensagem);
            return false;
        }
    return true;
}

} // namespace

DefinicaoCadastro Definicao()
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Cadastro de cidades");
    d.tela = TextosTelas::Cidades;
    d.tabela = QStringLiteral("Cidades");
    d.chave = QStringLiteral("CidCodigo");
    d.tamanho = QSize(700, 470);
    d.conjuntoUnico = true;
    d.navegacao = true;
    d.lista = {
        {QStringLiteral("CidCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("Nome"), QStringLiteral("Cidade"), TipoDado::Texto, 2, 40},
        {QStringLiteral("UF"), QStringLiteral("UF"), TipoDado::Texto, 2, 4},
        {QStringLiteral("IBGECodCidade"), QStringLiteral("Cód. IBGE"), TipoDado::Inteiro, 2, 10},
        {QStringLiteral("Pais"), QStringLiteral("Pais"), TipoDado::Texto, 2, 20},
    };
    d.colunaBusca = QStringLiteral("Nome");
    d.rotuloBusca = QStringLiteral("Cidade :");
    d.campos = {
        CampoCadastro::Codigo(QStringLiteral("CidCodigo"), QStringLiteral("Código")),
        CampoCadastro::Texto(QStringLiteral("Nome"), QStringLiteral("Nome da cidade"), 50).Maiusculas(),
        CampoCadastro::Texto(QStringLiteral("UF"), QStringLiteral("Sigla da UF"), 2).Maiusculas().Largura(3),
        CampoCadastro::Inteiro(QStringLiteral("IBGECodCidade"), QStringLiteral("Código IBGE da cidade")).Largura(8),
        CampoCadastro::Inteiro(QStringLiteral("IBGECodUF"), QStringLiteral("Código IBGE da UF")).Largura(3),
        CampoCadastro::Inteiro(QStringLiteral("IBGECodPais"), QStringLiteral("Código IBGE do país")).Largura(5),
        CampoCadastro::Texto(QStringLiteral("Pais"), QStringLiteral("Nome do país"), 20).Maiusculas(),
    };
    // A new city starts as Brazilian with country code 1058.
    d.padroes = {{QStringLiteral("IBGECodPais"), qlonglong(1058)}, {QStringLiteral("Pais"), Brasil}};
    d.aoSairDoCampo = aoSairDoCampo;
    // Any city whose country is not BRASIL gets the marker values whenever this hook runs, even if
    // Pais was never left.
    d.antesDeValidar = [](RegistroEditavel &r) {
        if (texto(r, QStringLiteral("Pais")).toUpper() != Brasil)
            tornaExterior(r);
    };
    // Returns a check that holds when the column has non-blank text.
    auto vazio = [](const char *c) {
        return [coluna = QString::fromLatin1(c)](const RegistroEditavel &r) { return !texto(r, coluna).isEmpty(); };
    };
    d.validacoes = {
        ValidacaoCadastro::Regra(QStringLiteral("Nome"), QStringLiteral("Cidade deve ser informada !"), vazio("Nome")),
        ValidacaoCadastro::Regra(QStringLiteral("IBGECodCidade"), QStringLiteral("Informe o código IBGE da cidade."),
                                 vazio("IBGECodCidade")),
        ValidacaoCadastro::Regra(QStringLiteral("UF"), QStringLiteral("UF deve ser informada !"), vazio("UF")),
        ValidacaoCadastro::Regra(QStringLiteral("UF"), QStringLiteral("UF Inválido !!"),
                                 [](const RegistroEditavel &r) { return texto(r, QStringLiteral("UF")).size() >= 2; }),
        ValidacaoCadastro::Regra(QStringLiteral("IBGECodUF"), QStringLiteral("Informe o código IBGE da UF."),
                                 vazio("IBGECodUF")),
        ValidacaoCadastro::Regra(QStringLiteral("Pais"), QStringLiteral("País deve ser informado !"), vazio("Pais")),
        ValidacaoCadastro::Regra(QStringLiteral("IBGECodPais"), QStringLiteral("Informe o código IBGE do País."),
                                 vazio("IBGECodPais")),
        ValidacaoCadastro::Regra(QStringLiteral("IBGECodUF"),
                                 QStringLiteral("Código IBGE da UF difere dos dois primeiros dígitos do código IBGE da "
                                                "cidade !"),
                                 [](const RegistroEditavel &r) {
                                     return texto(r, QStringLiteral("IBGECodUF"))
                                            == texto(r, QStringLiteral("IBGECodCidade")).left(2);
                                 }),
    };
    d.validaGravacao = confereCodigos;
    // both again inside the save's unit, backed by their unique indexes
    UnicidadeCadastro cidade{{QStringLiteral("Nome"), QStringLiteral("UF"), QStringLiteral("Pais")},
                             QStringLiteral("Cidade Já Cadastrada !"), QStringLiteral("Nome")};
    cidade.indice = QStringLiteral("UK_Cidades_NomeUFPais");
    d.unicos = {UnicidadeCadastro::Valor(QStringLiteral("IBGECodCidade"), QStringLiteral("Código IBGE da cidade já cadastrado."),
                                         QStringLiteral("UK_Cidades_IBGE"), {CodigoExterior}),
                cidade};
    d.areaTroca = {QStringLiteral("CidCodigo"), QStringLiteral("Nome"), QStringLiteral("UF")};
    // One deletion reference per column UnificacaoCidades::Colunas lists, its message naming that
    // column's c.dono.
    for (const ColunaCidade &c : UnificacaoCidades::Colunas())
        d.referencias << ReferenciaCadastro{c.tabela, c.coluna,
                                            QStringLiteral("Essa cidade não pode ser excluída, pois ") + QuebraLinha()
                                                + QStringLiteral("ela está no endereço de ") + c.dono + QStringLiteral(" !"),
                                            QString()};
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    return d;
}

// The spreadsheet lies beside the file named by the setting Suporte/Local: absolutePath gives that
// file's folder and Municipios.xls is appended.
QString ArquivoTabelaIBGE()
{
    // the folder of the support tools
    const QString pasta = QFileInfo(Configuracoes::Valor(QStringLiteral("Suporte/Local"))).absolutePath();
    return pasta + QStringLiteral("/Municipios.xls");
}

} // namespace Cidades

TFormCidades::TFormCidades(QWidget *parent, const QSqlDatabase &banco)
    : TFormCadastro(Cidades::Definicao(), parent, banco), db(banco)
{
    // Limits UF to at most two letters; when the field is not a QLineEdit no validator is set.
    if (auto *uf = qobject_cast<QLineEdit *>(Campo(QStringLiteral("UF"))))
        uf->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), uf));

    auto botao = [this](const char *nome, const QString &legenda, const QString &dica) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(legenda);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumSize(64, 40);
        // Clicking these buttons leaves the keyboard focus in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    botaoIBGE = botao("btTabelaIBGE", QStringLiteral("Tabela\nIBGE"), QStringLiteral("Tabela IBGE dos municípios"));
    botaoUnificar = botao("btUnificar", QStringLiteral("Unificar\nCidades"), QStringLiteral("Unificação de cidades"));
    // beside the editing toolbar, at the foot of page "Manutenção"
    if (auto *rodape = PaginaManutencao()->findChild<QWidget *>(QStringLiteral("pnBotoes")))
        if (auto *linha = qobject_cast<QHBoxLayout *>(rodape->layout())) {
            linha->insertWidget(1, botaoIBGE);
            linha->insertWidget(2, botaoUnificar);
        }
    // after a save the list is shown again
    connect(Registro(), &RegistroEditavel::gravado, this, [this] { Paginas()->setCurrentWidget(PaginaListagem()); });
    connect(botaoIBGE, &QToolButton::clicked, this, &TFormCidades::AbreTabelaIBGE);
    connect(botaoUnificar, &QToolButton::clicked, this, &TFormCidades::AbreUnificacao);
}

void TFormCidades::AbreTabelaIBGE()
{
    const QString arquivo = Cidades::ArquivoTabelaIBGE();
    const QFileInfo fi(arquivo);
    // The missing-file message lists whichever of the two phones and the support e-mail settings
    // are non-blank, joined by " / ", or the plain sentence when none is set.
    if (!fi.exists()) {
        QStringList contato;
        for (const char *chave : {"Contato/Telefone1", "Contato/Telefone2", "Enderecos/EmailSuporte"}) {
            const QString v = Configuracoes::Valor(QLatin1String(chave)).trimmed();
            if (!v.isEmpty())
                contato << v;
        }
        MsgAviso(QStringLiteral("Arquivo do Excel com a tabela IBGE de todas as cidades não está instalado na pasta ")
                 + fi.absolutePath() + QStringLiteral("/.") + QuebraLinha()
                 + (contato.isEmpty() ? QStringLiteral("Entre em contato com nosso suporte.")
                                      : QStringLiteral("Entre em contato com nosso suporte: ")
                                            + contato.join(QStringLiteral(" / ")) + QLatin1Char('.')));
        return;
    }
    MsgAviso(QStringLiteral("A tabela do IBGE com os códigos dos municípios será aberta.") + QuebraLinha()
             + QStringLiteral("Após abertura, para localizar a cidade, pressione simultaneamente \"Ctrl\" + \"L\" e "
                              "digite o nome da cidade a ser pesquisada."));
    ExecutaPrograma(arquivo);
}

void TFormCidades::AbreUnificacao()
{
    // Needs access "V" on CidadesUnificar; a refusal ends here.
    if (!GanchosAcesso::Permite(TextosTelas::CidadesUnificar, QStringLiteral("V")))
        return;
    // The connection is copied into the factory so the screen can be built later without this
    // form.
    const QSqlDatabase banco = db;
    AbreTela(AberturaTela{NomeTela<TFormUnificacaoCidades>(),
                          [banco] { return static_cast<QWidget *>(new TFormUnificacaoCidades(nullptr, banco)); }},
             false);
}
