/*
 * Runs one shot of the network raytracer from the current ray raster parameters through to its
 * pick file. The permittivity raster is first turned into velocities if needed, then the geometry
 * is checked, old results are removed and the exchange files are written; after that the program
 * is started and waited for, and its listing is read. The steps share ModelRecords, the row tables
 * of RayRunTables and RayRuns.RayRunError, which a failing step sets before the shot ends. The
 * outcome, good or bad, is passed on to NoteRayRunOutput.
 */
#include <cmath>
#include <filesystem>
#include <vector>

#include "modelling/runs/NetworkRaytracerRun.h"
#include "core/ProgramRunner.h"
#include "core/ReplacingFile.h"
#include "modelling/engines/GridTraveltimes.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "modelling/runs/NetworkExchangeFiles.h"
#include "modelling/runs/RayRunDriver.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"

namespace fs = std::filesystem;

// Reads the raster twice: the first pass only looks for a value above 30, the second converts. One
// such value clears `converted`, no FDP1 file is written, and the caller hands the FDP file itself
// to the raytracer.
bool ConvertPermittivityRaster(bool& converted) {
  converted = true;
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  const bool narrow = ModellingWindow.NetworkRayTracingSelected && ModelRecords.ModelParameters.WaveType < 5;
  // The FDP1 text keeps one of two layouts: fields of 8 with 2 decimals, or of 12 with 4.
  const int width = narrow ? 8 : 12, decimals = narrow ? 2 : 4;
  const std::string source = ProjectFolderFile("MODEL", r.ModelName + ".FDP");
  const int rows = std::max(r.NZ, 0) + 1;
  // Widened before multiplying, so a large 3D raster does not overflow int. A negative NX or NY
  // counts as 0, which leaves at least one column.
  const int64_t columns = int64_t(std::max(r.NY, 0) + 1) * (std::max(r.NX, 0) + 1);
  std::vector<float> block(size_t(rows), 0.0f);
  // Hands the file over column by column, each of NZ + 1 values, through `block`, which holds a
  // column only until the next one is read. A callback returning false stops the reading early;
  // the result is false only when the file cannot be opened.
  auto readAll = [&](auto&& onColumn) {
    RasterBlockReader in;
    if (!in.Open(source)) return false;
    for (int64_t c = 0; c < columns; ++c) {
      int got = 0;
      for (int first = 0; first < rows; first += kRasterValuesPerLine) {
        // A column is stored in lines of at most kRasterValuesPerLine values, so its last line may
        // be shorter.
        const int count = std::min(kRasterValuesPerLine, rows - first);
        if (!in.ReadBlock(block.data() + first, count, ModelRecords.RasterValueWidth)) break;
        got += count;
      }
      if (got < rows) return true;  // the end of the file ends the reading
      if (!onColumn()) return true;
    }
    return true;
  };
  if (!readAll([&] {
        for (float v : block)
          if (v > 30) converted = false;
        return converted;
      }))
    return true;
  if (!converted) return true;
  std::string out;
  const float c = GlobalSettings.LightSpeed;
  std::vector<float> velocities(static_cast<size_t>(rows));
  readAll([&] {
    for (int k = 0; k < rows; ++k) {
      // With LightSpeed 0.3 a permittivity of 9 becomes 1000 * 0.3 / 3 = 100, and a value already
      // a velocity, say 0.1, becomes 100 as well. NaN also fails the test below and ends as 0.
      const float e = block[size_t(k)];
      // A cell without a positive permittivity (or velocity) has no velocity: 0 marks it.
      if (!(e > 0)) velocities[size_t(k)] = 0.0f;
      else if (RadarValueIsVelocity(e, r.WaveType)) velocities[size_t(k)] = 1000.0f * e;
      else velocities[size_t(k)] = 1000.0f * c / std::sqrt(e);
    }
    AppendRasterBlock(out, velocities.data(), rows, width, decimals);
    return true;
  });
  const std::string target = ProjectFolderFile("MODEL", r.ModelName + ".FDP1");
  // The text is gathered in memory and handed over whole, after the reading has ended.
  return ReplaceFileWith(target, out);
}

