/*
 * Holds the rules shared by the company and patient registries, which both live in the Clientes
 * table and differ only by CliPFPJ ("J" or "F") and by the texts in PerfilClientes. DefinicaoBase
 * builds a registry definition from a profile. It connects ConfereCampo as the check run when a
 * field is left and ConfereGravacao as the save check. It also adds the CNPJ and CPF uniqueness
 * entries from documentoUnico, the delete guards from Referencias, and the hooks for insert, save
 * and delete. Campo and Campos build the screen fields by column name. Every lookup into Cidades
 * and Clientes goes through RetornaSql on the record's own database.
 */
#include "RegrasClientes.h"
#include "Dialeto.h"
#include "InscricaoEstadual.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TextosTelas.h"
#include "TFormSelCidade.h"
#include "TFormSelEmpresa.h"
#include "Validacoes.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Both texts begin with a line break, so the question or the refusal sits on its own line under
// the message it is appended to.
QString continuar() { return QuebraLinha() + QStringLiteral("Deseja continuar ?"); }
QString naoPermitida() { return QuebraLinha() + QStringLiteral("Exclusão não permitida."); }

// The CNPJ accepted by ValidaCNPJ that any number of clients may hold.
QString CnpjLivre() { return QStringLiteral("00000000000000"); }

// A CNPJ or CPF held by no other client, company or patient: checked again inside the
// save's unit of work, under the numbering lock of Clientes, where two workstations
// saving the same number at once find each other; its unique index backs it.
UnicidadeCadastro documentoUnico(const QString &coluna, const QString &mensagem, const QString &indice,
                                 const QStringList &livres)
{
    UnicidadeCadastro u = UnicidadeCadastro::Valor(coluna, mensagem, indice, livres);
    u.tabelaToda = true;
    u.ignoraCaixa = false;
    // Values are compared by digits only, so "123.456.789-09" and "12345678909" count as the same
    // number; text with no digits becomes null and is treated like an empty field.
    u.normaliza = [](const QVariant &v) {
        if (!v.isValid() || v.isNull())
            return v;
        const QString d = RegrasClientes::Digitos(v.toString());
        return d.isEmpty() ? QVariant() : QVariant(d);
    };
    return u;
}

// Null or invalid gives no code; any other value is passed on to InteiroSQL as text, and its
// result is returned unchanged.
std::optional<qint64> codigoDe(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return InteiroSQL(v.toString());
}

// The refusal of a field check: the message was shown; the focus goes back to the
// field once the focus change in progress is over.
bool recusa(RegistroEditavel &r, const QString &coluna)
{
    // The focus change is deferred through a zero-interval timer, and the lambda holds r by
    // reference, so the record must still exist when the event loop runs it.
    QTimer::singleShot(0, &r, [&r, coluna] { r.Foco(coluna); });
    return false;
}

bool avisa(RegistroEditavel &r, const QString &coluna, const QString &mensagem)
{
    // Unlike recusa, this shows the message itself and moves the focus at once; only the save
    // check uses it.
    MsgAviso(mensagem);
    r.Foco(coluna);
    return false;
}

} // namespace

// The company profile: CliPFPJ "J", the e-mail kept in CliSite, and the only profile here that
// sets arquivoModoTeste.
PerfilClientes PerfilClientes::Empresas()
{
    PerfilClientes p;
    p.pfpj = QStringLiteral("J");
    p.titulo = QStringLiteral("Cadastro de empresas");
    p.tela = TextosTelas::Empresas;
    p.telaOutros = TextosTelas::EmpresasOutrosRepresentantes;
    p.referencia = QStringLiteral("essa empresa");
    p.rotuloBusca = QStringLiteral("Razão Social :");
    p.arquivoModoTeste = QStringLiteral("SQL_Listagem_Empresa.sql");
    p.nomeVazio = QStringLiteral("Razão social deve ser informada !");
    p.nomeDuplicado = QStringLiteral("Razão Social já cadastrado.");
    p.cidadeVazia = QStringLiteral("Cidade do contrato social deve ser informada !");
    p.cepCurto = QStringLiteral("CEP do contrato social deve ser informado.");
    p.aviso180 = QStringLiteral("Empresa a mais de 180 dias sem atualização cadastral.");
    p.campoEmail = QStringLiteral("CliSite");
    p.consignacoes = QStringLiteral("esse empresa");
    return p;
}

