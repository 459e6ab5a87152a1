#pragma once

#include <QLabel>
#include <QString>

namespace zelmox {

// The label of a field: screen readers name the field by it (rather than by the group box around
// it), and a mnemonic in the caption moves the focus to the field.
inline QLabel* LabelFor(const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    return label;
}

} // namespace zelmox
