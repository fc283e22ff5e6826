// A layer show made from pick files and reported, from the 2D window's
// layer-show panel as a user runs them: the show's depths with and without
// closing the gaps of an upper layer, and the report listed in the window
// with its increment rounded to the show's steps; a velocity run waiting at
// a construction change ends however its window is closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModalCloser.h"
#include "PrintWindowAnswer.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "display/ColorValue.h"
#include "output/PrintTestSupport.h"
#include "picking/PickFiles.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/RadioGroup.h"
#include "platform/Text1252.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/WindowFitCheck.h"
#include "shell/WindowRegistry.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "support/ModalAnswers.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowForm.h"

namespace fs = std::filesystem;

namespace {

class LayerShowRunInProgramTest : public ProgramProjectTest {
 protected:
  // The 2D window with a line of 20 traces 0.5 m apart and the layer-show panel on.
  TDataAnalysis& Window() { return Window(WriteNanosecondLine("LINE", 20, 100, [](int, int) { return 0.0; })); }
  // The 2D window with Line and the layer-show panel on.
  TDataAnalysis& Window(const fs::path& line) {
    fs::create_directories(project_.root() / "ASCII");
    program_->MainWindow().N2Ddataanalysis1->trigger();
    TDataAnalysis& w = program_->DataAnalysisWindow();
    chooser_->answers.push_back({line.string()});
    w.rohdata1->trigger();
    w.LayerShow1->trigger();
    EXPECT_TRUE(w.LayerShowPanel->isVisible());
    return w;
  }
  // LINEDATA/<Name>.PCK: a boundary of layer Layer with its picks (position, time).
  std::string WritePicks(const std::string& Name, const std::string& Code, int Layer, float MeanVelocity,
                         const std::vector<std::pair<double, double>>& Picks) {
    fs::create_directories(project_.root() / "LINEDATA");
    TPickList list;
    list.Header.GlobalCode = Code;
    list.Header.LayerNumber = Layer;
    list.Header.MeanVelocity = MeanVelocity;
    list.Header.PickDistanceUnit = "METER";
    list.Header.PickTimeUnit = "ns";
    for (const auto& [x, t] : Picks) {
      TPickRecord r;
      r.Distance = x;
      r.Time = t;
      r.Amplitude = 1;
      list.Picks.push_back(r);
    }
    bool error = true;
    SavePickFile(int32_t(Picks.size()), list, error, Name);
    EXPECT_FALSE(error);
    return (project_.root() / "LINEDATA" / (Name + ".PCK")).string();
  }
  // The show NAME made in the layer-show window from Picks, START to END by INC.
  TLayerShowForm& CreateShow(TDataAnalysis& w, const std::vector<std::string>& Picks, const char* Start,
                             const char* End, const char* Inc, const char* Name) {
    w.CreateButton->click();
    TLayerShowForm* form = w.LayerShowForm;
    EXPECT_TRUE(form);
    chooser_->answers.push_back(Picks);
    form->PickFileChoice->click();
    form->StartPosEdit->setText(Start);
    form->EndPosEdit->setText(End);
    form->IncrementEdit->setText(Inc);
    form->FileNameEdit->setText(Name);
    form->StartButton->click();
    return *form;
  }
  // The window's list shows the file Name as every listing does, with its close button.
  static void ExpectListed(TLayerShowForm& Form, const std::string& Name, const std::vector<std::string>& File) {
    ASSERT_TRUE(Form.ListBox1->isVisibleTo(&Form));
    EXPECT_TRUE(Form.ExitListBox1->isVisibleTo(&Form));
    EXPECT_EQ(Form.ExitListBox1->text(), "close");
    ASSERT_EQ(Form.ListBox1->count(), int(File.size()) + 1);
    EXPECT_EQ(Form.ListBox1->item(0)->text().toStdString(), "output on file " + Name);
    for (size_t i = 0; i < File.size(); ++i)
      EXPECT_EQ(Form.ListBox1->item(int(i) + 1)->text().toStdString(), File[i]) << i;
  }
  static std::vector<std::string> Lines(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      out.push_back(Cp1252ToUtf8(l));
    }
    return out;
  }
};

