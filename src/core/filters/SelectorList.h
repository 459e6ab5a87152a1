#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// The most a selector list may hold. Matching a page costs a pass over its elements for every
// compound of the list, nested ones included, so compounds stay few; a list pasted by mistake (a
// whole page, say) is refused at once rather than read.
inline constexpr std::size_t MaxSelectorListLength = 2048;
inline constexpr std::size_t MaxSelectors = 32;
inline constexpr std::size_t MaxSelectorSteps = 16;
inline constexpr std::size_t MaxCompounds = 128;
// How deep ":is()", ":not()", ":where()", ":has()" and "of S" may nest in one another; the
// reader and the matcher descend into them by recursion, so their depth is bounded here.
inline constexpr std::size_t MaxSelectorNesting = 8;

// How a compound stands to the one before it: "a b", "a > b", "a + b", "a ~ b". In ":has()",
// how the first compound stands to the element tested.
enum class Combinator { Descendant, Child, NextSibling, LaterSibling };

enum class AttributeOperator {
    Exists,    // [a]
    Equals,    // [a=v]
    Includes,  // [a~=v], one of its white-space separated words
    DashMatch, // [a|=v], v or v followed by "-"
    Prefix,    // [a^=v]
    Suffix,    // [a$=v]
    Substring, // [a*=v]
};

// How letter case counts in an attribute's value: as HTML has it for that attribute, or as the
// "i" and "s" flags ask.
enum class ValueCase { Html, Sensitive, Insensitive };

struct AttributeTest {
    // In lower case, as HTML keeps attribute names.
    std::string Name;
    AttributeOperator Operator = AttributeOperator::Exists;
    std::string Value;
    ValueCase Case = ValueCase::Html;
};

// The positions An+B for n = 0, 1, 2, ...; positions count from 1.
struct PositionRule {
    long A = 0;
    long B = 1;

    bool Matches(long position) const;
};

enum class PseudoClass {
    Root,
    Empty,
    NthChild,     // also :first-child, :only-child (with NthLastChild)
    NthLastChild, // also :last-child
    NthOfType,
    NthLastOfType,
    Not,
    Is, // also :where(), which differs only in specificity
    Has,
};

struct ComplexSelector;

struct PseudoClassTest {
    PseudoClass Kind = PseudoClass::Root;
    PositionRule Position;
    // The list of ":not()", ":is()", ":has()" (relative selectors) and of "An+B of S".
    std::vector<ComplexSelector> Arguments;
};

// A type or "*" and what qualifies it: "div.teaser[data-x]:first-child".
struct CompoundSelector {
    // In lower case; empty for any element.
    std::string Tag;
    std::vector<std::string> Ids;
    std::vector<std::string> Classes;
    std::vector<AttributeTest> Attributes;
    std::vector<PseudoClassTest> PseudoClasses;
    // Of every compound but the first; of the first too in ":has()".
    Combinator Relation = Combinator::Descendant;
};

// Compounds joined by combinators, leftmost first.
struct ComplexSelector {
    std::vector<CompoundSelector> Compounds;
};

// A comma-separated list of CSS selectors as a browser's developer tools take them: type
// selectors and "*", "#id", ".class", attribute selectors with every operator, either quote,
// escapes and the "i" and "s" flags, the combinators " ", ">", "+" and "~", and the structural
// pseudo-classes (":root", ":empty", the ":nth-...", ":first-...", ":last-..." and ":only-..."
// ones, ":not()", ":is()", ":where()", ":has()"). What only a drawn page has (":hover",
// "::before") is refused. A list of white space only holds no selector. Error, when not empty,
// says what is wrong and where; Selectors is then empty.
struct SelectorList {
    std::vector<ComplexSelector> Selectors;
    std::string Error;

    bool Empty() const { return Selectors.empty(); }
};

SelectorList ParseSelectorList(std::string_view text);

// What is wrong with a selector list, empty when nothing is: a list is refused where it is typed.
std::string SelectorListError(std::string_view text);

} // namespace zelmox
