/*
 * Carries a travel-time tomography run from its parameters to its result files. The grid is held
 * as slowness: the start raster is converted on reading, each pass leaves residual sums and
 * coverage per cell, and these become a step that is clipped to per-cell and global limits. The
 * run record is the shared state, so paths and node counts must be set first, then arrays
 * allocated, class tables read and the start model loaded. After each pass the best iteration is
 * found, the model updated and the stop criteria tested, in that order. Results go out as rasters,
 * a text report and a profile.
 */
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "display/Palettes.h"
#include "modelling/engines/TomographyRun.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/VelocityFileView.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ModellingWindowState.h"
#include "state/PaletteState.h"
#include "state/ProfileState.h"
#include "state/TomographyState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kTomographyValueWidth = 12;

// Every conversion branches on this: seismic rasters hold velocities, the others are treated as
// permittivities.
bool IsSeismic(int32_t waveType) { return waveType >= 10; }

std::string FileOf(const std::string& stored) { return ResolveCaseInsensitive(FromStoredName(stored)).string(); }

// Tests by opening, so a file that exists but cannot be opened counts as unreadable too.
bool CanRead(const std::string& name) {
  std::ifstream in(FileOf(name), std::ios::binary);
  return bool(in);
}

// Reads a class table of one number a line; a missing file gives 100 defaults.
std::vector<float> ReadClassTable(const std::string& name, float fallback, bool modelClasses) {
  std::vector<float> table(1, 0.0f);
  std::ifstream in(FileOf(name), std::ios::binary);
  if (!in) {
    table.assign(kMaxTomographyClasses + 1, fallback);
    return table;
  }
  std::string line;
  while (int(table.size()) <= kMaxTomographyClasses && std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // A blank or unreadable line still takes up its class number and gets the fallback; skipping
    // it would shift all later classes by one.
    size_t a = line.find_first_not_of(" \t");
    double v = 0;
    const bool ok = a != std::string::npos && TryParseReal(std::string_view(line).substr(a), v);
    // Model classes are percentages from 0 to below 100, and 0 is valid because it ties a cell to
    // its reference value. Data classes must be above 0. An entry of 120 in the model table
    // therefore becomes the fallback.
    if (modelClasses) table.push_back(!ok || v < 0 || v >= 100 ? fallback : float(v));
    else table.push_back(!ok || v <= 0 ? fallback : float(v));
  }
  return table;
}

// Written beside the file and put in place whole: the run keeps the earlier
// file under a second name until it knows whether its result stands.
void WriteTextFile(const std::string& name, const std::string& text) { ReplaceFileQuietly(name, text); }

}  // namespace

float TomographyUnitFactorFor(float spaceIncrement) {
  if (spaceIncrement > 10) return 0.001f;
  if (spaceIncrement < 0.01f) return 1000.0f;
  return 1.0f;
}

// Local wall-clock time, which starts again at 0 at midnight. Differences of two values can be
// negative, and CheckStopCriteria corrects for that.
int64_t TomographySecondsOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
}

// A dot in the fourth place from the end counts as an extension: "A.FDP" stays, "LINE.2" becomes
// "LINE.2.FDP". The result thus always ends in a dot and three characters, and the callers rely on
// this when they cut off the last four to get the base name.
std::string TomographyRasterFileName(const std::string& name) {
  if (name.size() >= 4 && name[name.size() - 4] == '.') return name;
  return name + ".FDP";
}

void AddTomographyMemoLine(const std::string& line) { Tomography.Memo1.push_back(line); }