// Layer 1 is not picked at 2 m. Layer 2 lies 60 ns deep everywhere; its
// depth integrates 0.1 m/ns down to layer 1 and 0.08 m/ns below it. Closing
// the gap carries layer 1's 20 ns across 2 m; without it 2 m has layer 2's
// velocity from the surface. A file of layer 0 adds nothing and is named.
TEST_F(LayerShowRunInProgramTest, CreateFromPicksIntegratesLayerVelocitiesAndClosesGaps) {
  TDataAnalysis& w = Window();
  const std::vector<std::string> picks = {
      WritePicks("TOP", "top", 1, 0.1f, {{0, 20}, {1, 20}, {3, 20}, {4, 20}}),
      WritePicks("BASE", "base", 2, 0.08f, {{0, 60}, {1, 60}, {2, 60}, {3, 60}, {4, 60}}),
      WritePicks("LOOSE", "loose", 0, 0.1f, {{2, 40}})};
  const struct {
    bool interpolate;
    const char* name;
    float depthAtTwo;
  } cases[] = {{true, "closed", 2.6f}, {false, "open", 2.4f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_->clear();
    w.CreateButton->click();
    TLayerShowForm* form = w.LayerShowForm;
    ASSERT_TRUE(form && form->isVisible());
    ASSERT_EQ(form->Task, TLayerShowTask::Create);
    chooser_->answers.push_back(picks);
    form->PickFileChoice->click();
    ASSERT_EQ(form->PickFilesListBox->count(), 3);
    form->VelocityChoice->Item(1)->click();
    if (form->InterpolateLayer->isChecked() != c.interpolate) form->InterpolateLayer->click();
    form->StartPosEdit->setText("0");
    form->EndPosEdit->setText("4");
    form->IncrementEdit->setText("1");
    form->FileNameEdit->setText(c.name);
    form->StartButton->click();

    const std::string show = Dirs.ProjectDirectory + "/LINEDATA/" + c.name + ".LAY";
    EXPECT_EQ(LayerShow.LayerShowFileName, show);
    EXPECT_TRUE(prompter_->sawText("picks without assignment to any layers found - these picks are not used"));
    TLayerCodeTable codes;
    LayerShowReader in;
    ASSERT_TRUE(in.Open(show, codes));
    EXPECT_EQ(in.Header().VelocityKind, 1);
    EXPECT_EQ(codes[1][2].Name, "base");
    ASSERT_EQ(in.RecordCount(), 5);
    for (int64_t n = 1; n <= 5; ++n) {
      TLayerShowRecord r;
      ASSERT_TRUE(in.Read(n, r));
      EXPECT_FLOAT_EQ(r.Position, float(n - 1));
      EXPECT_NEAR(r.Entry[1].Depth, n == 3 ? 0.0 : 1.0, 1e-5) << n;
      EXPECT_NEAR(r.Entry[2].Depth, n == 3 ? c.depthAtTwo : 2.6, 1e-5) << n;
    }
    form->CloseButton->click();
  }
}

// The choices switch the controls they need: the velocity file button for
// "velocity file" (the pick velocities leave it as it was), the reference
// pick file or the typed reference amplitude with its label.
TEST_F(LayerShowRunInProgramTest, ChoicesEnableTheControlsTheyNeed) {
  TDataAnalysis& w = Window();
  w.CreateButton->click();
  TLayerShowForm* form = w.LayerShowForm;
  ASSERT_TRUE(form);
  const struct {
    int choice;
    bool fileButton;
  } velocities[] = {{0, false}, {2, true}, {3, true}, {1, false}, {3, false}};
  for (const auto& c : velocities) {
    form->VelocityChoice->Item(c.choice)->click();
    EXPECT_EQ(form->VelocityFileChoice->isEnabled(), c.fileButton) << c.choice;
  }
  form->CloseButton->click();

  w.CreateLayerVelocity->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Velocity);
  auto* layout = qobject_cast<QFormLayout*>(form->ReferenceAmplitudeEdit->parentWidget()->layout());
  ASSERT_TRUE(layout);
  QWidget* label = layout->labelForField(form->ReferenceAmplitudeEdit);
  ASSERT_TRUE(label);
  for (int reference : {1, 0, 1}) {
    SCOPED_TRACE(reference);
    form->ReferenceChoice->Item(reference)->click();
    EXPECT_EQ(form->ReferenceFileChoice->isEnabled(), reference == 1);
    EXPECT_EQ(form->ReferenceAmplitudeEdit->isEnabled(), reference == 0);
    EXPECT_EQ(label->isEnabled(), reference == 0);
  }
  form->CloseButton->click();
}

