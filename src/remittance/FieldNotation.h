#pragma once
// The notation the Itaú and Safra layouts write their fields in. These layouts complete values
// without trimming them; a value longer than its field would push every later field out of the place
// the bank reads it, so each value is also fitted to its field, its leftmost characters kept as the
// formatting routine keeps them.

#include "remittance/Formatting.h"

#include <QString>

namespace remittance::notation {

// Z n: zeros in front (CompletaZeros), fitted to the field (amounts and dates: digits that fit).
inline QString Z(const QString &text, int n) {
    return CampoZ(text, n, true);
}
// B n: blanks behind (CompletaBrancos), fitted to the field.
inline QString B(const QString &text, int n) {
    return CompletaBrancos(text, n).left(n);
}
// F n: FormataCampo with 'N': trimmed, right-aligned, zero-filled, leftmost n characters kept
// (amounts and dates: digits that fit).
inline QString F(const QString &text, int n) {
    return CampoN(text, n);
}
// U n: names and addresses: the first n characters upper-cased, blank-completed, accents replaced.
inline QString U(const QString &text, int n) {
    return CampoU(text, n);
}
inline QString Zeros(int n) {
    return QString(n, u'0');
}

} // namespace remittance::notation
