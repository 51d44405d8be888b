// The data-aware grid on a real table: it follows the cursor, moves it, and
// resets only when the view itself changes.

#include "ui_fixture.h"

#include "platform/db/errors.h"
#include "platform/ui/db_grid.h"
#include "support/dialog_script.h"

#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

using uitest::ItemsTable;

namespace {

// Drives ui::DBGrid over a real items table and checks that the dataset cursor, the grid model's
// current row and the view's current index stay in step. The Grid fixture shows three chosen
// columns over four rows and counts modelReset signals. These counts tell moves and edits, which
// must not reset, apart from filter, master-link, refresh, close and source changes, which do.
// Clicks, cursor keys and cell editors move or write the dataset through the data source, post a
// pending edit first, and turn refused values into scripted error dialogs. Further tests cover
// column width fitting, disabled controls and a 50000-row table.
const char* kRows = "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES "
                    "('A01', 'G1', 1234.5, 1), ('A02', 'G1', NULL, 2), ('B01', 'G2', 3, 3), ('B02', 'G2', 4.25, 4);"
                    "INSERT INTO groups (cod, titolo) VALUES ('G1', 'Uno'), ('G2', 'Due');";

// Rows A01 to B02 in groups G1 and G2, with A02's prezzo NULL; the groups rows serve the
// master-link test.
struct Grid : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{kRows};
    ui::DBGrid grid{QStringLiteral("DBGrid1")};
    // Counts modelReset from the grid model. The connection is made at the end of SetUp, so the
    // first load is not counted.
    int resets = 0;

