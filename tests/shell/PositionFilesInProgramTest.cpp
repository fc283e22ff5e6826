// Trace positions from GPS and topography files and the offset correction,
// attached through the trace-header window of the 2D window as a user does:
// what lands in the trace headers of the line.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "geometry/TraceHeaderWindow.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "shell/ProgramProjectFixture.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

class PositionFilesInProgramTest : public ProgramProjectTest {
 protected:
  // Line opened in the 2D window and the trace-header window opened from it
  // with the update type Type; the chooser answers File when asked.
  TTraceHeaderForm& HeaderWindowFor(const fs::path& Line, const std::string& Type, const fs::path& File = {}) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    TDataAnalysis& w = program_->DataAnalysisWindow();
    w.rohdata1->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
    if (!File.empty()) chooser_->answers.push_back({File.string()});
    w.TraceHeaderMenu1->trigger();
    EXPECT_TRUE(TraceHeaderFormExists());
    TTraceHeaderForm& form = TraceHeaderForm();
    form.TypeEdit->setCurrentText(QString::fromStdString(Type));
    EXPECT_EQ(form.TypeEdit->currentText().toStdString(), Type);
    return form;
  }
  fs::path AsciiFile(const std::string& Name, const std::string& Text) const {
    const fs::path file = project_.root() / "ASCII" / Name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << Text;
    return file;
  }
  static std::vector<TTraceHeaderRecord> Headers(const fs::path& Line) {
    return ptest::ReadOutput(Line.string()).headers;
  }
  void ExpectNoMessage() {
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  }
  // Runs the window's update, which shows no message, closes the window and
  // reads the line's trace headers back.
  std::vector<TTraceHeaderRecord> UpdateWithoutMessage(TTraceHeaderForm& Form, const fs::path& Line) {
    Form.ActualizeButton->click();
    Form.close();
    ExpectNoMessage();
    return Headers(Line);
  }
};

double Hms(int h, int m, double s) { return h * 3600.0 + m * 60.0 + s; }
double Minutes(double degrees, double minutes) { return degrees + minutes / 60; }

