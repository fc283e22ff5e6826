/*
 * Moves the FD and tomography parameters between their records and files, and derives grid sizes
 * and critical steps from the window and the current model. FdrFields is the one ordered field
 * list that both the writer and the reader of the ".FDR" text walk through, so the two cannot
 * drift apart. The update functions copy the plotted range from ModellingWindow into a record of
 * ModelRecords and divide it by the space increment, so range and increment must be set first. Two
 * converters carry a ray or tomography grid over into an FD record. Writing a digitized signal
 * also overwrites the shared Profile and trace buffers.
 */
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "modelling/model/ModelParameterFiles.h"
#include "core/FileNameRoutines.h"
#include "core/ReplacingFile.h"
#include "core/WholeProfile.h"
#include "modelling/ProcessingKernelServices.h"
#include "modelling/model/ModelRecords.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// One value per line: the reals of the ".FDR" file in their layout, and the
// integers right-aligned in 10 characters.
struct FdrField {
  // The kind decides which of the two pointers is set, and the number layout when writing. Reading
  // only distinguishes integers from reals, so column widths do not matter there.
  enum Kind { Real10, Real12, Integer } kind;
  float* real = nullptr;
  int32_t* integer = nullptr;
};

std::vector<FdrField> FdrFields(TModelParameters& p) {
  using K = FdrField;
  std::vector<FdrField> f;
  for (float* v : {&p.XStart, &p.XEnd, &p.ZStart, &p.ZEnd, &p.YStart, &p.YEnd}) f.push_back({K::Real10, v});
  f.push_back({K::Real12, &p.DeltaX});
  for (int32_t* v : {&p.NX, &p.NZ, &p.NY}) f.push_back({K::Integer, nullptr, v});
  for (float* v : {&p.SourceX, &p.SourceZ, &p.CutY, &p.ReceiverXStart, &p.ReceiverZStart, &p.Reserved60,
                   &p.ReceiverXEnd, &p.ReceiverZEnd, &p.Reserved72})
    f.push_back({K::Real10, v});
  for (float* v : {&p.Reserved76, &p.TMax, &p.DeltaT, &p.NominalPeriod}) f.push_back({K::Real12, v});
  for (int32_t* v : {&p.XZScaling, &p.TimeScaling, &p.SourceType, &p.SignalType, &p.BoundaryCondition,
                     &p.FreeSurface, &p.WaveType, &p.ModelDimension, &p.Reserved124, &p.OutputType})
    f.push_back({K::Integer, nullptr, v});
  // Excitation and Registration are used from index 1; element 0 does not reach the file.
  for (int i = 1; i <= 6; ++i) f.push_back({K::Integer, nullptr, &p.Excitation[i]});
  for (int i = 1; i <= 6; ++i) f.push_back({K::Integer, nullptr, &p.Registration[i]});
  for (float* v : {&p.DeltaZ, &p.DeltaY, &p.MinFrequency, &p.MaxFrequency}) f.push_back({K::Real12, v});
  return f;
}

std::string Trimmed(const std::string& line) {
  // A carriage return is stripped only at the end, where std::getline leaves it from lines ending
  // in CR LF.
  size_t a = 0, b = line.size();
  while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
  while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t' || line[b - 1] == '\r')) --b;
  return line.substr(a, b - a);
}

