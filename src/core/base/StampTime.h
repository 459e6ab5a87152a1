#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelmox {

// A local calendar time as seconds from a fixed day, read as it stands: the stamps of a list are
// local times without a zone, and the schedule only compares and adds to them.
std::int64_t CalendarSeconds(const LocalTime& time);
LocalTime FromCalendarSeconds(std::int64_t seconds);
// A stamp as the list writes it, "YYYY/MM/DD HH:MM.SS"; nothing for "n/a", "<unknown>" or a
// hand-edited text that is no time.
std::optional<LocalTime> ParseTimeStamp(std::string_view stamp);
// The stamp in calendar seconds, or nothing.
std::optional<std::int64_t> StampSeconds(std::string_view stamp);

} // namespace zelmox
