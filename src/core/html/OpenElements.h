#pragma once

#include <gumbo.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmox {

// The elements a parser holds open while it reads a page, as far as the tags alone tell: never
// fewer than the parser holds, so that a bound on them bounds the parser's nesting. An end tag
// ends an element only where a parser's would; one that ends nothing changes nothing.
class OpenElements {
public:
    struct Element {
        std::string Name;
        GumboTag Tag = GUMBO_TAG_UNKNOWN;
        // Whether it counts towards the nesting bound: "<div/>" opens a <div> all the same, but
        // pages write it believing it does not.
        bool Counted = true;
        // For a formatting element kept with its attributes, what reopening it costs a parser
        // (ReopenedFormatting); zero for any other.
        std::size_t ReopenUnits = 0;
        GumboNamespaceEnum Namespace = GUMBO_NAMESPACE_HTML;
        // Whether what it holds is read as svg or MathML, where no element's contents are raw
        // text and "<x/>" ends the element it starts; an svg <foreignObject> holds HTML.
        bool HoldsForeign = false;
    };

    explicit OpenElements(int maxDepth) : maxDepth_(maxDepth) {}

    // Whether one more element may open: counted ones up to the bound, others up to as many
    // again.
    bool HasRoomFor(bool counted) const;
    void Open(Element element);
    // What the end tag of the element ends: a formatting element or a form alone (a parser may
    // keep what was opened inside), any other element with everything opened inside it; in svg
    // or MathML the innermost foreign element of its name. False when it ends nothing.
    bool Close(const std::string& name, GumboTag tag);

    bool InSelect() const { return selects_ > 0; }
    bool InForeign() const { return !elements_.empty() && elements_.back().HoldsForeign; }
    // The namespace of what a start tag opens here, with whether it holds svg or MathML in turn.
    std::pair<GumboNamespaceEnum, bool> Opening(GumboTag tag) const;
    // The open elements, the outermost first.
    const std::vector<Element>& Elements() const { return elements_; }

private:
    std::size_t Match(const std::string& name, GumboTag tag) const;
    std::size_t ForeignMatch(const std::string& name) const;
    void Remove(std::size_t from, std::size_t to);

    int maxDepth_;
    int counted_ = 0;
    int selects_ = 0;
    std::vector<Element> elements_;
};

} // namespace zelmox
