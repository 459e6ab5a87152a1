/*
 * Tests AutoScanSchedule against a FakeTimer whose time moves only through Advance. It covers the
 * menu's interval choices, custom intervals, the bounds on any interval set, and when the scan
 * callback runs. The schedule takes the timer, a busy test and the scan to run. A tick that comes
 * while busy runs no scan and is counted as skipped.
 */
#include "workspace/AutoScanSchedule.h"

#include "FakeTimer.h"

#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

// The cases bound it: 596 hours (2,145,600,000 ms) fit below it, and 597 hours (2,149,200,000 ms)
// do not.
constexpr std::int32_t Longest = AutoScanSchedule::LongestInterval;

TEST(AutoScanScheduleTest, IntervalsOfTheMenuAndCustomOnesCutToTheLongest) {
    for (int choice = 0; choice < CustomChoice; ++choice) {
        // Each menu choice below CustomChoice maps back from its milliseconds to its own index.
        EXPECT_EQ(AutoScanSchedule::ChoiceFor(IntervalChoices[choice].Milliseconds), choice);
    }
    // Four minutes is on no menu, so it maps to the custom choice.
    EXPECT_EQ(AutoScanSchedule::ChoiceFor(240'000), CustomChoice);
    const struct {
        int count;
        IntervalUnit unit;
        std::int32_t milliseconds;
    } cases[] = {{1, IntervalUnit::Minutes, 60'000},        {2, IntervalUnit::Hours, 7'200'000},
                 {596, IntervalUnit::Hours, 2'145'600'000}, {597, IntervalUnit::Hours, Longest},
                 {24, IntervalUnit::Days, 2'073'600'000},   {999, IntervalUnit::Days, Longest}};
    for (const auto& c : cases) {
        EXPECT_EQ(AutoScanSchedule::CustomInterval(c.count, c.unit), c.milliseconds) << c.count;
    }
}

TEST(AutoScanScheduleTest, IntervalsOutsideTheTimersRangeAreBoundedOrRefused) {
    FakeTimer timer;
    AutoScanSchedule schedule(
        timer, [] { return false; }, [] {});
    // Zero and negative intervals become the shortest one, and longer ones are cut to Longest. The
    // argument is 64-bit, so a value beyond what Interval returns can be asked for.
    const std::pair<std::int64_t, std::int32_t> set[] = {
        {0, AutoScanSchedule::ShortestInterval},
        {-60'000, AutoScanSchedule::ShortestInterval},
        {AutoScanSchedule::ShortestInterval, AutoScanSchedule::ShortestInterval},
        {std::int64_t{Longest} + 1, Longest},
    };
    for (const auto& [asked, kept] : set) {
        schedule.SetInterval(asked);
        EXPECT_EQ(schedule.Interval(), kept) << asked;
    }

    // What the custom dialog lets through: nothing the timer would cut short.
    const struct {
        int count;
        IntervalUnit unit;
        bool fits;
    } custom[] = {{999, IntervalUnit::Minutes, true}, {596, IntervalUnit::Hours, true},
                  {597, IntervalUnit::Hours, false},  {24, IntervalUnit::Days, true},
                  {25, IntervalUnit::Days, false},    {999, IntervalUnit::Days, false}};
    for (const auto& c : custom) {
        // FitsLongestInterval refuses what CustomInterval would cut: 25 days is 2,160,000,000 ms,
        // over Longest.
        EXPECT_EQ(AutoScanSchedule::FitsLongestInterval(c.count, c.unit), c.fits) << c.count;
    }
}

TEST(AutoScanScheduleTest, TicksEveryIntervalSkippingBusyOnesAndRestartingOnlyForANewInterval) {
    FakeTimer timer;
    bool busy = false;
    int scans = 0;
    AutoScanSchedule schedule(
        timer, [&busy] { return busy; }, [&scans] { ++scans; });
    // Each step: move the clock on, then how many scans have run.
    const auto after = [&](std::int64_t ms) {
        timer.Advance(ms);
        return scans;
    };
    // Switched off, even 9,000,000 ms bring no scan.
    EXPECT_EQ(after(9'000'000), 0) << "off";
    EXPECT_TRUE(schedule.Toggle());
    EXPECT_EQ(after(899'999), 0) << "the first scan comes a full interval later";
    // Ticks come at 900,000, 1,800,000 and 2,700,000 ms after switching on, so the starting
    // interval here is 900,000.
    EXPECT_EQ(after(1 + 2 * 900'000), 3);
    schedule.SetInterval(900'000);
    // Setting the same interval leaves the running count alone, so the fourth tick comes at
    // 3,600,000.
    EXPECT_EQ(after(900'000), 4) << "the interval in force kept its count";
    EXPECT_EQ(after(500'000), 4);
    schedule.SetInterval(120'000);
    EXPECT_EQ(after(119'999), 4) << "a new interval counts from the change";
    busy = true;
    // The tick 120,000 ms after the change finds the schedule busy and runs no scan.
    EXPECT_EQ(after(1), 4);
    EXPECT_EQ(schedule.SkippedTicks(), 1);
    busy = false;
    EXPECT_EQ(after(119'999), 4) << "the next tick comes a whole interval later";
    EXPECT_EQ(after(1), 5);
    EXPECT_FALSE(schedule.Toggle());
    // 999 × 86,400,000 ms, asked for while the schedule is off.
    schedule.SetInterval(86'313'600'000);
    EXPECT_EQ(schedule.Interval(), Longest) << "999 days";
    EXPECT_EQ(after(9'000'000), 5);
    EXPECT_FALSE(schedule.IsOn()) << "choosing an interval does not switch it on";

    // While some watch has an interval of its own the timer looks every minute, whatever the
    // Auto Scan interval; a new Auto Scan interval then leaves the minute's count alone.
    schedule.SetInterval(900'000);
    EXPECT_TRUE(schedule.Toggle());
    schedule.SetCheckEveryMinute(true);
    EXPECT_EQ(after(59'999), 5);
    // The minute ticks count from the moment they are switched on.
    EXPECT_EQ(after(1), 6);
    schedule.SetInterval(1'800'000);
    // After the new Auto Scan interval, the minute count goes on: the next tick is 60,000 ms after
    // the previous one.
    EXPECT_EQ(after(60'000), 7);
    schedule.SetCheckEveryMinute(false);
    // Switching the minute checks off starts the 1,800,000 ms interval from that moment.
    EXPECT_EQ(after(1'799'999), 7);
    EXPECT_EQ(after(1), 8);
}

} // namespace
} // namespace zelmox::test
