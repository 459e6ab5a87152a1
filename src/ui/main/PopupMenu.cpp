#include "ui/main/PopupMenu.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>

namespace zelmox {

namespace {

// The program as screen readers see it: its windows, then the pop-up menus it shows.
class ProgramWithPopups final : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(ShownPopups().size());
    }

    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) {
            return QAccessibleApplication::child(index);
        }
        const QList<PopupMenu*> popups = ShownPopups();
        const qsizetype popup = index - windows;
        return popup < popups.size() ? QAccessible::queryAccessibleInterface(popups[popup])
                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || child == nullptr) {
            return window;
        }
        const qsizetype popup = ShownPopups().indexOf(qobject_cast<PopupMenu*>(child->object()));
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(popup);
    }

private:
    static QList<PopupMenu*> ShownPopups() {
        QList<PopupMenu*> popups;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* popup = qobject_cast<PopupMenu*>(window);
            if (popup != nullptr && popup->isVisible()) {
                popups << popup;
            }
        }
        return popups;
    }
};

QAccessibleInterface* MakeProgramInterface(const QString& className, QObject* object) {
    if (object == QCoreApplication::instance() && className == QLatin1String("QApplication")) {
        return new ProgramWithPopups;
    }
    return nullptr;
}

void ListPopupsAmongWindows() {
    QAccessible::installFactory(&MakeProgramInterface);
    // A screen reader may have asked for the program before the first menu was made: the
    // interface it was given then does not know the menus, and is made anew.
    QAccessibleInterface* program =
        QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    if (program != nullptr && dynamic_cast<ProgramWithPopups*>(program) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(program));
    }
}

} // namespace

PopupMenu::PopupMenu(const QString& name, QWidget* parent) : QMenu(parent) {
    setObjectName(name);
    ListPopupsAmongWindows();
}

} // namespace zelmox
