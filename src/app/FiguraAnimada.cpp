/*
 * Draws a moving heartbeat trace. While the timer runs (between Inicia and Para), it advances an
 * offset by 3 every 40 ms and asks for a repaint. paintEvent samples one pixel column at a time,
 * maps x plus the offset into a 260-pixel period, and takes the height from batida. The widget
 * ignores mouse events, so clicks pass to what lies beneath it.
 */
#include "FiguraAnimada.h"
#include <QPainter>
#include <cmath>
#include <QPainterPath>
#include <QTimer>

namespace {
// One beat of the trace, as heights (-1..1) along one period.
double batida(double x)
{
    // x in [0, 1): flat, a small wave, the spike, a dip, the slow wave, flat.
    if (x < 0.30)
        return 0;
    // The pieces meet without jumps: the dip reaches -0.15 at 0.42, the spike peaks at -0.15 +
    // 1.15 = 1.0 at 0.45, it falls to 1.0 - 1.45 = -0.45 at 0.48, and it climbs back to 0 at 0.50.
    if (x < 0.36)
        return 0.12 * std::sin((x - 0.30) / 0.06 * M_PI);
    if (x < 0.40)
        return 0;
    if (x < 0.42)
        return -0.15 * (x - 0.40) / 0.02;
    if (x < 0.45)
        return -0.15 + 1.15 * (x - 0.42) / 0.03;
    if (x < 0.48)
        return 1.0 - 1.45 * (x - 0.45) / 0.03;
    if (x < 0.50)
        return -0.45 + 0.45 * (x - 0.48) / 0.02;
    if (x < 0.58)
        return 0;
    if (x < 0.70)
        return 0.22 * std::sin((x - 0.58) / 0.12 * M_PI);
    return 0;
}
} // namespace

FiguraAnimada::FiguraAnimada(QWidget *parent) : QWidget(parent), relogio(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    relogio->setInterval(40);
    connect(relogio, &QTimer::timeout, this, [this] {
        // 3 px per 40 ms tick is 75 px a second. The modulo keeps the counter bounded over a long
        // session.
        passo = (passo + 3) % 100000;
        update();
    });
}

void FiguraAnimada::Inicia() { relogio->start(); }
void FiguraAnimada::Para() { relogio->stop(); }
bool FiguraAnimada::Animando() const { return relogio->isActive(); }

void FiguraAnimada::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insets of 12 px at the sides and 10 px at top and bottom. For example, a 30 px tall widget
    // leaves 10 and still draws, while 29 leaves 9 and draws nothing.
    const QRectF r = QRectF(rect()).adjusted(12, 10, -12, -10);
    if (r.width() < 40 || r.height() < 10)
        return;
    const double periodo = 260.0;
    const double meio = r.center().y();
    const double amplitude = r.height() / 2.0;
    QPainterPath trilha;
    for (double x = r.left(); x <= r.right(); x += 1.0) {
        // With passo 0, the column 78 px from the left gets phase 78/260 = 0.30, the start of the
        // small wave. As passo grows, each shape appears at a smaller x, so the trace scrolls
        // right to left.
        const double fase = std::fmod(x - r.left() + passo, periodo) / periodo;
        // Screen y grows downward, so positive heights are subtracted. The peak of 1.0 touches the
        // top of r, because amplitude is half its height.
        const QPointF ponto(x, meio - amplitude * batida(fase));
        // The first column starts the path, and each later column extends it with a straight
        // segment.
        if (x == r.left())
            trilha.moveTo(ponto);
        else
            trilha.lineTo(ponto);
    }
    // The trace fades in and out at both ends of the space.
    QLinearGradient cor(r.topLeft(), r.topRight());
    // The trace is transparent at both edges and fully tinted between 15% and 85% of the width.
    cor.setColorAt(0.0, QColor(255, 255, 255, 0));
    cor.setColorAt(0.15, QColor(170, 235, 245, 170));
    cor.setColorAt(0.85, QColor(170, 235, 245, 170));
    cor.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(cor), 1.6));
    p.drawPath(trilha);
}
