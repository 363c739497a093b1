#include "FiltrosTecla.h"
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QString>
#include <functional>

namespace {

bool SempreAceita(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == Tecla::Backspace || c == Tecla::Enter || c == Tecla::CtrlC
           || c == Tecla::CtrlV || c == Tecla::CtrlX;
}

bool AceitaEmTexto(QChar c)
{
    static const QString simbolos = QStringLiteral(" !#$%&()*+,-./;=?[\\]_@´ÀÁÃÇÉÍÓÚàáãçéíóõú");
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || simbolos.contains(c);
}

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
        if (alvo != edit || (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride))
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->matches(QKeySequence::Copy) || tecla->matches(QKeySequence::Cut)
            || tecla->matches(QKeySequence::Paste)) {
            if (permiteCopia)
                return false;
            tecla->accept();
            return evento->type() == QEvent::KeyPress; // the override is accepted: no shortcut runs
        }
        if (evento->type() != QEvent::KeyPress)
            return false;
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
            if (!decisao(c).isNull())
                limpo += c;
            else if (i < edit->cursorPosition())
                --cursor;
        }
        if (limpo == texto)
            return;
        edit->setText(limpo);
        edit->setCursorPosition(cursor);
    }

    QLineEdit *edit;
    Decisao decisao;
    bool permiteCopia;
};

} // namespace

TipoCampo TipoCampoDe(QMetaType tipo)
{
    switch (tipo.id()) {
    case QMetaType::QString:
        return TipoCampo::Texto;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TipoCampo::Inteiro;
    case QMetaType::Float:
    case QMetaType::Double:
        return TipoCampo::Decimal;
    default:
        return TipoCampo::Outro;
    }
}

QChar FiltraTecla(TipoCampo tipo, QChar tecla)
{
    bool aceita = false;
    switch (tipo) {
    case TipoCampo::Texto:
        aceita = SempreAceita(tecla) || AceitaEmTexto(tecla);
        break;
    case TipoCampo::Inteiro:
        aceita = SempreAceita(tecla) || tecla == u'-';
        break;
    case TipoCampo::Decimal:
        aceita = SempreAceita(tecla) || tecla == u',' || tecla == u'-' || tecla == u'.';
        break;
    case TipoCampo::Outro:
        aceita = true;
        break;
    }
    return aceita ? tecla : QChar();
}

QChar FiltraTeclaNumerica(QChar tecla, bool bloqueiaVirgula, bool bloqueiaMenos, bool permitePonto, bool permiteCopia)
{
    bool aceita;
    if ((tecla >= u'0' && tecla <= u'9') || tecla == Tecla::Backspace || tecla == Tecla::Enter)
        aceita = true;
    else if (tecla == Tecla::CtrlC || tecla == Tecla::CtrlV || tecla == Tecla::CtrlX)
        aceita = permiteCopia;
    else if (tecla == u',')
        aceita = !bloqueiaVirgula;
    else if (tecla == u'-')
        aceita = !bloqueiaMenos;
    else if (tecla == u'.')
        aceita = permitePonto;
    else
        aceita = false;
    return aceita ? tecla : QChar();
}

void AnexaFiltraTecla(QLineEdit *edit, TipoCampo tipo)
{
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
