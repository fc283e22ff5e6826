/*
 * Manages the column layout for free-format pick lines and writes picks in it. The layout lives in
 * PickSaveDialog: a column number for each quantity, 0 meaning not written, and the count of
 * columns. SyncFreeAsciiColumns updates it from the ticks, SaveFreeAsciiLayout stores it, and
 * FreeAsciiLine goes through columns 1 to the count to build a line.
 */
#include "picking/FreeAsciiLayout.h"

#include "picking/PickExportText.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

// Decides who gets the lower column when several quantities are newly ticked in one call.
const std::array<FreeAsciiQuantity, kFreeAsciiQuantities> kFreeAsciiNumberingOrder = {
    kFreeTraceNumber, kFreeShotX,     kFreeShotY,     kFreeShotZ,      kFreeReceiverX,       kFreeReceiverY,
    kFreeReceiverZ,   kFreeTravelTime, kFreeAmplitude, kFreeVelocity,  kFreeDepth,           kFreeElevation,
    kFreeOriginalFileName, kFreeProfileDistance, kFreeProfileConstant, kFreePickCode};

namespace {

// The order in which a line is written; quantities sharing a column follow it.
constexpr std::array<FreeAsciiQuantity, kFreeAsciiQuantities> kWriteOrder = {
    kFreeTraceNumber, kFreeShotX,     kFreeShotY,      kFreeShotZ,    kFreeReceiverX, kFreeReceiverY,
    kFreeReceiverZ,   kFreeProfileDistance, kFreeProfileConstant, kFreeTravelTime, kFreeDepth,
    kFreeElevation,   kFreePickCode,  kFreeAmplitude,  kFreeVelocity, kFreeOriginalFileName};

}  // namespace

// Quantities keep their columns while they stay ticked, so the order of ticking sets the order of
// the columns. Nothing changes while renumbering is switched off.
void SyncFreeAsciiColumns(const FreeAsciiTicks& Ticked) {
  PickSaveDialogState& d = PickSaveDialog;
  if (!d.FreeAsciiRenumbering) return;
  for (FreeAsciiQuantity q : kFreeAsciiNumberingOrder) {
    int32_t& column = d.FreeAsciiColumns[size_t(q)];
    if (Ticked[size_t(q)] && column == 0) {
      column = ++d.FreeAsciiColumnCount;
    } else if (!Ticked[size_t(q)] && column != 0) {
      // Closes the gap left by an unticked quantity. With columns 1, 2 and 3 in use, removing 2
      // moves 3 down to 2. The gap is copied first because the loop also alters the entry that
      // column refers to.
      const int32_t gap = column;
      --d.FreeAsciiColumnCount;
      if (d.FreeAsciiColumnCount > 0)
        for (int32_t& other : d.FreeAsciiColumns)
          if (other >= gap) --other;
      column = 0;
    }
  }
}

void ResetFreeAsciiLayout() {
  PickSaveDialog.FreeAsciiColumns.fill(0);
  PickSaveDialog.FreeAsciiColumnCount = 0;
}

bool SaveFreeAsciiLayout() {
  PickTextOutput out(Dirs.SettingsDirectory + "/FreeAsciiFormat.txt");
  if (!out.Open()) return false;
  out.Line(std::to_string(PickSaveDialog.FreeAsciiSeparator));
  // The position in the file identifies the quantity, so a reader depends on the numeric order of
  // the quantities.
  for (int q = 1; q <= kFreeAsciiQuantities; ++q) out.Line(ExtendedText(PickSaveDialog.FreeAsciiColumns[size_t(q)]));
  return out.Commit();
}

std::string FreeAsciiLine(const TPickRecord& Pick, const std::string& FileName, const TFreeAsciiLineOptions& Options) {
  const auto& columns = PickSaveDialog.FreeAsciiColumns;
  const double v = Options.UsePickVelocities ? Pick.Velocity : Options.Velocity;
  // Half the time is used because the travel time covers the way down and back. Time 40 at
  // velocity 0.1 gives depth 2, and with a reference of 100 an elevation of 98.
  const double depth = Pick.Time * 0.5 * v;
  const double reference = Options.UseTraceHeaderElevations ? Pick.ReceiverZ : Options.ElevationReference;
  const char separator = PickSaveDialog.FreeAsciiSeparator == 1 ? ' ' : PickSaveDialog.FreeAsciiSeparator == 2 ? ',' : '\t';
  const int places = GlobalSettings.PickPlaces, decimals = GlobalSettings.PickDecimalPlaces;
  std::string line;
  const int32_t n = PickSaveDialog.FreeAsciiColumnCount;
  for (int32_t i = 1; i <= n; ++i) {
    // Quantities sharing a column are joined without a separator, and a column nobody uses leaves
    // an empty field.
    for (FreeAsciiQuantity q : kWriteOrder) {
      if (columns[size_t(q)] != i) continue;
      switch (q) {
        case kFreeTraceNumber: AppendInt(line, Pick.TraceNumber, 6); break;
        case kFreeShotX: AppendFixed(line, Pick.ShotX, places, decimals); break;
        case kFreeShotY: AppendFixed(line, Pick.ShotY, places, decimals); break;
        case kFreeShotZ: AppendFixed(line, Pick.ShotZ, places, decimals); break;
        case kFreeReceiverX: AppendFixed(line, Pick.ReceiverX, places, decimals); break;
        case kFreeReceiverY: AppendFixed(line, Pick.ReceiverY, places, decimals); break;
        case kFreeReceiverZ: AppendFixed(line, Pick.ReceiverZ, places, decimals); break;
        case kFreeProfileDistance: AppendFixed(line, Pick.Distance, places, decimals); break;
        case kFreeProfileConstant: AppendFixed(line, Options.ProfileConstant, places, decimals); break;
        case kFreeTravelTime: AppendFixed(line, Pick.Time, places, decimals); break;
        case kFreeDepth: AppendFixed(line, depth, places, decimals); break;
        case kFreeElevation: AppendFixed(line, reference - depth, places, decimals); break;
        case kFreePickCode: AppendInt(line, Pick.Code, 6); break;
        case kFreeAmplitude: AppendFixed(line, Pick.Amplitude, places, decimals); break;
        case kFreeVelocity: AppendFixed(line, Pick.Velocity, places, decimals); break;
        case kFreeOriginalFileName: line += FileName; break;
      }
    }
    if (i < n) line += separator;
  }
  return line;
}
