/*
 * Carries a ray run from the raster stage to the loaded picks. The raster stage either rasters the
 * model or takes a chosen raster file, whose name the runs then put into RayRasterParameters. The
 * runs fill the shared tables with interface rows and reflector cells, call the grid engine or the
 * network raytracer for each shot or layer, and load the resulting pick files into RayRuns. Engine
 * calls that failed are remembered by output name until the next run starts, and the loader
 * refuses those names. The order matters: tables before the engine call, engine call before the
 * load.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "modelling/runs/RayRunDriver.h"
#include "core/TextRoutines.h"
#include "modelling/RayRunServices.h"
#include "modelling/engines/GridTraveltimes.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/FDCommunicationFile.h"
#include "modelling/raster/RasterConversions.h"
#include "modelling/raster/RasterizeModel.h"
#include "modelling/runs/NetworkRaytracerRun.h"
#include "modelling/window/ModelInterpolation.h"
#include "picking/PickFiles.h"
#include "picking/PickListOperations.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"
#include "state/TravelTimeState.h"
#include "state/TravelTimeGrids.h"

namespace fs = std::filesystem;

namespace {

// Outlives the run. Each FindReflectorCells call replaces the cells, so after a run over several
// layers they are those of the last one, which is what the reflector adaptation works on.
TRayRunTables g_tables;
// Pick files whose engine call failed in the current run: not loaded.
std::set<std::string> g_failedOutputs;

// The error code overload does not throw, so a file that is not there is simply passed over.
void RemoveFileQuietly(const std::string& name) {
  std::error_code ec;
  fs::remove(name, ec);
}

// Names are marked and looked up in upper case, so "line1r2" and "LINE1R2" are the same output.
std::string UpperName(const std::string& name) { return UpperCaseAscii(name); }

// Slots run from 1 to kMaxRayRunFiles. A number outside is ignored, so a run with more layers than
// slots still computes them and only the names go unlisted.
void SaveOutputName(int32_t k, const std::string& name) {
  if (k >= 1 && k <= kMaxRayRunFiles) RayRuns.FileNameList[size_t(k)] = Utf8Left(name, 80);
}

}  // namespace

TRayRunTables& RayRunTables() { return g_tables; }

// Layer 1 is never a reflector. With ReflectionsActLayer the list is the current layer alone, 5
// giving {5}, and it is empty when the current layer is 1. Otherwise it runs from 2 to
// CurrentLayer as it stands after FindLastUsedLayer, so the call must precede the loop.
std::vector<int32_t> ReflectingLayers(const TRayRunChoices& choices) {
  std::vector<int32_t> layers;
  int32_t first = 2;
  if (choices.ReflectionsActLayer) first = std::max(LayerModels.CurrentLayer, 2);
  else FindLastUsedLayer();
  for (int32_t k = first; k <= LayerModels.CurrentLayer; ++k) layers.push_back(k);
  return layers;
}

// Picks are paired by index alone, so both lists must hold the same shots and receivers in the
// same order. Times 30 and 25 leave 25 in `first`. Unequal counts mean the pairing cannot hold:
// nothing is changed or saved.
void KeepEarlierTravelTimes(TPickList& first, const TPickList& second, int32_t& firstCount, const std::string& name,
                            int32_t& secondCount) {
  if (firstCount != secondCount) return;
  const int32_t n = std::min<int32_t>({firstCount, int32_t(first.Picks.size()), int32_t(second.Picks.size())});
  for (int32_t i = 1; i <= n; ++i)
    if (first.Pick(i).Time > second.Pick(i).Time) first.Pick(i).Time = second.Pick(i).Time;
  bool error = false;
  SavePickFile(firstCount, first, error, name);
}

// The failure mark is tested before the disk is touched, so a marked name is never opened.
// `replace` tells whether the picks start the set afresh or join those already in it; callers pass
// true for the first file of a run and false for later ones.
void LoadCalculatedPickFile(const std::string& name, TPickList& set, int32_t& count, bool replace) {
  if (g_failedOutputs.count(UpperName(name))) {
    RayRuns.RayRunError = true;
    return;
  }
  std::string file = ProjectFolderFile("LINEDATA", name + ".PCK");
  bool error = false;
  LoadPickFile(count, set, error, file, replace, false, false, 0, false);
  if (error) RayRuns.RayRunError = true;
}

// A success also clears an earlier mark, so a name used repeatedly in one run, as "dummy01" is for
// each layer, goes by its latest call.
void NoteRayRunOutput(const std::string& name, bool written) {
  if (written)
    g_failedOutputs.erase(UpperName(name));
  else
    g_failedOutputs.insert(UpperName(name));
}

// Passes the shared tables as they stand, so the caller must have filled Rows, and for a
// reflection Cells, beforehand. The result is booked under the name the loaders ask for later.
bool RunRayGridEngine(int32_t shotNumber, int32_t reflectionLayer, int32_t outputTypeCode, int32_t receiversFromPicks,
                      int32_t firstPick, int32_t lastPick, int32_t secondCoordinate, float timeOffset,
                      bool accumulateIntoA) {
  TRayRasterParameters& p = ModelRecords.RayRasterParameters;
  std::string pickName = p.OutputName;
  // First arrivals keep the plain output name. A reflection from layer 3 with output LINE1 becomes
  // LINE1R3, while type code 4 goes to the scratch name that the exploding reflector run reads
  // back.
  if (reflectionLayer > 0) pickName = outputTypeCode == 4 ? "dummy01" : p.OutputName + "R" + std::to_string(reflectionLayer);
  TTravelTimeGrid grid;
  std::vector<float> lengths;
  TRayNodeTable rayColumns, rayRows;
  TRaySegmentTable segments;
  const bool reflection = reflectionLayer > 0;
  const int32_t pointCount = reflection ? g_tables.Cells.ReflectorCellCount : 0;
  // The engine counts the source entry as its point 0.
  std::vector<int32_t> columns, rows;
  // Dropping the unused entry 0 moves the source's place to index 0 and the first cell, entry 2,
  // to index 1. pointCount stays the count that includes the source. First arrivals pass empty
  // lists and 0.
  if (reflection && g_tables.Cells.PointColumns.size() > 1) {
    columns.assign(g_tables.Cells.PointColumns.begin() + 1, g_tables.Cells.PointColumns.end());
    rows.assign(g_tables.Cells.PointRows.begin() + 1, g_tables.Cells.PointRows.end());
  }
  const bool ok = ComputeGridTraveltimes(
      p, shotNumber, g_tables.Rows.SurfaceRows, g_tables.Rows.SourceRows, g_tables.Rows.ReceiverRows, timeOffset,
      accumulateIntoA, secondCoordinate, grid, columns, rows, lengths, rayColumns, rayRows, segments, pointCount,
      kRunRaytracing, reflectionLayer, outputTypeCode, receiversFromPicks, firstPick, lastPick, secondCoordinate,
      RayRuns.DataTraveltimePicks);
  NoteRayRunOutput(pickName, ok);
  if (!ok) {
    // A refused call writes nothing: what an earlier run left under these
    // names must not be taken for its result.
    if (p.RayMethod != 2) {
      RemoveFileQuietly(ProjectFolderFile("LINEDATA", pickName + ".PCK"));
      RemoveFileQuietly(ProjectFolderFile("ASCII", pickName + ".NRA"));
    }
  }
  return ok;
}

// The initialisation comes first, so that the raster's values are the ones that remain. Without a
// loaded model the wave type handed on is 0.
void SetRayFDParameters() {
  TModelParameters& mp = ModelRecords.ModelParameters;
  InitFDParameters(mp);
  RayRasterToFDParameters(ModelRecords.RayRasterParameters, mp,
                          LayerModels.CurrentModel ? LayerModels.CurrentModel->WaveType : 0);
}

void WriteRayFDParameters(const std::string& modelName) {
  SetRayFDParameters();
  WriteFDParameterFile(ModelRecords.ModelParameters, modelName);
}

// Each plane is interpolated between the nearest cut at or below its y and the nearest one above.
// With YMin 0, DeltaX 0.5 and cuts at y = 0, 1 and 4, plane 3 lies at 1.5 and uses the cuts at 1
// and 4. The interpolation writes into LayerModels.CurrentModel, which is why a copy is kept. An
// error ends the loop, but the copy is still put back.
void RasterRayModelIn3D(const std::vector<std::string>& cuts, bool rasterButton, bool networkRaster, bool& error) {
  error = false;
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  const ModellingWindowState& w = ModellingWindow;
  // The window's model, unsaved changes included, comes back afterwards.
  TLayerModelPointer kept = LayerModels.CurrentModel ? std::make_unique<TLayerModel>(*LayerModels.CurrentModel)
                                                     : nullptr;
  const fs::path folder = fs::path(LayerModels.ModelFileName).parent_path();
  TLayerModelPointer a, b;
  for (int32_t iy = 0; iy <= r.NY && !error; ++iy) {
    // Planes are DeltaX apart: the grid has the same step in y as in x.
    const float y = float(iy) * float(r.DeltaX) + float(r.YMin);
    int lower = -1, upper = -1;
    double lowerD = -1.1e20, upperD = 1.1e20;
    for (size_t k = 0; k < cuts.size(); ++k) {
      // A cut that cannot be loaded is left out of the search, and the plane uses the next nearest
      // one.
      if (!LoadModelFile((folder / cuts[k]).string(), false, a, true) || !a) continue;
      const double d = double(a->YCoord) - y;
      if (d <= 0 && d > lowerD) { lowerD = d; lower = int(k); }
      if (d > 0 && d < upperD) { upperD = d; upper = int(k); }
    }
    // Beyond the first or last cut only one neighbour exists. It then serves on both sides, so the
    // outermost cut continues unchanged.
    if (lower < 0) lower = upper;
    if (upper < 0) upper = lower;
    if (lower < 0) continue;
    if (!LoadModelFile((folder / cuts[size_t(lower)]).string(), false, a, true) ||
        !LoadModelFile((folder / cuts[size_t(upper)]).string(), false, b, true))
      continue;
    InterpolateModelAtY(LayerModels.CurrentModel, a, b, y);
    float px = w.PlotUnitsPerPixelX, pz = w.PlotUnitsPerPixelZ;
    RasterizeModel(nullptr, px, pz, rasterButton ? w.ModelPlotXMin : 0, w.ModelPlotZMin, w.PlotMarginLeft, w.PlotMarginTop,
                   w.FileNameEdit, ModelRecords.ModelParameters, w.ModelNominalFrequency, false,
                   networkRaster, w.GridRayTracingSelected, iy == 0, iy == r.NY, false, false, iy,
                   error);
  }
  if (kept) LayerModels.CurrentModel = std::move(kept);
}

// With the raster taken from the model, the result says whether rastering worked. With a chosen
// file it speaks only of the model raster made for the topography, so a caller must read
// RayRunError to learn whether the chosen file was usable.
bool RunRayRasterStage(const TRayRunChoices& choices, TRayRunHost& host, const std::vector<std::string>& cuts) {
  const ModellingWindowState& w = ModellingWindow;
  RayRuns.ChosenRasterName.clear();
  bool rastered = false;
  auto raster2D = [&] {
    float px = w.PlotUnitsPerPixelX, pz = w.PlotUnitsPerPixelZ;
    RasterizeModel(nullptr, px, pz, 0, w.ModelPlotZMin, w.PlotMarginLeft, w.PlotMarginTop, w.FileNameEdit,
                   ModelRecords.ModelParameters, w.ModelNominalFrequency, false, w.NetworkRayTracingSelected,
                   w.GridRayTracingSelected, true, true, false, false, 0, RayRuns.RayRunError);
    rastered = !RayRuns.RayRunError;
  };
  if (choices.RasterFromModel) {
    if (RayRuns.RayRunError) return false;
    if (choices.Ray3D) {
      RasterRayModelIn3D(cuts, false, ModellingWindow.NetworkRayTracingSelected, RayRuns.RayRunError);
      return !RayRuns.RayRunError;
    }
    raster2D();
    return rastered;
  }
  // The rows are read here while RayRasterParameters.ModelName still names the model's raster,
  // since the runs switch to the chosen name later and do not search again. raster2D goes first
  // because the search reads the raster files. Without topography the skip flag sets the rows to
  // zero.
  if (!choices.Ray3D) {
    if (choices.Topography) raster2D();
    FindSourceReceiverRows(!choices.Topography, g_tables.Rows);
  }
  std::string file;
  int32_t filter = 1;
  // An adaptation repeats the run without the user, so it takes the file remembered from the last
  // choice and opens no dialog.
  if (choices.FromAdaptation) {
    file = RayRuns.LastRasterFileChosen;
  } else if (host.ChooseRasterFile(file, filter)) {
    // A profile becomes a raster first; the adaptation reuses that raster.
    if (filter == 2 && !file.empty()) {
      const std::string profile = file;
      ConvertDataFileToRaster(profile, file);
      if (file.empty()) {
        RayRuns.RayRunError = true;
        return rastered;
      }
    }
    RayRuns.LastRasterFileChosen = file;
  } else {
    file.clear();
  }
  if (file.empty()) return rastered;  // the model's own raster serves
  // The bare file name in upper case identifies the raster from here on: "hill.fdp" becomes HILL.
  // It stays set when the check below fails, so RayRunError has to be consulted before a run.
  RayRuns.ChosenRasterName = UpperCaseAscii(fs::path(file).stem().string());
  CheckModelRasterFiles(RayRuns.ChosenRasterName, ModelRecords.ModelParameters, RayRuns.RayRunError);
  if (RayRuns.RayRunError) return rastered;
  ConvertRasterToDataFile(file, (fs::path(Dirs.ProjectDirectory) / "DUMMYRAS.DAT").string(), 1, false);
  host.ShowChosenRaster();
  return rastered;
}

namespace {

// Relies on the raster stage having cleared or set ChosenRasterName. An empty name leaves the
// model's own raster in use.
void TakeChosenRaster(const TRayRunChoices& choices) {
  if (!choices.RasterFromModel && !RayRuns.ChosenRasterName.empty())
    ModelRecords.RayRasterParameters.ModelName = Utf8Left(RayRuns.ChosenRasterName, 40);
}

// With a chosen raster, ModelName has been switched to that file. The layer numbers are therefore
// looked up under the model name box: velocities come from the chosen raster, the reflector from
// the model.
std::string ReflectorRasterName(const TRayRunChoices& choices) {
  return choices.RasterFromModel ? ModelRecords.RayRasterParameters.ModelName : choices.ModelNameText;
}

}  // namespace

// Computes first and loads afterwards. First arrivals and each reflecting layer get their own pick
// file; then the files are gathered into CalcTraveltimePicks and sorted as one list. For the
// exploding reflector each layer is computed twice and the two results are merged before the
// gathering.
void RunSingleRayShot(const TRayRunChoices& choices, TRayRunHost& host) {
  g_failedOutputs.clear();
  TRayRasterParameters& p = ModelRecords.RayRasterParameters;
  host.MemoClear();
  SaveOutputName(1, p.OutputName);
  int32_t& shot = RayRuns.RayShotNumber;
  // The layer loop raises the number before each call. Reflections alone start at 0 so that the
  // first layer becomes shot 1; with refractions the first arrivals hold 1 and the layers follow
  // from 2.
  shot = choices.Reflections && !choices.Refractions ? 0 : 1;
  TakeChosenRaster(choices);
  const bool exploding = choices.OutputItem == kRayExplodingReflector;
  // With neither box checked the run still computes first arrivals.
  const bool firstArrivals = !exploding && (choices.Refractions || !choices.Reflections);
  std::vector<int32_t> layers;
  if (choices.Reflections) layers = ReflectingLayers(choices);
  if (choices.Grid()) {
    // For a chosen raster the rows were already settled in the raster stage and must not be
    // overwritten.
    if (choices.RasterFromModel) FindSourceReceiverRows(false, g_tables.Rows);
    if (firstArrivals) {
      RunRayGridEngine(shot, 0, 0, 0, 0, 0, choices.SecondCoordinate);
      SaveOutputName(shot, p.OutputName);
    }
    for (int32_t k : layers) {
      ++shot;
      FindReflectorCells(k, ReflectorRasterName(choices), g_tables.Cells);
      RunRayGridEngine(shot, k, choices.OutputItem, 0, 0, 0, choices.SecondCoordinate);
      if (!exploding) continue;
      // Second pass over the same cells, into "dummy01". Both results are then loaded with
      // `replace`, so that the counts compare this layer alone, and the earlier time of each pair
      // is saved under the layer's own name, where the loop below finds it.
      RunRayGridEngine(1, k, 4, 0, 0, 0, choices.SecondCoordinate);
      const std::string name = p.OutputName + "R" + std::to_string(k);
      LoadCalculatedPickFile("dummy01", RayRuns.RayPickSet, RayRuns.RayPickCount, true);
      LoadCalculatedPickFile(name, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, true);
      KeepEarlierTravelTimes(RayRuns.CalcTraveltimePicks, RayRuns.RayPickSet, RayRuns.CalcTraveltimeCount, name,
                             RayRuns.RayPickCount);
    }
  } else if (choices.Network()) {
    RunNetworkRaytracer(choices.Ray3D, choices.SecondCoordinate);
  }
  host.ShowCalculatedViews(choices.CalcRays);
  if (choices.Grid() && choices.Reflections) {
    // Counts again from the start, so that the names land in slots matching the loaded files:
    // refractions with layers 2 and 3 fill slots 2 and 3, behind the first arrivals in slot 1. The
    // exploding reflector has no first arrivals and starts at slot 1.
    shot = exploding ? 0 : choices.Refractions ? 1 : 0;
    bool firstLoad = true;
    for (int32_t k : layers) {
      const std::string name = p.OutputName + "R" + std::to_string(k);
      LoadCalculatedPickFile(name, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, firstLoad);
      firstLoad = false;
      ++shot;
      SaveOutputName(shot, UpperCaseAscii(name));
    }
  }
  // First arrivals join the reflections already loaded, or replace the old set when there are
  // none. The exploding reflector has made no such file.
  if (!exploding) {
    if (choices.Reflections && choices.Refractions)
      LoadCalculatedPickFile(p.OutputName, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, false);
    else if (!choices.Reflections)
      LoadCalculatedPickFile(p.OutputName, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, true);
  }
  // Sorted only now, when the picks of the separate files stand together in one list.
  CurrentRayRunServices().SortPicksByShotPosition(RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, false,
                                                  choices.SecondCoordinate == 1,
                                                  TravelTime.UseCodeForDiscrimination);
}

// Blank lines are passed over. A line that does not begin with six numbers ends the reading, yet
// the lines before it are kept and the result is still true. "10 0 0 100 0 0 shot 1" gives source
// x 10, receivers from 0 to 100 and the name "shot1".
bool ReadShotFile(const std::string& fileName, std::vector<TShotFileLine>& lines) {
  lines.clear();
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string text;
  while (std::getline(in, text)) {
    // Binary mode leaves the carriage return of a CR LF line end in the text; kept, it would
    // become part of the name.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string probe = text;
    RemoveBlanksAndTabs(probe);
    if (probe.empty()) continue;
    TShotFileLine line;
    line.Text = text;
    std::istringstream s(text);
    s >> line.SourceX >> line.SourceZ >> line.ReceiverXStart >> line.ReceiverXEnd >> line.ReceiverZStart >>
        line.ReceiverZEnd;
    if (!s) break;
    std::string rest;
    std::getline(s, rest);
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return c == ' ' || c == '\t' || c == '\0'; }),
               rest.end());
    line.Name = Utf8Left(rest, 80);
    lines.push_back(std::move(line));
  }
  return true;
}

// Runs the lines of the shot file one by one, each with its own geometry and output name, and
// collects their picks in one set. RayShotNumber is the slot of the shot in progress and, at the
// end, the number of shots run.
void RunSeveralRayShots(const TRayRunChoices& choices, TRayRunHost& host) {
  g_failedOutputs.clear();
  std::string file;
  if (!host.ChooseShotFile(file) || file.empty()) return;
  std::vector<TShotFileLine> lines;
  if (!ReadShotFile(file, lines)) {
    ShowErrorAbort("error during assing shotfile " + file);
    return;
  }
  host.MemoShow(true);
  host.MemoClear();
  for (const char* s : {"", "ray-tracing is started", "for the following shot-geometry: ",
                        "SourceXPos,SourceZPos,RecxStart,RecXEnd,RecZStart,RecZEnd,RayOutputName"})
    host.MemoAdd(s);
  for (const TShotFileLine& l : lines) host.MemoAdd(l.Text);
  // Cleared before the loop, so that an earlier cancel does not stop this run. It is tested
  // between shots, so the shot in progress is completed first.
  Flags.CancelFlag = false;
  TRayRasterParameters& p = ModelRecords.RayRasterParameters;
  int32_t& shot = RayRuns.RayShotNumber;
  shot = 1;
  bool parametersPending = false, rowsFound = false;
  for (const TShotFileLine& l : lines) {
    if (Flags.CancelFlag || shot > kMaxRayRunFiles) break;
    p.SourceX = l.SourceX;
    p.SourceZ = l.SourceZ;
    p.ReceiverXStart = l.ReceiverXStart;
    p.ReceiverXEnd = l.ReceiverXEnd;
    p.ReceiverZStart = l.ReceiverZStart;
    p.ReceiverZEnd = l.ReceiverZEnd;
    host.SetRayFileName(l.Name);
    // p.OutputName is not set directly here: the name is put into the window state first, and
    // UpdateRayRasterParameters has to follow.
    ModellingWindow.RayOutputFileEdit = l.Name;
    SaveOutputName(shot, l.Name);
    const TRayRasterParameters kept = p;
    bool error = false;
    UpdateRayRasterParameters(error);
    // The shot's geometry stays what the file says.
    p.SourceX = kept.SourceX;
    p.SourceZ = kept.SourceZ;
    p.ReceiverXStart = kept.ReceiverXStart;
    p.ReceiverXEnd = kept.ReceiverXEnd;
    p.ReceiverZStart = kept.ReceiverZStart;
    p.ReceiverZEnd = kept.ReceiverZEnd;
    // Set anew for each shot, so a failure in one grid shot does not carry over to the next.
    RayRuns.RayRunError = error;
    // Placed after the update, so that the chosen raster's name is the one that stays in
    // ModelName.
    TakeChosenRaster(choices);
    // The grid engine takes its parameters from memory: its shots leave the
    // parameter file to the end. The network run's raster conversion reads it.
    if (choices.Grid()) {
      SetRayFDParameters();
      parametersPending = true;
    } else {
      WriteRayFDParameters(choices.ModelNameText);
    }
    if (choices.Grid()) {
      if (choices.RasterFromModel && !rowsFound) FindSourceReceiverRows(false, g_tables.Rows);
      // The rows depend on the raster and the depth choices, not on the shot.
      rowsFound = true;
      RunRayGridEngine(shot, 0, 0, 0, 0, 0, choices.SecondCoordinate);
    } else if (choices.Network()) {
      RunNetworkRaytracer(choices.Ray3D, choices.SecondCoordinate);
    }
    // Noted before the load below, which can set RayRunError for its own reasons. A failed network
    // shot ends the series; a failed grid shot does not.
    const bool networkFailed = choices.Network() && RayRuns.RayRunError;
    host.ShowCalculatedViews(choices.CalcRays);
    LoadCalculatedPickFile(p.OutputName, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, shot == 1);
    ++shot;
    if (networkFailed) break;
  }
  // Written once for the whole series, holding the parameters of the last shot that ran.
  if (parametersPending) WriteFDParameterFile(ModelRecords.ModelParameters, choices.ModelNameText);
  // The loop leaves the number one past the last shot: after three shots it stands at 4 and
  // returns to 3.
  --shot;
  Flags.CancelFlag = false;
  host.MemoClear();
  host.MemoShow(false);
}

void FinishRayRunPicks() {
  RemoveOutlierPicks(false, RayRuns.CalcTraveltimeCount, RayRuns.CalcTraveltimePicks);
  RayRuns.ColourRaysByDifferences = false;
}
