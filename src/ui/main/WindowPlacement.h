#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace zelmox {

struct MainWindowValues;

// Where the main window opens: at its stored bounds (no smaller than the minimum, no larger than
// a widget can be), unless no screen would show any of it; then centred on the primary screen, at
// the stored size bounded by that screen. Bounds from a hand-edited settings file may hold any
// numbers.
QRect PlaceWindow(const MainWindowValues& stored, QSize minimum, const QList<QRect>& screens,
                  const QRect& primary);

// Places the window so on the screens of this desktop.
void PlaceOnDesktop(QWidget& window, const MainWindowValues& stored);

// Keeps the window's bounds in its normal state (also while minimised or maximised) for the next
// start.
void StoreBounds(const QWidget& window, MainWindowValues& values);

} // namespace zelmox
