/*
 * The add/edit watch dialog builds its controls in BuildControls, fills them from an existing
 * watch in Fill and writes them back in ReadResult. rbScanType1Click is the shared refresh. It
 * shows the keyword panel or the visible-text filters for the chosen method and resizes the dialog
 * when the filters appear or go. It also enables OK only when no check is running and OkRuleHolds
 * passes. On OK, a manual watch is accepted at once, a local path must name an existing file, and
 * a web address is fetched asynchronously, with OnPageFetched then accepting or warning.
 * ExecuteEditWatch restarts a watch's record when its address or method changes and always
 * recomputes AddressMD5.
 */
#include "ui/dialogs/TfrmAddWatch.h"

#include "core/list/Address.h"
#include "core/list/ImportedWatch.h"
#include "core/rules/ScanRules.h"
#include "core/snapshots/Snapshot.h"
#include "settings/Settings.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FieldLabel.h"
#include "ui/common/FixedSizeWindow.h"
#include "ui/common/Ports.h"
#include "ui/dialogs/CheckEveryField.h"
#include "ui/dialogs/SessionPanel.h"
#include "ui/dialogs/VisibleTextPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelmox {

namespace {

// FitSize chooses between these two sizes according to whether the filters panel is shown.
constexpr QSize DialogSize(440, 480);
// The visible text's filters need the room of their fields and lists.
constexpr QSize FiltersDialogSize(520, 710);

// A caption's index is its radio button's id in scanTypes_, the index into rbScanType_ and the
// value kept in the watch's ScanType.
constexpr int ScanTypeCount = 5;
const char* const ScanTypeCaptions[ScanTypeCount] = {"Entire File", "Text Between Tags",
                                                     "Size Comparison", "Keywords", "Visible Text"};

// The extension of the address's last path element, upper-cased; empty when it has none.
QString LastElementExtension(const QString& address) {
    const qsizetype separator =
        std::max(address.lastIndexOf(QLatin1Char('/')), address.lastIndexOf(QLatin1Char('\\')));
    const QString element = address.mid(separator + 1);
    const qsizetype dot = element.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : element.mid(dot).toUpper();
}

bool IsEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    // Both the main Return key and the keypad Enter count.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmAddWatch::TfrmAddWatch(const TSettings& settings, ContentSources sources, UserPrompts& prompts,
                           QWidget* parent)
    : QDialog(parent), settings_(settings), prompts_(prompts), sources_(sources) {
    setObjectName(QStringLiteral("frmAddWatch"));
    setWindowTitle(QStringLiteral("Add Watch"));
    BuildControls();
    FitSize();
    eDescription_->setFocus();
}

