/*
 * Loads a 3D file, either a trace file with its header or DuroRev3O points, into a cube of 16-bit
 * cells. Read3DDataIntoRam reads the header, finds the lines, settles sizes against the other file
 * and the limits, allocates the cube and fills it, then applies the options that need the whole
 * cube. Profile, Volume3D, Cut3D and the trace buffers are shared state that the steps change on
 * the way, so their order counts. Float files are read on a few threads where each trace has its
 * own column and are otherwise read trace by trace. Cell indices start at 1; index 0 of each axis
 * is a spare.
 */
#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

#include "volume3d/data/CubeLoader.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "geometry/ParallelChunks.h"
#include "platform/LargePages.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/ProjectionFilter3D.h"
#include "processing/SpectraAttributes.h"
#include "state/CubeViewState.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/QueryResults.h"
#include "state/TraceBuffers.h"
#include "volume3d/data/CutTables.h"
#include "volume3d/display/CutFilters.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/display/CutLabels.h"

namespace {

Cube3DLoadServices g_defaultServices;
// The services in use when set; null means g_defaultServices. The pointer is not owned here, so
// whoever sets it must keep the object alive for as long as it is set.
Cube3DLoadServices* g_services = nullptr;

// Only the first character counts and its case does not, so "x" and "X" name the same axis. An
// empty name gives a null character, which lets two empty names compare as the same axis in
// SameAxis.
char AxisLetter(const std::string& axis) {
  return axis.empty() ? '\0' : char(std::toupper(static_cast<unsigned char>(axis[0])));
}

// The direction letters of a profile read as a 3D file: a "Z" axis becomes
// the one of X and Y the other axis does not name.
void NormaliseAxisLetters() {
  std::string& dir = Profile.ProfileDirectionAxis;
  std::string& con = Profile.ProfileConstantAxis;
  // With direction "Z" and constant "Y" the direction becomes "X"; with direction "Y" and constant
  // "Z" the constant becomes "X". The rest of the load knows lines along x or along y and nothing
  // else, so a Z has to be gone before CubeLinesAlongX is asked.
  if (AxisLetter(dir) == 'Z') {
    dir = AxisLetter(con) == 'Y' ? "X" : "Y";
  } else if (AxisLetter(con) == 'Z') {
    con = AxisLetter(dir) == 'Y' ? "X" : "Y";
  }
}

bool SameAxis(const std::string& a, const std::string& b) { return AxisLetter(a) == AxisLetter(b); }

// Numbers of one text line, separated by blanks or tabs; an unreadable
// token counts as 0.
std::vector<double> NumbersOfLine(const std::string& line) {
  std::vector<double> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) {
      double v = 0;
      // The 0 for an unreadable token keeps the later numbers at their index, which the callers
      // rely on: "1 abc 3" gives 1, 0, 3.
      if (!TryParseReal(std::string_view(line).substr(i, j - i), v)) v = 0;
      out.push_back(v);
    }
    i = j;
  }
  return out;
}

// Carriage returns at the end are cut too, since getline leaves them in lines of files with DOS
// line ends; a code "2" followed by one would otherwise not be recognised.
std::string TrimmedLine(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  return s.substr(b);
}

// The DuroRev3O description file.
struct TDuroDescription {
  bool Scattered = false;
  std::string DataFileName;
  double XStart = 0, XEnd = 0, YStart = 0, YEnd = 0, ZTop = 0;
  int32_t NX = 0, NY = 0, NZ = 0;
  double XIncrement = 0, YIncrement = 0, ZIncrement = 0;
};

// Reads the five lines; the data name resolves beside the description file
// unless it is absolute. False when the file or a size is unusable.
bool ReadDuroDescription(const std::string& hdName, TDuroDescription& d) {
  std::ifstream in(FromStoredName(hdName));
  if (!in) return false;
  std::string lines[5];
  for (auto& line : lines) {
    if (!std::getline(in, line)) return false;
  }
  // The first line tells the kind of data: "2" and "3" are scattered points, anything else is
  // taken as a regular grid. The second line names the data file, the third holds x start, x end,
  // y start, y end and the top in z, the fourth the three point counts and the fifth the three
  // increments. Extra numbers in a line are ignored.
  const std::string code = TrimmedLine(lines[0]);
  d.Scattered = code == "2" || code == "3";
  d.DataFileName = TrimmedLine(lines[1]);
  if (d.DataFileName.empty()) return false;
  const std::filesystem::path dataPath = FromStoredName(d.DataFileName);
  if (dataPath.is_relative()) {
    d.DataFileName = (FromStoredName(hdName).parent_path() / dataPath).string();
  }
  const auto l3 = NumbersOfLine(lines[2]);
  const auto l4 = NumbersOfLine(lines[3]);
  const auto l5 = NumbersOfLine(lines[4]);
  if (l3.size() < 5 || l4.size() < 3 || l5.size() < 3) return false;
  d.XStart = l3[0];
  d.XEnd = l3[1];
  d.YStart = l3[2];
  d.YEnd = l3[3];
  d.ZTop = l3[4];
  for (int k = 0; k < 3; ++k) {
    // Written as a negated range test so that NaN fails it as well. It must stand before the
    // conversions to int32_t below, which are undefined for values out of range.
    if (!(l4[size_t(k)] >= 1 && l4[size_t(k)] <= double(kMaxTracesPerConversion))) return false;
  }
  d.NX = int32_t(l4[0]);
  d.NY = int32_t(l4[1]);
  d.NZ = int32_t(l4[2]);
  // NX times NY becomes the number of traces and is formed in 64 bits, since two counts that pass
  // on their own can overflow 32 bits when multiplied.
  if (d.NZ > kMaxSamples || int64_t(d.NX) * d.NY > kMaxTracesPerConversion) return false;
  d.XIncrement = l5[0];
  d.YIncrement = l5[1];
  d.ZIncrement = l5[2];
  return true;
}

// The points of a DuroRev3O data file: x, y, z, value per line.
struct TDuroPoints {
  std::vector<float> X, Y, Z, Value;
};

bool ReadDuroPoints(const std::string& name, int64_t count, bool scattered, TDuroPoints& p) {
  std::ifstream in(FromStoredName(name));
  if (!in) return false;
  // For a grid the position follows from the order of the lines, so the three coordinates are
  // dropped and only the fourth number is kept. Scattered points keep all four.
  p.Value.assign(size_t(count), 0.0f);
  if (scattered) {
    p.X.assign(size_t(count), 0.0f);
    p.Y.assign(size_t(count), 0.0f);
    p.Z.assign(size_t(count), 0.0f);
  }
  std::string line;
  // Holds the numbers of the line read last, which is how a scattered file that ends early repeats
  // its last point. A line with fewer than four numbers, an empty one too, has its missing numbers
  // taken as 0.
  double last[4] = {0, 0, 0, 0};
  for (int64_t i = 0; i < count; ++i) {
    if (std::getline(in, line)) {
      const auto v = NumbersOfLine(line);
      for (size_t k = 0; k < 4; ++k) last[k] = k < v.size() ? v[k] : 0.0;
    } else if (!scattered) {
      // Grid points missing at the end count as 0; scattered ones repeat.
      last[3] = 0;
    }
    p.Value[size_t(i)] = float(last[3]);
    if (scattered) {
      p.X[size_t(i)] = float(last[0]);
      p.Y[size_t(i)] = float(last[1]);
      p.Z[size_t(i)] = float(last[2]);
    }
  }
  return true;
}

// Inverse-distance mean over all points at one node; a point on the node
// gives its value alone.
float ScatteredNodeValue(const TDuroPoints& p, double x, double y, double z) {
  // The weight is 1 / (|dx|^3 + |dy|^3 + |dz|^3), so near points dominate strongly. Two points at
  // distances 1 and 2 along x with values 10 and 28 have weights 1 and 0.125 and give 13.5 / 1.125
  // = 12. The test for d == 0 has to come before the division. Each node visits all points, so the
  // time grows with nodes times points.
  double sumW = 0, sumWV = 0;
  const size_t n = p.Value.size();
  for (size_t q = 0; q < n; ++q) {
    const double dx = std::fabs(double(p.X[q]) - x), dy = std::fabs(double(p.Y[q]) - y),
                 dz = std::fabs(double(p.Z[q]) - z);
    const double d = dx * dx * dx + dy * dy * dy + dz * dz * dz;
    if (d == 0) return p.Value[q];
    const double w = 1.0 / d;
    sumW += w;
    sumWV += w * double(p.Value[q]);
  }
  return sumW != 0 ? float(sumWV / sumW) : 0.0f;
}

