// The folder picker, the radio and check groups, buttons, pictures and panels.

#include "ui_fixture.h"

#include "platform/db/errors.h"
#include "platform/ui/check_group.h"
#include "platform/ui/colors.h"
#include "platform/ui/directory_edit.h"
#include "platform/ui/handler.h"
#include "platform/ui/image_box.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "support/dialog_script.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The class library packs a colour into an int with red in the low byte, then green, then blue.
// For example 14410726 is 0xDBE3E6, so red is 0xE6 = 230, green 0xE3 = 227 and blue 0xDB = 219.
// Each case is checked in both directions, so the conversion must round-trip.
TEST(Colors, RedIsTheLowByte)
{
    struct Case {
        int value;
        QColor color;
    };
    const Case cases[] = {
        {14410726, QColor(230, 227, 219)},
        {15780518, QColor(166, 202, 240)},
        {255, QColor(255, 0, 0)},
        {0, QColor(0, 0, 0)},
        {0xFF0000, QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::colorFromInt(c.value), c.color) << c.value;
        EXPECT_EQ(ui::colorToInt(c.color), c.value) << c.value;
    }
    // The named system colours give an invalid QColor instead of some RGB value, so they stay
    // distinct from real colours.
    EXPECT_FALSE(ui::colorFromInt(ui::clBtnFace).isValid());
    EXPECT_FALSE(ui::colorFromInt(ui::clDefault).isValid());
}

TEST(DirectoryEditTest, ChangeRunsWheneverTheTextBecomesAnother)
{
    ScriptedDialogs dialogs;
    ui::DirectoryEdit dir(QStringLiteral("DirectoryEdit2"));
    EXPECT_EQ(dir.dialogTitle(), "Scegli");
    QStringList seen;
    // Records the text on every run of onChange, so the list shows how often the handler ran and
    // with what text.
    dir.onChange = [&] { seen << dir.directory(); };
    dir.setDirectory(QStringLiteral("/prog/Listini/L1"));
    dir.setDirectory(QStringLiteral("/prog/Listini/L1")); // the same text: no change
    // Only the separators differ from the previous text, yet this still counts as another text. No
    // path normalisation happens before the comparison.
    dir.setDirectory(QStringLiteral("\\prog\\Listini\\L1"));
    // In uitest::type '\x05' is End, so the X goes after the last character. An edit typed by the
    // user fires onChange just as a set one does.
    uitest::type(dir.lineEdit(), QStringLiteral("\x05X"));
    dir.clear();
    // Clearing a box that is already empty is no change, so the list ends with a single empty
    // string.
    dir.clear();
    EXPECT_EQ(seen, QStringList({"/prog/Listini/L1", "\\prog\\Listini\\L1", "\\prog\\Listini\\L1X", ""}));
}

TEST(DirectoryEditTest, TheButtonHandlerRunsBeforeTheDialogAndACancelChangesNothing)
{
    ScriptedDialogs dialogs;
    ui::DirectoryEdit dir(QStringLiteral("DirectoryEdit4"));
    dir.setDirectory(QStringLiteral("/prima"));
    int changes = 0;
    dir.onChange = [&] { ++changes; };
    // The handler changes the root before the picker opens, and the dialog record below shows that
    // order.
    dir.onButtonClick = [&] { dir.setRootDir(QStringLiteral("/prog/Progetti")); };

    dialogs->expectFolder(QStringLiteral("/prog/Progetti/P7"));
    dir.clickButton();
    EXPECT_EQ(dir.directory(), "/prog/Progetti/P7");
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].title, "Scegli");
    EXPECT_EQ(dialogs->shown()[0].rootDir, "/prog/Progetti");
    // The picker starts from the box's current text, not from the root.
    EXPECT_EQ(dialogs->shown()[0].startDir, "/prima");

    // An empty answer from the scripted picker stands for a cancel.
    dialogs->expectFolder(QString());
    // Clicking the real button takes the same path as clickButton.
    dir.button()->click();
    EXPECT_EQ(dir.directory(), "/prog/Progetti/P7");
    EXPECT_EQ(changes, 1);
    // done() must report true once both scripted answers have been given.
    EXPECT_TRUE(dialogs->done());
}

