#include "core/filters/IgnorePatterns.h"

#include <optional>
#include <re2/re2.h>
#include <re2/set.h>

namespace zelmox {

namespace {

// Program and matching memory of one pattern: a pattern that needs more does not compile, and a
// search that would need more goes on in the engine's slower mode, still linear in the text.
constexpr std::int64_t MaxPatternMemory = 1 << 20;

// Searching the rest of the line for each match, a pattern such as \w+X|\w costs the square of
// the line: every one-letter match needs the rest of the word to be told from the longer
// alternative. So searches take in the rest of the line only while they have looked at no more
// than this many times the line (and a short line's worth besides), which every ordinary line
// stays within; past it, a search looks a window ahead of where it starts.
constexpr std::size_t WholeLineFactor = 16;
constexpr std::size_t WholeLineAllowance = 2048;

// How far a windowed search first looks. One that finds nothing within its window, or a match
// that reaches the window's end (and might go on), is tried again in a window four times larger:
// the larger search then ends at least a smaller window further on, so the windowed searches of
// a line cost at most its length times this window plus a few times its length.
constexpr std::size_t SearchWindow = 16;
constexpr std::size_t WindowGrowth = 4;

re2::RE2::Options PatternOptions() {
    re2::RE2::Options options;
    options.set_max_mem(MaxPatternMemory);
    options.set_log_errors(false);
    return options;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first character boundary at or after at (searches never start inside a character).
std::size_t CharacterAt(std::string_view line, std::size_t at) {
    while (at < line.size() && IsContinuationByte(line[at])) {
        ++at;
    }
    return at;
}

bool EndsBefore(re2::StringPiece match, re2::StringPiece text, std::size_t end) {
    return end == text.size() || match.end() < text.data() + end;
}

// The leftmost match from at on within growing windows, the whole text the context of ^, $ and
// \b. Only where a pattern's alternatives need more of the text than a window can a match that
// does not reach the window's end differ from the one the whole text gives.
bool SearchInWindows(const re2::RE2& pattern, re2::StringPiece text, std::size_t at,
                     re2::StringPiece& match) {
    // Matches often follow one another: a search held to start at at needs no second pass to find
    // where its match starts, so it tells those at half the cost. It is never widened, as it
    // would not move the search on.
    const std::size_t first = text.size() - at <= SearchWindow ? text.size() : at + SearchWindow;
    if (pattern.Match(text, at, first, re2::RE2::ANCHOR_START, &match, 1) &&
        EndsBefore(match, text, first)) {
        return true;
    }
    for (std::size_t window = SearchWindow;; window *= WindowGrowth) {
        const std::size_t end = text.size() - at <= window ? text.size() : at + window;
        const bool found = pattern.Match(text, at, end, re2::RE2::UNANCHORED, &match, 1);
        if (found ? EndsBefore(match, text, end) : end == text.size()) {
            return found;
        }
    }
}

// Takes every match of the pattern out of the line, each search going on where the last match
// ended. Whether any was taken.
bool RemoveMatches(const re2::RE2& pattern, std::string& line) {
    const re2::StringPiece text(line.data(), line.size());
    std::size_t wholeLineBudget = WholeLineFactor * line.size() + WholeLineAllowance;
    const auto search = [&](std::size_t at, re2::StringPiece& match) {
        const std::size_t rest = line.size() - at;
        if (rest > wholeLineBudget) {
            return SearchInWindows(pattern, text, at, match);
        }
        wholeLineBudget -= rest;
        return pattern.Match(text, at, text.size(), re2::RE2::UNANCHORED, &match, 1);
    };
    std::string kept;
    std::size_t keptUpTo = 0;
    std::size_t at = 0;
    re2::StringPiece match;
    while (at <= line.size() && search(at, match)) {
        const std::size_t start = static_cast<std::size_t>(match.data() - line.data());
        if (match.empty()) {
            if (start == line.size()) {
                break;
            }
            // Nothing to take: the next search starts a character on.
            at = CharacterAt(line, start + 1);
            continue;
        }
        kept.append(line, keptUpTo, start - keptUpTo);
        keptUpTo = start + match.size();
        at = keptUpTo;
    }
    if (keptUpTo == 0) {
        return false;
    }
    kept.append(line, keptUpTo);
    line = std::move(kept);
    return true;
}

// Runs of white space as one space, none at either end.
std::string Collapsed(std::string_view line) {
    std::string collapsed;
    collapsed.reserve(line.size());
    bool space = false;
    for (const char c : line) {
        if (IsSpace(c)) {
            space = !collapsed.empty();
            continue;
        }
        if (space) {
            collapsed += ' ';
            space = false;
        }
        collapsed += c;
    }
    return collapsed;
}

} // namespace

// The patterns one by one, and all of them in one automaton that tells in one pass over a line
// whether any of them matches it: most lines hold no match, and a page may have hundreds of
// thousands of lines.
struct IgnorePatterns::Engine {
    std::vector<std::unique_ptr<re2::RE2>> Patterns;
    std::optional<re2::RE2::Set> Any;

    explicit Engine(const std::vector<std::string>& patterns) {
        for (const std::string& pattern : patterns) {
            Patterns.push_back(std::make_unique<re2::RE2>(pattern, PatternOptions()));
        }
        Any.emplace(PatternOptions(), re2::RE2::UNANCHORED);
        for (const std::string& pattern : patterns) {
            if (Any->Add(pattern, nullptr) < 0) {
                Any.reset();
                return;
            }
        }
        if (!Any->Compile()) {
            Any.reset();
        }
    }

    // False only when no pattern matches the line; when the automaton runs out of memory, true.
    bool MayMatch(std::string_view line) const {
        if (!Any) {
            return true;
        }
        re2::RE2::Set::ErrorInfo error;
        return Any->Match(re2::StringPiece(line.data(), line.size()), nullptr, &error) ||
               error.kind != re2::RE2::Set::kNoError;
    }
};

std::string IgnorePatternError(std::string_view pattern) {
    if (pattern.empty()) {
        return "a pattern is empty";
    }
    if (pattern.find_first_of("\r\n") != std::string_view::npos) {
        return "a pattern cannot hold a line break";
    }
    if (pattern.size() > MaxIgnorePatternLength) {
        return "a pattern is longer than " + std::to_string(MaxIgnorePatternLength) + " characters";
    }
    const re2::RE2 compiled(re2::StringPiece(pattern.data(), pattern.size()), PatternOptions());
    return compiled.ok() ? std::string() : compiled.error();
}

std::string IgnoreListError(const std::vector<std::string>& patterns) {
    if (patterns.size() > MaxIgnorePatterns) {
        return "more than " + std::to_string(MaxIgnorePatterns) + " patterns";
    }
    for (const std::string& pattern : patterns) {
        if (std::string error = IgnorePatternError(pattern); !error.empty()) {
            return error;
        }
    }
    return {};
}

IgnorePatterns::IgnorePatterns(const std::vector<std::string>& patterns)
    : error_(IgnoreListError(patterns)) {
    if (error_.empty() && !patterns.empty()) {
        engine_ = std::make_unique<Engine>(patterns);
    }
}

IgnorePatterns::~IgnorePatterns() = default;

// A line none of the patterns matches is left as it is by all of them, whatever their order.
bool IgnorePatterns::Apply(std::string& line) const {
    if (!engine_ || !engine_->MayMatch(line)) {
        return false;
    }
    bool taken = false;
    for (const auto& pattern : engine_->Patterns) {
        taken = RemoveMatches(*pattern, line) || taken;
    }
    if (taken) {
        line = Collapsed(line);
    }
    return taken;
}

} // namespace zelmox
