/*
 * Writes picks to a text file, as column rows, tomography input or differences between pairs of
 * picks. ExportPicksToAscii settles the path, the units and the list to write from, then for each
 * pick to be written fills a RowValues and hands it to the row function of the chosen format. An
 * ExportRun carries the settings derived once per export to these functions. When several pick
 * files are merged, they are loaded into the shared work list, and the profile's units are
 * replaced for a moment while the conversion factors are computed. The output is committed only
 * after the last row, and a listing is made only from a committed file.
 */
#include <algorithm>
#include <cmath>

#include "picking/PickAsciiExport.h"
#include "core/FileNameRoutines.h"
#include "core/TimeOfDay.h"
#include "core/UnitFactors.h"
#include "picking/PickExportText.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "picking/PickSaveServices.h"
#include "picking/PickTraceAccess.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/PickExportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Works from the units in force at the time of the call, which is why the export calls it before
// putting the profile's own units back.
float VelocityFactor() {
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  return distanceFactor;
}

// Everything a row needs of one pick besides the pick itself.
struct RowValues {
  // Fields that an export does not fill stay 0 and are written as such, so every row keeps its
  // full number of columns.
  double Column1 = 0, Column2 = 0;
  double Depth = 0, Amplitude = 0, Angle = 0;
  double ShotX = 0, ShotY = 0, ShotZ = 0, ReceiverX = 0, ReceiverY = 0, ReceiverZ = 0;
  int32_t Days = 0, Hours = 0, Minutes = 0, Seconds = 0, Hundredths = 0;
  std::string FileName;
};

struct ExportRun {
  // Keeps a reference to the options, which therefore have to outlive the run.
  explicit ExportRun(const TAsciiExportOptions& options) : o(options) {}
  const TAsciiExportOptions& o;
  bool merging = false;
  bool receiverXYZ = false, shotReceiverXYZ = false;
  bool headerCoordinates = false;  // coordinates from the profile's trace headers
  float velocity = 0;              // profile distance units per profile time unit
  float velocityFactor = 1;
  float timeFactor = 1;
  std::string eastingPrefix;
  TraceHeaderReader headers;
  std::string dataFileName;
  // The width check is made once per export; the result is kept here and reported after the file
  // is finished.
  bool checkedWidths = false, widthsTooSmall = false;
};

// Gathers the values by source: distances and amplitude from the pick, coordinates from the pick
// or from its trace header. The order matters for the first two columns, as picks from the 3D
// window replace them after the exchange has been made.
void FillRowValues(ExportRun& run, const TPickRecord& p, RowValues& v) {
  const TAsciiExportOptions& o = run.o;
  v.Column1 = p.Distance;
  v.Column2 = o.LinePosition;
  if (o.ExchangeDirAndConst) std::swap(v.Column1, v.Column2);
  if (PickExport.PicksFrom3DWindow == 1) {
    v.Column1 = p.ShotX;
    v.Column2 = p.ShotY;
  }
  const bool tomography2D = o.Format == kExportTomography2D;
  // Half the time is used because the pick holds the way down and back: time 40 at velocity 0.1
  // gives a depth of 2.
  if (o.Depths && !tomography2D) v.Depth = 0.5 * p.Time * (o.UsePickVelocities ? p.Velocity : run.velocity);
  const bool ownAmplitude = o.Amplitudes || tomography2D || o.Format == kExportTomography3D || o.Format == kExportGeoTomCG;
  v.Amplitude = ownAmplitude ? p.Amplitude : 0.0;
  // Merged picks come from different data files, so their coordinates have to come from the pick
  // records and not from the headers of one profile.
  if (run.merging || o.Format == kExportTomography3D || o.Format == kExportGeoTomCG) {
    v.ShotX = p.ShotX, v.ShotY = p.ShotY, v.ShotZ = p.ShotZ;
    v.ReceiverX = p.ReceiverX, v.ReceiverY = p.ReceiverY, v.ReceiverZ = p.ReceiverZ;
  } else if (run.headerCoordinates) {
    TTraceHeaderRecord h;
    // If the header cannot be read, the coordinates and the acquisition time stay 0 and the row is
    // still written.
    if (run.headers.Read(p.TraceNumber, h)) {
      v.ShotX = h.ShotX, v.ShotY = h.ShotY, v.ShotZ = h.ShotZ;
      v.ReceiverX = h.ReceiverX, v.ReceiverY = h.ReceiverY, v.ReceiverZ = h.ReceiverZ;
      if (!tomography2D) {
        const double hundredths = std::nearbyint(h.TimeCollect * 100);
        // Converting a double outside the range of int32_t is undefined in C++, so such values and
        // non-finite ones become 0.
        const int32_t t = std::isfinite(hundredths) && std::fabs(hundredths) < 2e9 ? int32_t(hundredths) : 0;
        SplitHundredthsTime(t, v.Days, v.Hours, v.Minutes, v.Seconds, v.Hundredths);
      }
    }
  }
  if (o.Angles) CurrentPickSaveServices().ThreeComponentAngle(run.dataFileName, p.TraceNumber, SampleOfTime(p.Time), v.Angle);
}

