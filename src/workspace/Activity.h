#pragma once

#include <QMetaType>

namespace zelmox {

// What the open list is busy with. While it is anything but Idle, no row or section may be added,
// removed or reordered: a scan walks the rows, an add and an import append to a section, and a
// list being read replaces them all.
enum class Activity { Idle, Scanning, Adding, Importing, Reading };

} // namespace zelmox

Q_DECLARE_METATYPE(zelmox::Activity)
