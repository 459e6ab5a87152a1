#include "ui/main/StatusPanels.h"

#include "core/list/SectionModel.h"

#include <QLabel>
#include <QStatusTipEvent>

namespace zelmox {

namespace {

constexpr int CountPanelWidth = 55;
// Room between the last panel and the window's edge: without a size grip the panel's frame would
// end on the edge, and its right border would not show.
constexpr int RightMargin = 3;
// What each count panel counts, told by its tooltip.
constexpr const char* CountHints[] = {"Watches in this section", "Watches in all sections",
                                      "Changed watches"};
const QString NoticeStyle =
    QStringLiteral("QLabel { background-color: #fff2a8; color: black; font-weight: bold; }");

} // namespace

StatusPanels::StatusPanels(QWidget* window) : QStatusBar(window) {
    // Hints reach the window as status tips, and go through the panels, which keep a notice in
    // view over them.
    window->installEventFilter(this);
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    setContentsMargins(0, 0, RightMargin, 0);
    for (int panel = 0; panel < 4; ++panel) {
        panels_[panel] = new QLabel(this);
        panels_[panel]->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        panels_[panel]->setFrameShape(QFrame::StyledPanel);
        if (panel == 0) {
            panels_[panel]->setMinimumWidth(150);
            addWidget(panels_[panel], 1);
        } else {
            panels_[panel]->setFixedWidth(CountPanelWidth);
            panels_[panel]->setToolTip(QString::fromLatin1(CountHints[panel - 1]));
            addPermanentWidget(panels_[panel]);
        }
    }
    noticeTimer_.setSingleShot(true);
    connect(&noticeTimer_, &QTimer::timeout, this, &StatusPanels::EndNotice);
}

void StatusPanels::SetPanel0(const QString& text) {
    panel0Text_ = text;
    if (!ShowsNotice()) {
        panels_[0]->setText(text);
    }
}

void StatusPanels::ShowActivity(const QString& text) {
    showsActivity_ = true;
    clearMessage();
    SetPanel0(text);
}

void StatusPanels::EndActivity() {
    showsActivity_ = false;
    SetPanel0(QString());
}

void StatusPanels::ShowNotice(const QString& text) {
    clearMessage();
    panels_[0]->setStyleSheet(NoticeStyle);
    panels_[0]->setText(text);
    noticeTimer_.start(NoticeMs);
}

void StatusPanels::EndNotice() {
    panels_[0]->setStyleSheet(QString());
    panels_[0]->setText(panel0Text_);
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusPanels::ShowHint(const QString& hint) {
    if (!ShowsNotice() && !showsActivity_) {
        showMessage(hint);
    }
}

QString StatusPanels::PanelText(int panel) const {
    return panels_[panel]->text();
}

void StatusPanels::RefreshStatusBar(const SectionModel& model) {
    const Section& active = model.Tab(model.ActiveTab());
    const bool activeHasWatch = active.Row(1).HoldsWatch();
    panels_[1]->setText(QString::number(activeHasWatch ? active.RowCount() - 1 : 0));
    panels_[2]->setText(QString::number(model.WatchCount()));
    panels_[3]->setText(QString::number(model.HighlightedCount()));
}

} // namespace zelmox
