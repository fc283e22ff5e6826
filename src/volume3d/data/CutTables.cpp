/*
 * Keeps the cut shift table and the normalisation areas of Volume3D in packed binary files, and
 * derives the areas' factors from cube amplitudes. Savers build the complete file image in memory
 * before it is written; loaders read the complete file and check its length before they touch a
 * table. Generating an area first makes sure the curve buffers exist, then averages the whole
 * horizontal extent into area 0 and the area's own block into its curve, and divides the two
 * means. The ranges come from the global CubeNX, CubeNY and CubeNZ, so these have to describe the
 * cube passed in.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "volume3d/data/CutTables.h"
#include "core/NumericBasics.h"
#include "core/ReplacingFile.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"
#include "state/ProfileState.h"

namespace {

bool ReadWholeTableFile(const std::string& name, std::vector<uint8_t>& bytes) {
  std::ifstream in(FromStoredName(name), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWholeTableFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  return ReplaceFileQuietly(name, bytes.data(), bytes.size());
}

void ShortTableFile(const std::string& name) { ShowErrorOk("error during reading file " + name); }

std::string ProjectFile(const char* leaf) {
  std::string dir = Dirs.ProjectDirectory;
  return dir + "/" + leaf;
}

}  // namespace

std::string Shift3DCutsFileName() { return ProjectFile("shift3DCuts.fil"); }
std::string Normalize3DCutsFileName() { return ProjectFile("normalize3DCuts.fil"); }

bool SaveShift3DCuts(const std::string& FileName) {
  // Entry e starts at byte (e - 1) * 20, so entry 3 lies at byte 40; slot 0 of the table is not
  // stored.
  std::vector<uint8_t> b(size_t(kShift3DCutFileBytes), 0);
  for (int32_t e = 1; e <= kShift3DCutEntries; ++e) {
    const TShift3DCutEntry& t = Volume3D.Shift3DCutTable[size_t(e)];
    const size_t o = size_t(e - 1) * kShift3DCutEntryBytes;
    le::putI32(b.data(), o + 0, t.StartCut);
    le::putI32(b.data(), o + 4, t.EndCut);
    le::putF64(b.data(), o + 8, t.ShiftRange);
    le::putI32(b.data(), o + 16, t.ShiftMode);
  }
  return WriteWholeTableFile(FileName, b);
}

bool LoadShift3DCuts(const std::string& FileName) {
  std::vector<uint8_t> b;
  if (!ReadWholeTableFile(FileName, b)) return false;
  // Only a file that is too short is refused, and before the first entry changes; surplus bytes at
  // the end are ignored.
  if (b.size() < size_t(kShift3DCutFileBytes)) {
    ShortTableFile(FileName);
    return false;
  }
  for (int32_t e = 1; e <= kShift3DCutEntries; ++e) {
    TShift3DCutEntry& t = Volume3D.Shift3DCutTable[size_t(e)];
    const size_t o = size_t(e - 1) * kShift3DCutEntryBytes;
    t.StartCut = le::getI32(b.data(), o + 0);
    t.EndCut = le::getI32(b.data(), o + 4);
    t.ShiftRange = le::getF64(b.data(), o + 8);
    t.ShiftMode = le::getI32(b.data(), o + 16);
  }
  return true;
}

bool SaveNormalize3DCuts(const std::string& FileName) {
  std::vector<uint8_t> b(4, 0);
  le::putI32(b.data(), 0, Volume3D.Normalize3DCutMode);
  for (const TNormalize3DCutArea& a : Volume3D.Normalize3DCutTable) {
    const size_t o = b.size();
    const bool curve = !a.Curve.empty();
    // A record takes 36 bytes, or 262,184 when a curve follows. The resize may move the buffer, so
    // p is taken only after it.
    b.resize(o + kNormalize3DCutAreaBytes + (curve ? kNormalize3DCurveBytes : 0), 0);
    uint8_t* p = b.data() + o;
    le::putI32(p, 0, a.XStart);
    le::putI32(p, 4, a.XEnd);
    le::putI32(p, 8, a.YStart);
    le::putI32(p, 12, a.YEnd);
    le::putI32(p, 16, a.ZStart);
    le::putI32(p, 20, a.ZEnd);
    le::putF32(p, 24, a.Factor);
    le::putF32(p, 28, a.SmoothRange);
    le::putI32(p, 32, curve ? 1 : 0);
    if (curve) {
      // Relies on a non-empty curve holding at least kNormalizeCurveLength values; each place in
      // this file that sizes a curve keeps to that.
      for (int32_t k = 0; k < kNormalizeCurveLength; ++k)
        le::putF32(p, size_t(kNormalize3DCutAreaBytes) + size_t(k) * 4, a.Curve[size_t(k)]);
    }
  }
  return WriteWholeTableFile(FileName, b);
}

bool LoadNormalize3DCuts(const std::string& FileName) {
  std::vector<uint8_t> b;
  if (!ReadWholeTableFile(FileName, b)) return false;
  // Check the whole file against its markers before anything changes.
  size_t need = 4;
  // After the 36 bytes are added, need - 4 is the curve marker of the current record, and a set
  // marker adds the curve's bytes. The break leaves need above the file size, so the test below
  // also catches a record that is cut off. Eleven areas without curves need 4 + 11 * 36 = 400
  // bytes.
  for (int32_t a = 0; a <= kNormalize3DCutAreas; ++a) {
    need += kNormalize3DCutAreaBytes;
    if (b.size() < need) break;
    if (le::getI32(b.data(), need - 4) != 0) need += kNormalize3DCurveBytes;
  }
  if (b.size() < need) {
    ShortTableFile(FileName);
    return false;
  }
  Volume3D.Normalize3DCutMode = le::getI32(b.data(), 0);
  size_t o = 4;
  for (TNormalize3DCutArea& a : Volume3D.Normalize3DCutTable) {
    const uint8_t* p = b.data() + o;
    a.XStart = le::getI32(p, 0);
    a.XEnd = le::getI32(p, 4);
    a.YStart = le::getI32(p, 8);
    a.YEnd = le::getI32(p, 12);
    a.ZStart = le::getI32(p, 16);
    a.ZEnd = le::getI32(p, 20);
    a.Factor = le::getF32(p, 24);
    a.SmoothRange = le::getF32(p, 28);
    const bool curve = le::getI32(p, 32) != 0;
    o += kNormalize3DCutAreaBytes;
    if (curve) {
      a.Curve.resize(size_t(kNormalizeCurveLength));
      for (int32_t k = 0; k < kNormalizeCurveLength; ++k) a.Curve[size_t(k)] = le::getF32(b.data(), o + size_t(k) * 4);
      o += kNormalize3DCurveBytes;
    }
  }
  return true;
}

void ResetNormalize3DCutTable() {
  Volume3D.Normalize3DCutMode = 0;
  const int32_t nz = Volume3D.CubeNZ;
  for (TNormalize3DCutArea& a : Volume3D.Normalize3DCutTable) {
    a.XStart = a.XEnd = a.YStart = a.YEnd = 0;
    a.ZStart = 1;
    a.ZEnd = nz;
    a.Factor = 1.0f;
    // With CubeNZ 512 the values 0..512 are zeroed and later ones stay. The max keeps a negative
    // CubeNZ from becoming a huge size_t, the min keeps the fill inside a curve that is shorter or
    // empty.
    const size_t clear = std::min(a.Curve.size(), size_t(std::max(nz, 0)) + 1);
    std::fill_n(a.Curve.begin(), clear, 0.0f);
  }
}

bool PrepareNormalize3DCurves() {
  bool created = false;
  for (TNormalize3DCutArea& a : Volume3D.Normalize3DCutTable) {
    if (a.Curve.empty()) {
      a.Curve.assign(size_t(kNormalizeCurveLength), 0.0f);
      created = true;
    }
  }
  // A single missing buffer resets the ranges and factors of all areas and the mode, so this has
  // to run before an area is filled in.
  if (created) ResetNormalize3DCutTable();
  return created;
}

bool GenerateNormalize3DCutArea(int32_t n, const TCube3D& Cube) {
  if (n < 1 || n > kNormalize3DCutAreas) return false;
  // If this creates a buffer, the area's x and y become 0..0: the block then has no column, its
  // mean stays 0 and the call returns false.
  PrepareNormalize3DCurves();
  auto& table = Volume3D.Normalize3DCutTable;
  TNormalize3DCutArea& area = table[size_t(n)];
  const int32_t mode = Volume3D.Normalize3DCutMode;
  double referenceMean = 0, areaMean = 0;
  // The reference covers all of x and y but only the z range of area n, so both means compare the
  // same depths. It goes into the curve of area 0 and is overwritten by the next generation.
  ComputeCubeAmplitudeCurve(Cube, table[0].Curve, 1, Volume3D.CubeNX, 1, Volume3D.CubeNY, area.ZStart, area.ZEnd, mode,
                            area.SmoothRange, false, referenceMean);
  ComputeCubeAmplitudeCurve(Cube, area.Curve, area.XStart, area.XEnd, area.YStart, area.YEnd, area.ZStart, area.ZEnd,
                            mode, area.SmoothRange, false, areaMean);
  // Avoids a division by zero and keeps the former factor. Otherwise a reference mean of 300 and
  // an area mean of 150 give factor 2, which lifts the area to the reference.
  if (areaMean <= 0) return false;
  area.Factor = float(referenceMean / areaMean);
  return true;
}

void ComputeCubeAmplitudeCurve(const TCube3D& Cube, std::vector<float>& Curve, int32_t xStart, int32_t xEnd,
                               int32_t yStart, int32_t yEnd, int32_t zStart, int32_t zEnd, int32_t Mode,
                               float Window, bool Envelope, double& Mean) {
  Mean = 0;
  if (Mode == 1) {
    zStart = 1;
    zEnd = Volume3D.CubeNZ;
  }
  xStart = std::max(xStart, 1);
  yStart = std::max(yStart, 1);
  zStart = std::max(zStart, 1);
  // The sizes of the cube count index 0, so the last usable index is Size - 1. Ranges are cut to
  // the cube here, which is why callers may pass areas that reach beyond it.
  xEnd = std::min({xEnd, Volume3D.CubeNX, Cube.Size1 - 1});
  yEnd = std::min({yEnd, Volume3D.CubeNY, Cube.Size2 - 1});
  zEnd = std::min({zEnd, Volume3D.CubeNZ, Cube.Size3 - 1, kMaxSamples});
  const int32_t n = zEnd - zStart + 1;
  // An empty z range leaves the curve untouched and Mean at 0.
  if (n < 1) return;
  if (Curve.size() < size_t(n) + 1) Curve.resize(size_t(std::max(n + 1, kNormalizeCurveLength)), 0.0f);
  std::vector<double> sums(size_t(n) + 1, 0.0);
  auto work = std::make_unique<FilterArray>();
  auto envelope = std::make_unique<FilterArray>();
  int32_t padded = 2;
  NextPowerOfTwo(n, padded);
  int64_t columns = 0;
  for (int32_t x = xStart; x <= xEnd; ++x) {
    for (int32_t y = yStart; y <= yEnd; ++y) {
      const int16_t* col = Cube.Column(x, y);
      if (Envelope) {
        // Cleared for every column so that the samples behind n are zero and nothing of the
        // previous column enters the transform.
        std::fill(work->begin(), work->end(), 0.0f);
        for (int32_t k = 1; k <= n; ++k) (*work)[size_t(k)] = col[zStart + k - 1];
        bool error = false;
        ComplexTraceAttributes(*work, *envelope, padded, error, "envelope", Profile.TimeIncrement * 1000.0f);
        for (int32_t k = 1; k <= n; ++k) sums[size_t(k)] += std::fabs((*envelope)[size_t(k)]);
      } else {
        // Sum k belongs to sample zStart + k - 1: with zStart 101, index 1 is sample 101. Taking
        // the absolute value as int32_t lets -32768 become 32768, which int16_t cannot hold.
        for (int32_t k = 1; k <= n; ++k) sums[size_t(k)] += std::abs(int32_t(col[zStart + k - 1]));
      }
      ++columns;
    }
  }
  // Zeroed before the column check, so a block without columns does not show the values of an
  // earlier run.
  std::fill_n(Curve.begin() + 1, n, 0.0f);
  if (columns == 0) return;
  double total = 0;
  for (int32_t k = 1; k <= n; ++k) {
    Curve[size_t(k)] = float(sums[size_t(k)] / double(columns));
    total += Curve[size_t(k)];
  }
  // Taken before the median below, so the smoothing window has no influence on the mean or on a
  // factor built from it.
  Mean = total / n;
  if (Mode == 1) {
    const double dt = Profile.TimeIncrement;
    // Window length in samples: 10 time units at an increment of 0.5 give G 21, H 10 and from -10,
    // a window centred on the sample. A zero increment falls back to one sample.
    int32_t G = dt != 0 ? RoundToInt(Window / dt) + 1 : 1;
    G = std::clamp(G, 1, 2048);
    int32_t H = G / 2, from = -H, count = n;
    for (int32_t k = 1; k <= n; ++k) (*work)[size_t(k)] = Curve[size_t(k)];
    MedianFilterTrace(*work, *envelope, count, 0.0f, H, from);
    for (int32_t k = 1; k <= n; ++k) Curve[size_t(k)] = (*envelope)[size_t(k)];
  }
}