    void SetUp() override
    {
        // The display format is set before open, so every prezzo cell shows it from the start.
        t.items.setFieldDisplayFormat(QStringLiteral("prezzo"), QStringLiteral("#,##0.00"));
        t.items.open();
        grid.addColumn(QStringLiteral("Codice"), QStringLiteral("codice"), 80);
        grid.addColumn(QStringLiteral("Prezzo"), QStringLiteral("prezzo"));
        // The field name is given as QTA, yet column(2) reads qta's values.
        grid.addColumn(QStringLiteral("Qta"), QStringLiteral("QTA"));
        grid.setDataSource(&t.src);
        grid.resize(400, 300);
        grid.show();
        QObject::connect(grid.gridModel(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    }

    // Reads every model row through cellText, so the list is what the grid shows, an edit buffer
    // included.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid.gridModel()->rowCount(); ++r)
            out << grid.cellText(r, c);
        return out;
    }

    // Clicks at the centre of the cell's visual rect. ASSERT here only returns from this helper
    // when the cell has no rect, and the calling test goes on.
    void clickRow(int row, int col = 0)
    {
        const QRect cell = grid.visualRect(grid.gridModel()->index(row, col));
        ASSERT_TRUE(cell.isValid());
        uitest::click(grid.viewport(), cell.center());
    }

    // The dataset's cursor, the model's current row and the view's current row agree.
    void expectCurrent(int row)
    {
        EXPECT_EQ(t.items.currentIndex(), row);
        EXPECT_EQ(grid.currentRow(), row);
        EXPECT_EQ(grid.currentIndex().row(), row);
    }
};

// Numbers are right-aligned and text left-aligned through TextAlignmentRole. A02's NULL prezzo
// shows as an empty cell, not as a formatted zero.
TEST_F(Grid, ShowsTheChosenColumnsWithTheirTitlesAndFormats)
{
    EXPECT_EQ(grid.objectName(), "DBGrid1");
    auto* m = grid.gridModel();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Codice");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Qta");
    EXPECT_EQ(column(0), QStringList({"A01", "A02", "B01", "B02"}));
    EXPECT_EQ(column(1), QStringList({"1.234,50", "", "3,00", "4,25"}));
    EXPECT_EQ(column(2), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(grid.columnWidth(0), 80);
    const auto numberAlign = Qt::Alignment(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>());
    EXPECT_TRUE(numberAlign & Qt::AlignRight);
    const auto textAlign = Qt::Alignment(m->data(m->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>());
    EXPECT_TRUE(textAlign & Qt::AlignLeft);
}

// With no columns added, every field is shown in table order. Header 1 is codice, and cellText(2,
// 1) reads B01 from the third row.
TEST_F(Grid, WithoutColumnsShowsEveryField)
{
    ui::DBGrid all(QStringLiteral("DBGrid2"));
    all.setDataSource(&t.src);
    EXPECT_EQ(all.gridModel()->columnCount(), t.items.fieldCount());
    EXPECT_EQ(all.gridModel()->headerData(1, Qt::Horizontal).toString(), "codice");
    EXPECT_EQ(all.cellText(2, 1), "B01");
}

// Every kind of cursor move, locate included, must update all three current rows without a reset.
// The vertical header marks only the current row.
TEST_F(Grid, TheCurrentRowFollowsTheCursorWithoutResets)
{
    expectCurrent(0);
    t.items.next();
    expectCurrent(1);
    t.items.last();
    expectCurrent(3);
    t.items.locate(QStringLiteral("codice"), db::Value("A02"));
    expectCurrent(1);
    t.items.first();
    expectCurrent(0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(grid.gridModel()->headerData(0, Qt::Vertical).toString(), QString::fromUtf8("\u25B6"));
    EXPECT_EQ(grid.gridModel()->headerData(1, Qt::Vertical).toString(), "");
}

TEST_F(Grid, AClickMovesTheDatasetAndRunsCellClick)
{
    // rowAtClick records 2, so onCellClick runs after the dataset has already moved.
    int clicks = 0;
    int rowAtClick = -1;
    grid.onCellClick = [&] {
        ++clicks;
        rowAtClick = t.items.currentIndex();
    };
    clickRow(2, 1);
    expectCurrent(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rowAtClick, 2);
    EXPECT_EQ(t.items.fieldByName("codice").asString(), "B01");
    // A click on the current row moves nothing and still counts as a click.
    clickRow(2, 0);
    expectCurrent(2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(resets, 0);
}

TEST_F(Grid, AClickOnARowHalfInViewTakesThatRow)
{
    // The height is the header plus one and a half rows, so row 1 is cut by the bottom border. The
    // click lands just under its top edge and must still take row 1.
    grid.resize(400, grid.horizontalHeader()->height() + grid.rowHeight(0) * 3 / 2 + 2 * grid.frameWidth());
    QApplication::processEvents();
    const QRect cell = grid.visualRect(grid.gridModel()->index(1, 1));
    ASSERT_GT(cell.bottom(), grid.viewport()->height()); // cut by the bottom border
    uitest::click(grid.viewport(), QPoint(cell.center().x(), cell.top() + 2));
    expectCurrent(1);
}

TEST_F(Grid, AClickPostsThePendingEditFirst)
{
    t.items.edit();
    t.items.fieldByName("qta").setAsInteger(10);
    // While editing, cellText shows the buffer and the vertical header marks the edited row with
    // I. The click posts before moving, and stored counts rows from 1, so row 0's 10 is read at 1.
    EXPECT_EQ(grid.cellText(0, 2), "10"); // the edit buffer is shown before the post
    EXPECT_EQ(grid.gridModel()->headerData(0, Qt::Vertical).toString(), "I");
    clickRow(3);
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_EQ(t.stored("qta", 1), "10");
    expectCurrent(3);
}

TEST_F(Grid, AClickThatCannotPostStaysOnTheRowAndShowsTheError)
{
    // beforePost throws, so the click's post fails. The message becomes the scripted dialog, the
    // cursor stays on row 0 in Edit, and onCellClick is not run.
    t.items.beforePost = [](db::Dataset&) { throw db::DatabaseError(QStringLiteral("riga non valida")); };
    int clicks = 0;
    grid.onCellClick = [&] { ++clicks; };
    t.items.edit();
    dialogs->expectError("riga non valida");
    clickRow(3);
    expectCurrent(0);
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Grid, CursorKeysMoveTheDataset)
{
    grid.setFocus();
    // Down, Ctrl+End and Up move the dataset to rows 1, 3 and 2 without a reset.
    uitest::key(&grid, Qt::Key_Down);
    expectCurrent(1);
    uitest::key(&grid, Qt::Key_End, Qt::ControlModifier);
    expectCurrent(3);
    uitest::key(&grid, Qt::Key_Up);
    expectCurrent(2);
    EXPECT_EQ(resets, 0);
}

TEST_F(Grid, FilterLinkAndRefreshResetTheRows)
{
    t.items.next();
    // Changing the row set must reset at least once and bring the current row back to 0, even from
    // row 1.
    t.items.setFilter(QStringLiteral("gruppo = 'G2'"));
    t.items.setFiltered(true);
    EXPECT_GE(resets, 1);
    EXPECT_EQ(column(0), QStringList({"B01", "B02"}));
    expectCurrent(0);

    // Another filter with as many rows: the cells show the new rows all the same.
    t.items.setFilter(QStringLiteral("gruppo = 'G1'"));
    EXPECT_EQ(column(0), QStringList({"A01", "A02"}));
    t.items.setFiltered(false);
    EXPECT_EQ(column(0).size(), 4);

    db::Table groups(nullptr, QStringLiteral("Groups"), &t.conn, QStringLiteral("groups"));
    db::DataSource dGroups(nullptr, QStringLiteral("DGroups"), &groups);
    groups.open();
    // The link keeps the items whose gruppo equals the current groups row's cod. Moving groups to
    // G2 swaps the rows.
    t.items.setMasterLink(&dGroups, QStringLiteral("cod"), QStringLiteral("gruppo"));
    EXPECT_EQ(column(0), QStringList({"A01", "A02"}));
    groups.next();
    EXPECT_EQ(column(0), QStringList({"B01", "B02"}));
    expectCurrent(0);
    t.items.setMasterLink(nullptr, QString(), QString());
    EXPECT_EQ(column(0).size(), 4);

    // The row is inserted outside the dataset, so only refresh() shows C01. The cursor stays on
    // index 3, where last() had put it before the insert.
    dbtest::execRaw(t.db.path, "INSERT INTO items (codice, qta) VALUES ('C01', 5);");
    t.items.last();
    t.items.refresh();
    EXPECT_EQ(column(0), QStringList({"A01", "A02", "B01", "B02", "C01"}));
    expectCurrent(3);

    // A closed table keeps the three columns but has no rows and no current row (-1). Reopening
    // reads all five rows and starts on 0.
    t.items.close();
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
    EXPECT_EQ(grid.gridModel()->columnCount(), 3);
    EXPECT_EQ(grid.currentRow(), -1);
    t.items.open();
    EXPECT_EQ(grid.gridModel()->rowCount(), 5);
    expectCurrent(0);
}

TEST_F(Grid, AnotherSourceOrNoneResetsTheGrid)
{
    db::Table other(nullptr, QStringLiteral("Other"), &t.conn, QStringLiteral("items"));
    db::DataSource dOther(nullptr, QStringLiteral("DOther"), &other);
    other.setFilter(QStringLiteral("qta > 2"));
    other.setFiltered(true);
    other.open();
    // The new source's filter qta > 2 gives B01 and B02, and the grid stops following t.items, so
    // moving t.items leaves the current row at 0.
    grid.setDataSource(&dOther);
    EXPECT_EQ(column(0), QStringList({"B01", "B02"}));
    t.items.last(); // the old source is no longer followed
    EXPECT_EQ(grid.currentRow(), 0);
    grid.setDataSource(nullptr);
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
}

TEST_F(Grid, ANewRowIsShownAtTheEndWhileInsertedAndPlacedWhenPosted)
{
    t.items.setSort(QStringLiteral("codice"));
    // With a sort on codice, the appended row is still shown at the end while inserting: row 4,
    // its header marked *. The post places A015 second, and the view's current index follows it to
    // row 1.
    t.items.append();
    EXPECT_EQ(grid.gridModel()->rowCount(), 5);
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(grid.gridModel()->headerData(4, Qt::Vertical).toString(), "*");
    t.items.fieldByName("codice").setAsString("A015");
    EXPECT_EQ(grid.cellText(4, 0), "A015");
    t.items.post();
    EXPECT_EQ(column(0), QStringList({"A01", "A015", "A02", "B01", "B02"}));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST_F(Grid, AnEditableGridWritesCellsThroughTheDataSource)
{
    auto* m = grid.gridModel();
    EXPECT_TRUE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    // EditRole gives the unformatted 1234,5, while the shown text is 1.234,50. setData on row 1
    // moves the cursor there and puts the row in Edit through AutoEdit.
    EXPECT_EQ(m->data(m->index(0, 1), Qt::EditRole).toString(), "1234,5");
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("7")));
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    expectCurrent(1);
    EXPECT_EQ(grid.cellText(1, 2), "7");
    t.items.next(); // leaving the row posts it
    // stored counts from 1, so model row 1 is read at 2.
    EXPECT_EQ(t.stored("qta", 2), "7");

    // A value the field refuses becomes the error box and changes nothing.
    dialogs->expectError("'x' non è un valore intero valido");
    // setData returns false after the dialog, and row 2's qta keeps 3.
    EXPECT_FALSE(m->setData(m->index(2, 2), QStringLiteral("x")));
    EXPECT_EQ(t.stored("qta", 3), "3");

    // With autoEdit off and the row back in Browse, setData returns false and the state stays
    // Browse.
    t.src.autoEdit = false;
    t.items.cancel();
    EXPECT_FALSE(m->setData(m->index(3, 2), QStringLiteral("9")));
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
}

// Keys typed into the cell being edited go to its editor, as the user's do.
void typeInCell(const QString& text)
{
    // Asks for the focus widget again for every character and sends each one to it.
    for (QChar c : text)
        uitest::type(QApplication::focusWidget(), QString(c));
}

TEST_F(Grid, AChangeHandlerThatPostsAndMovesIsRunOnceOnTheRowTypedIn)
{
    uitest::showActive(grid);
    // As a detail does when its master posts: the row is posted, the cursor goes
    // to the first row and comes back.
    QStringList calls;
    // The handler posts, goes to the first row and returns by key, as a detail does when its
    // master posts. The grid must run it once, recording A02=70, and still carry out the Down key
    // to row 2.
    t.items.setFieldChangeHandler(QStringLiteral("qta"), [&](db::Field& f) {
        calls << t.items.fieldByName(QStringLiteral("codice")).asString() + "=" + f.asString();
        const std::int64_t key = t.items.currentKey();
        t.items.post();
        t.items.first();
        t.items.gotoKey(key);
    });
    t.items.close();
    t.items.open();
    grid.setFocus();
    grid.setCurrentIndex(grid.gridModel()->index(1, 2));
    expectCurrent(1);
    uitest::type(&grid, QStringLiteral("7")); // opens the cell's editor with the key
    ASSERT_TRUE(grid.editingCell());
    typeInCell(QStringLiteral("0"));
    uitest::key(QApplication::focusWidget(), Qt::Key_Down);
    // Typing 7 opened the editor and 0 followed, so the handler saw 70 once, not 7 and then 70.
    EXPECT_EQ(calls, QStringList{"A02=70"});
    EXPECT_EQ(t.stored("qta", 2), "70");
    expectCurrent(2);
    EXPECT_FALSE(grid.editingCell());

    // Down on the last row has no row to go to, and still ends the editing.
    grid.setCurrentIndex(grid.gridModel()->index(3, 2));
    uitest::type(&grid, QStringLiteral("5"));
    uitest::key(QApplication::focusWidget(), Qt::Key_Down);
    // On the last row Down has nowhere to go; the handler still runs once with B02=5, and the
    // cursor stays on 3.
    EXPECT_EQ(calls, (QStringList{"A02=70", "B02=5"}));
    EXPECT_EQ(t.stored("qta", 4), "5");
    expectCurrent(3);
    EXPECT_FALSE(grid.editingCell());
}

TEST_F(Grid, ASecondClickOnACellEditsItAtOnce)
{
    uitest::showActive(grid);
    clickRow(1, 2);
    // The second click opens the editor with its text selected, so typing 8 replaces A02's 2 and
    // Down stores 8.
    EXPECT_FALSE(grid.editingCell()); // the first click only moves there
    clickRow(1, 2);
    ASSERT_TRUE(grid.editingCell());
    typeInCell(QStringLiteral("8")); // in place of the text shown, at once
    uitest::key(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(t.stored("qta", 2), "8");
    expectCurrent(2);
}

TEST_F(Grid, CommitEditHandsTheTypedTextOverAndClosesTheEditor)
{
    uitest::showActive(grid);
    grid.setFocus();
    grid.setCurrentIndex(grid.gridModel()->index(2, 2));
    // commitEdit with no open editor does nothing, and the row stays in Browse.
    grid.commitEdit(); // nothing being edited: nothing happens
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    uitest::type(&grid, QStringLiteral("9"));
    ASSERT_TRUE(grid.editingCell());
    // With an editor open, commitEdit writes 9 into the field and closes the editor but does not
    // post, so the row is in Edit.
    grid.commitEdit();
    EXPECT_FALSE(grid.editingCell());
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    EXPECT_EQ(t.items.fieldByName("qta").asInteger(), 9);
    expectCurrent(2);
}

// An editor that closes on the text it opened with (the user clicked into a cell and
// went elsewhere, a message box took the focus) changes nothing: the row is not put
// in edit. A text really typed is written as before.
TEST_F(Grid, AnEditorClosedOnItsOwnTextLeavesTheRowAtRest)
{
    uitest::showActive(grid);
    QWidget altrove;
    altrove.resize(100, 100);
    // The first pass opens A02's prezzo editor and leaves it untouched. The second pass appends 9
    // after End to the empty text of the NULL prezzo, so 9.0 is stored.
    for (const QString& typed : {QString(), QStringLiteral("9")}) {
        SCOPED_TRACE(typed.toStdString());
        uitest::showActive(grid);
        const QRect cell = grid.visualRect(grid.gridModel()->index(1, 1));
        uitest::doubleClick(grid.viewport(), cell.center());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, &grid);
        ASSERT_TRUE(grid.isAncestorOf(editor));
        if (!typed.isEmpty()) {
            uitest::key(editor, Qt::Key_End);
            uitest::type(editor, typed);
        }
        // Activating another window takes the focus away from the editor, which closes it.
        uitest::showActive(altrove);
        if (typed.isEmpty()) {
            EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
        } else {
            EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
            t.items.post();
        }
    }
    EXPECT_EQ(t.stored("prezzo", 2), "9.0");
    // qta keeps 2, since only the prezzo cell was edited.
    EXPECT_EQ(t.stored("qta", 2), "2");
}

TEST_F(Grid, AReadOnlyGridEditsNothing)
{
    // Read-only clears the editable flag, refuses setData and removes every edit trigger. Turning
    // it off restores the flag.
    grid.setReadOnly(true);
    auto* m = grid.gridModel();
    EXPECT_FALSE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(1, 2), QStringLiteral("7")));
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    grid.setReadOnly(false);
    EXPECT_TRUE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
}

TEST_F(Grid, AColumnTurnedReadOnlyKeepsTheCurrentCellAndTheOpenEditor)
{
    auto* m = grid.gridModel();
    const QModelIndex cella = m->index(1, 0);
    grid.setCurrentIndex(cella);
    grid.edit(cella);
    ASSERT_TRUE(grid.isPersistentEditorOpen(cella));
    const int prima = resets;
    // Changing one column's read-only flag must not reset the model, so the current cell and the
    // editor open on column 0 stay as they are.
    grid.setColumnReadOnly(2, true);
    EXPECT_FALSE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->columns()[2].readOnly);
    EXPECT_EQ(resets, prima);
    EXPECT_EQ(grid.currentIndex(), cella);
    EXPECT_TRUE(grid.isPersistentEditorOpen(cella));
    grid.setColumnReadOnly(2, false);
    EXPECT_TRUE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(resets, prima);
}

