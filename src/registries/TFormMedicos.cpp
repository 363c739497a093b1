/*
 * Defines the doctors registry over the Fornecedores table, limited to rows with ForMedico 'S',
 * and the screen that shows it on three sub-pages. Medicos::Definicao gathers the fields,
 * defaults, field-exit checks (ConfereCampo), save checks (ConfereGravacao), uniqueness rules, an
 * in-save update of shipping names and the references that block deletion, all run by
 * TFormCadastro. TFormMedicos lays the fields out and reacts to the record set's signals by
 * redrawing masks, city names and the person-type groups. Its event filter drops masks while phone
 * and state registration fields are edited and moves between sub-pages on Tab.
 */
#include "TFormMedicos.h"
#include "CampoBusca.h"
#include "Configuracoes.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "FiltrosEdicao.h"
#include "FiltrosTecla.h"
#include "InscricaoEstadual.h"
#include "Mascaras.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "ProgramasExternos.h"
#include "RegistroEditavel.h"
#include "RegrasClientes.h"
#include "Relogio.h"
#include "TFormSelCidade.h"
#include "TextosTelas.h"
#include "Validacoes.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Street, number, district, complement, CEP and city, in that order; grupoEndereco, TextoMapa and
// copiaEndereco index both lists by position, so the two lists must keep the same order.
const QStringList colunasEnd = {QStringLiteral("ForEnd"), QStringLiteral("ForEndNro"), QStringLiteral("ForEndBairro"),
                                QStringLiteral("ForEndCompl"), QStringLiteral("ForEndCEP"), QStringLiteral("ForEndCidade")};
const QStringList colunasCob = {QStringLiteral("ForCob"), QStringLiteral("ForCobNro"), QStringLiteral("ForCobBairro"),
                                QStringLiteral("ForCobCompl"), QStringLiteral("ForCobCEP"), QStringLiteral("ForCobCidade")};
// Phone fields whose mask is removed while focused and reapplied on leaving.
const QStringList fones = {QStringLiteral("ForFone"), QStringLiteral("ForCelular"), QStringLiteral("ForFax")};

// Tab indexes in the order monta adds the sub-pages; subPaginaEscolhida maps 0 to 2 onto the first
// field of each.
enum SubPagina { DadosGerais = 0, Endereco = 1, InfFinanceiras = 2 };

// The CNPJ accepted by ValidaCNPJ that any number of rows may hold (as for clients).
QString CnpjLivre() { return QStringLiteral("00000000000000"); }

using RegrasClientes::Digitos;

// Case-insensitive, so a column name matches the literal whatever its case.
bool eh(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Another Fornecedores row, doctor or not, holding the value.
bool outroComValor(const QSqlDatabase &db, const QString &coluna, const QString &valor, qint64 proprio)
{
    // Dialeto builds the text equality for the connected database; with proprio at -1 (a row being
    // inserted) no row is left out, otherwise the row's own code is excluded so it does not count
    // against itself.
    QString sql = QStringLiteral("select ForCod from Fornecedores where ") + Dialeto::Para(db).IgualTexto(coluna, valor);
    if (proprio >= 0)
        sql += QStringLiteral(" and ForCod <> %1").arg(proprio);
    // A non-blank result is read as a matching row.
    return !RetornaSql(sql, db).trimmed().isEmpty();
}

// -1 while inserting, since the new row has no code yet; otherwise the record's code.
qint64 proprio(const RegistroEditavel &r) { return r.EstadoEdicao() == RegistroEditavel::Inserindo ? -1 : r.Codigo(); }

// The refusal of a field check: the message was shown; the focus goes back to the
// field once the focus change in progress is over.
bool recusa(RegistroEditavel &r, const QString &coluna)
{
    // Zero timer so the focus move under way finishes first and does not take the focus away
    // again; with r as context, the call is dropped if the record is destroyed first.
    QTimer::singleShot(0, &r, [&r, coluna] { r.Foco(coluna); });
    return false;
}

// Save-check counterpart of recusa: shows the message and moves the focus at once, returning false
// to stop the save.
bool avisa(RegistroEditavel &r, const QString &coluna, const QString &mensagem)
{
    MsgAviso(mensagem);
    r.Foco(coluna);
    return false;
}

// A document kept as digits, unique among every Fornecedores row; checked inside the
// save's unit under the table's numbering lock and backed by its unique index.
UnicidadeCadastro unico(const QString &coluna, const QString &mensagem, const QString &indice, bool digitos,
                        const QStringList &livres = {})
{
    // livres lists values exempt from the check, such as CnpjLivre for the CNPJ rule.
    UnicidadeCadastro u = UnicidadeCadastro::Valor(coluna, mensagem, indice, livres);
    u.tabelaToda = true;
    // Documents are compared on digits alone, so case plays no part: '123.456' compares as
    // '123456', and a value with no digits becomes a null value.
    if (digitos) {
        u.ignoraCaixa = false;
        u.normaliza = [](const QVariant &v) {
            if (!v.isValid() || v.isNull())
                return v;
            const QString d = Digitos(v.toString());
            return d.isEmpty() ? QVariant() : QVariant(d);
        };
    }
    return u;
}

} // namespace

