/*
 * Builds the company price-table screen. Definicao describes the header: company lookup, closing
 * and due days, billing mode ("F" by closing or "A" on the spot) and validity dates, with checks
 * listed in the order their messages appear. DefinicaoPrecos describes the exam price rows. The
 * shared TFormTabelaPreco helpers complete both definitions before the constructor passes them to
 * the base. The constructor then lays out the header and ties the day fields to the billing mode
 * through formaCobrancaMudou. That function runs when the mode field changes, when the maintenance
 * set reports a change, and once at start.
 */
#include "TFormTabelaPrecoEmpresas.h"
#include "BuscasTabelaPreco.h"
#include "ConjuntoRegistros.h"
#include "RegistroEditavel.h"
#include <QLabel>

namespace {

const QString cEmpresa = QStringLiteral("CliCodigo");
const QString cForma = QStringLiteral("TPEFormaCobranca");
const QString cFechamento = QStringLiteral("TPEDiaFechamento");
const QString cVencimento = QStringLiteral("TPEDiaVencimento");

// Only the exact text "F", after trimming, counts as billing by closing. An empty mode or any
// other text is handled as "Avulso" by the day rules and by formaCobrancaMudou.
bool porFechamento(const RegistroEditavel &r) { return r.Texto(cForma).trimmed() == QLatin1String("F"); }

// A day of the month, 1 to 31 (31: the month's last day).
bool diaValido(const RegistroEditavel &r, const QString &c)
{
    // The trimmed text must parse as a whole integer. So " 5 " passes, while "0", "32", "5.0" or
    // an empty field fail.
    bool ok = false;
    const int d = r.Texto(c).trimmed().toInt(&ok);
    return ok && d >= 1 && d <= 31;
}

} // namespace

DefinicaoCadastro TFormTabelaPrecoEmpresas::Definicao()
{
    const PerfilTabelaPreco &p = PerfilTabelaPreco::Empresa();
    using C = CampoCadastro;
    DefinicaoCadastro d;
    d.campos = {C::Codigo(p.chave, QStringLiteral("Código")),
                C::Busca(cEmpresa, QStringLiteral("Empresa"), BuscasTabelaPreco::Empresa()),
                C::Inteiro(cFechamento, QStringLiteral("Dia de fechamento")).Largura(4),
                C::Inteiro(cVencimento, QStringLiteral("Dia de vencimento")).Largura(4),
                C::Lista(cForma, QStringLiteral("Forma de cobrança"),
                         {{QStringLiteral("F"), QStringLiteral("Por fechamento")}, {QStringLiteral("A"), QStringLiteral("Avulso")}}),
                C::Data(p.inicio, QStringLiteral("Início")),
                C::Data(p.fim, QStringLiteral("Fim"))};
    // New tables start as "F", so the day fields are enabled and required until the user picks
    // "Avulso".
    d.padroes = {{cForma, QStringLiteral("F")}};
    // a table paid on the spot has no closing or due day
    d.antesDeValidar = [](RegistroEditavel &r) {
        // Runs before the rules below. An "Avulso" table therefore reaches validation and the save
        // with both days null, and the day rules skip it.
        if (!porFechamento(r)) {
            r.DefineValor(cFechamento, QVariant());
            r.DefineValor(cVencimento, QVariant());
        }
    };
    // The messages appear in this order. The overlap check comes after the presence and
    // period-order checks, so it always works on a period whose dates are filled in.
    d.validacoes = {
        ValidacaoCadastro::Obrigatorio(cEmpresa, QStringLiteral("Empresa deve ser informada !")),
        ValidacaoCadastro::Obrigatorio(p.inicio, QStringLiteral("Data início de vigência deve ser informada !")),
        ValidacaoCadastro::Obrigatorio(p.fim, QStringLiteral("Data fim de vigência deve ser informada !")),
        ValidacaoCadastro::Regra(p.fim, QStringLiteral("Informe o período corretamente !"),
                                 [&p = p](const RegistroEditavel &r) {
                                     // Only the dates are compared, so a table that starts and
                                     // ends on the same day passes.
                                     return r.Valor(p.fim).toDateTime().date() >= r.Valor(p.inicio).toDateTime().date();
                                 }),
        ValidacaoSobreposicao(p),
        ValidacaoCadastro::Obrigatorio(cForma, QStringLiteral("Informe a forma de cobrança")),
        ValidacaoCadastro::Regra(cFechamento, QStringLiteral("Informe o dia de fechamento corretamente !"),
                                 [](const RegistroEditavel &r) { return !porFechamento(r) || diaValido(r, cFechamento); }),
        ValidacaoCadastro::Regra(cVencimento, QStringLiteral("Informe o dia de vencimento corretamente !"),
                                 [](const RegistroEditavel &r) { return !porFechamento(r) || diaValido(r, cVencimento); }),
    };
    // The listing shows the owner's name from CliNome under the title "Empresa".
    CompletaCabecalho(d, p, QStringLiteral("CliNome"), QStringLiteral("Empresa"));
    return d;
}