std::string FinishedText(int32_t p) { return std::to_string(p) + " % finished"; }

// The header name a DuroRev3O load writes beside its data file.
std::string DuroHeaderName(const std::string& dataName) {
  // Replaces the last three characters without looking for a dot: "grid.xyz" gives "grid.PAR". A
  // name shorter than that has the letters appended.
  if (dataName.size() < 3) return dataName + "PAR";
  return dataName.substr(0, dataName.size() - 3) + "PAR";
}

// What the state held before the load changed it. For a second file these are the values of the
// primary one, which it must match, and to which the state returns when the second file is
// refused.
struct TLoadKeep {
  int32_t PointsX = 0, PointsY = 0, Traces = 0, Samples = 0;
  std::string Direction, Constant;
  double ProfileStart = 0, LinePosition = 0;

  // Compares the lines and points per line as well as the totals, since equal trace counts alone
  // would accept 10 x 20 for 20 x 10. Start coordinates are left out: a second file may be shifted
  // against the primary one.
  bool SameSizesAsNow() const {
    return PointsX == Volume3D.Max3DPointsX && PointsY == Volume3D.Max3DPointsY &&
           Traces == Profile.NumberOfTraces && Samples == int32_t(Profile.NumberOfSamples) &&
           SameAxis(Direction, Profile.ProfileDirectionAxis) && SameAxis(Constant, Profile.ProfileConstantAxis);
  }
  void RestoreSizes() const {
    Volume3D.Max3DPointsX = PointsX;
    Volume3D.Max3DPointsY = PointsY;
    Profile.NumberOfTraces = Traces;
    Profile.NumberOfSamples = uint16_t(Samples);
    Profile.ProfileDirectionAxis = Direction;
    Profile.ProfileConstantAxis = Constant;
  }
};

// The rescale rule: factor := size div 2048 + 1, size := size div factor.
int32_t RescaleDown(int32_t& size) {
  // Sizes up to the limit keep factor 1. With the limit of 2048, 5000 points give factor 5000 /
  // 2048 + 1 = 3 and size 1666. The division rounds down, so the remaining points 4999 and 5000
  // fall on position 1667 and get no cell.
  if (size <= kMax3DPointsPerDirection) return 1;
  const int32_t factor = size / kMax3DPointsPerDirection + 1;
  size /= factor;
  return factor;
}

void RescaleAll() {
  // A copy, because RescaleDown changes an int32_t and the header field is 16 bits wide. The
  // increments grow by the same factors as the counts shrink, which keeps the coordinates of the
  // cube right. Max3DPointsX counts traces in a line and thus goes with the trace increment,
  // whichever way the lines run.
  int32_t samples = Profile.NumberOfSamples;
  Volume3D.RescaleFactorZ = RescaleDown(samples);
  Profile.NumberOfSamples = uint16_t(samples);
  Profile.TimeIncrement *= float(Volume3D.RescaleFactorZ);
  Volume3D.RescaleFactorX = RescaleDown(Volume3D.Max3DPointsX);
  Profile.TraceIncrement *= float(Volume3D.RescaleFactorX);
  Volume3D.RescaleFactorY = RescaleDown(Volume3D.Max3DPointsY);
  Profile.LineIncrement *= float(Volume3D.RescaleFactorY);
}

// Eight floats, eight 32-bit integers and eight 16-bit cells. The first two have the same size, so
// a comparison of floats gives an integer mask that can be combined with the bit tests.
typedef float CellF8 __attribute__((vector_size(32)));
typedef int32_t CellI8 __attribute__((vector_size(32)));
typedef int16_t CellS8 __attribute__((vector_size(16)));

// The singles at `from` (native, or as stored in the file when `stored`) as cube cells into
// cells[0..count-1], as the per-sample rule of the load stores them: clipped
// to +-32767, rounded half to even as lrint does, NaN as 0; stored singles
// first read as the trace reader reads them (NaN and infinities as 0, which
// is all that changes a cell). `clipped` := true when a sample is over 32767 in
// magnitude, `allSmall` := false when one is over 10. Eight samples at a time in
// vector registers.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
__attribute__((target_clones("avx2", "default")))
#endif
void SinglesToCells(const uint8_t* from, int32_t count, int16_t* cells, bool stored, bool& clipped, bool& allSmall) {
  // Above 1.5 * 2^23 the float spacing is 1, so adding this rounds to an integer.
  constexpr float kShift = 12582912.0f;
  // The bit pattern of infinity. With the sign bit removed, the patterns of floats order like
  // their magnitudes, and NaNs lie above infinity. One integer comparison thus sorts out NaN, and
  // with the limit lowered by one for stored samples also infinity; for native samples infinity
  // passes and is clipped to 32767.
  constexpr int32_t kInfinityBits = 0x7F800000;
  // Magnitude bits up to this are the values taken (NaN lies above).
  const int32_t kept = stored ? kInfinityBits - 1 : kInfinityBits;
  const CellF8 low = CellF8{} - 32767.0f, high = CellF8{} + 32767.0f, ten = CellF8{} + 10.0f;
  const CellF8 shift = CellF8{} + kShift;
  const CellI8 magnitudeBits = CellI8{} + 0x7FFFFFFF, keptBits = CellI8{} + kept;
  CellI8 over = {}, large = {};
  int32_t k = 0;
  for (; k + 8 <= count; k += 8) {
    CellF8 v;
    CellI8 bits;
    std::memcpy(&v, from + 4 * size_t(k), sizeof v);
    std::memcpy(&bits, from + 4 * size_t(k), sizeof bits);
    const CellI8 magnitude = bits & magnitudeBits;
    const CellI8 keep = magnitude <= keptBits;
    CellF8 a;
    std::memcpy(&a, &magnitude, sizeof a);
    // A lane of the comparison is all ones where it holds, and the mask removes samples that will
    // be stored as 0. The results are gathered over the whole run and looked at once after the
    // loop, which saves a branch per sample.
    over |= (a > high) & keep;
    large |= (a > ten) & keep;
    CellF8 c = v < low ? low : v;
    c = c > high ? high : c;
    // Adding and taking off the shift rounds to a whole number, ties to even: 2.5 becomes 2 and
    // 3.5 becomes 4. This holds because c has been limited before, and because the compiler may
    // not cancel the two operations, so the code must not be built with relaxed floating-point
    // rules.
    c = (c + shift) - shift;
    // A NaN passes through the limiting and rounding above, as comparisons with it are false. It
    // has to be replaced by 0 here, before the conversion to integers, where it would have no
    // defined result.
    c = keep ? c : CellF8{};
    const CellS8 q = __builtin_convertvector(__builtin_convertvector(c, CellI8), CellS8);
    std::memcpy(cells + k, &q, sizeof q);
  }
  bool anyOver = false, anyLarge = false;
  for (int j = 0; j < 8; ++j) {
    anyOver = anyOver || over[j] != 0;
    anyLarge = anyLarge || large[j] != 0;
  }
  // The last count mod 8 samples, one at a time, by the same rules as the vector loop. A change to
  // clipping, rounding or the flags has to be made in both loops, or a cell would depend on its
  // position in the trace.
  for (; k < count; ++k) {
    float v;
    int32_t bits;
    std::memcpy(&v, from + 4 * size_t(k), 4);
    std::memcpy(&bits, from + 4 * size_t(k), 4);
    if ((bits & 0x7FFFFFFF) > kept) {
      cells[k] = 0;
      continue;
    }
    const float a = std::fabs(v);
    anyOver = anyOver || a > 32767.0f;
    anyLarge = anyLarge || a > 10.0f;
    const float c = v < -32767.0f ? -32767.0f : v > 32767.0f ? 32767.0f : v;
    cells[k] = int16_t(int32_t((c + kShift) - kShift));
  }
  // The flags are changed in one direction and otherwise left alone, so a caller can pass the same
  // pair for trace after trace and read the outcome for the whole file at the end.
  if (anyOver) clipped = true;
  if (anyLarge) allSmall = false;
}

// The flags of SinglesToCells for samples that get no cell.
void CellSampleFlags(const uint8_t* from, int32_t count, bool stored, bool& clipped, bool& allSmall) {
  for (int32_t k = 0; k < count; ++k) {
    float v;
    std::memcpy(&v, from + 4 * size_t(k), 4);
    const float a = std::fabs(v);
    // The negated comparison is true for NaN and for infinity, which the trace reader turns to 0
    // and which therefore must not raise a flag. Native samples skip this test: infinity counts as
    // clipped there, and NaN fails both comparisons below.
    if (stored && !(a <= std::numeric_limits<float>::max())) continue;
    if (a > 32767.0f) clipped = true;
    if (a > 10.0f) allSmall = false;
  }
}

