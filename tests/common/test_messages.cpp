/*
 * Tests the message routines against ScriptedDialogs, which is told beforehand which box to
 * expect, with its text and answer, and then records the boxes shown, a log of events and the
 * beeps. A parameterised suite runs ChiediConferma, MostraInfo and MostraAvviso with each scripted
 * answer and checks a beep followed by exactly one box with the kind's buttons and an empty title.
 * Two plain tests cover the button Enter presses in the confirmation and ShowMessage's box without
 * beep. Each test creates its ScriptedDialogs before calling a routine, so the expectation is
 * already queued when the box opens.
 */
#include "common/messages.h"
#include "support/dialog_script.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One run of the suite: the routine, the kind and answer the script gives its box, the buttons the
// box must offer and the return expected. With ui::NoButton as the answer, every routine here is
// expected to return false.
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

// ChiediConferma is also called with a Predefinito argument below; this wrapper fixes the
// one-argument form so that it fits the std::function in MessageCase.
bool conferma(const QString& text)
{
    return ChiediConferma(text);
}

class MessageRoutine : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageRoutine, BeepsThenShowsItsBoxWithoutTitle)
{
    const MessageCase& c = GetParam();
    ScriptedDialogs dialogs;
    dialogs->expectMessage(c.kind, "Testo del messaggio", c.answer);
    EXPECT_EQ(c.routine("Testo del messaggio"), c.expected);
    // Two log entries, the first a beep, so the beep comes before the box.
    ASSERT_EQ(dialogs->log().size(), 2);
    EXPECT_EQ(dialogs->log().first(), "beep");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].buttons, c.buttons);
    EXPECT_TRUE(dialogs->shown()[0].title.isEmpty()) << "the standard title of the kind";
}

// Each case's name becomes the test's name, so it has to be a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Routines, MessageRoutine,
    ::testing::Values(MessageCase{"ConfermaSi", conferma, ui::MessageKind::Confirmation, ui::Yes | ui::No, ui::Yes, true},
                      MessageCase{"ConfermaNo", conferma, ui::MessageKind::Confirmation, ui::Yes | ui::No, ui::No, false},
                      MessageCase{"ConfermaChiusa", conferma, ui::MessageKind::Confirmation, ui::Yes | ui::No, ui::NoButton, false},
                      MessageCase{"Info", MostraInfo, ui::MessageKind::Information, ui::Ok, ui::Ok, true},
                      MessageCase{"InfoChiusa", MostraInfo, ui::MessageKind::Information, ui::Ok, ui::NoButton, false},
                      MessageCase{"Avviso", MostraAvviso, ui::MessageKind::Warning, ui::Ok, ui::Ok, true},
                      MessageCase{"AvvisoChiuso", MostraAvviso, ui::MessageKind::Warning, ui::Ok, ui::NoButton, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Yes stays the first button; the question names the one Enter presses.
TEST(ChiediConferma, SaysWhichButtonEnterPresses)
{
    ScriptedDialogs dialogs;
    // A caller's Predefinito::No must reach the box as its default button; with no default given,
    // the box is expected to have ui::NoButton as its default.
    dialogs->expectConfirmation("Lo sostituisco?", ui::Yes).withDefault(ui::No);
    dialogs->expectConfirmation("Ricalcolo il Progetto ?", ui::Yes).withDefault(ui::NoButton);
    EXPECT_TRUE(ChiediConferma("Lo sostituisco?", Predefinito::No));
    EXPECT_TRUE(ChiediConferma("Ricalcolo il Progetto ?"));
    ASSERT_EQ(dialogs->shown().size(), 2u);
    EXPECT_EQ(dialogs->shown()[0].buttons, ui::Yes | ui::No);
}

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
