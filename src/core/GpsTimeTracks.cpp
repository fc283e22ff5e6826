#include <algorithm>
#include <cmath>
#include <utility>

#include "core/GpsTimeTracks.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryText.h"
#include "core/GpsNmea.h"
#include "core/PositionInterpolationService.h"
#include "core/ProfileResampling.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

constexpr double kSecondsPerDay = 86400;

// "ignore time collect" is on for the run and back as it was on every path.
class IgnoreTimeCollectDuringRun {
 public:
  IgnoreTimeCollectDuringRun() : kept_(TraceHeaderOptions.IgnoreTimeCollect) {
    TraceHeaderOptions.IgnoreTimeCollect = true;
  }
  ~IgnoreTimeCollectDuringRun() { TraceHeaderOptions.IgnoreTimeCollect = kept_; }
  IgnoreTimeCollectDuringRun(const IgnoreTimeCollectDuringRun&) = delete;
  IgnoreTimeCollectDuringRun& operator=(const IgnoreTimeCollectDuringRun&) = delete;

 private:
  bool kept_;
};

// Points read before the log's first height (RMC fixes, GGA fixes without an
// altitude) take that height, as the later ones keep the height before them:
// a 0 there would tilt the track towards sea level.
class LeadingHeights {
 public:
  void Add(std::vector<GpsTimePoint>& points, bool hasHeight) {
    if (found_ || !hasHeight) return;
    found_ = true;
    for (size_t k = 0; k + 1 < points.size(); ++k) points[k].Z = points.back().Z;
  }

 private:
  bool found_ = false;
};

void ReadNmeaLog(std::string_view text, bool latitudeToY, bool noDegreeConversion, std::vector<GpsTimePoint>& points) {
  TextLines lines(text);
  std::string_view line;
  std::vector<std::string_view> fields;
  bool ggaSeen = false;
  double previousZ = 0;
  LeadingHeights heights;
  while (lines.Next(line)) {
    int32_t kind = kNmeaOther;
    ClassifyNmeaSentence(line, kind, ggaSeen);
    if (kind != kNmeaGga && kind != kNmeaRmc) continue;
    NmeaFields(line, fields);
    bool error = false;
    double clock = 0;
    if (!ParsePointNumber(NmeaField(fields, 2), clock)) continue;
    if (kind == kNmeaGga) {
      int32_t quality = 0;
      if (!ParseWholeNumber(NmeaField(fields, 7), quality) || quality == 0) continue;
    }
    NmeaPosition position;
    ReadNmeaPosition(fields, kind, noDegreeConversion, false, position, error);
    if (error) continue;
    GpsTimePoint p;
    p.Time = HhmmssToSeconds(clock);
    p.X = position.Latitude;
    p.Y = position.Longitude;
    // A GGA sentence without an altitude keeps the height of the point before.
    p.Z = kind == kNmeaGga ? (position.HasElevation ? position.Elevation : previousZ) : 0.0;
    if (kind == kNmeaGga) previousZ = p.Z;
    p.OwnHeight = kind == kNmeaGga && position.HasElevation;
    if (latitudeToY) std::swap(p.X, p.Y);
    points.push_back(p);
    heights.Add(points, p.OwnHeight);
  }
}

// ASCII1: x, y, z, date, time. MapSource: a word, a number that is 3 or is
// followed by one more word, then x, y, date, time, z.
void ReadItemLog(std::string_view text, int32_t format, std::vector<GpsTimePoint>& points) {
  TextLines lines(text);
  std::string_view line;
  std::vector<std::string_view> items;
  while (lines.Next(line)) {
    SplitFields(line, FieldSeparators::Items, items);
    size_t x = 1, y = 2, z = 3, time = 5;
    if (format == kGpsTimesMapSource) {
      double second = 0;
      const size_t first = ParsePointNumber(FieldAt(items, 2), second) && second == 3 ? 3 : 4;
      x = first, y = first + 1, time = first + 3, z = first + 4;
    }
    GpsTimePoint p;
    bool error = false;
    if (!ParsePointNumber(FieldAt(items, x), p.X) || !ParsePointNumber(FieldAt(items, y), p.Y) ||
        !ParsePointNumber(FieldAt(items, z), p.Z))
      continue;
    p.Time = ParseClockTime(FieldAt(items, time), error);
    p.OwnHeight = true;
    if (!error) points.push_back(p);
  }
}

