// The 2D window as the program links it: what its images draw with the plot
// options, the drags its mouse tools serve with the step dialogs open, and
// what each start face shows of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/BoreholeView.h"
#include "analysis2d/CrossholePanel.h"
#include "analysis2d/DataAnalysisCmpTools.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/WiggleWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/PaletteEditor.h"
#include "display/Palettes.h"
#include "display/PlotOptionsDialog.h"
#include "display/ProfileImageFrame.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "picking/AutoPickForm.h"
#include "platform/RadioGroup.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "ModalCloser.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/CmpPanelState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 40, kSamples = 60;

class DataAnalysisInProgramTest : public ShellTest {
 protected:
  void Start(const char* Title = kFullTitle) {
    Startup.ApplicationTitle = Title;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
  }
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }

  // ROHDATA/LINE.DAT: 1 ns samples from 0, traces 1 m apart from 0; a line
  // with a geometry in its trace headers runs along x.
  fs::path WriteLine(vtest::SampleGenerator Sample, int Traces = kTraces, int Samples = kSamples,
                     vtest::HeaderFiller Geometry = {}) {
    project_.MakeCurrentProject();
    const bool geometry = bool(Geometry);
    return WriteRawLine(project_, "LINE",
                        {.traces = Traces,
                         .samples = Samples,
                         .sample = std::move(Sample),
                         .header = std::move(Geometry),
                         .adjust = [geometry] {
                           if (geometry) AxesAlongX();
                         }});
  }
  // The 2D window opened from the main window with Line in slot 1.
  TDataAnalysis& Open(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    EXPECT_FALSE(Files.DataFileNames[1].empty());
    return Window();
  }
  // Line in slots 1 and 2.
  TDataAnalysis& OpenInBothSlots(const fs::path& Line) {
    TDataAnalysis& w = Open(Line);
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({Line.string()});
    w.rohdata2->trigger();
    return w;
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }

  static QPoint PixelOf(double Distance, double Time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, Distance, Time);
    return {x, y};
  }

  std::unique_ptr<ProgramComposition> program_;
  vtest::ProfileFixture project_;
};

// Mouse input as the image box gets it, with the button held during the moves.
void Send(QWidget* w, QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Held) {
  QMouseEvent e(Type, QPointF(At), w->mapToGlobal(QPointF(At)), Button, Held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void Drag(QWidget* w, QPoint From, const std::vector<QPoint>& Through, Qt::MouseButton Button = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonPress, From, Button, Button);
  for (QPoint p : Through) Send(w, QEvent::MouseMove, p, Qt::NoButton, Button);
  Send(w, QEvent::MouseButtonRelease, Through.empty() ? From : Through.back(), Button, Qt::NoButton);
}

// Rows of the data area where two pictures differ.
std::set<int> DifferingRows(const QImage& a, const QImage& b) {
  std::set<int> rows;
  const QRect area(Slots.PlotMarginLeft, Slots.PlotMarginTop, a.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight,
                   a.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom);
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
        rows.insert(y);
        break;
      }
  return rows;
}

// Columns of the data area where two pictures differ.
std::set<int> DifferingColumns(const QImage& a, const QImage& b) {
  std::set<int> columns;
  for (int x = 0; x < a.width(); ++x)
    for (int y = Slots.PlotMarginTop; y < a.height() - Slots.PlotMarginBottom; ++y)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
        columns.insert(x);
        break;
      }
  return columns;
}

// A header whose full trace count (an int32 at byte 484) is negative is read
// with the older 16-bit count at byte 424, as a count of 0 is: the line opens
// with its traces, and the damage (no writer leaves a negative count) is told.
TEST_F(DataAnalysisInProgramTest, AHeaderWithANegativeTraceCountOpensWithTheOlderCount) {
  Start();
  const fs::path data = WriteLine([](int t, int s) { return float(t + s); }, 12, 16);
  const fs::path header = FromStoredName(HeaderFileNameFromDataName(data.string()));
  {
    std::fstream f(header, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(484);
    const char minusOne[4] = {'\xff', '\xff', '\xff', '\xff'};
    f.write(minusOne, 4);
  }
  Open(data);
  // Read as the 16-bit count has it, and the damage told once.
  std::vector<std::string> told;
  for (const auto& m : prompter_->shown) told.push_back(m.text);
  EXPECT_EQ(told, std::vector<std::string>{"number of traces -1 in parameterfile " + header.string() +
                                           " - 12 traces are read"});
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), data);
  EXPECT_EQ(Profile.NumberOfTraces, 12);
}

