#pragma once

#include "ui/common/DisplayText.h"

#include <QLabel>
#include <QString>

namespace zelmox {

// The label of a field: screen readers name the field by it (rather than by the group box around
// it), and a mnemonic in the caption moves the focus to the field. Only some fields take their
// name from a label by themselves (a list does not): each is given it.
inline QLabel* LabelFor(const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    if (field->accessibleName().isEmpty()) {
        field->setAccessibleName(ShownCaption(caption));
    }
    return label;
}

} // namespace zelmox
