#pragma once

#include <gumbo.h>
#include <string>
#include <string_view>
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
    };

    explicit OpenElements(int maxDepth) : maxDepth_(maxDepth) {}

    // Whether one more element may open: counted ones up to the bound, others up to as many
    // again.
    bool HasRoomFor(bool counted) const;
    void Open(std::string name, GumboTag tag, bool counted, std::size_t reopenUnits = 0);
    // What the end tag of the element ends: a formatting element or a form alone (a parser may
    // keep what was opened inside), any other element with everything opened inside it. False
    // when it ends nothing.
    bool Close(const std::string& name, GumboTag tag);

    bool InSelect() const { return selects_ > 0; }
    // The open elements, the outermost first.
    const std::vector<Element>& Elements() const { return elements_; }

private:
    std::size_t Match(const std::string& name, GumboTag tag) const;
    void Remove(std::size_t from, std::size_t to);

    int maxDepth_;
    int counted_ = 0;
    int selects_ = 0;
    std::vector<Element> elements_;
};

} // namespace zelmox
