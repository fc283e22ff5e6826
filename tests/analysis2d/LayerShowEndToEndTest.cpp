// The layer show from the 2D window: "layer" down, task "create" on its
// panel, two pick files chosen, start; the show read back by the struct
// script and seen in image 2; then "report" and "velocity" from the same panel.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QRadioButton>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/HeaderRecord.h"
#include "core/InputQueryForm.h"
#include "modelling/window/ModellingForm.h"
#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"
#include "traveltime/LayerShowForm.h"
#include "state/AnalysisState.h"
#include "traveltime/LayerShowTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LayerShowEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  // Loads the profile and creates the show "SHOW" of one boundary, layer 1 "top".
  TLayerShowForm* CreateTopShow(const fs::path& input) {
    Choose({input});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    fs::create_directories(fixture_.root() / "LINEDATA");
    fs::create_directories(fixture_.root() / "ASCII");
    const std::string p1 = layershow_test::WritePicks("TOP", "top", 1, 0.1f,
                                                      layershow_test::Boundary([](int x) { return 20.0 + x; }));
    window_->SpeedLayerShow->click();
    window_->CreateButton->click();
    TLayerShowForm* form = window_->LayerShowForm;
    if (!form) return nullptr;
    Choose({p1});
    form->PickFileChoice->click();
    form->FileNameEdit->setText("SHOW");
    form->StartButton->click();
    return form;
  }
};

// Switching the panel: the marker table goes, the help topic and the velocity
// edit follow, and the 2D edition shows one line again when it is switched off.
TEST_F(LayerShowEndToEndTest, SwitchingThePanelSetsItsHelpVelocityAndLines) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; });
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  Plot.MediumVelocity = 0.125f;
  window_->EditStringGrid1->show();
  window_->SpeedLayerShow->click();
  ASSERT_TRUE(window_->SpeedLayerShow->isChecked());
  EXPECT_EQ(Analysis.HelpContext, 14000);
  EXPECT_TRUE(window_->EditStringGrid1->isHidden());
  EXPECT_EQ(window_->VelocityEdit->text(), "0.125");
  struct Case {
    bool lumox, splitAfter;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lumox);
    GlobalSettings.Lumox2DMode = c.lumox;
    if (!window_->SpeedLayerShow->isChecked()) window_->SpeedLayerShow->click();
    ASSERT_TRUE(Plot.SplitVertical);
    window_->SpeedLayerShow->click();
    EXPECT_EQ(Analysis.HelpContext, 10000);
    EXPECT_EQ(Plot.SplitVertical, c.splitAfter);
  }
  GlobalSettings.Lumox2DMode = false;
}

// Closing the layer-show window after "create" releases the button and, with
// the layers filled with velocities, goes on with the export.
TEST_F(LayerShowEndToEndTest, ClosingTheCreatedShowReleasesCreateAndExportsAFillWithVelocities) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; });
  TLayerShowForm* form = CreateTopShow(input);
  ASSERT_NE(form, nullptr);
  ASSERT_FALSE(LayerShow.LayerShowFileName.empty());
  ASSERT_TRUE(window_->CreateButton->isChecked());
  window_->LayerShowFill->setChecked(true);
  window_->LayerShowFillWithVelocities->setChecked(true);
  bool exportAsked = false;
  AnswerNextModalWindowAs<TInputQueryForm>([&](TInputQueryForm& query) {
    exportAsked = true;
    query.ExportLayerShowCancel->click();
  });
  form->close();
  EXPECT_FALSE(window_->CreateButton->isChecked());
  EXPECT_TRUE(exportAsked);
}

