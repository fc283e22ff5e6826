// The edit-value grid of the 2D processing step dialog as a user fills it:
// clicks and drags in the profile of the 2D window, the gain-curve view of
// "manual gain (y)", and the edit-value files written by "save" and read by
// "load".
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/HeaderRecord.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingControls.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"

namespace fs = std::filesystem;

namespace {

float Wave(int t, int s) { return float(500 * std::sin(0.5 * s + t)); }

struct DataPoint {
  double Distance, Time;
};

struct Row {
  int32_t Trace;
  float Value;
};

class EditValueGridInProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    line_ = WriteNanosecondLine("LINE", 20, 100, Wave);
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({line_.string()});
    Window().rohdata1->trigger();
    ASSERT_FALSE(Files.DataFileNames[1].empty());
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TTraceInterpolationProcessing& Dialog() const { return program_->TraceStepDialog(); }
  void Open(QAction* TDataAnalysis::*Menu, const std::string& Step) {
    (Window().*Menu)->trigger();
    ASSERT_TRUE(Dialog().isVisible());
    QRadioButton* b = Dialog().Button(Step);
    ASSERT_NE(b, nullptr) << Step;
    b->click();
    ASSERT_EQ(CurrentStep.CurStepName, Step);
  }

  // Mouse input on the profile image, as the image box gets it.
  void Send(QEvent::Type Type, DataPoint At, Qt::MouseButtons Held) {
    QWidget* image = Window().Image[1];
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, At.Distance, At.Time);
    const QPointF p(x, y);
    QMouseEvent e(Type, p, image->mapToGlobal(p), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held,
                  Qt::NoModifier);
    QApplication::sendEvent(image, &e);
  }
  void Drag(DataPoint From, DataPoint To) {
    Send(QEvent::MouseButtonPress, From, Qt::LeftButton);
    Send(QEvent::MouseMove, {(From.Distance + To.Distance) / 2, (From.Time + To.Time) / 2}, Qt::LeftButton);
    Send(QEvent::MouseMove, To, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, To, Qt::NoButton);
  }
  void Click(DataPoint At) { Drag(At, At); }

  std::string Cell(int Row, int Column) const {
    const QTableWidgetItem* item = Dialog().StringGrid1->item(Row, Column);
    return item ? item->text().toStdString() : std::string();
  }
  void TypeCell(int Row, int Column, const std::string& Text) {
    Dialog().StringGrid1->item(Row, Column)->setText(QString::fromStdString(Text));
  }
  static std::vector<Row> Rows() {
    std::vector<Row> rows;
    const EditValueTableState& t = EditValueTable;
    for (int32_t i = 1; i <= t.EditValueCount; ++i)
      rows.push_back({t.EditValueTraceNumbers[size_t(i)], t.EditValues[size_t(i)]});
    return rows;
  }
  // Messages other than the questions the test answers.
  void ExpectNoMessage() {
    for (const auto& m : prompter_->shown)
      if (m.kind != PromptKind::Question) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
  static std::string ReadText(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path line_;
};

// Each step that takes points from the profile: what a click (or a drag for
// trace ranges) adds to the grid and the table. Trace n lies at (n - 1) * 0.5 m;
// times come from pixels, so they hold to a nanosecond.
TEST_F(EditValueGridInProgramTest, ClicksInTheProfileFillTheGrid) {
  struct Gesture {
    DataPoint From, To;
  };
  struct Case {
    const char* step;
    QAction* TDataAnalysis::*menu;
    std::function<void(TTraceInterpolationProcessing&)> setup;
    std::vector<Gesture> gestures;
    std::vector<Row> rows;  // the table afterwards, in order
    bool positionInGrid;    // column 1 holds the clicked distance, not the trace
  };
  const auto none = [](TTraceInterpolationProcessing&) {};
  const Case cases[] = {
      // The clicked distance and time; a point left of the last one is sorted in.
      {"static correction", &TDataAnalysis::StaticCorrectionmuting1, none,
       {{{6.0, 50}, {6.0, 50}}, {{2.0, 30}, {2.0, 30}}}, {{5, 30}, {13, 50}}, true},
      {"muting", &TDataAnalysis::StaticCorrectionmuting1, none,
       {{{1.0, 20}, {1.0, 20}}, {{4.5, 70}, {4.5, 70}}}, {{3, 20}, {10, 70}}, true},
      // Its click is the corner of a rectangle that is let go where it began.
      {"correct for 2 layers", &TDataAnalysis::StaticCorrectionmuting1, none,
       {{{3.0, 40}, {3.0, 40}}}, {{7, 40}}, true},
      // The distance only; the factor keeps its default.
      {"manual gain (x)", &TDataAnalysis::Gain1, none, {{{2.5, 40}, {2.5, 40}}}, {{6, 1}}, true},
      // A range of traces dragged over: first and second trace.
      {"remove", &TDataAnalysis::EditTraces,
       [](TTraceInterpolationProcessing& d) { d.EditTraceRangesButton->click(); },
       {{{1.0, 20}, {3.0, 60}}}, {{3, 7}}, false},
      // Single traces: the trace twice.
      {"reverse polarity", &TDataAnalysis::EditTraces, none, {{{4.0, 20}, {4.0, 20}}}, {{9, 9}}, false},
      // The trace and the marker increment of the step.
      {"markerinterpol", &TDataAnalysis::traceinterpolation1,
       [](TTraceInterpolationProcessing& d) {
         d.FilterEdit[2]->selectAll();
         QTest::keyClicks(d.FilterEdit[2], "2.5");
       },
       {{{1.0, 10}, {1.0, 10}}, {{4.0, 10}, {4.0, 10}}}, {{3, 2.5f}, {9, 2.5f}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(c.menu, c.step);
    c.setup(Dialog());
    for (const Gesture& g : c.gestures) Drag(g.From, g.To);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Trace, c.rows[i].Trace) << i;
      EXPECT_NEAR(rows[i].Value, c.rows[i].Value, 1.0) << i;
      const int r = int(i) + 1;
      EXPECT_EQ(Cell(r, 0), std::to_string(r));
      double first = 0;
      ASSERT_TRUE(TryParseReal(Cell(r, 1), first)) << Cell(r, 1);
      if (c.positionInGrid)
        EXPECT_NEAR(first, 0.5 * (c.rows[i].Trace - 1), 0.25) << "the distance";
      else
        EXPECT_EQ(first, c.rows[i].Trace);
    }
    EXPECT_EQ(Cell(int(rows.size()) + 1, 1), "") << "the next row stays free";
  }
}

// The middle button hands the point over as the left one does, on the steps
// that take single points and on "edit traces"; the right button only
// refreshes the dialog.
TEST_F(EditValueGridInProgramTest, MiddleButtonHandsThePointOverAsTheLeftDoes) {
  struct Case {
    const char* step;
    QAction* TDataAnalysis::*menu;
    Row row;  // the table after the click
  };
  const Case cases[] = {
      {"static correction", &TDataAnalysis::StaticCorrectionmuting1, {13, 50}},
      {"muting", &TDataAnalysis::StaticCorrectionmuting1, {13, 50}},
      {"reverse polarity", &TDataAnalysis::EditTraces, {13, 13}},
  };
  const auto click = [&](Qt::MouseButton Button, DataPoint At) {
    QWidget* image = Window().Image[1];
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, At.Distance, At.Time);
    const QPointF p(x, y);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, p, image->mapToGlobal(p), Button, type == QEvent::MouseButtonPress ? Button : Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(c.menu, c.step);
    click(Qt::RightButton, {2.0, 30});
    ASSERT_TRUE(Rows().empty()) << "a right click takes no point";
    click(Qt::MiddleButton, {6.0, 50});
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Trace, c.row.Trace);
    EXPECT_NEAR(rows[0].Value, c.row.Value, 1.0);
    EXPECT_TRUE(Dialog().isVisible());
  }
}

