// Registration-number check digits, the document check when leaving an edit, and the numeric
// edit's value, display and typing rules.

#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/sgDBEdit.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace ui;

TEST(ValidaDocumento, cnpjAndCpfCheckDigitsAndAllowedCharacters) {
    const struct {
        const char *text;
        bool cnpj, cpf;
    } cases[] = {
        {"11.222.333/0001-81", true, false},
        {"11222333000181", true, false},
        {" 11 222 333 0001 81 ", true, false},
        {"11.222.333/0001-82", false, false}, // second check digit wrong
        {"11.222.333/0001-91", false, false}, // first check digit wrong
        {"1122233300018", false, false},      // 13 digits
        {"112223330001811", false, false},    // 15 digits
        {"11.222.333/0001-8a", false, false}, // a letter
        {"11,222,333/0001-81", false, false}, // comma is not allowed
        {"00000000000000", true, false},      // one repeated digit is not refused by itself
        {"11111111111111", false, false},     // ... but its check digits must still fit
        {"529.982.247-25", false, true},
        {"52998224725", false, true},
        {"529.982.247-24", false, false},
        {"529.982.247-35", false, false},
        {"529.982.247/25", false, false}, // "/" is not part of a CPF
        {"5299822472", false, false},     // 10 digits
        {"00000000000", false, true},
        {"11111111111", false, true},
        {"", true, true},     // an empty field passes
        {" .-", true, true},  // punctuation only: no digits
        {"./-", true, false}, // "/" only allowed in a CNPJ
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ValidaCNPJ(text), c.cnpj) << c.text;
        EXPECT_EQ(ValidaCPF(text), c.cpf) << c.text;
    }
}

TEST(TsgDBEdit, anInvalidDocumentWarnsKeepsTheFocusAndTheTextThenWritesTheField) {
    ClientDataSet data;
    data.CreateDataSet({{QStringLiteral("CNPJ"), FieldType::String, 18}});
    data.Append();
    Form form(QStringLiteral("F"));
    TsgDBEdit edit(QStringLiteral("E_Cnpj"), &form);
    edit.DataSource = &data;
    edit.DataField = QStringLiteral("CNPJ");
    edit.KestrelaOptions.Types = TTipo::Cnpj;
    edit.KestrelaOptions.Validate = true;

    ScriptedDialogs d;
    d.expectMessage(msgCnpjInvalido);
    DialogsScope scope(d);
    edit.setText(QStringLiteral("11.222.333/0001-82"));
    edit.Exit();
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_TRUE(d.allAnswered());
    EXPECT_TRUE(edit.Focused());
    EXPECT_EQ(edit.SelLength, edit.Text().size());
    EXPECT_EQ(data.FieldByName(QStringLiteral("CNPJ")).AsString(), QStringLiteral("11.222.333/0001-82"));

    // A valid number, or the check switched off, leaves without a word.
    edit.setText(QStringLiteral("11.222.333/0001-81"));
    edit.Exit();
    edit.KestrelaOptions.Validate = false;
    edit.setText(QStringLiteral("123"));
    edit.Exit();
    EXPECT_EQ(d.shown.size(), 1u);
}

TEST(TsgDBEdit, numbersOnlyTypingKeepsDigitsAndOneDecimalSeparator) {
    TsgDBEdit edit;
    edit.KestrelaOptions.Number = true;
    const struct {
        const char *text;
        QChar key;
        bool kept;
        QChar becomes;
    } cases[] = {{"", u'7', true, u'7'},   {"", u'a', false, u'a'},    {"12", u'.', true, u','},
                 {"12", u',', true, u','}, {"1,2", u'.', false, u'.'}, {"1", QChar(8), true, QChar(8)}};
    for (const auto &c : cases) {
        edit.setText(QString::fromUtf8(c.text));
        QChar key = c.key;
        EXPECT_EQ(edit.FilterKey(key), c.kept) << c.text << " + " << c.key.toLatin1();
        if (c.kept) {
            EXPECT_EQ(key, c.becomes);
        }
    }
}