// The report of the show steps in whole records: an increment of 2.4 m over
// a show of 1 m becomes 2 m in the window, and the report is listed there.
TEST_F(LayerShowRunInProgramTest, ReportIsListedWithTheIncrementRoundedToTheShowsSteps) {
  TDataAnalysis& w = Window();
  const std::vector<std::string> picks = {
      WritePicks("TOP", "top", 1, 0.1f, {{0, 20}, {1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 20}})};
  TLayerShowForm* form = &CreateShow(w, picks, "0", "5", "1", "show");
  ASSERT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/show.LAY");
  form->CloseButton->click();

  w.CreateLayerReport->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Report);
  EXPECT_EQ(form->ReportLayerEdit->text(), "1");
  EXPECT_FALSE(form->ListBox1->isVisibleTo(form));
  form->FileNameEdit->setText("layers");
  form->IncrementEdit->setText("2.4");
  form->AverageEdit->setText("1.6");
  form->StartButton->click();
  EXPECT_EQ(form->IncrementEdit->text(), "2");
  EXPECT_EQ(form->AverageEdit->text(), "2");

  const std::vector<std::string> report = Lines(project_.root() / "ASCII" / "LAYERS.REP");
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report[0].find("layer depths"), std::string::npos);
  ExpectListed(*form, Dirs.ProjectDirectory + "/ASCII/LAYERS.REP", report);
  form->ExitListBox1->click();
  EXPECT_FALSE(form->ListBox1->isVisibleTo(form));

  // A report to a printer port is printed, not listed.
  TPrinterCaps caps;
  caps.DotsPerInchX = caps.DotsPerInchY = 100;
  caps.HorzRes = 800, caps.VertRes = 1000;
  RecordingPrintDevice device(caps);
  PrintDevice* previous = SetPrintDevice(&device);
  form->FileNameEdit->setText("lpt1");
  form->StartButton->click();
  SetPrintDevice(previous);
  EXPECT_EQ(device.DocumentsEnded(), 1);
  EXPECT_FALSE(form->ListBox1->isVisibleTo(form));
  form->CloseButton->click();
}

