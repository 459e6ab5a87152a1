#include "core/filters/StableSelector.h"

#include <string_view>
#include <vector>

namespace zelmox {

namespace {

// A path longer than this names the page's layout rather than the element: a template's change
// elsewhere would move it.
constexpr int LongestPath = 6;

constexpr const char* Blanks = " \t\n\f\r";

bool IsNameByte(unsigned char c, bool first) {
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    const bool digit = c >= '0' && c <= '9';
    return letter || c == '_' || c >= 0x80 || (!first && (digit || c == '-'));
}

// A CSS identifier for the name: a character that would end or change it escaped, a leading digit
// as its code point ("\31 23" for "123").
std::string Identifier(std::string_view name) {
    std::string escaped;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool first = i == 0 || (i == 1 && name[0] == '-');
        if (IsNameByte(c, first) || (i == 0 && c == '-' && name.size() > 1)) {
            escaped += static_cast<char>(c);
        } else if ((c >= '0' && c <= '9') || c < 0x20 || c == 0x7f) {
            static constexpr char Hex[] = "0123456789abcdef";
            escaped += '\\';
            if (c >= 0x10) {
                escaped += Hex[c >> 4];
            }
            escaped += Hex[c & 0xf];
            escaped += ' ';
        } else {
            escaped += '\\';
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(Blanks, at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(Blanks, start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// Ids and classes are escaped, so that only a step of a place holds this as written.
constexpr std::string_view PlaceStep = ":nth-child(";

bool IsElement(const GumboNode* node) {
    return node != nullptr && node->type == GUMBO_NODE_ELEMENT;
}

std::string_view TagName(const GumboNode* node) {
    return gumbo_normalized_tagname(node->v.element.tag);
}

// "#main" for an element with one id, else empty.
std::string ById(const GumboNode* node) {
    const GumboAttribute* id = gumbo_get_attribute(&node->v.element.attributes, "id");
    const std::string_view value = id != nullptr ? id->value : "";
    if (value.empty() || value.find_first_of(Blanks) != std::string_view::npos) {
        return {};
    }
    return "#" + Identifier(value);
}

std::string ByClasses(const GumboNode* node) {
    const GumboAttribute* classes = gumbo_get_attribute(&node->v.element.attributes, "class");
    if (classes == nullptr || Words(classes->value).empty()) {
        return {};
    }
    std::string selector(TagName(node));
    for (const std::string_view name : Words(classes->value)) {
        selector += "." + Identifier(name);
    }
    return selector;
}

// Its place among the elements of its parent, from 1.
std::size_t ElementIndex(const GumboNode* node) {
    const GumboNode* parent = node->parent;
    const GumboVector& children = parent->type == GUMBO_NODE_ELEMENT ? parent->v.element.children
                                                                     : parent->v.document.children;
    std::size_t index = 1;
    for (unsigned int i = 0; i < node->index_within_parent && i < children.length; ++i) {
        index += IsElement(static_cast<const GumboNode*>(children.data[i])) ? 1 : 0;
    }
    return index;
}

// An svg or MathML element's name is matched in the letter case of the page's tree, which the
// parser's name of its tag does not keep.
bool IsAnchorless(const GumboNode* node) {
    const GumboTag tag = node->v.element.tag;
    return tag == GUMBO_TAG_HTML || tag == GUMBO_TAG_BODY || tag == GUMBO_TAG_UNKNOWN ||
           node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML;
}

std::string ByPlace(const GumboNode* node) {
    std::string path;
    for (int steps = 0; steps < LongestPath; ++steps) {
        const std::string step = std::string(TagName(node)) + std::string(PlaceStep) +
                                 std::to_string(ElementIndex(node)) + ")";
        path = path.empty() ? step : step + " > " + path;
        node = node->parent;
        if (!IsElement(node) || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML) {
            return {};
        }
        if (node->v.element.tag == GUMBO_TAG_BODY) {
            return "body > " + path;
        }
        if (const std::string id = ById(node); !id.empty()) {
            return id + " > " + path;
        }
    }
    return {};
}

} // namespace

std::string StableSelector(const GumboNode* node) {
    if (!IsElement(node) || IsAnchorless(node)) {
        return {};
    }
    if (std::string id = ById(node); !id.empty()) {
        return id;
    }
    if (std::string classes = ByClasses(node); !classes.empty()) {
        return classes;
    }
    return ByPlace(node);
}

bool IsByPlace(std::string_view selector) {
    return selector.find(PlaceStep) != std::string_view::npos;
}

} // namespace zelmox