TEST_F(Grid, ColumnWidthsSurviveAReset)
{
    // Both the given width (80) and a hand-set width (123) are kept through the reset a filter
    // causes.
    grid.setColumnWidth(1, 123);
    t.items.setFilter(QStringLiteral("qta > 1"));
    t.items.setFiltered(true);
    EXPECT_GE(resets, 1);
    EXPECT_EQ(grid.columnWidth(0), 80);
    EXPECT_EQ(grid.columnWidth(1), 123);
}

// Widths: the one a column is given; else the width of its title and texts;
// the last column takes the rest of the grid.
TEST_F(Grid, ColumnsWithoutAWidthFitTheirContentAndTheLastTakesTheRest)
{
    QApplication::processEvents();
    const QFontMetrics fm(grid.font());
    EXPECT_EQ(grid.columnWidth(0), 80);
    const int prezzo = grid.columnWidth(1);
    // The fitted prezzo column is wider than both its widest text and its title, but less than 40
    // pixels wider than the text.
    EXPECT_GT(prezzo, fm.horizontalAdvance("1.234,50"));
    EXPECT_GT(prezzo, grid.horizontalHeader()->fontMetrics().horizontalAdvance("Prezzo"));
    EXPECT_LT(prezzo, fm.horizontalAdvance("1.234,50") + 40) << "fitted, not the default width";
    auto* header = grid.horizontalHeader();
    // The last column ends exactly at the viewport's right edge.
    EXPECT_EQ(header->sectionViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());

    // A longer text in a fitted column widens it; a given width widens only for the
    // first 20 characters of a text.
    t.items.first();
    t.items.edit();
    t.items.fieldByName("prezzo").setAsFloat(123456789.5);
    t.items.fieldByName("codice").setAsString("UN CODICE MOLTO PIÙ LUNGO DEGLI ALTRI");
    t.items.post();
    // After the post, the fitted prezzo column has grown to the longer amount, while codice with
    // its given width grows only to the first 20 characters.
    EXPECT_GE(grid.columnWidth(1), fm.horizontalAdvance("123.456.789,50"));
    EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance("UN CODICE MOLTO PIÙ "));
    EXPECT_LT(grid.columnWidth(0), fm.horizontalAdvance("UN CODICE MOLTO PIÙ LUNGO"));
    EXPECT_EQ(header->sectionViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());
}

