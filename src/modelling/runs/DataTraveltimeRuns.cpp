/*
 * Traces rays for each shot found in the loaded data picks and collects the calculated travel
 * times. RunDataTraveltimeShots splits the picks into shots, lists them in a first pass that
 * settles the naming, then traces them in a second pass through the grid or the network engine.
 * Both passes write the geometry of the current shot into the shared
 * ModelRecords.RayRasterParameters. MergeDataTraveltimeShots must come afterwards, because it
 * relies on g_template, FileNameList and RayShotNumber as the run left them.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "modelling/runs/DataTraveltimeRuns.h"
#include "core/LongOperation.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/runs/NetworkRaytracerRun.h"
#include "modelling/runs/TraveltimePanel.h"
#include "picking/PickFiles.h"
#include "platform/Numbers.h"
#include "platform/Text1252.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"

namespace fs = std::filesystem;

namespace {

// The template the user entered, kept for the merge after the pass.
std::string g_template;

// Takes the source from the shot's first pick and the receiver line from the extent of all its
// picks. A depth choice of 0 uses the data coordinate, z or y by SecondCoordinate; other choices
// place the points at ModelPlotZMin.
void SetShotGeometry(const TRayRunChoices& c, const TPickList& picks, const TDataShot& s) {
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  const ModellingWindowState& w = ModellingWindow;
  const TPickRecord& f = picks.Pick(s.First);
  const bool z = c.SecondCoordinate == 1;
  r.SourceX = f.ShotX;
  r.SourceZ = w.RaySourceDepthChoice == 0 ? (z ? f.ShotZ : f.ShotY) : w.ModelPlotZMin;
  // The extremes make the result independent of the pick order: receivers at 30, 10 and 20 give a
  // line from 10 to 30.
  double xmin = 1e300, xmax = -1e300, vmin = 1e300, vmax = -1e300;
  for (int32_t i = s.First; i <= s.Last; ++i) {
    const TPickRecord& p = picks.Pick(i);
    xmin = std::min(xmin, p.ReceiverX);
    xmax = std::max(xmax, p.ReceiverX);
    const double v = z ? p.ReceiverZ : p.ReceiverY;
    vmin = std::min(vmin, v);
    vmax = std::max(vmax, v);
  }
  r.ReceiverXStart = xmin;
  r.ReceiverXEnd = xmax;
  if (w.RayReceiverDepthChoice == 0) {
    r.ReceiverZStart = vmin;
    r.ReceiverZEnd = vmax;
  } else {
    r.ReceiverZStart = r.ReceiverZEnd = w.ModelPlotZMin;
  }
  // Other runs leave the y values of the record as they were, so SourceY then stays the same from
  // shot to shot.
  if (c.Network() && c.Ray3D) {
    r.SourceY = f.ShotY;
    r.ReceiverY = r.ReceiverYEnd = f.ReceiverY;
  }
}

std::string ListingLine(const std::string& name) {
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  std::string line;
  for (double v : {r.SourceX, r.SourceZ, r.ReceiverXStart, r.ReceiverXEnd, r.ReceiverZStart, r.ReceiverZEnd})
    line += " " + FormatGeneral(v, 7);
  return line + " " + name;
}

}  // namespace

std::vector<TDataShot> SplitDataShots(const TPickList& picks, int32_t count) {
  std::vector<TDataShot> shots;
  count = std::min<int32_t>(count, int32_t(picks.Picks.size()));
  for (int32_t i = 1; i <= count; ++i) {
    // The test for an empty list comes first, so Pick(0) is not asked for at the first pick. A
    // shot number that returns after another one starts a new shot.
    if (shots.empty() || picks.Pick(i).Tag != picks.Pick(i - 1).Tag) shots.push_back({i, i});
    else shots.back().Last = i;
  }
  return shots;
}

int32_t ShotPositionFactor(double deltaX) {
  if (deltaX < 0.01) return 1000;
  if (deltaX < 0.1) return 100;
  if (deltaX < 1) return 10;
  return 1;
}

TDataShotNamer::TDataShotNamer(const std::string& templateName, double deltaX, bool numberedNames)
    : numbered(numberedNames), prefix_(Utf8Left(templateName, 4)), factor_(ShotPositionFactor(deltaX)) {}

// The letter depends on the previous call, so names repeat between passes only if each pass uses a
// fresh namer and the same shot order. With template "line" and a step of 0.5, x = 12.5 gives
// "linex00000125"; a next shot at the same x with y = 3 gives "liney00000030". z is taken when
// neither x nor y has changed.
std::string TDataShotNamer::Name(double x, double y, double z) {
  const float fx = float(x), fy = float(y), fz = float(z);
  char letter;
  double value;
  if (fx != px_) {
    letter = 'x';
    value = fx;
  } else if (fy != py_) {
    letter = 'y';
    value = fy;
  } else {
    letter = 'z';
    value = fz;
  }
  // Counts unnumbered names too, so switching to numbers in the middle of a pass still gives the
  // shot's own number.
  ++counter_;
  std::string digits = numbered ? std::to_string(counter_)
                                : std::to_string(static_cast<long long>(std::nearbyint(value * factor_)));
  // Longer numbers keep their first 8 characters, shorter ones are filled with leading zeros.
  digits = digits.substr(0, 8);
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  px_ = fx;
  py_ = fy;
  pz_ = fz;
  return prefix_ + letter + digits;
}

bool RunDataTraveltimeShots(const TRayRunChoices& c, TRayRunHost& host) {
  const TPickList& data = RayRuns.DataTraveltimePicks;
  const int32_t dataCount = std::min<int32_t>(ModellingWindow.DataTraveltimeCount, int32_t(data.Picks.size()));
  const std::vector<TDataShot> shots = SplitDataShots(data, dataCount);
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  // Saved now because every traced shot puts its own name in place of the entered one.
  g_template = ModellingWindow.RayOutputFileEdit;
  host.MemoShow(!c.FromAdaptation);
  host.MemoClear();
  for (const char* s : {"", "ray-tracing is started", "for the following shot-geometry: ",
                        "SourceXPos,SourceZPos,RecxStart,RecXEnd,RecZStart,RecZEnd,RayOutputName"})
    host.MemoAdd(s);
  // With a single shot number in the data, each reflecting layer gets its own entry in the file
  // list instead of each shot.
  bool allOneShot = true;
  for (int32_t i = 1; i <= dataCount; ++i) allOneShot = allOneShot && data.Pick(i).Tag == data.Pick(1).Tag;
  bool numbered = c.Ray3D;

  // First pass: the listing, which also finds names used twice.
  {
    TDataShotNamer namer(g_template, r.DeltaX, numbered);
    std::vector<std::string> seen;
    for (const TDataShot& s : shots) {
      SetShotGeometry(c, data, s);
      const std::string name = namer.Name(r.SourceX, r.SourceY, r.SourceZ);
      // The switch acts on the namer from the next shot of the listing on, and through the local
      // copy on the whole tracing pass, whose namer starts with it.
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) namer.numbered = numbered = true;
      seen.push_back(name);
      host.MemoAdd(ListingLine(name));
    }
    if (numbered) host.MemoAdd("ray filenames will be renamed after shotnumber because of conflicting names");
  }

  // Second pass: the tracing.
  BeginLongOperation();
  StartStatusReport();
  AddStatusLine("raytracing started");
  SetProgressBar(dataCount, 10);
  int32_t& shot = RayRuns.RayShotNumber;
  shot = 1;
  bool firstLoad = true, stop = false;
  const std::vector<int32_t> layers = c.Reflections ? ReflectingLayers(c) : std::vector<int32_t>{};
  TDataShotNamer namer(g_template, r.DeltaX, numbered);
  size_t next = 0;
  // Runs over picks rather than shots so that progress counts picks; a shot is traced when its
  // last pick is reached.
  for (int32_t i = 1; i <= dataCount; ++i) {
    if (next < shots.size() && shots[next].Last == i) {
      const TDataShot s = shots[next++];
      if (shot <= kMaxRayRunFiles && !stop) {
        // First and Last are 1-based and inclusive: First 4 and Last 6 copy the three picks at
        // offsets 3 to 5.
        RayRuns.RayPickSet.Picks.assign(data.Picks.begin() + (s.First - 1), data.Picks.begin() + s.Last);
        RayRuns.RayPickSet.Header = data.Header;
        RayRuns.RayPickCount = s.Last - s.First + 1;
        SetShotGeometry(c, data, s);
        std::string name = namer.Name(r.SourceX, r.SourceY, r.SourceZ);
        RemoveBlanksAndTabs(name);
        host.SetRayFileName(name);
        RayRuns.FileNameList[size_t(shot)] = name;
        // The shot geometry is kept across UpdateRayRasterParameters and put back afterwards, so
        // that the values written for the engine are those of this shot whatever the call leaves
        // in the record.
        const TRayRasterParameters geometry = r;
        bool error = false;
        UpdateRayRasterParameters(error);
        RayRuns.RayRunError = error;
        r.SourceX = geometry.SourceX;
        r.SourceZ = geometry.SourceZ;
        r.SourceY = geometry.SourceY;
        r.ReceiverXStart = geometry.ReceiverXStart;
        r.ReceiverXEnd = geometry.ReceiverXEnd;
        r.ReceiverZStart = geometry.ReceiverZStart;
        r.ReceiverZEnd = geometry.ReceiverZEnd;
        r.ReceiverY = geometry.ReceiverY;
        r.ReceiverYEnd = geometry.ReceiverYEnd;
        if (!c.RasterFromModel && !RayRuns.ChosenRasterName.empty())
          r.ModelName = Utf8Left(RayRuns.ChosenRasterName, 40);
        WriteRayFDParameters(c.ModelNameText);
        // First arrivals are also traced when neither refractions nor reflections are chosen.
        const bool firstArrivals = c.Refractions || !c.Reflections;
        if (c.Grid()) {
          if (c.RasterFromModel) FindSourceReceiverRows(false, RayRunTables().Rows);
          if (firstArrivals)
            RunRayGridEngine(shot, 0, 0, ModellingWindow.RayReceiverDepthChoice == 0 ? 1 : 0, s.First, s.Last,
                             c.SecondCoordinate);
          for (int32_t k : layers) {
            // With refractions and two layers the first arrivals run as number 1 and the layers as
            // 2 and 3.
            if (allOneShot) ++shot;
            FindReflectorCells(k, c.RasterFromModel ? r.ModelName : c.ModelNameText, RayRunTables().Cells);
            RunRayGridEngine(shot, k, 2, 0, 0, 0, c.SecondCoordinate);
          }
        } else if (c.Network()) {
          // A failed network run keeps later shots from being traced, while the loop goes on to
          // the end of the picks.
          if (!RunNetworkRaytracer(c.Ray3D, c.SecondCoordinate) && RayRuns.RayRunError) stop = true;
        }
        RayRuns.RayPickCount = 0;
        host.ShowCalculatedViews(c.CalcRays);
        std::string lastLoaded;
        if (c.Grid() && c.Reflections) {
          for (size_t j = 0; j < layers.size(); ++j) {
            const std::string n = r.OutputName + "R" + std::to_string(layers[j]);
            // The last argument is true for the first file loaded in the whole pass only, so the
            // results of later shots and layers are told apart from a fresh start.
            LoadCalculatedPickFile(n, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, firstLoad && j == 0);
            firstLoad = false;
            RayRuns.FileNameList[size_t(std::min(shot, kMaxRayRunFiles))] = UpperCaseAscii(n);
            lastLoaded = n;
          }
        }
        if (firstArrivals) {
          LoadCalculatedPickFile(r.OutputName, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, firstLoad);
          lastLoaded = r.OutputName;
        }
        // Works on the file loaded last, read again into RayPickSet, which until here held the
        // data picks of the shot.
        if (c.SynchronizeDistancies && !lastLoaded.empty()) {
          LoadCalculatedPickFile(lastLoaded, RayRuns.RayPickSet, RayRuns.RayPickCount, true);
          int32_t dataCount = ModellingWindow.DataTraveltimeCount;
          AttachDataTraveltimes(RayRuns.RayPickSet, RayRuns.DataTraveltimePicks, RayRuns.RayPickCount, dataCount, 0,
                                r.OutputName);
        }
        firstLoad = false;
        ++shot;
      }
    }
    if (i % 10 == 0) {
      Flags.CancelFlag = false;
      if (ReportProgress(i, 10, "traveltime " + std::to_string(i) + " of " + std::to_string(dataCount) + " finished",
                         Flags.CancelFlag))
        break;
    }
  }
  EndLongOperation();
  // shot held the next free number; from here on RayShotNumber is the last one used, the bound of
  // the merge loops.
  --shot;
  Flags.CancelFlag = false;
  host.MemoClear();
  host.MemoShow(false);
  // Rebuilds the list for a single shot: with refractions, entry 1 stays and layers 3 and 5 fill
  // entries 2 and 3, leaving RayShotNumber at 3.
  if (c.Reflections && allOneShot) {
    shot = c.Refractions ? 1 : 0;
    for (int32_t k : layers) {
      ++shot;
      RayRuns.FileNameList[size_t(shot)] = UpperCaseAscii(r.OutputName + "R" + std::to_string(k));
    }
  }
  return true;
}

// Does nothing for reflections or before a run has stored a template. The collected picks are
// saved under the template first, then the rays are joined, and the files of the single shots are
// removed last.
void MergeDataTraveltimeShots(const TRayRunChoices& c, TRayRunHost& host) {
  if (!c.SingleFile || c.Reflections || g_template.empty()) return;
  host.SetRayFileName(g_template);
  bool error = false;
  SavePickFile(RayRuns.CalcTraveltimeCount, RayRuns.CalcTraveltimePicks, error, g_template);
  // A shot whose name equals the template apart from case is left out of the loops below, since
  // removing its files would delete the merged ones.
  const auto merged = [](const std::string& n) {
    return n.empty() || UpperCaseAscii(n) == UpperCaseAscii(g_template);
  };
  // The shots' ray listings go once the listing of them all is in place.
  bool raysMerged = false;
  if (c.CalcRays) {
    ReplacingFile rays;
    if (rays.Open(ProjectFolderFile("ASCII", g_template + ".nra"))) {
      for (int32_t k = 1; k <= RayRuns.RayShotNumber; ++k) {
        const std::string n = RayRuns.FileNameList[size_t(k)];
        if (merged(n)) continue;
        std::ifstream in(ProjectFolderFile("ASCII", n + ".nra"), std::ios::binary);
        // A listing that cannot be opened adds no text and does not stop the merge.
        rays.WriteText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
      }
      raysMerged = rays.Finish();
    }
  }
  std::error_code ec;
  for (int32_t k = 1; k <= RayRuns.RayShotNumber; ++k) {
    const std::string n = RayRuns.FileNameList[size_t(k)];
    if (merged(n)) continue;
    fs::remove(ProjectFolderFile("LINEDATA", n + ".pck"), ec);
    if (c.Network()) {
      fs::remove(ProjectFolderFile("ASCII", n + ".ntt"), ec);
      fs::remove(ProjectFolderFile("MODEL", n + ".nso"), ec);
      fs::remove(ProjectFolderFile("MODEL", n + ".nre"), ec);
    }
    if (raysMerged) fs::remove(ProjectFolderFile("ASCII", n + ".nra"), ec);
  }
}
