#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "import/SegyTraces.h"
#include "core/NumericBasics.h"
#include "core/NumericByteOrder.h"
#include "core/ProfileCoordinates.h"
#include "core/TimeOfDay.h"
#include "import/CommentMarkers.h"
#include "import/ImportReport.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "import/SegyHeaders.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kItems = 96;
using ItemWidths = std::array<uint8_t, kItems + 1>;

ItemWidths MakeWidths(bool prism) {
  ItemWidths w{};
  auto set = [&](int from, int to, uint8_t width) {
    for (int i = from; i <= to; ++i) w[size_t(i)] = width;
  };
  set(1, 7, 4);
  set(8, 11, 2);
  set(12, 19, 4);
  set(20, 21, 2);
  set(22, 25, 4);
  set(26, 71, 2);
  set(72, 76, 4);
  set(77, 82, 2);
  set(83, 83, 1);
  set(84, 84, 4);
  set(85, 85, 1);
  set(86, 96, 2);
  if (prism) {
    set(72, 72, 2);
    set(73, 74, 8);
    set(75, 76, 1);
  }
  return w;
}

struct TraceItems {
  std::array<int64_t, kItems + 1> v{};  // items 1..96
  double prismX = 0, prismY = 0;        // items 73 and 74 of SEGY-PRISM
  float prismElevation = 0;             // item 13 of SEGY-PRISM
};

void ParseItems(const uint8_t* b, bool prism, TraceItems& t) {
  static const ItemWidths standard = MakeWidths(false), prismWidths = MakeWidths(true);
  const ItemWidths& widths = prism ? prismWidths : standard;
  const bool swap = Import.ImportSwapHeader;
  size_t offset = 0;
  for (int i = 1; i <= kItems; ++i) {
    const uint8_t* p = b + offset;
    int64_t value = 0;
    switch (widths[size_t(i)]) {
      case 1: value = p[0]; break;
      case 2: {
        const uint16_t u = WordFromBytes(p, swap);
        // Sample count and interval are unsigned in the standard: above
        // 32,767 they would turn negative.
        const bool unsignedItem = i == 39 || i == 40 || (prism && i == 96);
        value = unsignedItem ? int64_t(u) : int64_t(int16_t(u));
        break;
      }
      case 4: {
        const int32_t s = LongFromBytes(p, swap);
        value = i >= 22 && i <= 25 && Import.UnsignedCoordinates ? int64_t(uint32_t(s)) : int64_t(s);
        break;
      }
      case 8:
        // Doubles of the PRISM variant, stored little-endian whatever the switch.
        (i == 73 ? t.prismX : t.prismY) = le::getF64(p, 0);
        break;
    }
    t.v[size_t(i)] = value;
    offset += widths[size_t(i)];
  }
  if (prism) t.prismElevation = le::getF32(b, 40);
}

double ScaleOf(int64_t scalar) { return scalar == 0 ? 1.0 : scalar > 0 ? double(scalar) : 1.0 / double(-scalar); }

// A scaler typed in the dialog, which has checked it as it reads its other
// numbers (with the decimal separator in force); an empty edit scales by 1.
double EditScale(const std::string& text) {
  double v = 1;
  return TryParseReal(text, v) ? v : 1.0;
}

int32_t SampleBytes(int32_t code) { return code == 3 ? 2 : code == 8 ? 1 : 4; }

// Samples decoded one by one: magnitudes of 1e20 and more, below 1e-20 and
// not numbers at all become 0, the others are scaled.
template <class Decode>
void DecodeFiltered(const uint8_t* b, int32_t count, size_t width, float scaling, Decode decode) {
  for (int32_t i = 1; i <= count; ++i) {
    const double v = decode(b + size_t(i - 1) * width);
    const double a = std::fabs(v);
    TraceData[size_t(i)] = a < 1e20 && a >= 1e-20 ? float(v) * scaling : 0.0f;
  }
}

