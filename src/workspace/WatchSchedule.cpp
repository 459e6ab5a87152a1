/*
 * Turns an interval typed on a command line into minutes, and works out when each watch's next
 * automatic check falls. IntervalSeconds picks the watch's own minutes or the settings'
 * milliseconds. LastCheck takes the later of the last scan and a failed scan's time. NextDue adds
 * the interval to that time and shifts it by an amount hashed from the watch's address digest and
 * its last scan, and IsDue compares the result with now.
 */
#include "workspace/WatchSchedule.h"

#include "core/base/StampTime.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace zelmox {

namespace {

// FNV-1a: a fixed spread of a watch over its jitter, the same in every program and run.
std::uint64_t Spread(std::string_view a, std::string_view b) {
    std::uint64_t hash = 14'695'981'039'346'656'037ULL;
    // The newline between the two parts keeps ("ab", "c") and ("a", "bc") from hashing alike.
    for (const std::string_view part : {a, std::string_view("\n"), b}) {
        for (const char c : part) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1'099'511'628'211ULL;
        }
    }
    return hash;
}

} // namespace

std::optional<std::int32_t> ParseEvery(std::string_view text, std::string& error) {
    if (text == "default") {
        return 0;
    }
    const std::string longest = "from 1m to " + std::to_string(LongestWatchInterval) + "m (" +
                                std::to_string(LongestWatchInterval / 60) + "h, " +
                                std::to_string(LongestWatchInterval / 1440) + "d)";
    std::int64_t count = 0;
    const char* end = text.data() + text.size();
    // For "2h", from_chars reads 2 and stops at the "h", so unit is "h" and perUnit is 60, giving
    // 120 minutes.
    const auto [unitAt, failed] = std::from_chars(text.data(), end, count);
    const std::string_view unit(unitAt, static_cast<std::size_t>(end - unitAt));
    const std::int64_t perUnit = unit == "m" ? 1 : unit == "h" ? 60 : unit == "d" ? 1440 : 0;
    // "30" has an empty unit, so perUnit is 0. "h" alone parses no digits, so unitAt stays at the
    // start. A negative count such as "-5m" parses and is caught by the range check below.
    if (failed != std::errc() || unitAt == text.data() || perUnit == 0) {
        error = "an interval is a whole number and m, h or d (30m, 2h, 1d), or default";
        return std::nullopt;
    }
    // The count is checked on its own first, so that count * perUnit cannot overflow for a huge
    // count.
    if (count <= 0 || count > LongestWatchInterval || count * perUnit > LongestWatchInterval) {
        error = "an interval is " + longest;
        return std::nullopt;
    }
    return static_cast<std::int32_t>(count * perUnit);
}

std::int64_t WatchSchedule::IntervalSeconds(const TWatch& watch, std::int64_t defaultMilliseconds) {
    if (watch.Interval > 0) {
        return std::int64_t{watch.Interval} * 60;
    }
    // Settings of under a second still give one second: 500 ms becomes 0 and then 1.
    return std::max<std::int64_t>(defaultMilliseconds / 1000, 1);
}

std::optional<std::int64_t> WatchSchedule::LastCheck(const TWatch& watch) {
    std::optional<std::int64_t> last = StampSeconds(watch.LastScan);
    // A failed scan keeps its time at the head of LastError.
    if (const std::optional<std::int64_t> failed =
            StampSeconds(std::string_view(watch.LastError).substr(0, 19))) {
        // With no stamp in LastScan, value_or makes the failure's time the last check on its own.
        last = std::max(last.value_or(*failed), *failed);
    }
    return last;
}

std::optional<std::int64_t> WatchSchedule::NextDue(const TWatch& watch,
                                                   std::int64_t intervalSeconds) {
    if (watch.Manual != 0) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> last = LastCheck(watch);
    if (!last) {
        // A watch that was never checked gets the lowest time there is, so it is due at once.
        return std::numeric_limits<std::int64_t>::min();
    }
    const std::uint64_t spread = Spread(watch.AddressMD5, watch.LastScan);
    // The result falls in [last, last + interval - 1]: with 3600 s, anywhere up to 3599 s after
    // the watch was added.
    if (watch.LastScan == watch.Added && watch.LastError.empty()) {
        // Checked only when it was added: somewhere within its first interval.
        return *last +
               static_cast<std::int64_t>(
                   spread % static_cast<std::uint64_t>(std::max<std::int64_t>(intervalSeconds, 1)));
    }
    // With 3600 s, tenth is 360 and the shift is spread % 721 - 360, in -360..360. An interval
    // under 10 s gives tenth 0 and no shift.
    const std::int64_t tenth = intervalSeconds / 10;
    const std::int64_t shift =
        static_cast<std::int64_t>(spread % static_cast<std::uint64_t>(2 * tenth + 1)) - tenth;
    return *last + intervalSeconds + shift;
}

bool WatchSchedule::IsDue(const TWatch& watch, std::int64_t now, std::int64_t intervalSeconds) {
    const std::optional<std::int64_t> due = NextDue(watch, intervalSeconds);
    if (!due) {
        return false;
    }
    const std::optional<std::int64_t> last = LastCheck(watch);
    // A manual watch has returned false already, so it is never due, whatever the clock says.
    return *due <= now || (last && *last > now);
}

} // namespace zelmox