TEST_F(LayerShowEndToEndTest, CreateReportAndVelocitiesFromTheLayerShowPanel) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; });
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  ASSERT_FALSE(Files.DataFileNames[1].empty());
  fs::create_directories(fixture_.root() / "LINEDATA");
  fs::create_directories(fixture_.root() / "ASCII");
  using layershow_test::Boundary;
  const std::string p1 = layershow_test::WritePicks("TOP", "top", 1, 0.1f, Boundary([](int x) { return 20.0 + x; }));
  const std::string p2 = layershow_test::WritePicks("BASE", "base", 2, 0.08f, Boundary([](int) { return 60.0; }));

  window_->ImageInfo1->setChecked(true);
  window_->SpeedLayerShow->click();
  ASSERT_TRUE(window_->LayerShowPanel->isVisible());
  window_->CreateButton->click();
  TLayerShowForm* form = window_->LayerShowForm;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Task, TLayerShowTask::Create);
  Choose({p1, p2});
  form->PickFileChoice->click();
  ASSERT_EQ(form->PickFilesListBox->count(), 2);
  form->VelocityChoice->SetItemIndex(1);
  form->FileNameEdit->setText("SHOW");
  form->StartButton->click();
  ASSERT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/SHOW.LAY");
  const ScriptResult read =
      RunTestScript("layer_show_layout.py", {"read", (fixture_.root() / "LINEDATA" / "SHOW.LAY").string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  const QJsonObject show = QJsonDocument::fromJson(QByteArray::fromStdString(read.output)).object();
  EXPECT_EQ(show["records"].toArray().size(), 10);
  EXPECT_EQ(show["codes"].toObject()["1,1"].toArray()[0].toString(), "top");

  // Boundary 1 at x = 3 lies at depth 23 * 0.1 / 2 in image 2, in the colour of layer 1.
  const PlotSlotView& vs = Slots.View[1];
  const PlotSlotView& vt = Slots.View[2];
  const int column = int(std::lrint((3 - vs.PlotOriginX) / vs.XUnitsPerPixel)) + Slots.PlotMarginLeft;
  const int row = int(std::lrint((23 * 0.05 - vt.PlotOriginY) / vt.YUnitsPerPixel)) + LayerShow.SavedPlotMarginTop;
  const QImage& image2 = window_->Image[2]->Picture;
  ASSERT_TRUE(image2.rect().contains(column, row));
  const QColor layer1(int(LayerCodes.LayerColors[1] & 0xFF), int((LayerCodes.LayerColors[1] >> 8) & 0xFF),
                      int((LayerCodes.LayerColors[1] >> 16) & 0xFF));
  EXPECT_EQ(image2.pixelColor(column, row), layer1);
  // The show's name stands above its image.
  EXPECT_EQ(window_->ImageInfo[2]->text().toStdString(), ShownName(LayerShow.LayerShowFileName));

  window_->CreateLayerReport->click();
  EXPECT_FALSE(window_->CreateButton->isChecked());
  EXPECT_EQ(form->Task, TLayerShowTask::Report);
  EXPECT_EQ(form->ReportLayerEdit->text(), "1,2");
  form->FileNameEdit->setText("layers");
  form->SeparatorGroupBox->SetItemIndex(1);
  form->StartButton->click();
  EXPECT_EQ(ReadAll(fixture_.root() / "ASCII" / "LAYERS.REP"),
            ReadAll(layershow_test::GoldenFile("PANEL.REP")));

  window_->CreateLayerVelocity->click();
  form->FileNameEdit->setText("vel");
  form->StartButton->click();
  const std::string vla = ReadAll(fixture_.root() / "ASCII" / "vel.VLA");
  ASSERT_FALSE(vla.empty());
  EXPECT_EQ(vla.size() % 1113, 0u);
  EXPECT_TRUE(prompter_->shown.empty()) << (prompter_->shown.empty() ? "" : prompter_->shown[0].text);
}

// With cores placed by the trace headers, the report's core column finds a
// core at the position of its nearest trace, not at the x of its file.
TEST_F(LayerShowEndToEndTest, ReportFindsCoresAtTheirTraceWhenTheHeadersPlaceThem) {
  // The receivers run against the profile: trace t lies at x = 10 - t.
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; },
                                      [](int trace, TTraceRecordWithSamples& h) { h.ReceiverX = float(10 - trace); });
  TLayerShowForm* form = CreateTopShow(input);
  ASSERT_NE(form, nullptr);

  // Core "B1" at x = 8 lies nearest trace 2, that is at position 1.
  GlobalSettings.CoreUseXYTraceHeaderCoordinates = true;
  const std::unique_ptr<void, void (*)(void*)> restore(
      &GlobalSettings, [](void*) { GlobalSettings.CoreUseXYTraceHeaderCoordinates = false; });
  const fs::path cores = fixture_.root() / "ASCII" / "B.COR";
  std::ofstream(cores, std::ios::binary) << "CORE B1\r\n8 0 0\r\n1 7 0 0 0.1\r\n";
  Choose({cores});
  window_->Coredata1->trigger();
  ASSERT_TRUE(window_->Coredata1->isChecked());
  window_->CreateLayerReport->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Report);
  form->ReportLayerEdit->setText("1");
  form->ReportCoreData->setChecked(true);
  form->FileNameEdit->setText("cores");
  form->SeparatorGroupBox->SetItemIndex(1);
  form->StartButton->click();
  std::istringstream report(ReadAll(fixture_.root() / "ASCII" / "CORES.REP"));
  std::map<int, std::string> coreColumn;
  for (std::string line; std::getline(report, line);) {
    std::istringstream fields(line);
    double position = 0, depth = 0;
    std::string core;
    if (fields >> position >> depth >> core) coreColumn[int(std::lrint(position))] = core;
  }
  ASSERT_EQ(coreColumn.size(), 10u) << ReadAll(fixture_.root() / "ASCII" / "CORES.REP");
  for (const auto& [position, core] : coreColumn)
    EXPECT_EQ(core, position == 2 ? "7.000" : "0.000") << "row at " << position;
}

