// One program per user: a later start hands its request to the running one and ends.
#include "ui/main/SingleInstance.h"

#include "TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zelmox::test {
namespace {

using Request = SingleInstance::Request;
using namespace std::chrono_literals;

// A socket file nobody listens on, as a program that was killed leaves it, open to everyone.
void LeaveStaleSocket(const std::string& path) {
    // Binding a Unix socket creates its file, and closing the descriptor without listening leaves
    // a file that takes no connections, so the claim below must treat it as stale rather than as a
    // running program.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than sun_path is copied, so the zeroed address keeps its terminating
    // null; a longer path would be cut.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ::chmod(path.c_str(), 0777);
}

// A failed stat is recorded as a test failure naming the path, and the zeroed record is returned,
// so the checks that follow fail as well.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// A usual umask for the time of a test, which would leave a socket open to group and others.
struct UsualUmask {
    // umask returns the mask it replaces; keeping it and restoring it in the destructor leaves the
    // process mask as it was for other tests.
    mode_t saved = ::umask(022);
    ~UsualUmask() { ::umask(saved); }
};

// A client that connects and sends the bytes, if any; it stays until the server closes it.
std::unique_ptr<QLocalSocket> Connect(const QString& name, const QByteArray& bytes = {}) {
    // The caller owns the returned socket, so the connection stays open for as long as it keeps
    // the pointer; each wait is bounded to 2 s.
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name);
    EXPECT_TRUE(socket->waitForConnected(2000));
    if (!bytes.isEmpty()) {
        socket->write(bytes);
        EXPECT_TRUE(socket->waitForBytesWritten(2000));
    }
    return socket;
}

bool ClosedByTheServer(QLocalSocket& socket) {
    // qWaitFor runs the event loop while polling for up to 5 s, so the server side gets the chance
    // to drop the connection.
    return QTest::qWaitFor([&socket] { return socket.state() == QLocalSocket::UnconnectedState; },
                           5000);
}

// A later start hands the request over, and the running one receives it.
void ExpectHandedOver(const QString& name, QSignalSpy& requests, Request request) {
    // The count is taken before the later start, so a request received while Claim runs is still
    // counted.
    const qsizetype expected = requests.count() + 1;
    SingleInstance later(name);
    // A false Claim means another instance holds the name and the request went to it, so this
    // start would end.
    EXPECT_FALSE(later.Claim(request));
    // An ASSERT failure in this void helper returns only from the helper; the calling test carries
    // on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == expected; }, 5000));
    EXPECT_EQ(requests.last().at(0).value<Request>(), request);
}

TEST(SingleInstanceTest, LaterStartsHandTheirRequestToTheRunningOne) {
    const UsualUmask umask;
    // Each pass runs twice: once in an empty directory, and once over a stale socket file such as
    // a killed program leaves.
    for (const bool staleSocketLeft : {false, true}) {
        const TempDir dir;
        const std::string socket = dir.File("zelmox.socket");
        const QString name = QString::fromStdString(socket);
        if (staleSocketLeft) {
            LeaveStaleSocket(socket);
        }
        {
            SingleInstance running(name);
            ASSERT_TRUE(running.Claim(Request::Show)) << staleSocketLeft;
            const struct stat status = StatusOf(socket);
            EXPECT_TRUE(S_ISSOCK(status.st_mode));
            // With umask 022 a new socket would get 0755, so expecting 0700 shows that
            // SingleInstance narrows the mode itself.
            EXPECT_EQ(status.st_mode & 0777, 0700u) << "only this user may connect";
            QSignalSpy requests(&running, &SingleInstance::Requested);
            for (const Request request : {Request::Show, Request::ScanAll}) {
                SingleInstance later(name);
                EXPECT_FALSE(later.Claim(request)) << staleSocketLeft;
                const qsizetype expected = requests.count() + 1;
                ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == expected; }, 5000));
                // The spy's first argument for each emission is the Request, read back through
                // QVariant.
                EXPECT_EQ(requests.last().at(0).value<Request>(), request);
            }
        }
        // The running one ended: the next start runs.
        SingleInstance next(name);
        // The inner block destroyed the running instance, which gave up the name, so a new start
        // claims it again.
        EXPECT_TRUE(next.Claim(Request::Show)) << staleSocketLeft;
    }
}

