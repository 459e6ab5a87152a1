#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// How many ignore patterns a watch may hold and how long each may be. Each is matched against the
// whole text, so their number bounds the work.
inline constexpr std::size_t MaxIgnorePatterns = 32;
inline constexpr std::size_t MaxIgnorePatternLength = 1024;

// What is wrong with an ignore pattern, empty when nothing is: the regular-expression library's
// reason when it does not compile, or that it holds a line break, which a list cannot store.
std::string IgnorePatternError(std::string_view pattern);

// The same for a watch's whole list: the first pattern that is wrong, or too many patterns.
std::string IgnoreListError(const std::vector<std::string>& patterns);

// Regular expressions whose matches are taken out of the visible text, line by line. The text
// comes from pages that may be crafted, so the engine is one whose time is linear in the text
// (no backtracking) and whose program and memory are bounded; each search for a match looks only
// as far ahead as it must, so that taking every match out of a line stays linear in the line
// whatever the pattern.
class IgnorePatterns {
public:
    // Error() tells the first pattern that is wrong; then none is applied.
    explicit IgnorePatterns(const std::vector<std::string>& patterns);
    ~IgnorePatterns();
    IgnorePatterns(const IgnorePatterns&) = delete;
    IgnorePatterns& operator=(const IgnorePatterns&) = delete;

    const std::string& Error() const { return error_; }
    bool Empty() const { return engine_ == nullptr; }

    // Takes every match of every pattern, in list order, out of the line (the leftmost first, each
    // search going on where the last match ended), and reads what is left as a line of visible
    // text again: one space between words, none around them. Whether the line changed.
    bool Apply(std::string& line) const;

private:
    struct Engine;

    // Null when there are no patterns, or they do not compile.
    std::unique_ptr<Engine> engine_;
    std::string error_;
};

} // namespace zelmox
