#pragma once

#include <QKeyEvent>

namespace zelmox {

// Return, or Enter on the keypad, with no modifier: the key that chooses what has the focus.
// Ctrl or Alt with it is left to the shortcuts.
inline bool IsEnterKey(const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace zelmox
