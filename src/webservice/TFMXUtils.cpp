#include "webservice/TFMXUtils.h"

namespace webservice {

QString TFMXUtils::HexToString(const QString &H) {
    QString out;
    for (int i = 0; i + 1 < H.size(); i += 2) {
        bool ok = false;
        const uint code = H.mid(i, 2).toUInt(&ok, 16);
        out += QChar(char16_t(ok ? code : 0));
    }
    return out.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString &H) {
    QString text = H;
    // Each pass puts at most one character where six were, so the text shortens and the loop ends.
    for (qsizetype at = text.indexOf(QStringLiteral("\\u")); at >= 0;
         at = text.indexOf(QStringLiteral("\\u"))) {
        const QString escape = text.mid(at, 6);
        text.replace(escape, HexToString(escape.mid(2, 4)));
    }
    return text;
}

QString TFMXUtils::RemoveAcento(const QString &AInputString) {
    const QString decomposed = AInputString.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue; // the accent of the letter before
        out += c.unicode() < 128 ? c : QChar(u'?');
    }
    return out;
}

} // namespace webservice
