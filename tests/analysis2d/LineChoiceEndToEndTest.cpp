// The interactive line choice from the 2D window: four lines on the map, two
// clicks, "close", and both chosen lines shown in their slots.
#include <QTest>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>

#include <QClipboard>
#include <QRadioButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AnalysisWindowFixture.h"
#include "display/ImageWindow.h"
#include "platform/RadioGroup.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "state/LineChoiceState.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"

namespace {

class LineChoiceEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override { InstallAnalysisLineChoice(true); }
  void TearDown() override {
    delete IntChoiceForm;
    vtest::AnalysisWindowFixture::TearDown();
    InstallAnalysisLineChoice(false);
  }
  // Line along x at y = Y, with a bright reflector at sample Reflector.
  void WriteLine(const std::string& name, double y, int reflector) {
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = 0;
    Profile.EndX = 19;
    Profile.StartY = Profile.EndY = y;
    WriteProfile(fixture_.procData() / name, 20, 40,
                 [=](int, int s) { return s == reflector ? 20000.0f : 0.0f; });
  }
};

TEST_F(LineChoiceEndToEndTest, TwoClickedLinesAreLoadedInNameOrder) {
  WriteLine("A.01T", 0, 10);
  WriteLine("B.01T", 10, 30);
  WriteLine("C.01T", 20, 10);
  WriteLine("D.01T", 30, 10);
  window_->interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  QApplication::processEvents();
  EXPECT_TRUE(window_->interactivechoice2->isChecked());
  form.ShowAllLines->click();
  ASSERT_EQ(LineChoice.ListedLineCount, 4);
  ASSERT_EQ(form.InputListBox->count(), 4);

  // B first, then A: the slots take them in name order.
  for (double y : {10.0, 0.0}) {
    const QPoint p(MapColumn(LineChoice, 9.3), MapRow(LineChoice, y));
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, p);
  }
  ASSERT_EQ(form.OutputListBox->count(), 2);
  EXPECT_EQ(form.MapImage().pixelColor(MapColumn(LineChoice, 5), MapRow(LineChoice, 10)), QColor(Qt::red));
  EXPECT_EQ(form.MapImage().pixelColor(MapColumn(LineChoice, 5), MapRow(LineChoice, 20)), QColor(Qt::black));

  form.CloseButton->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Files.DataFileNames[1], (fixture_.procData() / "A.01T").string());
  EXPECT_EQ(Files.DataFileNames[2], (fixture_.procData() / "B.01T").string());
  EXPECT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_FALSE(window_->Image[2]->isHidden());
  // A's reflector is at time 9, B's at 29.
  EXPECT_NE(At(1, 5, 9), At(1, 5, 29));
  EXPECT_EQ(At(1, 5, 9), At(2, 5, 29));
  EXPECT_EQ(At(1, 5, 29), At(2, 5, 9));
  EXPECT_FALSE(window_->interactivechoice2->isChecked());

  // The loaded lines from their trace headers, which hold no positions here;
  // the trace under the 2D window's cursor is marked on the map.
  QAction* profileLine = SatellitesOf(*window_).profileline1;
  profileLine->trigger();
  const QPoint cursor = PixelOf(5, 20);
  // Every PlotDelay-th move reaches the map.
  for (int i = 0; i < GlobalSettings.PlotDelay; ++i) window_->Image1MouseMove(1, cursor.x(), cursor.y());
  EXPECT_EQ(form.MapImage().pixelColor(MapColumn(LineChoice, 0) + 2, MapRow(LineChoice, 0) + 2), QColor(Qt::red));
  EXPECT_EQ(LineChoice.LineMapMode, 3);
  EXPECT_EQ(form.windowTitle(), "show line(s) position");
  EXPECT_TRUE(form.UseTraceHeaderCoordinates->isChecked());
  EXPECT_EQ(LineChoice.ListedLineCount, 2);
  EXPECT_TRUE(prompter_->sawText("0 values for traceheadercoordinates found"));
  form.close();
  EXPECT_FALSE(profileLine->isChecked());
  EXPECT_FALSE(form.UseTraceHeaderCoordinates->isChecked());
}

