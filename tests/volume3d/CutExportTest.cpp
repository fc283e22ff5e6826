// The cut leaving the 3D window: as profile (read back by numpy), as Surfer
// grid (gdal_translate), as GeoTIFF with world file (gdalinfo), as PNG
// (Pillow) and as KML (xmllint, ogrinfo), and the individual cut.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

#include "core/HeaderRecord.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "state/GlobalSettings.h"
#include "platform/RadioGroup.h"
#include "state/ProfileState.h"
#include "support/PythonScript.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/display/CutExport.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/data/IndividualCut.h"
#include "volume3d/window/IndCutGroupBox.h"

namespace {

// Output that is not a JSON object parses to an empty one, and a key it lacks reads as an empty
// array. An assertion on the array's size before indexing therefore also catches a script that
// printed nothing usable.
QJsonObject Json(const ScriptResult& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
}

// No window is involved here: a test sets the cut's state by hand, lets WriteCutToProfileFile turn
// it into a .DAT and .PAR pair, and compares what the script and ReadParameterFile find on disk
// with the numbers it put in.
class CutProfileTest : public cubetest::CubeProjectTest {
 protected:
  // The base class goes first because the output names are built from project.root(). The grids
  // must exist before FillGrid stores into them.
  void SetUp() override {
    CubeProjectTest::SetUp();
    EnsureCutGrids();
    // The same code is handed to cut_profile_oracle.py as "3" in Traces, so the two must change
    // together or the samples are read in the wrong format.
    Profile.DataFormatCode = 3;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Files.OutputDataFileName = (project.root() / "CUT.DAT").string();
    Files.OutputHeaderFileName = (project.root() / "CUT.PAR").string();
  }
  // The value names its cell: column 200, row 3 holds 20003. A swapped or shifted axis shows up in
  // the samples as long as there are fewer than 100 rows.
  void FillGrid(int columns, int rows) {
    Cut3DState& c = Cut3D;
    c.CutColumns = columns;
    c.CutRows = rows;
    for (int i = 1; i <= columns; ++i)
      for (int j = 1; j <= rows; ++j) CutGridAt(i, j) = 100 * i + j;
  }
  // The sample count must be the row count given to FillGrid, since a column of the grid becomes
  // one trace. The exit code is checked with EXPECT because a gtest ASSERT cannot be used in a
  // function that returns a value.
  QJsonArray Traces(int samples) {
    const ScriptResult r = RunTestScript("cut_profile_oracle.py", {Files.OutputDataFileName, "3", std::to_string(samples)});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return Json(r)["traces"].toArray();
  }
  // This points the header reader at the file just written and loads it into the global Profile.
  // Expectations on Profile after this call are about the file, not about the values SetUp left
  // there.
  void ReadBackHeader() {
    Files.HeaderFileName = Files.OutputHeaderFileName;
    ReadParameterFile(1, 3, 0);
  }
};

TEST_F(CutProfileTest, XCutRunsAlongYAtTheCutPosition) {
  FillGrid(200, 4);
  Volume3D.Show3DXCuts = true;
  Volume3D.Show3DYCuts = Volume3D.Show3DSlices = false;
  // For an x-cut the horizontal axis of the grid is y and the vertical one is time, so trace i
  // (from 0) is expected at y = 0 + i * 0.05.
  Cut3D.CutHStart = 0;
  Cut3D.CutHIncrement = 0.05;
  Cut3D.CutVStart = 2;
  Cut3D.CutVIncrement = 0.5;
  // Entry 1 belongs to the first window. Its 12.5 has to come back as the ShotX of the traces and
  // as StartX in the header.
  Cut3D.WindowCutPosition[1] = 12.5;
  ASSERT_TRUE(WriteCutToProfileFile("a memo line of more than twenty characters"));
  const QJsonArray traces = Traces(4);
  ASSERT_EQ(traces.size(), 200);
  // The first trace shows the start, the second the increment, and the last, at 199 * 0.05 = 9.95,
  // that nothing drifts along the way.
  for (int i : {0, 1, 199}) {
    const QJsonObject t = traces[i].toObject();
    EXPECT_DOUBLE_EQ(t["ShotX"].toDouble(), 12.5) << i;
    EXPECT_NEAR(t["ShotY"].toDouble(), 0.05 * i, 1e-6) << i;
    EXPECT_DOUBLE_EQ(t["Distance"].toDouble(), t["ShotY"].toDouble()) << i;
    EXPECT_EQ(t["EnsembleNumber"].toInt(), i + 1);
    // Sample index 2 is row 3 of the grid: trace 0 must hold 103 and trace 199 must hold 20003.
    EXPECT_DOUBLE_EQ(t["samples"].toArray()[2].toDouble(), 100.0 * (i + 1) + 3);
  }
  ReadBackHeader();
  EXPECT_EQ(Profile.NumberOfTraces, 200);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "Y");
  EXPECT_EQ(Profile.ProfileConstantAxis, "X");
  EXPECT_NEAR(Profile.EndY, 9.95, 1e-6);
  EXPECT_DOUBLE_EQ(Profile.StartX, 12.5);
  // The memo is laid out in pieces of 20 characters. "a memo line of more " with its closing blank
  // fills the first 20, so this entry starts at "than" and ends inside "characters".
  EXPECT_EQ(Profile.HeaderComments[8], "than twenty characte");
}

