#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

namespace zelmox {

// How a scan spreads its requests over the servers it asks: at most so many at once to one host,
// and each request to a host started at least a pause after the one before it. Requests to other
// hosts are never held up by one that waits. An empty host (a local file) is never held.
class HostPacing {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    void SetLimits(int maxAtOnce, std::chrono::milliseconds pause);
    // Every request ended at once (a scan stopped); when each host was last asked still counts,
    // so that the next scan does not ask it again at once.
    void EndAll();

    // How long a request to the host must still wait, from now; zero when it may start, none
    // while as many requests as allowed are running there. A request that is not paced (a page the
    // browser engine fetches with its own cache and connections) waits only for the count.
    std::optional<std::chrono::milliseconds> Wait(const QString& host, bool paced,
                                                  TimePoint now) const;
    void Started(const QString& host, bool paced, TimePoint now);
    void Ended(const QString& host);

private:
    struct Host {
        int Running = 0;
        std::optional<TimePoint> LastPacedStart;
    };

    int maxAtOnce_ = 1;
    std::chrono::milliseconds pause_{0};
    QHash<QString, Host> hosts_;
};

} // namespace zelmox