void TfrmAddWatch::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* details = new QGroupBox(QStringLiteral(" Watch Details "));
    auto* detailsLayout = new QGridLayout(details);
    eDescription_ = new QLineEdit;
    eDescription_->setObjectName(QStringLiteral("eDescription"));
    ePageAddress_ = new QLineEdit;
    ePageAddress_->setObjectName(QStringLiteral("ePageAddress"));
    // The filter sees focus-out and Enter here and runs ePageAddressExit for both.
    ePageAddress_->installEventFilter(this);
    sbGetLocalFile_ = new QToolButton;
    sbGetLocalFile_->setObjectName(QStringLiteral("sbGetLocalFile"));
    sbGetLocalFile_->setText(QStringLiteral("..."));
    sbGetLocalFile_->setToolTip(QStringLiteral("pick from file system"));
    detailsLayout->addWidget(LabelFor(QStringLiteral("Description"), eDescription_), 0, 0, 1, 2);
    detailsLayout->addWidget(eDescription_, 1, 0, 1, 2);
    detailsLayout->addWidget(
        LabelFor(QStringLiteral("Address (either http:// or file system)"), ePageAddress_), 2, 0, 1,
        2);
    detailsLayout->addWidget(ePageAddress_, 3, 0);
    detailsLayout->addWidget(sbGetLocalFile_, 3, 1);
    layout->addWidget(details);

    auto* method = new QGroupBox(QStringLiteral(" Detection Method "));
    auto* methodLayout = new QGridLayout(method);
    auto* radios = new QVBoxLayout;
    scanTypes_ = new QButtonGroup(this);
    for (int type = 0; type < ScanTypeCount; ++type) {
        rbScanType_[type] = new QRadioButton(QString::fromLatin1(ScanTypeCaptions[type]));
        // The object names count from 1, from "rbScanType1" to "rbScanType5", while the ids count
        // from 0.
        rbScanType_[type]->setObjectName(QStringLiteral("rbScanType%1").arg(type + 1));
        scanTypes_->addButton(rbScanType_[type], type);
        radios->addWidget(rbScanType_[type]);
    }
    rbScanType_[ScanEntireFile]->setChecked(true);
    radios->addStretch();
    methodLayout->addLayout(radios, 0, 0);
    pKeywords_ = new QWidget;
    pKeywords_->setObjectName(QStringLiteral("pKeywords"));
    auto* keywordLayout = new QGridLayout(pKeywords_);
    keywordLayout->setContentsMargins(0, 0, 0, 0);
    eKeyword_ = new QLineEdit;
    eKeyword_->setObjectName(QStringLiteral("eKeyword"));
    eKeyword_->installEventFilter(this);
    QPushButton* add = MakePushButton(QStringLiteral("sbAddKeyword"), QStringLiteral("add"));
    QPushButton* remove = MakePushButton(QStringLiteral("sbDelKeyword"), QStringLiteral("remove"));
    lbKeywords_ = new QListWidget;
    lbKeywords_->setObjectName(QStringLiteral("lbKeywords"));
    lbKeywords_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    keywordLayout->addWidget(LabelFor(QStringLiteral("Keyword"), eKeyword_), 0, 0);
    lbKeywords_->setAccessibleName(QStringLiteral("Keywords"));
    keywordLayout->addWidget(eKeyword_, 1, 0);
    keywordLayout->addWidget(add, 1, 1);
    keywordLayout->addWidget(lbKeywords_, 2, 0);
    keywordLayout->addWidget(remove, 2, 1, Qt::AlignTop);
    pKeywords_->hide();
    methodLayout->addWidget(pKeywords_, 0, 1);
    methodLayout->setColumnStretch(1, 1);
    // The source is looked up at each call from the current address, the scripts flag and the
    // chosen session, so a change to any of them is picked up by the next search.
    pFilters_ =
        new VisibleTextPanel([this] { return ePageAddress_->text(); },
                             [this]() -> ContentSource& {
                                 return sources_.For(ePageAddress_->text().toUtf8(),
                                                     cbRender_->isChecked(), ChosenSession());
                             });
    pFilters_->hide();
    methodLayout->addWidget(pFilters_, 1, 0, 1, 2);
    methodLayout->setRowStretch(1, 1);
    layout->addWidget(method, 1);

    cbManual_ = new QCheckBox(QStringLiteral("Manual scan mode"));
    cbManual_->setObjectName(QStringLiteral("cbManual"));
    layout->addWidget(cbManual_);
    cbRender_ = new QCheckBox(QStringLiteral("Run the page's &scripts"));
    cbRender_->setObjectName(QStringLiteral("cbRender"));
    layout->addWidget(cbRender_);
    pSession_ = new SessionPanel(prompts_, [this] { return ePageAddress_->text(); });
    layout->addWidget(pSession_);
    checkEvery_ = new CheckEveryField;
    layout->addWidget(checkEvery_);
    // For pages that flip between states: coming back to a recent version is no change.
    auto* seenBefore = new QHBoxLayout;
    auto* seenLabel = new QLabel(QStringLiteral("Seen &before (no change) among the last"));
    seSeenBefore_ = new QSpinBox;
    seSeenBefore_->setObjectName(QStringLiteral("seSeenBefore"));
    // At 0 the spin box shows "off" in place of the number.
    seSeenBefore_->setRange(0, MaxSeenBefore);
    seSeenBefore_->setSpecialValueText(QStringLiteral("off"));
    seenLabel->setBuddy(seSeenBefore_);
    seenBefore->addWidget(seenLabel);
    seenBefore->addWidget(seSeenBefore_);
    seenBefore->addWidget(new QLabel(QStringLiteral("kept versions")));
    seenBefore->addStretch();
    layout->addLayout(seenBefore);
    // A signed-out page often still answers: a text only the signed-in page shows tells them apart.
    auto* mustContain = new QHBoxLayout;
    eMustContain_ = new QLineEdit;
    eMustContain_->setObjectName(QStringLiteral("eMustContain"));
    eMustContain_->setMaxLength(static_cast<int>(LongestMustContain));
    eMustContain_->setPlaceholderText(QStringLiteral("a text the signed-in page shows"));
    mustContain->addWidget(LabelFor(QStringLiteral("&Must contain"), eMustContain_));
    mustContain->addWidget(eMustContain_, 1);
    layout->addLayout(mustContain);

    checking_ = new QLabel(QStringLiteral("Checking the address..."));
    checking_->setObjectName(QStringLiteral("lChecking"));
    checking_->hide();
    BitBtn1_ = MakePushButton(QStringLiteral("BitBtn1"), QStringLiteral("&Help"));
    // Help stays disabled until SetHelpOpener supplies a non-empty opener.
    BitBtn1_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1_);
    buttons->addWidget(checking_);
    buttons->addStretch();
    bOK_ = MakePushButton(QStringLiteral("bOK"), QStringLiteral("&OK"));
    // OK starts disabled and is enabled by rbScanType1Click once the rules hold. As the default
    // button, it is pressed by Enter.
    bOK_->setEnabled(false);
    bOK_->setDefault(true);
    bCancel_ = MakePushButton(QStringLiteral("bCancel"), QStringLiteral("&Cancel"));
    buttons->addWidget(bOK_);
    buttons->addWidget(bCancel_);
    layout->addLayout(buttons);

    // Every edit of the address re-evaluates OK, so clearing the field disables it.
    connect(ePageAddress_, &QLineEdit::textChanged, this, &TfrmAddWatch::rbScanType1Click);
    connect(ePageAddress_, &QLineEdit::textChanged, pSession_, &SessionPanel::UpdateButtons);
    // The session panel can be used only while the scripts flag is on.
    connect(cbRender_, &QCheckBox::toggled, pSession_, &SessionPanel::SetUsable);
    // idToggled also fires for the button being unchecked; acting only on the checked one
    // refreshes once per change.
    connect(scanTypes_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            rbScanType1Click();
        }
    });
    connect(add, &QPushButton::clicked, this, &TfrmAddWatch::sbAddKeywordClick);
    connect(remove, &QPushButton::clicked, this, &TfrmAddWatch::sbDelKeywordClick);
    connect(sbGetLocalFile_, &QToolButton::clicked, this, &TfrmAddWatch::sbGetLocalFileClick);
    connect(BitBtn1_, &QPushButton::clicked, this, &TfrmAddWatch::BitBtn1Click);
    connect(bOK_, &QPushButton::clicked, this, &TfrmAddWatch::bOKClick);
    connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Runs however the dialog closes. Disconnecting before Abort keeps a late Finished from
    // reaching OnPageFetched, which would otherwise call accept on a finished dialog.
    connect(this, &QDialog::finished, this, [this] {
        pFilters_->StopSearch();
        if (fetch_ != nullptr) {
            fetch_->disconnect(this);
            fetch_->Abort();
            fetch_ = nullptr;
        }
    });
}

