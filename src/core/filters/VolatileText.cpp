#include "core/filters/VolatileText.h"

#include <algorithm>
#include <array>
#include <memory>
#include <re2/re2.h>

namespace zelmox {

namespace {

// A token is a few words at most; a longer run is not one, and the bound keeps the search linear
// in the text.
constexpr std::size_t LongestToken = 256;
// Multi-word tokens (dates) start at most this far before a change they hold.
constexpr std::size_t TokenReach = 64;
// Longer stretches of a line are not generalised: the part is left out as an element instead.
constexpr std::size_t LongestGeneralised = 4096;

#define ZX_MONTH                                                                                   \
    "(?:Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|"             \
    "Sep(?:t(?:ember)?)?|Oct(?:ober)?|Nov(?:ember)?|Dec(?:ember)?)"
#define ZX_WEEKDAY "(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun)[a-z]*"
#define ZX_HEX "[0-9a-fA-F]"

struct Kind {
    // The pattern that hides every token of the kind.
    const char* Pattern;
    // What a token of the kind looks like, when narrower than the pattern.
    const char* Recognised = nullptr;
    // Words of letters alone ("decade", "internationalisation") are not tokens.
    bool NeedsDigit = false;
};

// Tried in this order at each word; the first that takes whole words wins, so the kinds that a
// later one would cut short come first (a date before its numbers, a UUID before its hex). No
// pattern holds a "|" outside a group, so each goes into a longer one as it is.
constexpr std::array Kinds = {
    // RFC 1123: "Sun, 13 Dec 2026 19:08:48 GMT".
    Kind{ZX_WEEKDAY ", \\d{1,2} " ZX_MONTH
                    " \\d{4} \\d{2}:\\d{2}(?::\\d{2})? (?:GMT|UTC|[+-]\\d{4})"},
    // ISO 8601: "2026-12-13", "2026-12-13T19:08:48.123+01:00", "2026-12-13 9:05".
    Kind{"\\d{4}-\\d{2}-\\d{2}(?:[T ]\\d{1,2}:\\d{2}(?::\\d{2}(?:[.,]\\d+)?)?(?:Z|[+-]\\d{2}:?"
         "\\d{2})?)?"},
    // "Dec 13, 2026", "Sunday, December 13th 2026", "13 Dec 2026".
    Kind{"(?:" ZX_WEEKDAY ",? )?(?:" ZX_MONTH "\\.? \\d{1,2}(?:st|nd|rd|th)?,? \\d{4}|\\d{1,2}"
         "(?:st|nd|rd|th)? " ZX_MONTH "\\.?,? \\d{4})"},
    // "13.12.2026", "12/13/26".
    Kind{"\\d{1,2}(?:\\.\\d{1,2}\\.|/\\d{1,2}/)\\d{2,4}"},
    // "3 minutes ago", "an hour ago".
    Kind{"(?:\\d+|an?|one) (?:second|sec|minute|min|hour|hr|day|week|month|year)s? ago"},
    Kind{ZX_HEX "{8}-" ZX_HEX "{4}-" ZX_HEX "{4}-" ZX_HEX "{4}-" ZX_HEX "{12}"},
    // "9:05", "19:08:48", "7:05 PM".
    Kind{"\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?(?: ?[AaPp][Mm])?"},
    // "1,234,567", "1.234,5", "12 345" written with a no-break space: the pattern also takes a
    // number without separators, which the next count may be.
    Kind{"\\d+(?:[.,'\\x{a0}]\\d+)*", "\\d+(?:[.,'\\x{a0}]\\d+)+"},
    Kind{"\\d+"},
    Kind{ZX_HEX "+", ZX_HEX "{6,}", true},
    Kind{"[A-Za-z0-9+/_\\-]+=*", "[A-Za-z0-9+/_-]{16,}={0,2}", true},
};

#undef ZX_MONTH
#undef ZX_WEEKDAY
#undef ZX_HEX

const std::array<std::unique_ptr<re2::RE2>, Kinds.size()>& Recognisers() {
    static const auto compiled = [] {
        std::array<std::unique_ptr<re2::RE2>, Kinds.size()> all;
        for (std::size_t i = 0; i < Kinds.size(); ++i) {
            all[i] = std::make_unique<re2::RE2>(Kinds[i].Recognised != nullptr ? Kinds[i].Recognised
                                                                               : Kinds[i].Pattern,
                                                re2::RE2::Quiet);
        }
        return all;
    }();
    return compiled;
}

// Letters of any script and digits.
bool IsWordByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') ||
           ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
}

// Signs that join the parts of one word ("v1.4.2", "build-17", "a/b"), where they stand between
// two of its letters or digits.
bool IsJoiner(char c) {
    return c == '.' || c == ',' || c == '-' || c == '_' || c == '/' || c == ':' || c == '\'';
}

// Whether the text at `at` goes on the word before it: a token is never cut out of a longer word.
bool ContinuesWord(std::string_view text, std::size_t at) {
    return at > 0 && (IsWordByte(text[at - 1]) ||
                      (at > 1 && IsJoiner(text[at - 1]) && IsWordByte(text[at - 2])));
}

// Whether the word before `at` goes on there.
bool WordGoesOn(std::string_view text, std::size_t at) {
    return at < text.size() &&
           (IsWordByte(text[at]) ||
            (at + 1 < text.size() && IsJoiner(text[at]) && IsWordByte(text[at + 1])));
}

bool HasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

std::string Quoted(std::string_view text) {
    return re2::RE2::QuoteMeta(re2::StringPiece(text.data(), text.size()));
}

// The text as a pattern: each token as its kind's pattern, the rest as written.
std::string WithTokens(std::string_view text) {
    std::string pattern;
    std::size_t literal = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<VolatileToken> token = VolatileTokenAt(text, at);
        if (!token) {
            ++at;
            continue;
        }
        pattern += Quoted(text.substr(literal, at - literal));
        // No kind's pattern holds a "|" outside a group: it needs none of its own.
        pattern += token->Pattern;
        at += token->Length;
        literal = at;
    }
    return pattern + Quoted(text.substr(literal));
}

