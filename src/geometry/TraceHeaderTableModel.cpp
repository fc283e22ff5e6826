/*
 * Presents a TraceHeaderGrid to Qt views and takes typed cells back into it. Model rows count from
 * 0 and grid rows from 1, so each access shifts by one. Edits pass through setData, which also
 * updates the shared receiver intervals and the modified flag; code that changes the grid directly
 * must call Reset or RowChanged to make views read again. The grid is held by reference and must
 * outlive the model.
 */
#include "geometry/TraceHeaderTableModel.h"

#include "core/TextRoutines.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"

TraceHeaderTableModel::TraceHeaderTableModel(TraceHeaderGrid& Grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(Grid) {}

int TraceHeaderTableModel::rowCount(const QModelIndex& parent) const {
  // The caption row is taken off, as headerData supplies it. Three traces still give 9 rows, the
  // rest being blank.
  return parent.isValid() ? 0 : grid_.RowCount() - 1;
}

int TraceHeaderTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.ColumnCount; }

QVariant TraceHeaderTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const int32_t row = index.row() + 1, column = index.column();
  // Must come before the cell access, since filler rows have no storage behind them.
  if (row > grid_.TraceCount()) return QStringLiteral(" ");
  if (column == kColTraceNumber) return QString::number(row);
  return QString::fromStdString(TraceHeaderCellText(grid_.At(row, column)));
}

QVariant TraceHeaderTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return QString::fromLatin1(TraceHeaderColumnCaption(section));
  return {};
}

bool TraceHeaderTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int32_t row = index.row() + 1, column = index.column();
  // The row number and filler rows are refused even if a caller bypasses flags.
  if (column == kColTraceNumber || row > grid_.TraceCount() || !grid_.HasColumn(column)) return false;
  double v = 0;
  if (column == kColRecInterval && row == 1) {
    v = 0;  // the first receiver has no interval
  } else {
    try {
      v = TraceHeaderCellValue(value.toString().toStdString());
    } catch (const ConversionError& e) {
      // Unreadable text is reported before anything is stored, so cell and modified flag stay as
      // they were.
      ShowErrorAbort(e.what());
      return false;
    }
  }
  grid_.At(row, column) = v;
  // TraceHeaderToGridRow fills this column from the shared table, so a value kept only in the grid
  // would be lost on the next load.
  if (column == kColRecInterval && row <= kReceiverIntervalCount) TraceHeaderTable.ReceiverIntervals[size_t(row)] = v;
  TraceHeaderTable.TraceHeaderTableModified = true;
  emit dataChanged(index, index);
  if (CellEdited) CellEdited(row, column);
  return true;
}

Qt::ItemFlags TraceHeaderTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() > 0 && index.row() < grid_.TraceCount()) f |= Qt::ItemIsEditable;
  return f;
}

void TraceHeaderTableModel::Reset() {
  // The grid has already changed when this is called; the empty begin/end pair just makes views
  // discard what they know.
  beginResetModel();
  endResetModel();
}

void TraceHeaderTableModel::RowChanged(int32_t Row) {
  if (Row < 1 || Row > rowCount()) return;
  emit dataChanged(index(Row - 1, 0), index(Row - 1, columnCount() - 1));
}

