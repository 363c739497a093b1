/*
 * A framed pair of masked date boxes. When checking is on, the frame filters each box's focus-out
 * event and clears a date that ValidaData rejects. Screens read the dates through Data, where an
 * empty box gives an invalid QDate.
 */
#include "CaixaPeriodo.h"
#include "Validacoes.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

CaixaPeriodo::CaixaPeriodo(const QString &titulo, QWidget *pai, bool confere)
    : QGroupBox(titulo, pai), confereAoSair(confere)
{
    setObjectName(QStringLiteral("gbPeriodo"));
    if (confereAoSair)   // the screen gives it the focus so that the last box is checked
        setFocusPolicy(Qt::StrongFocus);
    auto caixa = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->setFixedWidth(90);
        e->installEventFilter(this);
        return e;
    };
    inicio = caixa("edDataInicio");
    fim = caixa("edDataFim");
    auto *l = new QHBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("De"), this));
    l->addWidget(inicio);
    l->addWidget(new QLabel(QStringLiteral("à"), this));
    l->addWidget(fim);
    l->addStretch(1);
}

QDate CaixaPeriodo::Data(const QLineEdit *caixa)
{
    const QString t = caixa->text().trimmed();
    // An untouched box under the 99/99/9999 mask reads back here as "//", so it is treated as no
    // date rather than an unparsable one.
    return t == QLatin1String("//") ? QDate() : QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

bool CaixaPeriodo::Confere(QLineEdit *caixa)
{
    if (ValidaData(caixa->text(), true, true, false, true))
        return true;
    caixa->clear();
    return false;
}

bool CaixaPeriodo::eventFilter(QObject *o, QEvent *e)
{
    // The event is still passed on, so leaving the box proceeds normally after the check.
    if (confereAoSair && e->type() == QEvent::FocusOut && (o == inicio || o == fim))
        Confere(static_cast<QLineEdit *>(o));
    return QGroupBox::eventFilter(o, e);
}