// The patient profile: CliPFPJ "F" and the e-mail kept in ClieEmail; arquivoModoTeste keeps its
// default.
PerfilClientes PerfilClientes::Pacientes()
{
    PerfilClientes p;
    p.pfpj = QStringLiteral("F");
    p.titulo = QStringLiteral("Cadastro de pacientes");
    p.tela = TextosTelas::Pacientes;
    p.telaOutros = TextosTelas::PacientesOutrosRepresentantes;
    p.referencia = QStringLiteral("esse paciente");
    p.rotuloBusca = QStringLiteral("Nome : ");
    p.nomeVazio = QStringLiteral("Nome deve ser informado !");
    p.nomeDuplicado = QStringLiteral("Nome já cadastrado.");
    p.cidadeVazia = QStringLiteral("Cidade de residência deve ser informada !");
    p.cepCurto = QStringLiteral("CEP da residência deve ser informado.");
    p.aviso180 = QStringLiteral("Paciente a mais de 180 dias sem atualização cadastral.");
    p.campoEmail = QStringLiteral("ClieEmail");
    p.consignacoes = QStringLiteral("esse paciente");
    return p;
}

namespace RegrasClientes {

// Keeps the characters for which QChar::isDigit holds, in their order: "12.345-678" gives
// "12345678", and text without digits gives an empty string.
QString Digitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// Keeps letters, digits, '_', '-' and spaces, so dots and slashes go: "123.456/789" gives
// "123456789".
QString InscricaoReduzida(const QString &ie)
{
    QString s;
    for (const QChar c : ie)
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(' '))
            s += c;
    return s;
}

// Fields 1 and 2 follow the order of the selected columns (UF, then name). The result is empty
// only when both are empty; otherwise it reads "SP - Campinas".
QString CidadeLista(const QSqlDatabase &db, qint64 codigo)
{
    const TRetornaSQLCampos c = RetornaSqlCampos(
        QStringLiteral("select UF, Nome from Cidades where CidCodigo = %1").arg(codigo), db);
    if (c[1].isEmpty() && c[2].isEmpty())
        return QString();
    return c[1].trimmed() + QStringLiteral(" - ") + c[2].trimmed();
}

// Gives the name first ("Campinas, SP") and is empty whenever the name comes back empty, whatever
// the UF holds.
QString CidadeEndereco(const QSqlDatabase &db, qint64 codigo)
{
    const TRetornaSQLCampos c = RetornaSqlCampos(
        QStringLiteral("select Nome, UF from Cidades where CidCodigo = %1").arg(codigo), db);
    if (c[1].isEmpty())
        return QString();
    return c[1].trimmed() + QStringLiteral(", ") + c[2].trimmed();
}

// Trimmed UF, or empty when the value is not a code or no city has it.
QString UFCidade(const QSqlDatabase &db, const QVariant &codigoCidade)
{
    const auto c = codigoDe(codigoCidade);
    if (!c)
        return QString();
    return RetornaSql(QStringLiteral("select UF from Cidades where CidCodigo = %1").arg(*c), db).trimmed();
}

// False both for a value that is not a code and for a code that no city has.
bool CidadeExiste(const QSqlDatabase &db, const QVariant &codigoCidade)
{
    const auto c = codigoDe(codigoCidade);
    return c && !RetornaSql(QStringLiteral("select CidCodigo from Cidades where CidCodigo = %1").arg(*c), db)
                     .trimmed()
                     .isEmpty();
}

// Field 3 is CliCodigo, so an empty field means no such client and the result is 0. The date is
// Data_Updat, falling back to Data_Insert when the record was never updated. A client last updated
// 200 days before hoje gives 200, and a date that cannot be read gives 0.
int DiasSemAtualizacao(const QSqlDatabase &db, qint64 codigo, const QDate &hoje)
{
    const TRetornaSQLCampos c = RetornaSqlCampos(
        QStringLiteral("select Data_Updat, Data_Insert, CliCodigo from Clientes where CliCodigo = %1").arg(codigo), db);
    if (c[3].isEmpty())
        return 0;
    const QString v = c[1].trimmed().isEmpty() ? c[2] : c[1];
    const QDateTime m = ColunaRegistro::Normaliza(QVariant(v.trimmed()), TipoDado::DataHora).toDateTime();
    return m.isValid() ? int(m.date().daysTo(hoje)) : 0;
}

// The comparison text comes from the database's dialect. codigoProprio -1 (inserting) excludes no
// row; any other code leaves out the record's own row, so a record never clashes with itself. True
// when any other row matches.
bool OutroComValor(const QSqlDatabase &db, const QString &coluna, const QString &valor, qint64 codigoProprio)
{
    QString sql = QStringLiteral("select CliCodigo from Clientes where ") + Dialeto::Para(db).IgualTexto(coluna, valor);
    if (codigoProprio >= 0)
        sql += QStringLiteral(" and CliCodigo <> %1").arg(codigoProprio);
    return !RetornaSql(sql, db).trimmed().isEmpty();
}