// The plot options' isolines, switched on or changed in the dialog opened from the 2D window, are drawn over the
// line's picture at the levels asked for as soon as the dialog is closed or "update" is pressed: a profile whose
// amplitude is its time has them as horizontal lines there.
TEST_F(DataAnalysisInProgramTest, IsolinesOfThePlotOptionsAreDrawnOverTheLine) {
  Start();
  // Sample s (from 1) lies at s - 1 ns: the amplitude is the time.
  TDataAnalysis& w = Open(WriteLine([](int, int sample) { return float(sample - 1); }));
  ASSERT_EQ(Plot.PlotMode, "Pointmode");
  const QImage before = w.Image[1]->Picture.copy();

  struct Step {
    const char* what;
    std::function<void()> change;
    bool close;  // else "update"
    std::vector<double> levels;
  };
  const std::vector<Step> steps = {
      {"show ticked, then Close",
       [] {
         PlotOptions->IsolinesIncrementEdit->setText("20");
         PlotOptions->IsolinesStartEdit->setText("10.5");
         PlotOptions->IsolinesEndEdit->setText("50.5");
         PlotOptions->ShowIsolines->click();
       },
       true, {10.5, 30.5, 50.5}},
      {"increment typed, then update", [] { PlotOptions->IsolinesIncrementEdit->setText("40"); }, false, {10.5, 50.5}},
      {"end value typed, then Close", [] { PlotOptions->IsolinesEndEdit->setText("30.5"); }, true, {10.5}},
      {"show unticked, then update", [] { PlotOptions->ShowIsolines->click(); }, false, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    w.Options1SpeedButton->click();
    ASSERT_NE(PlotOptions, nullptr);
    ASSERT_TRUE(PlotOptions->isVisible());
    step.change();
    (step.close ? PlotOptions->ClosePlotOptions : PlotOptions->Update)->click();
    EXPECT_EQ(Plot.ShowIsolines, !step.levels.empty());

    const QImage after = w.Image[1]->Picture.copy();
    const std::set<int> rows = DifferingRows(before, after);
    std::set<int> levelRows;
    for (double level : step.levels) levelRows.insert(PixelOf(20, level).y());
    for (int y : rows) {
      int nearest = 1 << 20;
      for (int l : levelRows) nearest = std::min(nearest, std::abs(y - l));
      EXPECT_LE(nearest, 2) << "row " << y << " lies on no level";
    }
    for (int l : levelRows) {
      bool near = false;
      for (int y : rows) near = near || std::abs(y - l) <= 2;
      EXPECT_TRUE(near) << "level row " << l << " has no line";
    }
    // The working copy keeps them: a cursor erased by it does not wipe them.
    EXPECT_EQ(DifferingRows(after, w.ImageWork[1]).size(), 0u);
  }
  PlotOptions->hide();
}

// The depth axis from a 1D model: with the model choice of the plot options
// cancelled, the plot asks for the model itself, and every numbered depth sits
// at the time the model reaches it, not where the medium velocity of the
// linear depth axis would put it (0.5 m at 10 ns). A depth that falls on a
// sample is ticked at that sample although the single-precision velocities
// give it a hair less: 0.1 m/ns as a running average, 0.08 m/ns as stored.
TEST_F(DataAnalysisInProgramTest, NonLinearDepthAxisAsksForItsModelAndTicksItsDepths) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int, int) { return 0.0f; }));
  auto writeModel = [&](const char* Name, const char* Velocity) {
    const std::string file = (project_.rawData() / Name).string();
    std::ofstream model(file, std::ios::binary);
    model << "constant\r\nMETER\r\n0 0\r\n0 " << Velocity << "\r\n100 " << Velocity << "\r\n";
    return file;
  };
  // The ticks on the right of the depth axis line, the long dark column right of the data area.
  auto depthTicks = [&] {
    const QImage picture = w.Image[1]->Picture.copy();
    const int top = PixelOf(20, 0).y(), bottom = PixelOf(20, 59).y();
    int axis = -1;
    for (int x = PixelOf(39, 0).x() + 1; x < picture.width() && axis < 0; ++x) {
      bool dark = true;
      for (int y = top + 2; y < bottom - 2 && dark; ++y) dark = qGray(picture.pixel(x, y)) < 128;
      if (dark) axis = x;
    }
    std::vector<int> ticks;
    if (axis < 0) return ticks;
    for (int y = top - 3; y <= bottom + 3; ++y)
      if (qGray(picture.pixel(axis + 2, y)) < 128 && (ticks.empty() || y > ticks.back() + 1)) ticks.push_back(y);
    return ticks;
  };
  const std::string slow = writeModel("M.VEL", "0.1"), slower = writeModel("M2.VEL", "0.08");
  Plot.MediumVelocity = 0.2f;
  Plot.PlotTickNumber = 1;
  Plot.PlotShowGrid = false;
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({});      // the plot options' own question: cancelled
  chooser->answers.push_back({slow});  // the plot's question
  w.Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  PlotOptions->Depthaxis->click();
  PlotOptions->NonLinearDepthAxis->click();
  EXPECT_TRUE(Plot.DepthAxisVelocityFile.empty());
  PlotOptions->ClosePlotOptions->click();
  EXPECT_EQ(chooser->asked.size(), 2u);
  EXPECT_EQ(Plot.DepthAxisVelocityFile, slow);

  // 0, 1 and 2 m, at 0, 20 and 40 ns (3 m lies at the last sample).
  std::vector<int> ticks = depthTicks();
  ASSERT_EQ(ticks.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ticks[k], PixelOf(20, 20 * k).y(), 2) << k << " m";

  // The other model, chosen in the plot options (a new model alone changes no
  // plot setting: the axis is switched off and on for the replot): 0, 1 and
  // 2 m at 0, 25 and 50 ns.
  chooser->answers.push_back({slower});
  w.Options1SpeedButton->click();
  PlotOptions->NonLinearDepthAxis->click();
  PlotOptions->NonLinearDepthAxis->click();
  EXPECT_EQ(Plot.DepthAxisVelocityFile, slower);
  PlotOptions->Depthaxis->click();
  PlotOptions->Depthaxis->click();
  PlotOptions->Update->click();
  ticks = depthTicks();
  ASSERT_EQ(ticks.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ticks[k], PixelOf(20, 25 * k).y(), 2) << k << " m";
  PlotOptions->hide();
}

// The plot options' "ChangeColor" mode from the 2D window: a press on the strip shows the pressed cell across the whole
// strip with a white outline while its colour is chosen; the chosen colour then fills the cell's entries.
TEST_F(DataAnalysisInProgramTest, ChangingAPaletteCellShowsTheCellWhileItsColourIsChosen) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float(sample - trace); }));
  w.Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  PlotOptions->ChangeColor->click();
  const int cell = 10;
  const QImage strip = PlotOptions->ColorsImage->pixmap().toImage();
  const float h = PaletteCellHeight(strip.height());
  const int middle = int(std::lround((cell - 0.5) * h)) + 3, bottom = int(std::lround(cell * h)) + 3;
  uint8_t r, g, b;
  DisplayColorTableColor(2 * cell, r, g, b);
  const QColor before(r, g, b);
  ASSERT_NE(strip.pixelColor(strip.width() - 5, middle), before) << "the right of the strip holds labels";

  QImage whileChoosing;
  const auto dialog = PlotOptions->ColorDialog1;
  PlotOptions->ColorDialog1 = [&](TColorValue& c) {
    whileChoosing = PlotOptions->ColorsImage->pixmap().toImage();
    c = 0x0000FF;  // red
    return true;
  };
  Send(PlotOptions->ColorsImage, QEvent::MouseButtonPress, QPoint(5, middle), Qt::LeftButton, Qt::LeftButton);
  PlotOptions->ColorDialog1 = dialog;

  ASSERT_FALSE(whileChoosing.isNull()) << "no colour dialog";
  EXPECT_EQ(whileChoosing.pixelColor(strip.width() - 5, middle), before);
  EXPECT_EQ(whileChoosing.pixelColor(strip.width() - 1, middle), QColor(Qt::white));
  EXPECT_EQ(whileChoosing.pixelColor(strip.width() - 5, bottom), QColor(Qt::white));
  DisplayColorTableColor(2 * cell, r, g, b);
  EXPECT_EQ(QColor(r, g, b), QColor(255, 0, 0));
  EXPECT_TRUE(Plot.PaletteEdited);
  const QImage after = PlotOptions->ColorsImage->pixmap().toImage();
  EXPECT_EQ(after.pixelColor(5, middle), QColor(255, 0, 0));
  EXPECT_EQ(after.pixelColor(strip.width() - 5, middle), strip.pixelColor(strip.width() - 5, middle))
      << "the strip is drawn again at its width";
  Plot.PaletteEdited = false;
  PlotOptions->hide();
}

