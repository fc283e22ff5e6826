/*
 * Lists the files the FD solver is to use, writes that list to the communication file, and checks
 * existing raster files against the raster parameters. The check first finds the width of the
 * stored values from the .FDP file, then works out one expected size and compares it with each
 * raster file that the source and wave type call for. The width is kept in the shared
 * ModelRecords, and the window state decides the plane count and which index file is meant.
 */
#include <fstream>

#include "modelling/raster/FDCommunicationFile.h"
#include "core/ReplacingFile.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ModellingWindowState.h"

namespace {

std::string ModelFile(const std::string& m, const char* extension) { return ProjectFolderFile("MODEL", m + extension); }

}  // namespace

std::vector<std::string> FDCommunicationLines(const std::string& m, const std::string& o) {
  std::vector<std::string> lines;
  // The solver gets these names by position, so the order of the extensions is part of the file
  // format.
  for (const char* extension : {".FDR", ".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"}) lines.push_back(ModelFile(m, extension));

  const TModelParameters& p = ModelRecords.ModelParameters;
  const char* first[2];
  switch (p.WaveType) {
    case 10: first[0] = "WZ", first[1] = "UX"; break;
    case 11: first[0] = "PT", first[1] = "EY"; break;
    case 12: first[0] = "SH", first[1] = "EY"; break;
    default: first[0] = "EX", first[1] = "EY"; break;
  }
  // Only the first two components depend on the wave type. For WaveType 11, OutputType 1 and
  // output name "line1" the output files are line1.PPT, line1.PEY, line1.PEZ and so on, in ASCII.
  const char* components[6] = {first[0], first[1], "EZ", "HX", "HY", "HZ"};
  for (const char* c : components) {
    if (p.OutputType == 2 || p.OutputType == 3)
      lines.push_back(ProjectFolderFile("ROHDATA", Utf8Left(o, 74) + c + ".DAT"));
    else if (p.OutputType == 1)
      lines.push_back(ProjectFolderFile("ASCII", o + ".P" + c));
    else
      lines.push_back(ProjectFolderFile("ASCII", o + "." + c));
  }
  return lines;
}

void WriteFDCommunicationFile(const std::string& m, const std::string& o, bool& error) {
  error = false;
  const std::string name = FDCommunicationFileName();
  std::string text;
  for (const std::string& line : FDCommunicationLines(m, o)) text += line + "\r\n";
  // An empty name means the exchange folder could not be made; it counts as a failed write and
  // leads to the same warning.
  const bool written = !name.empty() && ReplaceFileQuietly(name, text);
  if (!written) {
    ShowWarning("error during saving fd-communication file " + name);
    error = true;
  }
}

int64_t ExpectedRasterFileSize(const TModelParameters& params, int32_t width) {
  int64_t planes = 1;
  // The ray box takes precedence over the FD box, and its plane count comes from the ray raster
  // record, not from params.
  if (ModellingWindow.Ray3DCheckBox)
    planes = int64_t(ModelRecords.RayRasterParameters.NY) + 1;
  else if (ModellingWindow.FD3DCheckBox)
    planes = int64_t(params.NY) + 1;
  // NX, NZ and NY count intervals, hence one more point each: NX = 100 and NZ = 50 give 101 by 51
  // values per plane. Widening before the addition keeps the sum from overflowing.
  return planes * RasterFileBytes(int64_t(params.NX) + 1, int64_t(params.NZ) + 1, width);
}

void DetectRasterValueWidth(const std::string& fileName, bool& error) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(fileName)), std::ios::binary);
  if (!in) {
    ShowErrorAbort("rasterfile " + fileName + " not found");
    error = true;
    return;
  }
  std::string line;
  std::getline(in, line);
  // The file is opened in binary mode, so the carriage return is still there and would spoil the
  // length: 120 characters give width 12, 80 give 8.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ModelRecords.RasterValueWidth = line.size() % 12 == 0 ? 12 : 8;
}

void CheckRasterFileSize(const std::string& fileName, const TModelParameters& params, int64_t expected,
                         bool& error) {
  const int64_t size = FileSizeOrMinusOne(ResolveCaseInsensitive(FromStoredName(fileName)));
  if (size < 0) {
    ShowErrorAbort("rasterfile " + fileName + " not found");
    error = true;
    return;
  }
  // Success leaves error as it was, so callers have to clear it beforehand.
  if (size == expected) return;
  TModelParameters own;
  // Only for the message: the raster's own parameter file, "A.FDR" for "A.FDP", shows which
  // increments it was made with. Values that file lacks appear as defaults.
  ReadFDParameterFile(own, fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0) + ".FDR");
  ShowErrorAbort("size of rasterfile " + fileName + " not correct - please check raster increment; act Nx: " +
                 FormatInt(int64_t(params.NX) + 1) + "; act Nz: " + FormatInt(int64_t(params.NZ) + 1) +
                 "; act dx: " + FormatFixed(params.DeltaX, 0, 4) + "; file Nx: " + FormatInt(int64_t(own.NX) + 1) +
                 "; file Nz: " + FormatInt(int64_t(own.NZ) + 1) + "; file dx: " + FormatFixed(own.DeltaX, 0, 4));
  error = true;
}

void CheckModelRasterFiles(const std::string& m, const TModelParameters& params, bool& error) {
  error = false;
  // Must run before the expected size is computed, which depends on the width. It needs the .FDP
  // file even for WaveType 12, where that file's size is not compared.
  DetectRasterValueWidth(ModelFile(m, ".FDP"), error);
  if (error) return;
  const int64_t expected = ExpectedRasterFileSize(params, ModelRecords.RasterValueWidth);
  if (params.WaveType != 12) CheckRasterFileSize(ModelFile(m, ".FDP"), params, expected, error);
  if (error) return;
  if (params.SourceType != -1) {
    if (params.WaveType != 11) CheckRasterFileSize(ModelFile(m, ".FDS"), params, expected, error);
    if (!error) CheckRasterFileSize(ModelFile(m, ".FDD"), params, expected, error);
    if (error) return;
  }
  if (params.SourceType == 2) {
    CheckRasterFileSize(ModelFile(m, ".FDQ"), params, expected, error);
    if (!error && params.WaveType < 10) CheckRasterFileSize(ModelFile(m, ".FDI"), params, expected, error);
  } else if (params.SourceType == -1 && ModellingWindow.RayTracingType != "network") {
    // With the tomography button down, the index raster belongs to the final model named in the
    // window, not to m.
    const std::string index = ModellingWindow.TomographyButtonDown
                                  ? ProjectFolderFile("MODEL", ModellingWindow.FinalModelEdit + ".FDI")
                                  : ModelFile(m, ".FDI");
    CheckRasterFileSize(index, params, expected, error);
  }
}
