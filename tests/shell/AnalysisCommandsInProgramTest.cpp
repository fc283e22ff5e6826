// The 2D window as the program links it: its menu commands with the real
// step dialogs and trace-header table, the standard geometry of the CMP
// panel's geometry tab, and the layer-show panel's files and views.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/AboutBox.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/InputQueryForm.h"
#include "core/ProjectDirectoryDialog.h"
#include "display/ImageWindow.h"
#include "geometry/TraceHeaderTable.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderTableModel.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "state/DisplayTraceState.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/AnalysisState.h"
#include "state/CmpPanelState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceProcessingState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "ModalCloser.h"

namespace fs = std::filesystem;

namespace {

class AnalysisCommandsInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/<Name>.DAT: 1 unit samples from 0, traces 1 m apart from 0.
  fs::path WriteLine(const char* Name, int Traces, int Samples, const char* TimeDimension = "ns",
                     vtest::HeaderFiller Header = {}) {
    return WriteRawLine(project_, Name,
                        {.traces = Traces,
                         .samples = Samples,
                         .sample = [](int t, int s) { return float((t * 7 + s) % 11); },
                         .header = std::move(Header),
                         .timeDimension = TimeDimension});
  }
  // The 2D window opened from the main window, with Line in slot 1 when given.
  TDataAnalysis& Open(const fs::path& Line = {}) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    if (!Line.empty()) {
      chooser_->answers.push_back({Line.string()});
      Window().rohdata1->trigger();
      EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
    }
    return Window();
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  void Choose(const std::vector<fs::path>& Chosen) {
    std::vector<std::string> names;
    for (const fs::path& f : Chosen) names.push_back(f.string());
    chooser_->answers.push_back(names);
  }
};

// ------------------------------------------------------------ menu commands

// The Processing menu's items open their dialog with their group and close
// the other dialog; the trace dialog's items keep the flags they do not own.
TEST_F(AnalysisCommandsInProgramTest, ProcessingItemsOpenTheirDialogWithTheirGroup) {
  TDataAnalysis& w = Open(WriteLine("LINE", 20, 40));
  TOneDProcessing& filter = program_->FilterStepDialog();
  TTraceInterpolationProcessing& trace = program_->TraceStepDialog();
  using G = std::array<bool, 6>;
  struct Step {
    QAction* TDataAnalysis::*item;
    const char* caption;
    bool filterDialog;
    G oneD, traceGroups;
    TDialogStepGroup shown;
  };
  // Gain after trace interpolation leaves only group 3; trace interpolation
  // after gain leaves groups 1 and 3, and the dialog shows group 1.
  const Step steps[] = {
      {&TDataAnalysis::traceinterpolation1, "Trace Interpolation/Resorting", false, G{}, G{false, true},
       TDialogStepGroup::TraceInterpolation},
      {&TDataAnalysis::Gain1, "Gain", false, G{}, G{false, false, false, true}, TDialogStepGroup::Gain},
      {&TDataAnalysis::traceinterpolation1, "Trace Interpolation/Resorting", false, G{},
       G{false, true, false, true}, TDialogStepGroup::TraceInterpolation},
      {&TDataAnalysis::EditTraces, "Edit traces/traceranges", false, G{}, G{false, false, true, true},
       TDialogStepGroup::EditTraces},
      {&TDataAnalysis::Migration1, "Migration/time-depth conversion", true, G{false, false, false, false, false, true},
       G{false, false, true, true}, TDialogStepGroup::EditTraces},
      {&TDataAnalysis::StaticCorrectionmuting1, "StaticCorrection/muting", false,
       G{false, false, false, false, false, true}, G{false, false, false, false, true},
       TDialogStepGroup::StaticCorrection},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    (w.*s.item)->trigger();
    EXPECT_EQ(filter.isVisible(), s.filterDialog);
    EXPECT_EQ(trace.isVisible(), !s.filterDialog);
    // The filter dialog names its step group itself when it is activated.
    if (!s.filterDialog) EXPECT_EQ(trace.windowTitle().toStdString(), s.caption);
    else EXPECT_TRUE(filter.StepGroupBox[5]->isVisible());
    EXPECT_EQ(Analysis.OneDProcessingGroups, s.oneD);
    EXPECT_EQ(Analysis.TraceProcessingGroups, s.traceGroups);
    if (!s.filterDialog) EXPECT_EQ(TraceDialog.DialogStepGroup, s.shown);
    EXPECT_EQ(CurrentStep.CurStepName, "");
  }
  EXPECT_TRUE(prompter_->shown.empty());
}

