// The shot record behind a travel time and the printed travel-time plot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/HeaderRecord.h"
#include "platform/PrintDevice.h"
#include "state/DisplaySettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TravelTimeState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"
#include "traveltime/TravelTimeOutput.h"
#include "traveltime/TravelTimePlot.h"
#include "support/PdfPrinter.h"

namespace fs = std::filesystem;

namespace {

// A header with the given shot position and lateral offset, and a data file beside it.
void WriteShotRecord(const fs::path& header, const fs::path& data, float shot, float offset) {
  // Position and offset go through the shared profile state and must be set before the header is
  // written. They stay set afterwards, so later steps of a test start from the last record
  // written.
  Profile.ShotPosition = shot;
  Profile.ShotOffset = offset;
  Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName = header.string();
  WriteParameterFile(false);
  // Only the presence and name of this file matter to the tests; its content is not trace data.
  std::ofstream(data, std::ios::binary) << "traces";
}

TPickRecord ShotPick(double sx, double sy, double rx, double t) {
  TPickRecord p;
  p.ShotX = sx, p.ShotY = sy, p.ReceiverX = rx, p.Time = t, p.Code = 1;
  return p;
}

TEST(ShotRecords, FoundByShotPositionAndOffsetWhateverTheCase) {
  ResetProgramState();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  // Processed data: headers *.12R beside data *.12t; raw data: *.PAR beside *.dat.
  WriteShotRecord(project.procData() / "A.12R", project.procData() / "A.12t", 5, 1);
  // The data name differs from its header's in case, so a match that minds upper and lower case
  // would miss it on some file systems.
  WriteShotRecord(project.procData() / "B.12R", project.procData() / "b.12T", 5, 2);
  WriteShotRecord(project.procData() / "C.12R", project.procData() / "C.13T", 5, 3);  // no data file
  WriteShotRecord(project.rawData() / "S1.PAR", project.rawData() / "s1.dat", 7.5, 0);
  struct Case {
    const char* name;
    bool raw;
    const char* filter;
    const char* mask;
    double x, y;
    fs::path found;  // empty: none
  };
  // For processed data the mask is the filter with its last letter turned into R; for raw data it
  // is *.par whatever the filter. Three processed headers share shot x 5, so the offset has to
  // choose. Positions must be equal: an offset of 1e-9 does not find the raw shot recorded with 0.
  const Case cases[] = {
      {"proc, equal shot x, the offset decides", false, "*.12t", "*.12R", 5, 2, project.procData() / "b.12T"},
      {"proc, default filter", false, "*.??t", "*.??R", 5, 1, project.procData() / "A.12t"},
      {"proc, header without its data", false, "*.12t", "*.12R", 5, 3, {}},
      {"raw", true, "*.??t", "*.par", 7.5, 0, project.rawData() / "s1.dat"},
      {"raw, no such shot", true, "*.??t", "*.par", 7.5, 1e-9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TShotRecordSearch search = ShotRecordSearch(c.raw, c.filter);
    EXPECT_EQ(search.Mask, c.mask);
    const std::string found = FindShotRecord(search, c.x, c.y);
    if (c.found.empty()) {
      EXPECT_EQ(found, "");
    } else {
      // The same file may be spelled in another case, so the files are compared instead of the
      // texts. The empty result is tested first because an empty path names no file to compare.
      EXPECT_TRUE(!found.empty() && fs::equivalent(found, c.found)) << found;
    }
  }

  TravelTime.Sets[kTravelTimes].Picks = {ShotPick(5, 2, 1, 3), ShotPick(5, 1, 2, 4), ShotPick(5, 2, 3, 5)};
  TravelTime.Counts[kTravelTimes] = 3;
  // The last record written left 7.5 and 0 in the profile, so the wanted shot is set anew. Picks 1
  // and 3 match (5, 2) and are collected in their order; the middle one has the offset 1.
  Profile.ShotPosition = 5;
  Profile.ShotOffset = 2;
  CollectShotPicks();
  ASSERT_EQ(Picks.PickCount, 2);
  EXPECT_EQ(Picks.PickList.Pick(1).ReceiverX, 1);
  EXPECT_EQ(Picks.PickList.Pick(2).ReceiverX, 3);
}

// How many of the rendered pixels around (x, y) of page 1 are not white.
int InkAround(const fs::path& pdf, int x, int y) {
  // Asks the script for one column and one row of pixels that cross at (x, y) and reach 6 pixels
  // to each side.
  const ScriptResult r = RunTestScript("pdf_pages.py", {pdf.string(), "100", "1", std::to_string(x),
                                                        std::to_string(y - 6), std::to_string(y + 6),
                                                        std::to_string(y), std::to_string(x - 6),
                                                        std::to_string(x + 6)});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::istringstream in(r.output);
  std::string word;
  int ink = 0;
  // Each "col" or "row" is followed by a position and a colour; other words are passed over. The
  // centre lies on both lines and may count twice.
  while (in >> word)
    if (word == "col" || word == "row") {
      int at;
      std::string c;
      in >> at >> c;
      if (c != "ffffff") ++ink;
    }
  return ink;
}

TEST(TravelTimePrint, PrintsTheUnzoomedView) {
  TestApplication();
  ResetProgramState();
  vtest::ProfileFixture project;
  // Two shots, the second one's picks lie outside the zoomed view.
  TPickList& set = TravelTime.Sets[kTravelTimes];
  set.Picks.clear();
  set.Header.PickTimeUnit = "ms";
  for (int shot = 0; shot < 2; ++shot)
    for (int r = 0; r <= 4; ++r) {
      // Shot 1 covers receivers 10 to 50 with times 5 to 13, shot 2 receivers 110 to 150 with
      // times 25 to 33. Pick 10 is therefore the farthest in distance and time.
      TPickRecord p = ShotPick(shot * 100, 0, shot * 100 + 10 + 10 * r, 5 + 2 * r + shot * 20);
      p.Tag = shot + 1;
      set.Picks.push_back(p);
    }
  TravelTime.Counts[kTravelTimes] = 10;
  ComputeTravelTimeView(set, TravelTime.Counts[kTravelTimes], true);
  TravelTimeViewState& v = TravelTime.View;
  // Keeps the first quarter of both ranges and leaves the stored full range alone, which printing
  // can then return to.
  v.DistanceEnd = v.DistanceStart + (v.DistanceEnd - v.DistanceStart) / 4;  // zoomed in
  v.TimeEnd = v.TimeStart + (v.TimeEnd - v.TimeStart) / 4;
  const TPickRecord& far = set.Pick(10);  // the farthest pick, beyond the zoomed range
  // If the zoomed range still held this pick, its ink on the page would prove nothing.
  ASSERT_GT(TravelTimeFrame(v).DistanceOf(far.ReceiverX, far.ReceiverY), v.DistanceEnd);
  PrintSettings.PrintXAxisLength = 12;
  PrintSettings.PrintYAxisLength = 8;
  PrintSettings.PrintLeftBorder = 2;
  PrintSettings.PrintUpperBorder = 2;

  const fs::path pdf = project.root() / "traveltimes.pdf";
  QtPrintDevice device;
  PrintToPdf(device, pdf.string(), 100);
  QRect area;
  TTravelTimePlotControls controls;
  // Without connecting lines, ink near the pick must come from its own mark, and no line can cross
  // the spot expected to be blank.
  controls.ShowLines = false;
  ASSERT_TRUE(PrintTravelTimePlot(device, controls, &area));
  // Printing has put the view back to the full range. The pixel below is computed from this same
  // view and so must come after the print.
  EXPECT_EQ(v.DistanceEnd, v.FullDistanceEnd);
  int32_t x = 0, y = 0;
  TravelTimePickPixel(far, v, area.left(), area.top(), x, y);
  const TPrinterCaps caps = device.Caps();
  // The device offsets turn plot coordinates into pixels of the whole page.
  EXPECT_GT(InkAround(pdf, x + caps.OffsetX, y + caps.OffsetY), 4);
  // Away from every pick the page is blank.
  EXPECT_EQ(InkAround(pdf, area.left() + caps.OffsetX + area.width() / 2, area.top() + caps.OffsetY + 12), 0);
}

}  // namespace
