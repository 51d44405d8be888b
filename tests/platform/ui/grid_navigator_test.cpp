// A grid and its navigator in one window, typed into as a user does: whatever
// posts, moves or refreshes the rows takes the cell being edited first, a cancel
// drops it, and "+" leaves the new row's first editable cell ready for typing.

#include "ui_fixture.h"

#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "support/dialog_script.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using uitest::ItemsTable;

namespace {

const char* kRows = "INSERT INTO items (codice, gruppo, qta, note) VALUES "
                    "('E.01.020.0010.a.01', 'G1', 1, 'Scavo di sbancamento'),"
                    "('E.03.040.0020.b.02', 'G1', 2, 'Conglomerato cementizio'),"
                    "('E.05.010.0030.c.03', 'G2', 3, 'Muratura in blocchi');";

struct GridAndNavigator : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{kRows};
    QWidget window;
    ui::DBGrid* grid = new ui::DBGrid(QStringLiteral("DBGrid1"), &window);
    ui::DBNavigator* nav = new ui::DBNavigator(QStringLiteral("DBNavigator1"), &window);
    QLineEdit* elsewhere = new QLineEdit(&window);

    void SetUp() override
    {
        t.items.open();
        grid->addColumn(QStringLiteral("Codice"), QStringLiteral("codice"), 160);
        grid->addColumn(QStringLiteral("Qta"), QStringLiteral("qta"), 60);
        grid->addColumn(QStringLiteral("Note"), QStringLiteral("note"));
        grid->setDataSource(&t.src);
        nav->setDataSource(&t.src);
        auto* row = new QHBoxLayout(&window);
        row->addWidget(nav);
        row->addWidget(grid, 1);
        row->addWidget(elsewhere);
        window.resize(900, 300);
        uitest::showActive(window);
        elsewhere->setFocus();
    }

