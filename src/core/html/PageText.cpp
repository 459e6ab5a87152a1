/*
 * Finds a page's title and meta description by a case-blind search for fixed markers, with no
 * parsing, and returns views into the page's own bytes.
 */
#include "core/html/PageText.h"

#include <algorithm>

namespace zelmox {

namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Where the upper-case marker first occurs in the content, in any letter case; npos when nowhere.
std::size_t FindAnyCase(std::string_view content, std::string_view marker) {
    // Only the content's bytes are raised to upper case, so a marker holding any lower-case letter
    // would never match.
    const auto found = std::search(content.begin(), content.end(), marker.begin(), marker.end(),
                                   [](char a, char b) { return AsciiUpper(a) == b; });
    return found == content.end() ? std::string_view::npos
                                  : static_cast<std::size_t>(found - content.begin());
}

} // namespace

std::string_view GetPageTitle(std::string_view content) {
    static constexpr std::string_view open = "<TITLE>";
    static constexpr std::string_view close = "</TITLE>";
    const std::size_t start = FindAnyCase(content, open);
    // The end tag is searched from the page's start, not after the start tag, so a "</TITLE>"
    // before the first "<TITLE>" gives an empty title.
    const std::size_t end = FindAnyCase(content, close);
    if (start == std::string_view::npos || end == std::string_view::npos ||
        end <= start + open.size()) {
        return {};
    }
    // For "<title>Hi</title>": start 0, end 9, which gives substr(7, 2), "Hi".
    return content.substr(start + open.size(), end - start - open.size());
}

std::string_view GetMetaDescription(std::string_view content) {
    static constexpr std::string_view marker = "<META NAME=\"DESCRIPTION\" CONTENT=\"";
    const std::size_t found = FindAnyCase(content, marker);
    if (found == std::string_view::npos) {
        return {};
    }
    const std::size_t start = found + marker.size();
    // With no closing quote, find gives npos and substr clamps the count, so the rest of the page
    // is returned.
    return content.substr(start, content.find('"', start) - start);
}

} // namespace zelmox
