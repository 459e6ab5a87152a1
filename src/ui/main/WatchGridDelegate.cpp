/*
 * Draws the watch list's cells: the base delegate paints each cell first, then the status column
 * gets the row's state image and a marked watch row is painted over in its change level's colour,
 * with its text drawn again on top. Level colours come from the settings in BGR order and images
 * are loaded once in the constructor, indexed by level or by the failed and manual image numbers.
 */
#include "ui/main/WatchGridDelegate.h"

#include "core/list/Section.h"
#include "settings/Settings.h"
#include "ui/main/Images.h"
#include "ui/main/SectionTableModel.h"

#include <QApplication>
#include <QPainter>

namespace zelmox {

namespace {

// How much darker a selected marked row is than its level's colour.
constexpr int SelectedShadePercent = 135;

const WatchRow* RowOf(const QModelIndex& index) {
    return static_cast<const WatchRow*>(
        index.data(SectionTableModel::WatchRole).value<const void*>());
}

} // namespace

WatchGridDelegate::WatchGridDelegate(const TSettings& settings, QObject* parent)
    : QStyledItemDelegate(parent), settings_(settings) {
    // Only these slots of images_ are filled; PaintStatus reads only these.
    for (const int index : {1, 2, 3, 4, 5, ImageFailed, ImageManual}) {
        images_[static_cast<std::size_t>(index)] = StatusImage(index);
    }
}

QColor WatchGridDelegate::RowColour(int changed) const {
    // Levels outside 1..kRowColourCount give an invalid colour, which callers take as "no colour";
    // level 1 reads RowColour[0].
    if (changed < 1 || changed > TSettings::kRowColourCount) {
        return {};
    }
    // Stored as BGR with red in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    const std::uint32_t bgr = settings_.RowColour[static_cast<std::size_t>(changed - 1)];
    return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                  static_cast<int>((bgr >> 16) & 0xff));
}

void WatchGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The default look is painted first; a marked cell is filled over it, so its text has to be
    // drawn a second time.
    QStyledItemDelegate::paint(painter, option, index);
    const WatchRow* row = RowOf(index);
    if (row == nullptr) {
        return;
    }
    const QRect cell = option.rect;
    // The status column shows images and never the drawn-over text, whether or not the row is
    // marked.
    if (index.column() == ColStatus) {
        PaintStatus(painter, option, *row);
        return;
    }
    const QColor colour = RowColour(row->Object.Changed);
    // A marked row whose level has no colour (999 read back from a file) keeps the normal look.
    if (!row->HoldsWatch() || !row->Object.Highlighted || !colour.isValid()) {
        return;
    }
    painter->save();
    FillMarked(painter, option, colour);
    painter->setPen(option.palette.color(QPalette::Text));
    // Clipping keeps long text inside its own cell; the 2-pixel inset matches the top-left,
    // single-line placement.
    painter->setClipRect(cell);
    painter->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// An unselected marked cell is a flat fill; a selected one keeps its level's hue but is darker,
// with highlight-coloured lines at its top and bottom instead of the style's selection fill.
void WatchGridDelegate::FillMarked(QPainter* painter, const QStyleOptionViewItem& option,
                                   QColor colour) const {
    const QRect& cell = option.rect;
    if (!option.state.testFlag(QStyle::State_Selected)) {
        painter->fillRect(cell, colour);
        return;
    }
    // darker(135) divides the colour's value by 1.35, so a value of 200 becomes about 148.
    painter->fillRect(cell, colour.darker(SelectedShadePercent));
    painter->setPen(option.palette.color(QPalette::Active, QPalette::Highlight));
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Copies the base option's state, palette and widget into the focus option before its own
        // fields are set.
        focus.QStyleOption::operator=(option);
        focus.rect = cell;
        focus.backgroundColor = colour;
        const QStyle* style =
            option.widget != nullptr ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

void WatchGridDelegate::PaintStatus(QPainter* painter, const QStyleOptionViewItem& option,
                                    const WatchRow& row) const {
    const QRect& cell = option.rect;
    const TWatchObject& object = row.Object;
    // Manual takes precedence over failed, and failed over marked; an unmarked row gets no image.
    if (object.Watch.Manual == 1) {
        painter->drawPixmap(cell.left() + 1, cell.top() + 1, images_[ImageManual]);
    } else if (object.Changed == ChangedFailed) {
        painter->drawPixmap(cell.left() + 1, cell.top() + 1, images_[ImageFailed]);
    } else if (object.Highlighted) {
        const QColor colour = RowColour(object.Changed);
        if (colour.isValid()) {
            // FillMarked changes the pen, so it is saved and restored here.
            painter->save();
            FillMarked(painter, option, colour);
            painter->restore();
            // The level image is drawn after the fill so that it stays visible; Changed is within
            // 1..kRowColourCount here, since the colour is valid.
            painter->drawPixmap(cell.left() + 1, cell.top() + 2,
                                images_[static_cast<std::size_t>(object.Changed)]);
        }
    }
}

} // namespace zelmox
