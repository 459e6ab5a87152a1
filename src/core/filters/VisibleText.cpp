/*
 * Joins page parsing to line collection, and reads files whole.
 */
#include "core/filters/VisibleText.h"

#include "core/filters/LineCollector.h"
#include "core/html/ParsedPage.h"

#include <fstream>
#include <iterator>

namespace zelmox {

std::vector<std::string> VisibleLines(std::string_view page, std::string_view headerCharset) {
    const ParsedPage parsed(page, headerCharset);
    // The parsed page sets the cap on lines, which keeps the count bounded by the page's size.
    return CollectLines(parsed.Root(), parsed.MaxLines()).Text;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives no bytes, so the result is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace zelmox
