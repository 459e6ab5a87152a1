#include "core/filters/ChangingParts.h"

#include "core/diff/LineDiff.h"
#include "core/filters/IgnorePatterns.h"
#include "core/filters/SelectorList.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <re2/re2.h>
#include <unordered_map>

namespace zelmox {

namespace {

// Each round compares the loads with what was proposed so far; a part that a proposal of one round
// did not hide is looked at again in the next.
constexpr int MaxRounds = 4;

using Words = std::vector<std::string_view>;

Words SplitWords(std::string_view line) {
    Words words;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) {
            words.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

std::string Joined(const Words& words, std::size_t from, std::size_t to) {
    std::string joined;
    for (std::size_t i = from; i < to; ++i) {
        joined += i > from ? " " : "";
        joined += words[i];
    }
    return joined;
}

// The text as a pattern: runs of digits as "\d+", everything else as written.
std::string Generalised(std::string_view text) {
    std::string pattern;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        std::size_t end = at;
        const bool digits = isDigit(text[at]);
        while (end < text.size() && isDigit(text[end]) == digits) {
            ++end;
        }
        const std::string_view run = text.substr(at, end - at);
        pattern += digits ? std::string("\\d+")
                          : re2::RE2::QuoteMeta(re2::StringPiece(run.data(), run.size()));
        at = end;
    }
    return pattern;
}

bool FullyMatches(const std::string& pattern, const std::string& text) {
    const re2::RE2 compiled(pattern, re2::RE2::Quiet);
    return compiled.ok() && re2::RE2::FullMatch(text, compiled);
}

// A word of digits and the signs between them ("2024-05-01", "12:30", "1,234"): part of a date, a
// time or a count, which changes with the words of digits beside it.
bool IsNumeric(std::string_view word) {
    const bool digit = word.find_first_of("0123456789") != std::string_view::npos;
    return digit && std::none_of(word.begin(), word.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
           });
}

// A pattern for two versions of a line that differ in some words: the words that differ, with the
// numeric words beside them, generalised so that both versions match, between the unchanged word
// before and after them (or the start and end of the line). None when no generalisation fits
// both.
std::optional<std::string> WithinLinePattern(std::string_view first, std::string_view second) {
    const Words a = SplitWords(first);
    const Words b = SplitWords(second);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    while (prefix > 0 && IsNumeric(a[prefix - 1])) {
        --prefix;
    }
    while (suffix > 0 && IsNumeric(a[a.size() - suffix])) {
        --suffix;
    }
    const std::string middleA = Joined(a, prefix, a.size() - suffix);
    const std::string middleB = Joined(b, prefix, b.size() - suffix);
    if (middleA.empty() || middleB.empty()) {
        return std::nullopt;
    }
    std::string middle = Generalised(middleA);
    if (!FullyMatches(middle, middleB)) {
        middle = Generalised(middleB);
        if (!FullyMatches(middle, middleA)) {
            return std::nullopt;
        }
    }
    const auto quoted = [](std::string_view word) {
        return re2::RE2::QuoteMeta(re2::StringPiece(word.data(), word.size()));
    };
    const std::string before = prefix > 0 ? quoted(a[prefix - 1]) + " " : "^";
    const std::string after = suffix > 0 ? " " + quoted(a[a.size() - suffix]) : "$";
    return before + middle + after;
}

// How an element is named in a "Leave out" list: by its id, else by its tag and classes; empty
// when it has neither, or is the root or the body, which hold everything.
std::string ElementSelector(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (node->type != GUMBO_NODE_ELEMENT || element.tag == GUMBO_TAG_HTML ||
        element.tag == GUMBO_TAG_BODY || element.tag == GUMBO_TAG_UNKNOWN) {
        return {};
    }
    if (const GumboAttribute* id = gumbo_get_attribute(&element.attributes, "id")) {
        const std::string selector = "#" + std::string(id->value);
        if (SplitWords(id->value).size() == 1 && SelectorListError(selector).empty()) {
            return selector;
        }
    }
    const GumboAttribute* classes = gumbo_get_attribute(&element.attributes, "class");
    if (classes == nullptr) {
        return {};
    }
    std::string selector = gumbo_normalized_tagname(element.tag);
    for (const std::string_view name : SplitWords(classes->value)) {
        const std::string candidate = selector + "." + std::string(name);
        if (SelectorListError(candidate).empty()) {
            selector = candidate;
        }
    }
    return selector.find('.') == std::string::npos ? std::string() : selector;
}

// A part that differs between two loads, as the lines of each that it takes.
struct ChangedPart {
    std::vector<std::size_t> First;
    std::vector<std::size_t> Second;
};

std::vector<ChangedPart> ChangedParts(const FilteredPage& first, const FilteredPage& second) {
    WorkBudget budget;
    int wholeStretches = 0;
    const std::vector<LineEdit> edits =
        CompareLines(first.Lines(), second.Lines(), budget, wholeStretches);
    std::vector<ChangedPart> parts;
    bool inPart = false;
    for (const LineEdit& edit : edits) {
        if (edit.Kind == Edit::Same) {
            inPart = false;
            continue;
        }
        if (!inPart) {
            parts.emplace_back();
            inPart = true;
        }
        if (edit.Kind == Edit::Deleted) {
            parts.back().First.push_back(edit.Before);
        } else {
            parts.back().Second.push_back(edit.After);
        }
    }
    return parts;
}

class ProposalSearch {
public:
    ProposalSearch(const std::vector<std::string>& loads, std::string_view headerCharset,
                   std::string_view address, const TextFilters& filters)
        : loads_(loads), headerCharset_(headerCharset), address_(address), filters_(filters) {}

