#pragma once

#include <gumbo.h>
#include <string>
#include <string_view>

namespace zelmox {

// What an element's tags do to the elements a parser holds open.
enum class TagRole {
    // An element with no contents and no end (<br>, <img>).
    Void,
    // An element that a parser ends by itself when a sibling starts: <p>, <li>, a table's rows
    // and cells.
    EndsItself,
    // html, head and body, which a parser makes once and never nests.
    Root,
    // An element whose contents are raw text up to its end tag (<script>, <style>, <textarea>).
    RawText,
    // <plaintext>: everything after it is text.
    PlainText,
    // Any other element, open until its end.
    Nests,
};

// A tag name as a parser compares it: ASCII letters in lower case, cut to a length no known
// name reaches.
std::string LowerTagName(std::string_view name);

// The element a lower-case tag name names; GUMBO_TAG_UNKNOWN for names of no HTML element.
GumboTag TagOf(const std::string& lowerName);

TagRole RoleOf(GumboTag tag);

// Formatting elements, which a parser reopens after a block closed them.
bool IsFormatting(GumboTag tag);

// Elements at which a parser stops looking for an element that an end tag of no special element
// names.
bool IsSpecial(GumboTag tag);

// Elements past which no end tag reaches an element opened before them.
bool BoundsScope(GumboTag tag);

bool IsHeading(GumboTag tag);

// Inside svg or MathML, the start tags at which a parser leaves it for HTML again (<p>, <div>,
// <b>). "<font>" does only with some attributes and is not among them: taking svg for HTML
// where the parser does not could hide tags inside what is taken for raw text.
bool LeavesForeign(GumboTag tag);

// Elements of svg and MathML whose contents a parser reads as HTML (<foreignObject>, <mi>).
bool HoldsHtml(GumboTag tag);

} // namespace zelmox
