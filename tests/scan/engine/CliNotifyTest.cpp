// scan --notify against a stand-in notification service on a bus of the test's own: what the
// tool shows, and that it shows nothing, and fails nothing, where no service runs.
#include "CliTestSupport.h"
#include "NotificationBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

namespace zelmox::test {
namespace {

// Each test's tool runs against a private D-Bus daemon, with a config that tells of a page after
// one failed scan.
class CliNotifyTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
        // Child processes look for the session bus at the private daemon.
        extraEnvironment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
        std::filesystem::create_directories(root.File("config") + "/zelmox");
        // FailedScansToTell=1, so the single failed scan below already brings a notice.
        WriteFile(root.File("config") + "/zelmox/zelmox.ini", "[General]\nFailedScansToTell=1\n");
    }

    // Runs the tool while this process answers on the bus.
    CliResult RunAnswering(const std::vector<std::string>& arguments) {
        const auto process = Start(arguments);
        EXPECT_TRUE(QTest::qWaitFor([&process] { return process->state() == QProcess::NotRunning; },
                                    60000));
        return Finish(*process);
    }

    PrivateBus bus;
};

TEST_F(CliNotifyTest, ScanShowsTheChangesAndThePagesThatFailOrAnswerAgain) {
    StandInNotifications service;
    ASSERT_TRUE(bus.Serve(service));
    WriteList(file, {{"Default", {Page("/changed", "old"), Page("/gone", "old")}}});
    server.SetBody("/changed", "new");
    server.SetReply("/gone", PageReply::Error(404, "gone"));

    const CliResult failing = RunAnswering({"scan", file, "--notify", "--data-dir", dataDir});

    ASSERT_TRUE(failing.Finished);
    EXPECT_EQ(failing.ExitCode, 0) << failing.Err;
    // Two notices, the failing page first and then the change.
    ASSERT_EQ(service.Notices.size(), 2u);
    EXPECT_EQ(service.Notices[0].Title, "A page keeps failing");
    EXPECT_TRUE(service.Notices[0].Body.startsWith(Q("watch of " + server.Url("/gone"))))
        << service.Notices[0].Body.toStdString();
    EXPECT_EQ(service.Notices[1].Title, "Change Detected!");
    // The words the change added, from the copy the list had.
    EXPECT_EQ(service.Notices[1].Body, Q("watch of " + server.Url("/changed") + ": new"));
    // Replaces 0 asks the service for a new notice instead of replacing an earlier one.
    EXPECT_EQ(service.Notices[1].Replaces, 0u) << "the change must not wipe out the failure";
    for (const auto& notice : service.Notices) {
        EXPECT_EQ(notice.Application, "Zelmox");
        EXPECT_TRUE(notice.Actions.isEmpty()) << "nothing stays to answer a button";
        EXPECT_EQ(notice.Hints.value("desktop-entry").toString(), "org.zelmox.Zelmox");
    }

    service.Notices.clear();
    // The page that failed answers again, so the next scan's first notice tells of that.
    server.SetBody("/gone", "back");
    server.SetBody("/changed", "new");
    const CliResult again = RunAnswering({"scan", file, "--notify", "--data-dir", dataDir});

    ASSERT_TRUE(again.Finished);
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    ASSERT_FALSE(service.Notices.empty());
    EXPECT_EQ(service.Notices[0].Title, "A page answers again");
    EXPECT_EQ(service.Notices[0].Body, Q("watch of " + server.Url("/gone")));
}

TEST_F(CliNotifyTest, WithoutAServiceTheScanRunsAsWithoutNotify) {
    WriteList(file, {{"Default", {Page("/changed", "old")}}});
    server.SetBody("/changed", "new");

    const CliResult noService = RunAnswering({"scan", file, "--notify", "--data-dir", dataDir});
    // The second run points at a socket path nothing listens on, so no bus is reachable.
    extraEnvironment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + root.File("no-bus");
    server.SetBody("/changed", "newer");
    const CliResult noBus = RunAnswering({"scan", file, "--notify", "--data-dir", dataDir});

    for (const CliResult& result : {noService, noBus}) {
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        // Both runs print just what a scan without --notify prints, and exit 0.
        EXPECT_EQ(result.Out, "Change: " + server.Url("/changed") + "\n\n__end of log.\n");
        EXPECT_EQ(result.Err, "1 watches, 1 changed, 0 failed\n");
    }
}

} // namespace
} // namespace zelmox::test