TEST(DirectoryEditTest, AnErrorInTheChangeHandlerEndsTheHandlerThatSetTheText)
{
    ScriptedDialogs dialogs;
    ui::DirectoryEdit dir(QStringLiteral("DirectoryEdit3"));
    // Every change throws, so the test can see where the error stops.
    dir.onChange = [] { throw qx::Error(QStringLiteral("cartella errata")); };
    bool after = false;
    dialogs->expectError("cartella errata");
    // Inside runHandler the error is shown as a message, matching expectError, and the rest of the
    // handler is cut short.
    ui::runHandler([&] {
        dir.setDirectory(QStringLiteral("/x"));
        after = true;
    });
    // setDirectory did not return normally, so the line after it never ran.
    EXPECT_FALSE(after);
    // Typed by the user, it is shown and the box goes on.
    dialogs->expectError("cartella errata");
    uitest::type(dir.lineEdit(), QStringLiteral("y"));
    // The text "/x" stayed in place despite the throw, and the typed y is appended to give "/xy".
    EXPECT_EQ(dir.directory(), "/xy");
}

TEST(RadioGroupTest, ItemIndexColumnsAndClicks)
{
    ScriptedDialogs dialogs;
    ui::RadioGroup group(QStringLiteral("RadioGroup13"));
    group.setCaption(QStringLiteral("Scegli cosa fare"));
    group.setItems({"Backup", "Restore"});
    // A new group has no choice: its index is -1 and no button is checked.
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_FALSE(group.button(0)->isChecked() || group.button(1)->isChecked());
    QList<int> clicks;
    group.onClick = [&] { clicks << group.itemIndex(); };

    group.clickItem(1);
    // Clicking the item that is already chosen runs no onClick.
    group.clickItem(1); // already chosen
    group.clickItem(0);
    EXPECT_EQ(clicks, QList<int>({1, 0}));
    EXPECT_TRUE(group.button(0)->isChecked());

    // A change made by code is a click too.
    group.setItemIndex(1);
    // Setting the same index again is no change and runs nothing.
    group.setItemIndex(1);
    // An index of -1 unchecks every button and still counts as a click.
    group.setItemIndex(-1);
    EXPECT_EQ(clicks, QList<int>({1, 0, 1, -1}));
    EXPECT_FALSE(group.button(0)->isChecked() || group.button(1)->isChecked());
    // Valid indices run from -1 to the item count minus one. Both 2 and -2 fall outside that range
    // and throw.
    EXPECT_THROW(group.setItemIndex(2), qx::Error);
    EXPECT_THROW(group.setItemIndex(-2), qx::Error);

    ui::RadioGroup twoColumns(QStringLiteral("RadioG1"));
    twoColumns.setColumns(2);
    twoColumns.setItems({"Listino", "Progetto", "Sistema"});
    // The buttons sit in a QGridLayout filled row by row. With 2 columns, item 1 is at row 0,
    // column 1, and item 2 wraps to row 1, column 0.
    auto* grid = qobject_cast<QGridLayout*>(twoColumns.layout());
    ASSERT_TRUE(grid);
    int row, col, rs, cs;
    grid->getItemPosition(grid->indexOf(twoColumns.button(1)), &row, &col, &rs, &cs);
    EXPECT_EQ(std::pair(row, col), std::pair(0, 1));
    grid->getItemPosition(grid->indexOf(twoColumns.button(2)), &row, &col, &rs, &cs);
    EXPECT_EQ(std::pair(row, col), std::pair(1, 0));
}

TEST(CheckGroupTest, CheckedStatesAndItemClicks)
{
    ScriptedDialogs dialogs;
    ui::CheckGroup group(QStringLiteral("CheckGroup1"));
    group.setColumns(3);
    group.setItems({"Sistema", "Listino", "Progetto"});
    QList<int> clicks;
    // onItemClick receives the index of the clicked item.
    group.onItemClick = [&](int i) { clicks << i; };
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(group.checked(i));
    group.clickItem(2);
    group.clickItem(0);
    EXPECT_TRUE(group.checked(0));
    EXPECT_FALSE(group.checked(1));
    EXPECT_TRUE(group.checked(2));
    EXPECT_EQ(clicks, QList<int>({2, 0}));
    // Unticking by code runs nothing.
    for (int i = 0; i < 3; ++i)
        group.setChecked(i, false);
    EXPECT_FALSE(group.checked(0) || group.checked(2));
    EXPECT_EQ(clicks.size(), 2);
    // Both reading and writing outside 0..2 throw.
    EXPECT_THROW(group.checked(3), qx::Error);
    EXPECT_THROW(group.setChecked(-1, true), qx::Error);
    // Changing the column count lays the buttons out again but keeps their ticks. Item 1 shows
    // this after going to one column and back.
    group.setColumns(1); // relaid, the ticks stay
    group.setChecked(1, true);
    group.setColumns(3);
    EXPECT_TRUE(group.checked(1));
    // Setting the items again, even the same ones, clears every tick.
    group.setItems({"Sistema", "Listino", "Progetto"});
    EXPECT_FALSE(group.checked(1));
}