namespace Medicos {

// City lookup by CidCodigo showing "Name, UF", with TFormSelCidade as its selection dialog; both
// address city fields use it.
DefinicaoBusca BuscaCidade()
{
    return {.tabela = QStringLiteral("Cidades"),
            .chave = QStringLiteral("CidCodigo"),
            .nome = QStringLiteral("Nome || ', ' || UF"),
            .condicao = {},
            .mensagem = QStringLiteral("Cidade não cadastrada!"),
            .dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelCidade(nullptr, db); },
            .nomeDaTela = true};
}

// Clears the fields that do not belong to the chosen type: a legal person loses the individual's
// data, a natural person loses CNPJ and municipal registration and, if its state registration is
// blank, gets "ISENTO".
void TrocaTipo(RegistroEditavel &r)
{
    const bool juridica = r.Texto(QStringLiteral("ForTipo")) == QLatin1String("J");
    const QStringList limpa = juridica
        ? QStringList{QStringLiteral("ForSexo"), QStringLiteral("ForNascimento"), QStringLiteral("ForRG"),
                      QStringLiteral("ForCPF"), QStringLiteral("ForPai"), QStringLiteral("ForMae")}
        : QStringList{QStringLiteral("ForCNPJ"), QStringLiteral("ForInscMunicipal")};
    for (const QString &c : limpa)
        r.DefineValor(c, QVariant());
    if (!juridica && r.Texto(QStringLiteral("ForInscEstadual")).trimmed().isEmpty())
        r.DefineValor(QStringLiteral("ForInscEstadual"), QStringLiteral("ISENTO"));
}

// Called through aoSairDoCampo, which discards the boolean, so a refusal acts only through its
// message and the deferred refocus.
bool ConfereCampo(RegistroEditavel &r, const QString &coluna)
{
    const QSqlDatabase db = r.Banco();
    const QString texto = r.Texto(coluna).trimmed();
    if (eh(coluna, "ForTipo")) {
        TrocaTipo(r);
    } else if (eh(coluna, "ForNome")) {
        // The name must be unique among all Fornecedores rows, compared as text.
        if (!texto.isEmpty() && outroComValor(db, coluna, texto, proprio(r))) {
            MsgAviso(QStringLiteral("Médico já cadastrado!"));
            return recusa(r, coluna);
        }
    } else if (eh(coluna, "ForCNPJ") || eh(coluna, "ForCPF")) {
        // Masked documents are kept as digits: '123.456.789-09' is rewritten as '12345678909';
        // input with no digits clears the field and is accepted.
        const QString d = Digitos(texto);
        if (d != texto)
            r.DefineValor(coluna, d.isEmpty() ? QVariant() : QVariant(d));
        if (d.isEmpty())
            return true;
        const bool cnpj = eh(coluna, "ForCNPJ");
        // A failed validation refuses without a message of its own here.
        if (!(cnpj ? ValidaCNPJ(d) : ValidaCPF(d)))
            return recusa(r, coluna);
        // The CnpjLivre value skips the duplicate lookup, so many rows may hold it.
        if (!(cnpj && d == CnpjLivre()) && outroComValor(db, coluna, d, proprio(r))) {
            MsgAviso(cnpj ? QStringLiteral("CNPJ já cadastrado !") : QStringLiteral("CPF já cadastrado !"));
            return recusa(r, coluna);
        }
    } else if (eh(coluna, "ForRG") || eh(coluna, "ForInscMunicipal")) {
        if (!texto.isEmpty() && outroComValor(db, coluna, texto, proprio(r))) {
            MsgAviso(eh(coluna, "ForRG") ? QStringLiteral("RG já cadastrado!")
                                         : QStringLiteral("Inscrição Municipal já cadastrada!"));
            return recusa(r, coluna);
        }
    } else if (eh(coluna, "ForInscEstadual")) {
        // Blank or ISENTO, in any case, needs no validation.
        if (texto.isEmpty() || texto.toUpper() == QLatin1String("ISENTO"))
            return true;
        // The UF comes from the address city; when it comes back empty the format is not checked,
        // but the duplicate question below still is.
        const QString uf = RegrasClientes::UFCidade(db, r.Valor(QStringLiteral("ForEndCidade")));
        if (!uf.isEmpty() && !ValidaInscricaoEstadual(texto, uf)) {
            MsgAviso(QStringLiteral("Inscrição estadual inválida para esta UF !"));
            return recusa(r, coluna);
        }
        // A duplicate state registration is only a warning: confirming keeps it, declining refuses
        // the field.
        if (outroComValor(db, coluna, texto, proprio(r))
            && !MsgConfirma(QStringLiteral("Inscrição estadual já cadastrada.") + QuebraLinha()
                            + QStringLiteral("Deseja continuar ?")))
            return recusa(r, coluna);
    } else if (eh(coluna, "ForEndCidade") || eh(coluna, "ForCobCidade")) {
        // "Cidade não cadastrada!" is told by the lookup field as it is left
        if (!texto.isEmpty() && !RegrasClientes::CidadeExiste(db, r.Valor(coluna)))
            return false;
    } else if (eh(coluna, "ForNascimento")) {
        // Only a valid date later than today is refused; today itself passes.
        const QDateTime d = r.Valor(coluna).toDateTime();
        if (d.isValid() && d.date() > Relogio::Agora().date()) {
            MsgAviso(QStringLiteral("Informe o Nascimento Corretamente !"));
            return recusa(r, coluna);
        }
    }
    return true;
}

