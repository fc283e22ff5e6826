#pragma once
// "save" of the project file-header table: every row written into its
// profile's header, then the trace-header update chosen in the update group
// (file header, the profile's geometry or GPS file, offsets, interpolation,
// exchange) and the follow-up UTM conversions and distance calculation.
// Marker relocation and the change of the processing label act on the same
// list.
#include <array>
#include <cstdint>
#include <string>

#include "geometry/ProjectFileHeaders.h"

class TraceHeaderUpdateRoutines;

// The items of "update traceheaders", in box order.
extern const std::array<const char*, 21> kProjectTraceHeaderUpdates;

// The file a GPS or geometry item reads for a profile whose base name (no
// folder, no extension, upper case) is BaseName; Folder ends with a separator.
// Kind is the reader's format; Gpx tells the time readers that the file is GPX.
struct ProjectGpsFile {
  std::string FileName;
  int32_t Kind = 0;
  bool Gpx = false;
};
ProjectGpsFile ProjectGpsFileFor(int32_t Item, const std::string& Folder, const std::string& BaseName);

// The channel offsets of one save (channels 0..64) and the channel in force.
struct ProjectOffsetTable {
  std::array<float, 65> Offset{}, LateralOffset{};
  int32_t Channel = 1;
};
// Reads ProjectDirectory/ASCII/CorrectOffset.txt into the table; false after
// the message when it cannot be opened. Stops at the first unreadable line.
bool ReadProjectOffsetFile(ProjectOffsetTable& Table);
// The offset and lateral offset the correction uses (header, file or edits);
// ItemSeventeen: the channels 1..8 of the update item, else 0..64.
void TakeCorrectionOffsets(const ProjectHeaderSaveOptions& Options, ProjectOffsetTable& Table, bool ItemSeventeen);

// True when the current profile's geometry is refused (after the message).
bool CheckTableGeometry();
// ProfileDataType from the data-type box's text (items 1..6; anything else 0).
void DataTypeFromBox(const std::string& Text);

// What the update group shows for the choice (UpdateTraceHeadersChange).
struct ProjectUpdatePanel {
  bool OffsetEdits = false, SmoothControls = false, OffsetsFromFile = false;
  std::string OffsetLabel = "offset:", LatOffsetLabel = "lat. offset:";
  bool Latitude = true, OrigCoord = false, ReadFromOneFile = false;
  bool UtmConversionEnabled = true, CalculateDistanciesEnabled = true;
  bool AsciiInterpolUseDistancies = false, NoDegree = false, BlankLines = false, OffsetOnX = false;
  std::string BlankLinesCaption = "consider blank lines", BlankLinesHint;
};
ProjectUpdatePanel ProjectUpdatePanelFor(const ProjectHeaderSaveOptions& Options);

// "save": asks, writes every row and updates the trace headers through
// Routines. False when nothing was written (No) or the save stopped.
bool SaveProjectFileHeaders(ProjectHeaderTableModel& Model, TraceHeaderUpdateRoutines& Routines);

// "MarkerRelocate": every profile shifted so that marker NumberText lies at
// PositionText; failures listed in the message list. Nothing is written.
void RelocateTableMarkers(ProjectHeaderTableModel& Model, const std::string& PositionText,
                          const std::string& NumberText, bool CommentMarker);

// The two-digit label of a spin value: 0 "00", 7 "07", 123 "12".
std::string ProcessingLabelText(int32_t Value);
// "start" of "ChangeProcLabel": the processed files of the list get the new
// label and the table is rebuilt. False when the user said No.
bool ChangeTableProcessingLabel(ProjectHeaderTableModel& Model, int32_t Value);
