#include "erp/NossoNumero.h"

namespace erp::pkg_remessa {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c) {
    return c.unicode() - u'0';
}

QChar digitChar(int value) {
    return QChar(char16_t(u'0' + value));
}

QString digitsOf(const QString &text) {
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (isAsciiDigit(c)) digits += c;
    return digits;
}

// Right-aligned in `width` positions, zero-filled; a longer number keeps all its digits.
QString zeroFilled(const QString &digits, int width) {
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

// Exactly `width` digits: zero-filled on the left, or the rightmost ones of a longer value. Used for
// the fixed-width parts (carteira, agency, posto, code) that sit in front of the number, where a
// wrong width would shift every weight.
QString fitted(const QString &text, int width) {
    return zeroFilled(digitsOf(text), width).right(width);
}

// The usual reading of a módulo 11 remainder: 11 minus the remainder, with 10 and 11 giving 0.
int usualDigit(int remainder) {
    return remainder < 2 ? 0 : 11 - remainder;
}

// Safra's and BIC's reading: remainder 0 gives 1, remainder 1 gives 0, otherwise 11 minus it.
int zeroGivesOneDigit(int remainder) {
    return remainder == 0 ? 1 : remainder == 1 ? 0 : 11 - remainder;
}

// Number + check digit for the banks whose digit is the usual módulo 11 of the number alone.
QString withUsualDigit(const QString &nossoNumero, int width, int maxWeight) {
    const QString digits = digitsOf(nossoNumero);
    if (digits.isEmpty()) return {};
    const QString number = zeroFilled(digits, width);
    return number + digitChar(usualDigit(modulo11(number, maxWeight)));
}

} // namespace

int modulo10(const QString &digits) {
    int sum = 0;
    int weight = 2;
    for (auto it = digits.crbegin(); it != digits.crend(); ++it) {
        if (!isAsciiDigit(*it)) continue;
        const int product = digitValue(*it) * weight;
        sum += product / 10 + product % 10;
        weight = weight == 2 ? 1 : 2;
    }
    return (10 - sum % 10) % 10;
}

int modulo11(const QString &digits, int maxWeight) {
    int sum = 0;
    int weight = 2;
    for (auto it = digits.crbegin(); it != digits.crend(); ++it) {
        if (!isAsciiDigit(*it)) continue;
        sum += digitValue(*it) * weight;
        weight = weight >= maxWeight ? 2 : weight + 1;
    }
    return sum % 11;
}

QString NUMERO_TITULO_BRASIL(const QString &nossoNumero, int tamanhoConvenio) {
    const QString digits = digitsOf(nossoNumero);
    if (digits.isEmpty()) return {};
    if (tamanhoConvenio >= 7 || digits.size() > 11) return zeroFilled(digits, 17);
    const QString number = zeroFilled(digits, 11);
    const int remainder = modulo11(number, 9);
    return number + (remainder == 0 ? u'0' : remainder == 1 ? u'X' : digitChar(11 - remainder));
}

QString NUMERO_TITULO_BANCO_CEF(const QString &carteira, const QString &nossoNumero, bool utilizaCobreBemX) {
    const QString digits = digitsOf(nossoNumero);
    if (digits.isEmpty()) return {};
    const QString number = zeroFilled(digits, 15).right(15);
    if (utilizaCobreBemX) return number;
    QString modalidade;
    if (digits.size() > 15) {
        modalidade = zeroFilled(digits.left(digits.size() - 15), 2).right(2);
    } else {
        const QString wallet = carteira.trimmed().toUpper();
        const bool unregistered = wallet == u"SR" || wallet.startsWith(u'2');
        modalidade = unregistered ? QStringLiteral("24") : QStringLiteral("14");
    }
    return number + digitChar(usualDigit(modulo11(modalidade + number, 9)));
}

QString NUMERO_TITULO_BRADESCO(const QString &carteira, const QString &nossoNumero) {
    const QString digits = digitsOf(nossoNumero);
    if (digits.isEmpty()) return {};
    const QString number = zeroFilled(digits, 11);
    const int remainder = modulo11(fitted(carteira, 2) + number, 7);
    return number + (remainder == 0 ? u'0' : remainder == 1 ? u'P' : digitChar(11 - remainder));
}

QString NUMERO_TITULO_HSBC(const QString &nossoNumero) {
    return withUsualDigit(nossoNumero, 10, 7);
}

QString NUMERO_TITULO_BICBANCO(const QString &agencia, const QString &nossoNumero) {
    const QString digits = digitsOf(nossoNumero);
    if (digits.isEmpty()) return {};
    const QString number = zeroFilled(digits, 6);
    return number + digitChar(zeroGivesOneDigit(modulo11(digitsOf(agencia) + number, 9)));
}

QString NUMERO_TITULO_UNIBANCO(const QString &nossoNumero) {
    return withUsualDigit(nossoNumero, 10, 9);
}

QString NUMERO_TITULO_SAFRA(const QString &nossoNumero) {
    const QString digits = digitsOf(nossoNumero);
    if (digits.isEmpty()) return {};
    const QString number = zeroFilled(digits, 8);
    return number + digitChar(zeroGivesOneDigit(modulo11(number, 9)));
}

