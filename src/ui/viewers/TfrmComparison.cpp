/*
 * Shows two versions of one watch side by side in a modal dialog whose splitter keeps two equal
 * halves. Each half has a toolbar of view buttons and Save, a list of kept versions and a page
 * view. Its Half record holds what it shows: a stored file in File, or the live page when Live is
 * set. ShowStep, ShowLive and ShowVersion set that record together with the view and the Save
 * button. SaveHalf and HalfVersion read the record back to copy a half or to feed the word
 * differences, and kept versions are first written into a temporary folder so they take the same
 * file path as snapshots.
 */
#include "ui/viewers/TfrmComparison.h"

#include "core/base/AtomicFile.h"
#include "core/base/FolderPath.h"
#include "core/base/LineText.h"
#include "core/filters/PlainText.h"
#include "core/list/Address.h"
#include "core/rules/WatchFacts.h"
#include "core/snapshots/Snapshot.h"
#include "core/snapshots/SnapshotFiles.h"
#include "core/snapshots/SnapshotStore.h"
#include "settings/Settings.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/viewers/PageView.h"
#include "ui/viewers/SnapshotSchemeHandler.h"
#include "ui/viewers/TfrmDifferences.h"
#include "ui/viewers/WebViews.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineProfile>

namespace zelmox {

// Members are set up in declaration order, so versionFiles_ exists before anything uses it, and
// profile_ can take snapshots_, which is made just before it; both halves' views are then built on
// that one profile and scheme handler.
TfrmComparison::TfrmComparison(const TWatch& watch, SnapshotStore& snapshots, TSettings& settings,
                               ContentSource& live, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), watch_(watch), versions_(snapshots), settings_(settings), prompts_(prompts),
      live_(live), snapshots_(new SnapshotSchemeHandler(this)),
      profile_(MakeViewerProfile(snapshots_, IsWebAddress(watch_.Address), this)) {
    setObjectName(QStringLiteral("frmComparison"));
    setWindowTitle(watch_.Description.empty()
                       ? QStringLiteral("Comparison Display")
                       : QStringLiteral("Comparison Display [") + ShowText(watch_.Description) +
                             QLatin1Char(']'));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->setHandleWidth(SplitterWidth);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(BuildHalf(left_, QLatin1Char('L'), QStringLiteral("sbSaveLeft"),
                                   QStringLiteral("wbBefore")));
    splitter_->addWidget(BuildHalf(right_, QLatin1Char('R'), QStringLiteral("sbSaveRight"),
                                   QStringLiteral("wbAfter")));
    layout->addWidget(splitter_, 1);
    // Runs only after both halves exist, since it sets the tooltips of both version lists.
    ShowHistoryProblem(layout);
    // These names are the ones BuildHalf makes from "sb", the side letter and the caption.
    // setChecked does not emit clicked, so no handler runs here; the views are filled by the two
    // calls at the end of the constructor.
    findChild<QToolButton*>(QStringLiteral("sbLBefore"))->setChecked(true);
    findChild<QToolButton*>(QStringLiteral("sbRAfter"))->setChecked(true);

    resize(InitialWidth, InitialHeight);
    // Centres the window on its screen's free area: for an 868 by 638 window, rect().center() is
    // (433, 318), and that point is moved onto the area's centre.
    if (const QScreen* shown = screen()) {
        move(shown->availableGeometry().center() - rect().center());
    }
    // Left starts on the previous snapshot and right on the current one, matching the buttons
    // checked above; a missing file shows the placeholder.
    ShowLeftWindow(SnapshotPath(SuffixBefore));
    ShowRightWindow(SnapshotPath(SuffixAfter));
}

TfrmComparison::~TfrmComparison() {
    // The views' pages must go before the profile they were made in.
    delete splitter_;
}

void TfrmComparison::ShowComparison(const TWatch& watch, SnapshotStore& snapshots,
                                    TSettings& settings, ContentSource& live, UserPrompts& prompts,
                                    QWidget* parent) {
    // The window lives on the stack: exec runs its own event loop until the user closes it, and
    // the window is destroyed on return.
    TfrmComparison window(watch, snapshots, settings, live, prompts, parent);
    window.exec();
}

QWidget* TfrmComparison::BuildHalf(Half& half, QChar side, const QString& saveName,
                                   const QString& viewName) {
    const bool left = side == QLatin1Char('L');
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(panel);
    bar->setObjectName(left ? QStringLiteral("tbLeft") : QStringLiteral("tbRight"));
    // A QButtonGroup is exclusive by default, so checking one view button unchecks the other three
    // of the same half.
    half.Views = new QButtonGroup(panel);
    // Each caption gives both the button text and its object name, for example "sbLOriginal" or
    // "sbRLive".
    const struct {
        const char* Caption;
        void (TfrmComparison::*Handler)();
    } views[] = {
        {"Original", left ? &TfrmComparison::sbLOriginalClick : &TfrmComparison::sbROriginalClick},
        {"Before", left ? &TfrmComparison::sbLBeforeClick : &TfrmComparison::sbRBeforeClick},
        {"After", left ? &TfrmComparison::sbLAfterClick : &TfrmComparison::sbRAfterClick},
        {"Live", left ? &TfrmComparison::sbLLiveClick : &TfrmComparison::sbRLiveClick},
    };
    for (const auto& view : views) {
        const QString caption = QString::fromLatin1(view.Caption);
        QToolButton* button =
            MakeButton(ButtonLook::Captioned(QStringLiteral("sb") + side + caption, caption));
        button->setCheckable(true);
        half.Views->addButton(button);
        bar->addWidget(button);
        connect(button, &QToolButton::clicked, this, view.Handler);
    }
    bar->addSeparator();
    half.Save = MakeButton(ButtonLook::Captioned(saveName, QStringLiteral("Save")));
    bar->addWidget(half.Save);
    connect(half.Save, &QToolButton::clicked, this,
            left ? &TfrmComparison::sbSaveLeftClick : &TfrmComparison::sbSaveRightClick);
    // The kept versions get a row of their own: beside the buttons, at the window's first width,
    // the list would push "Differences" out of sight, and its entries would be cut.
    auto* versionRow = new QWidget(panel);
    auto* rowLayout = new QHBoxLayout(versionRow);
    rowLayout->setContentsMargins(NoteMargin, RowMargin, NoteMargin, RowMargin);
    auto* label = new QLabel(QStringLiteral("&Version:"), versionRow);
    half.Versions = BuildVersionList(side, versionRow);
    label->setBuddy(half.Versions);
    rowLayout->addWidget(label);
    rowLayout->addWidget(half.Versions, 1);
    // activated fires only for a choice made by the user, not for setCurrentIndex, so the index
    // changes made in ShowVersion and ShowSnapshot do not call back here. half refers to left_ or
    // right_, which live as long as the window.
    connect(half.Versions, &QComboBox::activated, this, [this, &half](int index) {
        ShowVersion(half, half.Versions->itemData(index).toInt());
    });
    // Only the right half carries Differences, after an expanding spacer that pushes it to the
    // bar's end.
    if (!left) {
        auto* spacer = new QWidget;
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        bar->addWidget(spacer);
        bar->addSeparator();
        sbDifferences_ = MakeButton(
            ButtonLook::Captioned(QStringLiteral("sbDifferences"), QStringLiteral("Differences")));
        sbDifferences_->setToolTip(
            QStringLiteral("show the words that changed between the halves"));
        sbDifferences_->setEnabled(ContentOf(watch_.Address) != SnapshotContent::Other);
        bar->addWidget(sbDifferences_);
        connect(sbDifferences_, &QToolButton::clicked, this, &TfrmComparison::sbDifferencesClick);
    }
    half.View = new PageView(profile_, *snapshots_, panel);
    half.View->setObjectName(viewName);
    layout->addWidget(bar);
    layout->addWidget(versionRow);
    layout->addWidget(half.View, 1);
    return panel;
}

// Every kept version, oldest first, with its time and size; none is chosen until the user picks
// one.
QComboBox* TfrmComparison::BuildVersionList(QChar side, QWidget* panel) {
    auto* list = new QComboBox(panel);
    list->setObjectName(QStringLiteral("cb") + side + QStringLiteral("Version"));
    list->setPlaceholderText(QStringLiteral("History"));
    list->setToolTip(QStringLiteral("show any kept version in this half"));
    // Long entries must not widen their half: the halves stay equal.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(VersionListCharacters);
    // Each entry keeps its version number as item data for findData in ShowVersion; version 3
    // reads "3: ", then its time, a comma and its size as SizeText writes it.
    for (const StoredVersion& version : versions_.Versions(watch_)) {
        list->addItem(QString::number(version.Number) + QStringLiteral(": ") +
                          QString::fromStdString(version.Taken) + QStringLiteral(", ") +
                          QString::fromStdString(SizeText(version.Size)),
                      version.Number);
    }
    // Index -1 leaves the placeholder "History" showing; an empty history leaves the list
    // disabled.
    list->setCurrentIndex(-1);
    list->setEnabled(list->count() > 0);
    return list;
}

// A history that cannot be read lists no version: the user is told why, in the words zelmox-cli
// uses, rather than left to think the page never changed.
void TfrmComparison::ShowHistoryProblem(QVBoxLayout* layout) {
    // An empty text means the history was read without trouble, and nothing is added.
    const std::string problem = versions_.HistoryProblem();
    if (problem.empty()) {
        return;
    }
    const QString reason = ShowText(ControlsToSpaces(problem));
    auto* note = new QLabel(reason, this);
    note->setObjectName(QStringLiteral("lbHistoryProblem"));
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->setMargin(NoteMargin);
    layout->insertWidget(0, note);
    // The reason replaces the tooltip set in BuildVersionList, so the list itself also says why it
    // is empty.
    for (QComboBox* list : {left_.Versions, right_.Versions}) {
        list->setToolTip(reason);
        list->setAccessibleDescription(reason);
    }
}

std::string TfrmComparison::SnapshotPath(std::string_view suffix) const {
    return versions_.FileName(watch_, suffix);
}

void TfrmComparison::ShowSnapshot(Half& half, std::string_view suffix) {
    half.Versions->setCurrentIndex(-1);
    ShowStep(half, SnapshotPath(suffix));
}

// A kept version is written to a file of the window's own, so that it is shown, saved and
// compared as a snapshot file is.
void TfrmComparison::ShowVersion(Half& half, int number) {
    // A number the history no longer gives, or a file that cannot be written, brings an error and
    // leaves the half as it was.
    const std::optional<std::string> content = versions_.Read(watch_, number);
    // Each number has one file, rewritten each time it is chosen: version 3 becomes "version-3"
    // plus the extension that SnapshotExtension gives for the address.
    const std::string path = versionFiles_.path().toStdString() + "/version-" +
                             std::to_string(number) + SnapshotExtension(watch_.Address);
    if (!content || !versionFiles_.isValid() || !WriteWholeFile(path, *content)) {
        prompts_.Error(QStringLiteral("Version ") + QString::number(number) +
                       QStringLiteral(" of \"") + ShowText(watch_.Address) +
                       QStringLiteral("\" cannot be shown."));
        return;
    }
    // No view button stands for a version of the history.
    half.Views->setExclusive(false);
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // for the uncheck and then restored.
    if (QAbstractButton* checked = half.Views->checkedButton()) {
        checked->setChecked(false);
    }
    half.Views->setExclusive(true);
    // Selects the entry when the call comes from ShowLeftVersion or ShowRightVersion rather than
    // from the list.
    half.Versions->setCurrentIndex(half.Versions->findData(number));
    ShowStep(half, path);
}

void TfrmComparison::ShowLeftVersion(int number) {
    ShowVersion(left_, number);
}

void TfrmComparison::ShowRightVersion(int number) {
    ShowVersion(right_, number);
}

void TfrmComparison::ShowStep(Half& half, const std::string& path) {
    // Live is dropped first, since SaveHalf and HalfVersion test it before File.
    half.Live = false;
    // An empty or missing path shows the placeholder and clears File, so an empty File means the
    // half shows nothing stored and cannot be saved.
    if (QFileInfo(QString::fromStdString(path)).isFile()) {
        half.View->ShowStored(path, watch_.Address);
        half.File = path;
        half.Save->setEnabled(true);
    } else {
        half.View->ShowPlaceholder();
        half.File.clear();
        half.Save->setEnabled(false);
    }
}

// Saving a live half stores the live page, so it can be saved even where no snapshot exists.
void TfrmComparison::ShowLive(Half& half) {
    // File keeps its last path, but Live is tested first wherever it is read.
    half.Versions->setCurrentIndex(-1);
    half.Live = true;
    half.View->ShowLive(watch_.Address);
    half.Save->setEnabled(true);
}

void TfrmComparison::ShowLeftWindow(const std::string& path) {
    ShowStep(left_, path);
}

void TfrmComparison::ShowRightWindow(const std::string& path) {
    ShowStep(right_, path);
}

void TfrmComparison::sbLOriginalClick() {
    ShowSnapshot(left_, SuffixOriginal);
}

void TfrmComparison::sbLBeforeClick() {
    ShowSnapshot(left_, SuffixBefore);
}

void TfrmComparison::sbLAfterClick() {
    ShowSnapshot(left_, SuffixAfter);
}

void TfrmComparison::sbLLiveClick() {
    ShowLive(left_);
}

void TfrmComparison::sbROriginalClick() {
    ShowSnapshot(right_, SuffixOriginal);
}

void TfrmComparison::sbRBeforeClick() {
    ShowSnapshot(right_, SuffixBefore);
}

void TfrmComparison::sbRAfterClick() {
    ShowSnapshot(right_, SuffixAfter);
}

void TfrmComparison::sbRLiveClick() {
    ShowLive(right_);
}

void TfrmComparison::sbSaveLeftClick() {
    SaveHalf(left_);
}

void TfrmComparison::sbSaveRightClick() {
    SaveHalf(right_);
}

void TfrmComparison::SaveHalf(Half& half) {
    if (half.File.empty() && !half.Live) {
        return;
    }
    // A cancelled choice returns here without emitting SaveFinished.
    const QString target = prompts_.ChooseSaveFile(
        QStringLiteral("Save"), ShowText(settings_.LastCompareSaveDir), QString(), QString());
    if (target.isEmpty()) {
        return;
    }
    // The chosen folder is remembered before the copy is tried, so it is kept even when the save
    // fails.
    settings_.LastCompareSaveDir = AsFolder(StoreText(QFileInfo(target).absolutePath()));
    if (half.Live) {
        // The live page is fetched again rather than taken from the view. The copy is written when
        // the fetch finishes, and SaveFinished comes from WriteCopy or from the error branch.
        ContentFetch* fetch = live_.FetchContent(QByteArray::fromStdString(watch_.Address));
        connect(fetch, &ContentFetch::Finished, this, [this, target](const FetchResult& result) {
            if (result.Ok) {
                WriteCopy(target, result.Content.toStdString());
                return;
            }
            prompts_.Error(QStringLiteral("Could not save \"") + target +
                           QStringLiteral("\".\r\rThe page could not be fetched from ") +
                           ShowText(watch_.Address) + QLatin1Char('.'));
            emit SaveFinished();
        });
        return;
    }
    QFile source(QString::fromStdString(half.File));
    if (!source.open(QIODevice::ReadOnly)) {
        prompts_.Error(QStringLiteral("Could not save \"") + target + QStringLiteral("\".\r\r") +
                       source.fileName() + QStringLiteral(": ") + source.errorString());
        emit SaveFinished();
        return;
    }
    WriteCopy(target, source.readAll().toStdString());
}

void TfrmComparison::WriteCopy(const QString& target, const std::string& bytes) {
    // The bytes go through AtomicFile as Open, Write, then Commit; only a Commit that succeeds
    // counts as saved, and SaveFinished follows either way.
    AtomicFile file(StoreText(target));
    bool saved = file.Open();
    if (saved) {
        file.Write(bytes);
        saved = file.Commit();
    }
    if (!saved) {
        prompts_.Error(QStringLiteral("Could not save \"") + target + QStringLiteral("\".\r\r") +
                       QString::fromStdString(file.Error()));
    }
    emit SaveFinished();
}

void TfrmComparison::HalfVersion(const Half& half, std::function<void(PageVersion)> done) {
    // A stored half hands over its File, which is empty when the half shows the placeholder.
    if (!half.Live) {
        done(PageVersion::Stored(half.File));
        return;
    }
    ContentFetch* fetch = live_.FetchContent(QByteArray::fromStdString(watch_.Address));
    // done is moved into the handler; when the fetch fails it is never called, so the differences
    // window does not open.
    connect(fetch, &ContentFetch::Finished, this,
            [this, done = std::move(done)](const FetchResult& result) {
                // An empty text in its place would read as a page whose every word was deleted.
                if (!result.Ok) {
                    prompts_.Error(QStringLiteral("Could not fetch the live version of \"") +
                                   ShowText(watch_.Address) + QStringLiteral("\"."));
                    return;
                }
                done(PageVersion::Live(result.Content.toStdString()));
            });
}

void TfrmComparison::sbDifferencesClick() {
    // The right half is resolved only once the left one's version has come. With both halves live,
    // the two fetches run one after the other, and the differences open only when both have
    // arrived.
    HalfVersion(left_, [this](PageVersion before) {
        HalfVersion(right_, [this, before = std::move(before)](PageVersion after) {
            TfrmDifferences::ShowDifferences(WatchDifferences(watch_, before, std::move(after)),
                                             watch_.Description, this);
        });
    });
}

void TfrmComparison::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// The halves stay equal: the left takes half of what the splitter leaves, a half rounded to the
// even neighbour.
void TfrmComparison::FormResize() {
    const int rest = width() - SplitterWidth;
    int leftWidth = rest / 2;
    // For width 871 the rest is 867 and its half, 433, is odd, so the left takes 434 and the right
    // 433. For 869 the half, 432, is already even and the right takes 433; an even rest splits
    // exactly.
    if (rest % 2 != 0 && leftWidth % 2 != 0) {
        ++leftWidth;
    }
    splitter_->setSizes({leftWidth, rest - leftWidth});
}

} // namespace zelmox
