#pragma once

#include "core/base/StampTime.h"
#include "core/list/Watch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmox {

// An interval as a command line gives it: a whole number and m, h or d ("30m", "2h", "1d"), from
// a minute to LongestWatchInterval; "default" is 0, the settings' interval. Nothing, with a
// message in error, for anything else.
std::optional<std::int32_t> ParseEvery(std::string_view text, std::string& error);

// When a watch is due. A watch is checked its interval (its own, else the settings') after its
// last check, moved by up to a tenth of the interval either way so that the watches of a large
// list, checked together once, drift apart. The shift is drawn from the watch and its last check,
// so every program that reads the list (the window, each run of zelmox-cli) finds the same time.
// A watch not checked since it was added is first due anywhere within its first interval.
class WatchSchedule {
public:
    // defaultMilliseconds: the Auto Scan interval of the settings.
    static std::int64_t IntervalSeconds(const TWatch& watch, std::int64_t defaultMilliseconds);
    // The last time a scan asked for the page, whether it answered or not.
    static std::optional<std::int64_t> LastCheck(const TWatch& watch);
    // In calendar seconds; nothing for a manual watch, which is never fetched.
    static std::optional<std::int64_t> NextDue(const TWatch& watch, std::int64_t intervalSeconds);
    // A last check later than now means the clock was set back: the watch is due rather than
    // waiting out the time the clock went back.
    static bool IsDue(const TWatch& watch, std::int64_t now, std::int64_t intervalSeconds);
};

} // namespace zelmox
