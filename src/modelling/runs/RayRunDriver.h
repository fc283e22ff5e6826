#pragma once
// The raytracing runs of the modelling window's ray panel, without widgets:
// the raster stage, the single-shot, exploding-reflector and several-shot
// runs over the grid travel-time engine or the companion network raytracer,
// and the loading of their calculated pick files into RayRuns. The window
// fills TRayRunChoices from its controls and answers TRayRunHost.
#include <cstdint>
#include <string>
#include <vector>

#include "modelling/runs/RayRasterTables.h"
#include "state/PickState.h"

// Items of the "calculate:" box.
enum TRayOutputItem : int32_t {
  kRaySingleShot = 0,
  kRaySeveralShots = 1,
  kRayDataTraveltimes = 2,
  kRayExplodingReflector = 3,
};

struct TRayRunChoices {
  std::string RayTracingType = "FD-Vidale";  // "network", "FD-Vidale", "wavefront-inversion"
  int32_t OutputItem = kRaySingleShot;
  bool RasterFromModel = true;  // "raster"
  bool Topography = false, Reflections = false, ReflectionsActLayer = false, Refractions = false;
  bool CalcRays = false, Ray3D = false, SynchronizeDistancies = false, SingleFile = false;
  int32_t SecondCoordinate = 0;  // 0 "y-coord.", 1 "z-coord."
  bool FromAdaptation = false;   // started by "adapt reflector"
  std::string ModelNameText;     // text of the model name box

  bool Network() const { return RayTracingType == "network"; }
  bool Grid() const { return RayTracingType == "FD-Vidale"; }
};

// What a run asks of the window.
class TRayRunHost {
 public:
  virtual ~TRayRunHost() = default;
  virtual void SetRayFileName(const std::string& /*name*/) {}  // "outputfile:"
  virtual void MemoClear() {}
  virtual void MemoAdd(const std::string& /*line*/) {}
  virtual void MemoShow(bool /*visible*/) {}
  // The shot file of "several shots"; false when cancelled.
  virtual bool ChooseShotFile(std::string& /*fileName*/) { return false; }
  // An existing raster instead of the model's: the raster file chosen, or a
  // profile ("vorlen-files", filter 2); false when cancelled.
  virtual bool ChooseRasterFile(std::string& /*fileName*/, int32_t& /*filterIndex*/) { return false; }
  // The chosen raster, converted to line slot 7, shows behind the model.
  virtual void ShowChosenRaster() {}
  // "&calc. traveltimes" checked; "calc. ra&ys" as "calculate rays".
  virtual void ShowCalculatedViews(bool /*calcRays*/) {}
  // Lets window messages run (Cancel of the status window).
  virtual void ProcessEvents() {}
};

// The interface rows and reflector cells of the last run.
struct TRayRunTables {
  TRayInterfaceRows Rows;
  TReflectorCells Cells;
};
TRayRunTables& RayRunTables();

// The reflecting layers of a run, in increasing order.
std::vector<int32_t> ReflectingLayers(const TRayRunChoices& choices);

// When the counts agree, each pick of `first` later than the same pick of
// `second` takes its time; `first` is then saved as LINEDATA/<name>.PCK.
void KeepEarlierTravelTimes(TPickList& first, const TPickList& second, int32_t& firstCount, const std::string& name,
                            int32_t& secondCount);

// Loads LINEDATA/<name>.PCK into `set`; a file the run could not make, or
// one that cannot be read, sets RayRuns.RayRunError and leaves the set.
void LoadCalculatedPickFile(const std::string& name, TPickList& set, int32_t& count, bool replace);

// Whether the call that was to write LINEDATA/<name>.PCK did: a call that
// did not is marked, so that its load is not told as a second failure.
void NoteRayRunOutput(const std::string& name, bool written);

// One call of the grid engine on the run's tables. The files of a failed
// call are removed and the call is marked, so nothing stale is loaded.
bool RunRayGridEngine(int32_t shotNumber, int32_t reflectionLayer, int32_t outputTypeCode, int32_t receiversFromPicks,
                      int32_t firstPick, int32_t lastPick, int32_t secondCoordinate, float timeOffset = 0,
                      bool accumulateIntoA = true);

// InitFDParameters and the ray raster into ModelParameters: from now on they
// describe the ray raster.
void SetRayFDParameters();
// The same, and the .FDR file of `modelName`.
void WriteRayFDParameters(const std::string& modelName);

// The raster stage of a run (RayRunError holds the input check's result);
// `cuts` are the model files of a three-dimensional raster. True when it
// put a raster of the ray grid in place under the model name.
bool RunRayRasterStage(const TRayRunChoices& choices, TRayRunHost& host, const std::vector<std::string>& cuts);
// Rasters the model plane by plane between the cuts (file names in the
// folder of the model file), then puts the window's model back, unsaved
// changes included. The raster button's planes start at the plotted x.
// networkRaster: the raster is the network raytracer's velocity raster.
void RasterRayModelIn3D(const std::vector<std::string>& cuts, bool rasterButton, bool networkRaster, bool& error);

// Single shot and exploding reflector.
void RunSingleRayShot(const TRayRunChoices& choices, TRayRunHost& host);
// The shots of a shot file "fdshots.*".
void RunSeveralRayShots(const TRayRunChoices& choices, TRayRunHost& host);
// The end of every run that started: outliers removed, the colouring reset.
void FinishRayRunPicks();

// The shot file's lines: six numbers and the output name (blanks, tabs and
// NULs removed). False when the file cannot be opened.
struct TShotFileLine {
  double SourceX = 0, SourceZ = 0, ReceiverXStart = 0, ReceiverXEnd = 0, ReceiverZStart = 0, ReceiverZEnd = 0;
  std::string Name;
  std::string Text;  // the line as read
};
bool ReadShotFile(const std::string& fileName, std::vector<TShotFileLine>& lines);