// What the window offers follows the panel's task and the 2D window: "core
// data" only while cores are shown, the calibration groups by the layer's
// velocity source, the automatic name on showing, the pick velocities of the
// 2D face; a number edit holding no number says so and keeps its value.
TEST_F(LayerShowEndToEndTest, TheWindowFollowsTheTaskAndTheTwoDWindow) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; });
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  fs::create_directories(fixture_.root() / "ASCII");
  window_->SpeedLayerShow->click();

  window_->CreateLayerReport->click();
  TLayerShowForm* form = window_->LayerShowForm;
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->ReportCoreData->isEnabled());
  const fs::path cores = fixture_.root() / "ASCII" / "B.COR";
  std::ofstream(cores, std::ios::binary) << "CORE B1\r\n5 0 0\r\n3 2 0 0 0.1\r\n";
  Choose({cores});
  window_->Coredata1->trigger();
  ASSERT_TRUE(window_->Coredata1->isChecked());
  window_->CreateLayerReport->click();
  window_->CreateLayerReport->click();
  EXPECT_TRUE(form->ReportCoreData->isEnabled());

  // The thickness warning comes with a click into the layer list.
  form->ReportThickness->setChecked(true);
  QTest::mouseClick(form->ReportLayerEdit, Qt::LeftButton);
  EXPECT_TRUE(prompter_->sawText(
      "the thicknesses are calculated until the next upper layer boundary specified within this field"));
  prompter_->shown.clear();
  form->TotalDigitNumberEdit->setText("7");
  EXPECT_EQ(LayerShow.ReportDigits, 7);
  form->DecimalPointNumberEdit->setText("x");
  EXPECT_TRUE(prompter_->sawText("'x' is not a valid integer value (decimal places)"));
  EXPECT_EQ(LayerShow.ReportDecimals, 3);

  // Layer 1 by hand: no calibration input; layer 2 by amplitude calibration: both groups.
  window_->CreateLayerVelocity->click();
  EXPECT_FALSE(form->VelGroupBox1->isVisibleTo(form));
  EXPECT_FALSE(form->VelGroupBox2->isVisibleTo(form));
  form->LayerShowColorEdit->setValue(2);
  form->LayerVelocity->Item(1)->click();
  EXPECT_TRUE(form->VelGroupBox1->isVisibleTo(form));
  EXPECT_TRUE(form->VelGroupBox2->isVisibleTo(form));
  form->LayerShowColorEdit->setValue(1);
  prompter_->shown.clear();
  form->LayerVelocityEdit->setText("0.12");
  form->LayerVelocityEdit->setText("0.1a");
  EXPECT_TRUE(prompter_->sawText("'0.1a' is not a valid floating point value (velocity box / layer)"));
  EXPECT_FLOAT_EQ(LayerCodes.LayerVelocities[1], 0.12f);

  // Showing the window again with "automatic name" names the output after the data.
  form->AutomaticName->setChecked(true);
  form->FileNameEdit->setText("other");
  form->CloseButton->click();
  window_->CreateLayerVelocity->click();
  window_->CreateLayerVelocity->click();
  EXPECT_EQ(form->FileNameEdit->text(), "LINE");

  // The 2D face offers only the velocities of the pick files, the first chosen.
  form->VelocityChoice->SetItemIndex(3);
  GlobalSettings.Lumox2DMode = true;
  window_->CreateButton->click();
  EXPECT_EQ(form->VelocityChoice->ItemIndex(), 0);
  EXPECT_EQ(form->VelocityChoice->Item(0)->text(), "mean pick vel.");
  EXPECT_EQ(form->VelocityChoice->Item(1)->text(), "layer pick vel.");
  EXPECT_FALSE(form->VelocityChoice->Item(2)->isVisibleTo(form));
  EXPECT_FALSE(form->VelocityChoice->Item(3)->isVisibleTo(form));
  GlobalSettings.Lumox2DMode = false;
  window_->CreateButton->click();
  window_->CreateButton->click();
  EXPECT_EQ(form->VelocityChoice->Item(0)->text(), "mean single vel.");
  EXPECT_TRUE(form->VelocityChoice->Item(3)->isVisibleTo(form));
}

