/*
 * Builds edit scripts in the patience style. Items that occur exactly once in each list become
 * anchors, and each gap between anchors first loses its common head and tail. The rest of a gap
 * goes to dtl's exact diff when the shared WorkBudget allows, or else is emitted as all deleted,
 * then all inserted. CompareLines maps strings to ints so every comparison works on numbers.
 * UnifiedDifference turns a finished script into hunks of a unified diff.
 */
#include "core/diff/LineDiff.h"

#include <algorithm>
#include <dtl/dtl.hpp>
#include <string_view>
#include <unordered_map>

namespace zelmox {

namespace {

// The positions of one anchor item in the earlier and the later list.
struct Anchor {
    std::size_t Before;
    std::size_t After;
};

// The longest chain of items that occur once in each list and keep their order in both
// (patience sorting, n log n).
std::vector<Anchor> UniqueCommonChain(const std::vector<int>& before,
                                      const std::vector<int>& after) {
    // Maps each value to how often it occurs and its last index; for a value seen once, that index
    // is its only position.
    std::unordered_map<int, std::pair<int, std::size_t>> beforeCount;
    std::unordered_map<int, std::pair<int, std::size_t>> afterCount;
    for (std::size_t i = 0; i < before.size(); ++i) {
        auto& [count, at] = beforeCount[before[i]];
        ++count;
        at = i;
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        auto& [count, at] = afterCount[after[i]];
        ++count;
        at = i;
    }
    // Candidates are collected in the order of before, so a chain with increasing After positions
    // is a common subsequence of both lists.
    std::vector<Anchor> candidates;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& [count, at] = beforeCount[before[i]];
        const auto found = afterCount.find(before[i]);
        if (count == 1 && found != afterCount.end() && found->second.first == 1) {
            candidates.push_back({at, found->second.second});
        }
    }
    // tails[k]: index in candidates of the smallest end of a chain of length k + 1.
    std::vector<std::size_t> tails;
    std::vector<std::ptrdiff_t> previous(candidates.size(), -1);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Finds the first chain whose end has an After not below this one; unique items have
        // distinct After values, so the chains grow strictly. Afters 2, 0, 1 give tails [c0], then
        // [c1], then [c1, c2], and the chain c1, c2.
        const auto place = std::lower_bound(tails.begin(), tails.end(), candidates[i].After,
                                            [&candidates](std::size_t tail, std::size_t value) {
                                                return candidates[tail].After < value;
                                            });
        // Links the candidate to the end of the chain it extends, so the whole chain can be walked
        // back.
        if (place != tails.begin()) {
            previous[i] = static_cast<std::ptrdiff_t>(*(place - 1));
        }
        if (place == tails.end()) {
            tails.push_back(i);
        } else {
            *place = i;
        }
    }
    std::vector<Anchor> chain;
    // Walks back from the end of the longest chain; with no candidates the start is -1 and the
    // loop never runs.
    for (auto i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0;
         i = previous[static_cast<std::size_t>(i)]) {
        chain.push_back(candidates[static_cast<std::size_t>(i)]);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Collects edits across calls by appending them, so Stretch must be called on gaps in increasing
// order in both lists, with each anchor's Same edit pushed between the calls.
class Aligner {
public:
    Aligner(const std::vector<int>& before, const std::vector<int>& after, WorkBudget& budget)
        : before_(before), after_(after), budget_(budget) {}

    // Aligns before[b0, b1) with after[a0, a1).
    void Stretch(std::size_t b0, std::size_t b1, std::size_t a0, std::size_t a1) {
        // The common head is emitted as Same at once, before the middle is aligned.
        while (b0 < b1 && a0 < a1 && before_[b0] == after_[a0]) {
            Edits.push_back({Edit::Same, b0++, a0++});
        }
        std::size_t commonEnd = 0;
        // The common tail is only measured here; its Same edits follow the middle so the script
        // stays in order.
        while (b1 - commonEnd > b0 && a1 - commonEnd > a0 &&
               before_[b1 - commonEnd - 1] == after_[a1 - commonEnd - 1]) {
            ++commonEnd;
        }
        b1 -= commonEnd;
        a1 -= commonEnd;
        // The budget is charged only when both sides still have items; a one-sided gap is plain
        // deletion or insertion and costs nothing.
        if (b0 < b1 && a0 < a1 && budget_.Take(b1 - b0, a1 - a0)) {
            Exact(b0, b1, a0, a1);
        } else {
            if (b0 < b1 && a0 < a1) {
                // Counts only gaps that had items on both sides and were refused by the budget.
                ++WholeStretches;
            }
            for (std::size_t i = b0; i < b1; ++i) {
                Edits.push_back({Edit::Deleted, i, 0});
            }
            for (std::size_t i = a0; i < a1; ++i) {
                Edits.push_back({Edit::Inserted, 0, i});
            }
        }
        for (std::size_t k = 0; k < commonEnd; ++k) {
            Edits.push_back({Edit::Same, b1 + k, a1 + k});
        }
    }

    std::vector<LineEdit> Edits;
    int WholeStretches = 0;

private:
    // Copies the range because dtl compares whole sequences; the indices it reports count from 1
    // within the copy, hence the - 1 and the offset.
    void Exact(std::size_t b0, std::size_t b1, std::size_t a0, std::size_t a1) {
        const std::vector<int> left(before_.begin() + static_cast<std::ptrdiff_t>(b0),
                                    before_.begin() + static_cast<std::ptrdiff_t>(b1));
        const std::vector<int> right(after_.begin() + static_cast<std::ptrdiff_t>(a0),
                                     after_.begin() + static_cast<std::ptrdiff_t>(a1));
        dtl::Diff<int, std::vector<int>> diff(left, right);
        diff.compose();
        for (const auto& [item, info] : diff.getSes().getSequence()) {
            const auto b = static_cast<std::size_t>(info.beforeIdx - 1) + b0;
            const auto a = static_cast<std::size_t>(info.afterIdx - 1) + a0;
            if (info.type == dtl::SES_COMMON) {
                Edits.push_back({Edit::Same, b, a});
            } else if (info.type == dtl::SES_DELETE) {
                Edits.push_back({Edit::Deleted, b, 0});
            } else {
                Edits.push_back({Edit::Inserted, 0, a});
            }
        }
    }

    const std::vector<int>& before_;
    const std::vector<int>& after_;
    WorkBudget& budget_;
};

} // namespace

// Aligning 3000 against 1000 items costs (3000 + 1000) * 1000 = 4,000,000, within the default of
// 8,000,000 per stretch. A refused request leaves remaining_ untouched.
bool WorkBudget::Take(std::size_t n, std::size_t m) {
    const auto work = static_cast<std::int64_t>(n + m) * static_cast<std::int64_t>(std::min(n, m));
    if (work > stretchWork_ || work > remaining_) {
        return false;
    }
    remaining_ -= work;
    return true;
}

std::vector<LineEdit> AlignItems(const std::vector<int>& before, const std::vector<int>& after,
                                 WorkBudget& budget, int& wholeStretches) {
    Aligner aligner(before, after, budget);
    std::size_t b = 0;
    std::size_t a = 0;
    // Anchors increase in both lists, so each Stretch covers exactly the gap between the previous
    // anchor and this one.
    for (const Anchor& anchor : UniqueCommonChain(before, after)) {
        aligner.Stretch(b, anchor.Before, a, anchor.After);
        aligner.Edits.push_back({Edit::Same, anchor.Before, anchor.After});
        b = anchor.Before + 1;
        a = anchor.After + 1;
    }
    aligner.Stretch(b, before.size(), a, after.size());
    // Adds to the caller's count rather than setting it, so one counter can gather several calls.
    wholeStretches += aligner.WholeStretches;
    // Within each run of changes the deletions come first, as a reader expects them.
    std::vector<LineEdit>& edits = aligner.Edits;
    for (auto run = edits.begin(); run != edits.end();) {
        const auto end = std::find_if(run, edits.end(),
                                      [](const LineEdit& edit) { return edit.Kind == Edit::Same; });
        std::stable_partition(run, end,
                              [](const LineEdit& edit) { return edit.Kind == Edit::Deleted; });
        // Steps past the Same edit that ended the run. stable_partition keeps order within each
        // kind, so I1 D1 I2 D2 becomes D1 D2 I1 I2.
        run = end == edits.end() ? end : end + 1;
    }
    return std::move(edits);
}

std::vector<LineEdit> CompareLines(const std::vector<std::string>& before,
                                   const std::vector<std::string>& after, WorkBudget& budget,
                                   int& wholeStretches) {
    // The keys view strings owned by before and after, which outlive the map. emplace keeps an
    // existing entry, so equal lines in either text get the number of the first occurrence.
    std::unordered_map<std::string_view, int> numbers;
    const auto number = [&numbers](const std::vector<std::string>& lines) {
        std::vector<int> result;
        result.reserve(lines.size());
        for (const std::string& line : lines) {
            result.push_back(numbers.emplace(line, static_cast<int>(numbers.size())).first->second);
        }
        return result;
    };
    const std::vector<int> beforeNumbers = number(before);
    const std::vector<int> afterNumbers = number(after);
    return AlignItems(beforeNumbers, afterNumbers, budget, wholeStretches);
}

std::string UnifiedDifference(const std::vector<std::string>& before,
                              const std::vector<std::string>& after,
                              const std::vector<LineEdit>& edits, std::size_t context) {
    std::string out;
    std::size_t i = 0;
    // Line numbers reached before edit i, in each text.
    std::vector<std::size_t> beforeLine(edits.size() + 1, 0);
    // These are prefix sums: beforeLine[k] counts the Same and Deleted edits before edit k, which
    // is the number of earlier-text lines reached.
    std::vector<std::size_t> afterLine(edits.size() + 1, 0);
    for (std::size_t k = 0; k < edits.size(); ++k) {
        beforeLine[k + 1] = beforeLine[k] + (edits[k].Kind != Edit::Inserted ? 1 : 0);
        afterLine[k + 1] = afterLine[k] + (edits[k].Kind != Edit::Deleted ? 1 : 0);
    }
    while (i < edits.size()) {
        if (edits[i].Kind == Edit::Same) {
            ++i;
            continue;
        }
        // A hunk runs from `context` lines before this change to `context` lines after the last
        // change that follows within 2 * context unchanged lines.
        const std::size_t start = i > context ? i - context : 0;
        // start and end index edits, not lines; the prefix sums turn them into line numbers.
        std::size_t end = i;
        std::size_t same = 0;
        // The scan stops once more than 2 * context Same edits follow in a row; end stays just
        // past the last change seen.
        for (std::size_t k = i; k < edits.size() && same <= 2 * context; ++k) {
            if (edits[k].Kind == Edit::Same) {
                ++same;
            } else {
                same = 0;
                end = k + 1;
            }
        }
        end = std::min(edits.size(), end + context);
        const std::size_t beforeCount = beforeLine[end] - beforeLine[start];
        const std::size_t afterCount = afterLine[end] - afterLine[start];
        // Line numbers in the header count from 1, but a side with no lines gives the line before
        // it, so a pure insertion at the top reads "-0,0".
        out += "@@ -" + std::to_string(beforeLine[start] + (beforeCount > 0 ? 1 : 0)) + "," +
               std::to_string(beforeCount) + " +" +
               std::to_string(afterLine[start] + (afterCount > 0 ? 1 : 0)) + "," +
               std::to_string(afterCount) + " @@\n";
        for (std::size_t k = start; k < end; ++k) {
            const LineEdit& edit = edits[k];
            if (edit.Kind == Edit::Inserted) {
                out += "+" + after[edit.After] + "\n";
            } else {
                out += (edit.Kind == Edit::Same ? " " : "-") + before[edit.Before] + "\n";
            }
        }
        // The next change lies more than 2 * context unchanged edits past this hunk's last change,
        // so the next hunk starts after this one ends.
        i = end;
    }
    return out;
}

} // namespace zelmox
