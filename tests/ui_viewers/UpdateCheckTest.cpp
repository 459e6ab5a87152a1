/*
 * Drives the main window's "Check for updates" command against the local test server. SetUp points
 * the application at that server and sets a proxy that the check must ignore. Check opens the
 * modal TfrmCheckVersion window and waits for its answer. The tests then read the window's labels,
 * history button and history box by object name. Each case closes the window and waits for it to
 * be destroyed, so the next findChild finds the new window and not the old one.
 */
#include "MainWindowFixture.h"
#include "ui/viewers/TfrmCheckVersion.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace zelmox::test {
namespace {

// Paths the check asks the server for: the version file first, then the history only when that
// version is newer.
constexpr const char* VersionPath = "/versions/zelmox.dat";
constexpr const char* HistoryPath = "/versions/historyzelmox.dat";

// The main window, with the maker's server played by the local one.
class UpdateCheckTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        host = QString::fromStdString(server.Url("")).mid(int(std::strlen("http://")));
        // Set before CreateAndStart, so it is in place when the window is created.
        qputenv("ZELMOX_MAKER_HOST", host.toUtf8());
        CreateAndStart();
        // The check connects directly, whatever the connection settings say.
        workspace->Settings().UseProxySettings = true;
        // A proxy that would carry none of these requests to the test server: if the check used
        // it, every case expecting an answer would fail.
        workspace->Settings().ProxyServer = "127.0.0.1";
        workspace->Settings().ProxyPort = 9;
        // Applying the changed settings to the web client puts the proxy within reach of the
        // check.
        ApplyConnectionSettings(workspace->WebClient(), workspace->Settings());
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        // Cleared after the window is torn down, so no later test inherits the local host.
        qunsetenv("ZELMOX_MAKER_HOST");
    }

    // "Check for updates", with the window returned once the server has answered.
    TfrmCheckVersion* Check(bool waitForAnswer = true) {
        Action("Checkforupdates1")->trigger();
        auto* check = window->findChild<TfrmCheckVersion*>();
        // Triggering returns while the window is open, so it must be modal without blocking. A
        // missing window fails here, and the null is returned for the caller's ASSERT.
        EXPECT_TRUE(check != nullptr && check->isVisible() && check->isModal());
        if (waitForAnswer && check != nullptr) {
            // The wait allows up to 10 seconds for IsChecking to turn false, which is when the
            // answer is in.
            EXPECT_TRUE(QTest::qWaitFor([check] { return !check->IsChecking(); }, 10000));
        }
        return check;
    }
    static QString Text(QWidget* window, const char* label) {
        return window->findChild<QLabel*>(label)->text();
    }
    static QPushButton* HistoryButton(QWidget* window) {
        return window->findChild<QPushButton*>("bHistory");
    }

    QString host;
};

TEST_F(UpdateCheckTest, ComparesWholeLinesAndFetchesTheHistoryOfANewerRelease) {
    // The installed release, which a matching reply reproduces line for line.
    const QString same = "February 3rd 2007|v2.2|No new version is available!";
    // What the three labels show whenever the check fails, whatever went wrong.
    const QString failed = "Error|Error|Unable to connect to " + host + "!";
    struct Case {
        PageReply version, history;
        QString shown; // lLADate|lLAVersion|lWhat
        bool newer;    // History enabled, the history asked for
        QString historyText;
    };
    // CRLF lines equal to the installed ones mean no update. LF lines with a later date mean a
    // newer release even with the same version, and extra lines are ignored. A bare CR still
    // splits lines, but "v2.2  " keeps its spaces and so differs. A single line, a 404 and a
    // failing history all end in the error text, though in the last case the history was asked for
    // once and its button stays enabled. The history is shown as plain text with CRLF turned into
    // LF.
    const std::vector<Case> cases = {
        {PageReply::Ok("February 3rd 2007\r\nv2.2\r\n"), PageReply::Ok("h"), same, false, ""},
        {PageReply::Ok("March 1st 2008\nv2.2\nmore\n"), PageReply::Ok("v2.3 <b>x</b>\r\n"),
         "March 1st 2008|v2.2|A new version is available!", true, "v2.3 <b>x</b>\n"},
        {PageReply::Ok("February 3rd 2007\rv2.2  "), PageReply::Ok("h"),
         "February 3rd 2007|v2.2  |A new version is available!", true, "h"},
        {PageReply::Ok("February 3rd 2007\r\n"), PageReply::Ok("h"), failed, false, ""},
        {PageReply::Error(404, "February 3rd 2007\r\nv2.2\r\n"), PageReply::Ok("h"), failed, false,
         ""},
        {PageReply::Ok("March 1st 2008\r\nv2.3\r\n"), PageReply::Error(500, "oops"), failed, true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version.Status) + " " + c.version.Body);
        // Hit counts restart for each case, so the history count below belongs to this case alone.
        server.ResetCounters();
        server.SetReply(VersionPath, c.version);
        server.SetReply(HistoryPath, c.history);
        QPointer<TfrmCheckVersion> check = Check();
        ASSERT_NE(check, nullptr);
        // The installed version comes from the application, not from the reply, so it is the same
        // in every case.
        EXPECT_EQ(Text(check, "lIVDate") + "|" + Text(check, "lIVVersion"),
                  "February 3rd 2007|v2.2");
        EXPECT_EQ(
            QStringList({Text(check, "lLADate"), Text(check, "lLAVersion"), Text(check, "lWhat")})
                .join('|'),
            c.shown);
        EXPECT_EQ(HistoryButton(check)->isEnabled(), c.newer);
        // The history is fetched exactly once, and only after a newer version was seen.
        EXPECT_EQ(server.Hits(HistoryPath), c.newer ? 1 : 0);
        EXPECT_EQ(check->findChild<QPlainTextEdit*>("mHistory")->toPlainText(), c.historyText);
        check->close();
        // The QPointer clears only when the window is destroyed; waiting for that keeps the next
        // Check from finding this one.
        EXPECT_TRUE(QTest::qWaitFor([&check] { return check == nullptr; }, 5000));
    }
}

