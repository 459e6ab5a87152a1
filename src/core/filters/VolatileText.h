#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelmox {

// Text that sites change at every load: dates and times (ISO 8601, RFC 1123, "Dec 13, 2026",
// "13.12.2026", "3 minutes ago", "12:30"), numbers with or without separators, UUIDs, and hex or
// base64 tokens. Found only as whole words.
struct VolatileToken {
    std::size_t Start = 0;
    std::size_t Length = 0;
    // An ignore pattern that matches every token of the kind.
    std::string_view Pattern;
};

// The token that starts at `at` in the text; none when no kind of token starts there as a word.
std::optional<VolatileToken> VolatileTokenAt(std::string_view text, std::size_t at);

// The stretch [start, end) of the text grown to take in every token that overlaps it, looked for
// a bounded distance before it.
std::pair<std::size_t, std::size_t> WidenedOverTokens(std::string_view text, std::size_t start,
                                                      std::size_t end);

// A pattern that matches all of both texts: the tokens of one as the patterns of their kinds, the
// rest as written. None when no such pattern of either matches the other (digits within a word,
// "v1.4.2", are the word's, and a changed word is a change), or a text is longer than is worth
// generalising.
std::optional<std::string> PatternForBoth(std::string_view first, std::string_view second);

} // namespace zelmox
