/*
 * A modal folder chooser. A QFileSystemModel of folders and drives feeds a tree that shows only
 * the name column. A combo box above it lists the selected folder and each of its ancestors, each
 * ending in a slash. Moving the tree's current item rebuilds the combo through ShowPathOf, and
 * picking a combo entry selects that folder through SelectFolder. Because the model reads folders
 * in the background, the scroll to the selection is repeated once the selected folder's parent has
 * been read. Execute runs the dialog and returns the chosen folder, or an empty string on cancel.
 */
#include "ui/dialogs/TfChooseDir.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelmox {

namespace {

constexpr int InitialWidth = 396;
constexpr int InitialHeight = 345;

// Adds a slash only when one is missing, so "/home/a" and "/home/a/" both give "/home/a/".
QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TfChooseDir::TfChooseDir(const QString& folder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fChooseDir"));
    setWindowTitle(QStringLiteral("Choose Directory"));
    resize(InitialWidth, InitialHeight);

    folders_ = new QFileSystemModel(this);
    // Only folders and drives are listed, without "." and "..", so a file can never be chosen.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QDir::rootPath());
    cbPath_ = new QComboBox;
    cbPath_->setObjectName(QStringLiteral("cbPath"));
    cbPath_->setAccessibleName(QStringLiteral("selected folder"));
    stvMain_ = new QTreeView;
    stvMain_->setObjectName(QStringLiteral("stvMain"));
    stvMain_->setModel(folders_);
    stvMain_->setHeaderHidden(true);
    // Column 0 holds the name; every other column the model offers is hidden.
    for (int column = 1; column < folders_->columnCount(); ++column) {
        stvMain_->hideColumn(column);
    }
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbPath_);
    layout->addWidget(stvMain_, 1);
    layout->addWidget(buttons);

    connect(stvMain_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfChooseDir::ShowPathOf);
    // The folders are read in the background: once those beside the selected one are in, it is
    // brought into view.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        // This is a plain assignment, so the load of any other folder clears a mark set earlier.
        scrollPending_ = folders_->filePath(stvMain_->currentIndex().parent()) == folder;
    });
    connect(folders_, &QFileSystemModel::layoutChanged, this, [this] {
        // The scroll waits for the layout change, when the new rows have their places.
        if (scrollPending_) {
            scrollPending_ = false;
            ShowSelection();
        }
    });
    connect(cbPath_, &QComboBox::activated, this,
            [this](int item) { SelectFolder(cbPath_->itemText(item)); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A folder that does not exist, or an empty one, falls back to the home folder.
    SelectFolder(QDir(folder).exists() && !folder.isEmpty() ? folder : QDir::homePath());
}

void TfChooseDir::SelectFolder(const QString& folder) {
    // cleanPath drops a trailing slash, so a combo entry such as "/home/" finds the same index as
    // "/home". A path the model cannot index gives an invalid index, and the selection stays as it
    // was.
    const QModelIndex index = folders_->index(QDir::cleanPath(folder));
    if (index.isValid()) {
        // Every ancestor is expanded so that the folder's row can be shown.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            stvMain_->expand(parent);
        }
        stvMain_->setCurrentIndex(index);
        ShowSelection();
    }
}

void TfChooseDir::ShowSelection() {
    stvMain_->scrollTo(stvMain_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TfChooseDir::ShowPathOf(const QModelIndex& index) {
    cbPath_->clear();
    QStringList chain;
    // Walks from the index up to the root and prepends each step, so the list reads from the root
    // down and its last item, the selected folder, becomes current. For example "/home/a" gives
    // "/", "/home/", "/home/a/".
    for (QModelIndex step = index; step.isValid(); step = step.parent()) {
        chain.prepend(WithSlash(folders_->filePath(step)));
    }
    cbPath_->addItems(chain);
    cbPath_->setCurrentIndex(cbPath_->count() - 1);
}

QString TfChooseDir::SelectedFolder() const {
    const QModelIndex index = stvMain_->currentIndex();
    const QString path = index.isValid() ? folders_->filePath(index) : QString();
    // Empty when nothing is selected; otherwise it ends in a slash.
    return path.isEmpty() ? QString() : WithSlash(path);
}

QString TfChooseDir::Execute(const QString& folder, QWidget* parent) {
    TfChooseDir chooser(folder, parent);
    return chooser.exec() == QDialog::Accepted ? chooser.SelectedFolder() : QString();
}

} // namespace zelmox
