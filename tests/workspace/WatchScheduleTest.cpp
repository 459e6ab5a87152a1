/*
 * Checks how watch times are read, written and scheduled: stamps parse to calendar seconds and
 * format back unchanged, command-line intervals parse to minutes within a bound, and WatchSchedule
 * picks each watch's due time. IntervalSeconds gives the seconds that NextDue and IsDue then use,
 * so the cases feed its result straight into the other two. Due times are jittered by up to a
 * tenth of the interval either way, and the spread comes only from the watch's digest.
 */
#include "workspace/WatchSchedule.h"

#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

constexpr std::int64_t Hour = 3600;
constexpr std::int64_t FifteenMinutes = 900'000; // the settings' interval, in ms

// Dereferences the parsed stamp unchecked, so it must only be given stamps that parse.
std::int64_t At(const char* stamp) {
    return CalendarSeconds(*ParseTimeStamp(stamp));
}

// Only the digest differs between the jitter test's watches, so it alone sets where in the window
// each one falls.
TWatch Checked(const std::string& digest, const std::string& lastScan, std::int32_t interval = 0) {
    TWatch watch;
    watch.AddressMD5 = digest;
    watch.Added = "2026/01/01 00:00.00";
    watch.LastScan = lastScan;
    watch.Interval = interval;
    return watch;
}

TEST(WatchScheduleTest, StampsReadBackAsTheTimesTheyWereWrittenFrom) {
    for (const char* stamp :
         {"2026/03/01 00:00.00", "2024/02/29 23:59.59", "1999/12/31 12:30.05"}) {
        const std::optional<LocalTime> time = ParseTimeStamp(stamp);
        ASSERT_TRUE(time) << stamp;
        EXPECT_EQ(FormatTimeStamp(FromCalendarSeconds(CalendarSeconds(*time))), stamp);
    }
    // 2026 is not a leap year, so the hour from February 28 23:00 must roll over into March 1.
    EXPECT_EQ(At("2026/03/01 00:00.00") - At("2026/02/28 23:00.00"), Hour);
    for (const char* wrong :
         {"", "n/a", "<unknown>", "2026/13/01 00:00.00", "2026/01/01 24:00.00",
          "2026/01/01 00:00.0x", "2026/01/01 00:00.000", "-026/01/01 00:00.00"}) {
        EXPECT_FALSE(ParseTimeStamp(wrong)) << wrong;
    }
}

TEST(WatchScheduleTest, IntervalsOnTheCommandLine) {
    // The bound sits between 35791 and 35792 minutes: 35791 × 60000 = 2,147,460,000 ms fits a
    // signed 32-bit value, and 35792 × 60000 does not. 24d (34560) passes and 25d (36000) fails.
    const struct {
        const char* text;
        std::optional<std::int32_t> minutes;
    } cases[] = {{"30m", 30},        {"2h", 120},    {"1d", 1440},        {"default", 0},
                 {"35791m", 35'791}, {"35792m", {}}, {"24d", 34'560},     {"25d", {}},
                 {"596h", 35'760},   {"597h", {}},   {"0m", {}},          {"-5m", {}},
                 {"30", {}},         {"30s", {}},    {"m", {}},           {"1.5h", {}},
                 {"30M", {}},        {"", {}},       {"99999999999d", {}}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ParseEvery(c.text, error), c.minutes) << c.text;
        // An error text is written exactly when parsing fails, and left empty on success.
        EXPECT_EQ(error.empty(), c.minutes.has_value()) << c.text;
    }
}

// When each watch is due: its own interval, else the settings'; within a tenth either way; a new
// watch within its first interval; a manual watch never; a clock set back finds it due.
TEST(WatchScheduleTest, DueTimes) {
    const std::int64_t last = At("2026/05/10 12:00.00");
    const struct {
        const char* name;
        TWatch watch;
        std::int64_t interval;
        std::int64_t earliest;
        std::int64_t latest;
    } cases[] = {
        {"own interval", Checked("a", "2026/05/10 12:00.00", 120), 2 * Hour, last + 108 * 60,
         last + 132 * 60},
        {"the settings' interval", Checked("b", "2026/05/10 12:00.00"), 900, last + 810,
         last + 990},
        {"added only", Checked("c", "2026/01/01 00:00.00", 60), Hour, At("2026/01/01 00:00.00"),
         At("2026/01/01 00:59.59")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WatchSchedule::IntervalSeconds(c.watch, FifteenMinutes), c.interval);
        const std::optional<std::int64_t> due = WatchSchedule::NextDue(c.watch, c.interval);
        ASSERT_TRUE(due);
        EXPECT_GE(*due, c.earliest);
        EXPECT_LE(*due, c.latest);
        // NextDue must be the very first second at which IsDue holds.
        EXPECT_FALSE(WatchSchedule::IsDue(c.watch, *due - 1, c.interval));
        EXPECT_TRUE(WatchSchedule::IsDue(c.watch, *due, c.interval));
    }

    TWatch manual = Checked("d", "2026/05/10 12:00.00");
    manual.Manual = 1;
    EXPECT_FALSE(WatchSchedule::IsDue(manual, last + 100 * Hour, Hour));

    TWatch never = Checked("e", "n/a");
    // "n/a" does not parse as a stamp, so the watch counts as never checked and is due at once.
    EXPECT_TRUE(WatchSchedule::IsDue(never, last, Hour)) << "never checked";

    const TWatch ahead = Checked("f", "2026/05/10 12:00.00", 60);
    EXPECT_TRUE(WatchSchedule::IsDue(ahead, last - 1, Hour)) << "the clock went back";

    TWatch failed = Checked("g", "2026/05/10 12:00.00", 60);
    // The error's stamp is two hours after LastScan and counts as the latest check, so one second
    // past 14:00 is still inside the next hour.
    failed.LastError = "2026/05/10 14:00.00 the server did not answer";
    EXPECT_FALSE(WatchSchedule::IsDue(failed, last + 2 * Hour + 1, Hour))
        << "a failed check counts as a check";
}

// A large list checked at once spreads out over the whole jitter, and every program that reads it
// finds the same times.
TEST(WatchScheduleTest, JitterSpreadsAListAndIsTheSameInEveryRun) {
    constexpr std::int64_t interval = Hour;
    const std::int64_t last = At("2026/05/10 12:00.00");
    // Starts above any possible due time, so the first result always replaces it.
    std::int64_t earliest = last + 2 * interval;
    std::int64_t latest = 0;
    for (int i = 0; i < 1000; ++i) {
        const TWatch watch = Checked(std::to_string(i), "2026/05/10 12:00.00", 60);
        const std::int64_t due = *WatchSchedule::NextDue(watch, interval);
        EXPECT_EQ(due, *WatchSchedule::NextDue(watch, interval));
        earliest = std::min(earliest, due);
        latest = std::max(latest, due);
    }
    EXPECT_GE(earliest, last + interval - interval / 10);
    EXPECT_LE(latest, last + interval + interval / 10);
    // Over 1000 digests the spread must exceed half of the 20% window.
    EXPECT_GT(latest - earliest, interval / 10) << "spread over most of the jitter";
}

} // namespace
} // namespace zelmox::test
