/*
 * Gives screen readers an accessible tree for the section tab bar: the bar's constructor installs
 * a factory that makes a SectionTabBarAccessible for a SectionTabBar, and that interface lists one
 * SectionTabAccessible per tab ahead of the children QAccessibleWidget itself finds. Tab
 * interfaces are made when first asked for, registered with QAccessible and kept by index, and the
 * bar's interface deletes them when it ends. Each tab interface reads its caption, tooltip, state
 * and rect live from the bar by index, so it describes whichever tab now sits at that index.
 */
#include "ui/main/SectionTabBar.h"

#include "ui/common/DisplayText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

namespace zelmox {

namespace {

// One tab: named by its caption, selected while its section is shown, and shown by "press".
class SectionTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SectionTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // Invalid once the bar is gone or the tab count has dropped to the index or below; the readers
    // below check this first.
    bool isValid() const override { return !bar_.isNull() && index_ < bar_->count(); }
    // No QObject of its own stands behind a tab.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_.data());
    }
    // A tab is a leaf with no children, so the child queries return null, 0 or -1.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        switch (kind) {
        case QAccessible::Name:
            return ShownCaption(bar_->tabText(index_));
        case QAccessible::Description:
            return bar_->tabToolTip(index_);
        default:
            return {};
        }
    }
    // Tab texts cannot be set through the interface.
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        // Selected follows the current tab; focused also needs the bar itself to hold the focus.
        state.selected = index_ == bar_->currentIndex();
        state.focused = state.selected && bar_->hasFocus();
        state.disabled = !bar_->isTabEnabled(index_);
        state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        // A tab scrolled outside the bar's rect is reported as offscreen.
        state.offscreen = !bar_->rect().intersects(bar_->tabRect(index_));
        return state;
    }

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect tab = bar_->tabRect(index_);
        // Readers expect screen coordinates, so the tab's top-left is mapped from the bar to
        // global.
        return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
    }

    // Only the action interface is offered, which is where the press action lives.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (isValid() && action == pressAction()) {
            // Pressing a tab makes it the current one, which shows its section.
            bar_->setCurrentIndex(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The bar: its tabs, then the buttons that scroll them.
class SectionTabBarAccessible final : public QAccessibleWidget {
public:
    explicit SectionTabBarAccessible(QTabBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~SectionTabBarAccessible() override {
        for (const auto& [index, id] : tabs_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    SectionTabBarAccessible(const SectionTabBarAccessible&) = delete;
    SectionTabBarAccessible& operator=(const SectionTabBarAccessible&) = delete;

    // Tabs take child indices 0 to count - 1; the widget's own children follow them.
    int childCount() const override { return Bar()->count() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0) {
            return nullptr;
        }
        // With 3 tabs, child 3 is the base class's child 0.
        if (index >= Bar()->count()) {
            return QAccessibleWidget::child(index - Bar()->count());
        }
        // A tab's interface is made the first time its index is asked for and registered, so later
        // calls return the same one through its Id.
        const auto found = tabs_.find(index);
        if (found != tabs_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* tab = new SectionTabAccessible(Bar(), index);
        tabs_.emplace(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        for (const auto& [index, tab] : tabs_) {
            if (tab == id) {
                // A kept tab interface whose index is now at or past the tab count is no longer a
                // child.
                return index < Bar()->count() ? index : -1;
            }
        }
        const int button = QAccessibleWidget::indexOfChild(child);
        // A base-class child's index is shifted past the tabs, the reverse of child().
        return button < 0 ? -1 : Bar()->count() + button;
    }

    QAccessibleInterface* focusChild() const override {
        // While the bar has the focus and a tab is current, that tab is the focus child; otherwise
        // the base class answers.
        return Bar()->hasFocus() && Bar()->currentIndex() >= 0 ? child(Bar()->currentIndex())
                                                               : QAccessibleWidget::focusChild();
    }

private:
    // The widget this interface was made for is always a QTabBar, so the cast holds.
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

    // The tabs' interfaces by index, made when first asked for; the bar's interface ends them.
    mutable std::map<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* MakeTabBarInterface(const QString& className, QObject* object) {
    // Any other class name returns null so that other factories or Qt's own interfaces can answer;
    // the static_cast rests on this name match.
    if (className == QLatin1String(SectionTabBar::staticMetaObject.className())) {
        return new SectionTabBarAccessible(static_cast<SectionTabBar*>(object));
    }
    return nullptr;
}

} // namespace

SectionTabBar::SectionTabBar(QWidget* parent) : QTabBar(parent) {
    // The factory comes first: naming the bar already makes its interface, which a screen reader
    // then keeps.
    QAccessible::installFactory(&MakeTabBarInterface);
    setAccessibleName(QStringLiteral("Sections"));
}

} // namespace zelmox