// Runs as each field is left; the column name is matched without regard to case, and columns not
// handled below pass. proprio is -1 while inserting, so no row is excluded from the duplicate
// checks.
bool ConfereCampo(RegistroEditavel &r, const PerfilClientes &p, const QString &coluna)
{
    const QSqlDatabase db = r.Banco();
    const QString texto = r.Texto(coluna).trimmed();
    const qint64 proprio = r.EstadoEdicao() == RegistroEditavel::Inserindo ? -1 : r.Codigo();
    auto e = [&coluna](const char *c) { return coluna.compare(QLatin1String(c), Qt::CaseInsensitive) == 0; };

    if (e("CliNome")) {
        // A duplicate name only asks for confirmation; the user may go on and keep it.
        if (!texto.isEmpty() && OutroComValor(db, QStringLiteral("CliNome"), texto, proprio)
            && !MsgConfirma(p.nomeDuplicado + continuar()))
            return recusa(r, coluna);
    } else if (e("CliCNPJ") || e("ClieCPF")) {
        // The mask is stripped and the value written back, so "12.345.678/0001-95" is stored as
        // its 14 digits; a field with no digits is set to null and accepted.
        const QString d = Digitos(texto);
        if (d != texto)
            r.DefineValor(coluna, d.isEmpty() ? QVariant() : QVariant(d));
        if (d.isEmpty())
            return true;
        const bool cnpj = e("CliCNPJ");
        if (!(cnpj ? ValidaCNPJ(d) : ValidaCPF(d)))
            return recusa(r, coluna);
        // A duplicate document is refused outright, with no option to continue, except for the
        // CnpjLivre value.
        if (d != CnpjLivre() && OutroComValor(db, coluna, d, proprio)) {
            MsgAviso(cnpj ? QStringLiteral("CNPJ já cadastrado !") : QStringLiteral("CPF já cadastrado !"));
            return recusa(r, coluna);
        }
    } else if (e("CliInscEstadual")) {
        if (texto.isEmpty())
            return true;
        // "ISENTO" in any case sets the indicator to 2 and skips the UF check; the indicator
        // branch below does the reverse, so each of the two fields updates the other.
        if (texto.toUpper() == QLatin1String("ISENTO")) {
            r.DefineValor(QStringLiteral("CliIndIeDest"), QStringLiteral("2"));
            return true;
        }
        // The UF comes from the main address city; with no city, the check receives an empty UF.
        if (!ValidaInscricaoEstadual(texto, UFCidade(db, r.Valor(QStringLiteral("CliEndCodCidade")))))
            return recusa(r, coluna);
        // A duplicate registration, like a duplicate name, can be confirmed and kept.
        if (OutroComValor(db, coluna, texto, proprio)
            && !MsgConfirma(QStringLiteral("Inscrição estadual já cadastrada !") + continuar()))
            return recusa(r, coluna);
    } else if (e("CliIndIeDest")) {
        if (texto == QLatin1String("2"))
            r.DefineValor(QStringLiteral("CliInscEstadual"), QStringLiteral("ISENTO"));
    } else if (e("CliEndCodCidade") || e("CliEndCobCodCidade")) {
        if (texto.isEmpty())
            return true;
        // "Cidade não cadastrada !" is told by the lookup field as it is left
        if (!CidadeExiste(db, r.Valor(coluna)))
            return false;
        // Only the main address city counts: a city whose UF is "EX" sets CliIndConsFinal to "1",
        // and the mailing city never does.
        if (e("CliEndCodCidade") && UFCidade(db, r.Valor(coluna)).toUpper() == QLatin1String("EX"))
            r.DefineValor(QStringLiteral("CliIndConsFinal"), QStringLiteral("1"));
    } else if (e("CliNascimento")) {
        const QDateTime d = r.Valor(coluna).toDateTime();
        // A field that is empty and has no value is accepted; an unreadable text that still left a
        // value is checked below.
        if (texto.isEmpty() && !r.Valor(coluna).isValid())
            return true;
        // An invalid date, today, or any later day is refused; the field is cleared before the
        // focus returns.
        if (!d.isValid() || d.date() >= Relogio::Agora().date()) {
            MsgAviso(QStringLiteral("Data incorreta!"));
            r.DefineValor(coluna, QVariant());
            return recusa(r, coluna);
        }
    } else if (e("CliEmpresa")) {
        // The registration number is cleared every time this field is left, even when the company
        // did not change.
        r.DefineValor(QStringLiteral("CliEmpresaMatricula"), QVariant());
        if (texto.isEmpty())
            return true;
        const auto c = codigoDe(r.Valor(coluna));
        // The type and the existence are read by two separate queries on the same code.
        const QString tipo = c ? RetornaSql(QStringLiteral("select CliPFPJ from Clientes where CliCodigo = %1").arg(*c), db)
                                     .trimmed()
                               : QString();
        const bool existe = c && !RetornaSql(QStringLiteral("select CliCodigo from Clientes where CliCodigo = %1").arg(*c), db)
                                      .trimmed()
                                      .isEmpty();
        // "Empresa não cadastrada !" is told by the lookup field as it is left
        if (!existe)
            return false;
        // Only the patient type "F" is refused; any other CliPFPJ is accepted as a company.
        if (tipo.toUpper() == QLatin1String("F")) {
            MsgAviso(QStringLiteral("O código informado não é de uma empresa !"));
            return recusa(r, coluna);
        }
    }
    // Columns not handled above, and every check that passed, reach here.
    return true;
}

