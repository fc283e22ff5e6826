/*
 * Writes picked reflections as fixed-width text lines, with a depth worked out from time, offset
 * and velocity. ExportGNReflectorList opens the profile and the output, sorts the picks, brings
 * the velocity into profile units and settles source and receiver for each pick; GNReflectorLine
 * then builds the line and asks GNAmplitudeClass for its class. The velocity must be converted
 * before the first line is built, since the depth is computed with it.
 */
#include <algorithm>
#include <cmath>

#include "picking/GNReflectorList.h"
#include "core/FileNameRoutines.h"
#include "core/UnitFactors.h"
#include "picking/PickExportText.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/PickExportState.h"
#include "state/ProfileState.h"

namespace {

// Radio waves in air: distance units per time unit.
constexpr double kAirVelocity = 0.221239;

// Drive letters give 1 for A to 26 for Z; an empty path or one that starts with another character
// gives 0.
void SetDriveNumberOf(const std::string& path) {
  const char c = path.empty() ? 0 : char(std::toupper(uint8_t(path[0])));
  Flags.DiskDriveNumber = c >= 'A' && c <= 'Z' ? uint8_t(c - 64) : 0;
}

}  // namespace

int32_t GNAmplitudeClass(float Amplitude) {
  const int32_t n = PickExport.GNAmplitudeClassCount;
  const double reference = PickExport.GNReferenceAmplitude;
  int64_t c = 0;
  if (reference > 0) {
    // With 10 classes and a reference of 1000, amplitude 250 gives 2.5, cut to 2, so c = 3 and the
    // class returned is 8. The clamp keeps a huge quotient within the integer's range. Without a
    // positive reference the weakest class results.
    const double k = std::trunc(std::fabs(double(Amplitude)) * n / std::fabs(reference));
    c = int64_t(std::clamp(k, -1e9, 1e9)) + 1;
  }
  if (c < 1) c = 1;
  if (c > n) c = n;
  return int32_t(n - c + 1);
}

std::string GNReflectorLine(const TPickRecord& Pick, double SourceX, double ReceiverX, double Offset,
                            double Velocity, const TGNListOptions& Options) {
  std::string line = Utf8Field(Options.ObjectNumberText, 8);
  AppendFixed(line, Pick.Distance * 0.1, 8, 2);
  line += Utf8Field(std::to_string(RoundToInt64(SourceX / 10)) + "/" + std::to_string(RoundToInt64(ReceiverX / 10)), 32);
  line.append(8, ' ');
  // Only the first comma divides the text; without one, all of it is the direction and the remark
  // stays empty.
  const size_t comma = Options.DirectionText.find(',');
  const std::string before = comma == std::string::npos ? Options.DirectionText : Options.DirectionText.substr(0, comma);
  const std::string direction = Utf8Left(before, 20);
  const std::string remark = comma == std::string::npos ? std::string() : Options.DirectionText.substr(comma + 1);
  line += Utf8Field(direction, 6) + Utf8Field(remark, 12);
  AppendFixed(line, Offset, 8, 2);
  AppendFixed(line, Pick.Time * 0.001, 8, 2);
  // r is (t + Offset)^2 - Offset^2 multiplied out, so half its root is the depth midway between
  // source and receiver: time 100, velocity 0.1 and offset 6 give r = 220 and a depth of 7.416.
  // With AirTrigger the air travel time over the offset is taken off first. A negative r is
  // written as depth 0.
  double r = 0;
  if (Options.AirTrigger) {
    const double j = Pick.Time - Offset / kAirVelocity;
    r = (j * Velocity) * (j * Velocity) + 2 * Offset * j * Velocity;
  } else {
    const double t = Pick.Time * Velocity;
    r = t * t + 2 * t * Offset;
  }
  AppendFixed(line, r >= 0 ? 0.5 * std::sqrt(r) : 0.0, 10, 3);
  AppendInt(line, GNAmplitudeClass(Pick.Amplitude), 2);
  AppendInt(line, Pick.Code, 5);
  return line;
}

void ExportGNReflectorList(int32_t Count, TPickList& List, const std::string& FileName,
                           const std::string& DataFileName, bool& Failed, const TGNListOptions& Options,
                           float& Velocity, TExportListing& Listing) {
  Listing = TExportListing{};
  std::string name;
  Failed = !ExportFileName(FileName, name);
  if (Failed) return;
  const std::string path = AsciiFolder() + name + ".GNP";
  SetDriveNumberOf(path);
  const int32_t count = PicksHeld(Count, List);
  if (!EnoughSpaceForSaving(path, int64_t(count) * 102)) {
    Failed = true;
    return;
  }
  TraceHeaderReader headers;
  PickTextOutput out(path);
  if (!OpenProfileThenOutput(true, headers, DataFileName, name, out, "error during opening outputfile ")) {
    Failed = true;
    return;
  }
  SortPicks(false, Count, List);
  // The default is set before the scaling so that it is converted too. As Velocity is also the
  // result, a caller has to pass the unconverted value on each call, or the factor is applied
  // twice.
  if (Velocity == 0) Velocity = 0.13f;
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  Velocity *= distanceFactor;

  int32_t skipped = 0;
  for (int32_t k = 1; k <= count; ++k) {
    const TPickRecord& p = List.Pick(k);
    double x1 = 0, x2 = 0, a = 0;
    if (Options.UseTraceHeaderPositions) {
      TTraceHeaderRecord h;
      if (!headers.Read(p.TraceNumber, h)) {
        ++skipped;
        continue;
      }
      x1 = h.ShotX;
      x2 = h.ReceiverX;
      a = std::fabs(x2 - x1);
    } else {
      a = Profile.SourceReceiverDistance;
      // Without headers the pick's distance is the midpoint: distance 100 and offset 4 give 98 and
      // 102.
      x1 = p.Distance - a / 2;
      x2 = p.Distance + a / 2;
    }
    out.Line(GNReflectorLine(p, x1, x2, a, Velocity, Options));
  }
  headers.Close();
  if (!CommitOutput(out, "error during opening outputfile ")) {
    Failed = true;
    return;
  }
  if (skipped > 0)
    ShowWarning(std::to_string(skipped) + " picks not written: their traces could not be read from " + DataFileName);
  Listing.Shown = ShowTextFileInListBox(path, Listing.Lines);
}
