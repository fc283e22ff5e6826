/*
 * Turns the characters of a GPS receiver into positions, and positions into a trace and a scroll
 * offset. Feed and EndOfPoll cut the stream into bursts, ParseNmeaBurst takes one position out of
 * a burst into the caller's TGpsTrack, GpsScrollPositions spreads it over scroll steps, and
 * FindNearestGpsTrace and GpsScrollOffset turn a point into a place in the plot. The trace
 * coordinates have to be in the units of the receiver's positions, because the search compares
 * plain differences. The track carries the previous position between calls, so bursts must be
 * parsed in the order they came.
 */
#include <cmath>

#include "analysis2d/GpsSynchronization.h"
#include "core/GpsNmea.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "geometry/UtmSeries.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

void TNmeaBurstAssembler::Feed(char Character) {
  if (!started_) {
    if (Character != '$') return;
    started_ = true;
    text_.assign(1, '$');
    gotAny_ = true;
    return;
  }
  if (Character == '$') text_ += ',';
  text_ += Character;
  gotAny_ = true;
}

// A poll that brought characters just clears gotAny_; the next poll without any closes the burst.
// Until a "$" has come, started_ is false and silence yields nothing.
bool TNmeaBurstAssembler::EndOfPoll(std::string& Burst) {
  const bool ends = started_ && !gotAny_;
  gotAny_ = false;
  if (!ends) return false;
  Burst = std::move(text_);
  text_.clear();
  started_ = false;
  return true;
}

namespace {

// The sentences of a burst: the runs from one "$" to the next, without the
// comma the burst put before each later "$" and without line ends.
std::vector<std::string_view> BurstSentences(std::string_view Burst) {
  // The views point into the caller's text, which has to outlive them. "$A\r\n,$B" gives "$A" and
  // "$B".
  std::vector<std::string_view> sentences;
  size_t start = Burst.find('$');
  while (start != std::string_view::npos) {
    const size_t next = Burst.find('$', start + 1);
    std::string_view s = Burst.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    while (!s.empty() && (s.back() == ',' || s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
      s.remove_suffix(1);
    sentences.push_back(s);
    start = next;
  }
  return sentences;
}

// A GGA sentence with a fix: its position, or false.
bool GgaPosition(std::string_view Sentence, double& Latitude, double& Longitude) {
  const std::string_view tag = Sentence.substr(0, 6);
  if (tag != "$GPGGA" && tag != "$GNGGA") return false;
  // Checked before the fields are split, so that a digit damaged on the line cannot become a
  // position.
  if (!NmeaChecksumMatches(Sentence)) return false;
  std::vector<std::string_view> fields;
  NmeaFields(Sentence, fields);
  // Fix quality 0: the receiver has no position.
  if (NmeaField(fields, 7) == "0") return false;
  NmeaPosition position;
  bool error = false;
  ReadNmeaPosition(fields, kNmeaGga, false, true, position, error);
  if (error) return false;
  Latitude = position.Latitude;
  Longitude = position.Longitude;
  return true;
}

}  // namespace

bool ParseNmeaBurst(std::string_view Burst, TGpsTrack& Track) {
  for (std::string_view sentence : BurstSentences(Burst)) {
    double latitude = 0, longitude = 0;
    if (!GgaPosition(sentence, latitude, longitude)) continue;
    Track.Latitude = latitude;
    Track.Longitude = longitude;
    // The first position has nothing to differ from and leaves the step at 0. A burst without a
    // usable sentence leaves the track untouched, so the next step then spans the gap.
    if (Track.HasPrevious) {
      Track.StepLatitude = latitude - Track.PreviousLatitude;
      Track.StepLongitude = longitude - Track.PreviousLongitude;
    }
    Track.PreviousLatitude = latitude;
    Track.PreviousLongitude = longitude;
    Track.HasPrevious = true;
    return true;
  }
  return false;
}

std::vector<TGpsPoint> GpsScrollPositions(const TGpsTrack& Track, int32_t Steps) {
  std::vector<TGpsPoint> points;
  TGpsPoint p{Track.Latitude, Track.Longitude};
  const int32_t n = std::max(1, Steps);
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1) {
      // Extrapolates ahead of the fix: at latitude 50 with a step of 0.004 and n = 4 the points
      // are 50, 50.001, 50.002 and 50.003. The full step is left to the next burst.
      p.Latitude += Track.StepLatitude / n;
      p.Longitude += Track.StepLongitude / n;
    }
    points.push_back(p);
  }
  return points;
}