// A number of the exchange files: decimal point, optional sign.
template <typename T>
bool ParseExchangeNumber(const std::string& line, T& value) {
  std::string text = Trimmed(line);
  // std::from_chars accepts a minus but no plus sign, so the plus is removed first.
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12abc" is refused, and so is "3.5" for an integer field.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string ModelFile(const std::string& name) { return ProjectFolderFile("MODEL", name); }

// The source wavelet of "digitized signal": the first trace of a chosen
// profile resampled to DeltaT and normalised, left in TraceData2[1..n] with
// n in NumberOfSamples. False when it cannot be had.
bool PrepareWavelet(const TModelParameters& record) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "Vorlenw files(*.??t)|*.??T";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  if (!ReadFirstTraceHeader(chosen.Files.front())) {
    ShowErrorAbort("error during reading wavelet file " + chosen.Files.front());
    return false;
  }
  // Source type 2 halves the time step and with it the length of the wavelet: 1000 samples at 0.5
  // become 2500 samples at a DeltaT of 0.1, not 5000. ComputeFDCriticalValues doubles the
  // frequency for the same source type.
  if (record.SourceType == 2) Profile.TimeIncrement /= 2;
  // The input count and increment are kept before Profile takes on the resampled values, since
  // both the sample count and ResampleTrace need them.
  Profile.InputNumberOfSamples = Profile.NumberOfSamples;
  Profile.InputTimeIncrement = Profile.TimeIncrement;
  // Written as a negation so that a NaN is refused as well as zero and negative steps.
  if (!(record.DeltaT > 0)) {
    ShowErrorAbort("time increment <= 0");
    return false;
  }
  Profile.TimeIncrement = record.DeltaT;
  const double count = double(Profile.InputNumberOfSamples) * Profile.InputTimeIncrement / record.DeltaT;
  const int32_t n = NearestInt32(count);
  // Checked before the cast to 16 bits. NearestInt32 saturates, so a huge quotient from a tiny
  // DeltaT ends up here instead of wrapping round to a plausible count.
  if (n < 1 || n > kMaxSamples) {
    ShowErrorAbort("number of wavelet samples must lie between 1 and " + std::to_string(kMaxSamples) +
                   " - please change DeltaT");
    return false;
  }
  Profile.NumberOfSamples = uint16_t(n);
  if (!CurrentProcessingKernelServices().ResampleTrace(TraceData, TraceData2, n, Profile.InputTimeIncrement,
                                                        record.DeltaT))
    return false;
  float largest = 0;
  for (int i = 1; i <= n; ++i) largest = std::max(largest, std::fabs(TraceData2[i]));
  // Scales the largest magnitude to 1: with a peak of -4, every sample is divided by 4 and the
  // peak becomes -1. An all-zero trace stays as it is, avoiding 0/0.
  if (largest > 0)
    for (int i = 1; i <= n; ++i) TraceData2[i] /= largest;
  return true;
}

}  // namespace

// Rounds to the nearest integer; in the default rounding mode halves go to the even neighbour, so
// 2.5 gives 2 and 3.5 gives 4. NaN gives 0, and values out of range are clamped first because
// casting them would be undefined.
int32_t NearestInt32(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(r);
}

void InitFDParameters(TModelParameters& record) { record = TModelParameters{}; }
void InitTomographyParameters(TTomographyParameters& record) { record = TTomographyParameters{}; }
void InitRayRasterParameters(TRayRasterParameters& record) { record = TRayRasterParameters{}; }

bool WriteFDParameterFile(TModelParameters& record, const std::string& modelName) {
  if (modelName.empty()) return true;
  // The value also steers ComputeFDCriticalValues, which allows an eighth of the wavelength for 1
  // but a twelfth for 11.
  record.ModelDimension = ModellingWindow.FD3DCheckBox ? 11 : 1;
  record.Reserved180.fill(0);
  const bool wavelet = record.SignalType == 3;
  // The wavelet is prepared before any output, so a cancelled file choice or a failed resampling
  // leaves an existing parameter file untouched.
  if (wavelet && !PrepareWavelet(record)) return false;

  std::string text;
  for (const FdrField& f : FdrFields(record)) {
    if (f.kind == FdrField::Integer)
      AppendInteger(text, *f.integer, 10);
    else if (f.kind == FdrField::Real10)
      AppendRasterFixed(text, *f.real, 10, 4);
    else
      AppendRasterFixed(text, *f.real, 12, 6);
    text += "\r\n";
  }
  // The sample count and the samples follow the fixed fields. ReadFDParameterFile stops after the
  // last field and so does not see them.
  if (wavelet) {
    const int n = Profile.NumberOfSamples;
    text += std::to_string(n) + "\r\n";
    for (int i = 1; i <= n; ++i) {
      AppendRasterFixed(text, TraceData2[i], 12, 6);
      text += "\r\n";
    }
  }

  const std::string name = ModelFile(modelName + ".FDR");
  const bool written = ReplaceFileWith(name, text, "error during writing parameterfile ");
  record.Reserved228.fill(0);
  return written;
}

