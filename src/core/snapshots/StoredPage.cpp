/*
 * Puts a <base href> into a stored page so that its relative addresses resolve against the site it
 * came from. Tags are matched in an upper-cased copy, so the search ignores case, and the address
 * is escaped for a double-quoted attribute.
 */
#include "core/snapshots/StoredPage.h"

#include "core/rules/Digest.h"

#include <cctype>

namespace zelmox {

namespace {

// Where the tag "<name" (not a longer name) starts in the upper-cased page, or npos.
std::size_t FindTag(const std::string& upper, std::string_view name, std::size_t limit) {
    // A hit at or past limit ends the search. "<HEADER" does not match "<HEAD", because the name
    // must be followed by '>', '/', whitespace or the end of the page.
    for (std::size_t at = upper.find(name); at != std::string::npos && at < limit;
         at = upper.find(name, at + 1)) {
        const std::size_t next = at + name.size();
        if (next == upper.size() || upper[next] == '>' || upper[next] == '/' ||
            std::isspace(static_cast<unsigned char>(upper[next])) != 0) {
            return at;
        }
    }
    return std::string::npos;
}

std::string AttributeText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string WithBaseAddress(std::string_view page, std::string_view baseAddress) {
    const std::string upper = AsciiUpper(page);
    // A <base> anywhere in the page leaves it unchanged.
    if (baseAddress.empty() || FindTag(upper, "<BASE", upper.size()) != std::string::npos) {
        return std::string(page);
    }
    // After the opening <head>, else <html>, else a leading doctype, else at the very start.
    const std::size_t body = FindTag(upper, "<BODY", upper.size());
    std::size_t insert = 0;
    // Tags are only sought before <BODY, or in the whole page when there is none, and a tag with
    // no '>' after it is passed over. For "<html><head>x", <HEAD is at 6 and its '>' at 11, so the
    // base goes in at offset 12.
    for (const std::string_view tag : {"<HEAD", "<HTML", "<!DOCTYPE"}) {
        const std::size_t at = FindTag(upper, tag, body);
        const std::size_t close = at == std::string::npos ? at : upper.find('>', at);
        if (close != std::string::npos) {
            insert = close + 1;
            break;
        }
    }
    std::string shown(page.substr(0, insert));
    shown += "<base href=\"" + AttributeText(baseAddress) + "\">";
    shown += page.substr(insert);
    return shown;
}

} // namespace zelmox