TEST_F(CutProfileTest, SliceIsTypeFourAtItsTime) {
  FillGrid(5, 3);
  Volume3D.Show3DSlices = true;
  Volume3D.Show3DXCuts = Volume3D.Show3DYCuts = false;
  Cut3D.CutHStart = 1;
  Cut3D.CutHIncrement = 1;
  Cut3D.CutVIncrement = 1;
  Cut3D.WindowCutPosition[1] = 7.5;
  ASSERT_TRUE(WriteCutToProfileFile(""));
  for (const QJsonValue& v : Traces(3)) {
    EXPECT_DOUBLE_EQ(v.toObject()["ShotZ"].toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(v.toObject()["ShotY"].toDouble(), 0.0);
  }
  ReadBackHeader();
  EXPECT_EQ(Profile.ProfileDataType, 4);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "X");
  EXPECT_EQ(Profile.ProfileConstantAxis, "Z");
}

// A factor of 2 puts one trace between two neighbouring columns and none after the last, so 10
// columns give (10 - 1) * 2 + 1 = 19 traces.
TEST_F(CutProfileTest, HorizontalInterpolationPutsMeansBetweenTheColumns) {
  FillGrid(10, 2);
  Volume3D.Show3DXCuts = true;
  Cut3D.CutHIncrement = 1;
  Cut3D.CutVIncrement = 1;
  Cut3D.CutInterpolH = 2;
  ASSERT_TRUE(WriteCutToProfileFile(""));
  const QJsonArray traces = Traces(2);
  ASSERT_EQ(traces.size(), 19);
  for (int i = 0; i < 19; ++i) {
    // Even traces are the columns themselves: i = 4 is column 3 with 301. Odd ones are means: i =
    // 5 lies between 301 and 401 and must be 351, which is 100 * 3 + 51.
    const double expected = i % 2 == 0 ? 100.0 * (i / 2 + 1) + 1 : 100.0 * (i / 2 + 1) + 51;
    EXPECT_DOUBLE_EQ(traces[i].toObject()["samples"].toArray()[0].toDouble(), expected) << i;
  }
}

TEST(CutWorldFile, CentreOfTheUpperLeftPixel) {
  // There is no fixture here, so the global state is reset by hand to keep values of an earlier
  // test out of the result.
  ResetProgramState();
  Cut3DState& c = Cut3D;
  c.CutColumns = 200;
  c.CutRows = 100;
  c.CutHIncrement = 0.05;
  c.CutVIncrement = 0.1;
  c.CutHStart = 10.0;
  c.CutVStart = 5.0;
  // The picture has two pixels per cell both ways, so a pixel is 200 * 0.05 / 400 = 0.025 wide and
  // 100 * 0.1 / 200 = 0.05 high.
  const std::string text = CutWorldFileText(400, 200);
  std::vector<double> values;
  std::istringstream in(text);
  // Reading runs until the text yields no further number, so a surplus value fails the count of
  // six just as a missing one does.
  for (double v = 0; in >> v;) values.push_back(v);
  ASSERT_EQ(values.size(), 6u);
  // In world file order: pixel width, two rotations, negative pixel height, then x and y of the
  // first pixel's centre. The cut's edge lies half a cell outside its first column, at 10 - 0.025
  // = 9.975, and half a pixel further in is 9.9875. At the top the edge is 5 + 99.5 * 0.1 = 14.95,
  // less 0.025 gives 14.925.
  const double expected[6] = {0.025, 0, 0, -0.05, 9.9875, 14.925};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(values[size_t(i)], expected[i], 1e-9) << i;
}

