/*
 * Tests DialogScript, the scripted handler installed with ui::setDialogHandler that answers
 * showMessage, the file and folder pickers and execModal instead of showing real windows.
 * Expectations are used in order: a dialog matching the next one gets its scripted answer, while a
 * mismatch or an unexpected dialog is reported through the failure callback, given a negative
 * answer, and leaves the script unchanged. The Script fixture collects failures in a list so these
 * rules can be checked. ScriptedDialogs wraps a script, restores the previous handler and fails
 * the test on surprises and leftovers. The script also records shown dialogs with their arguments,
 * beeps and a log.
 */
#include "platform/ui/dialogs.h"
#include "support/dialog_script.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using ui::MessageKind;

// A script whose failures are collected instead of failing the test, so the
// mismatch rules themselves can be checked.
class Script : public ::testing::Test {
protected:
    // The constructor installs the script as the global handler and the destructor sets it back to
    // null, so each test leaves no handler behind. failures is declared before script, so it is
    // built first and outlives the callback that writes to it.
    Script() : script([this](const QString& f) { failures << f; }) { ui::setDialogHandler(&script); }
    ~Script() override { ui::setDialogHandler(nullptr); }

    QStringList failures;
    ui::DialogScript script;
};

TEST_F(Script, MatchingDialogsGetTheirScriptedAnswers)
{
    // Expectations chain and are matched in this order. expectMessageContaining matches on a
    // substring of the text, so the longer message below passes; expectOpenFile("") scripts a
    // cancelled picker.
    script.expectConfirmation("Cancello il listino?", ui::Yes)
        .expectMessageContaining(MessageKind::Information, "DaiDirGen", ui::Ok)
        .expectFolder("/tmp/backup")
        .expectSaveFile("/tmp/computo.xlsx")
        .expectOpenFile("");

    EXPECT_EQ(ui::showMessage(MessageKind::Confirmation, "Cancello il listino?", ui::Yes | ui::No), ui::Yes);
    EXPECT_EQ(ui::showMessage(MessageKind::Information, "Si è verificato un errore in DaiDirGen", ui::Ok), ui::Ok);
    EXPECT_EQ(ui::chooseFolder("Scegli la cartella", "/", "/tmp"), "/tmp/backup");
    EXPECT_EQ(ui::chooseSaveFile("Salva", "Excel|*.xlsx", "computo.xlsx", "/tmp"), "/tmp/computo.xlsx");
    EXPECT_EQ(ui::chooseOpenFile("Apri", "*.dbf", "/tmp"), "");

    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(script.done());
    // shown() keeps every dialog in order with its arguments: index 2 is the folder picker and
    // index 3 the save picker.
    ASSERT_EQ(script.shown().size(), 5u);
    EXPECT_EQ(script.shown()[3].proposedName, "computo.xlsx");
    EXPECT_EQ(script.shown()[3].filter, "Excel|*.xlsx");
    EXPECT_EQ(script.shown()[2].rootDir, "/");
    EXPECT_EQ(script.shown()[2].startDir, "/tmp");
}

// A mismatch gets a negative answer chosen from the buttons offered: No for Yes|No, Cancel for
// Ok|Cancel, NoButton for a lone Ok, and an empty path for a picker. None of the four uses up the
// expected warning, so it stays pending until a matching warning arrives.
TEST_F(Script, AMismatchIsReportedAnsweredNegativelyAndLeavesTheScript)
{
    script.expectWarning("Scegli un Listino!");

    EXPECT_EQ(ui::showMessage(MessageKind::Confirmation, "Sei sicuro?", ui::Yes | ui::No), ui::No);
    EXPECT_EQ(ui::showMessage(MessageKind::Confirmation, "Riprovo?", ui::Ok | ui::Cancel), ui::Cancel);
    EXPECT_EQ(ui::showMessage(MessageKind::Warning, "Scegli un Progetto!", ui::Ok), ui::NoButton) << "wrong text";
    EXPECT_EQ(ui::chooseFolder("Cartella", "", ""), "");
    EXPECT_EQ(failures.size(), 4);
    EXPECT_TRUE(failures[0].contains("Sei sicuro?")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("Scegli un Listino!")) << "names the dialog expected";

    EXPECT_FALSE(script.done());
    EXPECT_EQ(script.remaining(), QStringList{"Warning message \"Scegli un Listino!\""});
    EXPECT_EQ(ui::showMessage(MessageKind::Warning, "Scegli un Listino!", ui::Ok), ui::Ok);
    EXPECT_TRUE(script.done());
}

// With nothing scripted, execModal returns Rejected and leaves the window hidden, and the save
// picker returns an empty path; each call is reported once.
TEST_F(Script, ADialogWhenNoneIsExpectedIsReported)
{
    QDialog window;
    EXPECT_EQ(ui::execModal(window), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ui::chooseSaveFile("Salva", "", "", ""), "");
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains("no dialog expected"));
}

// A substring expectation still checks the kind. A Warning with matching text is a mismatch
// answered with NoButton, and the expectation then waits for the Error.
TEST_F(Script, KindAndContainsAreBothChecked)
{
    script.expectMessageContaining(MessageKind::Error, "bloccato", ui::Ok);
    EXPECT_EQ(ui::showMessage(MessageKind::Warning, "database bloccato", ui::Ok), ui::NoButton);
    EXPECT_EQ(ui::showMessage(MessageKind::Error, "database bloccato", ui::Ok), ui::Ok);
    EXPECT_EQ(failures.size(), 1);
}

