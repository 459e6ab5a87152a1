#pragma once

#include "core/list/Watch.h"

#include <gumbo.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

class ParsedPage;

// What a watch narrows its page's visible text to (TWatch says how).
struct TextFilters {
    std::string Region;
    std::string Exclude;
    std::vector<std::string> Ignore;
    bool LinkTargets = false;

    bool operator==(const TextFilters&) const = default;
};

TextFilters FiltersOf(const TWatch& watch);

// Why a watch's filters give no text. A region that matches nothing is a failure, not an empty
// text: the page may be one the server serves in its stead, an error page say.
inline constexpr const char* RegionNotFoundReason = "region not found";
// Where a bound of the parser changed a page (too deep, too dense, attributes past all measure),
// a selector that finds nothing may have missed what the page holds, and the reason says so: a
// region that is not found, or a left-out list that leaves nothing out.
inline constexpr const char* PageCutReason =
    " (some of the page's markup was left out: it nests too deep or holds too much)";
inline constexpr const char* ExcludedNotFoundReason = "nothing to leave out found";

// What is wrong with the filters (a list edited by hand may hold anything), in the words a failed
// scan records; empty when nothing is.
std::string FiltersError(const TextFilters& filters);

// A page's visible text (VisibleLines), narrowed by filters: only the text of the region's
// elements, in document order; none of the elements left out; each link's target after its text
// when asked, resolved against the page's address; the matches of the ignore patterns taken out of
// each line, and lines left empty dropped.
class FilteredPage {
public:
    // With noteHolders, the elements that hold each line are noted (Holders()).
    FilteredPage(std::string_view page, std::string_view headerCharset, std::string_view address,
                 const TextFilters& filters, bool noteHolders = false);
    ~FilteredPage();
    FilteredPage(const FilteredPage&) = delete;
    FilteredPage& operator=(const FilteredPage&) = delete;

    // Why the filters give no text; empty when they do.
    const std::string& Failure() const { return failure_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    // For each line, the innermost elements that hold all of it, innermost first; they live as
    // long as this object.
    const std::vector<std::vector<const GumboNode*>>& Holders() const { return holders_; }
    // The lines joined by "\n".
    std::string Text() const;

private:
    std::unique_ptr<ParsedPage> parsed_;
    std::string failure_;
    std::vector<std::string> lines_;
    std::vector<std::vector<const GumboNode*>> holders_;
};

struct FilteredText {
    std::string Text;
    // Empty when the filters gave the text.
    std::string Failure;
};

// The text a watch of the visible-text rule compares, and what the command line and the
// differences view show of a page: FilteredPage's lines joined by "\n".
FilteredText FilteredVisibleText(std::string_view page, std::string_view headerCharset,
                                 std::string_view address, const TextFilters& filters);

} // namespace zelmox