std::string TomographyScientific(double value) {
  char buffer[64];
  const double a = std::fabs(value);
  // Unlike the printf family, to_chars ignores the locale, so the decimal separator is a point on
  // every system.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, 14);
  std::string s(buffer, r.ptr);  // d.ddddddddddddddde+XX
  const size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  int exponent = 0;
  // from_chars accepts a minus but not a plus sign, so a plus has to be stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
  char exp[16];
  std::snprintf(exp, sizeof exp, "%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return std::string(value < 0 ? "-" : " ") + mantissa + "E" + exp;
}

// Result in millions of bytes. The product is formed in double because three int32 node counts can
// overflow: 100 x 100 x 100 gives 28000000 + 15000 bytes, rounded to 28.
int32_t EstimateTomographyMemory(int32_t nx, int32_t ny, int32_t nz) {
  const double bytes = 28.0 * double(nx) * double(ny) * double(nz) + 50.0 * (double(nx) + ny + nz);
  return int32_t(std::nearbyint(bytes / 1000000.0));
}

// There are three outcomes: a blank line sets empty, a line with fewer than eight numbers or a bad
// one returns false with empty cleared, and eight numbers return true. Entries of v past the last
// number read are left untouched. Text after the eighth number is not looked at.
bool ParseTomographyLine(const std::string& line, double v[8], bool& empty) {
  int count = 0;
  size_t i = 0;
  while (i < line.size() && count < 8) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    double value = 0;
    // Words such as "nan" or "inf" may parse as numbers, so finiteness is tested as well; one such
    // value would spoil every sum it enters.
    if (!TryParseReal(std::string_view(line).substr(i, j - i), value) || !std::isfinite(value)) {
      empty = false;
      return false;
    }
    v[count++] = value;
    i = j;
  }
  empty = count == 0;
  return count == 8;
}

// Blank lines are skipped, but incomplete ones are passed on with complete = false, and the
// callback must then not rely on all of v. A false from the callback ends the reading and is
// returned just like a failed open; only the failed open shows a message here.
bool ForEachTomographyRecordLine(const std::string& dataFile,
                                 const std::function<bool(const double v[8], bool complete)>& onLine) {
  std::ifstream in(FileOf(dataFile), std::ios::binary);
  if (!in) {
    ShowErrorAbort("error during assigning datafile " + dataFile);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    double v[8];
    bool empty = false;
    const bool complete = ParseTomographyLine(line, v, empty);
    if (empty) continue;
    if (!onLine(v, complete)) return false;
  }
  return true;
}

void PrepareTomographyRun(TTomographyRun& run) {
  TTomographyParameters& p = run.P;
  // Iteration numbers index the per-iteration arrays, whose size is fixed by
  // kMaxTomographyIterations, so a larger request must be cut here.
  run.MaxIterations = std::clamp(p.MaxIterations, 1, kMaxTomographyIterations);
  // Node counts are one more than the cell counts. A 2D run gets a single y-plane, so the loops
  // over k elsewhere serve both cases.
  run.NXc = p.NX + 1;
  run.NZc = p.NZ + 1;
  run.NYc = run.ThreeD ? p.NY + 1 : 1;
  run.Delta = p.SpaceIncrement;
  run.X0 = p.XMin;
  run.Y0 = p.YMin;
  run.Z0 = p.ZMin;
  // Velocities of seismic models are in units per second, the engine's in units per ms.
  const float factor = IsSeismic(p.WaveType) ? 0.001f : 1.0f;
  // Slowness is the reciprocal, so the highest velocity gives the lower bound and the reverse.
  // Seismic limits of 500 and 5000 become 0.5 and 5, hence SMax = 2 and SMin = 0.2. A velocity
  // limit of 0 gives 0, which LimitSlowness takes as no upper bound.
  const float maxV = p.MaxVelocity * factor, minV = p.MinVelocity * factor;
  run.Limits.SMin = maxV > 0 ? 1.0f / maxV : 0.0f;
  run.Limits.SMax = minV > 0 ? 1.0f / minV : 0.0f;
  run.Limits.BasedOnIterationModel = p.BasedOnIterationModel;
  run.ModelFolder = ProjectFolderFile("MODEL", "");
  if (!run.ModelFolder.empty() && run.ModelFolder.back() != '/') run.ModelFolder += '/';
  run.StartRaster = run.ModelFolder + TomographyRasterFileName(p.StartModelName);
  const std::string finalName = TomographyRasterFileName(p.FinalModelName);
  const std::string base = finalName.substr(0, finalName.size() - 4);
  run.FinalRaster = run.ModelFolder + finalName;
  run.ClassRaster = run.ModelFolder + base + ".FDI";
  // The classes of a start model rastered under its own name.
  if (!CanRead(run.ClassRaster)) {
    const std::string start = TomographyRasterFileName(p.StartModelName);
    const std::string startClasses = run.ModelFolder + start.substr(0, start.size() - 4) + ".FDI";
    // If neither class raster can be read, the path under the final name stays and
    // OpenTomographyFiles reports that one.
    if (CanRead(startClasses)) run.ClassRaster = startClasses;
  }
  run.CoverageRaster = run.ModelFolder + base + ".CON";
  run.ReportFile = run.ModelFolder + base + ".INF";
  // The profile is named after the window's edit field, the rasters after P.FinalModelName; the
  // two names may differ.
  run.ProfileFile = ProjectFolderFile("ROHDATA", ModellingWindow.FinalModelEdit + ".DAT");
  run.StartSeconds = TomographySecondsOfDay();
}