void TfrmAddWatch::SetHelpOpener(HelpOpener showHelp) {
    showHelp_ = std::move(showHelp);
    BitBtn1_->setEnabled(static_cast<bool>(showHelp_));
}

void TfrmAddWatch::SetSessions(SessionFolders folders, SignInOpener signIn) {
    pSession_->SetSessions(std::move(folders), std::move(signIn));
}

void TfrmAddWatch::BitBtn1Click() {
    if (showHelp_) {
        showHelp_(QStringLiteral("addwatch.htm"), this);
    }
}

bool TfrmAddWatch::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the address field leaves it, as a click on OK would, before OK is pressed.
    if (watched == ePageAddress_ && (event->type() == QEvent::FocusOut || IsEnterKey(event))) {
        ePageAddressExit();
    }
    // Enter in the keyword field adds the keyword and is not passed on to OK.
    if (watched == eKeyword_ && IsEnterKey(event)) {
        eKeywordKeyPress();
        // Returning true consumes the key, whereas the address field's Enter is passed on.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAddWatch::Fill(const TWatch& watch) {
    eDescription_->setText(ShowText(watch.Description));
    ePageAddress_->setText(ShowText(watch.Address));
    // Recording the loaded address means that leaving the field unchanged does not reset the
    // method.
    addressAtLastExit_ = ePageAddress_->text();
    editsWatch_ = true;
    // A scan type out of range leaves the default Entire File checked.
    if (watch.ScanType >= 0 && watch.ScanType < ScanTypeCount) {
        rbScanType_[watch.ScanType]->setChecked(true);
    }
    // Each keyword goes through InsertKeyword, so the list comes out sorted and without
    // case-insensitive duplicates.
    lbKeywords_->clear();
    for (const std::string& keyword : watch.Keyword) {
        InsertKeyword(ShowText(keyword));
    }
    pFilters_->Fill(watch);
    // Only the value 1 checks the boxes; any other value leaves them clear.
    cbManual_->setChecked(watch.Manual == 1);
    cbRender_->setChecked(watch.Render == 1);
    pSession_->SetSession(watch.Session);
    eMustContain_->setText(ShowText(watch.MustContain));
    checkEvery_->SetMinutes(watch.Interval);
    seSeenBefore_->setValue(watch.SeenBefore);
    // With its keywords in place, a keyword watch can be confirmed as it stands.
    rbScanType1Click();
}

