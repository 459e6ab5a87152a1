#pragma once

#include <QWidget>
#include <cstdint>

class QComboBox;
class QSpinBox;

namespace zelmox {

// "Check every": the Auto Scan interval of the settings, or a number of minutes, hours or days of
// the watch's own. The number cannot be typed past the longest interval in the unit chosen.
class CheckEveryField : public QWidget {
    Q_OBJECT

public:
    explicit CheckEveryField(QWidget* parent = nullptr);

    // 0 for the settings' interval; a number of minutes shows in the largest unit it fills.
    void SetMinutes(std::int32_t minutes);
    std::int32_t Minutes() const;

private:
    void UnitChosen(int unit);

    QComboBox* unit_ = nullptr;
    QSpinBox* count_ = nullptr;
};

} // namespace zelmox
