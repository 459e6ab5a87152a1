/*
 * Finds which elements of an ElementIndex match parsed selectors, one compound at a time, as a
 * byte per element (Marks) in index order. Matches ORs together the marks of each complex
 * selector. Complex walks compounds left to right, moving the previous marks across a combinator
 * with Reached and keeping what Fitting accepts; selectors of ":has()" go right to left through
 * Relative and Reaching and end at the anchors. Fitting prepares a compound's type ids, argument
 * marks and "of S" counts, then asks Fits of each candidate. Reached and Reaching rely on parents
 * and earlier siblings having smaller indices and on each subtree following its root without a
 * gap.
 */
#include "core/filters/SelectorMatcher.h"

#include "core/filters/AttributeMatch.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zelmox {

// What a compound asks of every element, worked out once before the pass over them.
struct SelectorMatcher::Prepared {
    // The types a type selector names (ElementIndex::TypesOf); none for "*".
    std::optional<std::array<std::uint32_t, 3>> Types;
    // For each pseudo-class in turn: the marks of its selector arguments, and for "An+B of S"
    // each element's position among its siblings that match S and how many of them there are.
    std::vector<Marks> Arguments;
    std::vector<std::vector<std::uint32_t>> Positions;
    std::vector<std::vector<std::uint32_t>> Totals;
};

// Starts with nothing marked, so an empty list matches no element; each selector's marks are ORed
// in.
SelectorMatcher::Marks SelectorMatcher::Matches(const std::vector<ComplexSelector>& list) const {
    Marks found(index_.Size(), 0);
    for (const ComplexSelector& selector : list) {
        const Marks marks = Complex(selector);
        std::transform(found.begin(), found.end(), marks.begin(), found.begin(),
                       [](std::uint8_t a, std::uint8_t b) { return a | b; });
    }
    return found;
}

// Left to right: each compound among the elements its predecessor's matches reach.
SelectorMatcher::Marks SelectorMatcher::Complex(const ComplexSelector& selector) const {
    // All ones, so the first compound is tested against every element.
    Marks marks(index_.Size(), 1);
    for (std::size_t i = 0; i < selector.Compounds.size(); ++i) {
        const CompoundSelector& compound = selector.Compounds[i];
        // For "ul > li": the first pass keeps the ul elements, Reached with Child marks their
        // children, and the second Fitting keeps the li among those.
        marks = Fitting(compound, i == 0 ? std::move(marks) : Reached(marks, compound.Relation));
    }
    return marks;
}

// A selector of ":has()", right to left: the elements from which its last compound's matches
// are reached through the whole chain.
SelectorMatcher::Marks SelectorMatcher::Relative(const ComplexSelector& selector) const {
    const std::vector<CompoundSelector>& compounds = selector.Compounds;
    Marks marks(index_.Size(), 1);
    // For ":has(> a b)": b is fitted among all elements, a among those with a marked descendant,
    // and the final Reaching with Child marks the elements that have such an a as a child.
    for (std::size_t i = compounds.size(); i-- > 0;) {
        marks = Fitting(compounds[i], i + 1 == compounds.size()
                                          ? std::move(marks)
                                          : Reaching(marks, compounds[i + 1].Relation));
    }
    return Reaching(marks, compounds.front().Relation);
}

