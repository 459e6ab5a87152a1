#pragma once

#include <QToolButton>

class QProgressBar;
class QToolBar;

namespace zelmox {

struct ControlStates;

// A large tool-bar button: the image above its caption, the hint shown on hover.
QToolButton* MakeToolButton(const QString& name, const QString& caption, const QString& hint,
                            const QString& image);
// A flat button of the bottom bar: a small image beside its caption.
QToolButton* MakeBottomButton(const QString& name, const QString& caption, const QString& hint,
                              const QString& image);

// The tool bar's and the bottom bar's buttons, whose enabled state follows the window's state,
// and the bars that hold them.
struct ToolButtons {
    QToolButton* tbSave = nullptr;
    QToolButton* tbScan = nullptr;
    QToolButton* tbScanCurrent = nullptr;
    QToolButton* tbAutoScan = nullptr;
    QToolButton* tbAddWatch = nullptr;
    QToolButton* tbDeleteWatch = nullptr;
    QToolButton* tbAddSection = nullptr;
    QToolButton* tbDeleteSection = nullptr;
    QToolButton* tbRenameSection = nullptr;
    QToolButton* sbCompare = nullptr;
    QToolButton* sbInfo = nullptr;
    QToolButton* sbClear = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* sbStop = nullptr;
    QToolButton* sbMinimise = nullptr;
    QProgressBar* pbMain = nullptr;

    // Makes the buttons with their captions, hints and images, and the progress bar.
    void Create();
    void Apply(const ControlStates& states) const;
    // The tool buttons in the tool bar, in groups.
    void FillToolBar(QToolBar& bar) const;
    // The bar at the window's foot: the watch buttons, "minimize", the progress bar and Stop.
    QWidget* MakeBottomBar() const;
};

} // namespace zelmox
