/*
 * Builds a read-only information dialog for one watch. Its rows come from WatchInformation, then a
 * versions line, an optional next-check time, the filter settings of a visible-text watch, whether
 * scripts run and the last error, with the change history list below them. Every value passes
 * through ShownValue, which cuts it and turns control characters into spaces, so crafted list data
 * cannot stretch or break the layout. Values are read-only line edits, so they can be selected and
 * copied, and each label is its value's buddy and gives it an accessible name.
 * ShowWatchInformation shows the dialog modally and returns when it is closed.
 */
#include "ui/viewers/TfrmInformation.h"

#include "core/base/LineText.h"
#include "core/filters/FilteredText.h"
#include "core/rules/WatchFacts.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FixedSizeWindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmox {

namespace {

// Values and history entries are drawn in this grey to set them apart from their labels.
const QColor ValueColour(0x69, 0x69, 0x69);
constexpr int PictureSize = 48;
constexpr int HistoryLinesShown = 4;
// A list may be crafted: a value is shown cut, and a control character as a space.
constexpr std::size_t ShownValueCharacters = 1000;

// The ellipsis is added only when the cut shortened the value: a 1500-character ASCII value shows
// its first 1000 characters followed by "…", while a 999-character one shows unchanged.
QString ShownValue(std::string_view value) {
    const std::string_view shown = FirstCharacters(value, ShownValueCharacters);
    return ShowText(ControlsToSpaces(shown)) +
           (shown.size() < value.size() ? QStringLiteral("\u2026") : QString());
}

// What narrows the text of a visible-text watch, whether its scripts run, and why its last scan
// failed.
std::vector<InformationLine> FilterAndErrorLines(const TWatch& watch) {
    std::vector<InformationLine> lines;
    // Only visible-text watches get filter lines; every other watch gets only the scripts line and
    // possibly the error line.
    if (watch.ScanType == ScanVisibleText) {
        const TextFilters filters = FiltersOf(watch);
        std::string ignored;
        // Patterns are joined with three spaces, so "a" and "b" become "a   b". The size check
        // runs before a pattern is appended, so the text can pass 4000 characters by one pattern
        // before it stops.
        for (const std::string& pattern : filters.Ignore) {
            // Past what is shown, more patterns would only cost memory.
            if (ignored.size() > ShownValueCharacters * 4) {
                break;
            }
            ignored += (ignored.empty() ? "" : "   ") + pattern;
        }
        // An empty setting shows a placeholder in angle brackets rather than an empty field.
        lines.push_back({"Watch Only", filters.Region.empty() ? "<whole page>" : filters.Region});
        lines.push_back({"Leave Out", filters.Exclude.empty() ? "<nothing>" : filters.Exclude});
        lines.push_back({"Ignored Text", ignored.empty() ? "<nothing>" : ignored});
        lines.push_back({"Link Targets", filters.LinkTargets ? "Included." : "Not included."});
    }
    // Only a Render value of 1 counts as running scripts; any other value shows "Not run."
    lines.push_back({"Scripts", watch.Render == 1 ? "Run." : "Not run."});
    if (!watch.LastError.empty()) {
        lines.push_back({"Last Error", watch.LastError});
    }
    return lines;
}

// Copies the widget's palette and changes one role, so the other roles keep what they inherited.
void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A value the user can select and copy but not change; long ones scroll inside their line.
QLineEdit* MakeValue(const QString& text) {
    auto* value = new QLineEdit(text);
    value->setReadOnly(true);
    value->setFrame(false);
    // A line edit built with text puts its cursor at the end; moving it to 0 makes a long value
    // show its start.
    value->setCursorPosition(0);
    Colour(value, QPalette::Text, ValueColour);
    return value;
}

QLabel* MakeLabel(const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    // The caption also becomes the value's accessible name, because the value has no visible name
    // of its own.
    buddy->setAccessibleName(caption);
    return label;
}

} // namespace

