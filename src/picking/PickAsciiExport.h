#pragma once
// The text exports of a pick list: the free layout, the column layout, the 2D
// and 3D tomography layouts, GeoTomCG and the pick differences, also merged
// from several pick files.
#include <cstdint>
#include <string>
#include <vector>

#include "picking/FreeAsciiLayout.h"
#include "state/PickState.h"

// Layout codes: the pick save dialog's format index.
enum PickExportFormat : int32_t {
  kExportFreeAscii = 1,
  kExportColumns = 3,
  kExportTomography2D = 4,
  kExportTomography3D = 5,
  kExportGeoTomCG = 6,
  kExportPickDifferences = 7,
};

struct TAsciiExportOptions {
  int32_t Format = kExportColumns;
  // Which columns are filled (a shown column is always written; an option off
  // writes 0 there) and which extra columns are written.
  bool Depths = false, Amplitudes = false, ReceiverXYZ = false, ShotReceiverXYZ = false, AcquisitionTimes = false,
       PickCodes = false, FileNameColumn = false, Angles = false, TraceNumbers = false;
  float LinePosition = 0;        // column 2 of the column layout
  float Velocity = 0;            // in the dialog's velocity unit
  int32_t TomographyKind = 0;    // 0 travel times, 1 amplitudes
  int32_t NthPick = 1;           // below 1 counts as 1
  bool SeveralFiles = false;     // merge the pick files of FileNameList[1..FileCount]
  int32_t FileCount = 0;
  bool Sort = false;
  bool YAsZ = false;             // GeoTomCG: y stored as z
  bool ShowResult = false;
  // Boxes of the column panel that the rows read.
  bool ExchangeDirAndConst = false;      // "profileconst. - > 1.column"
  bool UsePickVelocities = false;        // depths from each pick's velocity
  bool AddMeridianStripes = false;
  int32_t AddMeridianStripesValue = 3;   // its digits go before the eastings
  // Folder (with its trailing separator) of the pick-difference file.
  std::string OutputFolder;
  // The free layout's depth, elevation and velocity rules.
  TFreeAsciiLineOptions Free;
};

// The written file as a list box shows it.
struct TExportListing {
  bool Shown = false;
  std::vector<std::string> Lines;
};

// The file ExportPicksToAscii writes for FileName (extension removed).
std::string AsciiExportPath(const std::string& FileName, int32_t Format, const std::string& OutputFolder);

// Writes Count picks of List (sorted in place when asked) in the layout of
// Options.Format. DataFileName is the profile whose trace headers give
// coordinates, acquisition times and angles. Failed is set when nothing could
// be written; the messages have been shown.
void ExportPicksToAscii(int32_t Count, TPickList& List, bool& Failed, const std::string& FileName,
                        const std::string& DataFileName, const TAsciiExportOptions& Options,
                        TExportListing& Listing);