// "Remove" takes the row of the trace nearest to the click; "move" takes the
// shift of a dragged trace and keeps one row per trace.
TEST_F(EditValueGridInProgramTest, ClicksRemoveTheNearestPointAndMoveReusesItsRow) {
  Open(&TDataAnalysis::StaticCorrectionmuting1, "static correction");
  for (DataPoint p : {DataPoint{1.0, 20}, DataPoint{3.0, 30}, DataPoint{7.0, 40}}) Click(p);
  ASSERT_EQ(Rows().size(), 3u);
  Dialog().RemoveMarker->click();
  Click({3.5, 90});  // trace 8: trace 7 is nearest
  std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Trace, 3);
  EXPECT_EQ(rows[1].Trace, 15);
  EXPECT_EQ(Cell(3, 1), "");

  Dialog().InsertMarker->click();
  Open(&TDataAnalysis::EditTraces, "move");
  Drag({2.0, 30}, {2.0, 45});
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Trace, 5);
  EXPECT_NEAR(rows[0].Value, 15, 1.5);
  Drag({2.0, 45}, {2.0, 50});
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u) << "the trace's row is reused";
  EXPECT_NEAR(rows[0].Value, 20, 1.5);
}

// The curve of "manual gain (y)" lies in a frame whose gain axis runs along
// the top and whose time axis, numbered, runs down the left side.
TEST_F(EditValueGridInProgramTest, GainCurveViewShowsGainAndTimeAxes) {
  Open(&TDataAnalysis::Gain1, "manual gain (y)");
  TTraceInterpolationProcessing& d = Dialog();
  ASSERT_TRUE(d.GainCurveView && d.GainCurveView->isVisible());
  TypeCell(1, 1, "0");
  TypeCell(1, 2, "0");
  TypeCell(2, 1, "99");
  TypeCell(2, 2, "60");
  d.ActualizeProfile->click();
  ASSERT_EQ(EditValueTable.EditValueCount, 2);
  const QImage image = d.GainCurveImage->Picture().convertToFormat(QImage::Format_RGB32);
  const auto dark = [&](QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  // Numbers of the time axis left of the frame, along its whole height.
  const int h = image.height();
  EXPECT_GT(dark(QRect(0, 60, 34, (h - 60) / 2)), 10) << "upper half";
  EXPECT_GT(dark(QRect(0, 60 + (h - 60) / 2, 34, (h - 60) / 2 - 1)), 10) << "lower half";
  // Numbers of the gain axis above the frame.
  EXPECT_GT(dark(QRect(45, 0, image.width() - 50, 34)), 10);
  // The curve from 0 dB at 0 ns to 60 dB at 99 ns: its middle lies on it.
  const int w = image.width() - 40;
  const QPoint mid(40 + int(std::lround(50.0 * w / 120)), 40 + (h - 40) / 2);
  EXPECT_GT(dark(QRect(mid - QPoint(3, 3), mid + QPoint(3, 3))), 0);
}

// "save" writes the grid as the step's edit-value file (reals in the
// 23-character scientific form, trace numbers bare, CR LF), and "load" reads
// it back into the grid of the step chosen afresh.
TEST_F(EditValueGridInProgramTest, EditValueFilesSavedAndLoadedBack) {
  struct Case {
    const char* step;
    QAction* TDataAnalysis::*menu;
    std::vector<std::pair<std::string, std::string>> cells;
    const char* file;
    const char* filter;  // of the load dialog
    std::string text;
    std::vector<int32_t> traces;  // numbers derived on loading
  };
  const Case cases[] = {
      {"muting", &TDataAnalysis::StaticCorrectionmuting1, {{"1.5", "20"}, {"3", "25.5"}}, "muting.007", "muting(muting.*)|muting.*",
       " 1.50000000000000E+0000  2.00000000000000E+0001\r\n 3.00000000000000E+0000  2.55000000000000E+0001\r\n",
       {4, 7}},
      {"remove", &TDataAnalysis::EditTraces, {{"3", "5"}, {"8", "9"}}, "remove.007", "remove(remove.*)|remove.*",
       "3  5.00000000000000E+0000\r\n8  9.00000000000000E+0000\r\n", {3, 8}},
      {"manual gain (y)", &TDataAnalysis::Gain1, {{"0", "-10"}, {"50", "20"}}, "ygain.007", "ygain(ygain.*)|ygain.*",
       " 0.00000000000000E+0000 -1.00000000000000E+0001\r\n 5.00000000000000E+0001  2.00000000000000E+0001\r\n",
       {1, 51}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(c.menu, c.step);
    for (size_t i = 0; i < c.cells.size(); ++i) {
      TypeCell(int(i) + 1, 1, c.cells[i].first);
      TypeCell(int(i) + 1, 2, c.cells[i].second);
    }
    prompter_->inputs.push_back("007");
    Dialog().SaveEditValues->click();
    EXPECT_EQ(ReadText(project_.root() / c.file), c.text);

    Open(c.menu, c.step);
    ASSERT_EQ(EditValueTable.EditValueCount, 0);
    chooser_->answers.push_back({(project_.root() / c.file).string()});
    Dialog().LoadEditValues->click();
    ASSERT_FALSE(chooser_->asked.empty());
    EXPECT_EQ(chooser_->asked.back().request.Filter, c.filter);
    EXPECT_EQ(FromStoredName(chooser_->asked.back().request.InitialFolder), project_.root());
    ASSERT_EQ(EditValueTable.EditValueCount, int32_t(c.cells.size()));
    for (size_t i = 0; i < c.cells.size(); ++i) {
      EXPECT_EQ(Cell(int(i) + 1, 1), c.cells[i].first);
      EXPECT_EQ(Cell(int(i) + 1, 2), c.cells[i].second);
      EXPECT_EQ(EditValueTable.EditValueTraceNumbers[i + 1], c.traces[i]);
    }
  }
  EXPECT_EQ(CurrentStep.CurStepParam1, 1) << "the step uses the stored curve";
  ExpectNoMessage();

  // A curve saved under another name and started: the output names the file
  // of its curve.
  TypeCell(1, 2, "6");
  prompter_->inputs.push_back("008");
  Dialog().SaveEditValues->click();
  Dialog().ProcessingLabelSpinEdit->setValue(1);
  Dialog().Start->click();
  ExpectNoMessage();
  Files.HeaderFileName = (project_.procData() / "LINE.01R").string();
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.ManualGainFileName, "YGAIN.008");

  // A file that holds no row, or none at all: one message, the rows stay, and
  // a start still names the curve they came from.
  const std::vector<std::pair<std::string, std::string>> rows = {{Cell(1, 1), Cell(1, 2)}, {Cell(2, 1), Cell(2, 2)}};
  const fs::path words = project_.root() / "ygain.009";
  std::ofstream(words, std::ios::binary) << "gain curve\r\nby hand\r\n";
  for (const fs::path& file : {words, project_.root() / "ygain.010"}) {
    SCOPED_TRACE(file.filename().string());
    prompter_->clear();
    chooser_->answers.push_back({file.string()});
    Dialog().LoadEditValues->click();
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, "error during reading file " + file.string());
    ASSERT_EQ(EditValueTable.EditValueCount, 2);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(Cell(int(i) + 1, 1), rows[i].first);
      EXPECT_EQ(Cell(int(i) + 1, 2), rows[i].second);
    }
  }
  prompter_->clear();
  Dialog().ProcessingLabelSpinEdit->setValue(2);
  Dialog().Start->click();
  ExpectNoMessage();
  Files.HeaderFileName = (project_.procData() / "LINE.02R").string();
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.ManualGainFileName, "YGAIN.008");
}

