#include "core/IgnorePatterns.h"

#include <re2/re2.h>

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
    if (!error_.empty()) {
        return;
    }
    for (const std::string& pattern : patterns) {
        compiled_.push_back(std::make_unique<re2::RE2>(pattern, PatternOptions()));
    }
}

IgnorePatterns::~IgnorePatterns() = default;

bool IgnorePatterns::Apply(std::string& line) const {
    bool taken = false;
    for (const auto& pattern : compiled_) {
        taken = re2::RE2::GlobalReplace(&line, *pattern, "") > 0 || taken;
    }
    if (taken) {
        line = Collapsed(line);
    }
    return taken;
}

} // namespace zelmox