void ReadFDParameterFile(TModelParameters& record, const std::string& fileName) {
  // Defaults go in first, so a file that cannot be opened yields a default record without a
  // message, and a short file fills only the leading fields.
  InitFDParameters(record);
  if (!fileName.empty()) {
    std::ifstream in(ResolveCaseInsensitive(FromStoredName(fileName)), std::ios::binary);
    std::string line;
    for (const FdrField& f : FdrFields(record)) {
      if (!std::getline(in, line)) break;
      bool ok;
      if (f.kind == FdrField::Integer)
        ok = ParseExchangeNumber(line, *f.integer);
      else
        ok = ParseExchangeNumber(line, *f.real);
      if (!ok) break;  // the rest keeps the defaults
    }
  }
  record.Reserved180.fill(0);
  record.Reserved228.fill(0);
  // Wave types from 10 up accept only boundary conditions from 10 up: with wave type 11, a
  // condition of 3 becomes 0 while 12 stays.
  if (record.WaveType >= 10 && record.BoundaryCondition < 10) record.BoundaryCondition = 0;
}

bool SaveTomographyParameterFile(const TTomographyParameters& record, const std::string& modelName) {
  // Without a model name there is nothing to write, and that counts as success.
  if (modelName.empty()) return true;
  uint8_t bytes[kTomographyParametersBytes];
  PackTomographyParameters(record, bytes);
  const std::string name = ModelFile(modelName + ".TOR");
  return ReplaceFileWith(name, bytes, sizeof bytes, "error during writing tomography parameterfile ");
}

void LoadTomographyParameterFile(TTomographyParameters& record, const std::string& modelName) {
  if (modelName.empty()) return;
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(ModelFile(modelName + ".TOR"))), std::ios::binary);
  uint8_t bytes[kTomographyParametersBytes];
  // The bytes are unpacked only after a complete read. A missing or short file therefore keeps the
  // record's values, whereas ReadFDParameterFile falls back to defaults.
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return;
  UnpackTomographyParameters(bytes, record);
}

void UpdateRasterParameters(int) {
  TModelParameters& p = ModelRecords.ModelParameters;
  if (LayerModels.CurrentModel) p.WaveType = LayerModels.CurrentModel->WaveType;
  p.XStart = ModellingWindow.ModelPlotXMin;
  p.XEnd = ModellingWindow.ModelPlotXMax;
  p.ZStart = ModellingWindow.ModelPlotZMin;
  p.ZEnd = ModellingWindow.ModelPlotZMax;
  // NY stays 0 for a 2D model, and also when DeltaX is not positive; in that case NX and NZ keep
  // their earlier values.
  p.NY = 0;
  if (p.DeltaX > 0) {
    p.DeltaZ = p.DeltaX;
    // Counts intervals, not grid points: 0 to 100 with a DeltaX of 0.5 gives 200. The difference
    // is formed in double to avoid float rounding of large coordinates.
    p.NX = NearestInt32((double(p.XEnd) - p.XStart) / p.DeltaX);
    p.NZ = NearestInt32((double(p.ZEnd) - p.ZStart) / p.DeltaX);
    if (ModellingWindow.FD3DCheckBox) p.NY = NearestInt32((double(p.YEnd) - p.YStart) / p.DeltaX);
  }
}

// The current model decides; the FD parameters serve only while no model exists.
int32_t ShownModelWaveType() {
  return LayerModels.CurrentModel ? LayerModels.CurrentModel->WaveType : ModelRecords.ModelParameters.WaveType;
}

std::string ShownModelTimeUnit() { return ShownModelWaveType() < kWaveSeismic ? "ns" : "ms"; }

