// The main window drawn by the real platform, with the example watch list, saved as a picture for
// a person to look at. Needs an X server; skipped without one.
#include "TempDir.h"
#include "WindowTestPorts.h"
#include "settings/SettingsFile.h"
#include "ui/main/SectionGrid.h"
#include "ui/main/SectionTabs.h"
#include "ui/main/TfrmMain.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace zelmox::test {
namespace {

// A DISPLAY that is set but empty counts as no display, the same as an unset one.
bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

TEST(ScreenshotTest, MainWindowWithTheExampleList) {
    // main builds the QApplication only when a display was found, so a null instance means there
    // is none. The test skips here, before any widget is made.
    if (QApplication::instance() == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    TempDir dir;
    // The settings file, the data folder and the saves folder all lie inside the temporary
    // directory, which keeps the run apart from any real settings.
    SettingsPaths paths{dir.File("zelmox.ini"), dir.Folder() + "data/", dir.Folder() + "saves/"};
    MainWindowValues values;
    values.DefaultFilename = ZELMOX_EXAMPLE_FILE;
    // The example list is saved as the default file, so the window loads it when it starts.
    ASSERT_TRUE(SaveSettings(paths, DefaultSettings(paths), values).Ok);

    ScriptedPrompts prompts;
    RecordingSounds sounds;
    RecordingShell shell;
    RecordingTray tray;
    Workspace workspace(paths);
    TfrmMain window(StartupOptions{}, workspace,
                    {.Prompts = &prompts, .Sounds = &sounds, .Shell = &shell, .Tray = &tray});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A started window has only its Default section, so more than one tab means the example file's
    // sections were read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.Model().TabCount() > 1; }, 5000))
        << "the example file was not loaded";
    window.resize(1100, 600);
    window.Tabs()->setCurrentIndex(0);
    // Gives the resize and the tab change time to be laid out and painted before the window is
    // grabbed.
    QTest::qWait(300);
    EXPECT_TRUE(prompts.shown.empty());

    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    // Samples every third pixel in each direction and stops once two colours are found. A blank
    // grab never gets past one colour.
    for (int y = 0; y < image.height() && colours.size() < 2; y += 3) {
        for (int x = 0; x < image.width() && colours.size() < 2; x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GE(colours.size(), 2) << "the picture is one flat colour";

    // mkpath also makes any missing parent folders, and it succeeds when the folder already
    // exists.
    ASSERT_TRUE(QDir().mkpath(ZELMOX_SCREENSHOT_FOLDER));
    const QString file = QStringLiteral(ZELMOX_SCREENSHOT_FOLDER "/main.png");
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    std::printf("screenshot: %s\n", qPrintable(file));
}

} // namespace
} // namespace zelmox::test

// InitGoogleTest runs first, so it removes its own flags from argc and argv before QApplication
// sees them.
int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // Without a display the platform plugin would abort the program; the test skips instead.
    std::unique_ptr<QApplication> application;
    // The application lives until RUN_ALL_TESTS returns. Without one, the test sees a null
    // instance and skips.
    if (zelmox::test::HaveDisplay()) {
        application = std::make_unique<QApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
