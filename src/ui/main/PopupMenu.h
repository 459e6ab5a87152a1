#pragma once

#include <QMenu>

namespace zelmox {

// A menu that pops up on its own: over a grid, or from the tray. Screen readers find a program's
// windows as the children of the program, and Qt leaves pop-up menus out of them, so a menu that
// no menu bar or menu opened would be read by nobody who walks the program's tree. While one of
// these menus is shown, the program lists it among its windows.
class PopupMenu : public QMenu {
    Q_OBJECT

public:
    PopupMenu(const QString& name, QWidget* parent);
};

} // namespace zelmox
