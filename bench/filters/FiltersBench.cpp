// Selector matching on a large page, timed against reading the page's visible text, and whether
// the last element of the page is found. Run by hand:
//   build/bench/filters/filters_bench [FILE...]
//
// Without files the page is a generated reference site of about 10 MB (sections of headings,
// paragraphs with classed links and formatting, code, tables); with files, each is read as it is
// (the documentation under /usr/share/doc serves). The target: matching takes no longer than
// reading the visible text, and the last element is found.
#include "BestOf.h"
#include "core/filters/SelectorList.h"
#include "core/filters/SelectorMatcher.h"
#include "core/filters/VisibleText.h"
#include "core/html/ParsedPage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using zelmox::bench::BestOf;

// Builds or reads a page, then times reading its visible text and, separately, parsing it alone.
// It then times each of a fixed set of selector lists matched against one parse of the page. Each
// timing is the best of Runs runs, and each selector's time is printed beside its ratio to the
// visible-text time. The element the universal selector lists last shows whether a selector
// reached the end of the page.
constexpr std::size_t GeneratedBytes = 10 * 1024 * 1024;
constexpr int Runs = 3;

std::string ReferencePage() {
    std::string page = "<!DOCTYPE html><html><head><title>Reference</title></head><body>"
                       "<nav class=toc><ul><li><a href=#s0>Start</a></li></ul></nav>"
                       "<main id=apicontent>\n";
    // A section adds well under 4 KiB, so the appends that end past 10 MiB fit in the reserved
    // space.
    page.reserve(GeneratedBytes + 4096);
    for (int section = 0; page.size() < GeneratedBytes; ++section) {
        const std::string n = std::to_string(section);
        page += "<section class=api id=s" + n + "><h3 class=signature><code>fs.call" + n +
                "(path[, options])</code></h3>\n<ul class=args><li><code>path</code> "
                "<a href=#types class=type>&lt;string&gt;</a></li><li><code>options</code> "
                "<a href=#types class=type>&lt;Object&gt;</a></li></ul>\n";
        for (int p = 0; p < 3; ++p) {
            page += "<p class=text>Reads the entry <em>asynchronously</em> and calls back with "
                    "<a class=ref href=/api/errors.html#e" +
                    n + ">an error</a> or the <strong class=val>contents</strong> it found.</p>\n";
        }
        page += "<pre class=example><code class=lang-js><span class=k>const</span> data = "
                "<span class=f>read</span>(<span class=s>'file'</span>);</code></pre>\n"
                "<table class=versions><tr><th>Version</th><th>Changes</th></tr><tr><td>v" +
                n + ".0</td><td>Added.</td></tr></table></section>\n";
    }
    // The footer closes main, so its paragraph is the last element opened in the page.
    return page + "<footer id=last class=bottom><p>End of the reference</p></footer></main>"
                  "</body></html>\n";
}

void Measure(const std::string& name, const std::string& page) {
    // The result is thrown away; only the time counts.
    const double textMs = BestOf(Runs, [&] { zelmox::VisibleLines(page); });
    // Parsed once here for matching; the timed parse below builds and discards its own copy.
    const zelmox::ParsedPage parsed(page, "utf-8");
    const double parseMs = BestOf(Runs, [&] { const zelmox::ParsedPage again(page, "utf-8"); });
    std::printf("%s: %.1f MB, visible text %.0f ms (of which parsing %.0f ms)%s\n", name.c_str(),
                static_cast<double>(page.size()) / 1e6, textMs, parseMs,
                parsed.Cut() ? ", markup cut by the parser's bounds" : ", parsed whole");
    // The last node listed for the universal selector serves as the page's last element in the
    // check printed for each list.
    const GumboNode* const lastElement =
        zelmox::MatchingElements(parsed.Root(), zelmox::ParseSelectorList("*")).back();
    // The lists range from plain type and id selectors to combinators, structural pseudo-classes
    // and :has, :is and :where.
    const char* const lists[] = {
        "#apicontent, h3, p, pre, table",
        "body :last-child",
        "main > :last-child",
        "#last, footer.bottom p",
        "section.api > p.text a.ref[href$='1']",
        "section:nth-child(2n+1) h3 + ul li:first-child code",
        "table tr:nth-last-of-type(1) td:not(:first-child)",
        "section:has(> pre span.s) ~ section:last-of-type",
        ":is(nav, footer) :where(a, p):only-child",
    };
    for (const char* text : lists) {
        const zelmox::SelectorList list = zelmox::ParseSelectorList(text);
        std::size_t found = 0;
        const GumboNode* last = nullptr;
        // found and last keep the figures of the final run.
        const double matchMs = BestOf(Runs, [&] {
            const std::vector<const GumboNode*> nodes =
                zelmox::MatchingElements(parsed.Root(), list);
            found = nodes.size();
            last = nodes.empty() ? nullptr : nodes.back();
        });
        // The ratio to the visible-text time is the measure; the target is at most 1.
        std::printf("  %-55s %7.0f ms %6.2fx text  %7zu found%s\n", text, matchMs, matchMs / textMs,
                    found, last == lastElement ? ", the page's last element among them" : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Measure("generated reference page", ReferencePage());
    }
    for (int i = 1; i < argc; ++i) {
        const std::string page = zelmox::ReadWholeFile(argv[i]);
        // An unreadable file and an empty file both end the run with status 1, even after earlier
        // files were measured.
        if (page.empty()) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        Measure(argv[i], page);
    }
    return 0;
}
