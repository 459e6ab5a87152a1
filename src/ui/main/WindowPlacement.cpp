/*
 * Chooses the main window's opening rectangle from stored bounds and saves its bounds for the next
 * start. PlaceWindow works only on plain rectangles; PlaceOnDesktop collects each screen's
 * available area and applies the result, and StoreBounds writes the restored bounds back.
 */
#include "ui/main/WindowPlacement.h"

#include "settings/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace zelmox {

namespace {

// Worked out in 64 bits: the stored numbers may reach the ends of their range, where their sums
// would overflow an int.
struct Span {
    std::int64_t Start;
    std::int64_t Length;

    bool Overlaps(std::int64_t start, std::int64_t length) const {
        // Half-open spans: ones that only touch do not overlap, so Start 0, Length 100 and a
        // screen at 100 give false.
        return Start < start + length && start < Start + Length;
    }
};

// The screen's length when the window is longer, else centred in the screen.
Span CentredIn(std::int64_t length, int screenStart, int screenLength) {
    // A 2000-wide window on a 1920 screen at 0 becomes 1920 wide at 0; an 800-wide one starts at
    // 560.
    const std::int64_t bounded = std::min<std::int64_t>(length, screenLength);
    return {screenStart + (screenLength - bounded) / 2, bounded};
}

} // namespace

QRect PlaceWindow(const MainWindowValues& stored, QSize minimum, const QList<QRect>& screens,
                  const QRect& primary) {
    const auto bounded = [](std::int64_t length, int least) {
        // Width and height are clamped to the minimum and the widget limit, while Left and Top
        // stay as stored.
        return std::clamp<std::int64_t>(length, least, QWIDGETSIZE_MAX);
    };
    const Span horizontal{stored.Left, bounded(stored.Width, minimum.width())};
    const Span vertical{stored.Top, bounded(stored.Height, minimum.height())};
    // The window stays where it was stored if any screen overlaps it on both axes.
    const bool onAScreen = std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        return horizontal.Overlaps(screen.x(), screen.width()) &&
               vertical.Overlaps(screen.y(), screen.height());
    });
    if (onAScreen) {
        return {static_cast<int>(horizontal.Start), static_cast<int>(vertical.Start),
                static_cast<int>(horizontal.Length), static_cast<int>(vertical.Length)};
    }
    const Span x = CentredIn(horizontal.Length, primary.x(), primary.width());
    const Span y = CentredIn(vertical.Length, primary.y(), primary.height());
    return {static_cast<int>(x.Start), static_cast<int>(y.Start), static_cast<int>(x.Length),
            static_cast<int>(y.Length)};
}

void PlaceOnDesktop(QWidget& window, const MainWindowValues& stored) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen the window keeps its current geometry.
    if (primary == nullptr) {
        return;
    }
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Available geometry leaves out areas the desktop reserves, such as panels.
        screens << screen->availableGeometry();
    }
    window.setGeometry(
        PlaceWindow(stored, window.minimumSize(), screens, primary->availableGeometry()));
}

void StoreBounds(const QWidget& window, MainWindowValues& values) {
    // normalGeometry gives the restored bounds, so a window closed while maximised reopens at its
    // normal size.
    const QRect bounds = window.normalGeometry();
    values.Left = bounds.left();
    values.Top = bounds.top();
    values.Width = bounds.width();
    values.Height = bounds.height();
}

} // namespace zelmox
