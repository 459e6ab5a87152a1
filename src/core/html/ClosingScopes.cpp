/*
 * Keeps a stack of open scopes and a count of the tables on it. Each scope holds the tag of an
 * element that ends what it holds, plus the blocks opened while it was innermost. Start and End
 * are called in page order for each tag. They push and pop scopes and report, through EndThrough,
 * whether ending a scope cut short a block still open inside it. Drops uses the table count to
 * tell table parts that stand outside any table.
 */
#include "core/html/ClosingScopes.h"

#include "core/filters/TextLayout.h"

namespace zelmox {

namespace {

// Deeper than any page nests them; past it, more are not followed.
constexpr std::size_t MaxScopes = 256;

bool EndsWhatItHolds(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_MARQUEE:
    case GUMBO_TAG_TABLE:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ClosingScopes::Start(GumboTag tag) {
    if (Drops(tag)) {
        return false;
    }
    // The cell before is ended before the new scope is pushed; for "<td><p>a<td>" the second <td>
    // finds the first with one open block and returns true.
    const bool ended = (IsCell(tag) || tag == GUMBO_TAG_TR) && EndCell();
    if (OpensBlock(tag) && !scopes_.empty()) {
        ++scopes_.back().OpenBlocks;
    }
    // Past MaxScopes a tag is not followed, so the stack stays bounded.
    if (EndsWhatItHolds(tag) && scopes_.size() < MaxScopes) {
        scopes_.push_back({tag});
        tables_ += tag == GUMBO_TAG_TABLE ? 1 : 0;
    }
    return ended;
}

bool ClosingScopes::End(GumboTag tag) {
    bool ended = false;
    if (IsCell(tag) || tag == GUMBO_TAG_TR) {
        ended = EndCell();
    } else if (EndsWhatItHolds(tag)) {
        // Searched from the innermost, so an end tag ends the nearest open scope of its tag with
        // all inside it; with none open nothing changes.
        for (std::size_t i = scopes_.size(); i-- > 0;) {
            if (scopes_[i].Tag == tag) {
                ended = EndThrough(i);
                break;
            }
        }
    }
    // The count is kept from going below zero when an end tag's start was counted in a scope since
    // ended.
    if (OpensBlock(tag) && !scopes_.empty() && scopes_.back().OpenBlocks > 0) {
        --scopes_.back().OpenBlocks;
    }
    return ended;
}

bool ClosingScopes::Drops(GumboTag tag) const {
    switch (tag) {
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
        return tables_ == 0;
    default:
        return false;
    }
}

// Ends the innermost cell of the innermost table, with what is open inside it.
bool ClosingScopes::EndCell() {
    for (std::size_t i = scopes_.size(); i-- > 0;) {
        if (IsCell(scopes_[i].Tag)) {
            return EndThrough(i);
        }
        // A table stops the search, so a row of a nested table never ends a cell of an outer one.
        if (scopes_[i].Tag == GUMBO_TAG_TABLE) {
            return false;
        }
    }
    return false;
}

// Ends the scope at the index and all inside it; whether a block was left open in any.
bool ClosingScopes::EndThrough(std::size_t index) {
    bool blockOpen = false;
    for (std::size_t i = index; i < scopes_.size(); ++i) {
        blockOpen = blockOpen || scopes_[i].OpenBlocks > 0;
        tables_ -= scopes_[i].Tag == GUMBO_TAG_TABLE ? 1 : 0;
    }
    scopes_.resize(index);
    return blockOpen;
}

} // namespace zelmox
