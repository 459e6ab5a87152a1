// The names the learned "Leave out" proposals give to elements.
#include "core/filters/StableSelector.h"

#include "core/html/ParsedPage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

// The element marked with data-t, found without recursion.
const GumboNode* Marked(const GumboNode* root) {
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) {
            continue;
        }
        const GumboVector& children =
            node->type == GUMBO_NODE_ELEMENT ? node->v.element.children : node->v.document.children;
        if (node->type == GUMBO_NODE_ELEMENT &&
            gumbo_get_attribute(&node->v.element.attributes, "data-t") != nullptr) {
            return node;
        }
        for (unsigned int i = 0; i < children.length; ++i) {
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }
    return nullptr;
}

TEST(StableSelectorTest, NamesByIdClassesOrPlaceAsABrowserReadsThem) {
    const struct {
        const char* page;
        const char* expected;
    } cases[] = {
        {"<div id=clock class=c data-t>x</div>", "#clock"},
        {"<div class=\"teaser  box\" data-t>x</div>", "div.teaser.box"},
        {"<div id=\"a:b\" data-t>x</div>", "#a\\:b"},
        {"<div id=\"1st\" data-t>x</div>", "#\\31 st"},
        {"<span class=\"-x 2col\" data-t>x</span>", "span.-x.\\32 col"},
        {"<div id=\"two words\" class=w data-t>x</div>", "div.w"},
        {"text<p>a</p><!-- c --><aside data-t>x</aside>", "body > aside:nth-child(2)"},
        {"<div id=main><p>x</p><ul><li>a</li><li data-t>b</li></ul></div>",
         "#main > ul:nth-child(2) > li:nth-child(2)"},
        {"<div><div><div><div><div><div><p data-t>deep</p></div></div></div></div></div></div>",
         ""},
        {"<div><div><div><div><div><p data-t>deep</p></div></div></div></div></div>",
         "body > div:nth-child(1) > div:nth-child(1) > div:nth-child(1) > div:nth-child(1) > "
         "div:nth-child(1) > p:nth-child(1)"},
        {"<body data-t><p>all</p></body>", ""},
    };
    for (const auto& c : cases) {
        const ParsedPage page(c.page, {});
        const GumboNode* node = Marked(page.Root());
        ASSERT_NE(node, nullptr) << c.page;
        EXPECT_EQ(StableSelector(node), c.expected) << c.page;
    }
}

} // namespace
} // namespace zelmox