// The plot options' "RemoveColor" mode from the 2D window: a press on the
// first or the last row a cell is shown in removes that cell (its two
// entries turn white), not its neighbour.
TEST_F(DataAnalysisInProgramTest, APressOnAPaletteCellRemovesThatCell) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float(sample - trace); }));
  w.Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  PlotOptions->RemoveColor->click();
  const auto colourOf = [](int entry) {
    uint8_t r, g, b;
    DisplayColorTableColor(entry, r, g, b);
    return QColor(r, g, b);
  };
  const QColor white(255, 255, 255);
  struct Row {
    int cell;
    bool lastRow;
  };
  for (const Row row : {Row{10, true}, Row{11, false}, Row{40, true}, Row{2, true}, Row{63, false}}) {
    SCOPED_TRACE(std::to_string(row.cell) + (row.lastRow ? ", its last row" : ", its first row"));
    // The rows down the strip's left that show the cell's colour, around its middle.
    const QImage strip = PlotOptions->ColorsImage->pixmap().toImage();
    const QColor colour = colourOf(2 * row.cell);
    ASSERT_NE(colour, white);
    int y = int(std::lround((row.cell - 0.5) * PaletteCellHeight(strip.height()))) + 3;
    ASSERT_EQ(strip.pixelColor(5, y), colour);
    const int step = row.lastRow ? 1 : -1;
    while (strip.pixelColor(5, y + step) == colour) y += step;
    const QColor before = colourOf(2 * row.cell - 2), after = colourOf(2 * row.cell + 2);
    Send(PlotOptions->ColorsImage, QEvent::MouseButtonPress, QPoint(5, y), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(colourOf(2 * row.cell), white) << "pressed at row " << y;
    EXPECT_EQ(colourOf(2 * row.cell - 1), white);
    EXPECT_EQ(colourOf(2 * row.cell - 2), before);
    EXPECT_EQ(colourOf(2 * row.cell + 2), after);
  }
  Plot.PaletteEdited = false;
  PlotOptions->hide();
}

// "move" of the trace dialog: a trace pressed, dragged down and let go is
// drawn at the dragged shift and handed to the dialog's table; pressed again,
// it starts from that shift. The 1D dialog's example trace follows a drag,
// and its background-removal window is the rectangle drawn.
TEST_F(DataAnalysisInProgramTest, StepDialogDragsMoveATraceAndChooseExampleTraces) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) {
    return sample == 10 ? 100.0f : float(std::sin(0.3 * (sample + trace)));
  }));
  {
    SCOPED_TRACE("move");
    w.EditTraces->trigger();
    TTraceInterpolationProcessing& d = program_->TraceStepDialog();
    ASSERT_TRUE(d.isVisible());
    QRadioButton* move = d.Button("move");
    ASSERT_NE(move, nullptr);
    move->click();
    ASSERT_EQ(CurrentStep.CurStepName, "move");
    const QImage clean = w.ImageWork[1].copy();
    QWidget* image = w.Image[1];
    const QPoint press = PixelOf(12, 20), moved = PixelOf(12, 28);
    Send(image, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Analysis.MoveTraceActive);
    EXPECT_EQ(OneDDialog.ExampleTraceNumber, 13);
    Send(image, QEvent::MouseMove, PixelOf(12, 24), Qt::NoButton, Qt::LeftButton);
    Send(image, QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(Analysis.MoveTraceShift, 8, 0.6);
    // The dragged trace is drawn about its own position only, its peak 8 ns later.
    const std::set<int> columns = DifferingColumns(clean, w.Image[1]->Picture);
    ASSERT_FALSE(columns.empty()) << "no trace drawn while dragging";
    EXPECT_LT(*columns.rbegin() - *columns.begin(), clean.width() / 4);
    Send(image, QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Analysis.MoveTraceActive || Analysis.MouseDragActive);
    ASSERT_EQ(EditValueTable.EditValueCount, 1);
    EXPECT_EQ(EditValueTable.EditValueTraceNumbers[1], 13);
    EXPECT_NEAR(EditValueTable.EditValues[1], 8, 0.6);

    // Picked up again it starts from its shift: 4 ns further make 12.
    Drag(image, PixelOf(12.2, 30), {PixelOf(12.2, 34)});
    ASSERT_EQ(EditValueTable.EditValueCount, 1);
    EXPECT_NEAR(EditValueTable.EditValues[1], 12, 0.6);
    d.close();
  }
  {
    SCOPED_TRACE("1D example trace");
    w.N2DFilter1->trigger();
    TOneDProcessing& d = program_->FilterStepDialog();
    ASSERT_TRUE(d.isVisible());
    d.Button("subtracting average")->click();
    Drag(w.Image[1], PixelOf(5, 20), {PixelOf(9, 20), PixelOf(30, 25)});
    EXPECT_EQ(OneDDialog.ExampleTraceNumber, 31);
    EXPECT_EQ(d.TraceNumberSpinEdit->value(), 31);
    EXPECT_FALSE(Analysis.ExampleTraceDragActive);
    // Let go, the trace no longer follows the mouse.
    Send(w.Image[1], QEvent::MouseMove, PixelOf(3, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(OneDDialog.ExampleTraceNumber, 31);

    d.Button("background removal")->click();
    ASSERT_EQ(CurrentStep.CurStepName, "background removal");
    Drag(w.Image[1], PixelOf(4, 10), {PixelOf(8, 15), PixelOf(20, 40)});
    EXPECT_FALSE(Analysis.MouseDragActive);
    EXPECT_EQ(OneDDialog.ExampleTraceNumber, 5);
    EXPECT_EQ(TraceDialog.ExampleTraceSecondNumber, 21);
    EXPECT_NEAR(CurrentStep.CurStepValue1, 10, 0.6);
    EXPECT_NEAR(CurrentStep.CurStepValue2, 40, 0.6);
    EXPECT_NEAR(CurrentStep.CurStepValue3, 4, 0.6);
    EXPECT_NEAR(CurrentStep.CurStepValue4, 20, 0.6);
    d.close();
  }
}

// A step's rectangle drawn on image 2, which shows a line half as long as
// line 1's (the background-removal window of the 1D dialog): it runs from
// the distance and time under the press to those under the release on
// image 2, and its traces are those distances' traces on line 1.
TEST_F(DataAnalysisInProgramTest, AStepRectangleOnImageTwoEndsWhereItIsLetGo) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int t, int s) { return float((t + 3 * s) % 11) - 5; }));
  const fs::path shorter = WriteRawLine(project_, "SHORTER",
                                        {.traces = kTraces / 2, .samples = kSamples, .sample = [](int t, int s) {
                                           return float((t * s) % 7) - 3;
                                         }});
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({shorter.string()});
    w.rohdata2->trigger();
  }
  w.VerticalSplit->click();
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  const auto pixelOn = [](int Slot, double Distance, double Time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, Slot, Distance, Time);
    return QPoint(x, y);
  };
  const QPoint press = pixelOn(2, 2, 10), release = pixelOn(2, 14, 40);
  ASSERT_NE(release.x(), pixelOn(1, 14, 40).x()) << "the images share their distances";
  w.N2DFilter1->trigger();
  TOneDProcessing& d = program_->FilterStepDialog();
  ASSERT_TRUE(d.isVisible());
  d.Button("background removal")->click();
  ASSERT_EQ(CurrentStep.CurStepName, "background removal");
  Drag(w.Image[2], press, {release});
  EXPECT_FALSE(Analysis.MouseDragActive);
  EXPECT_NEAR(CurrentStep.CurStepValue1, 10, 0.6);
  EXPECT_NEAR(CurrentStep.CurStepValue2, 40, 0.6);
  EXPECT_NEAR(CurrentStep.CurStepValue3, 2, 0.3);
  EXPECT_NEAR(CurrentStep.CurStepValue4, 14, 0.3);
  // Traces 1 m apart from 0: 2 m is trace 3, 14 m trace 15.
  EXPECT_EQ(OneDDialog.ExampleTraceNumber, 3);
  EXPECT_EQ(TraceDialog.ExampleTraceSecondNumber, 15);
  // Line 1 is the current profile again.
  EXPECT_EQ(Profile.NumberOfTraces, kTraces);
  d.close();
}

