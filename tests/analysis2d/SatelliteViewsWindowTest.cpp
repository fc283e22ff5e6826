// The borehole view, the chart window's editing mode, the layer-show panel's
// refusals and mirroring, and the multi-offset panel, driven from the 2D window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <cstdio>
#include <fstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/Additional2ColumDataForm.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/BoreholeView.h"
#include "analysis2d/DataAnalysisCmpTools.h"
#include "analysis2d/SingleChartWindow.h"
#include "core/InputQueryForm.h"
#include "geometry/TraceHeaderTable.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "picking/PickSaveServices.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/PickExportState.h"
#include "state/PickState.h"
#include "state/TraceBuffers.h"
#include "state/CubeViewState.h"
#include "state/TwoColumnDataState.h"
#include "support/ModalAnswers.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// Each test calls OpenLine first, so the window has a profile in slot 1 before a satellite view is
// opened from it.
class SatelliteViewsTest : public vtest::AnalysisWindowFixture {
 protected:
  void OpenLine() {
    // Ten traces with every amplitude 0. The multi-offset test needs the silence to reach its
    // default velocity, and the trace header test counts the ten traces.
    const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", 10, 50, [](int, int) { return 0.0f; });
    // The file choice is queued before the click that asks for it; a choice with nothing queued
    // counts as cancelled.
    Choose({input});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    ASSERT_FALSE(Files.DataFileNames[1].empty());
  }
};

TEST_F(SatelliteViewsTest, BoreholeTrackIsDrawnAndClosingUnticksTheItem) {
  OpenLine();
  // A vertical hole: x, y 0, z 0 .. -9 in the columns of the track file.
  const fs::path track = fixture_.root() / "HOLE.TXT";
  {
    // Binary mode keeps the written \r\n as it is on every platform; text mode on Windows would
    // turn it into \r\r\n.
    std::ofstream out(track, std::ios::binary);
    for (int i = 0; i < 10; ++i) {
      char line[100];
      // The empty string padded to 48 blanks puts x in columns 49-60, y in 61-72 and z in 73-82. A
      // changed width shifts the fields after it.
      std::snprintf(line, sizeof line, "%48s%12.3f%12.3f%10.3f\r\n", "", 0.0, 0.0, -double(i));
      out << line;
    }
  }
  TBoreholeLink* link = BoreholeLinkOf(*window_);
  ASSERT_NE(link, nullptr);
  Choose({track});
  link->Borehole1->trigger();
  ASSERT_TRUE(link->Borehole1->isChecked());
  TBoreholeForm* view = link->BoreholeForm;
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isVisible());
  EXPECT_EQ(view->windowTitle(), "borehole");
  const QImage& image = view->Image1->Picture;
  ASSERT_FALSE(image.isNull());
  // The plot leaves 5 pixels at the left, right and bottom and 20 at the top, and the 9 units of
  // depth fill the height between. Point 9 falls on y = height - 5 and point 0 on y = 20.
  const double hs = (image.width() - 10) / (view->X1 - view->X0), vs = (image.height() - 25) / 9.0;
  for (int i = 2; i <= 8; ++i) {
    // Point i is expected at i along the horizontal axis although x and y stay 0: the axis follows
    // the length of the track, and each step down is 1 long.
    const int x = int(std::lrint((i - view->X0) * hs)) + 5, y = image.height() - 5 - int(std::lrint((9 - i) * vs));
    // The horizontal scale comes from the view's own X0 and X1, so a point may fall outside the
    // picture, where QImage::pixel has no valid result.
    if (!image.rect().contains(x, y)) continue;
    // The mask drops the alpha byte that QImage::pixel returns on top of the colour; 0 is black.
    EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0u) << "point " << i;
  }
  EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2) & 0xFFFFFF, 0x00FFFFu);  // aqua ground

  // The pick save reaches the same view through its services.
  EXPECT_TRUE(CurrentPickSaveServices().BoreholeLineShown());
  view->close();
  // Events are run so that what the close has posted is done before the checks. The link's pointer
  // is null afterwards, so neither view nor image may be used from here on.
  QApplication::processEvents();
  EXPECT_FALSE(link->Borehole1->isChecked());
  EXPECT_GT(WindowSettings.BoreholeWindowWidth, 0);
  EXPECT_TRUE(link->BoreholeForm.isNull());

  // Cancelling the file choice leaves the item unticked.
  link->Borehole1->trigger();
  EXPECT_FALSE(link->Borehole1->isChecked());
}

