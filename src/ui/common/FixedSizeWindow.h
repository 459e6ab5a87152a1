#pragma once

#include <QFontMetrics>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace zelmox {

// Room for the icon and the buttons of a title bar beside its caption.
inline constexpr int TitleBarButtonsWidth = 160;

// How wide the window must be for its title bar to show the whole caption beside its buttons.
// Title bars draw their captions in bold.
inline int WidthShowingCaption(const QWidget& window, const QString& caption) {
    QFont titleFont = window.font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + TitleBarButtonsWidth;
}

// A window of one size: it cannot be resized, so its frame offers no maximise button either.
inline void FixWindowSize(QWidget& window, QSize size) {
    window.setFixedSize(size);
    window.setWindowFlags((window.windowFlags() & ~Qt::WindowMinMaxButtonsHint) |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
}

// Places the window in the middle of its screen's free area.
inline void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

} // namespace zelmox