float Single(const uint8_t* p, bool reversed) {
  if (!reversed) return le::getF32(p, 0);
  const uint8_t r[4] = {p[3], p[2], p[1], p[0]};
  return le::getF32(r, 0);
}

#pragma GCC diagnostic ignored "-Wpsabi"
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_SEGY_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_SEGY_CLONES
#endif

typedef uint32_t SegyU4 __attribute__((vector_size(16)));
typedef int32_t SegyI4 __attribute__((vector_size(16)));
typedef uint64_t SegyQ4 __attribute__((vector_size(32)));
typedef int64_t SegyL4 __attribute__((vector_size(32)));
typedef double SegyD4 __attribute__((vector_size(32)));
typedef float SegyF4 __attribute__((vector_size(16)));

// The scale of IBM exponent e is 16^(e - 64) / 2^24 = 2^(4e - 280): a double
// built from its exponent bits, the value the table holds.
static_assert(ibm_detail::kScales[0] == 0x1p-280 && ibm_detail::kScales[64] == 0x1p-24 &&
              ibm_detail::kScales[127] == 0x1p228);

// Count IBM floats (most significant byte first where Swap, else last) into
// TraceData[1..Count] as the filtered one-by-one decoding gives them: the
// fraction times its power of two is exact in a double, and the rounding to
// a single, the scaling and the limits are the same operations per lane.
VORLEN_SEGY_CLONES void DecodeIbmSamples(const uint8_t* b, int32_t count, bool swap, float scaling) {
  float* out = TraceData.data() + 1;
  const SegyD4 high = {1e20, 1e20, 1e20, 1e20}, low = {1e-20, 1e-20, 1e-20, 1e-20};
  const SegyF4 scale = {scaling, scaling, scaling, scaling};
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    SegyU4 w;
    std::memcpy(&w, b + size_t(i) * 4, sizeof w);
    if (swap) w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    const SegyD4 fraction = __builtin_convertvector(SegyI4(w & 0xFFFFFFu), SegyD4);
    const SegyQ4 exponent = __builtin_convertvector((w >> 24) & 127u, SegyQ4);
    const SegyD4 r = fraction * SegyD4((exponent * 4u + 743u) << 52);
    // |r| without its sign: the filter looks at the magnitude only.
    const SegyL4 kept = (r < high) & (r >= low);
    const SegyQ4 negative = __builtin_convertvector(w >> 31, SegyQ4) << 63;
    const SegyD4 v = SegyD4(SegyQ4(r) | negative);
    const SegyF4 single = __builtin_convertvector(v, SegyF4) * scale;
    const SegyI4 keep = __builtin_convertvector(kept, SegyI4);
    const SegyF4 sample = keep ? single : SegyF4{};
    std::memcpy(out + i, &sample, sizeof sample);
  }
  for (; i < count; ++i) {
    const uint8_t* p = b + size_t(i) * 4;
    const uint8_t reversed[4] = {p[3], p[2], p[1], p[0]};
    double v = 0;
    IbmFloatToDouble(v, swap ? p : reversed, 4 * std::numbers::ln2);
    const double a = std::fabs(v);
    out[i] = a < 1e20 && a >= 1e-20 ? float(v) * scaling : 0.0f;
  }
}

