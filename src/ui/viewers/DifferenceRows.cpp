#include "ui/viewers/DifferenceRows.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace zelmox {

namespace {

// Where to cut text that must end within room bytes: after the last space that fits, else at the
// last character boundary that fits; 0 when nothing fits.
std::size_t CutPoint(std::string_view text, std::size_t room) {
    if (text.size() <= room) {
        return text.size();
    }
    const std::size_t space = text.rfind(' ', room - 1);
    if (space != std::string_view::npos) {
        return space + 1;
    }
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

// Cuts a line into lines of at most MaxLineBytes, each segment keeping its kind and change.
void AppendCut(DiffLine&& line, std::vector<DiffLine>& out) {
    if (LineBytes(line) <= DifferenceRows::MaxLineBytes) {
        out.push_back(std::move(line));
        return;
    }
    DiffLine current;
    std::size_t used = 0;
    for (const Segment& segment : line.Segments) {
        std::string_view rest = segment.Text;
        while (!rest.empty()) {
            std::size_t cut = CutPoint(rest, DifferenceRows::MaxLineBytes - used);
            if (cut == 0 && used == 0) {
                // Not one character fits an empty line: only a malformed character does that.
                cut = std::min(rest.size(), DifferenceRows::MaxLineBytes);
            }
            if (cut > 0) {
                current.Segments.push_back(
                    {segment.Kind, std::string(rest.substr(0, cut)), segment.Change});
                used += cut;
                rest.remove_prefix(cut);
            }
            if (!rest.empty()) {
                out.push_back(std::move(current));
                current = {};
                used = 0;
            }
        }
    }
    if (!current.Segments.empty()) {
        out.push_back(std::move(current));
    }
}

} // namespace

std::size_t LineBytes(const DiffLine& line) {
    std::size_t bytes = 0;
    for (const Segment& segment : line.Segments) {
        bytes += segment.Text.size();
    }
    return bytes;
}

DifferenceRows::DifferenceRows(TextDifference difference)
    : changes_(difference.Changes), wholeStretches_(difference.WholeStretches) {
    lines_.reserve(difference.Lines.size());
    for (DiffLine& line : difference.Lines) {
        AppendCut(std::move(line), lines_);
    }
    every_.resize(lines_.size());
    std::iota(every_.begin(), every_.end(), std::size_t{0});
    changeLines_.reserve(static_cast<std::size_t>(changes_));
    // Each changed line shows the ContextLines lines before it that are not shown yet and marks
    // the ContextLines after it; one pass, whatever the context.
    std::size_t shownUpTo = 0;
    std::size_t contextUntil = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        bool changed = false;
        for (const Segment& segment : lines_[i].Segments) {
            changed = changed || segment.Kind != Edit::Same;
            if (segment.Change >= 0 &&
                static_cast<std::size_t>(segment.Change) == changeLines_.size()) {
                changeLines_.push_back(i);
            }
        }
        if (changed) {
            for (std::size_t k = std::max(shownUpTo, i > ContextLines ? i - ContextLines : 0);
                 k < i; ++k) {
                changed_.push_back(k);
            }
            contextUntil = i + ContextLines + 1;
        }
        if (changed || i < contextUntil) {
            changed_.push_back(i);
            shownUpTo = i + 1;
        }
    }
}

} // namespace zelmox
