#pragma once
// What the two- and three-dimensional tomography runs share: the raster of
// cells in file order (plane after plane, column after column, the rows of a
// column together), the class tables, the start model, the model update, the
// stop tests and the output files.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modelling/engines/Tomography.h"

struct TTomographyRun {
  TTomographyParameters P;  // as the run uses it (scaled by F in 2D)
  bool ThreeD = false;
  float F = 1;
  int32_t NXc = 1, NYc = 1, NZc = 1;
  float Delta = 1;
  double X0 = 0, Y0 = 0, Z0 = 0;
  int32_t MaxIterations = 1;
  TSlownessLimits Limits;

  std::vector<float> StartSlowness, ChangeLimit, Slowness, SavedSlowness, LastStep, ResidualSum, Coverage;
  // Statistics by iteration 1..1000.
  std::vector<double> Misfit, SavedMisfit, ResidualTotal, AbsResidualTotal, SquaredResidualTotal;
  std::vector<int32_t> RayCount, BestIteration;
  double BestMisfit = 0;
  int32_t PassRecords = 0;  // records read in the last pass

  std::vector<float> ModelClassChange, DataClassDeviation;  // [1..count]
  std::string ModelFolder, StartRaster, ClassRaster, FinalRaster, CoverageRaster, ReportFile, ProfileFile;
  int64_t StartSeconds = 0;
  double Elapsed = 0;
  bool Stop = false;

  size_t Index(int32_t i, int32_t j, int32_t k = 1) const {
    return (size_t(k - 1) * size_t(NXc) + size_t(i - 1)) * size_t(NZc) + size_t(j - 1);
  }
  // One usable ray's residual into iteration k's statistics.
  void AddResidual(int32_t k, double res) {
    ResidualTotal[size_t(k)] += res;
    AbsResidualTotal[size_t(k)] += std::fabs(res);
    SquaredResidualTotal[size_t(k)] += res * res;
    RayCount[size_t(k)] += 1;
  }
  size_t Cells() const { return size_t(NXc) * size_t(NYc) * size_t(NZc); }
};

// Moves one end of a curved ray from the grid node the engine started it at
// to the ray's end point (x, z) (grid coordinates): the segment beside the
// end's segment, P, is d1 cells from the node and d2 from the point; the ray
// grows by delta (d2 - d1), shared by the two end segments, and its time by
// that length at the mean slowness of P and the node's cell, which lowers the
// residual. Nothing changes for an end within 0.001 delta of its node, a ray
// of fewer than two segments, or P or the node outside the raster. The source
// end is the last segment (the engine's rays run from the receiver).
void CorrectCurvedRayEnd(const TTomographyRun& run, std::vector<TRaySegment>& segments, bool sourceEnd, double x,
                         double z, double& residual, double& length);

int64_t TomographySecondsOfDay();
// Raster name with ".FDP" appended when its fourth-last character is not ".".
std::string TomographyRasterFileName(const std::string& name);
// File names, the bounds in slowness, the iteration limit.
void PrepareTomographyRun(TTomographyRun& run);
void AllocateTomographyArrays(TTomographyRun& run);
// The files that make up a run's result under its final model name: the
// parameter file and model classes of its grid (written with the start
// raster), the model and coverage rasters, the report, and the model profile
// with its header. A run that ends without a new model puts them all back.
std::vector<std::string> TomographyResultFiles(const std::string& finalModelName, const std::string& finalModelEdit);
// Checks that the inputs can be read; messages and false on failure.
bool OpenTomographyFiles(TTomographyRun& run, const std::string& dataFile);
// Empties the final raster, coverage raster and report: only once the run
// has passed its checks, so that a refused run leaves the last result.
void CreateTomographyOutputs(const TTomographyRun& run);
void ReadTomographyClassTables(TTomographyRun& run);
// False after "wrong velocity value found in rasterfile - please check model".
bool ReadTomographyStartModel(TTomographyRun& run);
// Variance of a data class; 0 when its deviation is 0.
float TomographyRecordVariance(const TTomographyRun& run, double dataClass);
void UpdateSlownessModel(TTomographyRun& run, bool improving);
void FindBestIteration(TTomographyRun& run, int32_t k);
// Tests 1..6 (3D: without the cancel test and without memo texts).
void CheckStopCriteria(TTomographyRun& run, int32_t k, int32_t records, bool cancelled);
// Clears the status memo and the accumulators of iteration k (coverage
// only when clearCoverage).
void BeginTomographyIteration(TTomographyRun& run, int32_t k, bool clearCoverage);
// What follows pass k. A pass broken off by Cancel ends the run: after two
// full iterations the model is still updated and judged, before that the
// run fails; k then names the last full iteration. Iteration 1 counts as
// improving; later ones are judged, updated and tested (cancelled: the
// stop test that sees Cancel). True when the run stops.
bool FinishTomographyIteration(TTomographyRun& run, int32_t& k, bool brokenOff, bool cancelled, bool& Failed);
// Cell value as the rasters and the profile hold it.
float TomographyCellValue(const TTomographyRun& run, float s);
void WriteFinalModelRasters(const TTomographyRun& run);
void WriteTomographyReport(const TTomographyRun& run, int32_t k);
// Writes the slowness model as the profile and shows it in the image window.
void WriteTomographyModelProfile(const TTomographyRun& run, const std::vector<int32_t>& topRow);
void AddTomographyMemoLine(const std::string& line);
// Every record line of the data file (empty lines, a trailing one too, are
// no records) to onLine with its numbers and whether it held eight; onLine
// returns false to stop. False after the message when the file cannot be
// opened or onLine stopped.
bool ForEachTomographyRecordLine(const std::string& dataFile,
                                 const std::function<bool(const double v[8], bool complete)>& onLine);
// The record's line split into eight numbers; false when it does not hold them.
bool ParseTomographyLine(const std::string& line, double v[8], bool& empty);