// The auto-pick area dragged beside the picks is drawn over them: the picks
// stay in sight while the area is chosen.
TEST_F(DataAnalysisInProgramTest, AutoPickAreaKeepsThePicksInSight) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float((trace + sample) % 7); }));
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  const QImage clean = w.Image[1]->Picture.copy();
  const std::vector<QPoint> picks{PixelOf(8, 40), PixelOf(12, 45)};
  for (QPoint p : picks) Drag(w.Image[1], p, {});
  ASSERT_EQ(Picks.PickCount, 2);
  // Pixels around a pick that the pick changed.
  const auto marked = [&clean](const QImage& Shown, QPoint At) {
    int n = 0;
    for (int y = At.y() - 4; y <= At.y() + 4; ++y)
      for (int x = At.x() - 4; x <= At.x() + 4; ++x)
        if (Shown.pixel(x, y) != clean.pixel(x, y)) ++n;
    return n;
  };
  for (QPoint p : picks) ASSERT_GT(marked(w.Image[1]->Picture, p), 0) << "no pick drawn";

  w.AutoPick->click();
  ASSERT_TRUE(AutoPickForm && AutoPickForm->isVisible());
  const QPoint from = PixelOf(20, 5), to = PixelOf(35, 25);
  Drag(w.Image[1], from, {PixelOf(25, 15), to});
  for (QPoint p : picks) EXPECT_GT(marked(w.Image[1]->Picture, p), 0) << "pick wiped by the area";
  EXPECT_NE(w.Image[1]->Picture.pixel(from), clean.pixel(from)) << "the area is not drawn";
  EXPECT_EQ(Picks.PickCount, 2);
}

// Closing the window closes the dialogs and views that serve it and releases its tools.
TEST_F(DataAnalysisInProgramTest, ClosingTheWindowClosesItsDialogsAndReleasesItsTools) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float((trace + sample) % 7); }));
  w.EditTraces->trigger();
  TAnalysisSatellites& satellites = SatellitesOf(w);
  satellites.WiggleWindow1->trigger();
  ASSERT_TRUE(program_->TraceStepDialog().isVisible());
  ASSERT_TRUE(satellites.WiggleWindowForm && satellites.WiggleWindowForm->isVisible());
  w.SpeedVelAdaptation->click();
  w.SpeedLayerShow->click();
  w.LayerShowFillWithVelocities->setChecked(true);
  w.AutoPick->setChecked(true);
  prompter_->clear();

  w.close();
  EXPECT_FALSE(program_->TraceStepDialog().isVisible());
  EXPECT_FALSE(satellites.WiggleWindowForm && satellites.WiggleWindowForm->isVisible());
  for (QToolButton* b : {w.SpeedPick, w.SpeedVelAdaptation, w.SpeedLayerShow, w.SpeedCMPProcessing, w.Speed3Comp})
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_FALSE(w.LayerShowFillWithVelocities->isChecked());
  EXPECT_FALSE(w.AutoPick->isChecked());
}

// The zoom commands have no effect with a fixed number of pixels per trace:
// the window offers them again at its next activation only when it is not fixed.
TEST_F(DataAnalysisInProgramTest, ActivationOffersTheZoomCommandsOnlyWithoutFixedPixelsPerTrace) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float((trace * sample) % 5); }));
  QWidget elsewhere;  // another window the user was in
  elsewhere.show();
  for (int item : {1, 0}) {
    SCOPED_TRACE(item);
    w.Options1SpeedButton->click();
    PlotOptions->PointmodeScale->Item(item)->click();
    PlotOptions->ClosePlotOptions->click();
    ASSERT_EQ(Plot.FixedPixelsPerTrace, item == 1);
    QApplication::setActiveWindow(&elsewhere);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(w.isActiveWindow());
    EXPECT_EQ(w.ManualZoom1->isEnabled(), item == 0);
    EXPECT_EQ(w.SmoothZoom1->isEnabled(), item == 0);
  }
}

