/*
 * Keeps three holders of shot and receiver geometry in agreement: the header variables in Profile,
 * the text edits, and the rows of the trace header grid. Towards the grid, changed edits are
 * stored in Profile, the header file is written, and the rows are recomputed from Profile. Back
 * from the grid, the first row and the receiver extremes set the header line. Type 1 runs along x,
 * the borehole types 5 and 6 along y, so the axis is picked by type.
 */
#include <algorithm>
#include <limits>

#include "geometry/TableFileHeader.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/TextRoutines.h"
#include "geometry/FileHeaderCoordinates.h"
#include "geometry/HeaderEditorServices.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

bool BoreholeType(int32_t t) { return t == 5 || t == 6; }

// Value is assigned only after the text has parsed, so a bad text throws and leaves the variable
// as it was.
void StrictDouble(const std::string& Text, double& Value) {
  double v = 0;
  if (!TryParseReal(Text, v)) throw ConversionError("'" + Text + "' is not a valid floating point value");
  Value = v;
}
void StrictSingle(const std::string& Text, float& Value, THeaderTypedValues* Typed, THeaderSingle Field) {
  double v = 0;
  StrictDouble(Text, v);
  Value = float(v);
  if (Typed) TypedValue(*Typed, Field) = v;
}

}  // namespace

bool IsSingleShotType(int32_t t) { return t == 1 || BoreholeType(t); }

std::string SingleShotTypeLabel(int32_t t) {
  if (t == 1) return "data type: single shot";
  if (t == 5) return "data type: single shot/borehole";
  if (t == 6) return "data type: single shot/VSP";
  return {};
}

// Types 5 and 6 exchange the axes: ShotPos shows ShotOffset and RecStart shows StartY.
// StoreFileHeaderCoordinates must use the same exchange, or showing and then storing would swap
// the values.
void ShowFileHeaderCoordinates(FileHeaderCoordinateTexts& T) {
  const ProfileState& p = Profile;
  if (!IsSingleShotType(p.ProfileDataType)) return;
  const bool bh = BoreholeType(p.ProfileDataType);
  T.ShotPos = FormatGeneral(bh ? p.ShotOffset : p.ShotPosition, 7);
  T.ShotOffs = FormatGeneral(bh ? p.ShotPosition : p.ShotOffset, 7);
  T.RecStart = FormatGeneral(bh ? p.StartY : p.StartX, 7);
  T.RecEnd = FormatGeneral(bh ? p.EndY : p.EndX, 7);
  T.RecOffset = FormatGeneral(bh ? p.StartX : p.StartY, 7);
}

void StoreFileHeaderCoordinates(const FileHeaderCoordinateTexts& T, THeaderTypedValues* Typed) {
  ProfileState& p = Profile;
  if (!IsSingleShotType(p.ProfileDataType)) return;
  const bool bh = BoreholeType(p.ProfileDataType);
  using S = THeaderSingle;
  StrictSingle(T.ShotPos, bh ? p.ShotOffset : p.ShotPosition, Typed, bh ? S::ShotOffset : S::ShotPosition);
  StrictSingle(T.ShotOffs, bh ? p.ShotPosition : p.ShotOffset, Typed, bh ? S::ShotPosition : S::ShotOffset);
  StrictDouble(T.RecStart, bh ? p.StartY : p.StartX);
  StrictDouble(T.RecEnd, bh ? p.EndY : p.EndX);
  StrictDouble(T.RecOffset, bh ? p.StartX : p.StartY);
  // The receiver line is parallel to an axis, so the one RecOffset text fixes both ends: the same
  // x for a borehole, the same y otherwise.
  if (bh)
    p.EndX = p.StartX;
  else
    p.EndY = p.StartY;
  p.StartZ = p.ShotPosition;
  p.EndZ = p.ShotOffset;
  const int32_t n = p.NumberOfTraces;
  // n traces span n - 1 intervals: 24 traces from 0 to 46 give an increment of 2. A single trace
  // keeps its old increment.
  if (n > 1) p.TraceIncrement = float(bh ? (p.EndY - p.StartY) / (n - 1) : (p.EndX - p.StartX) / (n - 1));
}

bool WriteTableHeaderFile(FileHeaderEdit& Edit) {
  // The table's own header: a stale output name of earlier work must not
  // receive this profile's geometry.
  if (!WriteEditedHeader(Edit.Write(), Files.DataFileNames[1], Files.InputHeaderFileName)) return false;
  Edit.Begin(Files.InputHeaderFileName);
  return true;
}

