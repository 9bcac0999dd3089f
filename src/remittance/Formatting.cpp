#include "remittance/Formatting.h"

#include "platform/Values.h"

#include <algorithm>
#include <cmath>

namespace remittance {

namespace {

// Blanks and control characters, as the trimming of the host's language counts them.
bool isTrimmed(QChar c) {
    return c.unicode() <= 0x20;
}

QString trimmed(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

struct Replacement {
    char16_t from;
    char16_t to; // a blank for symbols a bank would refuse
};

constexpr char16_t blank = u' ';

// clang-format off
constexpr Replacement replacements[] = {
    {0x00C0, u'A'}, {0x00C1, u'A'}, {0x00C2, u'A'}, {0x00C3, u'A'}, {0x00C4, u'A'}, {0x00C5, u'A'},
    {0x00C6, u'A'},
    {0x00E0, u'a'}, {0x00E1, u'a'}, {0x00E2, u'a'}, {0x00E3, u'a'}, {0x00E4, u'a'}, {0x00E5, u'a'},
    {0x00E6, u'a'}, {0x00A6, u'a'}, {0x00AA, u'a'},
    {0x00C7, u'C'},
    {0x00E7, u'c'}, {0x00A2, u'c'},
    {0x00C8, u'E'}, {0x00C9, u'E'}, {0x00CA, u'E'}, {0x00CB, u'E'},
    {0x00E8, u'e'}, {0x00E9, u'e'}, {0x00EA, u'e'}, {0x00EB, u'e'},
    {0x00CC, u'I'}, {0x00CD, u'I'}, {0x00CE, u'I'}, {0x00CF, u'I'}, {0x00A1, u'I'},
    {0x00EC, u'i'}, {0x00ED, u'i'}, {0x00EE, u'i'}, {0x00EF, u'i'},
    {0x00D2, u'O'}, {0x00D3, u'O'}, {0x00D4, u'O'}, {0x00D5, u'O'}, {0x00D6, u'O'}, {0x00D8, u'O'},
    {0x00F2, u'o'}, {0x00F3, u'o'}, {0x00F4, u'o'}, {0x00F5, u'o'}, {0x00F6, u'o'}, {0x00F8, u'o'},
    {0x00A7, u'o'}, {0x00B0, u'o'}, {0x00BA, u'o'},
    {0x00D9, u'U'}, {0x00DA, u'U'}, {0x00DB, u'U'},
    {0x00F9, u'u'}, {0x00FA, u'u'}, {0x00FB, u'u'}, {0x00B5, u'u'},
    {0x00DD, u'Y'}, {0x0178, u'Y'},
    {0x00FD, u'y'}, {0x00FF, u'y'}, {0x00A5, u'y'},
    {0x00D1, u'N'}, {0x00F1, u'n'}, {0x00D0, u'D'}, {0x00DF, u'b'}, {0x00B2, u'2'}, {0x00B3, u'3'},
    {0x0152, u'R'}, {0x0153, u'S'}, {0x0160, u'S'}, {0x017D, u'Z'}, {0x017E, u'z'}, {0x0192, u'f'},
    {0x0022, blank}, {0x0027, blank}, {0x00A3, blank}, {0x00A4, blank}, {0x00A9, blank},
    {0x00AC, blank}, {0x00B1, blank}, {0x00B6, blank}, {0x00BC, blank}, {0x00BD, blank},
    {0x00BE, blank}, {0x00BF, blank}, {0x00DE, blank}, {0x00F7, blank}, {0x00FE, blank},
    {0x201D, blank}, {0x2020, blank}, {0x2021, blank},
};
// clang-format on

bool onlyDigits(const QString &text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The Latin-1 part of the table indexed by the character itself: names and addresses pass here
// for every title of a remittance.
struct Latin1Table {
    char16_t to[256];
    constexpr Latin1Table() : to() {
        for (int c = 0; c < 256; ++c)
            to[c] = char16_t(c);
        for (const Replacement &r : replacements)
            if (r.from < 256) to[r.from] = r.to;
    }
};
constexpr Latin1Table latin1;

QChar replaced(QChar c) {
    if (c.unicode() < 256) return QChar(latin1.to[c.unicode()]);
    for (const Replacement &r : replacements)
        if (r.from == c.unicode()) return QChar(r.to);
    return c;
}

// True when the accent table, or Latin-1 itself, holds every character of `text`.
bool inTable(const QString &text) {
    for (QChar c : text) {
        if (c.unicode() < 256) continue;
        if (std::none_of(std::begin(replacements), std::end(replacements),
                         [c](const Replacement &r) { return r.from == c.unicode(); }))
            return false;
    }
    return true;
}

// A name upper-cased for the bank. A letter whose capital lies outside the bank's 8-bit
// characters (µ → Greek Μ, ƒ → Ƒ) would reach the file as "?": it takes the capital of its
// accent-table letter instead (U, F).
QString upperForBank(const QString &text) {
    const QString upper = text.toUpper();
    if (inTable(upper)) return upper;
    QString result;
    result.reserve(upper.size());
    for (QChar c : text) {
        const QString capital = QString(c).toUpper();
        result += inTable(capital) ? capital : QString(replaced(c)).toUpper();
    }
    return result;
}

} // namespace

QString FormataCampo(const QString &Valor, QChar Tipo, int Tamanho, bool Cortar) {
    QString text = trimmed(Valor);
    const qsizetype missing = Tamanho - text.size();
    if (missing > 0) {
        if (Tipo == u'A')
            text.append(QString(missing, u' '));
        else if (Tipo == u'N')
            text.prepend(QString(missing, u'0'));
    }
    if (Cortar) text.truncate(qMax(Tamanho, 0));
    return text;
}

CampoNumericoInvalido::CampoNumericoInvalido(const QString &valor, int tamanho)
    : platform::Error(QStringLiteral("Valor \"%1\" inválido para um campo numérico de %2 posições.")
                          .arg(valor)
                          .arg(tamanho)),
      valor(valor), tamanho(tamanho) {}

QString ZerosNumerico(const QString &Valor, int Tamanho) {
    if (Valor.size() > Tamanho || !onlyDigits(Valor)) throw CampoNumericoInvalido(Valor, Tamanho);
    return CompletaZeros(Valor, Tamanho);
}

QString CampoNumerico(const QString &Valor, int Tamanho) {
    const QString text = trimmed(Valor);
    if (text.size() > Tamanho || !onlyDigits(text)) throw CampoNumericoInvalido(Valor, Tamanho);
    return CompletaZeros(text, Tamanho);
}

namespace {
thread_local const QString *colunaLida = nullptr;

bool colunaDeValorOuData() {
    return colunaLida &&
           (colunaLida->startsWith(QLatin1String("VALOR")) || colunaLida->startsWith(QLatin1String("DATA_")));
}
} // namespace

void ColunaLida(const QString *coluna) {
    colunaLida = coluna;
}

QString CampoN(const QString &Valor, int Tamanho) {
    return colunaDeValorOuData() ? CampoNumerico(Valor, Tamanho) : FormataCampo(Valor, u'N', Tamanho, true);
}

QString CampoU(const QString &Valor, int Tamanho) {
    return CompletaBrancos(RemoveAcentos(upperForBank(Valor)).left(Tamanho), Tamanho);
}

QString CampoZ(const QString &Valor, int Tamanho, bool Cortar) {
    if (colunaDeValorOuData()) return ZerosNumerico(Valor, Tamanho);
    return Cortar ? CompletaZeros(Valor, Tamanho).left(Tamanho) : CompletaZeros(Valor, Tamanho);
}

QString CompletaBrancos(const QString &Valor, int Tamanho) {
    return Valor.size() >= Tamanho ? Valor : Valor + QString(Tamanho - Valor.size(), u' ');
}

QString CompletaZeros(const QString &Valor, int Tamanho) {
    return Valor.size() >= Tamanho ? Valor : QString(Tamanho - Valor.size(), u'0') + Valor;
}

QString Espacos(int N) {
    return N > 0 ? QString(N, u' ') : QString();
}

QString RemoveAcentos(const QString &Texto) {
    // Most names are plain ASCII already: no copy for them.
    qsizetype first = 0;
    while (first < Texto.size() && replaced(Texto[first]) == Texto[first])
        ++first;
    if (first == Texto.size()) return Texto;
    QString result = Texto;
    for (QChar *c = result.data() + first, *end = result.data() + result.size(); c != end; ++c)
        *c = replaced(*c);
    return result;
}

QString SomenteNumeros(const QString &Texto) {
    QString result;
    result.reserve(Texto.size());
    for (QChar c : Texto)
        if (c >= u'0' && c <= u'9') result.append(c);
    return result;
}

double ArredondaCasas(int Casas, double Valor) {
    // Beyond 15 decimals a double has no digits left to round; scaling further would overflow.
    if (Casas > 15 || !std::isfinite(Valor)) return Valor;
    // The value as the double holds it, scaled and rounded to the nearest integer, a half to the
    // even one (the default rounding mode): the bank's layout was agreed on this rounding, so a sum
    // such as 2.345 + 0.1 (held as 2.4450000000000003) goes up, where the decimal rounding of
    // platform::RoundHalfEven would take it for an exact half.
    const double escala = std::pow(10.0, qMax(Casas, 0));
    return std::nearbyint(Valor * escala) / escala;
}

void SeparaTexto(QChar Separador, const QString &Texto, QStringList &Lista) {
    Lista.clear();
    if (!Texto.contains(Separador)) {
        Lista.append(Texto);
        return;
    }
    qsizetype start = 0;
    for (qsizetype at = Texto.indexOf(Separador); at >= 0; at = Texto.indexOf(Separador, start)) {
        QString piece = trimmed(Texto.mid(start, at - start + 1));
        piece.remove(u'*');
        if (!piece.isEmpty()) Lista.append(piece);
        start = at + 1;
    }
    if (start < Texto.size()) Lista.append(Texto.mid(start));
}

} // namespace remittance