// The zone of "fk filter" on the spectrum the dialog shows: a click adds a
// vertex at the wavenumber and frequency clicked; the typed velocities of
// "velocity range" and "single velocity" make the fans, with a corner at the
// spectrum's outer trace where one edge of a side leaves it through its side;
// "Close" ends the zone mode with the input as the line again.
TEST_F(EditValueGridInProgramTest, FKZoneFromClicksAndTypedVelocities) {
  Open(&TDataAnalysis::FKfilter1, "fk filter");
  TTraceInterpolationProcessing& d = Dialog();
  d.GenerateSpectrum->click();
  ASSERT_TRUE(TraceDialog.FKSpectrumShown);
  ASSERT_EQ(d.FKSpectrumInput->ItemIndex(), 0) << "manual input";
  const ProfileState& p = Profile;
  const double x0 = p.ProfileStart, dx = p.TraceIncrement;
  const double kmax = std::max(std::abs(p.ProfileStart), p.ProfileEnd);
  const double fmax = double(int32_t(p.NumberOfSamples) - 1) * p.TimeIncrement + p.StartTime;
  const int32_t n = p.NumberOfTraces;
  ASSERT_GT(dx, 0);
  ASSERT_EQ(p.TimeDimension, "MHZ");
  const auto trace = [&](double k) { return std::clamp(int32_t(std::nearbyint((k - x0) / dx)) + 1, 1, n); };

  Click({kmax / 2, fmax / 4});
  std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Trace, trace(kmax / 2));
  EXPECT_NEAR(rows[0].Value, fmax / 4, fmax / 50);
  EXPECT_NEAR(EditValueTable.EditValuePositions[1], kmax / 2, 2 * dx);

  const auto clickItem = [](TOptionRadioGroup* Group, const char* Text) {
    for (QRadioButton* b : Group->findChildren<QRadioButton*>())
      if (b->text() == Text) return b->click();
    ADD_FAILURE() << "no item " << Text;
  };
  const auto type = [&](int Row, const char* Text) {
    d.FilterEdit[size_t(Row)]->selectAll();
    QTest::keyClicks(d.FilterEdit[size_t(Row)], Text);
  };
  const int32_t t0 = trace(0);
  const float f = float(fmax);
  // Velocities in m/ns against frequencies in MHz: k = f / (1000 v).
  const float slow = float(kmax * 0.1 * 1000);  // where an edge of 0.1 m/ns leaves through the side
  struct Case {
    const char* input;
    std::vector<std::pair<int, const char*>> typed;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      // 0 runs along the kx axis; -1 ends at fmax, so the side gets its corner.
      {"velocity range",
       {{1, "0"}, {2, "-1"}, {3, "1"}, {4, "1"}},
       {{t0, 0}, {1, 0}, {1, f}, {trace(-fmax / 1000), f}, {t0, 0},
        {t0, 0}, {trace(fmax / 1000), f}, {trace(fmax / 1000), f}, {t0, 0}}},
      // Fans from the kx = 0 axis to the lines of -0.1 and 0.1 m/ns, which
      // leave the spectrum through its sides.
      {"single velocity",
       {{4, "0.1"}},
       {{t0, 0}, {1, slow}, {1, f}, {t0, f}, {t0, 0}, {t0, 0}, {t0, f}, {n, f}, {n, slow}, {t0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    clickItem(d.FKSpectrumInput, c.input);
    for (const auto& [row, text] : c.typed) type(row, text);
    rows = Rows();
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Trace, c.rows[i].Trace) << i;
      EXPECT_NEAR(rows[i].Value, c.rows[i].Value, 1e-3 * fmax) << i;
      EXPECT_FLOAT_EQ(EditValueTable.EditValuePositions[i + 1], float(x0 + (rows[i].Trace - 1) * dx)) << i;
    }
    EXPECT_EQ(Cell(int(rows.size()), 1), FormatGeneral(EditValueTable.EditValuePositions[rows.size()], 10));
  }

  // The zone stays when the filter is chosen again on the spectrum ...
  const size_t zone = Rows().size();
  Open(&TDataAnalysis::FKfilter1, "fk filter");
  EXPECT_EQ(Rows().size(), zone);

  d.Exit->click();
  EXPECT_FALSE(TraceDialog.FKSpectrumShown);
  EXPECT_FALSE(TraceDialog.FKZoneDefined);
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), line_);
  // ... and goes once the dialog was closed.
  Open(&TDataAnalysis::FKfilter1, "fk filter");
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
}

