#include "ui/common/Buttons.h"

#include "ui/common/EnterKey.h"

#include <QPushButton>
#include <QToolButton>

namespace zelmox {

namespace {

// A tool button takes only Space by itself; a keyboard user expects Return and Enter to press the
// focused button as well.
class KeyboardToolButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (IsEnterKey(*event)) {
            // A held key presses once, and never reaches a dialog's default button.
            if (!event->isAutoRepeat()) {
                animateClick();
            }
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

} // namespace

QToolButton* MakeButton(const ButtonLook& look, QWidget* parent) {
    QToolButton* button = new KeyboardToolButton(parent);
    button->setObjectName(look.Name);
    button->setText(look.Caption);
    if (!look.Hint.isEmpty()) {
        button->setToolTip(look.Hint);
        button->setStatusTip(look.Hint);
        button->setAccessibleDescription(look.Hint);
    }
    if (look.Caption.isEmpty()) {
        button->setAccessibleName(look.Hint);
    }
    if (!look.Image.isNull()) {
        button->setIcon(look.Image);
    }
    button->setToolButtonStyle(look.Style);
    button->setAutoRaise(look.Flat);
    if (look.MinimumSize.isValid()) {
        button->setMinimumSize(look.MinimumSize);
    }
    return button;
}

QToolButton* MakeImageButton(const QString& name, const QString& image, const QString& hint) {
    ButtonLook look;
    look.Name = name;
    look.Hint = hint;
    look.Image = QIcon(QStringLiteral(":/icons/") + image + QStringLiteral(".svg"));
    look.Style = Qt::ToolButtonIconOnly;
    look.Flat = false;
    return MakeButton(look);
}

QPushButton* MakePushButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace zelmox