// A file's records read by a few threads at once, each into a run buffer of
// its own; IsOpen() is false when the file cannot be opened.
class SharedRecordReader {
 public:
  explicit SharedRecordReader(const std::string& fileName) {
    const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(fileName));
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  SharedRecordReader(const SharedRecordReader&) = delete;
  SharedRecordReader& operator=(const SharedRecordReader&) = delete;
  ~SharedRecordReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }
  // Exactly `bytes` at `offset`; false on an error or a short file.
  bool ReadAt(int64_t offset, uint8_t* buffer, size_t bytes) const {
    size_t done = 0;
    while (done < bytes) {
      // pread takes its offset as an argument and does not move a file position, so several
      // threads can use the one descriptor at once. It may deliver less than asked for, hence the
      // loop. An interrupted call is repeated, while 0 bytes mean the end of the file and count as
      // a failure.
      const ssize_t got = ::pread(fd_, buffer + done, bytes - done, off_t(offset + int64_t(done)));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += size_t(got);
    }
    return true;
  }

 private:
  int fd_ = -1;
};

// Records are read in runs of about this size; from this record size on only
// the headers are read where only they are needed.
constexpr int64_t kRecordRunBytes = 1 << 20;
constexpr int64_t kHeaderOnlyRecordBytes = 8192;

// Threads that read and convert the records of one load; more gain little
// once the memory is busy.
constexpr int kLoadWorkers = 4;

// Records [begin, end) of `stride` bytes in runs of at most kRecordRunBytes
// into `run`, each run handed to Visit(first record, count, bytes);
// `prefix` > 0 reads only that many bytes of each record. False when a
// read failed.
template <class Visit>
bool ReadRecordRuns(const SharedRecordReader& file, int64_t begin, int64_t end, int64_t stride, int64_t prefix,
                    std::vector<uint8_t>& run, Visit visit) {
  // Records of 4096 bytes are read 256 at a time; one larger than the run size is read alone. With
  // a prefix each header needs a read of its own, as the headers lie a whole record apart. The
  // buffer grows but does not shrink and is overwritten by the next run, so visit must not keep
  // the pointer.
  const int64_t perRun = prefix > 0 ? 1 : std::max<int64_t>(1, kRecordRunBytes / stride);
  for (int64_t a = begin; a < end; a += perRun) {
    const int64_t count = std::min(perRun, end - a);
    const size_t bytes = size_t(prefix > 0 ? prefix : count * stride);
    if (run.size() < bytes) run.resize(bytes);
    if (!file.ReadAt(a * stride, run.data(), bytes)) return false;
    visit(a, count, run.data());
  }
  return true;
}

// The ensemble numbers of records 0..count-1 into `ensembles`, as the header
// reader takes them, read on a few threads. False when a read failed.
bool ReadEnsembleNumbers(const SharedRecordReader& file, int64_t count, int64_t stride, int32_t code,
                         std::vector<int32_t>& ensembles) {
  ensembles.assign(size_t(std::max<int64_t>(count, 0)), 0);
  WorkerPool pool(std::min(WorkersFor(ensembles.size()), kLoadWorkers));
  // A buffer per worker, so that the threads share nothing but the file and the result, where each
  // writes the elements of its own records. After a failure, chunks not yet started return at
  // once.
  std::vector<std::vector<uint8_t>> runs(size_t(pool.Workers()));
  std::atomic<bool> failed{false};
  // From 8192 bytes per record on, many small header reads move less data than reading the samples
  // along. For smaller records the prefix is 0 and whole runs are read.
  const int64_t prefix = stride >= kHeaderOnlyRecordBytes ? TraceHeaderBytesFor(code) : 0;
  pool.ForEachChunk(ensembles.size(), [&](size_t begin, size_t end, int worker) {
    if (failed) return;
    TTraceHeaderRecord header;
    const bool read = ReadRecordRuns(file, int64_t(begin), int64_t(end), stride, prefix, runs[size_t(worker)],
                                     [&](int64_t first, int64_t n, const uint8_t* bytes) {
                                       for (int64_t k = 0; k < n; ++k) {
                                         UnpackStoredTraceHeader(bytes + k * stride, code, header);
                                         ensembles[size_t(first + k)] = header.EnsembleNumber;
                                       }
                                     });
    if (!read) failed = true;
  });
  return !failed;
}

// Leaves CurrentTraceHeader and TraceData as reading records 0..count-1 one
// by one leaves them.
void LeaveLastRecordRead(RecordFile& f, int64_t stride, int64_t count, int32_t sampleCount) {
  if (count <= 0) return;
  // Later code may look at the trace buffers, which the threads do not touch, so the last record
  // is read once more in the ordinary way. With no records the buffers stay as they are.
  f.SeekBytes((count - 1) * stride);
  ReadTraceRecord(f, TraceData, sampleCount);
}

// The float records of a file in which every trace has a column of its own.
struct TRecordColumns {
  int64_t Stride = 0;
  int HeaderBytes = 0;
  int32_t Samples = 0;                               // stored samples per record
  const std::vector<int64_t>* LineStarts = nullptr;  // first record of each line
  int64_t Traces = 0;
  bool AlongX = true;
};

// Every cell of the cube: column (i, j), i the trace in its line and j the
// line, from record LineStarts[j - 1] + i - 1 when that line has it, as the
// per-trace rule stores it; every other cell 0. Runs of records are read and
// converted on a few threads, each writing only the columns of its records,
// so the cells and flags do not depend on the split. False when a read
// failed (the cells are then incomplete).
bool CellsFromRecordRuns(TCube3D& cube, const SharedRecordReader& file, const TRecordColumns& r, bool& clipped,
                         bool& allSmall) {
  const size_t size3 = size_t(cube.Size3);
  // Cells begin at index 1, so a column of Size3 entries takes Size3 - 1 samples. A record with
  // more has its surplus checked for the flags further down, and one with fewer is filled up with
  // zeros.
  const int32_t cells = std::min(r.Samples, cube.Size3 - 1);
  const std::vector<int64_t>& starts = *r.LineStarts;
  const int64_t lines = int64_t(starts.size());
  int16_t* const base = cube.Cells.data();
  // i counts along the line and j counts lines. The cube's first index is x, so the two change
  // places when the lines run along y.
  auto columnOf = [&](int64_t i, int64_t j) {
    return base + (r.AlongX ? cube.IndexOf(int32_t(i), int32_t(j), 0) : cube.IndexOf(int32_t(j), int32_t(i), 0));
  };
  WorkerPool pool(std::min(WorkersFor(size_t(r.Traces)), kLoadWorkers));
  std::vector<std::vector<uint8_t>> runs(size_t(pool.Workers()));
  // Flags per worker, merged when the threads are done. They are char and not bool because a
  // vector of bool packs neighbours into one word, which two threads could not write at once.
  std::vector<char> over(runs.size(), 0), large(runs.size(), 0);
  std::atomic<bool> failed{false};
  pool.ForEachChunk(size_t(r.Traces), [&](size_t begin, size_t end, int worker) {
    if (failed) return;
    bool c = false, small = true;
    // Line j (1-based) holds records starts[j - 1] .. starts[j] - 1.
    int64_t j = std::upper_bound(starts.begin(), starts.end(), int64_t(begin)) - starts.begin();
    const bool read = ReadRecordRuns(
        file, int64_t(begin), int64_t(end), r.Stride, 0, runs[size_t(worker)],
        [&](int64_t first, int64_t n, const uint8_t* bytes) {
          for (int64_t k = 0; k < n; ++k) {
            const int64_t h = first + k;
            while (j < lines && starts[size_t(j)] <= h) ++j;
            int16_t* column = columnOf(h - starts[size_t(j - 1)] + 1, j);
            const uint8_t* samples = bytes + k * r.Stride + r.HeaderBytes;
            // The cube was not cleared beforehand for this path, so the spare cell at index 0 and
            // the rest of the column after the samples have to be written here.
            column[0] = 0;
            SinglesToCells(samples, cells, column + 1, true, c, small);
            CellSampleFlags(samples + 4 * size_t(cells), r.Samples - cells, true, c, small);
            std::fill(column + 1 + cells, column + size3, int16_t(0));
          }
        });
    if (!read) failed = true;
    over[size_t(worker)] |= char(c);
    large[size_t(worker)] |= char(!small);
  });
  if (failed) return false;
  // Columns no record reaches: index 0 of both directions and the ends of
  // short lines.
  const size_t size2 = size_t(cube.Size2);
  pool.ForEachChunk(size_t(cube.Size1) * size2, [&](size_t begin, size_t end, int) {
    for (size_t col = begin; col < end; ++col) {
      const int64_t first = int64_t(col / size2), second = int64_t(col % size2);
      const int64_t i = r.AlongX ? first : second, j = r.AlongX ? second : first;
      const bool reached = i >= 1 && j >= 1 && j <= lines &&
                           starts[size_t(j - 1)] + i - 1 < (j < lines ? starts[size_t(j)] : r.Traces);
      if (!reached) std::fill(base + col * size3, base + (col + 1) * size3, int16_t(0));
    }
  });
  for (size_t w = 0; w < over.size(); ++w) {
    clipped = clipped || over[w];
    allSmall = allSmall && !large[w];
  }
  cube.Touch();
  return true;
}

