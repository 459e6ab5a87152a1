#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <unistd.h>

class QLocalSocket;

namespace zelmox {

struct SingleInstanceOptions {
    // The user whose socket a start trusts with its request.
    uint Owner = ::getuid();
    // How long a later start may take to send its request before its connection is closed.
    std::chrono::milliseconds ReadTime{2000};
};

// One Zelmox per user. The first start listens on a per-user local socket; a later start hands
// its request to the running one and ends, so two windows never write the same settings file and
// list.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Request { Show, ScanAll };
    Q_ENUM(Request)

    // Connections held at once; one more is closed as it comes.
    static constexpr int MostConnections = 8;

    // This user's socket: in the session's runtime folder, or else in the temporary folder with
    // the user's id in its name.
    static QString DefaultServerName();

    explicit SingleInstance(QString serverName, SingleInstanceOptions options = {},
                            QObject* parent = nullptr);

    // True when this process is the one that runs (it now takes the requests of later starts);
    // false when a running one took the request, and this process should end. A socket left by a
    // program that was killed, or one of another user, is replaced.
    bool Claim(Request request);

signals:
    void Requested(SingleInstance::Request request);

private:
    bool HandOver(Request request) const;
    // Connects to the socket at the name when it is this user's; null when nobody answers there.
    std::unique_ptr<QLocalSocket> ConnectToRunning() const;
    void Accept();
    void Read(QLocalSocket& socket);
    // Listens again when the server stopped (out of file descriptors, say) or its socket file
    // went, unless another start took the name meanwhile.
    void KeepListening();

    QString serverName_;
    SingleInstanceOptions options_;
    QLocalServer* server_;
    QTimer listenCheck_;
    int held_ = 0;
};

} // namespace zelmox
