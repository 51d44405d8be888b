/*
 * Checks two replaceable hooks: screen information comes from the real screen unless a provider
 * function is installed, and documents open through the installed opener. Installing an empty
 * function restores the default.
 */
#include "platform/sys/document_opener.h"
#include "platform/sys/screen.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(Screen, RealScreenHasASizeAndAFakeReplacesIt)
{
    const sys::ScreenInfo real = sys::screenInfo();
    EXPECT_GT(real.width, 0);
    EXPECT_GT(real.pixelsPerInch, 0);

    sys::setScreenInfoProvider([] { return sys::ScreenInfo{1024, 120}; });
    EXPECT_EQ(sys::screenInfo().width, 1024);
    EXPECT_EQ(sys::screenInfo().pixelsPerInch, 120);
    // An empty provider brings back the real screen's values.
    sys::setScreenInfoProvider({});
    EXPECT_EQ(sys::screenInfo().width, real.width);
}

TEST(DocumentOpener, GoesThroughTheInstalledOpener)
{
    QStringList opened;
    sys::setDocumentOpener([&](const QString& p) {
        opened << p;
        // The opener's result is what openDocument returns.
        return p.endsWith(".pdf");
    });
    EXPECT_TRUE(sys::openDocument("/p/pdf/Computo.pdf"));
    EXPECT_FALSE(sys::openDocument("/p/x.unknown"));
    sys::setDocumentOpener({});
    EXPECT_EQ(opened, (QStringList{"/p/pdf/Computo.pdf", "/p/x.unknown"}));
}

} // namespace
