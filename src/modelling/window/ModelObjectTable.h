#pragma once
// The object table of the model table window as plain texts: the parameters
// (and, with gradients shown, the gradients) that new points of a layer, or
// the upper and lower boundary of an object, are given. The window copies its
// grid to and from it. Also the captions of the parameter columns, which the
// point table shares.
#include <array>
#include <string>
#include <vector>

#include "state/LayerModel.h"

// Caption of point-table column 3..8 (parameters 1..3, then gradients 1..3)
// by the wave type of the current model; empty without a model or for a
// column the wave type does not use.
std::string ParameterCaption(int column);

struct TObjectTable {
  bool EditGradients = false;
  std::vector<std::string> RowCaptions;                // row 1 and, for objects, row 2
  std::array<std::string, 7> ColumnCaptions{};         // [1..6]
  std::vector<std::array<std::string, 7>> Cells;       // [row - 1][1..6]
  std::string LengthLabel = "length[m]";
  bool LengthEnabled = false, WidthEnabled = false, SlopeEnabled = false, CenterEnabled = false;
  bool PlaceObjectEnabled = false;
  int LastColumn() const { return EditGradients ? 6 : 3; }
  int Rows() const { return int(Cells.size()); }
};

// Builds the table for the window's layer type (0 layer, 1 circle,
// 2 rectangle, 3 triangle, 4 lens). For an object, NewPointTemplate takes the
// kept inside and below parameters row by row, so that it ends with the
// values of the last row.
void BuildObjectTable(int32_t layerType, bool editGradients, TObjectTable& table);

// Row 1 or 2 into the parameters (and, with gradients shown, the gradients)
// of `point`; empty or "-" cells keep the point's value. Every cell is
// checked first: a text that is not a number throws ConversionError and
// leaves the point as it was. A row the table does not have changes nothing.
void ReadObjectTableRow(const TObjectTable& table, int row, TLayerPoint& point);

// "take over": every marked point of `layer` (every point with `all`) becomes
// a copy of `templ` but keeps its own x, y and z; its parameters are checked.
void TakeOverPointParameters(int32_t layer, const TLayerPoint& templ, const std::array<bool, kMaxLayerPoints + 1>& marks,
                             bool all, bool zeroAllowed);
