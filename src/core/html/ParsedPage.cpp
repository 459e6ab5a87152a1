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
const GumboOptions& TextOnlyOptions() {
    static const GumboOptions options = [] {
        GumboOptions textOnly = kGumboDefaultOptions;
        textOnly.max_errors = 0;
        return textOnly;
    }();
    return options;
}

} // namespace

void ParsedPage::TreeFree::operator()(GumboOutput* output) const {
    gumbo_destroy_output(&TextOnlyOptions(), output);
}

ParsedPage::ParsedPage(std::string_view page, std::string_view headerCharset)
    : bounded_(BoundMarkup(PageAsUtf8(page, headerCharset))),
      tree_(gumbo_parse_with_options(&TextOnlyOptions(), bounded_.Markup.data(),
                                     bounded_.Markup.size())),
      maxLines_(std::max(MinimumLines, page.size() / PageBytesPerLine)) {}

} // namespace zelmox
