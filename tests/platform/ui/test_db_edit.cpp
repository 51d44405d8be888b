// The data-aware edit box on a real table: masked typing, AutoEdit, handing the
// text over, following the rows.

#include "ui_fixture.h"

#include "platform/db/edit_mask.h"
#include "platform/db/errors.h"
#include "platform/db/format.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_navigator.h"
#include "support/dialog_script.h"

#include <gtest/gtest.h>

#include <ostream>

using uitest::ItemsTable;
using uitest::type;

namespace {

// Drives ui::DBEdit against an ItemsTable on a real table, checking what the box shows and what
// the post stores. The parameterized MaskedTyping suite types key strings through uitest::type
// into a masked field. It then compares the box text, the dataset state, and either the stored
// column or the refusal message for an incomplete text. The EditBox fixture binds one box to the
// codice column of three rows and covers AutoEdit, read-only and closed sources, the change
// callback, Escape and Enter, focus loss, number formats and the navigator's post. Each test
// builds its own dialog script and table, so nothing carries over between tests.
const char* const kItemCode = "!>AA.AAA.AAA.AAA;1;_";
// The cases below expect the two fixed digits of this mask's year to stay in place: typing 0503
// leaves 05/03/20__, and typing 2021 after 0503 only fills the last two digits, giving 05/03/2020.
const char* const kDate = "!99/99/\\2\\000;1;_";
// Marker for MaskCase::stored, compared by content: the post must throw the mask's invalid-input
// message and leave the row in Edit.
const char* const kInvalid = "<invalid>";

// One row of the MaskedTyping table. The cases expect \b to act as Backspace, \x7f as Delete and
// \x01 to move the cursor to the start of the text.
struct MaskCase {
    const char* mask;
    const char* field;
    const char* keys;
    const char* shown;  // the box's text after the keys
    const char* stored; // the column after the post, kInvalid when the post refuses it
};

// Gives gtest a readable label for a failing parameter; it prints the mask, field and keys but not
// the expected texts.
std::ostream& operator<<(std::ostream& os, const MaskCase& c)
{
    return os << '"' << c.mask << "\" on " << c.field << " typing \"" << c.keys << '"';
}

class MaskedTyping : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskedTyping, FillsPositionsAndStoresTheMaskedValue)
{
    const MaskCase& c = GetParam();
    ScriptedDialogs dialogs;
    // The single row starts with a NULL codice, so every case begins from the mask's blank text.
    ItemsTable t("INSERT INTO items (codice) VALUES (NULL);");
    // The mask is set before open, the same order the later mask tests keep by closing the table
    // first.
    t.items.setFieldEditMask(QString::fromUtf8(c.field), QString::fromUtf8(c.mask));
    t.items.open();
    ui::DBEdit edit(QStringLiteral("DBEdit15"));
    edit.setDataSource(&t.src);
    edit.setDataField(QString::fromUtf8(c.field));
    // A null value must show the mask's blank text, built by the same parser, not an empty string.
    EXPECT_EQ(edit.text(), db::EditMask::parse(QString::fromUtf8(c.mask)).emptyEditText());

    type(&edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
    // Typing alone has already put the row in Edit through AutoEdit, before any post.
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);

    // Both sides are const char*, so they are turned into std::string to compare the text and not
    // the pointers.
    if (std::string(c.stored) == kInvalid) {
        try {
            t.items.post();
            // ADD_FAILURE does not stop the test, so the state check below still runs when a post
            // wrongly succeeds.
            ADD_FAILURE() << "an incomplete text was posted";
        } catch (const qx::Error& e) {
            EXPECT_EQ(e.message(), db::EditMask::invalidInputMessage());
        }
        // A refused post keeps the row in Edit, so the typed text is not lost.
        EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
        return;
    }
    t.items.post();
    EXPECT_EQ(t.stored(c.field), c.stored);
}