// Each row of a report stands at its own position: its depth is the mean over
// the records around that position and its travel time the one there, from
// the first position through the last, whatever the increment.
TEST_F(LayerShowRunInProgramTest, ReportRowsStandAtTheirOwnPositions) {
  TDataAnalysis& w = Window(WriteNanosecondLine("LINE", 81, 100, [](int, int) { return 0.0; }));
  // Layer 1 lies 20 + x ns under position x (0 to 40 m); at 0.1 m/ns its depth is 1 + 0.05 x.
  std::vector<std::pair<double, double>> picks;
  for (int x = 0; x <= 40; ++x) picks.push_back({x, 20.0 + x});
  TLayerShowForm* form = &CreateShow(w, {WritePicks("TOP", "top", 1, 0.1f, picks)}, "0", "40", "1", "show");
  form->CloseButton->click();

  w.CreateLayerReport->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Report);
  if (!form->ReportTravelTimes->isChecked()) form->ReportTravelTimes->click();
  const struct {
    const char* increment;
    const char* average;
    int every, half;  // in records of 1 m
    bool checkAmplitudes;  // every pick has an amplitude: no row is held back
  } cases[] = {{"10", "1", 10, 0, false}, {"10", "3", 10, 1, false}, {"2", "1", 2, 0, false}, {"10", "1", 10, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.increment) + " / " + c.average + (c.checkAmplitudes ? " checked" : ""));
    if (form->CheckForAmplitudes->isChecked() != c.checkAmplitudes) form->CheckForAmplitudes->click();
    form->StartPosEdit->setText("0");
    form->EndPosEdit->setText("40");
    form->IncrementEdit->setText(c.increment);
    form->AverageEdit->setText(c.average);
    form->FileNameEdit->setText("rows");
    form->StartButton->click();
    form->ExitListBox1->click();

    // The rows: lines that start with a number (position, depth, travel time).
    std::vector<std::vector<double>> rows;
    for (const std::string& l : Lines(project_.root() / "ASCII" / "ROWS.REP")) {
      std::istringstream in(l);
      std::vector<double> v;
      for (double d; in >> d;) v.push_back(d);
      if (!v.empty()) rows.push_back(v);
    }
    ASSERT_EQ(rows.size(), size_t(40 / c.every + 1));
    for (size_t k = 0; k < rows.size(); ++k) {
      const int x = int(k) * c.every;
      double depth = 0;
      int count = 0;
      for (int p = std::max(0, x - c.half); p <= std::min(40, x + c.half); ++p) depth += 1 + 0.05 * p, ++count;
      SCOPED_TRACE(x);
      ASSERT_EQ(rows[k].size(), 3u);
      EXPECT_NEAR(rows[k][0], x, 1e-9);
      EXPECT_NEAR(rows[k][1], depth / count, 5e-4);
      EXPECT_NEAR(rows[k][2], 20 + x, 5e-4);
    }
  }
  form->CloseButton->click();
}

// The statistic summary of a report of spaced rows: the standard deviation of
// a layer's row thicknesses is taken about their mean. Layer 1 lies 0.387 m
// deep everywhere (no spread); layer 2 slopes from 1 m to 3 m below it.
TEST_F(LayerShowRunInProgramTest, StatisticSummaryTakesTheDeviationAboutTheMeanThickness) {
  TDataAnalysis& w = Window(WriteNanosecondLine("LINE", 81, 100, [](int, int) { return 0.0; }));
  // At 0.1 m/ns a depth d lies 20 d ns deep.
  std::vector<std::pair<double, double>> top, base;
  for (int x = 0; x <= 40; ++x) top.push_back({x, 20 * 0.387}), base.push_back({x, 20 * (1 + 0.05 * x)});
  TLayerShowForm* form =
      &CreateShow(w, {WritePicks("TOP", "top", 1, 0.1f, top), WritePicks("BASE", "base", 2, 0.1f, base)}, "0", "40",
                  "1", "show");
  form->CloseButton->click();

  w.CreateLayerReport->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Report);
  ASSERT_FALSE(form->ReportMarkerComments->isChecked());
  ASSERT_FALSE(form->ReportConstructionData->isChecked());
  if (!form->ReportStatisticSummary->isChecked()) form->ReportStatisticSummary->click();
  form->ReportLayerEdit->setText("1,2");
  form->StartPosEdit->setText("0");
  form->EndPosEdit->setText("40");
  form->IncrementEdit->setText("10");
  form->AverageEdit->setText("1");
  form->FileNameEdit->setText("stats");
  form->StartButton->click();
  form->ExitListBox1->click();

  // The rows at 0, 10, ..., 40 m: the thicknesses of each layer there.
  std::vector<double> thick[2];
  for (int x = 0; x <= 40; x += 10) thick[0].push_back(0.387), thick[1].push_back(1 + 0.05 * x - 0.387);
  const std::vector<std::string> report = Lines(project_.root() / "ASCII" / "STATS.REP");
  const auto captions = std::find_if(report.begin(), report.end(),
                                     [](const std::string& l) { return l.find("std.dev.") != std::string::npos &&
                                                                       l.find("av.thick.") != std::string::npos; });
  ASSERT_NE(captions, report.end());
  ASSERT_GE(report.end() - captions, 3);
  for (int layer = 0; layer < 2; ++layer) {
    SCOPED_TRACE(layer + 1);
    std::istringstream in(*(captions + 1 + layer));
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    ASSERT_EQ(v.size(), 7u) << *(captions + 1 + layer);
    double mean = 0, squares = 0;
    for (double t : thick[layer]) mean += t / double(thick[layer].size());
    for (double t : thick[layer]) squares += (t - mean) * (t - mean);
    EXPECT_NEAR(v[2], mean, 1e-3) << "av.thick.";
    EXPECT_NEAR(v[3], std::sqrt(squares / double(thick[layer].size() - 1)), 1e-3) << "std.dev.";
  }
  form->CloseButton->click();
}

