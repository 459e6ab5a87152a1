/*
 * Turns interval choices into timer periods and decides what each timer tick does. The static
 * helpers convert a count and a unit to milliseconds in 64 bits and clamp the result to what an
 * int32 timer can hold. A schedule object owns the timer's tick handler for its whole life. The
 * timer period is either the Auto Scan interval or the fixed minute check, and any change that
 * alters the period restarts a running timer with the new one.
 */
#include "workspace/AutoScanSchedule.h"

#include <algorithm>

namespace zelmox {

namespace {

// Minutes is the fallback for any unit that is neither hours nor days.
constexpr std::int64_t MillisecondsPer(IntervalUnit unit) {
    switch (unit) {
    case IntervalUnit::Hours:
        return 3'600'000;
    case IntervalUnit::Days:
        return 86'400'000;
    default:
        return 60'000;
    }
}

// Values below 1 become 1, and 30 days (2,592,000,000 ms) becomes 2,147,483,647.
std::int32_t Limited(std::int64_t milliseconds) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        milliseconds, AutoScanSchedule::ShortestInterval, AutoScanSchedule::LongestInterval));
}

} // namespace

int AutoScanSchedule::ChoiceFor(std::int32_t milliseconds) {
    // The loop stops before the custom item, so its 0 never matches, and any stored value with no
    // fixed item, 0 included, selects custom.
    for (int choice = 0; choice < CustomChoice; ++choice) {
        if (IntervalChoices[static_cast<std::size_t>(choice)].Milliseconds == milliseconds) {
            return choice;
        }
    }
    return CustomChoice;
}

std::int32_t AutoScanSchedule::CustomInterval(int count, IntervalUnit unit) {
    // 25 days works out to 2,160,000,000 ms, which is then cut to the longest interval.
    return Limited(static_cast<std::int64_t>(count) * MillisecondsPer(unit));
}

bool AutoScanSchedule::FitsLongestInterval(int count, IntervalUnit unit) {
    // 35,791 minutes (2,147,460,000 ms) fits, while 35,792 minutes (2,147,520,000 ms) does not.
    return static_cast<std::int64_t>(count) * MillisecondsPer(unit) <= LongestInterval;
}

AutoScanSchedule::AutoScanSchedule(IntervalTimer& timer, std::function<bool()> isBusy,
                                   std::function<void()> startScan)
    : timer_(timer), isBusy_(std::move(isBusy)), startScan_(std::move(startScan)) {
    timer_.SetTickHandler([this] { Tick(); });
}

// The handler captures this, so it is cleared here to keep the timer, which outlives the schedule,
// from calling into a destroyed object.
AutoScanSchedule::~AutoScanSchedule() {
    timer_.Stop();
    timer_.SetTickHandler({});
}

bool AutoScanSchedule::Toggle() {
    if (timer_.IsActive()) {
        timer_.Stop();
        return false;
    }
    timer_.Start(Period());
    return true;
}

void AutoScanSchedule::SetInterval(std::int64_t milliseconds) {
    const std::int32_t interval = Limited(milliseconds);
    if (interval == interval_) {
        return;
    }
    // With the minute check on, the period stays at 60,000 whatever the interval is, so a new
    // interval does not restart the count.
    const std::int32_t period = Period();
    interval_ = interval;
    if (timer_.IsActive() && Period() != period) {
        timer_.Start(Period());
    }
}

void AutoScanSchedule::SetCheckEveryMinute(bool on) {
    if (on == everyMinute_) {
        return;
    }
    everyMinute_ = on;
    if (timer_.IsActive()) {
        timer_.Start(Period());
    }
}

void AutoScanSchedule::Tick() {
    // A busy tick is only counted and not retried; the next try comes one full period later.
    if (isBusy_()) {
        ++skippedTicks_;
        return;
    }
    startScan_();
}

} // namespace zelmox