// The f-k command with trace-header distances and a turned display on:
// only the distances go, with one message, and "fk filter" is chosen.
TEST_F(AnalysisCommandsInProgramTest, FkCommandSwitchesOffOnlyTheDistances) {
  TDataAnalysis& w = Open(WriteLine("LINE", 20, 40));
  Plot.UseTraceHeaderDistances = true;
  Plot.PlotRotated90 = true;
  prompter_->inputs = {"1", "20", "1", "40"};
  w.FKfilter1->trigger();
  ASSERT_FALSE(prompter_->shown.empty());
  EXPECT_EQ(prompter_->shown[0].text, "fk filter only available with plotoption TraceHeaderDistancies deactivated");
  for (size_t i = 1; i < prompter_->shown.size(); ++i)
    EXPECT_EQ(prompter_->shown[i].text.find("Rotate90Degree"), std::string::npos) << prompter_->shown[i].text;
  EXPECT_FALSE(Plot.UseTraceHeaderDistances);
  EXPECT_TRUE(Plot.PlotRotated90);
  TTraceInterpolationProcessing& trace = program_->TraceStepDialog();
  EXPECT_TRUE(trace.isVisible());
  EXPECT_EQ(TraceDialog.DialogStepGroup, TDialogStepGroup::FKFilter);
  EXPECT_EQ(CurrentStep.CurStepName, "fk filter");
  ASSERT_NE(trace.Button("fk filter"), nullptr);
  EXPECT_TRUE(trace.Button("fk filter")->isChecked());
}

// "Sequence Processing" with a step dialog open ticks its sequence box and
// shows the sequence window; with none open it shows that window alone.
// "1D-Filter" takes the wheel back from a running velocity adaptation.
TEST_F(AnalysisCommandsInProgramTest, SequenceProcessingAndTheOneDFilterOverTheAdaptation) {
  TDataAnalysis& w = Open(WriteLine("LINE", 20, 40));
  TOneDProcessing& filter = program_->FilterStepDialog();
  TTraceInterpolationProcessing& trace = program_->TraceStepDialog();

  w.SpeedVelAdaptation->click();
  ASSERT_TRUE(w.SpeedVelAdaptation->isChecked());
  w.VelocityAdaptationTrackBarActive->click();
  ASSERT_TRUE(w.VelocityAdaptationTrackBarActive->isChecked());
  w.N1DFilter1->trigger();
  EXPECT_TRUE(filter.isVisible());
  EXPECT_FALSE(w.VelocityAdaptationTrackBarActive->isChecked());

  w.Gain1->trigger();
  ASSERT_TRUE(trace.isVisible());
  EXPECT_FALSE(filter.isVisible());
  w.SequenceProcessing1->trigger();
  EXPECT_TRUE(trace.isVisible());
  EXPECT_TRUE(trace.SequenceProcessingCheck->isChecked());
  EXPECT_TRUE(program_->SequenceDialog().isVisible());

  trace.SequenceProcessingCheck->setChecked(false);
  trace.close();
  program_->SequenceDialog().close();
  Analysis.OneDProcessingGroups[2] = true;
  w.SequenceProcessing1->trigger();
  EXPECT_TRUE(program_->SequenceDialog().isVisible());
  EXPECT_FALSE(trace.isVisible());
  EXPECT_FALSE(filter.isVisible());
  EXPECT_EQ(Analysis.OneDProcessingGroups, (std::array<bool, 6>{}));
}

