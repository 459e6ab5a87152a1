/*
 * Stores the steady clock's tick count atomically on each intercepted request and turns the gap
 * from then to now into whole milliseconds on demand.
 */
#include "render/RequestStamp.h"

namespace zelmox {

// Stamped at construction, so before any request the time counts from the stamp's creation.
RequestStamp::RequestStamp() : lastStart_(Clock::now().time_since_epoch().count()) {}

void RequestStamp::interceptRequest(QWebEngineUrlRequestInfo&) {
    lastStart_.store(Clock::now().time_since_epoch().count());
}

std::chrono::milliseconds RequestStamp::SinceLastStart() const {
    const Clock::time_point last{Clock::duration{lastStart_.load()}};
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last);
}

} // namespace zelmox