    // The mouse on a navigator button: it takes no focus, the cell keeps its editor.
    void press(ui::NavButton b) { QTest::mouseClick(nav->button(b), Qt::LeftButton); }
    void clickCell(int row, int column)
    {
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void typed(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    std::string note(int idx) const { return t.stored("note", idx); }
};

TEST_F(GridAndNavigator, PlusOpensTheFirstCellAndPostKeepsEveryTypedCell)
{
    press(ui::nbInsert);
    ASSERT_EQ(t.items.state(), db::DatasetState::Insert);
    ASSERT_TRUE(grid->editingCell());
    EXPECT_EQ(grid->currentIndex().column(), 0);
    typed(QStringLiteral("E.07.030.0040.d.04"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typed(QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typed(QStringLiteral("Intonaco civile"));
    press(ui::nbPost); // without Enter, the last cell still open
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_FALSE(grid->editingCell());
    EXPECT_EQ(dbtest::scalar(t.db.path, "SELECT codice || '|' || qta || '|' || note FROM items WHERE idx = 4"),
              "E.07.030.0040.d.04|7|Intonaco civile");
}

TEST_F(GridAndNavigator, AMoveOrARefreshPostsTheCellTypedOnTheRowItWasTypedIn)
{
    for (const ui::NavButton b : {ui::nbLast, ui::nbPrior, ui::nbRefresh}) { // rows 1, 3, 2
        SCOPED_TRACE(ui::navButtonName(b).toStdString());
        const int row = t.items.currentIndex();
        const int idx = int(t.items.currentKey());
        clickCell(row, 2);
        clickCell(row, 2); // the second click opens the editor
        ASSERT_TRUE(grid->editingCell());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        typed(QStringLiteral(" a mano"));
        EXPECT_EQ(t.items.state(), db::DatasetState::Edit); // the first key put the row in edit
        press(b);
        EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
        EXPECT_FALSE(grid->editingCell());
        EXPECT_TRUE(QString::fromStdString(note(idx)).endsWith(" a mano")) << note(idx);
    }
    EXPECT_EQ(note(1), "Scavo di sbancamento a mano");
    EXPECT_EQ(note(2), "Conglomerato cementizio a mano");
    EXPECT_EQ(dbtest::scalar(t.db.path, "SELECT COUNT(*) FROM items WHERE note LIKE '% a mano'"), "3");
}

TEST_F(GridAndNavigator, CancelDropsTheTypedCellAndAPostFromCodeTakesIt)
{
    clickCell(1, 2);
    clickCell(1, 2);
    typed(QStringLiteral("Da scartare"));
    press(ui::nbCancel);
    EXPECT_FALSE(grid->editingCell());
    EXPECT_EQ(grid->cellText(1, 2), "Conglomerato cementizio");
    elsewhere->setFocus();
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_EQ(note(2), "Conglomerato cementizio");

    // A post that no button makes (a handler's) hands the cell over as well.
    clickCell(1, 2);
    clickCell(1, 2);
    typed(QStringLiteral("Calcestruzzo"));
    t.items.post();
    EXPECT_EQ(note(2), "Calcestruzzo");
}

// What Qt says while a test runs, to see that no editor is handed over twice.
QStringList g_avvisi;
void raccogli(QtMsgType, const QMessageLogContext&, const QString& testo)
{
    g_avvisi << testo;
}

TEST_F(GridAndNavigator, ANewRowCancelledWhileTypingLeavesNoRowAndNoStrayEditor)
{
    g_avvisi.clear();
    const QtMessageHandler prima = qInstallMessageHandler(raccogli);
    press(ui::nbInsert);
    typed(QStringLiteral("E.07.030.0040.d.04"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typed(QStringLiteral("Da annullare"));
    press(ui::nbCancel);
    QApplication::processEvents();
    qInstallMessageHandler(prima);
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_FALSE(grid->editingCell());
    EXPECT_EQ(dbtest::scalar(t.db.path, "SELECT COUNT(*) FROM items"), "3");
    EXPECT_TRUE(g_avvisi.filter(QStringLiteral("commitData")).isEmpty()) << g_avvisi.join('\n').toStdString();
}

TEST_F(GridAndNavigator, ACellTheFieldRefusesStopsThePostAndStaysToBeCorrected)
{
    clickCell(0, 1);
    clickCell(0, 1);
    typed(QStringLiteral("x"));
    dialogs->expectError("'x' non è un valore intero valido");
    press(ui::nbPost);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    ASSERT_TRUE(grid->editingCell());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "x");
    editor->selectAll();
    typed(QStringLiteral("12"));
    press(ui::nbPost);
    EXPECT_EQ(t.stored("qta", 1), "12");
}

TEST_F(GridAndNavigator, ACellNotTypedInLeavesAValueSetByCodeAlone)
{
    press(ui::nbInsert);
    ASSERT_TRUE(grid->editingCell());
    t.items.fieldByName(QStringLiteral("codice")).setAsString(QStringLiteral("E.09.090.0090.z.09"));
    press(ui::nbPost);
    EXPECT_EQ(t.stored("codice", 4), "E.09.090.0090.z.09");
}

// The handlers of a press read the row as typed: a box or a cell being typed
// hands its text over before the navigator's handler runs, for every button
// that posts (post, the moves, refresh, insert); a cancel drops it unread.
TEST_F(GridAndNavigator, ThePressHandlersReadWhatTheBoxOrTheCellHoldsTyped)
{
    auto* box = new ui::DBEdit(QStringLiteral("DBEditNote"), &window);
    box->setDataSource(&t.src);
    box->setDataField(QStringLiteral("note"));
    window.layout()->addWidget(box);
    QApplication::processEvents();
    QString letto;
    nav->beforeAction = [&](ui::NavButton) { letto = t.items.fieldByName(QStringLiteral("note")).asString(); };
    for (const ui::NavButton b : {ui::nbPost, ui::nbNext, ui::nbRefresh, ui::nbInsert, ui::nbPrior}) {
        SCOPED_TRACE(ui::navButtonName(b).toStdString());
        if (t.items.editing())
            t.items.cancel();
        const int idx = int(t.items.currentKey());
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        const QString aggiunta = QStringLiteral(" (") + ui::navButtonName(b) + QLatin1Char(')');
        typed(aggiunta);
        ASSERT_EQ(t.items.state(), db::DatasetState::Edit);
        press(b);
        EXPECT_TRUE(letto.endsWith(aggiunta)) << letto.toStdString();
        EXPECT_TRUE(QString::fromStdString(note(idx)).endsWith(aggiunta)) << note(idx);
    }
    if (t.items.editing())
        t.items.cancel();
    // A cell being typed, the same.
    nav->beforeAction = [&](ui::NavButton) { letto = t.items.fieldByName(QStringLiteral("qta")).asString(); };
    clickCell(t.items.currentIndex(), 1);
    clickCell(t.items.currentIndex(), 1);
    ASSERT_TRUE(grid->editingCell());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typed(QStringLiteral("42"));
    press(ui::nbPost);
    EXPECT_EQ(letto, "42");
    // A cancel hands nothing over: its handler reads the row as stored.
    nav->beforeAction = [&](ui::NavButton) { letto = t.items.fieldByName(QStringLiteral("note")).asString(); };
    const QString stored = t.items.fieldByName(QStringLiteral("note")).asString();
    QTest::mouseClick(box, Qt::LeftButton);
    typed(QStringLiteral(" da scartare"));
    press(ui::nbCancel);
    EXPECT_EQ(letto, stored);
    EXPECT_EQ(box->text(), stored);
}

} // namespace
