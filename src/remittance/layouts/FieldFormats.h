#pragma once
// The shorthands the layouts' position tables are written with: each field of a record is one of
// these over a column of the remittance.

#include "remittance/Formatting.h"

namespace remittance::layouts::fields {

// Right-aligned, zero-filled, leftmost n characters kept (amounts and dates: digits that fit).
inline QString N(const QString &text, int n) {
    return CampoN(text, n);
}
// Left-aligned, blank-filled, leftmost n characters kept.
inline QString A(const QString &text, int n) {
    return FormataCampo(text, u'A', n, true);
}
// Names and addresses as the banks read them: upper-cased, fitted to the field, accents replaced.
inline QString Cleaned(const QString &text, int n) {
    return RemoveAcentos(A(text.toUpper(), n));
}
inline QString Zeros(int n) {
    return QString(n, u'0');
}

} // namespace remittance::layouts::fields
