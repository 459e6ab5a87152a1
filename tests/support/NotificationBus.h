#pragma once

// A session bus of the test's own, and a stand-in for the desktop's notification service on it.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <string>
#include <vector>

namespace zelmox::test {

// The desktop's notification service as far as Zelmox talks to it; it keeps what it is asked to
// show. It can read markup, and it can be slow: its answers then come late, without holding up
// the test's thread.
class StandInNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString Application;
        uint Replaces = 0;
        QString Title;
        QString Body;
        QStringList Actions;
        QVariantMap Hints;
    };
    std::vector<Shown> Notices;
    bool ReadsMarkup = false;
    int AnswerAfterMs = 0;

public slots:
    QStringList GetCapabilities() {
        QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
        if (ReadsMarkup) {
            capabilities << QStringLiteral("body-markup");
        }
        return Answer(capabilities);
    }
    uint Notify(const QString& application, uint replaces, const QString&, const QString& title,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
        Notices.push_back({application, replaces, title, body, actions, hints});
        // A notice that replaces another keeps its id; the service numbers new ones from 1.
        return Answer(replaces != 0 ? replaces : static_cast<uint>(Notices.size()));
    }

private:
    template <typename T> T Answer(T value) {
        if (AnswerAfterMs > 0) {
            setDelayedReply(true);
            QTimer::singleShot(
                AnswerAfterMs,
                [bus = connection(), reply = message().createReply(QVariant::fromValue(value))] {
                    bus.send(reply);
                });
        }
        return value;
    }
};

// A session bus of the test's own, ended with the test.
class PrivateBus {
public:
    PrivateBus() {
        // A bus of its own that starts no service on demand: a notification daemon installed on
        // the machine would otherwise answer in the stand-in's place.
        if (config_.open()) {
            config_.write(
                R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
            config_.close();
        }
        daemon_.start("dbus-daemon",
                      {"--config-file=" + config_.fileName(), "--nofork", "--print-address=1"});
        if (daemon_.waitForStarted(5000) &&
            QTest::qWaitFor([this] { return daemon_.canReadLine(); }, 5000)) {
            address_ = daemon_.readLine().trimmed().toStdString();
        }
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(ConnectionName(ServiceSide));
        QDBusConnection::disconnectFromBus(ConnectionName(ClientSide));
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& Address() const { return address_; }
    // The connection a stand-in service answers on.
    QDBusConnection Connection() const { return Connect(ServiceSide); }
    // A second connection, for the program under test in this process.
    QDBusConnection ClientConnection() const { return Connect(ClientSide); }

    // Puts the stand-in on the bus under the service's name.
    bool Serve(StandInNotifications& service) const {
        QDBusConnection bus = Connection();
        return bus.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
               bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                  QDBusConnection::ExportAllSlots);
    }

private:
    static constexpr const char* ServiceSide = "zelmox-notify-service";
    static constexpr const char* ClientSide = "zelmox-notify-client";

    // Named after the bus too: a second bus of the same test gets connections of its own.
    QString ConnectionName(const char* side) const {
        return QString::fromLatin1(side) + QLatin1Char(' ') + QString::fromStdString(address_);
    }
    QDBusConnection Connect(const char* side) const {
        return QDBusConnection::connectToBus(QString::fromStdString(address_),
                                             ConnectionName(side));
    }

    QTemporaryFile config_;
    QProcess daemon_;
    std::string address_;
};

} // namespace zelmox::test
