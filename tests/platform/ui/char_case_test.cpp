// Capitals boxes: typed and pasted letters become capitals, accented ones too;
// a data-aware box hands the capitals to its field.

#include "platform/ui/ui_fixture.h"

#include "platform/ui/char_case.h"
#include "platform/ui/db_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace uitest;

// Lowercase letters, accented à included, come out as capitals. The digits, the space and the
// slash pass through unchanged, and a second call to setUpperCase leaves the box converting as
// before.
TEST(CharCase, TypedLettersBecomeCapitals)
{
    QLineEdit box;
    EXPECT_FALSE(ui::isUpperCase(&box));
    ui::setUpperCase(&box);
    ui::setUpperCase(&box); // once is enough
    EXPECT_TRUE(ui::isUpperCase(&box));
    type(&box, QStringLiteral("attività 1/2"));
    EXPECT_EQ(box.text(), QStringLiteral("ATTIVITÀ 1/2"));
}

TEST(CharCase, PastedTextBecomesCapitals)
{
    QLineEdit box;
    ui::setUpperCase(&box);
    QGuiApplication::clipboard()->setText(QStringLiteral("scavo è"));
    // Ctrl+V pastes the clipboard text, and pasted letters are turned into capitals the same way
    // as typed ones: è becomes È.
    key(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("SCAVO È"));
}

TEST(CharCase, ADataAwareBoxStoresCapitals)
{
    ItemsTable t("INSERT INTO items (codice) VALUES ('x');");
    t.items.open();
    ui::DBEdit box(QStringLiteral("DBEdit1"));
    box.setDataSource(&t.src);
    box.setDataField(QStringLiteral("codice"));
    ui::setUpperCase(&box);
    // Selecting all first makes the typed letters replace the field's 'x' rather than add to it.
    box.selectAll();
    type(&box, QStringLiteral("mc"));
    // The value read back from the table after post is in capitals, so the conversion reaches the
    // field and not only the text shown.
    t.items.post();
    EXPECT_EQ(t.stored("codice"), "MC");
}
