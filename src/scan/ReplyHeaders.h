#pragma once

#include "core/list/Watch.h"

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmox {

// The longest pause a server's Retry-After is followed for.
inline constexpr std::int64_t LongestRetryAfterSeconds = 86'400;

// What a reply's headers tell beyond its status and body: the validators a later request may send
// back, and how long the server asks to be left alone. Only the last reply's headers count: a
// status line starts afresh.
struct ReplyHeaders {
    std::string ETag;
    std::string LastModified;
    std::string RetryAfter;

    // One header line as the network library hands it over, line end included.
    void Take(std::string_view line);
};

// A validator as it may be kept in a list and sent in a header: trimmed, at most LongestValidator
// bytes and without control characters; empty otherwise.
std::string CleanValidator(std::string_view value);

// How many seconds a Retry-After value (seconds, or an HTTP date) asks to wait from now, at most
// a day; nothing for a time past or a value that does not read.
std::optional<std::int64_t> RetryAfterSeconds(std::string_view value, const QDateTime& now);

} // namespace zelmox
