/*
 * Builds the doctor price-table screen. Its header has a doctor lookup, closing and due days and
 * validity dates. Unlike the company screen, it has no billing mode, so both days are always
 * required and nothing toggles the day fields. The price rows carry a unit value, a package
 * quantity and a package total, each required and not negative. The shared TFormTabelaPreco
 * helpers complete both definitions before the constructor passes them to the base and lays out
 * the header.
 */
#include "TFormTabelaPrecoMedicos.h"
#include "BuscasTabelaPreco.h"
#include "RegistroEditavel.h"

namespace {

// ForCod is the same owner column as the doctor profile's dono, which the overlap count and the
// report join on.
const QString cMedico = QStringLiteral("ForCod");
const QString cFechamento = QStringLiteral("TPMDiaFechamento");
const QString cVencimento = QStringLiteral("TPMDiaVencimento");

// A day of the month, 1 to 31 (31: the month's last day).
bool diaValido(const RegistroEditavel &r, const QString &c)
{
    // The same parse as on the company screen: a trimmed whole integer from 1 to 31.
    bool ok = false;
    const int d = r.Texto(c).trimmed().toInt(&ok);
    return ok && d >= 1 && d <= 31;
}

// Filled and not negative.
bool naoNegativo(const RegistroEditavel &r, const QString &c)
{
    // Fails on an invalid, null or blank value, or on text starting with '-'. So the defaults 0
    // and "0.00" pass, and "-1" fails.
    const QVariant v = r.Valor(c);
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty() && !v.toString().startsWith(QLatin1Char('-'));
}

} // namespace

DefinicaoCadastro TFormTabelaPrecoMedicos::Definicao()
{
    const PerfilTabelaPreco &p = PerfilTabelaPreco::Medico();
    using C = CampoCadastro;
    DefinicaoCadastro d;
    // There is no default for the days, so a new doctor table must have both typed in before it
    // saves.
    d.campos = {C::Codigo(p.chave, QStringLiteral("Código")),
                C::Busca(cMedico, QStringLiteral("Médico"), BuscasTabelaPreco::Medico()),
                C::Inteiro(cFechamento, QStringLiteral("Dia de fechamento")).Largura(4),
                C::Inteiro(cVencimento, QStringLiteral("Dia de vencimento")).Largura(4),
                C::Data(p.inicio, QStringLiteral("Início")),
                C::Data(p.fim, QStringLiteral("Fim"))};
    // Here the day checks come before the period checks and the overlap check, so a bad day is
    // reported first. On the company screen, the overlap check comes before the days.
    d.validacoes = {
        ValidacaoCadastro::Obrigatorio(cMedico, QStringLiteral("Médico deve ser informada !")),
        ValidacaoCadastro::Obrigatorio(p.inicio, QStringLiteral("Data início de vigência deve ser informada !")),
        ValidacaoCadastro::Obrigatorio(p.fim, QStringLiteral("Data fim de vigência deve ser informada !")),
        ValidacaoCadastro::Regra(cFechamento, QStringLiteral("Informe o dia de fechamento corretamente !"),
                                 [](const RegistroEditavel &r) { return diaValido(r, cFechamento); }),
        ValidacaoCadastro::Regra(cVencimento, QStringLiteral("Informe o dia de vencimento corretamente !"),
                                 [](const RegistroEditavel &r) { return diaValido(r, cVencimento); }),
        ValidacaoCadastro::Regra(p.fim, QStringLiteral("Informe o período corretamente !"),
                                 [&p = p](const RegistroEditavel &r) {
                                     // Only the dates are compared, so a one-day period passes.
                                     return r.Valor(p.fim).toDateTime().date() >= r.Valor(p.inicio).toDateTime().date();
                                 }),
        ValidacaoSobreposicao(p),
    };
    // The listing shows the owner's name from ForNome under the title "Médico".
    CompletaCabecalho(d, p, QStringLiteral("ForNome"), QStringLiteral("Médico"));
    return d;
}

DefinicaoCadastro TFormTabelaPrecoMedicos::DefinicaoPrecos()
{
    const PerfilTabelaPreco &p = PerfilTabelaPreco::Medico();
    DefinicaoCadastro d;
    // Value, package quantity and package total can all be edited in the grid; the description is
    // for display only.
    d.lista = {{QStringLiteral("TEDescricao"), QStringLiteral("Exame"), TipoDado::Texto, 2, 45},
               ColunaRegistro(p.valor, QStringLiteral("Valor unitário"), TipoDado::Decimal, 2, 12).Editavel(),
               ColunaRegistro(p.pacoteQtde, QStringLiteral("Pacote - Qtde."), TipoDado::Inteiro, 2, 12).Editavel(),
               ColunaRegistro(p.pacoteValor, QStringLiteral("Pacote - Total"), TipoDado::Decimal, 2, 12).Editavel()};
    d.campos = {CampoCadastro::Busca(QStringLiteral("TECodigo"), QStringLiteral("Exame"), BuscasTabelaPreco::TipoExame()),
                CampoCadastro::Decimal(p.valor, QStringLiteral("Valor unitário"), 2).Largura(12),
                CampoCadastro::Inteiro(p.pacoteQtde, QStringLiteral("Pacote - Qtde.")).Largura(8),
                CampoCadastro::Decimal(p.pacoteValor, QStringLiteral("Pacote  - Total"), 2).Largura(12)};
    d.linhas = {{QStringLiteral("TECodigo")}, {p.valor, p.pacoteQtde, p.pacoteValor}};
    // New rows start with every amount at zero, which passes each naoNegativo rule.
    d.padroes = {{p.valor, QStringLiteral("0.00")}, {p.pacoteQtde, 0}, {p.pacoteValor, QStringLiteral("0.00")}};
    d.validacoes = {
        ValidacaoCadastro::Obrigatorio(QStringLiteral("TECodigo"), QStringLiteral("Informe o exame !")),
        ValidacaoCadastro::Regra(p.valor, QStringLiteral("Informe o campo Valor Normal corretamente !"),
                                 [&p = p](const RegistroEditavel &r) { return naoNegativo(r, p.valor); }),
        ValidacaoCadastro::Regra(p.pacoteQtde, QStringLiteral("Informe o campo Pacote - Qtde. Normal corretamente !"),
                                 [&p = p](const RegistroEditavel &r) { return naoNegativo(r, p.pacoteQtde); }),
        ValidacaoCadastro::Regra(p.pacoteValor, QStringLiteral("Informe o campo Pacote - Valor corretamente !"),
                                 [&p = p](const RegistroEditavel &r) { return naoNegativo(r, p.pacoteValor); }),
    };
    CompletaPrecos(d, p);
    return d;
}

TFormTabelaPrecoMedicos::TFormTabelaPrecoMedicos(QWidget *parent, const QSqlDatabase &db)
    : TFormTabelaPreco(PerfilTabelaPreco::Medico(), Definicao(), DefinicaoPrecos(), parent, db)
{
    // The header is laid out as: code; doctor; closing and due day side by side.
    dispoeCabecalho({{Perfil().chave}, {cMedico}, {cFechamento, cVencimento}});
}
