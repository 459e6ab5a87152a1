#pragma once

#include "ui/viewers/DifferenceRequest.h"

#include <QDialog>
#include <QFutureWatcher>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;

namespace zelmox {

// The visible text of two versions of a page in reading order, deleted words struck through in
// red and inserted ones in green, with a way to step from change to change (F7, F8) and a choice
// between the whole text and only the changed lines with some context.
//
// The window opens at once and compares on a worker thread; closing it stops the work. Of a long
// text it shows one portion at a time, with a note of how much there is: stepping to a change
// outside the portion shows the portion around that change.
class TfrmDifferences : public QDialog {
    Q_OBJECT

public:
    // At most this many lines, and about this many bytes of text, are shown at once: filling the
    // view costs the window's thread time in proportion, and its memory.
    static constexpr std::size_t PortionLines = 2000;
    static constexpr std::size_t PortionBytes = 256 * 1024;
    // Lines shown above a change that a step brings into view from outside the shown portion.
    static constexpr std::size_t LinesAboveChange = 10;

    TfrmDifferences(DifferenceRequest request, const std::string& description,
                    QWidget* parent = nullptr);
    ~TfrmDifferences() override;

    // Compares two versions and shows the result modally.
    static void ShowDifferences(DifferenceRequest request, const std::string& description,
                                QWidget* parent);

    bool IsComparing() const { return outcome_ == nullptr; }

    void sbNextChangeClick();
    void sbPreviousChangeClick();
    // Shows the whole text, or only the changed lines with their context.
    void ShowChangedLinesOnly(bool only);

    // The change now selected (from 0), -1 before the first step.
    int CurrentChange() const { return current_; }
    QString SelectedText() const;

signals:
    // The comparison has ended and its result is shown.
    void Compared();

private:
    struct ChangeRange {
        int Change;
        int Start;
        int End;
    };

    void ShowOutcome(std::shared_ptr<DifferenceOutcome> outcome);
    // The compared text, none while comparing or when a version is not available.
    const DifferenceRows* Rows() const;
    const std::vector<std::size_t>& ShownLines() const;
    // Where a change starts, as an index into ShownLines().
    std::size_t RowOfChange(int change) const;
    // The first shown line of the portion that holds the line at index row of the shown lines.
    std::size_t PortionStartFor(std::size_t row) const;
    std::size_t PortionEnd(std::size_t start) const;
    void FillPortion(std::size_t start);
    void SelectChange(int change);
    void UpdateButtons();
    void UpdatePortionNote();

    std::stop_source stop_;
    QFutureWatcher<std::shared_ptr<DifferenceOutcome>>* watcher_;
    std::shared_ptr<DifferenceOutcome> outcome_;
    bool changedOnly_ = false;
    int current_ = -1;
    // The shown portion, as indexes into ShownLines(), and where its changes are in the document.
    std::size_t portionStart_ = 0;
    std::size_t portionEnd_ = 0;
    std::vector<ChangeRange> portionChanges_;
    QLabel* lChanges_;
    // Of a visible-text watch: the filters its text is compared by.
    QLabel* lFilters_;
    QProgressBar* pbComparing_;
    QRadioButton* rbWholeText_;
    QRadioButton* rbChangedLines_;
    QToolButton* sbPreviousChange_;
    QToolButton* sbNextChange_;
    QLabel* lPortion_;
    QPlainTextEdit* memoDifferences_;
};

} // namespace zelmox