TEST(CutExportNames, UnsafeCharactersAndTheLengthLimit) {
  // Both kinds of path separator are understood. The cube's name is put in capitals while the
  // label keeps its case, and the colon and the dot become underscores but the blank stays.
  EXPECT_EQ(CutExportName("C:\\DATA\\LINE3D.DAT", "x: 12.5"), "LINE3D_x_ 12_5");
  EXPECT_EQ(CutExportName("/p/ROHDATA/site_a.dat", "x: 12.5"), "SITE_A_x_ 12_5");
  const std::string base(70, 'A');
  // The cube's name gives way and the label stays whole: 76 less 10 for the label and 1 for the
  // underscore leaves 65 of the 70 letters.
  EXPECT_EQ(CutExportName(base + ".DAT", "0123456789", 76), std::string(65, 'A') + "_0123456789");
}

using CutExportWindowTest = window3dtest::Window3DTest;

TEST_F(CutExportWindowTest, GridAndProfileByTheExportButton) {
  std::filesystem::create_directories(project.root() / "ASCII");
  window->TrackBar2->setValue(4);
  window->ExportItems->SetItemIndex(0);
  window->ExportManual->click();
  const std::string grd = (project.root() / "ASCII" / (window->ExportName() + ".GRD")).string();
  ASSERT_TRUE(std::filesystem::exists(grd)) << grd;
  const QJsonObject grid = Json(RunTestScript("export_oracle.py", {"grid", grd}));
  const QJsonArray points = grid["points"].toArray();
  ASSERT_EQ(points.size(), Cut3D.CutColumns * Cut3D.CutRows);
  // Points are looked up by their coordinates in rounded thousandths, so neither their order in
  // the file nor the last digits of the text matter: x = 0.05 has the key 50. Two points closer
  // than 0.001 would share a key.
  std::map<std::pair<long, long>, double> byPoint;
  for (const QJsonValue& p : points) {
    const QJsonArray xyz = p.toArray();
    byPoint[{std::lround(xyz[0].toDouble() * 1000), std::lround(xyz[1].toDouble() * 1000)}] = xyz[2].toDouble();
  }
  for (int i = 1; i <= Cut3D.CutColumns; ++i)
    for (int j = 1; j <= Cut3D.CutRows; ++j) {
      const double x = Cut3D.CutHStart + (i - 1) * Cut3D.CutHIncrement;
      const double y = Cut3D.CutVStart + (j - 1) * Cut3D.CutVIncrement;
      // Together with the count checked above, finding a point for each cell shows that the file
      // holds the whole grid and no other points.
      const auto found = byPoint.find({std::lround(x * 1000), std::lround(y * 1000)});
      ASSERT_NE(found, byPoint.end()) << i << " " << j;
      EXPECT_DOUBLE_EQ(found->second, CutGridAt(i, j)) << i << " " << j;
    }

  // The same cut goes out again as a profile. Its existence is enough here, as the contents are
  // checked in CutProfileTest.
  window->ExportItems->SetItemIndex(1);
  window->ExportManual->click();
  EXPECT_TRUE(std::filesystem::exists(project.root() / "ROHDATA" / (window->ExportName() + ".DAT")));
}