// A reply far longer than a version file or a history, or one that is no text, is the error case.
TEST_F(UpdateCheckTest, LongOrBinaryReplyIsAnError) {
    const std::string newer = "March 1st 2008\r\nv2.3\r\n";
    // Lines of 64 characters added up to the size.
    const auto padded = [](std::string text, std::size_t bytes) {
        // Because added counts from 1, every 64th added character is a newline. So padded("", 3)
        // gives "hhh", and padded("", 128) gives 63 'h', a newline, 63 'h', a newline. A shorter
        // text comes out exactly bytes long.
        for (std::size_t added = 1; text.size() < bytes; ++added) {
            text += added % 64 == 0 ? '\n' : 'h';
        }
        return text;
    };
    // Built with a length, since a literal "\0" would make an empty std::string.
    const std::string nul(1, '\0');
    // Each limit is tried at its size and at one byte over. A version of 64 KiB and a history of 1
    // MiB still count, and one more byte turns either into the error. NUL, escape and DEL bytes
    // are errors; a tab is accepted.
    const struct {
        const char* name;
        std::string version, history;
        bool shown;
    } cases[] = {
        {"version of 64 KiB", padded(newer, 64 * 1024), "h", true},
        {"version over 64 KiB", padded(newer, 64 * 1024 + 1), "h", false},
        {"NUL in the version", newer + nul, "h", false},
        {"escape in the version", "March 1st 2008\x1b[2J\r\nv2.3\r\n", "h", false},
        {"tab in the version", "March\t1st 2008\r\nv2.3\r\n", "h", true},
        {"history of 1 MiB", newer, padded("", 1 << 20), true},
        {"history over 1 MiB", newer, padded("", (1 << 20) + 1), false},
        {"DEL in the history", newer, "h\x7f", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetBody(VersionPath, c.version);
        server.SetBody(HistoryPath, c.history);
        QPointer<TfrmCheckVersion> check = Check();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(Text(check, "lWhat"), c.shown ? QString("A new version is available!")
                                                : "Unable to connect to " + host + "!");
        // The history holds only 'h' and LF, so its byte count equals the shown length: 1 for "h",
        // 1,048,576 for the 1 MiB case. An error leaves the box empty.
        EXPECT_EQ(check->findChild<QPlainTextEdit*>("mHistory")->toPlainText().size(),
                  c.shown ? static_cast<qsizetype>(c.history.size()) : 0);
        check->close();
        EXPECT_TRUE(QTest::qWaitFor([&check] { return check == nullptr; }, 5000));
    }
}

TEST_F(UpdateCheckTest, FoldsTheHistoryOutAndIn) {
    server.SetBody(VersionPath, "March 1st 2008\r\nv2.3\r\n");
    server.SetBody(HistoryPath, "history");
    // A newer version, so the history button is enabled for the clicks below.
    TfrmCheckVersion* check = Check();
    EXPECT_EQ(check->windowTitle(), "New version check");
    EXPECT_TRUE(check->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* history = check->findChild<QPlainTextEdit*>("mHistory");
    // Folded at first: 226 pixels high with the history hidden.
    EXPECT_EQ(check->height(), 226);
    EXPECT_FALSE(history->isVisible());
    // The first click unfolds the window to 455 with the caption "History <<". The second folds it
    // back to 224 with "History >>", not the 226 the window opened with.
    const std::vector<std::pair<QString, int>> folds = {{"History <<", 455}, {"History >>", 224}};
    for (const auto& [caption, height] : folds) {
        QTest::mouseClick(HistoryButton(check), Qt::LeftButton);
        EXPECT_EQ(HistoryButton(check)->text(), caption);
        EXPECT_EQ(check->height(), height);
        // The box is shown exactly when the window is unfolded.
        EXPECT_EQ(history->isVisible(), height == 455);
    }
}

TEST_F(UpdateCheckTest, StaysResponsiveWhileTheServerWaitsAndIgnoresALateReply) {
    // The server holds the version reply back by the third argument, longer than the close below
    // may take.
    server.SetBody(VersionPath, "March 1st 2008\r\nv2.3\r\n", 600);
    // Not waiting, so the window is caught mid-check.
    QPointer<TfrmCheckVersion> check = Check(false);
    QTest::qWait(100);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->IsChecking());
    // The placeholder shown while the request is open.
    EXPECT_EQ(Text(check, "lWhat"), "....");

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(check->findChild<QPushButton*>("bClose"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&check] { return check == nullptr; }, 5000));
    // Closing must not wait for the held-back reply: the window is gone in under 300 ms.
    EXPECT_LT(clock.elapsed(), 300);
    // The reply comes after the window has gone, and changes nothing.
    QTest::qWait(800);
    // One version request and no history request: the newer version in the late reply started no
    // history fetch.
    EXPECT_EQ(server.Hits(VersionPath), 1);
    EXPECT_EQ(server.Hits(HistoryPath), 0);
}

} // namespace
} // namespace zelmox::test