// The report by comment sections reads the comment markers of the profile
// shown in the window: the marker at x = 3 splits the line into two rows.
TEST_F(LayerShowEndToEndTest, SectionReportSplitsAtTheCommentMarkersOfTheShownProfile) {
  const fs::path input = fixture_.rawData() / "MARK.DAT";
  vtest::TraceFileOptions o;
  o.traceCount = 10;
  o.sampleCount = 100;
  o.header = [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 4 ? 101 : 0; };
  ASSERT_TRUE(vtest::WriteProfileTraces(input, o));
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 1;
  Profile.TimeRange = 100;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(input.string());
  WriteParameterFile(false);
  Profile = ProfileState{};
  std::ofstream(fixture_.root() / "COMMENT.FIL", std::ios::binary) << "pipe\r\n";
  TLayerShowForm* form = CreateTopShow(input);
  ASSERT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/SHOW.LAY");

  window_->CreateLayerReport->click();
  form->FileNameEdit->setText("sections");
  form->SeparatorGroupBox->SetItemIndex(1);
  form->SummaryConstructionData->click();
  form->StartButton->click();
  const std::string report = ReadAll(fixture_.root() / "ASCII" / "SECTIONS.REP");
  // Times 20..23 and 24..29 ns at 0.1 m/ns, the depths averaged over each stretch.
  EXPECT_NE(report.find("\r\n              0.000     3.000     1.075 "), std::string::npos) << report;
  EXPECT_NE(report.find("\r\npipe          3.000     9.000     1.325 "), std::string::npos) << report;
  EXPECT_TRUE(prompter_->shown.empty()) << (prompter_->shown.empty() ? "" : prompter_->shown[0].text);
}

// "generate Vorlenw rasterfile": the exported model is filled by the
// modelling window into ROHDATA/<MODEL>.DAT with the raster points asked;
// a radar line's raster becomes a depth-velocity profile in m/ns.
TEST_F(LayerShowEndToEndTest, ExportWithRasterFileFillsTheModelIntoAProfile) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; });
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  ASSERT_EQ(Profile.TimeDimension, "ns");
  const fs::path lineData = fixture_.root() / "LINEDATA";
  fs::create_directories(lineData);
  fs::create_directories(fixture_.root() / "ASCII");
  const ScriptResult made = RunTestScript("layer_show_layout.py", {"write", lineData.string()});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  window_->SpeedLayerShow->click();
  Choose({lineData / "NEW.LAY"});
  window_->LayerShowPanel->findChild<QToolButton*>("LoadLayerShow")->click();
  ASSERT_EQ(LayerShow.LayerShowFileName, (lineData / "NEW.LAY").string());

  AnswerNextModalWindowAs<TInputQueryForm>([](TInputQueryForm& query) {
    query.ExportLayerShowFileNameEdit->setText("RASTER");
    query.ExportLayerShowVorlenwFile->setChecked(true);
    query.ExportLayerShowXRasterEdit->setValue(8);
    query.ExportLayerShowYRasterEdit->setValue(20);
    query.ExportLayerShowStart->click();
  });
  window_->LayerShowPanel->findChild<QToolButton*>("ExportLayerShow")->click();
  EXPECT_TRUE(fs::exists(fixture_.root() / "ASCII" / "RASTER.mod"));
  const fs::path raster = fixture_.rawData() / "RASTER.DAT";
  ASSERT_TRUE(fs::exists(raster));
  EXPECT_EQ(ModellingFormInstance() == nullptr || !ModellingFormInstance()->isVisible(), true);

  Files.DataFileNames[8] = raster.string();
  ReadHeaderOfLineSlotFull(8);
  EXPECT_EQ(Profile.TimeDimension, Profile.DistanceDimension);
  EXPECT_EQ(Plot.AmplitudeUnit, "v [m/ns]");
  EXPECT_EQ(Profile.NumberOfTraces, 8);
  // The primary line's header is current again.
  MakeLineCurrent(1);
  EXPECT_EQ(Profile.TimeDimension, "ns");
  EXPECT_EQ(Profile.NumberOfTraces, 10);
}

