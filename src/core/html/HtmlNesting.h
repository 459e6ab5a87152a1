#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmox {

// How deep elements may nest in a page that is parsed for its text. Browsers build no deeper
// trees either; past it the parser's work grows with the square of the depth, so that a page of
// twenty thousand open <div>s alone took seconds and gigabytes.
inline constexpr int MaxNesting = 512;

// The most of a tag that the parser is given; attributes past it are left out, as are those past
// MarkupToken::MaxAttributes (the parser's work grows with the square of their number). Real
// pages stay far below both.
inline constexpr std::size_t MaxTagLength = 1 << 20;

// The markup the parser is given whole, in units of about one element each (an element, an
// attribute, a text, and each formatting element a parser reopens for it): one unit for every
// BytesPerMarkupUnit bytes of page, and no fewer than MinimumMarkupUnits. Ordinary pages, even
// dense ones, spend far less; past it the rest is reduced to its text.
inline constexpr std::size_t BytesPerMarkupUnit = 6;
inline constexpr std::size_t MinimumMarkupUnits = 1 << 14;
std::size_t MarkupUnits(std::size_t pageBytes);

struct BoundedMarkup {
    std::string Markup;
    // Whether a bound changed what the parser builds: an element left out or without some of its
    // attributes, or the rest reduced to text. Selectors may then miss what the page holds.
    bool Cut = false;
};

// The page as the parser is given it, rewritten in one pass that is linear in the page, so that
// parsing it is linear in time and memory too. A page that stays within the bounds comes back
// unchanged.
// - Tags that would nest elements deeper than maxDepth are left out, their text kept. Tags of
//   elements that have no end (<br>), or that a parser ends by itself (<p>, <li>, a table's rows
//   and cells), do not count, nor does "<div/>" up to as many again; an end tag counts only when
//   it ends an element that is open. The contents of script and style are passed over as they
//   are.
// - Comments are left out (neither the text nor a selector reads them); the doctype is kept.
// - A tag keeps its first attributes that fit in MaxTagLength bytes. Formatting tags (<b>,
//   <font>) keep theirs while what a parser would reopen stays within MaxReopenUnits.
// - Inside svg and MathML no element's contents are raw text, and "<x/>" opens nothing.
// - Past the budget of markup (MarkupUnits), the rest is reduced to what its visible text is
//   made of (TextOnlyMarkup), so that no page costs the parser more elements than its size
//   allows.
BoundedMarkup BoundMarkup(std::string_view page, int maxDepth = MaxNesting);

} // namespace zelmox