// The number right after Key in a track point: a run of signs, points,
// digits and exponent letters, with "," read as "." (blanks before it are
// passed over). Without the key Value stays; false when the run does not
// convert.
bool NumberAfterKey(const std::string& Element, std::string_view Key, bool Quoted, double& Value) {
  size_t i = Element.find(Key);
  if (i == std::string::npos) return true;
  i += Key.size();
  if (Quoted) {
    if (i >= Element.size() || (Element[i] != '"' && Element[i] != '\'')) return false;
    ++i;
  }
  while (i < Element.size() && Element[i] == ' ') ++i;
  std::string run;
  for (; i < Element.size(); ++i) {
    const char a = Element[i] == ',' ? '.' : Element[i];
    if (!(a == '+' || a == '-' || a == '.' || a == 'E' || a == 'e' || (a >= '0' && a <= '9'))) break;
    run += a;
  }
  return ParsePointNumber(run, Value);
}

// Track points are found in the text rather than parsed as a document, so a
// log cut off inside a point, or one with a bare "&" in a name, still gives
// every whole point before the damage and after a name.
void ReadGpxLog(std::string_view text, std::vector<GpsTimePoint>& points) {
  static constexpr std::string_view kOpen = "<trkpt", kClose = "</trkpt>";
  // A value an element lacks keeps the value of the element before.
  GpsTimePoint current;
  LeadingHeights heights;
  size_t from = 0;
  for (;;) {
    size_t start = text.find(kOpen, from);
    if (start == std::string_view::npos) break;
    const size_t end = text.find(kClose, start);
    if (end == std::string_view::npos) break;
    // A point cut off by the next one is passed over.
    for (size_t next = text.find(kOpen, start + 1); next < end; next = text.find(kOpen, start + 1)) start = next;
    from = end + kClose.size();
    std::string element;
    for (size_t i = start; i < end; ++i)
      if (static_cast<unsigned char>(text[i]) >= 32) element += text[i];

    bool usable = NumberAfterKey(element, "lat=", true, current.X);
    usable &= NumberAfterKey(element, "lon=", true, current.Y);
    const bool hasHeight = element.find("<ele>") != std::string::npos;
    usable &= NumberAfterKey(element, "<ele>", false, current.Z);
    if (const size_t time = element.find("<time>"); time != std::string::npos) {
      const size_t close = element.find("</time>", time);
      const size_t t = element.find('T', time);
      bool error = t == std::string::npos || (close != std::string::npos && t > close);
      if (!error) current.Time = ParseClockTime(std::string_view(element).substr(t + 1, 8), error);
      usable &= !error;
    }
    if (usable) {
      current.OwnHeight = hasHeight;
      points.push_back(current);
      heights.Add(points, current.OwnHeight);
    }
  }
}

}  // namespace

double ParseClockTime(std::string_view Text, bool& Error) { return ClockTextSeconds(Text, 3, 6, Error); }

GpsLogResult ReadGpsTimeLog(const std::string& FileName, int32_t TimesFormat, bool LatitudeToY,
                            bool NoDegreeConversion, std::vector<GpsTimePoint>& Points) {
  Points.clear();
  std::string text;
  if (!ReadGeometryTextFile(FileName, text)) return GpsLogResult::CannotOpen;
  switch (TimesFormat) {
    case kGpsTimesNmea: ReadNmeaLog(text, LatitudeToY, NoDegreeConversion, Points); break;
    case kGpsTimesAscii:
    case kGpsTimesMapSource: ReadItemLog(text, TimesFormat, Points); break;
    case kGpsTimesGpx: ReadGpxLog(text, Points); break;
    default: break;
  }
  return GpsLogResult::Read;
}

double TraceTimeOfDay(const TTraceHeaderRecord& Header) {
  if (Header.TimeCollect > 1e-5) return Header.TimeCollect;
  if (Header.TraceTime != 0) {
    const double t = double(uint32_t(Header.TraceTime)) / 100;
    return RoundHalfEven(t - std::trunc(t / kSecondsPerDay) * kSecondsPerDay);
  }
  return Header.TimeCollect;
}