// Runs before writing, in order: name, address city, state registration against the city's UF,
// then each CEP; the first failure shows its message, focuses the field and stops the save.
bool ConfereGravacao(RegistroEditavel &r)
{
    const QSqlDatabase db = r.Banco();
    auto t = [&r](const char *c) { return r.Texto(QLatin1String(c)).trimmed(); };
    if (t("ForNome").isEmpty())
        return avisa(r, QStringLiteral("ForNome"), QStringLiteral("Informe o Nome do médico !"));
    if (t("ForEndCidade").isEmpty())
        return avisa(r, QStringLiteral("ForEndCidade"),
                     QStringLiteral("A cidade deve ser informada para definição da aliquota de ICMS."));
    // Unlike ConfereCampo, blank and ISENTO are not skipped here; the reduced value goes straight
    // to ValidaInscricaoEstadual.
    if (!ValidaInscricaoEstadual(RegrasClientes::InscricaoReduzida(t("ForInscEstadual")),
                                 RegrasClientes::UFCidade(db, r.Valor(QStringLiteral("ForEndCidade")))))
        return avisa(r, QStringLiteral("ForInscEstadual"), QStringLiteral("Inscrição estadual inválida para esta UF !"));
    const QString cep = t("ForEndCEP");
    // A CEP is optional, but once given it needs 8 digits: '12345-67' has 7 and is refused.
    if (!cep.isEmpty() && Digitos(cep).size() < 8)
        return avisa(r, QStringLiteral("ForEndCEP"), QStringLiteral("CEP deve ser informado."));
    const QString cepCob = t("ForCobCEP");
    if (!cepCob.isEmpty() && Digitos(cepCob).size() < 8)
        return avisa(r, QStringLiteral("ForCobCEP"), QStringLiteral("CEP correspondência deve ser infomado."));
    return true;
}

// Each entry gives a table, the column holding the doctor code, the refusal message and an
// optional condition; for NF only rows whose recipient type is 'NF' count.
QList<ReferenciaCadastro> Referencias()
{
    // Builds the shared message with the kind of record inserted into it.
    auto m = [](const char *oQue) {
        return QStringLiteral("Este médico não pode ser excluído pois existem %1 referentes a ele !")
            .arg(QString::fromUtf8(oQue));
    };
    return {
        {QStringLiteral("Produtos"), QStringLiteral("ForCod"), m("produtos"), {}},
        {QStringLiteral("Entradas"), QStringLiteral("ForCod"), m("entradas de documentos"), {}},
        {QStringLiteral("Pedidos"), QStringLiteral("ForCod"), m("pedidos de reposição"), {}},
        {QStringLiteral("NF"), QStringLiteral("NFDestinatCodigo"), m("notas fiscais de saida"),
         QStringLiteral("NFDestinatTipo = 'NF'")},
        // the clinic's own rows that name the doctor
        {QStringLiteral("Consultas"), QStringLiteral("ConsMedico"),
         QStringLiteral("Este médico não pode ser excluído pois existem consultas ou exames atendidos por ele !"), {}},
        {QStringLiteral("ConsultasExames"), QStringLiteral("ConsExMedico"),
         QStringLiteral("Este médico não pode ser excluído pois existem exames realizados por ele em atendimentos !"), {}},
        {QStringLiteral("TabPrecoMedico"), QStringLiteral("ForCod"), m("tabelas de preços"), {}},
        {QStringLiteral("FechamentoMedicos"), QStringLiteral("ForCod"), m("fechamentos"), {}},
        {QStringLiteral("AgendaMedica"), QStringLiteral("AgMedMedico"), m("agendamentos na agenda médica"), {}},
    };
}

