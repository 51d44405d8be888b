// The navigator: which buttons the dataset's state enables, and what a press runs.

#include "ui_fixture.h"

#include "platform/db/errors.h"
#include "platform/ui/db_navigator.h"
#include "support/dialog_script.h"

#include <QToolButton>

#include <gtest/gtest.h>

using uitest::ItemsTable;
using ui::NavButton;

namespace {

// The names of the enabled buttons, in navigator order.
QStringList enabled(const ui::DBNavigator& nav)
{
    // Asks isButtonEnabled for each index from 0 to kNavButtonCount-1, so a button counts only by
    // its enum index and visibility plays no part; the lists the tests compare must therefore
    // follow enum order, nbFirst first and nbRefresh last.
    QStringList out;
    for (int i = 0; i < ui::kNavButtonCount; ++i)
        if (nav.isButtonEnabled(NavButton(i)))
            out << ui::navButtonName(NavButton(i));
    return out;
}

// The tests share a three-row items table (A, B, C), a named navigator and a log. Members are
// built in declaration order and destroyed in reverse, so dialogs installs its script before the
// table and navigator exist and checks it for leftovers only after both are gone.
struct Navigator : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice) VALUES ('A'), ('B'), ('C');"};
    ui::DBNavigator nav{QStringLiteral("DBNavigator9")};
    QStringList log;

    // The table is opened before it is attached, so the navigator starts in browse at row A. The
    // click hook reads codice after the action has run, so each "click:" entry shows where the
    // cursor ended.
    void SetUp() override
    {
        t.items.open();
        nav.setDataSource(&t.src);
        nav.beforeAction = [this](NavButton b) { log << "before:" + ui::navButtonName(b); };
        nav.onClick = [this](NavButton b) {
            log << "click:" + ui::navButtonName(b) + "@" + t.items.fieldByName("codice").asString();
        };
    }
};

// Fixes the name of each NavButton index. enabled() and every log entry depend on these names.
TEST(NavButtonNames, AreTheClassLibrarysNames)
{
    const QStringList names = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                               "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
    for (int i = 0; i < ui::kNavButtonCount; ++i)
        EXPECT_EQ(ui::navButtonName(NavButton(i)), names[i]);
}

// At A, nbFirst and nbPrior are off; at B every navigation button is on; at C, nbNext and nbLast
// are off. Insert, Delete, Edit and Refresh do not depend on the row.
TEST_F(Navigator, EnabledButtonsFollowTheDatasetsState)
{
    const QStringList atFirst = {"nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit", "nbRefresh"};
    EXPECT_EQ(enabled(nav), atFirst);
    nav.click(ui::nbNext);
    EXPECT_EQ(enabled(nav), QStringList({"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit",
                                         "nbRefresh"}));
    nav.click(ui::nbLast);
    EXPECT_EQ(enabled(nav), QStringList({"nbFirst", "nbPrior", "nbInsert", "nbDelete", "nbEdit", "nbRefresh"}));
    // While editing, nbEdit drops out and nbPost and nbCancel appear. Navigation keeps following
    // the row: the cursor is still at C, so nbNext and nbLast stay off.
    nav.click(ui::nbEdit);
    EXPECT_EQ(enabled(nav), QStringList({"nbFirst", "nbPrior", "nbInsert", "nbDelete", "nbPost", "nbCancel",
                                         "nbRefresh"}));
    nav.click(ui::nbCancel);
    nav.click(ui::nbFirst);
    EXPECT_EQ(enabled(nav), atFirst);
    // Changes made by code are followed too.
    t.items.last();
    EXPECT_FALSE(nav.isButtonEnabled(ui::nbNext));
    t.items.edit();
    EXPECT_TRUE(nav.isButtonEnabled(ui::nbPost));
    t.items.post();
    // Posting returns the dataset to browse, so nbPost turns off again without any navigator
    // press.
    EXPECT_FALSE(nav.isButtonEnabled(ui::nbPost));
}