// The cursor items, and "adjust trace gain": no check mark without a line;
// with one, the trace gain is on, the amplitudes shown and the trace-header
// table stays on top without its file buttons; switched off it closes.
TEST_F(AnalysisCommandsInProgramTest, CursorItemsAndAdjustTraceGain) {
  TDataAnalysis& w = Open();
  w.LargeCross1->trigger();
  EXPECT_TRUE(w.Cross1->isChecked());
  EXPECT_TRUE(w.LargeCross1->isChecked());
  EXPECT_FALSE(w.Arrow1->isChecked());
  EXPECT_EQ(w.cursor().shape(), Qt::CrossCursor);
  w.Arrow1->trigger();
  EXPECT_FALSE(w.Cross1->isChecked());
  EXPECT_FALSE(w.LargeCross1->isChecked());
  EXPECT_TRUE(w.Arrow1->isChecked());
  EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

  w.adjusttracegain1->trigger();
  EXPECT_FALSE(w.adjusttracegain1->isChecked());
  EXPECT_EQ(TraceHeaderTabellaForm(), nullptr);

  chooser_->answers.push_back({WriteLine("LINE", 20, 40).string()});
  w.rohdata1->trigger();
  w.adjusttracegain1->trigger();
  ASSERT_TRUE(w.adjusttracegain1->isChecked());
  EXPECT_TRUE(Plot.PlotTraceGain);
  EXPECT_TRUE(w.ShowAmplitudes->isChecked());
  TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isVisible());
  EXPECT_TRUE(table->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  for (QPushButton* b : {table->ActualizeFileHeader, table->ActualizeFromFileheader, table->SaveOnAsciiFile})
    EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
  w.adjusttracegain1->trigger();
  EXPECT_FALSE(w.adjusttracegain1->isChecked());
  EXPECT_TRUE(TraceHeaderTabellaForm() == nullptr || !TraceHeaderTabellaForm()->isVisible());
}

// In the trace-gain mode a right press on a trace raises its gain by a tenth,
// a left press lowers it by a tenth; the open trace-header table shows that
// trace's row on top with the new gain, its other columns as they were.
TEST_F(AnalysisCommandsInProgramTest, TraceGainPressesChangeTheGainShownInTheTable) {
  TDataAnalysis& w = Open(WriteLine("LINE", 400, 40));
  w.adjusttracegain1->trigger();
  ASSERT_TRUE(w.adjusttracegain1->isChecked());
  TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm();
  ASSERT_NE(table, nullptr);
  ASSERT_GE(DisplayTrace.TraceGainFactors.size(), 6u);
  const QString distance = table->Model().index(5, 1).data().toString();
  int x = 0, y = 0;
  DataToImagePixel(x, y, 1, 5.0, 20.0);  // trace 6
  const auto press = [&](Qt::MouseButton Button) {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(x, y), w.Image[1]->mapToGlobal(QPointF(x, y)), Button, Button,
                     Qt::NoModifier);
    QApplication::sendEvent(w.Image[1], &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(x, y), w.Image[1]->mapToGlobal(QPointF(x, y)), Button,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.Image[1], &up);
  };
  const float before = DisplayTrace.TraceGainFactors[5];
  press(Qt::RightButton);
  EXPECT_FLOAT_EQ(DisplayTrace.TraceGainFactors[5], before * 1.1f);
  EXPECT_FLOAT_EQ(table->Model().index(5, kColGain).data().toFloat(), before * 1.1f);
  EXPECT_EQ(table->Model().index(5, 1).data().toString(), distance);
  press(Qt::LeftButton);
  EXPECT_FLOAT_EQ(DisplayTrace.TraceGainFactors[5], before * 1.1f * 0.9f);
  EXPECT_FLOAT_EQ(table->Model().index(5, kColGain).data().toFloat(), before * 1.1f * 0.9f);
  EXPECT_EQ(table->StringGrid1->rowAt(0), 5) << "the trace's row is the top row";
  EXPECT_FLOAT_EQ(DisplayTrace.TraceGainFactors[4], before) << "the trace beside it";
}

// "Edit FileHeader" without a line says so; "About" and "ProjectDir" open
// their dialogs modally; a font item takes the chosen font, and the text and
// number fonts recompute the axis space even when the choice is cancelled.
TEST_F(AnalysisCommandsInProgramTest, HeaderAboutProjectAndFontItems) {
  TDataAnalysis& w = Open();
  w.EditFileHeader1->trigger();
  EXPECT_TRUE(prompter_->sawText("no file loaded"));

  using Check = bool (*)(QWidget*);
  const std::pair<QAction* TDataAnalysis::*, Check> dialogs[] = {
      {&TDataAnalysis::About1, [](QWidget* m) { return dynamic_cast<TAboutBox*>(m) != nullptr; }},
      {&TDataAnalysis::ProjectDir1, [](QWidget* m) { return dynamic_cast<TProjectdirectory*>(m) != nullptr; }},
  };
  for (const auto& [item, isIt] : dialogs) {
    bool opened = false;
    AnswerNextModalWindow([&opened, isIt = isIt](QWidget* modal) {
      opened = isIt(modal);
      modal->close();
      return true;
    });
    (w.*item)->trigger();
    EXPECT_TRUE(opened) << (w.*item)->text().toStdString();
  }

  w.ChooseFont = [](QFont& font, QColor& color) {
    font.setPointSize(23);
    color = QColor(0, 0, 255);
    return true;
  };
  w.ReportFont1->trigger();
  EXPECT_EQ(ProgramFonts.ReportFont.Font.pointSize(), 23);
  EXPECT_EQ(ProgramFonts.ReportFont.Color, TColorValue(0xFF0000));
  w.ChooseFont = [](QFont&, QColor&) { return false; };
  Plot.AxisWidth = Plot.AxisHeight = -1;
  w.Numberfont1->trigger();
  EXPECT_GT(Plot.AxisWidth, 0);
  EXPECT_GT(Plot.AxisHeight, 0);
}

