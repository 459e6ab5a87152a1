#include "core/filters/ChangingParts.h"

#include "core/base/LineText.h"
#include "core/diff/LineDiff.h"
#include "core/filters/IgnorePatterns.h"
#include "core/filters/SelectorList.h"
#include "core/filters/StableSelector.h"
#include "core/filters/VolatileText.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <re2/re2.h>
#include <unordered_map>

namespace zelmox {

namespace {

// Each round compares the loads with what was proposed so far; a part that a proposal of one round
// did not hide is looked at again in the next. The round after the last only checks.
constexpr int MaxRounds = 4;
// What is told of the lines that still differ.
constexpr std::size_t MaxDiffering = 10;
constexpr std::size_t LongestDiffering = 200;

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

std::size_t Offset(std::string_view line, std::string_view word) {
    return static_cast<std::size_t>(word.data() - line.data());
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

// Gives back to the changed middle of the line the unchanged words that a token of it spans
// ("Dec" of "Dec 13, 2026" when only the day changed); whether any were.
bool WidenOverTokens(std::string_view line, const Words& words, std::size_t& prefix,
                     std::size_t& suffix) {
    if (prefix + suffix >= words.size()) {
        return false;
    }
    const std::string_view last = words[words.size() - 1 - suffix];
    const auto [from, to] =
        WidenedOverTokens(line, Offset(line, words[prefix]), Offset(line, last) + last.size());
    bool widened = false;
    while (prefix > 0 && Offset(line, words[prefix - 1]) + words[prefix - 1].size() > from) {
        --prefix;
        widened = true;
    }
    while (suffix > 0 && Offset(line, words[words.size() - suffix]) < to) {
        --suffix;
        widened = true;
    }
    return widened;
}

std::string_view Middle(std::string_view line, const Words& words, std::size_t prefix,
                        std::size_t suffix) {
    if (prefix + suffix >= words.size()) {
        return {};
    }
    const std::string_view last = words[words.size() - 1 - suffix];
    const std::size_t start = Offset(line, words[prefix]);
    return line.substr(start, Offset(line, last) + last.size() - start);
}

// A pattern for two versions of a line that differ in some words: the words that differ, with the
// numeric words and tokens that hold them, generalised so that both versions match, between the
// unchanged word before and after them (or the start and end of the line). None when no
// generalisation fits both.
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
    // The words before and after are the same in both lines, so either line may widen them.
    while (WidenOverTokens(first, a, prefix, suffix) ||
           WidenOverTokens(second, b, prefix, suffix)) {
    }
    const std::string_view middleA = Middle(first, a, prefix, suffix);
    const std::string_view middleB = Middle(second, b, prefix, suffix);
    if (middleA.empty() || middleB.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> middle = PatternForBoth(middleA, middleB);
    if (!middle) {
        return std::nullopt;
    }
    const auto quoted = [](std::string_view word) {
        return re2::RE2::QuoteMeta(re2::StringPiece(word.data(), word.size()));
    };
    const std::string before = prefix > 0 ? quoted(a[prefix - 1]) + " " : "^";
    const std::string after = suffix > 0 ? " " + quoted(a[a.size() - suffix]) : "$";
    return before + *middle + after;
}

// The names of elements, each stored once for all loads.
class ElementNames {
public:
    using Id = std::uint32_t;

    Id Of(std::string name) {
        const auto known = ids_.find(name);
        if (known != ids_.end()) {
            return known->second;
        }
        names_.push_back(name);
        return ids_.emplace(std::move(name), static_cast<Id>(names_.size() - 1)).first->second;
    }
    const std::string& Name(Id id) const { return names_[id]; }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, Id> ids_;
};

// What the comparison keeps of a load: its filtered lines, and for each line the names of the
// elements that hold it, innermost first. The page's tree is let go as soon as this is read.
struct LoadLines {
    std::string Failure;
    std::vector<std::string> Lines;
    std::vector<std::vector<ElementNames::Id>> Holders;
    // How many lines each name holds.
    std::unordered_map<ElementNames::Id, std::size_t> Held;

    bool HoldsAll(const std::vector<std::size_t>& lines, ElementNames::Id name) const {
        return std::all_of(lines.begin(), lines.end(), [&](std::size_t line) {
            return std::find(Holders[line].begin(), Holders[line].end(), name) !=
                   Holders[line].end();
        });
    }

    // Leaving out half the page or more would hide the changes a watch is for.
    bool HoldsLessThanHalf(ElementNames::Id name) const {
        const auto held = Held.find(name);
        return held == Held.end() || 2 * held->second < Lines.size();
    }
};

// A part that differs between two loads, as the lines of each that it takes.
struct ChangedPart {
    std::vector<std::size_t> First;
    std::vector<std::size_t> Second;
};

std::vector<ChangedPart> ChangedParts(const LoadLines& first, const LoadLines& second) {
    WorkBudget budget;
    int wholeStretches = 0;
    const std::vector<LineEdit> edits =
        CompareLines(first.Lines, second.Lines, budget, wholeStretches);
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
        for (int round = 0; !loads_.empty(); ++round) {
            appliedPatterns_ = proposals_.Ignore.size();
            appliedSelectors_ = proposals_.Exclude.size();
            proposals_.Differing.clear();
            const TextFilters filters = WithProposals(filters_, proposals_);
            const LoadLines first = Read(loads_.front(), filters);
            bool differ = false;
            // Each other load is compared with the first and let go before the next is read.
            for (std::size_t i = 1; i < loads_.size() && first.Failure.empty(); ++i) {
                const LoadLines other = Read(loads_[i], filters);
                if (!other.Failure.empty()) {
                    return proposals_;
                }
                for (const ChangedPart& part : ChangedParts(first, other)) {
                    differ = true;
                    NoteDiffering(first, part.First);
                    NoteDiffering(other, part.Second);
                    if (round < MaxRounds) {
                        Propose(first, other, part);
                    }
                }
            }
            if (!first.Failure.empty()) {
                return proposals_;
            }
            if (!differ) {
                proposals_.Settled = true;
                return proposals_;
            }
            const bool progress = proposals_.Ignore.size() > appliedPatterns_ ||
                                  proposals_.Exclude.size() > appliedSelectors_;
            if (round >= MaxRounds || !progress) {
                return proposals_;
            }
        }
        return proposals_;
    }

private:
    LoadLines Read(const std::string& load, const TextFilters& filters) {
        const FilteredPage page(load, headerCharset_, address_, filters, true);
        LoadLines read;
        read.Failure = page.Failure();
        read.Lines = page.Lines();
        read.Holders.resize(page.Holders().size());
        // A name is worked out once per element, not once per line the element holds.
        std::unordered_map<const GumboNode*, std::optional<ElementNames::Id>> named;
        for (std::size_t line = 0; line < page.Holders().size(); ++line) {
            std::vector<ElementNames::Id>& holders = read.Holders[line];
            for (const GumboNode* holder : page.Holders()[line]) {
                auto known = named.find(holder);
                if (known == named.end()) {
                    std::string name = StableSelector(holder);
                    known = named
                                .emplace(holder, name.empty() ? std::nullopt
                                                              : std::optional(names_.Of(name)))
                                .first;
                }
                const std::optional<ElementNames::Id> id = known->second;
                if (id && std::find(holders.begin(), holders.end(), *id) == holders.end()) {
                    holders.push_back(*id);
                    ++read.Held[*id];
                }
            }
        }
        return read;
    }

    void NoteDiffering(const LoadLines& load, const std::vector<std::size_t>& lines) {
        std::vector<std::string>& differing = proposals_.Differing;
        for (const std::size_t line : lines) {
            std::string shown =
                ControlsToSpaces(FirstCharacters(load.Lines[line], LongestDiffering));
            if (differing.size() < MaxDiffering &&
                std::find(differing.begin(), differing.end(), shown) == differing.end()) {
                differing.push_back(std::move(shown));
            }
        }
    }

    // A pattern for each line of a part whose lines changed one for one within themselves, and a
    // selector for each other line; or a selector for the part as a whole, else for each of its
    // lines.
    void Propose(const LoadLines& first, const LoadLines& second, const ChangedPart& part) {
        // Line by line a part of half a load would be left out all the same.
        const bool mayLeaveOut = 2 * part.First.size() < first.Lines.size() &&
                                 2 * part.Second.size() < second.Lines.size();
        if (part.First.size() != part.Second.size()) {
            if (!mayLeaveOut) {
                return;
            }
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
                WithinLinePattern(first.Lines[one[0]], second.Lines[other[0]]);
            if (!(pattern && AddPattern(*pattern)) && mayLeaveOut) {
                ProposeElement(first, one, second, other);
            }
        }
    }

    void ProposeLineByLine(const LoadLines& page, const std::vector<std::size_t>& lines,
                           const LoadLines& other) {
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
    // half of either load or more. One named by its id or classes comes first: a rotating block
    // keeps those while what it holds, and so the places inside it, change.
    bool ProposeElement(const LoadLines& page, const std::vector<std::size_t>& lines,
                        const LoadLines& other, const std::vector<std::size_t>& otherLines) {
        if (lines.empty()) {
            return false;
        }
        for (const bool byPlace : {false, true}) {
            for (const ElementNames::Id name : page.Holders[lines.front()]) {
                if (IsByPlace(names_.Name(name)) == byPlace && page.HoldsAll(lines, name) &&
                    other.HoldsAll(otherLines, name) && page.HoldsLessThanHalf(name) &&
                    other.HoldsLessThanHalf(name) && AddSelector(names_.Name(name))) {
                    return true;
                }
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

    const std::vector<std::string>& loads_;
    std::string_view headerCharset_;
    std::string_view address_;
    const TextFilters& filters_;
    FilterProposals proposals_;
    // The proposals that the loads of this round were filtered with.
    std::size_t appliedPatterns_ = 0;
    std::size_t appliedSelectors_ = 0;
    ElementNames names_;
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
