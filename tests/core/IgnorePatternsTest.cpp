// Ignore patterns on lines far longer than one search looks ahead: every match is taken out as on
// the whole line, the line stays the context of anchors and word boundaries, characters are never
// split, and a pattern that would take time in the square of the line ends.
#include "core/filters/IgnorePatterns.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(IgnorePatternsTest, LongLinesLoseExactlyTheMatchesOfTheWholeLine) {
    const std::string word = Repeat("a", 160000);
    const struct {
        std::string name;
        std::string line;
        std::vector<std::string> patterns;
        std::string left;
    } cases[] = {
        // Each letter is a match of its own, told from the longer alternative only at the end.
        {"one-letter matches of a long word", word + " !", {"\\w+X|\\w"}, "!"},
        {"the longer alternative at the end", word + "X tail", {"\\w+X|\\w"}, ""},
        // Tokens at every offset from where a search starts are taken out whole.
        {"tokens all along the line",
         Repeat("seen token=5f3a9c0d1e2b ", 3000),
         {"token=[0-9a-f]+"},
         "seen" + Repeat(" seen", 2999)},
        {"a match spanning many words",
         Repeat("x ", 1000) + "from here to there" + Repeat(" y", 1000),
         {"from \\w+ to \\w+"},
         Repeat("x ", 1000) + Repeat("y ", 999) + "y"},
        // Where a search starts is not the start of the line, nor a word's.
        {"^ only at the line's start",
         Repeat("b", 5000) + " end",
         {"^b"},
         Repeat("b", 4999) + " end"},
        {"$ only at the line's end",
         Repeat("end ", 4999) + "end",
         {"end$"},
         Repeat("end ", 4999).substr(0, 4 * 4999 - 1)},
        {"\\b only between word and space",
         Repeat("ab", 5000) + " ab",
         {"\\bb"},
         Repeat("ab", 5000) + " ab"},
        {"no character split",
         Repeat("\xC3\xA9", 100000) + " z",
         {"[^\xC3\xA9 ]"},
         Repeat("\xC3\xA9", 100000)},
        {"empty matches take nothing", word, {"x*"}, word},
        // An ordinary line: the longer alternative wins though a shorter one matches first.
        {"an alternative reaching far",
         "Updated by the editor team 3 hours ago, 4 left",
         {"Updated.*ago|\\d+"},
         ", left"},
        // A match longer than any window a search starts with.
        {"a run to the line's end", "b " + word, {"(a|aa)+$"}, "b"},
    };
    for (const auto& c : cases) {
        const IgnorePatterns patterns(c.patterns);
        ASSERT_EQ(patterns.Error(), "") << c.name;
        std::string line = c.line;
        const bool taken = patterns.Apply(line);
        EXPECT_EQ(taken, c.left != c.line) << c.name;
        EXPECT_TRUE(line == c.left)
            << c.name << ": " << line.size() << " bytes left, " << line.substr(0, 60);
    }
}

} // namespace
} // namespace zelmox