// The report's "average:" typed key by key: a number on its way (1.5, 2.5)
// stays as typed, and so does a lone "-"; only an average above the
// increment (4) or below 0 is written back corrected.
TEST_F(LayerShowRunInProgramTest, TheAverageIsRewrittenOnlyWhenItIsCorrected) {
  TDataAnalysis& w = Window();
  const std::vector<std::string> picks = {WritePicks("TOP", "top", 1, 0.1f, {{0, 20}, {5, 20}})};
  TLayerShowForm* form = &CreateShow(w, picks, "0", "5", "1", "show");
  form->CloseButton->click();
  w.CreateLayerReport->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Report);
  const auto type = [](QLineEdit* Edit, const char* Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
  };
  type(form->IncrementEdit, "4");
  ASSERT_EQ(LayerShow.LayerShowIncrement, 4.0f);
  struct Row {
    const char* typed;
    const char* shown;
    float average;
  };
  for (const Row& r : {Row{"1.5", "1.5", 1.5f}, Row{"2.5", "2.5", 2.5f}, Row{"-", "-", 2.5f}, Row{"5", "4", 4.0f},
                       Row{"-3", "0", 0.0f}, Row{"3.75", "3.75", 3.75f}}) {
    SCOPED_TRACE(r.typed);
    type(form->AverageEdit, r.typed);
    EXPECT_EQ(form->AverageEdit->text().toStdString(), r.shown);
    EXPECT_EQ(LayerShow.LayerShowAverage, r.average);
  }
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  form->CloseButton->click();
}

// The layer velocities entered by hand: the velocity file written into the
// project's ASCII folder is listed in the window as the program lists every
// file it writes, under the name it was written to, with its close button.
TEST_F(LayerShowRunInProgramTest, LayerVelocityFileIsListedUnderItsName) {
  TDataAnalysis& w = Window();
  w.CreateLayerVelocity->click();
  TLayerShowForm* form = w.LayerShowForm;
  ASSERT_TRUE(form);
  ASSERT_EQ(form->Task, TLayerShowTask::Velocity);
  form->LayerShowColorEdit->setValue(1);
  form->LayerVelocity->Item(0)->click();
  form->LayerVelocityEdit->setText("0.1");
  form->StartPosEdit->setText("0");
  form->EndPosEdit->setText("9.5");
  form->IncrementEdit->setText("2");
  form->FileNameEdit->setText("vel");
  form->StartButton->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;

  const std::vector<std::string> file = Lines(project_.root() / "ASCII" / "vel.VLA");
  ASSERT_EQ(file.size(), 2u + 6u) << "two header lines and a row every 2 m from 0 to 9.5 m";
  EXPECT_EQ(file[0], "manually entered velocity file" + std::string(1111 - 30, ' '));
  EXPECT_EQ(file[1].substr(0, 17), "layer velocities ");
  char row[32];
  std::snprintf(row, sizeof row, "%10.2f %10.3f", 2.0, 0.1);
  EXPECT_EQ(file[3].substr(0, 21), row);

  ExpectListed(*form, Dirs.ProjectDirectory + "/ASCII/vel.VLA", file);
  form->ExitListBox1->click();
  EXPECT_FALSE(form->ListBox1->isVisibleTo(form));
  form->CloseButton->click();
}

