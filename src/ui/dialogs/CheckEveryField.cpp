/*
 * A widget pairing a count with a unit list, which converts between the two and a number of
 * minutes. UnitChosen keeps the count's range and enabled state in step with the unit. SetMinutes
 * picks the largest unit that divides the minutes exactly, and Minutes multiplies the two back.
 */
#include "ui/dialogs/CheckEveryField.h"

#include "core/list/Watch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <array>

namespace zelmox {

namespace {

// The units in the order of the list; the first is the settings' interval.
constexpr std::array<std::int32_t, 4> MinutesPerUnit = {0, 1, 60, 1440};

} // namespace

CheckEveryField::CheckEveryField(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Check e&very"));
    count_ = new QSpinBox;
    count_->setObjectName(QStringLiteral("seCheckEvery"));
    count_->setAccessibleName(QStringLiteral("Check every"));
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("cbCheckEvery"));
    unit_->setAccessibleName(QStringLiteral("Check every unit"));
    unit_->addItems({QStringLiteral("Auto Scan interval"), QStringLiteral("minutes"),
                     QStringLiteral("hours"), QStringLiteral("days")});
    label->setBuddy(unit_);
    layout->addWidget(label);
    layout->addWidget(count_);
    layout->addWidget(unit_);
    layout->addStretch();
    connect(unit_, &QComboBox::currentIndexChanged, this, &CheckEveryField::UnitChosen);
    // addItems already made index 0 current before the connection existed, so the initial state is
    // set by hand.
    UnitChosen(0);
}

void CheckEveryField::UnitChosen(int unit) {
    // For the settings' interval, the count is disabled and pinned to 1. For other units, the
    // upper bound is the longest interval divided by minutes per unit, rounded down.
    const std::int32_t perUnit = MinutesPerUnit[static_cast<std::size_t>(unit)];
    count_->setEnabled(perUnit > 0);
    count_->setRange(1, perUnit > 0 ? LongestWatchInterval / perUnit : 1);
}

void CheckEveryField::SetMinutes(std::int32_t minutes) {
    int unit = 0;
    // Zero, negative or too-long values fall to the settings' interval. Otherwise 1440 gives 1
    // day, 120 gives 2 hours, and 90 gives 90 minutes.
    if (minutes > 0 && minutes <= LongestWatchInterval) {
        unit = minutes % 1440 == 0 ? 3 : minutes % 60 == 0 ? 2 : 1;
    }
    unit_->setCurrentIndex(unit);
    // setValue clamps to the range, so the range must match the new unit first. setCurrentIndex
    // emits nothing when the unit is unchanged.
    UnitChosen(unit);
    if (unit > 0) {
        count_->setValue(minutes / MinutesPerUnit[static_cast<std::size_t>(unit)]);
    }
}

std::int32_t CheckEveryField::Minutes() const {
    return MinutesPerUnit[static_cast<std::size_t>(unit_->currentIndex())] * count_->value();
}

} // namespace zelmox
