/*
 * Keeps running totals of what a parser may reopen: units for elements with attributes, the open
 * link's cost, and bare elements up to three per tag.
 */
#include "core/html/ReopenedFormatting.h"

#include "core/html/HtmlTagRoles.h"

#include <algorithm>

namespace zelmox {

namespace {

// A parser keeps at most three alike formatting elements to reopen, and one link.
constexpr int AlikeReopened = 3;
constexpr std::size_t TagBytesPerUnit = 128;

} // namespace

std::size_t ReopenedFormatting::UnitsOf(GumboTag tag, const MarkupToken& token) {
    if (!IsFormatting(tag) || token.AttributeCount == 0) {
        return 0;
    }
    // <b class=x id=y> under 128 bytes costs 1 + 2 + 0 = 3 units.
    return 1 + token.AttributeCount + token.Source.size() / TagBytesPerUnit;
}

bool ReopenedFormatting::Affords(GumboTag tag, std::size_t units) const {
    return tag == GUMBO_TAG_A || withAttributes_ + units <= MaxReopenUnits;
}

void ReopenedFormatting::Opened(GumboTag tag, std::size_t units) {
    if (tag == GUMBO_TAG_A) {
        // A bare link still costs one, and a new link replaces the earlier link's cost.
        link_ = std::max<std::size_t>(units, 1);
    } else if (units > 0) {
        withAttributes_ += units;
    } else if (bareOpen_[tag]++ < AlikeReopened) {
        ++bare_;
    }
}

void ReopenedFormatting::Ended(const OpenElements::Element& element) {
    if (!IsFormatting(element.Tag)) {
        return;
    }
    if (element.Tag == GUMBO_TAG_A) {
        link_ = 0;
    } else if (element.ReopenUnits > 0) {
        withAttributes_ -= element.ReopenUnits;
    } else if (bareOpen_[element.Tag] > 0 && --bareOpen_[element.Tag] < AlikeReopened) {
        --bare_;
    }
}

} // namespace zelmox