// Applies the slot's load option to trace samples 1..n; false when the
// envelope could not be computed.
bool ApplyLoadOption(int32_t option, FilterArray& trace, int32_t n) {
  // Option 1 takes absolute values and option 2 the envelope; other values leave the trace alone,
  // among them 4, which works on the finished cube.
  if (option == 1) {
    for (int32_t k = 1; k <= n; ++k) trace[size_t(k)] = std::fabs(trace[size_t(k)]);
  } else if (option == 2) {
    int32_t padded = 2;
    NextPowerOfTwo(n, padded);
    // Static, to spare setting up large arrays for each trace, and therefore to be used from one
    // thread at a time. The loader keeps to this: it takes the threaded path with option 0, where
    // this function is not called. Zeroing the input gives the padding up to the power of two.
    static FilterArray in, out;
    std::fill(in.begin(), in.end(), 0.0f);
    std::copy(trace.begin() + 1, trace.begin() + 1 + n, in.begin() + 1);
    bool error = false;
    ComplexTraceAttributes(in, out, padded, error, "envelope", Profile.TimeIncrement * 1000.0f);
    if (error) return false;
    for (int32_t k = 1; k <= n; ++k) {
      float v = out[size_t(k)];
      // An envelope can come out slightly above the largest sample. Up to 34000 it is limited
      // here, so that it does not bring up the clipping warning: 33500 becomes 32767 unnoticed,
      // while 40000 goes on to be clipped and reported.
      if (v > 32767.0f && v < 34000.0f) v = 32767.0f;
      trace[size_t(k)] = v;
    }
  }
  return true;
}

// The slice filters of envelope time slices: every sample plane through the
// cut raster.
void FilterCubePlanes(TCube3D& cube) {
  const TCut3DFilterSwitches& f = Volume3D.LoadFilters;
  EnsureCutGrids();
  // The cut raster serves as work space, one time slice after another, and its sizes stay as set
  // here. The filters run in a fixed order, each on the result of the one before, and the outcome
  // is limited to the range of a cell when it is written back.
  Cut3D.CutColumns = Volume3D.CubeNX;
  Cut3D.CutRows = Volume3D.CubeNY;
  Cut3D.CutCount = Volume3D.CubeNZ;
  for (int32_t kz = 1; kz <= Volume3D.CubeNZ; ++kz) {
    for (int32_t c = 1; c <= Cut3D.CutColumns; ++c)
      for (int32_t r = 1; r <= Cut3D.CutRows; ++r) CutGridAt(c, r) = cube.At(c, r, kz);
    if (f.MedianFilter) FilterCutGrid(0, f.FilterSize);
    if (f.DilationErosionFilter) {
      FilterCutGrid(1, f.FilterSize);
      FilterCutGrid(2, f.FilterSize);
    }
    if (f.SharpenEdges) SharpenOrSquareCutGrid(f.SharpenEdgesStrength == 1 ? 1 : 0);
    for (int32_t c = 1; c <= Cut3D.CutColumns; ++c)
      for (int32_t r = 1; r <= Cut3D.CutRows; ++r) cube.At(c, r, kz) = ClampToCubeCell(CutGridAt(c, r));
  }
}

// Visits cells 1..CubeNX, 1..CubeNY, 1..CubeNZ of the cube.
template <typename Visit>
void ForEachCubeCell(TCube3D& cube, Visit visit) {
  for (int32_t i = 1; i <= Volume3D.CubeNX; ++i)
    for (int32_t j = 1; j <= Volume3D.CubeNY; ++j) {
      int16_t* col = cube.Column(i, j);
      for (int32_t k = 1; k <= Volume3D.CubeNZ; ++k) visit(col[k]);
    }
}

// "square values" over the whole cube; true when a value was limited.
bool SquareCubeValues(TCube3D& cube, double startLargest) {
  double sum = 0, largest = startLargest;
  int64_t count = 0;
  ForEachCubeCell(cube, [&](int16_t& cell) {
    const double a = std::fabs(double(cell));
    sum += a;
    largest = std::max(largest, a);
    ++count;
  });
  // Mean of the absolute values, not of the signed ones, which could cancel to nearly 0. Squares
  // are divided by this mean or by the largest magnitude to bring them back to the range of a
  // cell; a cube of zeros keeps scale 1 and so avoids a division by zero.
  const double mean = count > 0 ? sum / double(count) : 0.0;
  double scale = 1;
  if (Volume3D.LoadFilters.SquareAmplitudesUseMean && mean > 0) {
    scale = 1.0 / mean;
  } else if (largest > 0) {
    scale = 1.0 / largest;
  }
  bool limited = false;
  ForEachCubeCell(cube, [&](int16_t& cell) {
    const double v = cell;
    // The sign of the sample is kept. With a largest value of 1000, -200 becomes -40000 / 1000 =
    // -40. With a mean of 100 it becomes -400, and a sample of 2000 would give 40000, which is
    // limited to 32000 and reported.
    double w = std::nearbyint(v * v * scale * (v >= 0 ? 1.0 : -1.0));
    if (std::fabs(w) > 32000.0) {
      w = w > 0 ? 32000.0 : -32000.0;
      limited = true;
    }
    cell = int16_t(w);
  });
  return limited;
}

}  // namespace

void Load3DLineMemo::ReplaceLine(int index, const std::string& line) {
  // A negative index is ignored, and an index past the end first extends the list with empty
  // lines, so a progress line can be set before the lines above it exist.
  if (index < 0) return;
  if (size_t(index) >= lines.size()) lines.resize(size_t(index) + 1);
  lines[size_t(index)] = line;
}

bool Cube3DLoadServices::ProjectReconstruct3D(const TProjectReconstructRequest& request) {
  // Works on the cube held in Volume3D for the slot and in its own memory, so the result replaces
  // the loaded cells. The cube is marked as changed when the routine reports that it finished.
  TCube3D& cube = request.Slot == 1 ? Volume3D.Cube3DData : Volume3D.Cube3DData2;
  const ProjectReconstructSettings s{request.CellSize, request.Second, request.NominalFrequency, request.Velocity,
                                     request.ThresholdFactor1, request.ThresholdFactor2};
  // Cancel in the status window reaches the routine through the shared flag.
  const bool done =
      ProjectReconstructCube16(cube.Cells, cube.Size1, cube.Size2, cube.Size3, request.LinesAlongY, s, Flags.CancelFlag);
  if (done) cube.Touch();
  return done;
}

Cube3DLoadServices& CurrentCube3DLoadServices() { return g_services ? *g_services : g_defaultServices; }
Cube3DLoadServices* SetCube3DLoadServices(Cube3DLoadServices* services) {
  // The old pointer is returned so that a caller can put its own services in for a while and set
  // the previous ones again later. Passing null goes back to the default ones.
  Cube3DLoadServices* old = g_services;
  g_services = services;
  return old;
}

bool CubeLinesAlongX() {
  // True for direction X with constant Y alone. Any other pair, including Y with X, is handled by
  // the callers as lines along y.
  return AxisLetter(Profile.ProfileDirectionAxis) == 'X' && AxisLetter(Profile.ProfileConstantAxis) == 'Y';
}