// "show profile": every click keeps one chosen line and shows it in the image
// window, which closes with the line choice.
TEST_F(LineChoiceEndToEndTest, ShowProfileShowsTheClickedLineInTheImageWindow) {
  WriteLine("A.01T", 0, 10);
  WriteLine("B.01T", 10, 30);
  window_->interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  form.ShowAllLines->click();
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  form.ShowOnlyProfile->setChecked(true);
  TShowImageForm& image = ProgramImageWindow();
  image.hide();
  for (auto [y, name] : {std::pair{10.0, "B.01T"}, {0.0, "A.01T"}}) {
    SCOPED_TRACE(name);
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(MapColumn(LineChoice, 9.3), MapRow(LineChoice, y)));
    ASSERT_EQ(form.OutputListBox->count(), 1);
    EXPECT_EQ(Files.DataFileNames[6], (fixture_.procData() / name).string());
    EXPECT_TRUE(image.isVisible());
    EXPECT_EQ(image.windowTitle(), "interactive choice file");
    EXPECT_EQ(image.ShowImageMode, 8);
    EXPECT_EQ(image.Label1->text(), name);
    EXPECT_FALSE(image.Image1->Picture().isNull());
  }
  // A line along y is plotted along x and turned onto the map's rows.
  Profile.ProfileDirectionAxis = "Y";
  Profile.ProfileConstantAxis = "X";
  Profile.StartX = Profile.EndX = 40;
  Profile.StartY = 0;
  Profile.EndY = 19;
  WriteProfile(fixture_.procData() / "C.01T", 20, 40, [](int, int s) { return s == 20 ? 20000.0f : 0.0f; });
  form.resize(900, 900);
  form.ShowAllLines->click();
  form.DirectionGroup->Item(1)->click();
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(MapColumn(LineChoice, 40), MapRow(LineChoice, 9.3)));
  ASSERT_EQ(form.OutputListBox->count(), 1);
  EXPECT_EQ(image.Label1->text(), "C.01T");
  ASSERT_GT(std::abs(MapRow(LineChoice, 19) - MapRow(LineChoice, 0)), 300);
  EXPECT_GT(image.Image1->Picture().height(), image.Image1->Picture().width()) << "turned upright";
  form.close();
  EXPECT_FALSE(image.isVisible());
}

// The chosen line is shown the way its own header stores it: a line saved as
// a wiggle plot comes up in wiggles (on the background colour) even while the
// 2D window plots its lines as points.
TEST_F(LineChoiceEndToEndTest, ShownProfileTakesThePlotSettingsItsHeaderStores) {
  Plot.PlotMode = "Wigglemode";
  Plot.WiggleLineStyle = "Line";
  WriteLine("W.01T", 0, 10);
  Plot.PlotMode = "Pointmode";
  Plot.WiggleLineStyle = "";
  Plot.PlotShowWiggle = false;
  Plot.BackgroundColor = 0x0000FF00;  // green, unlike any colour of the raster
  window_->interactivechoice1->trigger();
  TIntChoiceForm& form = *IntChoiceForm;
  form.ShowAllLines->click();
  form.ShowOnlyProfile->setChecked(true);
  TShowImageForm& image = ProgramImageWindow();
  image.hide();
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(MapColumn(LineChoice, 9.3), MapRow(LineChoice, 0)));
  ASSERT_EQ(form.OutputListBox->count(), 1);
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");
  EXPECT_TRUE(Plot.PlotShowWiggle);
  const QImage picture = image.Image1->Picture();
  ASSERT_FALSE(picture.isNull());
  const int y = Slots.PlotMarginTop + (picture.height() - Slots.PlotMarginTop) * 3 / 4;
  int background = 0;
  for (int x = Slots.PlotMarginLeft; x < picture.width() - Slots.PlotMarginRight; ++x)
    background += (picture.pixel(x, y) & 0xFFFFFF) == 0x00FF00u ? 1 : 0;
  EXPECT_GT(background, (picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight) / 2);
  form.close();
}

