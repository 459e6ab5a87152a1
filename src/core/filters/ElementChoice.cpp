#include "core/filters/ElementChoice.h"

#include "core/filters/ElementIndex.h"
#include "core/filters/SelectorMatcher.h"
#include "core/filters/TextLayout.h"

namespace zelmox {

ElementChoice::ElementChoice(const GumboNode* root, const SelectorList& region,
                             const SelectorList& exclude)
    : hasRegion_(!region.Empty()) {
    if (region.Empty() && exclude.Empty()) {
        return;
    }
    const ElementIndex index(root);
    const SelectorMatcher matcher(index);
    const SelectorMatcher::Marks regions = matcher.Matches(region.Selectors);
    const SelectorMatcher::Marks excluded = matcher.Matches(exclude.Selectors);
    // Only elements that show count: what is left out goes with all it holds, regions too, and
    // nothing inside a hidden element (a script, a template) shows.
    for (std::uint32_t e = 0; e < index.Size();) {
        const GumboNode* node = index.Node(e);
        const bool shows = node->type == GUMBO_NODE_ELEMENT && !HidesText(node->v.element.tag);
        if (excluded[e]) {
            excluded_.insert(node);
        } else if (shows) {
            if (regions[e]) {
                regions_.insert(node);
            }
            ++e;
            continue;
        }
        e = index.SubtreeEnd(e);
    }
}

} // namespace zelmox
