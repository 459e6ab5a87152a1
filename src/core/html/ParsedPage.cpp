#include "core/html/ParsedPage.h"

#include "core/html/HtmlNesting.h"
#include "core/html/PageCharset.h"

#include <algorithm>

namespace zelmox {

namespace {

// Every line costs a record of its own, larger than a short line's text.
constexpr std::size_t PageBytesPerLine = 8;
constexpr std::size_t MinimumLines = 4096;

// The parser's error list copies its stack of open elements at every error; only the text is
// wanted here.
GumboOptions TextOnlyOptions(GumboArena& arena) {
    GumboOptions textOnly = kGumboDefaultOptions;
    textOnly.max_errors = 0;
    return arena.Options(textOnly);
}

} // namespace

ParsedPage::ParsedPage(std::string_view page, std::string_view headerCharset)
    : bounded_(BoundMarkup(PageAsUtf8(page, headerCharset))),
      arena_(std::make_unique<GumboArena>()), tree_([this] {
          const GumboOptions options = TextOnlyOptions(*arena_);
          return gumbo_parse_with_options(&options, bounded_.Markup.data(), bounded_.Markup.size());
      }()),
      maxLines_(std::max(MinimumLines, page.size() / PageBytesPerLine)) {}

} // namespace zelmox
