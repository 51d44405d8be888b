#include "common/screen_fit.h"
#include "platform/sys/screen.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct FactorCase {
    int width;
    double ppi;
    std::optional<double> factor;
};

void PrintTo(const FactorCase& c, std::ostream* os)
{
    *os << c.width << "px " << c.ppi << "ppi";
}

class Factor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(Factor, OnlyScreensFrom1024To1279Adjust)
{
    EXPECT_EQ(adattaFattore(GetParam().width, GetParam().ppi), GetParam().factor) << GetParam().width;
}

INSTANTIATE_TEST_SUITE_P(Widths, Factor,
                         ::testing::Values(FactorCase{1023, 96, std::nullopt}, FactorCase{1024, 96, 0.96},
                                           FactorCase{1279, 120, 1.2}, FactorCase{1280, 96, std::nullopt},
                                           FactorCase{1920, 96, std::nullopt}, FactorCase{800, 96, std::nullopt},
                                           FactorCase{1100, 144, 1.44}));

// A window with one control of its own font and one inheriting the window's.
class AdattaSchermoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(10, 20, 1000, 800);
        QFont f = window.font();
        f.setPointSizeF(10);
        window.setFont(f);
        own = new QLabel("a", &window);
        own->setGeometry(100, 50, 200, 40);
        QFont big = own->font();
        big.setPointSizeF(20);
        own->setFont(big);
        inherits = new QLabel("b", &window);
        inherits->setGeometry(0, 100, 50, 30);
        inherits->setMinimumSize(50, 30);
    }
    void TearDown() override { sys::setScreenInfoProvider({}); }

    void screen(int width, double ppi)
    {
        sys::setScreenInfoProvider([=] { return sys::ScreenInfo{width, ppi}; });
    }

    QWidget window;
    QLabel* own = nullptr;
    QLabel* inherits = nullptr;
};

TEST_F(AdattaSchermoTest, ScalesPositionsSizesAndFonts)
{
    screen(1024, 120);
    AdattaSchermo(&window);
    EXPECT_EQ(window.geometry(), QRect(12, 24, 1200, 960));
    EXPECT_EQ(own->geometry(), QRect(120, 60, 240, 48));
    EXPECT_EQ(inherits->geometry(), QRect(0, 120, 60, 36));
    EXPECT_EQ(inherits->minimumSize(), QSize(60, 36));
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 12);
    EXPECT_DOUBLE_EQ(own->font().pointSizeF(), 24);
    EXPECT_DOUBLE_EQ(inherits->font().pointSizeF(), 12) << "an inherited font is scaled once";
}

TEST_F(AdattaSchermoTest, AWindowIsAdjustedOnlyOnce)
{
    screen(1279, 96);
    AdattaSchermo(&window);
    const QRect once = window.geometry();
    const QRect ownOnce = own->geometry();
    AdattaSchermo(&window);
    AdattaSchermo(&window);
    EXPECT_EQ(window.geometry(), once);
    EXPECT_EQ(own->geometry(), ownOnce);
    EXPECT_EQ(once, QRect(10, 19, 960, 768));
    EXPECT_DOUBLE_EQ(own->font().pointSizeF(), 19.2);
}

TEST_F(AdattaSchermoTest, WideAndNarrowScreensLeaveTheWindowAlone)
{
    for (int width : {1280, 1023, 1920}) {
        screen(width, 120);
        AdattaSchermo(&window);
        EXPECT_EQ(window.geometry(), QRect(10, 20, 1000, 800)) << width;
        EXPECT_EQ(own->geometry(), QRect(100, 50, 200, 40)) << width;
        EXPECT_DOUBLE_EQ(own->font().pointSizeF(), 20) << width;
    }
    screen(1024, 120);
    AdattaSchermo(&window);
    EXPECT_EQ(window.width(), 1200) << "not marked as adjusted by the calls that changed nothing";
}

TEST(AdattaSchermo, NoWindowIsNoError)
{
    AdattaSchermo(nullptr);
}

} // namespace