TEST_F(CutExportWindowTest, GeoTiffPngAndKml) {
  std::filesystem::create_directories(project.root() / "ASCII");
  window->SpeedButton3->click();  // time slices
  ASSERT_TRUE(Volume3D.Show3DSlices);
  window->ExportItems->SetItemIndex(2);
  window->ExportManual->click();
  const auto tif = project.root() / "ASCII" / (window->ExportName() + ".tif");
  ASSERT_TRUE(std::filesystem::exists(tif));
  const QJsonObject info = Json(RunTestScript("bitmap_check.py", {tif.string(), "0", "0"}));
  const QJsonArray gt = info["geotransform"].toArray();
  const QJsonArray size = info["size"].toArray();
  ASSERT_EQ(gt.size(), 6);
  // The corner gdal reports is the edge of the cut, half a cell outside its first point.
  EXPECT_NEAR(gt[0].toDouble(), Cut3D.CutHStart - 0.5 * Cut3D.CutHIncrement, 1e-6);
  // Pixel rows run downwards while y grows upwards, so the picture's origin is above the last row
  // of the cut. With R rows that row is at start + (R - 1) increments, and half a cell more is the
  // R - 0.5 used here.
  EXPECT_NEAR(gt[3].toDouble(), Cut3D.CutVStart + (Cut3D.CutRows - 0.5) * Cut3D.CutVIncrement, 1e-6);
  // The picture's pixels need not match the cells: the width of the cut, columns times increment,
  // is shared among the pixel columns of the picture.
  EXPECT_NEAR(gt[1].toDouble(), Cut3D.CutColumns * Cut3D.CutHIncrement / size[0].toDouble(), 1e-9);

  window->ExportCutImageToPNG();
  // No name is built here. The export leaves the name it wrote to in Files.OutputDataFileName, and
  // FromStoredName turns that into a path.
  const QJsonObject png = Json(RunTestScript("bitmap_check.py", {FromStoredName(Files.OutputDataFileName).string()}));
  EXPECT_EQ(png["format"].toString(), "PNG");
  ASSERT_EQ(png["size"].toArray().size(), 2);
  EXPECT_EQ(png["size"].toArray()[0].toInt(), window->Image[1]->Picture.width());

  window->ExportItems->SetItemIndex(3);
  // For KML the button opens the group box with its settings, and the file is written by the start
  // click that follows.
  window->ExportManual->click();
  EXPECT_FALSE(window->KMLGroupBox->isHidden());
  window->ExportToKMLStartClick(false);
  const auto kml = project.root() / "ASCII" / (window->ExportName() + ".KML");
  ASSERT_TRUE(std::filesystem::exists(kml));
  const QJsonObject checked = Json(RunTestScript("export_oracle.py", {"kml", kml.string()}));
  EXPECT_EQ(checked["xmllint"].toInt(), 0) << checked["xmllint_output"].toString().toStdString();
  EXPECT_EQ(checked["ogrinfo"].toInt(), 0) << checked["ogrinfo_output"].toString().toStdString();
  // Outside slices the KML format refuses.
  window->SpeedButton1->click();
  window->ExportManual->click();
  EXPECT_TRUE(prompter->sawText("KML-export only possible for Slices"));
}

// The KML picture is drawn into the scroll box grown by the scale factor
// (Pillow reads its size); the window is back at its size afterwards.
TEST_F(CutExportWindowTest, KmlPictureTakesTheScaleFactor) {
  std::filesystem::create_directories(project.root() / "ASCII");
  window->SpeedButton3->click();  // time slices
  ASSERT_TRUE(Volume3D.Show3DSlices);
  // Both sizes are taken before the first export. They are the reference for the expected pictures
  // and for the check that the window has been put back.
  const QSize box = window->ScrollBox[1]->size(), shown = window->Image[1]->Picture.size();
  // The picture is the box less a fixed border.
  const QSize border = box - shown;
  // A picture that cannot be read gives the default QSize of -1 by -1, which no expected size
  // equals, so the comparison fails instead of indexing an empty array.
  const auto pngSize = [&] {
    const auto name = project.root() / "ASCII" / (window->ExportName() + ".png");
    const QJsonObject png = Json(RunTestScript("bitmap_check.py", {name.string()}));
    const QJsonArray size = png["size"].toArray();
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
  };
  const struct {
    const char* answer;  // nullptr: the query is cancelled
    // The order of the cases counts: the cancelled query must keep the 2 that the case before it
    // entered. An answer of 0.5 is raised to 1, and 1.5 shows that fractions are taken as they
    // are.
    float factor;
  } cases[] = {{"2", 2}, {nullptr, 2}, {"0.5", 1}, {"1.5", 1.5f}};
  for (const auto& c : cases) {
    // A cancel is played by queuing no answer for the prompter.
    if (c.answer) prompter->inputs.push_back(c.answer);
    window->ExportToKMLStartClick(false);
    EXPECT_FLOAT_EQ(Window3D.ClipboardScaleFactor, c.factor) << (c.answer ? c.answer : "cancel");
    // The box is scaled with its border, and the border is then taken off once at its normal size.
    // A box 800 wide with a border of 4 gives 1200 - 4 = 1196 at a factor of 1.5, not 1.5 * 796 =
    // 1194.
    const QSize expected(RoundToInt(box.width() * double(c.factor)) - border.width(),
                         RoundToInt(box.height() * double(c.factor)) - border.height());
    EXPECT_EQ(pngSize(), expected) << (c.answer ? c.answer : "cancel");
    EXPECT_EQ(window->ScrollBox[1]->size(), box);
    EXPECT_EQ(window->Image[1]->Picture.size(), shown);
    EXPECT_TRUE(std::filesystem::exists(project.root() / "ASCII" / (window->ExportName() + ".KML")));
  }
  EXPECT_FALSE(prompter->sawText("chosen scale factor too big - factor has been automatically decreased"));

  // Past the bitmap limit both sides shrink by one ratio.
  const int64_t limit = int64_t(box.width()) * box.height() * 2;
  GlobalSettings.BitmapPixelLimit = limit;
  prompter->inputs.push_back("3");
  window->ExportToKMLStartClick(false);
  EXPECT_TRUE(prompter->sawText("chosen scale factor too big - factor has been automatically decreased"));
  // The border is added back because the limit and the ratio are compared for the whole box, not
  // for the picture inside it.
  const QSize limited = pngSize() + border;
  EXPECT_LE(int64_t(limited.width()) * limited.height(), limit);
  // The factor is to be lowered to what fits, not dropped to 1, so the picture must still come out
  // larger than the box.
  EXPECT_GT(limited.width(), box.width());
  // The tolerance covers the rounding of both sides to whole pixels.
  EXPECT_NEAR(double(limited.width()) / limited.height(), double(box.width()) / box.height(), 0.02);
  const QJsonObject checked = Json(RunTestScript(
      "export_oracle.py", {"kml", (project.root() / "ASCII" / (window->ExportName() + ".KML")).string()}));
  EXPECT_EQ(checked["xmllint"].toInt(), 0) << checked["xmllint_output"].toString().toStdString();
  EXPECT_EQ(checked["ogrinfo"].toInt(), 0) << checked["ogrinfo_output"].toString().toStdString();
}

