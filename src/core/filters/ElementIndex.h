#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <gumbo.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmox {

// The elements of a parsed page numbered in document order, with what selectors ask of their
// place: parent, neighbouring siblings, position among siblings and among those of their type,
// and where their descendants end (they follow an element without a gap). Built once per page in
// one walk with a stack of its own, so that every question is answered in constant time.
// Template contents are a document of their own to a browser and are not among the elements.
class ElementIndex {
public:
    static constexpr std::uint32_t None = UINT32_MAX;

    explicit ElementIndex(const GumboNode* root);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(places_.size()); }
    const GumboNode* Node(std::uint32_t element) const { return places_[element].Node; }
    std::uint32_t Parent(std::uint32_t element) const { return places_[element].Parent; }
    std::uint32_t PreviousSibling(std::uint32_t element) const { return places_[element].Previous; }
    std::uint32_t NextSibling(std::uint32_t element) const { return places_[element].Next; }
    // One past its last descendant.
    std::uint32_t SubtreeEnd(std::uint32_t element) const { return places_[element].End; }
    // Positions count from 1; "last" ones from the end.
    long ChildPosition(std::uint32_t element) const { return places_[element].Child; }
    long LastChildPosition(std::uint32_t element) const;
    long TypePosition(std::uint32_t element) const { return places_[element].OfType; }
    long LastTypePosition(std::uint32_t element) const;
    // Whether its parent is the page itself.
    bool IsRoot(std::uint32_t element) const;
    // Whether it holds neither elements nor text, comments aside.
    bool IsEmpty(std::uint32_t element) const;
    // Its type: equal for elements of one namespace and tag name, whatever its letter case.
    std::uint32_t Type(std::uint32_t element) const { return places_[element].Type; }
    // The types a tag name in lower case names, as a type selector in an HTML page names them:
    // those of HTML, svg ("foreignObject") and MathML; None where no element of the page has it.
    std::array<std::uint32_t, 3> TypesOf(std::string_view name) const;
    // Whether the page is read in quirks mode, where ids and classes match without case.
    bool Quirks() const { return quirks_; }

private:
    struct Place {
        const GumboNode* Node = nullptr;
        std::uint32_t Parent = None;
        std::uint32_t Previous = None;
        std::uint32_t Next = None;
        std::uint32_t End = 0;
        std::uint32_t Child = 0;
        std::uint32_t OfType = 0;
        // How many element children, and of its type among its siblings, its parent has.
        std::uint32_t Siblings = 0;
        std::uint32_t OfTypeTotal = 0;
        std::uint32_t Type = 0;
    };

    std::uint32_t TypeOfNode(const GumboNode* node);
    void CountAlike(std::uint32_t first, std::vector<std::uint32_t>& ofType);

    std::vector<Place> places_;
    // Tag names gumbo does not know (custom elements) and those of svg and MathML elements
    // (after a mark of their namespace), in lower case, by type past GUMBO_TAG_LAST.
    std::unordered_map<std::string, std::uint32_t> otherTypes_;
    bool quirks_ = false;
};

} // namespace zelmox