void SetCubeGeometryFromHeader() {
  Volume3DState& v = Volume3D;
  // Max3DPointsX is the number of traces in a line and Max3DPointsY the number of lines, which
  // match x and y of the cube just in the first branch. For 20 lines of 100 traces along y the
  // cube is 20 points in x and 100 in y, and with a line increment of 0.5 it ends 19 * 0.5 = 9.5
  // after its x start.
  if (CubeLinesAlongX()) {
    v.CubeXStart = Profile.ProfileStart;
    v.CubeXEnd = v.CubeXStart + double(v.Max3DPointsX - 1) * Profile.TraceIncrement;
    v.CubeYStart = Profile.LinePosition;
    v.CubeYEnd = v.CubeYStart + double(v.Max3DPointsY - 1) * Profile.LineIncrement;
    v.CubeNX = v.Max3DPointsX;
    v.CubeNY = v.Max3DPointsY;
    v.CubeXIncrement = Profile.TraceIncrement;
    v.CubeYIncrement = Profile.LineIncrement;
  } else {
    v.CubeXStart = Profile.LinePosition;
    v.CubeXEnd = v.CubeXStart + double(v.Max3DPointsY - 1) * Profile.LineIncrement;
    v.CubeYStart = Profile.ProfileStart;
    v.CubeYEnd = v.CubeYStart + double(v.Max3DPointsX - 1) * Profile.TraceIncrement;
    v.CubeNX = v.Max3DPointsY;
    v.CubeNY = v.Max3DPointsX;
    v.CubeXIncrement = Profile.LineIncrement;
    v.CubeYIncrement = Profile.TraceIncrement;
  }
  v.CubeZStart = Profile.StartTime;
  v.CubeZEnd = v.CubeZStart + double(int32_t(Profile.NumberOfSamples) - 1) * Profile.TimeIncrement;
  v.CubeNZ = Profile.NumberOfSamples;
  v.CubeZIncrement = Profile.TimeIncrement;
}

uint64_t Cube3DMemoryNeed(int32_t pointsX, int32_t pointsY, int32_t samples) {
  // Two bytes per cell, with the spare index 0 counted on each axis. For 1000 x 500 points and 512
  // samples that is 2 * 1001 * 501 * 513 = 514540026 bytes, shown to the user as 502480 kbyte. The
  // 64-bit factors keep large cubes from overflowing.
  return 2ull * uint64_t(int64_t(pointsX) + 1) * uint64_t(int64_t(pointsY) + 1) * uint64_t(int64_t(samples) + 1);
}

uint64_t Cube3DMemoryLimit() {
  SystemInfo& info = CurrentSystemInfo();
  uint64_t memory = info.totalMemory();
  // Where the process has a memory limit of its own below the machine's memory, that limit counts.
  if (const auto limit = info.memoryLimit()) memory = std::min(memory, *limit);
  return uint64_t(std::nearbyint(0.8 * double(memory)));
}

