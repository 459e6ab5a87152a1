#include "core/filters/IgnorePatterns.h"

#include <optional>
#include <re2/re2.h>
#include <re2/set.h>

namespace zelmox {

namespace {

// Program and matching memory of one pattern: a pattern that needs more does not compile, and a
// search that would need more goes on in the engine's slower mode, still linear in the text.
constexpr std::int64_t MaxPatternMemory = 1 << 20;

re2::RE2::Options PatternOptions() {
    re2::RE2::Options options;
    options.set_max_mem(MaxPatternMemory);
    options.set_log_errors(false);
    return options;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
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
        taken = re2::RE2::GlobalReplace(&line, *pattern, "") > 0 || taken;
    }
    if (taken) {
        line = Collapsed(line);
    }
    return taken;
}

} // namespace zelmox