TEST_F(SatelliteViewsTest, PickSaveShowsTrackAndReflectorsEachFromItsFirstPoint) {
  OpenLine();
  const fs::path track = fixture_.root() / "HOLE.TXT", result = fixture_.root() / "MIG.GNZ";
  {
    // Both streams live in this block and are closed at its end, so the files are complete on disk
    // before the view reads them.
    std::ofstream out(track, std::ios::binary);
    char line[100];
    for (int i = 0; i < 10; ++i) {
      std::snprintf(line, sizeof line, "%48s%12.3f%12.3f%10.3f\r\n", "", 0.0, 0.0, -double(i));
      out << line;
    }
    std::ofstream gnz(result, std::ios::binary);
    // Reflector 1 runs flat from 2 to 4 at depth 2, reflector 2 from 6 to 8 at depth 6. The probes
    // below take the midpoints 3 and 7, and (5, -4), the middle of a line that would wrongly join
    // (4, -2) to (6, -6).
    const double points[][3] = {{1, 2, -2}, {1, 4, -2}, {2, 6, -6}, {2, 8, -6}};  // code, position, z
    for (const auto& p : points) {
      // Code in columns 1-4, position in 25-32 and z in 57-66, with blanks between.
      std::snprintf(line, sizeof line, "%4d%20s%8.3f%24s%10.3f\r\n", int(p[0]), "", p[1], "", p[2]);
      gnz << line;
    }
  }
  // On this path no file is chosen in a dialog: the view takes both names from PickExport, so they
  // are set before ShowBoreholeView.
  PickExport.BoreholeFileName = track.string();
  PickExport.GNMigDataFileName = result.string();
  CurrentPickSaveServices().ShowBoreholeView();
  TBoreholeForm* view = BoreholeLinkOf(*window_)->BoreholeForm;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->BoreholeFromPickSave, 1);
  const QImage& image = view->Image1->Picture;
  const double hs = (image.width() - 10) / (view->X1 - view->X0), vs = (image.height() - 25) / 9.0;
  // Turns a position and a z from -9 to 0 into a pixel with the margins of the test above: z = -9
  // gives height - 5, z = 0 gives 20.
  const auto at = [&](double along, double z) {
    const int x = int(std::lrint((along - view->X0) * hs)) + 5, y = image.height() - 5 - int(std::lrint((z + 9) * vs));
    return image.pixel(x, y) & 0xFFFFFF;
  };
  // Halfway between points 4 and 5, so the connecting line is tested and not a point mark. Opened
  // from the menu item the track is black, here it is red.
  EXPECT_EQ(at(4.5, -4.5), 0xFF0000u);  // the track in red
  EXPECT_EQ(at(3, -2), 0u);             // reflector 1
  EXPECT_EQ(at(7, -6), 0u);             // reflector 2 from its own first point
  EXPECT_EQ(at(5, -4), 0x00FFFFu);      // no line from one reflector to the next
  CurrentPickSaveServices().CloseBoreholeView();
  QApplication::processEvents();
  EXPECT_TRUE(BoreholeLinkOf(*window_)->BoreholeForm.isNull());
}

