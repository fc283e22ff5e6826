// The KML document of the listed lines, read back by xmllint and ogrinfo.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeometryFixture.h"
#include "geometry/LineMap.h"
#include "geometry/LineMapKml.h"
#include "state/LineChoiceState.h"
#include "state/ProfileState.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;
using gtest_geometry::GeometryTest;

namespace {

// Writes a few tracks, lists them into the global LineChoice and exports that list as KML. The
// result is checked as raw text for exact tags, escapes and line ends, and through a script that
// reports the xmllint status and the points ogrinfo finds. WriteTrack comes before ListLines and
// ListLines before the export, since each works on what the one before left behind. The outputs of
// both tools are attached to the checks, so a failure shows the reason.
QJsonObject KmlOracle(const std::string& file) {
  const ScriptResult r = RunTestScript("export_oracle.py", {"kml", file});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
}

// Binary mode keeps the line ends as they are in the file, which the check for "\r\n" in the empty
// folder needs.
std::string Text(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search goes on one character behind each hit, so overlapping hits count separately: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

class LineMapKmlTest : public GeometryTest {
 protected:
  // Latitude in receiver x (degrees), longitude in receiver y.
  void WriteTrack(const std::string& name, int traces, double latitude0) {
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = latitude0;
    Profile.EndX = latitude0 + traces * 0.001;
    WriteProfile(name, traces, [=](int t, TTraceRecordWithSamples& h) {
      // Trace 10 of a track starting at 52.5 gets latitude 52.5 + 0.01 = 52.51 and longitude 13.4
      // + 0.001 = 13.401.
      h.ReceiverX = latitude0 + t * 0.001;
      h.ReceiverY = 13.4 + t * 0.0001;
    });
  }
  void SetUp() override {
    GeometryTest::SetUp();
    // The map's margins, and so its range, follow the fonts of its numbers.
    TestApplication();
    // Drops the trace tables kept from earlier tests, so the coordinates come from the files of
    // this one.
    ClearLineTraceTables();
    LineChoice.ListRawData = true;
    LineChoice.UseTraceHeaderCoordinates = true;
    LineChoice.KMLNthTrace = 10;
    // Red sits in the lowest byte here. KML orders a colour as alpha, blue, green, red, so the
    // document has FF0000FF for opaque red.
    LineChoice.KMLColor = 0x0000FF;  // red
  }
  std::string Output(const std::string& name) const { return (project.root() / name).string(); }
};

TEST_F(LineMapKmlTest, EveryNthTraceOfEveryListedLineAsPoints) {
  // 95 traces give points at 10, 20 up to 90, which are 9. The 20 traces of the second line add 2,
  // so the document has 11 placemarks.
  WriteTrack("A_VERY_LONG_LINE_NAME_OF_THE_SURVEY", 95, 52.5);
  WriteTrack("B&C", 20, 48.0);
  ListLines(LineChoice, true);
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  const std::string file = Output("tracks & lines.kml");
  ASSERT_TRUE(WriteLineMapKml(LineChoice, file));
  const std::string text = Text(file);
  EXPECT_EQ(Count(text, "<Placemark>"), 11u);
  EXPECT_EQ(Count(text, "<color>FF0000FF</color>"), 11u);
  // The document is named after the file in capitals, and its ampersand must be escaped or the XML
  // would not be well formed.
  EXPECT_NE(text.find("<name>TRACKS &amp; LINES.KML</name>"), std::string::npos);
  // KML wants longitude before latitude, so receiver y is written ahead of receiver x.
  EXPECT_NE(text.find("<coordinates>13.4010000000,52.5100000000</coordinates>"), std::string::npos);
  EXPECT_EQ(text.find(", "), std::string::npos) << "no blank inside a coordinate tuple";

  const QJsonObject k = KmlOracle(file);
  EXPECT_EQ(k["xmllint"].toInt(), 0) << k["xmllint_output"].toString().toStdString();
  const QJsonArray points = k["points"].toArray();
  ASSERT_EQ(points.size(), 11) << k["ogrinfo_output"].toString().toStdString();
  // Line B comes second in the list: its traces 10 and 20.
  EXPECT_NEAR(points[9].toArray()[0].toDouble(), 13.401, 1e-9);
  EXPECT_NEAR(points[9].toArray()[1].toDouble(), 48.010, 1e-9);
  EXPECT_NEAR(points[10].toArray()[1].toDouble(), 48.020, 1e-9);
}

// A line that cannot be read ends the export and takes back what it began.
TEST_F(LineMapKmlTest, AFailingLineEndsTheExportWithoutAFile) {
  WriteTrack("A", 30, 52.5);
  // B has to be written last, because slot 1 then names its data file, the one removed below.
  WriteTrack("B", 20, 48.0);
  ListLines(LineChoice, true);
  fs::remove(Files.DataFileNames[1]);  // B's data file goes after the listing
  const std::string file = Output("broken.kml");
  // A can still be read, so the failure comes after the export has begun, and no half-written
  // document may stay.
  EXPECT_FALSE(WriteLineMapKml(LineChoice, file));
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back().text, "error during assigning datafile " + LineChoice.ListFolder + "B.DAT");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(LineMapKmlTest, EmptyListGivesAnEmptyFolder) {
  // Nothing has been listed, so the export succeeds with a folder that has no placemarks, and the
  // result must still be well-formed XML.
  const std::string file = Output("empty.kml");
  ASSERT_TRUE(WriteLineMapKml(LineChoice, file));
  EXPECT_NE(Text(file).find("<Folder>\r\n</Folder>\r\n</Document>\r\n</kml>\r\n"), std::string::npos);
  EXPECT_EQ(KmlOracle(file)["xmllint"].toInt(), 0);
}
