/*
 * Draws one day of a doctor's appointments as a grid of hour rows with a coloured block for each
 * appointment, and turns clicks on those blocks into signals. Define stores the day, the doctor's
 * name and the blocks, then repaints. RetanguloDe works out a block's rectangle from the hour
 * range and a side-by-side lane for blocks that meet. Both painting and hit testing use it, so
 * what is drawn and what is clicked always agree. A click selects the block and emits clicado; a
 * double click emits duploClique.
 */
#include "GradeDiaAgenda.h"
#include <QMouseEvent>
#include <QPainter>

GradeDiaAgenda::GradeDiaAgenda(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GradeDia"));
    setMinimumWidth(240);
    setToolTip(QStringLiteral("Clique: localizar na lista; duplo clique: abrir o agendamento"));
}

// "C" is blue, "R" is green, and any other status, including an empty one, is red.
QColor GradeDiaAgenda::CorStatus(const QString &status)
{
    if (status == QLatin1String("C"))
        return QColor(30, 90, 200);
    if (status == QLatin1String("R"))
        return QColor(0, 128, 0);
    return QColor(200, 30, 30);
}

void GradeDiaAgenda::Define(const QDate &d, const QString &m, const QList<Bloco> &b)
{
    dia = d;
    medico = m;
    blocos = b;
    update();
}

void GradeDiaAgenda::Escolhe(qint64 codigo)
{
    escolhido = codigo;
    update();
}

// The grid starts at 7 unless a block starts earlier, for example 06:30 gives 6. A block that
// began on an earlier day pulls the start to 0.
int GradeDiaAgenda::primeiraHora() const
{
    int h = 7;
    for (const Bloco &b : blocos)
        h = qMin(h, b.inicio.date() < dia ? 0 : b.inicio.time().hour());
    return h;
}

int GradeDiaAgenda::ultimaHora() const
{
    int h = 19;   // the last row shown starts at this hour
    for (const Bloco &b : blocos)
        h = qMax(h, b.fim.date() > dia ? 23 : (b.fim.time().minute() > 0 ? b.fim.time().hour() : b.fim.time().hour() - 1));
    return qMin(h, 23);
}

QRect GradeDiaAgenda::RetanguloDe(qint64 codigo) const
{
    const int h0 = primeiraHora(), h1 = ultimaHora();
    const int topo = 24, esquerda = 48;
    // Pixels per minute below the 24-pixel title. For example, height 746 and hours 7 to 19 give
    // 720 / 780, about 0.92.
    const double porMinuto = double(height() - topo - 2) / ((h1 - h0 + 1) * 60);
    // appointments that meet share the width side by side
    QList<int> faixas(blocos.size(), 0);
    int nFaixas = 1;
    // Each block takes the lowest lane not used by an earlier block it overlaps. With A 8–9, B
    // 8:30–9:30 and C 9–10, A gets lane 0, B lane 1 and C lane 0, since the ends are strict. The
    // widest lane count then sets the width of every block.
    for (int i = 0; i < blocos.size(); ++i) {
        QList<int> usadas;
        for (int j = 0; j < i; ++j)
            if (blocos[j].inicio < blocos[i].fim && blocos[i].inicio < blocos[j].fim)
                usadas << faixas[j];
        int f = 0;
        while (usadas.contains(f))
            ++f;
        faixas[i] = f;
        nFaixas = qMax(nFaixas, f + 1);
    }
    for (int i = 0; i < blocos.size(); ++i) {
        const Bloco &b = blocos[i];
        if (b.codigo != codigo)
            continue;
        // Times on an earlier day map to the grid's top, times on a later day to its bottom, and
        // times within the day are clamped to the shown rows.
        auto minutos = [&](const QDateTime &m) {
            if (m.date() < dia)
                return 0;
            if (m.date() > dia)
                return (h1 - h0 + 1) * 60;
            return qBound(0, m.time().hour() * 60 + m.time().minute() - h0 * 60, (h1 - h0 + 1) * 60);
        };
        const int y0 = topo + int(minutos(b.inicio) * porMinuto);
        // At least 16 pixels tall, so very short appointments stay visible and clickable.
        const int y1 = qMax(y0 + 16, topo + int(minutos(b.fim) * porMinuto));
        const int largura = (width() - esquerda - 4) / nFaixas;
        return QRect(esquerda + faixas[i] * largura, y0, largura - 2, y1 - y0);
    }
    // An empty rectangle for a code that is not among the blocks; paintEvent skips it.
    return {};
}

