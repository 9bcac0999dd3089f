#include "ui/sgDBEdit.h"

#include "platform/Dialogs.h"
#include "platform/Values.h"

#include <array>

namespace ui {

namespace {

// The digits of a text made only of digits and the allowed punctuation; nullopt-like empty
// result with ok = false when another character appears.
QString documentDigits(const QString &text, const QString &punctuation, bool &ok) {
    QString digits;
    ok = true;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c != u' ' && !punctuation.contains(c))
            ok = false;
    }
    return digits;
}

int digitAt(const QString &digits, int oneBased) {
    return digits[oneBased - 1].unicode() - u'0';
}

} // namespace

bool ValidaCNPJ(const QString &text) {
    bool ok = false;
    const QString d = documentDigits(text, QStringLiteral("-./"), ok);
    if (!ok) return false;
    if (d.isEmpty()) return true;
    if (d.size() != 14) return false;
    static constexpr std::array<int, 13> weights{5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int first = 0, second = 0;
    for (int i = 1; i <= 12; ++i)
        first += digitAt(d, i) * weights[i]; // 6, 7, 8, 9, 2, ... for digits 1 to 12
    for (int i = 1; i <= 13; ++i)
        second += digitAt(d, i) * weights[i - 1]; // 5, 6, 7, 8, 9, 2, ... for digits 1 to 13
    return first % 11 % 10 == digitAt(d, 13) && second % 11 % 10 == digitAt(d, 14);
}

bool ValidaCPF(const QString &text) {
    bool ok = false;
    const QString d = documentDigits(text, QStringLiteral("-."), ok);
    if (!ok) return false;
    if (d.isEmpty()) return true;
    if (d.size() != 11) return false;
    int first = 0;
    for (int i = 1; i <= 9; ++i)
        first += digitAt(d, i) * i;
    first = first % 11 % 10;
    int second = 9 * first;
    for (int i = 1; i <= 8; ++i)
        second += digitAt(d, i + 1) * i;
    return first == digitAt(d, 10) && second % 11 % 10 == digitAt(d, 11);
}

void TsgDBEdit::Exit() {
    const auto refuse = [this](const QString &message) {
        platform::dialogs().messageBox(message, QStringLiteral("Aviso"), platform::MsgIcon::Warning,
                                       platform::mbOK);
        SelectAll();
        SetFocus();
    };
    if (KestrelaOptions.Validate) {
        if (KestrelaOptions.Types == TTipo::Cnpj && !ValidaCNPJ(Text()))
            refuse(msgCnpjInvalido);
        else if (KestrelaOptions.Types == TTipo::Cpf && !ValidaCPF(Text()))
            refuse(msgCpfInvalido);
    }
    platform::DBEdit::Exit();
}

bool TsgDBEdit::FilterKey(QChar &key) const {
    if (!KestrelaOptions.Number) return true;
    const QChar decimal = platform::formatSettings().decimalSeparator;
    if (key == u',' || key == u'.') {
        if (Text().contains(decimal)) return false;
        key = decimal;
        return true;
    }
    return key == QChar(8) || key == QChar(13) || (key >= u'0' && key <= u'9');
}

} // namespace ui