// Runs the checks in a fixed order and stops at the first failure, with that field focused; true
// only when every check passes.
bool ConfereGravacao(RegistroEditavel &r, const PerfilClientes &p)
{
    const QSqlDatabase db = r.Banco();
    auto t = [&r](const char *c) { return r.Texto(QLatin1String(c)).trimmed(); };
    const qint64 proprio = r.EstadoEdicao() == RegistroEditavel::Inserindo ? -1 : r.Codigo();

    if (t("CliNome").isEmpty())
        return avisa(r, QStringLiteral("CliNome"), p.nomeVazio);
    // For companies only, phone fields must hold digits alone, so "(11) 5555-0000" is refused;
    // empty phones pass.
    if (p.Empresa()) {
        const QList<QPair<const char *, const char *>> fones = {{"CliFone", "Telefone"},
                                                                {"CliRecFone", "Fax"},
                                                                {"CliCelular", "Celular"},
                                                                {"CliFoneGratuito", "Telefone Gratuito"}};
        for (const auto &f : fones) {
            const QString v = t(f.first);
            if (!v.isEmpty() && Digitos(v) != v)
                return avisa(r, QLatin1String(f.first),
                             QStringLiteral("Informe somente números para o campo %1.").arg(QString::fromUtf8(f.second)));
        }
    }
    if (t("CliEndCodCidade").isEmpty())
        return avisa(r, QStringLiteral("CliEndCodCidade"), p.cidadeVazia);
    if (t("CliEndCobCodCidade").isEmpty())
        return avisa(r, QStringLiteral("CliEndCobCodCidade"),
                     QStringLiteral("Cidade para correspondência deve ser informada !"));
    // Only the profile's own document is checked here, with the same duplicate rule as
    // ConfereCampo; both documents are also in d.unicos.
    const QString doc = p.Empresa() ? QStringLiteral("CliCNPJ") : QStringLiteral("ClieCPF");
    const QString numero = Digitos(r.Texto(doc));
    if (!numero.isEmpty() && numero != CnpjLivre() && OutroComValor(db, doc, numero, proprio))
        return avisa(r, doc, p.Empresa() ? QStringLiteral("CNPJ já cadastrado !") : QStringLiteral("CPF já cadastrado !"));
    // one message: the check's own reason (a wrong registration is told as
    // "Inscrição estadual inválida para esta UF !")
    if (!ValidaInscricaoEstadual(InscricaoReduzida(t("CliInscEstadual")),
                                 UFCidade(db, r.Valor(QStringLiteral("CliEndCodCidade"))))) {
        r.Foco(QStringLiteral("CliInscEstadual"));
        return false;
    }
    // A missing Simples Nacional choice only asks for confirmation; answering no focuses the field
    // and stops the save.
    if (p.Empresa() && t("CliOptanteSN").isEmpty()
        && !MsgConfirma(QStringLiteral("É importante informar se a empresa é ou não optante pelo Simples Nacional. "
                                       "Sem essa informação não será permitido emitir Nota Fiscal para ele.")
                        + QuebraLinha() + QuebraLinha()
                        + QStringLiteral("Deseja realmente continuar sem adicionar essa informação ?"))) {
        r.Foco(QStringLiteral("CliOptanteSN"));
        return false;
    }
    const QString cep = t("CliEndCEP");
    // An empty CEP passes; a filled one needs at least 8 digits, so "1234-567" (7 digits) is
    // refused.
    if (!cep.isEmpty() && Digitos(cep).size() < 8)
        return avisa(r, QStringLiteral("CliEndCEP"), p.cepCurto);
    const QString cepCob = t("CliEndCobCEP");
    if (!cepCob.isEmpty() && Digitos(cepCob).size() < 8)
        return avisa(r, QStringLiteral("CliEndCobCEP"), QStringLiteral("CEP correspondência deve ser infomado."));
    return true;
}