DefinicaoCadastro Definicao(const QSqlDatabase &db)
{
    using C = CampoCadastro;
    // Text field helper: width is the length capped at 45, so a 50-long name gets 45 and a 15-long
    // phone 15; upper case unless maiusculas is false.
    auto texto = [](const char *c, const char *rotulo, int n, bool maiusculas = true) {
        C f = C::Texto(QLatin1String(c), QString::fromUtf8(rotulo), n).Largura(qMin(n, 45));
        if (maiusculas)
            f.Maiusculas();
        return f;
    };
    // The ';0' part of the Qt input mask leaves the hyphen out of the stored text, and blanks show
    // as spaces.
    auto cep = [](const char *c) {
        return C::Texto(QLatin1String(c), QStringLiteral("CEP"), 0).Mascara(QStringLiteral("99999\\-999;0; ")).Largura(10);
    };

    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Cadastro de médicos");
    d.tela = TextosTelas::Medicos;
    d.tabela = QStringLiteral("Fornecedores");
    d.chave = QStringLiteral("ForCod");
    // Only doctor rows are listed and edited; antesDeValidar forces ForMedico to 'S', so a saved
    // row stays under this restriction.
    d.restricao = QStringLiteral("ForMedico = 'S'");
    d.tamanho = QSize(800, 560);
    d.lista = {
        {QStringLiteral("ForCod"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("ForNome"), QStringLiteral("Nome / Razão social"), TipoDado::Texto, 2, 36},
        {QStringLiteral("ForNomeFantasia"), QStringLiteral("Nome Fantasia"), TipoDado::Texto, 2, 24},
        ColunaRegistro(QStringLiteral("ForCNPJ"), QStringLiteral("CNPJ"), TipoDado::Texto, 2, 18)
            .Mascara(QStringLiteral("99.999.999/9999-99;0; ")),
        ColunaRegistro(QStringLiteral("ForCPF"), QStringLiteral("CPF"), TipoDado::Texto, 2, 14)
            .Mascara(QStringLiteral("999.999.999-99;0; ")),
        {QStringLiteral("ForMedicoCRM"), QStringLiteral("CRM"), TipoDado::Texto, 2, 12},
    };
    d.colunaBusca = QStringLiteral("ForNome");
    d.rotuloBusca = QStringLiteral("Nome :");
    d.limpaBuscaAoFocar = true;
    d.navegacao = true;
    d.disposicaoPropria = true;   // sub-pages "Dados Gerais", "Endereço", "Inf. Financeiras"
    d.campos = {
        C::Codigo(QStringLiteral("ForCod"), QStringLiteral("Código")),
        C::Lista(QStringLiteral("ForTipo"), QStringLiteral("Tipo de pessoa"),
                 {{QStringLiteral("F"), QStringLiteral("Física")}, {QStringLiteral("J"), QStringLiteral("Jurídica")}}),
        texto("ForNome", "Nome / Razão social", 50),
        texto("ForNomeFantasia", "Nome Fantasia", 50),
        texto("ForContatoEmp", "Contato", 50),
        texto("ForFone", "Fone", 15, false),
        texto("ForCelular", "Celular", 15, false),
        texto("ForFax", "Fax", 15, false),
        C::Texto(QStringLiteral("ForEmail"), QStringLiteral("E-Mail"), 50).Minusculas().Largura(45),
        C::Texto(QStringLiteral("ForSite"), QStringLiteral("Site"), 50).Minusculas().Largura(45),
        texto("ForInscEstadual", "Insc. Estadual", 20),
        texto("ForMedicoCRM", "CRM", 20, false),
        C::Texto(QStringLiteral("ForCNPJ"), QStringLiteral("CNPJ"), 0).Mascara(QStringLiteral("99.999.999/9999-99;0; ")).Largura(19),
        texto("ForInscMunicipal", "Insc. Municipal", 20),
        C::Texto(QStringLiteral("ForCPF"), QStringLiteral("CPF"), 0).Mascara(QStringLiteral("999.999.999-99;0; ")).Largura(15),
        texto("ForRG", "RG", 15),
        C::Lista(QStringLiteral("ForSexo"), QStringLiteral("Sexo"),
                 // male is kept as "J", as the rows already stored have it
                 {{QStringLiteral("F"), QStringLiteral("Feminino")}, {QStringLiteral("J"), QStringLiteral("Masculino")}}),
        texto("ForPai", "Nome Pai", 50),
        texto("ForMae", "Nome Mãe", 50),
        C::Data(QStringLiteral("ForNascimento"), QStringLiteral("Nascimento")),
        texto("ForEnd", "Endereço", 50),
        texto("ForEndNro", "Número", 10),
        texto("ForEndBairro", "Bairro", 30),
        texto("ForEndCompl", "Complemento", 20),
        cep("ForEndCEP"),
        C::Busca(QStringLiteral("ForEndCidade"), QStringLiteral("Cidade"), BuscaCidade()),
        texto("ForCob", "Endereço", 50),
        texto("ForCobNro", "Número", 10),
        texto("ForCobBairro", "Bairro", 30),
        texto("ForCobCompl", "Complemento", 20),
        cep("ForCobCEP"),
        C::Busca(QStringLiteral("ForCobCidade"), QStringLiteral("Cidade"), BuscaCidade()),
        C::Decimal(QStringLiteral("ForLimiteCredito"), QStringLiteral("Limite de Crédito"), 2)
            .Largura(16)
            .Formato(QStringLiteral("R$#,###,##0.00")),
    };
    // Two bank accounts, ForConta1 and ForConta2, each with bank, branch, account, payee and
    // document fields.
    for (const char *n : {"1", "2"}) {
        const QString p = QStringLiteral("ForConta") + QLatin1String(n);
        d.campos << C::Texto(p + QStringLiteral("Banco"), QStringLiteral("Banco"), 10).Largura(10)
                 << C::Texto(p + QStringLiteral("Agencia"), QStringLiteral("Agência"), 50).Largura(20)
                 << C::Texto(p + QStringLiteral("Conta"), QStringLiteral("Conta"), 15).Largura(15)
                 << C::Texto(p + QStringLiteral("Favorecido"), QStringLiteral("Favorecido"), 50).Maiusculas().Largura(45)
                 << C::Texto(p + QStringLiteral("Documento"), QStringLiteral("Documento"), 20).Maiusculas().Largura(20);
    }
    // New rows start as a legal person, marked as doctor and not as carrier.
    d.padroes = {{QStringLiteral("ForTipo"), QStringLiteral("J")},
                 {QStringLiteral("ForMedico"), QStringLiteral("S")},
                 {QStringLiteral("ForTransportadora"), QStringLiteral("N")}};
    d.aoSairDoCampo = [](RegistroEditavel &r, const QString &coluna) { ConfereCampo(r, coluna); };
    // Runs before the save checks: e-mail and site are lower-cased, masked fields are cut to
    // digits, and ForMedico is set to 'S' on every row saved here.
    d.antesDeValidar = [](RegistroEditavel &r) {
        for (const char *c : {"ForEmail", "ForSite"}) {
            const QString t = r.Texto(QLatin1String(c));
            if (t != t.toLower())
                r.DefineValor(QLatin1String(c), t.toLower());
        }
        // masked fields keep their digits only
        for (const char *c : {"ForCNPJ", "ForCPF", "ForEndCEP", "ForCobCEP"}) {
            const QString col = QLatin1String(c);
            const QString t = r.Texto(col);
            const QString dig = Digitos(t);
            // A field with no digits is stored as null rather than as an empty text.
            if (t != dig)
                r.DefineValor(col, dig.isEmpty() ? QVariant() : QVariant(dig));
        }
        if (r.Texto(QStringLiteral("ForMedico")) != QLatin1String("S"))
            r.DefineValor(QStringLiteral("ForMedico"), QStringLiteral("S"));
    };
    d.validaGravacao = [](RegistroEditavel &r) { return ConfereGravacao(r); };
    // The name, RG and municipal registration are compared as text, CNPJ and CPF on digits alone.
    UnicidadeCadastro nome = unico(QStringLiteral("ForNome"), QStringLiteral("Médico já cadastrado!"),
                                   QStringLiteral("UK_Fornecedores_Nome"), false);
    d.unicos = {nome,
                unico(QStringLiteral("ForCNPJ"), QStringLiteral("CNPJ já cadastrado !"),
                      QStringLiteral("UK_Fornecedores_CNPJ"), true, {CnpjLivre()}),
                unico(QStringLiteral("ForCPF"), QStringLiteral("CPF já cadastrado !"), QStringLiteral("UK_Fornecedores_CPF"),
                      true),
                unico(QStringLiteral("ForRG"), QStringLiteral("RG já cadastrado!"), QStringLiteral("UK_Fornecedores_RG"),
                      false),
                unico(QStringLiteral("ForInscMunicipal"), QStringLiteral("Inscrição Municipal já cadastrada!"),
                      QStringLiteral("UK_Fornecedores_InscMunicipal"), false)};
    // Runs inside the save with the saved code, and only for an existing row being edited. The
    // name, cut to 50 characters, is copied into the Romaneio rows addressed to 'For' with this
    // code, and the statement's result is returned as this step's outcome.
    d.dentroDaGravacao = [db](RegistroEditavel &r, qint64 codigo) {
        if (r.EstadoEdicao() != RegistroEditavel::Editando)
            return true;
        // the copy of the name kept in shipping records
        return ExecutaSql(QStringLiteral("update Romaneio set RMNome = %1 where RMDestinatTipo = 'For' and "
                                         "RMDestinatCodigo = %2")
                              .arg(TextoSQL(r.Texto(QStringLiteral("ForNome")).left(50)), QString::number(codigo)),
                          db);
    };
    d.areaTroca = {QStringLiteral("ForCod"), QStringLiteral("ForNome")};
    d.referencias = Referencias();
    return d;
}

} // namespace Medicos