// Must follow the naming in PrepareTomographyRun: a new output of the run has to be added here as
// well. It takes both names because the rasters and the profile are named from different fields.
std::vector<std::string> TomographyResultFiles(const std::string& finalModelName, const std::string& finalModelEdit) {
  const std::string raster = TomographyRasterFileName(finalModelName);
  const std::string base = raster.substr(0, raster.size() - 4);
  const std::string profile = ProjectFolderFile("ROHDATA", finalModelEdit + ".DAT");
  return {ProjectFolderFile("MODEL", finalModelEdit + ".FDR"), ProjectFolderFile("MODEL", finalModelEdit + ".FDI"),
          ProjectFolderFile("MODEL", base + ".FDI"),           ProjectFolderFile("MODEL", raster),
          ProjectFolderFile("MODEL", base + ".CON"),           ProjectFolderFile("MODEL", base + ".INF"),
          profile,                                              HeaderFileNameFromDataName(profile)};
}

// Needs the node counts from PrepareTomographyRun. Everything is zeroed, so a second run does not
// inherit steps or sums from the first.
void AllocateTomographyArrays(TTomographyRun& run) {
  const size_t n = run.Cells();
  for (auto* a : {&run.StartSlowness, &run.ChangeLimit, &run.Slowness, &run.SavedSlowness, &run.LastStep,
                  &run.ResidualSum, &run.Coverage})
    a->assign(n, 0.0f);
  // Iterations count from 1, so the size covers an unused slot 0 and one slot beyond the highest
  // number.
  const size_t k = kMaxTomographyIterations + 2;
  for (auto* a : {&run.Misfit, &run.SavedMisfit, &run.ResidualTotal, &run.AbsResidualTotal,
                  &run.SquaredResidualTotal})
    a->assign(k, 0.0);
  run.RayCount.assign(k, 0);
  run.BestIteration.assign(k, 0);
  // FindBestIteration leaves an entry alone when no iteration beats the first. Starting from its
  // own number instead of 0, such an iteration then counts as the best one and is updated as an
  // improvement.
  if (!run.ThreeD && run.P.ForceFirstIteration)
    for (size_t i = 0; i < k; ++i) run.BestIteration[i] = int32_t(i);
}

// Only tests and reports, keeping nothing open; the first file that fails ends the check, so the
// user sees one message.
bool OpenTomographyFiles(TTomographyRun& run, const std::string& dataFile) {
  if (!CanRead(run.StartRaster)) {
    ShowErrorAbort("error during assigning modelfile " + run.ModelFolder + TomographyRasterFileName(run.P.StartModelName));
    return false;
  }
  if (!CanRead(run.ClassRaster)) {
    ShowErrorAbort("error during assigning modelclass file " + run.ClassRaster);
    return false;
  }
  if (dataFile.empty() || !CanRead(dataFile)) {
    ShowErrorAbort("error during assigning datafile " + dataFile);
    return false;
  }
  return true;
}

// Leaves empty files under the output names. If the final model has the same name as the start
// model, this empties the start raster, so the start model has to be read before.
void CreateTomographyOutputs(const TTomographyRun& run) {
  // Replaced, not made anew: each keeps its mode, and a link stays a link.
  for (const std::string* name : {&run.FinalRaster, &run.CoverageRaster, &run.ReportFile}) WriteTextFile(*name, "");
}

// Must run before ReadTomographyStartModel, which looks up each cell's change limit in the first
// of these tables.
void ReadTomographyClassTables(TTomographyRun& run) {
  run.ModelClassChange = ReadClassTable(run.ModelFolder + "F1.MCL", run.P.MaxDefaultChange, true);
  run.DataClassDeviation = ReadClassTable(run.ModelFolder + "F1.DCL", run.P.DefaultDataVariance, false);
}