SelectorMatcher::Marks SelectorMatcher::Fitting(const CompoundSelector& compound,
                                                Marks candidates) const {
    // No candidate left: returned as it is, skipping the preparation, whose nested ":has()" and
    // "of S" work would be wasted.
    if (std::none_of(candidates.begin(), candidates.end(), [](std::uint8_t m) { return m; })) {
        return candidates;
    }
    Prepared prepared;
    if (!compound.Tag.empty()) {
        prepared.Types = index_.TypesOf(compound.Tag);
        // Every slot is None, so the result is all zeros without asking Fits.
        if (std::ranges::count(*prepared.Types, ElementIndex::None) == 3) {
            return Marks(index_.Size(), 0);
        }
    }
    const std::uint32_t size = index_.Size();
    for (const PseudoClassTest& test : compound.PseudoClasses) {
        // One entry in each of the three vectors for every pseudo-class, argument-less ones
        // included, so that Fits finds a pseudo-class's data at the same index i.
        Marks& marks = prepared.Arguments.emplace_back();
        std::vector<std::uint32_t>& positions = prepared.Positions.emplace_back();
        std::vector<std::uint32_t>& totals = prepared.Totals.emplace_back();
        if (test.Arguments.empty()) {
            continue;
        }
        if (test.Kind == PseudoClass::Has) {
            marks.assign(size, 0);
            for (const ComplexSelector& selector : test.Arguments) {
                const Marks anchors = Relative(selector);
                std::transform(marks.begin(), marks.end(), anchors.begin(), marks.begin(),
                               [](std::uint8_t a, std::uint8_t b) { return a | b; });
            }
            continue;
        }
        // These marks serve ":not()", ":is()" and ":where()" directly; only child positions "of S"
        // need counting below.
        marks = Matches(test.Arguments);
        if (test.Kind != PseudoClass::NthChild && test.Kind != PseudoClass::NthLastChild) {
            continue;
        }
        // Counted per parent; the last slot stands for the page, the parent of the top level.
        std::vector<std::uint32_t> counts(static_cast<std::size_t>(size) + 1, 0);
        const auto slot = [this, size](std::uint32_t element) {
            const std::uint32_t parent = index_.Parent(element);
            return parent == ElementIndex::None ? size : parent;
        };
        positions.assign(size, 0);
        for (std::uint32_t e = 0; e < size; ++e) {
            // Numbered among matching siblings in index order: children c1, c2, c3 of one parent,
            // with c1 and c3 matching S, get 1, 0, 2.
            positions[e] = marks[e] ? ++counts[slot(e)] : 0;
        }
        totals.resize(size);
        // A second pass, since a parent's count is final only after all its children are seen; c1,
        // c2 and c3 above all get 2.
        for (std::uint32_t e = 0; e < size; ++e) {
            totals[e] = counts[slot(e)];
        }
    }
    for (std::uint32_t e = 0; e < size; ++e) {
        candidates[e] = candidates[e] && Fits(e, compound, prepared) ? 1 : 0;
    }
    return candidates;
}

