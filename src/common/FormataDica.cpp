#include "FormataDica.h"
#include <QEvent>
#include <QHelpEvent>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWidget>

// Shows widget hints: it gives tooltips a fixed display time and reports a hint text to MostraDica
// as the mouse enters and leaves widgets.
FormataDica::FormataDica(QObject *parent) : QObject(parent)
{
    // QToolTip::setFont is static, so this font applies to every tooltip in the application.
    QFont f(QStringLiteral("Times New Romam"), 10, QFont::Bold);
    QToolTip::setFont(f);
}

QString FormataDica::DicaDe(const QWidget *w)
{
    // Walks up the parents but stops at the first window, preferring statusTip over toolTip at
    // each level. Rich-text hints are turned into plain text.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QString dica = w->statusTip();
        if (dica.isEmpty())
            dica = w->toolTip();
        if (dica.isEmpty())
            continue;
        if (Qt::mightBeRichText(dica))
            dica = QTextDocumentFragment::fromHtml(dica).toPlainText();
        return dica;
    }
    return QString();
}

bool FormataDica::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w)
        return false;
    switch (evento->type()) {
    case QEvent::ToolTip:
        if (!w->toolTip().isEmpty()) {
            auto *ajuda = static_cast<QHelpEvent *>(evento);
            // The widget's own tooltip is shown for DuracaoMs, and the event is consumed so Qt
            // does not show it a second time.
            QToolTip::showText(ajuda->globalPos(), w->toolTip(), w, QRect(), DuracaoMs);
            return true;
        }
        break;
    case QEvent::Enter:
        if (MostraDica)
            MostraDica(DicaDe(w));
        break;
    case QEvent::Leave:
        if (MostraDica)
            MostraDica(w->isWindow() ? QString() : DicaDe(w->parentWidget()));
        break;
    default:
        break;
    }
    return false;
}