// Both rasters are read in step, one block per x-position holding a full column of depths, with y
// outermost. WriteFinalModelRasters writes the same order, so a result can serve as the next start
// model.
bool ReadTomographyStartModel(TTomographyRun& run) {
  RasterBlockReader model, classes;
  const bool seismic = IsSeismic(run.P.WaveType);
  if (!model.Open(FileOf(run.StartRaster))) return false;
  const bool haveClasses = classes.Open(FileOf(run.ClassRaster));
  std::vector<float> values(size_t(run.NZc)), classValues(size_t(run.NZc));
  const int32_t classCount = int32_t(run.ModelClassChange.size()) - 1;
  bool classesOk = haveClasses;
  for (int32_t k = 1; k <= run.NYc; ++k)
    for (int32_t i = 1; i <= run.NXc; ++i) {
      if (!model.ReadBlock(values.data(), run.NZc, kTomographyValueWidth)) {
        ShowErrorAbort("wrong velocity value found in rasterfile - please check model");
        return false;
      }
      // After the first failed block the class raster is not read again, and the remaining cells
      // are handled as having no class; the velocity raster, by contrast, must be complete.
      if (classesOk) classesOk = classes.ReadBlock(classValues.data(), run.NZc, kTomographyValueWidth);
      for (int32_t j = 1; j <= run.NZc; ++j) {
        const float value = values[size_t(j - 1)];
        // Zero has no reciprocal, and a non-finite value would spread through the slowness model,
        // so either ends the loading.
        if (value == 0 || !std::isfinite(value)) {
          ShowErrorAbort("wrong velocity value found in rasterfile - please check model");
          return false;
        }
        // A seismic 2000 becomes 2 and slowness 0.5; a permittivity of 9 becomes 0.3 / 3 = 0.1 and
        // slowness 10. Negative values have no root and pass unchanged.
        float velocity;
        if (seismic) velocity = value * 0.001f;
        else velocity = value < 0 ? value : 0.3f / std::sqrt(value);
        const size_t c = run.Index(i, j, k);
        // A fixed cell is never updated: the best model must hold its start value too.
        run.StartSlowness[c] = run.Slowness[c] = run.SavedSlowness[c] = 1.0f / velocity;
        // A class the raster does not give is class 1 for its limit, not a fixed cell.
        int32_t cls = classesOk ? int32_t(std::nearbyint(classValues[size_t(j - 1)])) : 0;
        // The limit of -1 is the mark by which UpdateSlownessModel skips a cell. The test stands
        // before the fallback to class 1, otherwise cells without a valid class would be fixed as
        // well.
        if (cls == 1 && run.P.FixFirstLayer) {
          run.ChangeLimit[c] = -1;
          continue;
        }
        if (cls < 1 || cls > classCount) cls = 1;
        run.ChangeLimit[c] = classCount >= 1 ? run.ModelClassChange[size_t(cls)] : run.P.MaxDefaultChange;
      }
    }
  return true;
}

// The table holds deviations, the result is their square: 2 gives 4. A class outside the table is
// taken as class 1, as for the model cells.
float TomographyRecordVariance(const TTomographyRun& run, double dataClass) {
  int32_t cls = int32_t(std::nearbyint(dataClass));
  const int32_t count = int32_t(run.DataClassDeviation.size()) - 1;
  if (cls < 1 || cls > count) cls = 1;
  const float deviation = count >= 1 ? run.DataClassDeviation[size_t(cls)] : run.P.DefaultDataVariance;
  return deviation * deviation;
}

// The percentage m applies to velocity, not slowness. With r0 = 0.5, a velocity of 2, and m = 20,
// slowness may lie between 0.5 / 1.2 = 0.417 and 0.5 / 0.8 = 0.625, which are velocities 2.4 and
// 1.6. From m = 100 on, the divisor for the upper bound would be zero or negative, so only the
// lower bound is applied.
float LimitSlowness(float s, float start, float saved, float m, const TSlownessLimits& l) {
  // Measured from the start model, the total change stays within m; measured from the saved model,
  // each step has that room and changes can add up over iterations.
  const float r0 = l.BasedOnIterationModel ? saved : start;
  if (m < 100) {
    const float high = r0 / (1 - m / 100), low = r0 / (1 + m / 100);
    if (s > high) s = high;
    else if (s < low) s = low;
  } else {
    const float low = r0 / (1 + m / 100);
    if (s < low) s = low;
  }
  // The global bounds come last and so win over the percentage window. An SMax near zero means
  // that no minimum velocity was given.
  if (l.SMax > 1e-6f && s > l.SMax) s = l.SMax;
  else if (s < l.SMin) s = l.SMin;
  return s;
}

