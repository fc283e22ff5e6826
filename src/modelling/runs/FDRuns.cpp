/*
 * Prepares the input of the external FD-program and runs it once or for each line of a shot file.
 * RasterizeFDModel writes the raster, ApplyFDTraceLimit bounds the output size, and StartFDProgram
 * lists the output files and launches the solver in the foreground or background. GenerateShotFile
 * writes the lines that RunShotFile parses; for each one it sets the geometry in the shared
 * ModelRecords.ModelParameters, writes the solver's input files and calls StartFDProgram.
 * Flags.CancelFlag carries the failure of a foreground run.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

#include "modelling/runs/FDRuns.h"
#include "core/FileNameRoutines.h"
#include "core/ProgramRunner.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/FDCommunicationFile.h"
#include "modelling/raster/RasterizeModel.h"
#include "modelling/window/ModelInterpolation.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"

namespace {

constexpr int kMaxFDAxisPoints = 2048;
// Compared with traces in space times traces in time, after both scalings.
constexpr int64_t kMaxFDTraces = 1048576;

// Background solvers by model name (upper case): true while the solver of
// that model runs. A solver still running when the workbench ends goes on
// as the system's shell start would have let it.
std::map<std::string, std::shared_ptr<bool>>& BackgroundSolvers() {
  // Allocated once and not deleted, so the map stays valid for code that runs while static objects
  // are being destroyed.
  static auto* solvers = new std::map<std::string, std::shared_ptr<bool>>;
  return *solvers;
}

std::string Upper(const std::string& s) {
  std::string upper;
  UpperCaseText(s, upper);
  return upper;
}

void DeleteModelRasterFiles(const std::string& modelName) {
  for (const char* ext : {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"}) {
    std::error_code ec;
    // The error code keeps a missing or locked file from throwing; the remaining files are still
    // tried.
    std::filesystem::remove(FromStoredName(ProjectFolderFile("MODEL", modelName + ext)), ec);
  }
}

// The end of a run, said with the files it wrote (those that are there now).
void TellFDRunFinished(const std::vector<std::string>& outputs) {
  std::string text = "the FD-program has finished";
  std::string written;
  for (const std::string& file : outputs)
    if (CanOpenFile(file)) written += "\n" + file;
  text += written.empty() ? " - it wrote none of the output files" : " - the data are stored under:" + written;
  ShowInformation(text);
}

bool StartBackgroundSolver(const std::string& program, const std::string& solver, const std::string& folder,
                           const std::string& modelName, const std::vector<std::string>& outputs) {
  // The flag is shared with the completion callback and set before the start, so a solver that
  // ends at once is still seen as finished. The callback owns copies of the flag and the output
  // list because it runs after this function has returned.
  auto running = std::make_shared<bool>(true);
  // The end of the run is told when it comes; a failure with the solver's own line.
  const bool started = StartCompanion(program, folder, "the FD-program " + solver + " ended with an error",
                                      [running, outputs](bool Succeeded) {
                                        *running = false;
                                        if (Succeeded) TellFDRunFinished(outputs);
                                      });
  if (!started) return false;
  // Registered only after a successful start, so a failed one does not block the model. An older
  // entry of the same model is replaced.
  BackgroundSolvers()[Upper(modelName)] = running;
  return true;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

}  // namespace

// The order of the result is the order in which the output files are listed. With neither
// displacement chosen, wave type 10 gives an empty list.
std::vector<std::string> FDOutputComponents(const TModelParameters& p, bool verDisplacement, bool horDisplacement) {
  std::vector<std::string> c;
  switch (p.WaveType) {
    case 10:
      if (verDisplacement) c.push_back("WZ");
      if (horDisplacement) c.push_back("UX");
      break;
    case 11: c.push_back("PT"); break;
    case 12: c.push_back("SH"); break;
    default: {
      static const char* const kNames[] = {"EX", "EY", "EZ", "HX", "HY", "HZ"};
      // Registration is indexed from 1, the names from 0: entry 4 stands for "HX".
      for (size_t i = 1; i <= 6; ++i)
        if (p.Registration[i] != 0) c.push_back(kNames[i - 1]);
    }
  }
  return c;
}

// exists is set but not cleared here, so one variable can collect the answer over several files;
// the caller starts it at false.
std::string ListOutputFile(const std::string& name, bool& exists) {
  if (!CanOpenFile(name)) return name;
  exists = true;
  return name + " file already exists";
}

// Raises the scalings in p where an axis is too long, then refuses if the product is still too
// large. changed tells the caller that p was altered, and the alterations stay in p even when
// false is returned.
bool ApplyFDTraceLimit(TModelParameters& p, bool& changed) {
  changed = false;
  const double tmax = p.SourceType == 2 ? p.TMax / 2.0 : p.TMax;
  // A time step of 0 counts as no samples instead of dividing by zero.
  const int64_t ns = p.DeltaT != 0 ? int64_t(std::nearbyint(tmax / p.DeltaT)) : 0;
  if (p.XZScaling < 1) p.XZScaling = 1, changed = true;
  if (p.TimeScaling < 1) p.TimeScaling = 1, changed = true;
  if (p.NX > kMaxFDAxisPoints || p.NZ > kMaxFDAxisPoints || ns > kMaxFDAxisPoints) {
    // The larger axis decides: NX = 5000 and NZ = 1000 give 5000 / 2048 + 1 = 3. A higher value
    // the user entered is kept.
    const int32_t xz = std::max(p.XZScaling, std::max(p.NX, p.NZ) / kMaxFDAxisPoints + 1);
    if (xz != p.XZScaling) p.XZScaling = xz, changed = true;
    if (ns > kMaxFDAxisPoints) {
      const int32_t t = std::max<int32_t>(p.TimeScaling, int32_t(ns / kMaxFDAxisPoints + 1));
      if (t != p.TimeScaling) p.TimeScaling = t, changed = true;
    }
  }
  // The product is formed in 64 bits. NX = 2000 and ns = 1000 without scaling give 2001 * 1001 =
  // 2003001, which is refused; XZScaling 2 gives 1001 * 1001 = 1002001, which passes.
  const int64_t traces = (int64_t(p.NX) / p.XZScaling + 1) * (ns / p.TimeScaling + 1);
  if (traces > kMaxFDTraces) {
    ShowErrorAbort("total number of traces " + std::to_string(traces) + " exceeds " + std::to_string(kMaxFDTraces) +
                   " - enter a higher value for xzscaling and/or timescaling");
    return false;
  }
  return true;
}

// Names are compared in upper case. The entry of a finished solver is dropped by the first query
// that finds it, so this lookup can change the map.
bool BackgroundSolverRunning(const std::string& modelName) {
  auto& solvers = BackgroundSolvers();
  const auto it = solvers.find(Upper(modelName));
  if (it == solvers.end()) return false;
  if (*it->second) return true;
  solvers.erase(it);
  return false;
}

bool RefuseWhileBackgroundSolver(const std::string& modelName) {
  if (!BackgroundSolverRunning(modelName)) return false;
  ShowErrorAbort("the FD-program is still working on the model " + modelName +
                 " - wait until it has finished");
  return true;
}

// True means the solver was started in the background or ended without error in the foreground;
// false means the user declined or the run failed. With shotRun the caller has already prepared
// the memo, and final marks the last shot, after which the closing hints and the final message
// appear.
bool StartFDProgram(bool shotRun, bool final, const std::string& outputName, const TFDRunOptions& options,
                    TFDRunMemo& memo) {
  const TModelParameters& p = ModelRecords.ModelParameters;
  if (!shotRun) {
    memo.Show();
    if (!options.FromBatch) memo.Clear();
  }
  bool exists = false;
  memo.Add("");
  if (!shotRun) memo.Add("fd-program is automatically started");
  memo.Add("the data are stored under the following files:");
  const std::vector<std::string> components = FDOutputComponents(p, options.VerDisplacement, options.HorDisplacement);
  std::vector<std::string> outputs;
  // Called from both branches below, between the file list and the closing hints, and adds nothing
  // for a foreground run.
  auto backgroundLines = [&] {
    if (!options.Background) return;
    memo.Add("please do not make any changes to the model " + outputName + " and to the FD-parameters");
    memo.Add("until the FD-program has finished");
    memo.Add("");
  };
  if (p.OutputType == 2 || p.OutputType == 3) {
    for (const std::string& c : components) {
      // The output name is cut before the component is added, so the component survives with long
      // names: "shot0001" and WZ give "shot0001WZ.DAT".
      outputs.push_back(ProjectFolderFile("ROHDATA", Utf8Left(outputName, 74) + c + ".DAT"));
      memo.Add(ListOutputFile(outputs.back(), exists));
    }
    backgroundLines();
    if (final) {
      memo.Add("after the fd-program has finished");
      memo.Add(p.OutputType == 2 ? "you may enter the module 3D-datainterpretation in order to display the synthetic data"
                                 : "you may enter the module 2D-dataanalysis in order to display the synthetic data");
      // Asked for single runs outside a batch only; shot runs were confirmed as a whole in
      // RunShotFile. Declining returns before anything is started.
      if (!shotRun && exists && !options.FromBatch && !AskYesNo("output file(s) already exists - overwrite?"))
        return false;
    }
  } else {
    for (const std::string& c : components) {
      outputs.push_back(ProjectFolderFile("ASCII", outputName + "." + c));
      memo.Add(outputs.back());
    }
    backgroundLines();
    if (final) {
      memo.Add("after the fd-program has finished");
      memo.Add("please use the option \"file/convert to Vorlen\"");
      memo.Add("in order to convert the synthetic data into the VORLEN-format");
      if (p.OutputType == 0)
        memo.Add("then you may enter the module 3D-datainterpretation in order to display the synthetic data");
    }
  }

  // The leading slash is part of the path for CompanionProgramPath; substr(1) takes it off for the
  // messages.
  const std::string name = options.Use64Bit ? "/kestrova_64bit.exe" : "/kestrova.exe";
  const std::string program = CompanionProgramPath(name);
  const std::string folder = CompanionExchangeDirectory();
  if (options.Background) {
    if (!StartBackgroundSolver(program, name.substr(1), folder, options.ModelName, outputs)) {
      ShowWarning("error during executing FD-program " + name.substr(1));
      return false;
    }
    // Returns while the solver is still working, so the raster files are left in place on this
    // path.
    return true;
  }
  // The flag has to be cleared first: it is read right after the call as the sign of failure, and
  // an old cancellation would count as one.
  Flags.CancelFlag = false;
  const std::string said = ExecuteCompanionAndWait(program, folder);
  const bool failed = Flags.CancelFlag;
  if (failed)
    ShowErrorAbort(CompanionFailureText("the FD-program " + name.substr(1) + " ended with an error" +
                                            (shotRun && !final ? " - the remaining shots are not calculated" : ""),
                                        said));
  // Every shot needs the rasters: they go after the last one only.
  if (options.DeleteRasterFiles && (final || failed)) DeleteModelRasterFiles(options.ModelName);
  if (!failed && final) TellFDRunFinished(outputs);
  return !failed;
}

// ----------------------------------------------------------------- shot files

bool SafeOutputName(const std::string& name) {
  // The name becomes part of a path in the project folder, so separators, a drive colon and ".."
  // are refused. This also refuses a harmless name such as "a..b".
  if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

// Reads six numbers separated by blanks or tabs, then the output name. Fields are stored as they
// are read, so after a false return the shot may be partly filled and must not be used.
bool ParseShotLine(const std::string& line, TShotLine& shot) {
  float* fields[] = {&shot.SourceX, &shot.SourceZ, &shot.ReceiverXStart, &shot.ReceiverXEnd, &shot.ReceiverZStart,
                     &shot.ReceiverZEnd};
  size_t pos = 0;
  for (float* f : fields) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    double v = 0;
    if (start == pos || !TryParseReal(std::string_view(line).substr(start, pos - start), v)) return false;
    *f = float(v);
  }
  std::string name = line.substr(pos);
  std::string kept;
  for (char c : name)
    if (c != ' ' && c != '\t' && c != '\0' && c != '\r' && c != '\n') kept += c;
  shot.OutputName = kept;
  return true;
}

// Numeric extensions from GenerateShotFile yield names such as "fdshots.1" in the MODEL folder.
std::string ShotFileName(const std::string& extension) { return ProjectFolderFile("MODEL", "fdshots." + extension); }

// Places shots at equal steps along the line from the start to the end point and writes one line
// per shot in the layout ParseShotLine reads.
bool GenerateShotFile(const TShotGeneration& g) {
  if (g.Increment <= 0) {
    ShowErrorAbort("shotincrement <= 0");
    return false;
  }
  const double dx = double(g.ShotXEnd) - g.ShotXStart, dz = double(g.ShotZEnd) - g.ShotZStart;
  const double length = std::sqrt(dx * dx + dz * dz);
  // Start and end at the same point leave no direction; the zeros here and n = 1 then give a
  // single shot at the start.
  const double ux = length > 0 ? dx / length : 0, uz = length > 0 ? dz / length : 0;
  // A line of 100 with increment 20 gives 6 shots at offsets 0 to 100. Rounding means the last
  // shot can lie short of the end point or beyond it when the increment does not divide the
  // length.
  const int64_t n = length > 0 ? int64_t(std::nearbyint(length / g.Increment + 1)) : 1;
  const std::string file = ShotFileName(std::to_string(g.Extension));
  const ModellingWindowState& w = ModellingWindow;
  // std::clamp requires an upper bound not below the lower one; the max ensures it even if the
  // model limits are reversed.
  auto clampX = [&](double x) { return std::clamp(x, double(w.ModelXMin), double(std::max(w.ModelXMin, w.ModelXMax))); };
  auto clampZ = [&](double z) { return std::clamp(z, double(w.ModelZMin), double(std::max(w.ModelZMin, w.ModelZMax))); };
  const int width = GlobalSettings.PickPlaces, decimals = GlobalSettings.PickDecimalPlaces;
  std::string text;
  for (int64_t m = 1; m <= n; ++m) {
    const double offset = double(m - 1) * g.Increment;
    const double ox = offset * ux, oz = offset * uz;
    const double sx = g.ShotXStart + ox, sz = g.ShotZStart + oz;
    double rxs = g.RecXStart, rxe = g.RecXEnd, rzs = g.RecZStart, rze = g.RecZEnd;
    // The receivers move by the same offset as the source, so the spread keeps its distance to the
    // shot until the clamping below takes effect.
    if (g.MovingLine) rxs += ox, rxe += ox, rzs += oz, rze += oz;
    // No separator is written, so PickPlaces has to leave a blank in front of each number for
    // ParseShotLine to tell them apart.
    for (double v : {clampX(sx), clampZ(sz), clampX(rxs), clampX(rxe), clampZ(rzs), clampZ(rze)})
      text += FormatFixed(float(v), width, decimals);
    std::string number = std::to_string(m);
    // Pads to four digits, so shot 7 of "shot" becomes "shot0007"; longer numbers are not cut.
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    text += " " + g.FileName + number + "\r\n";
  }
  return ReplaceFileWith(file, text, "error during assigning outputfile ");
}

// Returns false if the file cannot be opened or the user declines, and true once the shots have
// been entered, even if one of them ended the loop early.
bool RunShotFile(const std::string& shotFile, const TFDRunOptions& options, TFDRunMemo& memo) {
  std::vector<std::string> lines;
  {
    std::ifstream in(FromStoredName(shotFile), std::ios::binary);
    if (!in) {
      ShowErrorAbort("error during assing shotfile " + shotFile);
      return false;
    }
    std::string line;
    while (std::getline(in, line)) lines.push_back(TrimRight(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  memo.Show();
  if (!options.FromBatch) memo.Clear();
  memo.Add("");
  memo.Add("FD-program is automatically started");
  memo.Add("for the following shot-geometry: ");
  memo.Add("SourceXPos,SourceZPos,RecxStart,RecXEnd,RecZStart,RecZEnd,ModelOutputName");
  for (const std::string& l : lines) memo.Add(l);
  Flags.CancelFlag = false;
  if (!options.FromBatch && !AskYesNo("start the FD-calculations?")) {
    memo.Clear();
    return false;
  }
  TModelParameters& p = ModelRecords.ModelParameters;
  // Kept because each shot forces output type 3; it is put back after the loop. Source and
  // receiver positions are not restored and stay those of the last shot set.
  const int32_t outputType = p.OutputType;
  TFDRunOptions shotOptions = options;
  // The shots share the files written below, so each solver run must end before the next shot
  // rewrites them.
  shotOptions.Background = false;
  for (size_t k = 0; k < lines.size() && !Flags.CancelFlag; ++k) {
    TShotLine shot;
    // Lines that do not hold six numbers, such as blank ones in the middle, are skipped without a
    // message.
    if (!ParseShotLine(lines[k], shot)) continue;
    if (!SafeOutputName(shot.OutputName)) {
      ShowErrorAbort("invalid output name \"" + shot.OutputName + "\" in " + shotFile +
                     " - names may not hold folders");
      break;
    }
    p.SourceX = shot.SourceX;
    p.SourceZ = shot.SourceZ;
    p.ReceiverXStart = shot.ReceiverXStart;
    p.ReceiverXEnd = shot.ReceiverXEnd;
    p.ReceiverZStart = shot.ReceiverZStart;
    p.ReceiverZEnd = shot.ReceiverZEnd;
    p.OutputType = 3;
    bool error = false;
    // Both files must be written with this shot's geometry before the solver starts; a failure of
    // either ends the pass.
    WriteFDCommunicationFile(options.ModelName, shot.OutputName, error);
    if (error || !WriteFDParameterFile(p, options.ModelName)) break;
    // Told by the position in the list, which is why blank lines at the end of the file are
    // dropped beforehand.
    const bool last = k + 1 == lines.size();
    if (!StartFDProgram(true, last, shot.OutputName, shotOptions, memo)) break;
  }
  Flags.CancelFlag = false;
  p.OutputType = outputType;
  return true;
}

// -------------------------------------------------------------------- raster

void RasterizeFDModel(QImage* canvas, const TFDRunOptions& options, bool& error) {
  error = false;
  const ModellingWindowState& w = ModellingWindow;
  auto plane = [&](int index, bool first, bool last) {
    // RasterizeModel takes the pixel sizes by reference, so it gets copies and the window state
    // keeps its values.
    float px = w.PlotUnitsPerPixelX, pz = w.PlotUnitsPerPixelZ;
    RasterizeModel(canvas, px, pz, w.ModelPlotXMin, w.ModelPlotZMin, w.PlotMarginLeft, w.PlotMarginTop,
                   options.ModelName, ModelRecords.ModelParameters, w.ModelNominalFrequency, true, false, false, first,
                   last, false, false, index, error);
  };
  // A two-dimensional model is one plane that is first and last at once, so the files are created
  // and published in a single call.
  if (!options.ThreeD) {
    plane(0, true, true);
    return;
  }
  if (options.Models3D.empty()) return;
  LayerModelState& models = LayerModels;
  // The planes replace the current model one after the other; it comes back as it was.
  const auto kept = std::make_unique<TLayerModel>(*models.CurrentModel);
  const auto keptUndo = models.UndoModel ? std::make_unique<TLayerModel>(*models.UndoModel) : nullptr;
  // These buffers receive the models on either side of each plane and are released at the end.
  if (!models.InterpolationModelA) models.InterpolationModelA = std::make_unique<TLayerModel>();
  if (!models.InterpolationModelB) models.InterpolationModelB = std::make_unique<TLayerModel>();
  const std::filesystem::path folder = FromStoredName(models.ModelFileName).parent_path();
  const TModelParameters& p = ModelRecords.ModelParameters;
  // NY counts intervals, so NY + 1 planes are written; DeltaX serves as the plane spacing too.
  for (int j = 0; j <= p.NY && !error; ++j) {
    const float y = p.YStart + float(j) * p.DeltaX;
    int lower = -1, upper = -1;
    // Start values beyond any expected coordinate, so the first model found on either side is
    // taken.
    double lowerY = -1.1e20, upperY = 1.1e20;
    for (size_t f = 0; f < options.Models3D.size(); ++f) {
      const std::string file = (folder / options.Models3D[f]).string();
      // Each candidate is loaded just to read its y coordinate, overwriting the buffer, which is
      // why the chosen pair is loaded again below. Files that fail to load are passed over.
      if (!LoadModelFile(file, false, models.InterpolationModelA, false)) continue;
      const double yc = models.InterpolationModelA->YCoord;
      // A model exactly at y counts as the lower one. With models at 0 and 10, plane 4 lies
      // between both.
      if (yc <= y && yc > lowerY) lowerY = yc, lower = int(f);
      if (yc > y && yc < upperY) upperY = yc, upper = int(f);
    }
    // Outside the range of the models the nearest one serves as both neighbours: with models at 0
    // and 10, plane 12 uses the one at 10 twice.
    if (lower < 0) lower = upper;
    if (upper < 0) upper = lower;
    if (lower < 0) continue;
    LoadModelFile((folder / options.Models3D[size_t(lower)]).string(), false, models.InterpolationModelA, false);
    LoadModelFile((folder / options.Models3D[size_t(upper)]).string(), false, models.InterpolationModelB, false);
    // The result goes into CurrentModel, since that is the model the raster routine works on.
    InterpolateModelAtY(models.CurrentModel, models.InterpolationModelA, models.InterpolationModelB, y);
    plane(j, j == 0, j == p.NY);
  }
  // An error ends the loop without returning, so the buffers are released and the user's model is
  // restored in that case as well.
  models.InterpolationModelA.reset();
  models.InterpolationModelB.reset();
  *models.CurrentModel = *kept;
  if (keptUndo) *models.UndoModel = *keptUndo;
}