// "load" with a show that cannot be read is refused once when chosen; the
// show loaded before stays and the next drawing says nothing.
TEST_F(LayerShowRunInProgramTest, AShowThatCannotBeReadLeavesTheShowLoadedBefore) {
  TDataAnalysis& w = Window();
  const std::vector<std::string> picks = {
      WritePicks("TOP", "top", 1, 0.1f, {{0, 20}, {1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 20}})};
  CreateShow(w, picks, "0", "5", "1", "show").CloseButton->click();
  const std::string shown = LayerShow.LayerShowFileName;
  ASSERT_EQ(shown, Dirs.ProjectDirectory + "/LINEDATA/show.LAY");
  const fs::path cut = project_.root() / "LINEDATA" / "CUT.LAY";
  std::ofstream(cut, std::ios::binary) << "short";
  auto* load = w.findChild<QToolButton*>("LoadLayerShow");
  ASSERT_NE(load, nullptr);
  for (const fs::path& file : {cut, project_.root() / "LINEDATA" / "NONE.LAY"}) {
    SCOPED_TRACE(file.filename().string());
    prompter_->clear();
    chooser_->answers.push_back({file.string()});
    load->click();
    EXPECT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(LayerShow.LayerShowFileName, shown);
    prompter_->clear();
    w.SpeedButton6->click();
    EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  }
}

// On a laptop screen the report's list and the velocity task with the
// calibration groups of a layer show whole at the size the window takes:
// neither the list nor "start" is reached by scrolling.
TEST_F(LayerShowRunInProgramTest, ReportListAndCalibrationGroupsShowWithoutScrolling) {
  TDataAnalysis& w = Window();
  const std::vector<std::string> picks = {
      WritePicks("TOP", "top", 1, 0.1f, {{0, 20}, {1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 20}}),
      WritePicks("BASE", "base", 2, 0.08f, {{0, 60}, {1, 60}, {2, 60}, {3, 60}, {4, 60}, {5, 60}})};
  TLayerShowForm* form = &CreateShow(w, picks, "0", "5", "1", "show");
  form->CloseButton->click();
  const auto seen = [&](const QWidget* c) {
    SettleProgramWindows();
    const QRect at(c->mapTo(form, QPoint(0, 0)), c->size());
    EXPECT_TRUE(c->isVisibleTo(form)) << c->objectName().toStdString();
    EXPECT_TRUE(form->rect().contains(at)) << c->objectName().toStdString() << " at " << at.x() << "," << at.y()
                                           << " " << at.width() << " x " << at.height() << " in "
                                           << form->width() << " x " << form->height();
    for (const std::string& f : WindowFitFindings(form)) ADD_FAILURE() << f;
  };

  w.CreateLayerVelocity->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Velocity);
  form->LayerShowColorEdit->setValue(2);
  form->LayerVelocity->Item(1)->click();
  for (const QWidget* c : std::initializer_list<const QWidget*>{
           form->CorrectSpreading, form->ReferenceAmplitudeEdit, form->PickFilesListBox1, form->EndPosEdit,
           form->IncrementEdit, form->LayerVelocityTakeOverAll, form->StartButton})
    seen(c);
  form->CloseButton->click();

  w.CreateLayerReport->click();
  ASSERT_EQ(form->Task, TLayerShowTask::Report);
  seen(form->StartButton);
  form->FileNameEdit->setText("layers");
  form->StartButton->click();
  ASSERT_GT(form->ListBox1->count(), 0);
  seen(form->ListBox1);
  seen(form->ExitListBox1);
  form->ExitListBox1->click();
  seen(form->StartButton);
  form->CloseButton->click();
}