// After an improvement the present model is saved and a new step is taken from residuals and
// coverage. Otherwise the present model is dropped and the saved one tried again with the last
// step times b: with b = 0.5 a step of 0.08 becomes 0.04, then 0.02.
void UpdateSlownessModel(TTomographyRun& run, bool improving) {
  const float a = run.P.ModelChangeA, b = run.P.ModelChangeB;
  const size_t n = run.Cells();
  for (size_t c = 0; c < n; ++c) {
    if (run.ChangeLimit[c] < 0) continue;
    float s;
    if (improving) {
      // A cell that no ray has touched has no coverage to divide by and gets a step of zero.
      const float u = run.Coverage[c] > 0 ? run.ResidualSum[c] * a / run.Coverage[c] : 0.0f;
      // The model must be saved before the new value is stored; it is the point to return to and
      // may also be the reference for LimitSlowness.
      run.SavedSlowness[c] = run.Slowness[c];
      s = run.Slowness[c] + u;
      // The step is kept as computed, before clipping, so a later retry scales the unclipped
      // value.
      run.LastStep[c] = u;
    } else {
      // The last step keeps its sign; only a vanished one is given a floor.
      const float last = std::fabs(run.LastStep[c]) < 1e-20f ? 1e-20f : run.LastStep[c];
      const float u = last * b;
      run.LastStep[c] = u;
      s = run.SavedSlowness[c] + u;
    }
    run.Slowness[c] = LimitSlowness(s, run.StartSlowness[c], run.SavedSlowness[c], run.ChangeLimit[c], run.Limits);
  }
}

// The strict comparison keeps the earliest of equal misfits: 10, 7, 7, 9 gives iteration 2 for k =
// 4. When nothing is below the first misfit, BestIteration[k] keeps the value it was allocated
// with.
void FindBestIteration(TTomographyRun& run, int32_t k) {
  double best = run.Misfit[1];
  run.BestIteration[1] = 1;
  for (int32_t a = 1; a <= k; ++a)
    if (run.Misfit[size_t(a)] < best) {
      best = run.Misfit[size_t(a)];
      run.BestIteration[size_t(k)] = a;
    }
  run.BestMisfit = best;
}

// Each criterion is tested even after one has matched, so a 2D run may add several lines to the
// memo.
void CheckStopCriteria(TTomographyRun& run, int32_t k, int32_t records, bool cancelled) {
  const bool memo = !run.ThreeD;
  auto stop = [&](const char* text) {
    run.Stop = true;
    if (memo) AddTomographyMemoLine(text);
  };
  run.Stop = false;
  if (k >= run.MaxIterations) stop("max.iteration number reached");
  if (!run.ThreeD && cancelled) stop("iteration has been manually broken off");
  int64_t elapsed = TomographySecondsOfDay() - run.StartSeconds;
  // Corrects for midnight: a start at 86390 and a present time of 10 give -86380, and adding a day
  // makes 20 seconds.
  if (elapsed < 0) elapsed += 86400;
  run.Elapsed = double(elapsed);
  if (run.Elapsed > run.P.MaxTime) stop("max.time reached");
  const auto& best = run.BestIteration;
  // Counts the iterations since the best one: at k = 9 with the best at 6, a ConvergenceSearch of
  // 3 stops the run.
  if (k - best[size_t(k)] >= run.P.ConvergenceSearch) stop("no convergence");
  // Asks for new best iterations in a row and a last gain that is small against the one before.
  // Misfits 500, 400, 395 with Threshold 0.1 give 0.1 * 100 = 10 >= 5 and stop.
  if (k > 4 && best[size_t(k - 2)] < best[size_t(k - 1)] && best[size_t(k - 1)] < best[size_t(k)] &&
      run.P.Threshold * std::fabs(run.Misfit[size_t(k - 1)] - run.Misfit[size_t(k - 2)]) >
          std::fabs(run.Misfit[size_t(k)] - run.Misfit[size_t(k - 1)]))
    stop("no significant changes anymore");
  // n and sqrt(2n) are the mean and standard deviation of a chi-square distribution with n degrees
  // of freedom. For 200 records the misfit must fall below 220, the maximum that the report
  // prints.
  const double n = records, upper = n + std::sqrt(2 * n);
  if (run.P.StatisticalCriterion && run.Misfit[size_t(k)] < upper) stop("stat. criterium fulfilled");
}

