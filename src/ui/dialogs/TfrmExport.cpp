/*
 * Builds a dialog that collects an export file name and whether full paths are included. Result
 * converts the edited name back to stored bytes with StoreText. The browse button only fills the
 * name box, through a save chooser that asks before replacing a file. ExecuteExport returns the
 * collected values on Export and a value-initialised TExport on Cancel.
 */
#include "ui/dialogs/TfrmExport.h"

#include "ui/common/DisplayText.h"
#include "ui/common/Buttons.h"
#include "ui/common/Ports.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zelmox {

TfrmExport::TfrmExport(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export Watch List"));

    eFilename_ = new QLineEdit;
    eFilename_->setObjectName(QStringLiteral("eFilename"));
    // Keeps room for a full path, since the layout's fixed-size constraint would otherwise shrink
    // the box to its hint.
    eFilename_->setMinimumWidth(300);
    auto* label = new QLabel(QStringLiteral("File name"));
    label->setBuddy(eFilename_);
    QToolButton* browse = MakeImageButton(QStringLiteral("sbBrowse"), QStringLiteral("folder"),
                                          QStringLiteral("choose the export file"));
    cbIncludeFullPath_ = new QCheckBox(QStringLiteral("Include full path to file or URL"));
    cbIncludeFullPath_->setObjectName(QStringLiteral("cbIncludeFullPath"));
    // Full paths are included unless the user unticks the box.
    cbIncludeFullPath_->setChecked(true);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&Export"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("bExport"));
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("bCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(eFilename_, 1, 0);
    layout->addWidget(browse, 1, 1);
    layout->addWidget(cbIncludeFullPath_, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // With SetFixedSize, the dialog takes exactly the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(browse, &QToolButton::clicked, this, &TfrmExport::sbBrowseClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TExport TfrmExport::Result() const {
    // The name box shows display text, and StoreText turns it back into the bytes the rest of the
    // program keeps.
    return {StoreText(eFilename_->text()), cbIncludeFullPath_->isChecked()};
}

void TfrmExport::sbBrowseClick() {
    // When the box is empty, the chooser proposes "export.txt"; otherwise it starts from what was
    // typed, so editing a name and then browsing does not lose it.
    const QString proposed =
        eFilename_->text().isEmpty() ? QStringLiteral("export.txt") : eFilename_->text();
    const QString path = prompts_.ChooseSaveFileAskingToReplace(
        QStringLiteral("Export Watch List"), proposed, QStringLiteral("Text files (*.txt)"),
        QStringLiteral("txt"));
    // An empty path means the chooser was cancelled, and the typed name stays as it was.
    if (!path.isEmpty()) {
        eFilename_->setText(path);
    }
}

TExport ExecuteExport(UserPrompts& prompts, QWidget* parent) {
    TfrmExport dialog(prompts, parent);
    // Result is read only on acceptance; a cancelled dialog gives a default-constructed TExport.
    return dialog.exec() == QDialog::Accepted ? dialog.Result() : TExport{};
}

} // namespace zelmox
