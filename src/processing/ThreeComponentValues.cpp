/*
 * Derives an azimuth and a linearity or correlation value for every sample from groups of three
 * consecutive traces, one per component. ReadThreeComponentValues finds the group of a trace,
 * loads it into shared buffers and passes it to TwoComponentWindowValues or
 * DipoleFramePolarisation, which both work on windowed sums of sample products.
 * SaveThreeComponentProfiles repeats this over the whole profile and publishes two new profiles
 * together with their headers. The global Profile and Files are overwritten on the way, so the
 * header of line slot 1 is read again before control returns.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "processing/ThreeComponentValues.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/WindowSums.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/Polarisation.h"
#include "state/AnalysisToolsState.h"
#include "state/DisplaySettings.h"
#include "state/TraceBuffers.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double v) { return int32_t(std::nearbyint(v)); }

// Window sums of a few products of the samples 1..ns, one channel each; kept
// from call to call, so that a trace at a time allocates nothing.
template <size_t Channels>
class ProductSums {
 public:
  // Samples count from 1, so element 0 of each channel is unused. Build must run before Window,
  // because Length decides there how a window is summed.
  template <class Products>
  void Build(int32_t ns, int64_t Length, Products products) {
    length_ = Length;
    for (auto& v : values_) v.resize(size_t(ns) + 1);
    for (int32_t j = 1; j <= ns; ++j) {
      const std::array<double, Channels> p = products(j);
      for (size_t c = 0; c < Channels; ++c) values_[c][size_t(j)] = p[c];
    }
    std::array<TWindowSums*, Channels> sums;
    std::array<const double*, Channels> values;
    for (size_t c = 0; c < Channels; ++c) sums[c] = &sums_[c], values[c] = values_[c].data();
    TWindowSums::BuildAll(sums, values, 1, ns, Length);
  }
  // All channels of the window a..b.
  std::array<double, Channels> Window(int32_t a, int32_t b) const {
    std::array<double, Channels> w;
    // A window of the built length is identified by its start alone; one cut short at an end of
    // the trace needs both limits.
    if (b - a + 1 == length_)
      for (size_t c = 0; c < Channels; ++c) w[c] = sums_[c].Whole(a);
    else
      for (size_t c = 0; c < Channels; ++c) w[c] = sums_[c].Sum(a, b);
    return w;
  }

 private:
  int64_t length_ = 1;
  std::array<std::vector<double>, Channels> values_;
  std::array<TWindowSums, Channels> sums_;
};

// The arrays c[1] to c[3] hold the components under their own numbers and c[0] stays empty. There
// is one set for the whole program, so two reads must not overlap.
struct GroupBuffers {
  FilterArray read{};
  std::vector<float> c[4];
};

GroupBuffers& Buffers() {
  static GroupBuffers b;
  return b;
}

}  // namespace

// A and B are the components lying in the plane and Excluded is the third. An unknown plane gives
// an empty pair and false.
bool ThreeComponentPairOfPlane(int32_t Plane, TThreeComponentPair& Pair) {
  switch (Plane) {
    case 0: Pair = {2, 1, 3}; return true;
    case 1: Pair = {1, 3, 2}; return true;
    case 2: Pair = {2, 3, 1}; return true;
    default: Pair = {}; return false;
  }
}

// The variances and covariance of A and B within each sample's window form a 2 x 2 matrix. Its
// larger eigenvalue l1 belongs to the main direction of motion, and l1 and l2 together give the
// linearity in percent. All arrays are indexed from 1 to ns.
void TwoComponentWindowValues(const float* A, const float* B, int32_t ns, int32_t n, int32_t Start, float* Azimuth,
                              float* Linearity) {
  // No window is longer than n + 1 samples; the shorter ones touch an end.
  thread_local ProductSums<5> sums;
  sums.Build(ns, int64_t(n) + 1, [&](int32_t j) {
    const double x = A[j], y = B[j];
    return std::array<double, 5>{x, y, x * x, y * y, x * y};
  });
  for (int32_t k = 1; k <= ns; ++k) {
    // For k = 10 and n = 4 the window is 10..14 with Start 0, 8..12 with Start 1 and 6..10
    // otherwise.
    int32_t first = Start == 0 ? k : Start == 1 ? k - n / 2 : k - n;
    // The end is fixed before the start is moved up to 1, so a window at the top of the trace gets
    // shorter instead of sliding down.
    int32_t last = std::min(first + n, ns);
    if (first < 0) first = 1;
    // The literal analysis counts a window that starts at 0 from sample 1 on.
    const int32_t from = std::max(first, 1);
    double a = 0, b = 0, c = 0;  // variances of A and B, their covariance
    // One sample has no spread; the mean of its square less its squared
    // mean would leave rounding noise.
    if (last - from + 1 > 1) {
      const double count = last - from + 1;
      const std::array<double, 5> w = sums.Window(from, last);
      const double mx = w[0] / count, my = w[1] / count;
      // Rounding can push the difference slightly below 0, which no variance can be.
      a = std::max(0.0, w[2] / count - mx * mx);
      b = std::max(0.0, w[3] / count - my * my);
      c = w[4] / count - mx * my;
    }
    // The 2 x 2 eigen problem in closed form: what the Jacobi rotation of the
    // literal analysis converges to. Without covariance its sorted vectors
    // are the axes, whose azimuth is 0.
    const double half = 0.5 * (a - b), r = std::sqrt(half * half + c * c);
    const double l1 = 0.5 * (a + b) + r, l2 = std::max(0.5 * (a + b) - r, 0.0);
    double angle = 0;
    // Both forms are the same tangent, A over B of the main eigenvector. The branch picks the one
    // whose difference adds two non-negative terms, so nothing cancels. With a = b = 2 and c = 1,
    // l1 is 3 and the angle 45 degrees.
    if (c != 0) angle = std::atan(a >= b ? (l1 - b) / c : c / (l1 - a));
    float degree = 0;
    DegreeOfPolarisation(float(l1), float(l2), 0.0f, degree);
    Azimuth[k] = float(angle * kDegreesPerRadian);
    Linearity[k] = 100.0f * degree;
  }
}

// Finds for each window the rotation of X and Y that carries the most energy, turns it so that the
// rotated trace agrees in sign with P, and then correlates that trace with P. The second pass
// needs the rotated samples of a whole window, so it starts after the first has finished.
void DipoleFramePolarisation(int32_t ns, int32_t n, const float* P, const float* X, const float* Y,
                             float AngleOffset, float* Azimuth, float* Correlation) {
  // Samples too close to either end for a full window keep these zeros.
  for (int32_t k = 1; k <= ns; ++k) Azimuth[k] = Correlation[k] = 0.0f;
  // For n = 5 and ns = 100, h is 3, last is 98 and half is 2. An even n uses the next smaller odd
  // window: n = 4 gives half = 1, three samples.
  const int32_t h = (n + 1) / 2, last = ns - (n - 1) / 2, half = h - 1;
  if (n < 1 || h > last) return;
  // Every window holds 2 half + 1 samples within 1..ns.
  const int32_t m = 2 * half + 1;
  thread_local ProductSums<5> first, second;
  first.Build(ns, m, [&](int32_t j) {
    const double x = X[j], y = Y[j], p = P[j];
    return std::array<double, 5>{x * x, y * y, x * y, x * p, y * p};
  });
  std::vector<double> D(size_t(ns) + 1, 0.0);
  for (int32_t k = h; k <= last; ++k) {
    const int32_t a = k - half, b = k + half;
    const auto [Sxx, Syy, Sxy, Sxp, Syp] = first.Window(a, b);
    const double d = Syy - Sxx;
    double t1 = 0, t2 = 0;
    if (Sxy != 0) {
      // Setting the derivative of the energy to zero gives Sxy t^2 - d t - Sxy = 0 for t =
      // tan(theta). Its two roots are perpendicular directions, one with the largest energy and
      // one with the smallest, which the comparison below tells apart. An Sxy of 0 would divide by
      // zero here.
      const double root = std::sqrt(d * d + 4 * Sxy * Sxy);
      t1 = std::atan((d + root) / (2 * Sxy));
      t2 = std::atan((d - root) / (2 * Sxy));
    }
    const auto energy = [&](double t) {
      const double c = std::cos(t), s = std::sin(t);
      return Sxx * c * c + 2 * Sxy * c * s + Syy * s * s;
    };
    double theta = energy(t1) > energy(t2) ? t1 : t2;
    // theta and theta + pi carry the same energy, so the covariance with P decides between them.
    if (!(Sxp * std::cos(theta) + Syp * std::sin(theta) > 0)) theta += M_PI;
    double az = theta * 180.0 / M_PI + double(AngleOffset);
    // Offsets down to -360 can leave more than one turn to undo.
    while (az > 360) az -= 360;
    while (az < 0) az += 360;
    Azimuth[k] = float(az);
    // Each rotated sample uses the angle of its own window, so D follows a direction that may
    // change along the trace.
    D[size_t(k)] = std::cos(theta) * X[k] + std::sin(theta) * Y[k];
  }
  // Second pass over the rotated frame trace, only samples h..last count.
  second.Build(ns, m, [&](int32_t j) {
    // D is filled for these samples alone; P is zeroed outside them too, so both sums cover the
    // same samples.
    const bool in = j >= h && j <= last;
    const double dv = in ? D[size_t(j)] : 0.0, pv = in ? double(P[j]) : 0.0;
    return std::array<double, 5>{dv, pv, dv * dv, pv * pv, dv * pv};
  });
  for (int32_t k = h; k <= last; ++k) {
    const int32_t a = std::max(k - half, 1), b = std::min(k + half, ns);
    const auto [Sd, Sp, Sdd, Spp, Sdp] = second.Window(a, b);
    // The product of both variances, scaled by m^2 each. It is 0 when either trace is constant in
    // the window, and the correlation is then set to 0 instead of dividing by it.
    const double den = (m * Sdd - Sd * Sd) * (m * Spp - Sp * Sp);
    Correlation[k] = den > 0 ? float(100.0 * (m * Sdp - Sd * Sp) / std::sqrt(den)) : 0.0f;
  }
}

// With FileOpen the group is read through the caller's File, whose position is put back
// afterwards. Otherwise the header of DataFileName is loaded into the global profile and the file
// is opened here. Azimuth and Linearity hold zeros whenever the group cannot be analysed.
void ReadThreeComponentValues(std::string& DataFileName, RecordFile& File, bool FileOpen, float& WindowTime,
                              int32_t TraceNumber, int32_t Component, bool Force, int32_t /*Unused1*/,
                              int32_t /*Unused2*/, FilterArray& Azimuth, FilterArray& Linearity) {
  const auto clear = [&] {
    const int32_t ns = std::clamp(int32_t(Profile.NumberOfSamples), 0, kMaxSamples);
    std::fill(Azimuth.begin() + 1, Azimuth.begin() + 1 + ns, 0.0f);
    std::fill(Linearity.begin() + 1, Linearity.begin() + 1 + ns, 0.0f);
  };
  // Clearing comes before the checks so that an early return does not leave the values of the
  // previous trace. It is repeated once another header is loaded, since that can change the number
  // of samples.
  clear();
  if (DataFileName.empty() || !(WindowTime > 0) || !(Profile.TimeIncrement > 0)) return;
  const int32_t n = RoundHalfEven(double(WindowTime) / double(Profile.TimeIncrement));
  if (n < 1) return;
  TThreeComponentPair pair;
  if (!ThreeComponentPairOfPlane(AnalysisTools.ThreeCompPlane, pair)) return;
  // The component perpendicular to the plane has no values of its own, unless the caller forces
  // the group's result onto it.
  if (Component == pair.Excluded && !Force) return;

  RecordFile own;
  RecordFile* f = &File;
  int64_t keptPosition = 0;
  if (FileOpen) {
    keptPosition = LargeFilePos(File);
  } else {
    // From here on the global header belongs to DataFileName, so each way out has to read line
    // slot 1 again.
    Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
    ReadParameterFile(1, 1, 0);
    if (Flags.ParameterFileReadError) {
      ReadHeaderOfLineSlot(1);
      return;
    }
    int32_t size = 0;
    TraceRecordSize(size);
    if (!own.Open(DataFileName, size, RecordFileMode::Read)) {
      ReadHeaderOfLineSlot(1);
      return;
    }
    f = &own;
    clear();
  }
  const int32_t ns = std::clamp(int32_t(Profile.NumberOfSamples), 0, kMaxSamples);
  // Steps back to the first component of the group: trace 8 with component 2 gives 7, so traces 7
  // to 9 are read.
  const int32_t first = TraceNumber - (Component - 1);
  bool read = first >= 1 && ns > 0;
  // A group running past the end of the file is left alone.
  if (read && (int64_t(first) + 2) * f->RecordSize() > f->SizeBytes()) read = false;
  GroupBuffers& g = Buffers();
  if (read) {
    // Trace numbers count from 1, record positions from 0.
    LargeSeek(*f, first - 1);
    for (int c = 1; c <= 3 && read; ++c) {
      // Not into TraceData: a plot calls this between reading a trace and drawing it.
      read = ReadTraceRecord(*f, g.read, ns);
      g.c[c].assign(g.read.begin(), g.read.begin() + 1 + ns);
    }
  }
  if (read) {
    if (AnalysisTools.ThreeCompGPR) {
      // The chosen CMP field is used as an angle in degrees that is added to the azimuth.
      const float offset =
          float(AnalysisTools.ThreeCompYCoord ? CurrentTraceHeader.CMPY : CurrentTraceHeader.CMPX);
      DipoleFramePolarisation(ns, n, g.c[1].data(), g.c[2].data(), g.c[3].data(), offset, Azimuth.data(),
                              Linearity.data());
    } else {
      TwoComponentWindowValues(g.c[pair.A].data(), g.c[pair.B].data(), ns, n, AnalysisTools.ThreeCompAnalysisStart,
                               Azimuth.data(), Linearity.data());
    }
  }
  if (FileOpen) {
    LargeSeek(File, keptPosition);
  } else {
    own.Close();
    ReadHeaderOfLineSlot(1);
  }
}

