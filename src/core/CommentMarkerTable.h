#pragma once
// The comment-marker table of the 2D window (CommentMarkers in
// state/CommentMarkerState.h): creating, editing, sorting and shifting rows,
// the ".tab" export and marker input files, and writing the markers into the
// trace headers of a data file. No windows here; the panel calls these.
#include <cstdint>
#include <vector>
#include <string>

#include "state/CommentMarkerState.h"

// Distance of trace t and nearest trace of distance d for the current profile.
double MarkerDistanceOfTrace(int32_t Trace);
int32_t MarkerTraceOfDistance(double Distance, const std::string& DataFileName);

// The grid cells of row r (1-based): "trace no", "distance", "increment", "comment".
std::string MarkerTraceCell(int32_t Row);
std::string MarkerDistanceCell(int32_t Row);
std::string MarkerIncrementCell(int32_t Row);

// False (nothing added) when the table is full.
bool AppendMarkerRow(int32_t Trace, int32_t Kind, float Distance, const std::string& Comment);
void RemoveMarkerRow(int32_t Row);
// A press on the trace cell of row 1..250 turns a comment marker into a
// distance marker (its comment emptied) or back; false for other rows.
constexpr int32_t kMaxToggledMarkerRow = 250;
bool ToggleMarkerRowKind(int32_t Row);
// Row := the row nearest to Position by distance, the first of equal ones (0 when empty).
void FindNearestMarkerRow(int32_t& Row, float Position);
void SortMarkerRows();
// Every row moves by w: its trace by w / TraceIncrement rounded, kind +1.
void ShiftMarkerTable(float Increment);
// Removes the rows whose comment is exactly Text.
void RemoveMarkerRowsWithText(const std::string& Text);
// Blank comment markers get the construction-change text.
void SetConstructionChangeComments();

// Rows from the markers of the primary data file: comment markers (codes
// above 100) or distance markers (1..100).
void LoadMarkersFromDataFile(const std::string& DataFileName, bool DistanceMarkers);
// Rows at the file's distance markers and every Increment between them.
void CreateEquidistantMarkers(const std::string& DataFileName, float Increment);
void CreateStartEndMarkers();
// One row per current pick, numbered from StartNumber.
void CreateMarkersFromPicks(int32_t StartNumber);
// False with the message when a name has no trace number before its extension.
bool CreateMarkersFromFileNames(const std::vector<std::string>& FileNames);
// FileType 0: distance list (".TAB", ".MAR" or any other), 1 XY, 2 Hypack.
bool ImportMarkersFromAscii(const std::string& FileName, int32_t FileType, const std::string& DataFileName);
// "double markers at the same position found - ..." when two rows share a trace.
void CheckDoubleMarkers();

// The ".tab" export; false (reported) when it cannot be written.
bool SaveMarkerTable(const std::string& FileName);

// Writes the table into the marker field of every trace of FileName (whose
// header is read first) through a complete new file renamed over it. False
// when nothing was changed (a message says why).
bool WriteMarkersIntoDataFile(const std::string& FileName);

// The kinds of "create box", in its item order.
enum class TMarkerCreationKind { Equidistant, AsciiDistance, AsciiXY, CurrentPicks, FileNames, StartEnd };

// The marker input file of a data file in batch runs: "<project>/ASCII/<NAME>.txt".
std::string BatchMarkerInputFileName(const std::string& DataFileName);
// One data file of a batch creation, its header current: the table is
// emptied, filled by Kind (XYFileType 1 XY, 2 Hypack) and written into the
// file. False, the file unchanged, when its list cannot be read or the write failed.
bool CreateMarkersOfBatchFile(TMarkerCreationKind Kind, const std::string& DataFileName, float Increment,
                              int32_t XYFileType);
// One data file of a batch move, its header current: its own comment and
// distance markers, shifted by Increment, are written back into it.
bool ShiftMarkersOfBatchFile(const std::string& DataFileName, float Increment);