void UpdateGridFromFileHeader(TraceHeaderGrid& G, const UpdateFromFileHeaderOptions& O, FileHeaderEdit& Edit) {
  ProfileState& p = Profile;
  if (O.GroupVisible) {
    if (TraceHeaderTable.HeaderEditsChanged && O.Texts) {
      StoreFileHeaderCoordinates(*O.Texts, &Edit.Typed);
      WriteTableHeaderFile(Edit);
    }
  } else if (!GlobalSettings.Lumox2DMode) {
    // With the edits hidden, Profile is loaded afresh before the rows are computed, except in
    // Lumox2DMode, which uses the values in memory.
    ReadParameterFile(1, 3, 3);
  }
  const int32_t n = std::max<int32_t>(p.NumberOfTraces, 0);
  if (G.TraceCount() < n) G.Rows.resize(size_t(n), std::array<double, 11>{});
  const bool spread = O.NonEquidistantSpread && O.GroupVisible && G.ColumnCount >= 12;
  const bool alongX = p.ProfileDataType == 1;
  double P = 0;
  TTraceHeaderRecord h;
  for (int32_t i = 1; i <= n; ++i) {
    double x = 0, y = 0, d = 0;
    CalcTraceCoordinates(i, 1, x, y, d, p.ProfileDirectionAxis, p.ProfileConstantAxis, false);
    // The row is loaded first so that values not set below survive the write back.
    GridRowToTraceHeader(G, i, h);
    h.Distance = d;
    h.ShotX = p.ShotPosition;
    h.ShotY = p.ShotOffset;
    if (!O.UpdateOnlyShotCoordinates) {
      h.ReceiverX = x;
      h.ReceiverY = y;
    }
    if (spread) {
      // The first receiver has no interval.
      const double v = i == 1 ? 0 : G.At(i, kColRecInterval);
      if (i <= kReceiverIntervalCount) TraceHeaderTable.ReceiverIntervals[size_t(i)] = v;
      // Positions are the running sum of the intervals: a start of 10 with intervals 2 and 3 gives
      // 10, 12 and 15. Distance takes the same sums, so it begins at 10, not 0.
      double& along = alongX ? h.ReceiverX : h.ReceiverY;
      if (i == 1)
        P = along;
      else
        P += v;
      along = P;
      h.Distance = P;
      // The header's end moves only after the last call of CalcTraceCoordinates, so no row is
      // computed from a changed header. Three traces from 10 to 15 give a mean increment of 2.5.
      if (i == n && n > 1) {
        if (alongX) {
          p.EndX = P;
          p.TraceIncrement = float((p.EndX - p.StartX) / (n - 1));
        } else {
          p.EndY = P;
          p.TraceIncrement = float((p.EndY - p.StartY) / (n - 1));
        }
        WriteTableHeaderFile(Edit);
      }
    }
    h.CMPX = (h.ShotX + h.ReceiverX) / 2;
    h.CMPY = (h.ShotY + h.ReceiverY) / 2;
    TraceHeaderToGridRow(G, i, h);
  }
  TraceHeaderTable.TraceHeaderTableModified = true;
  TraceHeaderTable.AllReceiverCoordinatesZero = false;
}

void UpdateFileHeaderFromGrid(const TraceHeaderGrid& G, FileHeaderEdit& Edit) {
  if (TraceHeaderTable.TraceHeaderTableCaller == 1) CurrentHeaderEditorServices().MakeLineCurrent(1);
  const ProfileState& p = Profile;
  const bool bh = BoreholeType(p.ProfileDataType);
  const int32_t n = std::min<int32_t>(p.NumberOfTraces, G.TraceCount());
  if (n < 1) return;
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (int32_t i = 1; i <= n; ++i) {
    // Only the extremes count, not the row order: receivers at 12, 4 and 8 give 4 and 12.
    const double along = G.At(i, bh ? kColRecY : kColRecX);
    lo = std::min(lo, along);
    hi = std::max(hi, along);
  }
  TTraceHeaderRecord first;
  GridRowToTraceHeader(G, 1, first);
  SetFileHeaderLine(first, lo, hi);
  if (TraceHeaderTable.TraceHeaderTableCaller != 3) WriteTableHeaderFile(Edit);
}

ConsistencyResult CheckShotPositionConsistency(const TraceHeaderGrid& G, FileHeaderEdit& Edit) {
  const ProfileState& p = Profile;
  // This case is only reported: neither the grid nor the header is changed here.
  if (IsSingleShotType(p.ProfileDataType) && TraceHeaderTable.AllReceiverCoordinatesZero)
    return ConsistencyResult::TraceHeadersUpdated;
  if (G.TraceCount() < 1) return ConsistencyResult::Nothing;
  TTraceHeaderRecord h;
  GridRowToTraceHeader(G, 1, h);
  // The header holds singles: a shot that rounds to the stored value agrees.
  const bool differs = (p.ProfileDataType == 1 && float(h.ShotX) != p.ShotPosition) ||
                       (BoreholeType(p.ProfileDataType) && float(h.ShotY) != p.ShotOffset);
  if (!differs) return ConsistencyResult::Nothing;
  UpdateFileHeaderFromGrid(G, Edit);
  return ConsistencyResult::FileHeaderUpdated;
}
