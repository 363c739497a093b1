/*
 * Lays out one month of agenda items as a single landscape Letter page of boxed day cells, seven
 * columns headed Sunday to Saturday. Papel fixes the paper, the margins and the issue time, and
 * Paginas reuses it to size the grid. Paginas reads the month's items once, for one user or for
 * all when usuario is negative, and groups them by day of month. It then adds the heading texts
 * and one box per calendar cell, filling each box with its day number and its items.
 */
#include "CalendarioAgenda.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegrasAgendaPessoal.h"
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace RegrasAgendaPessoal;

namespace {
// The grid starts this far below the top margin; the weekday headings sit at 19 to 25 mm, inside
// it.
constexpr double cabecalhoMm = 26;   // title, month, user, issue time and weekday headings
}

Relatorio CalendarioAgenda::Papel() const
{
    Relatorio r;
    r.titulo = QStringLiteral("Calendário");
    r.tamanho = QPageSize(QPageSize::Letter);
    r.orientacao = QPageLayout::Landscape;
    // the clinic's report margins; an unset one is the usual 10 mm
    auto margem = [](int mm) { return mm > 0 ? mm : 10; };
    // A margin parameter of zero or less falls back to 10 mm.
    r.margensMm = QMarginsF(margem(Parametros::MargemEsquerdaRelatorios()), margem(Parametros::MargemSuperiorRelatorios()),
                            margem(Parametros::MargemDireitaRelatorios()), margem(Parametros::MargemInferiorRelatorios()));
    r.emitidoEm = emitidoEm;
    return r;
}

QList<PaginaRelatorio> CalendarioAgenda::Paginas(const QSqlDatabase &db) const
{
    const Relatorio r = Papel();
    const QSizeF folha = r.Layout().fullRect(QPageLayout::Millimeter).size();
    const QMarginsF m = r.margensMm;
    const double largura = folha.width() - m.left() - m.right();
    // For Letter landscape with 10 mm side margins: (279.4 - 20) / 7 ≈ 37.06 mm per column.
    const double colunaMm = largura / 7;

    // the month's items, by day, in the order the database returns them
    const QDate primeiro(inicio.year(), inicio.month(), 1);
    // The upper bound is 23:59:59 of the last day, so items with a time on that day are still
    // included.
    const QDate ultimo(inicio.year(), inicio.month(), primeiro.daysInMonth());
    QString sql = QStringLiteral("select AgData, AgDescricao, Nome from Agenda A "
                                 "left outer join Usuarios U on U.CodUsuario = A.AgUsuario "
                                 "where AgSeq > 0 and AgData >= '%1' and AgData <= '%2'")
                      .arg(DataISO(primeiro), DataHoraISO(QDateTime(ultimo, QTime(23, 59, 59))));
    if (usuario >= 0)
        sql += QStringLiteral(" and AgUsuario = %1").arg(usuario);
    sql += QStringLiteral(" order by AgData");
    QHash<int, QList<ItemDia>> porDia;
    QSqlQuery q(db);
    if (ExecutaConsulta(db, q, sql))
        while (q.next()) {
            // When the driver returns no valid date-time, the text form "yyyy-MM-dd HH:mm:ss" is
            // parsed instead.
            const QDateTime quando = q.value(0).toDateTime().isValid()
                                         ? q.value(0).toDateTime()
                                         : QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Items are keyed by day of month, keeping the query's order by AgData.
            porDia[quando.date().day()].append(
                {quando.toString(QStringLiteral("HH:mm")), q.value(1).toString(), q.value(2).toString()});
        }

    PaginaRelatorio p;
    auto texto = [&p](QRectF ret, const QString &t, ItemRelatorio::Fonte f, Qt::Alignment a, bool quebra = false) {
        ItemRelatorio i;
        i.quebra = quebra;
        i.retangulo = ret;
        i.texto = t;
        i.fonte = f;
        i.alinhamento = a;
        p.itens << i;
    };
    auto quadro = [&p](QRectF ret) {
        ItemRelatorio i;
        i.tipo = ItemRelatorio::Quadro;
        i.retangulo = ret;
        p.itens << i;
    };
    const double x0 = m.left(), y0 = m.top();
    // Without a set issue time the heading shows the current time.
    const QDateTime emitido = emitidoEm.isValid() ? emitidoEm : QDateTime::currentDateTime();
    texto(QRectF(x0, y0, largura, 6), Parametros::TituloRelatorios(), ItemRelatorio::Negrito, Qt::AlignLeft | Qt::AlignVCenter);
    texto(QRectF(x0, y0, largura, 6), MesMaiusculo(inicio.month()) + QStringLiteral("  ") + QString::number(inicio.year()),
          ItemRelatorio::Titulo, Qt::AlignHCenter | Qt::AlignVCenter);
    // The user's name shows only when a single user was chosen.
    texto(QRectF(x0, y0 + 7, largura, 5), usuario >= 0 ? nomeUsuario : QString(), ItemRelatorio::Normal,
          Qt::AlignLeft | Qt::AlignVCenter);
    texto(QRectF(x0, y0 + 7, largura, 5),
          QStringLiteral("Emitido em : ") + emitido.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ")
              + emitido.toString(QStringLiteral("HH:mm:ss")),
          ItemRelatorio::Pequena, Qt::AlignRight | Qt::AlignVCenter);
    static const char *const dias[] = {"DOMINGO", "SEGUNDA", "TERÇA", "QUARTA", "QUINTA", "SEXTA", "SÁBADO"};
    for (int c = 0; c < 7; ++c)
        texto(QRectF(x0 + c * colunaMm, y0 + 19, colunaMm - 1, 6), QString::fromUtf8(dias[c]), ItemRelatorio::Negrito,
              Qt::AlignRight | Qt::AlignVCenter);

    const int semanas = SemanasCalendario(inicio);
    const double alturaPagina = folha.height();
    // The cell height splits the page height left after the margins and the heading among the
    // calendar's weeks.
    const double altura = AlturaCelulaMm(alturaPagina, m.top(), m.bottom(), cabecalhoMm, semanas);
    const double topo = y0 + cabecalhoMm;
    // the cells fill the columns one after the other, each from top to bottom
    int linhaNaColuna = 0, coluna = 0;
    for (const Celula &c : CelulasCalendario(inicio)) {
        // c.dia picks the column, so 1 lands under "DOMINGO".
        coluna = c.dia - 1;
        const QRectF cel(x0 + coluna * colunaMm, topo + linhaNaColuna * altura, colunaMm, altura);
        quadro(cel);
        // Only cells with values 1 to 98 get a day number and items; the others stay empty boxes.
        if (c.valor > 0 && c.valor < 99) {
            texto(QRectF(cel.left() + 1, cel.top() + 0.5, cel.width() - 2, 4.5), QString::number(c.valor),
                  ItemRelatorio::Negrito, Qt::AlignRight | Qt::AlignTop);
            // The second argument tells TextoCelula whether a single user is shown.
            const QString t = TextoCelula(porDia.value(c.valor), usuario >= 0).trimmed();
            if (!t.isEmpty())
                texto(QRectF(cel.left() + 1, cel.top() + 4.5, cel.width() - 2, cel.height() - 4.5 - 1.4), t,
                      ItemRelatorio::Pequena, Qt::AlignLeft | Qt::AlignTop, true);
        }
        // After semanas cells the row returns to 0. With 5 weeks, the sixth cell goes back to the
        // top of the grid.
        linhaNaColuna = (linhaNaColuna + 1) % semanas;
    }
    return {p};
}
