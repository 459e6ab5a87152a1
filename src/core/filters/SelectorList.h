#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// The most a selector list may hold. Matching a page costs a test per element and step, so steps
// stay few; a list pasted by mistake (a whole page, say) is refused at once rather than read.
inline constexpr std::size_t MaxSelectorListLength = 2048;
inline constexpr std::size_t MaxSelectors = 32;
inline constexpr std::size_t MaxSelectorSteps = 16;

// How a step of a selector stands to the step before it: "a b", "a > b", "a + b", "a ~ b".
enum class Combinator { Descendant, Child, NextSibling, LaterSibling };

// One compound of a selector ("div.teaser[data-x]"), written in the one form the CSS library
// reads as it is meant: tag names in lower case, attribute values in double quotes.
struct SelectorStep {
    std::string Compound;
    // Of every step but the first.
    Combinator Relation = Combinator::Descendant;

    bool operator==(const SelectorStep&) const = default;
};

// A comma-separated list of CSS selectors as a browser's developer tools take them: type selectors
// and "*", "#id", ".class", "[attr]", "[attr=value]", "[attr^=value]", "[attr*=value]", ":not(...)"
// of one such compound, and the combinators " ", ">", "+" and "~". Each selector's steps come
// leftmost first. A list of white space only holds no selector. Error, when not empty, says what
// is wrong and where; Selectors is then empty.
struct SelectorList {
    std::vector<std::vector<SelectorStep>> Selectors;
    std::string Error;

    bool Empty() const { return Selectors.empty(); }
};

SelectorList ParseSelectorList(std::string_view text);

// What is wrong with a selector list, empty when nothing is: a list is refused where it is typed.
std::string SelectorListError(std::string_view text);

} // namespace zelmox
