/*
 * Implements the per-character acceptance rules for edit fields. TipoCampoDe maps a column's
 * QMetaType to a TipoCampo, and FiltraTecla or FiltraTeclaNumerica then returns the character, or
 * a null QChar when it is refused.
 */
#include "FiltrosTecla.h"
#include <QString>

namespace {

bool SempreAceita(QChar c)
{
    // Digits and the five control keys pass in every field type that applies filtering.
    return (c >= u'0' && c <= u'9') || c == Tecla::Backspace || c == Tecla::Enter || c == Tecla::CtrlC
           || c == Tecla::CtrlV || c == Tecla::CtrlX;
}

bool AceitaEmTexto(QChar c)
{
    static const QString simbolos = QStringLiteral(" !#$%&()*+,-./;=?[\\]_@´ÀÁÃÇÉÍÓÚàáãçéíóõú");
    const char16_t u = c.unicode();
    // Letters count only in ASCII A-Z and a-z. Accented letters must be in the symbol list, so
    // 'ê', which is not there, is refused.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || simbolos.contains(c);
}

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
    // Any other type, such as dates or byte arrays, maps to Outro, so its field accepts every key.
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
    // The tests run in order, so digits, Backspace and Enter pass regardless of the flags. Any
    // character not named here is refused.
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
