/*
 * Flattens a Gumbo parse tree into its elements in document order, the order a browser's
 * querySelectorAll reports them in. The constructor walks the tree once with an explicit stack and
 * fills two views: the element list and each element's index in it. Names and PlaceOf only read
 * what the constructor built. The static helpers read one node each and need no instance. Elements
 * inside a template's contents are never walked, so PlaceOf answers -1 for them.
 */
#include "DocumentElements.h"

#include <algorithm>

namespace zelmox::test {

namespace {

// Gumbo gives a template element a node type of its own, so both types count as elements here.
bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Lowers ASCII letters only and ignores the locale, so other bytes, including UTF-8 lead bytes,
// pass through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

DocumentElements::DocumentElements(const GumboNode* root) {
    // A stack rather than recursion, so deep markup cannot exhaust the call stack.
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (IsElement(node)) {
            // The place is the index the element is about to take in all_, so the map and the list
            // always agree.
            places_.emplace(node, static_cast<int>(all_.size()));
            all_.push_back(node);
            // The template is listed but its children are not walked: in a browser they sit in a
            // separate fragment.
            if (node->type == GUMBO_NODE_TEMPLATE) {
                continue;
            }
        }
        // Text, comment and whitespace nodes have nothing to walk; the document node is not listed
        // but its children are walked.
        if (node->type != GUMBO_NODE_DOCUMENT && !IsElement(node)) {
            continue;
        }
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        // Children are pushed last to first so the first child is popped next, giving pre-order.
        // With body holding p then div, p and everything inside it come before div. Counting down
        // from length with i - 1 avoids unsigned wrap-around at zero.
        for (unsigned i = children.length; i > 0; --i) {
            pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
}

std::vector<std::string> DocumentElements::Names() const {
    std::vector<std::string> names;
    names.reserve(all_.size());
    std::transform(all_.begin(), all_.end(), std::back_inserter(names), &NameOf);
    return names;
}

int DocumentElements::PlaceOf(const GumboNode* element) const {
    const auto found = places_.find(element);
    // Answers -1 for any node not recorded by the constructor, which includes the contents of
    // templates.
    return found == places_.end() ? -1 : found->second;
}

const GumboNode* DocumentElements::ParentElement(const GumboNode* element) {
    const GumboNode* parent = element->parent;
    // The html element's parent is the document node, so it gets nullptr.
    return parent != nullptr && IsElement(parent) ? parent : nullptr;
}

std::vector<const GumboNode*> DocumentElements::ChildElements(const GumboNode* element) {
    std::vector<const GumboNode*> children;
    const GumboVector& nodes = element->v.element.children;
    // Keeps the children's order and skips text and comments, so indexes here count only element
    // siblings.
    for (unsigned i = 0; i < nodes.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(nodes.data[i]);
        if (IsElement(child)) {
            children.push_back(child);
        }
    }
    return children;
}

std::string DocumentElements::NameOf(const GumboNode* element) {
    const GumboElement& data = element->v.element;
    std::string name;
    // A known tag takes Gumbo's normalized name. For an unknown tag, gumbo_tag_from_original_text
    // trims the original text down to the bare name, which keeps the author's case, so the
    // lowering below is needed.
    if (data.tag != GUMBO_TAG_UNKNOWN) {
        name = gumbo_normalized_tagname(data.tag);
    } else {
        GumboStringPiece tag = data.original_tag;
        gumbo_tag_from_original_text(&tag);
        name.assign(tag.data, tag.length);
    }
    std::transform(name.begin(), name.end(), name.begin(), &Lower);
    return name;
}

const char* DocumentElements::Attribute(const GumboNode* element, std::string_view name) {
    const GumboVector& attributes = element->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        // Exact, case-sensitive comparison; the first attribute with that name wins.
        if (name == attribute->name) {
            return attribute->value;
        }
    }
    return nullptr;
}

} // namespace zelmox::test
