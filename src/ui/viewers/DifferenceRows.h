#pragma once

#include "core/diff/WordDiff.h"

#include <cstddef>
#include <vector>

namespace zelmox {

// A word difference laid out for reading: lines too long to lay out at once cut into shown lines,
// where each change starts, and which lines the choice of only the changed lines keeps. Built
// once, off the window's thread, so that switching between the whole text and the changed lines,
// and stepping from change to change, costs the window no more than the portion it shows.
class DifferenceRows {
public:
    // Lines kept on either side of a changed line when only the changed lines are shown.
    static constexpr std::size_t ContextLines = 2;
    // A longer line is cut, at a space where there is one: laying out one line of megabytes would
    // hold up the window for seconds.
    static constexpr std::size_t MaxLineBytes = 4096;

    explicit DifferenceRows(TextDifference difference);

    const std::vector<DiffLine>& Lines() const { return lines_; }
    int Changes() const { return changes_; }
    int WholeStretches() const { return wholeStretches_; }

    // The lines shown, as increasing indexes into Lines(): every line, or the changed ones with
    // ContextLines lines on either side.
    const std::vector<std::size_t>& Shown(bool changedOnly) const {
        return changedOnly ? changed_ : every_;
    }
    // The line in which a change (from 0) starts.
    std::size_t LineOfChange(int change) const {
        return changeLines_[static_cast<std::size_t>(change)];
    }

private:
    std::vector<DiffLine> lines_;
    int changes_ = 0;
    int wholeStretches_ = 0;
    std::vector<std::size_t> every_;
    std::vector<std::size_t> changed_;
    std::vector<std::size_t> changeLines_;
};

// The bytes of text a line shows.
std::size_t LineBytes(const DiffLine& line);

} // namespace zelmox
