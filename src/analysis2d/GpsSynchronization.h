#pragma once
// Following a GPS receiver along the primary line: the bursts of NMEA
// sentences it sends, the position each burst gives, the trace nearest to
// it and where image 1 then scrolls to.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr char kGpsNoUtmZoneMessage[] = "no valid UTM-zone chosen";
constexpr char kGpsReadCoordinatesMessage[] = "error during reading gps coordinates";

// Collects the characters of one burst: from the first "$" until a poll of
// the port finds nothing. A "$" inside the burst is preceded by a comma.
class TNmeaBurstAssembler {
 public:
  void Feed(char Character);
  // Called at the end of each poll; true with Burst when the poll found
  // nothing and a burst had begun.
  bool EndOfPoll(std::string& Burst);
  bool Started() const { return started_; }

 private:
  std::string text_;
  bool started_ = false;
  bool gotAny_ = false;
};

// What the bursts so far tell: the position of the last usable burst and
// the step from the GGA position before it.
struct TGpsTrack {
  double Latitude = 0, Longitude = 0;
  double StepLatitude = 0, StepLongitude = 0;
  double PreviousLatitude = 0, PreviousLongitude = 0;
  bool HasPrevious = false;
};

// The burst's first GGA sentence ("$GPGGA", "$GNGGA") whose checksum holds
// and which carries a fix with both coordinates gives the position; true
// then, and Track takes it. Other sentences (RMC and the rest) give none.
bool ParseNmeaBurst(std::string_view Burst, TGpsTrack& Track);

// The positions of a scroll in Steps parts: the current one, then on along
// the last step by 1/Steps each.
struct TGpsPoint {
  double Latitude = 0, Longitude = 0;
};
std::vector<TGpsPoint> GpsScrollPositions(const TGpsTrack& Track, int32_t Steps);

// The trace (1-based) whose position (X north, Y east) is nearest; the first
// of equal ones; 1 without traces.
int32_t FindNearestGpsTrace(const std::vector<double>& GpsTraceX, const std::vector<double>& GpsTraceY, double Latitude,
                            double Longitude);

// "GPS trace at": "start", "middle", "end".
enum class TGpsTracePlace { Start, Middle, End };
// The distance offset of image 1 that puts the trace at its place.
double GpsScrollOffset(int32_t Trace, double TraceIncrement, double VisibleWidth, TGpsTracePlace Place);
// The pause between smooth scroll steps for the scroll type (0 "stepwise").
int32_t GpsScrollDelayFor(int32_t ScrollTypeIndex);

// Receiver x (north) and y (east) of every trace of the primary data file,
// as latitude and longitude when UtmZone is not empty. False after the
// messages when the zone is missing ("zone") or the file cannot be read.
// ShotX/ShotY, when given, take the shot x and y of every trace as stored.
bool LoadGpsTraceCoordinates(const std::string& DataFileName, int32_t NumberOfTraces, bool UtmToDegree,
                             const std::string& UtmZone, std::vector<double>& GpsTraceX,
                             std::vector<double>& GpsTraceY, std::vector<double>* ShotX = nullptr,
                             std::vector<double>* ShotY = nullptr);
