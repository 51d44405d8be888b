// Edit boxes in their users' environment: an Italian C locale and Rome's time zone
// change nothing of what is typed, stored and shown.

#include "ui_fixture.h"

#include "platform/ui/db_edit.h"
#include "support/dialog_script.h"
#include "support/italian_environment.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using uitest::ItemsTable;
using uitest::type;

namespace {

// Before any date code of this program runs.
const bool kRome = testenv::useRomeTimeZone();

struct ItalianWindow : ::testing::Test {
    ScriptedDialogs dialogs;
    ItemsTable t{"INSERT INTO items (codice, prezzo, data) VALUES ('A', 3, '1970-05-31');"};
    QWidget window;
    ui::DBEdit* box = new ui::DBEdit(QStringLiteral("DBEdit22"), &window);
    QLineEdit* other = new QLineEdit(&window);

    void SetUp() override
    {
        // As on the users' machines: the application object exists, the C locale is Italian.
        ASSERT_NE(QApplication::instance(), nullptr);
        ASSERT_EQ(testenv::useItalianLocale(), "");
        ASSERT_TRUE(kRome);
        ASSERT_EQ(testenv::romeTimeZoneProblem(), "");
        other->move(0, 40);
        box->setDataSource(&t.src);
    }
    void TearDown() override { testenv::useCLocale(); }

    void retype(const QString& keys)
    {
        uitest::showActive(window);
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        type(box, keys);
        other->setFocus(Qt::TabFocusReason);
    }
};

} // namespace

TEST_F(ItalianWindow, AnAmountTypedWithTheDecimalCommaIsStoredAndShownAsTyped)
{
    t.items.setFieldDisplayFormat(QStringLiteral("prezzo"), QStringLiteral("#,##0.00"));
    t.items.open();
    box->setDataField(QStringLiteral("prezzo"));
    EXPECT_EQ(box->text(), "3,00");
    retype(QStringLiteral("12,5"));
    t.items.post();
    EXPECT_EQ(t.stored("prezzo"), "12.5");
    EXPECT_EQ(box->text(), "12,50");
    EXPECT_DOUBLE_EQ(t.items.fieldByName("prezzo").asFloat(), 12.5);
    // The amount is found again by its value.
    t.items.first();
    EXPECT_TRUE(t.items.locate("prezzo", db::Value("12.5")));
}

TEST_F(ItalianWindow, AMaskedDateBoxTakesAndShowsADayWhoseMidnightNeverExistedInRome)
{
    t.items.setFieldDisplayFormat(QStringLiteral("data"), QStringLiteral("dd/mm/yyyy"));
    t.items.setFieldEditMask(QStringLiteral("data"), QStringLiteral("!99/99/9999;1;_"));
    t.items.open();
    box->setDataField(QStringLiteral("data"));
    EXPECT_EQ(box->text(), "31/05/1970");
    retype(QStringLiteral("22051966"));
    t.items.post();
    EXPECT_EQ(t.stored("data"), "1966-05-22");
    EXPECT_EQ(box->text(), "22/05/1966");
}
