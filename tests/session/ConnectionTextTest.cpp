#include "session/ConnectionText.h"

#include <gtest/gtest.h>

using session::ConnectionText;

TEST(ConnectionText, linesByAnyLineEndNamesIgnoringCaseButNeverTrimmed) {
    const struct {
        const char *text;
        const char *server;
        const char *company;
    } cases[] = {
        {"SERVER NAME=/db\r\nDEFAULT COMPANY=3", "/db", "3"},
        {"server name=/db\nDEFAULT COMPANY=3\n", "/db", "3"},
        {"SERVER NAME=/db\rDEFAULT COMPANY=3\r", "/db", "3"},
        {"SERVER NAME =/db\r\nDEFAULT COMPANY=3", "", "3"}, // the name ends in a blank: not this key
        {"SERVER NAME=/a\r\nSERVER NAME=/b", "/a", ""},     // the first line wins; a missing key is empty
        {"FOO=1\r\nSERVER NAME=x=y\r\n\r\nnoequals", "x=y", ""}, // unknown keys ignored; value keeps its "="
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const ConnectionText t = ConnectionText::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(t.value(QStringLiteral("SERVER NAME")), QString::fromUtf8(c.server)) << c.text;
        EXPECT_EQ(t.value(QStringLiteral("DEFAULT COMPANY")), QString::fromUtf8(c.company)) << c.text;
    }
}

TEST(ConnectionText, hostTextIsUtf8) {
    const ConnectionText t = ConnectionText::fromHost("USER NAME=Jo\xC3\xA3o\r\nPASSWORD=s\xC3\xA9");
    EXPECT_EQ(t.value(QStringLiteral("USER NAME")), QStringLiteral("João"));
    EXPECT_EQ(t.value(QStringLiteral("password")), QStringLiteral("sé"));
    EXPECT_EQ(ConnectionText::fromHost(nullptr).value(QStringLiteral("USER NAME")), QString());
}
