#include "platform/Dialogs.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScriptedDialogs, answersInOrderAndRecordsWhatWasNotScripted) {
    ScriptedDialogs d;
    d.expectMessage(QStringLiteral("Deseja continuar?"), ModalResult::Yes)
        .expectOpenFile(QStringLiteral("/tmp/a.ret"));
    {
        DialogsScope scope(d);
        EXPECT_EQ(dialogs().messageBox(QStringLiteral("Deseja continuar?"), QStringLiteral("c"),
                                       MsgIcon::Question, mbYes | mbNo),
                  ModalResult::Yes);
        EXPECT_EQ(dialogs().openFile({}), std::optional<QString>(QStringLiteral("/tmp/a.ret")));
        EXPECT_TRUE(d.failures.isEmpty());
        // Nothing more was scripted: the next prompt is a failure and gets the negative answer.
        EXPECT_EQ(dialogs().messageBox(QStringLiteral("Outra?"), QString(), MsgIcon::Question, mbYes | mbNo),
                  ModalResult::No);
    }
    EXPECT_EQ(d.failures.size(), 1);
    EXPECT_TRUE(d.allAnswered());
    EXPECT_EQ(&dialogs() == &d, false);
}

TEST(ScriptedDialogs, aDifferentTextIsAFailure) {
    ScriptedDialogs d;
    d.expectMessage(QStringLiteral("Processamento concluído!"), ModalResult::Ok);
    d.messageBox(QStringLiteral("Processamento concluido!"), QString(), MsgIcon::Information, mbOK);
    ASSERT_EQ(d.failures.size(), 1);
}

TEST(ConsoleDialogs, answersQuestionsFromItsFlag) {
    ConsoleDialogs yes(true), no(false);
    yes.setQuiet(true);
    no.setQuiet(true);
    EXPECT_EQ(yes.messageBox(QStringLiteral("?"), QString(), MsgIcon::Question, mbYes | mbNo),
              ModalResult::Yes);
    EXPECT_EQ(no.messageBox(QStringLiteral("?"), QString(), MsgIcon::Question, mbYes | mbNo),
              ModalResult::No);
    EXPECT_EQ(yes.messageBox(QStringLiteral("!"), QString(), MsgIcon::Warning, mbOK), ModalResult::Ok);
}
