// Traces placed on time-stamped GPS tracks: the logs' point lists (checked
// with gpxpy and gpsbabel), trace times, interpolation in time (checked with
// numpy), the even spread over the log's span and the follow-ups.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <random>

#include "GeometryInputFixture.h"
#include "core/GpsTimeTracks.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using gtest_core::GeometryInputTest;

// The fraction of a second is cut off and the hour does not wrap: 36930.5 gives "10:15:30" and
// 86400 would give "24:00:00". A test that needs fractions has to append them itself.
std::string Clock(double seconds) {
  char text[32];
  const int s = int(seconds);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return text;
}

// An ASCII1 log line: x, y, z, date, time.
std::string AsciiPoint(double x, double y, double z, double seconds) {
  // The time passes through Clock, so only whole seconds reach the log. Points meant to lie at
  // fractions of a second cannot be built with this helper.
  char line[128];
  std::snprintf(line, sizeof line, "%.10g %.10g %.10g 2020-01-01 %s\n", x, y, z, Clock(seconds).c_str());
  return line;
}

// The rows keep the order of the points, and their keys are the ones the position oracle gets in
// points.json.
QJsonArray ToJson(const std::vector<GpsTimePoint>& points) {
  QJsonArray rows;
  for (const GpsTimePoint& p : points) rows.append(QJsonObject{{"time", p.Time}, {"x", p.X}, {"y", p.Y}, {"z", p.Z}});
  return rows;
}

// Couples a profile with chosen trace times to a log text. MakeProfile supplies the data file, Run
// imports a log into it and hands back the trace headers as they stand on disk afterwards.
class GpsTimeTracksTest : public GeometryInputTest {
 protected:
  // A profile whose trace t has the time collect times[t - 1] and no position.
  std::string MakeProfile(const std::vector<double>& times, std::vector<int> ensembles = {}) {
    // Traces count from 1 but the vector from 0, hence t - 1. The lambda captures by value, so it
    // works on its own copies of both vectors.
    return WriteProfile("TIMES", int(times.size()), [=](int t, TTraceRecordWithSamples& h) {
      // A non-zero distance lets the tests tell a header whose distance was kept (5) from one
      // whose distance was cleared (0).
      h.Distance = 5;
      h.TimeCollect = times[size_t(t - 1)];
      if (!ensembles.empty()) h.EnsembleNumber = ensembles[size_t(t - 1)];
    });
  }
  // The switches default to the plain case, so a test names only those it needs. They are
  // positional: to reach linear, a caller must also spell out deviation, lineParts and
  // accelerations.
  std::vector<TTraceHeaderRecord> Run(const std::string& data, const std::string& log, int format,
                                      bool deviation = false, bool lineParts = false, bool accelerations = false,
                                      bool linear = false, const std::string& name = "TRACK.GPS") {
    // Starts as true so that a later check for false proves that the import itself reported
    // success.
    failed = true;
    ImportGpxFile(failed, data, WriteText(name, log), false, deviation, lineParts, accelerations, linear, format,
                  false);
    // The headers are read after a failed import too, so callers check failed before they trust
    // the positions.
    return Headers(data);
  }
  bool failed = true;
};