// With a mask that keeps its literals, the stored value includes the points, as in AB.123.CDE.456.
// In the fourth case the twelfth key has no position left and is dropped.
INSTANTIATE_TEST_SUITE_P(ItemCode, MaskedTyping, ::testing::Values(
    MaskCase{kItemCode, "codice", "ab123cde456", "AB.123.CDE.456", "AB.123.CDE.456"},
    MaskCase{kItemCode, "codice", "ab.123.cde.456", "AB.123.CDE.456", "AB.123.CDE.456"},
    // Refused characters are dropped, the rest goes on filling.
    MaskCase{kItemCode, "codice", "a!b-1%23cde456", "AB.123.CDE.456", "AB.123.CDE.456"},
    MaskCase{kItemCode, "codice", "ab123cde4567", "AB.123.CDE.456", "AB.123.CDE.456"},
    // Backspace empties the position before the cursor, stepping back over the point.
    MaskCase{kItemCode, "codice", "ab1\b\b9", "A9.___.___.___", kInvalid},
    MaskCase{kItemCode, "codice", "ab123cde456\b\b\b", "AB.123.CDE.___", kInvalid},
    MaskCase{kItemCode, "codice", "ab123cde456\b\b\b\bxyz789", "AB.123.CDX.YZ7", "AB.123.CDX.YZ7"},
    MaskCase{kItemCode, "codice", "ab123cde45\b6", "AB.123.CDE.46_", kInvalid},
    // Delete empties the position at the cursor; typing there fills it again.
    MaskCase{kItemCode, "codice", "ab123cde456\x01\x7f", "_B.123.CDE.456", kInvalid},
    MaskCase{kItemCode, "codice", "ab123cde456\x01\x7fx", "XB.123.CDE.456", "XB.123.CDE.456"},
    MaskCase{kItemCode, "codice", "ab1\x01x", "XB.1__.___.___", kInvalid},
    // Emptied again: the field becomes empty.
    MaskCase{kItemCode, "codice", "a\b", "__.___.___.___", "<null>"}));

// Dates are stored as ISO text while the box shows day/month/year. The note case keeps blank
// positions as spaces, so 12__ is stored as "12  ". The last mask ends in ;0; and stores AB12
// without the point the box shows.
INSTANTIATE_TEST_SUITE_P(OtherMasks, MaskedTyping, ::testing::Values(
    MaskCase{kDate, "data", "050321", "05/03/2021", "2021-03-05"},
    // A separator typed after one digit jumps to the next group.
    MaskCase{kDate, "data", "5/3/21", "5_/3_/2021", "2021-03-05"},
    MaskCase{kDate, "data", "0503", "05/03/20__", kInvalid},
    MaskCase{kDate, "data", "05032021", "05/03/2020", "2020-03-05"},
    MaskCase{kDate, "data", "ab", "__/__/20__", "<null>"},
    MaskCase{"9999;1;_", "note", "1a2", "12__", "12  "},
    MaskCase{">L<>L", "codice", "ab", "Ab", "Ab"},
    MaskCase{"<LL", "codice", "AB", "ab", "ab"},
    MaskCase{">AA.AA;0;_", "codice", "ab12", "AB.12", "AB12"}));

// Rows A, B and C, with prezzo NULL on C. The box is bound to codice after open, so each test
// starts on row A in Browse.
struct EditBox : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice, prezzo, qta) VALUES ('A', 1234.5, 1), ('B', 2, 2), ('C', NULL, 3);"};
    ui::DBEdit edit{QStringLiteral("DBEdit50")};
    void SetUp() override
    {
        t.items.open();
        edit.setDataSource(&t.src);
        edit.setDataField(QStringLiteral("codice"));
    }
};

// The constructor's name becomes the objectName, and each cursor move reloads the text from the
// new row.
TEST_F(EditBox, KeepsItsNameAndShowsTheCurrentRow)
{
    EXPECT_EQ(edit.objectName(), "DBEdit50");
    EXPECT_EQ(edit.text(), "A");
    t.items.next();
    EXPECT_EQ(edit.text(), "B");
    t.items.last();
    EXPECT_EQ(edit.text(), "C");
}