// Both outputs are written under scratch names first. Written is set from the outcome of the last
// header, so a return before that point leaves it untouched.
TThreeComponentSaveResult SaveThreeComponentProfiles() {
  TThreeComponentSaveResult result;
  std::string input = Files.DataFileNames[1];
  if (input.empty()) return result;
  ReadHeaderOfLineSlot(1);
  std::string base = FromStoredName(input).stem().string();
  std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  const std::string folder = Dirs.ProjectDirectory + "/ROHDATA/";
  result.AzimuthFile = folder + base + "_ang.dat";
  result.LinearityFile = folder + base + "_lin.dat";

  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile in;
  ScratchRecordFile az, lin;
  if (!in.Open(input, size, RecordFileMode::Read)) {
    ShowErrorAbort("error " + std::to_string(in.IoResult) + " during opening inputdatafile " + input);
    return result;
  }
  const bool azOk = az.Create(result.AzimuthFile, size);
  // The second file is tried only after the first succeeded, which lets the message below name the
  // one that failed.
  const bool linOk = azOk && lin.Create(result.LinearityFile, size);
  if (!azOk || !linOk) {
    ShowErrorAbort("error during opening outputdatafile " + (azOk ? result.LinearityFile : result.AzimuthFile));
    return result;
  }
  const int32_t ns = std::clamp(int32_t(Profile.NumberOfSamples), 0, kMaxSamples);
  const int32_t traces = Profile.NumberOfTraces;
  const int32_t plane = AnalysisTools.ThreeCompPlane;
  float windowTime = AnalysisTools.ThreeCompWindowTime;
  bool failed = false;
  for (int32_t i = 0; i < traces && !failed; ++i) {
    LargeSeek(in, i);
    // A read that fails ends the loop without setting failed: the groups finished so far are still
    // published, and the header takes their count.
    if (!ReadTraceRecord(in, TraceData, ns)) break;
    // The analyses of the other traces of a group would be thrown away.
    const bool firstInPlane = plane == 2 ? (i - 1) % 3 == 0 : i % 3 == 0;
    if (!firstInPlane) continue;
    const int32_t component = CurrentTraceHeader.FieldRecordNumber;
    ReadThreeComponentValues(input, in, true, windowTime, i + 1, component, AnalysisTools.ThreeCompColorTransfer, 1,
                             1, TraceData3, TraceData4);
    WriteTraceRecord(az, TraceData3, CurrentTraceHeader, ns, result.AzimuthFile, size, failed);
    if (!failed) WriteTraceRecord(lin, TraceData4, CurrentTraceHeader, ns, result.LinearityFile, size, failed);
    // A trace counts once both files hold it, which keeps the two profiles equally long.
    if (!failed) ++result.TracesWritten;
  }
  in.Close();
  // Both profiles with their headers, or none of them: the earlier files of
  // the names come back when a header cannot be written.
  const std::string azHeader = HeaderFileNameFromDataName(result.AzimuthFile);
  const std::string linHeader = HeaderFileNameFromDataName(result.LinearityFile);
  // The four names must be guarded before publishing, while they still stand for the earlier
  // files.
  FileRollback rollback;
  for (const std::string& name : {result.AzimuthFile, result.LinearityFile, azHeader, linHeader}) rollback.Guard(name);
  if (failed || !PublishTogether({&az, &lin})) {
    ReadHeaderOfLineSlot(1);
    return result;
  }
  // The headers state the traces the files hold.
  Profile.NumberOfTraces = result.TracesWritten;
  Profile.TraceIncrement *= 3;
  // One trace of each group: they stand three increments apart.
  EndProfileAtLastTrace();
  Plot.PlotMode = "Pointmode";
  // WriteParameterFile takes its target from this global name, so it is set anew before each of
  // the two calls.
  Files.OutputHeaderFileName = azHeader;
  const TProfileCheck check = PublishedCheck(false);
  bool headers = CheckPublishedProfile(result.AzimuthFile, check) &&
                 CheckPublishedProfile(result.LinearityFile, check) && WriteParameterFile(false);
  Files.OutputHeaderFileName = linHeader;
  headers = headers && WriteParameterFile(false);
  if (headers)
    rollback.Keep();
  else
    rollback.Undo();
  result.Written = headers;
  ReadHeaderOfLineSlot(1);
  return result;
}
