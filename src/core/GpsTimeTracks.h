#pragma once
// Trace positions from time-stamped GPS logs: each trace is placed on the
// track at the moment it was recorded. Profiles without usable trace times get
// the log's time span spread evenly over their traces, with positions along
// the track from a per-segment speed and acceleration model.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/TraceBuffers.h"

// Log formats.
constexpr int32_t kGpsTimesNmea = 0;       // GGA or RMC sentences (only GGA once one appeared)
constexpr int32_t kGpsTimesAscii = 1;      // x, y, z, date, hh:mm:ss
constexpr int32_t kGpsTimesMapSource = 2;  // a MapSource text export
constexpr int32_t kGpsTimesGpx = 3;        // GPX track points

// One usable point of a log: its time of day in seconds, and x, y, z.
// OwnHeight: z is the point's own, not one taken from another point.
struct GpsTimePoint {
  double Time = 0, X = 0, Y = 0, Z = 0;
  bool OwnHeight = false;
};

enum class GpsLogResult { Read, CannotOpen };

// The usable points of a log in file order. x is the latitude (the first
// coordinate; NMEA logs swap with LatitudeToY). A point is left out when a
// number does not convert, a coordinate or time is missing, or a GGA
// sentence has fix quality 0. A point without a height keeps the height of
// the one before; those before the log's first height take that one (0 when
// the log has none).
GpsLogResult ReadGpsTimeLog(const std::string& FileName, int32_t TimesFormat, bool LatitudeToY,
                            bool NoDegreeConversion, std::vector<GpsTimePoint>& Points);

// hh:mm:ss with optional decimals: hours in characters 1-2, minutes in 4-5,
// seconds from 7 on (single precision). A part that does not convert sets
// Error.
double ParseClockTime(std::string_view Text, bool& Error);

// Time of day of a trace in seconds: its time collect when above 1e-5, else
// its TraceTime (hundredths) reduced to the seconds of its day and rounded to
// a whole second, else its time collect.
double TraceTimeOfDay(const TTraceHeaderRecord& Header);

// A log that runs past midnight has 86,400 s added from the point where its
// time of day falls back by more than half a day; true when that happened.
bool UnwrapMidnight(std::vector<GpsTimePoint>& Points);

// Places every trace of DataFileName on the track of GpsFileName. With
// CheckDeviation a trace more than 1 s from its GPS points is interpolated
// from its neighbours instead; UseLineParts treats every run of equal
// ensemble numbers as a line of its own, all taking the first one's times;
// CheckAccelerations and PureLinear steer the speed model of the even spread.
// A log without any height leaves the traces' elevations as they were.
// "ignore time collect" of the trace-header window is on for the run and
// back as it was afterwards. Failed when the run stopped on an error, a
// record was not written or a follow-up failed.
void ImportGpxFile(bool& Failed, const std::string& DataFileName, const std::string& GpsFileName, bool LatitudeToY,
                   bool CheckDeviation, bool UseLineParts, bool CheckAccelerations, bool PureLinear,
                   int32_t TimesFormat, bool NoDegreeConversion);