// Settings changed elsewhere while the window was in the background reach it
// when it is activated again: the scroll size of the global settings gives
// the bars of the zoomed view their new ranges, and the layer-show colour box
// shows the colour and pens of its layer code as they now are.
TEST_F(DataAnalysisInProgramTest, ActivationTakesTheScrollSizeAndLayerColoursChangedElsewhere) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float((trace * sample) % 5); }));
  w.SpeedButton12->click();
  ASSERT_GT(Plot.PlotXScale, 1.0f);
  const int size = GlobalSettings.ScrollSizeSetting;
  EXPECT_EQ(w.HorScrollBar[1]->maximum(), RoundToInt(size * double(Plot.PlotXScale)));
  auto* code = w.findChild<QSpinBox*>("LayerShowColorEdit");
  auto* color = w.findChild<QToolButton*>("LayerShowColorA");
  auto* thick = w.findChild<QCheckBox*>("LayerShowThickA");
  ASSERT_TRUE(code && color && thick);
  code->setValue(7);
  ASSERT_FALSE(thick->isChecked());

  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  GlobalSettings.ScrollSizeSetting = size * 2;
  LayerCodes.LayerColors[7] = 0x0000FF;  // red
  LayerCodes.LayerThickLines[7] = true;
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(w.isActiveWindow());
  EXPECT_EQ(w.HorScrollBar[1]->maximum(), RoundToInt(2 * size * double(Plot.PlotXScale)));
  EXPECT_EQ(GlobalSettings.ScrollSize, 2 * size);
  EXPECT_TRUE(thick->isChecked());
  EXPECT_EQ(color->palette().color(QPalette::ButtonText), QColor(Qt::red));
}

// The layer show's depth picture in image 2 has a top margin of its own: the
// cursor there reads the depth from that margin.
TEST_F(DataAnalysisInProgramTest, CursorOverTheLayerShowReadsDepthFromItsOwnMargin) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float((trace + sample) % 7); }));
  w.SpeedLayerShow->click();
  ASSERT_TRUE(w.SpeedLayerShow->isChecked());
  // The depth picture as the layer-show drawing leaves it: 0.5 m per pixel below its margin.
  PlotSlotView& depth = Slots.View[2];
  depth.PlotOriginX = Slots.View[1].PlotOriginX;
  depth.PlotEndX = Slots.View[1].PlotEndX;
  depth.XUnitsPerPixel = Slots.View[1].XUnitsPerPixel;
  depth.PlotOriginY = 0;
  depth.PlotEndY = 100;
  depth.YUnitsPerPixel = 0.5f;
  LayerShow.SavedPlotMarginTop = Slots.PlotMarginTop + 30;
  Send(w.Image[2], QEvent::MouseMove, QPoint(Slots.PlotMarginLeft + 10, LayerShow.SavedPlotMarginTop + 40),
       Qt::NoButton, Qt::NoButton);
  const QString y = w.ShowCoordinates->item(1)->text();
  ASSERT_TRUE(y.startsWith("y: ")) << y.toStdString();
  EXPECT_DOUBLE_EQ(y.mid(3).trimmed().toDouble(), 20.0) << y.toStdString();
}

// The layer-show panel's legend edits show the legend settings when the layer
// show goes on and take each typed text that is a whole number.
TEST_F(DataAnalysisInProgramTest, LayerShowLegendEditsSetTheLegendSizeAndRows) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float((trace + sample) % 7); }));
  LayerCodes.LayerLegendSize = 20;
  LayerCodes.LayerLegendRows = 3;
  w.SpeedLayerShow->click();
  ASSERT_TRUE(w.SpeedLayerShow->isChecked());
  auto* size = w.findChild<QLineEdit*>("LegendSizeEdit");
  auto* rows = w.findChild<QLineEdit*>("LegendScaleNumberEdit");
  ASSERT_NE(size, nullptr);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(size->text(), "20");
  EXPECT_EQ(rows->text(), "3");
  EXPECT_EQ(size->toolTip(), "enter the max. size of each legend in characters");
  EXPECT_EQ(rows->toolTip(), "enter the number of rows the legend is subdivided into");
  struct Row {
    QLineEdit* Edit;
    const char* Typed;
    int32_t* Value;
    int32_t Expected;
    bool Refused;
  };
  for (const Row& r : {Row{size, "-", &LayerCodes.LayerLegendSize, 20, false},
                       Row{size, "-7", &LayerCodes.LayerLegendSize, -7, false},
                       Row{size, "12", &LayerCodes.LayerLegendSize, 12, false},
                       Row{size, "1x", &LayerCodes.LayerLegendSize, 1, true},
                       Row{rows, "5", &LayerCodes.LayerLegendRows, 5, false},
                       Row{rows, ",", &LayerCodes.LayerLegendRows, 5, false}}) {
    SCOPED_TRACE(r.Typed);
    ScopedScriptedPrompter prompter;
    r.Edit->clear();
    QTest::keyClicks(r.Edit, r.Typed);
    EXPECT_EQ(*r.Value, r.Expected);
    // No box while the keys are typed; a text that is no number is told
    // once, naming the edit, when Return takes it.
    EXPECT_TRUE(prompter->shown.empty());
    QTest::keyClick(r.Edit, Qt::Key_Return);
    ASSERT_EQ(prompter->shown.size(), r.Refused ? 1u : 0u);
    if (r.Refused) {
      EXPECT_EQ(prompter->shown[0].text.rfind("'" + std::string(r.Typed) + "' is not a valid", 0), 0u);
      EXPECT_EQ(prompter->shown[0].text.back(), ')') << prompter->shown[0].text;
    }
  }
}

