/*
 * Builds the start-up splash window: a fixed-size, frameless, always-on-top widget with a title, a
 * subtitle and two text labels. The start-up code writes to those two labels through
 * MostraProgresso and MostraSistema, and reads them back through Progresso and Sistema. Each write
 * repaints its label at once, so the text shows even before the application's event loop is
 * running.
 */
#include "TFormSplash.h"
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    // Closing the splash also deletes it, so no caller may use the pointer after calling close().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(480, 260);
    setStyleSheet(QStringLiteral("TFormSplash { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0b5c7a, stop:1 #0e7f8f); }"
                                 "QLabel { color: white; }"));
    auto *titulo = new QLabel(QStringLiteral("Quorvix Vederore"), this);
    titulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont f = titulo->font();
    f.setPointSize(24);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    auto *subtitulo = new QLabel(QStringLiteral("Medicina ocupacional"), this);
    subtitulo->setAlignment(Qt::AlignCenter);
    progresso = new QLabel(QStringLiteral("Carregando..."), this);
    progresso->setObjectName(QStringLiteral("LabelProgresso"));
    progresso->setWordWrap(true);
    sistema = new QLabel(this);
    sistema->setObjectName(QStringLiteral("LabelSistema"));
    auto *l = new QVBoxLayout(this);
    l->addStretch();
    l->addWidget(titulo);
    l->addWidget(subtitulo);
    l->addStretch();
    l->addWidget(progresso);
    l->addWidget(sistema);
    // rect() already has the fixed 480×260 size set above, so the window's centre lands on the
    // screen's centre. With no primary screen the window stays where Qt puts it.
    if (QScreen *s = QApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TFormSplash::MostraProgresso(const QString &texto)
{
    // A copy of the text is changed, turning each "\r\n" pair into a single "\n"; the caller's
    // string is left as it was.
    progresso->setText(QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // repaint() paints straight away rather than queuing an update. During start-up the event loop
    // is not yet processing paint events, so a queued update would not show.
    progresso->repaint();
}

void TFormSplash::MostraSistema(const QString &texto)
{
    sistema->setText(texto);
    sistema->repaint();
}

QString TFormSplash::Progresso() const { return progresso->text(); }
QString TFormSplash::Sistema() const { return sistema->text(); }
