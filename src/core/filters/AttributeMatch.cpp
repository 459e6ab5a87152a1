/*
 * Tests CSS attribute selectors against Gumbo elements. The test's operator picks how the
 * element's value is compared with the wanted value. Case folding comes from the test's flag or,
 * in Html mode, from a fixed list of attribute names. Only ASCII letters are folded.
 */
#include "core/filters/AttributeMatch.h"

#include <algorithm>
#include <array>

namespace zelmox {

namespace {

// The attributes whose values a browser compares without case in an HTML page when a selector
// sets no flag.
constexpr std::array<std::string_view, 46> CaselessValues{
    "accept",     "accept-charset", "align",     "alink",    "axis",     "bgcolor", "charset",
    "checked",    "clear",          "codetype",  "color",    "compact",  "declare", "defer",
    "dir",        "direction",      "disabled",  "enctype",  "face",     "frame",   "hreflang",
    "http-equiv", "lang",           "language",  "link",     "media",    "method",  "multiple",
    "nohref",     "noresize",       "noshade",   "nowrap",   "readonly", "rel",     "rev",
    "rules",      "scope",          "scrolling", "selected", "shape",    "target",  "text",
    "type",       "valign",         "valuetype", "vlink"};

// Only A to Z are folded; every other byte, including each byte of a UTF-8 character, compares as
// it is.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// std::search finds an empty part at the start, so an empty part counts as held; AttributeMatches
// rejects empty values before calling this.
bool Holds(std::string_view text, std::string_view part, bool ignoreCase) {
    if (!ignoreCase) {
        return text.find(part) != std::string_view::npos;
    }
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                   [](char x, char y) { return Lower(x) == Lower(y); });
    return found != text.end();
}

// Vertical tab is not among these, so it stays part of a word.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

bool SameValue(std::string_view a, std::string_view b, bool ignoreCase) {
    if (!ignoreCase) {
        return a == b;
    }
    // Sizes are compared first, since folding maps each byte to exactly one byte.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool HoldsWord(std::string_view list, std::string_view word, bool ignoreCase) {
    if (word.empty()) {
        return false;
    }
    std::size_t at = 0;
    // Each pass skips leading white space, then takes one word: in " a  b " the word "b" is found
    // on the second pass.
    while (at < list.size()) {
        while (at < list.size() && IsSpace(list[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < list.size() && !IsSpace(list[at])) {
            ++at;
        }
        // at > start skips the empty word a trailing run of white space would give.
        if (at > start && SameValue(list.substr(start, at - start), word, ignoreCase)) {
            return true;
        }
    }
    return false;
}

const char* AttributeOf(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute == nullptr ? nullptr : attribute->value;
}

bool AttributeMatches(const GumboElement& element, const AttributeTest& test) {
    const char* found = AttributeOf(element, test.Name.c_str());
    if (found == nullptr) {
        return false;
    }
    const std::string_view value = found;
    const std::string_view wanted = test.Value;
    // The name list is only consulted in Html mode, with test.Name compared exactly; any other
    // setting besides Insensitive keeps case.
    const bool ignoreCase =
        test.Case == ValueCase::Insensitive ||
        (test.Case == ValueCase::Html && std::find(CaselessValues.begin(), CaselessValues.end(),
                                                   test.Name) != CaselessValues.end());
    switch (test.Operator) {
    case AttributeOperator::Exists:
        return true;
    case AttributeOperator::Equals:
        return SameValue(value, wanted, ignoreCase);
    case AttributeOperator::Includes:
        // A wanted value holding white space can never be one word of a list, so it fails
        // outright.
        return std::none_of(wanted.begin(), wanted.end(), IsSpace) &&
               HoldsWord(value, wanted, ignoreCase);
    case AttributeOperator::DashMatch:
        // Wanted "en" matches "en" and "en-US", but not "english", whose character after "en" is
        // not a dash.
        return SameValue(value, wanted, ignoreCase) ||
               (value.size() > wanted.size() && value[wanted.size()] == '-' &&
                SameValue(value.substr(0, wanted.size()), wanted, ignoreCase));
    case AttributeOperator::Prefix:
        // An empty wanted value fails the prefix, suffix and substring tests.
        return !wanted.empty() && value.size() >= wanted.size() &&
               SameValue(value.substr(0, wanted.size()), wanted, ignoreCase);
    case AttributeOperator::Suffix:
        return !wanted.empty() && value.size() >= wanted.size() &&
               SameValue(value.substr(value.size() - wanted.size()), wanted, ignoreCase);
    case AttributeOperator::Substring:
        return !wanted.empty() && Holds(value, wanted, ignoreCase);
    }
    // Reached only for an operator value outside the listed cases.
    return false;
}

} // namespace zelmox