// The example trace of the preview group: its number from the spin edit
// beside "nr." (held within the line), the time zoom, and the read-out of a
// trace image and of a spectrum image.
TEST_F(EditValueGridInProgramTest, ExampleTracePreviewFollowsItsControls) {
  Open(&TDataAnalysis::Gain1, "energy decay");
  TTraceInterpolationProcessing& d = Dialog();
  ASSERT_TRUE(d.TraceGroupBox->isVisible());
  EXPECT_TRUE(d.TraceNumberLabel1->isVisible());
  EXPECT_EQ(d.TraceNumberLabel1->text(), "nr.");
  EXPECT_EQ(d.TraceNumberLabel1->buddy(), d.TraceNumberSpinEdit1);
  EXPECT_EQ(d.TraceNumberLabel->text(), "trace number:");
  EXPECT_EQ(d.TraceNumberLabel->buddy(), d.TraceNumberSpinEdit);
  for (auto [label, edit] : {std::pair<QLabel*, QWidget*>{d.TraceNumberLabel, d.TraceNumberSpinEdit},
                             {d.TraceNumberLabel1, d.TraceNumberSpinEdit1}, {d.SkipTracesLabel, d.SkipTracesSpinEdit}})
    EXPECT_EQ(label->toolTip(), edit->toolTip()) << label->text().toStdString();

  struct Case {
    int typed, shown;
  };
  QImage first;
  for (const Case& c : {Case{1, 1}, Case{999, 20}, Case{0, 1}, Case{7, 7}}) {
    SCOPED_TRACE(c.typed);
    d.TraceNumberSpinEdit1->setValue(c.typed == 1 ? 2 : 1);
    d.TraceNumberSpinEdit1->setValue(c.typed);
    EXPECT_EQ(OneDDialog.ExampleTraceNumber, c.shown);
    const QImage now = d.Image5->Picture().copy();
    if (c.typed == 1) first = now;
    EXPECT_EQ(now == first, c.shown == 1) << "the trace drawn";
  }

  for (auto [clicks, zoom] : {std::pair{-5, 2.0f}, std::pair{10, 0.5f}}) {
    for (int i = 0; i < std::abs(clicks); ++i) d.UpDown2->Click(clicks > 0);
    EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], zoom);
    EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[2], zoom);
  }

  const auto readout = [&](QWidget* Image) {
    const QPointF at(Image->width() / 2, Image->height() / 2);
    QMouseEvent e(QEvent::MouseMove, at, Image->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Image, &e);
    return std::make_pair(d.ShowCoordinates1->item(0)->text().toStdString(),
                          d.ShowCoordinates1->item(1)->text().toStdString());
  };
  const auto [traceX, traceY] = readout(d.Image5);
  EXPECT_TRUE(traceY.size() > 3 && traceY.substr(traceY.size() - 3) == " ns") << traceY;
  EXPECT_EQ(traceX.find(' '), std::string::npos) << traceX;
  ASSERT_TRUE(d.Image7->isVisible());
  const auto [spectrumX, spectrumY] = readout(d.Image7);
  const std::string unit = " " + Profile.FrequencyUnit;
  ASSERT_FALSE(Profile.FrequencyUnit.empty());
  EXPECT_TRUE(spectrumX.size() > unit.size() && spectrumX.substr(spectrumX.size() - unit.size()) == unit) << spectrumX;
  EXPECT_EQ(spectrumY.find(' '), std::string::npos) << spectrumY;
}

