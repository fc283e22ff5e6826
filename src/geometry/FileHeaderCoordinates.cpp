/*
 * Works in both directions between the straight line held in the profile header and the positions
 * of its traces. Forward, a position is computed from the start coordinates and increments without
 * reading a trace. Backward, the receivers of a file's traces are searched for their extremes,
 * which become the ends of the line before the header is written. Both directions use the shared
 * Profile, so the header in question must be loaded first.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "geometry/FileHeaderCoordinates.h"
#include "core/HeaderRecord.h"
#include "core/NumericBasics.h"
#include "core/ProfileConsistency.h"
#include "core/TraceFile.h"
#include "geometry/HeaderRewrite.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

// An empty text gives a zero character, which matches no axis. The cast keeps letters above 127
// from reaching toupper as negative values.
char AxisLetter(const std::string& Axis) {
  return Axis.empty() ? '\0' : char(std::toupper(static_cast<unsigned char>(Axis[0])));
}

namespace {

// A distance along a line that runs parallel to an axis from Start to End:
// a line recorded from high to low runs down whether its increment was
// stored negative or not.
double TowardsEnd(double Along, double Start, double End) {
  // From 10 to 0, an increment sum of 2 or of -2 both give -2. With equal ends there is no
  // direction to follow and the sign stays.
  if (End < Start) return -std::fabs(Along);
  if (End > Start) return std::fabs(Along);
  return Along;
}

}  // namespace

void CalcTraceCoordinatesFor(int32_t n, int32_t m, double& X, double& Y, double& D, const std::string& DirectionAxis,
                             const std::string& ConstantAxis, bool LineMode, int32_t& ScanDirection) {
  m = std::max(m, 1);
  const char direction = AxisLetter(DirectionAxis);
  const char constant = AxisLetter(ConstantAxis);
  if (direction != 'X' && direction != 'Y' && constant != 'X' && constant != 'Y') return;
  const ProfileState& p = Profile;
  double s0;
  if (direction == 'X') {
    s0 = p.StartX;
    ScanDirection = 1;
  } else if (direction == 'Y') {
    s0 = p.StartY;
    ScanDirection = 2;
  } else {
    s0 = p.StartZ;
    ScanDirection = 0;
  }
  double a0, a1, b0, b1;
  // The a values run along the direction axis and the b values across it. For data type 4 with
  // constant axis Z, the cross values come from the z coordinates although the result is returned
  // in Y.
  if (direction == 'Y') {
    a0 = p.StartY, a1 = p.EndY, b0 = p.StartX, b1 = p.EndX;
  } else {
    a0 = p.StartX, a1 = p.EndX;
    if (constant == 'Z' && p.ProfileDataType == 4)
      b0 = p.StartZ, b1 = p.EndZ;
    else
      b0 = p.StartY, b1 = p.EndY;
  }
  const double t = double(n - 1) * double(p.TraceIncrement);
  const double l = double(m - 1) * double(p.LineIncrement);
  if (LineMode) {
    if (direction == 'X') {
      X = p.StartX + t;
      Y = p.StartY + l;
    } else {
      X = p.StartX + l;
      Y = p.StartY + t;
    }
  } else if (a1 == a0) {
    // No extent along the direction axis: the profile runs along the cross axis.
    if (direction == 'Y') {
      Y = a0;
      X = b0 + TowardsEnd(t, b0, b1);
    } else {
      X = a0;
      Y = b0 + TowardsEnd(t, b0, b1);
    }
  } else if (b1 == b0) {
    if (direction == 'Y') {
      Y = a0 + TowardsEnd(t, a0, a1);
      X = b0 + l;
    } else {
      X = a0 + TowardsEnd(t, a0, a1);
      Y = b0 + l;
    }
  } else {
    // A slanted line: t is measured along the line itself, and the end point gives only the
    // direction. From (0, 0) towards (3, 4), t = 5 gives X = 3 and Y = 4.
    const double theta = ArcTan2Full(b1 - b0, a1 - a0);
    if (direction == 'Y') {
      Y = a0 + t * std::cos(theta);
      X = b0 + t * std::sin(theta);
    } else {
      X = a0 + t * std::cos(theta);
      Y = b0 + t * std::sin(theta);
    }
  }
  // D adds the full path to the start on the direction axis, so on a slanted line it differs from
  // the coordinate.
  D = s0 + t;
}

void CalcTraceCoordinates(int32_t n, int32_t m, double& X, double& Y, double& D, const std::string& DirectionAxis,
                          const std::string& ConstantAxis, bool LineMode) {
  CalcTraceCoordinatesFor(n, m, X, Y, D, DirectionAxis, ConstantAxis, LineMode, CurrentTraceHeader.ScanDirection);
}

void SetFileHeaderLine(const TTraceHeaderRecord& First, double Low, double High) {
  const bool alongY = Profile.ProfileDataType == 5 || Profile.ProfileDataType == 6;
  const double cross = alongY ? First.ReceiverX : First.ReceiverY;
  if (alongY) {
    Profile.StartY = Low;
    Profile.EndY = High;
    Profile.StartX = cross;
  } else {
    Profile.StartX = Low;
    Profile.EndX = High;
    Profile.StartY = cross;
  }
  // The shot x and y of the first trace, not z values: as the header has always stored them.
  Profile.StartZ = First.ShotX;
  Profile.EndZ = First.ShotY;
  Profile.ShotPosition = float(First.ShotX);
  Profile.ShotOffset = float(First.ShotY);
  // N traces have N - 1 gaps: 0 to 10 with 11 traces gives 1. A single trace gets 0 instead of a
  // division by zero.
  Profile.TraceIncrement = Profile.NumberOfTraces > 1 ? float((High - Low) / (Profile.NumberOfTraces - 1)) : 0;
}

void SetFileHeaderFromTraceHeaders(const std::string& FileName, bool& Error, const THeaderWrite& Write) {
  // Stays set through every early return; only the header write at the end can clear it.
  Error = true;
  if (FileName.empty()) {
    ShowErrorAbort("no file loaded");
    return;
  }
  RecordFile file;
  if (!OpenTraceFileForReading(file, FileName)) return;
  std::vector<TTraceHeaderRecord> headers;
  const int32_t count = std::max<int32_t>(Profile.NumberOfTraces, 0);
  if (!ReadAllTraceHeaders(file, count, headers)) {
    ShowErrorAbort("error during reading inputdatafile " + FileName);
    return;
  }
  file.Close();
  Profile.TraceIncrement = 0;
  const bool alongY = Profile.ProfileDataType == 5 || Profile.ProfileDataType == 6;
  if (!headers.empty()) {
    const TTraceHeaderRecord& first = headers.front();
    // Starting from the first trace instead of zero keeps ranges that lie wholly above or below
    // zero correct. The smaller value becomes the start whatever the recording order.
    double low = alongY ? first.ReceiverY : first.ReceiverX;
    double high = low;
    for (const TTraceHeaderRecord& h : headers) {
      const double along = alongY ? h.ReceiverY : h.ReceiverX;
      low = std::min(low, along);
      high = std::max(high, along);
    }
    SetFileHeaderLine(first, low, high);
  }
  Error = !WriteEditedHeader(Write, FileName, Files.InputHeaderFileName);
}
