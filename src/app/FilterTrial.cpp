#include "app/FilterTrial.h"

#include "app/FetchAndWait.h"
#include "core/base/LineText.h"
#include "core/filters/ChangingParts.h"
#include "core/html/PageCharset.h"

#include <ostream>

namespace zelmox {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
// learn found filters, but with them the loads still differ: a watch would report a change at
// every scan.
constexpr int ExitChangesRemain = 3;

std::string_view Bytes(const QByteArray& content) {
    return {content.constData(), static_cast<std::size_t>(content.size())};
}

std::string HeaderCharset(const FetchResult& result) {
    return ContentTypeCharset(result.ContentType.toStdString());
}

// A proposal is taken from the page's text, which a terminal must never obey; escapes would
// change what the line means when pasted, so a control character (the visible text holds none)
// becomes a space.
void PrintOption(std::ostream& out, const char* option, const std::string& value) {
    out << option << ' ' << ShellQuoted(ControlsToSpaces(value)) << '\n';
}

} // namespace

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

FilterTrial::FilterTrial(const CliArguments& arguments, const ContentSources& sources,
                         std::ostream& out, std::ostream& err)
    : arguments_(arguments), source_(sources.For(QByteArray::fromStdString(arguments.Address),
                                                 arguments.Render, arguments.Session)),
      out_(out), err_(err) {}

void FilterTrial::ReportFailure(const std::string& reason) {
    err_ << EscapeControls(arguments_.Address) << ": " << EscapeControls(reason) << '\n';
}

bool FilterTrial::Fetch(FetchResult& result) {
    result = FetchAndWait(source_, arguments_.Address);
    if (!result.Ok) {
        ReportFailure(result.Reason.toStdString());
    }
    return result.Ok;
}

int FilterTrial::Text() {
    FetchResult fetched;
    if (!Fetch(fetched)) {
        return ExitFailure;
    }
    const FilteredText text = FilteredVisibleText(Bytes(fetched.Content), HeaderCharset(fetched),
                                                  arguments_.Address, arguments_.Filters);
    if (!text.Failure.empty()) {
        ReportFailure(text.Failure);
        return ExitFailure;
    }
    // The lines of the text hold no line end: each is escaped on its own.
    std::string_view rest = text.Text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        out_ << EscapeControls(rest.substr(0, end)) << '\n';
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return ExitOk;
}

int FilterTrial::Learn() {
    std::vector<std::string> loads;
    std::string charset;
    for (int i = 0; i < arguments_.Fetches; ++i) {
        if (i > 0) {
            WaitSeconds(arguments_.WaitSeconds);
        }
        FetchResult fetched;
        if (!Fetch(fetched)) {
            return ExitFailure;
        }
        if (i == 0) {
            charset = HeaderCharset(fetched);
            // Loads the filters give no text of have nothing to compare.
            const FilteredText first = FilteredVisibleText(Bytes(fetched.Content), charset,
                                                           arguments_.Address, arguments_.Filters);
            if (!first.Failure.empty()) {
                ReportFailure(first.Failure);
                return ExitFailure;
            }
        }
        loads.push_back(fetched.Content.toStdString());
    }
    const FilterProposals proposals =
        FindChangingParts(loads, charset, arguments_.Address, arguments_.Filters);
    for (const std::string& selector : proposals.Exclude) {
        PrintOption(out_, "--exclude", selector);
    }
    for (const std::string& pattern : proposals.Ignore) {
        PrintOption(out_, "--ignore", pattern);
    }
    if (!proposals.Settled) {
        err_ << "Some changes remain with these filters: the loads still differ in these lines:\n";
        for (const std::string& line : proposals.Differing) {
            err_ << "  " << EscapeControls(line) << '\n';
        }
        return ExitChangesRemain;
    }
    return ExitOk;
}

} // namespace zelmox
