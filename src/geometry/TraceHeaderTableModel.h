#pragma once
// The trace-header grid as an item model: column 0 the row number, columns
// 1.. the header values; rows past the last trace are blank and take no
// edits. Texts are made when a view asks for them, so a million rows cost
// their numbers only.
#include <QAbstractTableModel>
#include <functional>

#include "geometry/TraceHeaderTable.h"

class TraceHeaderTableModel : public QAbstractTableModel {
 public:
  explicit TraceHeaderTableModel(TraceHeaderGrid& Grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // After the grid changed as a whole (load, tools, column count).
  void Reset();
  // After one row changed.
  void RowChanged(int32_t Row);

  // Called after a cell took a typed value (row and column of the grid).
  std::function<void(int32_t, int32_t)> CellEdited;

 private:
  TraceHeaderGrid& grid_;
};
