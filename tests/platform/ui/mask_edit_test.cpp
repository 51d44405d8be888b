// The masked box without a field: typed position by position through its mask,
// its value as the mask keeps it, the caret of a click where the next character goes.

#include "ui_fixture.h"

#include "platform/ui/mask_edit.h"

#include <gtest/gtest.h>

namespace {

struct MaskEditTest : ::testing::Test {
    ui::MaskEdit box{QStringLiteral("NCodice")};
    void SetUp() override
    {
        box.setEditMask(QStringLiteral("9999;1;_"));
        box.setValue(QStringLiteral("    "));
        box.resize(120, 24);
        uitest::showActive(box);
    }
    void clickAtEnd() { uitest::click(&box, QPoint(box.width() - 3, box.height() / 2)); }
};

} // namespace

TEST_F(MaskEditTest, ShowsItsBlanksAndTakesOnlyDigitsWhereTheyGo)
{
    EXPECT_EQ(box.text(), "____");
    EXPECT_EQ(box.value(), "    ");
    const struct {
        const char* typed;
        const char* shown;
        const char* value;
    } casi[] = {{"0102", "0102", "0102"}, {"01x2", "012_", "012 "}, {"12345", "1234", "1234"},
                {"7\b8", "8___", "8   "},  {"", "____", "    "},    {"a b", "____", "    "}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.typed);
        box.setValue(QStringLiteral("    "));
        clickAtEnd();
        uitest::type(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(box.value(), QString::fromLatin1(c.value));
    }
}

TEST_F(MaskEditTest, AClickPastWhatIsTypedPutsTheCaretRightAfterIt)
{
    clickAtEnd();
    EXPECT_EQ(box.cursorPosition(), 0);
    uitest::type(&box, QStringLiteral("01"));
    uitest::click(&box, QPoint(2, box.height() / 2));
    EXPECT_EQ(box.cursorPosition(), 0) << "a click inside what is typed stays where it is";
    clickAtEnd();
    EXPECT_EQ(box.cursorPosition(), 2);
    uitest::type(&box, QStringLiteral("02"));
    EXPECT_EQ(box.value(), "0102");
    // Typed over from the start, Delete empties a position.
    uitest::type(&box, QStringLiteral("\x01\x7f"));
    EXPECT_EQ(box.text(), "_102");
}

TEST_F(MaskEditTest, WithoutAMaskItIsAPlainBox)
{
    box.setEditMask(QString());
    EXPECT_EQ(box.text(), "    ");
    box.setValue(QStringLiteral("ab"));
    uitest::type(&box, QStringLiteral("\x05" "c"));
    EXPECT_EQ(box.value(), "abc");
}
