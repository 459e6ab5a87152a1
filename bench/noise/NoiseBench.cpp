// False alerts and missed changes of each change rule on real pages with the noise that sites add
// to every load, and the speed of the visible-text rule. Run by hand:
//   build/bench/noise/noise_bench [PAGES=40]
//
// The pages are the HTML documentation that Debian packages install under /usr/share/doc (the
// benchmark says which it used, and stops when there is none). Into each page go, as a site would
// put them: a "generated at" time stamp, a CSRF token in a hidden input, cache-busting "?v=" on a
// script and a style sheet, an inline analytics script with a session id, a rotating teaser block
// at the top, a rotating offer block at the end of the body (where sites put related articles),
// a visitor counter and a build-hash comment; one kind of noise at a time then changes, as does
// the markup's indentation and attribute order. The real changes are made in the page's own
// content: an edited sentence, an added paragraph, a changed number, a changed link target.
#include "BestOf.h"
#include "core/filters/ChangingParts.h"
#include "core/filters/FilteredText.h"
#include "core/filters/IgnorePatterns.h"
#include "core/filters/SelectorList.h"
#include "core/filters/VisibleText.h"
#include "core/rules/Digest.h"
#include "core/rules/ScanRules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zelmox::bench::BestOf;

constexpr const char* DocFolder = "/usr/share/doc";
constexpr const char* Address = "http://docs.example/manual/page.html";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Up to `wanted` pages of 4 KiB to 1 MiB, taken in turn from each package's folder so that one
// large manual does not make up the whole sample.
std::vector<fs::path> FindPages(std::size_t wanted) {
    std::map<std::string, std::vector<fs::path>> byPackage;
    std::error_code error;
    for (fs::recursive_directory_iterator it(DocFolder, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        const std::string extension = path.extension().string();
        std::error_code sizeError;
        const auto size = fs::file_size(path, sizeError);
        if ((extension == ".html" || extension == ".htm") && it->is_regular_file() && !sizeError &&
            size >= 4096 && size <= (1u << 20)) {
            const std::string package = fs::relative(path, DocFolder).begin()->string();
            byPackage[package].push_back(path);
        }
    }
    for (auto& [package, paths] : byPackage) {
        std::sort(paths.begin(), paths.end());
    }
    std::vector<fs::path> pages;
    for (std::size_t round = 0; pages.size() < wanted; ++round) {
        bool any = false;
        for (const auto& [package, paths] : byPackage) {
            if (round < paths.size() && pages.size() < wanted) {
                pages.push_back(paths[round]);
                any = true;
            }
        }
        if (!any) {
            break;
        }
    }
    return pages;
}

std::size_t FindNoCase(const std::string& text, const std::string& lowerNeedle,
                       std::size_t from = 0) {
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                    text.end(), lowerNeedle.begin(), lowerNeedle.end(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) == b;
                    });
    return found == text.end() ? std::string::npos : static_cast<std::size_t>(found - text.begin());
}

bool StartsAtNoCase(const std::string& text, std::size_t at, const std::string& lowerNeedle) {
    return text.size() - at >= lowerNeedle.size() &&
           std::equal(lowerNeedle.begin(), lowerNeedle.end(),
                      text.begin() + static_cast<std::ptrdiff_t>(at), [](char a, char b) {
                          return a == std::tolower(static_cast<unsigned char>(b));
                      });
}

// Where the content of the element whose start tag is found first begins; npos when none.
std::size_t AfterStartTag(const std::string& page, const std::string& lowerTag) {
    const std::size_t tag = FindNoCase(page, "<" + lowerTag);
    const std::size_t close = tag == std::string::npos ? tag : page.find('>', tag);
    return close == std::string::npos ? close : close + 1;
}