TEST_F(SatelliteViewsTest, PickSaveChartsVelocityOverDepth) {
  OpenLine();
  // The buffers are filled from index 1, and the 3 passed below is the number of values.
  // TraceData4 holds the depths 1 to 3 that the last check compares.
  for (int i = 1; i <= 3; ++i) {
    TraceData3[size_t(i)] = 0.1f * float(i);
    TraceData4[size_t(i)] = float(i);
  }
  CurrentPickSaveServices().ShowVelocityDepthChart(3);
  TSingleChartForm& chart = SingleChartFormOf(*window_);
  EXPECT_TRUE(chart.isVisible());
  EXPECT_EQ(chart.ChartMode, TChartMode::SavePick);
  EXPECT_EQ(chart.ChartCaption(), "velocity depth");
  EXPECT_EQ(chart.XScaleCaption(), "velocity [m/s]");
  EXPECT_EQ(chart.YScaleCaption(), "depth [m]");
  // Depth grows downward: the deepest point lies lowest.
  EXPECT_GT(chart.PixelY(3), chart.PixelY(1));
}

TEST_F(SatelliteViewsTest, ChartEditingWritesBackEveryChangedTrace) {
  OpenLine();
  TSingleChartForm& chart = SingleChartFormOf(*window_);
  std::vector<std::pair<int32_t, double>> written;
  // Takes the place of the trace header table: each call is recorded in order with its trace
  // number, so the range and the direction can be checked.
  chart.WriteBack = [&](int32_t t, double v) { written.push_back({t, v}); };
  chart.show();
  chart.FormShow(TChartMode::TraceHeader);
  EXPECT_EQ(chart.windowTitle(), "view graph traceheader coordinate");
  EXPECT_TRUE(chart.CoordinatePanel->isVisible());
  chart.ShowSingleChart(std::vector<double>{0, 0, 0, 0, 0, 0}, 1.0, "rec.-z");
  chart.Interpolate->setChecked(true);
  // Interpolation takes two clicks. The first moves the group box on to index 1 to wait for the
  // end of the range; the second writes the range, sets the index back to 0 and unticks the
  // button.
  chart.ActualChartMouseDown(chart.PixelX(1.5), chart.PixelY(0));
  EXPECT_EQ(chart.InterpolateGroupBox->ItemIndex(), 1);
  chart.ActualChartMouseDown(chart.PixelX(4.5), chart.PixelY(0));
  EXPECT_EQ(chart.InterpolateGroupBox->ItemIndex(), 0);
  EXPECT_FALSE(chart.Interpolate->isChecked());
  ASSERT_EQ(written.size(), 4u);  // traces 2..5
  EXPECT_EQ(written.front().first, 2);
  EXPECT_EQ(written.back().first, 5);

  // Emptied so that the last check sees the writes of the smoothing alone. The window is the
  // factor plus one here, 10 giving 11, as 2 gives three values in the table test below.
  written.clear();
  chart.SmoothFactorValue->setValue(10);  // window 11 > 6 values: nothing
  chart.Smooth->click();
  EXPECT_TRUE(written.empty());
}

