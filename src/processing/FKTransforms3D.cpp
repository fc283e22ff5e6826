/*
 * Loads a window of a trace file into a power-of-two cube and takes the cube between time, x, y
 * and frequency, kx, ky with one-dimensional FFT passes, one per index. Real and imaginary parts
 * lie side by side along the third index, so that index runs to 2 * N3. The passes work in place
 * and share one progress routine, which ends them through Stop; a stopped transform leaves the
 * cube half done, so Stop has to be tested before the cube is used.
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "processing/FKTransforms3D.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"
#include "core/TraceFile.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "processing/FKTransforms.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// At item k (a multiple of 50): the progress text, the bar, the message loop.
// True when the pass is to end.
bool CubeProgress(int32_t k, const std::string& text, bool ClearMemo, bool& Stop) {
  // A Cancel between two multiples of the interval takes effect at the next one, so a pass ends
  // early only after a whole plane.
  if (k % kTraceProgressInterval != 0) return false;
  if (ClearMemo) {
    Progress& p = CurrentProgress();
    p.clearLines();
    p.addLine(text);
    p.stepIt();
    ProcessProgressEvents();
  } else {
    ReportProgress(k, kTraceProgressInterval, text, Stop);
  }
  if (Flags.CancelFlag) Stop = true;
  return Stop;
}

// One line of n complex values at `first` (stride `stride` floats between
// points) through the transform: gathered, transformed, optionally a point
// cleared (from 1; 0 none), scaled, scattered. Returns the largest squared modulus.
struct LineWork {
  // Counted from 1 as Fft takes it, with element 0 unused; kept between calls so that lines of one
  // length allocate once.
  std::vector<float> line;
  float Run(float* first, size_t stride, int32_t n, int32_t sign, int32_t clearPoint, float scale) {
    line.resize(2 * size_t(n) + 1);
    for (int32_t i = 0; i < n; ++i) {
      line[1 + 2 * size_t(i)] = first[i * stride];
      line[2 + 2 * size_t(i)] = first[i * stride + 1];
    }
    Fft(std::span<float>(line), n, sign);
    // Point p sits at elements 2p - 1 and 2p: the Nyquist of 64 points is point 33, elements 65
    // and 66.
    if (clearPoint > 0) line[2 * size_t(clearPoint) - 1] = line[2 * size_t(clearPoint)] = 0.0f;
    float largest = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      const float re = line[1 + 2 * size_t(i)] * scale, im = line[2 + 2 * size_t(i)] * scale;
      first[i * stride] = re;
      first[i * stride + 1] = im;
      largest = std::max(largest, re * re + im * im);
    }
    return largest;
  }
};

// For n = 64 a pass scales by 0.125, and forward times inverse gives 1/64, which cancels the gain
// of the unscaled FFT pair.
float Scale(int32_t n) { return float(1.0 / std::sqrt(double(n))); }

// Lines along the third index are contiguous.
bool YPass(TTransformCube& c, int32_t sign, bool clear, bool ClearMemo, const std::string& text,
           const std::string& unit, bool& Stop) {
  const float s = Scale(c.N3);
  for (int32_t t = 1; t <= c.N1; ++t) {
    for (int32_t x = 1; x <= c.N2; ++x) {
      // Stepped back one float so that Fft, counting from 1, transforms the contiguous line where
      // it lies, without the copy LineWork makes.
      float* line = &c.At(t, x, 1) - 1;
      Fft(std::span<float>(line, 2 * size_t(c.N3) + 1), c.N3, sign);
      if (clear) line[c.N3 + 1] = line[c.N3 + 2] = 0.0f;
      for (int32_t i = 1; i <= 2 * c.N3; ++i) line[i] *= s;
    }
    if (CubeProgress(t, text + std::to_string(t) + " of " + std::to_string(c.N1) + unit, ClearMemo, Stop))
      return false;
  }
  return true;
}

bool XPass(TTransformCube& c, int32_t sign, bool clear, bool ClearMemo, const std::string& text,
           const std::string& unit, bool& Stop) {
  const float s = Scale(c.N2);
  LineWork work;
  for (int32_t t = 1; t <= c.N1; ++t) {
    // Complex point y starts at third index 2y - 1, and neighbours in x are 2 * N3 floats apart:
    // 64 floats for N3 = 32.
    for (int32_t y = 1; y <= c.N3; ++y)
      work.Run(&c.At(t, 1, 2 * y - 1), 2 * size_t(c.N3), c.N2, sign, clear ? c.N2 / 2 + 1 : 0, s);
    if (CubeProgress(t, text + std::to_string(t) + " of " + std::to_string(c.N1) + unit, ClearMemo, Stop))
      return false;
  }
  return true;
}

bool TimePass(TTransformCube& c, int32_t sign, bool clear, float* MaxModulus, bool ClearMemo, const std::string& text,
              bool& Stop) {
  const float s = Scale(c.N1);
  LineWork work;
  float largest = 0.0f;
  bool finished = true;
  for (int32_t x = 1; x <= c.N2; ++x) {
    for (int32_t y = 1; y <= c.N3; ++y)
      largest = std::max(largest, work.Run(&c.At(1, x, 2 * y - 1), size_t(c.N2) * 2 * size_t(c.N3), c.N1, sign,
                                           clear ? 1 : 0, s));
    if (CubeProgress(x, text + std::to_string(x) + " of " + std::to_string(c.N2) + " points", ClearMemo, Stop)) {
      finished = false;
      break;
    }
  }
  // Run returns squared moduli, so a single root gives the amplitude; after a stop it covers just
  // the lines done.
  if (MaxModulus) *MaxModulus = std::sqrt(largest);
  return finished;
}

}  // namespace

int64_t TransformCubeKilobytes(int32_t NT, int32_t NX, int32_t NY) {
  // A complex point takes 8 bytes, hence 1/128 kilobyte. The division truncates before the last
  // factor: 1024 x 64 x 64 gives 66625 / 128 = 520, times 65 = 33800. The 64-bit operands keep
  // large cubes from overflowing.
  return ((int64_t(NT) + 1) * (int64_t(NX) + 1) / 128) * (int64_t(NY) + 1);
}

void FKMigration3DEngine(int32_t FirstSample, int32_t LastSample, int32_t FirstX, int32_t LastX, int32_t FirstY,
                         int32_t LastY, float& MaxAmplitude, float& FrequencyStep, float& KxStep, float& KyStep,
                         float& TimeStep, int32_t& NT, int32_t& NX, int32_t& NY, bool& Stop, int32_t Mode) {
  TimeStep = Profile.TimeIncrement;
  const float dx = FKDistanceStep(Profile.TraceIncrement, Mode);
  const float dy = FKDistanceStep(Import.LineDistance, Mode);
  if (FKStartTimeRefused(Mode, Stop)) return;
  Profile.InputNumberOfSamples = Profile.NumberOfSamples;
  Profile.InputNumberOfTraces = Profile.NumberOfTraces;
  FirstX = std::max(FirstX, 1);
  FirstY = std::max(FirstY, 1);
  FirstSample = std::max(FirstSample, 1);
  if (!(FirstSample < LastSample && FirstX < LastX && FirstY < LastY)) {
    Stop = true;
    return;
  }
  NextPowerOfTwo(LastSample - FirstSample + 1, NT);
  NextPowerOfTwo(LastX - FirstX + 1, NX);
  NextPowerOfTwo(LastY - FirstY + 1, NY);
  // The limits follow the rounded sizes: samples 101..700 are 600, NT becomes 1024 and the window
  // ends at 1124. The extra room takes file data where there is some and zeros elsewhere.
  Transform.TransformFirstSample = FirstSample;
  Transform.TransformLastSample = FirstSample + NT - 1;
  Transform.Transform3DFirstX = FirstX;
  Transform.Transform3DLastX = FirstX + NX - 1;
  Transform.Transform3DFirstY = FirstY;
  Transform.Transform3DLastY = FirstY + NY - 1;
  // FKDistanceStep gives metres in migration mode and thousandths otherwise, and the factor evens
  // this out: with 64 traces 0.5 m apart, 1 / (64 * 0.5) and 1000 / (64 * 500) are both 0.03125.
  const float c = Mode == kFKReadMigration ? 1.0f : 1000.0f;
  FrequencyStep = c / (TimeStep * float(NT));
  KxStep = c / (float(NX) * dx);
  KyStep = c / (float(NY) * dy);
  // Negated so that a NaN step is refused along with zero and negative ones.
  if (!(TimeStep > 0) || !(dx > 0) || !(dy > 0)) {
    Stop = true;
    return;
  }
  const std::string& name = Files.DataFileNames[1];
  RecordFile file;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (!file.Open(name, recordSize, RecordFileMode::Read)) {
    ShowErrorOk("error during assigning inputfile " + name);
    Stop = true;
    return;
  }
  const int64_t need = TransformCubeKilobytes(NT, NX, NY);
  AddStatusLine("needed memory: " + std::to_string(need) + " kybte");
  if (!TransformMemoryAccepted(need)) {
    Stop = true;
    return;
  }
  ReplaceProgressLine("array will be created - please wait ");
  TTransformCube& cube = Transform.TransformCube;
  try {
    cube.Values.clear();
    cube.Values.shrink_to_fit();
    // The zeros matter: imaginary parts and points beyond the file's data are not written below.
    cube.Values.assign(1 + size_t(NT) * size_t(NX) * 2 * size_t(NY), 0.0f);
  } catch (const std::bad_alloc&) {
    cube = TTransformCube{};
    Stop = true;
    return;
  }
  cube.N1 = NT;
  cube.N2 = NX;
  cube.N3 = NY;
  // Only 16-bit samples are clipped (to keep the old range); singles are stored as read.
  const bool sixteenBit = Profile.DataFormatCode == 0 || Profile.DataFormatCode == 2;
  const int32_t lastSample = std::min<int32_t>(Transform.TransformLastSample, Profile.NumberOfSamples);
  int32_t x = 0, y = 1, ensemble = 0;
  for (int32_t tr = 1; tr <= Profile.NumberOfTraces; ++tr) {
    if (tr % kTraceProgressInterval == 0)
      ReplaceProgressLine("read trace no: " + std::to_string(tr) + " of " + std::to_string(Profile.NumberOfTraces) +
                          " traces");
    if (!ReadTraceRecord(file, TraceData, Profile.NumberOfSamples)) {
      ShowErrorOk(ShortTraceFileMessage(name));
      Stop = true;
      return;
    }
    // The place in the grid is counted from changes of the ensemble number: 7 7 7 8 8 gives x = 1
    // 2 3 1 2 and y = 1 1 1 2 2. A number that returns later starts a new line, so the traces of a
    // line have to be consecutive.
    if (tr == 1) {
      x = 1;
    } else if (CurrentTraceHeader.EnsembleNumber == ensemble) {
      ++x;
    } else {
      x = 1;
      ++y;
    }
    ensemble = CurrentTraceHeader.EnsembleNumber;
    // Skipped after the read, not before, since each header is needed to keep x and y counting.
    if (x < FirstX || x > Transform.Transform3DLastX || y < FirstY || y > Transform.Transform3DLastY) continue;
    for (int32_t j = FirstSample; j <= lastSample; ++j) {
      float v = TraceData[size_t(j)];
      if (sixteenBit && std::fabs(v) >= 32760.0f) v = v < 0 ? -32760.0f : 32760.0f;
      cube.At(j - FirstSample + 1, x - FirstX + 1, 2 * (y - FirstY) + 1) = v;
    }
  }
  file.Close();
  FKTransform3D(MaxAmplitude, NT, NX, NY, cube, Stop, false);
}

void FKTransform3D(float& MaxAmplitude, int32_t N1, int32_t N2, int32_t N3, TTransformCube& Cube, bool& Stop,
                   bool ClearMemo) {
  SetProgressBar(N1 + N2 + N3, kTraceProgressInterval);
  Stop = false;
  MaxAmplitude = 0.0f;
  if (Cube.N1 != N1 || Cube.N2 != N2 || Cube.N3 != N3) {
    Stop = true;
    return;
  }
  if (!YPass(Cube, 1, true, ClearMemo, "transform into ky-range - no: ", " points", Stop)) return;
  if (!XPass(Cube, 1, true, ClearMemo, "transform into kx-range - no: ", " points", Stop)) return;
  // MaxAmplitude comes from this last pass, when the spectrum is complete; a stop in an earlier
  // pass leaves it at 0.
  TimePass(Cube, 1, true, &MaxAmplitude, ClearMemo, "transform into frequency range - no: ", Stop);
}

void FKInverseTransform3D(float& Zero, int32_t N1, int32_t N2, int32_t N3, TTransformCube& Cube, bool& Stop,
                          bool ClearMemo) {
  SetProgressBar(N1 + N2 + N3, kTraceProgressInterval);
  Stop = false;
  Zero = 0.0f;
  if (Cube.N1 != N1 || Cube.N2 != N2 || Cube.N3 != N3) {
    Stop = true;
    return;
  }
  if (!TimePass(Cube, -1, false, nullptr, ClearMemo, "transform into time range - no: ", Stop)) return;
  if (!XPass(Cube, -1, false, ClearMemo, "transform into x range - no: ", " data points", Stop)) return;
  YPass(Cube, -1, false, ClearMemo, "transform into x range - no: ", " data points", Stop);
}