QString NUMERO_TITULO_RURAL(const QString &identificacao, const QString &nossoNumero7) {
    Q_UNUSED(identificacao);
    const QString digits = digitsOf(nossoNumero7);
    if (digits.isEmpty()) return {};
    const QString number = zeroFilled(digits, 7);
    return number + digitChar(modulo10(number));
}

QString NUMERO_TITULO_CITIBANK(const QString &nossoNumero) {
    return withUsualDigit(nossoNumero, 11, 9);
}

QString NUMERO_TITULO_SANTANDER(const QString &nossoNumero) {
    return withUsualDigit(nossoNumero, digitsOf(nossoNumero).size() <= 7 ? 7 : 12, 9);
}

QString NUMERO_TITULO_SICREDI(const QString &agencia, const QString &posto, const QString &cedente,
                              const QString &nossoNumero) {
    const QString digits = digitsOf(nossoNumero);
    if (digits.isEmpty()) return {};
    const QString number = zeroFilled(digits, 8);
    const QString base = fitted(agencia, 4) + fitted(posto, 2) + fitted(cedente, 5) + number;
    return number + digitChar(usualDigit(modulo11(base, 9)));
}

QString NUMERO_TITULO_KOBOLD(const QString &numero) {
    const QString digits = digitsOf(numero);
    if (digits.isEmpty()) return {};
    return QString(digitChar(modulo10(digits)));
}

QString FORMATA_CODIGO_CEDENTE(int codigoBanco, const QString &codigoCedenteComDigito) {
    const QString text = codigoCedenteComDigito.trimmed();
    if (text.isEmpty()) return {};
    const qsizetype dash = text.lastIndexOf(u'-');
    if (codigoBanco == 748) {
        QString code = digitsOf(dash >= 0 ? text.left(dash) : text);
        if (dash < 0 && code.size() > 5) code.chop(1);
        return zeroFilled(code, 5).right(5);
    }
    if (dash >= 0) return text.left(dash).trimmed() + u'-' + text.mid(dash + 1).trimmed();
    if (text.size() < 2) return text;
    return text.left(text.size() - 1) + u'-' + text.right(1);
}

QString FORMATA_DATA_REMESSA(int codigoBanco, const QDate &data) {
    if (!data.isValid()) return {};
    return data.toString(codigoBanco == 748 ? QStringLiteral("yyyyMMdd") : QStringLiteral("ddMMyy"));
}

} // namespace erp::pkg_remessa

namespace erp {

QString nossoNumeroImpresso(int banco, const NossoNumeroTitulo &t) {
    namespace pr = pkg_remessa;
    const QString &n = t.numero;
    const QString nOuZero = n.trimmed().isEmpty() ? QStringLiteral("0") : n;
    // The ERP's "." placeholder means no number yet.
    const QString nOuZeroPonto = n.trimmed().isEmpty() || n.trimmed() == u"." ? QStringLiteral("0") : n;
    switch (banco) {
    case 1:
        return pr::NUMERO_TITULO_BRASIL(nOuZero, int(t.codigoEmpresaBanco.trimmed().size()));
    case 104:
        return pr::NUMERO_TITULO_BANCO_CEF(t.carteira, nOuZero, t.utilizaCobreBemX);
    case 237:
    case 633:
    case 229:
        return pr::NUMERO_TITULO_BRADESCO(t.carteira, n);
    case 653: {
        const QString b = pr::NUMERO_TITULO_BRADESCO(t.carteira, n);
        return (b.isNull() ? QStringLiteral(" ") : b).rightJustified(12, u' ');
    }
    case 246:
        return t.bancoTitulo == 237 ? pr::NUMERO_TITULO_BRADESCO(t.carteiraImpressao, n) : QString();
    case 348:
        return pr::NUMERO_TITULO_BRADESCO(t.carteiraImpressao, n);
    case 224:
        return t.bancoTitulo == 237 ? pr::NUMERO_TITULO_BRADESCO(t.carteira, n) : nOuZeroPonto;
    case 399:
        return pr::NUMERO_TITULO_HSBC(n);
    case 637:
        return pr::NUMERO_TITULO_HSBC(nOuZero);
    case 320:
        return u'0' + pr::NUMERO_TITULO_BICBANCO(t.agencia, n);
    case 707:
        return pr::NUMERO_TITULO_BRADESCO(t.variacao, n);
    case 409:
        return pr::NUMERO_TITULO_UNIBANCO(nOuZero);
    case 422:
        return pr::NUMERO_TITULO_SAFRA(nOuZero);
    case 453: // the last 7 characters (all of a shorter number)
        return pr::NUMERO_TITULO_RURAL(t.identificacao, n.trimmed().isEmpty() ? nOuZero : n.right(7));
    case 745:
        return pr::NUMERO_TITULO_CITIBANK(nOuZero);
    case 353:
    case 33:
    case 4:
        return pr::NUMERO_TITULO_SANTANDER(nOuZero);
    case 748:
        return pr::NUMERO_TITULO_SICREDI(t.agencia, t.posto, t.cedente, n);
    default:
        return nOuZeroPonto;
    }
}

} // namespace erp
