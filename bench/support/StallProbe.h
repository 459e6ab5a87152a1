#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace zelmox::bench {

// How often the probe's timer asks to run.
constexpr int ProbeIntervalMs = 2;

// The processor time this thread has used.
inline qint64 ThreadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Records the longest gap between two ticks of a fast timer, and the most processor time the
// thread spent between two ticks: on a machine busy with other work the first includes the time
// the thread waited for a processor, the second is what the program itself kept the loop busy.
class StallProbe {
public:
    StallProbe() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        longestMs_ = 0;
        busiestUs_ = 0;
        lastCpuUs_ = ThreadCpuMicroseconds();
        sinceLast_.start();
        timer_.start(ProbeIntervalMs);
    }
    // Counts the gap up to now, for work done outside the event loop.
    void Tick() {
        longestMs_ = std::max(longestMs_, sinceLast_.restart());
        const qint64 cpu = ThreadCpuMicroseconds();
        busiestUs_ = std::max(busiestUs_, cpu - lastCpuUs_);
        lastCpuUs_ = cpu;
    }
    void Stop() { timer_.stop(); }
    qint64 LongestMs() const { return longestMs_; }
    qint64 BusiestMs() const { return busiestUs_ / 1000; }

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    qint64 longestMs_ = 0;
    qint64 lastCpuUs_ = 0;
    qint64 busiestUs_ = 0;
};

} // namespace zelmox::bench
