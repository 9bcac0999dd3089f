#pragma once
// Text helpers of the boleto web-service exchange.

#include <QString>

namespace webservice {

class TFMXUtils {
public:
    // Reads `H` two hexadecimal digits at a time, each pair the character of that code; the first
    // character of the result is dropped and at most the next 100 are kept. A pair that is not
    // hexadecimal reads as 0.
    static QString HexToString(const QString &H);
    // Every "\u" escape of the text replaced by HexToString of its four digits, so "\u00e1" becomes
    // "á" (only the low byte of the code survives: "\u20ac" becomes the character 0xAC).
    static QString ReplaceHexToString(const QString &H);
    // Accented letters without their accents; any other character outside US-ASCII becomes "?".
    static QString RemoveAcento(const QString &AInputString);
};

} // namespace webservice