// Whatever width a page gives, a column shows its title and a whole code of 20
// characters; where the columns would not all be in sight, the wide ones give way.
TEST(GridWidths, ColumnsShowTheirTitlesAndWholeCodesAndStayInSight)
{
    // The given widths 60, 420 and 144 add up to more than the 520-pixel grid.
    ItemsTable t{"INSERT INTO items (codice, gruppo, note) VALUES "
                 "('01.A03.B15.020.MMMM', 'G', 'Scavo di sbancamento in terreno di qualsiasi natura e consistenza'),"
                 "('01.A03.B15.021', 'S', 'Scavo a sezione obbligata');"};
    t.items.open();
    ui::DBGrid grid;
    grid.setColumns({{QStringLiteral("Codice"), QStringLiteral("codice"), 60},
                     {QStringLiteral("Descrizione della lavorazione"), QStringLiteral("note"), 420},
                     {QStringLiteral("Tipo (G/S)"), QStringLiteral("gruppo"), 144}});
    grid.setDataSource(&t.src);
    grid.resize(520, 200);
    uitest::showActive(grid);
    const QFontMetrics cells(grid.font());
    const QFontMetrics titles(grid.horizontalHeader()->font());
    auto* header = grid.horizontalHeader();

    // The code column, given only 60, still widens to the whole code.
    EXPECT_GE(grid.columnWidth(0), cells.horizontalAdvance("01.A03.B15.020.MMMM")) << "a whole code";
    // The description gives way so that "Tipo (G/S)" is in sight, its title whole.
    EXPECT_LT(grid.columnWidth(1), 420);
    EXPECT_GE(grid.columnWidth(1), titles.horizontalAdvance("Descrizione della lavorazione"));
    EXPECT_GE(grid.columnWidth(1), cells.horizontalAdvance("Scavo di sbancamento"));
    EXPECT_LE(header->sectionViewportPosition(2) + titles.horizontalAdvance("Tipo (G/S)"), grid.viewport()->width());
    EXPECT_EQ(header->sectionViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());

    // With room again the description takes the width it was given.
    grid.resize(900, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), 420);

    // A long text in the last column shows its beginning, never a scroll bar.
    ui::DBGrid items;
    items.setColumns({{QStringLiteral("Codice"), QStringLiteral("codice"), 60},
                      {QStringLiteral("Tipo"), QStringLiteral("gruppo"), 40},
                      {QStringLiteral("Descrizione"), QStringLiteral("note"), 0}});
    items.setDataSource(&t.src);
    // Room for the row header, the whole code, the two other titles and 80 pixels more, which is
    // less than the code, the type and 20 characters of the description need.
    const int room = items.verticalHeader()->sizeHint().width() + cells.horizontalAdvance("01.A03.B15.020.MMMM") +
                     titles.horizontalAdvance("Tipo") + titles.horizontalAdvance("Descrizione") + 80;
    items.resize(room, 200);
    uitest::showActive(items);
    EXPECT_GE(items.columnWidth(0), cells.horizontalAdvance("01.A03.B15.020.MMMM"));
    EXPECT_LT(items.viewport()->width(), items.columnWidth(0) + items.columnWidth(1) +
                                             cells.horizontalAdvance("Scavo di sbancamento"))
        << "the grid is too narrow for 20 characters of the description";
    EXPECT_FALSE(items.horizontalScrollBar()->isVisible());
    EXPECT_EQ(items.horizontalHeader()->sectionViewportPosition(2) + items.columnWidth(2), items.viewport()->width());

    // A width the user set is kept; the others give way around it.
    grid.setColumnWidth(0, 250);
    // After the hand-set 250 the grid is narrowed, and the description gives way instead of the
    // code.
    grid.resize(600, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), 250);
    EXPECT_LT(grid.columnWidth(1), 420);
    EXPECT_EQ(header->sectionViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());
}

