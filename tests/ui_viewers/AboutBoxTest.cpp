/*
 * Checks the about box reached through the Help menu: the menu's items and shortcuts, the box's
 * shape, placement and labels, its buttons that open the maker's mail and site or close it, and a
 * turning cube that animates only while the box is shown. The fixture starts the main window
 * before every test and keeps the box that the Help commands own, so a test can inspect it before
 * it is first shown.
 */
#include "MainWindowFixture.h"
#include "core/base/SystemText.h"
#include "ui/main/HelpCommands.h"
#include "ui/viewers/MakerSite.h"
#include "ui/viewers/TfrmAbout.h"

#include <QLabel>
#include <QMenu>

namespace zelmox::test {
namespace {

class AboutBoxTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CreateAndStart();
        // Taken before the box is shown, so the first check can see the timer stopped.
        about = window->Help().About();
    }

    // The cube turns only while this timer runs.
    bool Animating() const { return about->findChild<QTimer*>("Timer1")->isActive(); }
    // Waits for the cube to move away from where point 0 is now.
    bool WaitForTurn() const {
        // Only the X of point 0 is compared, so a turn that leaves that coordinate unchanged for 2
        // seconds counts as no turn.
        const CubePoint before = about->Cube().Point(0);
        return QTest::qWaitFor([&] { return about->Cube().Point(0).X != before.X; }, 2000);
    }

    TfrmAbout* about = nullptr;
};

TEST_F(AboutBoxTest, HelpMenuOpensTheBoxAndTheMakersPages) {
    const QList<QAction*> items = Find<QMenu>("Help1")->actions();
    QStringList names;
    for (const QAction* item : items) {
        // Separators are written as "-"; other items as their name, a space and their shortcut, so
        // an item with no shortcut ends in a space.
        names << (item->isSeparator() ? "-"
                                      : item->objectName() + " " + item->shortcut().toString());
    }
    EXPECT_EQ(names, QStringList({"Help2 F1", "-", "ZelmoxWebsite1 ", "Checkforupdates1 F2", "-",
                                  "About1 F3"}));

    Action("About1")->trigger();
    ASSERT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(about->size(), QSize(428, 316));
    // The centres of the box and the main window may differ by at most 2 pixels in all.
    EXPECT_LE(
        (about->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(about->findChild<QLabel*>("lVersion")->text(), "February 3rd 2007 / v2.2");
    EXPECT_EQ(about->findChild<QLabel*>("lSystem")->text().toStdString(),
              SystemText(RunningSystem()));

    QTest::mouseClick(about->findChild<QToolButton*>("sbEmail"), Qt::LeftButton);
    QTest::mouseClick(about->findChild<QToolButton*>("sbWebsite"), Qt::LeftButton);
    QTest::mouseClick(about->findChild<QToolButton*>("sbClose"), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    Action("ZelmoxWebsite1")->trigger();
    // Each click records its address in order: the mail button, the website button, then the menu
    // item.
    EXPECT_EQ(shell.opened,
              QStringList({"mailto:" + MakerEmail(), "http://" + MakerHost() + "/zelmox/index.htm",
                           "http://" + MakerHost() + "/zelmox/"}));
}

TEST_F(AboutBoxTest, CubeTurnsOnlyWhileShownAndKeepsItsAttitude) {
    EXPECT_FALSE(Animating());
    Action("About1")->trigger();
    EXPECT_TRUE(Animating());
    ASSERT_TRUE(WaitForTurn());

    // The picture shown is the cube's, pixel for pixel.
    const QImage shown = about->findChild<QLabel*>("Image3")->pixmap().toImage();
    int differing = 0;
    for (int y = 0; y < CubePicture::Size; ++y) {
        for (int x = 0; x < CubePicture::Size; ++x) {
            // Set pixels of the cube's picture must show the first colour and unset ones the
            // second.
            const QColor expected =
                about->Cube().Picture().IsSet(x, y) ? QColor(3, 107, 100) : QColor(218, 254, 251);
            differing += shown.pixelColor(x, y) != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);

    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
    EXPECT_FALSE(Animating());
    const CubePoint closedAt = about->Cube().Point(0);
    // After 60 ms with the box closed, the cube must still be where it stopped.
    QTest::qWait(60);
    EXPECT_EQ(about->Cube().Point(0).X, closedAt.X);

    Action("About1")->trigger();
    EXPECT_TRUE(Animating());
    // Reopening starts from the attitude the cube was closed in, not from a reset one.
    EXPECT_EQ(about->Cube().Point(0).X, closedAt.X);
    EXPECT_TRUE(WaitForTurn());
    about->close();
}

} // namespace
} // namespace zelmox::test