// The cases expect \x05 to move to the end, so x and y are appended to A.
TEST_F(EditBox, TheFirstKeystrokePutsTheRowInEditAndThePostStoresTheText)
{
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    type(&edit, QStringLiteral("\x05xy"));
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    EXPECT_TRUE(edit.modified());
    // Nothing reaches the field before the post asks for it.
    EXPECT_EQ(t.items.fieldByName("codice").asString(), "A");
    t.items.post();
    EXPECT_EQ(t.stored("codice"), "Axy");
    // The post clears modified, and the box shows the value as stored.
    EXPECT_FALSE(edit.modified());
    EXPECT_EQ(edit.text(), "Axy");
}

TEST_F(EditBox, WithoutAutoEditTypingIsRefused)
{
    // With autoEdit off, the box refuses every key in Browse, Backspace included, until edit() is
    // called explicitly.
    t.src.autoEdit = false;
    type(&edit, QStringLiteral("xy\b"));
    EXPECT_EQ(edit.text(), "A");
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    // Once the row is in edit the box takes the keys.
    t.items.edit();
    type(&edit, QStringLiteral("\x05z"));
    EXPECT_EQ(edit.text(), "Az");
}

TEST_F(EditBox, ReadOnlyBoxesAndReadOnlyTablesTakeNoKeys)
{
    // The box's own read-only flag refuses keys without touching the dataset. It is turned back
    // off before the table part, so the second refusal comes from the table alone.
    edit.setReadOnly(true);
    type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), "A");
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_FALSE(edit.acceptsInput());
    edit.setReadOnly(false);
    EXPECT_TRUE(edit.acceptsInput());

    t.items.close();
    // The table is closed and reopened around its read-only flag.
    t.items.readOnly = true;
    t.items.open();
    type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), "A");
    EXPECT_FALSE(edit.acceptsInput());
}

// A closed table, a null source and an unknown field name each empty the text and refuse input;
// reopening or rebinding brings the row back.
TEST_F(EditBox, AClosedOrMissingSourceShowsNothingAndTakesNoKeys)
{
    t.items.close();
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(edit.acceptsInput());
    type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), "");

    t.items.open();
    EXPECT_EQ(edit.text(), "A");
    edit.setDataSource(nullptr);
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(edit.acceptsInput());
    edit.setDataSource(&t.src);
    edit.setDataField(QStringLiteral("nessuno"));
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(edit.acceptsInput());
}

TEST_F(EditBox, ChangeRunsForTypingAndForEveryNewTextShown)
{
    QStringList seen;
    // onChange fires only when the shown text really differs: the post and edit() keep Ax and B,
    // while a value set from code and the cancel each show a new text.
    edit.onChange = [&] { seen << edit.text(); };
    type(&edit, QStringLiteral("\x05x"));
    t.items.post();           // the text stays "Ax": no change
    t.items.next();           // "B"
    t.items.edit();           // same text: no change
    t.items.fieldByName("codice").setAsString("Q"); // set by code
    t.items.cancel();         // back to "B"
    EXPECT_EQ(seen, QStringList({"Ax", "B", "Q", "B"}));
}

TEST_F(EditBox, EscapeDropsTheTypedTextAndEnterHandsItOver)
{
    type(&edit, QStringLiteral("\x05x"));
    // Escape restores the field's text and clears modified. Enter then writes Ay into the field
    // without posting.
    type(&edit, QStringLiteral("\x1b"));
    EXPECT_EQ(edit.text(), "A");
    EXPECT_FALSE(edit.modified());
    type(&edit, QStringLiteral("\x05y\r"));
    EXPECT_EQ(t.items.fieldByName("codice").asString(), "Ay");
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit); // handed over, not posted
}