// The layer show takes image 2: a running velocity adaptation and pick tool
// go off with their panels, and the second-line commands wait until it ends.
TEST_F(LayerShowEndToEndTest, LayerShowSwitchesOffAdaptationAndPicking) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; });
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  window_->SpeedVelAdaptation->setChecked(true);
  window_->HyperbelPanel->show();
  window_->SpeedPick->setChecked(true);
  window_->PickPanel->show();
  window_->PickGroupBox->show();
  window_->SpeedLayerShow->click();
  ASSERT_TRUE(window_->LayerShowPanel->isVisible());
  EXPECT_FALSE(window_->SpeedVelAdaptation->isChecked());
  EXPECT_FALSE(window_->HyperbelPanel->isVisible());
  EXPECT_FALSE(window_->SpeedPick->isChecked());
  EXPECT_FALSE(window_->PickPanel->isVisible());
  EXPECT_TRUE(window_->PickGroupBox->isHidden());
  EXPECT_TRUE(Plot.SplitVertical);
  EXPECT_FALSE(window_->SecondToPrimary->isEnabled());
  EXPECT_FALSE(window_->SecondLineMenu->menuAction()->isEnabled());
  window_->SpeedLayerShow->click();
  EXPECT_FALSE(window_->LayerShowPanel->isVisible());
  EXPECT_TRUE(window_->SecondLineMenu->menuAction()->isEnabled());
}

class LayerShowViewsTest : public LayerShowEndToEndTest {
 protected:
  // The line and five copies of the fixture show, A..E.LAY.
  fs::path Prepare() {
    const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 100, [](int, int) { return 0.0f; });
    Choose({input});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    const fs::path lineData = fixture_.root() / "LINEDATA";
    fs::create_directories(lineData);
    const ScriptResult made = RunTestScript("layer_show_layout.py", {"write", lineData.string()});
    EXPECT_EQ(made.exitCode, 0) << made.output;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      fs::copy_file(lineData / "NEW.LAY", lineData / (std::string(name) + ".LAY"));
      fs::copy_file(lineData / "NEW.COD", lineData / (std::string(name) + ".COD"));
    }
    window_->SpeedLayerShow->click();
    EXPECT_TRUE(window_->LayerShowPanel->isVisible());
    return lineData;
  }
  QToolButton* Button(const char* name) { return window_->LayerShowPanel->findChild<QToolButton*>(name); }
  // Every pixel of the picture repainted since it was painted red.
  static bool Repainted(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if ((picture.pixel(x, y) & 0xFFFFFF) == 0xFF0000) return false;
    return !picture.isNull();
  }
};