// The widths are measured when the rows come: a grid built before its table opens.
TEST(GridWidths, AGridBuiltBeforeItsRowsFitsThemWhenTheyCome)
{
    ItemsTable t{"INSERT INTO items (codice, gruppo) VALUES ('A01', 'UN GRUPPO DAL NOME LUNGO'), ('A02', 'G');"};
    ui::DBGrid grid;
    grid.addColumn(QStringLiteral("Gruppo"), QStringLiteral("gruppo"));
    grid.addColumn(QStringLiteral("Codice"), QStringLiteral("codice"));
    grid.setDataSource(&t.src);
    grid.resize(600, 200);
    grid.show();
    // Before open there is only the title to measure; opening must refit the column to the long
    // group name.
    const int empty = grid.columnWidth(0);
    t.items.open();
    EXPECT_GT(grid.columnWidth(0), empty);
    EXPECT_GE(grid.columnWidth(0), QFontMetrics(grid.font()).horizontalAdvance("UN GRUPPO DAL NOME LUNGO"));
}

TEST_F(Grid, WhileControlsAreDisabledTheGridWaitsAndReadsNothingStale)
{
    // With controls disabled, the grid keeps announcing four rows after two deletes. The deleted
    // row 3 reads as empty, and repaint must not read stale rows.
    t.items.disableControls();
    t.items.last();
    t.items.deleteRecord();
    t.items.deleteRecord();
    // Still the rows it announced; those gone read as empty instead of failing.
    EXPECT_EQ(grid.gridModel()->rowCount(), 4);
    EXPECT_EQ(grid.cellText(3, 0), "");
    grid.repaint();
    t.items.enableControls();
    // enableControls brings in the two rows left and the current row 1, the last of them.
    EXPECT_EQ(column(0), QStringList({"A01", "A02"}));
    expectCurrent(1);
}