void UpdateTomographyRasterParameters(bool& error) {
  error = false;
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  const std::string& modelName = ModellingWindow.FileNameEdit;
  const std::string& finalName = ModellingWindow.FinalModelEdit;
  // Name errors do not end the function, so one call can show several messages and the grid is
  // still computed. Callers must look at error, not at whether the record changed.
  if (Utf8Length(modelName) > 20) {
    ShowErrorAbort("length of filename of the start model must not exceed 20 characters");
    error = true;
  }
  if (Utf8Length(finalName) > 16) {
    ShowErrorAbort("length of filename of the final model must not exceed 16 characters");
    error = true;
  }
  const ModellingWindowState& w = ModellingWindow;
  t.XMin = w.ModelPlotXMin;
  t.XMax = w.ModelPlotXMax;
  t.ZMin = w.ModelPlotZMin;
  t.ZMax = w.ModelPlotZMax;
  const double xRange = double(w.ModelPlotXMax) - w.ModelPlotXMin, zRange = double(w.ModelPlotZMax) - w.ModelPlotZMin;
  // The range was already stored above; the counts, names and wave type change only when increment
  // and both ranges are positive.
  if (t.SpaceIncrement <= 0) {
    ShowErrorAbort("space increment <= 0");
    error = true;
  } else if (xRange > 0 && zRange > 0) {
    t.NX = NearestInt32(xRange / t.SpaceIncrement);
    t.NZ = NearestInt32(zRange / t.SpaceIncrement);
    t.NY = t.Tomography3D ? NearestInt32((double(t.YMax) - t.YMin) / t.SpaceIncrement) : 0;
    t.StartModelName = Utf8Left(modelName, 20);
    t.FinalModelName = Utf8Left(finalName, 20);
    if (LayerModels.CurrentModel) t.WaveType = LayerModels.CurrentModel->WaveType;
  } else {
    ShowErrorAbort("error for xz-coordinates");
    error = true;
  }
}

void UpdateRayRasterParameters(bool& error) {
  error = false;
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  const ModellingWindowState& w = ModellingWindow;
  r.XMin = w.ModelPlotXMin;
  r.XMax = w.ModelPlotXMax;
  r.ZMin = w.ModelPlotZMin;
  r.ZMax = w.ModelPlotZMax;
  // Works like the tomography update, but the names are cut to 40 characters without an error.
  const double xRange = r.XMax - r.XMin, zRange = r.ZMax - r.ZMin;
  if (r.DeltaX <= 0) {
    ShowErrorAbort("space increment <= 0");
    error = true;
  } else if (xRange > 0 && zRange > 0) {
    r.NX = NearestInt32(xRange / r.DeltaX);
    r.NZ = NearestInt32(zRange / r.DeltaX);
    r.NY = w.Ray3DCheckBox ? NearestInt32((r.YMax - r.YMin) / r.DeltaX) : 0;
    const bool topography = LayerModels.CurrentModel && LayerModels.CurrentModel->Topography != 0;
    // One of three conditions is enough: topography in the model, or a source or receiver depth
    // choice other than 0.
    r.Interfaces = topography || w.RaySourceDepthChoice != 0 || w.RayReceiverDepthChoice != 0;
    r.OutputName = Utf8Left(w.RayOutputFileEdit, 40);
    r.ModelName = Utf8Left(w.FileNameEdit, 40);
    if (LayerModels.CurrentModel) r.WaveType = LayerModels.CurrentModel->WaveType;
    r.Podvin = w.PodvinCheck;
    // Text that matches neither name falls back to method 0.
    r.RayMethod = w.RayTracingType == "FD-Vidale" ? 1 : w.RayTracingType == "wavefront-inversion" ? 2 : 0;
    // This output type overrides the source position with the corner XMin, ZMin of the grid.
    if (w.RayOutputType == "exploding reflector") {
      r.SourceX = r.XMin;
      r.SourceZ = r.ZMin;
    }
    // The mapping is not monotonic: choice 1 gives 2, choice 2 gives 1, and every other choice
    // gives 4.
    r.DiscretizationStep = w.RayDiscretization == 1 ? 2 : w.RayDiscretization == 2 ? 1 : 4;
  } else {
    ShowErrorAbort("error for xz-coordinates");
    error = true;
  }
}

// Carries the grid over unchanged, narrowing the coordinates to float. The counts are copied, not
// recomputed, so the ray record must be up to date. DeltaZ and DeltaY are left alone.
void RayRasterToFDParameters(const TRayRasterParameters& ray, TModelParameters& fd, int32_t waveType) {
  fd.XStart = float(ray.XMin);
  fd.XEnd = float(ray.XMax);
  fd.ZStart = float(ray.ZMin);
  fd.ZEnd = float(ray.ZMax);
  fd.YStart = float(ray.YMin);
  fd.YEnd = float(ray.YMax);
  fd.DeltaX = float(ray.DeltaX);
  fd.NX = ray.NX;
  fd.NZ = ray.NZ;
  fd.NY = ray.NY;
  fd.SourceType = -1;
  fd.WaveType = waveType;
}

