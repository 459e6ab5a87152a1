#pragma once

#include "core/filters/SelectorList.h"

#include <gumbo.h>
#include <vector>

namespace zelmox {

// The elements below root (root included) that match some selector of the list, each once, in
// document order. The list must have parsed.
std::vector<const GumboNode*> MatchingElements(const GumboNode* root, const SelectorList& list);

} // namespace zelmox
