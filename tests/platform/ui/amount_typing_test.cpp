// Amounts as the user types them, in an amount box and in a grid cell: a typed
// text is stored as the number it says, refused with the reason when it says none
// or could say two, and never read as another number.

#include "ui_fixture.h"

#include "platform/db/format.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "support/dialog_script.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using uitest::ItemsTable;

namespace {

struct TypedCase {
    const char* keys;
    const char* stored;  // what the row holds afterwards
    const char* refusal; // a fragment of the message, "" when the text is taken
};

std::ostream& operator<<(std::ostream& os, const TypedCase& c)
{
    return os << '"' << c.keys << "\" -> " << c.stored;
}

const char* const kAmbiguous = "non è chiaro: il punto separa le migliaia o i decimali?";
const char* const kNoNumber = "non è un valore numerico valido";

// The box starts from 3 (a stored amount); a refused text leaves it stored.
const TypedCase kCases[] = {
    {"1234.56", "1234.56", ""},
    {"1234,56", "1234.56", ""},
    {"1.234,56", "1234.56", ""},
    {"1.234.567,5", "1234567.5", ""},
    {"12,500", "12.5", ""},
    {"12.5", "12.5", ""},
    {"0.125", "0.125", ""},
    {"-7.25", "-7.25", ""},
    {"12.500", "3.0", kAmbiguous},
    {"1.234", "3.0", kAmbiguous},
    {"1.234.56", "3.0", kNoNumber},
    {"1,234.56", "3.0", kNoNumber},
    {"12..5", "3.0", kNoNumber},
    // A character no number has is never dropped to join the digits around it.
    {"1/3", "3.0", kNoNumber},
    {"12a", "3.0", kNoNumber},
    {"2 5", "3.0", kNoNumber},
    {"1:3", "3.0", kNoNumber},
};

struct AmountBox : ::testing::TestWithParam<TypedCase> {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice, prezzo) VALUES ('01.A03.B15.020.MMMM', 3);"};
    QWidget window;
    ui::DBEdit* box = new ui::DBEdit(QStringLiteral("DBEditIMP_SOMMA1"), &window);
    QLineEdit* other = new QLineEdit(&window);

    void SetUp() override
    {
        db::setDecimalSeparator(QLatin1Char(','));
        t.items.setFieldDisplayFormat(QStringLiteral("prezzo"), QStringLiteral("#,##0.00"));
        t.items.open();
        box->setDataSource(&t.src);
        box->setDataField(QStringLiteral("prezzo"));
        other->move(0, 40);
        uitest::showActive(window);
    }
    void TearDown() override { db::setDecimalSeparator(QLatin1Char(',')); }

    // Types into the box from scratch, as a user retyping an amount.
    void retype(const QString& keys)
    {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, keys);
    }
};

} // namespace

TEST_P(AmountBox, TheTypedTextIsStoredAsItReadsOrRefusedWithItsReason)
{
    const TypedCase& c = GetParam();
    retype(QString::fromUtf8(c.keys));
    EXPECT_EQ(box->text(), QString::fromUtf8(c.keys)) << "every key of a number is taken";
    if (*c.refusal)
        dialogs->expectMessageContaining(ui::MessageKind::Error, QString::fromUtf8(c.refusal), ui::Ok);
    other->setFocus(Qt::TabFocusReason);
    if (*c.refusal) {
        // The box keeps the focus and the text typed, to be corrected.
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), QString::fromUtf8(c.keys));
        box->reset();
    }
    if (t.items.editing())
        t.items.post();
    EXPECT_EQ(t.stored("prezzo"), c.stored);
    EXPECT_TRUE(dialogs->done());
}

INSTANTIATE_TEST_SUITE_P(Typed, AmountBox, ::testing::ValuesIn(kCases));

TEST_F(AmountBox, TheAmbiguousTextNamesBothReadings)
{
    retype(QStringLiteral("12.500"));
    dialogs->expectMessage(ui::MessageKind::Error,
                           QStringLiteral("'12.500' non è chiaro: il punto separa le migliaia o i decimali?\r\n"
                                          "Scrivi 12500 oppure 12,500"),
                           ui::Ok);
    other->setFocus(Qt::TabFocusReason);
    // Corrected in place, the amount is taken.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral(",00"));
    other->setFocus(Qt::TabFocusReason);
    t.items.post();
    EXPECT_EQ(t.stored("prezzo"), "12500.0");
    EXPECT_EQ(box->text(), "12.500,00");
}