// Calls visit(start, end) for each stretch of text of the body, outside tags, comments, scripts
// and styles, until it returns true.
void ForEachText(const std::string& page,
                 const std::function<bool(std::size_t, std::size_t)>& visit) {
    const std::size_t body = AfterStartTag(page, "body");
    std::size_t at = body == std::string::npos ? 0 : body;
    while (at < page.size()) {
        const std::size_t open = page.find('<', at);
        const std::size_t end = open == std::string::npos ? page.size() : open;
        if (end > at && visit(at, end)) {
            return;
        }
        if (open == std::string::npos) {
            return;
        }
        std::size_t next = page.find('>', open);
        if (page.compare(open, 4, "<!--") == 0) {
            next = page.find("-->", open);
        } else if (StartsAtNoCase(page, open, "<script")) {
            next = FindNoCase(page, "</script", open);
        } else if (StartsAtNoCase(page, open, "<style")) {
            next = FindNoCase(page, "</style", open);
        }
        at = next == std::string::npos ? page.size() : page.find('>', next) + 1;
        if (at == 0) {
            return;
        }
    }
}

bool IsLetter(char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// The first word of five letters or more in the body's text: its start and length.
std::pair<std::size_t, std::size_t> FirstLongWord(const std::string& page) {
    std::pair<std::size_t, std::size_t> word{std::string::npos, 0};
    ForEachText(page, [&](std::size_t start, std::size_t end) {
        for (std::size_t at = start; at < end;) {
            std::size_t stop = at;
            while (stop < end && IsLetter(page[stop])) {
                ++stop;
            }
            if (stop - at >= 5 && (at == start || page[at - 1] == ' ')) {
                word = {at, stop - at};
                return true;
            }
            at = stop + 1;
        }
        return false;
    });
    return word;
}

// The values that the noise takes at one load of a page: each kind counts its own loads, so that
// one kind can change while the others stay.
struct Noise {
    int StampLoad = 0;
    int TokenLoad = 0;
    int SessionLoad = 0;
    int TeaserLoad = 0;
    int OfferLoad = 0;
    int VisitorsLoad = 0;
    int VersionDeploy = 0;
    int HashDeploy = 0;
    bool Reindented = false;

    static Noise AtLoad(int load) { return {load, load, load, load, load, load, 0, 0, false}; }

    std::string Stamp() const {
        const int seconds = 5 + 7 * StampLoad;
        return "2024-05-01 12:" + std::to_string(30 + seconds / 60) + ":" +
               (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
    }
    std::string Token() const { return "c5f" + std::to_string(9173 * (TokenLoad + 3)) + "e2a"; }
    std::string Version() const { return "1.4." + std::to_string(2 + VersionDeploy); }
    std::string Session() const { return "s-" + std::to_string(77121 + 13 * SessionLoad); }
    std::string Teaser() const {
        static const char* const teasers[] = {
            "Read how the release was tested", "Meet the people behind the manual",
            "Five tips for faster builds",     "What changed in the new format",
            "A short history of the project",  "Join the next translation sprint"};
        return teasers[TeaserLoad % 6];
    }
    // Related articles and offers at the end of the body, a different number of them each time.
    std::string Offer() const {
        static const char* const offers[] = {
            "<h3>Related</h3><p>Build systems compared</p><p>Ten years of the format</p>",
            "<h3>Related</h3><p>A guide to the new syntax</p>",
            "<h3>Related</h3><p>Packaging for beginners</p><p>Ask the "
            "maintainers</p><p>Events</p>"};
        return offers[OfferLoad % 3];
    }
    std::string Visitors() const { return std::to_string(10234 + 3 * VisitorsLoad); }
    std::string BuildHash() const { return HashDeploy == 0 ? "9c1e77b" : "0d4f22a"; }
};

// The page's own content, changed as a real change would change it.
enum class RealChange { None, Sentence, Paragraph, Number, LinkTarget };

// What a page is made into: the change first, in the page's own content, then the noise.
class SitePage {
public:
    explicit SitePage(std::string original) : original_(std::move(original)) {}

    std::string Load(const Noise& noise, RealChange change = RealChange::None) const {
        std::string page = Changed(change);
        const std::string head =
            "<script src=\"/static/app.js?v=" + noise.Version() +
            "\"></script><link rel=\"stylesheet\" href=\"/static/site.css?v=" + noise.Version() +
            "\">";
        const std::string top =
            "\n<div class=\"zx-top\"><p>Generated at " + noise.Stamp() + "</p>" +
            "<form action=\"/search\"><input type=\"hidden\" name=\"csrf\" value=\"" +
            noise.Token() + "\"><input type=\"text\" name=\"q\"></form>" +
            "<div class=\"zx-teaser\"><p>" + noise.Teaser() + "</p></div>" + "<!-- build " +
            noise.BuildHash() + " --></div>\n";
        const std::string bottom = "\n<div class=\"zx-footer\"><p>" + Facts(change) +
                                   "</p><p>Visitors: " + noise.Visitors() + "</p>" +
                                   "<script>var visit = {session: \"" + noise.Session() +
                                   "\"}; track(visit);</script></div>\n<aside class=\"promo\">" +
                                   noise.Offer() + "</aside>\n";
        Insert(page, AfterStartTag(page, "head"), head);
        // At the top of the body, or of a page written without one.
        const std::size_t body = AfterStartTag(page, "body");
        Insert(page, body == std::string::npos ? 0 : body, top);
        const std::size_t end = FindNoCase(page, "</body");
        Insert(page, end, bottom);
        return noise.Reindented ? Reindented(page) : page;
    }

    // A word of the page's own, for the keyword rule.
    std::string Keyword() const {
        const auto [at, length] = FirstLongWord(original_);
        return at == std::string::npos ? "Visitors" : original_.substr(at, length);
    }

private:
    static void Insert(std::string& page, std::size_t at, const std::string& text) {
        page.insert(at == std::string::npos ? page.size() : at, text);
    }

    // A number and a link of the site's own, changed when the page has none to change.
    std::string Facts(RealChange change) const {
        const bool ownNumber = NumberAt() != std::string::npos;
        const bool ownLink = HrefAt() != std::string::npos;
        const std::string price = change == RealChange::Number && !ownNumber ? "125" : "120";
        const std::string target =
            change == RealChange::LinkTarget && !ownLink ? "/tickets-2024" : "/tickets";
        return "Entry costs " + price + " euros. <a href=\"" + target + "\">Tickets</a>";
    }

    // The first digit of the body's text, not counting those of character references.
    std::size_t NumberAt() const {
        std::size_t found = std::string::npos;
        ForEachText(original_, [&](std::size_t start, std::size_t end) {
            bool reference = false;
            for (std::size_t at = start; at < end; ++at) {
                const char c = original_[at];
                reference = (reference && c != ';') ||
                            (c == '&' && at + 1 < end && original_[at + 1] == '#');
                if (!reference && c >= '0' && c <= '9') {
                    found = at;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Where the value of the first link's href in the body ends.
    std::size_t HrefAt() const {
        const std::size_t body = AfterStartTag(original_, "body");
        const std::size_t link = FindNoCase(original_, "<a ", body == std::string::npos ? 0 : body);
        const std::size_t href =
            link == std::string::npos ? link : FindNoCase(original_, "href=", link);
        if (href == std::string::npos || href > original_.find('>', link)) {
            return std::string::npos;
        }
        const char quote = original_[href + 5];
        if (quote != '"' && quote != '\'') {
            return std::string::npos;
        }
        return original_.find(quote, href + 6);
    }

    std::string Changed(RealChange change) const {
        std::string page = original_;
        switch (change) {
        case RealChange::Sentence: {
            const auto [at, length] = FirstLongWord(page);
            if (at != std::string::npos) {
                page.replace(at, length, "rewritten");
            }
            break;
        }
        case RealChange::Paragraph: {
            const std::size_t end = FindNoCase(page, "</body");
            Insert(page, end, "<p>An added paragraph: the meeting moves to Thursday.</p>");
            break;
        }
        case RealChange::Number:
            if (const std::size_t at = NumberAt(); at != std::string::npos) {
                page[at] = page[at] == '9' ? '0' : static_cast<char>(page[at] + 1);
            }
            break;
        case RealChange::LinkTarget:
            if (const std::size_t at = HrefAt(); at != std::string::npos) {
                page.insert(at, "-moved");
            }
            break;
        case RealChange::None:
            break;
        }
        return page;
    }

    // Every line break outside <pre> indented further, and the attributes of every tag with
    // several written in the reverse order: what a new template engine does to a site.
    static std::string Reindented(const std::string& page) {
        std::string out;
        out.reserve(page.size() * 2);
        bool pre = false;
        for (std::size_t at = 0; at < page.size(); ++at) {
            const char c = page[at];
            if (c == '<') {
                const std::size_t close = page.find('>', at);
                if (close == std::string::npos) {
                    out.append(page, at, std::string::npos);
                    break;
                }
                const std::string tag = page.substr(at, close + 1 - at);
                pre = (FindNoCase(tag, "<pre") == 0 || FindNoCase(tag, "<textarea") == 0) ||
                      (pre && FindNoCase(tag, "</pre") != 0 && FindNoCase(tag, "</textarea") != 0);
                out += ReversedAttributes(tag);
                at = close;
            } else {
                out += c;
                if (c == '\n' && !pre) {
                    out += "    ";
                }
            }
        }
        return out;
    }

    static std::string ReversedAttributes(const std::string& tag) {
        if (tag.size() < 3 || !IsLetter(tag[1]) || tag.find_first_of("\"'") == std::string::npos) {
            return tag;
        }
        const std::size_t nameEnd = tag.find_first_of(" \t\r\n/>", 1);
        std::vector<std::string> attributes;
        std::size_t at = nameEnd;
        while (at < tag.size()) {
            at = tag.find_first_not_of(" \t\r\n", at);
            if (at == std::string::npos || tag[at] == '>' || tag[at] == '/') {
                break;
            }
            std::size_t end = tag.find_first_of(" \t\r\n>=", at);
            const std::size_t equals = tag.find_first_not_of(" \t\r\n", end);
            if (equals != std::string::npos && tag[equals] == '=') {
                const std::size_t value = tag.find_first_not_of(" \t\r\n", equals + 1);
                const char quote = value == std::string::npos ? '\0' : tag[value];
                end = quote == '"' || quote == '\'' ? tag.find(quote, value + 1) + 1
                                                    : tag.find_first_of(" \t\r\n>", value);
            }
            if (end == std::string::npos || end == 0) {
                return tag;
            }
            attributes.push_back(tag.substr(at, end - at));
            at = end;
        }
        if (attributes.size() < 2) {
            return tag;
        }
        std::string out = tag.substr(0, nameEnd);
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
            out += " " + *it;
        }
        return out + (tag.ends_with("/>") ? " />" : ">");
    }

    std::string original_;
};

struct Kind {
    const char* Name;
    bool Real;
    // What a noise kind changes from the first load; the others stay.
    std::function<void(Noise&)> Vary;
    RealChange Change = RealChange::None;
};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"time stamp", false, [](Noise& n) { n.StampLoad = 1; }},
        {"CSRF token", false, [](Noise& n) { n.TokenLoad = 1; }},
        {"cache-busting ?v=", false, [](Noise& n) { n.VersionDeploy = 1; }},
        {"inline script, session", false, [](Noise& n) { n.SessionLoad = 1; }},
        {"rotating teaser", false, [](Noise& n) { n.TeaserLoad = 1; }},
        {"rotating block at end", false, [](Noise& n) { n.OfferLoad = 1; }},
        {"visitor counter", false, [](Noise& n) { n.VisitorsLoad = 1; }},
        {"re-indent, attributes", false, [](Noise& n) { n.Reindented = true; }},
        {"build-hash comment", false, [](Noise& n) { n.HashDeploy = 1; }},
        {"edited sentence", true, [](Noise&) {}, RealChange::Sentence},
        {"added paragraph", true, [](Noise&) {}, RealChange::Paragraph},
        {"changed number", true, [](Noise&) {}, RealChange::Number},
        {"changed link target", true, [](Noise&) {}, RealChange::LinkTarget},
    };
    return kinds;
}

struct Rule {
    const char* Name;
    // The watch for a page, as it stands after its first load.
    std::function<zelmox::TWatch(const SitePage&, const std::string& first)> Watch;
};

zelmox::TWatch Watched(std::int32_t type, const std::string& first,
                       const zelmox::TextFilters& filters = {}) {
    zelmox::TWatch watch;
    watch.Address = Address;
    watch.ScanType = type;
    watch.Region = filters.Region;
    watch.Exclude = filters.Exclude;
    watch.Ignore = filters.Ignore;
    watch.LinkTargets = filters.LinkTargets ? 1 : 0;
    watch.AfterSize = static_cast<std::int32_t>(first.size());
    watch.MD5 = zelmox::CheckRule(watch, first).Digest;
    return watch;
}

// settled counts the pages whose three loads the learned proposals made agree.
std::vector<Rule> Rules(int& settled) {
    using namespace zelmox;
    return {
        {"0", [](const SitePage&, const std::string& first) { return Watched(0, first); }},
        {"1", [](const SitePage&, const std::string& first) { return Watched(1, first); }},
        {"2", [](const SitePage&, const std::string& first) { return Watched(2, first); }},
        {"3",
         [](const SitePage& page, const std::string& first) {
             TWatch watch = Watched(3, first);
             watch.Keyword = {page.Keyword()};
             return watch;
         }},
        {"4", [](const SitePage&, const std::string& first) { return Watched(4, first); }},
        {"4 learned",
         [&settled](const SitePage& page, const std::string& first) {
             // Three loads a few seconds apart, as "Find changing parts" fetches them.
             const std::vector<std::string> loads = {first, page.Load(Noise::AtLoad(1)),
                                                     page.Load(Noise::AtLoad(2))};
             const FilterProposals found = FindChangingParts(loads, {}, Address, {});
             settled += found.Settled ? 1 : 0;
             return Watched(4, first, WithProposals({}, found));
         }},
        {"4 typed",
         [](const SitePage&, const std::string& first) {
             return Watched(4, first,
                            {"",
                             "div.zx-teaser, aside.promo",
                             {"Generated at [0-9-]+ [0-9:]+", "Visitors: \\d+"},
                             false});
         }},
        {"4 links",
         [](const SitePage&, const std::string& first) {
             return Watched(4, first, {"", "", {}, true});
         }},
    };
}

bool Check(bool met, const std::string& target) {
    std::printf("  %s  %s\n", met ? "met    " : "MISSED ", target.c_str());
    return met;
}

// Alerts of each rule (column) for each kind (row), over all pages.
using Counts = std::vector<std::vector<int>>;

bool ReportAlerts(const Counts& alerts, const std::vector<Rule>& rules, int pages) {
    std::printf("\n%-24s", "false alerts / missed");
    for (const Rule& rule : rules) {
        std::printf("%10s", rule.Name);
    }
    std::printf("\n");
    for (std::size_t k = 0; k < Kinds().size(); ++k) {
        const Kind& kind = Kinds()[k];
        std::printf("%-24s", kind.Name);
        for (std::size_t r = 0; r < rules.size(); ++r) {
            std::printf("%10d", kind.Real ? pages - alerts[k][r] : alerts[k][r]);
        }
        std::printf("   %s\n", kind.Real ? "missed" : "false alerts");
    }
    const auto at = [&](const char* kindName, const char* ruleName) {
        std::size_t k = 0;
        std::size_t r = 0;
        while (std::string(Kinds()[k].Name) != kindName) {
            ++k;
        }
        while (std::string(rules[r].Name) != ruleName) {
            ++r;
        }
        return Kinds()[k].Real ? pages - alerts[k][r] : alerts[k][r];
    };
    std::printf("\nTargets:\n");
    bool met = true;
    for (const char* kind : {"CSRF token", "cache-busting ?v=", "inline script, session",
                             "re-indent, attributes", "build-hash comment"}) {
        met = Check(at(kind, "4") == 0, std::string("4 without filters: no alert for ") + kind) &&
              met;
    }
    for (const char* rule : {"4 learned", "4 typed"}) {
        for (const char* kind :
             {"time stamp", "visitor counter", "rotating teaser", "rotating block at end"}) {
            met = Check(at(kind, rule) == 0, std::string(rule) + ": no alert for " + kind) && met;
        }
    }
    for (const char* rule : {"4", "4 learned", "4 typed", "4 links"}) {
        for (const char* kind : {"edited sentence", "added paragraph", "changed number"}) {
            met =
                Check(at(kind, rule) == 0, std::string(rule) + ": every " + kind + " seen") && met;
        }
    }
    met = Check(at("changed link target", "4 links") == 0,
                "4 with link targets: every changed link target seen") &&
          met;
    return met;
}

// The visible-text rule against reading the visible text alone, on a page of 1 MiB or more made
// of the sample's pages.
bool ReportSpeed(const std::vector<std::string>& originals) {
    std::string page = "<html><body>";
    for (std::size_t i = 0; page.size() < (1u << 20); ++i) {
        const std::string& original = originals[i % originals.size()];
        const std::size_t body = AfterStartTag(original, "body");
        page += "<div class=\"page\">" + original.substr(body == std::string::npos ? 0 : body) +
                "</div>\n";
    }
    page += "</body></html>";
    std::size_t sink = 0;
    const double text = BestOf(7, [&] { sink += zelmox::VisibleLines(page).size(); });
    const double plain =
        BestOf(7, [&] { sink += zelmox::CheckRule(Watched(4, "x"), page).Digest.size(); });
    const zelmox::TWatch region = Watched(4, "x", {"div.page", "", {}, false});
    const double regioned =
        BestOf(7, [&] { sink += zelmox::CheckRule(region, page).Digest.size(); });
    const zelmox::TWatch everything =
        Watched(4, "x", {"div.page", "pre, table", {"Generated at [0-9-]+ [0-9:]+", "\\d+"}, true});
    const double filtered =
        BestOf(7, [&] { sink += zelmox::CheckRule(everything, page).Digest.size(); });
    std::printf("\nSpeed on a page of %.2f MiB (best of 7):\n", page.size() / 1048576.0);
    std::printf("  visible text alone                 %8.1f ms\n", text);
    std::printf("  rule 4 without filters             %8.1f ms  (%.2f x)\n", plain, plain / text);
    std::printf("  rule 4 with a region               %8.1f ms  (%.2f x)\n", regioned,
                regioned / text);
    std::printf("  rule 4, region, leave out, 2 patterns, link targets %8.1f ms  (%.2f x)\n",
                filtered, filtered / text);
    std::printf("  (checksum %zu)\n", sink);
    const bool met = Check(plain <= 1.5 * text, "rule 4 within 1.5 x the visible text alone");
    return Check(regioned <= 1.5 * text, "rule 4 with a region within 1.5 x") && met;
}

// Pages and filters made to be slow: the time of each, and per MiB of page.
void ReportHostile() {
    std::printf("\nHostile input (target 0.2 s per MiB of page):\n");
    const auto report = [](const char* name, double bytes, double ms) {
        std::printf("  %-52s %8.1f ms  %6.3f s/MiB\n", name, ms, ms / 1000.0 / (bytes / 1048576.0));
    };
    std::string links;
    for (int i = 0; i < 1000000; ++i) {
        links += "<a href=\"p" + std::to_string(i % 1000) + ".html\">link</a>";
    }
    report("a million links, link targets on", static_cast<double>(links.size()), BestOf(3, [&] {
               zelmox::FilteredVisibleText(links, {}, Address, {"", "", {}, true});
           }));
    // Blocks of 512 nested elements, the deepest the parser is given, up to 1 MiB: as many
    // elements as the markup budget lets through, each tested against every step.
    std::string deep;
    while (deep.size() < (1u << 20)) {
        for (int i = 0; i < 512; ++i) {
            deep += "<div class=d>";
        }
        deep += "<p>deep</p>";
        for (int i = 0; i < 512; ++i) {
            deep += "</div>";
        }
    }
    std::string steps;
    for (int i = 0; i < 14; ++i) {
        steps += "div.d ";
    }
    report(
        "nested divs, a region of 16 steps that is not there", static_cast<double>(deep.size()),
        BestOf(3, [&] {
            zelmox::FilteredVisibleText(deep, {}, Address, {"span " + steps + "p", "", {}, false});
        }));
    report(
        "nested divs, a region of 16 steps", static_cast<double>(deep.size()), BestOf(3, [&] {
            zelmox::FilteredVisibleText(deep, {}, Address, {"div.d " + steps + "p", "", {}, false});
        }));
    const std::string selectors(3u << 20, 'a');
    report("a selector list of 3 MiB, refused", static_cast<double>(selectors.size()),
           BestOf(3, [&] { zelmox::SelectorListError(selectors); }));
    const std::string line = "<p>" + std::string(4u << 20, 'a') + "</p>";
    report(
        "4 MiB line, patterns (a*)*b and (a|aa)+$", static_cast<double>(line.size()),
        BestOf(3, [&] {
            zelmox::FilteredVisibleText(line, {}, Address, {"", "", {"(a*)*b", "(a|aa)+$"}, false});
        }));
    // Each letter a match of its own, told from the longer alternative only at the word's end:
    // the pattern alone, on the line as the page's text gives it.
    const zelmox::IgnorePatterns letterByLetter({"\\w+X|\\w"});
    for (const std::size_t letters : {160000u, 1600000u}) {
        const std::string word(letters, 'a');
        const std::string name =
            std::to_string(letters) + " letters on a line, pattern \\w+X|\\w alone";
        report(name.c_str(), static_cast<double>(word.size()), BestOf(3, [&] {
                   std::string line = word;
                   letterByLetter.Apply(line);
               }));
    }
    std::vector<std::string> many(zelmox::MaxIgnorePatterns, "[0-9]+ (items|pages)");
    std::string lines;
    while (lines.size() < (4u << 20)) {
        lines += "a b<br>";
    }
    report("4 MiB of short lines, 32 patterns", static_cast<double>(lines.size()), BestOf(3, [&] {
               zelmox::FilteredVisibleText(lines, {}, Address, {"", "", many, false});
           }));
}

} // namespace

int main(int argc, char* argv[]) {
    const std::size_t wanted = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 40;
    const std::vector<fs::path> paths = FindPages(wanted);
    if (paths.empty()) {
        std::printf("No HTML pages of 4 KiB to 1 MiB under %s: install a package with HTML "
                    "documentation (libxslt1-dev, valgrind, nodejs-doc) and run again.\n",
                    DocFolder);
        return 0;
    }
    std::printf("%zu pages from %s:\n", paths.size(), DocFolder);
    std::vector<std::string> originals;
    for (const fs::path& path : paths) {
        std::printf("  %s\n", path.c_str());
        originals.push_back(ReadFile(path));
    }

    int learnedSettled = 0;
    const std::vector<Rule> rules = Rules(learnedSettled);
    Counts alerts(Kinds().size(), std::vector<int>(rules.size(), 0));
    for (const std::string& original : originals) {
        const SitePage page(original);
        const std::string first = page.Load({});
        for (std::size_t r = 0; r < rules.size(); ++r) {
            const zelmox::TWatch watch = rules[r].Watch(page, first);
            for (std::size_t k = 0; k < Kinds().size(); ++k) {
                const Kind& kind = Kinds()[k];
                Noise noise;
                kind.Vary(noise);
                const std::string load = page.Load(noise, kind.Change);
                const zelmox::RuleOutcome outcome = zelmox::CheckRule(watch, load);
                alerts[k][r] += outcome.Changed || !outcome.Failure.empty() ? 1 : 0;
            }
        }
    }
    const int pages = static_cast<int>(originals.size());
    const bool alertsMet = ReportAlerts(alerts, rules, pages);
    std::printf("  (\"4 learned\": the proposals settled the three loads of %d of %d pages)\n",
                learnedSettled, pages);
    const bool speedMet = ReportSpeed(originals);
    ReportHostile();
    std::printf("\n%s\n", alertsMet && speedMet ? "All targets met." : "Some targets missed.");
    return 0;
}
