/*
 * Reads reply header lines into a ReplyHeaders value. It also turns a Retry-After value into a
 * wait. A status line clears every field, so only the headers after the last status line are kept.
 * ETag and Last-Modified pass through CleanValidator. Retry-After is stored as raw text cut to
 * LongestValidator bytes, and is read later by RetryAfterSeconds, which takes plain seconds or an
 * HTTP date.
 */
#include "scan/ReplyHeaders.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cctype>
#include <charconv>

namespace zelmox {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The value of the header line when it is the named header (names compare without case).
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view name) {
    // The colon must follow the name at once. "ETag: \"x\"\r\n" matches "etag" with the value
    // "\"x\"", but "ETag : x" does not.
    if (line.size() <= name.size() || line[name.size()] != ':') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(name[i]))) {
            return std::nullopt;
        }
    }
    return Trimmed(line.substr(name.size() + 1));
}

} // namespace

void ReplyHeaders::Take(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        *this = {};
        return;
    }
    if (const auto value = ValueOf(line, "etag")) {
        ETag = CleanValidator(*value);
    } else if (const auto modified = ValueOf(line, "last-modified")) {
        LastModified = CleanValidator(*modified);
    } else if (const auto retry = ValueOf(line, "retry-after")) {
        RetryAfter = std::string(retry->substr(0, LongestValidator));
    }
}

std::string CleanValidator(std::string_view value) {
    value = Trimmed(value);
    const bool control = std::any_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    // A value that is too long is dropped whole, not cut, so a partial validator is never sent
    // back.
    if (control || value.size() > LongestValidator) {
        return {};
    }
    return std::string(value);
}

std::optional<std::int64_t> RetryAfterSeconds(std::string_view value, const QDateTime& now) {
    value = Trimmed(value);
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // "120" gives 120, "90000" gives the cap of 86400, and "0" or "-5" give nothing.
    if (!value.empty() && error == std::errc() && end == value.data() + value.size()) {
        return seconds > 0 ? std::optional(std::min(seconds, LongestRetryAfterSeconds))
                           : std::nullopt;
    }
    // A string of digits too long for 64 bits is read as the longest wait.
    if (error == std::errc::result_out_of_range && end == value.data() + value.size()) {
        return LongestRetryAfterSeconds;
    }
    // The HTTP date form (RFC 9110 IMF-fixdate), always in GMT.
    QDateTime until = QLocale::c().toDateTime(
        QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())),
        QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // The 'GMT' in the format is literal text, so the parsed wall time is marked as UTC here.
    until.setTimeZone(QTimeZone::utc());
    if (!until.isValid()) {
        return std::nullopt;
    }
    // A date 90 seconds after now gives 90; a date already past gives nothing.
    const std::int64_t wait = now.secsTo(until);
    return wait > 0 ? std::optional(std::min(wait, LongestRetryAfterSeconds)) : std::nullopt;
}

} // namespace zelmox