TEST_F(EditBox, LeavingTheBoxHandsTheTextOver)
{
    // The window owns both widgets and must be shown and active, so that real focus can move to
    // the second box. That focus-out writes Az into the field and clears modified.
    QWidget window;
    auto* box = new ui::DBEdit(QStringLiteral("DBEdit1"), &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    box->setDataSource(&t.src);
    box->setDataField(QStringLiteral("codice"));
    uitest::showActive(window);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    type(box, QStringLiteral("\x05z"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(t.items.fieldByName("codice").asString(), "Az");
    EXPECT_FALSE(box->modified());
}

TEST_F(EditBox, NumbersShowTheirFormatOutOfFocusAndRefuseWhatIsNoNumber)
{
    t.items.setFieldDisplayFormat(QStringLiteral("prezzo"), QStringLiteral("#,##0.00"));
    QWidget window;
    auto* box = new ui::DBEdit(QStringLiteral("DBEdit22"), &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    box->setDataSource(&t.src);
    box->setDataField(QStringLiteral("prezzo"));
    // Out of focus the box shows the display format, 1.234,50. On focus it switches to the plain
    // edit text 1234,5, which selectAll lets the typing replace.
    EXPECT_EQ(box->text(), "1.234,50");
    uitest::showActive(window);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), "1234,5");
    box->selectAll();
    // Letters are typed as they come and the text is refused whole, never read without them.
    type(box, QStringLiteral("7x.25a"));
    EXPECT_EQ(box->text(), "7x.25a");
    // The error is scripted before the focus change that raises it. done() confirms the dialog
    // came, the focus stays in the box and the field keeps 1234.5.
    dialogs->expectError("'7x.25a' non è un valore numerico valido per prezzo");
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(dialogs->done());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(t.items.fieldByName("prezzo").asFloat(), 1234.5);
    // The dot and the comma are both characters of an amount.
    box->selectAll();
    type(box, QStringLiteral("7.25"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), "7,25"); // the format gives it two decimals, shown from the field
    t.items.post();
    // The column holds the value with a dot, whatever the box showed.
    EXPECT_EQ(t.stored("prezzo"), "7.25");
}

// The navigator's Post asks the box for its text first. From A_.___.___.___, \x01zz12 gives
// ZZ.12_.___.___, which is refused with the box's message while the row stays in Edit; 3456789
// then completes ZZ.123.456.789.
TEST_F(EditBox, AnIncompleteMaskedTextStopsTheNavigatorsPostWithTheBoxesMessage)
{
    t.items.close();
    t.items.setFieldEditMask(QStringLiteral("codice"), QString::fromUtf8(kItemCode));
    t.items.open();
    ui::DBNavigator nav(QStringLiteral("DBNavigator1"));
    nav.setDataSource(&t.src);
    // A value shorter than the mask is shown padded with blank characters.
    EXPECT_EQ(edit.text(), "A_.___.___.___");
    type(&edit, QStringLiteral("\x01zz12"));
    dialogs->expectError(db::EditMask::invalidInputMessage());
    nav.click(ui::nbPost);
    EXPECT_TRUE(dialogs->done());
    EXPECT_EQ(t.items.state(), db::DatasetState::Edit);
    type(&edit, QStringLiteral("3456789"));
    nav.click(ui::nbPost);
    EXPECT_EQ(t.items.state(), db::DatasetState::Browse);
    EXPECT_EQ(t.stored("codice"), "ZZ.123.456.789");
}

TEST_F(EditBox, AMaskOfTheBoxsOwnReplacesTheColumnsMask)
{
    t.items.close();
    t.items.setFieldEditMask(QStringLiteral("note"), QStringLiteral("9999;1;_"));
    t.items.open();
    ui::DBEdit box(QStringLiteral("DBEdit19"));
    // The box's own three-position mask wins over the column's; useFieldEditMask goes back to the
    // column's four positions, as the blank text's length shows.
    box.setEditMask(QStringLiteral("000;1;_"));
    box.setDataSource(&t.src);
    box.setDataField(QStringLiteral("note"));
    EXPECT_EQ(box.editMask(), "000;1;_");
    EXPECT_EQ(box.text(), "___");
    box.useFieldEditMask();
    EXPECT_EQ(box.text(), "____");
}

} // namespace
