// The parser's memory taken from an arena: the tree must be the one the system's allocator gives,
// whatever mix of small nodes, freed buffers and long texts the page makes.
#include "core/html/GumboArena.h"

#include <gtest/gtest.h>
#include <gumbo.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

// Every node's kind, name and text in document order, walked without recursion.
std::string Shape(const GumboNode* root) {
    std::string shape;
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            shape += "\"" + std::string(node->v.text.text) + "\"";
            continue;
        }
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        if (node->type != GUMBO_NODE_DOCUMENT) {
            shape += "<" + std::string(gumbo_normalized_tagname(node->v.element.tag));
            for (unsigned i = 0; i < node->v.element.attributes.length; ++i) {
                const auto* attribute =
                    static_cast<const GumboAttribute*>(node->v.element.attributes.data[i]);
                shape += " " + std::string(attribute->name) + "=" + attribute->value;
            }
            shape += ">";
        }
        for (unsigned i = children.length; i-- > 0;) {
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }
    return shape;
}

TEST(GumboArenaTest, ParsesTheTreeTheSystemsAllocatorGives) {
    std::string many = "<ul>";
    for (int i = 0; i < 5000; ++i) {
        many += "<li class=c" + std::to_string(i) + ">item " + std::to_string(i) + "</li>";
    }
    const std::string pages[] = {
        "<p>a<b>b<i>c</p>d</i>e",
        many + "</ul>",
        // Texts and attribute values whose buffers the parser doubles past every size class.
        "<p title=\"" + std::string(100000, 'v') + "\">" + std::string(300000, 't') + "</p>",
        "<table><tr><td>" + std::string(5000, 'x') + "<table><td>y</table>",
    };
    for (const std::string& page : pages) {
        GumboOutput* plain =
            gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
        const std::string expected = Shape(plain->document);
        gumbo_destroy_output(&kGumboDefaultOptions, plain);

        GumboArena arena;
        const GumboOptions options = arena.Options(kGumboDefaultOptions);
        const GumboOutput* inArena = gumbo_parse_with_options(&options, page.data(), page.size());
        EXPECT_TRUE(Shape(inArena->document) == expected) << page.substr(0, 40);
    }
}

} // namespace
} // namespace zelmox