void DecodeOneByOne(int32_t code, const uint8_t* b, int32_t count, bool swap, bool ibm, double ln16, float scaling) {
  const size_t width = size_t(SampleBytes(code));
  constexpr double kLn16 = 4 * std::numbers::ln2;
  if (ibm && code != 2 && code != 3 && code != 5 && code != 8 && ln16 - kLn16 <= 1e-12 && kLn16 - ln16 <= 1e-12) {
    DecodeIbmSamples(b, count, swap, scaling);
    return;
  }
  switch (code) {
    case 2: DecodeFiltered(b, count, width, scaling, [&](const uint8_t* p) { return double(LongFromBytes(p, swap)); }); break;
    case 3: {
      const bool unsignedSamples = Import.UnsignedBoolean;
      DecodeFiltered(b, count, width, scaling, [&](const uint8_t* p) {
        const uint16_t u = WordFromBytes(p, swap);
        return unsignedSamples ? double(u) - 32768.0 : double(int16_t(u));
      });
      break;
    }
    case 5: DecodeFiltered(b, count, width, scaling, [&](const uint8_t* p) { return double(Single(p, swap)); }); break;
    case 8: DecodeFiltered(b, count, width, scaling, [](const uint8_t* p) { return double(int8_t(p[0])); }); break;
    default:
      if (ibm) {
        DecodeFiltered(b, count, width, scaling, [&](const uint8_t* p) {
          const uint8_t reversed[4] = {p[3], p[2], p[1], p[0]};
          double v = 0;
          IbmFloatToDouble(v, swap ? p : reversed, ln16);
          return v;
        });
      } else if (!swap) {
        DecodeFiltered(b, count, width, scaling, [](const uint8_t* p) { return double(le::getF32(p, 0)); });
      } else {
        DecodeFiltered(b, count, width, scaling, [](const uint8_t* p) {
          float v = 0;
          ReversedBytesToSingleHalf(v, p);
          return double(v);
        });
      }
  }
}

// TraceData[1..count] from the samples of one trace; false when they could
// not be read whole.
bool ReadSamples(TImportConversion& C, const TSegyTraceState& S, bool prism) {
  const int32_t n = std::max(C.FileSamples, 0);
  const int32_t count = Profile.NumberOfSamples;
  const int32_t code = S.SampleFormat;
  const bool swap = Import.SavedImportSwapBytes;
  const float scaling = Profile.InputValueScaling;
  static thread_local std::vector<uint8_t> bytes;
  const int32_t width = SampleBytes(code);
  // A count from a damaged header sizes nothing beyond what the file holds.
  if (int64_t(n) * width > C.InputSize - C.Input.PositionBytes()) return false;
  bytes.resize(size_t(n) * size_t(width));
  if (!C.Input.ReadBlock(bytes.data(), int64_t(bytes.size()))) return false;
  const uint8_t* b = bytes.data();
  const int32_t kept = std::min(n, kMaxSamples);
  // Format 1 is IBM floats in either byte order while "IBM" is on (SEGY-PRISM
  // reads them so only when swapping); without it IEEE singles.
  const bool ibm = Import.IEEEBoolean && (swap || !prism);
  if (code == 3 && n <= kMaxSamples && !prism) {
    const bool unsignedSamples = Import.UnsignedBoolean;
    for (int32_t i = 1; i <= std::min(kept, count); ++i) {
      const uint16_t u = WordFromBytes(b + size_t(i - 1) * 2, swap);
      TraceData[size_t(i)] = unsignedSamples ? float(u) - 32768.0f : float(int16_t(u));
    }
  } else if (((code == 1 && !ibm) || (code == 5 && !prism)) && n <= kMaxSamples && !swap) {
    for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = le::getF32(b, size_t(i - 1) * 4) * scaling;
  } else {
    DecodeOneByOne(code, b, kept, swap, ibm, C.Ln16, scaling);
  }
  // A trace shorter than the profile's traces keeps no samples of the one before.
  for (int32_t i = kept + 1; i <= count; ++i) TraceData[size_t(i)] = 0;
  return true;
}

void SetTimeOfDay(const TraceItems& t, TTraceHeaderRecord& h) {
  const auto& v = t.v;
  const int32_t day = std::llabs(v[61]) < 32000 ? int32_t(v[61]) : 0;
  auto clock = [](int64_t x) { return x >= 0 && x <= 254 ? int32_t(x) : 0; };
  const int32_t hour = clock(v[62]), minute = clock(v[63]), second = clock(v[64]);
  const int32_t micro = v[84] >= 0 && v[84] <= 999999 ? int32_t(v[84]) : 0;
  JoinHundredthsTime(h.TraceTime, day, hour, minute, second, micro / 10000);
  h.TimeCollect = double(hour) * 3600 + double(minute) * 60 + second + double(micro) / 1e6;
}

