/*
 * Keeps a watch's record in step with what happens to it: ResetWatch and StartWatchAfresh clear
 * different sets of fields, AddChangeHistory keeps a bounded oldest-first list of change stamps,
 * SplitLastError and LastCheckTime read the stamp and reason back out of LastError, and
 * ComputeAddressMD5 with IsDigestText give the digest text a snapshot file name is built from.
 */
#include "core/list/Watch.h"

#include "core/rules/Digest.h"

#include <algorithm>
#include <cctype>

namespace zelmox {

void ResetWatch(TWatchObject& object) {
    TWatch& w = object.Watch;
    w.Description.clear();
    w.Address.clear();
    w.AddressMD5.clear();
    w.LastScan.clear();
    w.LastChange.clear();
    w.MD5.clear();
    w.ScanType = 0;
    w.Manual = 0;
    w.OriginalSize = 0;
    w.BeforeSize = 0;
    w.AfterSize = 0;
    w.LastError.clear();
    w.Failures = 0;
    w.FailureTold = 0;
    object.Changed = 0;
    object.Highlighted = false;
}

void StartWatchAfresh(TWatch& watch, const std::string& stamp) {
    watch.Added = stamp;
    watch.LastScan = "n/a";
    watch.LastChange = "n/a";
    watch.MD5.clear();
    watch.BeforeSize = 0;
    watch.AfterSize = 0;
    watch.ETag.clear();
    watch.LastModified.clear();
    watch.RetryAfter.clear();
}

void AddChangeHistory(TWatchObject& object, const std::string& stamp) {
    // The check is for equality, so the list stays at 20 only while it never holds more; the front
    // entry is the oldest.
    if (object.ChangeHistory.size() == MaxChangeHistory) {
        object.ChangeHistory.erase(object.ChangeHistory.begin());
    }
    object.ChangeHistory.push_back(stamp);
}

FailureRecord SplitLastError(std::string_view lastError) {
    const std::size_t timeAt = lastError.find(' ');
    // A stamp holds one space, so the reason starts after the second space: "a b no reply" gives
    // Stamp "a b" and Reason "no reply". With fewer than two spaces, everything is reason.
    const std::size_t reasonAt =
        timeAt == std::string_view::npos ? timeAt : lastError.find(' ', timeAt + 1);
    if (reasonAt == std::string_view::npos) {
        return {{}, lastError};
    }
    return {lastError.substr(0, reasonAt), lastError.substr(reasonAt + 1)};
}

std::string_view LastCheckTime(const TWatch& watch) {
    const std::string_view stamp = SplitLastError(watch.LastError).Stamp;
    // The view points into the watch's own strings, so it lasts only while they are unchanged.
    return stamp.empty() ? std::string_view(watch.LastScan) : stamp;
}

std::string ComputeAddressMD5(const TWatch& watch) {
    return MD5Print(MD5String(watch.Address + std::to_string(watch.ScanType)));
}

bool IsDigestText(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](unsigned char c) { return std::isxdigit(c) != 0; });
}

} // namespace zelmox