bool UnwrapMidnight(std::vector<GpsTimePoint>& Points) {
  double offset = 0, previous = 0;
  for (size_t k = 0; k < Points.size(); ++k) {
    const double raw = Points[k].Time;
    if (k > 0 && raw < previous - kSecondsPerDay / 2) offset += kSecondsPerDay;
    previous = raw;
    Points[k].Time = raw + offset;
  }
  return offset > 0;
}

namespace {

// The per-trace placement of a run, steps in trace order.
class TrackPlacer {
 public:
  TrackPlacer(const std::vector<GpsTimePoint>& points, bool checkDeviation, bool checkAccelerations, bool pureLinear)
      : p_(points), e_(int64_t(points.size())), checkDeviation_(checkDeviation),
        checkAccelerations_(checkAccelerations), pureLinear_(pureLinear) {
    sorted_ = std::is_sorted(points.begin(), points.end(),
                             [](const GpsTimePoint& a, const GpsTimePoint& b) { return a.Time < b.Time; });
    heights_ = std::any_of(points.begin(), points.end(), [](const GpsTimePoint& q) { return q.OwnHeight; });
    speed_.assign(size_t(e_ + 1), 0.0);
    for (int64_t k = 1; k < e_; ++k) {
      const double dt = t(k + 1) - t(k);
      if (dt > 0) speed_[size_t(k)] = Horizontal(k, k + 1) / dt;
    }
  }

  // Time range of the traces; equal times make the even spread.
  void SetTraceTimes(double tmin, double tmax, int32_t traces) {
    tmin_ = tmin, tmax_ = tmax;
    even_ = tmin == tmax;
    if (even_) dt_ = float((t(e_) - t(1)) / traces);
    if (e_ > 1) {
      l_ = Horizontal(1, 2);
      d_ = t(2) - t(1);
      if (d_ != 0) a_ = float((l_ - d_ * w_) * 2 / (d_ * d_));
      if (d_ > 0) s_ = float(l_ / d_);
      if (pureLinear_ || 0.1f * s_ >= std::fabs(p_speed_ - s_)) {
        w_ = x_ = s_;
        a_ = 0;
      }
    }
  }
  bool Even() const { return even_; }
  float EvenInterval() const { return dt_; }

  // Places trace `header` whose trace time is `rawTime` (used to tell a trace
  // without time) and `time` (the same time, on the log's side of midnight).
  void Place(TTraceHeaderRecord& h, int64_t indexInPart, bool newPart, double rawTime, double time) {
    if (newPart) o_ = 1, r_ = 1;
    const double te = double(indexInPart - 1) * double(dt_) + t(1);
    // A segment too short for the trace interval is passed over as a whole.
    while (o_ < e_ && te >= t(o_ + 1)) Advance();
    double sx = 0, sy = 0, sz = 0;
    if (even_ && o_ < e_) {
      const double run = te - t(o_);
      const double travelled = run * run * double(a_) / 2 + run * double(w_);
      if (l_ > 0) f_ = float(travelled / l_);
      f_ = std::min(f_, 1.0f);
      Between(o_, o_ + 1, double(f_), sx, sy, sz);
    } else if (!PlaceByTime(h, rawTime, time, sx, sy, sz)) {
      return;
    }
    h.ShotX = sx, h.ShotY = sy;
    h.ReceiverX = sx, h.ReceiverY = sy;
    h.CMPX = sx, h.CMPY = sy;
    // A log without heights (RMC sentences, GPX points without <ele>) has
    // none to give: its 0 would sink every trace to sea level.
    if (heights_) h.ShotZ = h.ReceiverZ = sz;
  }

  bool TracesLeft() const { return left_; }
  bool TimesKept() const { return timesKept_; }
  bool Fitted() const { return fitted_; }

 private:
  double t(int64_t k) const { return p_[size_t(k - 1)].Time; }
  double Horizontal(int64_t a, int64_t b) const {
    const double dx = p_[size_t(a - 1)].X - p_[size_t(b - 1)].X, dy = p_[size_t(a - 1)].Y - p_[size_t(b - 1)].Y;
    return std::sqrt(dx * dx + dy * dy);
  }
  void Between(int64_t a, int64_t b, double f, double& x, double& y, double& z) const {
    const GpsTimePoint& pa = p_[size_t(a - 1)];
    const GpsTimePoint& pb = p_[size_t(b - 1)];
    x = pa.X + (pb.X - pa.X) * f;
    y = pa.Y + (pb.Y - pa.Y) * f;
    z = pa.Z + (pb.Z - pa.Z) * f;
  }

