/*
 * Tests the fitting of windows to the screen. adattaFattore gives a scale factor only for screens
 * 1024 to 1279 pixels wide, and in every case here that factor equals ppi / 100. AdattaSchermo
 * applies it once per window to the geometry, minimum size and fonts of the window and its
 * children, reading the screen from the sys::ScreenInfo provider each test sets. entroLoSchermo
 * moves and shrinks a rectangle into an available area, and installaLimiteSchermo makes that hold
 * for the windows the application shows or resizes.
 */
#include "common/screen_fit.h"
#include "platform/sys/screen.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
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
    // EXPECT_EQ on std::optional<double> compares exactly: 96 ppi must give the double 0.96, and a
    // width outside 1024 to 1279 must give no value at all.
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
    // The window sits at 10, 20 with a 10-point font. own has a 20-point font set on it, while
    // inherits sets none and has a minimum size, so both kinds of font and the minimum size get
    // scaled.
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
        // The values are captured by copy because the provider is called after this function
        // returns.
        sys::setScreenInfoProvider([=] { return sys::ScreenInfo{width, ppi}; });
    }

    QWidget window;
    QLabel* own = nullptr;
    QLabel* inherits = nullptr;
};

// 1024 pixels at 120 ppi gives a factor of 1.2. 1000 x 800 becomes 1200 x 960, the 10-point font
// becomes 12 and own's 20-point font becomes 24. The inherited font ends at 12, not 14.4.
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

// At 1279 pixels and 96 ppi the factor is 0.96. 10, 20 becomes 10, 19 (9.6 and 19.2 rounded to the
// nearest), 1000 x 800 becomes 960 x 768, and the 20-point font becomes 19.2. The two further
// calls change nothing.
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

// Calls that leave the window alone must not mark it as adjusted: the final 1024-pixel call still
// scales 1000 to 1200.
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
    // A null window must not crash.
    AdattaSchermo(nullptr);
}

// ---- no window larger than the screen

struct LimitCase {
    const char* name;
    QRect window;
    QRect placed;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class Limit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limit, TheWindowFitsTheAvailableArea)
{
    const QRect area(0, 0, 1600, 860); // a 1600 x 900 screen with a 40-pixel panel below
    EXPECT_EQ(entroLoSchermo(GetParam().window, area), GetParam().placed);
}

// A window is moved in where it fits, keeping its size. At x 1200 with width 800 it reaches 2000,
// past 1600, so x becomes 800; at y 500 with height 500 it passes 860, so y becomes 360. A
// dimension larger than the area is cut to the area and placed at its edge: TooWideOnly keeps y 40
// but gets x 0 and width 1600.
INSTANTIATE_TEST_SUITE_P(
    Windows, Limit,
    ::testing::Values(LimitCase{"Inside", QRect(100, 50, 800, 600), QRect(100, 50, 800, 600)},
                      LimitCase{"TheWholeArea", QRect(0, 0, 1600, 860), QRect(0, 0, 1600, 860)},
                      LimitCase{"TooLarge", QRect(0, 0, 1914, 1043), QRect(0, 0, 1600, 860)},
                      LimitCase{"TooLargeAndMoved", QRect(-30, 200, 1914, 1043), QRect(0, 0, 1600, 860)},
                      LimitCase{"ReachingOutRight", QRect(1200, 100, 800, 600), QRect(800, 100, 800, 600)},
                      LimitCase{"ReachingOutBelow", QRect(10, 500, 400, 500), QRect(10, 360, 400, 500)},
                      LimitCase{"AboveAndLeft", QRect(-50, -20, 300, 200), QRect(0, 0, 300, 200)},
                      LimitCase{"TooWideOnly", QRect(40, 40, 2000, 300), QRect(0, 40, 1600, 300)}),
    [](const auto& info) { return std::string(info.param.name); });

// A window that sizes itself for a 1920-pixel screen each time it is shown,
// as the system window does, on a screen where no window manager maximises it.
class SizedOnShow : public QDialog {
protected:
    // Resizing after the base showEvent sets the oversized size each time the dialog appears, and
    // the limit must then undo it.
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        resize(1914, 1043);
    }
};

TEST(LimitaAlloSchermo, EveryWindowOpensInsideTheScreen)
{
    installaLimiteSchermo();
    installaLimiteSchermo(); // once is enough; twice changes nothing
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The check means something only on a screen narrower than 1914 pixels.
    ASSERT_LT(area.width(), 1914);

    SizedOnShow dialog;
    auto* big = new QWidget(&dialog);
    big->setMinimumSize(1200, 1000); // a layout's minimum larger than the screen
    (new QVBoxLayout(&dialog))->addWidget(big);
    QRect seen;
    // exec runs a modal loop; the timer reads the frame geometry while the dialog is shown, then
    // rejects the dialog to end the loop.
    QTimer::singleShot(50, &dialog, [&] {
        seen = dialog.frameGeometry();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(area.contains(seen)) << seen.width() << "x" << seen.height();

    // A window resized beyond the screen while it is up comes back inside it.
    QWidget window;
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    window.setGeometry(area.x() + 100, area.y() + 100, 3000, 2000);
    // processEvents lets the resize and move events reach the limit before the frame is checked.
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(window.frameGeometry()));
    // One inside the screen is left where it is.
    window.setGeometry(area.x() + 20, area.y() + 30, 300, 200);
    QApplication::processEvents();
    // A window already inside the area keeps its exact geometry.
    EXPECT_EQ(window.geometry(), QRect(area.x() + 20, area.y() + 30, 300, 200));
}

} // namespace
