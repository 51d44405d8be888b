// The memo, combo box, caption and check box bound to a real table.

#include "ui_fixture.h"

#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_text.h"
#include "support/dialog_script.h"

#include <gtest/gtest.h>

using uitest::ItemsTable;
using uitest::type;

namespace {

// The rows cover the cases the tests read. A has a two-line note joined by CR LF and flag 1. B has
// a lowercase group, a NULL note and flag 0. C has group X, a NULL price and a NULL flag.
struct Controls : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice, gruppo, prezzo, note, flag) VALUES "
                 "('A', 'S', 1.5, 'riga uno' || char(13) || char(10) || 'riga due', 1), "
                 "('B', 's', 2, NULL, 0), ('C', 'X', NULL, 'tre', NULL);"};
    void SetUp() override { t.items.open(); }
};

TEST_F(Controls, TheMemoEditsTheRowAndKeepsTheFieldsLineBreaks)
{
    ui::DBMemo memo(QStringLiteral("DBMemo18"));
    memo.setDataSource(&t.src);
    memo.setDataField(QStringLiteral("note"));
    // Each CR LF pair of the field shows as a single newline in the memo.
    EXPECT_EQ(memo.text(), "riga uno\nriga due");
    int changes = 0;
    // onChange counts the edits made by typing; the check below asks only for at least one.
    memo.onChange = [&] { ++changes; };
    memo.moveCursor(QTextCursor::End);
    type(&memo, QStringLiteral("!"));
    // Return sends a bare CR, yet the stored text below holds CR LF, so the memo writes its line
    // breaks back as CR LF.
    uitest::key(&memo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    type(&memo, QStringLiteral("fine"));
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    EXPECT_GE(changes, 1);
    t.items.post();
    EXPECT_EQ(t.stored("note"), "riga uno\r\nriga due!\r\nfine");

    // Row B's NULL note shows as empty.
    t.items.next();
    EXPECT_EQ(memo.text(), "");
    memo.setReadOnly(true);
    // A read-only memo ignores the key and does not put the row in edit.
    type(&memo, QStringLiteral("x"));
    EXPECT_EQ(memo.text(), "");
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    memo.setReadOnly(false);
    // With autoEdit off on the source, typing into a row at rest changes nothing.
    t.src.autoEdit = false;
    type(&memo, QStringLiteral("x"));
    EXPECT_EQ(memo.text(), "");
    t.src.autoEdit = true;
    // With autoEdit back on, the typed text puts the row in edit and is stored under key 2.
    type(&memo, QStringLiteral("nuova"));
    t.items.post();
    EXPECT_EQ(t.stored("note", 2), "nuova");
}

TEST_F(Controls, ADropDownListShowsItsItemsAndAPickStartsTheEdit)
{
    ui::DBComboBox combo(QStringLiteral("DBComboBox1"));
    combo.setComboStyle(ui::DBComboBox::Style::DropDownList);
    combo.setItems({"S", "N"});
    combo.setDataSource(&t.src);
    combo.setDataField(QStringLiteral("gruppo"));
    QStringList changes;
    combo.onChange = [&] { changes << combo.text(); };
    // Row A's group S matches item 0.
    EXPECT_EQ(combo.currentIndex(), 0);
    t.items.next(); // "s" is the item "S"
    EXPECT_EQ(combo.currentIndex(), 0);
    t.items.next(); // "X" is none of them
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.text(), "");
    EXPECT_TRUE(changes.isEmpty()); // shown rows are no change

    // pick(1) selects N as a user would. It starts the edit on row C and fires onChange exactly
    // once.
    combo.pick(1);
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    EXPECT_EQ(combo.text(), "N");
    EXPECT_EQ(changes, QStringList({"N"}));
    t.items.post();
    EXPECT_EQ(t.stored("gruppo", 3), "N");

    // A read-only combo ignores the pick: the text stays N and the row stays at rest.
    combo.setReadOnly(true);
    combo.pick(0);
    EXPECT_EQ(combo.text(), "N");
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
}