TfrmInformation::TfrmInformation(const TWatchObject& object, const std::string& dataFolder,
                                 const HistoryUsage& usage, QWidget* parent,
                                 const std::string& nextCheck)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmInformation"));
    setWindowTitle(QStringLiteral("Information"));
    // The automatic fill is needed for the dialog to paint its white Window colour; a white Base
    // makes the frameless value fields blend into it.
    setAutoFillBackground(true);
    Colour(this, QPalette::Window, Qt::white);
    Colour(this, QPalette::Base, Qt::white);

    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Bevel1"));
    frame->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gInformation"));
    grid->setVerticalSpacing(2);
    // The columns are picture, label, value and note. Stretching column 3 gives the spare width to
    // values and the history list that span into it, while a note stays next to its value.
    grid->setColumnStretch(3, 1);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/info.svg")).pixmap(PictureSize));

    int row = 0;
    std::vector<InformationLine> lines = WatchInformation(object, dataFolder);
    // The locale's decimal point is passed so the versions line can write its numbers the way the
    // user expects.
    lines.push_back(VersionsLine(usage, QLocale().decimalPoint().toStdString()));
    if (!nextCheck.empty()) {
        lines.push_back({"Next Check", nextCheck});
    }
    // The filter, scripts and error lines come after the general lines, the versions line and the
    // next check.
    for (InformationLine& line : FilterAndErrorLines(object.Watch)) {
        lines.push_back(std::move(line));
    }
    for (const InformationLine& line : lines) {
        QLineEdit* value = MakeValue(ShownValue(line.Value));
        grid->addWidget(MakeLabel(QString::fromStdString(line.Label), value), row, 1);
        // A note stands right beside its size; other values take the whole width.
        grid->addWidget(value, row, 2, 1, line.PageMissing ? 1 : 2);
        // The red note takes column 3, which is why this value spans one column instead of two.
        if (line.PageMissing) {
            auto* note = new QLabel(QStringLiteral("(page not available)"));
            Colour(note, QPalette::WindowText, Qt::red);
            grid->addWidget(note, row, 3);
        }
        ++row;
    }
    auto* history = new QListWidget;
    history->setObjectName(QStringLiteral("lbHistory"));
    history->setSelectionMode(QAbstractItemView::NoSelection);
    history->setFocusPolicy(Qt::NoFocus);
    // The list takes the height the lines above leave, with room for a few entries at least.
    history->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // At least four entries stay visible however tall the lines above grow.
    history->setMinimumHeight(history->fontMetrics().lineSpacing() * HistoryLinesShown);
    Colour(history, QPalette::Text, ValueColour);
    for (const std::string& entry : HistoryNewestFirst(object)) {
        history->addItem(ShownValue(entry));
    }
    // Aligned to the top, the caption stays beside the first entry when the list is tall.
    grid->addWidget(MakeLabel(QStringLiteral("Change History"), history), row, 1, Qt::AlignTop);
    grid->addWidget(history, row, 2, 1, 2);
    // This row takes all spare height, so the history list grows and the rows above keep their
    // natural height.
    grid->setRowStretch(row, 1);
    // The picture spans every row, history included: with 9 lines above, the history is at row 9
    // and the picture spans 10 rows.
    grid->addWidget(picture, 0, 0, row + 1, 1, Qt::AlignTop | Qt::AlignLeft);

    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("bClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    // The classic size, larger only where the system's fonts need the room.
    FixWindowSize(*this, QSize(ClientWidth, ClientHeight).expandedTo(sizeHint()));
    // Focus starts on Close, so Enter or Space closes the dialog without the cursor first landing
    // in a value.
    close->setFocus();
}

void ShowWatchInformation(const TWatchObject& object, const std::string& dataFolder,
                          const HistoryUsage& usage, QWidget* parent,
                          const std::string& nextCheck) {
    // The dialog lives on the stack; exec() blocks until it is closed, and it is destroyed on
    // return.
    TfrmInformation page(object, dataFolder, usage, parent, nextCheck);
    page.exec();
}

} // namespace zelmox