// The trace time counts hundredths of a second and is rounded to whole seconds, halves to the even
// one: 3600050 is 36000.5 and gives 36000, 3600150 is 36001.5 and gives 36002. It wraps at
// midnight, so 8640100 gives 1. It is taken as unsigned: -1 is 4294967295, thus 42949673 s, which
// leaves 8873 after 497 whole days. A collect time of 1e-5 gives way to a trace time of 250, while
// 1e-6 stands when the trace time is 0.
TEST(GpsTimes, TraceTimesOfDayAndClockTexts) {
  struct Case {
    double timeCollect;
    int32_t traceTime;
    double seconds;
  };
  const Case cases[] = {
      {123.25, 0, 123.25},             {0, 3600050, 36000},        {0, 3600150, 36002},
      {0, 8640000 + 100, 1},           {1e-6, 0, 1e-6},            {0, -1, 8873},
      {1e-5, 250, 2},
  };
  for (const Case& c : cases) {
    TTraceHeaderRecord h;
    h.TimeCollect = c.timeCollect;
    h.TraceTime = c.traceTime;
    EXPECT_NEAR(TraceTimeOfDay(h), c.seconds, 1e-9) << c.timeCollect << " " << c.traceTime;
  }
  struct ClockCase {
    const char* text;
    bool error;
    double seconds;
  };
  // 10:15:30 is 10 * 3600 + 15 * 60 + 30 = 36930. The hour, minute and second must all be there
  // and be numeric. For the texts in error the seconds column is only a filler, as the loop
  // compares it just for good texts.
  const ClockCase clocks[] = {{"10:15:30", false, 36930}, {"10:15:30.25", false, 36930.25},
                              {"xx:15:30", true, 0},   {"10:15", true, 0},
                              {"10:15:3x", true, 0},      {"", true, 0}};
  for (const ClockCase& c : clocks) {
    // Reset for each text, so an error from one case cannot colour the next.
    bool error = false;
    const double s = ParseClockTime(c.text, error);
    EXPECT_EQ(error, c.error) << c.text;
    if (!c.error) {
      EXPECT_NEAR(s, c.seconds, 1e-5) << c.text;
    }
  }
}