// The coordinate scale of a trace, after the options that replace it.
double CoordinateScale(const TraceItems& t) {
  double scale = ScaleOf(t.v[21]);
  if (Import.CoordSecInDegree) scale /= 3600;
  if (Import.IgnoreCoordinateScaler) scale = EditScale(Import.MinMarkerEdit);
  return scale;
}

void SetSegyCoordinates(const TraceItems& t, double elevationScale, bool unscaledOffset, TTraceHeaderRecord& h) {
  const auto& v = t.v;
  const double scale = CoordinateScale(t);
  if (Import.IgnoreCoordinateScaler) elevationScale = EditScale(Import.MaxMarkerEdit);
  h.ShotX = double(v[22]) * scale;
  h.ShotY = double(v[23]) * scale;
  h.ShotZ = double(v[14]) * elevationScale;
  h.ReceiverZ = double(v[13]) * elevationScale;
  if (h.ShotZ == 0 && h.ReceiverZ == 0) {
    h.ShotZ = double(v[17]) * elevationScale;
    h.ReceiverZ = double(v[16]) * elevationScale;
  }
  if (h.ReceiverZ == 0 && h.ShotZ != 0) h.ReceiverZ = h.ShotZ;
  const bool group = !Import.SEGYIgnoreGroupCoord;
  h.ReceiverX = double(group ? v[24] : v[22]) * scale;
  h.ReceiverY = double(group ? v[25] : v[23]) * scale;
  h.Distance = double(v[12]) * (unscaledOffset ? 1.0 : scale);
}

// Whether the offset field of the file's traces follows the standard, which
// applies no scalar to it, rather than this program's files, which store it
// under the coordinate scalar: true when, in the first traces whose scalar
// makes a difference, the offset as it stands is the distance of the trace's
// own source and group coordinates every time and the scaled one is not.
// Traces without coordinates say nothing; a single trace that does not fit
// keeps the scaled reading.
class OffsetConvention {
 public:
  void Take(const TraceItems& t) {
    const auto& v = t.v;
    const double scale = CoordinateScale(t);
    const bool group = !Import.SEGYIgnoreGroupCoord;
    const double dx = double((group ? v[24] : v[22]) - v[22]) * scale;
    const double dy = double((group ? v[25] : v[23]) - v[23]) * scale;
    const double apart = std::hypot(dx, dy);
    const double raw = std::fabs(double(v[12])), scaled = raw * std::fabs(scale);
    if (!(apart > 0) || raw == scaled) return;
    // Half a unit of the stored integers, and a little for rounded coordinates.
    const double tolerance = 0.5 + 1e-3 * apart;
    const bool rawFits = std::fabs(raw - apart) <= tolerance;
    const bool scaledFits = std::fabs(scaled - apart) <= tolerance;
    if (rawFits && !scaledFits) ++standard_;
    else ++other_;
  }
  bool Unscaled() const { return standard_ > 0 && other_ == 0; }

 private:
  int32_t standard_ = 0, other_ = 0;
};

void SetPrismCoordinates(const TraceItems& t, double scale, TTraceHeaderRecord& h) {
  const auto& v = t.v;
  h.ShotX = double(v[22]) * scale;
  h.ShotY = double(v[23]) * scale;
  h.ReceiverX = double(v[24]) * scale;
  h.ReceiverY = double(v[25]) * scale;
  if (Import.ReadTraceHeader) {
    h.ShotX = t.prismX;
    h.ShotY = t.prismY;
  }
  if (v[26] == 2) {
    DegMinToDegrees(h.ShotX, h.ShotX);
    DegMinToDegrees(h.ShotY, h.ShotY);
  }
  h.ShotZ = t.prismElevation;
  h.ReceiverZ = h.ShotZ;
  h.Distance = double(v[12]) * scale;
  if (Import.ReadMarkerEvent) {
    h.Distance = h.ReceiverX;
    h.ReceiverX = h.ShotX;
    h.ReceiverY = h.ShotY;
  }
}