// The first row's coordinates must fit in PickPlaces with PickDecimalPlaces.
void CheckFieldWidths(ExportRun& run, const RowValues& v) {
  if (run.checkedWidths) return;
  run.checkedWidths = true;
  // Room for the digits before the point. With 12 places and 3 decimals the limit is 6: 123456
  // gives 5 and fits, 1234567 gives 6 and does not.
  const int limit = GlobalSettings.PickPlaces - GlobalSettings.PickDecimalPlaces - 3;
  for (double c : {v.ShotX, v.ReceiverX, v.ShotY, v.ReceiverY, v.ShotZ, v.ReceiverZ}) {
    const double digits = c == 0 ? 0 : std::trunc(std::log10(std::fabs(c)));
    // Written as a negation so that a coordinate that is not a number also counts as too wide.
    if (!(digits < limit)) {
      run.widthsTooSmall = true;
      return;
    }
  }
}

void AppendBlank(std::string& line) { line += ' '; }

// Puts one row together from small blocks shared by the layouts. The branches are tried in order
// and the first that applies decides the layout, so merging comes before the coordinate options,
// and those come before the angles.
std::string ColumnRow(ExportRun& run, const TPickRecord& p, const RowValues& v) {
  const TAsciiExportOptions& o = run.o;
  std::string line;
  if (o.FileNameColumn) line += v.FileName + ' ';
  if (o.TraceNumbers) {
    AppendInt(line, p.TraceNumber, 6);
    AppendBlank(line);
  }
  std::string sx = CoordinateText(v.ShotX), sy = CoordinateText(v.ShotY);
  std::string rx = CoordinateText(v.ReceiverX), ry = CoordinateText(v.ReceiverY);
  if (o.AddMeridianStripes) {
    // The stripe number goes in front of the easting, and the store code tells whether that is the
    // second or the first coordinate.
    if (Import.LatLongStoreCode == 0) {
      sy.insert(0, run.eastingPrefix);
      ry.insert(0, run.eastingPrefix);
    } else {
      sx.insert(0, run.eastingPrefix);
      rx.insert(0, run.eastingPrefix);
    }
  }
  auto columns12 = [&] {
    AppendFixed(line, v.Column1, 10, 3);
    AppendBlank(line);
    AppendFixed(line, v.Column2, 10, 3);
    AppendBlank(line);
  };
  auto timeAndDepth = [&] {
    AppendFixed(line, p.Time, 12, 6);
    AppendBlank(line);
    AppendFixed(line, v.Depth, 10, 4);
    AppendBlank(line);
  };
  auto shotCoordinates = [&] {
    line += sx + ' ' + sy + ' ';
    AppendPickNumber(line, v.ShotZ);
    AppendBlank(line);
  };
  auto receiverCoordinates = [&] {
    line += rx + ' ' + ry + ' ';
    AppendPickNumber(line, v.ReceiverZ);
  };
  auto code = [&] {
    if (o.PickCodes) AppendInt(line, p.Code, 8);
  };
  if (run.merging) {
    timeAndDepth();
    AppendPickNumber(line, v.Amplitude);
    AppendBlank(line);
    shotCoordinates();
    receiverCoordinates();
    code();
  } else if (run.shotReceiverXYZ || o.AcquisitionTimes) {
    // Acquisition times imply this layout, so shot and receiver coordinates are written even if
    // only the times were asked for.
    columns12();
    shotCoordinates();
    receiverCoordinates();
    AppendBlank(line);
    timeAndDepth();
    if (o.AcquisitionTimes) {
      AppendPickNumber(line, v.Amplitude);
      for (int32_t part : {v.Days, v.Hours, v.Minutes, v.Seconds, v.Hundredths}) {
        AppendBlank(line);
        AppendInt(line, part, 3);
      }
    } else {
      AppendFixed(line, v.Amplitude, 12, 5);
    }
    code();
  } else if (run.receiverXYZ) {
    columns12();
    receiverCoordinates();
    AppendBlank(line);
    timeAndDepth();
    AppendFixed(line, v.Amplitude, 12, 5);
    code();
  } else if (o.Angles) {
    columns12();
    timeAndDepth();
    AppendFixed(line, v.Amplitude, 10, 2);
    AppendFixed(line, v.Angle, 10, 2);
    // In this layout the code column is written whether or not PickCodes is set.
    AppendInt(line, p.Code, 8);
  } else {
    columns12();
    timeAndDepth();
    AppendFixed(line, v.Amplitude, 10, 2);
    code();
  }
  return line;
}

