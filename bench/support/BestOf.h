#pragma once

#include <algorithm>
#include <chrono>

namespace zelmox::bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The shortest of several runs, in milliseconds: the figure least disturbed by other work.
template <typename Function> double BestOf(int runs, Function function) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        function();
        best = std::min(best, MillisecondsSince(start));
    }
    return best;
}

} // namespace zelmox::bench
