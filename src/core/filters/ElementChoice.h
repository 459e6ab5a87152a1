#pragma once

#include "core/filters/SelectorList.h"

#include <gumbo.h>
#include <unordered_set>

namespace zelmox {

// The elements of a parsed page that a region list and a left-out list pick among those that show
// (SelectorMatcher matches them, in time linear in the elements and the lists' compounds).
class ElementChoice {
public:
    // Both lists must have parsed; an empty list picks nothing.
    ElementChoice(const GumboNode* root, const SelectorList& region, const SelectorList& exclude);

    bool HasRegion() const { return hasRegion_; }
    // Whether some element that shows matched the region list.
    bool RegionFound() const { return !regions_.empty(); }
    bool ExclusionFound() const { return !excluded_.empty(); }
    bool IsRegion(const GumboNode* element) const { return regions_.contains(element); }
    bool IsExcluded(const GumboNode* element) const { return excluded_.contains(element); }

private:
    bool hasRegion_;
    std::unordered_set<const GumboNode*> regions_;
    std::unordered_set<const GumboNode*> excluded_;
};

} // namespace zelmox
