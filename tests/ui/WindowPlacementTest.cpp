// Where the main window opens, whatever bounds a hand-edited settings file holds.
#include "ui/main/WindowPlacement.h"

#include "settings/Settings.h"

#include <climits>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

MainWindowValues Bounds(int left, int top, int width, int height) {
    MainWindowValues values;
    values.Left = left;
    values.Top = top;
    values.Width = width;
    values.Height = height;
    return values;
}

TEST(WindowPlacementTest, AWindowNoScreenWouldShowIsCentredOnThePrimaryOne) {
    // The minimum is 890 by 300 on a primary screen of 1920 by 1080; a window that is off every
    // screen is centred on the primary one, e.g. 890 wide gives (1920-890)/2 = 515.
    const QSize minimum(890, 300);
    const QRect primary(0, 0, 1920, 1080);
    const QList<QRect> one = {primary};
    const QList<QRect> two = {primary, QRect(1920, 0, 1280, 1024)};
    const QList<QRect> leftOfPrimary = {QRect(-1280, 0, 1280, 1024), primary};
    const struct {
        const char* what;
        MainWindowValues stored;
        QList<QRect> screens;
        QRect placed;
    } cases[] = {
        {"as stored, raised to the minimum", Bounds(10, 100, 865, 250), one,
         QRect(10, 100, 890, 300)},
        {"on the second screen", Bounds(2000, 50, 1000, 700), two, QRect(2000, 50, 1000, 700)},
        {"one pixel on the screen", Bounds(-889, 100, 890, 300), one, QRect(-889, 100, 890, 300)},
        {"just left of the screen", Bounds(-890, 100, 890, 300), one, QRect(515, 390, 890, 300)},
        {"left of a screen that is not the primary one", Bounds(-5000, 0, 800, 600), leftOfPrimary,
         QRect(515, 240, 890, 600)},
        {"the largest numbers", Bounds(INT_MAX, INT_MAX, INT_MAX, INT_MAX), two,
         QRect(0, 0, 1920, 1080)},
        {"the smallest position, the largest width", Bounds(INT_MIN, 0, INT_MAX, 500), two,
         QRect(0, 290, 1920, 500)},
        {"negative sizes", Bounds(-100, -50, -5, INT_MIN), one, QRect(-100, -50, 890, 300)},
        {"a screen smaller than the minimum",
         Bounds(2000, 2000, 865, 300),
         {QRect(0, 0, 800, 600)},
         QRect(0, 150, 800, 300)},
    };
    for (const auto& c : cases) {
        // A single-screen list uses its only screen as the primary one; the lists with two screens
        // both contain the 1920 by 1080 screen.
        const QRect primaryScreen = c.screens.size() == 1 ? c.screens.first() : primary;
        EXPECT_EQ(PlaceWindow(c.stored, minimum, c.screens, primaryScreen), c.placed) << c.what;
    }
}

} // namespace
} // namespace zelmox::test