// --- the screen -------------------------------------------------------------------------------

TFormMedicos::TFormMedicos(QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(Medicos::Definicao(db), parent, db), banco(db)
{
    // Fields must exist before the connections below look them up; mostraRegistro at the end
    // paints the current row.
    monta();
    RegistroEditavel *r = Registro();
    // Any move or reload of the record set redraws masks, city names and type groups.
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, &TFormMedicos::mostraRegistro);
    // A changed city code refreshes both city names; a changed type re-enables the person groups.
    connect(r->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &c) {
        if (c.endsWith(QLatin1String("Cidade"), Qt::CaseInsensitive))
            atualizaNomesCidades();
        else if (eh(c, "ForTipo"))
            mostraTipo();
    });
    // Focus requests from the checks go to focoPedido, which also brings the right sub-page into
    // view.
    connect(r, &RegistroEditavel::focoPedido, this, &TFormMedicos::focoPedido);
    // A new record drops the phone masks so typing starts unmasked and opens Dados Gerais;
    // focusing the first field of the current sub-page is deferred to the next event loop turn.
    connect(r, &RegistroEditavel::edicaoIniciada, this, [this](bool inclusao) {
        if (inclusao) {
            for (const QString &f : fones)
                if (auto *e = qobject_cast<QLineEdit *>(Campo(f)))
                    DefineMascara(e, QString());
            subPaginas->setCurrentIndex(DadosGerais);
        }
        // the first field of the sub-page in view ("Tipo de pessoa" for a new doctor)
        QTimer::singleShot(0, this, [this] { subPaginaEscolhida(subPaginas->currentIndex()); });
    });
    mostraRegistro();
}

