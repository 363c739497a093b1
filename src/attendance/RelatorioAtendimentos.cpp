/*
 * Builds the attendance query and its printed report. MontaConsultaAtendimentos turns the screen's
 * filter into SQL with "?" placeholders, the bound values in the same order, and the "Filtrado
 * por: " text. The caller runs the query and passes the records and that text to
 * MontaRelatorioAtendimentos, which reads each column by the alias the select gives it. Both
 * functions therefore share those aliases, and renaming one in the select needs the same change in
 * the report.
 */
#include "RelatorioAtendimentos.h"
#include "Datas.h"
#include "Dialeto.h"
#include "Parametros.h"
#include "RegrasAgenda.h"
#include "Validacoes.h"
#include <QStringList>

namespace {

// The trade name, else the name (a blank trade name counts as none).
QString NomeOuFantasia(const QString &alias, const QString &prefixo)
{
    // Alias "C1" and prefix "Cli" give coalesce(nullif(trim(C1.CliNomeFantasia), ''), C1.CliNome),
    // so a blank or spaces-only trade name falls back to the name. Both arguments are pasted into
    // the SQL; every call here passes literals.
    return QStringLiteral("coalesce(nullif(trim(%1.%2NomeFantasia), ''), %1.%2Nome)").arg(alias, prefixo);
}

// The moment as the column holds it (RegrasAgenda::LeDataHora) to the minute; a text
// that is no moment as it stands.
QString TextoDataHora(const QVariant &v)
{
    const QDateTime d = RegrasAgenda::LeDataHora(v);
    // A value LeDataHora cannot read is shown as its plain text rather than dropped.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : v.toString();
}

} // namespace

ConsultaAtendimentos MontaConsultaAtendimentos(const FiltroAtendimentos &f)
{
    ConsultaAtendimentos c;
    QStringList condicoes;
    QString texto = QStringLiteral("Filtrado por: ");

    // A blank box, including an empty mask per DataEmBranco, adds no limit. A text that does not
    // parse adds "1 = 0", so the query returns no rows instead of silently ignoring the bound.
    auto data = [&](const QString &caixa, bool inicio) {
        if (DataEmBranco(caixa))
            return;
        const QDate d = TextoParaDataHora(caixa.trimmed()).date();
        if (!d.isValid()) {
            condicoes << QStringLiteral("  and 1 = 0");
            return;
        }
        // The placeholder and its value are appended together, so the order of "?" in condicoes
        // always matches the order of valores: dates first, then codes.
        condicoes << (inicio ? QStringLiteral("  and (C.ConsData >= ?)") : QStringLiteral("  and (C.ConsData <= ?)"));
        // the first or the last second of the day, as the column stores it
        c.valores << DataHoraLimite(true, inicio, d);
        texto += (inicio ? QStringLiteral("Data início >= ") : QStringLiteral("Data Fim <= ")) + caixa.trimmed()
                 + QStringLiteral("; ");
    };
    data(f.inicio, true);
    data(f.fim, false);

    // Ambos adds no condition, so rows whose type is neither 'C' nor 'E' also appear; the select
    // prints them with an empty type.
    switch (f.tipo) {
    case TipoAtendimento::Consulta:
        condicoes << QStringLiteral("  and C.ConsTipo = 'C'");
        texto += QStringLiteral("Tipo de atendimento: Consultas; ");
        break;
    case TipoAtendimento::Exame:
        condicoes << QStringLiteral("  and C.ConsTipo = 'E'");
        texto += QStringLiteral("Tipo de atendimento: Exames; ");
        break;
    case TipoAtendimento::Ambos:
        texto += QStringLiteral("Tipo de atendimento: Consultas e Exames; ");
        break;
    }

    // Same rule as the dates: a blank box adds nothing, and a non-integer per InteiroSQL adds "1 =
    // 0". The column name comes from the literals below; the number is bound. The filter text
    // shows the name beside the box, not the code.
    auto codigo = [&](const QString &caixa, const QString &nome, const char *coluna, const char *rotulo) {
        const QString t = caixa.trimmed();
        if (t.isEmpty())
            return;
        const auto n = InteiroSQL(t);
        if (!n) {
            condicoes << QStringLiteral("  and 1 = 0");
            return;
        }
        condicoes << QStringLiteral("  and C.%1 = ?").arg(QLatin1String(coluna));
        c.valores << *n;
        texto += QString::fromUtf8(rotulo) + nome + QStringLiteral("; ");
    };
    codigo(f.medico, f.nomeMedico, "ConsMedico", "Médico: ");
    codigo(f.paciente, f.nomePaciente, "ConsPaciente", "Paciente: ");
    codigo(f.empresa, f.nomeEmpresa, "ConsPacienteEmpresa", "Empresa: ");

    // The sort reuses the same coalesce expressions the select prints, so rows sort by the names
    // as shown.
    const QString empresa = NomeOuFantasia(QStringLiteral("C1"), QStringLiteral("Cli"));
    const QString paciente = NomeOuFantasia(QStringLiteral("C2"), QStringLiteral("Cli"));
    QString ordem;
    switch (f.ordem) {
    // Data sorts by date, then company; Empresa and Paciente sort by that name, then date.
    case OrdemAtendimentos::Data: ordem = QStringLiteral("C.ConsData, ") + empresa; break;
    case OrdemAtendimentos::Empresa: ordem = empresa + QStringLiteral(", C.ConsData"); break;
    case OrdemAtendimentos::Paciente: ordem = paciente + QStringLiteral(", C.ConsData"); break;
    }

    // The fixed part holds no "?", so the bound values belong only to the appended conditions.
    QStringList sql{
        QStringLiteral("select C.ConsData, C.ConsNumero,"),
        QStringLiteral("       case C.ConsTipo when 'C' then 'CONSULTA' when 'E' then 'EXAME' else '' end as ConsTipo,"),
        QStringLiteral("       ") + NomeOuFantasia(QStringLiteral("F"), QStringLiteral("For")) + QStringLiteral(" as MedNome,"),
        QStringLiteral("       ") + paciente + QStringLiteral(" as PacNome,"),
        QStringLiteral("       ") + empresa + QStringLiteral(" as EmpNome,"),
        QStringLiteral("       C.ConsPacienteEmpresaMatricula,"),
        QStringLiteral("       F_ConsltasExamesDescricoes(C.ConsNumero, 'A') as Exames"),
        QStringLiteral("from   Consultas C"),
        QStringLiteral("       left outer join Clientes C1 on C1.CliCodigo = C.ConsPacienteEmpresa"),
        QStringLiteral("       left outer join Clientes C2 on C2.CliCodigo = C.ConsPaciente"),
        QStringLiteral("       left outer join Fornecedores F on F.ForCod = C.ConsMedico"),
        QStringLiteral("where  1=1"),
        // an attendance still being created has a temporary, negative number
        QStringLiteral("  and C.ConsNumero > 0"),
    };
    // Each condition begins with "and" after "where 1=1", so any subset of them joins into valid
    // SQL.
    sql << condicoes;
    // the number last, so that attendances of one moment keep one order
    sql << QStringLiteral("order by ") + ordem + QStringLiteral(", C.ConsNumero");
    c.sql = sql.join(QLatin1Char('\n'));
    c.filtro = texto;
    return c;
}

