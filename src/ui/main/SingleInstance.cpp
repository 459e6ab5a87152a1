#include "ui/main/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <memory>

namespace zelmox {

namespace {

constexpr int HandOverMs = 2000;
constexpr qint64 LongestRequest = 64;
// How often the running one checks that it still listens.
constexpr std::chrono::milliseconds ListenCheck{1000};

const QByteArray ShowWord = QByteArrayLiteral("show");
const QByteArray ScanAllWord = QByteArrayLiteral("silentscan");

void Drop(QLocalSocket& socket) {
    socket.abort();
    socket.deleteLater();
}

} // namespace

QString SingleInstance::DefaultServerName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return runtime + QStringLiteral("/zelmox.socket");
    }
    return QDir::tempPath() + QStringLiteral("/zelmox-%1.socket").arg(::getuid());
}

SingleInstance::SingleInstance(QString serverName, SingleInstanceOptions options, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)), options_(options),
      server_(new QLocalServer(this)) {
    // Only this user may connect. The server makes its socket aside and renames it over the
    // name, so a socket left there by a program that was killed is replaced.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
    listenCheck_.setInterval(ListenCheck);
    connect(&listenCheck_, &QTimer::timeout, this, &SingleInstance::KeepListening);
}

bool SingleInstance::Claim(Request request) {
    if (HandOver(request)) {
        return false;
    }
    // Should listening fail now, the check tries again: without the socket this start runs all
    // the same, only alone.
    server_->listen(serverName_);
    listenCheck_.start();
    return true;
}

std::unique_ptr<QLocalSocket> SingleInstance::ConnectToRunning() const {
    // A socket in a shared folder must be this user's own: another user's would swallow requests.
    const QFileInfo socketFile(serverName_);
    if (!socketFile.exists() || socketFile.ownerId() != options_.Owner) {
        return nullptr;
    }
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(serverName_);
    if (!socket->waitForConnected(HandOverMs)) {
        return nullptr;
    }
    return socket;
}

bool SingleInstance::HandOver(Request request) const {
    const std::unique_ptr<QLocalSocket> socket = ConnectToRunning();
    if (socket == nullptr) {
        return false;
    }
    socket->write((request == Request::ScanAll ? ScanAllWord : ShowWord) + '\n');
    const bool sent = socket->waitForBytesWritten(HandOverMs);
    socket->disconnectFromServer();
    return sent;
}

void SingleInstance::KeepListening() {
    if (server_->isListening() && QFileInfo::exists(serverName_)) {
        return;
    }
    server_->close();
    if (ConnectToRunning() == nullptr) {
        server_->listen(serverName_);
    }
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Connections that never send a request would otherwise take every file descriptor, and
        // with them the server's own socket.
        if (held_ == MostConnections) {
            socket->abort();
            delete socket;
            continue;
        }
        ++held_;
        connect(socket, &QObject::destroyed, this, [this] { --held_; });
        socket->setReadBufferSize(LongestRequest + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(*socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(options_.ReadTime, socket, [socket] { Drop(*socket); });
        Read(*socket);
    }
}

void SingleInstance::Read(QLocalSocket& socket) {
    if (!socket.canReadLine()) {
        // More than the longest request without a line end is no request of ours.
        if (socket.bytesAvailable() > LongestRequest) {
            Drop(socket);
        }
        return;
    }
    const QByteArray word = socket.readLine(LongestRequest + 1).trimmed();
    if (word == ShowWord || word == ScanAllWord) {
        emit Requested(word == ScanAllWord ? Request::ScanAll : Request::Show);
    }
    // One request a connection.
    Drop(socket);
}

} // namespace zelmox