// The printed profile carries the show's legend at each of the window's
// legend positions, "above image" too, which lies outside the printed panel:
// the label of layer 1 in its colour adds pixels of that colour to the page.
TEST_F(LayerShowRunInProgramTest, PrintedProfileCarriesTheLegendAtEachPosition) {
  TDataAnalysis& w = Window();
  const std::vector<std::string> picks = {WritePicks("TOP", "top", 1, 0.1f, {{0, 20}, {2, 20}, {4, 20}, {6, 20}})};
  CreateShow(w, picks, "0", "8", "2", "show").CloseButton->click();
  ASSERT_FALSE(LayerShow.LayerShowFileName.empty());

  ScopedScriptedPrinterDialog printerDialog;
  const QRgb legendColor = ColorValueToQColor(LayerCodes.LayerColors[1]).rgb();
  // Pixels of layer 1's colour on the page printed with the legend name given.
  const auto printed = [&](const QString& LegendName) {
    w.LegendNameEdit->setText(LegendName);
    RecordingPrintDevice device(vtest::A4At254());
    PrintDevice* previous = SetPrintDevice(&device);
    printerDialog->Answers = {true};
    PressPrintInNextPrintWindow();
    w.print1->trigger();
    SetPrintDevice(previous);
    int count = 0;
    if (device.Pages().size() != 1u) return -1;
    const QImage page = device.Pages()[0].convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) count += (page.pixel(x, y) & 0xFFFFFF) == (legendColor & 0xFFFFFF);
    return count;
  };
  for (int position = 0; position <= 2; ++position) {
    SCOPED_TRACE(w.LegendRadioGroup->Item(position)->text().toStdString());
    w.LegendRadioGroup->Item(position)->click();
    const int without = printed("");
    ASSERT_GE(without, 0) << "one page printed";
    EXPECT_GT(printed("layer "), without) << "the legend is printed";
  }
}

// A velocity run that stops at a construction change waits on its list with
// "okay" for new velocities. Closing the window instead, by the close box of
// its frame, by Escape or by its native window going, ends the wait as well:
// the run writes its file with the velocities as they stand, and the window
// opened next shows its controls, not the old list.
TEST_F(LayerShowRunInProgramTest, AVelocityRunWaitingAtAConstructionChangeEndsHoweverTheWindowCloses) {
  std::ofstream(project_.root() / "COMMENT.FIL", std::ios::binary) << "construction change 1\r\n";
  const auto marked = [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 3 ? 101 : 0; };
  TDataAnalysis& w = Window(WriteNanosecondLine("ROAD", 5, 100, [](int, int) { return 0.0; }, marked));
  for (CloseWay way : {CloseWay::FrameCloseBox, CloseWay::EscapeKey, CloseWay::NativeWindowGone}) {
    SCOPED_TRACE(CloseWayName(way));
    prompter_->clear();
    w.CreateLayerVelocity->click();
    TLayerShowForm* form = w.LayerShowForm;
    ASSERT_TRUE(form && form->isVisible());
    ASSERT_EQ(form->Task, TLayerShowTask::Velocity);
    EXPECT_TRUE(form->ControlPanel->isVisibleTo(form));
    EXPECT_FALSE(form->ListBox1->isVisibleTo(form));
    const std::string name = "road" + std::to_string(int(way));
    form->FileNameEdit->setText(QString::fromStdString(name));
    if (!form->UseConstructionChanges->isChecked()) form->UseConstructionChanges->click();
    form->LayerShowColorEdit->setValue(1);
    form->LayerVelocityEdit->setText("0.1");
    std::vector<QString> told;
    WhenWaitingForUser(
        [&] { return form->isVisible() && form->ListBox1->isVisibleTo(form) && form->ExitListBox1->text() == "okay"; },
        [&] {
          told.push_back(form->ListBox1->item(form->ListBox1->count() - 1)->text());
          CloseWindowAs(way, form);
        });
    EXPECT_TRUE(WaitsEnd([&] { form->StartButton->click(); }, [&] { form->ExitListBox1Click(); }));
    EXPECT_EQ(told, std::vector<QString>{"1. construction change found - please enter new velocities"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(fs::exists(project_.root() / "ASCII" / (name + ".VLA")));
    EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  }
}

}  // namespace