// Builds the three sub-pages inside the field panel from GrupoCampos rows, each inner list being
// one line of its group; grupoJuridica, grupoFisica and grupoCob are kept for enabling and for the
// focus logic.
void TFormMedicos::monta()
{
    QWidget *painel = PainelCampos();
    subPaginas = new QTabWidget(painel);
    subPaginas->setObjectName(QStringLiteral("pcSubPaginas"));
    subPaginas->setTabPosition(QTabWidget::South);
    auto *lp = new QVBoxLayout(painel);
    lp->setContentsMargins(4, 4, 4, 4);
    lp->addWidget(subPaginas);

    // Dados Gerais
    auto *pGeral = new QWidget;
    pGeral->setObjectName(QStringLiteral("tsDadosGerais"));
    auto *lg = new QVBoxLayout(pGeral);
    lg->addWidget(GrupoCampos(QString(), QStringLiteral("pnGeral"),
                        {{QStringLiteral("ForCod"), QStringLiteral("ForTipo")},
                         {QStringLiteral("ForNome")},
                         {QStringLiteral("ForNomeFantasia")},
                         {QStringLiteral("ForContatoEmp")},
                         {QStringLiteral("ForFone"), QStringLiteral("ForCelular"), QStringLiteral("ForFax")},
                         {QStringLiteral("ForEmail")},
                         {QStringLiteral("ForSite")},
                         {QStringLiteral("ForInscEstadual"), QStringLiteral("ForMedicoCRM")}}));
    // Kept as group boxes so mostraTipo can enable one and disable the other.
    grupoJuridica = static_cast<QGroupBox *>(GrupoCampos(QStringLiteral(" Pessoa Jurídica "), QStringLiteral("gbPessoaJuridica"),
                                                   {{QStringLiteral("ForCNPJ"), QStringLiteral("ForInscMunicipal")}}));
    lg->addWidget(grupoJuridica);
    grupoFisica = static_cast<QGroupBox *>(GrupoCampos(QStringLiteral(" Pessoa Física "), QStringLiteral("gbPessoaFisica"),
                                                 {{QStringLiteral("ForCPF"), QStringLiteral("ForRG")},
                                                  {QStringLiteral("ForSexo"), QStringLiteral("ForNascimento")},
                                                  {QStringLiteral("ForPai")},
                                                  {QStringLiteral("ForMae")}}));
    lg->addWidget(grupoFisica);
    lg->addStretch(1);
    subPaginas->addTab(pGeral, QStringLiteral("Dados Gerais"));

    // Endereço
    auto *pEnd = new QWidget;
    pEnd->setObjectName(QStringLiteral("tsEndereco"));
    auto *le = new QVBoxLayout(pEnd);
    le->addWidget(grupoEndereco(QStringLiteral(" Endereço "), false));
    grupoCob = grupoEndereco(QStringLiteral(" Endereço para Correspondência "), true);
    le->addWidget(grupoCob);
    le->addStretch(1);
    subPaginas->addTab(pEnd, QStringLiteral("Endereço"));

    // Inf. Financeiras
    auto *pFin = new QWidget;
    pFin->setObjectName(QStringLiteral("tsInfFinanceiras"));
    auto *lf = new QVBoxLayout(pFin);
    lf->addWidget(GrupoCampos(QString(), QStringLiteral("pnLimite"), {{QStringLiteral("ForLimiteCredito")}}));
    for (const char *n : {"1", "2"}) {
        const QString p = QStringLiteral("ForConta") + QLatin1String(n);
        lf->addWidget(GrupoCampos(QStringLiteral(" Conta %1 ").arg(QLatin1String(n)), QStringLiteral("gbConta") + QLatin1String(n),
                            {{p + QStringLiteral("Banco"), p + QStringLiteral("Agencia"), p + QStringLiteral("Conta")},
                             {p + QStringLiteral("Favorecido")},
                             {p + QStringLiteral("Documento")}}));
    }
    lf->addStretch(1);
    subPaginas->addTab(pFin, QStringLiteral("Inf. Financeiras"));
    // Connected after the tabs are added, so adding the first tab does not run subPaginaEscolhida.
    connect(subPaginas, &QTabWidget::currentChanged, this, &TFormMedicos::subPaginaEscolhida);

    // phones: digits, blank, Backspace and Enter; their mask is off while typed in
    for (const QString &f : fones)
        if (auto *e = qobject_cast<QLineEdit *>(Campo(f))) {
            AnexaFiltraTeclaTelefone(e);
            e->installEventFilter(this);
        }
    // ForInscEstadual for its mask and key filter, ForNomeFantasia to copy the name on entry,
    // ForSite and ForCobCidade for the Tab moves to the next sub-page.
    for (const char *c : {"ForInscEstadual", "ForNomeFantasia", "ForSite", "ForCobCidade"})
        if (QWidget *e = Campo(QLatin1String(c)))
            e->installEventFilter(this);
    // Correspondence fields are watched so that focusing one runs copiaEndereco.
    for (const QString &c : colunasCob)
        if (QWidget *e = Campo(c))
            e->installEventFilter(this);
}

// Builds one address group with street and number, district and complement, CEP, then city; keeps
// the city lookup in cidadeEnd or cidadeCob and places a map button at row 4, column 3 of the
// group's grid.
QWidget *TFormMedicos::grupoEndereco(const QString &titulo, bool cob)
{
    const QStringList &c = cob ? colunasCob : colunasEnd;
    auto *g = static_cast<QGroupBox *>(GrupoCampos(titulo, cob ? QStringLiteral("gbCorrespondencia") : QStringLiteral("gbEndereco"),
                                             {{c.at(0), c.at(1)}, {c.at(2), c.at(3)}, {c.at(4)}, {c.at(5)}}));
    (cob ? cidadeCob : cidadeEnd) = qobject_cast<CampoBusca *>(ConteinerCampo(c.at(5)));
    auto *mapa = new QPushButton(QStringLiteral("Ver no mapa"), g);
    mapa->setObjectName(cob ? QStringLiteral("btMapaCob") : QStringLiteral("btMapa"));
    // With no focus the button leaves the focus, and with it the field-exit checks, where it was.
    mapa->setFocusPolicy(Qt::NoFocus);
    mapa->setProperty("sempreAtivo", true);
    connect(mapa, &QPushButton::clicked, this, [this, cob] {
        const QString t = TextoMapa(cob);
        if (!t.isEmpty())
            AbreEndereco(Configuracoes::Valor(QStringLiteral("Enderecos/Mapa")) + QString::fromUtf8(QUrl::toPercentEncoding(t)));
    });
    static_cast<QGridLayout *>(g->layout())->addWidget(mapa, 4, 3, Qt::AlignRight);
    return g;
}