void GradeDiaAgenda::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int h0 = primeiraHora(), h1 = ultimaHora();
    const int topo = 24, esquerda = 48;
    p.setPen(Qt::black);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(4, 2, width() - 8, topo - 4), Qt::AlignLeft | Qt::AlignVCenter,
               (dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QString())
                   + (medico.isEmpty() ? QString() : QStringLiteral(" - ") + medico));
    p.setFont(font());
    const double altura = double(height() - topo - 2) / (h1 - h0 + 1);
    for (int h = h0; h <= h1; ++h) {
        const int y = topo + int((h - h0) * altura);
        p.setPen(QColor(200, 200, 200));
        p.drawLine(esquerda - 4, y, width(), y);
        p.setPen(QColor(220, 220, 220));
        p.drawLine(esquerda, y + int(altura / 2), width(), y + int(altura / 2));
        p.setPen(Qt::darkGray);
        p.drawText(QRect(2, y, esquerda - 8, int(altura)), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    }
    for (const Bloco &b : blocos) {
        const QRect r = RetanguloDe(b.codigo);
        if (r.isEmpty())
            continue;
        const QColor cor = CorStatus(b.status);
        // a pale fill of the status colour, the border and the text in the colour itself
        const QColor fundo((cor.red() + 3 * 255) / 4, (cor.green() + 3 * 255) / 4, (cor.blue() + 3 * 255) / 4);
        p.fillRect(r, fundo);
        p.setPen(QPen(cor, b.codigo == escolhido ? 3 : 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(cor.darker(140));
        const QRect area = r.adjusted(4, 1, -3, -1);
        const QString texto = b.inicio.toString(QStringLiteral("HH:mm")) + QStringLiteral("-")
                              + b.fim.toString(QStringLiteral("HH:mm")) + QStringLiteral(" ") + b.texto;
        p.save();
        p.setClipRect(area);
        // Under two lines of height, the text gets one elided line; otherwise it is word-wrapped.
        // save and restore keep the clip to this block.
        if (area.height() < 2 * p.fontMetrics().height())
            p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(texto, Qt::ElideRight, area.width()));
        else
            p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
        p.restore();
    }
    if (blocos.isEmpty()) {
        p.setPen(Qt::darkGray);
        p.drawText(rect().adjusted(0, topo, 0, 0), Qt::AlignCenter,
                   medico.isEmpty() ? QStringLiteral("Escolha um médico") : QStringLiteral("Nenhum agendamento"));
    }
}

// Returns the first block, in list order, whose rectangle contains the point, or -1 when there is
// none.
qint64 GradeDiaAgenda::codigoEm(const QPoint &ponto) const
{
    for (const Bloco &b : blocos)
        if (RetanguloDe(b.codigo).contains(ponto))
            return b.codigo;
    return -1;
}

void GradeDiaAgenda::mousePressEvent(QMouseEvent *e)
{
    const qint64 c = codigoEm(e->position().toPoint());
    // Only positive codes react, so a click outside every block changes nothing.
    if (c > 0) {
        Escolhe(c);
        emit clicado(c);
    }
}

void GradeDiaAgenda::mouseDoubleClickEvent(QMouseEvent *e)
{
    const qint64 c = codigoEm(e->position().toPoint());
    if (c > 0)
        emit duploClique(c);
}
