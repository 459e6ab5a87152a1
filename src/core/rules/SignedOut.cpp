#include "core/rules/SignedOut.h"

#include "core/base/LineText.h"
#include "core/filters/LineCollector.h"
#include "core/filters/SelectorList.h"
#include "core/filters/SelectorMatcher.h"
#include "core/html/PageCharset.h"
#include "core/html/ParsedPage.h"
#include "core/rules/Digest.h"

#include <array>
#include <memory>
#include <re2/re2.h>

namespace zelmox {

namespace {

// The most characters of the Must contain text a failure reason quotes.
constexpr std::size_t MaxQuotedCharacters = 100;
// How far into a file without a Content-Type the start of its markup is looked for.
constexpr std::size_t MaxSniffedBytes = 1445;

constexpr std::string_view Blanks = "\t\n\f\r ";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    return first == std::string_view::npos
               ? std::string_view()
               : text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// A file read from disk comes without a Content-Type: it is taken for HTML when it begins as a
// browser's sniffing recognises HTML, a tag it names followed by a blank or ">".
bool BeginsAsHtml(std::string_view content) {
    static constexpr std::array<std::string_view, 17> Openings = {"<!doctype html",
                                                                  "<html",
                                                                  "<head",
                                                                  "<script",
                                                                  "<iframe",
                                                                  "<h1",
                                                                  "<div",
                                                                  "<font",
                                                                  "<table",
                                                                  "<a",
                                                                  "<style",
                                                                  "<title",
                                                                  "<b",
                                                                  "<body",
                                                                  "<br",
                                                                  "<p",
                                                                  "<!--"};
    std::string_view start = content.substr(0, MaxSniffedBytes);
    if (start.starts_with("\xEF\xBB\xBF")) {
        start.remove_prefix(3);
    }
    const std::string lowered = AsciiLower(Trimmed(start));
    for (const std::string_view opening : Openings) {
        const std::string_view after =
            std::string_view(lowered).substr(std::min(opening.size(), lowered.size()));
        if (lowered.starts_with(opening) &&
            (opening == "<!--" || after.starts_with(' ') || after.starts_with('>'))) {
            return true;
        }
    }
    return false;
}

// The media type of a Content-Type header value says whether a page is HTML; without one, its
// first bytes do.
bool IsHtml(std::string_view content, std::string_view contentType) {
    const std::string media = AsciiLower(Trimmed(contentType.substr(0, contentType.find(';'))));
    if (media.empty()) {
        return BeginsAsHtml(content);
    }
    return media == "text/html" || media == "application/xhtml+xml";
}

// The text's words as a pattern that matches them with any blanks between them, letter case
// aside; empty when the text holds no word.
std::string WordsPattern(std::string_view text) {
    const std::string utf8 = IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
    std::string pattern;
    std::size_t at = 0;
    while ((at = utf8.find_first_not_of(Blanks, at)) != std::string::npos) {
        const std::size_t end = std::min(utf8.find_first_of(Blanks, at), utf8.size());
        if (!pattern.empty()) {
            // A no-break space shows as a blank too.
            pattern += R"([\s\p{Zs}]+)";
        }
        pattern += RE2::QuoteMeta(std::string_view(utf8).substr(at, end - at));
        at = end;
    }
    return pattern;
}

// A fetched page as the check reads it: parsed once, when first asked, for both questions.
class PageReading {
public:
    PageReading(std::string_view content, std::string_view contentType)
        : content_(content), charset_(ContentTypeCharset(contentType)),
          html_(IsHtml(content, contentType)) {}

    bool ShowsPasswordField() {
        // The type attribute is matched without regard to ASCII letter case, as a browser reads
        // it.
        static const SelectorList PasswordFields = ParseSelectorList("input[type=password i]");
        return html_ && !MatchingElements(Parsed().Root(), PasswordFields).empty();
    }

    bool ShowsText(std::string_view text) {
        const std::string pattern = WordsPattern(text);
        if (pattern.empty()) {
            return true;
        }
        RE2::Options options;
        options.set_case_sensitive(false);
        options.set_log_errors(false);
        const RE2 words(pattern, options);
        return words.ok() && RE2::PartialMatch(ShownText(), words);
    }

private:
    // An HTML page's visible text, as VisibleLines reads it; any other content's text.
    std::string ShownText() {
        if (!html_) {
            return PageAsUtf8(content_, charset_);
        }
        std::string text;
        for (const std::string& line : CollectLines(Parsed().Root(), Parsed().MaxLines()).Text) {
            text += line;
            text += '\n';
        }
        return text;
    }

    const ParsedPage& Parsed() {
        if (parsed_ == nullptr) {
            parsed_ = std::make_unique<ParsedPage>(content_, charset_);
        }
        return *parsed_;
    }

    std::string_view content_;
    std::string charset_;
    bool html_;
    std::unique_ptr<ParsedPage> parsed_;
};

} // namespace

bool ShowsPasswordField(std::string_view content, std::string_view contentType) {
    return PageReading(content, contentType).ShowsPasswordField();
}

bool PageShowsText(std::string_view content, std::string_view contentType, std::string_view text) {
    return PageReading(content, contentType).ShowsText(text);
}

std::string NotOnPageReason(std::string_view text) {
    const std::string oneLine = ControlsToSpaces(text);
    const std::string_view cut = FirstCharacters(oneLine, MaxQuotedCharacters);
    return "'" + std::string(cut) + (cut.size() < oneLine.size() ? "…" : "") +
           "' is not on the page";
}

std::string SignedOutFailure(const SignInSigns& signs, std::string_view content,
                             std::string_view contentType, const LastKeptPage& lastKept) {
    PageReading page(content, contentType);
    if (signs.HasSession && page.ShowsPasswordField()) {
        // The kept version is read in the charset the page has now: a site keeps its charset.
        const std::optional<std::string> before = lastKept();
        if (before && !ShowsPasswordField(*before, contentType)) {
            return SignedOutReason;
        }
    }
    if (!page.ShowsText(signs.MustContain)) {
        return NotOnPageReason(signs.MustContain);
    }
    return {};
}

} // namespace zelmox
