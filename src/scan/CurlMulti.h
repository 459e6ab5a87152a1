#pragma once

#include "scan/CurlHandles.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

class QSocketNotifier;

namespace zelmox {

// libcurl's transfers of one HTTP client, driven by Qt's event loop: the sockets curl asks about
// are watched with socket notifiers and its time-outs with a timer, so every transfer runs on the
// thread of the client, in step with everything else there. Transfers of one client share their
// cookies (held in memory only) and their open connections.
class CurlMulti : public QObject {
    Q_OBJECT

public:
    // One transfer: told once when it ended, or that the client went away first.
    class Transfer {
    public:
        virtual void TransferDone(int curlCode) = 0;
        virtual void ClientGone() = 0;

    protected:
        ~Transfer() = default;
    };

    explicit CurlMulti(QObject* parent = nullptr);
    ~CurlMulti() override;
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Starts an easy handle that was set up by the transfer, or gives the network library's reason
    // why it will not. Remove stops it (and must come before the handle is cleaned up); a
    // transfer paused until the next turn is then not resumed.
    std::optional<std::string> Add(CURL* easy, Transfer& transfer);
    void Remove(CURL* easy);

    // Whether this turn of the event loop has taken in all it may. A transfer that is handed data
    // past that pauses and has ResumeNextTurn take it up again in the next turn.
    bool TurnSpent();
    void ResumeNextTurn(CURL* easy);
    // Whether the transfer waits in its pause for the next turn.
    bool ResumesNextTurn(CURL* easy) const { return paused_.count(easy) != 0; }
    // How long a turn may take in data. Tests set zero, so that every turn runs out at its first
    // piece of data.
    void SetTurnBudget(std::chrono::microseconds budget) { turnBudget_ = budget; }

private:
    // Notifiers of one socket, owned as children of this object.
    struct SocketWatch {
        QSocketNotifier* Read = nullptr;
        QSocketNotifier* Write = nullptr;
        // What curl asked to hear of (CURL_POLL_IN, CURL_POLL_OUT).
        int Wanted = 0;
        // Listens for what curl asked, or for nothing.
        void Listen(bool on);
    };
    static int OnSocket(void* easy, int socket, int what, void* self, void* socketData);
    static int OnTimer(void* multi, long timeoutMs, void* self);
    void WatchSocket(int socket, int what);
    void Act(int socket, int events);
    void Defer(int socket, int events);
    void ActOnDeferred();
    void ReportEnded();

    // Why the library would not set the handles up; then every transfer is refused.
    std::string refusal_;
    // How long one turn of the event loop may spend taking in what the sockets brought.
    std::chrono::microseconds turnBudget_ = std::chrono::milliseconds(8);
    QTimer timer_;
    std::map<int, SocketWatch> sockets_;
    QElapsedTimer turn_;
    bool turnOpen_ = false;
    // Sockets whose events wait for the next turn, with those events.
    std::map<int, int> deferred_;
    // Transfers paused until the next turn.
    std::set<CURL*> paused_;
    std::set<Transfer*> transfers_;
    // Last, so that they go first: closing its connections, the library still reports sockets and
    // timers to the members above. The cookie store every transfer of this client uses goes after
    // the multi handle.
    ShareHandle share_;
    MultiHandle multi_;
};

} // namespace zelmox
