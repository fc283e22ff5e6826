/*
 * Sets items out from left to right and begins a new row when the next one would pass the right
 * edge. One routine both measures and places: asked for a height, it goes through the same row
 * breaks without moving anything, so a change to the breaks reaches both. The layout owns its
 * items, and those that report themselves empty, such as hidden widgets, take no room.
 */
#include <QWidget>
#include <algorithm>

#include "platform/FlowLayout.h"

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
  setSpacing(spacing);
  setContentsMargins(2, 2, 2, 2);
}

// The items have to go here, since the base destructor can no longer reach this class's takeAt.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::insertWidget(int index, QWidget* widget) {
  // Gives the widget the layout's parent widget and takes it out of a layout it was in; the item
  // made below does neither.
  addChildWidget(widget);
  auto* item = new QWidgetItem(widget);
  if (index < 0 || index > items_.size()) items_.append(item);
  else items_.insert(index, item);
  invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

QSize FlowLayout::sizeHint() const {
  // All in one row.
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    width += s.width() + spacing();
    height = std::max(height, s.height());
  }
  const QMargins m = contentsMargins();
  // The loop adds a gap after each item, one too many: widths 30 and 40 with a spacing of 2 sum to
  // 74 and give 72. The max keeps a layout with nothing to show from going negative.
  return QSize(std::max(0, width - spacing()) + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
  // The widest control alone on a row.
  QSize size;
  // An item that can trade width for height needs only its own minimum; the others ask for their
  // full hint so that they are not cut.
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty())
      size = size.expandedTo(item->hasHeightForWidth() ? item->minimumSize()
                                                        : item->minimumSize().expandedTo(item->sizeHint()));
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int y = area.y();
  QList<QLayoutItem*> row;
  int rowWidth = 0, rowHeight = 0;
  // Each row's controls are centred on the row's height.
  // An item that wraps its own content is no wider than the area.
  const auto sizeOf = [&](const QLayoutItem* item) {
    QSize s = item->sizeHint();
    if (item->hasHeightForWidth() && s.width() > area.width()) {
      // The item's minimum wins over the area, so in a very narrow one it sticks out. The height
      // must be asked anew for the width chosen.
      s.setWidth(std::max(area.width(), item->minimumSize().width()));
      s.setHeight(item->heightForWidth(s.width()));
    }
    return s;
  };
  const auto finishRow = [&] {
    if (place) {
      int x = area.x();
      for (QLayoutItem* item : row) {
        const QSize s = sizeOf(item);
        // An item 20 high in a row 30 high starts 5 below the row's top.
        item->setGeometry(QRect(QPoint(x, y + (rowHeight - s.height()) / 2), s));
        x += s.width() + spacing();
      }
    }
    if (!row.isEmpty()) y += rowHeight + spacing();
    row.clear();
    rowWidth = rowHeight = 0;
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = sizeOf(item);
    // Widths 60 and 40 with a spacing of 2 need 102, so in an area of 100 the second begins a new
    // row. An item too wide for the area still gets a row, as the first in a row is not tested.
    if (!row.isEmpty() && rowWidth + spacing() + s.width() > area.width()) finishRow();
    rowWidth += (row.isEmpty() ? 0 : spacing()) + s.width();
    rowHeight = std::max(rowHeight, s.height());
    row.append(item);
  }
  finishRow();
  // Each finished row added a gap below itself; the last one does not count.
  const int used = y - area.y() - (y > area.y() ? spacing() : 0);
  const QMargins m = contentsMargins();
  return used + m.top() + m.bottom();
}