// A resize of the active window re-places what floats over line 1 and resets
// the third read-out line to what the running tool shows there.
TEST_F(DataAnalysisInProgramTest, ResizeKeepsTheMarkerGridOnLineOneAndTheCodeReadout) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int trace, int sample) { return float((trace * sample) % 9); }));
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(w.isActiveWindow());
  QListWidgetItem* third = w.ShowDepthAmplitude->item(2);

  w.editcommentmarker1->trigger();
  ASSERT_TRUE(w.editcommentmarker1->isChecked());
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped);
    Plot.PlotFlipYAxis = flipped;
    w.resize(w.width() + 40, w.height() + 30);
    QApplication::processEvents();
    const QRect i1 = w.Image[1]->geometry();
    const int gw = i1.width() / 2, gh = i1.height() / 2;
    EXPECT_EQ(w.EditStringGrid1->geometry(), QRect(i1.x() + gw - 1, flipped ? i1.y() : i1.y() + gh - 1, gw, gh));
  }
  Plot.PlotFlipYAxis = false;
  w.editcommentmarker1->trigger();
  ASSERT_FALSE(w.editcommentmarker1->isChecked());

  for (bool picking : {true, false}) {
    SCOPED_TRACE(picking);
    if (w.SpeedPick->isChecked() != picking) w.SpeedPick->click();
    QApplication::processEvents();
    third->setText("stale");
    w.resize(w.width() - 20, w.height() - 10);
    QApplication::processEvents();
    EXPECT_EQ(third->text(), picking ? "code:" : "");
  }
}

// Scrolling line 1 of a vertical split without synchronised scrolling draws
// line 1 alone, unless a movie is being made: its frames come from complete
// plots, which draw line 2 as well.
TEST_F(DataAnalysisInProgramTest, ScrollingReplotsEveryLineWhileAMovieIsMade) {
  Start();
  const fs::path line = WriteLine([](int trace, int sample) { return float((trace + 3 * sample) % 11) - 5; });
  TDataAnalysis& w = OpenInBothSlots(line);
  ASSERT_EQ(Files.DataFileNames[2], Files.DataFileNames[1]);
  GlobalSettings.SynchronizeScrolling = 0;
  w.VerticalSplit->click();
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  for (int i = 0; i < 8; ++i) w.SpeedButton12->click();
  QScrollBar* bar = w.HorScrollBar[1];
  ASSERT_GT(bar->maximum(), bar->minimum() + 2);
  ScopedScriptedPrompter prompter;
  for (bool movie : {false, true}) {
    SCOPED_TRACE(movie);
    if (w.creatempegfile1->isChecked() != movie) w.creatempegfile1->trigger();
    ASSERT_EQ(w.creatempegfile1->isChecked(), movie);
    QImage& second = w.Image[2]->Picture;
    ASSERT_FALSE(second.isNull());
    second.fill(Qt::black);
    const double before = Slots.View[1].ScrollOffsetX;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_GT(Slots.View[1].ScrollOffsetX, before);
    const QImage& after = w.Image[2]->Picture;
    bool redrawn = false;
    for (int y = 0; y < after.height() && !redrawn; ++y)
      for (int x = 0; x < after.width() && !redrawn; ++x) redrawn = (after.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(redrawn, movie);
  }
}

// Two lines in one picture, each drawn with the settings its header stores:
// the legend beside the picture is the overlay's, in the overlay palette.
// A borehole view still ticked comes back with a plot of line 1.
TEST_F(DataAnalysisInProgramTest, PlotOfTheSecondLineAndTheBoreholeViewAfterAPlot) {
  Start();
  const fs::path line = WriteLine([](int trace, int sample) { return float((trace + 3 * sample) % 11) - 5; });
  TDataAnalysis& w = OpenInBothSlots(line);
  w.OverlaySplit->click();
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_FALSE(Plot.SplitVertical || Plot.SplitHorizontal);
  ASSERT_GE(Palettes.PaletteCount, 2);
  Plot.AnalysisPaletteNumber = Plot.ColorPaletteNumber = 1;
  Plot.OverlayPaletteNumber = 2;
  if (!w.ShowColorBars->isChecked()) w.ShowColorBars->trigger();
  ASSERT_TRUE(w.ShowColorBars->isChecked());
  const auto legendWith = [&w](int Item) {
    w.Options1SpeedButton->click();
    PlotOptions->LoadFromFileHeader->Item(Item)->click();
    PlotOptions->ClosePlotOptions->click();
    w.SpeedButton6->click();
    return w.ColorBarsImage->Picture.copy();
  };
  const QImage own = legendWith(0);
  const QImage overlays = legendWith(2);
  ASSERT_TRUE(Plot.LoadPlotSettingsAlways);
  ASSERT_EQ(Plot.PlotMode, "Pointmode");
  QImage expected(overlays.size(), overlays.format());
  const TColorPaletteRecord& p = Palettes.PaletteList[2];
  SetDisplayColorTable(p.Red, p.Green, p.Blue);
  DrawProfileColorLegend(expected, 1, true);
  const TColorPaletteRecord& back = Palettes.PaletteList[1];
  SetDisplayColorTable(back.Red, back.Green, back.Blue);
  EXPECT_TRUE(overlays != own);
  EXPECT_TRUE(overlays == expected) << "the legend is not the overlay's";
  EXPECT_EQ(Plot.ColorPaletteNumber, 1) << "line 1's palette is back after the overlay";

  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({line.string()});
    w.findChild<QAction*>("Borehole1")->trigger();
  }
  TBoreholeLink* borehole = BoreholeLinkOf(w);
  ASSERT_NE(borehole, nullptr);
  ASSERT_TRUE(borehole->BoreholeForm);
  borehole->BoreholeForm->hide();
  w.SpeedButton6->click();
  EXPECT_TRUE(borehole->BoreholeForm->isVisible());
  borehole->Borehole1->trigger();
  ASSERT_FALSE(borehole->Borehole1->isChecked());
  w.SpeedButton6->click();
  EXPECT_TRUE(!borehole->BoreholeForm || !borehole->BoreholeForm->isVisible());
}