// Writes the travel time, scaled by timeFactor, or the amplitude when TomographyKind is 1,
// followed by the code and the coordinates. The 2D format leaves out the Z values and returns
// first, so the crosshole layout concerns only the 3D format.
std::string TomographyRow(ExportRun& run, const TPickRecord& p, int32_t j, const RowValues& v) {
  const TAsciiExportOptions& o = run.o;
  std::string line;
  const double time = p.Time * run.timeFactor;
  const bool amplitudes = o.TomographyKind == 1;
  if (o.Format == kExportTomography2D) {
    if (amplitudes) line += ExtendedText(p.Amplitude);
    else AppendPickNumber(line, time);
    AppendInt(line, p.Code, 10);
    for (double c : {v.ShotX, v.ShotY, v.ReceiverX, v.ReceiverY}) AppendPickNumber(line, c);
    return line;
  }
  if (GlobalSettings.CrossholeMode) {
    AppendPickNumber(line, time);
    AppendInt(line, p.TraceNumber, 10);
    for (double c : {v.ShotX, v.ShotY, v.ShotZ, v.ReceiverX, v.ReceiverY, v.ReceiverZ}) AppendPickNumber(line, c);
    const double dx = v.ReceiverX - v.ShotX, dy = v.ReceiverY - v.ShotY, dz = v.ReceiverZ - v.ShotZ;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Time converted by the velocity factor, so the quotient is in the usual velocity unit. A
    // distance of 5 with a product of 10 gives 0.5; a time of 0 or less gives 0 instead of a
    // division.
    const double product = p.Time * run.velocityFactor;
    const double apparent = product > 0 ? distance / product : 0.0;
    AppendPickNumber(line, distance);
    AppendPickNumber(line, apparent);
    // Apparent velocity and shot depth are also left in the shared trace buffers under the pick
    // number. The limit keeps j inside these arrays, while the row itself is written for any j.
    if (j < 65536) {
      TraceData3[size_t(j)] = float(apparent);
      TraceData4[size_t(j)] = float(v.ShotZ);
    }
    return line;
  }
  if (amplitudes) line += ExtendedText(p.Amplitude);
  else AppendPickNumber(line, time);
  AppendInt(line, p.Code, 10);
  for (double c : {v.ShotX, v.ShotY, v.ShotZ, v.ReceiverX, v.ReceiverY, v.ReceiverZ}) AppendPickNumber(line, c);
  return line;
}

std::string GeoTomRow(ExportRun& run, const TPickRecord& p, int32_t j, const RowValues& v) {
  const TAsciiExportOptions& o = run.o;
  std::string line;
  AppendInt(line, j, 5);
  const double value = o.TomographyKind == 1 ? double(p.Amplitude) : p.Time;
  // Moves Y into the third place and writes 0 as the second coordinate, for profiles whose Y
  // stands for depth.
  if (o.YAsZ) {
    for (double c : {v.ShotX, 0.0, v.ShotY, v.ReceiverX, 0.0, v.ReceiverY, value}) AppendPickNumber(line, c);
  } else {
    for (double c : {v.ShotX, v.ShotY, v.ShotZ, v.ReceiverX, v.ReceiverY, v.ReceiverZ, value}) AppendPickNumber(line, c);
  }
  return line;
}

// The pair (j - 1, j) of the difference picking.
std::string DifferenceRow(ExportRun& run, const TPickRecord& earlier, const TPickRecord& p, const RowValues& v) {
  const float dt = std::fabs(float(p.Time) - float(earlier.Time));
  const float dx = std::fabs(float(p.Distance) - float(earlier.Distance));
  // Half the time difference times the velocity: a difference of 4 at velocity 0.1 gives 0.2.
  const float dz = 0.5f * dt * run.velocity;
  std::string line;
  for (double c : {v.Column1, double(dx), double(dz), double(dt), earlier.Time, p.Time}) AppendPickNumber(line, c);
  AppendInt(line, p.Code, 10);
  if (run.receiverXYZ || run.shotReceiverXYZ) {
    std::vector<double> coordinates;
    // If both coordinate options are set, the receiver alone is written.
    if (!run.receiverXYZ) coordinates = {v.ShotX, v.ShotY, v.ShotZ};
    for (double c : {v.ReceiverX, v.ReceiverY, v.ReceiverZ}) coordinates.push_back(c);
    for (size_t i = 0; i < coordinates.size(); ++i) {
      if (i > 0) AppendBlank(line);
      AppendPickNumber(line, coordinates[i]);
    }
  }
  return line;
}