int TfrmAddWatch::CheckedScanType() const {
    const int type = scanTypes_->checkedId();
    // checkedId gives -1 when no button is checked, which counts as Entire File.
    return type < 0 ? ScanEntireFile : type;
}

std::string TfrmAddWatch::ChosenSession() const {
    // With the scripts off, no session is stored, even if one is still picked in the panel.
    return cbRender_->isChecked() ? pSession_->Session() : std::string();
}

void TfrmAddWatch::ReadResult(TWatch& watch) const {
    watch.Description = StoreText(eDescription_->text());
    watch.Address = StoreText(ePageAddress_->text());
    watch.Manual = cbManual_->isChecked() ? 1 : 0;
    watch.Render = cbRender_->isChecked() ? 1 : 0;
    watch.Session = ChosenSession();
    watch.MustContain = MustContainText(StoreText(eMustContain_->text()));
    watch.Interval = checkEvery_->Minutes();
    watch.SeenBefore = seSeenBefore_->value();
    watch.ScanType = CheckedScanType();
    // Cleared first, so a watch whose method is not Keywords stores no keywords, even ones it had
    // before.
    watch.Keyword.clear();
    if (watch.ScanType == ScanKeywords) {
        for (int i = 0; i < lbKeywords_->count(); ++i) {
            watch.Keyword.push_back(StoreText(lbKeywords_->item(i)->text()));
        }
    }
    if (watch.ScanType == ScanVisibleText) {
        pFilters_->ReadInto(watch);
    } else {
        // Filters kept for another rule would come back unasked with a later change of method.
        watch.Region.clear();
        watch.Exclude.clear();
        watch.Ignore.clear();
        watch.LinkTargets = 0;
    }
}

bool TfrmAddWatch::OkRuleHolds() const {
    const bool keywords = CheckedScanType() == ScanKeywords;
    // For example, a Keywords watch with an address but an empty list fails, while any other
    // method needs only the address.
    const bool hasAddress = !ePageAddress_->text().isEmpty();
    return hasAddress && (!keywords || lbKeywords_->count() > 0);
}

void TfrmAddWatch::rbScanType1Click() {
    pKeywords_->setVisible(CheckedScanType() == ScanKeywords);
    // The panel is switched only when its visibility disagrees with the method, so FitSize runs
    // only on a real change.
    if (pFilters_->isHidden() == (CheckedScanType() == ScanVisibleText)) {
        pFilters_->setVisible(CheckedScanType() == ScanVisibleText);
        FitSize();
    }
    // While the address is being checked, OK waits for the answer.
    bOK_->setEnabled(fetch_ == nullptr && OkRuleHolds());
}

