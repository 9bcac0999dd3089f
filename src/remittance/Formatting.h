#pragma once
// The text routines every remittance layout writes its fields with. A bank reads each field at a
// fixed position, so these decide alignment, padding and cutting of every value in the file; they
// keep the exact behaviour the banks' files were validated against, quirks included.

#include <QChar>
#include <QString>
#include <QStringList>

namespace remittance {

// Trims blanks and control characters, then pads to Tamanho: Tipo 'A' appends blanks (left-aligned),
// Tipo 'N' prepends zeros (right-aligned); any other Tipo pads nothing. With Cortar the first Tamanho
// characters are kept, so a long number loses its rightmost digits. Non-digits and case are kept.
QString FormataCampo(const QString &Valor, QChar Tipo, int Tamanho, bool Cortar);

// Valor followed by blanks up to Tamanho; never trimmed, never cut.
QString CompletaBrancos(const QString &Valor, int Tamanho);

// Zeros up to Tamanho followed by Valor; never trimmed, never cut.
QString CompletaZeros(const QString &Valor, int Tamanho);

// N blanks; empty for N <= 0.
QString Espacos(int N);

// Accented letters and a few symbols replaced by plain letters or a blank, so names and addresses
// reach the bank in the characters its systems accept. Ü and ü pass through unchanged.
QString RemoveAcentos(const QString &Texto);

// The digits "0" to "9" of Texto, in order.
QString SomenteNumeros(const QString &Texto);

// Valor rounded to Casas decimals, an exact half going to the even neighbour.
double ArredondaCasas(int Casas, double Valor);

// Splits Texto after each Separador (which stays at the end of its piece). Each piece ending in a
// separator is trimmed and cleared of "*" and kept unless empty; the rest after the last separator
// is kept as it is unless empty. Without any separator Texto is the only item, even when empty.
void SeparaTexto(QChar Separador, const QString &Texto, QStringList &Lista);

} // namespace remittance