void Read3DDataIntoRam(TCube3DLoadRequest& Request, TCube3D& Cube, Load3DMemo& Memo, bool& Aborted) {
  Volume3DState& v3 = Volume3D;
  Cube3DLoadServices& services = CurrentCube3DLoadServices();
  const int32_t slot = Request.Slot == 2 ? 2 : 1;
  const int32_t option = v3.Processing3DOptions[size_t(slot - 1)];

  // 1. Start: keep the state of the previous load.
  v3.EqualLineLengths = true;
  bool clipped = false, allSmall = true;
  // Has to be filled before the header is read, since that read overwrites Profile, and before the
  // two point counts are set to 0 below.
  TLoadKeep keep;
  keep.PointsX = v3.Max3DPointsX;
  keep.PointsY = v3.Max3DPointsY;
  keep.Traces = Profile.NumberOfTraces;
  keep.Samples = Profile.NumberOfSamples;
  keep.Direction = Profile.ProfileDirectionAxis;
  keep.Constant = Profile.ProfileConstantAxis;
  keep.ProfileStart = Profile.ProfileStart;
  keep.LinePosition = Profile.LinePosition;
  bool distortionFreeUnchecked = false;
  if (slot == 1) {
    v3.AutoShiftSecondFile = false;
    v3.SecondFileShiftTraces = 0;
    if (v3.Show3DSlices && v3.DistortionFreeChecked) {
      distortionFreeUnchecked = true;
      // The replot flag is down while the box is switched off and up again afterwards; step 19
      // switches the box on in the same way once the cube is there.
      v3.DistortionFreeReplot = false;
      services.SetDistortionFreeChecked(false);
      v3.DistortionFreeReplot = true;
    }
  }
  Aborted = false;

  // 2. Header.
  if (Request.FileName.empty()) {
    ShowErrorOk("no file loaded");
    return;
  }
  // The counts stay 0 if the file turns out to have no traces, and step 19 then takes the cube as
  // not displayable.
  v3.Max3DPointsX = 0;
  v3.Max3DPointsY = 0;
  const bool duro = Request.Kind == 1;
  TDuroDescription duroInfo;
  if (duro) {
    Profile.DataContent = "xyz-data";
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "METER";
    if (Profile.AxisLanguage == 1) {
      Plot.XAxisCaption = "Entfernung [m]";
      Plot.YAxisCaption = "Z-Entfernung [m]";
    } else {
      Plot.XAxisCaption = "distance [m]";
      Plot.YAxisCaption = "Z-distance [m]";
    }
    std::string hdName = Request.FileName;
    StripFileExt(hdName);
    hdName += ".hd";
    if (!ReadDuroDescription(hdName, duroInfo)) {
      ShowErrorOk("error during reading file");
      Aborted = true;
      return;
    }
    // The header written beside the data must not replace the data or the
    // description itself.
    const std::string header = DuroHeaderName(duroInfo.DataFileName);
    if (SameFile(FromStoredName(header), FromStoredName(duroInfo.DataFileName)) ||
        SameFile(FromStoredName(header), FromStoredName(hdName)) || header == duroInfo.DataFileName) {
      ShowErrorOk("error during reading file");
      Aborted = true;
      return;
    }
    Request.FileName = duroInfo.DataFileName;
    Profile.StartX = duroInfo.XStart;
    Profile.EndX = duroInfo.XEnd;
    Profile.StartY = duroInfo.YStart;
    Profile.EndY = duroInfo.YEnd;
    // The top in z is kept apart from the header, whose start time is set to 0. The scattered
    // nodes add it again when their z is computed, so depth in the header counts from the top of
    // the data.
    v3.Cube3DZTop[size_t(slot)] = float(duroInfo.ZTop);
    Profile.TraceIncrement = float(duroInfo.XIncrement);
    Profile.LineIncrement = float(duroInfo.YIncrement);
    Profile.TimeIncrement = float(duroInfo.ZIncrement);
    Profile.StartTime = 0;
    Profile.NumberOfTraces = duroInfo.NX * duroInfo.NY;
    Profile.NumberOfSamples = uint16_t(duroInfo.NZ);
  } else {
    Files.HeaderFileName = HeaderFileNameFromDataName(Request.FileName);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, slot == 1 ? 0 : 1, 0);
    if (Flags.ParameterFileReadError || !CheckOpenedProfile(Request.FileName)) {
      Aborted = true;
      return;
    }
    NormaliseAxisLetters();
  }

  // 3. Cut-direction names.
  if (Profile.DataContent == "FD-Snapshots") {
    services.SetCutDirectionCaptions("Z-line", "Snapshot", "X-line", true, false);
  } else if (Profile.DataContent == "xyz-data") {
    services.SetCutDirectionCaptions("X-Cuts", "Y-Cuts", "Z-Cuts", false, true);
  } else {
    services.SetCutDirectionCaptions("X-Cuts", "Y-Cuts", "Slices", false, false);
  }
  Cut3D.Saved3DXAxisCaption = Plot.XAxisCaption;
  Cut3D.Saved3DYAxisCaption = Plot.YAxisCaption;
  Set3DAxisCaptions();

  // 4. Status.
  Memo.Clear();
  Memo.Add("reading 3D-data");
  Memo.Add("0 % finished");
  v3.Cube3DValueFactor[size_t(slot)] = 1.0f;
  v3.Cube3DMeanValue[size_t(slot)] = 0;
  Memo.ReplaceLine(1, "reading min./max.values");

  // The sample count as stored in the file. Rescaling may lower Profile.NumberOfSamples later, but
  // the records can be read just with the original count.
  const int32_t fileSamples = Profile.NumberOfSamples;
  TDuroPoints points;
  double duroUpper = 0;
  RecordFile traceFile;
  // The file read on a few threads in both passes, the first record of each
  // line and the longest line the counting pass found.
  std::unique_ptr<SharedRecordReader> shared;
  int64_t recordStride = 0;
  std::vector<int64_t> lineStarts;
  int32_t longestLine = 0;
  if (duro) {
    // 5. Min/max pass over the points.
    v3.Max3DPointsX = duroInfo.NX;
    v3.Max3DPointsY = duroInfo.NY;
    const int64_t count = int64_t(duroInfo.NX) * duroInfo.NY * duroInfo.NZ;
    if (!ReadDuroPoints(Request.FileName, count, duroInfo.Scattered, points)) {
      ShowErrorOk("error during reading file");
      Aborted = true;
      return;
    }
    double largestAbs = 0, largest = points.Value.empty() ? 0 : points.Value[0], smallest = largest, sum = 0;
    for (float value : points.Value) {
      largestAbs = std::max(largestAbs, std::fabs(double(value)));
      largest = std::max(largest, double(value));
      smallest = std::min(smallest, double(value));
      sum += value;
    }
    const double mean = count > 0 ? sum / double(count) : 0.0;
    double upper = largest + 0.1 * largest, lower = smallest - 0.1 * smallest;
    // Cells are whole numbers, so small values would lose nearly all their resolution. If the
    // largest magnitude is below 10, the data are multiplied by 1000: 0.5 is stored as 500. The
    // factor is kept per slot, and mean and limits are scaled along with it.
    const float factor = largestAbs >= 10 ? 1.0f : 1000.0f;
    v3.Cube3DValueFactor[size_t(slot)] = factor;
    upper *= factor;
    lower *= factor;
    v3.Cube3DMeanValue[size_t(slot)] = float(mean * factor);
    // Equal limits, as with data that are 0 throughout, would lead to a division by zero; the plot
    // settings then stay as they were.
    if (upper > lower) {
      Plot.AmplitudeZeroLevel = float((lower + upper) / 2);
      Plot.PlotScale = float(4096.0 / (upper - lower));
    }
    duroUpper = upper;
    Files.HeaderFileName = DuroHeaderName(Request.FileName);
    Files.OutputHeaderFileName = Files.HeaderFileName;
    // The values set above are written as a header file and read back, so that from here on the
    // load stands on a header like that of a trace file.
    WriteParameterFile(false);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 0, 0);
    if (Flags.ParameterFileReadError) {
      Aborted = true;
      return;
    }
  } else {
    // 6. Counting pass: lines are runs of equal ensemble numbers.
    if (Profile.LineIncrement == 0) {
      Profile.LineIncrement = Profile.TraceIncrement;
      // The increment alone changes; the rest of the header stays as it is.
      WriteHeaderLineIncrement(Files.HeaderFileName, Profile.LineIncrement);
      ShowWarning("attention - profile increment = 0 - was set to traceincrement");
    }
    int32_t recordSize = 0;
    TraceRecordSize(recordSize);
    if (!traceFile.Open(Request.FileName, recordSize, RecordFileMode::Read) ||
        MissingTraceRecords(traceFile, Profile.NumberOfTraces) > 0) {
      ShowErrorOk("error during reading file");
      traceFile.Close();
      Aborted = true;
      return;
    }
    recordStride = recordSize;
    int32_t lines = 1, inLine = 1, longest = 0;
    // Starts at the largest value so that the first finished line sets it. A line is closed when
    // the next one begins, which means the last line is still missing after the pass and is added
    // below.
    int32_t shortest = INT32_MAX;
    int32_t previous = 0;
    lineStarts.assign(1, 0);
    // Ensemble numbers 1, 1, 1, 2, 2 give two lines starting at records 0 and 3, the longest with
    // 3 traces and the shortest with 2, so the lines are not of equal length. What counts is the
    // change from one record to the next: a number that comes back later starts a new line.
    auto visit = [&](int64_t i, int32_t ensemble) {
      if (i > 0) {
        if (ensemble == previous) {
          ++inLine;
        } else {
          shortest = std::min(shortest, inLine);
          inLine = 1;
          ++lines;
          lineStarts.push_back(i);
        }
      }
      longest = std::max(longest, inLine);
      previous = ensemble;
    };
    shared = std::make_unique<SharedRecordReader>(Request.FileName);
    std::vector<int32_t> ensembles;
    if (shared->IsOpen() &&
        ReadEnsembleNumbers(*shared, Profile.NumberOfTraces, recordSize, Profile.DataFormatCode, ensembles)) {
      for (size_t i = 0; i < ensembles.size(); ++i) visit(int64_t(i), ensembles[i]);
      LeaveLastRecordRead(traceFile, recordSize, Profile.NumberOfTraces, Profile.NumberOfSamples);
    } else {
      // Without the threaded reader the headers are scanned one by one. The empty pointer also
      // keeps the second pass off the threads, as cellsOnThreads asks for it.
      shared.reset();
      ScanTraceHeaders(traceFile, Profile.NumberOfTraces, Profile.NumberOfSamples,
                       [&](int64_t i) { visit(i, CurrentTraceHeader.EnsembleNumber); });
    }
    shortest = std::min(shortest, inLine);
    longestLine = longest;
    if (Profile.NumberOfTraces > 0) {
      v3.Max3DPointsX = longest;
      v3.Max3DPointsY = lines;
      v3.EqualLineLengths = shortest == longest;
    }
  }

  // 7. Next part of subdivided lines.
  if (Request.KeepSubdivision && v3.SubdivideRequested) {
    // 5000 traces per line give 5000 / 2048 + 1 = 3 parts of 1666. The same rule is used when the
    // user first chooses to subdivide, so that the parts fit together.
    v3.SubdivisionCount = v3.Max3DPointsX / kMax3DPointsPerDirection + 1;
    v3.Max3DPointsX /= v3.SubdivisionCount;
  }

  // 8. Second-file rules.
  if (slot == 2) {
    // The second file is reduced by the rule applied to the primary one before the two are
    // compared; otherwise a file of the same original size would be refused.
    if (v3.RescaleRequested) {
      RescaleAll();
    } else if (v3.SubdivideRequested && !Request.KeepSubdivision) {
      v3.Max3DPointsX /= std::max(1, v3.SubdivisionCount);
    }
    const bool sameSizes = keep.SameSizesAsNow();
    bool taken = false;
    if (sameSizes) {
      v3.SecondFileStartOffset = Profile.ProfileStart - keep.ProfileStart;
      // The difference of the start coordinates in whole traces: 1.0 at a trace increment of 0.25
      // is a shift of 4. A trace increment of 0 gives no shift in place of a division by zero.
      v3.SecondFileShiftTraces =
          Profile.TraceIncrement != 0 ? RoundToInt(v3.SecondFileStartOffset / Profile.TraceIncrement) : 0;
      if (std::fabs(v3.SecondFileStartOffset) > 0.01 && !v3.AutoShiftSecondFile) {
        if (AskYesNo("the start coordinate in profile direction for the secondary file differs from the start "
                     "coordinates of the primary file - enable automatic shifting?"))
          v3.AutoShiftSecondFile = true;
      }
    } else if (!SameAxis(Profile.ProfileDirectionAxis, keep.Direction) && Profile.NumberOfTraces == keep.Traces &&
               v3.Max3DPointsX == keep.PointsY && v3.Max3DPointsY == keep.PointsX) {
      ShowErrorOk("crossing orientation not allowed - use option flipXYsorting 3D-file under analyse for one of "
                  "the 3D-files");
    } else if (int32_t(Profile.NumberOfSamples) == keep.Samples) {
      ShowInformation("second line must have the same number of traces and samples in all directions");
      std::string label;
      if (InputText("automatic adjustment of the two 3D-files", "enter processing label", label) &&
          services.StartAdjustment(label)) {
        v3.AdjustStartedOnLoad = true;
        taken = true;
      }
    } else {
      ShowErrorOk("second line must have the same number of samples");
    }
    if (taken) {
      traceFile.Close();
      return;
    }
    if (!sameSizes) {
      // The refused file's header is in Profile and its counts are in Volume3D. The sizes of the
      // primary file are put back, as its cube is still the one in memory.
      keep.RestoreSizes();
      services.SecondViewOff();
      v3.Second3DFileChecked = false;
      traceFile.Close();
      Aborted = true;
      return;
    }
  } else if (v3.Second3DFileChecked && !keep.SameSizesAsNow()) {
    ShowWarning("second line will be deactivated because it does not have the same number of traces and samples "
                "in all directions");
    v3.Second3DFileChecked = false;
    services.SecondViewOff();
  }

  // 9. Memory and size limits.
  if (slot == 1 && !Request.KeepSubdivision) {
    // A new primary file starts without reduction. Loading a further part of a subdivided file
    // skips this whole block, because the choice and the number of parts have to stay in force.
    v3.RescaleFactorX = v3.RescaleFactorY = v3.RescaleFactorZ = 1;
    v3.SubdivisionCount = v3.CurrentSubdivision = 1;
    v3.RescaleRequested = v3.SubdivideRequested = false;
    const uint64_t need = Cube3DMemoryNeed(v3.Max3DPointsX, v3.Max3DPointsY, Profile.NumberOfSamples);
    Memo.Clear();
    Memo.Add("needed memory: " + std::to_string(need / 1024) + " kybte");
    // Checked with the full sizes, before rescaling or subdivision is offered, so a cube beyond
    // the limit is refused even if a reduced one would fit.
    if (need > Cube3DMemoryLimit()) {
      ShowErrorOk("needed memory of " + std::to_string(need / 1024) +
                  " kybte exceeds 80 % of physical memory - use 2D-filter compress for 3D-dataset");
      traceFile.Close();
      Aborted = true;
      return;
    }
    const bool overX = v3.Max3DPointsX > kMax3DPointsPerDirection;
    const bool overY = v3.Max3DPointsY > kMax3DPointsPerDirection;
    const bool overZ = Profile.NumberOfSamples > kMax3DPointsPerDirection;
    if (overX || overY || overZ) {
      QueryResults.Max3DRescaleChosen = QueryResults.Max3DSubdivideChosen = false;
      services.ShowMax3DPointsQuery();
      v3.RescaleRequested = QueryResults.Max3DRescaleChosen;
      // "subdivide" is offered only when the line direction alone is over.
      v3.SubdivideRequested = !v3.RescaleRequested && QueryResults.Max3DSubdivideChosen && overX && !overY && !overZ;
      QueryResults.Max3DRescaleChosen = QueryResults.Max3DSubdivideChosen = false;
      if (v3.RescaleRequested) {
        RescaleAll();
      } else if (v3.SubdivideRequested) {
        v3.SubdivisionCount = v3.Max3DPointsX / kMax3DPointsPerDirection + 1;
        v3.Max3DPointsX /= v3.SubdivisionCount;
        v3.CurrentSubdivision = 1;
        const std::string n = std::to_string(v3.SubdivisionCount);
        services.EnableSubdivisionButtons("next 1 of " + n, "pred 1 of " + n);
      } else {
        traceFile.Close();
        Aborted = true;
        return;
      }
    }
  }

  // Where every sample is a cell of its own and no option changes it, the
  // cells of a float file come straight from its stored samples; and where
  // besides every trace has a column of its own, the records are read and
  // converted on a few threads, which write every cell.
  const bool cellPerSample = !v3.OverlaySecond3DFile && v3.RescaleFactorZ == 1;
  // The bytes of the record are used as floats as they stand, hence the demand for a little-endian
  // machine. Load options change samples before they become cells and so need the decoded trace.
  const bool cellsFromRecords = !duro && cellPerSample && option == 0 &&
                                (Profile.DataFormatCode == 1 || Profile.DataFormatCode == 3) &&
                                std::endian::native == std::endian::little;
  // longestLine and the number of line starts come from the counting pass, before any reduction.
  // If the cube was made smaller than the file, some traces would lie outside or share a column,
  // and the threads could not write without looking at each other.
  const bool everyTraceInside = v3.RescaleFactorX == 1 && v3.RescaleFactorY == 1 && v3.CurrentSubdivision == 1 &&
                                longestLine <= v3.Max3DPointsX && int64_t(lineStarts.size()) <= v3.Max3DPointsY;
  bool cellsOnThreads = cellsFromRecords && shared && everyTraceInside &&
                        recordStride == TraceRecordSizeFor(Profile.DataFormatCode, fileSamples);

  // 10. Cube allocation.
  const bool alongX = CubeLinesAlongX();
  // An overlaid second file is merged into the cube already there, so its cells must be kept.
  // Otherwise the cube takes the new sizes, with one more per axis for index 0.
  if (!v3.OverlaySecond3DFile || Cube.Empty()) {
    const int32_t first = alongX ? v3.Max3DPointsX : v3.Max3DPointsY;
    const int32_t second = alongX ? v3.Max3DPointsY : v3.Max3DPointsX;
    Cube.Size1 = first + 1;
    Cube.Size2 = second + 1;
    Cube.Size3 = int32_t(Profile.NumberOfSamples) + 1;
    ResizeOnLargePages(Cube.Cells, size_t(Cube.Size1) * size_t(Cube.Size2) * size_t(Cube.Size3));
    // The threads write every cell; otherwise cells no trace reaches stay 0.
    if (!cellsOnThreads) std::fill(Cube.Cells.begin(), Cube.Cells.end(), int16_t(0));
    Cube.Touch();
  }

  // 11. Preparation of the reading pass.
  if (v3.SubdivideRequested) {
    // Part 3 with 1666 traces per part and an increment of 0.1 begins 2 * 1666 * 0.1 = 333.2
    // further along the line. This has to come before SetCubeGeometryFromHeader, which derives the
    // cube's coordinates from the profile start.
    Profile.ProfileStart +=
        double(v3.CurrentSubdivision - 1) * double(v3.Max3DPointsX) * double(Profile.TraceIncrement);
  }
  SetCubeGeometryFromHeader();

  // 12. Reading pass.
  const int32_t traces = Profile.NumberOfTraces;
  const int32_t n = std::min(fileSamples, kMaxSamples);
  const int32_t cubeSamples = Profile.NumberOfSamples;
  const bool shiftSecond = slot == 2 && alongX && v3.AutoShiftSecondFile && v3.SecondFileShiftTraces != 0 &&
                           v3.OverlaySecond3DFile;
  const bool mergeMax = option == 2 || v3.OverlayUseAlwaysMaxValue;
  const float valueFactor = v3.Cube3DValueFactor[size_t(slot)];
  int32_t lastP = 0, reportedP = -1;
  int32_t inLine = 1, line = 1, previousEnsemble = 0;
  FilterArray& trace = TraceData;

  auto reportProgress = [&](int64_t h0) {
    lastP = RoundToInt(double(h0 + 1) * 100.0 / double(traces));
    // Written to the memo at whole tens and once for each, as many traces can round to the same
    // percentage. lastP itself is updated for each trace, because step 15 judges by it whether the
    // load was complete.
    if (lastP % 10 == 0 && lastP != reportedP) {
      Memo.ReplaceLine(1, FinishedText(lastP));
      reportedP = lastP;
    }
  };

  // The samples are in `trace`, or with `stored` the stored singles there.
  auto storeTrace = [&](int64_t h0, int32_t traceInLine, int32_t lineNo, const uint8_t* stored) {
    if (!stored && !ApplyLoadOption(option, trace, n)) Aborted = true;
    // With a rescale factor of 3, traces 1 to 3 go to column 1 and 4 to 6 to column 2; without an
    // overlay the last of them stays. With subdivision into parts of 1666, trace 1667 becomes
    // column 1 of part 2, and traces of other parts fall outside and are skipped.
    int32_t i = (traceInLine - 1) / v3.RescaleFactorX - (v3.CurrentSubdivision - 1) * v3.Max3DPointsX + 1;
    const int32_t j = (lineNo - 1) / v3.RescaleFactorY + 1;
    if (shiftSecond) i += v3.SecondFileShiftTraces;
    const bool inside = i >= 1 && i <= v3.Max3DPointsX && j >= 1 && j <= v3.Max3DPointsY;
    int16_t* column = nullptr;
    if (inside) column = alongX ? Cube.Column(i, j) : Cube.Column(j, i);
    if (cellPerSample) {
      // The whole trace at once.
      const uint8_t* from = stored ? stored : reinterpret_cast<const uint8_t*>(trace.data() + 1);
      // A trace outside the cube gets no cells, but its samples still count for the two flags, so
      // the warnings speak of the whole file.
      const int32_t cells = column ? std::min(n, cubeSamples) : 0;
      if (cells > 0) SinglesToCells(from, cells, column + 1, stored != nullptr, clipped, allSmall);
      CellSampleFlags(from + 4 * size_t(cells), n - cells, stored != nullptr, clipped, allSmall);
    } else {
      for (int32_t k = 1; k <= n; ++k) {
        float s = trace[size_t(k)];
        if (std::fabs(s) > 32767.0f) {
          s = SignOfSingle(s) * 32767.0f;
          clipped = true;
        }
        if (std::fabs(s) > 10.0f) allSmall = false;
        if (!column) continue;
        const int32_t kz = (k - 1) / v3.RescaleFactorZ + 1;
        if (kz > cubeSamples) continue;
        const int16_t value = int16_t(std::lrint(s));
        int16_t& cell = column[kz];
        // Without an overlay the sample replaces the cell. With one, the two are averaged, 100 and
        // -40 giving 30, or, when the larger magnitude is asked for, the stronger one stays with
        // its sign: -300 wins over 100. The sum is formed in 32 bits since two cells can exceed
        // 16.
        if (!v3.OverlaySecond3DFile) {
          cell = value;
        } else if (!mergeMax) {
          cell = int16_t((int32_t(cell) + int32_t(value)) / 2);
        } else if (std::abs(int32_t(cell)) < std::abs(int32_t(value))) {
          cell = value;
        }
      }
    }
    reportProgress(h0);
  };

  if (duro) {
    const int32_t nx = duroInfo.NX;
    for (int64_t h0 = 0; h0 < traces; ++h0) {
      // The traces of the grid run along x first, then line by line in y, and the samples of a
      // trace follow one another in the file. That is why trace h0 begins at value h0 * n below.
      const int32_t traceInLine = int32_t(h0 % nx) + 1, lineNo = int32_t(h0 / nx) + 1;
      if (duroInfo.Scattered) {
        const double x = v3.CubeXStart + double(traceInLine - 1) * v3.CubeXIncrement;
        const double y = v3.CubeYStart + double(lineNo - 1) * v3.CubeYIncrement;
        for (int32_t k = 1; k <= n; ++k) {
          const double z = double(v3.Cube3DZTop[size_t(slot)]) + double(k - 1) * v3.CubeZIncrement;
          trace[size_t(k)] = ScatteredNodeValue(points, x, y, z) * valueFactor;
        }
        if (traceInLine == 1) Memo.ReplaceLine(1, FinishedText(RoundToInt(double(h0 + 1) * 100.0 / traces)));
      } else {
        const float* values = points.Value.data() + h0 * n;
        for (int32_t k = 1; k <= n; ++k) trace[size_t(k)] = values[k - 1] * valueFactor;
      }
      storeTrace(h0, traceInLine, lineNo, nullptr);
    }
  } else {
    // The records hold the file's samples, whatever the cube keeps of them.
    Profile.NumberOfSamples = uint16_t(fileSamples);
    const int32_t fileCode = Profile.DataFormatCode;
    const int headerBytes = TraceHeaderBytesFor(fileCode);
    if (cellsOnThreads) {
      TRecordColumns r;
      r.Stride = recordStride;
      r.HeaderBytes = headerBytes;
      r.Samples = n;
      r.LineStarts = &lineStarts;
      r.Traces = traces;
      r.AlongX = alongX;
      if (CellsFromRecordRuns(Cube, *shared, r, clipped, allSmall)) {
        // The threads do not report progress. Running it through afterwards brings lastP to 100,
        // without which step 15 would take the load for incomplete.
        for (int64_t h0 = 0; h0 < traces; ++h0) reportProgress(h0);
        LeaveLastRecordRead(traceFile, recordStride, traces, fileSamples);
      } else {
        // A failed read: the reading pass from the start, as if alone.
        cellsOnThreads = false;
        std::fill(Cube.Cells.begin(), Cube.Cells.end(), int16_t(0));
      }
    }
    // The ordinary pass, also taken when the threads failed. They leave both flags unchanged in
    // that case, so it starts from clean values. Lines are told apart by the same change of
    // ensemble number as in the counting pass, so the line numbers agree.
    if (!cellsOnThreads) {
      ScanTraceRecordBytes(traceFile, traces, fileSamples, [&](int64_t h0, const uint8_t* record) {
        const int32_t ensemble = CurrentTraceHeader.EnsembleNumber;
        if (h0 > 0) {
          if (ensemble == previousEnsemble) {
            ++inLine;
          } else {
            inLine = 1;
            ++line;
          }
        }
        previousEnsemble = ensemble;
        if (cellsFromRecords) {
          storeTrace(h0, inLine, line, record + headerBytes);
        } else {
          DecodeStoredSamples(record, fileCode, n, trace.data() + 1);
          storeTrace(h0, inLine, line, nullptr);
        }
        return true;
      });
    }
    // Back to the number of samples the cube has, which the steps below and the display go by; it
    // differs from the file's when z was rescaled.
    Profile.NumberOfSamples = uint16_t(cubeSamples);
    traceFile.Close();
  }

  // 13. Square values.
  if (v3.LoadFilters.SquareAmplitudes && SquareCubeValues(Cube, duro ? duroUpper : 0.0)) clipped = true;

  // 14. Warnings.
  if (clipped) {
    ShowWarning("warning - datavalues > 32767 found - clipping has been done - please decrase data values using "
                "arithmetic function multiplication");
  } else if (allSmall) {
    ShowWarning("warning - all datavalues < 10 - data resolution in 3D is very small - please increase data values "
                "using arithmetic function multiplication");
  }

  // 15. Completion.
  if (lastP < 50) {
    ShowErrorOk("data have not been completely loaded - try again");
    Aborted = true;
    return;
  }

  // 16. Slice filters of the envelope time slices.
  const TCut3DFilterSwitches& lf = v3.LoadFilters;
  if (slot == 2 && services.SliceFiltersOffered() && (lf.MedianFilter || lf.DilationErosionFilter || lf.SharpenEdges))
    FilterCubePlanes(Cube);

  // 17. Project/reconstruct.
  if (option == 4) {
    const TReconstructParameters& p = v3.ReconstructParameters[size_t(slot)];
    TProjectReconstructRequest r;
    r.Slot = slot;
    r.PointsX = v3.Max3DPointsX;
    r.PointsY = v3.Max3DPointsY;
    // Asked for explicitly and not as the opposite of CubeLinesAlongX, which is false for other
    // axis pairs too.
    r.LinesAlongY = AxisLetter(Profile.ProfileDirectionAxis) == 'Y' && AxisLetter(Profile.ProfileConstantAxis) == 'X';
    r.NominalFrequency = p.NominalFrequency;
    r.Velocity = p.Velocity;
    r.ThresholdFactor1 = p.ThresholdFactor1;
    r.ThresholdFactor2 = p.ThresholdFactor2;
    r.CellSize = p.CellSize;
    r.Second = p.Second;
    r.Third = p.Third;
    r.Fourth = p.Fourth;
    BeginLongOperation();
    StartStatusReport();
    services.ProjectReconstruct3D(r);
    EndLongOperation();
  }

  // 18. Final state.
  Cut3D.WindowOffsetX = Cut3D.WindowOffsetY = 0;
  v3.Saved3DPlotXScale = Plot.PlotXScale;
  v3.Saved3DPlotYScale = Plot.PlotYScale;
  v3.KeepWindowPicture = false;
  for (int window : {1, 2}) CubeViewOfWindow(window).CubeCutCorner = 0;
  v3.CubeXMin = v3.CubeYMin = v3.CubeZMin = 1;
  v3.CubeXMax = v3.CubeNX;
  v3.CubeYMax = v3.CubeNY;
  v3.CubeZMax = v3.CubeNZ;
  v3.RasterXOrigin = v3.CubeXStart;
  v3.RasterYOrigin = v3.CubeYStart;
  v3.RasterZOrigin = v3.CubeZStart;
  // With an overlay the cuts are laid out from the start values of the primary file, so these have
  // to be back in Profile before SetupCutGeometry. A second file shown on its own is laid out with
  // its own start, and Profile returns to the primary file's values after that, in step 19.
  if (slot == 2 && v3.OverlaySecond3DFile) {
    Profile.ProfileStart = keep.ProfileStart;
    Profile.LinePosition = keep.LinePosition;
  }
  SetupCutGeometry(slot);

  // 19. Display.
  const bool displayable = v3.Max3DPointsY > 0 && v3.Max3DPointsX > 0 && Profile.NumberOfSamples > 0;
  // The normalisation curves belong to the cube that has just been replaced and would scale the
  // new one wrongly.
  if (displayable && slot == 1 && !v3.Normalize3DCutTable[0].Curve.empty()) ResetNormalize3DCutTable();
  if (slot == 2) {
    Profile.ProfileStart = keep.ProfileStart;
    Profile.LinePosition = keep.LinePosition;
  }
  services.AfterLoad(slot, displayable);
  if (distortionFreeUnchecked) {
    v3.DistortionFreeReplot = false;
    services.SetDistortionFreeChecked(true);
    v3.DistortionFreeReplot = true;
  }
  if (!displayable) ShowErrorOk("error");
}
