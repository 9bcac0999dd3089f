#pragma once
// The data-aware edit with options (numbers-only typing, CNPJ or CPF check on leaving it), and the
// check-digit validation of Brazilian company (CNPJ) and person (CPF) registration numbers.

#include "platform/Components.h"

#include <QString>

namespace ui {

// A company registration number: only spaces, "-", ".", "/" and digits; no digits at all is
// accepted (an empty field passes); otherwise 14 digits whose two check digits fit. A number of
// one repeated digit is not refused by itself (fourteen zeros pass).
bool ValidaCNPJ(const QString &text);
// A person registration number: only spaces, "-", "." and digits; no digits at all is accepted;
// otherwise 11 digits whose two check digits fit.
bool ValidaCPF(const QString &text);

// Which document an edit holds.
enum class TTipo { Normal, Cpf, Cnpj };

// The options of one TsgDBEdit.
class Tkestrela {
public:
    bool Number = false;         // only digits, one decimal separator and control keys may be typed
    TTipo Types = TTipo::Normal; // which document check runs on exit
    bool Validate = false;       // whether the check runs
    // Accepted and forgotten: the edit's field decides whether a value is required.
    bool Required() const { return false; }
    void setRequired(bool) {}

    // Copies what another edit's options carry over: the document type and numbers-only typing.
    void Assign(const Tkestrela &source) {
        Types = source.Types;
        Number = source.Number;
    }

    static bool ValidaCNPJ(const QString &text) { return ui::ValidaCNPJ(text); }
    static bool ValidaCPF(const QString &text) { return ui::ValidaCPF(text); }
};

inline const QString msgCnpjInvalido = QStringLiteral("O CNPJ Informado é Inválido !");
inline const QString msgCpfInvalido = QStringLiteral("O CPF Informado é Inválido !");

class TsgDBEdit : public platform::DBEdit {
public:
    using platform::DBEdit::DBEdit;
    Tkestrela KestrelaOptions;

    // Leaving the edit: the document check (a warning, the whole text selected and the focus
    // back when it fails), then the ordinary exit that writes the text to the field.
    void Exit() override;
    // Numbers-only typing: whether a typed character is kept, as the character to insert (comma
    // and point become the decimal separator); always true when numbers-only is off.
    bool FilterKey(QChar &key) const;
};

} // namespace ui