// Emptying the table leaves only nbInsert and nbRefresh enabled.
TEST_F(Navigator, NoRowsNoTableOrAReadOnlyTableDisableWhatCannotBeDone)
{
    dbtest::execRaw(t.db.path, "DELETE FROM items;");
    t.items.refresh();
    // Where "+" is offered, only "+" makes a row in an empty list, with the page's
    // checks; without it, as on a page of one row, Edit makes it.
    EXPECT_EQ(enabled(nav), QStringList({"nbInsert", "nbRefresh"}));
    // Edit is pressed both through its real QToolButton and through click() while it is disabled;
    // neither may start an edit or create a row.
    nav.button(ui::nbEdit)->click();
    nav.click(ui::nbEdit);
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_EQ(dbtest::scalar(t.db.path, "SELECT COUNT(*) FROM items"), "0");
    // With nbInsert not visible, nbEdit becomes enabled on the empty table. nbInsert still reports
    // enabled, because the enabled state does not depend on visibility.
    nav.setVisibleButtons({ui::nbEdit, ui::nbPost});
    EXPECT_EQ(enabled(nav), QStringList({"nbInsert", "nbEdit", "nbRefresh"}));
    // A closed dataset disables every button, nbInsert and nbRefresh included.
    t.items.close();
    EXPECT_TRUE(enabled(nav).isEmpty());
    // readOnly is set while the table is closed and applies when it is reopened; the empty
    // read-only table then enables nothing.
    t.items.readOnly = true;
    t.items.open();
    EXPECT_TRUE(enabled(nav).isEmpty());
    // Detaching the data source with null also leaves no button enabled.
    nav.setDataSource(nullptr);
    EXPECT_TRUE(enabled(nav).isEmpty());
}

// Each press runs beforeAction, then the action, then onClick. "click:nbNext@B" shows onClick ran
// after the move from A. The new row after Insert has an empty codice, and nbFirst brings the
// cursor back to A.
TEST_F(Navigator, APressRunsBeforeActionTheActionAndThenClick)
{
    nav.click(ui::nbNext);
    nav.click(ui::nbInsert);
    t.items.fieldByName("codice").setAsString("D");
    nav.click(ui::nbPost);
    nav.click(ui::nbFirst);
    EXPECT_EQ(log, QStringList({"before:nbNext", "click:nbNext@B", "before:nbInsert", "click:nbInsert@",
                                "before:nbPost", "click:nbPost@D", "before:nbFirst", "click:nbFirst@A"}));
    EXPECT_EQ(t.stored("codice", 4), "D");
    // The real button runs the same press.
    log.clear();
    // Pressing the real QToolButton follows the same path as click(); nbLast ends on D, the row
    // posted above.
    nav.button(ui::nbLast)->click();
    EXPECT_EQ(log, QStringList({"before:nbLast", "click:nbLast@D"}));
}

// Here beforeAction throws qx::Abort for Delete only. The press stops at once: onClick does not
// run, all three rows remain, and neither a confirmation nor an error box is shown.
TEST_F(Navigator, AnAbortInBeforeActionRefusesTheActionInSilence)
{
    nav.beforeAction = [this](NavButton b) {
        log << "before:" + ui::navButtonName(b);
        if (b == ui::nbDelete)
            throw qx::Abort();
    };
    nav.click(ui::nbDelete);
    EXPECT_EQ(log, QStringList({"before:nbDelete"}));
    EXPECT_EQ(t.items.recordCount(), 3);
    EXPECT_TRUE(dialogs->shown().empty());
}

// The hooks are replaced so that onClick logs without codice. The confirmation comes after
// beforeAction. No skips both the delete and onClick; Yes deletes A and leaves the cursor on B.
TEST_F(Navigator, DeleteAsksAfterBeforeActionAndNoDeletesNothing)
{
    nav.beforeAction = [this](NavButton b) { log << "before:" + ui::navButtonName(b); };
    nav.onClick = [this](NavButton b) { log << "click:" + ui::navButtonName(b); };
    dialogs->expectConfirmation("Eliminare il record?", ui::No);
    nav.click(ui::nbDelete);
    EXPECT_EQ(log, QStringList({"before:nbDelete"}));
    EXPECT_EQ(t.items.recordCount(), 3);
    EXPECT_EQ(t.stored("codice", 1), "A");

    log.clear();
    dialogs->expectConfirmation("Eliminare il record?", ui::Yes);
    nav.click(ui::nbDelete);
    EXPECT_EQ(log, QStringList({"before:nbDelete", "click:nbDelete"}));
    EXPECT_EQ(t.items.recordCount(), 2);
    EXPECT_EQ(t.items.fieldByName("codice").asString(), "B");

    // A navigator told not to ask deletes at once.
    log.clear();
    nav.setConfirmDelete(false);
    nav.click(ui::nbDelete);
    EXPECT_EQ(t.items.recordCount(), 1);
    // done() is true only if both scripted confirmations were used; an unexpected third dialog
    // would be reported by the script.
    EXPECT_TRUE(dialogs->done());
}