// "automatic": every cut the track bar brings up is exported; the KML
// overlay then asks nothing and keeps the box scale and the tick.
TEST_F(CutExportWindowTest, AutomaticExportFollowsTheTrackBar) {
  std::filesystem::create_directories(project.root() / "ASCII");
  window->ExportAuto->click();
  ASSERT_TRUE(window->ExportAuto->isChecked());
  EXPECT_EQ(window->ExportItems->Item(2)->text(), "PNG");
  EXPECT_FALSE(window->ExportManual->isEnabled());
  const struct {
    int format;
    const char* folder;
    const char* extension;
  } cases[] = {{0, "ASCII", ".GRD"}, {1, "ROHDATA", ".DAT"}, {2, "ASCII", ".png"}};
  // The position runs on from 2 to 7 across the three formats. A slider reports no change when it
  // is set to the value it already has, so repeating a position would export nothing.
  int position = 2;
  for (const auto& c : cases) {
    window->ExportItems->SetItemIndex(c.format);
    for (int step = 0; step < 2; ++step, ++position) {
      window->TrackBar2->setValue(position);
      EXPECT_TRUE(std::filesystem::exists(project.root() / c.folder / (window->ExportName() + c.extension)))
          << c.format << " " << window->ExportName();
    }
  }
  window->SpeedButton3->click();  // time slices
  ASSERT_TRUE(Volume3D.Show3DSlices);
  window->ExportItems->SetItemIndex(3);
  // No answer is queued for the automatic export, so the factor is set directly in the state that
  // the query would otherwise fill.
  Window3D.ClipboardScaleFactor = 2;
  const QSize box = window->ScrollBox[1]->size(), border = box - window->Image[1]->Picture.size();
  // The number of messages so far is the reference: if it is unchanged after the step, nothing was
  // shown to the user.
  const size_t shownBefore = prompter->shown.size();
  window->TrackBar2->setValue(window->TrackBar2->value() + 1);
  const auto png = project.root() / "ASCII" / (window->ExportName() + ".png");
  ASSERT_TRUE(std::filesystem::exists(project.root() / "ASCII" / (window->ExportName() + ".KML")));
  const QJsonArray size = Json(RunTestScript("bitmap_check.py", {png.string()}))["size"].toArray();
  ASSERT_EQ(size.size(), 2);
  // The width is twice the box less one border, which shows that the preset factor was used
  // although no query came up.
  EXPECT_EQ(size[0].toInt(), 2 * box.width() - border.width());
  EXPECT_EQ(prompter->shown.size(), shownBefore);
  EXPECT_TRUE(window->ExportAuto->isChecked());
  EXPECT_EQ(window->ScrollBox[1]->size(), box);
  // Unticked, moving on exports nothing more.
  window->ExportAuto->click();
  // The move changes the cut and with it ExportName, so the name tested next is that of a cut not
  // exported as KML before. On the old cut the file from the step above would still be there.
  window->TrackBar2->setValue(window->TrackBar2->value() + 1);
  EXPECT_FALSE(std::filesystem::exists(project.root() / "ASCII" / (window->ExportName() + ".KML")));
}

