#pragma once
// Keeping the trace-header table and the profile's file header in agreement:
// the file-header coordinates of single-shot files, "update from fileheader",
// "update fileheader", the receiver intervals of a non-equidistant spread and
// the shot-position check when the table closes.
#include <string>

#include "geometry/FileHeaderEditing.h"
#include "geometry/TraceHeaderTable.h"

// The five edits of the group "fileheader coordinates".
struct FileHeaderCoordinateTexts {
  std::string ShotPos, ShotOffs, RecStart, RecEnd, RecOffset;
};

bool IsSingleShotType(int32_t DataType);  // 1, 5, 6
// "data type: single shot" and the like; empty for the other types.
std::string SingleShotTypeLabel(int32_t DataType);
// Header variables into the texts (7 significant digits); types 1, 5, 6 only.
void ShowFileHeaderCoordinates(FileHeaderCoordinateTexts& T);
// The texts into the header variables (ConversionError on a text that is no
// number: the variables converted before it keep their new values); Typed,
// where given, notes the singles as typed.
void StoreFileHeaderCoordinates(const FileHeaderCoordinateTexts& T, THeaderTypedValues* Typed = nullptr);

// Writes the header variables into the table's own header file over the file
// as Edit read it, unless the profile would not open with them (told); false
// then or when the write failed. Edit then holds the file as written.
bool WriteTableHeaderFile(FileHeaderEdit& Edit);

struct UpdateFromFileHeaderOptions {
  // The group "fileheader coordinates" is shown; Texts holds its edits and
  // EditsChanged tells whether they were typed in since the table opened.
  bool GroupVisible = false;
  const FileHeaderCoordinateTexts* Texts = nullptr;
  bool NonEquidistantSpread = false;
  bool UpdateOnlyShotCoordinates = false;
};
// "update from fileheader": every trace row computed from the file header,
// which is written through Edit where it changes. ConversionError from the
// edits stops it before any row changes.
void UpdateGridFromFileHeader(TraceHeaderGrid& G, const UpdateFromFileHeaderOptions& Options, FileHeaderEdit& Edit);

// "update fileheader": the file-header coordinates from the grid (in double,
// held against the single-precision header variables only when stored), and
// the header written through Edit unless the geometry panel opened the table
// (caller 3).
void UpdateFileHeaderFromGrid(const TraceHeaderGrid& G, FileHeaderEdit& Edit);

// The check on closing (only with "update fileheader" shown):
// AllZero -> message, "update from fileheader" and save (the run's Save
// callback); otherwise "update fileheader" when the first row's shot differs
// from the header's shot (at single precision). True when the header was
// updated.
enum class ConsistencyResult { Nothing, TraceHeadersUpdated, FileHeaderUpdated };
ConsistencyResult CheckShotPositionConsistency(const TraceHeaderGrid& G, FileHeaderEdit& Edit);
