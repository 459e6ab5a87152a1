/*
 * Parses selector lists through SelectorReader and tests whether a position falls on some An+B.
 */
#include "core/filters/SelectorList.h"

#include "core/filters/SelectorReader.h"

namespace zelmox {

bool PositionRule::Matches(long position) const {
    if (A == 0) {
        return position == B;
    }
    const long steps = position - B;
    // With A=-1 and B=3, positions 3, 2 and 1 match (n = 0, 1, 2) and position 4 gives n = -1.
    return steps % A == 0 && steps / A >= 0;
}

SelectorList ParseSelectorList(std::string_view text) {
    return SelectorReader(text).Read();
}

std::string SelectorListError(std::string_view text) {
    return ParseSelectorList(text).Error;
}

} // namespace zelmox
