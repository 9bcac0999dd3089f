#pragma once
// The text routines every remittance layout writes its fields with. A bank reads each field at a
// fixed position, so these decide alignment, padding and cutting of every value in the file; they
// keep the exact behaviour the banks' files were validated against, quirks included.

#include "platform/Errors.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace remittance {

// Trims blanks and control characters, then pads to Tamanho: Tipo 'A' appends blanks (left-aligned),
// Tipo 'N' prepends zeros (right-aligned); any other Tipo pads nothing. With Cortar the first Tamanho
// characters are kept, so a long number loses its rightmost digits. Non-digits and case are kept.
QString FormataCampo(const QString &Valor, QChar Tipo, int Tamanho, bool Cortar);

// A numeric field given anything but digits (a sign, a decimal point, an exponent, a letter) or more
// digits than it holds: written, the bank would read a different number. The generator adds the
// row and, where it knows it, the column.
class CampoNumericoInvalido : public platform::Error {
public:
    CampoNumericoInvalido(const QString &valor, int tamanho);
    QString valor;
    int tamanho;
    QString coluna; // empty until the generator names it
};

// Valor, trimmed of blanks and control characters, right-aligned and zero-filled to Tamanho; raises
// CampoNumericoInvalido when what is left is not all digits or longer than Tamanho.
QString CampoNumerico(const QString &Valor, int Tamanho);

// Zeros up to Tamanho followed by Valor, which must be digits only (no trimming) and fit in
// Tamanho; raises CampoNumericoInvalido otherwise.
QString ZerosNumerico(const QString &Valor, int Tamanho);

// The numeric fields of the layouts' shorthands. A value read from an amount or a date column
// (VALOR…, DATA_…) must be digits that fit: a sign, a point or a lost digit would make it another
// amount or another day at the bank, so it raises CampoNumericoInvalido. Any other value is written
// as the layouts always wrote it (their numbers, portfolios and codes may be cut on purpose to the
// first characters the bank reads). CampoN is FormataCampo 'N' with Cortar; CampoZ zeros in front,
// fitted to Tamanho when Cortar.
QString CampoN(const QString &Valor, int Tamanho);
QString CampoZ(const QString &Valor, int Tamanho, bool Cortar);
// A name or address as the bank prints it: upper-cased, accents replaced, the first Tamanho
// characters, completed with blanks. Cut after upper-casing: a letter whose capital is two letters
// ("ß" → "SS") never pushes the field past its width.
QString CampoU(const QString &Valor, int Tamanho);

// The column the generator being run read last, so the numeric fields know where a value came
// from; nullptr outside a generator.
void ColunaLida(const QString *coluna);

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

// Valor rounded to Casas decimals: Valor × 10^Casas as the double holds it, to the nearest integer,
// an exact half to the even one, then divided back.
double ArredondaCasas(int Casas, double Valor);

// Splits Texto after each Separador (which stays at the end of its piece). Each piece ending in a
// separator is trimmed and cleared of "*" and kept unless empty; the rest after the last separator
// is kept as it is unless empty. Without any separator Texto is the only item, even when empty.
void SeparaTexto(QChar Separador, const QString &Texto, QStringList &Lista);

} // namespace remittance