TEST_F(GpsTimeTracksTest, PointListsOfTheFourLogFormats) {
  struct Case {
    const char* what;
    int format;
    std::string text;
    // For NMEA and GPX, X is the latitude and Y the longitude in decimal degrees, south and west
    // negative. NMEA 5230.5 with S becomes -(52 + 30.5 / 60). The list holds just the points that
    // must survive, in log order.
    std::vector<GpsTimePoint> points;
  };
  // ASCII1 lines may mix blanks, tabs, commas and semicolons; the heading and the time 10:15:3x
  // drop their lines. The second MapSource line has an additional word before x and still gives
  // 4.5 and 5.5. In GPX a decimal comma is read as 8.5, 10:00:02.75 is cut to 36002, and a point
  // without height keeps 400.5. The point dated without a clock time is dropped, yet its latitude
  // 47.3 serves the next point, which has none of its own.
  const Case cases[] = {
      {"NMEA", kGpsTimesNmea,
       "$GPRMC,101529,A,5230.0,N,01325.0,E,0.1,0.0,010120,,\n"
       "$GPGGA,101530.5,5230.5,S,01325.25,W,1,08,0.9,40.5,M,46.9,M,,\n"
       "$GPGGA,101531,5230.6,N,01325.25,x,1,08,0.9,,M,46.9,M,,\n"        // no altitude: the one before
       "$GPGGA,101532,5230.7,N,01325.25,E,0,08,0.9,41.5,M,46.9,M,,\n"    // no fix
       "$GPGGA,,5230.8,N,01325.25,E,1,08,0.9,41.5,M,46.9,M,,\n"          // no time
       "$GPGGA,101534,,N,01325.25,E,1,08,0.9,41.5,M,46.9,M,,\n"          // no latitude
       "$GPRMC,101535,A,5230.9,N,01325.0,E,0.1,0.0,010120,,\n"           // after a GGA
       "$GPGGA,101536,5231.0,N,01325.25,E,1,08,0.9,42.5,M,46.9,M,,*00\n",  // bad checksum
       // the RMC fix before the first height takes that height
       {{36929, 52.5, 13 + 25 / 60.0, 40.5},
        {36930.5, -(52 + 30.5 / 60), -(13 + 25.25 / 60), 40.5},
        {36931, 52 + 30.6 / 60, 13 + 25.25 / 60, 40.5}}},
      {"ASCII1", kGpsTimesAscii, "x y z date time\n1.5;2.5,3.5\t2020-01-01 10:15:30.5\n4 5 6 d 10:15:3x\n7 8 9 d 10:16:00\n",
       {{36930.5, 1.5, 2.5, 3.5}, {36960, 7, 8, 9}}},
      {"MapSource", kGpsTimesMapSource,
       "Trackpoint 3 1.5 2.5 01.01.2020 10:15:30 7\nTrackpoint 2 skip 4.5 5.5 d 10:15:31 8\nGrid x\n",
       {{36930, 1.5, 2.5, 7}, {36931, 4.5, 5.5, 8}}},
      {"GPX", kGpsTimesGpx,
       "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n"
       "<trkpt lat=\"47.1\" lon=\"8,5\"><ele>400.5</ele><time>2020-01-01T10:00:01Z</time></trkpt>\n"
       "<trkpt lat=\"47.2\" lon=\"8.6\"><time>2020-01-01T10:00:02.75Z</time></trkpt>\n"
       "<trkpt lat=\"x\" lon=\"8.6\"><time>2020-01-01T10:00:03Z</time></trkpt>\n"
       "<trkpt lat=\"47.3\" lon=\"8.7\"><ele>401</ele><time>2020-01-01</time></trkpt>\n"
       "<trkpt lon=\"8.8\"><ele>402</ele><time>2020-01-01T23:59:59Z</time></trkpt>\n"
       "</trkseg></trk></gpx>\n",
       {{36001, 47.1, 8.5, 400.5}, {36002, 47.2, 8.6, 400.5}, {86399, 47.3, 8.8, 402}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GpsTimePoint> points;
    ASSERT_EQ(ReadGpsTimeLog(WriteText("LOG.TXT", c.text), c.format, false, false, points), GpsLogResult::Read);
    // Must stop the case on a mismatch, because the loop below indexes both lists with the same k.
    ASSERT_EQ(points.size(), c.points.size());
    for (size_t k = 0; k < points.size(); ++k) {
      EXPECT_NEAR(points[k].Time, c.points[k].Time, 1e-9) << k;
      EXPECT_NEAR(points[k].X, c.points[k].X, 1e-12) << k;
      EXPECT_NEAR(points[k].Y, c.points[k].Y, 1e-12) << k;
      // Heights are copied from the text without conversion, so they must match exactly; times and
      // degrees are computed and get a tolerance.
      EXPECT_EQ(points[k].Z, c.points[k].Z) << k;
    }
  }
  // A GPX log is no document to parse: a bare "&" does not stop it, and a
  // log cut off inside a point keeps every whole point before the cut.
  std::vector<GpsTimePoint> points;
  ASSERT_EQ(ReadGpsTimeLog(WriteText("CUT.GPX", "<gpx><trk><name>A & B</name><trkseg>\n"
                                                "<trkpt lat=\"1\" lon=\"2\"><time>2020-01-01T10:00:01Z</time></trkpt>\n"
                                                "<trkpt lat=\"3\" lon=\"4\"><time>2020-01-"),
                           kGpsTimesGpx, false, false, points),
            GpsLogResult::Read);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].X, 1);
  // A name that was not written gives a result of its own, distinct from a log that opens but
  // holds no points.
  EXPECT_EQ(ReadGpsTimeLog((project.root() / "NONE").string(), kGpsTimesNmea, false, false, points),
            GpsLogResult::CannotOpen);
  // NMEA logs swap latitude and longitude on request.
  ASSERT_EQ(ReadGpsTimeLog(WriteText("SWAP.GPS", "$GPGGA,101530,5230.5,N,01325.25,E,1,08,0.9,40.5,M,,M,,\n"),
                           kGpsTimesNmea, true, true, points),
            GpsLogResult::Read);
  // The same vector held the point of the cut-off log before. A size of 1 shows that results do
  // not pile up over the calls.
  ASSERT_EQ(points.size(), 1u);
  // With both switches on, the numbers stay as written in the sentence, 1325.25 and 5230.5, and
  // are not turned into degrees.
  EXPECT_EQ(points[0].X, 1325.25);
  EXPECT_EQ(points[0].Y, 5230.5);
}

