#include "core/filters/SelectorMatcher.h"

#include "core/filters/ElementChoice.h"

namespace zelmox {

std::vector<const GumboNode*> MatchingElements(const GumboNode* root, const SelectorList& list) {
    const ElementChoice choice(root, list, {});
    std::vector<const GumboNode*> found;
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
            node->type != GUMBO_NODE_TEMPLATE) {
            continue;
        }
        if (node->type != GUMBO_NODE_DOCUMENT && choice.IsRegion(node)) {
            found.push_back(node);
        }
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT
                                          ? node->v.document.children
                                          : node->v.element.children;
        for (unsigned i = children.length; i > 0; --i) {
            pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
    return found;
}

} // namespace zelmox