// Delete guards, each listing a table, its column that holds the client code, and the refusal
// message. The three consignment tables share one message, and the last entry stops a company from
// being deleted while patients in Clientes still name it in CliEmpresa.
QList<ReferenciaCadastro> Referencias(const PerfilClientes &p)
{
    const QString para = QStringLiteral(" para ") + p.referencia + QLatin1Char('.') + naoPermitida();
    const QString consig = QStringLiteral("Já existem consignações para ") + p.consignacoes + QLatin1Char('.') + naoPermitida();
    return {
        {QStringLiteral("Movimento"), QStringLiteral("CliCodigo"), QStringLiteral("Já existem vendas") + para, {}},
        {QStringLiteral("Ocorrencias"), QStringLiteral("CliCod"), QStringLiteral("Já existem Ocorrências") + para, {}},
        {QStringLiteral("ConsignacaoRetorno"), QStringLiteral("CliCodigo"), consig, {}},
        {QStringLiteral("ConsignacaoEnvio"), QStringLiteral("CliCodigo"), consig, {}},
        {QStringLiteral("ConsignacaoAcerto"), QStringLiteral("CliCodigo"), consig, {}},
        // the clinic's own rows that name a company or a patient
        {QStringLiteral("Consultas"), QStringLiteral("ConsPaciente"), QStringLiteral("Já existem atendimentos") + para, {}},
        {QStringLiteral("Consultas"), QStringLiteral("ConsPacienteEmpresa"),
         QStringLiteral("Já existem atendimentos") + para, {}},
        {QStringLiteral("AgendaMedica"), QStringLiteral("AgMedPaciente"),
         QStringLiteral("Já existem agendamentos") + para, {}},
        {QStringLiteral("TabPrecoEmpresa"), QStringLiteral("CliCodigo"),
         QStringLiteral("Já existem tabelas de preços") + para, {}},
        {QStringLiteral("FechamentoEmpresas"), QStringLiteral("CliCodigo"),
         QStringLiteral("Já existem fechamentos") + para, {}},
        {QStringLiteral("Clientes"), QStringLiteral("CliEmpresa"),
         QStringLiteral("Já existem pacientes vinculados a ") + p.referencia + QLatin1Char('.') + naoPermitida(), {}},
    };
}

// The name is the SQL concatenation of name and UF, shown as "Campinas, SP", the same form as
// CidadeEndereco.
DefinicaoBusca BuscaCidade()
{
    // the screen reads the names of both cities with one query each time a record is shown
    const DefinicaoBusca b{.tabela = QStringLiteral("Cidades"),
        .chave = QStringLiteral("CidCodigo"),
        .nome = QStringLiteral("Nome || ', ' || UF"),
        .mensagem = QStringLiteral("Cidade não cadastrada !"),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelCidade(nullptr, db); },
        .nomeDaTela = true};
    return b;
}

DefinicaoBusca BuscaEmpresa()
{
    // any client: a person's code is named, then refused by ConfereCampo with its own message
    const DefinicaoBusca b{.tabela = QStringLiteral("Clientes"),
        .chave = QStringLiteral("CliCodigo"),
        .nome = QStringLiteral("CliNome"),
        .mensagem = QStringLiteral("Empresa não cadastrada !"),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelEmpresa(nullptr, db); }};
    return b;
}