bool FullyMatches(const std::string& pattern, std::string_view text) {
    const re2::RE2 compiled(pattern, re2::RE2::Quiet);
    return compiled.ok() &&
           re2::RE2::FullMatch(re2::StringPiece(text.data(), text.size()), compiled);
}

} // namespace

std::optional<VolatileToken> VolatileTokenAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || ContinuesWord(text, at) || !IsWordByte(text[at])) {
        return std::nullopt;
    }
    const re2::StringPiece piece(text.data(), text.size());
    const std::size_t end = std::min(text.size(), at + LongestToken);
    for (std::size_t i = 0; i < Kinds.size(); ++i) {
        re2::StringPiece match;
        if (!Recognisers()[i]->Match(piece, at, end, re2::RE2::ANCHOR_START, &match, 1)) {
            continue;
        }
        if (!WordGoesOn(text, at + match.size()) && !match.empty() &&
            (!Kinds[i].NeedsDigit || HasDigit({match.data(), match.size()}))) {
            return VolatileToken{at, match.size(), Kinds[i].Pattern};
        }
    }
    return std::nullopt;
}

std::pair<std::size_t, std::size_t> WidenedOverTokens(std::string_view text, std::size_t start,
                                                      std::size_t end) {
    for (std::size_t at = start > TokenReach ? start - TokenReach : 0; at < end; ++at) {
        if (const std::optional<VolatileToken> token = VolatileTokenAt(text, at)) {
            if (token->Start + token->Length > start) {
                start = std::min(start, token->Start);
                end = std::max(end, token->Start + token->Length);
            }
        }
    }
    return {start, end};
}

std::optional<std::string> PatternForBoth(std::string_view first, std::string_view second) {
    if (first.size() > LongestGeneralised || second.size() > LongestGeneralised) {
        return std::nullopt;
    }
    for (const auto& [one, other] : {std::pair{first, second}, std::pair{second, first}}) {
        std::string pattern = WithTokens(one);
        if (FullyMatches(pattern, other)) {
            return pattern;
        }
    }
    return std::nullopt;
}

} // namespace zelmox
