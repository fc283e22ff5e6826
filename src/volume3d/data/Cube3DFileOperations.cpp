/*
 * Writes an interpolated, re-sorted or normalised copy of a loaded 3D file and puts its name in
 * place of the old one. The three operations first reload the cube if it holds an attribute
 * instead of the data, then open an OperationFrame, which reads the input's header into Profile,
 * and only after that change Profile for the output. The frame's Write pulls the traces one by one
 * from a fill callback and publishes them together with the header. Until that has succeeded, the
 * frame's destructor puts the old Profile back, so each early return after Open undoes the header
 * changes.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <utility>

#include "volume3d/data/Cube3DFileOperations.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/NumericFft.h"
#include "core/ProcessingFlow.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "volume3d/data/CubeLoader.h"

int32_t ProcessingLabelFromText(const std::string& Text) {
  int32_t v = 0;
  if (!TryParseInt(Text, v)) return 0;
  return std::clamp(v, 0, 99);
}

namespace {

using Complex = std::complex<float>;

// The smallest power of two not below n, and at least 2: 5 gives 8, 8 stays 8, 1 gives 2. The
// floor of 2 matters to targets, which for n = 1 and a factor above 1 would take bin 0 as the
// Nyquist bin and send its second half to index m, one past the end of the axis.
int32_t nextPow2(int32_t n) {
  int32_t p = 1;
  while (p < n) p *= 2;
  return std::max(p, 2);
}

// Orthonormal transform of n points held at data[0], data[stride], ...
class LineTransform {
 public:
  // Gathers the strided points into a contiguous buffer, transforms them there and scatters them
  // back. Fft counts from 1, so real parts go to 1, 3, 5, ... and imaginary parts to 2, 4, 6, ...,
  // with element 0 unused. The factor 1/sqrt(n) in both directions makes a run with sign -1
  // followed by one with sign 1 return the input. The buffer is shared by successive runs, so one
  // object serves one thread.
  void Run(Complex* data, int64_t stride, int32_t n, int32_t sign) {
    buffer_.resize(size_t(2 * n + 1));
    for (int32_t k = 0; k < n; ++k) {
      buffer_[size_t(2 * k + 1)] = data[k * stride].real();
      buffer_[size_t(2 * k + 2)] = data[k * stride].imag();
    }
    Fft(buffer_, n, sign);
    const float scale = 1.0f / std::sqrt(float(n));
    for (int32_t k = 0; k < n; ++k)
      data[k * stride] = Complex(buffer_[size_t(2 * k + 1)] * scale, buffer_[size_t(2 * k + 2)] * scale);
  }

 private:
  std::vector<float> buffer_;
};

// Where bin k of n goes on an axis of m = f n points: the low half stays,
// the negative frequencies move to the top, the Nyquist bin is split in two.
int32_t targets(int32_t k, int32_t n, int32_t m, int32_t out[2]) {
  // With n = 4 and m = 8, bins 0 and 1 stay, bin 3 goes to 7, and bin 2 goes to both 2 and 6. The
  // return value is the number of entries filled in out; the caller halves the value for each axis
  // where it is 2. Without expansion (m = n) each bin keeps its place and nothing is split.
  if (m == n || k < n / 2) return out[0] = k, 1;
  if (k > n / 2) return out[0] = k + (m - n), 1;
  out[0] = k, out[1] = m - n / 2;
  return 2;
}

}  // namespace

bool SpectralInterpolate(const std::vector<float>& Values, int32_t nx, int32_t ny, int32_t nt, int32_t fx,
                         int32_t fy, int32_t fz, std::vector<float>& Out, const SpectralProgress& Progress) {
  Out.clear();
  // A progress point every few lines of a pass and at its end.
  auto going = [&Progress](const char* text, int32_t k, int32_t n) {
    if (!Progress || (k % 8 != 0 && k != n)) return true;
    return Progress(text + std::to_string(k) + " of " + std::to_string(n) + " points");
  };
  // The transforms run on the padded grid, the result is cut to the real points at the end. For nx
  // = 5 and fx = 2 the axis has Nx = 8 points, grows to Mx = 16, and the first 10 of them are
  // returned.
  const int32_t Nx = nextPow2(nx), Ny = nextPow2(ny), Nt = nextPow2(nt);
  const int32_t Mx = fx * Nx, My = fy * Ny, Mt = fz * Nt;
  // Small grid, t fastest: index (x * Ny + y) * Nt + t.
  std::vector<Complex> a(size_t(Nx) * size_t(Ny) * size_t(Nt));
  for (int32_t x = 0; x < nx; ++x)
    for (int32_t y = 0; y < ny; ++y)
      for (int32_t t = 0; t < nt; ++t)
        a[(size_t(x) * size_t(Ny) + size_t(y)) * size_t(Nt) + size_t(t)] =
            Values[(size_t(x) * size_t(ny) + size_t(y)) * size_t(nt) + size_t(t)];
  // The forward passes go along t, then x, then y, in place. The stride picks the axis: neighbours
  // in t are 1 apart, in y Nt apart and in x Ny * Nt apart. A stop from Progress returns with Out
  // still empty, because Out is not filled before the last pass is done.
  LineTransform line;
  for (int32_t x = 0; x < Nx; ++x) {
    for (int32_t y = 0; y < Ny; ++y) line.Run(&a[(size_t(x) * Ny + y) * Nt], 1, Nt, -1);
    if (!going("transform into frequency range - no: ", x + 1, Nx)) return false;
  }
  for (int32_t y = 0; y < Ny; ++y) {
    for (int32_t t = 0; t < Nt; ++t) line.Run(&a[size_t(y) * Nt + t], int64_t(Ny) * Nt, Nx, -1);
    if (!going("transform into kx-range - no: ", y + 1, Ny)) return false;
  }
  for (int32_t x = 0; x < Nx; ++x) {
    for (int32_t t = 0; t < Nt; ++t) line.Run(&a[size_t(x) * Ny * Nt + t], Nt, Ny, -1);
    if (!going("transform into ky-range - no: ", x + 1, Nx)) return false;
  }

  // The expanded spectrum; only Nx x Ny columns and Nt of their bins are filled.
  std::vector<Complex> b(size_t(Mx) * size_t(My) * size_t(Mt));
  // Marks of the x and y positions that receive a bin, so that the back transforms can pass over
  // lines holding nothing but zeros. For Nx = 4 and fx = 4 the marked positions of the 16 are 0,
  // 1, 2, 14 and 15.
  std::vector<uint8_t> usedX(size_t(Mx), 0), usedY(size_t(My), 0);
  for (int32_t x = 0; x < Nx; ++x) {
    int32_t tx[2];
    const int32_t cx = targets(x, Nx, Mx, tx);
    for (int32_t y = 0; y < Ny; ++y) {
      int32_t ty[2];
      const int32_t cy = targets(y, Ny, My, ty);
      for (int32_t t = 0; t < Nt; ++t) {
        int32_t tt[2];
        const int32_t ct = targets(t, Nt, Mt, tt);
        // A Nyquist bin is shared equally between its positive and negative place, on each axis
        // for itself. A bin that is Nyquist on two axes thus lands in four places with a quarter
        // of its value in each, and the sum stays what it was. Keeping the halves balanced keeps
        // the spectrum of real input symmetric, so the result stays real.
        const float share = (cx == 2 ? 0.5f : 1.0f) * (cy == 2 ? 0.5f : 1.0f) * (ct == 2 ? 0.5f : 1.0f);
        const Complex v = a[(size_t(x) * Ny + y) * Nt + t] * share;
        for (int32_t i = 0; i < cx; ++i)
          for (int32_t j = 0; j < cy; ++j)
            for (int32_t k = 0; k < ct; ++k) {
              usedX[size_t(tx[i])] = usedY[size_t(ty[j])] = 1;
              b[(size_t(tx[i]) * My + ty[j]) * Mt + tt[k]] += v;
            }
      }
    }
  }
  // The small grid has been copied into b and is released before the long back passes;
  // shrink_to_fit is there because clear alone keeps the memory.
  a.clear();
  a.shrink_to_fit();
  // Back along t, x and y, each time only over the lines that hold anything.
  for (int32_t x = 0; x < Mx; ++x) {
    if (usedX[size_t(x)])
      for (int32_t y = 0; y < My; ++y)
        if (usedY[size_t(y)]) line.Run(&b[(size_t(x) * My + y) * Mt], 1, Mt, 1);
    if (!going("transform into time range - no: ", x + 1, Mx)) return false;
  }
  // The t pass has filled the marked columns over the full time range, so here the whole of Mt is
  // transformed, but still just for marked y. After this pass every x holds data, which is why the
  // y pass that follows takes all lines without looking at the marks.
  for (int32_t y = 0; y < My; ++y) {
    if (usedY[size_t(y)])
      for (int32_t t = 0; t < Mt; ++t) line.Run(&b[size_t(y) * Mt + t], int64_t(My) * Mt, Mx, 1);
    if (!going("transform into x range - no: ", y + 1, My)) return false;
  }
  for (int32_t x = 0; x < Mx; ++x) {
    for (int32_t t = 0; t < Mt; ++t) line.Run(&b[size_t(x) * My * Mt + t], Mt, My, 1);
    if (!going("transform into y range - no: ", x + 1, Mx)) return false;
  }

  const int32_t ox = nx * fx, oy = ny * fy, ot = nt * fz;
  // The forward passes scale by 1/sqrt(Nx Ny Nt) and the back passes by 1/sqrt(Mx My Mt), which is
  // smaller by sqrt(fx fy fz). The gain makes up for that, so the input amplitudes come back: with
  // factors 2, 2 and 1 it is 2.
  const float gain = std::sqrt(float(fx) * float(fy) * float(fz));
  Out.assign(size_t(ox) * size_t(oy) * size_t(ot), 0.0f);
  for (int32_t x = 0; x < ox; ++x)
    for (int32_t y = 0; y < oy; ++y)
      for (int32_t t = 0; t < ot; ++t)
        Out[(size_t(x) * oy + y) * ot + t] = gain * b[(size_t(x) * My + y) * Mt + t].real();
  return true;
}

void Append3DHistoryStep(const std::string& Name, int32_t P1, int32_t P2, int32_t P3) {
  TProcessingFlowEntry e;
  ClearFlowStep(e);
  e.SetName(Name);
  e.DialogCode = 10;
  e.IntPar[0] = int16_t(P1), e.IntPar[1] = int16_t(P2), e.IntPar[2] = int16_t(P3);
  // The history takes the dialog code of the current step.
  const auto dialog = CurrentStep.CurStepDialog;
  CurrentStep.CurStepDialog = 10;
  AppendFlowStep(e, Profile.HeaderProcessingFlow);
  CurrentStep.CurStepDialog = dialog;
}

namespace {

bool linesAlongX() { return CubeLinesAlongX(); }

// The primary cube read again without "absolute values" or "envelope", so
// that the file gets the data and not its attribute; false when the load gave up.
bool reloadWithoutOption(int32_t slot, TCube3D& Cube) {
  Volume3DState& v = Volume3D;
  // The option of the primary file sits at index 0, while its name and kind sit at index 1. The
  // option has to be cleared before the load, since Read3DDataIntoRam takes it from Volume3D when
  // it starts.
  if (slot != 1 || (v.Processing3DOptions[0] != 1 && v.Processing3DOptions[0] != 2)) return true;
  v.Processing3DOptions[0] = 0;
  TCube3DLoadRequest r;
  r.FileName = v.Cube3DFileNames[1];
  r.Kind = v.Cube3DFileKinds[1];
  r.Slot = 1;
  Load3DLineMemo memo;
  bool aborted = false;
  Read3DDataIntoRam(r, Cube, memo, aborted);
  return !aborted;
}

// The frame around a writer: the output names, the input's header and the
// input opened for its trace headers. The header variables go back to what
// they were unless the output was published.
struct OperationFrame {
  std::string input;
  RecordFile inputFile;
  ProfileState savedProfile = Profile;
  bool published = false;

  ~OperationFrame() {
    if (!published) Profile = savedProfile;
  }

  // False (CancelFlag set) when the output would be the input or the input
  // cannot be read.
  bool Open(int32_t slot, bool readHeaders) {
    input = Volume3D.Cube3DFileNames[size_t(slot)];
    const std::string previous = Files.DataFileNames[1];
    // The input's name stands in DataFileNames[1] just while the output names are formed and
    // compared with it; the previous entry goes back before the result of the comparison is acted
    // on, so a refusal leaves the list as it was.
    Files.DataFileNames[1] = input;
    MakeProcessedFileNames();
    // Label 5 on X.05T would write over the file being read.
    const bool same = RefuseOutputEqualToInput();
    Files.DataFileNames[1] = previous;
    if (same) return false;
    // From here on Profile is that of the file operated on. The callers must therefore change
    // increments, axes and trace counts after Open, otherwise this read would overwrite them.
    Files.HeaderFileName = HeaderFileNameFromDataName(input);
    ReadParameterFile(1, 3, 0);
    if (Flags.ParameterFileReadError) {
      Flags.CancelFlag = true;
      return false;
    }
    if (readHeaders) {
      int32_t recordSize = 0;
      TraceRecordSize(recordSize);
      if (!inputFile.Open(input, recordSize, RecordFileMode::Read)) {
        ShowErrorAbort("error during opening inputdatafile " + input);
        Flags.CancelFlag = true;
        return false;
      }
    }
    return true;
  }

  // The header of input record `index` (from 0) into CurrentTraceHeader,
  // its samples into TraceData; false when it is not there.
  bool ReadInput(int64_t index, int32_t samples) {
    if (!inputFile.IsOpen()) return false;
    LargeSeek(inputFile, index);
    return ReadTraceRecord(inputFile, TraceData, samples);
  }

  // Writes the traces given by `fill` into the output and publishes it with
  // the header; false (CancelFlag set) after the message when it failed or
  // was cancelled.
  template <typename Fill>
  bool Write(int32_t slot, int32_t traces, int32_t samples, Fill fill) {
    StepOutputFile out(Files.OutputDataFileName);
    int32_t recordSize = 0;
    TraceRecordSize(recordSize);
    if (!out.Create(recordSize)) {
      ShowErrorAbort("error during assigning output file " + ShownName(Files.OutputDataFileName));
      Flags.CancelFlag = true;
      return false;
    }
    TTraceRecordWithSamples& h = CurrentTraceHeader;
    for (int32_t w = 1; w <= traces; ++w) {
      int32_t ensemble = 0;
      // fill comes before the header fields are set because it may call ReadInput, which loads the
      // whole header of an input trace. Coordinates and other fields of that trace are so carried
      // into the output, while trace number, ensemble number and sample count are replaced by
      // those of the output.
      fill(w, ensemble);
      h.TraceNumber = w;
      h.EnsembleNumber = ensemble;
      h.SampleCount = samples;
      if (!out.Write(TraceData, h, samples)) {
        out.Discard();
        Flags.CancelFlag = true;
        return false;
      }
      if (w % 500 == 0 && !ProcessProgressEvents()) {
        out.Discard();
        Flags.CancelFlag = true;
        return false;
      }
    }
    // The order matters: the file name in Volume3D changes after the output has been published,
    // and published is set last. A failure before that point leaves the old name in place and lets
    // the destructor restore Profile.
    if (!out.PublishWithHeader()) {
      Flags.CancelFlag = true;
      return false;
    }
    Volume3D.Cube3DFileNames[size_t(slot)] = Files.OutputDataFileName;
    published = true;
    return true;
  }
};

// Output trace w (from 1) of a cube of nx x ny points: its point and line.
void outputPoint(int32_t w, int32_t nx, int32_t ny, bool alongX, int32_t& x, int32_t& y, int32_t& ensemble) {
  // Traces are numbered line by line. With nx = 3, ny = 2 and lines along x, trace 4 is x = 1, y =
  // 2 in ensemble 2; with lines along y it is x = 2, y = 2, also in ensemble 2. The ensemble
  // number is the line number, which is what the loader uses to tell lines apart.
  if (alongX) {
    x = (w - 1) % nx + 1, y = (w - 1) / nx + 1, ensemble = y;
  } else {
    x = (w - 1) / ny + 1, y = (w - 1) % ny + 1, ensemble = x;
  }
}

}  // namespace

void Interpolate3DFile(const TCube3DOperation& Op, TCube3D& Cube) {
  Volume3DState& v = Volume3D;
  const int32_t fx = Op.FactorX, fy = Op.FactorY, fz = Op.FactorZ;
  const int32_t slot = Op.FileIndex == 2 ? 2 : 1;
  if (!reloadWithoutOption(slot, Cube)) {
    Flags.CancelFlag = true;
    return;
  }
  // The products are formed in 64 bits and checked before anything is allocated or a file is
  // opened. After this test nx * fx and its like fit the 32-bit sizes used below.
  if (int64_t(v.CubeNX) * fx > kMax3DPointsPerDirection || int64_t(v.CubeNY) * fy > kMax3DPointsPerDirection ||
      int64_t(v.CubeNZ) * fz > kMax3DPointsPerDirection) {
    ShowErrorAbort("max. number of 3D-points in one direction reached - interpolation too big");
    Flags.CancelFlag = true;
    return;
  }
  if (fx == 1 && fy == 1 && fz == 1) {
    Flags.CancelFlag = true;
    return;
  }
  // The estimate follows the padded and expanded grid at 8 bytes per complex value, not the size
  // of the result. A cube of 100 x 100 x 500 points with factor 2 in x alone counts as 256 x 128 x
  // 512 points with one more per axis, 136059912 bytes, shown as 129 Mbyte.
  const int32_t Nx = nextPow2(v.CubeNX), Ny = nextPow2(v.CubeNY), Nz = nextPow2(v.CubeNZ);
  const uint64_t need = 8ull * uint64_t(int64_t(fz) * Nz + 1) * uint64_t(int64_t(fx) * Nx + 1) *
                        uint64_t(int64_t(fy) * Ny + 1);
  const std::string megabytes = std::to_string(need / 1048576);
  if (Op.Memo) {
    Op.Memo->Clear();
    Op.Memo->Add("needed memory: " + megabytes + " Mbyte");
  }
  if (need > Cube3DMemoryLimit() &&
      !AskYesNo("needed memory of " + megabytes +
                " Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?")) {
    Flags.CancelFlag = true;
    return;
  }
  OperationFrame frame;
  if (!frame.Open(slot, Op.CheckZeroTracesAndGeometry)) return;

  const int32_t nx = v.CubeNX, ny = v.CubeNY, nz = v.CubeNZ;
  const int32_t ox = nx * fx, oy = ny * fy, oz = nz * fz;
  const float mean = v.Cube3DMeanValue[size_t(slot)];
  TCube3D result;
  try {
    std::vector<float> values(size_t(nx) * size_t(ny) * size_t(nz)), out;
    for (int32_t x = 1; x <= nx; ++x)
      for (int32_t y = 1; y <= ny; ++y) {
        const int16_t* c = std::as_const(Cube).Column(x, y);
        // The mean is taken off before the transform and added again when the cells are made. The
        // zero padding then stands at the mean level, which keeps the jump at the edge of the data
        // small and with it the ringing in the interpolated points.
        for (int32_t t = 1; t <= nz; ++t) values[(size_t(x - 1) * ny + (y - 1)) * nz + (t - 1)] = float(c[t]) - mean;
      }
    const bool done = SpectralInterpolate(values, nx, ny, nz, fx, fy, fz, out, [&Op](const std::string& text) {
      if (Op.Memo) Op.Memo->ReplaceLine(1, text);
      return ProcessProgressEvents();
    });
    if (!done) {
      Flags.CancelFlag = true;
      return;
    }
    values = {};
    result.Size1 = ox + 1, result.Size2 = oy + 1, result.Size3 = oz + 1;
    result.Cells.assign(size_t(ox + 1) * size_t(oy + 1) * size_t(oz + 1), 0);
    for (int32_t x = 1; x <= ox; ++x)
      for (int32_t y = 1; y <= oy; ++y) {
        int16_t* c = result.Column(x, y);
        const float* src = out.data() + (size_t(x - 1) * oy + (y - 1)) * oz;
        for (int32_t t = 1; t <= oz; ++t) {
          // Values are limited to +-32767 so that both signs have the same range in 16 bits, and
          // NaN becomes 0 because converting it to an integer is undefined. The result is built in
          // a cube of its own, so the loaded one is untouched if memory runs out or the writing
          // fails.
          const double value = double(src[t - 1]) + mean;
          c[t] = std::isnan(value)          ? int16_t(0)
                 : std::fabs(value) > 32767 ? int16_t(value < 0 ? -32767 : 32767)
                                            : int16_t(std::nearbyint(value));
        }
      }
  } catch (const std::bad_alloc&) {
    ShowErrorAbort("not enough memory");
    Flags.CancelFlag = true;
    return;
  }

  const bool alongX = linesAlongX();
  const int32_t inputSamples = Profile.NumberOfSamples;
  // Trace and line increments belong to the line direction, the factors to x and y. With lines
  // along x the trace increment is divided by fx, with lines along y by fy; the extent covered
  // thus stays about the same while the points move closer.
  if (alongX) Profile.TraceIncrement /= float(fx), Profile.LineIncrement /= float(fy);
  else Profile.TraceIncrement /= float(fy), Profile.LineIncrement /= float(fx);
  Profile.TimeIncrement /= float(fz);
  Profile.NumberOfSamples = uint16_t(std::min<int64_t>(int64_t(inputSamples) * fz, kMaxSamples));
  Profile.NumberOfTraces = ox * oy;
  Append3DHistoryStep("interpolate 3D-file", fx, fy, fz);
  const int32_t samples = Profile.NumberOfSamples;
  const bool written = frame.Write(slot, ox * oy, samples, [&](int32_t w, int32_t& ensemble) {
    int32_t x = 0, y = 0;
    outputPoint(w, ox, oy, alongX, x, y, ensemble);
    bool zero = false;
    if (Op.CheckZeroTracesAndGeometry) {
      // Finds the input trace an output trace derives from: with fx = 2 the output points x = 5
      // and x = 6 both go back to input index 2, the third one. If that trace holds nothing but
      // zeros the output trace is zeroed too, so that gaps in the survey are not filled with
      // interpolated data.
      const int64_t ix = (x - 1) / fx, iy = (y - 1) / fy;
      const int64_t record = alongX ? ix + iy * nx : iy + ix * ny;
      if (frame.ReadInput(record, inputSamples)) {
        zero = true;
        for (int32_t t = 1; t <= inputSamples && zero; ++t) zero = TraceData[size_t(t)] == 0;
      }
    }
    // The cells go into TraceData after the input trace was examined, because ReadInput uses the
    // same buffer.
    const int16_t* c = std::as_const(result).Column(x, y);
    for (int32_t t = 1; t <= samples; ++t) TraceData[size_t(t)] = zero || t > oz ? 0.0f : float(c[t]);
  });
  if (!written) return;
  // The window holds what the file holds.
  v.CubeNX = ox, v.CubeNY = oy, v.CubeNZ = oz;
  Cube = std::move(result);
  Cube.Touch();
  if (alongX) v.Max3DPointsX = ox, v.Max3DPointsY = oy;
  else v.Max3DPointsX = oy, v.Max3DPointsY = ox;
}

void FlipXYSorting3DFile(const TCube3DOperation& Op, TCube3D& Cube) {
  Volume3DState& v = Volume3D;
  const int32_t slot = Op.FileIndex == 2 ? 2 : 1;
  if (!reloadWithoutOption(slot, Cube)) {
    Flags.CancelFlag = true;
    return;
  }
  OperationFrame frame;
  if (!frame.Open(slot, Op.CheckZeroTracesAndGeometry)) return;
  // Taken after Open, so it describes the file being flipped. The cube itself is indexed by x and
  // y whatever the line direction, so it needs no change: only the order in which its columns are
  // written turns, and with it the axis names and the two increments.
  const bool wasAlongX = linesAlongX();
  std::swap(Profile.TraceIncrement, Profile.LineIncrement);
  Profile.ProfileDirectionAxis = wasAlongX ? "Y" : "X";
  Profile.ProfileConstantAxis = wasAlongX ? "X" : "Y";
  const bool alongX = !wasAlongX;
  const int32_t nx = v.CubeNX, ny = v.CubeNY, nz = v.CubeNZ;
  const int32_t samples = Profile.NumberOfSamples;
  Profile.NumberOfTraces = nx * ny;
  Append3DHistoryStep("flipXYSorting_3D", 0, 0, 0);
  const bool written = frame.Write(slot, nx * ny, samples, [&](int32_t w, int32_t& ensemble) {
    int32_t x = 0, y = 0;
    outputPoint(w, nx, ny, alongX, x, y, ensemble);
    if (Op.CheckZeroTracesAndGeometry) {
      // The input still has the old sorting. If the output lines run along x the input lines ran
      // along y, so point (x, y) is input record (x - 1) * ny + (y - 1); for ny = 4, x = 3, y = 2
      // that is record 9, counted from 0.
      const int64_t record = alongX ? int64_t(x - 1) * ny + (y - 1) : int64_t(y - 1) * nx + (x - 1);
      frame.ReadInput(record, samples);
    }
    const int16_t* c = std::as_const(Cube).Column(x, y);
    for (int32_t t = 1; t <= samples; ++t) TraceData[size_t(t)] = t > nz ? 0.0f : float(c[t]);
  });
  // These two count traces per line and lines, not points in x and y, so they change places with
  // the sorting, while CubeNX and CubeNY stay.
  if (written) std::swap(v.Max3DPointsX, v.Max3DPointsY);
}

void Normalize3DCutsIntoFile(const TCube3DOperation& Op, TCube3D& Cube) {
  Volume3DState& v = Volume3D;
  const int32_t slot = Op.FileIndex == 2 ? 2 : 1;
  if (!reloadWithoutOption(slot, Cube)) {
    Flags.CancelFlag = true;
    return;
  }
  OperationFrame frame;
  if (!frame.Open(slot, true)) return;
  const bool alongX = linesAlongX();
  const int32_t nx = v.CubeNX, ny = v.CubeNY, nz = v.CubeNZ;
  const int32_t samples = Profile.NumberOfSamples;
  Profile.NumberOfTraces = nx * ny;
  Append3DHistoryStep("normalize_3D-cuts", 0, 0, 0);
  const std::vector<float>& reference = v.Normalize3DCutTable[0].Curve;
  frame.Write(slot, nx * ny, samples, [&](int32_t w, int32_t& ensemble) {
    int32_t x = 0, y = 0;
    outputPoint(w, nx, ny, alongX, x, y, ensemble);
    frame.ReadInput(w - 1, samples);
    // The first area of the table that contains the point decides, so for overlapping areas the
    // lower number wins; area 0 means none and leaves the trace as it is. Area bounds are
    // inclusive point numbers starting at 1.
    int32_t area = 0;
    for (int32_t n = 1; n <= kNormalize3DCutAreas && area == 0; ++n) {
      const TNormalize3DCutArea& a = v.Normalize3DCutTable[size_t(n)];
      if (a.XStart <= x && x <= a.XEnd && a.YStart <= y && y <= a.YEnd) area = n;
    }
    const int16_t* c = std::as_const(Cube).Column(x, y);
    for (int32_t t = 1; t <= samples; ++t) {
      // In mode 0 the whole trace gets the area's factor. Otherwise sample t is scaled by
      // reference / area curve: with 300 in the reference and 150 in the area it is doubled. Where
      // a curve is too short or the area's value is not above 0 the factor stays 1, which also
      // avoids a division by zero.
      float factor = 1;
      if (area != 0) {
        const TNormalize3DCutArea& a = v.Normalize3DCutTable[size_t(area)];
        if (v.Normalize3DCutMode == 0) factor = a.Factor;
        else if (size_t(t) < a.Curve.size() && size_t(t) < reference.size() && a.Curve[size_t(t)] > 0)
          factor = reference[size_t(t)] / a.Curve[size_t(t)];
      }
      TraceData[size_t(t)] = t > nz ? 0.0f : float(c[t]) * factor;
    }
  });
}
