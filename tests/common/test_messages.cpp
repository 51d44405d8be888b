#include "common/messages.h"
#include "support/dialog_script.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct MessageCase {
    const char* name;
    std::function<bool(const QString&)> routine;
    ui::MessageKind kind;
    int buttons;
    int answer;
    bool expected;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class MessageRoutine : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageRoutine, BeepsThenShowsItsBoxWithoutTitle)
{
    const MessageCase& c = GetParam();
    ScriptedDialogs dialogs;
    dialogs->expectMessage(c.kind, "Testo del messaggio", c.answer);
    EXPECT_EQ(c.routine("Testo del messaggio"), c.expected);
    ASSERT_EQ(dialogs->log().size(), 2);
    EXPECT_EQ(dialogs->log().first(), "beep");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].buttons, c.buttons);
    EXPECT_TRUE(dialogs->shown()[0].title.isEmpty()) << "the standard title of the kind";
}

INSTANTIATE_TEST_SUITE_P(
    Routines, MessageRoutine,
    ::testing::Values(MessageCase{"ConfermaSi", ChiediConferma, ui::MessageKind::Confirmation, ui::Yes | ui::No, ui::Yes, true},
                      MessageCase{"ConfermaNo", ChiediConferma, ui::MessageKind::Confirmation, ui::Yes | ui::No, ui::No, false},
                      MessageCase{"ConfermaChiusa", ChiediConferma, ui::MessageKind::Confirmation, ui::Yes | ui::No, ui::NoButton, false},
                      MessageCase{"Info", MostraInfo, ui::MessageKind::Information, ui::Ok, ui::Ok, true},
                      MessageCase{"InfoChiusa", MostraInfo, ui::MessageKind::Information, ui::Ok, ui::NoButton, false},
                      MessageCase{"Avviso", MostraAvviso, ui::MessageKind::Warning, ui::Ok, ui::Ok, true},
                      MessageCase{"AvvisoChiuso", MostraAvviso, ui::MessageKind::Warning, ui::Ok, ui::NoButton, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowMessage, IsThePlainBoxWithoutBeep)
{
    ScriptedDialogs dialogs;
    dialogs->expectPlain("Listino attivato");
    ShowMessage("Listino attivato");
    EXPECT_EQ(dialogs->beeps(), 0);
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].buttons, ui::Ok);
}

} // namespace