// A drop-down of one-letter items is still wide enough to read and hit, and one
// of long items shows them whole.
TEST_F(Controls, ADropDownIsAsWideAsItsItems)
{
    ui::DBComboBox corto(QStringLiteral("DBComboBox2"));
    corto.setComboStyle(ui::DBComboBox::Style::DropDownList);
    corto.setItems({QStringLiteral("S"), QStringLiteral("N")});
    const QFontMetrics fm(corto.font());
    // Both hints must reach four average characters plus 20 pixels, although each item is a single
    // letter.
    EXPECT_GE(corto.sizeHint().width(), 4 * fm.averageCharWidth() + 20);
    EXPECT_GE(corto.minimumSizeHint().width(), 4 * fm.averageCharWidth() + 20);

    ui::DBComboBox lungo(QStringLiteral("DBComboBox9"));
    lungo.setComboStyle(ui::DBComboBox::Style::DropDownList);
    lungo.setItems({QStringLiteral("Misura a corpo"), QStringLiteral("Misura a misura e a corpo")});
    // The size hint exceeds the pixel width of the longest item, so that item shows whole.
    EXPECT_GT(lungo.sizeHint().width(), fm.horizontalAdvance("Misura a misura e a corpo"));
}

TEST_F(Controls, TheKeyboardPicksInADropDownListToo)
{
    ui::DBComboBox combo(QStringLiteral("DBComboBox3"));
    combo.setComboStyle(ui::DBComboBox::Style::DropDownList);
    combo.setItems({"S", "N"});
    combo.setDataSource(&t.src);
    combo.setDataField(QStringLiteral("gruppo"));
    // Down on row A moves from S to N and starts the edit, as a pick does.
    uitest::key(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.text(), "N");
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    t.items.post();
    EXPECT_EQ(t.stored("gruppo"), "N");
}

TEST_F(Controls, AnEditableComboTakesTypedText)
{
    ui::DBComboBox combo(QStringLiteral("DBComboBox2"));
    combo.setItems({"S", "N"});
    combo.setDataSource(&t.src);
    combo.setDataField(QStringLiteral("codice"));
    EXPECT_EQ(combo.text(), "A");
    // The typed letters land after the existing A, giving Azz, and the first key puts the row in
    // edit.
    type(&combo, QStringLiteral("\x05zz"));
    EXPECT_EQ(combo.text(), "Azz");
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    t.items.post();
    EXPECT_EQ(t.stored("codice"), "Azz");
    // After close the combo is empty and accepts no input.
    t.items.close();
    EXPECT_EQ(combo.text(), "");
    EXPECT_FALSE(combo.acceptsInput());
}

TEST_F(Controls, TheCaptionShowsTheDisplayTextOfTheCurrentRow)
{
    // The 0.00 format gives two decimals; the expected texts use a comma as the decimal separator.
    t.items.setFieldDisplayFormat(QStringLiteral("prezzo"), QStringLiteral("0.00"));
    ui::DBText text(QStringLiteral("DBText13"));
    text.setDataSource(&t.src);
    text.setDataField(QStringLiteral("prezzo"));
    EXPECT_EQ(text.objectName(), "DBText13");
    EXPECT_EQ(text.text(), "1,50");
    t.items.next();
    EXPECT_EQ(text.text(), "2,00");
    t.items.edit();
    // A value set by code during an edit shows at once, before any post.
    t.items.fieldByName("prezzo").setAsFloat(7);
    EXPECT_EQ(text.text(), "7,00");
    t.items.cancel();
    t.items.close();
    EXPECT_EQ(text.text(), "");
}