// "split file" started from the dialog: the split points typed into the grid
// (one of them twice) with "first trace marker" and "last trace marker"
// ticked give three parts under the base name asked for, numbered from 0001
// in PROCDATA; each carries the step in its history.
TEST_F(EditValueGridInProgramTest, SplitFileAtTheGridsTraces) {
  const fs::path split = WriteNanosecondLine("SPLIT", 20, 4, [](int t, int s) { return float(100 * t + s); });
  chooser_->answers.push_back({split.string()});
  Window().rohdata1->trigger();
  Open(&TDataAnalysis::traceinterpolation1, "split file");
  TTraceInterpolationProcessing& d = Dialog();
  TypeCell(1, 1, "12");
  TypeCell(2, 1, "5");
  TypeCell(3, 1, "12");
  ASSERT_TRUE(d.FirstTraceMarker->isVisible());
  ASSERT_FALSE(d.FirstTraceMarker->isChecked() || d.LastTraceMarker->isChecked());
  d.FirstTraceMarker->click();
  d.LastTraceMarker->click();
  prompter_->inputs.push_back("part");
  d.Start->click();
  ExpectNoMessage();
  const std::vector<std::pair<int, int>> parts = {{1, 4}, {5, 11}, {12, 20}};
  for (size_t k = 0; k < parts.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const ptest::Output out = ptest::ReadOutput((project_.procData() / ("part000" + std::to_string(k + 1) + ".00t")).string());
    const auto [first, last] = parts[k];
    ASSERT_EQ(out.data.size(), size_t(last - first + 1));
    EXPECT_EQ(out.traces, last - first + 1);
    EXPECT_EQ(out.data.front()[0], float(100 * first + 1));
    EXPECT_EQ(out.data.back()[0], float(100 * last + 1));
    EXPECT_EQ(out.history[0].Name(), "split file");
  }
  EXPECT_FALSE(fs::exists(project_.procData() / "part0004.00t"));
  const std::string shown = Files.DataFileNames[2];

  // The name query cancelled, or a single split point: nothing is split and
  // nothing new is shown, without a message.
  d.ProcessingLabelSpinEdit->setValue(7);
  d.Start->click();
  ExpectNoMessage();
  EXPECT_EQ(Files.DataFileNames[2], shown);
  d.FirstTraceMarker->click();
  d.LastTraceMarker->click();
  Open(&TDataAnalysis::traceinterpolation1, "split file");
  TypeCell(1, 1, "12");
  prompter_->inputs.push_back("single");
  d.Start->click();
  ExpectNoMessage();
  EXPECT_FALSE(fs::exists(project_.procData() / "single0001.00t"));
  EXPECT_EQ(Files.DataFileNames[2], shown);
}

}  // namespace
