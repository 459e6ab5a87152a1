/*
 * Numbers a parsed page's elements in document order in one walk with a stack of its own,
 * recording parent, siblings and where each element's descendants end, then counts positions among
 * siblings and among same-type siblings in a second pass over each sibling chain. Known HTML tags
 * keep gumbo's tag number as their type; every other name gets a number past GUMBO_TAG_LAST on
 * first sight, which TypesOf later looks up. The counting pass needs every type already numbered,
 * so it runs only after the walk.
 */
#include "core/filters/ElementIndex.h"

#include "core/rules/Digest.h"

namespace zelmox {

namespace {

// The page node keeps its children in a field of its own; elements and templates share the element
// one.
const GumboVector& ChildrenOf(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

// A type of svg or MathML: a page's tag names hold no NUL (a parser reads it as U+FFFD), so that
// these keys are apart from those of HTML elements.
std::string ForeignTypeKey(GumboNamespaceEnum space, std::string_view name) {
    // Starts with a NUL and the namespace's number as a digit, then the name, so one name in two
    // namespaces gives two different keys.
    std::string key{'\0', static_cast<char>('0' + space)};
    key += name;
    return key;
}

// Templates count as elements so selectors can match them, though their contents are never walked.
bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

} // namespace

ElementIndex::ElementIndex(const GumboNode* root) {
    // Quirks mode is read from the document node reached by climbing from root, so an index built
    // on a subtree still knows it.
    const GumboNode* document = root;
    while (document->parent != nullptr) {
        document = document->parent;
    }
    quirks_ = document->type == GUMBO_NODE_DOCUMENT &&
              document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;

    // Where the walk stands in the children of an open element (or of the page).
    struct Open {
        const GumboNode* Node;
        std::uint32_t Element;
        unsigned NextChild = 0;
        std::uint32_t LastChild = None;
        std::uint32_t Children = 0;
    };
    std::vector<Open> open;
    std::vector<std::uint32_t> firstChildren;
    if (IsElement(root)) {
        // A root that is itself an element is numbered 0 as an only child; its End is set when the
        // walk leaves it.
        places_.push_back(
            {.Node = root, .End = 1, .Child = 1, .Siblings = 1, .Type = TypeOfNode(root)});
        firstChildren.push_back(None);
        open.push_back({root, 0});
    } else {
        open.push_back({root, None});
    }
    std::vector<std::uint32_t> topLevel;
    while (!open.empty()) {
        Open& parent = open.back();
        // Template contents are not walked: a browser keeps them apart.
        const GumboVector& children = parent.Node->type == GUMBO_NODE_TEMPLATE
                                          ? GumboVector{nullptr, 0, 0}
                                          : ChildrenOf(parent.Node);
        // Elements are numbered when first reached, so when one is left all its descendants were
        // numbered right after it and Size() is one past the last.
        if (parent.NextChild == children.length) {
            if (parent.Element != None) {
                places_[parent.Element].End = Size();
            }
            open.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[parent.NextChild++]);
        // Text, comments and whitespace get no number.
        if (!IsElement(child)) {
            continue;
        }
        const std::uint32_t element = Size();
        places_.push_back({.Node = child,
                           .Parent = parent.Element,
                           .Previous = parent.LastChild,
                           .Child = ++parent.Children,
                           .Type = TypeOfNode(child)});
        firstChildren.push_back(None);
        if (parent.LastChild != None) {
            places_[parent.LastChild].Next = element;
        } else if (parent.Element != None) {
            firstChildren[parent.Element] = element;
        } else {
            topLevel.push_back(element);
        }
        // Every update through parent comes before the push, since growing open may move its
        // entries and leave parent dangling.
        parent.LastChild = element;
        open.push_back({child, element});
    }
    // Sized after the walk, when every type has its number.
    std::vector<std::uint32_t> ofType(GUMBO_TAG_LAST + 1 + otherTypes_.size(), 0);
    if (!topLevel.empty()) {
        CountAlike(topLevel.front(), ofType);
    }
    for (const std::uint32_t first : firstChildren) {
        if (first != None) {
            CountAlike(first, ofType);
        }
    }
}

// Numbers the siblings that start at first among those of their type, and tells each how many
// siblings and how many of its type it has.
// ofType counts by type and is left all zero again, so that one serves every parent.
void ElementIndex::CountAlike(std::uint32_t first, std::vector<std::uint32_t>& ofType) {
    std::uint32_t siblings = 0;
    for (std::uint32_t at = first; at != None; at = places_[at].Next) {
        places_[at].OfType = ++ofType[places_[at].Type];
        ++siblings;
    }
    // Totals are known only after the first pass: siblings p, div, p get OfType 1, 1, 2 and
    // OfTypeTotal 2, 1, 2.
    for (std::uint32_t at = first; at != None; at = places_[at].Next) {
        places_[at].Siblings = siblings;
        places_[at].OfTypeTotal = ofType[places_[at].Type];
    }
    for (std::uint32_t at = first; at != None; at = places_[at].Next) {
        ofType[places_[at].Type] = 0;
    }
}

std::uint32_t ElementIndex::TypeOfNode(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    const bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
    if (html && element.tag != GUMBO_TAG_UNKNOWN) {
        return element.tag;
    }
    GumboStringPiece name = element.original_tag;
    // Takes the bare name from the source text as written; elements the parser inserted have none
    // and fall back to gumbo's name for the tag.
    gumbo_tag_from_original_text(&name);
    std::string key = AsciiLower(std::string_view(name.data, name.length));
    if (key.empty()) {
        key = gumbo_normalized_tagname(element.tag);
    }
    if (!html) {
        key = ForeignTypeKey(element.tag_namespace, key);
    }
    const auto next = static_cast<std::uint32_t>(GUMBO_TAG_LAST + 1 + otherTypes_.size());
    // emplace keeps an existing entry, so <my-card> and <MY-CARD> both get the number first handed
    // out.
    return otherTypes_.emplace(std::move(key), next).first->second;
}

std::array<std::uint32_t, 3> ElementIndex::TypesOf(std::string_view name) const {
    const auto found = [this](const std::string& key) {
        const auto type = otherTypes_.find(key);
        return type == otherTypes_.end() ? None : type->second;
    };
    const GumboTag tag = gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size()));
    return {tag != GUMBO_TAG_UNKNOWN ? static_cast<std::uint32_t>(tag) : found(std::string(name)),
            found(ForeignTypeKey(GUMBO_NAMESPACE_SVG, name)),
            found(ForeignTypeKey(GUMBO_NAMESPACE_MATHML, name))};
}

long ElementIndex::LastChildPosition(std::uint32_t element) const {
    const Place& place = places_[element];
    // The second of five siblings: 5 - 2 + 1 = 4, fourth from the end.
    return static_cast<long>(place.Siblings) - place.Child + 1;
}

long ElementIndex::LastTypePosition(std::uint32_t element) const {
    const Place& place = places_[element];
    return static_cast<long>(place.OfTypeTotal) - place.OfType + 1;
}

bool ElementIndex::IsRoot(std::uint32_t element) const {
    const GumboNode* parent = places_[element].Node->parent;
    return parent != nullptr && parent->type == GUMBO_NODE_DOCUMENT;
}

bool ElementIndex::IsEmpty(std::uint32_t element) const {
    const GumboNode* node = places_[element].Node;
    // Template contents are not indexed, so a template counts as empty.
    if (node->type == GUMBO_NODE_TEMPLATE) {
        return true;
    }
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        // Any text, whitespace included, makes the element non-empty.
        if (static_cast<const GumboNode*>(children.data[i])->type != GUMBO_NODE_COMMENT) {
            return false;
        }
    }
    return true;
}

} // namespace zelmox