TEST(GridOnALargeTable, ReadsRowsFromTheDatasetAndMovesWithoutResets)
{
    ScriptedDialogs dialogs;
    // The recursive insert makes 50000 rows, C00001 to C50000, with qta equal to the number.
    ItemsTable t("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50000) "
                 "INSERT INTO items (codice, qta) SELECT printf('C%05d', x), x FROM c;");
    t.items.open();
    ui::DBGrid grid(QStringLiteral("DBGrid10"));
    grid.addColumn(QStringLiteral("Codice"), QStringLiteral("codice"));
    grid.addColumn(QStringLiteral("Qta"), QStringLiteral("qta"));
    grid.setDataSource(&t.src);
    grid.resize(300, 400);
    grid.show();
    int resets = 0;
    QObject::connect(grid.gridModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    EXPECT_EQ(grid.gridModel()->rowCount(), 50000);
    t.items.last();
    EXPECT_EQ(grid.currentRow(), 49999);
    EXPECT_EQ(grid.cellText(49999, 0), "C50000");
    // From 49999, moveBy(-25000) lands on 24999.
    t.items.moveBy(-25000);
    EXPECT_EQ(grid.currentIndex().row(), 24999);
    grid.setFocus();
    uitest::key(&grid, Qt::Key_PageDown);
    // PageDown moves the dataset forward, and the grid's current row follows it, with no reset in
    // the whole test.
    EXPECT_GT(t.items.currentIndex(), 24999);
    EXPECT_EQ(grid.currentRow(), t.items.currentIndex());
    EXPECT_EQ(resets, 0);
}

} // namespace
