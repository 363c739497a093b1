/*
 * Holds the two profiles that name each screen's tables and columns, and the SQL behind both
 * screens. The SQL covers the default and normalised validity period, the overlap count, the count
 * of exam attendances in a period, the update that re-prices existing exam attendances, the copy
 * of a table into a new period, and the preview report. At each step, p.medico chooses between the
 * company branch (with TPEFormaCobranca) and the doctor branch (with the package columns). Amounts
 * travel as text and are scaled to integers for arithmetic, so no floating point is involved.
 * Every statement is built by string substitution of column names, numbers and TextoSQL literals.
 */
#include "TabelasPreco.h"
#include "ColunaRegistro.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFormVisualizacao.h"
#include "TextosTelas.h"
#include "Transacao.h"
#include <QSqlRecord>

const PerfilTabelaPreco &PerfilTabelaPreco::Empresa()
{
    // Built once, on the first call, and returned by reference. The screens keep a reference to it
    // for their whole lifetime. The package columns are empty because company rows carry only a
    // value; the code branches on medico, not on these fields.
    static const PerfilTabelaPreco p{.medico = false,
                                     .titulo = QStringLiteral("Tabela de preços - Empresa"),
                                     .tela = TextosTelas::TabelaPrecoEmpresa,
                                     .tabela = QStringLiteral("TabPrecoEmpresa"),
                                     .tabelaExames = QStringLiteral("TabPrecoEmpresaExames"),
                                     .chave = QStringLiteral("TPECod"),
                                     .dono = QStringLiteral("CliCodigo"),
                                     .inicio = QStringLiteral("TPEDataInicioVigencia"),
                                     .fim = QStringLiteral("TPEDataFimVigencia"),
                                     .diaFechamento = QStringLiteral("TPEDiaFechamento"),
                                     .diaVencimento = QStringLiteral("TPEDiaVencimento"),
                                     .valor = QStringLiteral("TPEEValor"),
                                     .pacoteQtde = {},
                                     .pacoteValor = {},
                                     .tituloRelatorio = QStringLiteral("TABELA DE PREÇOS - EMPRESA"),
                                     .arquivoRepetir = QStringLiteral("SQL_RepetirTabPrecoEmpresa_01.sql")};
    return p;
}

const PerfilTabelaPreco &PerfilTabelaPreco::Medico()
{
    // Same as the company profile, plus the two package columns that the doctor branches of the
    // copy and the report read.
    static const PerfilTabelaPreco p{.medico = true,
                                     .titulo = QStringLiteral("Tabela de preços - Médico"),
                                     .tela = TextosTelas::TabelaPrecoMedico,
                                     .tabela = QStringLiteral("TabPrecoMedico"),
                                     .tabelaExames = QStringLiteral("TabPrecoMedicoExames"),
                                     .chave = QStringLiteral("TPMCod"),
                                     .dono = QStringLiteral("ForCod"),
                                     .inicio = QStringLiteral("TPMDataInicioVigencia"),
                                     .fim = QStringLiteral("TPMDataFimVigencia"),
                                     .diaFechamento = QStringLiteral("TPMDiaFechamento"),
                                     .diaVencimento = QStringLiteral("TPMDiaVencimento"),
                                     .valor = QStringLiteral("TPMEValor"),
                                     .pacoteQtde = QStringLiteral("TPMEPacoteQtde"),
                                     .pacoteValor = QStringLiteral("TPMEPacoteValor"),
                                     .tituloRelatorio = QStringLiteral("TABELA DE PREÇOS - MÉDICO"),
                                     .arquivoRepetir = QStringLiteral("SQL_RepetirTabPrecoMedico_01.sql")};
    return p;
}