    FilterProposals Run() {
        for (int round = 0; round < MaxRounds; ++round) {
            // The elements of the last round's pages are gone.
            names_.clear();
            appliedPatterns_ = proposals_.Ignore.size();
            appliedSelectors_ = proposals_.Exclude.size();
            const TextFilters filters = WithProposals(filters_, proposals_);
            std::vector<std::unique_ptr<FilteredPage>> pages;
            for (const std::string& load : loads_) {
                pages.push_back(
                    std::make_unique<FilteredPage>(load, headerCharset_, address_, filters, true));
                if (!pages.back()->Failure().empty()) {
                    return proposals_;
                }
            }
            bool differ = false;
            for (std::size_t i = 1; i < pages.size(); ++i) {
                for (const ChangedPart& part : ChangedParts(*pages[0], *pages[i])) {
                    differ = true;
                    Propose(*pages[0], *pages[i], part);
                }
            }
            if (!differ) {
                proposals_.Settled = true;
                return proposals_;
            }
            const bool progress = proposals_.Ignore.size() > appliedPatterns_ ||
                                  proposals_.Exclude.size() > appliedSelectors_;
            if (!progress) {
                return proposals_;
            }
        }
        return proposals_;
    }

private:
    // A pattern for each line of a part whose lines changed one for one within themselves, and a
    // selector for each other line; or a selector for the part as a whole, else for each of its
    // lines.
    void Propose(const FilteredPage& first, const FilteredPage& second, const ChangedPart& part) {
        if (part.First.size() != part.Second.size()) {
            if (!ProposeElement(first, part.First, second, part.Second) &&
                !ProposeElement(second, part.Second, first, part.First)) {
                ProposeLineByLine(first, part.First, second);
                ProposeLineByLine(second, part.Second, first);
            }
            return;
        }
        for (std::size_t k = 0; k < part.First.size(); ++k) {
            const std::vector<std::size_t> one{part.First[k]};
            const std::vector<std::size_t> other{part.Second[k]};
            const std::optional<std::string> pattern =
                WithinLinePattern(first.Lines()[one[0]], second.Lines()[other[0]]);
            if (!(pattern && AddPattern(*pattern))) {
                ProposeElement(first, one, second, other);
            }
        }
    }

    void ProposeLineByLine(const FilteredPage& page, const std::vector<std::size_t>& lines,
                           const FilteredPage& other) {
        for (const std::size_t line : lines) {
            ProposeElement(page, {line}, other, {});
        }
    }

