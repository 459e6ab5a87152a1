/*
 * Reads the wall clock as local calendar fields and writes such fields as the "YYYY/MM/DD
 * HH:MM.SS" stamp text. GetTimeStamp reads through the Clock interface, so a fixed clock can stand
 * in for the system one.
 */
#include "core/base/Clock.h"

#include <cstdio>
#include <ctime>

namespace zelmox {

LocalTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // localtime_r fills a caller-owned tm, not a shared static one. tm_year counts from 1900 and
    // tm_mon from 0, hence the offsets below.
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string FormatTimeStamp(const LocalTime& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d.%02d", time.Year, time.Month, time.Day,
                  time.Hour, time.Minute, time.Second);
    return text;
}

std::string GetTimeStamp(const Clock& clock) {
    return FormatTimeStamp(clock.Now());
}

} // namespace zelmox