// The export names of a cube with a long name keep 76 characters: the name
// is cut by characters, so a letter beyond ASCII at the cut stays whole (or
// goes whole) and the file's name is a name the dialogs list.
TEST_F(CutExportWindowTest, LongCubeNamesAreCutByCharacters) {
  // 51 letters of ASCII, then 18 of two bytes each.
  const QString cube = QString::fromUtf8("MESSFLAECHE_NORDHANG_GRABUNG_2024_LINIENRASTER_TEIL") +
                       QString::fromUtf8("\xC3\x84\xC3\x96\xC3\x9C").repeated(6);
  // The chooser's answer must be queued before LoadDataClick, which asks for the file to open.
  chooser->answers.push_back({window3dtest::WriteReflectorCube(project, cube.toStdString())});
  window->LoadDataClick(T3DSender::rohdata1);
  auto expected = [&](QString label) {
    for (QChar c : {',', '.', '/', ':', '\\'}) label.replace(c, '_');
    // The 76 characters hold the base, one underscore and the label. A label of 10 leaves 65
    // characters of the cube's name: 51 of one byte and 14 of two, which is 79 bytes, so a cut
    // counted in bytes would give another name.
    const int base = 75 - int(label.size());
    EXPECT_GT(base, 51) << "the cut falls among the two-byte letters";
    EXPECT_LT(base, cube.size());
    return (cube.left(base) + "_" + label).toStdString();
  };
  auto written = [](const std::string& stored) {
    const std::string name = FromStoredName(stored).filename().string();
    // Decoding replaces a broken byte sequence by a substitute character, so a name cut through
    // the middle of a letter does not survive the way to QString and back.
    EXPECT_TRUE(QString::fromUtf8(name.c_str()).toUtf8().toStdString() == name) << "not UTF-8: " << name;
    return name;
  };

  // "Vorlen 2D-file" of the individual cut: a vertical cut along y.
  const int points[3][3] = {{4, 2, 1}, {4, 8, 1}, {4, 2, 30}};
  DefineIndividualCut(points);
  TIndCutGroupBox* box = window->IndCutGroupBox;
  box->ExportToVorlenIndCut->click();
  // A message at this point would mean that the export complained, so its text is put into the
  // test's failure output.
  for (const auto& m : prompter->shown) ADD_FAILURE() << m.text;
  // The labels' numbers between "dip: " / "azimuth: " and " °".
  auto number = [](QLabel* l, int from) { const QString t = l->text(); return t.mid(from, t.size() - from - 2); };
  // The offsets keep part of the label's punctuation: 4 leaves the blank after "dip:", 7 leaves
  // the colon and blank after "azimuth". With the underscore between them and the colon replaced,
  // the two numbers are joined by "__ ".
  const std::string cutName = expected(number(box->IndCutDip, 4) + "_" + number(box->IndCutAzimuth, 7));
  EXPECT_EQ(written(Files.OutputDataFileName), cutName + ".DAT");
  EXPECT_TRUE(std::filesystem::exists(project.root() / "ROHDATA" / (cutName + ".DAT")));
  EXPECT_TRUE(std::filesystem::exists(project.root() / "ROHDATA" / (cutName + ".PAR")));

  // The export item of the 2D profile file, on the cut the window shows.
  window->TrackBar2->setValue(4);
  window->ExportItems->SetItemIndex(1);
  window->ExportManual->click();
  // The profile export takes its label from the cut on the screen and must keep to the same 76
  // characters as the individual cut.
  const std::string profile = expected(QString::fromStdString(Cut3D.CutLabel));
  EXPECT_EQ(written(Files.OutputDataFileName), profile + ".DAT");
  EXPECT_TRUE(std::filesystem::exists(project.root() / "ROHDATA" / (profile + ".DAT")));
}