int32_t FindNearestGpsTrace(const std::vector<double>& GpsTraceX, const std::vector<double>& GpsTraceY, double Latitude,
                            double Longitude) {
  int32_t best = 1;
  double bestDistance = 0;
  const size_t n = std::min(GpsTraceX.size(), GpsTraceY.size());
  for (size_t i = 0; i < n; ++i) {
    const double d = std::sqrt((GpsTraceX[i] - Latitude) * (GpsTraceX[i] - Latitude) +
                               (GpsTraceY[i] - Longitude) * (GpsTraceY[i] - Longitude));
    // The strict comparison keeps the first of equal distances; i == 0 seeds the search, as
    // bestDistance means nothing before.
    if (i == 0 || d < bestDistance) {
      bestDistance = d;
      best = int32_t(i + 1);
    }
  }
  return best;
}

double GpsScrollOffset(int32_t Trace, double TraceIncrement, double VisibleWidth, TGpsTracePlace Place) {
  // Trace 101 at an increment of 0.1 lies at 10; with a visible width of 4 the offset is 10 for
  // Start, 8 for Middle and 6 for End.
  double offset = (Trace - 1) * TraceIncrement;
  if (Place == TGpsTracePlace::Middle) offset -= VisibleWidth / 2;
  if (Place == TGpsTracePlace::End) offset -= VisibleWidth;
  return offset;
}

// Integer division: index 1 gives 350 ms, 2 gives 233, 3 gives 175, so more steps get shorter
// pauses.
int32_t GpsScrollDelayFor(int32_t ScrollTypeIndex) { return ScrollTypeIndex <= 0 ? 0 : 700 / (ScrollTypeIndex + 1); }

bool LoadGpsTraceCoordinates(const std::string& DataFileName, int32_t NumberOfTraces, bool UtmToDegree,
                             const std::string& UtmZone, std::vector<double>& GpsTraceX,
                             std::vector<double>& GpsTraceY, std::vector<double>* ShotX,
                             std::vector<double>* ShotY) {
  // The vectors are emptied before loading and again on failure, so a caller never sees
  // coordinates of an earlier line or half a line.
  const auto clearAll = [&] {
    GpsTraceX.clear();
    GpsTraceY.clear();
    if (ShotX) ShotX->clear();
    if (ShotY) ShotY->clear();
  };
  clearAll();
  bool error = false;
  if (UtmToDegree && (UtmZone.empty() || UtmZone == "zone")) {
    ShowErrorAbort(kGpsNoUtmZoneMessage);
    error = true;
  }
  if (!error) {
    RecordFile file;
    error = NumberOfTraces < 1 || !OpenTraceFileForReading(file, DataFileName);
    if (!error)
      ScanTraceHeaders(file, NumberOfTraces, Profile.NumberOfSamples, [&](int64_t) {
        double x = CurrentTraceHeader.ReceiverX, y = CurrentTraceHeader.ReceiverY;
        if (UtmToDegree) {
          double latitude = 0, longitude = 0;
          // A failed conversion does not end the scan; the values pushed from here on are dropped
          // by clearAll below.
          if (!UtmToGeographic(UtmZone, x, y, latitude, longitude)) error = true;
          x = latitude;
          y = longitude;
        }
        GpsTraceX.push_back(x);
        GpsTraceY.push_back(y);
        if (ShotX) ShotX->push_back(CurrentTraceHeader.ShotX);
        if (ShotY) ShotY->push_back(CurrentTraceHeader.ShotY);
      });
  }
  if (error) {
    clearAll();
    ShowErrorAbort(kGpsReadCoordinatesMessage);
  }
  return !error;
}
