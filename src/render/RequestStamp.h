#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <atomic>
#include <chrono>

namespace zelmox {

// Sees every request one page starts (its frames' and its scripts' alike) and keeps the time of
// the latest: the engine tells when a request starts, never when it ends. The engine does not
// promise the thread it calls from, so the stamp is atomic.
class RequestStamp : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    RequestStamp();

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    std::chrono::milliseconds SinceLastStart() const;

private:
    std::atomic<Clock::rep> lastStart_;
};

} // namespace zelmox