// Item 39 (samples of the trace) of the trace header at Position; -1 when
// the file ends before it.
int32_t TraceSampleCountAt(RecordFile& File, int64_t Position, int64_t Size) {
  uint8_t b[2];
  if (Position < 0 || Position + kSegyTraceHeaderBytes > Size || !File.SeekBytes(Position + 114) ||
      !File.ReadBlock(b, 2))
    return -1;
  return WordFromBytes(b, Import.ImportSwapHeader);
}

// Behind a trace: bytes too few for the next one whole are not a trace. They
// are told (unless the opening told them) and the input ends.
void SkipPartialTrace(TImportConversion& C, TSegyTraceState& S) {
  const int64_t at = C.Input.PositionBytes(), left = C.InputSize - at;
  const int64_t width = SampleBytes(S.SampleFormat);
  // Far from the end any trace a header can state fits.
  if (left <= 0 || left >= kSegyTraceHeaderBytes + 65535 * width) return;
  int64_t samples = C.FileSamples;
  if (left >= kSegyTraceHeaderBytes && S.TraceCounts && Import.ReadTraceHeader) {
    const int32_t stated = TraceSampleCountAt(C.Input, at, C.InputSize);
    if (stated >= 0) samples = stated;
    C.Input.SeekBytes(at);
  }
  if (left >= kSegyTraceHeaderBytes + std::max<int64_t>(samples, 0) * width) return;
  // Not told while the opening reads a trace ahead.
  if (!S.RemainderTold && C.FileTraceCounter >= 1) {
    TellBytesNotImported(C, left, C.FileTraceCounter);
    S.RemainderTold = true;
  }
  C.Input.SeekBytes(C.InputSize);
}

bool ReadTrace(TImportConversion& C, TSegyTraceState& S, bool HeaderPass, bool prism) {
  uint8_t header[kSegyTraceHeaderBytes];
  if (!C.Input.ReadBlock(header, kSegyTraceHeaderBytes)) return false;
  TraceItems t;
  ParseItems(header, prism, t);
  const auto& v = t.v;
  ProfileState& p = Profile;
  const double unit = SegyTimeUnitFactor();
  const int32_t n = C.TraceCounter;
  if (n == 1 || HeaderPass) {
    if (C.FileSamples < 1 && v[39] > 0)
      C.FileSamples = int32_t(v[39]);
    else if (S.TraceCounts && Import.ReadTraceHeader && v[39] >= 0)
      C.FileSamples = int32_t(v[39]);
    if (p.TimeIncrement <= 0 && v[40] > 0) {
      p.TimeIncrement = float(double(v[40]) * 0.001 * unit);
      p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
    }
    if (Import.ReadStartTimeBoolean) p.StartTime = prism ? -double(v[36]) * 0.001 * unit : double(v[36]) * unit;
  } else if (S.TraceCounts && Import.ReadTraceHeader && v[39] >= 0) {
    C.FileSamples = int32_t(v[39]);
  }
  if (HeaderPass) return true;
  if (!ReadSamples(C, S, prism)) return false;

  TTraceRecordWithSamples& h = CurrentTraceHeader;
  h.TraceNumber = n;
  h.SampleCount = p.NumberOfSamples;
  if (std::llabs(v[3]) < 32000) h.FieldRecordNumber = int32_t(v[3]);
  const int64_t ensemble = p.ProfileDataType == 2 ? v[3] : prism ? 0 : v[73];
  if (std::llabs(ensemble) < 32000) h.EnsembleNumber = int32_t(ensemble);
  h.ExtraValue = int32_t(v[4]);
  SetTimeOfDay(t, h);
  h.TimeDelay = float(double(v[36]) * unit);
  if (!prism && Import.ReadStartTimeBoolean && h.TimeDelay < p.StartTime) p.StartTime = h.TimeDelay;

  if (prism)
    SetPrismCoordinates(t, ScaleOf(v[21]), h);
  else
    SetSegyCoordinates(t, ScaleOf(v[20]), S.UnscaledOffsets, h);
  h.CMPX = (h.ShotX + h.ReceiverX) / 2;
  h.CMPY = (h.ShotY + h.ReceiverY) / 2;

  if (prism) {
    if (v[95] != 0) h.Marker = int16_t(std::llabs(v[96]));
  } else if (v[75] != 0 && v[75] != S.LastMarkerEvent && Import.ReadMarkerEvent) {
    std::string text = FormatInt(v[75]);
    int32_t code = 0;
    AppendCommentMarkers(text, code, "");
    h.Marker = int16_t(code);
    S.LastMarkerEvent = int32_t(v[75]);
  }

  if (Import.ReadCoordinates) {
    if (n == 1) {
      S.RunningDistance = 0;
      h.Distance = 0;
    } else {
      S.RunningDistance += std::hypot(h.ReceiverX - S.PreviousReceiverX, h.ReceiverY - S.PreviousReceiverY);
      if (S.RunningDistance > 0) {
        p.TraceIncrement = float(S.RunningDistance / double(n - 1));
        Import.ImportTraceIncrementMissing = false;
      }
      h.Distance = S.RunningDistance;
    }
    S.PreviousReceiverX = h.ReceiverX;
    S.PreviousReceiverY = h.ReceiverY;
  }
  SkipPartialTrace(C, S);
  return true;
}