// withDefault(No) makes the default button part of the match. The first call passes no default, so
// it is a mismatch answered No and the failure text ends in "default No". The second call passes
// No as its fifth argument and gets the scripted Yes.
TEST_F(Script, TheDefaultButtonIsCheckedWhenTheScriptNamesIt)
{
    script.expectConfirmation("Sostituisco comunque?", ui::Yes).withDefault(ui::No);
    EXPECT_EQ(ui::showMessage(MessageKind::Confirmation, "Sostituisco comunque?", ui::Yes | ui::No), ui::No);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0], "unexpected Confirmation message \"Sostituisco comunque?\" [Yes|No], expected "
                           "Confirmation message \"Sostituisco comunque?\" default No");
    EXPECT_EQ(ui::showMessage(MessageKind::Confirmation, "Sostituisco comunque?", ui::Yes | ui::No, QString(), ui::No),
              ui::Yes);
    EXPECT_EQ(script.shown().back().defaultButton, ui::No);
    // Unnamed, any default matches.
    script.expectConfirmation("Procedo?", ui::Yes);
    EXPECT_EQ(ui::showMessage(MessageKind::Confirmation, "Procedo?", ui::Yes | ui::No, QString(), ui::No), ui::Yes);
    EXPECT_EQ(failures.size(), 1);
}

// Beeps need no expectation; they are counted and logged in call order among the dialogs. Message
// log entries show their buttons in brackets.
TEST_F(Script, BeepsAreCountedAndLoggedInOrder)
{
    script.expectInfo("Fatto");
    ui::beep();
    ui::showMessage(MessageKind::Information, "Fatto", ui::Ok);
    ui::beep();
    EXPECT_EQ(script.beeps(), 2);
    EXPECT_EQ(script.log(), (QStringList{"beep", "Information message \"Fatto\" [Ok]", "beep"}));
}

// The action receives the window while it is visible and may change its widgets. Its return value
// becomes the result of execModal; the window is then hidden and result() holds that value.
TEST_F(Script, AModalWindowIsShownToTheActionAndClosedWithItsResult)
{
    QDialog window;
    window.setObjectName("TScorriListF");
    auto* edit = new QLineEdit(&window);
    bool shownDuringAct = false;
    script.expectModal("TScorriListF", [&](QDialog& w) {
        shownDuringAct = w.isVisible();
        edit->setText("A01.001");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ui::execModal(window), QDialog::Accepted);
    EXPECT_TRUE(shownDuringAct);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(edit->text(), "A01.001");
    EXPECT_TRUE(failures.isEmpty());
}

// A named expectation matches the window's objectName. A different name is a mismatch: the action
// never runs, execModal returns Rejected, and the failure names the actual window.
TEST_F(Script, AModalWindowOfAnotherNameIsAMismatch)
{
    QDialog window;
    window.setObjectName("TPrMisureF");
    bool acted = false;
    script.expectModal("TScorriListF", [&](QDialog&) {
        acted = true;
        return 1;
    });
    EXPECT_EQ(ui::execModal(window), QDialog::Rejected);
    EXPECT_FALSE(acted);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("TPrMisureF"));
}

// An unnamed expectModal matches any window. If its action throws, the exception leaves execModal
// but the window is still hidden.
TEST_F(Script, AModalWindowIsClosedWhenTheActionThrows)
{
    QDialog window;
    script.expectModal([](QDialog&) -> int { throw std::runtime_error("boom"); });
    EXPECT_THROW(ui::execModal(window), std::runtime_error);
    EXPECT_FALSE(window.isVisible());
}

// ScriptedDialogs installs its script when it is built, reaches it through ->, and restores the
// previous handler (null here) when it goes out of scope.
TEST(ScriptedDialogs, InstallsTheScriptAndRestoresThePreviousHandler)
{
    ASSERT_EQ(ui::dialogHandler(), nullptr);
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(ui::dialogHandler(), &dialogs.script());
        dialogs->expectPlain("Listino attivato");
        EXPECT_EQ(ui::showMessage(MessageKind::Plain, "Listino attivato", ui::Ok), ui::Ok);
    }
    EXPECT_EQ(ui::dialogHandler(), nullptr);
}

TEST(ScriptedDialogs, SurprisesAndLeftoversFailTheTest)
{
    // EXPECT_NONFATAL_FAILURE passes only if the block itself reports a nonfatal failure
    // containing the given text: first an unexpected confirmation, answered No, and then a warning
    // never shown, reported at destruction.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            EXPECT_EQ(ui::showMessage(MessageKind::Confirmation, "Sei sicuro?", ui::Yes | ui::No), ui::No);
        },
        "unexpected Confirmation message \"Sei sicuro?\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs->expectWarning("Scegli un Progetto!");
        },
        "never shown: Warning message \"Scegli un Progetto!\"");
    // The handler is restored even when the wrapper reports a failure.
    EXPECT_EQ(ui::dialogHandler(), nullptr);
}

TEST(DialogNames, DescribeButtonsAndKinds)
{
    // buttonsName joins the set flags with "|" and gives "NoButton" for 0. messageKindName returns
    // a C string, hence EXPECT_STREQ.
    EXPECT_EQ(ui::buttonsName(ui::Yes | ui::No), "Yes|No");
    EXPECT_EQ(ui::buttonsName(0), "NoButton");
    EXPECT_STREQ(ui::messageKindName(MessageKind::Confirmation), "Confirmation");
}

} // namespace
