#pragma once

#include "core/filters/ElementIndex.h"
#include "core/filters/SelectorList.h"

#include <cstdint>
#include <gumbo.h>
#include <vector>

namespace zelmox {

// Which elements of a page match selectors, found for all elements at once: one pass over the
// elements for each compound of a selector (nested ones included), each element asked of its
// relations through the index in constant time. So matching takes time linear in the elements
// times the compounds, whatever the depth of the page or the combinators; ":has()" too, which is
// answered from the descendants' and later siblings' results rather than by a search.
class SelectorMatcher {
public:
    using Marks = std::vector<std::uint8_t>;

    explicit SelectorMatcher(const ElementIndex& index) : index_(index) {}

    // For each element of the index, whether some selector of the list matches it.
    Marks Matches(const std::vector<ComplexSelector>& list) const;

private:
    struct Prepared;

    Marks Complex(const ComplexSelector& selector) const;
    Marks Relative(const ComplexSelector& selector) const;
    // Marks the elements that fit a compound, of those marked in candidates.
    Marks Fitting(const CompoundSelector& compound, Marks candidates) const;
    bool Fits(std::uint32_t element, const CompoundSelector& compound,
              const Prepared& prepared) const;
    Marks Reached(const Marks& from, Combinator relation) const;
    Marks Reaching(const Marks& to, Combinator relation) const;

    const ElementIndex& index_;
};

// The elements below root (root included) that match some selector of the list, each once, in
// document order. The list must have parsed.
std::vector<const GumboNode*> MatchingElements(const GumboNode* root, const SelectorList& list);

} // namespace zelmox