TEST_F(AmountBox, TheKeypadsDecimalKeyTypesTheProgramsSeparator)
{
    // The keyboard's layout gives a dot or a comma; the box shows the program's separator.
    for (const auto& [key, text] : {std::pair{Qt::Key_Period, "."}, std::pair{Qt::Key_Comma, ","}}) {
        retype(QStringLiteral("12"));
        QTest::keyClick(box, key, Qt::KeypadModifier);
        QTest::keyClicks(box, QStringLiteral("5"));
        EXPECT_EQ(box->text(), QStringLiteral("12,5")) << text;
    }
    other->setFocus(Qt::TabFocusReason);
    t.items.post();
    EXPECT_EQ(t.stored("prezzo"), "12.5");

    // While the measurements window is open the separator is the dot.
    db::setDecimalSeparator(QLatin1Char('.'));
    retype(QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClicks(box, QStringLiteral("25"));
    EXPECT_EQ(box->text(), QStringLiteral("7.25"));
    other->setFocus(Qt::TabFocusReason);
    t.items.post();
    EXPECT_EQ(t.stored("prezzo"), "7.25");
}

TEST_F(AmountBox, ATextBoxTakesTheKeypadsKeyAsItComes)
{
    box->setDataField(QStringLiteral("codice"));
    retype(QStringLiteral("01"));
    QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(box, QStringLiteral("A03"));
    EXPECT_EQ(box->text(), QStringLiteral("01.A03"));
}

// ---- a box of a whole number

namespace {

struct WholeCase {
    const char* keys;
    const char* stored; // the row holds 7 before
    bool refused;
};

std::ostream& operator<<(std::ostream& os, const WholeCase& c)
{
    return os << '"' << c.keys << "\" -> " << c.stored;
}

const WholeCase kWholeCases[] = {
    {"25", "25", false}, {"-5", "-5", false}, {"+4", "4", false},     {"2,5", "7", true}, {"2.5", "7", true},
    {"1/3", "7", true},  {"12a", "7", true},  {"1.000", "7", true},   {"1 0", "7", true}, {"5%", "7", true},
};

struct WholeNumberBox : ::testing::TestWithParam<WholeCase> {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice, qta) VALUES ('01.A03.B15.020.MMMM', 7);"};
    QWidget window;
    ui::DBEdit* box = new ui::DBEdit(QStringLiteral("DBEditCAUZIONE"));
    QLineEdit* other = new QLineEdit;

    void SetUp() override
    {
        auto* grid = new QGridLayout(&window);
        grid->addWidget(new QLabel(QStringLiteral("Ritenuta Cauzionale %")), 0, 0);
        grid->addWidget(box, 0, 1);
        grid->addWidget(other, 1, 1);
        t.items.open();
        box->setDataSource(&t.src);
        box->setDataField(QStringLiteral("qta"));
        uitest::showActive(window);
    }
};

} // namespace

TEST_P(WholeNumberBox, TheTypedTextIsStoredAsTheNumberItIsOrRefusedNamingTheBox)
{
    const WholeCase& c = GetParam();
    const QString keys = QString::fromUtf8(c.keys);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, keys);
    EXPECT_EQ(box->text(), keys) << "every key is taken as typed";
    if (c.refused)
        dialogs->expectError(QStringLiteral("'%1' non è un valore intero valido per Ritenuta Cauzionale %").arg(keys));
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(dialogs->done());
    if (c.refused) {
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), keys);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), "7");
    }
    if (t.items.editing())
        t.items.post();
    EXPECT_EQ(t.stored("qta"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Typed, WholeNumberBox, ::testing::ValuesIn(kWholeCases));

// ---- a grid cell of amounts

namespace {

struct AmountCell : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice, prezzo) VALUES ('01.A03.B15.020.MMMM', 3), ('01.A03.B15.021.MMMM', 4);"};
    ui::DBGrid grid{QStringLiteral("DBGrid5")};

    void SetUp() override
    {
        db::setDecimalSeparator(QLatin1Char(','));
        t.items.setFieldDisplayFormat(QStringLiteral("prezzo"), QStringLiteral("#,##0.00"));
        t.items.open();
        grid.addColumn(QStringLiteral("Codice"), QStringLiteral("codice"));
        grid.addColumn(QStringLiteral("Prezzo"), QStringLiteral("prezzo"));
        grid.setDataSource(&t.src);
        grid.resize(500, 200);
        uitest::showActive(grid);
    }

    // Goes down to the amount of the second row with the cursor keys and types over
    // it: the first key opens the cell's editor.
    QWidget* typeInCell(const QString& keys, bool keypadDecimal = false)
    {
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Right);
        EXPECT_EQ(grid.currentIndex(), grid.gridModel()->index(1, 1));
        QTest::keyClicks(&grid, keys.left(1));
        QWidget* editor = QApplication::focusWidget();
        EXPECT_NE(editor, &grid) << "the first key opens the cell's editor";
        QTest::keyClicks(editor, keys.mid(1));
        if (keypadDecimal) {
            QTest::keyClick(editor, Qt::Key_Period, Qt::KeypadModifier);
            QTest::keyClicks(editor, QStringLiteral("75"));
        }
        return editor;
    }
    // Enter hands the text over; back up to the first row, which posts the second.
    void confirm(QWidget* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Left);
    }
};

} // namespace

TEST_F(AmountCell, ACellTakesTheAmountAsTypedAndRefusesAnAmbiguousOne)
{
    QWidget* editor = typeInCell(QStringLiteral("1234.56"));
    confirm(editor);
    EXPECT_EQ(t.stored("prezzo", 2), "1234.56");
    EXPECT_EQ(grid.cellText(1, 1), "1.234,56");

    dialogs->expectMessageContaining(ui::MessageKind::Error, QString::fromUtf8(kAmbiguous), ui::Ok);
    editor = typeInCell(QStringLiteral("12.500"));
    confirm(editor);
    EXPECT_EQ(t.stored("prezzo", 2), "1234.56");
    EXPECT_EQ(grid.cellText(1, 1), "1.234,56");
    EXPECT_TRUE(dialogs->done());
}

TEST_F(AmountCell, TheKeypadsDecimalKeyTypesTheProgramsSeparatorInACell)
{
    QWidget* editor = typeInCell(QStringLiteral("8"), true);
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("8,75"));
    confirm(editor);
    EXPECT_EQ(t.stored("prezzo", 2), "8.75");
}
