/*
 * Builds a small dialog that asks for an interval as a count in a spin box and a unit in a combo
 * box, and closes only once AutoScanSchedule accepts that pair. OK goes through bOKClick, which
 * validates before accepting. Cancel rejects directly. ExecuteCustomInterval creates a dialog on
 * the stack, runs it modally and converts the accepted pair with AutoScanSchedule::CustomInterval.
 */
#include "ui/dialogs/TfrmCustomInterval.h"

#include "ui/common/FieldLabel.h"
#include "ui/common/FixedSizeWindow.h"
#include "ui/common/Ports.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zelmox {

TfrmCustomInterval::TfrmCustomInterval(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts), seInterval_(new QSpinBox),
      cbIntervalType_(new QComboBox) {
    setObjectName(QStringLiteral("frmCustomInterval"));
    setWindowTitle(QStringLiteral("Set Autoscan Interval"));

    seInterval_->setObjectName(QStringLiteral("seInterval"));
    seInterval_->setRange(1, 999);
    seInterval_->setValue(1);
    QLabel* label = LabelFor(QStringLiteral("Custom Autoscan Interval"), seInterval_);
    cbIntervalType_->setObjectName(QStringLiteral("cbIntervalType"));
    cbIntervalType_->setAccessibleName(QStringLiteral("Unit"));
    cbIntervalType_->addItems(
        {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")});
    auto* buttons = new QDialogButtonBox;
    // As the default button, this is pressed when Enter is hit anywhere in the dialog, so Enter
    // also passes through the interval check.
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("bCancel"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(seInterval_, 1, 0);
    layout->addWidget(cbIntervalType_, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // Accepted is routed to bOKClick rather than straight to accept(), so an interval that is too
    // long never closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCustomInterval::bOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The width is ClientWidth (193) unless the caption needs more: if the title needs 240 pixels,
    // the window is 240 wide and 105 high. expandedTo then grows either side to the layout's size
    // hint, so the controls are never clipped.
    const QSize classic(std::max(ClientWidth, WidthShowingCaption(*this, windowTitle())),
                        ClientHeight);
    FixWindowSize(*this, classic.expandedTo(sizeHint()));
    CentreOnScreen(*this);
}

int TfrmCustomInterval::Count() const {
    return seInterval_->value();
}

IntervalUnit TfrmCustomInterval::Unit() const {
    // The unit is the combo's row index cast directly, so the order Minutes, Hours, Days is what
    // maps rows to IntervalUnit values; reordering the items changes the meaning of each row.
    return static_cast<IntervalUnit>(cbIntervalType_->currentIndex());
}

void TfrmCustomInterval::bOKClick() {
    if (!AutoScanSchedule::FitsLongestInterval(Count(), Unit())) {
        prompts_.Error(QString::fromLatin1(AutoScanSchedule::LongestIntervalMessage));
        // Focusing and selecting the count lets the user type a new number over the rejected one
        // at once.
        seInterval_->setFocus();
        seInterval_->selectAll();
        return;
    }
    accept();
}

std::optional<std::int32_t> ExecuteCustomInterval(UserPrompts& prompts, QWidget* parent) {
    TfrmCustomInterval dialog(prompts, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return AutoScanSchedule::CustomInterval(dialog.Count(), dialog.Unit());
}

} // namespace zelmox