// "sum amplitudes for each trace" writes the mean absolute amplitude of each
// trace of line 1 into the ASCII folder, also with a second line shown; a
// cancelled or empty name writes nothing.
TEST_F(AnalysisCommandsInProgramTest, AmplitudeSumsDescribeLineOneUnderTheTypedName) {
  const auto wave = [](int t, int s) { return float(((t * 7 + s) % 11) - 5) * (t == 3 ? 0.f : 1.f); };
  const fs::path one = WriteRawLine(project_, "ONE", {.traces = 6, .samples = 10, .sample = wave,
                                                      .traceIncrement = 0.5f, .start = 2, .adjust = EndsOnX});
  const fs::path two = WriteRawLine(project_, "TWO", {.traces = 2, .samples = 3,
                                                      .sample = [](int, int) { return 100.f; }});
  TDataAnalysis& w = Open(one);
  chooser_->answers.push_back({two.string()});
  w.rohdata2->trigger();
  ASSERT_EQ(FromStoredName(Files.DataFileNames[2]), two);
  QAction* sums = SatellitesOf(w).sum1;
  ASSERT_EQ(sums->text(), "sum amplitudes for each trace");
  const fs::path ascii = project_.root() / "ASCII";
  fs::create_directories(ascii);

  prompter_->inputs = {""};
  sums->trigger();
  sums->trigger();  // cancelled: no input queued
  EXPECT_TRUE(fs::is_empty(ascii));

  prompter_->inputs = {"SUMS"};
  sums->trigger();
  ASSERT_EQ(prompter_->inputsAsked.size(), 3u);
  EXPECT_EQ(prompter_->inputsAsked.back().caption, "enter ASCII-filename for amplitude sums");
  EXPECT_EQ(prompter_->inputsAsked.back().prompt, "enter ASCII-filename");
  std::ifstream in(ascii / "SUMS.txt", std::ios::binary);
  ASSERT_TRUE(in) << "no amplitude sums written";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected;
  for (int t = 1; t <= 6; ++t) {
    double sum = 0;
    for (int s = 1; s <= 10; ++s) sum += std::fabs(wave(t, s));
    char line[64];
    std::snprintf(line, sizeof line, "% .14E % .14E\r\n", 2 + 0.5 * (t - 1), sum / 10);
    std::string l = line;
    // Four exponent digits.
    for (size_t e = l.find('E'); e != std::string::npos; e = l.find('E', e + 1)) l.insert(e + 2, "00");
    expected += l;
  }
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find(" 0.00000000000000E+0000\r\n"), std::string::npos) << "the all-zero trace";
  EXPECT_EQ(Profile.NumberOfTraces, 6) << "line 1 stays current";
}

// ------------------------------------------------------ standard geometry

class StandardGeometryInProgramTest : public AnalysisCommandsInProgramTest {
 protected:
  // Two shots of six channels along x, in CMP mode on the geometry tab.
  TCmpProcessingPanel& GeometryTab() {
    const fs::path line = WriteLine("LINE", 12, 16, "ns", [](int t, TTraceRecordWithSamples& h) {
      const int shot = (t - 1) / 6 + 1, channel = (t - 1) % 6 + 1;
      h.ShotX = 3.0 * (shot - 1);
      h.ReceiverX = h.ShotX + channel;
      h.CMPX = (h.ShotX + h.ReceiverX) / 2;
      h.FieldRecordNumber = shot;
    });
    TDataAnalysis& w = Open(line);
    w.SpeedCMPProcessing->click();
    TCmpProcessingPanel& panel = CmpProcessingPanelOf(w);
    panel.TabControl2->setCurrentIndex(1);
    prompter_->clear();
    return panel;
  }
  static void Type(QLineEdit* Edit, const char* Text) {
    Edit->setText(Text);
    emit Edit->textEdited(Edit->text());
  }
};

