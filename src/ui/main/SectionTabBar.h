#pragma once

#include <QTabBar>

namespace zelmox {

// The tab bar of the sections. Screen readers are told which tab shows its section: that tab is
// the selected one of the list, and the focused one while the bar has the focus.
class SectionTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit SectionTabBar(QWidget* parent = nullptr);
};

} // namespace zelmox