DefinicaoCadastro TFormTabelaPrecoEmpresas::DefinicaoPrecos()
{
    const PerfilTabelaPreco &p = PerfilTabelaPreco::Empresa();
    DefinicaoCadastro d;
    // The description is for display only; the value can be edited directly in the grid and
    // through the value field.
    d.lista = {{QStringLiteral("TEDescricao"), QStringLiteral("Exame"), TipoDado::Texto, 2, 50},
               ColunaRegistro(p.valor, QStringLiteral("Valor"), TipoDado::Decimal, 2, 12).Editavel()};
    d.campos = {CampoCadastro::Busca(QStringLiteral("TECodigo"), QStringLiteral("Exame"), BuscasTabelaPreco::TipoExame()),
                CampoCadastro::Decimal(p.valor, QStringLiteral("Valor"), 2).Largura(12)};
    d.linhas = {{QStringLiteral("TECodigo")}, {p.valor}};
    // A new price row starts at 0.00, which passes the value rule below.
    d.padroes = {{p.valor, QStringLiteral("0.00")}};
    d.validacoes = {
        ValidacaoCadastro::Obrigatorio(QStringLiteral("TECodigo"), QStringLiteral("Informe o exame !")),
        ValidacaoCadastro::Regra(p.valor, QStringLiteral("Informe o valor corretamente !"), [&p = p](const RegistroEditavel &r) {
            const QVariant v = r.Valor(p.valor);
            // The rule rejects an empty or null value, and any text starting with '-'. So "-0.00"
            // fails and "0.00" passes.
            return v.isValid() && !v.isNull() && !v.toString().startsWith(QLatin1Char('-'));
        }),
    };
    CompletaPrecos(d, p);
    return d;
}

TFormTabelaPrecoEmpresas::TFormTabelaPrecoEmpresas(QWidget *parent, const QSqlDatabase &db)
    : TFormTabelaPreco(PerfilTabelaPreco::Empresa(), Definicao(), DefinicaoPrecos(), parent, db)
{
    // The header is laid out as: code; company; closing and due day side by side; billing mode.
    dispoeCabecalho({{Perfil().chave}, {cEmpresa}, {cFechamento, cVencimento}, {cForma}});
    connect(Registro()->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &c) {
        // Column names are compared case-insensitively, so only a change of the billing-mode
        // column reruns the toggle.
        if (c.compare(cForma, Qt::CaseInsensitive) == 0)
            formaCobrancaMudou();
    });
    // Reruns the toggle when the maintenance set reports a change, so the day fields follow the
    // record shown, not only edits of the mode.
    connect(Registro()->Manutencao(), &ConjuntoRegistros::mudou, this, &TFormTabelaPrecoEmpresas::formaCobrancaMudou);
    // Sets the initial enabled state for the record present when the screen opens.
    formaCobrancaMudou();
}

void TFormTabelaPrecoEmpresas::formaCobrancaMudou()
{
    RegistroEditavel *r = Registro();
    const bool f = porFechamento(*r);
    // "Avulso" empties the days at once
    if (!f && r->Manutencao()->Pendente()) {
        // A day is written only when it still holds text, so an empty day gets no extra
        // DefineValor call.
        if (!r->Texto(cFechamento).isEmpty())
            r->DefineValor(cFechamento, QVariant());
        if (!r->Texto(cVencimento).isEmpty())
            r->DefineValor(cVencimento, QVariant());
    }
    // The days are disabled only when the record is pending and "Avulso". Outside an edit they
    // stay enabled, whatever the mode.
    for (const QString &c : {cFechamento, cVencimento}) {
        // Campo and RotuloCampo may return null, so each widget is checked before use.
        if (QWidget *w = Campo(c))
            w->setEnabled(f || !r->Manutencao()->Pendente());
        if (QLabel *l = RotuloCampo(c))
            l->setEnabled(f || !r->Manutencao()->Pendente());
    }
}