bool SelectorMatcher::Fits(std::uint32_t e, const CompoundSelector& compound,
                           const Prepared& prepared) const {
    if (prepared.Types && std::ranges::count(*prepared.Types, index_.Type(e)) == 0) {
        return false;
    }
    const GumboElement& element = index_.Node(e)->v.element;
    if (!compound.Ids.empty()) {
        const char* id = AttributeOf(element, "id");
        // Every id must equal the element's one id attribute, so "#a#b" fits nothing unless a and
        // b compare the same.
        for (const std::string& wanted : compound.Ids) {
            if (id == nullptr || !SameValue(id, wanted, index_.Quirks())) {
                return false;
            }
        }
    }
    if (!compound.Classes.empty()) {
        const char* classes = AttributeOf(element, "class");
        for (const std::string& wanted : compound.Classes) {
            if (classes == nullptr || !HoldsWord(classes, wanted, index_.Quirks())) {
                return false;
            }
        }
    }
    for (const AttributeTest& test : compound.Attributes) {
        if (!AttributeMatches(element, test)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < compound.PseudoClasses.size(); ++i) {
        const PseudoClassTest& test = compound.PseudoClasses[i];
        const bool counted = !test.Arguments.empty();
        const Marks& marks = prepared.Arguments[i];
        bool fits = false;
        switch (test.Kind) {
        case PseudoClass::Root:
            fits = index_.IsRoot(e);
            break;
        case PseudoClass::Empty:
            fits = index_.IsEmpty(e);
            break;
        case PseudoClass::NthChild:
            // With "of S" the element must match S itself and is counted among matching siblings
            // only; otherwise its plain child position is used.
            fits = counted ? marks[e] && test.Position.Matches(prepared.Positions[i][e])
                           : test.Position.Matches(index_.ChildPosition(e));
            break;
        case PseudoClass::NthLastChild:
            // The position from the end is total minus position plus one: with 2 matching
            // siblings, the first one is 2nd from the end.
            fits = counted ? marks[e] &&
                                 test.Position.Matches(static_cast<long>(prepared.Totals[i][e]) -
                                                       prepared.Positions[i][e] + 1)
                           : test.Position.Matches(index_.LastChildPosition(e));
            break;
        case PseudoClass::NthOfType:
            fits = test.Position.Matches(index_.TypePosition(e));
            break;
        case PseudoClass::NthLastOfType:
            fits = test.Position.Matches(index_.LastTypePosition(e));
            break;
        case PseudoClass::Not:
            fits = !marks[e];
            break;
        case PseudoClass::Is:
        case PseudoClass::Has:
            fits = marks[e] != 0;
            break;
        }
        if (!fits) {
            return false;
        }
    }
    return true;
}

// The elements that stand in the relation to some marked element before them.
SelectorMatcher::Marks SelectorMatcher::Reached(const Marks& from, Combinator relation) const {
    const std::uint32_t size = index_.Size();
    Marks reached(size, 0);
    for (std::uint32_t e = 0; e < size; ++e) {
        const bool sibling =
            relation == Combinator::NextSibling || relation == Combinator::LaterSibling;
        // Sibling relations look at the previous sibling, the others at the parent; an element
        // without one is never reached.
        const std::uint32_t before = sibling ? index_.PreviousSibling(e) : index_.Parent(e);
        if (before == ElementIndex::None) {
            continue;
        }
        // Ancestors and earlier siblings come first, so that their own marks are known.
        const bool further =
            relation == Combinator::Descendant || relation == Combinator::LaterSibling;
        // Descendant and LaterSibling also inherit the reached mark of that parent or sibling,
        // carrying a match down every level or along every later sibling.
        reached[e] = from[before] || (further && reached[before]) ? 1 : 0;
    }
    return reached;
}

// The elements to which some marked element stands in the relation: marked descendants,
// children, next or later siblings.
SelectorMatcher::Marks SelectorMatcher::Reaching(const Marks& to, Combinator relation) const {
    const std::uint32_t size = index_.Size();
    Marks reaching(size, 0);
    switch (relation) {
    case Combinator::Descendant: {
        // How many marked elements come before each one; descendants follow without a gap.
        std::vector<std::uint32_t> before(static_cast<std::size_t>(size) + 1, 0);
        for (std::uint32_t e = 0; e < size; ++e) {
            // before[i] counts the marked elements among indices 0 to i-1.
            before[e + 1] = before[e] + (to[e] ? 1 : 0);
        }
        for (std::uint32_t e = 0; e < size; ++e) {
            // Counts marks from e+1 up to SubtreeEnd(e): for e=2 and SubtreeEnd 5, elements 3 and
            // 4, as before[5] minus before[3].
            reaching[e] = before[index_.SubtreeEnd(e)] > before[e + 1] ? 1 : 0;
        }
        break;
    }
    case Combinator::Child:
        for (std::uint32_t e = 0; e < size; ++e) {
            // A marked child marks its parent; top-level elements have no parent to mark.
            if (to[e] && index_.Parent(e) != ElementIndex::None) {
                reaching[index_.Parent(e)] = 1;
            }
        }
        break;
    case Combinator::NextSibling:
    case Combinator::LaterSibling:
        // Later siblings come later, so that their own marks are known going backwards.
        for (std::uint32_t e = size; e-- > 0;) {
            const std::uint32_t next = index_.NextSibling(e);
            // NextSibling needs the next sibling marked; LaterSibling also takes on the next
            // sibling's own reaching mark.
            reaching[e] =
                next != ElementIndex::None &&
                        (to[next] || (relation == Combinator::LaterSibling && reaching[next]))
                    ? 1
                    : 0;
        }
        break;
    }
    return reaching;
}

std::vector<const GumboNode*> MatchingElements(const GumboNode* root, const SelectorList& list) {
    // The index is built once per call, and its order gives the result in document order.
    const ElementIndex index(root);
    const SelectorMatcher::Marks marks = SelectorMatcher(index).Matches(list.Selectors);
    std::vector<const GumboNode*> found;
    for (std::uint32_t e = 0; e < index.Size(); ++e) {
        if (marks[e]) {
            found.push_back(index.Node(e));
        }
    }
    return found;
}

} // namespace zelmox
