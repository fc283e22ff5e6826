#pragma once
// The weight grid of the f-k and 2D-Walsh filters from a polygon drawn on the
// spectrum: 255 in the selected zone (inside or outside the polygon) and on
// its outline, a tapered band of 1..254 on the rejected side of the outline,
// 0 in the rest of the rejected zone. The filter step multiplies the spectrum
// by weight / 255.
#include <cstdint>

constexpr int32_t kZoneTaperNone = 0;
constexpr int32_t kZoneTaperLinear = 1;
constexpr int32_t kZoneTaperHanning = 2;
constexpr int32_t kZoneTaperHanningSquared = 3;

// Weight of the taper at elliptic distance d (1 = the half-width) times
// ZoneValue, unrounded; 0 beyond d = 1 for every type.
float ZoneTaperValue(int32_t TaperType, float d, int32_t ZoneValue);

// Fills Transform.FKFilterArray [0..NK+1][0..NF+1] (first axis spectrum
// column, second axis spectrum row; the one-cell margin keeps the outside
// connected) from the polygon of EditValueTable.EditValueExtraColumns[1..2][1..VertexCount],
// closed by its caller (last vertex = first). Vertices are kept inside
// 1..NK, 1..NF. Half-widths below 1 count as 1. FKFilterArray2 holds the
// taper weights afterwards. Both grids are sized here when they do not fit.
void BuildFilterZoneMask(int32_t NK, int32_t NF, int32_t TaperType, int32_t HalfWidthSecondAxis,
                         int32_t HalfWidthFirstAxis, bool SelectInside, int32_t ZoneValue, int32_t VertexCount);