TEST_F(GpsTimeTracksTest, PointListsAgreeWithGpxpyAndGpsbabel) {
  // The fixed seed makes each run produce the same logs, so a mismatch can be repeated.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>t</name><trkseg>\n";
  std::string nmea;
  for (int k = 0; k < 120; ++k) {
    // Latitudes run from 40 to 50 and longitudes from -20 to 20, so both E and W occur in the NMEA
    // text.
    const double lat = 40 + 10 * unit(random), lon = -20 + 40 * unit(random);
    char point[256];
    // Points 3, 10, 17 and so on have no height, which makes the reader carry the one before.
    const std::string ele = k % 7 == 3 ? "" : "<ele>" + std::to_string(100 + k) + ".25</ele>";
    // The date moves on from day 1 to day 2 at k = 60 while the clock simply continues at 7 s a
    // point. Odd points add .500 s to exercise fractions.
    std::snprintf(point, sizeof point, "<trkpt lat=\"%.9f\" lon=\"%.9f\">%s<time>2021-06-0%dT%s.%03dZ</time></trkpt>\n",
                  lat, lon, ele.c_str(), 1 + k / 60, Clock(3600 * 8 + 7 * k).c_str(), k % 2 ? 500 : 0);
    gpx += point;
    char body[160];
    // NMEA writes degrees and minutes without a sign. The whole degrees are therefore taken from
    // the absolute longitude, and the sign goes into the letter W or E.
    const int latDeg = int(lat), lonDeg = int(std::fabs(lon));
    std::snprintf(body, sizeof body, "$GPGGA,%02d%02d%05.2f,%02d%07.4f,N,%03d%07.4f,%s,1,08,0.9,%.1f,M,46.9,M,,",
                  8 + k / 60, k % 60, unit(random) * 59, latDeg, (lat - latDeg) * 60, lonDeg,
                  (std::fabs(lon) - lonDeg) * 60, lon < 0 ? "W" : "E", 100 + 0.5 * k);
    // A sentence with a wrong checksum is dropped by the reader, so it has to be right here for
    // the count of 120 to hold. The carriage return checks that such line ends are accepted.
    nmea += gtest_core::WithNmeaChecksum(body) + "\r\n";
  }
  gpx += "</trkseg></trk>\n</gpx>\n";
  for (const auto& [kind, format, text] :
       {std::tuple{"gpx", kGpsTimesGpx, gpx}, std::tuple{"nmea", kGpsTimesNmea, nmea}}) {
    SCOPED_TRACE(kind);
    const std::string log = WriteText(std::string("ORACLE.") + kind, text);
    std::vector<GpsTimePoint> points;
    ASSERT_EQ(ReadGpsTimeLog(log, format, false, false, points), GpsLogResult::Read);
    EXPECT_EQ(points.size(), 120u);
    // The oracle gets the log itself as well as the points read from it, so it can parse the log
    // on its own and compare the two.
    EXPECT_TRUE(PositionOracle({"points", kind, log, WriteJson("points.json", QJsonDocument(ToJson(points)))}));
  }
}

