#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "picking/PickTextFiles.h"
#include "core/TracePositions.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

std::optional<std::string> ReadWholeTextFile(const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A number as the text readers take it: a point as decimal separator, an
// optional sign and exponent; no names such as "inf".
bool ParseReal(std::string_view token, double& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return false;
  const char first = token.front() == '-' && token.size() > 1 ? token[1] : token.front();
  if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.')) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size()) return false;
  value = v;
  return true;
}

bool ParseInteger(std::string_view token, int32_t& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (token.empty() || ec != std::errc() || end != token.data() + token.size()) return false;
  value = v;
  return true;
}

// Reads a text file the way the system's text readers do: numbers are taken
// across blanks, tabs and line ends, so a number asked for at a blank behind
// the last number of a line comes from the next line; the caller tests for
// the line end before each number and skips the rest of the line afterwards.
class TextCursor {
 public:
  explicit TextCursor(std::string text) : text_(std::move(text)) {}
  bool Eof() const { return pos_ >= text_.size(); }
  bool Eoln() const { return Eof() || IsLineEnd(text_[pos_]); }
  void Readln() {
    while (!Eoln()) ++pos_;
    if (Eof()) return;
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  std::string_view ReadLine() {
    const size_t start = pos_;
    while (!Eoln()) ++pos_;
    const std::string_view line(text_.data() + start, pos_ - start);
    Readln();
    return line;
  }
  // False on a token that is not a number (the reading then ends); at the
  // end of the file the value is 0.
  bool ReadReal(double& value) { return ReadNumber(value, ParseReal); }
  bool ReadInteger(int32_t& value) { return ReadNumber(value, ParseInteger); }

 private:
  template <typename T>
  bool ReadNumber(T& value, bool (*parse)(std::string_view, T&)) {
    const std::string_view token = NextToken();
    if (token.empty()) {
      value = 0;
      return true;
    }
    return parse(token, value);
  }
  std::string_view NextToken() {
    while (!Eof() && (IsBlankOrTab(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
    const size_t start = pos_;
    while (!Eof() && !IsBlankOrTab(text_[pos_]) && !IsLineEnd(text_[pos_])) ++pos_;
    return std::string_view(text_.data() + start, pos_ - start);
  }

  std::string text_;
  size_t pos_ = 0;
};

// Items of a line split at any of `separators`; a run of separators counts once.
std::vector<std::string_view> SplitItems(std::string_view line, std::string_view separators) {
  std::vector<std::string_view> items;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && separators.find(line[i]) != std::string_view::npos) ++i;
    const size_t start = i;
    while (i < line.size() && separators.find(line[i]) == std::string_view::npos) ++i;
    if (i > start) items.push_back(line.substr(start, i - start));
  }
  return items;
}

// Appends with the capacity rule of the text readers; false (after the
// warning) when the list is full, which ends the reading.
class PickAppender {
 public:
  PickAppender(int32_t& count, TPickList& list) : count_(count), list_(list) {}
  bool Add(const TPickRecord& pick) {
    if (AppendPick(count_, list_, pick)) return true;
    ShowWarning(PickCapacityMessage());
    full_ = true;
    return false;
  }
  bool Full() const { return full_; }

 private:
  bool full_ = false;
  int32_t& count_;
  TPickList& list_;
};

TPickRecord PickWithVelocity() {
  TPickRecord p;
  p.Velocity = Picks.PickVelocity;
  return p;
}

// Reads the numbers of one line that the caller asks for, each only while the
// line has not ended; a number not read stays 0 unless the caller keeps it.
class LineNumbers {
 public:
  explicit LineNumbers(TextCursor& cursor) : cursor_(cursor) {}
  bool Real(double& v, bool keep = false) {
    if (cursor_.Eoln()) {
      if (!keep) v = 0;
      return true;
    }
    return ok_ = ok_ && cursor_.ReadReal(v);
  }
  bool Integer(int32_t& v) {
    if (cursor_.Eoln()) {
      v = 0;
      return true;
    }
    return ok_ = ok_ && cursor_.ReadInteger(v);
  }
  bool Ok() const { return ok_; }

 private:
  TextCursor& cursor_;
  bool ok_ = true;
};

// The trace whose shot lies nearest to a pick's shot (3D), among equally near
// ones the one whose receiver lies nearest, the first of complete ties.
class TraceOfShotReceiver {
 public:
  bool Read(const std::string& dataFile) {
    bool failed = false;
    ReadTraceCoordinateArrays(dataFile, sx_, sy_, sz_, rx_, ry_, rz_, failed);
    if (failed) return false;
    const size_t n = std::min({sx_.size(), sy_.size(), sz_.size(), rx_.size(), ry_.size(), rz_.size(),
                               size_t(std::max(Profile.NumberOfTraces, 0))});
    // Keyed by the bits, so that a damaged (NaN) coordinate cannot upset the map.
    auto bits = [](double v) {
      uint64_t b = 0;
      std::memcpy(&b, &v, sizeof b);
      return b;
    };
    std::map<std::tuple<uint64_t, uint64_t, uint64_t>, size_t> shots;
    for (size_t i = 0; i < n; ++i) {
      const auto [it, added] = shots.try_emplace({bits(sx_[i]), bits(sy_[i]), bits(sz_[i])}, shotTraces_.size());
      if (added) {
        shotX_.push_back(sx_[i]);
        shotY_.push_back(sy_[i]);
        shotZ_.push_back(sz_[i]);
        shotTraces_.emplace_back();
      }
      shotTraces_[it->second].push_back(i);
    }
    return true;
  }
  int32_t Trace(const TPickRecord& p) const {
    auto length = [](double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); };
    double bestShot = 0, bestReceiver = 0;
    size_t bestTrace = 0;
    bool found = false;
    for (size_t s = 0; s < shotTraces_.size(); ++s) {
      const double d = length(p.ShotX - shotX_[s], p.ShotY - shotY_[s], p.ShotZ - shotZ_[s]);
      if (std::isnan(d) || (found && d > bestShot)) continue;
      for (size_t i : shotTraces_[s]) {
        const double r = length(p.ReceiverX - rx_[i], p.ReceiverY - ry_[i], p.ReceiverZ - rz_[i]);
        if (std::isnan(r)) continue;
        const bool better = !found || d < bestShot || (d == bestShot && (r < bestReceiver ||
                                                                         (r == bestReceiver && i < bestTrace)));
        if (better) {
          found = true;
          bestShot = d;
          bestReceiver = r;
          bestTrace = i;
        }
      }
    }
    return found ? int32_t(bestTrace) + 1 : 1;
  }

 private:
  std::vector<double> sx_, sy_, sz_, rx_, ry_, rz_;
  std::vector<double> shotX_, shotY_, shotZ_;
  std::vector<std::vector<size_t>> shotTraces_;
};

// The line loop of the number layouts (codes 2, 3, 4, 6, 7): an empty line or
// a line with an input error ends the reading; ReadLine returns the picks of
// one line, or false on an input error.
template <typename ReadOneLine>
void ReadNumberLines(TextCursor& text, PickAppender& out, ReadOneLine readLine) {
  std::vector<TPickRecord> picks;
  while (!text.Eof() && !text.Eoln()) {
    picks.clear();
    LineNumbers numbers(text);
    readLine(numbers, picks);
    if (!numbers.Ok()) return;
    text.Readln();
    for (const TPickRecord& p : picks)
      if (!out.Add(p)) return;
  }
}

void ReadTwoColumns(TextCursor& text, PickAppender& out) {
  ReadNumberLines(text, out, [](LineNumbers& n, std::vector<TPickRecord>& picks) {
    double distance = 0, time = 0;
    n.Real(distance);
    n.Real(time);
    TPickRecord p;
    p.ReceiverX = p.Distance = distance;
    p.Time = float(time);
    picks.push_back(p);
  });
}

void ReadTomography3D(TextCursor& text, PickAppender& out, const TraceOfShotReceiver* traces) {
  ReadNumberLines(text, out, [traces](LineNumbers& n, std::vector<TPickRecord>& picks) {
    double time = 0;
    int32_t number = 0;
    TPickRecord p = PickWithVelocity();
    n.Real(time);
    n.Integer(number);
    for (double* c : {&p.ShotX, &p.ShotY, &p.ShotZ, &p.ReceiverX, &p.ReceiverY, &p.ReceiverZ}) n.Real(*c);
    p.Time = float(time);
    if (GlobalSettings.CrossholeMode) {
      p.TraceNumber = number;
    } else {
      p.Code = number;
      p.TraceNumber = traces ? traces->Trace(p) : 1;
    }
    p.Distance = EquidistantTraceDistance(p.TraceNumber);
    picks.push_back(p);
  });
}

void ReadTomography2D(TextCursor& text, PickAppender& out, bool dataLoaded) {
  const bool alongY = dataLoaded && !Profile.ProfileDirectionAxis.empty() &&
                      std::toupper(static_cast<unsigned char>(Profile.ProfileDirectionAxis[0])) == 'Y';
  ReadNumberLines(text, out, [alongY](LineNumbers& n, std::vector<TPickRecord>& picks) {
    double time = 0;
    TPickRecord p = PickWithVelocity();
    n.Real(time);
    n.Integer(p.Code);
    for (double* c : {&p.ShotX, &p.ShotY, &p.ReceiverX, &p.ReceiverY}) n.Real(*c);
    p.Time = float(time);
    p.Distance = alongY ? p.ReceiverY : p.ReceiverX;
    picks.push_back(p);
  });
}

void ReadColumns(TextCursor& text, PickAppender& out) {
  ReadNumberLines(text, out, [&text](LineNumbers& n, std::vector<TPickRecord>& picks) {
    std::array<double, 13> v{};  // numbers 1..12
    int count = 0;
    while (!text.Eoln()) {
      double x = 0;
      if (!n.Real(x)) return;
      ++count;
      if (count <= 12) v[size_t(count)] = x;
    }
    TPickRecord p = PickWithVelocity();
    p.Distance = v[1];
    int codeNumber = 0;
    if (count <= 6) {
      p.Time = float(v[3]);
      p.Amplitude = float(v[5]);
      codeNumber = count == 6 ? 6 : 0;
    } else if (count <= 9) {
      p.ReceiverX = v[3];
      p.ReceiverY = v[4];
      p.ReceiverZ = v[5];
      p.Time = float(v[6]);
      p.Amplitude = float(v[8]);
      codeNumber = count == 9 ? 9 : 0;
    } else {
      p.ShotX = v[3];
      p.ShotY = v[4];
      p.ShotZ = v[5];
      p.ReceiverX = v[6];
      p.ReceiverY = v[7];
      p.ReceiverZ = v[8];
      p.Time = float(v[9]);
      p.Amplitude = float(v[11]);
      codeNumber = count == 12 ? 12 : 0;
    }
    if (codeNumber > 0) p.Code = RoundToInt(std::clamp(v[size_t(codeNumber)], -2147483648.0, 2147483647.0));
    picks.push_back(p);
  });
}

void ReadDifferences(TextCursor& text, PickAppender& out) {
  // The coordinates carry over to a line that lacks them.
  double shotX = 0, shotY = 0, receiverX = 0, receiverY = 0;
  ReadNumberLines(text, out, [&](LineNumbers& n, std::vector<TPickRecord>& picks) {
    double distance = 0, difference = 0, unused = 0, time1 = 0, time2 = 0;
    int32_t code = 0;
    n.Real(distance);
    n.Real(difference);
    n.Real(unused);
    n.Real(unused);
    n.Real(time1);
    n.Real(time2);
    n.Integer(code);
    for (double* c : {&shotX, &shotY, &receiverX, &receiverY}) n.Real(*c, true);
    TPickRecord p = PickWithVelocity();
    p.Code = code;
    p.ShotX = shotX;
    p.ShotY = shotY;
    p.ReceiverX = receiverX;
    p.ReceiverY = receiverY;
    p.Distance = distance - difference;
    p.Time = float(time1);
    picks.push_back(p);
    p.Distance = distance;
    p.Time = float(time2);
    picks.push_back(p);
  });
}

void ReadShotReceiverMatrix(TextCursor& text, PickAppender& out) {
  auto numbersOf = [](std::string_view line) {
    std::vector<double> values;
    for (std::string_view item : SplitItems(line, " \t")) {
      std::string s(item);
      std::replace(s.begin(), s.end(), ',', '.');
      double v = 0;
      if (ParseReal(s, v)) values.push_back(v);
    }
    return values;
  };
  std::vector<float> sourceX, sourceZ;
  for (int line = 1; !text.Eof() && !text.Eoln(); ++line) {
    const std::vector<double> values = numbersOf(text.ReadLine());
    if (line == 1) {
      for (double v : values) sourceX.push_back(float(v));
      continue;
    }
    if (line == 2) {
      for (double v : values) sourceZ.push_back(float(v));
      continue;
    }
    for (size_t c = 3; c <= values.size(); ++c) {
      TPickRecord p = PickWithVelocity();
      const size_t source = c - 2;
      p.ShotX = source <= sourceX.size() ? sourceX[source - 1] : 0.0f;
      p.ShotZ = source <= sourceZ.size() ? sourceZ[source - 1] : 0.0f;
      p.ReceiverX = p.Distance = values[0];
      p.ReceiverZ = values[1];
      p.Time = float(values[c - 1]);
      if (!out.Add(p)) return;
    }
  }
}

double ItemValue(std::string_view item) {
  double v = 0;
  return ParseReal(item, v) ? v : 0.0;
}
int32_t ItemInteger(std::string_view item) {
  const double v = ItemValue(item);
  return RoundToInt(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The free layout: per column the next item goes to the quantity placed
// there; a first line with another number of items is announced once.
void ReadFreeAscii(TextCursor& text, PickAppender& out) {
  const auto& columns = PickSaveDialog.FreeAsciiColumns;
  const int32_t n = PickSaveDialog.FreeAsciiColumnCount;
  const bool withTime = columns[kFreeTravelTime] != 0;
  static constexpr FreeAsciiQuantity kTestOrder[] = {
      kFreeTraceNumber, kFreeShotX,           kFreeShotY,  kFreeShotZ,    kFreeReceiverX,  kFreeReceiverY,
      kFreeReceiverZ,   kFreeProfileDistance, kFreeProfileConstant, kFreeTravelTime, kFreeDepth,
      kFreeElevation,   kFreeVelocity,        kFreeAmplitude,       kFreePickCode,   kFreeOriginalFileName};
  constexpr std::string_view kSeparators = ", \t";
  bool firstLine = true;
  while (!text.Eof() && !text.Eoln()) {
    const std::string_view line = text.ReadLine();
    TPickRecord p;
    double depth = 0;
    size_t pos = 0;
    std::string_view item;
    // A line is a pick when its numeric columns hold numbers: a caption or a
    // line of words is none, rather than a pick at 0.
    bool numbers = false, words = false;
    for (int32_t s = 1; s <= n; ++s) {
      while (pos < line.size() && kSeparators.find(line[pos]) != std::string_view::npos) ++pos;
      const size_t start = pos;
      while (pos < line.size() && kSeparators.find(line[pos]) == std::string_view::npos) ++pos;
      item = line.substr(start, pos - start);
      for (FreeAsciiQuantity q : kTestOrder) {
        if (columns[q] != s) continue;
        if (q != kFreeOriginalFileName && !item.empty()) {
          double v = 0;
          (ParseReal(item, v) ? numbers : words) = true;
        }
        switch (q) {
          case kFreeTraceNumber: p.TraceNumber = ItemInteger(item); break;
          case kFreeShotX: p.ShotX = ItemValue(item); break;
          case kFreeShotY: p.ShotY = ItemValue(item); break;
          case kFreeShotZ: p.ShotZ = ItemValue(item); break;
          case kFreeReceiverX: p.ReceiverX = ItemValue(item); break;
          case kFreeReceiverY: p.ReceiverY = ItemValue(item); break;
          case kFreeReceiverZ: p.ReceiverZ = ItemValue(item); break;
          case kFreeProfileDistance: p.Distance = ItemValue(item); break;
          case kFreeTravelTime: p.Time = float(ItemValue(item)); break;
          case kFreeDepth: depth = ItemValue(item); break;
          case kFreeVelocity: p.Velocity = float(ItemValue(item)); break;
          case kFreeAmplitude: p.Amplitude = float(ItemValue(item)); break;
          case kFreePickCode: p.Code = ItemInteger(item); break;
          default: break;  // profile constant, elevation and file name are not kept
        }
      }
    }
    if (!numbers || words) continue;
    // One separator may follow the last item; more, or a missing item, is another layout.
    const bool mismatch = n > 0 && (item.empty() || line.size() - pos > 1);
    if (firstLine && mismatch) {
      ShowWarning("number of parameters within one line of ASCII-pck file does not coincide with actual settings "
                  "within the pick save menu");
    }
    firstLine = false;
    if (!withTime && depth != 0 && Plot.MediumVelocity > 0) p.Time = float(2 * depth / Plot.MediumVelocity);
    if (!out.Add(p)) return;
  }
}

// Units of the list and the profile after a text import, then trace numbers
// and distances brought into agreement.
void SettleUnitsAndTraces(int32_t Count, TPickList& List, int32_t Format) {
  TPickFileHeader& h = List.Header;
  if (!h.PickTimeUnit.empty()) Profile.TimeDimension = h.PickTimeUnit;
  else if (Profile.TimeDimension.empty()) Profile.TimeDimension = "ms";
  h.PickTimeUnit = Profile.TimeDimension;
  if (!h.PickDistanceUnit.empty()) {
    Profile.DistanceDimension = h.PickDistanceUnit;
  } else {
    Profile.DistanceDimension = "METER";
    h.PickDistanceUnit = "METER";
  }
  if (Format == kPickFormatTomography3D) return;
  const auto& columns = PickSaveDialog.FreeAsciiColumns;
  if (Format == kPickFormatFreeAscii && columns[kFreeTraceNumber] != 0 && columns[kFreeProfileDistance] == 0)
    UpdatePickDistances(Count, List);
  else
    UpdatePickTraceNumbers(Count, List);
}

}  // namespace

bool TomographyLayoutOfFile(const std::string& Name, int32_t& Format) {
  const std::optional<std::string> text = ReadWholeTextFile(Name);
  if (!text) {
    ShowErrorAbort("error during assing datafile " + Name);
    return false;
  }
  TextCursor cursor(*text);
  int numbers = 0;
  while (numbers < 8 && !cursor.Eoln()) {
    double v = 0;
    if (!cursor.ReadReal(v)) break;
    ++numbers;
  }
  Format = numbers < 8 ? kPickFormatTomography2D : kPickFormatTomography3D;
  return true;
}

void ReadTextPickFile(int32_t& Count, TPickList& List, bool& Error, const std::string& Name, bool ResetCount,
                      int32_t Format, bool DataLoaded) {
  TraceOfShotReceiver traces;
  bool withTraces = false;
  if (Format == kPickFormatTomography3D && !GlobalSettings.CrossholeMode && DataLoaded &&
      !Files.DataFileNames[1].empty()) {
    if (!traces.Read(Files.DataFileNames[1])) {
      Error = true;
      return;
    }
    withTraces = true;
  }
  std::optional<std::string> content = ReadWholeTextFile(Name);
  if (!content) {
    ShowErrorAbort("error during opening ASCII pick file " + Name);
    Error = true;
    return;
  }
  // The picks a reset replaces stay aside until the file has given picks of its own.
  const int32_t countBefore = Count;
  std::vector<TPickRecord> replaced;
  if (ResetCount) {
    replaced.swap(List.Picks);
    Count = 0;
  }
  Count = PicksHeld(Count, List);
  const int32_t held = Count;
  TextCursor text(std::move(*content));
  PickAppender out(Count, List);
  switch (Format) {
    case kPickFormatTwoColumns: ReadTwoColumns(text, out); break;
    case kPickFormatTomography3D: ReadTomography3D(text, out, withTraces ? &traces : nullptr); break;
    case kPickFormatTomography2D: ReadTomography2D(text, out, DataLoaded); break;
    case kPickFormatShotReceiverMatrix: ReadShotReceiverMatrix(text, out); break;
    case kPickFormatColumns: ReadColumns(text, out); break;
    case kPickFormatDifferences: ReadDifferences(text, out); break;
    case kPickFormatFreeAscii: ReadFreeAscii(text, out); break;
    default: break;
  }
  if (Count == held && !out.Full()) {
    // A file without a pick line leaves the list as it was.
    if (ResetCount) List.Picks.swap(replaced);
    Count = countBefore;
    ShowWarning("no picks found within ASCII pick file " + ShownName(Name));
    Error = true;
    return;
  }
  SettleUnitsAndTraces(Count, List, Format);
}

void LoadFreeAsciiLayout() {
  PickSaveDialog.FreeAsciiColumns.fill(0);
  PickSaveDialog.FreeAsciiColumnCount = 0;
  const std::optional<std::string> content = ReadWholeTextFile(Dirs.SettingsDirectory + "/FreeAsciiFormat.txt");
  if (!content) return;
  TextCursor text(*content);
  auto firstNumber = [&text]() {
    if (text.Eof()) return 0;
    const std::vector<std::string_view> items = SplitItems(text.ReadLine(), " \t");
    if (items.empty()) return 0;
    std::string s(items.front());
    std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    return ParseReal(s, v) ? RoundToInt(std::clamp(v, -1e9, 1e9)) : 0;
  };
  PickSaveDialog.FreeAsciiSeparator = firstNumber();
  for (int q = 1; q <= kFreeAsciiQuantities; ++q) {
    const int32_t column = firstNumber();
    // A column of 0 or below leaves the quantity out of the layout.
    if (column <= 0) continue;
    PickSaveDialog.FreeAsciiColumns[size_t(q)] = column;
    ++PickSaveDialog.FreeAsciiColumnCount;
  }
}
