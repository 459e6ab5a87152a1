#pragma once

#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace zelmox {

class SectionModel;

// The status bar's four panels: hints and scan progress, then the watches of the shown section,
// of all sections, and the marked watches.
class StatusPanels : public QStatusBar {
    Q_OBJECT

public:
    // How long a notice stays in view.
    static constexpr int NoticeMs = 6000;

    // Shows the hints of the controls of window.
    explicit StatusPanels(QWidget* window);

    // Panel 0's own text; the hint of a control covers it while the pointer is over the control.
    void SetPanel0(const QString& text);
    // What the list is busy with ("Scanning... "): it stays in view over the hints until the
    // activity ends, when panel 0 is emptied.
    void ShowActivity(const QString& text);
    void EndActivity();
    // A word the user must see, such as why a command was refused. It is marked out in panel 0
    // and stays for NoticeMs, whatever hints the pointer passes over meanwhile.
    void ShowNotice(const QString& text);
    bool ShowsNotice() const { return noticeTimer_.isActive(); }
    // The hint of the control under the pointer; empty when the pointer left it.
    void ShowHint(const QString& hint);
    // The text a panel shows (a notice, while panel 0 shows one).
    QString PanelText(int panel) const;
    void RefreshStatusBar(const SectionModel& model);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndNotice();

    QLabel* panels_[4];
    QString panel0Text_;
    bool showsActivity_ = false;
    QTimer noticeTimer_;
};

} // namespace zelmox
