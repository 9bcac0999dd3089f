#pragma once
// The numeric edit: a floating-point value shown with a fixed number of decimals, a range check
// on leaving it, and the typing rules (sign toggled by "-", decimals overwritten in place). What
// it draws is given as text here; the desktop renderer paints it and feeds it the keys.

#include "platform/Components.h"

#include <functional>

namespace ui {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TNumEdit : public platform::Edit {
public:
    using platform::Edit::Edit;

    // The text parsed: every digit and the first decimal separator, other characters ignored;
    // negative when the text begins with "-".
    double Value() const { return parseValue(Text()); }
    // Writes the value in fixed notation with Decimals decimals, all selected when focused.
    void setValue(double value);
    int Decimals() const { return decimals_; }
    void setDecimals(int decimals); // rewrites the text
    TAlignment Alignment = TAlignment::taRightJustify;
    bool ShowSeparator = true;
    double MinValue = 0;
    double MaxValue = 0;
    std::function<void()> OnOutOfRange;
    std::function<void()> OnBeep; // a refused key or value; the desktop beeps

    // What is shown while the edit is not being edited: the value with Decimals decimals and,
    // with ShowSeparator, thousands separators.
    QString DisplayText() const;

    // Gaining the focus: the text in fixed notation, all selected.
    void Enter();
    // Leaving it: a value outside MinValue..MaxValue (both 0: no range) fires OnOutOfRange (or
    // beeps), selects all and keeps the focus; the exit completes only when the value fits.
    bool CheckRange();
    void Exit() override;

    // One typed character (backspace is QChar(8)) at the caret, replacing the selection.
    void TypeKey(QChar key);

    static double parseValue(const QString &text);
    static QString formatValue(double value, int decimals, bool thousands);

private:
    void beep() {
        if (OnBeep) OnBeep();
    }
    void insertAtCaret(QChar key);
    int decimals_ = 2;
};

} // namespace ui
