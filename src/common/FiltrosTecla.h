#pragma once
#include <QChar>
#include <QMetaType>

// Key filters of edit fields: which characters a field accepts while the user types
// or pastes. The decision functions take one character and return it, or the null
// character when it is refused; FiltrosEdicao.h attaches them to a QLineEdit.

// Control characters that take part in the decisions.
namespace Tecla {
inline constexpr QChar CtrlC{3};
inline constexpr QChar Backspace{8};
inline constexpr QChar Enter{13};
inline constexpr QChar CtrlV{22};
inline constexpr QChar CtrlX{24};
} // namespace Tecla

// The data type of the column behind a field.
enum class TipoCampo {
    Texto,   // text columns
    Inteiro, // small, regular, auto-increment and large integers
    Decimal, // float, currency, decimal
    Outro    // dates, memos, fixed-length text, blobs: every key passes
};
TipoCampo TipoCampoDe(QMetaType tipo);

// Digits, Backspace, Enter, Ctrl+C/V/X always pass; text fields also take the blank,
// ! # $ % & ( ) * + , - . / ; = ? [ \ ] _ @, the letters A-Z a-z, ´ and
// À Á Ã Ç É Í Ó Ú à á ã ç é í ó õ ú; integer fields also "-"; decimal fields also
// "," "-" "."; other fields take every key.
QChar FiltraTecla(TipoCampo tipo, QChar tecla);
// Digits, Backspace and Enter pass; Ctrl+C/V/X only with 'permiteCopia'; "," unless
// 'bloqueiaVirgula'; "-" unless 'bloqueiaMenos'; "." only with 'permitePonto'.
QChar FiltraTeclaNumerica(QChar tecla, bool bloqueiaVirgula, bool bloqueiaMenos, bool permitePonto, bool permiteCopia);
