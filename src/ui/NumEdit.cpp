#include "ui/NumEdit.h"

#include "platform/Values.h"

#include <algorithm>

namespace ui {

using platform::formatSettings;

double TNumEdit::parseValue(const QString &text) {
    const QChar decimal = formatSettings().decimalSeparator;
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            number += c;
        } else if (c == decimal && !separatorSeen) {
            number += u'.';
            separatorSeen = true;
        }
    }
    const double value = number.toDouble();
    return value != 0 && text.startsWith(u'-') ? -value : value;
}

QString TNumEdit::formatValue(double value, int decimals, bool thousands) {
    QString fixed = QString::number(value, 'f', decimals);
    const bool negative = fixed.startsWith(u'-');
    if (negative) fixed.remove(0, 1);
    QString whole = fixed.section(u'.', 0, 0);
    const QString fraction = decimals > 0 ? fixed.section(u'.', 1, 1) : QString();
    if (thousands)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, formatSettings().thousandSeparator);
    const bool nonZero =
        std::any_of(fixed.begin(), fixed.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    QString out = negative && nonZero ? QStringLiteral("-") : QString();
    out += whole;
    if (decimals > 0) out += formatSettings().decimalSeparator + fraction;
    return out;
}

void TNumEdit::setValue(double value) {
    setText(formatValue(value, decimals_, false));
    if (Focused()) SelectAll();
}

void TNumEdit::setDecimals(int decimals) {
    const double value = Value();
    decimals_ = decimals;
    setValue(value);
}

QString TNumEdit::DisplayText() const {
    return formatValue(Value(), decimals_, ShowSeparator);
}

void TNumEdit::Enter() {
    setText(formatValue(Value(), decimals_, false));
    SelectAll();
}

bool TNumEdit::CheckRange() {
    if (MinValue == 0 && MaxValue == 0) return true;
    const double value = Value();
    if (value >= MinValue && value <= MaxValue) return true;
    if (OnOutOfRange)
        OnOutOfRange();
    else
        beep();
    SelectAll();
    SetFocus();
    return false;
}

void TNumEdit::Exit() {
    if (CheckRange()) platform::Edit::Exit();
}

void TNumEdit::insertAtCaret(QChar key) {
    QString text = Text();
    int caret = std::clamp(SelStart, 0, int(text.size()));
    const int selected = std::clamp(SelLength, 0, int(text.size()) - caret);
    if (key == QChar(8)) {
        if (selected > 0) {
            text.remove(caret, selected);
        } else if (caret > 0) {
            text.remove(caret - 1, 1);
            --caret;
        }
    } else if (key.unicode() >= 32) {
        text.replace(caret, selected, key);
        ++caret;
    }
    SelLength = 0;
    setText(text);
    SelStart = caret;
}

void TNumEdit::TypeKey(QChar key) {
    const QChar decimal = formatSettings().decimalSeparator;
    const QString text = Text();
    const bool allSelected = !text.isEmpty() && SelStart == 0 && SelLength >= int(text.size());

    // 1. Which keys may pass at all.
    if (key == u',' || key == u'.') key = decimal;
    const bool control = key == QChar(3) || key == QChar(8) || key == QChar(22) || key == QChar(24);
    const bool allowed = control || key == u'-' || key == decimal || (key >= u'0' && key <= u'9');
    const bool beforeSign = Value() < 0 && SelStart == 0 && SelLength == 0;
    if (!allowed || (beforeSign && key != u'-') || (key == decimal && decimals_ == 0)) {
        beep();
        return;
    }
    if (key == QChar(3) || key == QChar(22) || key == QChar(24)) return; // clipboard: the renderer's

    // 2. "-" toggles the sign, the caret keeping its place among the digits.
    if (key == u'-' && !allSelected) {
        const double value = Value();
        if (value > 0) {
            const int caret = SelStart;
            setText(u'-' + text);
            SelStart = caret + 1;
        } else if (value < 0) {
            const int caret = SelStart;
            setText(text.mid(1));
            SelStart = std::max(0, caret - 1);
        }
        return;
    }

    // 3. A second decimal separator jumps past the first; otherwise the decimals are cut to fit.
    const int separator = int(text.indexOf(decimal));
    if (key == decimal) {
        if (separator >= 0 && !allSelected) {
            SelStart = separator + 1;
            SelLength = 0;
            return;
        }
        if (!allSelected && int(text.size()) - SelStart > decimals_) {
            setText(text.left(SelStart + decimals_));
            SelStart = std::min(SelStart, int(Text().size()));
        }
        insertAtCaret(key);
        return;
    }

    // 4. Typing in full decimals overwrites the last one; at the end of the text it is refused.
    if (separator >= 0 && SelStart > separator && SelLength == 0 &&
        int(text.size()) - separator - 1 >= decimals_) {
        if (SelStart < int(text.size())) {
            if (key != QChar(8)) {
                const int caret = SelStart;
                setText(text.left(text.size() - 1));
                SelStart = caret;
            }
        } else if (key != QChar(8)) {
            beep();
            return;
        }
    }
    insertAtCaret(key);
}

} // namespace ui