void TfrmAddWatch::FitSize() {
    FixWindowSize(*this, pFilters_->isHidden() ? DialogSize : FiltersDialogSize);
}

void TfrmAddWatch::ePageAddressExit() {
    QString address = ePageAddress_->text();
    if (address.toUpper().startsWith(QLatin1String("WWW"))) {
        address.prepend(QLatin1String("http://"));
        ePageAddress_->setText(address);
    }
    // Passing through the field of a keyword watch must not silently make it a whole-file watch,
    // and typing the address of a new one must not undo the method and filters chosen first: the
    // method goes back to "Entire File" only when an existing watch's address changes.
    CheckFileType(editsWatch_ && address != addressAtLastExit_);
    addressAtLastExit_ = address;
}

void TfrmAddWatch::CheckFileType(bool resetMethod) {
    // A known extension allows only Entire File; any other address enables every method.
    const bool known = IsKnownExtension(StoreText(LastElementExtension(ePageAddress_->text())));
    // The loop starts after Entire File, which therefore stays enabled in every case.
    for (int type = ScanTextBetweenTags; type < ScanTypeCount; ++type) {
        rbScanType_[type]->setEnabled(!known);
    }
    if (known || resetMethod) {
        // Checking Entire File fires idToggled, which runs rbScanType1Click and hides the keyword
        // and filter panels.
        rbScanType_[ScanEntireFile]->setChecked(true);
    }
}

bool TfrmAddWatch::InsertKeyword(const QString& keyword) {
    // A linear scan keeps the list in case-insensitive order and stops at the first item that
    // sorts after the new one. With "apple" and "Cherry" listed, "banana" goes to position 1, and
    // "APPLE" matches "apple" and is refused.
    int position = 0;
    for (; position < lbKeywords_->count(); ++position) {
        const int order =
            QString::compare(lbKeywords_->item(position)->text(), keyword, Qt::CaseInsensitive);
        if (order == 0) {
            return false;
        }
        if (order > 0) {
            break;
        }
    }
    lbKeywords_->insertItem(position, keyword);
    return true;
}

bool TfrmAddWatch::AddKeyword() {
    const QString keyword = eKeyword_->text();
    if (keyword.isEmpty()) {
        return false;
    }
    // The field is cleared even when the keyword turns out to be a duplicate, so a duplicate is
    // dropped without notice.
    eKeyword_->clear();
    return InsertKeyword(keyword);
}

void TfrmAddWatch::sbAddKeywordClick() {
    AddKeyword();
    // Refreshing here lets the first keyword enable OK.
    rbScanType1Click();
}

void TfrmAddWatch::eKeywordKeyPress() {
    AddKeyword();
}

void TfrmAddWatch::sbDelKeywordClick() {
    // Deleting the selected items removes them from the list; the refresh then disables OK if the
    // last keyword of a Keywords watch has gone.
    qDeleteAll(lbKeywords_->selectedItems());
    rbScanType1Click();
}

void TfrmAddWatch::sbGetLocalFileClick() {
    const QString path =
        prompts_.ChooseOpenFile(QStringLiteral("Open"), QString(), QStringLiteral("All files (*)"));
    // A cancelled file prompt returns an empty path, which leaves the address as it was.
    if (!path.isEmpty()) {
        ePageAddress_->setText(path);
    }
}

void TfrmAddWatch::bOKClick() {
    // A problem in the filters stops OK before any check of the address.
    if (CheckedScanType() == ScanVisibleText) {
        const QString problem = pFilters_->Problem();
        if (!problem.isEmpty()) {
            prompts_.Warning(problem);
            return;
        }
    }
    if (cbManual_->isChecked()) {
        accept();
        return;
    }
    const QString address = ePageAddress_->text();
    // Anything not recognised as a web address is treated as a local path. A missing file switches
    // the watch to manual mode, so the next OK accepts it unchecked.
    if (!IsWebAddress(StoreText(address))) {
        if (QFileInfo(address).isFile()) {
            accept();
        } else {
            prompts_.Warning(QStringLiteral("Error opening local file!"));
            cbManual_->setChecked(true);
        }
        return;
    }
    // The check is a plain fetch even for a watch whose scripts run: it only asks whether the
    // address answers.
    fetch_ = sources_.Plain->FetchContent(address.toUtf8());
    // While the fetch runs, fetch_ is non-null, so the refresh in SetChecking keeps OK disabled
    // and a second check cannot start.
    connect(fetch_, &ContentFetch::Finished, this, &TfrmAddWatch::OnPageFetched);
    SetChecking(true);
}