// A standard geometry saved and loaded again: the values, the line kind and
// the direction come back, and a fixed GPS line disables the left and right
// receivers and names the shot increment "offset smooth", as clicking them
// would, without the direction warning.
TEST_F(StandardGeometryInProgramTest, SavedGeometryLoadsWithItsKindAndDirection) {
  TCmpProcessingPanel& panel = GeometryTab();
  // CMP mode takes the layer show away, its menu item too.
  EXPECT_FALSE(Window().SpeedLayerShow->isEnabled());
  EXPECT_FALSE(Window().LayerShow1->isEnabled());
  Type(panel.StdChannelNrEdit, "6");
  Type(panel.StdShotStartEdit, "2.5");
  Type(panel.StdFirstRecEdit, "1");
  Type(panel.StdLastRecEdit, "6");
  panel.StdGeometryBox->Item(1)->click();
  panel.StdXOrYLineDirection->Item(4)->click();
  ASSERT_EQ(panel.StdShotIncLabel->text().toStdString(), "offset smooth");
  fs::create_directories(project_.root() / "ASCII");
  prompter_->inputs = {"FIXEDGPS"};
  panel.SaveStdGeometry->click();
  const fs::path file = project_.root() / "ASCII" / "FIXEDGPS.STD";
  ASSERT_TRUE(fs::exists(file));

  panel.StdGeometryBox->Item(0)->click();
  panel.StdXOrYLineDirection->Item(0)->click();
  Type(panel.StdShotStartEdit, "99");
  ASSERT_TRUE(panel.StdLeftRecEdit->isEnabled());
  ASSERT_EQ(panel.StdShotIncLabel->text().toStdString(), "shot increment");
  prompter_->clear();
  Choose({file});
  panel.LoadStandardGeometry->click();
  EXPECT_EQ(chooser_->asked.back().request.Filter, "standard geometry files (*.STD)|*.STD");
  EXPECT_EQ(panel.StdGeometryBox->ItemIndex(), 1);
  EXPECT_EQ(panel.StdXOrYLineDirection->ItemIndex(), 4);
  EXPECT_EQ(panel.StdShotStartEdit->text(), "2.5");
  EXPECT_EQ(panel.StdChannelNrEdit->text(), "6");
  EXPECT_FALSE(panel.StdLeftRecEdit->isEnabled());
  EXPECT_FALSE(panel.StdRightRecEdit->isEnabled());
  EXPECT_TRUE(panel.StdFirstRecEdit->isEnabled());
  EXPECT_EQ(panel.StdShotIncLabel->text().toStdString(), "offset smooth");
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
}

// The sketch in GPS mode: the receivers lie beyond the shot start, and the
// origin, outside the spread, is in the drawing, marked by a circle.
TEST_F(StandardGeometryInProgramTest, GpsSketchContainsTheMarkedOrigin) {
  TCmpProcessingPanel& panel = GeometryTab();
  panel.StdXOrYLineDirection->Item(4)->click();
  Type(panel.StdShotStartEdit, "10");
  Type(panel.StdShotOffsetEdit, "0");
  Type(panel.StdRecOffsetEdit, "2");
  Type(panel.StdFirstRecEdit, "1");
  Type(panel.StdLastRecEdit, "5");
  Type(panel.StdLeftRecEdit, "1");
  Type(panel.StdRightRecEdit, "5");
  CmpPanel.StdGpsOriginX = CmpPanel.StdGpsOriginY = 7;
  panel.ShowStandardGeometry->click();
  EXPECT_EQ(CmpPanel.StdGpsOriginX, 0);
  EXPECT_EQ(CmpPanel.StdGpsOriginY, 0);
  const QImage& s = panel.StandardGeometryImage->Picture;
  ASSERT_FALSE(s.isNull());
  // x 0..15 (receivers at 11 and 15), y 0..2.
  const double xs = (s.width() - 10) / 15.0, ys = (s.height() - 10) / 2.0;
  const auto at = [&](double x, double y, int dx = 0) {
    return s.pixel(int(std::lrint(x * xs)) + 5 + dx, int(std::lrint(y * ys)) + 5) & 0xFFFFFFu;
  };
  EXPECT_EQ(at(0, 0), 0xFFFFFFu) << "the origin's circle is white inside";
  EXPECT_EQ(at(0, 0, -3), 0x000000u) << "with a black outline";
  EXPECT_EQ(at(10, 0), 0x000000u);   // the shot
  EXPECT_EQ(at(11, 2), 0xFF0000u);   // first receiver
  EXPECT_EQ(at(15, 2), 0x00FF00u);   // last receiver
}

