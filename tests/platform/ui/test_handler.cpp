/*
 * Tests the guard every UI callback runs in. ui::runHandler runs a callable, turns any exception
 * into an error box without rethrowing it, and tracks nesting through handlerDepth; onClicked and
 * connectHandler run signal slots inside the same guard. The handler set with setActivationHandler
 * runs after a modal window closes: once the outermost guard returns if the window opened inside
 * one, otherwise right after the window. keepVisibleAfterActivation shows a page again after that
 * one activation. WaitCursor and DisableWidget are scope guards that undo their change in their
 * destructors.
 */
#include "platform/db/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/wait_cursor.h"
#include "support/dialog_script.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// qx::Error and standard exceptions show their own message, and any other thrown value shows
// "Errore sconosciuto". Each box offers only Ok, and the depth is back to 0 once the calls return.
TEST(Guard, AnExceptionBecomesAnErrorBoxAndNeverEscapes)
{
    ScriptedDialogs dialogs;
    dialogs->expectError("tabella articoli non aperta")
        .expectError("indice fuori intervallo")
        .expectError("Errore sconosciuto");

    bool after = false;
    EXPECT_NO_THROW(ui::runHandler([] { throw qx::Error(QStringLiteral("tabella articoli non aperta")); }));
    EXPECT_NO_THROW(ui::runHandler([] { throw std::out_of_range("indice fuori intervallo"); }));
    EXPECT_NO_THROW(ui::runHandler([] { throw 42; }));
    ui::runHandler([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(ui::handlerDepth(), 0);
    ASSERT_EQ(dialogs->shown().size(), 3u);
    EXPECT_EQ(dialogs->shown()[0].buttons, ui::Ok);
}

// A depth of 1 inside the click callback shows that the slot runs inside runHandler.
// connectHandler takes slots with the signal's argument or with none; the first slot's exception
// is shown and the second slot still runs.
TEST(Guard, SignalsRunTheirHandlersInsideTheGuard)
{
    ScriptedDialogs dialogs;
    dialogs->expectError("clic").expectError("valore 7");
    QPushButton button;
    QSpinBox spin;
    int depthSeen = -1;
    ui::onClicked(&button, [&] {
        depthSeen = ui::handlerDepth();
        throw qx::Error(QStringLiteral("clic"));
    });
    ui::connectHandler(&spin, &QSpinBox::valueChanged,
                       [](int v) { throw qx::Error(QStringLiteral("valore %1").arg(v)); });
    int plain = 0;
    ui::connectHandler(&spin, &QSpinBox::valueChanged, [&] { ++plain; });

    EXPECT_NO_THROW(button.click());
    EXPECT_EQ(depthSeen, 1);
    EXPECT_NO_THROW(spin.setValue(7));
    EXPECT_EQ(plain, 1);
}

// The activation order, recorded in one log.
class Activation : public ::testing::Test {
protected:
    // The activation handler logs and then hides page, so whether page is visible after a run
    // shows whether it was shown again.
    void SetUp() override
    {
        ui::setActivationHandler([this] {
            log << "activate";
            page.hide(); // as FormActivate hides every menu page
        });
        page.show();
    }
    // The empty function clears the global activation handler so later tests run none.
    void TearDown() override { ui::setActivationHandler({}); }

    // The script answers one modal window, in its turn among the other dialogs.
    void scriptModal()
    {
        // An unnamed expectModal answers the next modal window, whatever its name, with Accepted.
        dialogs->expectModal([this](QDialog&) {
            log << "modal";
            return int(QDialog::Accepted);
        });
    }

    // Logging around execModal places "activate" relative to "closed", which tells whether
    // activation ran inside the call or later.
    void openModal()
    {
        log << "open";
        ui::execModal(window);
        log << "closed";
    }

    ScriptedDialogs dialogs;
    QStringList log;
    QDialog window;
    QWidget page;
};

// Activation waits until the handler that opened the window has returned, after "handler end".
TEST_F(Activation, RunsOnceTheHandlerThatOpenedTheModalWindowHasReturned)
{
    scriptModal();
    ui::runHandler([&] {
        openModal();
        log << "handler end";
    });
    EXPECT_EQ(log, (QStringList{"open", "modal", "closed", "handler end", "activate"}));
}

// The inner handler's return does not trigger activation; it runs only after the outer one ends.
TEST_F(Activation, NestedHandlersWaitForTheOutermost)
{
    scriptModal();
    ui::runHandler([&] {
        ui::runHandler([&] { openModal(); });
        log << "outer end";
    });
    EXPECT_EQ(log, (QStringList{"open", "modal", "closed", "outer end", "activate"}));
}

// Two windows in one handler give a single activation, and it comes last.
TEST_F(Activation, RunsOnceForSeveralModalWindowsOfOneHandler)
{
    scriptModal();
    scriptModal();
    ui::runHandler([&] {
        openModal();
        openModal();
    });
    EXPECT_EQ(log.count("activate"), 1);
    EXPECT_EQ(log.last(), "activate");
}

// Activation still runs when the handler throws after its window closed; the scripted error box
// takes the exception.
TEST_F(Activation, RunsEvenWhenTheHandlerFailsAfterTheModalWindow)
{
    scriptModal();
    dialogs->expectError("dopo");
    ui::runHandler([&] {
        openModal();
        throw qx::Error(QStringLiteral("dopo"));
    });
    EXPECT_EQ(log.last(), "activate");
}

// With no handler running, activation runs inside execModal, before "closed" is logged.
TEST_F(Activation, OutsideAnyHandlerRunsRightAfterTheModalWindow)
{
    scriptModal();
    openModal();
    EXPECT_EQ(log, (QStringList{"open", "modal", "activate", "closed"}));
}

// Message boxes and pickers never start an activation, even inside a handler, so page stays
// visible.
TEST_F(Activation, MessageBoxesAndPickersNeverTriggerIt)
{
    dialogs->expectConfirmation("Procedo?", ui::Yes).expectFolder("/tmp").expectSaveFile("/tmp/a.xlsx");
    ui::runHandler([&] {
        ui::showMessage(ui::MessageKind::Confirmation, "Procedo?", ui::Yes | ui::No);
        ui::chooseFolder("Cartella", "", "");
        ui::chooseSaveFile("Salva", "", "", "");
    });
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(page.isVisible());
}

// The keep request made before the window lets page be shown again after the activation has hidden
// it. The next handler's activation hides it for good, because the request applied to one
// activation only.
TEST_F(Activation, AKeptPageIsShownAgainAfterItAndThenForgotten)
{
    scriptModal();
    scriptModal();
    ui::runHandler([&] {
        ui::keepVisibleAfterActivation(&page);
        openModal();
    });
    EXPECT_EQ(log.last(), "activate");
    EXPECT_TRUE(page.isVisible()) << "shown again after the activation hid it";

    log.clear();
    ui::runHandler([&] { openModal(); });
    EXPECT_EQ(log.last(), "activate");
    EXPECT_FALSE(page.isVisible()) << "the request was forgotten";
}

// A keep request in a handler that opens no window is dropped when that handler ends, so the next
// activation hides page.
TEST_F(Activation, AKeepRequestWithoutModalWindowDoesNotLeakIntoTheNextActivation)
{
    scriptModal();
    ui::runHandler([&] { ui::keepVisibleAfterActivation(&page); });
    ui::runHandler([&] { openModal(); });
    EXPECT_FALSE(page.isVisible());
}

// An exception from the activation handler becomes an error box; runHandler still returns normally
// with depth 0.
TEST_F(Activation, AFailingActivationIsShownAndDoesNotEscape)
{
    ui::setActivationHandler([] { throw qx::Error(QStringLiteral("Scegli un Listino!")); });
    scriptModal();
    dialogs->expectError("Scegli un Listino!");
    EXPECT_NO_THROW(ui::runHandler([&] { openModal(); }));
    EXPECT_EQ(ui::handlerDepth(), 0);
}

// Both guards undo their change in their destructors while the exception unwinds: the override
// cursor is removed and the widget is enabled again.
TEST(WaitCursor, IsRestoredWhenTheScopeEndsWithAnException)
{
    QWidget button;
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        ui::WaitCursor wait;
        ui::DisableWidget off(&button);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(button.isEnabled());
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(button.isEnabled());
}

// DisableWidget restores the widget's own enabled flag, not its effective state. A child disabled
// by itself stays disabled, while one disabled only through its parent is enabled again once the
// parent is.
TEST(DisableWidget, GivesBackTheWidgetsOwnState)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    child->setEnabled(false);
    {
        ui::DisableWidget off(child);
    }
    EXPECT_FALSE(child->isEnabled()) << "was disabled before";

    child->setEnabled(true);
    parent.setEnabled(false);
    {
        ui::DisableWidget off(child);
    }
    parent.setEnabled(true);
    EXPECT_TRUE(child->isEnabled()) << "only the parent was disabled";
}

} // namespace