// Misfit and residual sums build up during a pass and must start from zero. Coverage is cleared
// only on request, so a caller can keep the values it already holds.
void BeginTomographyIteration(TTomographyRun& run, int32_t k, bool clearCoverage) {
  StartStatusReport();
  AddStatusLine("tomography started");
  AddStatusLine("");
  AddStatusLine("iteration: " + FormatInt(k));
  AddStatusLine("");
  run.Misfit[size_t(k)] = 0;
  std::fill(run.ResidualSum.begin(), run.ResidualSum.end(), 0.0f);
  if (clearCoverage) std::fill(run.Coverage.begin(), run.Coverage.end(), 0.0f);
}

// Returns true when the run is to end. A broken-off pass always ends it and takes k back by one,
// since iteration k was not finished; Failed is set only if this happens too early for a model to
// exist.
bool FinishTomographyIteration(TTomographyRun& run, int32_t& k, bool brokenOff, bool cancelled, bool& Failed) {
  if (brokenOff) {
    if (k > 2) {
      FindBestIteration(run, k);
      UpdateSlownessModel(run, run.BestIteration[size_t(k)] == k);
      CheckStopCriteria(run, k, run.PassRecords, true);
    } else {
      ShowWarning("tomography broken off before 2. iteration was finished - no new model found");
      Failed = true;
    }
    run.Stop = true;
    --k;
    return true;
  }
  // The first pass has no earlier misfit to compare with, so it counts as an improvement. No stop
  // criterion is tested, and the run goes on to a second iteration.
  if (k == 1) {
    run.BestMisfit = run.Misfit[1];
    run.BestIteration[1] = 1;
    UpdateSlownessModel(run, true);
    return false;
  }
  FindBestIteration(run, k);
  // The update depends on BestIteration[k], so the search has to come first.
  UpdateSlownessModel(run, run.BestIteration[size_t(k)] == k);
  CheckStopCriteria(run, k, run.PassRecords, cancelled);
  return run.Stop;
}

// Reverses the conversion of ReadTomographyStartModel: slowness 0.5 gives velocity 2000, slowness
// 10 gives permittivity (0.3 * 10)^2 = 9. Zero is passed through to avoid a division.
float TomographyCellValue(const TTomographyRun& run, float s) {
  if (!IsSeismic(run.P.WaveType)) return s > 0 ? (0.3f * s) * (0.3f * s) : s;
  return s != 0 ? 1000.0f / s : s;
}

void WriteFinalModelRasters(const TTomographyRun& run) {
  std::string model, coverage;
  std::vector<float> column(size_t(run.NZc)), cover(size_t(run.NZc));
  // In 2D the coverage becomes a percentage of the grid step: with Delta / F = 0.5, a coverage of
  // 0.25 is written as 50. In 3D it is written as it is.
  const double coverageFactor = run.ThreeD ? 1.0 : 100.0 / (run.Delta / run.F);
  for (int32_t k = 1; k <= run.NYc; ++k)
    for (int32_t i = 1; i <= run.NXc; ++i) {
      for (int32_t j = 1; j <= run.NZc; ++j) {
        const size_t c = run.Index(i, j, k);
        column[size_t(j - 1)] = TomographyCellValue(run, run.Slowness[c]);
        cover[size_t(j - 1)] = float(run.Coverage[c] * coverageFactor);
      }
      AppendRasterBlock(model, column.data(), run.NZc, kTomographyValueWidth, 4);
      AppendRasterBlock(coverage, cover.data(), run.NZc, kTomographyValueWidth, -1);
    }
  WriteTextFile(run.FinalRaster, model);
  WriteTextFile(run.CoverageRaster, coverage);
}