// Clears RayRunError first, so an error noted earlier does not survive this call. Values on a
// border are accepted, and each failed test shows its own message, so one shot can raise several.
void CheckNetworkShotGeometry(bool threeDimensions) {
  RayRuns.RayRunError = false;
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  auto outside = [](double v, double lo, double hi) { return v < lo || v > hi; };
  auto fail = [](const char* message) {
    ShowErrorOk(message);
    RayRuns.RayRunError = true;
  };
  if (outside(r.SourceX, r.XMin, r.XMax)) fail("source outside x-borders");
  if (outside(r.SourceZ, r.ZMin, r.ZMax)) fail("source outside z-borders");
  if (threeDimensions && outside(r.SourceY, r.YMin, r.YMax)) fail("source outside y-borders");
  if (outside(r.ReceiverXStart, r.XMin, r.XMax) || outside(r.ReceiverXEnd, r.XMin, r.XMax))
    fail("receivers outside x-borders");
  if (outside(r.ReceiverZStart, r.ZMin, r.ZMax) || outside(r.ReceiverZEnd, r.ZMin, r.ZMax))
    fail("receivers outside z-borders");
  if (threeDimensions && (outside(r.ReceiverY, r.YMin, r.YMax) || outside(r.ReceiverYEnd, r.YMin, r.YMax)))
    fail("receivers outside y-borders");
}

namespace {

bool RunNetworkShot(bool threeDimensions, int secondCoordinate) {
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  bool converted = false;
  // Without its velocity raster the shot cannot run: it ends here.
  if (!ConvertPermittivityRaster(converted)) {
    RayRuns.RayRunError = true;
    return false;
  }
  const std::string control = NetworkControlFileName();
  const std::string sources = ProjectFolderFile("MODEL", r.OutputName + ".NSO");
  const std::string receivers = ProjectFolderFile("MODEL", r.OutputName + ".NRE");
  // This has to match what the conversion did: FDP1 holds the velocities, FDP is used when it was
  // left as it is.
  const std::string velocity = ProjectFolderFile("MODEL", r.ModelName + (converted ? ".FDP1" : ".FDP"));
  const std::string index = ProjectFolderFile("MODEL", r.ModelName + ".FDI");
  const std::string travelTimes = ProjectFolderFile("ASCII", r.OutputName + ".NTT");
  const std::string listing = ProjectFolderFile("ASCII", r.OutputName + ".NRA");
  const std::string picks = ProjectFolderFile("LINEDATA", r.OutputName + ".PCK");
  CheckNetworkShotGeometry(threeDimensions);
  // A shot that cannot run leaves no earlier result to be taken for its own.
  std::error_code ec;
  // Done before the error test below, so a shot refused for its geometry also loses its old files.
  // The error code keeps a failed removal from throwing.
  for (const std::string& f : {listing, picks, travelTimes}) fs::remove(f, ec);
  if (RayRuns.RayRunError) return false;
  TRayRunTables& t = RayRunTables();
  // The name is empty when there is no exchange folder.
  if (control.empty() ||
      !WriteNetworkRaytracingControlFile(control, sources, receivers, listing, velocity, index, travelTimes, "", r)) {
    RayRuns.RayRunError = true;
    return false;
  }
  // Fills the tables that both writers below read; the receiver writer may also zero ReceiverRows
  // and raise OutputScale in r.
  FindSourceReceiverRows(false, t.Rows);
  if (!WriteNetworkRaytracingSources(sources, r, t.Rows.SourceRows) ||
      !WriteNetworkRaytracingReceivers(receivers, r, t.Rows.ReceiverRows, RayRuns.RayPickCount, RayRuns.RayPickSet)) {
    RayRuns.RayRunError = true;
    return false;
  }
  const std::string program = CompanionProgramPath("pallit.exe");
  // The runner reports a bad exit through CancelFlag. It is cleared so that an earlier cancel is
  // not mistaken for a failure of this run, then joined with the saved value so that the cancel is
  // not lost.
  const bool cancelBefore = Flags.CancelFlag;
  Flags.CancelFlag = false;
  const std::string said = ExecuteCompanionAndWait(program, CompanionExchangeDirectory());
  const bool badExit = Flags.CancelFlag;
  Flags.CancelFlag = badExit || cancelBefore;
  // A program that did not run to its end leaves nothing to be read as a
  // result; one that could not start was reported by the runner already.
  if (badExit) ShowErrorOk(CompanionFailureText("network raytracer ended with an error: " + program, said));
  if (badExit || !fs::exists(listing, ec)) {
    RayRuns.RayRunError = true;
    return false;
  }
  // The result is not tested: once the listing exists the shot counts as run, whether or not a
  // pick file came out of it.
  ReadNetworkRaytracingTraveltimes(listing, travelTimes, picks, !threeDimensions, r, t.Rows.SourceRows,
                                   t.Rows.ReceiverRows, RayRuns.RayShotNumber, secondCoordinate);
  return true;
}

}  // namespace

bool RunNetworkRaytracer(bool threeDimensions, int secondCoordinate) {
  const bool ran = RunNetworkShot(threeDimensions, secondCoordinate);
  // A shot that did not run has said why; the pick file it left unwritten is
  // no second failure.
  NoteRayRunOutput(ModelRecords.RayRasterParameters.OutputName, ran);
  return ran;
}
