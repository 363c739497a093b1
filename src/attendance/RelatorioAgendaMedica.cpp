/*
 * Turns appointment rows into a printed landscape report. FoneAgenda formats each phone, and
 * FiltroAgendaMedica writes the filter text shown under the title. MontaRelatorioAgendaMedica
 * fills a Relatorio with the columns, one group of detail lines and a count. Header and margins
 * are read from Parametros each time a report is built, so a change there shows on the next
 * report.
 */
#include "RelatorioAgendaMedica.h"
#include "Mascaras.h"
#include "Parametros.h"

namespace {

QString dataHora(const QDateTime &m)
{
    // An invalid moment, such as an empty filter bound or a null column, becomes an empty string
    // rather than Qt's text for an invalid date, so the cell or filter part stays blank.
    return m.isValid() ? m.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

} // namespace

QString FoneAgenda(const QString &digitos)
{
    const QString d = digitos.trimmed();
    // Blank or spaces-only input skips the mask entirely, so the report shows nothing instead of a
    // masked empty number.
    return d.isEmpty() ? QString() : MascaraTelefone(d, QStringLiteral("C"));
}

QString FiltroAgendaMedica(const QDateTime &de, const QDateTime &ate, const QString &medico)
{
    QString f = QStringLiteral(" Data e hora inicio ") + dataHora(de) + QStringLiteral(";") +
                QStringLiteral(" Data e hora fim ") + dataHora(ate) + QStringLiteral(";");
    // The doctor part is added only for a non-blank name, trimmed; a name "X " adds " Médico X;".
    if (!medico.trimmed().isEmpty())
        f += QStringLiteral(" Médico ") + medico.trimmed() + QStringLiteral(";");
    return f;
}

Relatorio MontaRelatorioAgendaMedica(const QList<LinhaAgendaMedica> &linhas, const QString &filtro)
{
    Relatorio r;
    r.titulo = QStringLiteral("AGENDA MÉDICA");
    r.cabecalho = Parametros::TituloRelatorios();
    r.filtros = {QStringLiteral(" Filtrada por : ") + filtro};
    r.orientacao = QPageLayout::Landscape;
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    r.colunas = {{QStringLiteral("Início :"), 1.6},
                 {QStringLiteral("Término :"), 1.6},
                 {QStringLiteral("Status:"), 1.2},
                 {QStringLiteral("Médico :"), 2.2, Qt::AlignLeft, true},
                 {QStringLiteral("Paciente :"), 2.6, Qt::AlignLeft, true},
                 {QStringLiteral("Exames :"), 2.6, Qt::AlignLeft, true},
                 {QStringLiteral("Telefone :"), 1.4},
                 {QStringLiteral("Fax :"), 1.4},
                 {QStringLiteral("Celular :"), 1.4}};
    // One wide sub column; a detail gets a sub line only when its observation is not blank.
    r.colunasSub = {{QStringLiteral("Observação :"), 1, Qt::AlignLeft, true}};
    auto fone = [](const QString &t) { return FoneAgenda(t); };
    Relatorio::Grupo g;
    // Every row goes into a single group in the order given, so the caller decides the printed
    // order.
    for (const LinhaAgendaMedica &l : linhas) {
        Relatorio::Detalhe d{{dataHora(l.inicio), dataHora(l.fim), l.status, l.medico, l.paciente, l.exames,
                              fone(l.telefone), fone(l.fax), fone(l.celular)},
                             {}};
        if (!l.observacao.trimmed().isEmpty())
            d.sub << QStringList{l.observacao.trimmed()};
        g.detalhes << d;
    }
    r.grupos << g;
    // Counts every row passed in, whether or not it has an observation.
    r.resumo << QStringLiteral("Foram encontrados %1 agendamentos.").arg(linhas.size());
    return r;
}