TEST_F(Controls, TheCheckBoxTicksABooleanField)
{
    ui::DBCheckBox box(QStringLiteral("DBCheckBox1"));
    box.setDataSource(&t.src);
    box.setDataField(QStringLiteral("flag"));
    // Row A's flag 1 shows as ticked, and row B's 0 as unticked.
    EXPECT_TRUE(box.isChecked());
    t.items.next();
    EXPECT_FALSE(box.isChecked());
    // The click ticks the box and puts row B in edit; key 2 then stores 1.
    box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    t.items.post();
    EXPECT_EQ(t.stored("flag", 2), "1");
    // With autoEdit off, the click neither unticks the box nor starts an edit.
    t.src.autoEdit = false;
    box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
}

// An empty list at rest has no row to change: what a control is given there makes
// none (the navigator's insert is the way to a new row, with its checks).
TEST(EmptyList, NoControlMakesARowNobodyInserted)
{
    ScriptedDialogs dialogs;
    // Given no rows, the table opens empty.
    ItemsTable t;
    t.items.open();
    ASSERT_TRUE(t.items.isEmpty());
    QWidget window;
    auto* codice = new ui::DBEdit(QStringLiteral("DBEdit182"), &window);
    auto* memo = new ui::DBMemo(QStringLiteral("DBMemo13"), &window);
    auto* list = new ui::DBComboBox(QStringLiteral("DBComboBox5"), &window);
    auto* check = new ui::DBCheckBox(QStringLiteral("DBCheckBox2"), &window);
    auto* prezzo = new ui::DBEdit(QStringLiteral("DBEdit186"), &window);
    auto* nav = new ui::DBNavigator(QStringLiteral("DBNavigator13"), &window);
    list->setComboStyle(ui::DBComboBox::Style::DropDownList);
    list->setItems({"S", "N"});
    codice->setDataSource(&t.src);
    codice->setDataField(QStringLiteral("codice"));
    memo->setDataSource(&t.src);
    memo->setDataField(QStringLiteral("note"));
    list->setDataSource(&t.src);
    list->setDataField(QStringLiteral("gruppo"));
    check->setDataSource(&t.src);
    check->setDataField(QStringLiteral("flag"));
    prezzo->setDataSource(&t.src);
    prezzo->setDataField(QStringLiteral("prezzo"));
    nav->setDataSource(&t.src);
    uitest::showActive(window);

    // Each of the five controls gets one input: typed text for the boxes and the memo, Down for
    // the list, a click for the check box.
    auto giveEach = [&] {
        type(codice, QStringLiteral("01.A05.B10.010.MMMM"));
        type(memo, QStringLiteral("Prova vuota"));
        uitest::key(list, Qt::Key_Down);
        check->click();
        type(prezzo, QStringLiteral("5"));
    };
    giveEach();
    // None of the inputs was taken. The list stays at rest and empty, each control shows nothing,
    // and the box stays unticked.
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_TRUE(t.items.isEmpty());
    for (const QString& shown : {codice->text(), memo->toPlainText(), list->text(), prezzo->text()})
        EXPECT_EQ(shown, "");
    EXPECT_FALSE(check->isChecked());
    nav->click(ui::nbRefresh); // posts what is pending: nothing
    // The table itself still holds no row.
    EXPECT_EQ(dbtest::scalar(t.db.path, "SELECT count(*) FROM items"), "0");

    // After the navigator's insert every control takes what it is given.
    nav->click(ui::nbInsert);
    ASSERT_EQ(t.items.state(), db::DatasetState::Insert);
    // The same inputs now land in the inserted row.
    giveEach();
    nav->click(ui::nbPost);
    // The expected text shows Down picking S, the first item, from a list with nothing current.
    // SQLite reads the price 5 back as 5.0.
    EXPECT_EQ(dbtest::scalar(t.db.path, "SELECT codice || '|' || note || '|' || gruppo || '|' || flag || '|' || prezzo "
                                        "FROM items"),
              "01.A05.B10.010.MMMM|Prova vuota|S|1|5.0");
}

} // namespace