TEST_F(GpsTimeTracksTest, MidnightInTheLogIsUnwrapped) {
  // The fall from 86399 to 0 starts a new day, and 86400 is added from there on: 0 becomes 86400
  // and 1 becomes 86401.
  std::vector<GpsTimePoint> p = {{86398, 0, 0, 0}, {86399, 1, 0, 0}, {0, 2, 0, 0}, {1, 3, 0, 0}, {0.5, 9, 0, 0}};
  EXPECT_TRUE(UnwrapMidnight(p));
  EXPECT_EQ(p[2].Time, 86400);
  EXPECT_EQ(p[3].Time, 86401);
  EXPECT_EQ(p[4].Time, 86400.5);  // a small step back is no new day
  // A fall of only 5 s is disorder in the log, not midnight, and the function reports that it
  // changed nothing.
  std::vector<GpsTimePoint> day = {{10, 0, 0, 0}, {5, 0, 0, 0}};
  EXPECT_FALSE(UnwrapMidnight(day));

  const std::string log = AsciiPoint(0, 0, 0, 86398) + AsciiPoint(1, 10, 0, 86399) + AsciiPoint(2, 20, 0, 0) +
                          AsciiPoint(3, 30, 0, 1);
  // The trace times keep their plain time of day and are not in order. The trace at 0.5 has to be
  // found at 86400.5, between the points at x = 2 and x = 3, hence 2.5.
  const auto h = Run(MakeProfile({86398.5, 0.5, 86399.5}), log, kGpsTimesAscii);
  ASSERT_FALSE(failed);
  EXPECT_NEAR(h[0].ShotX, 0.5, 1e-9);
  EXPECT_NEAR(h[1].ShotX, 2.5, 1e-9);  // half a second after midnight
  EXPECT_NEAR(h[2].ShotX, 1.5, 1e-9);
  // Times that wrap at midnight must not raise the message about pure extrapolation.
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(GpsTimeTracksTest, TraceTimesBetweenAndBeyondThePointsAndTheOptionRestored) {
  const std::string log = AsciiPoint(0, 0, 0, 36000) + AsciiPoint(1, 10, 100, 36001) +
                          AsciiPoint(3, 30, 300, 36002) + AsciiPoint(4, 40, 400, 36004);
  for (const bool option : {false, true}) {
    // Tried with both values, since an import that merely set the option to a fixed value
    // afterwards would pass one round and fail the other.
    TraceHeaderOptions.IgnoreTimeCollect = option;
    const auto h = Run(MakeProfile({35999, 36000.25, 36001.5, 36003, 36005}), log, kGpsTimesAscii);
    ASSERT_FALSE(failed);
    EXPECT_EQ(TraceHeaderOptions.IgnoreTimeCollect, option);
    // Times outside the log continue the nearest segment. One second before the start gives -1 at
    // 1 per second; one second after the end gives 4 + 0.5 = 4.5, as the last segment covers 1 in
    // 2 s. In between, 36001.5 lies halfway from 1 to 3. In the log y is 10 times x and z 100
    // times x, so one table serves all three.
    const double x[] = {-1, 0.25, 2, 3.5, 4.5};
    for (int t = 0; t < 5; ++t) {
      SCOPED_TRACE(t + 1);
      EXPECT_NEAR(h[size_t(t)].ShotX, x[t], 1e-9);
      EXPECT_NEAR(h[size_t(t)].ShotY, 10 * x[t], 1e-9);
      EXPECT_NEAR(h[size_t(t)].ShotZ, 100 * x[t], 1e-9);
      // Shot, receiver and midpoint share the antenna position of the trace.
      EXPECT_EQ(h[size_t(t)].ReceiverX, h[size_t(t)].ShotX);
      EXPECT_EQ(h[size_t(t)].ReceiverZ, h[size_t(t)].ShotZ);
      EXPECT_EQ(h[size_t(t)].CMPY, h[size_t(t)].ShotY);
      EXPECT_EQ(h[size_t(t)].Distance, 5);  // the distance stays
      EXPECT_EQ(h[size_t(t)].TraceNumber, t + 1);
    }
    // No follow-up interpolation may run when each trace got its position from the log.
    EXPECT_TRUE(interpolation.calls.empty());
    EXPECT_TRUE(prompter->shown.empty());
  }
}

TEST_F(GpsTimeTracksTest, TracesInTimeAgreeWithNumpy) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string log;
  QJsonArray t, x, y;
  double tx = 0, ty = 0;
  for (int k = 0; k <= 10; ++k) {
    const double time = 36000 + k * 2;
    // x only grows while y wanders both ways, so the two runs of the oracle cover a rising and a
    // changing curve.
    tx += unit(random) * 5, ty += unit(random) * 5 - 2.5;
    log += AsciiPoint(tx, ty, 0, time);
    t.append(time), x.append(tx), y.append(ty);
  }
  std::vector<double> times;
  // The last point lies at 36020 but the times go on to almost 36024, so the traces at the end
  // test extrapolation against numpy as well.
  for (double s = 36000; s < 36024; s += 0.37 + 0.2 * unit(random)) times.push_back(s);
  const auto h = Run(MakeProfile(times), log, kGpsTimesAscii);
  ASSERT_FALSE(failed);
  QJsonArray queries, gotX, gotY;
  // The k-th header belongs to the k-th time, as MakeProfile writes the traces in the order of the
  // vector.
  for (size_t k = 0; k < h.size(); ++k) queries.append(times[k]), gotX.append(h[k].ShotX), gotY.append(h[k].ShotY);
  EXPECT_TRUE(PositionOracle({"interp", WriteJson("x.json", QJsonDocument(QJsonObject{{"t", t},
                                                                                         {"v", x},
                                                                                         {"queries", queries},
                                                                                         {"got", gotX},
                                                                                         {"tol", 1e-9},
                                                                                         {"ends", "extrapolate"}}))}));
  EXPECT_TRUE(PositionOracle({"interp", WriteJson("y.json", QJsonDocument(QJsonObject{{"t", t},
                                                                                         {"v", y},
                                                                                         {"queries", queries},
                                                                                         {"got", gotY},
                                                                                         {"tol", 1e-9},
                                                                                         {"ends", "extrapolate"}}))}));
}

