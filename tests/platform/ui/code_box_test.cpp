// The data-aware box holding a code: the caret of a masked box where the next
// character belongs, a stored code longer than the mask shown and edited whole,
// and a box never narrower than the code it shows.

#include "ui_fixture.h"

#include "platform/ui/db_edit.h"
#include "support/dialog_script.h"
#include "support/whole_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using uitest::ItemsTable;
using uitest::type;

namespace {

const char* const kItemCode = "!>AA.AAA.AAA.AAA;1;_";

// A window with the code box beside its label and another box to leave it for.
struct CodeBox : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice, note) VALUES"
                 " ('01.A10', 'gruppo'),"
                 " ('01.A05.001.002.0001', 'duplicato con codice lungo'),"
                 " ('01.A05.001.002', 'codice intero'),"
                 " (NULL, 'senza codice'),"
                 " ('03.C12.045.007.BIS.2', 'venti caratteri');"};
    QWidget window;
    ui::DBEdit* box = new ui::DBEdit(QStringLiteral("DBEdit15"));
    QLineEdit* other = new QLineEdit;

    void SetUp() override
    {
        t.items.setFieldEditMask(QStringLiteral("codice"), QString::fromUtf8(kItemCode));
        t.items.open();
        auto* grid = new QGridLayout(&window);
        grid->addWidget(new QLabel(QStringLiteral("Codice articolo")), 0, 0);
        grid->addWidget(box, 0, 1);
        grid->addWidget(other, 1, 1);
        grid->setColumnStretch(2, 1);
        box->setDataSource(&t.src);
        box->setDataField(QStringLiteral("codice"));
        uitest::showActive(window);
    }

    void goTo(int idx) { ASSERT_TRUE(t.items.gotoKey(idx)); }
    void leave()
    {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

TEST_F(CodeBox, ACodeFilledInPartTakesTheFocusWithTheCaretAfterThatPart)
{
    // Given by code (a new item starts from its group's code), then the focus.
    t.items.append();
    t.items.fieldByName("codice").setAsString("01.A10");
    EXPECT_EQ(box->text(), "01.A10.___.___");
    box->setFocus();
    EXPECT_EQ(box->cursorPosition(), 7);
    type(box, QStringLiteral("a10005"));
    EXPECT_EQ(box->text(), "01.A10.A10.005");
    t.items.post();
    EXPECT_EQ(t.stored("codice", 6), "01.A10.A10.005");

    // Given while the box has the focus already.
    t.items.append();
    t.items.fieldByName("codice").setAsString("02.B");
    EXPECT_EQ(box->text(), "02.B__.___.___");
    EXPECT_EQ(box->cursorPosition(), 4);
    type(box, QStringLiteral("2001001"));
    EXPECT_EQ(box->text(), "02.B20.010.01_");
    t.items.cancel();
}

TEST_F(CodeBox, AClickPastWhatIsFilledPutsTheCaretWhereTheNextCharacterBelongs)
{
    goTo(1); // 01.A10
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->cursorPosition(), 7);
    type(box, QStringLiteral("b22c33"));
    EXPECT_EQ(box->text(), "01.A10.B22.C33");
    // A click inside what is filled stays where it was clicked.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(3, box->height() / 2));
    EXPECT_EQ(box->cursorPosition(), 0);
    leave();
    t.items.post();
    EXPECT_EQ(t.stored("codice", 1), "01.A10.B22.C33");
}

TEST_F(CodeBox, TabbingIntoAWholeCodeSelectsItToBeTypedOver)
{
    goTo(3); // 01.A05.001.002
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->selectedText(), "01.A05.001.002");
    type(box, QStringLiteral("02b07"));
    EXPECT_EQ(box->text(), "02.B07.___.___");
}

TEST_F(CodeBox, AStoredCodeLongerThanTheMaskIsShownAndEditedWhole)
{
    goTo(2);
    EXPECT_EQ(box->text(), "01.A05.001.002.0001");
    EXPECT_TRUE(box->editsWholeText());
    EXPECT_TRUE(textReadsWhole(box));
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), "01.A05.001.002.0001");
    // Edited as plain text: the last figure changed, every character kept.
    type(box, QStringLiteral("\x05\b2"));
    EXPECT_EQ(box->text(), "01.A05.001.002.0002");
    leave();
    t.items.post();
    EXPECT_EQ(t.stored("codice", 2), "01.A05.001.002.0002");
    EXPECT_EQ(box->text(), "01.A05.001.002.0002");

    // Twenty characters the same way; the codes that fit keep the mask.
    goTo(5);
    EXPECT_EQ(box->text(), "03.C12.045.007.BIS.2");
    EXPECT_TRUE(textReadsWhole(box));
    goTo(3);
    EXPECT_FALSE(box->editsWholeText());
    EXPECT_EQ(box->text(), "01.A05.001.002");
    goTo(4);
    EXPECT_EQ(box->text(), "__.___.___.___");
    box->setFocus(Qt::TabFocusReason);
    type(box, QStringLiteral("04d01002003"));
    EXPECT_EQ(box->text(), "04.D01.002.003");
    leave();
    t.items.post();
    EXPECT_EQ(t.stored("codice", 4), "04.D01.002.003");
}

TEST_F(CodeBox, AReadOnlyBoxAskedToShowItsCodeWholeIsWideEnoughForIt)
{
    auto* unmasked = new ui::DBEdit(QStringLiteral("DBEdit1"));
    auto* grid = static_cast<QGridLayout*>(window.layout());
    grid->addWidget(new QLabel(QStringLiteral("Articolo")), 2, 0);
    grid->addWidget(unmasked, 2, 1);
    unmasked->setDataSource(&t.src);
    unmasked->setDataField(QStringLiteral("note"));
    unmasked->setReadOnly(true);
    EXPECT_FALSE(unmasked->showsWholeText());
    unmasked->setShowWholeText(true);
    t.items.close();
    t.items.setFieldEditMask(QStringLiteral("codice"), QString());
    t.items.open();
    unmasked->setDataField(QStringLiteral("codice"));
    goTo(5);
    EXPECT_EQ(unmasked->text(), "03.C12.045.007.BIS.2");
    EXPECT_TRUE(textReadsWhole(unmasked));
    goTo(3);
    EXPECT_TRUE(textReadsWhole(unmasked));
}

} // namespace
