/*
 * Converts local calendar times to seconds and back with pure calendar arithmetic, using no zone
 * or daylight rule. It also parses list stamps. CalendarSeconds counts days from 1970-01-01
 * through DaysFromCivil and adds the time of day. FromCalendarSeconds inverts this with
 * CivilFromDays. ParseTimeStamp checks the layout and each field's range.
 */
#include "core/base/StampTime.h"

#include <charconv>

namespace zelmox {

namespace {

constexpr std::int64_t SecondsPerDay = 86'400;

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil-day algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, so a leap day falls at that
    // year's end.
    y -= m <= 2 ? 1 : 0;
    // Floor division into 400-year eras, so negative years work too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1: March 1 gives 0 and January 1 gives (153*10+2)/5 =
    // 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check with 1970-01-01: y=1969, era 4, yoe 369, doy 306, doe 135080. 4*146097 + 135080 =
    // 719468, which subtracts to 0.
    return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

// Fills only the date, leaving the time fields 0.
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
    // Without this check a short text would read past its end.
    if (at + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + digits, value);
    // Requiring end at begin + digits rejects partly numeric fields such as "1a".
    if (error != std::errc() || end != begin + digits || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Example: 1970/01/02 00:00.01 gives 86400 + 1 = 86401. The day is only range-checked against
// 1..31, and a day past the month's end counts on into the next month.
std::int64_t CalendarSeconds(const LocalTime& time) {
    return DaysFromCivil(time.Year, static_cast<unsigned>(time.Month),
                         static_cast<unsigned>(time.Day)) *
               SecondsPerDay +
           time.Hour * 3600 + time.Minute * 60 + time.Second;
}

LocalTime FromCalendarSeconds(std::int64_t seconds) {
    // Floor division: -1 gives day -1 with rest 86399, which is 1969/12/31 23:59.59.
    const std::int64_t days =
        seconds >= 0 ? seconds / SecondsPerDay : -((-seconds + SecondsPerDay - 1) / SecondsPerDay);
    const std::int64_t rest = seconds - days * SecondsPerDay;
    LocalTime time = CivilFromDays(days);
    time.Hour = static_cast<int>(rest / 3600);
    time.Minute = static_cast<int>(rest % 3600 / 60);
    time.Second = static_cast<int>(rest % 60);
    return time;
}

// The length and separators are checked first, so each Field reads at a fixed offset.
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

std::optional<std::int64_t> StampSeconds(std::string_view stamp) {
    const std::optional<LocalTime> time = ParseTimeStamp(stamp);
    return time ? std::optional(CalendarSeconds(*time)) : std::nullopt;
}

} // namespace zelmox