// Estimates the row length for the check of free disk space before writing. Acquisition times
// replace the 100 bytes of the coordinate rows by 116, and pick codes add 8 to either.
int64_t BytesPerLine(const ExportRun& run) {
  const TAsciiExportOptions& o = run.o;
  if (o.Format == kExportTomography2D) return 48;
  int64_t bytes = 56;
  if (run.receiverXYZ || run.shotReceiverXYZ || o.AcquisitionTimes || run.merging) bytes = 100;
  if (o.AcquisitionTimes) bytes = 116;
  if (o.PickCodes) bytes += 8;
  return bytes;
}

}  // namespace

std::string AsciiExportPath(const std::string& FileName, int32_t Format, const std::string& OutputFolder) {
  std::string name = FileName;
  StripFileExt(name);
  // Crosshole mode decides before the format does: the file goes straight into the project folder,
  // whatever format is asked for.
  if (GlobalSettings.CrossholeMode && !GlobalSettings.CrossholeFromModuleMenu)
    return Dirs.ProjectDirectory + "/" + name + ".TOM";
  switch (Format) {
    case kExportTomography2D:
    case kExportTomography3D: return AsciiFolder() + name + ".TOM";
    case kExportGeoTomCG: return AsciiFolder() + name + ".3DD";
    case kExportPickDifferences: return OutputFolder + name + ".PCK";
    default: return AsciiFolder() + name + ".PCK";
  }
}

