/*
 * Attaches character filters to QLineEdit fields. Each filter object is parented to its edit and
 * dies with it. It checks every typed key against a decision function, which returns the character
 * or null. It also rewrites text changed by the user, for example by pasting, so refused
 * characters are dropped. Without permiteCopia it also blocks the copy, cut and paste shortcuts,
 * the context menu and drag and drop.
 */
#include "FiltrosEdicao.h"
#include "Mascaras.h"
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <functional>

namespace {

using Decisao = std::function<QChar(QChar)>;

// Attached to a QLineEdit: refuses typed keys by the decision, and removes refused
// characters from text the user pastes or drops (the edit's textEdited signal, which
// text set by the program does not raise).
class FiltroEdicao : public QObject
{
public:
    FiltroEdicao(QLineEdit *edit, Decisao decisao, bool permiteCopia)
        : QObject(edit), edit(edit), decisao(std::move(decisao)), permiteCopia(permiteCopia)
    {
        edit->installEventFilter(this);
        QObject::connect(edit, &QLineEdit::textEdited, this, [this](const QString &t) { Limpa(t); });
        if (!permiteCopia) {
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            edit->setDragEnabled(false);
            edit->setAcceptDrops(false);
        }
    }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        // The filter acts only on key presses and on the ShortcutOverride event that Qt sends
        // before resolving shortcuts.
        if (alvo != edit || (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride))
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->matches(QKeySequence::Copy) || tecla->matches(QKeySequence::Cut)
            || tecla->matches(QKeySequence::Paste)) {
            if (permiteCopia)
                return false;
            tecla->accept();
            // Accepting ShortcutOverride stops Qt from running the shortcut as a shortcut. The key
            // then comes back as a KeyPress, which returning true swallows.
            return evento->type() == QEvent::KeyPress; // the override is accepted: no shortcut runs
        }
        if (evento->type() != QEvent::KeyPress)
            return false;
        // Control characters such as Backspace or Ctrl+A always reach the edit. One refused
        // printable character swallows the whole key.
        for (const QChar c : tecla->text())
            if (!Controle(c) && decisao(c).isNull())
                return true;
        return false;
    }

private:
    static bool Controle(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

    void Limpa(const QString &texto)
    {
        QString limpo;
        int cursor = edit->cursorPosition();
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            // Unlike the key path, this path passes every character, control ones included, to the
            // decision. Each refused character before the cursor moves the cursor back by one. For
            // example "12a3" with the cursor at 4 becomes "123" with the cursor at 3.
            if (!decisao(c).isNull())
                limpo += c;
            else if (i < edit->cursorPosition())
                --cursor;
        }
        if (limpo == texto)
            return;
        // setText does not emit textEdited, so this rewrite does not call Limpa again.
        edit->setText(limpo);
        edit->setCursorPosition(cursor);
    }

    QLineEdit *edit;
    Decisao decisao;
    bool permiteCopia;
};

} // namespace

void AnexaFiltraTecla(QLineEdit *edit, TipoCampo tipo)
{
    // Outro fields accept every key, so no filter is attached to them.
    if (!edit || tipo == TipoCampo::Outro)
        return;
    new FiltroEdicao(edit, [tipo](QChar c) { return FiltraTecla(tipo, c); }, true);
}

void AnexaFiltraTeclaNumerica(QLineEdit *edit, bool bloqueiaVirgula, bool bloqueiaMenos, bool permitePonto,
                              bool permiteCopia)
{
    if (!edit)
        return;
    new FiltroEdicao(
        edit,
        [=](QChar c) { return FiltraTeclaNumerica(c, bloqueiaVirgula, bloqueiaMenos, permitePonto, permiteCopia); },
        permiteCopia);
}

void AnexaFiltraTeclaTelefone(QLineEdit *edit)
{
    if (!edit)
        return;
    new FiltroEdicao(
        edit,
        [](QChar c) { return c == QLatin1Char(' ') ? c : FiltraTeclaNumerica(c, true, true, false, true); },
        true);
}

void DefineMascara(QLineEdit *edit, const QString &mascara)
{
    if (edit)
        edit->setInputMask(MascaraQt(mascara));
}
