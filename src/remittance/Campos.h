#pragma once
// Fields of the layouts that complete values without trimming them (CompletaZeros,
// CompletaBrancos). A value longer than its field is cut to its leftmost characters: written whole,
// it would push every later field out of the place the bank reads it, and the bank would refuse or
// misread the whole record.

#include "remittance/Formatting.h"

namespace remittance::campos {

// Zeros in front up to n, the value otherwise as delivered (amounts and dates: digits that fit).
inline QString Z(const QString &text, int n) {
    return CampoZ(text, n, true);
}
// Blanks behind up to n, the value otherwise as delivered.
inline QString B(const QString &text, int n) {
    return CompletaBrancos(text, n).left(n);
}
// Names and addresses as the bank prints them: the first n characters upper-cased, completed with
// blanks, accents replaced.
inline QString U(const QString &text, int n) {
    return CampoU(text, n);
}
inline QString Zeros(int n) {
    return QString(n, u'0');
}

} // namespace remittance::campos