void WriteTomographyReport(const TTomographyRun& run, int32_t k) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\r\n"; };
  const double n = run.PassRecords;
  line(std::string("StopOfIteration       : ") + (run.Stop ? "TRUE" : "FALSE"));
  line("Number Of Iterations  : " + FormatInt(k));
  line("Duration Of Iterations: " + FormatInt(int64_t(run.Elapsed)));
  line("Number of Rays        : " + FormatInt(run.PassRecords));
  // Guards the index, because k may have been taken back after a broken-off pass.
  line("Best Model in Step    : " + FormatInt(run.BestIteration[size_t(std::max(k, 0))]));
  line("");
  line("Desired Statistical Range of Data Residuals: ");
  line("Minimum   : " + TomographyScientific(n - std::sqrt(2 * n)));
  line("Maximum   : " + TomographyScientific(n + std::sqrt(2 * n)));
  line("");
  for (int32_t i = 1; i <= k; ++i) {
    std::string text = "Iteration : " + RasterFixedText(i, 4, 0) + " Data Residuals: " +
                       TomographyScientific(run.Misfit[size_t(i)]);
    const int32_t rays = run.RayCount[size_t(i)];
    // The means need at least one ray as divisor; without rays or residuals the line ends after
    // the misfit.
    if (run.AbsResidualTotal[size_t(i)] != 0 && rays != 0) {
      text += " absolute diff.: " + RasterFixedText(run.AbsResidualTotal[size_t(i)] / rays, 10, 5);
      text += " total diff.: " + RasterFixedText(run.ResidualTotal[size_t(i)] / rays, 10, 5);
      text += " rms diff.: " + RasterFixedText(std::sqrt(run.SquaredResidualTotal[size_t(i)] / rays), 10, 5);
    }
    line(text);
  }
  WriteTextFile(run.ReportFile, out);
}

void WriteTomographyModelProfile(const TTomographyRun& run, const std::vector<int32_t>& topRow) {
  float minimum = run.ThreeD ? 1e30f : 1000000.0f, maximum = run.ThreeD ? -1e30f : -1.0f;
  std::vector<float> values(run.Cells());
  for (size_t c = 0; c < values.size(); ++c) {
    values[c] = TomographyCellValue(run, run.Slowness[c]);
    minimum = std::min(minimum, values[c]);
    maximum = std::max(maximum, values[c]);
  }
  if (run.ThreeD) {
    maximum *= 1.1f;
    minimum *= 0.9f;
  } else {
    // The range is taken before either end moves, so both margins refer to the same span: 1000 to
    // 3000 becomes 900 to 3040.
    const float range = maximum - minimum;
    maximum += 0.02f * range;
    minimum = std::max(0.0f, minimum - 0.05f * range);
  }
  const std::string unit = GlobalSettings.ModelDistanceUnit;
  Profile.DataFormatCode = 1;
  Profile.ProfileDataType = run.ThreeD ? 3 : 0;
  if (run.ThreeD) Profile.DataContent = std::string("xyz-data");
  Profile.NumberOfSamples = uint16_t(run.NZc);
  Profile.NumberOfTraces = run.NXc * run.NYc;
  // Dividing by F turns the run's grid step back into the distance unit of the profile; the
  // origins below are treated likewise.
  Profile.TraceIncrement = Profile.TimeIncrement = run.Delta / run.F;
  if (run.ThreeD) Profile.LineIncrement = run.Delta;
  Profile.StartTime = run.Z0 / run.F;
  Profile.ProfileDirectionAxis = std::string("X");
  Profile.ProfileConstantAxis = std::string("Y");
  Profile.DistanceDimension = GlobalSettings.ModDefDistDimChoice;
  Profile.TimeDimension = Profile.DistanceDimension;
  Plot.AmplitudeUnit = run.P.WaveType < 5 ? std::string("epsilon") : "vp (" + unit + "/s)";
  Plot.XAxisCaption = (run.ThreeD ? "distance [" : "x-distance [") + unit + "]";
  Plot.YAxisCaption = "z-distance [" + unit + "]";
  Profile.StartX = Profile.ProfileStart = run.X0 / run.F + Tomography.TomographyXOffset;
  Profile.EndX = Profile.StartX + double(Profile.NumberOfTraces - 1) * Profile.TraceIncrement;
  Profile.StartY = Profile.EndY = run.ThreeD ? run.Y0 : 0;
  Profile.StartZ = Profile.EndZ = 0;
  Plot.PlotMode = "Pointmode";
  Plot.PlotShowWiggle = false;
  if (maximum > 0) Plot.PlotScale = 2048 / maximum;

  const std::string& name = run.ProfileFile;
  Files.OutputDataFileName = name;
  Files.HeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(name);
  ClearCurrentTraceHeader();
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  ScratchRecordFile file;
  if (!file.Create(name, recordSize)) {
    ShowErrorAbort("error during opening outputdatafile " + name);
    return;
  }
  auto data = std::make_unique<FilterArray>();
  bool failed = false;
  for (int32_t k = 1; k <= run.NYc && !failed; ++k) {
    if (run.ThreeD) CurrentTraceHeader.EnsembleNumber = k;
    for (int32_t i = 1; i <= run.NXc && !failed; ++i) {
      for (int32_t j = 1; j <= run.NZc; ++j) (*data)[size_t(j)] = values[run.Index(i, j, k)];
      if (!run.ThreeD) {
        CurrentTraceHeader.ReceiverX = Profile.ProfileStart + double(i - 1) * Profile.TraceIncrement;
        // topRow is indexed by column from 1; a column without an entry gets depth 0.
        CurrentTraceHeader.ReceiverZ =
            (size_t(i) < topRow.size() ? topRow[size_t(i)] : 0) * double(Profile.TraceIncrement);
      }
      WriteTraceRecord(file, *data, CurrentTraceHeader, run.NZc, name, recordSize, failed);
    }
  }
  ProfilePublication publication(name);
  // A failed trace or publication leaves before any header is written, so no header is made for
  // incomplete data.
  if (failed || !file.Publish()) return;
  TProcessingFlowEntry entry;
  ClearFlowStep(entry);
  entry.SetName("tomography");
  AppendFlowStep(entry, Profile.HeaderProcessingFlow);
  // Puts the zero level in the middle so that both extremes reach 2048: for 900 to 3040 the level
  // is 1970 and the scale 4096 / 2140. A constant model would divide by zero and keeps the scale
  // set earlier.
  if (maximum > minimum) {
    Plot.AmplitudeZeroLevel = (minimum + maximum) / 2;
    Plot.PlotScale = 4096 / (maximum - minimum);
  }
  if (!publication.WriteHeader(PublishedCheck(false))) return;

  Plot.PlotXScale = Plot.PlotYScale = 1;
  Plot.FixedPixelsPerTrace = false;
  Plot.PlotTraceNormalize = false;
  const int32_t palette = Plot.ColorPaletteNumber;
  if (palette >= 1 && palette <= Palettes.PaletteCount) {
    const TColorPaletteRecord& p = Palettes.PaletteList[size_t(palette)];
    SetDisplayColorTable(p.Red, p.Green, p.Blue);
  }
  ShowVelocityFile(1, name);
  // Plot is shared, so the level used for this model is taken back once the file has been shown.
  Plot.AmplitudeZeroLevel = 0;
}

