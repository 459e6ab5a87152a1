#pragma once

#include "workspace/AutoScanSchedule.h"

#include <QDialog>
#include <cstdint>
#include <optional>

class QComboBox;
class QSpinBox;

namespace zelmox {

class UserPrompts;

// Asks for an automatic-scan interval of its own: a number from 1 to 999 and a unit. Made anew
// for every question, so it always opens at 1 Minutes. An interval longer than the timer keeps is
// refused with a word, and the dialog stays open.
class TfrmCustomInterval : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 193;
    static constexpr int ClientHeight = 105;

    explicit TfrmCustomInterval(UserPrompts& prompts, QWidget* parent = nullptr);

    int Count() const;
    IntervalUnit Unit() const;

    void bOKClick();

private:
    UserPrompts& prompts_;
    QSpinBox* seInterval_;
    QComboBox* cbIntervalType_;
};

// Shows the dialog; the interval in milliseconds, or nothing when it was cancelled.
std::optional<std::int32_t> ExecuteCustomInterval(UserPrompts& prompts, QWidget* parent);

} // namespace zelmox
