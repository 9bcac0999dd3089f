#pragma once
// The short forms the cooperative banks' and the CNAB 240 position tables are written in: Z n zeros
// in front, B n blanks behind (neither trims nor cuts, so the record writer refuses a value longer
// than its field), U n a name or address as the bank reads it.

#include "remittance/Formatting.h"

namespace remittance::layouts::notation {

// Zeros in front up to n; never trimmed, never cut (amounts and dates: digits that fit).
inline QString Z(const QString &text, int n) {
    return CampoZ(text, n, false);
}
// Blanks behind up to n; never trimmed, never cut.
inline QString B(const QString &text, int n) {
    return CompletaBrancos(text, n);
}
// The first n characters upper-cased, completed with blanks, accents replaced.
inline QString U(const QString &text, int n) {
    return CampoU(text, n);
}
inline QString zeros(int n) {
    return QString(n, u'0');
}

} // namespace remittance::layouts::notation