TEST_F(GpsTimeTracksTest, EvenSpreadWithoutTraceTimes) {
  // The segments last 2, 3 and 3 s and turn at right angles, so an error in time shows up as a
  // wrong x or y.
  const std::string log = AsciiPoint(0, 0, 0, 36000) + AsciiPoint(10, 0, 1, 36002) + AsciiPoint(10, 30, 2, 36005) +
                          AsciiPoint(40, 30, 3, 36008);
  QJsonArray t = {36000, 36002, 36005, 36008}, x = {0, 10, 10, 40}, y = {0, 0, 30, 30};
  const std::vector<double> zeros(40, 0.0);
  // Pure linear: the positions follow the track evenly in time.
  auto h = Run(MakeProfile(zeros), log, kGpsTimesAscii, false, false, false, true);
  ASSERT_FALSE(failed);
  // Forty traces over 8 s give a step of 0.2 s, or the 5.00 scans/s in the message. The step is
  // rounded to single precision first so that the expected times match the computed ones within
  // the tolerance.
  const float dt = float(8.0 / 40);
  EXPECT_TRUE(prompter->sawText("acquired scans/s: 0 / calc. scans/s: 5.00"));
  // All trace times lie before the log: pure extrapolation is said.
  EXPECT_TRUE(prompter->sawText("gps times did not fit in with the Vorlenw traceheader times - pure extrapolation "
                                "has been done - please check, maybe the wrong gps-file has been loaded"));
  QJsonArray queries, gotX, gotY;
  for (int i = 1; i <= 40; ++i) {
    // Trace 1 lies on the first point and trace 40 at about 36007.8, so the last point is not
    // reached.
    queries.append(double(i - 1) * double(dt) + 36000);
    gotX.append(h[size_t(i - 1)].ShotX);
    gotY.append(h[size_t(i - 1)].ShotY);
  }
  EXPECT_TRUE(PositionOracle({"interp", WriteJson("ex.json", QJsonDocument(QJsonObject{
                                                                  {"t", t}, {"v", x}, {"queries", queries},
                                                                  {"got", gotX}, {"tol", 1e-6}, {"ends", "hold"}}))}));
  EXPECT_TRUE(PositionOracle({"interp", WriteJson("ey.json", QJsonDocument(QJsonObject{
                                                                  {"t", t}, {"v", y}, {"queries", queries},
                                                                  {"got", gotY}, {"tol", 1e-6}, {"ends", "hold"}}))}));
  EXPECT_TRUE(interpolation.calls.empty());

  // With the speed model the first segment starts from rest: a quarter of
  // the time gives a sixteenth of the way.
  h = Run(MakeProfile(zeros), log, kGpsTimesAscii);
  ASSERT_FALSE(failed);
  // The first segment takes 2 s for 10 units, which covers traces 1 to 10. Trace 6 at 1 s has tau
  // = 0.5 and x = 2.5, where even motion would give 5.
  for (int i = 1; i <= 10; ++i) {
    const double tau = (i - 1) * double(dt) / 2;
    EXPECT_NEAR(h[size_t(i - 1)].ShotX, 10 * tau * tau, 1e-5) << i;
  }
}

