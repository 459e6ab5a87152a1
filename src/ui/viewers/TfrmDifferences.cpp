/*
 * Shows the word differences between two versions of a watch in a modal window. The constructor
 * builds the controls and runs CompareVersions on the thread pool; when it finishes, the future
 * watcher passes the outcome to ShowOutcome, which keeps it and shows the count and the first
 * portion. A result can be very long, so the memo holds only a portion of the shown rows, cut by
 * PortionLines and PortionBytes, while the radio buttons choose whether all lines or only changed
 * ones are shown. FillPortion records where each change of the portion lies in the document, so
 * SelectChange, driven by the buttons and F7 and F8, can reload the portion when needed and select
 * the change.
 */
#include "ui/viewers/TfrmDifferences.h"

#include "core/base/LineText.h"
#include "core/filters/VisibleText.h"
#include "ui/common/DisplayText.h"
#include "ui/viewers/WebViews.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <algorithm>

namespace zelmox {

namespace {

// Deleted words are dark red and struck out on pale red, inserted words dark green on pale green;
// any other kind keeps the default format.
QTextCharFormat FormatOf(Edit kind) {
    QTextCharFormat format;
    if (kind == Edit::Deleted) {
        format.setForeground(QColor(0xB0, 0x00, 0x00));
        format.setBackground(QColor(0xFF, 0xE6, 0xE6));
        format.setFontStrikeOut(true);
    } else if (kind == Edit::Inserted) {
        format.setForeground(QColor(0x00, 0x70, 0x00));
        format.setBackground(QColor(0xE4, 0xF8, 0xE4));
    }
    return format;
}

QString CountText(const DifferenceRows& rows) {
    // For example 0 gives "No changes.", 1 gives "1 change." and 7 gives "7 changes."; the note is
    // added when any stretch was shown as whole lines.
    QString text = rows.Changes() == 0   ? QStringLiteral("No changes.")
                   : rows.Changes() == 1 ? QStringLiteral("1 change.")
                                         : QStringLiteral("%1 changes.").arg(rows.Changes());
    if (rows.WholeStretches() > 0) {
        text += QStringLiteral(" Some passages differ too much to compare word by word: they are "
                               "shown as whole lines, deleted and then inserted.");
    }
    return text;
}

QString AvailabilityText(const DifferenceOutcome& outcome) {
    // Used only when the outcome has no rows: if both versions are missing, one message says so,
    // otherwise BeforeAvailable decides which version is named as missing.
    if (!outcome.BeforeAvailable && !outcome.AfterAvailable) {
        return QStringLiteral("Neither version is available.");
    }
    return outcome.BeforeAvailable ? QStringLiteral("The later version is not available.")
                                   : QStringLiteral("The earlier version is not available.");
}

// A filter comes from a list that may be crafted: it is shown cut and without control characters.
constexpr std::size_t ShownFilterCharacters = 100;

QString Quoted(std::string_view value) {
    // A 150-character filter shows its first 100, as FirstCharacters cuts them, with an ellipsis
    // before the closing quote; a shorter one is quoted whole.
    const std::string_view shown = FirstCharacters(value, ShownFilterCharacters);
    return QStringLiteral("\"") + ShowText(ControlsToSpaces(shown)) +
           (shown.size() < value.size() ? QStringLiteral("\u2026\"") : QStringLiteral("\""));
}

QString FiltersText(const TextFilters& filters) {
    QStringList parts;
    if (!filters.Region.empty()) {
        parts << QStringLiteral("watch only ") + Quoted(filters.Region);
    }
    if (!filters.Exclude.empty()) {
        parts << QStringLiteral("leave out ") + Quoted(filters.Exclude);
    }
    if (!filters.Ignore.empty()) {
        // One ignore pattern is quoted; more are only counted, so three give "ignore 3 patterns".
        parts << (filters.Ignore.size() == 1
                      ? QStringLiteral("ignore ") + Quoted(filters.Ignore.front())
                      : QStringLiteral("ignore %1 patterns").arg(filters.Ignore.size()));
    }
    if (filters.LinkTargets) {
        parts << QStringLiteral("with link targets");
    }
    // With a region "main" and link targets, the text ends: watch only "main"; with link targets.
    return QStringLiteral("The visible text as the watch compares it: ") +
           (parts.isEmpty() ? QStringLiteral("no filters.")
                            : parts.join(QStringLiteral("; ")) + QLatin1Char('.'));
}

QString FailureText(const DifferenceOutcome& outcome) {
    // Each sentence starts with a space because ShowOutcome appends it to the filter text; when
    // there are no failures, the result is empty.
    QString text;
    if (!outcome.BeforeFailure.empty()) {
        text += QStringLiteral(" The earlier version gives no text: ") +
                ShowText(outcome.BeforeFailure) + QLatin1Char('.');
    }
    if (!outcome.AfterFailure.empty()) {
        text += QStringLiteral(" The later version gives no text: ") +
                ShowText(outcome.AfterFailure) + QLatin1Char('.');
    }
    return text;
}

// What the comparison window shows in place of a missing version, as text.
QString PlaceholderText() {
    // The URL's path is read from the resources: a path /a.html becomes :/a.html. A page that
    // cannot be opened gives an empty text.
    QFile page(QLatin1Char(':') + QUrl(QString::fromLatin1(PlaceholderPage)).path());
    if (!page.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines;
    // Only the page's visible lines are kept, joined by newlines.
    for (const std::string& line : VisibleLines(page.readAll().toStdString())) {
        lines << QString::fromStdString(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TfrmDifferences::TfrmDifferences(DifferenceRequest request, const std::string& description,
                                 QWidget* parent)
    : QDialog(parent), watcher_(new QFutureWatcher<std::shared_ptr<DifferenceOutcome>>(this)),
      lChanges_(new QLabel(this)), lFilters_(new QLabel(this)),
      pbComparing_(new QProgressBar(this)),
      rbWholeText_(new QRadioButton(QStringLiteral("Whole text"), this)),
      rbChangedLines_(new QRadioButton(QStringLiteral("Changed lines only"), this)),
      sbPreviousChange_(new QToolButton(this)), sbNextChange_(new QToolButton(this)),
      lPortion_(new QLabel(this)), memoDifferences_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmDifferences"));
    setWindowTitle(description.empty() ? QStringLiteral("Differences")
                                       : QStringLiteral("Differences [") + ShowText(description) +
                                             QLatin1Char(']'));
    lChanges_->setObjectName(QStringLiteral("lChanges"));
    lChanges_->setText(QStringLiteral("Comparing..."));
    lChanges_->setWordWrap(true);
    lFilters_->setObjectName(QStringLiteral("lFilters"));
    lFilters_->setWordWrap(true);
    lFilters_->setTextFormat(Qt::PlainText);
    // The filter line is shown only for a request that carries filters; ShowOutcome later appends
    // failures to its text.
    lFilters_->setVisible(request.Filtered.has_value());
    if (request.Filtered) {
        lFilters_->setText(FiltersText(request.Filtered->Filters));
    }
    pbComparing_->setObjectName(QStringLiteral("pbComparing"));
    // No steps to count: the bar only says that the work goes on.
    pbComparing_->setRange(0, 0);
    pbComparing_->setTextVisible(false);
    rbWholeText_->setObjectName(QStringLiteral("rbWholeText"));
    rbChangedLines_->setObjectName(QStringLiteral("rbChangedLines"));
    rbWholeText_->setChecked(true);
    sbPreviousChange_->setObjectName(QStringLiteral("sbPreviousChange"));
    sbPreviousChange_->setText(QStringLiteral("Previous change"));
    sbPreviousChange_->setToolTip(QStringLiteral("select the previous change (F7)"));
    sbNextChange_->setObjectName(QStringLiteral("sbNextChange"));
    sbNextChange_->setText(QStringLiteral("Next change"));
    sbNextChange_->setToolTip(QStringLiteral("select the next change (F8)"));
    lPortion_->setObjectName(QStringLiteral("lPortion"));
    lPortion_->setWordWrap(true);
    lPortion_->hide();
    memoDifferences_->setObjectName(QStringLiteral("memoDifferences"));
    memoDifferences_->setAccessibleName(QStringLiteral("Differences"));
    memoDifferences_->setReadOnly(true);
    // Read-only text needs no undo history, so FillPortion's edits are not recorded.
    memoDifferences_->setUndoRedoEnabled(false);
    memoDifferences_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* bar = new QHBoxLayout;
    bar->addWidget(rbWholeText_);
    bar->addWidget(rbChangedLines_);
    bar->addStretch();
    bar->addWidget(sbPreviousChange_);
    bar->addWidget(sbNextChange_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lChanges_);
    layout->addWidget(pbComparing_);
    layout->addLayout(bar);
    layout->addWidget(lFilters_);
    layout->addWidget(lPortion_);
    layout->addWidget(memoDifferences_, 1);

    connect(sbNextChange_, &QToolButton::clicked, this, &TfrmDifferences::sbNextChangeClick);
    connect(sbPreviousChange_, &QToolButton::clicked, this,
            &TfrmDifferences::sbPreviousChangeClick);
    // The keys step at once, where a button's own shortcut would wait for its click animation.
    connect(new QShortcut(Qt::Key_F8, this), &QShortcut::activated, this,
            &TfrmDifferences::sbNextChangeClick);
    connect(new QShortcut(Qt::Key_F7, this), &QShortcut::activated, this,
            &TfrmDifferences::sbPreviousChangeClick);
    // toggled fires when this button is checked and when it is unchecked, so one connection covers
    // both modes.
    connect(rbChangedLines_, &QRadioButton::toggled, this, &TfrmDifferences::ShowChangedLinesOnly);
    resize(760, 560);
    // Rows() is null until the outcome arrives, so the buttons are set from a count of 0.
    UpdateButtons();

    // The watcher goes with the window, so a result that comes after the window has closed
    // reaches nothing.
    connect(watcher_, &QFutureWatcherBase::finished, this,
            // Taken out of the future, the window holds the only reference to the result.
            [this] { ShowOutcome(watcher_->future().takeResult()); });
    // The task owns the request moved into it and takes a stop token from stop_; the outcome is
    // wrapped in a shared_ptr so that takeResult hands it over without copying it.
    watcher_->setFuture(
        QtConcurrent::run([request = std::move(request), stop = stop_.get_token()]() mutable {
            return std::make_shared<DifferenceOutcome>(CompareVersions(std::move(request), stop));
        }));
}

TfrmDifferences::~TfrmDifferences() {
    // Asks a comparison still under way to stop; the task holds its own request, so it can end
    // after the window is gone.
    stop_.request_stop();
    // A result of millions of lines takes a while to free: not on the window's thread.
    if (outcome_) {
        // The empty task takes outcome_ along, so the result is freed when the task is destroyed
        // on a pool thread.
        QThreadPool::globalInstance()->start([outcome = std::move(outcome_)] {});
    }
}

void TfrmDifferences::ShowDifferences(DifferenceRequest request, const std::string& description,
                                      QWidget* parent) {
    // The window lives on the stack, and exec returns once the user closes it.
    TfrmDifferences window(std::move(request), description, parent);
    window.exec();
}

void TfrmDifferences::ShowOutcome(std::shared_ptr<DifferenceOutcome> outcome) {
    pbComparing_->hide();
    // The outcome must be kept before Rows() is asked, since Rows() reads outcome_.
    outcome_ = std::move(outcome);
    lFilters_->setText(lFilters_->text() + FailureText(*outcome_));
    if (const DifferenceRows* rows = Rows()) {
        lChanges_->setText(CountText(*rows));
        // The first portion starts at row 0, with no change selected yet.
        FillPortion(0);
    } else {
        lChanges_->setText(AvailabilityText(*outcome_));
        // Without rows, the memo shows the placeholder page's text instead.
        memoDifferences_->setPlainText(PlaceholderText());
    }
    UpdateButtons();
    emit Compared();
}

const DifferenceRows* TfrmDifferences::Rows() const {
    // Null until the outcome arrives and for an outcome without rows; the methods below that use
    // Rows()-> rely on their callers having checked this.
    return outcome_ && outcome_->Rows ? &*outcome_->Rows : nullptr;
}

const std::vector<std::size_t>& TfrmDifferences::ShownLines() const {
    // Indices into Lines(), for all lines or only changed ones as changedOnly_ says; RowOfChange
    // and FillPortion rely on them being ascending.
    return Rows()->Shown(changedOnly_);
}

std::size_t TfrmDifferences::RowOfChange(int change) const {
    const std::vector<std::size_t>& shown = ShownLines();
    return static_cast<std::size_t>(
        std::lower_bound(shown.begin(), shown.end(), Rows()->LineOfChange(change)) - shown.begin());
}

void TfrmDifferences::ShowChangedLinesOnly(bool only) {
    // The guard also ends the call back that toggled makes when the next line checks a radio
    // button, which keeps the buttons in step when this is called directly.
    if (only == changedOnly_) {
        return;
    }
    changedOnly_ = only;
    (only ? rbChangedLines_ : rbWholeText_)->setChecked(true);
    if (Rows() == nullptr) {
        return;
    }
    // A selected change keeps its place: the portion is rebuilt around its row in the new mode and
    // the change is selected again; without one, the text starts at the top.
    FillPortion(current_ >= 0 ? PortionStartFor(RowOfChange(current_)) : 0);
    if (current_ >= 0) {
        SelectChange(current_);
    }
}

std::size_t TfrmDifferences::PortionEnd(std::size_t start) const {
    const std::vector<std::size_t>& shown = ShownLines();
    const std::vector<DiffLine>& lines = Rows()->Lines();
    std::size_t end = start;
    std::size_t bytes = 0;
    // Rows are added until PortionLines rows are in or the bytes reach PortionBytes. The row that
    // crosses the byte limit is still included, so a portion from a valid start has at least one
    // row; with a 1000-byte limit and rows of 600 and 500 bytes, both go in.
    while (end < shown.size() && end - start < PortionLines && bytes < PortionBytes) {
        bytes += LineBytes(lines[shown[end]]);
        ++end;
    }
    return end;
}

std::size_t TfrmDifferences::PortionStartFor(std::size_t row) const {
    const std::size_t above = row > LinesAboveChange ? row - LinesAboveChange : 0;
    // Near the end of the text the portion shows as much as it can, the end included.
    const std::size_t count = ShownLines().size();
    // The start moves back so that a full PortionLines rows are shown near the end, but if that
    // portion, cut early by its byte limit, ends before the change, the start above the change is
    // used. If LinesAboveChange were 10 and PortionLines 100, row 145 of 150 gives above 135 and
    // start 50.
    const std::size_t start = std::min(above, count > PortionLines ? count - PortionLines : 0);
    return PortionEnd(start) > row ? start : above;
}

void TfrmDifferences::FillPortion(std::size_t start) {
    const std::vector<std::size_t>& shown = ShownLines();
    const std::vector<DiffLine>& lines = Rows()->Lines();
    // The bounds and the change ranges are replaced together, so SelectChange never searches the
    // ranges of an older portion.
    portionStart_ = start;
    portionEnd_ = PortionEnd(start);
    portionChanges_.clear();
    memoDifferences_->clear();
    QTextCursor cursor(memoDifferences_->document());
    cursor.beginEditBlock();
    QTextCharFormat gap;
    gap.setForeground(Qt::gray);
    for (std::size_t row = portionStart_; row < portionEnd_; ++row) {
        if (row > portionStart_) {
            cursor.insertBlock();
            if (shown[row] > shown[row - 1] + 1) {
                cursor.insertText(QStringLiteral("\u2026"), gap);
                cursor.insertBlock();
            }
        }
        for (const Segment& segment : lines[shown[row]].Segments) {
            const int begin = cursor.position();
            cursor.insertText(QString::fromStdString(segment.Text), FormatOf(segment.Kind));
            // Segments with a negative Change are outside any change and get no range.
            if (segment.Change < 0) {
                continue;
            }
            // Consecutive segments of one change grow a single range, so a change spread over
            // several segments or rows is selected as one. SelectChange's binary search relies on
            // the ranges coming in ascending Change order.
            if (portionChanges_.empty() || portionChanges_.back().Change != segment.Change) {
                portionChanges_.push_back({segment.Change, begin, cursor.position()});
            } else {
                portionChanges_.back().End = cursor.position();
            }
        }
    }
    cursor.endEditBlock();
    memoDifferences_->moveCursor(QTextCursor::Start);
    UpdatePortionNote();
}

void TfrmDifferences::UpdatePortionNote() {
    const std::size_t count = ShownLines().size();
    lPortion_->setVisible(portionEnd_ - portionStart_ < count);
    lPortion_->setText(QStringLiteral("Lines %1 to %2 of %3 are shown. Previous change and Next "
                                      "change bring the others into view.")
                           .arg(portionStart_ + 1)
                           .arg(portionEnd_)
                           .arg(count));
}

void TfrmDifferences::SelectChange(int change) {
    const std::size_t row = RowOfChange(change);
    // The portion is refilled only when the change's row lies outside it.
    if (row < portionStart_ || row >= portionEnd_) {
        FillPortion(PortionStartFor(row));
    }
    current_ = change;
    const auto found = std::lower_bound(
        portionChanges_.begin(), portionChanges_.end(), change,
        [](const ChangeRange& range, int wanted) { return range.Change < wanted; });
    // current_ moves even when the change has no range in the portion; in that case the memo's
    // selection stays as it was.
    if (found != portionChanges_.end() && found->Change == change) {
        QTextCursor cursor(memoDifferences_->document());
        cursor.setPosition(found->Start);
        cursor.setPosition(found->End, QTextCursor::KeepAnchor);
        memoDifferences_->setTextCursor(cursor);
        // The change comes to the middle, with as much of its context above as below.
        memoDifferences_->centerCursor();
    }
    UpdateButtons();
}

void TfrmDifferences::sbNextChangeClick() {
    // Steps only within 0 to Changes() - 1, the same bounds UpdateButtons uses to enable the
    // buttons.
    if (Rows() != nullptr && current_ + 1 < Rows()->Changes()) {
        SelectChange(current_ + 1);
    }
}

void TfrmDifferences::sbPreviousChangeClick() {
    if (Rows() != nullptr && current_ > 0) {
        SelectChange(current_ - 1);
    }
}

void TfrmDifferences::UpdateButtons() {
    const int changes = Rows() != nullptr ? Rows()->Changes() : 0;
    sbNextChange_->setEnabled(current_ + 1 < changes);
    sbPreviousChange_->setEnabled(current_ > 0);
}

QString TfrmDifferences::SelectedText() const {
    // QTextCursor::selectedText marks line breaks with U+2029 paragraph separators, not newlines.
    return memoDifferences_->textCursor().selectedText();
}

} // namespace zelmox