// Joins the shown city name, the street and the CEP with ', ', skipping blanks: 'Campinas, SP',
// 'Rua A' and '13000000' give 'Campinas, SP, Rua A, 13000000'; all blank gives an empty text, and
// then no map is opened.
QString TFormMedicos::TextoMapa(bool cob) const
{
    const QStringList &c = cob ? colunasCob : colunasEnd;
    QStringList partes;
    const QString cidade = Cidade(cob)->Nome()->text().trimmed();
    const QString rua = Registro()->Texto(c.at(0)).trimmed();
    if (!cidade.isEmpty())
        partes << cidade;
    if (!rua.isEmpty())
        partes << rua;
    QString t = partes.join(QStringLiteral(", "));
    const QString cep = Registro()->Texto(c.at(4)).trimmed();
    if (!cep.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(", ")) + cep;
    return t;
}

void TFormMedicos::mostraRegistro()
{
    // A focused phone or state registration field keeps its unmasked text, so typing under way is
    // not overwritten.
    for (const QString &f : fones)
        if (auto *e = qobject_cast<QLineEdit *>(Campo(f)))
            if (!e->hasFocus())
                aplicaMascaraTelefone(e);
    QWidget *ie = Campo(QStringLiteral("ForInscEstadual"));
    if (!ie || !ie->hasFocus())
        aplicaMascaraIE();
    atualizaNomesCidades();
    mostraTipo();
}

// vazio covers an empty record set while browsing, which shows the neutral label; otherwise 'F'
// shows 'Nome' and anything else 'Razão Social'. The legal group is enabled for any type other
// than 'F', blank included.
void TFormMedicos::mostraTipo()
{
    const QString tipo = Registro()->Texto(QStringLiteral("ForTipo"));
    const bool fisica = tipo == QLatin1String("F");
    const bool vazio = Registro()->Manutencao()->Vazio() && Registro()->EstadoEdicao() == RegistroEditavel::Navegando;
    if (QLabel *r = RotuloCampo(QStringLiteral("ForNome")))
        r->setText(vazio ? QStringLiteral("Nome / Razão social") : fisica ? QStringLiteral("Nome") : QStringLiteral("Razão Social"));
    grupoFisica->setEnabled(fisica);
    grupoJuridica->setEnabled(!fisica);
}

// A mask is set only when the stored value is all digits; a value with other characters is shown
// as it is. Signals are blocked so the mask and text changes emit no edit signals.
void TFormMedicos::aplicaMascaraTelefone(QLineEdit *e)
{
    const QString valor = Registro()->Texto(e->objectName()).trimmed();
    const QString m = valor.isEmpty() || Digitos(valor) != valor ? QString() : MascaraTelefone(valor, QStringLiteral("M"), true);
    const bool b = e->blockSignals(true);
    DefineMascara(e, m);
    e->setText(valor);
    e->blockSignals(b);
}

// The mask follows the UF of the address city; ISENTO, blank, or values with other characters than
// digits show unmasked.
void TFormMedicos::aplicaMascaraIE()
{
    auto *e = qobject_cast<QLineEdit *>(Campo(QStringLiteral("ForInscEstadual")));
    if (!e)
        return;
    const QString valor = Registro()->Texto(QStringLiteral("ForInscEstadual")).trimmed();
    QString m;
    if (!valor.isEmpty() && valor.toUpper() != QLatin1String("ISENTO") && Digitos(valor) == valor)
        m = MascaraIE(RegrasClientes::UFCidade(banco, Registro()->Valor(QStringLiteral("ForEndCidade"))), valor);
    const bool b = e->blockSignals(true);
    DefineMascara(e, m);
    e->setText(valor);
    e->blockSignals(b);
}

// Each city code is -1 when missing or not an integer, and both names come from one query with a
// subquery each; the names are blank when both codes are -1.
void TFormMedicos::atualizaNomesCidades()
{
    auto codigo = [this](const char *c) -> qint64 {
        const QVariant v = Registro()->Valor(QLatin1String(c));
        return v.isValid() && !v.isNull() ? InteiroSQL(v.toString()).value_or(-1) : -1;
    };
    const qint64 a = codigo("ForEndCidade"), b = codigo("ForCobCidade");
    QString na, nb;
    if (a >= 0 || b >= 0) {
        // both names with one query
        const TRetornaSQLCampos c = RetornaSqlCampos(
            QStringLiteral("select (select Nome || ', ' || UF from Cidades where CidCodigo = %1), "
                           "(select Nome || ', ' || UF from Cidades where CidCodigo = %2)")
                .arg(QString::number(a), QString::number(b)),
            banco);
        na = c[1].trimmed();
        nb = c[2].trimmed();
    }
    cidadeEnd->DefineNome(na);
    cidadeCob->DefineNome(nb);
}