TEST_F(GpsTimeTracksTest, TracesWithoutTimeOrTooFarFromTheTrackAreInterpolatedAfterwards) {
  const std::string log = AsciiPoint(0, 0, 0, 100) + AsciiPoint(3, 3, 3, 103);
  struct Case {
    const char* what;
    std::vector<double> times;
    bool deviation;
    // The interpolation mode the follow-up must be called with; -1 stands for no call at all.
    int mode;
    std::vector<double> x;
  };
  // The track moves 1 unit per second, so time 102 would give x = 2. With the deviation check it
  // is 2 s past the point at 100 and gets no position, so x stays 0. A trace time of 0 counts as
  // no time and leads to a follow-up in another mode.
  const Case cases[] = {
      {"2 s from its lower point", {100, 102, 103}, true, 11, {0, 0, 3}},
      {"without the deviation check", {100, 102, 103}, false, -1, {0, 2, 3}},
      {"a trace without time", {100, 0, 103}, false, 0, {0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The three cases share one fixture, so calls recorded by the case before must go first.
    interpolation.calls.clear();
    TraceHeaderOptions.IgnoreTimeCollect = false;
    const auto h = Run(MakeProfile(c.times), log, kGpsTimesAscii, c.deviation);
    EXPECT_FALSE(failed);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(h[k].ShotX, c.x[k], 1e-9) << k;
      EXPECT_EQ(h[k].TimeCollect, c.times[k]) << k;
    }
    if (c.mode < 0) {
      EXPECT_TRUE(interpolation.calls.empty());
      continue;
    }
    // A trace without a position loses its distance too: the 5 written by MakeProfile becomes 0.
    EXPECT_EQ(h[1].Distance, 0);
    ASSERT_EQ(interpolation.calls.size(), 1u);
    const auto& call = interpolation.calls[0];
    EXPECT_FALSE(call.preset);
    EXPECT_TRUE(call.data);
    EXPECT_FALSE(call.position);
    EXPECT_EQ(call.mode, c.mode);
    // The option must be on during the follow-up and back at its former value, false, once the
    // import returns.
    EXPECT_TRUE(call.ignoreTimeCollect);
    EXPECT_FALSE(TraceHeaderOptions.IgnoreTimeCollect);
  }
}

TEST_F(GpsTimeTracksTest, LinePartsTakeTheFirstPartsTimesAndPositions) {
  const std::string log = AsciiPoint(0, 0, 0, 100) + AsciiPoint(4, 8, 0, 104);
  // The second ensemble has no times. Its traces are matched by their place within the part, so
  // trace 4 takes the time and position of trace 1, x = 0.5 at 100.5 s.
  const auto h = Run(MakeProfile({100.5, 101.5, 102.5, 0, 0, 0}, {1, 1, 1, 2, 2, 2}), log, kGpsTimesAscii, false, true);
  ASSERT_FALSE(failed);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(h[k].ShotX, 0.5 + double(k), 1e-9) << k;
    EXPECT_EQ(h[k + 3].ShotX, h[k].ShotX) << k;
    EXPECT_EQ(h[k + 3].ShotY, h[k].ShotY) << k;
    EXPECT_EQ(h[k + 3].TimeCollect, h[k].TimeCollect) << k;
  }
}

TEST_F(GpsTimeTracksTest, ALogThatCannotBeReadChangesNothing) {
  // Sets the option and keeps the same value for the comparison after the import.
  const bool kept = TraceHeaderOptions.IgnoreTimeCollect = false;
  struct Case {
    const char* what;
    std::string log;  // empty: no file
    std::string message;
  };
  const std::string path = (project.root() / "ASCII" / "TRACK.GPS").string();
  const Case cases[] = {
      {"missing", "", "error during opening GPS ASCII-file " + path},
      {"no usable point", "x y z date time\n", "no gps position found within GPS ASCII-file " + path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = MakeProfile({100, 101});
    const std::string before = Bytes(data);
    // Both cases use the same path, so a log left there is removed; otherwise the first case could
    // find a file.
    std::filesystem::remove(path);
    prompter->clear();
    // The case without a file calls the import directly and not through Run, so failed has to
    // start as false for the import to prove that it sets it.
    failed = false;
    if (c.log.empty()) {
      ImportGpxFile(failed, data, path, false, false, false, false, false, kGpsTimesAscii, false);
    } else {
      Run(data, c.log, kGpsTimesAscii);
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(prompter->sawText(c.message));
    // The whole data file is compared byte for byte, so even a header rewritten with other spare
    // bytes would show.
    EXPECT_EQ(Bytes(data), before);
    EXPECT_EQ(TraceHeaderOptions.IgnoreTimeCollect, kept);
  }
}

}  // namespace