// Over CMP ensembles the read-out names the ensemble of the trace under the
// cursor and its value on the second axis, not a distance.
TEST_F(DataAnalysisInProgramTest, CursorOverCmpEnsemblesReadsTheSortAndSecondAxisValues) {
  Start();
  // Two shots 3 m apart, six receivers 1..6 m beyond each: twelve midpoints, one trace each.
  TDataAnalysis& w = Open(WriteLine([](int t, int s) { return float(t * 100 + s); }, 12, 16,
                                    [](int t, TTraceRecordWithSamples& h) {
                                      const int shot = (t - 1) / 6 + 1, channel = (t - 1) % 6 + 1;
                                      h.ShotX = 3.0 * (shot - 1);
                                      h.ReceiverX = h.ShotX + channel;
                                      h.CMPX = (h.ShotX + h.ReceiverX) / 2;
                                      h.FieldRecordNumber = shot;
                                    }));
  ScopedScriptedPrompter prompter;
  w.SpeedCMPProcessing->click();
  TCmpProcessingPanel& panel = CmpProcessingPanelOf(w);
  panel.CMPSortingGroup->Item(0)->click();
  panel.ShowSecondAxis->Item(1)->click();
  panel.ShowCMP->click();
  ASSERT_TRUE(CmpPanel.CMPEnsemblesShown);
  MakeLineCurrent(1);
  // The third ensemble trace: CMP 3, from shot 1.
  const QPoint at = PixelOf(Profile.ProfileStart + 2 * Profile.TraceIncrement, 4);
  Send(w.Image[1], QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(w.ShowCoordinates->item(0)->text().toStdString(), "CMP: " + FormatFixed(3, 5, 0));
  EXPECT_EQ(w.ShowCoordinates->item(2)->text().toStdString(), "shot:" + FormatFixed(1, 5, 0));
  // Above the data area, on the ensemble axis, the read-out still follows.
  Send(w.Image[1], QEvent::MouseMove, QPoint(at.x(), Slots.PlotMarginTop / 2), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(w.ShowCoordinates->item(0)->text().toStdString(), "CMP: " + FormatFixed(3, 5, 0));
  EXPECT_TRUE(w.ShowCoordinates->item(1)->text().startsWith("y: -")) << w.ShowCoordinates->item(1)->text().toStdString();
}

bool MenuShown(QMenu* m) { return m->menuAction()->isVisible(); }

// What each reduced face hides of the 2D window and what it shows, reached
// through the start box of the crosshole face (its choice of face).
TEST_F(DataAnalysisInProgramTest, ReducedFacesHideWhatTheirFaceTableHides) {
  struct Row {
    int Choice;
    const char* Face;
  };
  for (const Row& r : {Row{1, "2D edition"}, Row{0, "crosshole"}}) {
    SCOPED_TRACE(r.Face);
    ResetProgramState();
    Dirs.ProgramDirectory = programDir().string();
    Dirs.SettingsDirectory = settingsDir().string();
    Start(kCrossholeTitle);
    TVorlenWin& main = program_->MainWindow();
    main.Tervala_2DLumox_Choice->SetItemIndex(r.Choice);
    main.Tervala_2DLumox_ChoiceClick();
    TDataAnalysis& w = Window();
    ASSERT_TRUE(w.isVisible());
    const bool lumox = r.Choice == 1;
    ASSERT_EQ(GlobalSettings.Lumox2DMode, lumox);
    EXPECT_FALSE(MenuShown(w.Processing1));
    EXPECT_FALSE(MenuShown(w.Analysis1));
    for (QWidget* c : std::initializer_list<QWidget*>{w.SpeedButton20, w.SpeedButton22, w.SpeedButton23,
                                                      w.LastPickStop, w.AutoStart, w.AutoStop,
                                                      w.CreateLayerVelocity})
      EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_FALSE(w.TraceHeaderDistancies1->isVisible());
    EXPECT_TRUE(w.findChild<QWidget*>("ExportLayerShow")->isHidden());
    EXPECT_TRUE(w.traceheaderaxis1->isVisible());
    EXPECT_TRUE(w.findChild<QAction*>("Borehole1")->isVisible()) << "shown again after the face";
    ASSERT_NE(w.add2columdata1, nullptr);
    EXPECT_EQ(w.add2columdata1->isVisible(), !lumox);
    EXPECT_EQ(w.findChild<QAction*>("profileline1")->isVisible(), lumox);
    EXPECT_EQ(w.findChild<QWidget*>("SpeedDistance")->isHidden(), !lumox);
    EXPECT_EQ(w.ProjectDir1->isVisible(), false) << "started from its own box";
    if (lumox) {
      EXPECT_EQ(w.SpeedButton14->toolTip(), "enter geometry and processing and menu");
      EXPECT_EQ(w.EditFileHeader1->text(), "Enter Geometry_Processing menu");
    } else {
      ASSERT_NE(w.Coredata1, nullptr);
      EXPECT_FALSE(w.Coredata1->isVisible());
      EXPECT_FALSE(w.EditTraceHeader->menuAction()->isVisible());
      EXPECT_FALSE(w.findChild<QAction*>("viewcameraimages1")->isVisible());
    }
    program_.reset();
  }
}

// In the 2D face and the crosshole face the main window stays under the 2D
// window: a resize, a move or a paint of the 2D window takes the main window
// to the 2D window's top-left corner. A crosshole run from the full face's
// menu leaves the launcher where it is.
TEST_F(DataAnalysisInProgramTest, ReducedFacesKeepTheMainWindowUnderThe2DWindow) {
  struct Row {
    const char* Face;
    bool Follows;
  };
  const fs::path folder = fs::current_path();
  for (const Row& r : {Row{kLumox2DTitle, true}, Row{kCrossholeTitle, true}, Row{kFullTitle, false}}) {
    SCOPED_TRACE(r.Face);
    ResetProgramState();
    Dirs.ProgramDirectory = programDir().string();
    Dirs.SettingsDirectory = settingsDir().string();
    Start(r.Face);
    TVorlenWin& main = program_->MainWindow();
    main.show();
    if (r.Face == std::string(kCrossholeTitle)) {
      main.Tervala_2DLumox_Choice->SetItemIndex(0);
      main.Tervala_2DLumox_ChoiceClick();
    } else if (r.Face == std::string(kFullTitle)) {
      // The start action of the full face asks for a project first.
      Startup.FirstActivationPending = false;
      main.tervalatesting1->trigger();
    }
    TDataAnalysis& w = Window();
    QTRY_VERIFY(w.isVisible());
    const QPoint home(0, 0);
    const auto followed = [&] { return main.pos() == w.pos(); };

    w.move(140, 70);
    QApplication::processEvents();
    main.move(home);
    w.resize(w.width() - 20, w.height() - 10);
    QApplication::processEvents();
    EXPECT_EQ(followed(), r.Follows) << "after a resize";
    EXPECT_EQ(main.pos() == home, !r.Follows);

    main.move(home);
    w.repaint();
    EXPECT_EQ(followed(), r.Follows) << "after a paint";

    w.move(60, 30);
    QApplication::processEvents();
    EXPECT_EQ(followed(), r.Follows) << "after a move";
    program_.reset();
    fs::current_path(folder);
  }
}

// The working-directory choice of the crosshole panel: shown with the kept
// choice in the face's own start, hidden in a run from the main window's menu,
// which works in the main window's project.
TEST_F(DataAnalysisInProgramTest, CrossholePanelOffersTheWorkingDirectoryOnlyInItsOwnStart) {
  struct Row {
    const char* Title;
    bool Shown;
  };
  for (const Row& r : {Row{kCrossholeTitle, true}, Row{kFullTitle, false}}) {
    SCOPED_TRACE(r.Title);
    ResetProgramState();
    Dirs.ProgramDirectory = programDir().string();
    Dirs.SettingsDirectory = settingsDir().string();
    Start(r.Title);
    WindowSettings.WorkingDirectoryChoice = 1;
    TVorlenWin& main = program_->MainWindow();
    if (r.Shown) {
      main.Tervala_2DLumox_Choice->SetItemIndex(0);
      main.Tervala_2DLumox_ChoiceClick();
    } else {
      main.tervalatesting1->trigger();
    }
    TDataAnalysis& w = Window();
    ASSERT_TRUE(w.isVisible());
    TCrossholePanel* panel = SatellitesOf(w).CrossholePanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->WorkingDirectory->isVisible(), r.Shown);
    if (r.Shown) EXPECT_EQ(panel->WorkingDirectory->ItemIndex(), 1);
    program_.reset();
  }
}

}  // namespace

