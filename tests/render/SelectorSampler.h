#pragma once

#include "DocumentElements.h"
#include "SelectorProbe.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zelmox::test {

// Draws selectors of every kind Zelmox matches from what occurs in a page (its names, ids, classes,
// attributes and the places of its elements), so that most of them match something, with as many
// near misses (other case, other sibling, empty value) beside them. The same seed draws the same
// selectors.
class SelectorSampler {
public:
    SelectorSampler(const DocumentElements& elements, std::uint32_t seed);

    std::vector<SelectorProbe> Draw();

private:
    void Types();
    void Ids();
    void Classes();
    void Attributes();
    void AttributeMatches(const GumboNode* element, const GumboAttribute& attribute);
    void Escapes();
    void Combinators();
    void Positions();
    void Logic();
    void Has();
    void Lists();

    void Add(const std::string& kind, const std::string& selector);

    // A random element, and one that has what the predicate asks for (nullptr when none has).
    const GumboNode* AnyElement();
    template <typename Predicate> const GumboNode* ElementWhere(Predicate predicate);
    // A random element's compound: its name, or its name and one of its classes.
    std::string CompoundOf(const GumboNode* element);
    std::size_t Below(std::size_t bound);
    bool Coin();

    const DocumentElements& elements_;
    std::mt19937 random_;
    std::vector<SelectorProbe> probes_;
};

} // namespace zelmox::test