// The display modes have their own tool row: zoom, zoom reset, clipboard and
// "free of distortion"; the first row with its tools is hidden there.
TEST_F(LineChoiceEndToEndTest, DisplayModesHaveTheirOwnToolRow) {
  WriteLine("A.01T", 0, 10);
  window_->interactivechoice1->trigger();
  TIntChoiceForm& form = *IntChoiceForm;
  form.ShowAllLines->click();
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(MapColumn(LineChoice, 9.3), MapRow(LineChoice, 0)));
  form.CloseButton->click();
  ASSERT_FALSE(Files.DataFileNames[1].empty());

  SatellitesOf(*window_).profileline1->trigger();
  ASSERT_EQ(LineChoice.LineMapMode, 3);
  EXPECT_TRUE(form.Panel1->isHidden());
  for (QWidget* w : std::initializer_list<QWidget*>{form.ProfileLinePanel1, form.SpeedButton2, form.SpeedButton4,
                                                     form.SpeedButton7, form.ProfileLineDistortionFree,
                                                     form.UseLayerShowColors})
    EXPECT_TRUE(w->isVisibleTo(&form)) << w->objectName().toStdString();
  form.SpeedButton7->click();
  EXPECT_EQ(QApplication::clipboard()->image().size(), form.MapImage().size());
  EXPECT_FALSE(form.ManualZoomArmed());
  form.SpeedButton2->click();
  EXPECT_TRUE(form.ManualZoomArmed());
  form.ProfileLineDistortionFree->click();
  EXPECT_TRUE(form.DistortionFree->isChecked());
  form.UseLayerShowColors->click();
  form.SpeedButton4->click();
  EXPECT_TRUE(LineChoice.UseLayerShowColors);
  EXPECT_TRUE(LineChoice.DistortionFree);
  form.close();

  // A size stored at the screen's size opens maximised.
  Analysis.ScreenWidth = 800;
  Analysis.ScreenHeight = 600;
  WindowSettings.IntChoiceWindowWidth = 900;
  WindowSettings.IntChoiceWindowHeight = 600;
  SatellitesOf(*window_).profileline1->trigger();
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  form.close();
}

}  // namespace

// "export" of the KML group: a zone that names none, with "UtmToDegree"
// ticked, is told in one box and leaves no file under the chosen name, and an
// earlier export under that name as it was.
TEST_F(LineChoiceEndToEndTest, ARefusedKmlExportLeavesNoFile) {
  for (const auto& line : {std::pair{"A.01T", 5800000.0}, {"B.01T", 5800010.0}}) {
    const double y = line.second;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = 400000;
    Profile.EndX = 400000 + 19 * 0.05;
    Profile.StartY = Profile.EndY = y;
    WriteProfile(fixture_.procData() / line.first, 20, 8, [](int, int) { return 0.0f; },
                 [y](int t, TTraceRecordWithSamples& h) {
                   h.ReceiverX = 400000 + t * 0.05;
                   h.ReceiverY = y;
                 });
  }
  window_->interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  form.ShowAllLines->click();
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  if (!form.UseTraceHeaderCoordinates->isChecked()) form.UseTraceHeaderCoordinates->click();
  form.ExportToKml->click();
  form.KMLNThTraceEdit->setValue(1);
  form.KMLUtmToDegreeConversion->setChecked(true);
  form.KMLUtmToDegreeZoneCombo->setEditText("zone");
  const std::filesystem::path ascii = fixture_.root() / "ASCII";
  std::filesystem::create_directories(ascii);
  const std::filesystem::path earlier = ascii / "Spur_ä.KML";
  std::ofstream(earlier, std::ios::binary) << "earlier export";
  for (const std::filesystem::path& target : {ascii / "t2.KML", earlier}) {
    SCOPED_TRACE(target.filename().string());
    const bool existed = std::filesystem::exists(target);
    prompter_->clear();
    chooser_->answers.push_back({target.string()});
    form.KMLExport->click();
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, "no valid UTM-zone chosen");
    if (existed) {
      std::ifstream in(target, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier export");
    } else {
      EXPECT_FALSE(std::filesystem::exists(target));
    }
    for (const auto& e : std::filesystem::directory_iterator(ascii))
      EXPECT_TRUE(e.path() == earlier || e.path() == target) << e.path();
  }
  // With its zone the same export is written.
  form.KMLUtmToDegreeZoneCombo->setEditText("utm33n");
  prompter_->clear();
  chooser_->answers.push_back({(ascii / "t2.KML").string()});
  form.KMLExport->click();
  EXPECT_TRUE(prompter_->shown.empty());
  std::ifstream in(ascii / "t2.KML", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("</kml>"), std::string::npos);
  form.close();
}
