/*
 * Builds a dialog that reads a list of addresses from a file and collects the settings the watches
 * made from them share. sbImportClick picks a file, and LoadList reads it into lines_ and mirrors
 * the lines, decoded, in the list box. A group of radio buttons whose ids are scan types picks the
 * method. The render box enables the session panel. Result packs lines_, the checked scan type,
 * the render flag and, only when rendering, the chosen session. ExecuteImport supplies the
 * sessions before showing the dialog.
 */
#include "ui/dialogs/TfrmImport.h"

#include "core/list/AddressList.h"
#include "core/list/Watch.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/dialogs/SessionPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelmox {

namespace {

// One radio button per entry: Name becomes its object name, Caption its text, and ScanType its id
// in the button group.
struct ScanMethod {
    const char* Name;
    const char* Caption;
    int ScanType;
};

// Keywords are no choice here: an imported list names no keywords.
const ScanMethod ScanMethods[] = {{"rbAllText", "All text", ScanEntireFile},
                                  {"rbTextBetweenTags", "Text between tags", ScanTextBetweenTags},
                                  {"rbSizeComparison", "Size comparison", ScanSizeComparison},
                                  {"rbVisibleText", "Visible text", ScanVisibleText}};

} // namespace

TfrmImport::TfrmImport(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import"));

    auto* note = new QLabel(QStringLiteral("NB: In order to import multiple URLs from a file, the "
                                           "file must be ASCII, with only one URL to a line."));
    note->setWordWrap(true);
    eFilename_ = new QLineEdit;
    eFilename_->setObjectName(QStringLiteral("eFilename"));
    // The name comes from the chooser only; the box looks as read-only as it is, so that nobody
    // types into it in vain.
    eFilename_->setReadOnly(true);
    QPalette readOnlyLook = eFilename_->palette();
    // Copying the Window colour into Base gives the read-only box the same background as the
    // dialog itself.
    readOnlyLook.setColor(QPalette::Base, readOnlyLook.color(QPalette::Window));
    eFilename_->setPalette(readOnlyLook);
    auto* fileLabel = new QLabel(QStringLiteral("Filename of import list"));
    fileLabel->setBuddy(eFilename_);
    QToolButton* browse = MakeImageButton(QStringLiteral("sbImport"), QStringLiteral("folder"),
                                          QStringLiteral("choose the import list"));
    lbImport_ = new QListWidget;
    lbImport_->setObjectName(QStringLiteral("lbImport"));
    lbImport_->setUniformItemSizes(true);
    auto* listLabel = new QLabel(QStringLiteral("URLs to import"));
    listLabel->setBuddy(lbImport_);

    auto* methods = new QGroupBox(QStringLiteral(" Scan Method "));
    methods->setObjectName(QStringLiteral("gbScanMethod"));
    auto* methodLayout = new QVBoxLayout(methods);
    scanMethods_ = new QButtonGroup(this);
    // Each button's id is its ScanType, so checkedId in Result yields the scan type directly, with
    // no lookup table.
    for (const ScanMethod& scanMethod : ScanMethods) {
        auto* method = new QRadioButton(QString::fromLatin1(scanMethod.Caption));
        method->setObjectName(QString::fromLatin1(scanMethod.Name));
        scanMethods_->addButton(method, scanMethod.ScanType);
        methodLayout->addWidget(method);
    }
    // "All text" starts checked, so checkedId always names one of the table's scan types, never
    // -1.
    scanMethods_->button(ScanEntireFile)->setChecked(true);
    methodLayout->addStretch();
    cbRender_ = new QCheckBox(QStringLiteral("Run the page's &scripts"));
    cbRender_->setObjectName(QStringLiteral("cbRender"));
    methodLayout->addWidget(cbRender_);
    // A list has no one address to sign in on; signing in is done from a watch's own dialog.
    pSession_ = new SessionPanel(prompts_, [] { return QString(); });

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("bImport"));
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("bCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(note, 0, 0, 1, 3);
    layout->addWidget(fileLabel, 1, 0, 1, 2);
    layout->addWidget(eFilename_, 2, 0);
    layout->addWidget(browse, 2, 1);
    layout->addWidget(listLabel, 3, 0, 1, 2);
    layout->addWidget(lbImport_, 4, 0, 1, 2);
    layout->addWidget(methods, 4, 2);
    layout->addWidget(pSession_, 5, 0, 1, 3);
    layout->addWidget(buttons, 6, 0, 1, 3);
    // The size is fixed at 460 by 370 whatever the layout suggests, so a long list scrolls rather
    // than growing the dialog.
    setFixedSize(460, 370);

    connect(browse, &QToolButton::clicked, this, &TfrmImport::sbImportClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each toggle of the render box enables or disables the session panel to match. Only changes
    // fire this, so the panel's state before the first toggle is whatever SessionPanel sets.
    connect(cbRender_, &QCheckBox::toggled, pSession_, &SessionPanel::SetUsable);
}

void TfrmImport::SetSessions(SessionFolders folders) {
    // Sessions must be set before exec so that the panel has them when the user ticks the render
    // box.
    pSession_->SetSessions(std::move(folders), {});
}

ImportRequest TfrmImport::Result() const {
    const bool render = cbRender_->isChecked();
    // lines_ holds only what the last successful load read; if no file was loaded, Lines is empty,
    // just as when the dialog was cancelled.
    return {lines_, scanMethods_->checkedId(), render,
            render ? pSession_->Session() : std::string()};
}

void TfrmImport::sbImportClick() {
    const QString path =
        prompts_.ChooseOpenFile(QStringLiteral("Open"), QString(),
                                QStringLiteral("Zelmox Import File (*.txt);;All Files (*)"));
    // An empty path is a cancelled chooser; the current list and file name are kept.
    if (!path.isEmpty()) {
        LoadList(path);
    }
}

void TfrmImport::LoadList(const QString& path) {
    // Reading into a local vector first means lines_, the file box and the list change only after
    // a read that succeeds.
    std::vector<std::string> lines;
    // Result names the dialog's own answer here.
    const zelmox::Result listRead = ReadImportList(StoreText(path), lines);
    if (!listRead.Ok) {
        // ReadImportList's error text is stored bytes, so ShowText decodes it for the message box.
        prompts_.Error(ShowText(listRead.Error));
        return;
    }
    lines_ = std::move(lines);
    eFilename_->setText(path);
    // Clearing first makes a second file replace the shown lines instead of adding to them.
    lbImport_->clear();
    for (const std::string& line : lines_) {
        lbImport_->addItem(ShowText(line));
    }
}

ImportRequest ExecuteImport(UserPrompts& prompts, QWidget* parent, SessionFolders sessions) {
    TfrmImport dialog(prompts, parent);
    dialog.SetSessions(std::move(sessions));
    // Sessions are handed over before exec. A cancelled dialog returns a default ImportRequest
    // with no lines, scan type 0, no rendering and no session.
    return dialog.exec() == QDialog::Accepted ? dialog.Result() : ImportRequest{};
}

} // namespace zelmox