void TfrmAddWatch::OnPageFetched(const FetchResult& result) {
    // Cleared before SetChecking, so its refresh can enable OK again.
    fetch_ = nullptr;
    SetChecking(false);
    const QByteArray& content = result.Content;
    // An empty page would only fail later, at the add; it is refused here like a failed fetch.
    if (!result.Ok || content.isEmpty()) {
        // A failed fetch shows its own reason, and an empty page shows EmptyPageReason. Either way
        // the manual flag is set, so a further OK accepts the watch without a check.
        prompts_.Warning(QStringLiteral("Error opening web page!\r") +
                         (result.Ok ? QString::fromLatin1(EmptyPageReason) : result.Reason));
        cbManual_->setChecked(true);
        return;
    }
    // The method or the keywords may have changed during the check.
    if (!OkRuleHolds()) {
        // No warning is given; SetChecking has already refreshed OK, which stays disabled until
        // the rule holds again.
        return;
    }
    // The description is taken from the page only when the user left it empty and the setting
    // allows it.
    if (eDescription_->text().isEmpty() && settings_.AutoDescription) {
        // A non-owning view over the fetched bytes, used only within this call.
        const std::string_view page(content.constData(), static_cast<std::size_t>(content.size()));
        eDescription_->setText(ShowText(PageDescription(page, settings_.AutoDescriptionType,
                                                        result.ContentType.toStdString())));
    }
    accept();
}

void TfrmAddWatch::SetChecking(bool checking) {
    checking_->setVisible(checking);
    // The address is read-only during the check, so the address checked is the one accepted.
    ePageAddress_->setReadOnly(checking);
    sbGetLocalFile_->setEnabled(!checking);
    rbScanType1Click();
}

namespace {

void Offer(TfrmAddWatch& dialog, const WatchDialogOpeners& openers) {
    dialog.SetHelpOpener(openers.ShowHelp);
    // Help is always passed on, even an empty one, which disables the button. Sessions are passed
    // only when offered; otherwise the session panel stays disabled.
    if (openers.Sessions) {
        dialog.SetSessions(*openers.Sessions, openers.SignIn);
    }
}

} // namespace

TWatch ExecuteAddWatch(const TSettings& settings, ContentSources sources, UserPrompts& prompts,
                       QWidget* parent, const WatchDialogOpeners& openers) {
    TfrmAddWatch dialog(settings, sources, prompts, parent);
    Offer(dialog, openers);
    TWatch watch;
    // On cancel, a default-constructed record is returned.
    if (dialog.exec() == QDialog::Accepted) {
        dialog.ReadResult(watch);
    }
    return watch;
}

TWatch ExecuteEditWatch(const TWatch& watch, const TSettings& settings, ContentSources sources,
                        UserPrompts& prompts, const Clock& clock, QWidget* parent,
                        const WatchDialogOpeners& openers) {
    TfrmAddWatch dialog(settings, sources, prompts, parent);
    Offer(dialog, openers);
    dialog.setWindowTitle(QStringLiteral("Edit Watch"));
    dialog.Fill(watch);
    if (dialog.exec() != QDialog::Accepted) {
        // An empty record on cancel.
        return {};
    }
    // Starting from a copy keeps every field the dialog does not show.
    TWatch edited = watch;
    dialog.ReadResult(edited);
    // The stored values are compared, so a changed address or method restarts the record with the
    // clock's current time stamp.
    if (edited.Address != watch.Address || edited.ScanType != watch.ScanType) {
        StartWatchAfresh(edited, GetTimeStamp(clock));
    }
    // Recomputed in every case, since the address may have changed.
    edited.AddressMD5 = ComputeAddressMD5(edited);
    return edited;
}

} // namespace zelmox