TEST(SpeedButtonTest, ColoursAreTheClassLibrarysIntegers)
{
    ScriptedDialogs dialogs;
    QWidget window;
    auto* button = new ui::SpeedButton(QStringLiteral("SpeedButton1"), &window);
    button->setCaption(QStringLiteral("File"));
    button->setHint(QStringLiteral("Menu File"));
    button->resize(120, 30);
    // Colours are set and read as the class library's ints. The default face is the system
    // button-face constant.
    EXPECT_EQ(button->faceColor(), ui::clBtnFace);
    button->setFaceColor(14410726);
    button->setFontColor(255);
    EXPECT_EQ(button->faceColor(), 14410726);
    EXPECT_EQ(button->fontColor(), 255);
    // The palette gets the colours through the red-in-low-byte packing: 14410726 becomes 230, 227,
    // 219, and 255 becomes pure red.
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(230, 227, 219));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(button->toolTip(), "Menu File");
    window.show();
    // The face really is painted in that colour.
    EXPECT_EQ(button->grab().toImage().pixelColor(3, 3), QColor(230, 227, 219));
    button->setFaceColor(15780518);
    EXPECT_EQ(button->grab().toImage().pixelColor(3, 3), QColor(166, 202, 240));

    int clicks = 0;
    // A throwing handler runs once, and its error is shown as a message. The exception does not
    // escape click(), or the test would stop here.
    button->onClick = [&] {
        ++clicks;
        throw qx::Error(QStringLiteral("menu"));
    };
    dialogs->expectError("menu");
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST(ImageBoxTest, AClickInsideRunsOnClick)
{
    ScriptedDialogs dialogs;
    ui::ImageBox image(QStringLiteral("Image1"));
    image.setHint(QStringLiteral("Menù"));
    image.resize(40, 40);
    int clicks = 0;
    image.onClick = [&] { ++clicks; };
    uitest::click(&image, QPoint(10, 10));
    // A right click runs nothing; only the left click counts.
    uitest::click(&image, QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    // The hint keeps its non-ASCII letter.
    EXPECT_EQ(image.hint(), QString::fromUtf8("Menù"));
}

TEST(PanelTest, EnterRunsWhenTheFocusComesInFromOutside)
{
    ScriptedDialogs dialogs;
    QWidget window;
    auto* outside = new QLineEdit(&window);
    auto* panel = new ui::Panel(QStringLiteral("Panel20"), &window);
    panel->move(0, 40);
    panel->resize(200, 100);
    auto* first = new QLineEdit(panel);
    auto* second = new QLineEdit(panel);
    second->move(0, 40);
    int enters = 0;
    panel->onEnter = [&] { ++enters; };
    uitest::showActive(window);
    outside->setFocus(Qt::TabFocusReason);
    // Focus coming in from the sibling line edit counts as entering.
    first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(enters, 1);
    second->setFocus(Qt::TabFocusReason); // moving inside is no entering
    EXPECT_EQ(enters, 1);

    // Another window takes the focus and gives it back: no entering either.
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    uitest::showActive(other);
    otherEdit->setFocus();
    // Reactivating the window gives the focus back to second, which is still inside the panel, so
    // nothing is counted.
    uitest::showActive(window);
    EXPECT_EQ(enters, 1);

    outside->setFocus(Qt::TabFocusReason);
    // Once focus has left the panel, coming back in counts again, even when it lands on a
    // different child.
    second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(enters, 2);
}

TEST(PanelTest, CaptionBevelColourAndClick)
{
    ScriptedDialogs dialogs;
    ui::Panel panel(QStringLiteral("Panel80"));
    panel.setCaption(QStringLiteral("          Menu File - Backup e Restore Archivi"));
    // The caption's leading spaces are kept exactly as given.
    EXPECT_EQ(panel.caption(), "          Menu File - Backup e Restore Archivi");
    panel.setBevel(ui::Panel::Bevel::None);
    // Bevel None maps to no frame, and Lowered maps to a sunken frame shadow.
    EXPECT_EQ(panel.frameShape(), QFrame::NoFrame);
    panel.setBevel(ui::Panel::Bevel::Lowered);
    EXPECT_EQ(panel.frameShadow(), QFrame::Sunken);
    panel.setColor(14410726);
    panel.resize(300, 30);
    // With no bevel, no frame covers pixel 1,1, so the grabbed colour there is the panel colour
    // itself.
    panel.setBevel(ui::Panel::Bevel::None);
    EXPECT_EQ(panel.grab().toImage().pixelColor(1, 1), QColor(230, 227, 219));
    int clicks = 0;
    panel.onClick = [&] { ++clicks; };
    // A click anywhere inside the panel runs onClick.
    uitest::click(&panel, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
}

} // namespace