namespace TabelasPreco {

namespace {

// Every date-time in these statements is given as ISO text passed through TextoSQL.
QString literal(const QDateTime &m) { return TextoSQL(DataHoraISO(m)); }

// A decimal text ("55,55", "55.55", "-3", "1.234,5") times 10^casas, the digits beyond
// rounded half away from zero; empty when it is not a number.
std::optional<qint64> escalado(QString t, int casas)
{
    // A dot counts as a thousands separator only when a comma is present. So "1.234,5" becomes
    // "1234.5", while "55.55" keeps its dot as the decimal point.
    t = t.trimmed();
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const QString inteira = t.section(QLatin1Char('.'), 0, 0);
    const QString fracao = t.section(QLatin1Char('.'), 1);
    // Rejects more than one point and a bare sign or point. Any other non-digit is rejected by the
    // loop below, and an integer part over 12 digits by the size check.
    if (t.count(QLatin1Char('.')) > 1 || (inteira.isEmpty() && fracao.isEmpty()))
        return std::nullopt;
    for (const QChar c : inteira + fracao)
        if (!c.isDigit())
            return std::nullopt;
    if (inteira.size() > 12)
        return std::nullopt;
    qint64 n = inteira.isEmpty() ? 0 : inteira.toLongLong();
    // Example with casas 2. For "1234.5": 1234, then 12345, then 123450, with the missing second
    // digit taken as 0. For "55.555": 5555, and the third digit '5' rounds it up to 5556. Only the
    // first extra digit decides the rounding. The sign is applied afterwards, so "-55.555" gives
    // -5556.
    for (int i = 0; i < casas; ++i)
        n = n * 10 + (i < fracao.size() ? fracao.at(i).digitValue() : 0);
    if (fracao.size() > casas && fracao.at(casas).digitValue() >= 5)
        ++n;
    return negativo ? -n : n;
}

QString centavosTexto(qint64 c)
{
    const QString sinal = c < 0 ? QStringLiteral("-") : QString();
    c = qAbs(c);
    // Cents become text with a point and two decimals: -505 gives "-5.05" and 7 gives "0.07".
    return sinal + QString::number(c / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

// A decimal in memory form, checked, as it goes into a statement; empty when it is none.
QString decimalSQL(const QString &valor)
{
    const auto c = escalado(valor, 2);
    return c ? centavosTexto(*c) : QString();
}

// Reads the first ten characters as yyyy-MM-dd. Any other shape gives an invalid date, which
// prints as empty text in the report.
QDate dataDe(const QString &texto) { return QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd")); }

} // namespace

Periodo PeriodoPadrao(const QDate &hoje)
{
    // Runs from today to the same day next month. QDate::addMonths clamps to that month's last day
    // when the day does not exist there.
    return Normaliza(QDateTime(hoje, QTime(0, 0)), QDateTime(hoje.addMonths(1), QTime(0, 0)));
}

Periodo Normaliza(const QDateTime &inicio, const QDateTime &fim)
{
    // Keeps only the dates: the start at 00:00:00 and the end at 23:59:59. That way 'between'
    // covers the whole last day, and a table starting the day after another ends never counts as
    // overlapping.
    return {QDateTime(inicio.date(), QTime(0, 0, 0)), QDateTime(fim.date(), QTime(23, 59, 59))};
}

std::optional<int> Sobrepostas(const QSqlDatabase &db, const PerfilTabelaPreco &p, qint64 dono, const Periodo &periodo,
                               qint64 proprio, const QString &tela)
{
    const QString s = literal(periodo.inicio), e = literal(periodo.fim);
    // Counts the same owner's tables where the new start or end lies inside an existing period, or
    // an existing start or end lies inside the new one. This covers partial overlap and either
    // period containing the other.
    QString sql = QStringLiteral("select count(1) from %1 where %2 = %3 and ((%4 between %6 and %7) or (%5 between %6 and %7) "
                                 "or (%6 between %4 and %5) or (%7 between %4 and %5))")
                      .arg(p.tabela, p.dono, QString::number(dono), s, e, p.inicio, p.fim);
    // When proprio is zero or more, the table being edited is excluded from the count. A negative
    // proprio, used for a new table, excludes nothing.
    if (proprio >= 0)
        sql += QStringLiteral(" and %1 <> %2").arg(p.chave, QString::number(proprio));
    bool ok = false;
    const QString n = RetornaSql(sql, {.db = db, .tela = tela, .ok = &ok}).trimmed();
    // A failed query returns empty rather than zero, so the caller can tell "no overlap" from
    // "could not check".
    if (!ok)
        return std::nullopt;
    return n.toInt();
}

std::optional<int> ExamesNoPeriodo(const QSqlDatabase &db, const Periodo &periodo, const QString &tela)
{
    bool ok = false;
    // Counts consultations of type 'E' dated inside the period; an empty optional means the query
    // failed.
    const QString n = RetornaSql(QStringLiteral("select count(1) from Consultas where ConsTipo = 'E' and ConsData between %1 and %2")
                                     .arg(literal(periodo.inicio), literal(periodo.fim)),
                                 {.db = db, .tela = tela, .ok = &ok})
                          .trimmed();
    if (!ok)
        return std::nullopt;
    return n.toInt();
}

QString SqlReprecificacao(const PerfilTabelaPreco &p, qint64 tabela, qint64 exame, const QString &valor)
{
    // A value that escalado cannot read gives an empty statement, and nothing is executed for it.
    const QString v = decimalSQL(valor);
    if (v.isEmpty())
        return QString();
    const QString t = QString::number(tabela), x = QString::number(exame);
    // Company branch: sets the exam type's value and subtotal, zeroes the discount and clears its
    // authorisation. This applies only to consultations of the table's company within its
    // validity, and only when the table bills by closing ("F").
    if (!p.medico)
        return QStringLiteral("update ConsultasExames set ConsExValorEmpresa = %1, ConsExDescEmpresa = 0.00, "
                              "ConsExSubTotalEmpresa = %1, ConsExDescEmpresaAutorizadoUsuario = null, "
                              "ConsExDescEmpresaAutorizadoData = null where TECodigo = %2 and ConsNumero in "
                              "(select c.ConsNumero from Consultas c, TabPrecoEmpresa t where t.TPECod = %3 "
                              "and t.TPEFormaCobranca = 'F' and c.ConsPacienteEmpresa = t.CliCodigo "
                              "and c.ConsData between t.TPEDataInicioVigencia and t.TPEDataFimVigencia)")
            .arg(v, x, t);
    // Doctor branch: sets the value and subtotal and zeroes the discount for that exam type. It
    // applies only where the attendance's doctor is the table's doctor and the consultation lies
    // within the table's validity.
    return QStringLiteral("update ConsultasExames set ConsExValorMedico = %1, ConsExDescMedico = 0.00, "
                          "ConsExSubTotalMedico = %1 where TECodigo = %2 "
                          "and ConsExMedico = (select ForCod from TabPrecoMedico where TPMCod = %3) and ConsNumero in "
                          "(select c.ConsNumero from Consultas c, TabPrecoMedico t where t.TPMCod = %3 "
                          "and c.ConsData between t.TPMDataInicioVigencia and t.TPMDataFimVigencia)")
        .arg(v, x, t);
}

QString AjustaValor(const QString &valor, const QString &percentual, bool reducao)
{
    const auto c = escalado(valor, 2);
    // A blank percentage counts as 0, so the value is copied unchanged. The percentage keeps four
    // decimals, so "10" becomes 100000.
    const auto pc = escalado(percentual.trimmed().isEmpty() ? QStringLiteral("0") : percentual, 4);
    if (!c || !pc)
        return QString();
    // cents x (1 +- percentage / 100), the percentage kept in ten-thousandths
    const qint64 base = 1000000;
    // Example: "100,00" plus 10% gives 10000 × 1000000 + 10000 × 100000 = 11000000000, which
    // divided by the base is 11000, or "110.00". As a reduction it gives 9000, or "90.00".
    const qint64 n = *c * base + (reducao ? -1 : 1) * *c * *pc;
    const qint64 inteiro = n / base, resto = n % base;
    qint64 r = inteiro;
    // Rounds half away from zero on the remainder. For example, 0.05 plus 10% gives n = 5500000, a
    // remainder of 500000, and so 6 cents: "0.06".
    if (2 * qAbs(resto) >= base)
        r += n < 0 ? -1 : 1;
    return centavosTexto(r);
}

std::optional<qint64> Repete(const QSqlDatabase &db, const PerfilTabelaPreco &p, qint64 tabela, const Periodo &periodo,
                             const Reajuste &normal, const Reajuste &pacote, const QString &tela)
{
    const OpcoesSql o{.db = db, .tela = tela};
    Transacao unidade(db);
    // Nothing is read until the unit has started and Serializa has succeeded on the header table.
    // The new code and all the inserts below therefore belong to one unit.
    if (!unidade.Iniciada() || !unidade.Serializa(p.tabela))
        return std::nullopt;
    bool ok = false;
    QString colunas = QStringLiteral("%1, %2, %3").arg(p.dono, p.diaFechamento, p.diaVencimento);
    if (!p.medico)
        colunas += QStringLiteral(", TPEFormaCobranca");
    const TRetornaSQLCampos cab = RetornaSqlCampos(
        QStringLiteral("select %1 from %2 where %3 = %4").arg(colunas, p.tabela, p.chave, QString::number(tabela)), o);
    // The header's selected columns are read from position 1 onward, in select order: owner,
    // closing day, due day, and for a company the billing mode.
    if (!cab.Ok() || cab.size() < 2)
        return std::nullopt;
    // The new code is the highest existing code plus one, or 1 for an empty table, read inside the
    // same unit.
    const QString novo = RetornaSql(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(p.chave, p.tabela),
                                    {.db = db, .tela = tela, .ok = &ok})
                             .trimmed();
    const auto codigo = InteiroSQL(novo);
    if (!ok || !codigo)
        return std::nullopt;
    // Each price row arrives as one text line "exam;value", or "exam;value;quantity;package" for a
    // doctor. A null number becomes an empty field, and rows are ordered by exam code.
    QString campos = QStringLiteral("%1 || ';' || coalesce(cast(%2 as varchar(30)), '')").arg(QStringLiteral("TECodigo"), p.valor);
    if (p.medico)
        campos += QStringLiteral(" || ';' || coalesce(cast(%1 as varchar(30)), '') || ';' || coalesce(cast(%2 as varchar(30)), '')")
                      .arg(p.pacoteQtde, p.pacoteValor);
    const QString linhas = RetornaSqlLista(QStringLiteral("select %1 from %2 where %3 = %4 order by TECodigo")
                                               .arg(campos, p.tabelaExames, p.chave, QString::number(tabela)),
                                           QStringLiteral("\n"), {.db = db, .tela = tela, .ok = &ok});
    if (!ok)
        return std::nullopt;

    // A day or quantity that does not read as an integer is written as SQL null, not rejected.
    auto inteiroOuNulo = [](const QString &t) {
        const auto n = InteiroSQL(t.trimmed());
        return n ? QString::number(*n) : QStringLiteral("null");
    };
    const QString usuario = QString::number(Sessao::SessaoCodUsuario);
    const QString agora = TextoSQL(DataHoraISO(Relogio::Agora()));
    QStringList comandos;
    // The new header copies the source's owner and days and takes the period given by the caller.
    // For a company it also copies the billing mode.
    QStringList valoresCab{QString::number(*codigo), inteiroOuNulo(cab[1]), literal(periodo.inicio), literal(periodo.fim),
                           inteiroOuNulo(cab[2]), inteiroOuNulo(cab[3])};
    QString colunasCab = QStringLiteral("%1, %2, %3, %4, %5, %6").arg(p.chave, p.dono, p.inicio, p.fim, p.diaFechamento, p.diaVencimento);
    if (!p.medico) {
        colunasCab += QStringLiteral(", TPEFormaCobranca");
        valoresCab << (cab[4].trimmed().isEmpty() ? QStringLiteral("null") : TextoSQL(cab[4].trimmed()));
    }
    comandos << QStringLiteral("insert into %1 (%2, Usu_Insert, Dt_Insert) values (%3, %4, %5)")
                    .arg(p.tabela, colunasCab, valoresCab.join(QStringLiteral(", ")), usuario, agora);
    // Any row with an unreadable exam code or an amount AjustaValor cannot read makes the function
    // return before Confirma, so no partial copy is confirmed.
    for (const QString &l : linhas.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList c = l.split(QLatin1Char(';'));
        const auto exame = InteiroSQL(c.value(0).trimmed());
        if (!exame)
            return std::nullopt;
        // An empty amount stays null in the copy. Any other amount is adjusted by its group's
        // percentage and direction.
        auto ajustado = [](const QString &v, const Reajuste &r) -> std::optional<QString> {
            if (v.trimmed().isEmpty())
                return QStringLiteral("null");
            const QString a = AjustaValor(v, r.percentual, r.reducao);
            if (a.isEmpty())
                return std::nullopt;
            return a;
        };
        const auto valor = ajustado(c.value(1), normal);
        if (!valor)
            return std::nullopt;
        if (!p.medico) {
            comandos << QStringLiteral("insert into %1 (%2, TECodigo, %3, Usu_Insert, Dt_Insert) values (%4, %5, %6, %7, %8)")
                            .arg(p.tabelaExames, p.chave, p.valor, QString::number(*codigo), QString::number(*exame), *valor,
                                 usuario, agora);
            continue;
        }
        // The unit value uses the normal adjustment and the package total uses the package
        // adjustment. The package quantity is copied as it is.
        const auto pv = ajustado(c.value(3), pacote);
        if (!pv)
            return std::nullopt;
        comandos << QStringLiteral("insert into %1 (%2, TECodigo, %3, %4, %5, Usu_Insert, Dt_Insert) "
                                   "values (%6, %7, %8, %9, %10, %11, %12)")
                        .arg(p.tabelaExames, p.chave, p.valor, p.pacoteQtde, p.pacoteValor, QString::number(*codigo),
                             QString::number(*exame), *valor, inteiroOuNulo(c.value(2)), *pv, usuario, agora);
    }
    if (!ExecutaSql(comandos, {.db = db, .tela = tela, .arquivo = p.arquivoRepetir}))
        return std::nullopt;
    // The new code is returned only after the unit has been confirmed; the screen then shows that
    // table.
    if (!unidade.Confirma())
        return std::nullopt;
    return *codigo;
}

std::optional<Relatorio> MontaRelatorio(const QSqlDatabase &db, const PerfilTabelaPreco &p, qint64 tabela, const QString &tela)
{
    // The doctor's trade name is used unless it is empty, in which case ForNome is used. A company
    // is shown by CliNome.
    const QString nome = p.medico ? QStringLiteral("(select coalesce(nullif(ForNomeFantasia, ''), ForNome) from Fornecedores "
                                                   "where Fornecedores.ForCod = %1.ForCod)")
                                        .arg(p.tabela)
                                  : QStringLiteral("(select CliNome from Clientes where Clientes.CliCodigo = %1.CliCodigo)")
                                        .arg(p.tabela);
    QString colunas = QStringLiteral("%1, %2, %3, %4, %5").arg(nome, p.inicio, p.fim, p.diaFechamento, p.diaVencimento);
    if (!p.medico)
        colunas += QStringLiteral(", TPEFormaCobranca");
    const TRetornaSQLCampos cab = RetornaSqlCampos(
        QStringLiteral("select %1 from %2 where %3 = %4").arg(colunas, p.tabela, p.chave, QString::number(tabela)),
        {.db = db, .tela = tela});
    // The header columns from position 1 are: name, start, end, closing day, due day, and for a
    // company the billing mode at position 6.
    if (!cab.Ok() || cab.size() < 2)
        return std::nullopt;

    QString sql = QStringLiteral("select t.TEDescricao, e.%1, e.TECodigo").arg(p.valor);
    if (p.medico)
        sql += QStringLiteral(", e.%1, e.%2").arg(p.pacoteQtde, p.pacoteValor);
    // The left join keeps price rows whose exam type has no TiposExames row; they print with an
    // empty description and sort by it.
    sql += QStringLiteral(" from %1 e left join TiposExames t on t.TECodigo = e.TECodigo where e.%2 = %3 order by t.TEDescricao")
               .arg(p.tabelaExames, p.chave, QString::number(tabela));
    QList<QSqlRecord> linhas;
    if (!ConsultaRelatorio(sql, p.titulo, linhas, db))
        return std::nullopt;

    Relatorio r;
    r.titulo = p.tituloRelatorio;
    r.cabecalho = Parametros::TituloRelatorios();
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    const QString inicio = dataDe(cab[2]).toString(QStringLiteral("dd/MM/yyyy"));
    const QString fim = dataDe(cab[3]).toString(QStringLiteral("dd/MM/yyyy"));
    r.filtros << QStringLiteral("Código: %1").arg(tabela)
              << (p.medico ? QStringLiteral("Médico : ") : QStringLiteral("Empresa: ")) + cab[1].trimmed()
              << (p.medico ? QStringLiteral("Período de vigência: Início %1   Fim %2")
                           : QStringLiteral("Período de vigência: Início %1   Fim vigência %2"))
                     .arg(inicio, fim);
    // A doctor table always prints its days. A company table prints them only when billing by
    // closing ("F").
    const bool fechamento = p.medico || cab[6].trimmed() == QLatin1String("F");
    if (!p.medico)
        r.filtros << QStringLiteral("Forma de cobrança: ")
                         + (fechamento ? QStringLiteral("Por fechamento") : QStringLiteral("Avulso"));
    if (fechamento)
        r.filtros << QStringLiteral("Dia do fechamento: %1   Dia do vencimento: %2").arg(cab[4].trimmed(), cab[5].trimmed());

    auto dinheiro = [](const QVariant &v) {
        return ColunaRegistro::Exibe(ColunaRegistro::Normaliza(v, TipoDado::Decimal), TipoDado::Decimal);
    };
    // The untitled third column holds the exam code, since each row's cells are description, value
    // and code, followed for a doctor by quantity and package total.
    if (p.medico)
        r.colunas = {{QStringLiteral("Exame"), 5},
                     {QStringLiteral("Valor unitário"), 1.6, Qt::AlignRight},
                     {QString(), 0.8, Qt::AlignRight},
                     {QStringLiteral("Pacote - Qtde."), 1.4, Qt::AlignRight},
                     {QStringLiteral("Pacote - Total"), 1.6, Qt::AlignRight}};
    else
        r.colunas = {{QStringLiteral("Exame"), 6}, {QStringLiteral("Valor"), 1.6, Qt::AlignRight}, {QString(), 0.8, Qt::AlignRight}};
    // All rows go into one group, in description order.
    Relatorio::Grupo g;
    for (const QSqlRecord &l : std::as_const(linhas)) {
        QStringList celulas{l.value(0).toString(), dinheiro(l.value(1)), l.value(2).toString()};
        if (p.medico)
            celulas << l.value(3).toString() << dinheiro(l.value(4));
        g.detalhes << Relatorio::Detalhe{celulas, {}};
    }
    r.grupos << g;
    return r;
}

} // namespace TabelasPreco