TEST_F(CutExportWindowTest, IndividualCutRunsFromTheFirstPoint) {
  // A vertical cut from (10, 2) west and north to (2, 6): mostly along x, x falling.
  const int points[3][3] = {{10, 2, 1}, {2, 6, 1}, {10, 2, 30}};
  DefineIndividualCut(points);
  TIndCutGroupBox* box = window->IndCutGroupBox;
  window->ExportToVorlenIndCutClick();
  ASSERT_FALSE(prompter->sawText("at present export to Vorlen2D-file only for a vertical cut available (dip: 90\xC2\xB0)"));
  const std::string data = FromStoredName(Files.OutputDataFileName).string();
  ASSERT_TRUE(std::filesystem::exists(data)) << data;
  // Named after the cube and the labels' numbers, the degree signs cut whole:
  // "dip: 90.000 °" gives " 90_000", "azimuth: a °" gives "_ a".
  const std::string azimuth = box->IndCutAzimuth->text().toStdString();
  // The fixed offset of 9 in the next line holds only for a label that starts with this text, so
  // that is made certain first.
  ASSERT_EQ(azimuth.rfind("azimuth: ", 0), 0u) << azimuth;
  // The search is for a blank followed by the two bytes of the degree sign. Its position less 9 is
  // the length of the number: a label "azimuth: 45.000 °" would give 45.000, and 45_000 in the
  // file name.
  std::string number = azimuth.substr(9, azimuth.find(" \xC2\xB0") - 9);
  std::replace(number.begin(), number.end(), '.', '_');
  EXPECT_EQ(std::filesystem::path(data).filename().string(), "CUBE_ 90_000__ " + number + ".DAT");
  const ScriptResult r = RunTestScript("cut_profile_oracle.py", {data, "3", std::to_string(Volume3D.CubeNZ)});
  const QJsonArray traces = Json(r)["traces"].toArray();
  ASSERT_GE(traces.size(), 5) << r.output;
  const QJsonObject first = traces.first().toObject(), last = traces.last().toObject();
  // The plane meets the cube beyond both points; the traces run from the
  // side of point 1 to the side of point 2.
  EXPECT_GE(first["ShotX"].toDouble(), 9 * Volume3D.CubeXIncrement);
  // Point numbers count from 1 and positions from 0, so x number 10 lies at 9 increments and x
  // number 2 at 1 increment. The cut goes on past both points, hence the bounds instead of equal
  // values.
  EXPECT_LE(last["ShotX"].toDouble(), 1 * Volume3D.CubeXIncrement);
  EXPECT_LT(first["ShotY"].toDouble(), last["ShotY"].toDouble());
  // Neighbouring traces may share an x but must not step back, otherwise the profile would not run
  // in one direction.
  for (int k = 1; k < traces.size(); ++k)
    EXPECT_LE(traces[k].toObject()["ShotX"].toDouble(), traces[k - 1].toObject()["ShotX"].toDouble()) << k;
  // Three points at the top span no vertical cut.
  box->IndCutZ[3]->setValue(1);
  box->GenerateIndCutClick(true);
  window->ExportToVorlenIndCutClick();
  EXPECT_TRUE(prompter->sawText("at present export to Vorlen2D-file only for a vertical cut available (dip: 90\xC2\xB0)"));
  // Two top points in one place span no plane: refused, nothing written.
  auto files = [&] {
    // The size is joined to the name so that a file rewritten with another length is noticed as
    // well as a new one. Sorting is needed because a directory is listed in no fixed order.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(project.root() / "ROHDATA"))
      names.push_back(e.path().filename().string() + std::to_string(e.file_size()));
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  // Point 2 is moved onto point 1, and the third depth goes back to 30. The points (10, 2, 1),
  // (10, 2, 1) and (10, 2, 30) lie on one line, so no direction across the cube is defined.
  box->IndCutX[2]->setValue(points[0][0]);
  box->IndCutY[2]->setValue(points[0][1]);
  box->IndCutZ[3]->setValue(30);
  box->GenerateIndCutClick(true);
  // The refusal below is meant for a missing plane. If the plane were valid, the export would be
  // tested on another path.
  ASSERT_FALSE(box->Plane().Valid);
  window->ExportToVorlenIndCutClick();
  EXPECT_TRUE(prompter->sawText(kIndCutNoPlaneMessage));
  EXPECT_EQ(files(), before);
}

}  // namespace