// Copies the main address, city included, into the correspondence fields only while editing and
// only when correspondence street, number, district, complement and CEP are all blank; a filled
// correspondence city alone does not stop the copy.
void TFormMedicos::copiaEndereco()
{
    RegistroEditavel *r = Registro();
    if (!r->Manutencao()->Pendente())
        return;
    for (int i : {0, 1, 2, 3, 4})
        if (!r->Texto(colunasCob.at(i)).trimmed().isEmpty())
            return;
    for (int i = 0; i < colunasEnd.size(); ++i)
        r->DefineValor(colunasCob.at(i), r->Valor(colunasEnd.at(i)));
}

// The sub-page holding the field is shown first, since a widget on a hidden page cannot take the
// focus.
void TFormMedicos::focoPedido(const QString &coluna)
{
    if (QWidget *e = Campo(coluna)) {
        MostraPaginasDe(e);
        e->setFocus(Qt::OtherFocusReason);
    }
}

// Focuses the first field of the chosen sub-page only while editing on the maintenance page; an
// index outside 0 to 2 or a disabled first field is left alone.
void TFormMedicos::subPaginaEscolhida(int indice)
{
    if (!Registro()->Manutencao()->Pendente() || Paginas()->currentWidget() != PaginaManutencao())
        return;
    static const char *primeiros[] = {"ForTipo", "ForEnd", "ForLimiteCredito"};
    if (indice < 0 || indice > 2)
        return;
    QWidget *e = Campo(QLatin1String(primeiros[indice]));
    if (e && e->isEnabled())
        e->setFocus(Qt::OtherFocusReason);
}

// On focus in, phones (and the state registration while editing) lose their mask and show the raw
// value, an empty fantasy name takes the name, and a correspondence field gets the main address
// copied. On focus out masks return and the state registration is reduced and stored. Tab out of
// ForSite or ForCobCidade turns the sub-page. Key presses in the state registration are filtered.
bool TFormMedicos::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *e = qobject_cast<QLineEdit *>(objeto);
    const QString nome = objeto->objectName();
    const bool editando = Registro()->Manutencao()->Pendente();
    if (evento->type() == QEvent::FocusIn) {
        if (e && (fones.contains(nome) || (nome == QLatin1String("ForInscEstadual") && editando))) {
            const bool b = e->blockSignals(true);
            DefineMascara(e, QString());
            e->setText(Registro()->Texto(nome).trimmed());
            e->blockSignals(b);
        } else if (nome == QLatin1String("ForNomeFantasia") && editando
                   && Registro()->Texto(nome).trimmed().isEmpty()) {
            Registro()->DefineValor(nome, Registro()->Valor(QStringLiteral("ForNome")));
        }
        // Focus coming back from a popup, such as a lookup list, does not run the copy.
        if (editando && grupoCob && grupoCob->isAncestorOf(static_cast<QWidget *>(objeto))
            && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
            copiaEndereco();
    } else if (evento->type() == QEvent::FocusOut) {
        if (e && fones.contains(nome)) {
            aplicaMascaraTelefone(e);
        } else if (e && nome == QLatin1String("ForInscEstadual")) {
            if (editando) {
                const QString t = e->text().trimmed().toUpper();
                // 'isento' becomes 'ISENTO'; other values go through InscricaoReduzida with spaces
                // removed, and an empty result is stored as null.
                const QString reduzido =
                    t == QLatin1String("ISENTO") ? t : RegrasClientes::InscricaoReduzida(t).remove(QLatin1Char(' '));
                if (reduzido != Registro()->Texto(nome))
                    Registro()->DefineValor(nome, reduzido.isEmpty() ? QVariant() : QVariant(reduzido));
            }
            // The mask returns on the next event loop turn and only if the field has not taken the
            // focus back, so a refocus queued by a refusal keeps it unmasked.
            QTimer::singleShot(0, this, [this] {
                QWidget *c = Campo(QStringLiteral("ForInscEstadual"));
                if (c && !c->hasFocus())
                    aplicaMascaraIE();
            });
        }
        // Deferred so the sub-page switch happens after Qt has finished moving the focus.
        if (static_cast<QFocusEvent *>(evento)->reason() == Qt::TabFocusReason) {
            if (nome == QLatin1String("ForSite"))
                QTimer::singleShot(0, this, [this] { subPaginas->setCurrentIndex(Endereco); });
            else if (nome == QLatin1String("ForCobCidade"))
                QTimer::singleShot(0, this, [this] { subPaginas->setCurrentIndex(InfFinanceiras); });
        }
    } else if (evento->type() == QEvent::KeyPress && e && nome == QLatin1String("ForInscEstadual")) {
        const QString t = static_cast<QKeyEvent *>(evento)->text();
        // Only single characters are filtered; returning true drops the key.
        if (t.size() == 1) {
            const QChar c = t.at(0);
            // "ISENTO", and the "P" of São Paulo's rural registrations
            if (!(c.isDigit() || QStringLiteral("EINOSTP").contains(c.toUpper()) || c == Tecla::Backspace
                  || c == Tecla::Enter))
                return true;
        }
    }
    // Every event not dropped above also reaches the base filter.
    return TFormCadastro::eventFilter(objeto, evento);
}
