#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmox {

// How deep elements may nest in a page that is parsed for its text. Browsers build no deeper
// trees either; past it the parser's work grows with the square of the depth, so that a page of
// twenty thousand open <div>s alone took seconds and gigabytes.
inline constexpr int MaxNesting = 512;

// The most of a tag that the parser is given; attributes past it are left out. (A tag keeps at
// most MarkupToken::MaxAttributes attributes too: the parser's work grows with the square of
// their number.)
inline constexpr std::size_t MaxTagLength = 2048;

// The most markup, in units of about one element each, that the parser is given of any page:
// past it, and past one unit for every 64 bytes of a page larger than an ordinary one, the rest
// is reduced to its text.
inline constexpr std::size_t MaxWholeMarkup = 20000;

// The page as the parser is given it, rewritten in one pass that is linear in the page, so that
// parsing it is linear in time and memory too. A small page that stays within the bounds comes
// back unchanged but for the attributes of formatting tags.
// - Tags that would nest elements deeper than maxDepth are left out, their text kept. Tags of
//   elements that have no end (<br>), or that a parser ends by itself (<p>, <li>, a table's rows
//   and cells), do not count, nor does "<div/>" up to as many again; an end tag counts only when
//   it ends an element that is open. Comments and the contents of script and style are passed
//   over as they are.
// - A tag keeps its first attributes that fit in MaxTagLength bytes. Formatting
//   tags (<b>, <font>) keep none and links their href, so that a parser holds few alike to reopen.
// - <svg>, <math>, <frameset> and <frame> tags are left out: their contents are read as HTML.
// - Past the budget of markup (MaxWholeMarkup), the rest is reduced to what its visible text is
//   made of (TextOnlyMarkup), so that no page costs the parser more than a bounded number of
//   elements.
std::string WithNestingBounded(std::string_view page, int maxDepth = MaxNesting);

} // namespace zelmox