// --------------------------------------------------------------- layer show

class LayerShowInProgramTest : public AnalysisCommandsInProgramTest {
 protected:
  // A line, the layer show switched on, and LINEDATA with the fixture show
  // NEW.LAY and its copies A..E.LAY.
  TDataAnalysis& LayerShowOn(const char* TimeDimension = "ns") {
    TDataAnalysis& w = Open(WriteLine("LINE", 10, 100, TimeDimension));
    lineData_ = project_.root() / "LINEDATA";
    for (const fs::path& folder : {lineData_, project_.root() / "ASCII"}) fs::remove_all(folder);
    fs::create_directories(lineData_);
    fs::create_directories(project_.root() / "ASCII");
    const ScriptResult made = RunTestScript("layer_show_layout.py", {"write", lineData_.string()});
    EXPECT_EQ(made.exitCode, 0) << made.output;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      fs::copy_file(lineData_ / "NEW.LAY", lineData_ / (std::string(name) + ".LAY"));
      fs::copy_file(lineData_ / "NEW.COD", lineData_ / (std::string(name) + ".COD"));
    }
    w.SpeedLayerShow->click();
    EXPECT_TRUE(w.LayerShowPanel->isVisible());
    return w;
  }
  QToolButton* Button(const char* Name) const {
    QToolButton* b = Window().LayerShowPanel->findChild<QToolButton*>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return b;
  }
  // Loads Show as the current layer show.
  void Load(const fs::path& Show) {
    Choose({Show});
    Button("LoadLayerShow")->click();
    ASSERT_EQ(LayerShow.LayerShowFileName, Show.string());
  }
  // Answers the export query with Name, the raster box as given, and "start".
  static void AnswerExport(const char* Name, bool Raster) {
    AnswerNextModalWindowAs<TInputQueryForm>([Name, Raster](TInputQueryForm& query) {
      query.ExportLayerShowFileNameEdit->setText(Name);
      query.ExportLayerShowVorlenwFile->setChecked(Raster);
      query.ExportLayerShowXRasterEdit->setValue(8);
      query.ExportLayerShowYRasterEdit->setValue(20);
      query.ExportLayerShowStart->click();
    });
  }
  fs::path lineData_;
};