    // Whether the pattern will hide the change in the next round: a new one that the filters
    // accept, or one proposed in this round already. One applied in this round that left the lines
    // different calls for an element instead.
    bool AddPattern(const std::string& pattern) {
        std::vector<std::string>& ignore = proposals_.Ignore;
        const auto known = std::find(ignore.begin(), ignore.end(), pattern);
        if (known != ignore.end()) {
            return static_cast<std::size_t>(known - ignore.begin()) >= appliedPatterns_;
        }
        ignore.push_back(pattern);
        if (!IgnoreListError(WithProposals(filters_, proposals_).Ignore).empty()) {
            ignore.pop_back();
            return false;
        }
        return true;
    }

    // The innermost element with a name, in the load where the part has lines, that holds them
    // all, and by the same name holds the part's lines in the other load; never one that holds
    // half the page or more.
    bool ProposeElement(const FilteredPage& page, const std::vector<std::size_t>& lines,
                        const FilteredPage& other, const std::vector<std::size_t>& otherLines) {
        if (lines.empty()) {
            return false;
        }
        for (const GumboNode* holder : page.Holders()[lines.front()]) {
            const std::string& selector = Name(holder);
            if (!selector.empty() && HoldsAll(page, lines, selector) &&
                HoldsAll(other, otherLines, selector) &&
                2 * LinesHeld(page, selector) < page.Lines().size() && AddSelector(selector)) {
                return true;
            }
        }
        return false;
    }

    // As AddPattern, for a selector.
    bool AddSelector(const std::string& selector) {
        std::vector<std::string>& exclude = proposals_.Exclude;
        const auto known = std::find(exclude.begin(), exclude.end(), selector);
        if (known != exclude.end()) {
            return static_cast<std::size_t>(known - exclude.begin()) >= appliedSelectors_;
        }
        exclude.push_back(selector);
        if (!SelectorListError(WithProposals(filters_, proposals_).Exclude).empty()) {
            exclude.pop_back();
            return false;
        }
        return true;
    }

    const std::string& Name(const GumboNode* element) {
        const auto known = names_.find(element);
        return known != names_.end()
                   ? known->second
                   : names_.emplace(element, ElementSelector(element)).first->second;
    }

    bool HoldsAll(const FilteredPage& page, const std::vector<std::size_t>& lines,
                  const std::string& selector) {
        return std::all_of(lines.begin(), lines.end(), [&](std::size_t line) {
            const auto& holders = page.Holders()[line];
            return std::any_of(holders.begin(), holders.end(),
                               [&](const GumboNode* holder) { return Name(holder) == selector; });
        });
    }

    std::size_t LinesHeld(const FilteredPage& page, const std::string& selector) {
        std::size_t held = 0;
        for (std::size_t line = 0; line < page.Lines().size(); ++line) {
            held += HoldsAll(page, {line}, selector) ? 1 : 0;
        }
        return held;
    }

    const std::vector<std::string>& loads_;
    std::string_view headerCharset_;
    std::string_view address_;
    const TextFilters& filters_;
    FilterProposals proposals_;
    // The proposals that the pages of this round were filtered with.
    std::size_t appliedPatterns_ = 0;
    std::size_t appliedSelectors_ = 0;
    std::unordered_map<const GumboNode*, std::string> names_;
};

} // namespace

FilterProposals FindChangingParts(const std::vector<std::string>& loads,
                                  std::string_view headerCharset, std::string_view address,
                                  const TextFilters& filters) {
    return ProposalSearch(loads, headerCharset, address, filters).Run();
}

TextFilters WithProposals(TextFilters filters, const FilterProposals& proposals) {
    for (const std::string& selector : proposals.Exclude) {
        filters.Exclude += filters.Exclude.empty() ? selector : ", " + selector;
    }
    filters.Ignore.insert(filters.Ignore.end(), proposals.Ignore.begin(), proposals.Ignore.end());
    return filters;
}

} // namespace zelmox