// Builds the field for a column from the table below. Plain text fields are upper-case. A column
// missing from the table becomes an unlimited text field with the column as its label, and a
// non-empty rotulo replaces the title. For example, Campo("CliNome", "Nome") gives the
// 100-character name field titled "Nome".
CampoCadastro Campo(const QString &coluna, const QString &rotulo)
{
    using C = CampoCadastro;
    auto texto = [](const char *c, const char *r, int n, int largura = 0) {
        C f = C::Texto(QLatin1String(c), QString::fromUtf8(r), n).Maiusculas();
        if (largura > 0)
            f.Largura(largura);
        return f;
    };
    auto lista = [](const char *c, const char *r, const QList<QPair<QString, QString>> &o) {
        return C::Lista(QLatin1String(c), QString::fromUtf8(r), o);
    };
    auto fone = [](const char *c, const char *r) { return C::Texto(QLatin1String(c), QString::fromUtf8(r), 15).Largura(15); };
    auto cep = [](const char *c) { return C::Texto(QLatin1String(c), QStringLiteral("CEP"), 0).Mascara(QStringLiteral("99999\\-999;0; ")).Largura(10); };
    auto cidade = [](const char *c) { return C::Busca(QLatin1String(c), QStringLiteral("Cidade"), BuscaCidade()); };
    // Built once on the first call; each entry builds a fresh CampoCadastro per call, so a caller
    // can change its copy without touching later ones.
    static const QHash<QString, std::function<C()>> todos = {
        {QStringLiteral("CliCodigo"), [] { return C::Codigo(QStringLiteral("CliCodigo"), QStringLiteral("Cód.")); }},
        {QStringLiteral("CliNome"), [=] { return texto("CliNome", "Razão Social", 100, 50); }},
        {QStringLiteral("CliNomeFantasia"), [=] { return texto("CliNomeFantasia", "Nome Fantasia", 100, 50); }},
        {QStringLiteral("CliCNPJ"), [] { return C::Texto(QStringLiteral("CliCNPJ"), QStringLiteral("CNPJ"), 0).Mascara(QStringLiteral("99.999.999/9999-99;0; ")).Largura(19); }},
        {QStringLiteral("ClieCPF"), [] { return C::Texto(QStringLiteral("ClieCPF"), QStringLiteral("CPF"), 0).Mascara(QStringLiteral("999.999.999-99;0; ")).Largura(15); }},
        {QStringLiteral("CliRG"), [=] { return texto("CliRG", "RG", 14, 15); }},
        {QStringLiteral("CliSexo"), [=] { return lista("CliSexo", "Gênero", {{QStringLiteral("M"), QStringLiteral("Masc.")}, {QStringLiteral("F"), QStringLiteral("Fem.")}}); }},
        {QStringLiteral("CliNascimento"), [] { return C::Data(QStringLiteral("CliNascimento"), QStringLiteral("Nascimento")); }},
        {QStringLiteral("CliIdEstrangeiro"), [=] { return texto("CliIdEstrangeiro", "Id. Estrangeiro", 20, 20); }},
        {QStringLiteral("CliEmpresa"), [] { return C::Busca(QStringLiteral("CliEmpresa"), QStringLiteral("Empresa"), BuscaEmpresa()); }},
        {QStringLiteral("CliEmpresaMatricula"), [=] { return texto("CliEmpresaMatricula", "Nro. Matrícula", 20, 20); }},
        {QStringLiteral("CliInscEstadual"), [=] { return texto("CliInscEstadual", "Insc. Estadual", 20, 20); }},
        {QStringLiteral("CliIndIeDest"), [=] { return lista("CliIndIeDest", "Indicador da IE do cliente", {
            {QStringLiteral("1"), QStringLiteral("Contribuinte ICMS (informar a Inscrição Estadual)")},
            {QStringLiteral("2"), QStringLiteral("Contribuinte isento de Inscrição no cadastro de Contribuintes do ICMS")},
            {QStringLiteral("9"), QStringLiteral("Não Contribuinte, que pode ou não possuir Inscrição Estadual")}}); }},
        {QStringLiteral("CliOptanteSN"), [=] { return lista("CliOptanteSN", "Optante pelo Simples Nacional", {{QStringLiteral("S"), QStringLiteral("Sim")}, {QStringLiteral("N"), QStringLiteral("Não")}}).Dica(QStringLiteral("Cliente optante pelo Simples Nacional ?")); }},
        {QStringLiteral("CliSituacao"), [=] { return lista("CliSituacao", "Status", {{QStringLiteral("A"), QStringLiteral("Ativo")}, {QStringLiteral("I"), QStringLiteral("Inativo")}, {QStringLiteral("P"), QStringLiteral("Prospecção")}, {QStringLiteral("C"), QStringLiteral("Cancelado")}}); }},
        {QStringLiteral("CliClassificacao"), [=] { return lista("CliClassificacao", "Classificação", {{QStringLiteral("A"), QStringLiteral("A")}, {QStringLiteral("B"), QStringLiteral("B")}, {QStringLiteral("C"), QStringLiteral("C")}, {QStringLiteral("D"), QStringLiteral("D")}}); }},
        {QStringLiteral("CliFone"), [=] { return fone("CliFone", "Telefone"); }},
        {QStringLiteral("CliCelular"), [=] { return fone("CliCelular", "Celular"); }},
        {QStringLiteral("CliFoneGratuito"), [=] { return fone("CliFoneGratuito", "Telefone Gratuito"); }},
        {QStringLiteral("CliRecFone"), [=] { return fone("CliRecFone", "Fax"); }},
        {QStringLiteral("ClieEmail"), [] { return C::Texto(QStringLiteral("ClieEmail"), QStringLiteral("E-mail"), 300).Largura(40); }},
        {QStringLiteral("CliSite"), [] { return C::Texto(QStringLiteral("CliSite"), QStringLiteral("Site"), 100).Largura(40); }},
        {QStringLiteral("CliEnd"), [=] { return texto("CliEnd", "Endereço", 50, 45); }},
        {QStringLiteral("ClieEndNumero"), [=] { return texto("ClieEndNumero", "Número", 10, 10); }},
        {QStringLiteral("CliEndComplemento"), [=] { return texto("CliEndComplemento", "Complemento", 20, 20); }},
        {QStringLiteral("CliEndBairro"), [=] { return texto("CliEndBairro", "Bairro", 30, 30); }},
        {QStringLiteral("CliEndCEP"), [=] { return cep("CliEndCEP"); }},
        {QStringLiteral("CliEndCodCidade"), [=] { return cidade("CliEndCodCidade"); }},
        {QStringLiteral("CliEndCob"), [=] { return texto("CliEndCob", "Endereço", 50, 45); }},
        {QStringLiteral("CliEndCobNumero"), [=] { return texto("CliEndCobNumero", "Número", 10, 10); }},
        {QStringLiteral("CliEndCobComplemento"), [=] { return texto("CliEndCobComplemento", "Complemento", 20, 20); }},
        {QStringLiteral("CliEndCobBairro"), [=] { return texto("CliEndCobBairro", "Bairro", 30, 30); }},
        {QStringLiteral("CliEndCobCEP"), [=] { return cep("CliEndCobCEP"); }},
        {QStringLiteral("CliEndCobCodCidade"), [=] { return cidade("CliEndCobCodCidade"); }},
        {QStringLiteral("CliCobAC"), [=] { return texto("CliCobAC", "Aos Cuidados (A/C)", 60, 45); }},
        {QStringLiteral("CliObservacao"), [] { return C::Memo(QStringLiteral("CliObservacao"), QStringLiteral("Observação / Lembrete")); }},
    };
    C f = todos.value(coluna, [&coluna] { return C::Texto(coluna, coluna, 0); })();
    if (!rotulo.isEmpty())
        f.coluna.titulo = rotulo;
    return f;
}