// "load" shows the chosen show in image 2; "x-flip" writes it mirrored at
// the distance entered and shows the mirror; the colour box's files keep
// the look of a code.
TEST_F(LayerShowInProgramTest, LoadMirrorAndColourFiles) {
  TDataAnalysis& w = LayerShowOn();
  w.Image[2]->Picture.fill(Qt::red);
  Load(lineData_ / "NEW.LAY");
  EXPECT_EQ(chooser_->asked.back().request.Filter, "layer show (*.LAY)|*.LAY");
  EXPECT_NE(w.Image[2]->Picture.pixel(w.Image[2]->Picture.width() / 2, w.Image[2]->Picture.height() / 2) & 0xFFFFFF,
            0xFF0000u) << "image 2 is drawn again";

  // The proposed distance is the line's length; 100 mirrors 0 to 100 and 1 to 99.
  prompter_->inputs = {"FLIPPED", "100"};
  Button("XFlipLayerShow")->click();
  EXPECT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/FLIPPED.LAY");
  const ScriptResult read = RunTestScript("layer_show_layout.py", {"read", (lineData_ / "FLIPPED.LAY").string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  const QJsonArray records = QJsonDocument::fromJson(QByteArray::fromStdString(read.output))["records"].toArray();
  ASSERT_EQ(records.size(), 3);
  EXPECT_DOUBLE_EQ(records[0].toObject()["position"].toDouble(), 99.0);
  EXPECT_DOUBLE_EQ(records[1].toObject()["position"].toDouble(), 99.5);
  EXPECT_DOUBLE_EQ(records[2].toObject()["position"].toDouble(), 100.0);
  // A cancelled distance mirrors nothing.
  prompter_->inputs = {"AGAIN"};
  Button("XFlipLayerShow")->click();
  EXPECT_FALSE(fs::exists(lineData_ / "AGAIN.LAY"));
  EXPECT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/FLIPPED.LAY");

  Button("LayerShowColor")->click();
  QWidget* box = w.LayerShowPanel->findChild<QWidget*>("LayerShowColors");
  ASSERT_TRUE(box != nullptr && box->isVisible());
  auto* code = box->findChild<QSpinBox*>("LayerShowColorEdit");
  auto* thick = box->findChild<QCheckBox*>("LayerShowThickA");
  code->setValue(7);
  w.ChooseColor = [](QColor& c) {
    c = QColor(10, 20, 30);
    return true;
  };
  box->findChild<QToolButton*>("LayerShowColorA")->click();
  if (!thick->isChecked()) thick->click();
  const fs::path colors = project_.root() / "MINE.LCO";
  Choose({colors});
  box->findChild<QToolButton*>("LayerShowColorSave")->click();
  EXPECT_EQ(chooser_->asked.back().request.Filter, "layershow colors(*.lco)|*.lco");
  ASSERT_TRUE(fs::exists(colors));
  LayerCodes.LayerColors[7] = 0;
  thick->click();
  ASSERT_FALSE(LayerCodes.LayerThickLines[7]);
  Choose({colors});
  box->findChild<QToolButton*>("LayerShowColorLoad")->click();
  EXPECT_EQ(LayerCodes.LayerColors[7], TColorValue(10 | 20 << 8 | 30 << 16));
  EXPECT_TRUE(LayerCodes.LayerThickLines[7]);
  EXPECT_TRUE(thick->isChecked()) << "the entry of the code is shown again";
}

// The menu item "&Layer-Show" switches the panel as the button does and
// follows the button; the panel's "dist.axis" and "grid", ticked at start,
// reach the drawing of the show in image 2.
TEST_F(LayerShowInProgramTest, MenuItemAndTheAxisBoxesOfThePanel) {
  TDataAnalysis& w = LayerShowOn();
  w.SpeedLayerShow->click();
  ASSERT_FALSE(w.LayerShowPanel->isVisible());
  EXPECT_FALSE(w.LayerShow1->isChecked());
  w.LayerShow1->trigger();
  EXPECT_TRUE(w.SpeedLayerShow->isChecked());
  EXPECT_TRUE(w.LayerShow1->isChecked());
  EXPECT_TRUE(w.LayerShowPanel->isVisible());
  EXPECT_EQ(Analysis.HelpContext, 14000);
  w.LayerShow1->trigger();
  EXPECT_FALSE(w.SpeedLayerShow->isChecked());
  EXPECT_FALSE(w.LayerShowPanel->isVisible());
  // Refused on a turned display: neither stays down.
  Plot.PlotRotated90 = true;
  w.LayerShow1->trigger();
  EXPECT_TRUE(prompter_->sawText("layer show not supported with Rotate90Degree display"));
  EXPECT_FALSE(w.SpeedLayerShow->isChecked());
  EXPECT_FALSE(w.LayerShow1->isChecked());
  Plot.PlotRotated90 = false;
  w.LayerShow1->trigger();
  ASSERT_TRUE(w.LayerShowPanel->isVisible());

  ASSERT_TRUE(w.LayerShowDistAxis->isChecked());
  ASSERT_TRUE(w.LayerShowGrid->isChecked());
  Load(lineData_ / "NEW.LAY");
  const auto drawn = [&] {
    const QImage& p = w.Image[2]->Picture;
    int count = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) count += (p.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return count;
  };
  const int both = drawn();
  for (QCheckBox* box : {w.LayerShowGrid, w.LayerShowDistAxis}) {
    SCOPED_TRACE(box->text().toStdString());
    box->click();
    w.SpeedButton6Click(TAnalysisSender::SpeedButton6);
    EXPECT_LT(drawn(), both);
    box->click();
    w.SpeedButton6Click(TAnalysisSender::SpeedButton6);
    EXPECT_EQ(drawn(), both);
  }
}

// "export": without the raster box only ASCII/<name>.mod is written and the
// modelling window is left alone; with it the model is filled into
// ROHDATA/<NAME>.DAT, whose velocities are in m/ns for a radar line and
// keep the unit the fill wrote for a line in ms; the line is drawn again
// with the amplitude it had.
TEST_F(LayerShowInProgramTest, ExportWritesTheModelAndItsRaster) {
  struct Case {
    const char* timeDimension;
    bool velocityProfile;
  } cases[] = {{"ns", true}, {"ms", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeDimension);
    // Each line in a program of its own.
    TearDown();
    SetUp();
    fs::remove(project_.rawData() / "RASTER.DAT");
    LayerShowOn(c.timeDimension);
    Load(lineData_ / "NEW.LAY");
    const TModellingForm* modelling = ModellingFormInstance();
    const bool modellingShown = modelling && modelling->isVisible();
    AnswerExport("PLAIN", false);
    Button("ExportLayerShow")->click();
    EXPECT_TRUE(fs::exists(project_.root() / "ASCII" / "PLAIN.mod"));
    EXPECT_EQ(ModellingFormInstance(), modelling);
    EXPECT_EQ(modelling && modelling->isVisible(), modellingShown);
    EXPECT_FALSE(fs::exists(project_.rawData() / "PLAIN.DAT"));

    // The line's amplitude as the user set it, which the fill's own scale must not replace.
    TDataAnalysis& w = Window();
    w.SpinButton1Down->click();
    const QString amplitude = w.PlotscaleEdit->text();
    const float plotScale = Plot.PlotScale;
    const std::string amplitudeUnit = Plot.AmplitudeUnit;
    ASSERT_NE(plotScale, 1.0f);

    AnswerExport("RASTER", true);
    Button("ExportLayerShow")->click();
    const fs::path raster = project_.rawData() / "RASTER.DAT";
    ASSERT_TRUE(fs::exists(raster));
    EXPECT_TRUE(ModellingFormInstance() == nullptr || !ModellingFormInstance()->isVisible());
    EXPECT_EQ(Profile.TimeDimension, c.timeDimension) << "the line's header is current again";
    EXPECT_EQ(w.PlotscaleEdit->text(), amplitude);
    EXPECT_EQ(Plot.PlotScale, plotScale);
    EXPECT_EQ(Plot.AmplitudeUnit, amplitudeUnit);
    EXPECT_EQ(Profile.NumberOfTraces, 10);
    Files.DataFileNames[8] = raster.string();
    ReadHeaderOfLineSlotFull(8);
    EXPECT_EQ(Profile.NumberOfTraces, 8);
    // The fill writes a depth profile either way.
    EXPECT_EQ(Profile.TimeDimension, Profile.DistanceDimension);
    EXPECT_EQ(Plot.AmplitudeUnit == "v [m/ns]", c.velocityProfile) << Plot.AmplitudeUnit;
    MakeLineCurrent(1);
  }
}

// "view 1.-4." with five shows chosen shows the first four by name, one per
// image; "2. line/lay" puts a second profile in slot 3 with its show in
// image 4, and a cancelled show brings it back to two lines.
TEST_F(LayerShowInProgramTest, UpToFourShowsAndASecondProfileWithItsShow) {
  TDataAnalysis& w = LayerShowOn();
  w.ImageInfo1->setChecked(true);
  Choose({lineData_ / "E.LAY", lineData_ / "C.LAY", lineData_ / "A.LAY", lineData_ / "D.LAY", lineData_ / "B.LAY"});
  QToolButton* four = Button("Load1To4LayerShows");
  four->click();
  EXPECT_TRUE(four->isChecked());
  EXPECT_EQ(Slots.ShownLineCount, 2);
  const char* expected[] = {"A.LAY", "B.LAY", "C.LAY", "D.LAY"};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(w.Image[n]->isVisible()) << n;
    EXPECT_EQ(fs::path(w.ImageInfo[n]->text().toStdString()).filename(), expected[n - 1]) << n;
  }

  const fs::path other = WriteLine("OTHER", 10, 100);
  MakeLineCurrent(1);
  QToolButton* second = Button("LoadSecLineAndLayerShow");
  Choose({other});
  Choose({lineData_ / "B.LAY"});
  second->click();
  EXPECT_FALSE(four->isChecked());
  EXPECT_TRUE(second->isChecked());
  EXPECT_EQ(FromStoredName(Files.DataFileNames[3]), other);
  EXPECT_TRUE(Files.DataFileNames[2].empty());
  EXPECT_EQ(LayerShow.SecondLayerShowFileName, (lineData_ / "B.LAY").string());
  EXPECT_EQ(Slots.ShownLineCount, 4);
  EXPECT_TRUE(w.Image[4]->isVisible());
  EXPECT_FALSE(Plot.PlotRotated90);

  second->click();
  EXPECT_EQ(Slots.ShownLineCount, 2);
  Choose({other});
  chooser_->answers.push_back({});
  second->click();
  EXPECT_FALSE(second->isChecked());
  EXPECT_EQ(Slots.ShownLineCount, 2);
}

}  // namespace
