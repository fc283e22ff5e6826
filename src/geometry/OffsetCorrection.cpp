/*
 * Moves the shot, receiver and CMP positions of traces back by an offset along the profile and
 * optionally across it. Begin settles the offsets and the smoothing direction, from the
 * constructor's values or from the offset file, and must run before ChangeAll, which advances the
 * file line in force. ChangeAll derives a local heading for each trace from a sliding window of
 * receiver positions. It then either takes the coordinates of the trace nearest to the wanted
 * distance, found by NearestPositionIndex, or shifts the trace's own coordinates along the
 * heading.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "geometry/OffsetCorrection.h"
#include "core/FileNameRoutines.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBack = 0, kMiddle = 1, kForward = 2;
const char* const kOffsetFileReadMessage = "error during reading Correct offset file CorrectOffset.txt";

// Fields separated by blanks or tabs, "." as the decimal point.
bool ParseOffsetLine(const std::string& line, OffsetFileLine& out) {
  std::vector<std::string> fields;
  size_t p = 0;
  // Stops after three fields, so further text on the line is ignored.
  while (p < line.size() && fields.size() < 3) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r')) ++p;
    size_t e = p;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '\r') ++e;
    if (e > p) fields.push_back(line.substr(p, e - p));
    p = e;
  }
  if (fields.size() < 3) return false;
  // The file's numbers always use a point, whatever the program's separator.
  auto whole = [](const std::string& text, int32_t& value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be used up, so "1,5" or "2a" is refused instead of being read as its
    // leading digits.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
  };
  auto real = [](const std::string& text, double& value) {
    // from_chars takes no leading plus sign, so it is skipped: "+1.5" reads as 1.5. A channel
    // written "+1" is still refused.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(begin, text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
  };
  return whole(fields[0], out.Channel) && real(fields[1], out.Offset) && real(fields[2], out.LateralOffset);
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

std::string OffsetFileName() { return Dirs.ProjectDirectory + "/ASCII/CorrectOffset.txt"; }

bool ReadOffsetFile(const std::string& FileName, std::vector<OffsetFileLine>& Lines) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(FileName)), std::ios::binary);
  if (!in) return false;
  // Lines keeps its old content when the file cannot be opened. After a bad line it holds the
  // lines read before it, so use it only after true.
  Lines.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (IsBlank(line)) continue;
    OffsetFileLine entry;
    if (!ParseOffsetLine(line, entry)) return false;
    Lines.push_back(entry);
  }
  return true;
}

// ---------------------------------------------------------------------------

NearestPositionIndex::NearestPositionIndex(const std::vector<float>& Positions) {
  std::vector<std::pair<float, int64_t>> sorted;
  sorted.reserve(Positions.size());
  for (size_t j = 0; j < Positions.size(); ++j)
    if (!std::isnan(Positions[j])) sorted.emplace_back(Positions[j], int64_t(j) + 1);
  // Pairs sort by value and then by trace, so the last one of equal values carries the highest
  // trace number. NaN positions are left out above because they would break the ordering.
  // Positions 0, 0.5, 0.5, 1 give the groups (0, 1), (0.5, 3), (1, 4).
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [value, trace] : sorted) {
    if (!groups_.empty() && groups_.back().Value == value)
      groups_.back().LastTrace = trace;
    else
      groups_.push_back({value, trace});
  }
}

int64_t NearestPositionIndex::Nearest(double Target) const {
  if (groups_.empty()) return 1;
  auto distance = [&](size_t g) { return std::fabs(double(groups_[g].Value) - Target); };
  const size_t upper =
      size_t(std::lower_bound(groups_.begin(), groups_.end(), Target,
                              [](const Group& g, double t) { return double(g.Value) < t; }) -
             groups_.begin());
  // The nearest value is either the first group not below the target or the one just before it.
  // For target 0.75 and groups 0, 0.5, 1 these are 1 and 0.5, both 0.25 away; the loops below then
  // return the higher trace of the two.
  double best = INFINITY;
  if (upper < groups_.size()) best = distance(upper);
  if (upper > 0) best = std::min(best, distance(upper - 1));
  // A NaN target ends here, since NaN would match no distance in the loops below.
  if (std::isnan(best)) return 1;
  // Distances grow away from the target, but rounding can make neighbouring
  // values equally near; every one of them takes part in the tie.
  int64_t trace = 0;
  for (size_t g = upper; g < groups_.size() && distance(g) == best; ++g) trace = std::max(trace, groups_[g].LastTrace);
  for (size_t g = upper; g > 0 && distance(g - 1) == best; --g) trace = std::max(trace, groups_[g - 1].LastTrace);
  return trace > 0 ? trace : 1;
}

// ---------------------------------------------------------------------------

OffsetCorrectionChange::OffsetCorrectionChange(float Value1, float Value2, float Value3, float Value4)
    : value1_(Value1), value2_(Value2), value3_(Value3), value4_(Value4) {}

ChangeOutcome OffsetCorrectionChange::Begin() {
  offset_ = value2_;
  lateral_ = value3_;
  direction_ = RoundToInt(value4_);
  // The file counts only while the trace header window is active as well; its offsets then replace
  // Value2 and Value3.
  fileMode_ = TraceHeaderOptions.CorrectOffsetReadFromFile && TraceHeaderOptions.TraceHeaderWindowActive;
  if (!fileMode_) return ChangeOutcome::Write;
  const bool lines3D = Profile.ProfileDataType == 3;
  if (lines3D) direction_ = kBack;
  // An empty file reads without error but is a failure here, because lines_[line_] below needs at
  // least one line.
  if (!ReadOffsetFile(OffsetFileName(), lines_) || lines_.empty()) {
    ShowErrorOk(kOffsetFileReadMessage);
    return ChangeOutcome::Fail;
  }
  line_ = 0;
  if (!lines3D) {
    // Without a line for the profile's channel the last line applies, so a
    // file of one line serves a profile of one channel whatever its number.
    const int32_t channel = RoundToInt(Profile.MultiChannelNumber);
    while (line_ + 1 < lines_.size() && lines_[line_].Channel != channel) ++line_;
  }
  offset_ = lines_[line_].Offset;
  lateral_ = lines_[line_].LateralOffset;
  return ChangeOutcome::Write;
}

ChangeOutcome OffsetCorrectionChange::ChangeAll(std::vector<TTraceHeaderRecord>& headers) {
  // Headers are overwritten one by one while windows and nearest traces still refer to others, so
  // all reading is done from this unchanged copy.
  const std::vector<TTraceHeaderRecord> original = headers;
  const int64_t count = int64_t(original.size());
  if (count == 0) return ChangeOutcome::Write;
  // A smoothing length of 0 becomes 1, and 250 becomes 100.
  const int64_t n = std::clamp<int64_t>(RoundToInt64(value1_), 1, 100);
  const int64_t half = n / 2;
  std::vector<float> positions(static_cast<size_t>(count));
  for (int64_t j = 0; j < count; ++j) positions[size_t(j)] = float(original[size_t(j)].Distance);
  const NearestPositionIndex nearest(positions);

  // Window entries 1..n at [1..n]. A read past the last trace leaves the
  // last trace's values, as the record reader does.
  std::vector<double> wx(size_t(n) + 1), wy(size_t(n) + 1);
  auto receiver = [&](int64_t trace, double& x, double& y) {
    const TTraceHeaderRecord& h = original[size_t(std::min(trace, count) - 1)];
    x = h.ReceiverX, y = h.ReceiverY;
  };
  // Loads the window with the traces starting at from. In the middle direction loading starts at
  // entry half, so the entries before it stay zero until shifts push them out.
  auto fill = [&](int64_t from) {
    std::fill(wx.begin(), wx.end(), 0.0);
    std::fill(wy.begin(), wy.end(), 0.0);
    int64_t entry;
    if (direction_ == kBack || direction_ == kForward)
      entry = 1;
    else if (direction_ == kMiddle)
      entry = std::max<int64_t>(half, 1);  // a window of one trace has no entry 0
    else
      return;
    for (int64_t trace = from; entry <= n; ++entry, ++trace) receiver(trace, wx[size_t(entry)], wy[size_t(entry)]);
  };
  auto shiftIn = [&](double x, double y) {
    for (int64_t j = 2; j <= n; ++j) wx[size_t(j - 1)] = wx[size_t(j)], wy[size_t(j - 1)] = wy[size_t(j)];
    wx[size_t(n)] = x, wy[size_t(n)] = y;
  };

  const bool lines3D = fileMode_ && Profile.ProfileDataType == 3;
  fill(1);
  int64_t k = 1, m = 0;
  double dx = 0, dy = 0;
  for (int64_t i = 1; i <= count; ++i) {
    const TTraceHeaderRecord& source = original[size_t(i - 1)];
    if (lines3D) {
      // Past the file's last line that line goes on applying.
      while (source.EnsembleNumber != lines_[line_].Channel && line_ + 1 < lines_.size()) {
        ++line_;
        offset_ = lines_[line_].Offset;
        lateral_ = lines_[line_].LateralOffset;
        // Window and counter restart at this trace, so no trace of the previous line takes part in
        // the new line's heading.
        k = 1;
        fill(i);
      }
    }
    const double o = offset_, q = lateral_;
    // The length of the combined shift, with the sign of the offset along the profile: offsets 3
    // and 4 give 5, -3 and 4 give -5.
    const double t = (o >= 0 ? 1 : -1) * std::sqrt(o * o + q * q);
    const double target = double(positions[size_t(i - 1)]) - t;
    const double rx = source.ReceiverX, ry = source.ReceiverY;

    if (direction_ == kBack && k <= n - 1) {
      // The first n - 1 traces have too few traces behind them. They share one heading, taken from
      // trace 1 of the line to window entry n and held in dx and dy.
      if (k == 1) dx = wx[size_t(n)] - rx, dy = wy[size_t(n)] - ry;
    } else if (direction_ == kMiddle) {
      if (i >= count - half) {
        dx = wx[size_t(n)] - wx[size_t(std::min(m + 1, n))], dy = wy[size_t(n)] - wy[size_t(std::min(m + 1, n))];
        ++m;
      } else if (i <= half) {
        // Skips the entries that are still zero. With n = 5, trace 1 starts at entry 2, and after
        // one shift trace 2 starts at entry 1.
        const size_t e = size_t(half - i + 1);
        dx = wx[size_t(n)] - wx[e], dy = wy[size_t(n)] - wy[e];
      } else {
        dx = wx[size_t(n)] - wx[1], dy = wy[size_t(n)] - wy[1];
      }
    } else if (direction_ == kForward) {
      if (i > count - n + 1) {
        // No traces are left to shift in, so the window stands still and its start moves up
        // instead. With n = 5 and 100 traces the window stays at 96 to 100, and trace 98 takes its
        // heading from traces 97 to 100.
        dx = wx[size_t(n)] - wx[size_t(std::min(m + 1, n))], dy = wy[size_t(n)] - wy[size_t(std::min(m + 1, n))];
        ++m;
      } else {
        dx = wx[size_t(n)] - wx[1], dy = wy[size_t(n)] - wy[1];
      }
    } else {
      // In the back direction the heading runs from the oldest window entry to this trace: with n
      // = 5, from trace 1 to trace 5, then from trace 2 to trace 6.
      dx = rx - wx[1], dy = ry - wy[1];
    }

    // The vertical is met to within 1e-4 only, as the angle has always been taken.
    const double a = dx != 0 ? std::atan(std::fabs(dy / dx)) : (dy != 0 ? std::atan(10000.0) : 0.0);
    // atan of the absolute slope gives 0 to 90 degrees; the signs of dx and dy select the
    // quadrant. For dx = -1, dy = 1 the angle of 45 degrees becomes 135.
    double alpha = a;
    if (dy >= 0 && dx < 0)
      alpha = kPi - a;
    else if (dy < 0 && dx < 0)
      alpha = kPi + a;
    else if (dy < 0 && dx >= 0)
      alpha = 2 * kPi - a;
    // Turns the heading towards the combined shift. Heading along +x with offsets 3 and 4, the
    // position moves by -3 in x and -4 in y. With -3 and 4 the signs of t and atan work together,
    // so x moves by +3 and y still by -4.
    if (o != 0)
      alpha += std::atan(q / o);
    else
      alpha += q >= 0 ? kPi / 2 : -kPi / 2;

    // The window moves on only after this trace's heading is taken, ready for the next trace.
    if (direction_ == kMiddle) {
      if (i - 1 + half < count) {
        double x, y;
        receiver(i + half, x, y);
        shiftIn(x, y);
      }
    } else if (direction_ == kForward) {
      if (i - 1 + n < count) {
        double x, y;
        receiver(i + n, x, y);
        shiftIn(x, y);
      }
    } else if (direction_ == kBack && k >= n) {
      shiftIn(rx, ry);
    }

    TTraceHeaderRecord& h = headers[size_t(i - 1)];
    // A purely longitudinal shift that stays within the profile takes recorded coordinates, which
    // follow bends. With distances 0, 0.5, 1, 1.5 and t = 1, trace 4 takes the coordinates of
    // trace 2; trace 1 would need -1 and is shifted along its heading instead. With t = 0 the
    // shift below is zero and nothing moves.
    if (positions.front() <= target && target <= positions.back() && q == 0 && direction_ == kBack && t != 0) {
      const TTraceHeaderRecord& found = original[size_t(nearest.Nearest(target) - 1)];
      h.ShotX = found.ShotX, h.ShotY = found.ShotY;
      h.ReceiverX = found.ReceiverX, h.ReceiverY = found.ReceiverY;
      h.CMPX = found.CMPX, h.CMPY = found.CMPY;
    } else {
      const double cx = t * std::cos(alpha), cy = t * std::sin(alpha);
      h.ReceiverX -= cx, h.ReceiverY -= cy;
      h.ShotX -= cx, h.ShotY -= cy;
      h.CMPX -= cx, h.CMPY -= cy;
    }
    ++k;
  }
  return ChangeOutcome::Write;
}
