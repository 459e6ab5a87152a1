/*
 * Copies a page, dropping the tags of elements nested deeper than maxDepth while keeping all text
 * and comments. Only elements that can hold others are counted: void and self-ending elements,
 * raw-text elements and tags ending in "/>" are copied uncounted. With maxDepth 2, in
 * "<div><div><div>x</div></div></div>" depth reaches 3, so the third "<div>" and the first
 * "</div>" are dropped while "x" stays.
 */
#include "core/HtmlNesting.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zelmox {

namespace {

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Stops at the first character that is not a letter or digit, so "DIV class" and "div>" both give
// "div".
std::string LowerName(std::string_view tag) {
    std::string name;
    for (const char c : tag) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            break;
        }
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// Elements that never hold others, or that a parser ends as soon as a sibling starts.
bool NestsNothing(const std::string& name) {
    static constexpr std::array<std::string_view, 31> Names = {
        "area",  "base",  "br",       "col",      "embed", "hr",  "img",  "input",
        "link",  "meta",  "param",    "source",   "track", "wbr", "p",    "li",
        "dt",    "dd",    "option",   "optgroup", "tr",    "td",  "th",   "tbody",
        "thead", "tfoot", "colgroup", "rb",       "rt",    "rp",  "frame"};
    return std::find(Names.begin(), Names.end(), name) != Names.end();
}

// Elements whose contents are text up to their end tag, whatever they look like.
bool HoldsRawText(const std::string& name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title" ||
           name == "xmp";
}

// Where the end tag of a raw-text element begins, or the end of the page.
std::size_t RawTextEnd(std::string_view page, std::size_t from, const std::string& name) {
    for (std::size_t at = page.find("</", from); at != std::string_view::npos;
         at = page.find("</", at + 2)) {
        // Takes one character past the name, so "</script>" gives "script" while "</scripts" gives
        // "scripts" and is passed over.
        if (LowerName(page.substr(at + 2, name.size() + 1)) == name) {
            return at;
        }
    }
    return page.size();
}

} // namespace

std::string WithNestingBounded(std::string_view page, int maxDepth) {
    std::string bounded;
    bounded.reserve(page.size());
    int depth = 0;
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t open = page.find('<', at);
        bounded.append(page.substr(at, open == std::string_view::npos ? open : open - at));
        if (open == std::string_view::npos) {
            break;
        }
        const std::string_view rest = page.substr(open);
        const bool comment = rest.starts_with("<!--");
        const bool endTag = rest.size() > 2 && rest[1] == '/' && IsLetter(rest[2]);
        const bool startTag = rest.size() > 1 && IsLetter(rest[1]);
        // A "<" that opens no comment or tag, such as "< " or "<3", is plain text and copied as it
        // is.
        if (!comment && !endTag && !startTag) {
            bounded += '<';
            at = open + 1;
            continue;
        }
        const std::size_t close = comment ? page.find("-->", open + 4) : page.find('>', open);
        const std::size_t end =
            close == std::string_view::npos ? page.size() : close + (comment ? 3 : 1);
        const std::string_view tag = page.substr(open, end - open);
        at = end;
        if (comment) {
            bounded.append(tag);
            continue;
        }
        const std::string name = LowerName(tag.substr(endTag ? 2 : 1));
        if (HoldsRawText(name) || NestsNothing(name) || (startTag && tag.ends_with("/>"))) {
            bounded.append(tag);
            // The contents of a raw-text element are copied unexamined up to its end tag, so a "<"
            // inside a script opens no tag; that end tag is then copied uncounted on the next
            // pass.
            if (startTag && HoldsRawText(name)) {
                const std::size_t textEnd = RawTextEnd(page, at, name);
                bounded.append(page.substr(at, textEnd - at));
                at = textEnd;
            }
            continue;
        }
        if (startTag) {
            ++depth;
        }
        if (depth <= maxDepth) {
            bounded.append(tag);
        }
        if (endTag) {
            // Checked after the copy, so for well-nested tags an end tag is dropped just when its
            // start tag was; a stray end tag cannot drive depth below zero.
            depth = std::max(0, depth - 1);
        }
    }
    return bounded;
}

} // namespace zelmox