// An Abort thrown by onClick comes after the move, so the cursor stays at index 1 (B) and no box
// is shown.
TEST_F(Navigator, AnAbortInClickIsSilentAndOtherErrorsShowTheErrorBox)
{
    nav.onClick = [](NavButton) { throw qx::Abort(); };
    nav.click(ui::nbNext);
    EXPECT_EQ(t.items.currentIndex(), 1);
    EXPECT_TRUE(dialogs->shown().empty());

    t.items.beforePost = [](db::Dataset&) { throw db::DatabaseError(QStringLiteral("codice mancante")); };
    nav.onClick = [this](NavButton b) { log << "click:" + ui::navButtonName(b); };
    log.clear();
    nav.click(ui::nbEdit);
    // The error is scripted only after Edit has been pressed, so only the failing post may raise
    // the box. After it, onClick is skipped and the dataset stays in Edit with nbPost enabled.
    dialogs->expectError("codice mancante");
    nav.click(ui::nbPost);
    EXPECT_TRUE(dialogs->done());
    EXPECT_EQ(log, QStringList({"before:nbEdit", "click:nbEdit", "before:nbPost"}));
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    EXPECT_TRUE(nav.isButtonEnabled(ui::nbPost));
}

// A page storing only its own columns: the post button and postPending run its
// action, done even though another page's change stays pending; refused, not done.
TEST_F(Navigator, APostActionTakesThePlaceOfThePostAndPostPendingTellsItDone)
{
    // postAction replaces the dataset's own post. It logs codice, refuses "X" by throwing
    // qx::Abort, and otherwise stores only the codice column through postColumns.
    nav.postAction = [this](db::Dataset& ds) {
        log << "post:" + ds.fieldByName("codice").asString();
        if (ds.fieldByName("codice").asString() == "X")
            throw qx::Abort();
        ds.postColumns({QStringLiteral("codice")});
    };
    nav.click(ui::nbEdit);
    t.items.fieldByName("codice").setAsString("Z");
    // qta is changed but postColumns writes only codice, so the stored qta stays null (shown as
    // "-") and the dataset stays in Edit.
    t.items.fieldByName("qta").setAsFloat(7); // another page's
    nav.click(ui::nbPost);
    EXPECT_EQ(t.stored("codice || '/' || ifnull(qta, '-')"), "Z/-");
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);

    t.items.fieldByName("codice").setAsString("Y");
    // postPending runs the same sequence as a press on nbPost (before, post, click) and returns
    // true once postAction finishes.
    EXPECT_TRUE(nav.postPending());
    EXPECT_EQ(t.stored("codice"), "Y");
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);

    t.items.fieldByName("codice").setAsString("X");
    // The Abort for "X" makes postPending return false. The stored value stays Y, no click is
    // logged and no dialog appears.
    EXPECT_FALSE(nav.postPending());
    EXPECT_EQ(t.stored("codice"), "Y");
    EXPECT_EQ(log, QStringList({"before:nbEdit", "click:nbEdit@A", "before:nbPost", "post:Z", "click:nbPost@Z",
                                "before:nbPost", "post:Y", "click:nbPost@Y", "before:nbPost", "post:X"}));
    EXPECT_TRUE(dialogs->shown().empty());
}

// A hidden button (nbDelete) and a disabled one (nbPrior at row A) both ignore click(): no hook
// runs and no row is deleted. Disabling the whole widget blocks nbNext too; once it is enabled
// again, one press logs two lines.
TEST_F(Navigator, HiddenAndDisabledButtonsCannotBePressed)
{
    nav.setVisibleButtons({ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    EXPECT_EQ(nav.visibleButtons(), QList<NavButton>({ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast}));
    EXPECT_FALSE(nav.isButtonVisible(ui::nbDelete));
    nav.click(ui::nbDelete);
    nav.click(ui::nbPrior); // disabled at the first row
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(t.items.recordCount(), 3);
    nav.setEnabled(false);
    nav.click(ui::nbNext);
    EXPECT_TRUE(log.isEmpty());
    nav.setEnabled(true);
    nav.click(ui::nbNext);
    EXPECT_EQ(log.size(), 2);
}

// Each button's objectName is its navButtonName. Qt::NoFocus means a press leaves keyboard focus
// where it was.
TEST_F(Navigator, ButtonsCarryNamesHintsAndTakeNoFocus)
{
    EXPECT_EQ(nav.objectName(), "DBNavigator9");
    EXPECT_EQ(nav.button(ui::nbPost)->objectName(), "nbPost");
    EXPECT_EQ(nav.button(ui::nbFirst)->toolTip(), "Primo");
    EXPECT_EQ(nav.button(ui::nbRefresh)->toolTip(), "Aggiorna");
    EXPECT_FALSE(nav.button(ui::nbPost)->icon().isNull());
    EXPECT_EQ(nav.button(ui::nbPost)->focusPolicy(), Qt::NoFocus);
}

} // namespace
