/*
 * Carries the gain curve between Profile and plain text cells without touching a widget: the
 * dialog fills its table from one function and hands the edited texts to the other.
 */
#include "processing/GainValueGrid.h"

#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "state/ProfileState.h"

TGainValueCells FillGainValueGrid() {
  TGainValueCells cells;
  cells[0][1] = "time(" + Profile.TimeDimension + ")";
  cells[0][2] = "gain (db)";
  for (int r = 1; r <= kGainValueRows; ++r) {
    cells[size_t(r)][0] = std::to_string(r);
    cells[size_t(r)][1] = FormatGeneral(Profile.GainValueTimes[size_t(r)]);
    cells[size_t(r)][2] = FormatGeneral(Profile.GainValueDecibels[size_t(r)]);
  }
  return cells;
}

void StoreGainValueGrid(const TGainValueCells& Cells) {
  ProfileState& p = Profile;
  for (int r = 1; r <= kGainValueRows; ++r) {
    const auto& row = Cells[size_t(r)];
    if (row[1].empty() || row[2].empty()) continue;
    try {
      TextToSingle(row[1], p.GainValueTimes[size_t(r)]);
      TextToSingle(row[2], p.GainValueDecibels[size_t(r)]);
    } catch (const ConversionError&) {
      // The row keeps what was converted before the bad text.
    }
    // Also reached after a failed conversion. The last row that is not 0/0 wins: with rows 1 and 3
    // filled and row 2 at zero, the count becomes 3.
    if (p.GainValueTimes[size_t(r)] != 0 || p.GainValueDecibels[size_t(r)] != 0) p.GainValueCount = r;
  }
}