// "UTSI-GPS": each line a trace number and an NMEA sentence. A fix without a
// time or a height (an RMC sentence before the first GGA) places its trace
// but takes no part in the times and heights of the others; the times
// extrapolated past either end of the day come back into it.
TEST_F(PositionFilesInProgramTest, FixesWithoutTimeOrHeightTakeNoPartInTheirInterpolation) {
  struct Fix {
    int trace;
    double time;       // 0: an RMC sentence
    double elevation;
  };
  struct Case {
    const char* what;
    std::vector<Fix> fixes;
    std::vector<double> times, heights;  // of traces 1..8 as the user should get them
    const char* shownTime;               // the window's clock of trace 1
  };
  // Fixes on every second trace, one second apart on the GGA traces.
  const double t4 = Hms(10, 14, 45);
  const Case cases[] = {
      {"an RMC fix before the GGA fixes",
       {{2, 0, 0}, {4, t4, 40.5}, {6, t4 + 2, 41.5}, {8, t4 + 4, 42.0}},
       {t4 - 3, t4 - 2, t4 - 1, t4, t4 + 1, t4 + 2, t4 + 3, t4 + 4},
       {39.0, 39.5, 40.0, 40.5, 41.0, 41.5, 41.75, 42.0},
       "10:14:42"},
      {"extrapolated past midnight",
       {{2, Hms(23, 59, 54), 10}, {4, Hms(23, 59, 56), 10}, {6, Hms(23, 59, 58), 10}},
       {Hms(23, 59, 53), Hms(23, 59, 54), Hms(23, 59, 55), Hms(23, 59, 56), Hms(23, 59, 57), Hms(23, 59, 58),
        Hms(23, 59, 59), 0},
       {10, 10, 10, 10, 10, 10, 10, 10},
       "23:59:53"},
      {"extrapolated before midnight",
       {{2, 0, 0}, {4, Hms(0, 0, 1), 7}, {6, Hms(0, 0, 3), 7}, {8, Hms(0, 0, 5), 7}},
       {Hms(23, 59, 58), Hms(23, 59, 59), 0, 1, 2, 3, 4, 5},
       {7, 7, 7, 7, 7, 7, 7, 7},
       "23:59:58"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    const fs::path line = WriteNanosecondLine("LINE", 8, 4, [](int, int) { return 0.0f; });
    std::string text;
    for (size_t k = 0; k < c.fixes.size(); ++k) {
      const Fix& f = c.fixes[k];
      char latitude[32], longitude[32];
      std::snprintf(latitude, sizeof latitude, "5230.%04d", int(k) * 1000);
      std::snprintf(longitude, sizeof longitude, "01325.%04d", int(k) * 500);
      if (f.time == 0) {
        text += std::to_string(f.trace) + " $GPRMC,101440.00,A," + latitude + ",N," + longitude +
                ",E,0.1,0.0,010120,,\r\n";
      } else {
        const int h = int(f.time / 3600), m = int((f.time - h * 3600) / 60);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d%02d%05.2f", h, m, f.time - h * 3600 - m * 60);
        char altitude[16];
        std::snprintf(altitude, sizeof altitude, "%.2f", f.elevation);
        text += std::to_string(f.trace) + " $GPGGA," + clock + "," + latitude + ",N," + longitude + ",E,1,08,0.9," +
                altitude + ",M,46.9,M,,\r\n";
      }
    }
    const fs::path gps = AsciiFile("LINE.GPS", text);
    TTraceHeaderForm& form = HeaderWindowFor(line, "UTSI-GPS", gps);
    form.ActualizeButton->click();
    EXPECT_EQ(form.TimeCollectHours->text().toStdString(), c.shownTime);
    form.close();
    ExpectNoMessage();

    const std::vector<TTraceHeaderRecord> h = Headers(line);
    ASSERT_EQ(h.size(), 8u);
    for (int t = 1; t <= 8; ++t) {
      SCOPED_TRACE(t);
      const TTraceHeaderRecord& r = h[size_t(t - 1)];
      EXPECT_NEAR(r.TimeCollect, c.times[size_t(t - 1)], 1e-6);
      EXPECT_NEAR(r.ReceiverZ, c.heights[size_t(t - 1)], 1e-9);
      EXPECT_NEAR(r.ShotZ, c.heights[size_t(t - 1)], 1e-9);
      EXPECT_EQ(r.TraceNumber, t);
    }
    // Every fix, the RMC one too, places its trace: latitude 52 deg 30.k min in x.
    for (size_t k = 0; k < c.fixes.size(); ++k) {
      const TTraceHeaderRecord& r = h[size_t(c.fixes[k].trace - 1)];
      EXPECT_NEAR(r.ReceiverX, Minutes(52, 30 + 0.1 * double(k)), 1e-9) << k;
      EXPECT_NEAR(r.ReceiverY, Minutes(13, 25 + 0.05 * double(k)), 1e-9) << k;
    }
  }
}

// "ASCII-file/interpol." by trace numbers: a line without both heights
// leaves its trace's elevation, and that trace takes part in the gap
// interpolation of the elevations like any other; the traces in between and
// beyond the first and last line are interpolated from the lines' traces.
TEST_F(PositionFilesInProgramTest, GeometryTableLinesWithoutHeightsKeepTheTracesElevations) {
  const fs::path line = WriteNanosecondLine("LINE", 40, 4, [](int, int) { return 0.0f; },
                                            [](int t, TTraceRecordWithSamples& h) {
                                              h.ShotZ = 50, h.ReceiverZ = 60;
                                              h.ShotX = h.ReceiverX = 900 + t;  // replaced everywhere
                                            });
  // Values a line leaves off keep the line before's (trace 9: 15 25 16 26);
  // only the third line has heights.
  const fs::path table = AsciiFile("GEOM1.DST", "3 1.5 10 20\r\n5 2.5 11 21 12 22\r\n7 4.0 15 25 16 26 3 4\r\n9 4.5\r\n");
  TTraceHeaderForm& form = HeaderWindowFor(line, "ASCII-file/interpol.", table);
  form.AsciiInterpolUseDistancies->setChecked(false);
  const std::vector<TTraceHeaderRecord> h = UpdateWithoutMessage(form, line);
  ASSERT_EQ(h.size(), 40u);

  // What each line's trace holds after the rewrite: distance, shot x, y,
  // receiver x, y, shot z, receiver z (the headers' 50 and 60 where the line
  // has no heights).
  struct Anchor {
    int trace;
    double v[7];
  };
  const Anchor anchors[] = {{3, {1.5, 10, 20, 10, 20, 50, 60}},
                            {5, {2.5, 11, 21, 12, 22, 50, 60}},
                            {7, {4.0, 15, 25, 16, 26, 3, 4}},
                            {9, {4.5, 15, 25, 16, 26, 50, 60}}};
  // Linear in the trace number between the neighbouring lines' traces, and
  // along the first or last two beyond them.
  auto expected = [&](int t, int field) {
    size_t p = 0;
    while (p + 2 < std::size(anchors) && anchors[p + 1].trace < t) ++p;
    const Anchor &a = anchors[p], &b = anchors[p + 1];
    return a.v[field] + double(t - a.trace) / double(b.trace - a.trace) * (b.v[field] - a.v[field]);
  };
  for (int t = 1; t <= 40; ++t) {
    SCOPED_TRACE(t);
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    EXPECT_NEAR(r.Distance, expected(t, 0), 1e-9);
    EXPECT_NEAR(r.ShotX, expected(t, 1), 1e-9);
    EXPECT_NEAR(r.ShotY, expected(t, 2), 1e-9);
    EXPECT_NEAR(r.ReceiverX, expected(t, 3), 1e-9);
    EXPECT_NEAR(r.ReceiverY, expected(t, 4), 1e-9);
    EXPECT_NEAR(r.CMPX, (expected(t, 1) + expected(t, 3)) / 2, 1e-9);
    EXPECT_NEAR(r.CMPY, (expected(t, 2) + expected(t, 4)) / 2, 1e-9);
    EXPECT_NEAR(r.ShotZ, expected(t, 5), 1e-9);
    EXPECT_NEAR(r.ReceiverZ, expected(t, 6), 1e-9);
    EXPECT_EQ(r.TraceNumber, t);
  }
  // The values worked out by hand.
  const double shotZ[][2] = {{1, 50}, {3, 50}, {5, 50}, {6, 26.5}, {7, 3}, {8, 26.5}, {9, 50}, {10, 73.5}, {40, 778.5}};
  for (const auto& z : shotZ) EXPECT_DOUBLE_EQ(h[size_t(z[0] - 1)].ShotZ, z[1]) << z[0];
  EXPECT_DOUBLE_EQ(h[5].ReceiverZ, 32);
  EXPECT_DOUBLE_EQ(h[39].ReceiverZ, 4 + 16.5 * 56);
  EXPECT_DOUBLE_EQ(h[0].ReceiverX, 8);
  EXPECT_DOUBLE_EQ(h[39].ShotX, 15);
}

// "ASCII-file/interpol." by distances: the heights come from the rows that
// have them, a row without heights adds none between them.
TEST_F(PositionFilesInProgramTest, LineGeometryRowsWithoutHeightsAddNoElevation) {
  // Traces at 0, 0.5, ... 5.5 m.
  const fs::path line = WriteNanosecondLine("LINE", 12, 4, [](int, int) { return 0.0f; },
                                            [](int, TTraceRecordWithSamples& h) { h.ShotZ = 50, h.ReceiverZ = 60; });
  // x runs 100 + d; heights at 0, 4 and 5 m: 10, 14, 20 (receiver 10 above).
  const fs::path table = AsciiFile("LINE.DST", "1 0 100 200 100 200 10 20\r\n2 2 102 200\r\n"
                                               "3 4 104 200 104 200 14 24\r\n4 5 105 200 105 200 20 30\r\n");
  TTraceHeaderForm& form = HeaderWindowFor(line, "ASCII-file/interpol.", table);
  form.AsciiInterpolUseDistancies->setChecked(true);
  const std::vector<TTraceHeaderRecord> h = UpdateWithoutMessage(form, line);
  ASSERT_EQ(h.size(), 12u);
  for (int t = 1; t <= 12; ++t) {
    SCOPED_TRACE(t);
    const double d = 0.5 * (t - 1);
    const double z = d <= 4 ? 10 + d : 14 + 6 * (d - 4);  // beyond 5 m along the last two
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    EXPECT_NEAR(r.Distance, d, 1e-9);
    EXPECT_NEAR(r.ShotX, 100 + d, 1e-9);
    EXPECT_NEAR(r.ReceiverY, 200, 1e-9);
    EXPECT_NEAR(r.ShotZ, z, 1e-9);
    EXPECT_NEAR(r.ReceiverZ, z + 10, 1e-9);
  }
}

// "GPS-times spatial interpol." with a log that has no heights at all (RMC
// sentences, GPX points without <ele>): the traces are placed on the track in
// time and keep their elevations.
TEST_F(PositionFilesInProgramTest, GpsTimeLogWithoutHeightsKeepsTheTracesElevations) {
  struct Case {
    const char* what;
    int format;  // "NMEA", "ASCII1", "MapSource", "GPX"
    const char* name;
    std::string log;
    double x0, y0, dx, dy;  // the fix at 10:00:00 and the change to the one at 10:00:05
  };
  const Case cases[] = {
      {"RMC sentences", 0, "TRACK.GPS",
       "$GPRMC,100000.00,A,5230.0000,N,01325.0000,E,0.1,0.0,010120,,\r\n"
       "$GPRMC,100005.00,A,5230.5000,N,01325.2500,E,0.1,0.0,010120,,\r\n",
       Minutes(52, 30), Minutes(13, 25), 0.5 / 60, 0.25 / 60},
      {"GPX points without <ele>", 3, "TRACK.GPX",
       "<gpx><trk><trkseg>\r\n<trkpt lat=\"52.5\" lon=\"13.4\"><time>2020-01-01T10:00:00Z</time></trkpt>\r\n"
       "<trkpt lat=\"52.6\" lon=\"13.45\"><time>2020-01-01T10:00:05Z</time></trkpt>\r\n</trkseg></trk></gpx>\r\n",
       52.5, 13.4, 0.1, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    // One trace a second from 10:00:00, each at its own height.
    const fs::path line = WriteNanosecondLine("LINE", 6, 4, [](int, int) { return 0.0f; },
                                              [](int t, TTraceRecordWithSamples& h) {
                                                h.TimeCollect = Hms(10, 0, t - 1);
                                                h.ShotZ = 50 + t, h.ReceiverZ = 60 + t;
                                              });
    const fs::path log = AsciiFile(c.name, c.log);
    TTraceHeaderForm& form = HeaderWindowFor(line, "GPS-times spatial interpol.", log);
    form.GPSTimesFormat->SetItemIndex(c.format);
    form.CheckDeviation->setChecked(false);
    const std::vector<TTraceHeaderRecord> h = UpdateWithoutMessage(form, line);
    ASSERT_EQ(h.size(), 6u);
    for (int t = 1; t <= 6; ++t) {
      SCOPED_TRACE(t);
      const TTraceHeaderRecord& r = h[size_t(t - 1)];
      const double f = (t - 1) / 5.0;
      EXPECT_NEAR(r.ShotX, c.x0 + f * c.dx, 1e-9);
      EXPECT_NEAR(r.ReceiverY, c.y0 + f * c.dy, 1e-9);
      EXPECT_EQ(r.ShotZ, 50 + t);
      EXPECT_EQ(r.ReceiverZ, 60 + t);
    }
  }
}

// "IDS-Times" with a single line of the line's channel, or none: the traces
// the table gives no time keep their own.
TEST_F(PositionFilesInProgramTest, TraceTimesTableWithoutATimeForATraceKeepsItsTime) {
  struct Case {
    const char* what;
    std::string table;
    double time2;  // of trace 2
  };
  const std::string caption = "channel\ttrace\t...\r\n";
  const Case cases[] = {
      {"one line", caption + "1\t1\ta\tb\tc\td\te\t101530\r\n", Hms(10, 15, 30)},
      {"lines of another channel only", caption + "2\t1\ta\tb\tc\td\te\t101530\r\n2\t3\ta\tb\tc\td\te\t101532\r\n",
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    const fs::path line = WriteNanosecondLine("LINE", 5, 4, [](int, int) { return 0.0f; },
                                              [](int t, TTraceRecordWithSamples& h) { h.TimeCollect = 100 * t; });
    const fs::path times = AsciiFile("INFO0001.txt", c.table);
    TTraceHeaderForm& form = HeaderWindowFor(line, "IDS-Times", times);
    const std::vector<TTraceHeaderRecord> h = UpdateWithoutMessage(form, line);
    ASSERT_EQ(h.size(), 5u);
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(h[size_t(t - 1)].TimeCollect, t == 2 ? c.time2 : 100 * t) << t;
  }
}

// "UTSI-GPS" with RMC sentences only: the file has neither times nor heights,
// so every trace keeps its own, the fixes' traces too.
TEST_F(PositionFilesInProgramTest, GpsFileWithoutTimesOrHeightsKeepsTheTracesOwn) {
  const fs::path line = WriteNanosecondLine("LINE", 8, 4, [](int, int) { return 0.0f; },
                                            [](int t, TTraceRecordWithSamples& h) {
                                              h.TimeCollect = Hms(9, 0, t);
                                              h.ShotZ = h.ReceiverZ = 70;
                                            });
  const fs::path gps = AsciiFile("LINE.GPS", "3 $GPRMC,101440.00,A,5230.0000,N,01325.0000,E,0.1,0.0,010120,,\r\n"
                                             "6 $GPRMC,101443.00,A,5230.3000,N,01325.0000,E,0.1,0.0,010120,,\r\n");
  TTraceHeaderForm& form = HeaderWindowFor(line, "UTSI-GPS", gps);
  const std::vector<TTraceHeaderRecord> h = UpdateWithoutMessage(form, line);
  ASSERT_EQ(h.size(), 8u);
  for (int t = 1; t <= 8; ++t) {
    SCOPED_TRACE(t);
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    EXPECT_NEAR(r.TimeCollect, Hms(9, 0, t), 1e-9);
    EXPECT_EQ(r.ShotZ, 70);
    EXPECT_EQ(r.ReceiverZ, 70);
    // 0.1 minute of latitude per trace from trace 3 on.
    EXPECT_NEAR(r.ShotX, Minutes(52, 30 + 0.1 * (t - 3)), 1e-9);
  }
}

// "IDS-Times": the traces the table gives no line get clock times, filled in
// seconds. Between 10:15:58 at trace 1 and 10:16:02 at trace 5 they lie a
// second apart; filled in the hhmmss.ss numbers the table holds they would
// step by 11 "seconds" to 10:15:91, which is no time of day. Extrapolated past
// midnight from the table's two last seconds of the day they are times of the
// next day.
TEST_F(PositionFilesInProgramTest, TraceTimesFilledFromTheTableAreClockTimes) {
  // hhmmss.ss as seconds of the day.
  const auto clock = [](double v) {
    const double h = std::trunc(v / 10000), m = std::trunc((v - h * 10000) / 100);
    return h * 3600 + m * 60 + (v - h * 10000 - m * 100);
  };
  // Channel 1 (the line's), traces counted from 0 in column 2, hhmmss in column 8.
  const auto row = [](int trace, const char* time) {
    return "1\t" + std::to_string(trace) + "\ta\tb\tc\td\te\t" + time + "\r\n";
  };
  const struct {
    const char* what;
    int traces;
    std::string rows;
    std::vector<double> expected;
    std::vector<double> inNumbers;  // filled as hhmmss.ss numbers
  } cases[] = {
      {"across a minute", 5, row(0, "101558") + row(4, "101602"),
       {Hms(10, 15, 58), Hms(10, 15, 59), Hms(10, 16, 0), Hms(10, 16, 1), Hms(10, 16, 2)},
       {clock(101558), clock(101569), clock(101580), clock(101591), clock(101602)}},
      {"past midnight", 6, row(1, "235958") + row(2, "235959"),
       {Hms(23, 59, 57), Hms(23, 59, 58), Hms(23, 59, 59), 0, 1, 2}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path line = WriteNanosecondLine("LINE", c.traces, 4, [](int, int) { return 0.0f; });
    const fs::path times = AsciiFile("INFO0001.txt", "channel\ttrace\t...\r\n" + c.rows);
    TTraceHeaderForm& form = HeaderWindowFor(line, "IDS-Times", times);
    form.ActualizeButton->click();
    form.close();
    ExpectNoMessage();
    const std::vector<TTraceHeaderRecord> h = Headers(line);
    ASSERT_EQ(h.size(), size_t(c.traces));
    for (int t = 1; t <= c.traces; ++t) {
      const size_t k = size_t(t - 1);
      EXPECT_NEAR(h[k].TimeCollect, c.expected[k], 1e-9) << t;
      if (k < c.inNumbers.size() && t > 1 && t < c.traces) EXPECT_GT(std::fabs(c.inNumbers[k] - c.expected[k]), 1) << t;
    }
  }
}

// "WSKTRANS-GPS": a line whose number does not convert is left out, and one
// warning names the file and the line; the traces around it are placed from
// the good lines alone. A line without its height leaves the traces' heights.
TEST_F(PositionFilesInProgramTest, TableLineWithAnUnreadableNumberIsLeftOutAndNamed) {
  struct Case {
    const char* what;
    std::string table;
    const char* message;  // nullptr: none
    double x30, z15;      // trace 30's x (extrapolated) and trace 15's height
  };
  // Good lines for traces 10 and 20: x 1000 -> 1010, y 2000 -> 2010, z 50 -> 52.
  const std::string good10 = "10,1000.0,2000.0,50\r\n", good20 = "20,1010.0,2010.0,52\r\n";
  const Case cases[] = {
      {"a typing error in x", good10 + "15,abc,2005.0,55\r\n" + good20, "line 2", 1020, 51},
      {"a typing error in the height and the trace number", good10 + "15,1005,2005.0,5x\r\n" + good20 + "2l,9,9,9\r\n",
       "lines 2, 4", 1020, 51},
      {"no heights at all: the heights stay", "10,1000.0,2000.0\r\n20,1010.0,2010.0\r\n", nullptr, 1020, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    const fs::path line = WriteNanosecondLine("LINE", 30, 4, [](int, int) { return 0.0f; },
                                              [](int, TTraceRecordWithSamples& h) { h.ShotZ = h.ReceiverZ = -3; });
    const fs::path table = AsciiFile("LINE.UT", c.table);
    TTraceHeaderForm& form = HeaderWindowFor(line, "WSKTRANS-GPS", table);
    form.ActualizeButton->click();
    form.close();
    if (c.message) {
      ASSERT_EQ(prompter_->shown.size(), 1u);
      EXPECT_EQ(prompter_->shown[0].text, "GPS ASCII-file " + ShownName(table.string()) + ": " + c.message +
                                              " not used - a number is missing or cannot be read");
    } else {
      ExpectNoMessage();
    }

    const std::vector<TTraceHeaderRecord> h = Headers(line);
    ASSERT_EQ(h.size(), 30u);
    EXPECT_NEAR(h[14].ReceiverX, 1005, 1e-9);
    EXPECT_NEAR(h[14].ReceiverY, 2005, 1e-9);
    EXPECT_NEAR(h[14].ReceiverZ, c.z15, 1e-9);
    EXPECT_NEAR(h[29].ReceiverX, c.x30, 1e-9);
    EXPECT_NEAR(h[29].ShotY, 2020, 1e-9);
    EXPECT_NEAR(h[0].ReceiverX, 991, 1e-9);
  }
}

// "topography (x,z values)": a point whose elevation does not convert is left
// out and named, not taken with the elevation of the point before.
TEST_F(PositionFilesInProgramTest, TopographyPointWithAnUnreadableElevationIsLeftOutAndNamed) {
  const fs::path line = WriteNanosecondLine("LINE", 10, 4, [](int, int) { return 0.0f; },
                                            [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = h.ShotX = 0.5 * (t - 1); });
  const fs::path top = AsciiFile("LINE.TOP", "x z\r\n0 10\r\n2 1O\r\n4 14\r\n");
  TTraceHeaderForm& form = HeaderWindowFor(line, "topography (x,z values)", top);
  form.ActualizeButton->click();
  form.close();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "topography file " + ShownName(top.string()) +
                                          ": line 3 not used - a number is missing or cannot be read");

  // The surface from (0, 10) to (4, 14), level beyond its end.
  const std::vector<TTraceHeaderRecord> h = Headers(line);
  ASSERT_EQ(h.size(), 10u);
  for (int t = 1; t <= 10; ++t) {
    const double x = 0.5 * (t - 1);
    EXPECT_NEAR(h[size_t(t - 1)].ReceiverZ, 10 + std::min(x, 4.0), 1e-9) << t;
    EXPECT_NEAR(h[size_t(t - 1)].ShotZ, 10 + std::min(x, 4.0), 1e-9) << t;
  }
}

// "topography (x,z values)" on a line whose first receiver stands at -0.5 m:
// the header's line starts there and keeps its length; every other byte of
// the header stays as it was read.
TEST_F(PositionFilesInProgramTest, TopographyMovingTheLineChangesItsEndsAlone) {
  constexpr size_t kStartXAt = 548, kEndXAt = 572;
  const fs::path line = project_.rawData() / "HANG_Ä.DAT";
  vtest::WriteEverydayLine(line, [](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = h.ShotX = -0.5 + 0.05 * (t - 1);
  });
  const fs::path header = HeaderFileNameFromDataName(line.string());
  const std::string before = vtest::ReadWholeFile<std::string>(header);
  const fs::path top = AsciiFile("HANG.TOP", "-1 10\r\n2 13\r\n");
  TTraceHeaderForm& form = HeaderWindowFor(line, "topography (x,z values)", top);
  form.ActualizeButton->click();
  form.close();
  ExpectNoMessage();
  const std::string after = vtest::ReadWholeFile<std::string>(header);
  EXPECT_EQ(vtest::RealAt(after, kStartXAt), -0.5);
  EXPECT_NEAR(vtest::RealAt(after, kEndXAt), 0.55, 1e-6);
  std::string expected = before;
  for (size_t at : {kStartXAt, kEndXAt}) vtest::PutReal(expected, at, vtest::RealAt(after, at));
  EXPECT_TRUE(after == expected) << " differs in bytes " << vtest::DifferingRanges(expected, after);
}

// "offsets from file" of the offset correction: a file whose only line names
// another channel serves the profile of one channel.
TEST_F(PositionFilesInProgramTest, OffsetFileOfOneLineServesAProfileOfOtherChannel) {
  // Receivers, shots and midpoints along x, 1 m apart from x = 100.
  const fs::path line = WriteNanosecondLine(
      "LINE", 10, 4, [](int, int) { return 0.0f; },
      [](int t, TTraceRecordWithSamples& h) {
        h.ReceiverX = h.ShotX = h.CMPX = 99 + t;
        h.ReceiverY = h.ShotY = h.CMPY = 50;
      },
      [] { Profile.MultiChannelNumber = 32; });
  AsciiFile("CorrectOffset.txt", "1 1.0 0.5\r\n");
  TTraceHeaderForm& form = HeaderWindowFor(line, "correct for offset in profile direction");
  form.CorrectOffsetSmoothTraces->setValue(3);
  if (!form.CorrectOffsetReadFromFile->isChecked()) form.CorrectOffsetReadFromFile->click();
  prompter_->answers = {PromptAnswer::Yes};
  form.ActualizeButton->click();
  form.close();
  // The update's own question, and nothing about the file.
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text,
            "you want to actualize the trace header based on the correct for offset in profile direction coordinates");

  // 1 m back against the direction of travel (+x) and 0.5 m to its right (-y).
  const std::vector<TTraceHeaderRecord> h = Headers(line);
  ASSERT_EQ(h.size(), 10u);
  for (int t = 1; t <= 10; ++t) {
    SCOPED_TRACE(t);
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    EXPECT_NEAR(r.ReceiverX, 98 + t, 1e-9);
    EXPECT_NEAR(r.ShotX, 98 + t, 1e-9);
    EXPECT_NEAR(r.CMPX, 98 + t, 1e-9);
    EXPECT_NEAR(r.ReceiverY, 49.5, 1e-9);
    EXPECT_NEAR(r.CMPY, 49.5, 1e-9);
  }
}

}  // namespace
