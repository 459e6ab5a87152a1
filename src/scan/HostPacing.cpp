#include "scan/HostPacing.h"

#include <algorithm>

namespace zelmox {

void HostPacing::SetLimits(int maxAtOnce, std::chrono::milliseconds pause) {
    maxAtOnce_ = std::max(1, maxAtOnce);
    pause_ = std::max(std::chrono::milliseconds(0), pause);
}

std::optional<std::chrono::milliseconds> HostPacing::Wait(const QString& host, bool paced,
                                                          TimePoint now) const {
    using std::chrono::milliseconds;
    if (host.isEmpty()) {
        return milliseconds(0);
    }
    const auto found = hosts_.constFind(host);
    if (found == hosts_.cend()) {
        return milliseconds(0);
    }
    if (found->Running >= maxAtOnce_) {
        return std::nullopt;
    }
    if (!paced || !found->LastPacedStart) {
        return milliseconds(0);
    }
    // Rounded up, so that a timer set for the wait never fires a moment short of the pause.
    const auto due = *found->LastPacedStart + pause_;
    return due <= now ? milliseconds(0) : std::chrono::ceil<milliseconds>(due - now);
}

void HostPacing::Started(const QString& host, bool paced, TimePoint now) {
    if (host.isEmpty()) {
        return;
    }
    Host& state = hosts_[host];
    ++state.Running;
    if (paced) {
        state.LastPacedStart = now;
    }
}

void HostPacing::Ended(const QString& host) {
    if (host.isEmpty()) {
        return;
    }
    // The time of the last start outlives the requests: the pause counts from it.
    if (const auto found = hosts_.find(host); found != hosts_.end() && found->Running > 0) {
        --found->Running;
    }
}

void HostPacing::EndAll() {
    for (Host& state : hosts_) {
        state.Running = 0;
    }
}

} // namespace zelmox
