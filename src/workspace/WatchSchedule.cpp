#include "workspace/WatchSchedule.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace zelmox {

namespace {

constexpr std::int64_t SecondsPerDay = 86'400;

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil-day algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

LocalTime CivilFromDays(std::int64_t z) {
    z += 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(z - era * 146'097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    LocalTime time;
    time.Year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    time.Month = static_cast<int>(m);
    time.Day = static_cast<int>(d);
    return time;
}

// Reads exactly `digits` digits at `at`, within [least, most].
std::optional<int> Field(std::string_view text, std::size_t at, std::size_t digits, int least,
                         int most) {
    if (at + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + digits, value);
    if (error != std::errc() || end != begin + digits || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// FNV-1a: a fixed spread of a watch over its jitter, the same in every program and run.
std::uint64_t Spread(std::string_view a, std::string_view b) {
    std::uint64_t hash = 14'695'981'039'346'656'037ULL;
    for (const std::string_view part : {a, std::string_view("\n"), b}) {
        for (const char c : part) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1'099'511'628'211ULL;
        }
    }
    return hash;
}

std::optional<std::int64_t> StampSeconds(std::string_view stamp) {
    const std::optional<LocalTime> time = ParseTimeStamp(stamp);
    return time ? std::optional(CalendarSeconds(*time)) : std::nullopt;
}

} // namespace

std::int64_t CalendarSeconds(const LocalTime& time) {
    return DaysFromCivil(time.Year, static_cast<unsigned>(time.Month),
                         static_cast<unsigned>(time.Day)) *
               SecondsPerDay +
           time.Hour * 3600 + time.Minute * 60 + time.Second;
}

LocalTime FromCalendarSeconds(std::int64_t seconds) {
    const std::int64_t days =
        seconds >= 0 ? seconds / SecondsPerDay : -((-seconds + SecondsPerDay - 1) / SecondsPerDay);
    const std::int64_t rest = seconds - days * SecondsPerDay;
    LocalTime time = CivilFromDays(days);
    time.Hour = static_cast<int>(rest / 3600);
    time.Minute = static_cast<int>(rest % 3600 / 60);
    time.Second = static_cast<int>(rest % 60);
    return time;
}

std::optional<LocalTime> ParseTimeStamp(std::string_view stamp) {
    // "YYYY/MM/DD HH:MM.SS"
    if (stamp.size() != 19 || stamp[4] != '/' || stamp[7] != '/' || stamp[10] != ' ' ||
        stamp[13] != ':' || stamp[16] != '.') {
        return std::nullopt;
    }
    const auto year = Field(stamp, 0, 4, 1, 9999);
    const auto month = Field(stamp, 5, 2, 1, 12);
    const auto day = Field(stamp, 8, 2, 1, 31);
    const auto hour = Field(stamp, 11, 2, 0, 23);
    const auto minute = Field(stamp, 14, 2, 0, 59);
    const auto second = Field(stamp, 17, 2, 0, 59);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    return LocalTime{*year, *month, *day, *hour, *minute, *second};
}

std::optional<std::int32_t> ParseEvery(std::string_view text, std::string& error) {
    if (text == "default") {
        return 0;
    }
    const std::string longest = "from 1m to " + std::to_string(LongestWatchInterval) + "m (" +
                                std::to_string(LongestWatchInterval / 60) + "h, " +
                                std::to_string(LongestWatchInterval / 1440) + "d)";
    std::int64_t count = 0;
    const char* end = text.data() + text.size();
    const auto [unitAt, failed] = std::from_chars(text.data(), end, count);
    const std::string_view unit(unitAt, static_cast<std::size_t>(end - unitAt));
    const std::int64_t perUnit = unit == "m" ? 1 : unit == "h" ? 60 : unit == "d" ? 1440 : 0;
    if (failed != std::errc() || unitAt == text.data() || perUnit == 0) {
        error = "an interval is a whole number and m, h or d (30m, 2h, 1d), or default";
        return std::nullopt;
    }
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
    return std::max<std::int64_t>(defaultMilliseconds / 1000, 1);
}

std::optional<std::int64_t> WatchSchedule::LastCheck(const TWatch& watch) {
    std::optional<std::int64_t> last = StampSeconds(watch.LastScan);
    // A failed scan keeps its time at the head of LastError.
    if (const std::optional<std::int64_t> failed =
            StampSeconds(std::string_view(watch.LastError).substr(0, 19))) {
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
        return std::numeric_limits<std::int64_t>::min();
    }
    const std::uint64_t spread = Spread(watch.AddressMD5, watch.LastScan);
    if (watch.LastScan == watch.Added && watch.LastError.empty()) {
        // Checked only when it was added: somewhere within its first interval.
        return *last +
               static_cast<std::int64_t>(
                   spread % static_cast<std::uint64_t>(std::max<std::int64_t>(intervalSeconds, 1)));
    }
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
    return *due <= now || (last && *last > now);
}

} // namespace zelmox
