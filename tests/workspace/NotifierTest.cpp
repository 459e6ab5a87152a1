// Notices through a stand-in notification service on a bus of the test's own: one kept per kind,
// markup escaped for a service that reads it, and a slow service never holding up the caller.
#include "NotificationBus.h"
#include "StallProbe.h"
#include "workspace/FreedesktopNotifier.h"

#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
        ASSERT_TRUE(bus.Serve(service));
    }

    static DesktopNotice Notice(NoticeKind kind, const QString& body) {
        return {kind, QStringLiteral("title"), body, false};
    }

    // Sends the notices and waits for the service's answers; gives the number left unshown.
    int Send(FreedesktopNotifier& notifier, const std::vector<DesktopNotice>& notices) {
        int unshown = 0;
        for (const DesktopNotice& notice : notices) {
            notifier.Notify(notice, {}, [&unshown] { ++unshown; });
        }
        notifier.WaitUntilSent();
        return unshown;
    }

    PrivateBus bus;
    StandInNotifications service;
};

// A notice replaces the last one of its kind only: a failure stays on the desktop when the change
// notice of the same scan comes.
TEST_F(NotifierTest, ANoticeReplacesOnlyTheLastOfItsKind) {
    FreedesktopNotifier notifier(QStringLiteral("org.zelmox.Zelmox"), bus.ClientConnection());
    const std::vector<DesktopNotice> notices = {
        Notice(NoticeKind::Failing, "f1"),      Notice(NoticeKind::Changes, "c1"),
        Notice(NoticeKind::AnswersAgain, "a1"), Notice(NoticeKind::Failing, "f2"),
        Notice(NoticeKind::Changes, "c2"),
    };
    ASSERT_EQ(Send(notifier, notices), 0);
    ASSERT_EQ(service.Notices.size(), notices.size());
    const uint replaces[] = {0, 0, 0, 1, 2};
    for (std::size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(service.Notices[i].Body, notices[i].Body);
        EXPECT_EQ(service.Notices[i].Replaces, replaces[i]);
    }
}

// Names and words come from pages: a service that reads markup gets them as text.
TEST_F(NotifierTest, TheBodyIsEscapedForAServiceThatReadsMarkup) {
    const QString body = QStringLiteral("<b>shop</b> & <a href=\"x\">more</a>\nline");
    for (const bool markup : {false, true}) {
        SCOPED_TRACE(markup);
        service.ReadsMarkup = markup;
        service.Notices.clear();
        FreedesktopNotifier notifier(QStringLiteral("org.zelmox.Zelmox"), bus.ClientConnection());
        ASSERT_EQ(Send(notifier, {Notice(NoticeKind::Changes, body)}), 0);
        ASSERT_EQ(service.Notices.size(), 1U);
        EXPECT_EQ(service.Notices[0].Body,
                  markup ? QStringLiteral("&lt;b&gt;shop&lt;/b&gt; &amp; &lt;a "
                                          "href=&quot;x&quot;&gt;more&lt;/a&gt;\nline")
                         : body);
    }
}

// A slow desktop is answered later: the caller's loop keeps turning, and every notice still
// arrives, in order.
TEST_F(NotifierTest, ASlowServiceNeverHoldsUpTheCaller) {
    service.AnswerAfterMs = 400;
    FreedesktopNotifier notifier(QStringLiteral("org.zelmox.Zelmox"), bus.ClientConnection());
    bench::StallProbe probe;
    probe.Start();
    int unshown = 0;
    for (const auto kind : {NoticeKind::Failing, NoticeKind::AnswersAgain, NoticeKind::Changes}) {
        notifier.Notify(Notice(kind, QStringLiteral("slow")), {}, [&unshown] { ++unshown; });
        probe.Tick();
    }
    ASSERT_TRUE(QTest::qWaitFor([&notifier] { return !notifier.Sending(); }, 10000));
    probe.Stop();
    EXPECT_LT(probe.LongestMs(), 50);
    EXPECT_EQ(unshown, 0);
    ASSERT_EQ(service.Notices.size(), 3U);
    EXPECT_EQ(service.Notices[2].Title, QStringLiteral("title"));
}

// Where the bus has no such service, or there is no bus at all, every notice is told as unshown
// (so the window shows its balloon), and nothing waits for ever.
TEST_F(NotifierTest, WithoutAServiceTheNoticeIsUnshown) {
    QDBusConnection(bus.Connection())
        .unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("zelmox-no-bus"));
    for (const QDBusConnection& connection : {bus.ClientConnection(), noBus}) {
        SCOPED_TRACE(connection.isConnected());
        FreedesktopNotifier notifier(QStringLiteral("org.zelmox.Zelmox"), connection);
        EXPECT_EQ(
            Send(notifier, {Notice(NoticeKind::Failing, "a"), Notice(NoticeKind::Changes, "b")}),
            2);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("zelmox-no-bus"));
}

} // namespace
} // namespace zelmox::test
