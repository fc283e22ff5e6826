#pragma once
// The point table of the model table window as plain texts: rows 1..250 one
// point each, columns 1 x, 2 z, 3..5 parameters 1..3 and, with gradients
// shown, 6..8 gradients 1..3. The window copies its grid to and from it.
#include <array>
#include <string>

#include "state/LayerModel.h"

struct TPointTable {
  static constexpr int kColumns = 9;  // column 0 is the row number
  std::array<std::array<std::string, kColumns>, kMaxLayerPoints + 1> Cells{};  // [1..250][1..8]
  bool EditGradients = false;
  int LastColumn() const { return EditGradients ? 8 : 5; }
};

// Model to table: the points of `layer` in general format, later rows empty.
void FillPointTable(int32_t layer, TPointTable& table);

// Table to model: rows with any value become the points of `layer` in row
// order; empty or "-" cells keep the point's value of the same row. Every
// cell is checked before the layer changes, so a cell that is not a number
// throws ConversionError and leaves the layer as it was.
void TakePointTable(const TPointTable& table, int32_t layer);

// Replaces an invalid material parameter (index 1..3) by the wave type's
// default; zeroAllowed (network raytracing) makes the replacement 0.
void CheckParameterValue(float& value, int index, bool zeroAllowed);

// "update model": the table into the layer, the layers in x order, the
// layer's parameters checked.
void UpdateModelFromPointTable(const TPointTable& table, int32_t layer, bool zeroAllowed);

// "import (x,z)": the points of `layer` from a text file, at most 250 lines
// used (every ((lines - 1) div 250 + 1)-th). With `pathLength` ("ascii xyz")
// the position is the path length along the (x, y) line from the model's
// x-min. New points copy `templ`, with the file's parameters where given,
// else those of the layer's earlier points. The model bounds grow to hold the
// points. The number of points taken; -1 when the file cannot be opened.
int ImportLayerPointsFromText(const std::string& path, bool pathLength, int32_t layer, const TLayerPoint& templ,
                              bool altitude, bool& topographyTicked);
