// The visible-text rule: what it alerts on and what it ignores, with and without filters, and
// how it fails when its filters cannot be applied.
#include "core/filters/FilteredText.h"
#include "core/rules/Digest.h"
#include "core/rules/ScanRules.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace zelmox {
namespace {

// One page of a site with the noise pages carry and the content they change.
struct SitePage {
    // Each field feeds one spot of Html(), so a case changes one field and checks whether a rule
    // notices. Extra is empty by default and is added after the price paragraph.
    std::string Stamp = "12:30:05";
    std::string Token = "a8f3c9";
    std::string Version = "1.4.2";
    std::string Session = "s-77121";
    std::string Teaser = "Read our story about owls";
    std::string Visitors = "10234";
    std::string Sentence = "The museum opens at nine.";
    std::string Extra;
    std::string Price = "12";
    std::string Target = "/tickets";
    std::string BuildHash = "9c1e77";
    bool Reindented = false;

    std::string Html() const {
        // Re-indenting adds spaces after each line break and swaps the link's attribute order;
        // neither shows in the visible text.
        const std::string nl = Reindented ? "\n      " : "\n";
        const std::string link = Reindented ? "<a title=\"Buy\" href=\"" + Target + "\">"
                                            : "<a href=\"" + Target + "\" title=\"Buy\">";
        return "<html><head><script src=\"/app.js?v=" + Version + "\"></script>" +
               "<link rel=\"stylesheet\" href=\"/site.css?v=" + Version + "\"></head><body>" + nl +
               "<!-- build " + BuildHash + " -->" + nl + "<h1>Museum</h1>" + nl +
               "<p>Generated at " + Stamp + " today</p>" + nl +
               "<form><input type=\"hidden\" name=\"csrf\" value=\"" + Token + "\"></form>" + nl +
               "<p>" + Sentence + " Tickets cost " + Price + " euros.</p>" + Extra + nl +
               "<div class=\"teaser\"><p>" + Teaser + "</p></div>" + nl + "<p>" + link +
               "Buy tickets</a></p>" + nl + "<p>Visitors: " + Visitors + "</p>" + nl +
               "<script>track({session: \"" + Session + "\"});</script></body></html>";
    }
};

// Copies the filters into the watch and stores the digest of the first page. Later CheckRule calls
// then compare against that first reading.
TWatch VisibleTextWatch(const TextFilters& filters, const std::string& firstPage) {
    TWatch watch;
    watch.Address = "http://museum.example/index.html";
    watch.ScanType = ScanVisibleText;
    watch.Region = filters.Region;
    watch.Exclude = filters.Exclude;
    watch.Ignore = filters.Ignore;
    watch.LinkTargets = filters.LinkTargets ? 1 : 0;
    watch.MD5 = CheckRule(watch, firstPage).Digest;
    return watch;
}

// The filters are, in order: no region, the teaser left out, the stamp and visitor patterns
// ignored, and link targets on. Hidden inputs, script sources, scripts, comments and layout never
// show. Stamp, teaser and counter show only without filters. A link target shows only when link
// targets are included.
TEST(VisibleTextRuleTest, NoiseIsIgnoredAndRealChangesAreSeen) {
    // One "Leave out" and the patterns a user would type.
    const TextFilters filters{
        "", "div.teaser", {"Generated at \\d+:\\d+:\\d+", "Visitors: \\d+"}, true};
    const struct {
        const char* kind;
        std::function<void(SitePage&)> change;
        bool seenWithoutFilters;
        bool seenWithFilters;
    } cases[] = {
        {"token in a hidden input", [](SitePage& p) { p.Token = "77ab01"; }, false, false},
        {"cache-busting version", [](SitePage& p) { p.Version = "1.4.3"; }, false, false},
        {"analytics session", [](SitePage& p) { p.Session = "s-90001"; }, false, false},
        {"re-indented, attributes reordered", [](SitePage& p) { p.Reindented = true; }, false,
         false},
        {"build-hash comment", [](SitePage& p) { p.BuildHash = "0d4f22"; }, false, false},
        {"time stamp", [](SitePage& p) { p.Stamp = "12:31:10"; }, true, false},
        {"rotating teaser", [](SitePage& p) { p.Teaser = "Meet the new curator"; }, true, false},
        {"visitor counter", [](SitePage& p) { p.Visitors = "10235"; }, true, false},
        {"edited sentence", [](SitePage& p) { p.Sentence = "The museum opens at ten."; }, true,
         true},
        {"added paragraph", [](SitePage& p) { p.Extra = "<p>Closed on Mondays.</p>"; }, true, true},
        {"changed number", [](SitePage& p) { p.Price = "14"; }, true, true},
        {"changed link target", [](SitePage& p) { p.Target = "/tickets-2024"; }, false, true},
    };
    const std::string first = SitePage().Html();
    const TWatch plain = VisibleTextWatch({}, first);
    const TWatch filtered = VisibleTextWatch(filters, first);
    // The stored digest is 32 characters long, the length of an MD5 in hex.
    ASSERT_EQ(plain.MD5.size(), 32u);
    // A page checked against its own stored digest must not count as changed.
    EXPECT_FALSE(CheckRule(plain, first).Changed);
    EXPECT_FALSE(CheckRule(filtered, first).Changed);
    for (const auto& c : cases) {
        SitePage page;
        c.change(page);
        const std::string html = page.Html();
        EXPECT_EQ(CheckRule(plain, html).Changed, c.seenWithoutFilters) << c.kind;
        EXPECT_EQ(CheckRule(filtered, html).Changed, c.seenWithFilters) << c.kind;
    }
}

// The left-out .ad div disappears, whitespace collapses within a line, and lines are joined with
// "\n". The digest is the MD5 of that text after it is read in the header's charset. koi8-r reads
// the same byte differently, so the digest differs.
TEST(VisibleTextRuleTest, TheDigestIsThatOfTheFilteredTextReadInTheDeclaredCharset) {
    TWatch watch;
    watch.ScanType = ScanVisibleText;
    watch.Exclude = ".ad";
    const std::string page = "<p>  caf\xE9 <b>au</b>\n lait </p><div class=ad>Buy</div><p>x</p>";
    const RuleOutcome latin = CheckRule(watch, page, "text/html; charset=ISO-8859-1");
    EXPECT_EQ(latin.Digest, MD5Print(MD5String("caf\xC3\xA9 au lait\nx")));
    EXPECT_EQ(FilteredVisibleText(page, "ISO-8859-1", "", FiltersOf(watch)).Text,
              "caf\xC3\xA9 au lait\nx");
    // Read as Windows-1252 without the header, the same here; as another charset, not.
    EXPECT_NE(CheckRule(watch, page, "text/html; charset=koi8-r").Digest, latin.Digest);
}

// Each watch holds a non-empty stored digest. Yet a region that is not found, including one that
// is also left out, a selector that does not parse, or a pattern that does not compile yields only
// a reason: no change and an empty digest. The control byte in the last pattern shows as a space
// in its reason.
TEST(VisibleTextRuleTest, FiltersThatCannotBeAppliedFailWithTheirReasonAndNeverChange) {
    const std::string page = "<div id=main><p>text</p></div>";
    const struct {
        TextFilters filters;
        const char* reason;
    } cases[] = {
        {{"#missing", "", {}, false}, "region not found"},
        {{"#main", "#main", {}, false}, "region not found"},
        {{"div[", "", {}, false},
         "the region selector does not parse: unclosed \"[\" at character 4"},
        {{"", "p:hover", {}, false},
         "the left-out selector does not parse: \":hover\" is not supported at character 2"},
        {{"", "", {"(unclosed"}, false},
         "an ignore pattern does not compile: missing ): (unclosed"},
        {{"", "", {"(\x1bx"}, false}, "an ignore pattern does not compile: missing ): ( x"},
    };
    for (const auto& c : cases) {
        TWatch watch;
        watch.ScanType = ScanVisibleText;
        watch.MD5 = "0123456789abcdef0123456789abcdef";
        watch.Region = c.filters.Region;
        watch.Exclude = c.filters.Exclude;
        watch.Ignore = c.filters.Ignore;
        const RuleOutcome outcome = CheckRule(watch, page);
        EXPECT_EQ(outcome.Failure, c.reason) << c.reason;
        EXPECT_FALSE(outcome.Changed) << c.reason;
        EXPECT_TRUE(outcome.Digest.empty()) << c.reason;
    }
}

// Only the whole-file rule sees the attribute change. The size rule sees the longer text, and
// class=b is the same length as class=a, so the attribute case gives no size difference. The
// keyword rule sees neither change, since "Hello" is still there.
TEST(VisibleTextRuleTest, DiffersBetweenFetchesAsEachRuleSeesThePage) {
    const std::string first = "<p class=a>Hello</p>";
    const std::string attributes = "<p class=b>Hello</p>";
    const std::string longer = "<p class=a>Hello!</p>";
    const struct {
        std::int32_t scanType;
        bool attributesDiffer;
        bool textDiffers;
    } cases[] = {{ScanEntireFile, true, true},
                 {ScanTextBetweenTags, false, true},
                 {ScanSizeComparison, false, true},
                 {ScanKeywords, false, false},
                 {ScanVisibleText, false, true}};
    for (const auto& c : cases) {
        TWatch watch;
        watch.ScanType = c.scanType;
        watch.Keyword = {"hello"};
        EXPECT_FALSE(DiffersBetweenFetches(watch, first, first)) << c.scanType;
        EXPECT_EQ(DiffersBetweenFetches(watch, first, attributes), c.attributesDiffer)
            << c.scanType;
        EXPECT_EQ(DiffersBetweenFetches(watch, first, longer), c.textDiffers) << c.scanType;
    }
}

} // namespace
} // namespace zelmox