// Corrects a ray that ends on the nearest grid node for the true position x, z, given in node
// units. The distance from the neighbouring ray point p is compared for both ends: with p at
// column 10, x = 12.3 in the same row, the node is 12, d1 = 2 and d2 = 2.3. At Delta = 0.5 the
// path grows by 0.15, and at slowness 10 the residual falls by 1.5. A negative difference shortens
// the path in the same way.
void CorrectCurvedRayEnd(const TTomographyRun& run, std::vector<TRaySegment>& segments, bool sourceEnd, double x,
                         double z, double& residual, double& length) {
  const size_t n = segments.size();
  if (n < 2) return;
  const int32_t nodeX = int32_t(std::nearbyint(x)), nodeZ = int32_t(std::nearbyint(z));
  const double eps = 0.001 * run.Delta;
  if (!(std::fabs(x - nodeX) > eps || std::fabs(z - nodeZ) > eps)) return;
  const size_t first = sourceEnd ? n - 2 : 0;  // the two end segments
  const TRaySegment& p = segments[sourceEnd ? n - 2 : 1];
  const double d1 = std::hypot(double(p.Column - nodeX), double(p.Row - nodeZ));
  const double d2 = std::hypot(p.Column - x, p.Row - z);
  if (!(d1 > 0) || !(d2 > 0)) return;
  const auto inside = [&run](int32_t i, int32_t j) { return i >= 1 && i <= run.NXc && j >= 1 && j <= run.NZc; };
  // Both points must lie in the grid before their slowness is looked up.
  if (!inside(p.Column, p.Row) || !inside(nodeX, nodeZ)) return;
  const double slowness = 0.5 * (double(run.Slowness[run.Index(p.Column, p.Row)]) + run.Slowness[run.Index(nodeX, nodeZ)]);
  const double extra = (d2 - d1) * run.Delta;
  // A longer path takes longer: the computed time grows, the residual falls.
  residual -= slowness * extra;
  // The extra length is split evenly over the two end segments, so that their sum still matches
  // the corrected total length.
  segments[first].Length += float(0.5 * extra);
  segments[first + 1].Length += float(0.5 * extra);
  length += extra;
}
