#pragma once
// The CMP geometry of the primary data file: the per-trace arrays of
// CmpGeometry (and PickUi's sort numbers and positions), filled from the trace
// headers or from a standard geometry, written back into the trace headers,
// and standard geometries kept in ".STD" files of <project>/ASCII.
#include <cstdint>
#include <string>
#include <vector>

// A regular acquisition layout as the CMP panel holds it.
struct TStandardGeometry {
  int32_t ChannelCount = 0, FirstTrace = 1, LastTrace = 0;
  float ShotStart = 0, ShotIncrement = 0, ShotOffset = 0, ReceiverIncrement = 0, ReceiverOffset = 0;
  float FirstReceiver = 0, LeftReceiver = 0, RightReceiver = 0, LastReceiver = 0;
  int32_t Kind = 0;       // 0 moving line, 1 fixed line
  int32_t Direction = 0;  // 0 x, 1 y shots/rec., 2 y shots, 3 y rec., 4 GPS positions
};

void AllocateCMPGeometryArrays(bool& Error);
void FreeCMPGeometryArrays();
// Midpoints halfway between shot and receiver, unless any trace has one.
void ComputeMissingMidpoints();
// From the trace headers of DataFileNames[1]; Error on an unreadable file or
// Cancel, without a message.
void ReadGeometryFromTraceHeaders(bool& Error);
// Writes every trace with the geometry and sort numbers into
// <project>/DUMMYDAT.DAT/.PAR; with Replace, a complete copy then replaces the
// data file and its header is rewritten. A failed or cancelled run leaves the
// data file as it was (Error set).
void SaveGeometryToTraceHeaders(bool& Error, bool& GeometryChanged, bool Replace);

// Corrects inconsistent receiver distances (writing them back into G) and
// computes shots, receivers, midpoints, offsets and positions of the traces
// FirstTrace..LastTrace. ReceiverTable[w] is the receiver distance of channel
// w (0-based) with NonEquidistant.
void ApplyStandardGeometry(TStandardGeometry& G, bool NonEquidistant, const std::vector<double>& ReceiverTable,
                           bool& Error);

// Asks the name ("standard geometry") and writes <project>/ASCII/<name>.STD.
void SaveStandardGeometryFile(const TStandardGeometry& G, bool& Error);
// Lines missing at the end keep the values G had.
void LoadStandardGeometryFile(TStandardGeometry& G, bool& Error, const std::string& FileName);
