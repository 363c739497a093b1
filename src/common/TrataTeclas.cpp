#include "TrataTeclas.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

TrataTeclas::TrataTeclas(QObject *parent) : QObject(parent) {}

namespace {
// The toolkit's own dialogs (files, colours, fonts, one-line questions, message
// boxes) keep their keys: Enter accepts them.
bool dialogoPadrao(const QWidget *janela)
{
    return qobject_cast<const QFileDialog *>(janela) || qobject_cast<const QColorDialog *>(janela)
           || qobject_cast<const QFontDialog *>(janela) || qobject_cast<const QInputDialog *>(janela)
           || qobject_cast<const QMessageBox *>(janela);
}
} // namespace

TrataTeclas::Controle TrataTeclas::Classifica(const QWidget *foco)
{
    if (qobject_cast<const QPlainTextEdit *>(foco) || qobject_cast<const QTextEdit *>(foco))
        return Controle::Memo;
    if (qobject_cast<const QCheckBox *>(foco) || qobject_cast<const QRadioButton *>(foco))
        return Controle::Marcacao;
    if (qobject_cast<const QAbstractButton *>(foco))
        return Controle::Botao;
    // A cell editor belongs to its grid.
    for (const QWidget *w = foco; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return Controle::Grade;
        if (w->isWindow())
            break;
    }
    const QWidget *dono = foco->parentWidget();
    if (qobject_cast<const QLineEdit *>(foco) || qobject_cast<const QComboBox *>(foco)
        || qobject_cast<const QAbstractSpinBox *>(foco) || qobject_cast<const QComboBox *>(dono)
        || qobject_cast<const QAbstractSpinBox *>(dono))
        return Controle::Campo;
    return Controle::Outro;
}

// Tab (or Shift+Tab) handled by the window, or the MDI child window, that holds the
// field: the focus moves through the chain as Tab moves it, without the field
// getting a chance to use the key itself (a date box would walk its sections).
void TrataTeclas::proximo(QWidget *foco, bool avancar)
{
    QWidget *alvo = foco;
    while (alvo->parentWidget() && !alvo->isWindow() && alvo->windowType() != Qt::SubWindow)
        alvo = alvo->parentWidget();
    QKeyEvent tab(QEvent::KeyPress, avancar ? Qt::Key_Tab : Qt::Key_Backtab,
                  avancar ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(alvo, &tab);
}

bool TrataTeclas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    QWidget *foco = QApplication::focusWidget();
    if (!foco || objeto != foco || foco->window()->windowType() == Qt::Popup || dialogoPadrao(foco->window()))
        return false;
    auto *k = static_cast<QKeyEvent *>(evento);
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool baixo = k->key() == Qt::Key_Down;
    const bool cima = k->key() == Qt::Key_Up;
    if (!enter && !baixo && !cima)
        return false;

    switch (Classifica(foco)) {
    case Controle::Memo:
    case Controle::Marcacao:
        return false;
    case Controle::Botao: {
        // Qt clicks auto-default buttons (in dialogs) by itself.
        auto *botao = qobject_cast<QAbstractButton *>(foco);
        auto *pb = qobject_cast<QPushButton *>(foco);
        if (!enter || (pb && pb->autoDefault()))
            return false;
        botao->click();
        return true;
    }
    case Controle::Grade:
        if (!enter)
            return false;
        {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(foco, &tab);
        }
        return true;
    case Controle::Campo:
        proximo(foco, !cima);
        return true;
    case Controle::Outro:
        if (!enter)
            return false;
        proximo(foco, true);
        return true;
    }
    return false;
}