// Five chosen: the first four in alphabetical order, one per image; the
// replot draws them again.
TEST_F(LayerShowViewsTest, ViewOneToFourShowsTheFirstFourInOrder) {
  const fs::path lineData = Prepare();
  window_->ImageInfo1->setChecked(true);
  Choose({lineData / "E.LAY", lineData / "C.LAY", lineData / "A.LAY", lineData / "D.LAY", lineData / "B.LAY"});
  QToolButton* four = Button("Load1To4LayerShows");
  ASSERT_NE(four, nullptr);
  four->click();
  EXPECT_TRUE(four->isChecked());
  EXPECT_EQ(Slots.ShownLineCount, 2);
  EXPECT_TRUE(Plot.SplitVertical);
  const char* expected[] = {"A.LAY", "B.LAY", "C.LAY", "D.LAY"};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(window_->Image[n]->isVisible()) << n;
    EXPECT_EQ(window_->ImageInfo[n]->text().toStdString(), (lineData / expected[n - 1]).string()) << n;
  }
  // The replot ("reset") redraws the four shows into their images.
  window_->Image[4]->Picture.fill(Qt::red);
  window_->SpeedButton6Click(TAnalysisSender::SpeedButton6);
  EXPECT_TRUE(Repainted(window_->Image[4]->Picture));
  // Released: the normal view.
  four->click();
  EXPECT_FALSE(four->isChecked());
}

// One chosen: drawn into image 2 and, at image 2's depth scale, into image 1.
TEST_F(LayerShowViewsTest, OneShowIsDrawnIntoImageTwoAndImageOne) {
  const fs::path lineData = Prepare();
  Choose({lineData / "A.LAY"});
  const PlotSlotView view1 = Slots.View[1];
  Button("Load1To4LayerShows")->click();
  const QImage& one = window_->Image[1]->Picture;
  const QImage& two = window_->Image[2]->Picture;
  ASSERT_FALSE(one.isNull());
  if (one.size() == two.size()) {
    EXPECT_EQ(one, two);
  }
  // Slot 1's scale is as before.
  EXPECT_DOUBLE_EQ(Slots.View[1].PlotOriginY, view1.PlotOriginY);
  EXPECT_DOUBLE_EQ(Slots.View[1].PlotEndY, view1.PlotEndY);
}

// "2. line/lay": a second profile in slot 3 with its own show in image 4;
// without a line or a show the button comes up and nothing changes.
TEST_F(LayerShowViewsTest, SecondProfileWithItsLayerShow) {
  const fs::path lineData = Prepare();
  const fs::path other = WriteProfile(fixture_.rawData() / "OTHER.DAT", 10, 100, [](int, int) { return 0.0f; });
  MakeLineCurrent(1);
  QToolButton* second = Button("LoadSecLineAndLayerShow");
  Choose({other});
  Choose({lineData / "B.LAY"});
  window_->Image[4]->Picture.fill(Qt::red);
  second->click();
  EXPECT_TRUE(second->isChecked());
  EXPECT_EQ(Files.DataFileNames[3], other.string());
  EXPECT_TRUE(Files.DataFileNames[2].empty());
  EXPECT_TRUE(Files.DataFileNames[4].empty());
  EXPECT_EQ(LayerShow.SecondLayerShowFileName, (lineData / "B.LAY").string());
  EXPECT_EQ(Slots.ShownLineCount, 4);
  EXPECT_TRUE(Plot.SplitVertical);
  EXPECT_TRUE(window_->Image[4]->isVisible());
  EXPECT_TRUE(Repainted(window_->Image[4]->Picture));
  // The two views exclude each other, once the other's shows are chosen.
  QToolButton* four = Button("Load1To4LayerShows");
  four->click();
  EXPECT_FALSE(four->isChecked()) << "nothing chosen";
  EXPECT_TRUE(second->isChecked());
  EXPECT_EQ(Slots.ShownLineCount, 4);
  Choose({lineData / "A.LAY"});
  four->click();
  EXPECT_TRUE(four->isChecked());
  EXPECT_FALSE(second->isChecked());
  four->click();

  // Without a line or without its show the button comes up and the slots stay.
  const std::string slot2 = Files.DataFileNames[2], slot3 = Files.DataFileNames[3];
  second->click();
  EXPECT_FALSE(second->isChecked());
  Choose({other});  // and no layer show
  second->click();
  EXPECT_FALSE(second->isChecked());
  EXPECT_EQ(Slots.ShownLineCount, 2);
  EXPECT_EQ(Files.DataFileNames[2], slot2);
  EXPECT_EQ(Files.DataFileNames[3], slot3);
}

}  // namespace