// The pick and layer-show tools and the two-column data view cannot follow a
// mirrored distance axis, nor the view a turned picture: the next plot
// unticks those boxes of the plot options and draws the picture unmirrored.
TEST_F(DataAnalysisInProgramTest, ToolsOfTheWindowUntickThePictureTurnsTheyCannotFollow) {
  Start();
  // Amplitude rises along the line, so a mirrored picture differs.
  TDataAnalysis& w = Open(WriteLine([](int trace, int) { return float(trace); }));
  const fs::path columns = project_.root() / "ASCII" / "CURVE.TXT";
  fs::create_directories(columns.parent_path());
  std::ofstream(columns) << "0 1\n10 2\n20 3\n";

  struct Case {
    const char* what;
    std::function<void()> tool;  // none: the boxes stay as ticked
    bool rotate;                 // tick Rotate90Degree instead of FlipXAxis
  };
  const std::vector<Case> cases = {
      {"no tool", nullptr, false},
      {"pick tool down", [&] { w.SpeedPick->click(); }, false},
      {"two-column data view", [&] {
         w.SpeedPick->click();
         ScopedScriptedFileChooser chooser;
         chooser->answers.push_back({columns.string()});
         QString caption;
         CloseNextModalWindow(caption);
         w.add2columdata1->trigger();
         ASSERT_TRUE(w.add2columdata1->isChecked());
       }, false},
      {"two-column data view, turned picture", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tool) c.tool();
    w.Plot2->trigger();
    const QImage straight = w.Image[1]->Picture.copy();
    w.Options1SpeedButton->click();
    ASSERT_NE(PlotOptions, nullptr);
    QCheckBox* box = c.rotate ? PlotOptions->Rotate90Degree : PlotOptions->FlipXAxis;
    if (!box->isChecked()) box->click();
    ASSERT_TRUE(box->isChecked());
    PlotOptions->Update->click();
    const bool kept = !c.tool && !c.rotate;
    EXPECT_EQ(box->isChecked(), kept);
    EXPECT_EQ(c.rotate ? Plot.PlotRotated90 : Plot.FlipXAxis, kept);
    if (!c.rotate) EXPECT_EQ(w.Image[1]->Picture == straight, !kept);
    if (kept) {
      box->click();
      PlotOptions->Update->click();
    }
  }
  PlotOptions->hide();
}

// With traces normalised by the profile, the 2D window's picture divides every
// trace by ten times the profile's mean absolute amplitude, which the window
// works out before it plots; without the profile box each trace by its own
// largest value.
TEST_F(DataAnalysisInProgramTest, ProfileNormalizationDividesByTheProfileMean) {
  Start();
  // Trace t holds t everywhere: mean absolute amplitude (1 + ... + 40) / 40.
  TDataAnalysis& w = Open(WriteLine([](int trace, int) { return float(trace); }));
  const float mean = (kTraces + 1) / 2.0f;
  w.Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  PlotOptions->Tracenormalize->click();
  ASSERT_TRUE(PlotOptions->ProfileNormalize->isEnabled());
  PlotOptions->ProfileNormalize->click();
  w.Plot2->trigger();
  EXPECT_FLOAT_EQ(DisplayTrace.ProfileMeanAmplitudes[1], 10 * mean);
  EXPECT_FLOAT_EQ(DisplayTrace.DisplayNormalizationValue, 10 * mean);

  PlotOptions->ProfileNormalize->click();
  w.Plot2->trigger();
  // The last trace drawn is divided by its own value.
  EXPECT_GT(DisplayTrace.DisplayNormalizationValue, 0.0f);
  EXPECT_LE(DisplayTrace.DisplayNormalizationValue, float(kTraces));
  PlotOptions->hide();
}

// A velocity typed into the plot options reaches the 2D window's velocity
// adaptation and its hyperbola velocity edit when the options are applied.
TEST_F(DataAnalysisInProgramTest, PlotOptionsVelocityReachesTheAdaptation) {
  Start();
  TDataAnalysis& w = Open(WriteLine([](int, int sample) { return float(sample); }));
  ASSERT_NE(w.HypEdit1, nullptr);
  w.Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  PlotOptions->VelocityEdit->setText("0.08");
  PlotOptions->Update->click();
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.08f);
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.08f);
  EXPECT_EQ(w.HypEdit1->text(), "0.08");
  PlotOptions->hide();
}
