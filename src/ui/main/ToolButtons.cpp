/*
 * Builds the main window's fifteen buttons and its progress bar, lays them out in the tool bar and
 * the bottom bar, and switches which buttons are enabled. Create must run first, because
 * FillToolBar, MakeBottomBar and Apply all use the pointers it sets, and those are null before it
 * runs. Each widget is made without a parent. The tool bar or the bottom bar's layout becomes its
 * parent once the widget is added there. Apply copies one ControlStates flag into each of fourteen
 * buttons. sbMinimise and the progress bar are left out of it.
 */
#include "ui/main/ToolButtons.h"

#include "ui/common/Buttons.h"
#include "ui/main/ControlState.h"
#include "ui/main/Images.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolBar>

namespace zelmox {

namespace {

// The bar's top and bottom margins are 2 pixels each, so 35 - 2 - 2 leaves 31 pixels, which is the
// bottom buttons' height.
constexpr int BottomBarHeight = 35;

} // namespace

QToolButton* MakeToolButton(const QString& name, const QString& caption, const QString& hint,
                            const QString& image) {
    // At least the classic size; wider where the system's font needs room for the caption.
    QToolButton* button = MakeButton({name, caption, hint, ButtonImage(image),
                                      Qt::ToolButtonTextUnderIcon, QSize(86, 68), true});
    button->setIconSize(QSize(48, 48));
    return button;
}

QToolButton* MakeBottomButton(const QString& name, const QString& caption, const QString& hint,
                              const QString& image) {
    return MakeButton({name, caption, hint, ButtonImage(image), Qt::ToolButtonTextBesideIcon,
                       QSize(71, 31), true});
}

void ToolButtons::Create() {
    tbSave = MakeToolButton("tbSave", "Save", "save the current configuration", "save");
    tbScan = MakeToolButton("tbScan", "Scan All Tabs",
                            "scan the current list of website sites for changes (scans ALL tabs)",
                            "scan-all");
    tbScanCurrent =
        MakeToolButton("tbScanCurrent", "Scan Current",
                       "scan only the currently selected section (tab)", "scan-current");
    tbAutoScan = MakeToolButton(
        "tbAutoScan", "Auto Scan",
        "automatically scan the current set of websites at a user determined interval",
        "auto-scan");
    tbAddWatch =
        MakeToolButton("tbAddWatch", "Add Watch", "add a website link to watch", "add-watch");
    tbDeleteWatch = MakeToolButton("tbDeleteWatch", "Delete Watch",
                                   "delete the currently active website watch", "delete-watch");
    tbAddSection =
        MakeToolButton("tbAddSection", "Add Section", "add a new section (tab)", "add-section");
    tbDeleteSection = MakeToolButton("tbDeleteSection", "Delete Section",
                                     "delete the current section (tab)", "delete-section");
    tbRenameSection = MakeToolButton("tbRenameSection", "Rename Section",
                                     "rename the currently selected section", "rename-section");
    sbCompare =
        MakeBottomButton("sbCompare", "compare",
                         "compare the last two changes for the highlighted 'watch'", "compare");
    sbInfo = MakeBottomButton("sbInfo", "info",
                              "show information on the currently selected 'watch'", "info");
    sbClear =
        MakeBottomButton("sbClear", "clear", "clear the status of the current selection", "clear");
    sbEdit = MakeBottomButton("sbEdit", "edit", "edit the current watch", "edit");
    sbStop = MakeBottomButton("sbStop", "Stop", "stop the current scan", "stop");
    // Stop is the one bottom button with a wider minimum, 79 pixels instead of the 71 its siblings
    // get from MakeBottomButton.
    sbStop->setMinimumSize(79, 31);
    sbMinimise =
        MakeBottomButton("sbMinimise", "minimize", "minimize Zelmox to the tool tray", "minimise");
    pbMain = new QProgressBar;
    pbMain->setObjectName(QStringLiteral("pbMain"));
    pbMain->setMinimumWidth(320);
    pbMain->setFixedHeight(17);
    pbMain->setTextVisible(false);
    // The bar is created hidden with its text turned off, and nothing in this file shows it again.
    pbMain->hide();
}

void ToolButtons::FillToolBar(QToolBar& bar) const {
    bar.setObjectName(QStringLiteral("ToolBar1"));
    bar.setMovable(false);
    // This matches the 48-pixel icon size that MakeToolButton gives each button.
    bar.setIconSize(QSize(48, 48));
    for (QToolButton* button : {tbSave, tbScan, tbScanCurrent, tbAutoScan, tbAddWatch,
                                tbDeleteWatch, tbAddSection, tbDeleteSection, tbRenameSection}) {
        bar.addWidget(button);
        // Separators follow Save, Auto Scan and Delete Watch, which gives four groups: Save; the
        // three scan buttons; the two watch buttons; the three section buttons. No separator
        // trails the last group.
        if (button == tbSave || button == tbAutoScan || button == tbDeleteWatch) {
            bar.addSeparator();
        }
    }
}

QWidget* ToolButtons::MakeBottomBar() const {
    auto* bottomBar = new QWidget;
    bottomBar->setObjectName(QStringLiteral("pBottom"));
    bottomBar->setFixedHeight(BottomBarHeight);
    // Giving bottomBar to the layout makes every widget added below a child of the bar, so the
    // caller only has to place the returned widget.
    auto* layout = new QHBoxLayout(bottomBar);
    // The Stop button ends flush with the bar's right edge.
    layout->setContentsMargins(2, 2, 0, 2);
    layout->setSpacing(1);
    for (QToolButton* button : {sbCompare, sbInfo, sbClear, sbEdit, sbMinimise}) {
        layout->addWidget(button);
    }
    // A 46-pixel gap separates the minimise button from the progress bar.
    layout->addSpacing(46);
    // The progress bar gets stretch factor 1, and the stretch added after it pushes Stop to the
    // right end.
    layout->addWidget(pbMain, 1);
    layout->addStretch();
    layout->addWidget(sbStop);
    return bottomBar;
}

// Each button takes the flag of the same name. sbMinimise has no flag, so this never disables it.
void ToolButtons::Apply(const ControlStates& states) const {
    tbSave->setEnabled(states.Save);
    tbScan->setEnabled(states.Scan);
    tbScanCurrent->setEnabled(states.ScanCurrent);
    tbAutoScan->setEnabled(states.AutoScan);
    tbAddWatch->setEnabled(states.AddWatch);
    tbDeleteWatch->setEnabled(states.DeleteWatch);
    tbAddSection->setEnabled(states.AddSection);
    tbDeleteSection->setEnabled(states.DeleteSection);
    tbRenameSection->setEnabled(states.RenameSection);
    sbCompare->setEnabled(states.Compare);
    sbInfo->setEnabled(states.Info);
    sbClear->setEnabled(states.Clear);
    sbEdit->setEnabled(states.Edit);
    sbStop->setEnabled(states.Stop);
}

} // namespace zelmox