void ExportPicksToAscii(int32_t Count, TPickList& List, bool& Failed, const std::string& FileName,
                        const std::string& DataFileName, const TAsciiExportOptions& Options,
                        TExportListing& Listing) {
  Failed = false;
  Listing = TExportListing{};
  std::string name;
  if (!ExportFileName(FileName, name)) {
    Failed = true;
    return;
  }
  const std::string path = AsciiExportPath(name, Options.Format, Options.OutputFolder);
  ExportRun run(Options);
  run.dataFileName = DataFileName;
  // Differences pair neighbouring picks of one list, so they are always taken from the caller's
  // list and never from merged files.
  run.merging = Options.SeveralFiles && Options.Format != kExportPickDifferences;
  run.receiverXYZ = Options.ReceiverXYZ && !run.merging;
  run.shotReceiverXYZ = Options.ShotReceiverXYZ && !run.merging;
  const int32_t nth = std::max<int32_t>(Options.NthPick, 1);

  // Several pick files are gathered in the work list, each file's picks
  // behind those of the files before it.
  TPickList& work = Picks.PickListWork;
  int32_t workCount = 0;
  std::vector<int32_t> fileEnds;
  // Kept because loading the first file below replaces the profile's units; they are put back once
  // the factors are known.
  const std::string distanceUnit = Profile.DistanceDimension, timeUnit = Profile.TimeDimension;
  bool loadFailed = false;
  if (run.merging) {
    work.Picks.clear();
    // Limits the file numbers to the capacity of the name list, which is read from entry 1.
    const int32_t files = std::clamp<int32_t>(Options.FileCount, 0, kFileNameListCapacity);
    for (int32_t i = 1; i <= files; ++i) {
      std::string pickFile = Dirs.ProjectDirectory + "/LINEDATA/" + Import.FileNameList[size_t(i)];
      bool error = false;
      LoadPickFile(workCount, work, error, pickFile, false, false, false, 1, false);
      loadFailed = loadFailed || error;
      // Recorded for a failed file too, so the position in fileEnds always matches the file
      // number.
      fileEnds.push_back(workCount);
      // From here the entry names the data file instead of the pick file, which is what the file
      // name column shows. The entry keeps that name after the export.
      if (!error) Import.FileNameList[size_t(i)] = work.Header.DataFileName;
      // The units of the first file are used for the factors of the whole merged export.
      if (i == 1) {
        Profile.DistanceDimension = work.Header.PickDistanceUnit;
        Profile.TimeDimension = work.Header.PickTimeUnit;
      }
    }
  }
  run.velocityFactor = VelocityFactor();
  TimeFactorToMsOrNs(run.timeFactor);
  // Has to follow the two factor calls above, which depend on the units of the first merged file.
  Profile.DistanceDimension = distanceUnit;
  Profile.TimeDimension = timeUnit;
  run.velocity = Options.Velocity * run.velocityFactor;
  TFreeAsciiLineOptions free = Options.Free;
  free.Velocity = run.velocity;
  free.ProfileConstant = Options.LinePosition;
  // Held within 1 to 119, so an entry of 0 becomes 1 and 150 becomes 119.
  if (Options.AddMeridianStripes) run.eastingPrefix = std::to_string(std::clamp(Options.AddMeridianStripesValue, 1, 119));

  const int32_t total = run.merging ? workCount : PicksHeld(Count, List);
  // Called on every way out from here on, so the merged picks do not keep their memory after the
  // export. The caller's own list is left alone.
  auto emptyWork = [&] {
    if (!run.merging) return;
    work.Picks.clear();
    work.Picks.shrink_to_fit();
  };
  // A file that failed to load is reported through Failed, but the export goes on with the picks
  // that did load.
  Failed = loadFailed;
  if (!EnoughDiskSpace(path, int64_t(total) * BytesPerLine(run), CheckDiskSpaceOn())) {
    Failed = true;
    emptyWork();
    return;
  }
  // Sorts the caller's list itself, so the new order remains after the export.
  if (!run.merging && Options.Sort) SortPicks(PickExport.PicksFrom3DWindow == 1, Count, List);

  run.headerCoordinates = !run.merging && (run.receiverXYZ || run.shotReceiverXYZ || Options.AcquisitionTimes ||
                                           Options.Angles || Options.Format == kExportTomography2D);
  PickTextOutput out(path);
  // The profile is opened only when headers or angles are needed; otherwise an export works from
  // the pick list alone.
  if (!OpenProfileThenOutput(run.headerCoordinates || Options.Angles, run.headers, DataFileName, name, out,
                             "error during opening pick file ")) {
    Failed = true;
    emptyWork();
    return;
  }

  const TPickList& rows = run.merging ? work : List;
  std::string dataName;
  ExtractFileNameUpper(DataFileName, dataName);
  size_t file = 0;
  RowValues v;
  for (int32_t j = 1; j <= total; ++j) {
    // Decides which picks become rows. With NthPick 3 these are picks 3, 6, 9 and so on;
    // tomography formats take every pick, as does a merged free export. Differences write at each
    // even pick, so with five picks the pairs are (1, 2) and (3, 4) and the fifth is left out.
    bool write = true;
    switch (Options.Format) {
      case kExportFreeAscii: write = run.merging || j % nth == 0; break;
      case kExportTomography2D:
      case kExportTomography3D:
      case kExportGeoTomCG: break;
      case kExportPickDifferences: write = j % 2 == 0; break;
      default: write = j % nth == 0; break;
    }
    if (!write) continue;
    const TPickRecord& p = rows.Pick(j);
    // Cleared for each row so that values of the previous pick cannot show up where this one has
    // none.
    v = RowValues{};
    if (run.merging) {
      while (file < fileEnds.size() && j > fileEnds[file]) ++file;
      // fileEnds counts from 0 and the name list from 1, hence the + 1. Files without picks are
      // passed over by the loop above: with ends 10, 10 and 25, pick 11 belongs to the third file.
      v.FileName = Import.FileNameList[file + 1];
    } else {
      v.FileName = dataName;
    }
    FillRowValues(run, p, v);
    CheckFieldWidths(run, v);
    switch (Options.Format) {
      case kExportFreeAscii: out.Line(FreeAsciiLine(p, v.FileName, free)); break;
      case kExportTomography2D:
      case kExportTomography3D: out.Line(TomographyRow(run, p, j, v)); break;
      case kExportGeoTomCG: out.Line(GeoTomRow(run, p, j, v)); break;
      // j is at least 2 here because odd numbers were skipped above, so the pick before it exists.
      case kExportPickDifferences: out.Line(DifferenceRow(run, rows.Pick(j - 1), p, v)); break;
      default: out.Line(ColumnRow(run, p, v)); break;
    }
  }
  run.headers.Close();
  // Must wait until after the loop, since rows refers to the work list during a merge.
  emptyWork();
  if (!CommitOutput(out, "error during opening pick file ")) {
    Failed = true;
    return;
  }
  // Reached only after the commit, because the listing is read back from the finished file.
  if (Options.ShowResult) Listing.Shown = ShowTextFileInListBox(path, Listing.Lines);
  if (run.widthsTooSmall)
    ShowWarning("number of pick places too small - please increase within the global settings menu");
}