// Unlike the ray conversion, this one does not touch YStart, YEnd and NY, which keep what fd held
// before.
void TomographyToFDParameters(const TTomographyParameters& tomography, TModelParameters& fd, int32_t waveType) {
  fd.XStart = tomography.XMin;
  fd.XEnd = tomography.XMax;
  fd.ZStart = tomography.ZMin;
  fd.ZEnd = tomography.ZMax;
  fd.DeltaX = tomography.SpaceIncrement;
  fd.NX = tomography.NX;
  fd.NZ = tomography.NZ;
  fd.SourceType = -1;
  fd.WaveType = waveType;
}

// Finds the slowest and fastest velocity of the current model and derives the largest steps from
// them: the slowest limits the space step through the shortest wavelength, the fastest limits the
// time step. The result is shown in the window as well as returned, so LoadModelFile can call it
// just for the display.
TFDCriticalValues ComputeFDCriticalValues() {
  const TModelParameters& p = ModelRecords.ModelParameters;
  const float lightSpeed = GlobalSettings.LightSpeed;
  float minimum = 1e10f, maximum = -1e10f;
  auto take = [&](float v) {
    // Zero stands for no velocity; counting it would pull the minimum, and with it the critical
    // DeltaX, down to 0.
    if (v == 0) return;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
  };
  // The points are read as the model's wave type has them.
  const int32_t waveType = ShownModelWaveType();
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (m) {
    // Every point of every layer counts.
    for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
      const TLayerSlot& s = m->Layers[layer];
      for (int j = 1; j <= s.PointCount; ++j) {
        const TLayerPoint& point = s.Points[j];
        // Above wave type 4 both parameters are velocities as they stand. Otherwise the velocity
        // is the light speed divided by the root of their product: 9 and 1 give a third of it. A
        // product of 0 or less is passed on as 0 and skipped.
        if (waveType > 4) {
          take(point.Parameter[1]);
          take(point.Parameter[2]);
        } else {
          const double product = double(point.Parameter[1]) * point.Parameter[2];
          take(product > 0 ? float(lightSpeed / std::sqrt(product)) : 0.0f);
        }
      }
    }
    // With topography the light speed counts as a velocity of the model too. It raises only the
    // maximum, so the time step shrinks while the space step stays.
    if (m->Topography && waveType < 5 && maximum < lightSpeed) maximum = lightSpeed;
  }
  const float f = p.SignalType == 7 ? p.MaxFrequency : ModellingWindow.ModelNominalFrequency;
  const double k = waveType < 10 ? 1000 : 1;
  TFDCriticalValues v;
  auto deltaTFor = [&](double dx) {
    // Without a usable velocity the maximum is still negative, and the time step is reported as 0.
    if (!(maximum > 0)) return 0.0f;
    return float(dx / (2.0 * maximum) * (waveType >= 10 ? 1000 : 1));
  };
  if (f > 0) {
    // Below wave type 10, a minimum of 0.1 at frequency 100 gives 1000 * 0.1 / 100 = 1, or 0.5 for
    // source type 2. An eighth of 1 is a DeltaX of 0.125, and with a maximum of 0.1 the time step
    // is 0.125 / 0.2 = 0.625.
    const double wavelength = k * minimum / (p.SourceType == 2 ? 2.0 * f : double(f));
    v.DeltaXCritical = float(p.ModelDimension == 1 || p.ModelDimension == 3 || p.ModelDimension == 4
                                 ? wavelength / 8
                                 : wavelength / 12);
    v.DeltaTCritical = deltaTFor(v.DeltaXCritical);
  }
  // Uses the DeltaX actually set instead of the critical one, and needs no frequency.
  v.DeltaTForDeltaX = deltaTFor(p.DeltaX);
  v.DeltaXCaption = "deltaX crit.: " + FormatGeneral(v.DeltaXCritical, 7);
  v.DeltaTCaption = "deltaT crit.: " + FormatGeneral(v.DeltaTCritical, 7);
  v.DeltaTForDeltaXCaption = "dt: " + FormatGeneral(v.DeltaTForDeltaX, 4) + " for dx " + FormatGeneral(p.DeltaX, 4);
  CurrentModellingWindowServices().ShowFDCriticalValues(v);
  return v;
}