// A column without an entry in rotulos gets an empty label and so keeps its default title.
QList<CampoCadastro> Campos(const QStringList &colunas, const QHash<QString, QString> &rotulos)
{
    QList<CampoCadastro> l;
    for (const QString &c : colunas)
        l << Campo(c, rotulos.value(c));
    return l;
}

// Main address, then mailing address, then A/C and the observation memo, in the order the fields
// are listed.
QStringList ColunasEndereco()
{
    return {QStringLiteral("CliEnd"), QStringLiteral("ClieEndNumero"), QStringLiteral("CliEndComplemento"),
            QStringLiteral("CliEndBairro"), QStringLiteral("CliEndCEP"), QStringLiteral("CliEndCodCidade"),
            QStringLiteral("CliEndCob"), QStringLiteral("CliEndCobNumero"), QStringLiteral("CliEndCobComplemento"),
            QStringLiteral("CliEndCobBairro"), QStringLiteral("CliEndCobCEP"), QStringLiteral("CliEndCobCodCidade"),
            QStringLiteral("CliCobAC"), QStringLiteral("CliObservacao")};
}

DefinicaoCadastro DefinicaoBase(const PerfilClientes &p, const QSqlDatabase &db)
{
    DefinicaoCadastro d;
    d.titulo = p.titulo;
    d.tela = p.tela;
    d.tabela = QStringLiteral("Clientes");
    d.chave = QStringLiteral("CliCodigo");
    d.auditoria = ColunasAuditoria::Clientes();
    // Limits the registry to the profile's rows, so the company and patient screens never show
    // each other's records.
    d.restricao = QStringLiteral("CliPFPJ = '%1'").arg(p.pfpj);
    d.colunaBusca = QStringLiteral("CliNome");
    d.rotuloBusca = p.rotuloBusca;
    d.intervaloBusca = 1000;
    d.tamanho = QSize(820, 560);
    d.disposicaoPropria = true;   // sub-pages "Geral", "Endereço", "Complementares"
    // Defaults for a new record: classification A, status P (Prospecção), and the profile's
    // CliPFPJ.
    d.padroes = {{QStringLiteral("CliClassificacao"), QStringLiteral("A")},
                 {QStringLiteral("CliSituacao"), QStringLiteral("P")},
                 {QStringLiteral("CliPFPJ"), p.pfpj},
                 {QStringLiteral("CliDestacarIpi"), QStringLiteral("S")},
                 {QStringLiteral("CliLimiteCredito"), QStringLiteral("0")}};
    // The lowest client type is used only when the query gives a number; the session's store is
    // filled in only when exactly one store is active.
    d.aoIncluir = [db](RegistroEditavel &r) {
        const QString tipo = RetornaSql(QStringLiteral("select min(TPCCod) from TiposCliente"), db).trimmed();
        if (const auto t = InteiroSQL(tipo))
            r.DefineValor(QStringLiteral("TPCCod"), *t);
        if (RetornaSql(QStringLiteral("select count(1) from Lojas where LojaStatus='A'"), db).trimmed() == QLatin1String("1"))
            r.DefineValor(QStringLiteral("LojaCodigo"), Sessao::SessaoLoja);
    };
    // ConfereCampo's result is discarded here; a refusal acts only through its message and the
    // focus change.
    d.aoSairDoCampo = [p](RegistroEditavel &r, const QString &coluna) { ConfereCampo(r, p, coluna); };
    // E-mail and site are stored in lower case, and masked fields are reduced to digits, before
    // the record is checked.
    d.antesDeValidar = [](RegistroEditavel &r) {
        for (const char *c : {"ClieEmail", "CliSite"}) {
            const QString t = r.Texto(QLatin1String(c));
            if (t != t.toLower())
                r.DefineValor(QLatin1String(c), t.toLower());
        }
        // masked fields keep their digits only
        for (const char *c : {"CliCNPJ", "ClieCPF", "CliEndCEP", "CliEndCobCEP"}) {
            const QString col = QLatin1String(c);
            const QString t = r.Texto(col);
            const QString d = Digitos(t);
            if (t != d)
                r.DefineValor(col, d.isEmpty() ? QVariant() : QVariant(d));
        }
    };
    d.validaGravacao = [p](RegistroEditavel &r) { return ConfereGravacao(r, p); };
    // Only the CNPJ entry lists CnpjLivre as free; every CPF must be unique.
    const UnicidadeCadastro cnpj = documentoUnico(QStringLiteral("CliCNPJ"), QStringLiteral("CNPJ já cadastrado !"),
                                                  QStringLiteral("UK_Clientes_CNPJ"), {CnpjLivre()});
    const UnicidadeCadastro cpf = documentoUnico(QStringLiteral("ClieCPF"), QStringLiteral("CPF já cadastrado !"),
                                                 QStringLiteral("UK_Clientes_CPF"), {});
    // The profile's own document is placed first, so it is the one checked first.
    d.unicos = p.Empresa() ? QList<UnicidadeCadastro>{cnpj, cpf} : QList<UnicidadeCadastro>{cpf, cnpj};
    // Runs only when editing an existing record; the copy of the name in Romaneio is cut to 50
    // characters before it is written there.
    d.dentroDaGravacao = [db](RegistroEditavel &r, qint64 codigo) {
        if (r.EstadoEdicao() != RegistroEditavel::Editando)
            return true;
        // the copy of the name kept in shipping records
        return ExecutaSql(QStringLiteral("update Romaneio set RMNome = %1 where RMDestinatTipo = 'Cli' and RMDestinatCodigo = %2")
                              .arg(TextoSQL(r.Texto(QStringLiteral("CliNome")).left(50)), QString::number(codigo)),
                          db);
    };
    d.areaTroca = {QStringLiteral("CliCodigo")};
    // After a save, AreaTroca slots 2 and 4 hold the status and name, and slot 5 is cleared.
    d.depoisDeGravar = [](RegistroEditavel &r) {
        Sessao::AreaTroca(2) = r.Valor(QStringLiteral("CliSituacao"));
        Sessao::AreaTroca(4) = r.Valor(QStringLiteral("CliNome"));
        Sessao::AreaTroca(5) = QVariant();
    };
    d.referencias = Referencias(p);
    // The client's contacts are removed along with it, since Referencias does not guard
    // ClientesContatos.
    d.exclusoesDependentes = [](qint64 codigo) {
        return QStringList{QStringLiteral("delete from ClientesContatos where CliCodigo = 0%1").arg(codigo)};
    };
    return d;
}

} // namespace RegrasClientes
