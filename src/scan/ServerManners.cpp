/*
 * Static helpers a scan calls for each watch: they choose the ETag and Last-Modified conditions a
 * request sends, check a server-asked pause against the clock, and store validators or a
 * Retry-After time back on the watch.
 */
#include "scan/ServerManners.h"

#include "core/base/StampTime.h"

namespace zelmox {

FetchConditions ServerManners::ConditionsFor(const TWatch& watch, bool runsScripts) {
    // A nonzero NoConditional or a page whose scripts run sends empty conditions; otherwise both
    // stored validators are sent, even when empty.
    if (watch.NoConditional != 0 || runsScripts) {
        return {};
    }
    return {QByteArray::fromStdString(watch.ETag), QByteArray::fromStdString(watch.LastModified)};
}

bool ServerManners::Waits(const TWatch& watch, const Clock& clock) {
    const std::optional<std::int64_t> until = StampSeconds(watch.RetryAfter);
    // When StampSeconds gives no value the watch does not wait, and a stored time equal to now no
    // longer waits.
    return until && *until > CalendarSeconds(clock.Now());
}

void ServerManners::KeepValidators(TWatch& watch, const FetchResult& reply) {
    watch.ETag = reply.ETag.toStdString();
    watch.LastModified = reply.LastModified.toStdString();
    // A page fetched whole also ends any earlier pause.
    watch.RetryAfter.clear();
}

std::string ServerManners::KeepRetryAfter(TWatch& watch, const FetchResult& reply,
                                          const std::string& reason, const Clock& clock) {
    if (reply.RetryAfterSeconds <= 0) {
        watch.RetryAfter.clear();
        return reason;
    }
    // Example: asking for 120 seconds at calendar second 1000 stores the stamp of second 1120.
    watch.RetryAfter = FormatTimeStamp(
        FromCalendarSeconds(CalendarSeconds(clock.Now()) + reply.RetryAfterSeconds));
    return reason + "; not asked again before " + watch.RetryAfter;
}

} // namespace zelmox
