#pragma once

#include "core/html/GumboArena.h"
#include "core/html/HtmlNesting.h"

#include <gumbo.h>
#include <memory>
#include <string>
#include <string_view>

namespace zelmox {

// A page as its text is read from it: decoded from its charset (PageAsUtf8), rewritten within
// the bounds that keep parsing it linear (BoundMarkup) and parsed into a tree.
class ParsedPage {
public:
    ParsedPage(std::string_view page, std::string_view headerCharset);
    // The tree points into the page's text, which a move could put elsewhere.
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    const GumboNode* Root() const { return tree_->document; }
    // Whether the bounds changed the tree from what the page holds.
    bool Cut() const { return bounded_.Cut; }

    // The most lines its text is read into: past 4096 lines, or one line for every 8 bytes of a
    // larger page, the rest of the text joins the last line.
    std::size_t MaxLines() const { return maxLines_; }

private:
    // The tree points into the text, which therefore lives as long; the arena holds the tree.
    BoundedMarkup bounded_;
    std::unique_ptr<GumboArena> arena_;
    const GumboOutput* tree_;
    std::size_t maxLines_;
};

} // namespace zelmox