TEST(TNumEdit, valueIsParsedFromDigitsAndShownWithSeparatorsWhenNotEdited) {
    const struct {
        const char *text;
        double value;
    } parsed[] = {{"1.234,56", 1234.56}, {"-12,5", -12.5}, {"-0", 0},  {"abc", 0},
                  {"1,2,3", 1.23},       {"R$ 7", 7},      {"--3", -3}};
    for (const auto &c : parsed)
        EXPECT_DOUBLE_EQ(TNumEdit::parseValue(QString::fromUtf8(c.text)), c.value) << c.text;

    Form form;
    TNumEdit edit(QStringLiteral("N"), &form);
    edit.setValue(1234.5);
    EXPECT_EQ(edit.Text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit.DisplayText(), QStringLiteral("1.234,50"));
    edit.ShowSeparator = false;
    EXPECT_EQ(edit.DisplayText(), QStringLiteral("1234,50"));
    edit.setDecimals(0);
    EXPECT_EQ(edit.Text(), QStringLiteral("1235"));
    edit.setDecimals(2);
    edit.setValue(-1234567.891);
    edit.ShowSeparator = true;
    EXPECT_EQ(edit.DisplayText(), QStringLiteral("-1.234.567,89"));

    edit.SetFocus();
    edit.Enter();
    EXPECT_EQ(edit.Text(), QStringLiteral("-1234567,89"));
    EXPECT_EQ(edit.SelStart, 0);
    EXPECT_EQ(edit.SelLength, edit.Text().size());
}

TEST(TNumEdit, typingTogglesTheSignRefusesWhatDoesNotFitAndOverwritesTheLastDecimal) {
    TNumEdit edit;
    int beeps = 0;
    edit.OnBeep = [&] { ++beeps; };
    const auto at = [&](const char *text, int caret, int decimals = 2) {
        edit.setDecimals(decimals);
        edit.setText(QString::fromUtf8(text));
        edit.SelStart = caret;
        edit.SelLength = 0;
    };

    at("10", 2);
    edit.TypeKey(u'-');
    EXPECT_EQ(edit.Text(), QStringLiteral("-10"));
    EXPECT_EQ(edit.SelStart, 3);
    edit.TypeKey(u'-');
    EXPECT_EQ(edit.Text(), QStringLiteral("10"));

    at("0", 1);
    edit.TypeKey(u'-'); // zero has no sign
    EXPECT_EQ(edit.Text(), QStringLiteral("0"));

    at("12", 2, 0);
    edit.TypeKey(u',');
    EXPECT_EQ(edit.Text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 1);
    edit.TypeKey(u'x');
    EXPECT_EQ(beeps, 2);

    at("-5", 0); // nothing can be typed before the sign
    edit.TypeKey(u'3');
    EXPECT_EQ(edit.Text(), QStringLiteral("-5"));
    EXPECT_EQ(beeps, 3);

    at("1,25", 0); // a second separator jumps past the first
    edit.TypeKey(u'.');
    EXPECT_EQ(edit.Text(), QStringLiteral("1,25"));
    EXPECT_EQ(edit.SelStart, 2);

    at("1,25", 3); // full decimals: typing overwrites
    edit.TypeKey(u'9');
    EXPECT_EQ(edit.Text(), QStringLiteral("1,29"));
    EXPECT_EQ(edit.SelStart, 4); // at the end now: refused
    edit.TypeKey(u'7');
    EXPECT_EQ(edit.Text(), QStringLiteral("1,29"));
    EXPECT_EQ(beeps, 4);
    edit.TypeKey(QChar(8)); // backspace still works there
    EXPECT_EQ(edit.Text(), QStringLiteral("1,2"));

    at("12345", 1); // a separator typed early cuts the decimals to fit
    edit.TypeKey(u',');
    EXPECT_EQ(edit.Text(), QStringLiteral("1,23"));
}

TEST(TNumEdit, aValueOutOfRangeKeepsTheFocusAndTheExitDoesNotComplete) {
    Form form;
    TNumEdit edit(QStringLiteral("N"), &form);
    int outOfRange = 0, exits = 0, beeps = 0;
    edit.OnExit = [&] { ++exits; };
    edit.OnBeep = [&] { ++beeps; };
    edit.MinValue = 1;
    edit.MaxValue = 10;
    for (double v : {1.0, 10.0, 11.0, 0.5}) {
        edit.setValue(v);
        edit.Exit();
    }
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(beeps, 2); // without an out-of-range handler
    edit.OnOutOfRange = [&] { ++outOfRange; };
    edit.setValue(11);
    edit.Exit();
    EXPECT_EQ(outOfRange, 1);
    EXPECT_TRUE(edit.Focused());
    EXPECT_EQ(exits, 2);
    edit.MinValue = edit.MaxValue = 0; // no range
    edit.Exit();
    EXPECT_EQ(exits, 3);
}