Relatorio MontaRelatorioAtendimentos(const QList<QSqlRecord> &linhas, const QString &filtro)
{
    Relatorio r;
    r.titulo = QStringLiteral("RELATÓRIO DE ATENDIMENTOS");
    r.cabecalho = Parametros::TituloRelatorios();
    // The filter line is printed as given, with no prefix added here.
    r.filtros = {filtro};
    r.orientacao = QPageLayout::Landscape;
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    r.colunas = {{QStringLiteral("DATA"), 1.9},
                 {QStringLiteral("TIPO"), 1.2},
                 {QStringLiteral("NÚMERO"), 1.2, Qt::AlignHCenter},
                 {QStringLiteral("MÉDICO"), 2.6, Qt::AlignLeft, true},
                 {QStringLiteral("PACIENTE"), 2.9, Qt::AlignLeft, true},
                 {QStringLiteral("EMPRESA"), 2.9, Qt::AlignLeft, true},
                 {QStringLiteral("MATRÍCULA"), 1.4, Qt::AlignLeft, true},
                 {QStringLiteral("EXAMES"), 4.2, Qt::AlignLeft, true}};
    Relatorio::Grupo g;
    for (const QSqlRecord &l : linhas) {
        // Text columns are trimmed, which removes any padding the database returns; the number is
        // shown untrimmed.
        g.detalhes << Relatorio::Detalhe{
            {TextoDataHora(l.value(QStringLiteral("ConsData"))), l.value(QStringLiteral("ConsTipo")).toString().trimmed(),
             l.value(QStringLiteral("ConsNumero")).toString(),
             l.value(QStringLiteral("MedNome")).toString().trimmed(), l.value(QStringLiteral("PacNome")).toString().trimmed(),
             l.value(QStringLiteral("EmpNome")).toString().trimmed(),
             l.value(QStringLiteral("ConsPacienteEmpresaMatricula")).toString().trimmed(),
             l.value(QStringLiteral("Exames")).toString().trimmed()},
            {}};
    }
    r.grupos << g;
    // The total is the number of records passed, not a sum.
    r.resumo << QStringLiteral("TOTAL DE ATENDIMENTOS : %1").arg(linhas.size());
    return r;
}
