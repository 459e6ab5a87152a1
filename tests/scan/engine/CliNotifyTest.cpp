// scan --notify against a stand-in notification service on a bus of the test's own: what the
// tool shows, and that it shows nothing, and fails nothing, where no service runs.
#include "CliTestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

namespace zelmox::test {
namespace {

// The desktop's notification service as far as the tool talks to it; it keeps what it is asked
// to show.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString Application;
        QString Title;
        QString Body;
        QStringList Actions;
        QVariantMap Hints;
    };
    std::vector<Shown> Notices;

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    uint Notify(const QString& application, uint, const QString&, const QString& title,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
        Notices.push_back({application, title, body, actions, hints});
        return static_cast<uint>(Notices.size());
    }
};

// A session bus of the test's own, ended with the test.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (daemon_.waitForStarted(5000) &&
            QTest::qWaitFor([this] { return daemon_.canReadLine(); }, 5000)) {
            address_ = daemon_.readLine().trimmed().toStdString();
        }
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(ConnectionName);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& Address() const { return address_; }
    QDBusConnection Connection() const {
        return QDBusConnection::connectToBus(QString::fromStdString(address_), ConnectionName);
    }

private:
    static constexpr const char* ConnectionName = "zelmox-notify-test";
    QProcess daemon_;
    std::string address_;
};

class CliNotifyTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
        extraEnvironment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
        std::filesystem::create_directories(root.File("config") + "/zelmox");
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
    QDBusConnection connection = bus.Connection();
    ASSERT_TRUE(connection.registerService("org.freedesktop.Notifications"));
    ASSERT_TRUE(connection.registerObject("/org/freedesktop/Notifications", &service,
                                          QDBusConnection::ExportAllSlots));
    WriteList(file, {{"Default", {Page("/changed", "old"), Page("/gone", "old")}}});
    server.SetBody("/changed", "new");
    server.SetReply("/gone", PageReply::Error(404, "gone"));

    const CliResult failing = RunAnswering({"scan", file, "--notify", "--data-dir", dataDir});

    ASSERT_TRUE(failing.Finished);
    EXPECT_EQ(failing.ExitCode, 0) << failing.Err;
    ASSERT_EQ(service.Notices.size(), 2u);
    EXPECT_EQ(service.Notices[0].Title, "A page keeps failing");
    EXPECT_TRUE(service.Notices[0].Body.startsWith(Q("watch of " + server.Url("/gone"))))
        << service.Notices[0].Body.toStdString();
    EXPECT_EQ(service.Notices[1].Title, "Change Detected!");
    EXPECT_EQ(service.Notices[1].Body, Q("watch of " + server.Url("/changed")));
    for (const auto& notice : service.Notices) {
        EXPECT_EQ(notice.Application, "Zelmox");
        EXPECT_TRUE(notice.Actions.isEmpty()) << "nothing stays to answer a button";
        EXPECT_EQ(notice.Hints.value("desktop-entry").toString(), "org.zelmox.Zelmox");
    }

    service.Notices.clear();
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
    extraEnvironment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + root.File("no-bus");
    server.SetBody("/changed", "newer");
    const CliResult noBus = RunAnswering({"scan", file, "--notify", "--data-dir", dataDir});

    for (const CliResult& result : {noService, noBus}) {
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, "Change: " + server.Url("/changed") + "\n\n__end of log.\n");
        EXPECT_EQ(result.Err, "1 watches, 1 changed, 0 failed\n");
    }
}

} // namespace
} // namespace zelmox::test

#include "CliNotifyTest.moc"