  void Advance() {
    ++o_;
    if (o_ >= e_) return;
    x_ = float(double(a_) * d_ + double(w_));
    l_ = Horizontal(o_, o_ + 1);
    d_ = t(o_ + 1) - t(o_);
    p_speed_ = s_;
    if (d_ > 0) s_ = float(l_ / d_);
    if (checkAccelerations_) {
      const double before = speed_[size_t(o_ - 1)], now = speed_[size_t(o_)];
      if ((x_ > s_ && before < now) || (x_ < s_ && before > now)) {
        w_ = x_ = p_speed_ + (s_ - p_speed_) * 0.5f;
        a_ = 0;
      }
    }
    if (pureLinear_ || 0.1f * s_ >= std::fabs(p_speed_ - s_)) {
      w_ = x_ = s_;
      a_ = 0;
    } else {
      w_ = x_;
      if (d_ != 0) a_ = float((l_ - d_ * double(x_)) * 2 / (d_ * d_));
    }
  }

  // The first point from r on whose time is after `time`; 0 when none.
  int64_t FirstAfter(double time) const {
    if (sorted_) {
      const auto from = p_.begin() + (r_ - 1);
      const auto found = std::upper_bound(from, p_.end(), time,
                                          [](double v, const GpsTimePoint& q) { return v < q.Time; });
      return found == p_.end() ? 0 : int64_t(found - p_.begin()) + 1;
    }
    for (int64_t k = r_; k <= e_; ++k)
      if (t(k) > time) return k;
    return 0;
  }

  bool PlaceByTime(TTraceHeaderRecord& h, double rawTime, double time, double& sx, double& sy, double& sz) {
    int64_t u = FirstAfter(time);
    if (u > 1) r_ = u - 1;
    int64_t low = r_, high = u;
    double numerator = 0, denominator = 0;
    if (u != 1 && (t(r_) >= tmin_ || r_ >= e_ || left_)) {
      if (u == 0) {
        if (e_ == 1) {
          high = low = 1;
          numerator = time - t(1);
        } else {
          low = e_, high = e_ - 1;
          numerator = t(e_) - time;
          denominator = t(e_) - t(e_ - 1);
        }
      } else {
        if (t(u) > tmax_ && u > 2 && !left_) --r_, --u;
        low = r_, high = u;
        numerator = time - t(r_);
        denominator = t(u) - t(r_);
      }
    } else if (e_ == 1) {
      high = low = 1;
      numerator = time - t(1);
    } else {
      // Beyond the last pair there is no later pair to take.
      if (u + 1 <= e_) {
        ++u;
        if (t(r_) < tmin_ && u != 1) ++r_;
      }
      low = r_, high = u;
      numerator = time - t(r_);
      denominator = t(u) - t(r_);
    }
    const double fraction = denominator > 0 ? numerator / denominator : 0.0;
    if (time >= t(low) && time <= t(high)) fitted_ = true;
    const bool deviates = checkDeviation_ && std::fabs(numerator) > 1;
    if (rawTime == 0 || deviates) {
      left_ = true;
      if (rawTime != 0) timesKept_ = true;
      h.ShotX = h.ShotY = h.ShotZ = 0;
      h.ReceiverX = h.ReceiverY = h.ReceiverZ = 0;
      h.CMPX = h.CMPY = 0;
      h.Distance = 0;
      return false;
    }
    Between(low, high, fraction, sx, sy, sz);
    return true;
  }

  const std::vector<GpsTimePoint>& p_;
  const int64_t e_;
  const bool checkDeviation_, checkAccelerations_, pureLinear_;
  bool sorted_ = true, heights_ = false;
  std::vector<double> speed_;  // speed_[k]: from point k to k + 1
  double tmin_ = 0, tmax_ = 0;
  bool even_ = false;
  float dt_ = 0;
  // Kinematic state of the even spread.
  int64_t o_ = 1;
  float w_ = 0, a_ = 0, p_speed_ = 0, s_ = 0, x_ = 0, f_ = 0;
  double l_ = 0, d_ = 0;
  int64_t r_ = 1;
  bool left_ = false, timesKept_ = false, fitted_ = false;
};

}  // namespace

