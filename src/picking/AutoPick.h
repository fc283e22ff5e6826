#pragma once
// Automatic picking: the parameter record and its ".api" files, the search
// window of a trace, the corners of the search area and the search itself
// (single objects, first arrivals or one continuous reflector).
#include <QImage>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"
#include "state/ProfileState.h"

constexpr int kAutoPickRecordSize = 200;
using TAutoPickRecordBytes = std::array<uint8_t, kAutoPickRecordSize>;

constexpr char kAutoPickParametersWrong[] = "autopick parameters wrong - please check";

// Every field 0, then Polarity 1 and UpDownTendency on.
void ClearAutoPickParameters(TAutoPickParameters& Parameters);

// The record in its stored layout (little-endian, reserved bytes 0) and back.
TAutoPickRecordBytes EncodeAutoPickParameters(const TAutoPickParameters& Parameters);
TAutoPickParameters DecodeAutoPickParameters(const TAutoPickRecordBytes& Bytes);

// An ".api" file is exactly one record. Both show "error during assigning
// autopick parameterfile <name>" and return false when the file cannot be
// written or read whole; the record and an existing file are then unchanged.
bool SaveAutoPickParameterFile(const std::string& FileName, const TAutoPickParameters& Parameters);
bool LoadAutoPickParameterFile(const std::string& FileName, TAutoPickParameters& Parameters);

// Samples First..Last (1-based) of the search window of a trace at Distance.
struct TAutoPickWindow {
  int32_t First = 1, Last = 1;
};
// The time shift of the window's edges at Distance (0 for slopes of 0 and of
// 90 degrees or more).
double AutoPickSlopeShift(const TAutoPickParameters& Parameters, double Distance);
TAutoPickWindow AutoPickSearchWindow(const TAutoPickParameters& Parameters, double Distance);

// Corner n (1..4: upper left, upper right, lower right, lower left) of the
// search area of Picks.AutoPickParameters; another n sets nothing.
void GetAutoPickAreaCorner(int n, double& Distance, double& Time);

// False (after "autopick parameters wrong - please check") when a search with
// these parameters on the current profile would divide by zero or by a
// non-positive scale.
bool AutoPickParametersUsable(const TAutoPickParameters& Parameters);

// Searches the data file FileName (the current profile) and appends the picks
// found to List; Window 0 is the 2D window, whose view images Image and
// ImageWork the new picks are drawn into. Reserved is not read. False when no
// search ran (no file, parameters refused, file not opened: the last two
// after a message).
bool AutoPickPhase(int Window, const std::string& FileName, const TAutoPickParameters& Parameters, QImage& Image,
                   QImage& ImageWork, int Reserved, int32_t& Count, TPickList& List);

// The batch over several processed data files: after the question whether
// existing pick files of those profiles may be replaced (and, when the
// current picks were changed and not saved, whether to discard them), each
// file is loaded by the 2D window, searched, and its picks saved as
// <project>/LINEDATA/<base>.PCK. A writer failure does not stop the batch;
// the files not written are listed at the end. Returns those files.
std::vector<std::string> RunAutoPickBatch(const std::vector<std::string>& DataFiles,
                                          const TAutoPickParameters& Parameters);
