#pragma once

#include <gumbo.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmox::test {

// The elements of a parsed page as a browser's document holds them, in document order. A
// template's contents belong to a fragment of their own there, so they are not among them.
class DocumentElements {
public:
    explicit DocumentElements(const GumboNode* root);

    const std::vector<const GumboNode*>& All() const { return all_; }
    std::vector<std::string> Names() const;

    // The element's place in All(), or -1 for an element inside a template's contents.
    int PlaceOf(const GumboNode* element) const;

    // The element's parent, when that is an element (the root's is the document).
    static const GumboNode* ParentElement(const GumboNode* element);
    // The elements among the element's children, in order.
    static std::vector<const GumboNode*> ChildElements(const GumboNode* element);
    // The element's name in lower case, as the DOM's localName has it.
    static std::string NameOf(const GumboNode* element);
    // The value of an attribute, or nullptr when the element has none of that name.
    static const char* Attribute(const GumboNode* element, std::string_view name);

private:
    std::vector<const GumboNode*> all_;
    std::unordered_map<const GumboNode*, int> places_;
};

} // namespace zelmox::test