void ImportGpxFile(bool& Failed, const std::string& DataFileName, const std::string& GpsFileName, bool LatitudeToY,
                   bool CheckDeviation, bool UseLineParts, bool CheckAccelerations, bool PureLinear,
                   int32_t TimesFormat, bool NoDegreeConversion) {
  Failed = true;
  const IgnoreTimeCollectDuringRun ignoreTimes;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  // The log is read before the profile changes, so a log that cannot be read
  // leaves the profile as it was.
  std::vector<GpsTimePoint> points;
  const GpsLogResult read = ReadGpsTimeLog(GpsFileName, TimesFormat, LatitudeToY, NoDegreeConversion, points);
  if (read == GpsLogResult::CannotOpen) {
    ShowErrorAbort("error during opening GPS ASCII-file " + ShownName(GpsFileName));
    return;
  }
  if (points.empty()) {
    RefuseGpsFileWithoutPosition(GpsFileName);
    return;
  }
  if (UseLineParts) {
    bool failed = false;
    RepeatFirstEnsembleGeometry(DataFileName, failed);
    if (failed) return;
  }
  const bool unwrapped = UnwrapMidnight(points);
  const double first = points.front().Time, last = points.back().Time;

  // Trace times (on the log's side of midnight) and line parts.
  const int32_t traces = std::max<int32_t>(Profile.NumberOfTraces, 0);
  std::vector<double> rawTimes(size_t(traces) + 1, 0.0), times(size_t(traces) + 1, 0.0);
  std::vector<uint8_t> newPart(size_t(traces) + 1, 0);
  double tmin = 0, tmax = 0;
  int32_t previousEnsemble = 0;
  const bool scanned = ScanProfileTraceHeaders(DataFileName, [&](int32_t i, const TTraceHeaderRecord& h) {
    const double raw = TraceTimeOfDay(h);
    double time = raw;
    if (unwrapped) {
      const double later = raw + kSecondsPerDay;
      const double before = raw < first ? first - raw : (raw > last ? raw - last : 0.0);
      const double after = later < first ? first - later : (later > last ? later - last : 0.0);
      if (after < before) time = later;
    }
    rawTimes[size_t(i)] = raw;
    times[size_t(i)] = time;
    newPart[size_t(i)] = i == 1 || h.EnsembleNumber != previousEnsemble;
    previousEnsemble = h.EnsembleNumber;
    tmin = i == 1 ? time : std::min(tmin, time);
    tmax = i == 1 ? time : std::max(tmax, time);
  });
  if (!scanned) return;

  TrackPlacer placer(points, CheckDeviation, CheckAccelerations, PureLinear);
  placer.SetTraceTimes(tmin, tmax, std::max<int32_t>(traces, 1));
  if (placer.Even())
    ShowInformation("acquired scans/s: " + FormatInt(RoundToInt64(Profile.ScansPerSecond)) +
                    " / calc. scans/s: " + FormatFixed(1.0 / double(placer.EvenInterval()), 0, 2));
  int64_t indexInPart = 0;
  auto change = [&](int32_t i, TTraceHeaderRecord& h) {
    const bool starts = UseLineParts && newPart[size_t(i)];
    indexInPart = UseLineParts ? (starts ? 1 : indexInPart + 1) : i;
    placer.Place(h, indexInPart, starts, rawTimes[size_t(i)], times[size_t(i)]);
  };
  if (!RewriteProfileTraceHeaders(DataFileName, change)) return;
  Failed = false;
  if (UseLineParts) {
    bool failed = false;
    RepeatFirstEnsembleGeometry(DataFileName, failed);
    if (failed) Failed = true;
  }
  if (placer.TracesLeft() && !placer.Even()) {
    bool error = false;
    CurrentPositionInterpolationService().InterpolateTraceHeaderCoordinates(DataFileName, false, true, false, error,
                                                                          placer.TimesKept() ? 11 : 0, {});
    if (error) Failed = true;
  }
  const bool fitted = placer.Even() ? !(tmin < first) : placer.Fitted();
  if (!fitted)
    ShowWarning(
        "gps times did not fit in with the Vorlenw traceheader times - pure extrapolation has been done - please "
        "check, maybe the wrong gps-file has been loaded");
}
