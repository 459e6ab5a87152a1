#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace zelmox {

// How one of the program's buttons looks. The hint shows on hover (and in a status bar that
// shows hints); screen readers name a button by its caption and, when it shows only an image,
// by its hint.
struct ButtonLook {
    QString Name;
    QString Caption;
    QString Hint;
    QIcon Image;
    Qt::ToolButtonStyle Style = Qt::ToolButtonTextOnly;
    QSize MinimumSize;
    // Drawn without a frame until the pointer is over it.
    bool Flat = true;

    // A flat button with only a caption.
    static ButtonLook Captioned(const QString& name, const QString& caption) {
        ButtonLook look;
        look.Name = name;
        look.Caption = caption;
        return look;
    }
};

// Return and Enter press the button while it has the focus, as Space does.
QToolButton* MakeButton(const ButtonLook& look, QWidget* parent = nullptr);

// A small framed button that shows only an image from the program's icons ("folder", "play").
QToolButton* MakeImageButton(const QString& name, const QString& image, const QString& hint);

// A dialog's push button that Enter does not press: the dialog's default button takes Enter
// wherever the focus is.
QPushButton* MakePushButton(const QString& name, const QString& caption);

} // namespace zelmox