TEST(SingleInstanceTest, OnlyASocketOfThisUserIsTrustedWithARequest) {
    // The socket below belongs to this user, so passing the real uid is the trusted case and
    // passing the next uid the untrusted one.
    const std::pair<uint, bool> owners[] = {{::getuid(), true}, {::getuid() + 1, false}};
    for (const auto& [owner, trusted] : owners) {
        const TempDir dir;
        const QString name = QString::fromStdString(dir.File("zelmox.socket"));
        // A bare QLocalServer plays the running program, so the test can see whether any
        // connection reaches it.
        QLocalServer other;
        ASSERT_TRUE(other.listen(name));

        SingleInstance start(name, {owner});

        // When trusted, Claim hands the request over and returns false; when untrusted, it returns
        // true and this start runs itself.
        EXPECT_EQ(start.Claim(Request::Show), !trusted) << owner;
        // The untrusted case waits only 200 ms because it expects no connection; the trusted case
        // waits up to 5 s for one.
        EXPECT_EQ(QTest::qWaitFor([&other] { return other.hasPendingConnections(); },
                                  trusted ? 5000 : 200),
                  trusted)
            << owner;
    }
}

TEST(SingleInstanceTest, ARequestIsReadForALimitedTimeAndLength) {
    // A line ending in \n or \r\n is a request; "show" plus 61 bytes is 65 bytes with no line end
    // and must be refused by length even with a 60 s read time; an empty or unterminated send must
    // be dropped when the 100 ms read time runs out.
    const struct {
        QByteArray sent;
        std::chrono::milliseconds readTime;
        bool requested;
    } cases[] = {
        {"show\n", 60s, true},
        {"silentscan\r\n", 60s, true},
        {"show" + QByteArray(61, 'x'), 60s, false},
        {"", 100ms, false},
        {"show", 100ms, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        const TempDir dir;
        const QString name = QString::fromStdString(dir.File("zelmox.socket"));
        // The second option is the read time for one request.
        SingleInstance running(name, {::getuid(), c.readTime});
        ASSERT_TRUE(running.Claim(Request::Show));
        QSignalSpy requests(&running, &SingleInstance::Requested);

        const std::unique_ptr<QLocalSocket> client = Connect(name, c.sent);

        // Every case, whether accepted or refused, ends with the server closing the client within
        // the 5 s that ClosedByTheServer waits.
        EXPECT_TRUE(ClosedByTheServer(*client));
        EXPECT_EQ(requests.count(), c.requested ? 1 : 0);
    }
}

TEST(SingleInstanceTest, IdleConnectionsBeyondTheMostAreClosedAtOnce) {
    const TempDir dir;
    const QString name = QString::fromStdString(dir.File("zelmox.socket"));
    // A 60 s read time keeps the held connections from timing out during the test, so any that
    // close do so because of the limit.
    SingleInstance running(name, {::getuid(), 60s});
    ASSERT_TRUE(running.Claim(Request::Show));
    QSignalSpy requests(&running, &SingleInstance::Requested);

    std::vector<std::unique_ptr<QLocalSocket>> idle;
    // MostConnections idle clients are held, and the 4 beyond them must be closed at once.
    for (int i = 0; i < SingleInstance::MostConnections + 4; ++i) {
        idle.push_back(Connect(name));
    }
    const auto closed = [&idle] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& socket) {
            return socket->state() == QLocalSocket::UnconnectedState;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed() == 4; }, 5000)) << closed();
    // The accepted sockets are children of the running instance, so their count shows how many it
    // still holds.
    EXPECT_EQ(running.findChildren<QLocalSocket*>().size(), SingleInstance::MostConnections);

    // Once the idle ones leave, a start is heard again.
    idle.clear();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return running.findChildren<QLocalSocket*>().empty(); }, 5000));
    // The later start's request can only be heard once the idle connections are gone.
    ExpectHandedOver(name, requests, Request::ScanAll);
}

TEST(SingleInstanceTest, TheRunningOneListensAgainWhenItsServerStopsOrItsSocketGoes) {
    // The listener is lost in one of two ways: its QLocalServer child is closed, or the socket
    // file is deleted under it.
    const std::pair<const char*, std::function<void(SingleInstance&, const QString&)>> losses[] = {
        {"the server stopped", [](SingleInstance& running,
                                  const QString&) { running.findChild<QLocalServer*>()->close(); }},
        {"the socket file went", [](SingleInstance&, const QString& name) { QFile::remove(name); }},
    };
    for (const auto& [loss, lose] : losses) {
        SCOPED_TRACE(loss);
        const TempDir dir;
        const QString name = QString::fromStdString(dir.File("zelmox.socket"));
        SingleInstance running(name);
        ASSERT_TRUE(running.Claim(Request::Show));
        QSignalSpy requests(&running, &SingleInstance::Requested);

        lose(running, name);

        // The running instance must recreate the socket file within 5 s, and then accept a
        // handover as before.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(name); }, 5000));
        ExpectHandedOver(name, requests, Request::Show);
    }
}

} // namespace
} // namespace zelmox::test