TEST_F(SatelliteViewsTest, LayerShowRefusesUnsupportedDisplaysAndMirrors) {
  OpenLine();
  struct Case {
    bool* flag;
    const char* message;
  };
  const Case cases[] = {{&Plot.PlotRotated90, "layer show not supported with Rotate90Degree display"},
                        {&Plot.PlotFlipYAxis, "layer show not supported with FlipYAxis display"},
                        {&Plot.PlotUseReductionVelocity, "layer show not supported with reduction velocity display"}};
  // One flag is set at a time and cleared again, so each message can come from its own flag only.
  // The refusal must also untick the button, or the next round's click would switch it off instead
  // of asking again.
  for (const Case& c : cases) {
    *c.flag = true;
    window_->SpeedLayerShow->click();
    EXPECT_TRUE(prompter_->sawText(c.message)) << c.message;
    EXPECT_FALSE(window_->SpeedLayerShow->isChecked());
    EXPECT_FALSE(window_->LayerShowPanel->isVisible());
    *c.flag = false;
  }

  const fs::path lineData = fixture_.root() / "LINEDATA";
  fs::create_directories(lineData);
  // The layer show is written by a script and not by the program, so a layout error shared by the
  // program's reader and writer would still show up.
  const ScriptResult made = RunTestScript("layer_show_layout.py", {"write", lineData.string()});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  window_->SpeedLayerShow->click();
  ASSERT_TRUE(window_->LayerShowPanel->isVisible());
  Choose({lineData / "NEW.LAY"});
  // The panel's buttons are found by object name. Renaming one makes findChild return null, and
  // the click then crashes instead of failing a check.
  window_->LayerShowPanel->findChild<QToolButton*>("LoadLayerShow")->click();
  EXPECT_EQ(LayerShow.LayerShowFileName, (lineData / "NEW.LAY").string());

  // Mirrored at 100: positions 0, 0.5 and 1 become 100, 99.5 and 99, in reverse order.
  prompter_->inputs = {"FLIPPED", "100"};
  // The two queued inputs are used in order: first the name of the new layer show, then the
  // position to mirror at.
  window_->LayerShowPanel->findChild<QToolButton*>("XFlipLayerShow")->click();
  EXPECT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/FLIPPED.LAY");
  const ScriptResult read = RunTestScript("layer_show_layout.py", {"read", (lineData / "FLIPPED.LAY").string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  const QJsonArray records = QJsonDocument::fromJson(QByteArray::fromStdString(read.output))["records"].toArray();
  ASSERT_EQ(records.size(), 3);
  EXPECT_DOUBLE_EQ(records[0].toObject()["position"].toDouble(), 99.0);
  EXPECT_DOUBLE_EQ(records[2].toObject()["position"].toDouble(), 100.0);

  // "export" writes the boundaries as ASCII/<name>.mod; cancelled, it writes nothing.
  fs::create_directories(fixture_.root() / "ASCII");
  // The answer is set up before the click, because the click does not return until the modal
  // window is closed. The suggested name is that of the current layer show without folder and
  // extension.
  AnswerNextModalWindowAs<TInputQueryForm>([](TInputQueryForm& query) {
    EXPECT_EQ(query.ExportLayerShowFileNameEdit->text(), "FLIPPED");
    query.ExportLayerShowFileNameEdit->setText("MODEL");
    query.ExportLayerShowStart->click();
  });
  window_->LayerShowPanel->findChild<QToolButton*>("ExportLayerShow")->click();
  EXPECT_TRUE(fs::exists(fixture_.root() / "ASCII" / "MODEL.mod"));
  AnswerNextModalWindowAs<TInputQueryForm>([](TInputQueryForm& query) {
    query.ExportLayerShowFileNameEdit->setText("NOTHING");
    query.ExportLayerShowCancel->click();
  });
  window_->LayerShowPanel->findChild<QToolButton*>("ExportLayerShow")->click();
  EXPECT_FALSE(fs::exists(fixture_.root() / "ASCII" / "NOTHING.mod"));
  EXPECT_FALSE(window_->LayerShowFillWithVelocities->isEnabled());
  window_->LayerShowFill->click();
  EXPECT_TRUE(window_->LayerShowFillWithVelocities->isEnabled());

  // The colour box: code 3's look set and written to a colour file the independent reader reads.
  window_->LayerShowPanel->findChild<QToolButton*>("LayerShowColor")->click();
  QWidget* box = window_->LayerShowPanel->findChild<QWidget*>("LayerShowColors");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  // The code is selected first, since the colour and thick-line controls act on the code shown in
  // this box.
  box->findChild<QSpinBox*>("LayerShowColorEdit")->setValue(3);
  // Replaces the colour dialog; returning true means the colour was accepted.
  window_->ChooseColor = [](QColor& c) {
    c = QColor(1, 2, 3);
    return true;
  };
  box->findChild<QToolButton*>("LayerShowColorA")->click();
  box->findChild<QCheckBox*>("LayerShowThickA")->click();
  // Red is in the lowest byte: (1, 2, 3) becomes 3 * 65536 + 2 * 256 + 1 = 0x030201.
  EXPECT_EQ(LayerCodes.LayerColors[3], 0x030201u);
  EXPECT_TRUE(LayerCodes.LayerThickLines[3]);
  const fs::path lco = fixture_.root() / "MINE.lco";
  Choose({lco});
  box->findChild<QToolButton*>("LayerShowColorSave")->click();
  const ScriptResult colors = RunTestScript("layer_show_layout.py", {"colors", lco.string()});
  ASSERT_EQ(colors.exitCode, 0) << colors.output;
  // The entries start with code 1, so code 3 is at index 2. Each entry holds the colour first and
  // the thick-line flag second.
  const QJsonArray entry = QJsonDocument::fromJson(QByteArray::fromStdString(colors.output))["entries"].toArray()[2].toArray();
  EXPECT_EQ(entry[0].toInt(), 0x030201);
  EXPECT_EQ(entry[1].toInt(), 1);

  // A name leaving the folder is refused; the shown show stays.
  prompter_->inputs = {"..\\OUT", "100"};
  window_->LayerShowPanel->findChild<QToolButton*>("XFlipLayerShow")->click();
  EXPECT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/FLIPPED.LAY");
}

TEST_F(SatelliteViewsTest, MultiOffsetStartWritesItsOwnResultAndShowsIt) {
  OpenLine();
  auto* panel = window_->findChild<TMultiOffsetPanel*>("PickPanel7", Qt::FindDirectChildrenOnly);
  ASSERT_NE(panel, nullptr);
  window_->SpeedPick->click();
  window_->PickMultiOffset->click();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->PickMultiOffsetMinVelocity->text().toStdString(), FormatGeneral(Plot.MediumVelocity, 7));
  // The line itself as the only common-offset profile.
  fs::copy_file(fixture_.rawData() / "LINE.DAT", fixture_.procData() / "LINE.01T");
  // The header goes along under the matching name, .PAR to .01R as .DAT to .01T; only the data
  // file is chosen in the dialog.
  fs::copy_file(fixture_.rawData() / "LINE.PAR", fixture_.procData() / "LINE.01R");
  Choose({fixture_.procData() / "LINE.01T"});
  panel->PickMultiOffsetFiles->click();
  ASSERT_EQ(panel->MultiOffsetFilesListBox->count(), 1);
  EXPECT_EQ(panel->MultiOffsetFilesListBox->item(0)->text(), "LINE.01T");
  // Two picks, the first with default values. PickCount is kept apart from the vector and has to
  // be set to the same number.
  Picks.PickList.Picks.assign(2, TPickRecord{});
  Picks.PickList.Picks[1].Distance = 3;
  Picks.PickList.Picks[1].TraceNumber = 4;
  Picks.PickCount = 2;
  const fs::path dummy = fixture_.root() / "DUMMY.DAT";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // start. It is read back below to show that the start leaves DUMMY.DAT alone and writes to
  // MULTIOFF.DAT.
  std::ofstream(dummy, std::ios::binary) << "binary scratch";
  // These limits fix the fallback velocity checked below: (0.05 + 0.15) / 2 = 0.1.
  panel->PickMultiOffsetMinVelocity->setText("0.05");
  panel->PickMultiOffsetMaxVelocity->setText("0.15");
  bool modal = false;
  // The start opens this form modally, so it has to be closed from here for the click to return.
  AnswerNextModalWindowAs<TAdditional2ColumDataForm>([&](TAdditional2ColumDataForm& form) {
    modal = true;
    form.close();
  });
  panel->PickMultiOffsetStart->click();
  EXPECT_TRUE(modal);
  EXPECT_TRUE(window_->add2columdata1->isChecked());
  EXPECT_EQ(TwoColumnData.TwoColumnDataFileName, (fixture_.root() / "MULTIOFF.DAT").string());
  std::ifstream in(fixture_.root() / "MULTIOFF.DAT");
  std::string a, b;
  EXPECT_TRUE(std::getline(in, a) && std::getline(in, b));
  // Nothing found on a silent profile: the default (min + max) / 2.
  EXPECT_FLOAT_EQ(Picks.PickList.Picks[0].Velocity, 0.1f);
  std::ifstream scratch(dummy, std::ios::binary);
  std::string kept;
  std::getline(scratch, kept);
  EXPECT_EQ(kept, "binary scratch");
  // A text that is no number stops the start.
  panel->PickMultiOffsetTShift->setText("x");
  // No answer is set up for a modal window this time, so the text has to be refused before the
  // form opens.
  panel->PickMultiOffsetStart->click();
  EXPECT_TRUE(prompter_->sawText("'x' is not a valid floating point value"));
}

class ChartFromTraceHeaderTableTest : public SatelliteViewsTest {
 protected:
  // Installs the real header editors, which the tests below need for the table and its links to
  // the chart and the 3D view.
  void InstallServices() override { InstallAnalysisHeaderEditors(true); }
  void TearDown() override {
    // The base class is torn down while the editors are still installed; they are removed last, so
    // that later tests start without them.
    SatelliteViewsTest::TearDown();
    InstallAnalysisHeaderEditors(false);
  }
};

TEST_F(ChartFromTraceHeaderTableTest, ViewGraphChartsTheColumnAndSmoothingWritesItBack) {
  OpenLine();
  window_->adjusttracegain1Click();  // the table beside the window
  TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm();
  ASSERT_NE(table, nullptr);
  // Rows count from 1: odd traces get 0 and even ones 3, a zigzag that each smoothing step changes
  // visibly.
  for (int32_t r = 1; r <= table->Grid().TraceCount(); ++r) table->Grid().At(r, kColRecZ) = r % 2 ? 0 : 3;
  TraceHeaderTable.TraceHeaderGridColumn = kColRecZ;
  table->SmoothShotCoordinates->setChecked(true);
  table->ViewGraph->setChecked(true);
  // setChecked sends no clicked signal, so the handler is called directly. The column has to be
  // chosen before, as the chart takes its values from it.
  table->ViewGraphClick();
  TSingleChartForm& chart = SingleChartFormOf(*window_);
  ASSERT_TRUE(chart.isVisible());
  EXPECT_EQ(chart.ChartMode, TChartMode::TraceHeader);
  ASSERT_EQ(chart.ViewedColumnValues.size(), 10u);
  chart.SmoothFactorValue->setValue(2);  // h = 1: running mean of three, ends kept
  chart.Smooth->click();
  EXPECT_DOUBLE_EQ(table->Grid().At(2, kColRecZ), (0 + 3 + 0) / 3.0);
  // Smoothing works in place from the first trace on: trace 2 is already 1, so trace 3 becomes 4 /
  // 3. With the old value 3 it would be 2.
  EXPECT_NEAR(table->Grid().At(3, kColRecZ), (1 + 0 + 3) / 3.0, 1e-11);  // the window holds trace 2 smoothed
  EXPECT_DOUBLE_EQ(table->Grid().At(3, kColShotZ), table->Grid().At(3, kColRecZ));  // "smooth shot coord."
  EXPECT_DOUBLE_EQ(table->Grid().At(1, kColRecZ), 0);
  chart.close();
  EXPECT_FALSE(table->ViewGraph->isChecked());
  // Queued before the item is clicked a second time, so that a question put by that click finds
  // its answer.
  prompter_->answers.push_back(PromptAnswer::No);
  window_->adjusttracegain1Click();
  QApplication::processEvents();
}

TEST_F(ChartFromTraceHeaderTableTest, ThreeDViewShowsTheSourcesAndReceiversAsPoints) {
  OpenLine();
  window_->adjusttracegain1Click();
  TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm();
  ASSERT_NE(table, nullptr);
  table->Borehole_3DView->setChecked(true);
  table->Borehole3DViewClick();
  TCube3DForm* view = Cube3DForm();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(CubeView.Cube3DPlotKind, 4);
  table->Borehole_3DView->setChecked(false);
  table->Borehole3DViewClick();
  // The view is gone as soon as the handler returns, without events being run as for the borehole
  // view, so the pointer view must not be used after this.
  EXPECT_EQ(Cube3DForm(), nullptr);
  prompter_->answers.push_back(PromptAnswer::No);
  window_->adjusttracegain1Click();
  QApplication::processEvents();
}

}  // namespace
