#pragma once

#include "app/CliArguments.h"
#include "scan/ContentFetch.h"

#include <iosfwd>
#include <string>

namespace zelmox {

// The commands that try the visible-text filters on a page before a watch keeps them: text shows
// what they leave of the page, learn proposes filters for what changes from one load to the next.
// Neither touches a list or a snapshot.
class FilterTrial {
public:
    // With --render the page comes from the rendering source, when there is one.
    FilterTrial(const CliArguments& arguments, const ContentSources& sources, std::ostream& out,
                std::ostream& err);

    int Text();
    int Learn();

private:
    // Fetches the page; false, with its reason on standard error, when it failed.
    bool Fetch(FetchResult& result);
    // Writes "<address>: <reason>" on standard error.
    void ReportFailure(const std::string& reason);

    const CliArguments& arguments_;
    ContentSource& source_;
    std::ostream& out_;
    std::ostream& err_;
};

// The text as one word of a POSIX shell: in single quotes, a ' written as '\''.
std::string ShellQuoted(const std::string& text);

} // namespace zelmox