// Sample format codes of the dialog's list, by item.
constexpr std::array<int32_t, 6> kListFormats = {1, 2, 3, 4, 5, 8};

// Whether the trace headers' counts walk the file from Start: each leads to
// the next header, and the walk ends at the file's end, or within a last
// trace behind headers that all state one count.
bool TraceCountsWalkTheFile(RecordFile& File, int64_t Start, int64_t Size, int64_t Width) {
  int64_t at = Start;
  int32_t first = -1;
  bool same = true;
  while (at + kSegyTraceHeaderBytes <= Size) {
    const int32_t count = TraceSampleCountAt(File, at, Size);
    if (count < 0) return false;
    if (first < 0) first = count;
    same = same && count == first;
    at += kSegyTraceHeaderBytes + int64_t(count) * Width;
  }
  return at == Size || same;
}

class SegyReader : public ImportFormatReader {
 public:
  explicit SegyReader(bool prism) : prism_(prism) {}

  TInputOpening OpenInput(TImportConversion& C) override {
    const std::string& name = Import.ImportInputFileName;
    if (!C.Input.Open(name, 1, RecordFileMode::Read)) {
      ShowErrorAbort("error during assigning import file " + ShownName(name));
      return TInputOpening::CannotOpen;
    }
    C.InputSize = C.Input.SizeBytes();
    state_ = {};
    C.FileSamples = 0;
    textIncrement_ = false;
    if (Import.ReadFileHeader) {
      bool error = false;
      int32_t format = 0, count = 0;
      std::string lastLine;
      ReadSegyFileHeaders(C.Input, error, format, count, lastLine, textIncrement_);
      if (error) return TInputOpening::Failed;
      state_.SampleFormat = format;
      C.FileSamples = count;
      if (RefuseUnknownFormat()) return TInputOpening::Failed;
      if (!TakeSampleCountOfTheTraces(C) && Import.ReadTraceHeader) CheckTraceSampleCounts(C);
    } else {
      const size_t item = size_t(std::clamp(Import.SEGYDataFormat, 0, int32_t(kListFormats.size()) - 1));
      state_.SampleFormat = prism_ ? 3 : kListFormats[item];
      if (RefuseUnknownFormat()) return TInputOpening::Failed;
      if (Import.ImportCombineMode == "combine lines/shots" && C.FileIndex >= 2) {
        Profile.StartTime = firstStartTime_;
        Read(C, false);
      } else {
        Read(C, true);
        firstStartTime_ = Profile.StartTime;
      }
      C.Input.SeekBytes(0);
    }
    if (!prism_) state_.UnscaledOffsets = ScanOffsetConvention(C);
    Profile.NumberOfSamples = uint16_t(std::clamp(C.FileSamples, 0, kMaxSamples));
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override {
    if (!Read(C, false)) return false;
    const TTraceRecordWithSamples& h = CurrentTraceHeader;
    if (C.FileTraceCounter == 1) firstDistance_ = h.Distance;
    if (InputExhausted(C)) TakeIncrementFromDistances(C.FileTraceCounter, h.Distance);
    return true;
  }

  TSampleKind SampleKind(const TImportConversion&) override {
    const int32_t code = state_.SampleFormat;
    if (Profile.InputValueScaling != 1) return TSampleKind::Other;
    return code == 8 ? TSampleKind::Int16Layout : code == 3 ? TSampleKind::Int16 : TSampleKind::Other;
  }

 private:
  bool Read(TImportConversion& C, bool headerPass) {
    return prism_ ? ReadSegyPrismTrace(C, state_, headerPass) : ReadSegyTrace(C, state_, headerPass);
  }

  // Samples of a format the readers do not know are not guessed at.
  bool RefuseUnknownFormat() {
    if (IsKnownSegySampleFormat(state_.SampleFormat)) return false;
    ShowErrorAbort(kSegyCheckMessage);
    return true;
  }

  // The offset convention of the file from the headers of its first traces,
  // stepping over their samples as the trace reader does; the input is left
  // where it was.
  bool ScanOffsetConvention(TImportConversion& C) const {
    constexpr int32_t kScannedTraces = 1000;
    const int64_t start = C.Input.PositionBytes(), size = C.InputSize;
    const int64_t width = SampleBytes(state_.SampleFormat);
    int64_t samples = C.FileSamples, at = start;
    OffsetConvention convention;
    uint8_t header[kSegyTraceHeaderBytes];
    for (int32_t k = 1; k <= kScannedTraces && at + kSegyTraceHeaderBytes <= size; ++k) {
      if (!C.Input.SeekBytes(at) || !C.Input.ReadBlock(header, kSegyTraceHeaderBytes)) break;
      TraceItems t;
      ParseItems(header, false, t);
      convention.Take(t);
      const int64_t count = t.v[39];
      if (k == 1 && samples < 1 && count > 0) samples = count;
      else if (state_.TraceCounts && Import.ReadTraceHeader && count >= 0) samples = count;
      at += kSegyTraceHeaderBytes + std::max<int64_t>(samples, 0) * width;
    }
    C.Input.SeekBytes(start);
    return convention.Unscaled();
  }

  // The file header's sample count against the trace headers': where traces
  // of the file header's count leave bytes over, while every trace header
  // states one other count by which they follow one another through the
  // file, the file header is wrong and the trace headers' count is read, in
  // both settings of "read traceheader". Told once, in one box with the
  // bytes behind the last whole trace. A count the dialog gives is kept.
  bool TakeSampleCountOfTheTraces(TImportConversion& C) {
    if (Import.ManualSampleNumber || Import.UseSweepLengthInsteadSampleNumber) return false;
    const int64_t start = C.Input.PositionBytes(), size = C.InputSize;
    const int64_t stated = C.FileSamples, width = SampleBytes(state_.SampleFormat);
    const int32_t traced = TraceSampleCountAt(C.Input, start, size);
    bool walked = stated >= 1 && traced >= 1 && traced != stated && traced <= kMaxSamples &&
                  (size - start) % (kSegyTraceHeaderBytes + stated * width) != 0;
    const int64_t traceBytes = kSegyTraceHeaderBytes + int64_t(traced) * width;
    for (int64_t at = start; walked && at + kSegyTraceHeaderBytes <= size; at += traceBytes)
      walked = TraceSampleCountAt(C.Input, at, size) == traced;
    C.Input.SeekBytes(start);
    if (!walked) return false;
    C.FileSamples = traced;
    Profile.NumberOfSamples = uint16_t(traced);
    Profile.TimeRange = float(Profile.NumberOfSamples) * Profile.TimeIncrement;
    std::string text = "samples per trace of the fileheader (" + FormatInt(stated) + ") do not fit " +
                       ShownName(Import.ImportInputFileName) + " - the traceheader value (" + FormatInt(traced) +
                       ") is used";
    const int64_t left = (size - start) % traceBytes;
    if (left != 0) {
      text += "\n" + BytesNotImportedText(left, (size - start) / traceBytes);
      state_.RemainderTold = true;
    }
    TellReadAsTheFileHoldsIt(C, text);
    return true;
  }

  // The trace headers' sample counts against the file header's: where the
  // first or the last of the traces of the file header's count says
  // otherwise, and those traces fill the file (up to less than a trace
  // behind them) while the trace headers' counts do not walk it, those
  // counts cannot be right and the file header's count is used for every
  // trace. Said once per run, and in the report for every file, together
  // with the bytes behind the last whole trace.
  void CheckTraceSampleCounts(TImportConversion& C) {
    const int64_t start = C.Input.PositionBytes(), size = C.InputSize;
    const int64_t count = C.FileSamples;
    if (count < 1) return;
    const int64_t width = SampleBytes(state_.SampleFormat);
    const int64_t traceBytes = kSegyTraceHeaderBytes + count * width;
    const int64_t data = size - start;
    if (data < traceBytes) return;
    const int64_t whole = data / traceBytes, left = data % traceBytes;
    const int32_t first = TraceSampleCountAt(C.Input, start, size);
    const int32_t last = TraceSampleCountAt(C.Input, start + (whole - 1) * traceBytes, size);
    const int32_t differing = first != count ? first : last != count ? last : -1;
    const bool headersFit = differing < 0 || (left != 0 && TraceCountsWalkTheFile(C.Input, start, size, width));
    C.Input.SeekBytes(start);
    if (headersFit) return;
    state_.TraceCounts = false;
    const std::string text = "samples per trace of the traceheaders (" + FormatInt(differing) +
                             ") do not fit the file - the fileheader value (" + FormatInt(count) + ") is used";
    if (C.Report) C.Report->WriteLine("  " + text, kImportReportWidth);
    std::string shown = countsTold_ ? "" : text;
    countsTold_ = true;
    if (left != 0) {
      // The samples of this count are the profile's; one box says both.
      Profile.NumberOfSamples = uint16_t(std::min<int64_t>(count, kMaxSamples));
      const std::string rest = BytesNotImportedText(left, whole);
      if (C.Report) C.Report->WriteLine("  " + rest, kImportReportWidth);
      shown += (shown.empty() ? "" : "\n") + rest;
      state_.RemainderTold = true;
    }
    if (!shown.empty()) ShowWarning(shown);
  }

  // With "read traceincr." and no trace interval in the text header, the
  // distances of the first and the last trace give the trace increment and
  // the line's range, so that the profile is placed where its traces are.
  void TakeIncrementFromDistances(int32_t Traces, double LastDistance) {
    if (!Import.ReadTraceInc || textIncrement_ || Traces < 2) return;
    const double increment = (LastDistance - firstDistance_) / double(Traces - 1);
    if (!(increment > 0 && increment < 100000)) return;
    Profile.TraceIncrement = float(increment);
    Import.ImportTraceIncrementMissing = false;
    SetProfileDirectionRange(firstDistance_, LastDistance);
  }

  bool prism_;
  TSegyTraceState state_;
  double firstStartTime_ = 0;
  bool textIncrement_ = false;
  double firstDistance_ = 0;
  bool countsTold_ = false;
};

}  // namespace

bool ReadSegyTrace(TImportConversion& C, TSegyTraceState& S, bool HeaderPass) {
  return ReadTrace(C, S, HeaderPass, false);
}

bool ReadSegyPrismTrace(TImportConversion& C, TSegyTraceState& S, bool HeaderPass) {
  return ReadTrace(C, S, HeaderPass, true);
}

std::unique_ptr<ImportFormatReader> MakeSegyReader() { return std::make_unique<SegyReader>(false); }
std::unique_ptr<ImportFormatReader> MakeSegyPrismReader() { return std::make_unique<SegyReader>(true); }
