// The header editors reached from the 2D window: "Edit File&Header" with its
// trace header window, "TraceHeaderTabella", "edit single traces", the
// trace-gain mode and the table the import opens after a single-shot file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <fstream>
#include <functional>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "state/LineChoiceState.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderTableModel.h"
#include "geometry/TraceHeaderWindow.h"
#include "core/TraceFile.h"
#include "geometry/HeaderRewrite.h"
#include "import/DataImportWindow.h"
#include "processing/GainValuesWindow.h"
#include "state/DisplayTraceState.h"
#include "state/GeometryState.h"
#include "state/TraceLookupState.h"
#include "state/CmpPanelState.h"
#include "support/ModalAnswers.h"

namespace fs = std::filesystem;

namespace {

// Writes a small profile to disk, loads it into the 2D window and works the header editors as a
// user would, then reads the file back to see what was stored. LoadProfile prepares the file and
// the global Profile and Files, WhenShown queues what is to be done in a modal window, and Headers
// fetches the trace headers from disk. A modal window holds up the call that opens it, so its
// answer has to be queued before that call. The editors share their state through globals such as
// HeaderWindows, TraceHeaderTable and DisplayTrace, and the tests check these beside the widgets.
class HeaderEditorsEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  // The editors are reached from the window through this service, so it is installed for each test
  // and taken out again in TearDown, there only after the fixture itself is torn down.
  void InstallServices() override { InstallAnalysisHeaderEditors(true); }
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    InstallAnalysisHeaderEditors(false);
  }

  // A profile of 30 traces, markers 1 on traces 5 and 21, its header values set by Header.
  fs::path LoadProfile(const std::function<void()>& Header = {},
                       const std::function<void(int, TTraceRecordWithSamples&)>& Traces = {}) {
    const fs::path data = fixture_.rawData() / "LINE.DAT";
    vtest::TraceFileOptions o;
    o.traceCount = 30;
    o.sampleCount = 16;
    o.sample = [](int t, int s) { return float(t * s % 17); };
    o.header = [&](int t, TTraceRecordWithSamples& h) {
      h.Marker = int16_t(t == 5 || t == 21 ? 1 : 0);
      // Runs last, so a test can replace the marker as well as fill in coordinates.
      if (Traces) Traces(t, h);
    };
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1;
    // Sixteen samples one ns apart.
    Profile.TimeRange = 16;
    Profile.StartX = 0, Profile.EndX = 14.5;
    // Thirty traces 0.5 apart: 29 * 0.5 = 14.5. A Header that moves the start has to move the end
    // along with it.
    Profile.ProfileStart = 0, Profile.ProfileEnd = 14.5;
    Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
    Profile.TimeDimension = "ns", Profile.DistanceDimension = "METER";
    // Runs after the defaults and before the header file is written, so its values win and reach
    // the disk.
    if (Header) Header();
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    // The values are dropped from memory, so the window has to read them from the file again.
    Profile = ProfileState{};
    Choose({data});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    EXPECT_FALSE(Files.DataFileNames[1].empty());
    return data;
  }
  // Runs Act on the modal window of type W once it shows.
  template <class W>
  static void WhenShown(std::function<void(W&)> Act) {
    // Only queues Act and returns. It can be nested: an Act may queue the answer for a window that
    // it is about to open itself.
    AnswerNextModalWindowAs<W>(std::move(Act));
  }
  // Reads the trace headers from disk, not from the editors' memory. It overwrites the global
  // Files.HeaderFileName and Profile on the way, so a test must not count on their earlier values
  // afterwards. The parameter file comes first, as the number of traces is taken from it. If the
  // data file cannot be opened the result is empty, so callers check its size before they index
  // into it.
  static std::vector<TTraceHeaderRecord> Headers(const fs::path& data) {
    Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
    ReadParameterFile(1, 3, 0);
    RecordFile f;
    int32_t size = 0;
    TraceRecordSize(size);
    std::vector<TTraceHeaderRecord> h;
    if (f.Open(data.string(), size, RecordFileMode::Read)) ReadAllTraceHeaders(f, Profile.NumberOfTraces, h);
    return h;
  }
};

TEST_F(HeaderEditorsEndToEndTest, FileHeaderSaveStoresTheTypeAndCancelReadsTheFileAgain) {
  const fs::path data = LoadProfile();
  WhenShown<TFileHeader>([](TFileHeader& e) {
    e.DataTypeBox->setCurrentText("single shot/borehole xyz");
    // Choosing the type changes the form at once: the z fields appear and their label takes on
    // another meaning.
    EXPECT_EQ(e.ZStart->text(), "rec.start");
    EXPECT_TRUE(e.ZStartEdit->isVisibleTo(&e));
    e.ZStartEdit->setText("2");
    e.ZEndEdit->setText("11");
    e.SaveButton->click();
  });
  window_->EditFileHeader1Click();
  EXPECT_TRUE(HeaderWindows.FileHeaderSaved);
  // Reads the file again, so the checks below see what was stored and not what the editor left in
  // memory.
  Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
  ReadParameterFile(1, 3, 0);
  EXPECT_EQ(Profile.ProfileDataType, 7);
  EXPECT_EQ(Profile.StartZ, 2);
  EXPECT_EQ(Profile.EndZ, 11);

  WhenShown<TFileHeader>([](TFileHeader& e) {
    e.NominalFrequencyEdit->setText("77");
    // Carries the typed text over into Profile without saving. Only then does CANCEL have
    // something to undo: 77 in memory against the 0 in the file.
    e.ConvertTextToInput();
    EXPECT_EQ(Profile.NominalFrequency, 77);
    e.CancelButton->click();
  });
  window_->EditFileHeader1Click();
  EXPECT_FALSE(HeaderWindows.FileHeaderSaved);
  EXPECT_EQ(Profile.NominalFrequency, 0);
}

// "gain values" in the file header editor shows the header's gain curve.
TEST_F(HeaderEditorsEndToEndTest, GainValuesOfTheFileHeaderEditor) {
  LoadProfile([] {
    // The second point is entry 2, so these arrays are counted from 1; point 1 keeps its defaults.
    Profile.GainValueCount = 2;
    Profile.GainValueTimes[2] = 12;
    Profile.GainValueDecibels[2] = 6;
  });
  // Stays at -1 if the gain window never shows, and the check on the rows then fails.
  int rows = -1;
  QString caption;
  WhenShown<TFileHeader>([&rows, &caption](TFileHeader& e) {
    // Queued inside the outer answer, because the gain window opens from a click in the editor and
    // that click does not return until the inner window is closed.
    WhenShown<TGainValuesMenu>([&rows, &caption](TGainValuesMenu& g) {
      rows = g.StringGrid1->rowCount();
      caption = g.windowTitle();
      g.CancelGainValues->click();
    });
    e.GainValues->click();
    e.CancelButton->click();
  });
  window_->EditFileHeader1Click();
  EXPECT_GE(rows, 3);
  EXPECT_EQ(caption, "GainValues");
  // A header that has a gain curve is shown without a message.
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(HeaderEditorsEndToEndTest, MarkerRelocationAndTheTraceHeaderWindow) {
  LoadProfile([] {
    // Starts at 3 instead of 0, so that the relocation below has a shift to make.
    Profile.StartX = 3, Profile.EndX = 17.5;
    Profile.ProfileStart = 3, Profile.ProfileEnd = 17.5;
  });
  WhenShown<TFileHeader>([this](TFileHeader& e) {
    // Marker 2 is on trace 21, at 3 + 20 * 0.5 = 13. Setting it to 10 shifts the whole profile by
    // -3, so its start goes from 3 to 0.
    e.MarkerRelocateEdit->setText("10.0");
    e.MarkerRelocateNumber->setText("2");
    e.MarkerRelocateButton->click();
    EXPECT_DOUBLE_EQ(Profile.ProfileStart, 0.0);

    e.ShowTraceHeader->click();
    ASSERT_TRUE(TraceHeaderFormExists());
    TTraceHeaderForm& t = TraceHeaderForm();
    EXPECT_TRUE(t.isVisible());
    EXPECT_FALSE(t.EditMode());
    // Numbers outside the profile are brought to its nearest end: 0 becomes 1, and 99 becomes 30.
    // The change handler is called by hand after the text is set.
    t.TraceNumberSpinEdit->setText("0");
    t.TraceNumberSpinEditChange();
    EXPECT_EQ(t.TraceNumberSpinEdit->text(), "1");
    t.TraceNumberSpinEdit->setText("99");
    t.TraceNumberSpinEditChange();
    EXPECT_EQ(t.CurrentTrace(), 30);

    t.TypeEdit->setCurrentText("UTM-DEGREE-conversion");
    EXPECT_FALSE(t.UTMPanel->isHidden());
    // No zone was chosen, so the conversion is refused with a message.
    t.ActualizeButton->click();
    EXPECT_TRUE(prompter_->sawText("no valid UTM-zone chosen"));

    // A borehole profile (direction "Z") refuses "fileheader".
    Profile.ProfileDirectionAxis = "Z";
    // The changed axis is written over the header of the loaded file, as setting it in memory
    // alone would not last if the header is read again.
    Files.OutputHeaderFileName = Files.InputHeaderFileName;
    WriteParameterFile(false);
    t.TypeEdit->setCurrentText("fileheader");
    t.ActualizeButton->click();
    EXPECT_TRUE(prompter_->sawText(
        "actualizing trace header only possible for lines lying within the xy-plane"));
    // CANCEL is clicked last, because it ends the editor and takes the trace header window with
    // it.
    e.CancelButton->click();
  });
  window_->EditFileHeader1Click();
  EXPECT_FALSE(TraceHeaderForm().isVisible());  // CANCEL closes it
}

TEST_F(HeaderEditorsEndToEndTest, EnsembleNoButtonNumbersTheShotPositions) {
  struct Case {
    const char* what;
    double yStep;  // how far the shot moves in y from trace to trace
    // Numbers expected on traces 12 and 30. Where each trace moves on in x and y, the count goes
    // up by one per trace after the tenth: 12 - 9 = 3 and 30 - 9 = 21. With y fixed all stay in
    // ensemble 1.
    int ensembleOf12, ensembleOf30;
  };
  // The first ten traces always form ensemble 1; a new one needs a move in x and in y.
  const Case cases[] = {{"shot moves in x and y", 1, 3, 21}, {"shot moves in x only", 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes the data file anew and loads it again, so the numbers of the first do not
    // carry over into the second.
    const fs::path data = LoadProfile({}, [&](int t, TTraceRecordWithSamples& h) {
      h.ShotX = t;
      h.ShotY = c.yStep * t;
      // Zero beforehand, so a 1 found later was put there by the button.
      h.EnsembleNumber = 0;
    });
    WhenShown<TFileHeader>([](TFileHeader& e) {
      e.ShowTraceHeader->click();
      ASSERT_TRUE(TraceHeaderFormExists());
      TTraceHeaderForm& t = TraceHeaderForm();
      // Looked up by its object name, so renaming it in the form breaks the test here.
      QPushButton* button = t.findChild<QPushButton*>("Button1");
      ASSERT_NE(button, nullptr);
      button->click();
      EXPECT_EQ(t.EnsembleNoEdit->text(), "1");
      e.CancelButton->click();
    });
    window_->EditFileHeader1Click();
    const std::vector<TTraceHeaderRecord> h = Headers(data);
    ASSERT_EQ(h.size(), 30u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(h[size_t(i)].EnsembleNumber, 1) << i + 1;
    // Index 11 is trace 12 and index 29 is trace 30, as the vector counts from 0.
    EXPECT_EQ(h[11].EnsembleNumber, c.ensembleOf12);
    EXPECT_EQ(h[29].EnsembleNumber, c.ensembleOf30);
  }
}

TEST_F(HeaderEditorsEndToEndTest, TableFromTheMenuAndSingleTraces) {
  LoadProfile({}, [](int t, TTraceRecordWithSamples& h) {
    // Shots from 101 and receivers from 201 on: each value names both its trace and its field, so
    // a wrong row or column shows at once.
    h.ShotX = 100 + t;
    h.ReceiverX = 200 + t;
  });
  WhenShown<TTraceHeaderTabellaForm>([](TTraceHeaderTabellaForm& table) {
    EXPECT_TRUE(table.windowTitle().startsWith("edit trace header coordinates for "));
    EXPECT_TRUE(table.ActualizeFileHeader->isHidden());
    EXPECT_EQ(table.Grid().TraceCount(), 30);
    // Rows count from 0, so row 2 is trace 3 with 100 + 3 = 103.
    EXPECT_EQ(table.Model().data(table.Model().index(2, kColShotX)).toString(), "103");
    table.close();
  });
  window_->TraceHeaderTabella1->trigger();

  window_->ShowSingleTrace->click();
  ASSERT_TRUE(TraceHeaderFormExists());
  TTraceHeaderForm& t = TraceHeaderForm();
  // The same window as in the file header editor, but here its fields can be edited and the group
  // for updating all traces is hidden.
  EXPECT_TRUE(t.EditMode());
  EXPECT_TRUE(t.UpdateGroup->isHidden());
  EXPECT_EQ(t.ShotXEdit->text(), "101");
  EXPECT_FALSE(t.ShotXEdit->isReadOnly());
  // An edited coordinate applied without the CMP display: the sort numbers
  // are made anew from the edited geometry.
  t.ShotXEdit->selectAll();
  // Typed as key strokes, since Qt reports setText as a change but not as an edit by the user.
  // Everything is selected first, so that 150 replaces 101 instead of being added to it.
  QTest::keyClicks(t.ShotXEdit, "150");
  EXPECT_TRUE(t.Modified());
  ASSERT_TRUE(t.ApplyButton->isEnabled());
  // Cleared so that a true afterwards can only come from the apply.
  CmpPanel.GeometryChanged = false;
  t.ApplyButton->click();
  EXPECT_FALSE(t.Modified());
  EXPECT_TRUE(CmpPanel.GeometryChanged);
  // Entry 0 belongs to trace 1, the one being edited.
  EXPECT_DOUBLE_EQ(TraceLookup.CMPShotX[0], 150);
  t.close();
  EXPECT_FALSE(window_->ShowSingleTrace->isChecked());
}

// A topography file without a single point (words, random bytes) is refused
// with its reason; the elevations stay.
TEST_F(HeaderEditorsEndToEndTest, ATopographyFileWithoutPointsIsRefused) {
  // Each trace gets an elevation of its own above zero, so elevations that were cleared or mixed
  // up would show.
  const fs::path data = LoadProfile({}, [](int t, TTraceRecordWithSamples& h) { h.ShotZ = h.ReceiverZ = t; });
  fs::create_directories(fixture_.root() / "ASCII");
  const std::vector<TTraceHeaderRecord> before = Headers(data);
  // The content is a std::string with its length given, because the second file has a zero byte
  // among its nine; taken as a C string it would end after three.
  struct Case {
    const char* file;
    std::string content;
  } cases[] = {
      {"WORDS.TOP", "position elevation\r\nhill top\r\n"},
      {"BYTES.TOP", std::string("\xfe\x01\x7f\x00\x9c\r\n\x02\xff", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path top = fixture_.root() / "ASCII" / c.file;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // table reads it. Binary mode keeps the bytes as they are.
    std::ofstream(top, std::ios::binary) << c.content;
    // Messages pile up in the prompter, so those of the previous case are dropped first.
    prompter_->clear();
    Choose({top});
    // The button takes the file from Choose, and the table is opened only by the trigger below;
    // both are prepared before it.
    WhenShown<TTraceHeaderTabellaForm>([](TTraceHeaderTabellaForm& table) {
      table.TopographyXZValues->click();
      table.close();
    });
    window_->TraceHeaderTabella1->trigger();
    EXPECT_TRUE(prompter_->sawText("error during opening topography file " + top.string()));
    // Compared with the file as it is on disk after the table has been closed.
    const std::vector<TTraceHeaderRecord> after = Headers(data);
    ASSERT_EQ(after.size(), before.size());
    for (size_t t = 0; t < after.size(); ++t) EXPECT_EQ(after[t].ReceiverZ, before[t].ReceiverZ);
  }
}

TEST_F(HeaderEditorsEndToEndTest, TraceGainModeWritesTheGainTableAtOnce) {
  LoadProfile();
  // This mode opens the table without blocking, so no answer is queued and the test goes on beside
  // the open window.
  window_->adjusttracegain1Click();
  TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm();
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->isModal());
  // Makes sure that entry 2 exists before it is read below.
  ASSERT_GE(DisplayTrace.TraceGainFactors.size(), 3u);
  // One edit of row 2 must reach factor 2 straight away, without saving or closing; it also marks
  // the table as modified, which brings up the question on closing.
  EXPECT_TRUE(table->Model().setData(table->Model().index(2, kColGain), "1.5"));
  EXPECT_FLOAT_EQ(DisplayTrace.TraceGainFactors[2], 1.5f);
  EXPECT_TRUE(TraceHeaderTable.TraceHeaderTableModified);
  // Queued before the click that closes the table, since the question comes up during that click.
  prompter_->answers.push_back(PromptAnswer::No);  // do not save on closing
  // The menu entry toggles: the second call closes the table. Events are processed before the
  // pointer is checked, so that the closing can finish.
  window_->adjusttracegain1Click();
  QApplication::processEvents();
  EXPECT_EQ(TraceHeaderTabellaForm(), nullptr);
}

TEST_F(HeaderEditorsEndToEndTest, ImportOfASingleShotFileWithReceiversAtZero) {
  const fs::path data = LoadProfile([] {
    Profile.ProfileDataType = 1;
    // The receivers run from 10 to 10 + 29 * 0.5 = 24.5 with the shot at 5. These values stand in
    // the file header only; the trace headers are written without coordinates.
    Profile.StartX = 10, Profile.EndX = 24.5;
    Profile.StartY = 2, Profile.EndY = 2;
    Profile.ShotPosition = 5;
  });
  // Names the file that counts as just imported. No import is run; the step after it is called
  // directly through the import window's StartServices.
  Files.NewDataFileName = data.string();
  window_->import1Click(TAnalysisSender::None);
  ASSERT_NE(DataImport, nullptr);
  WhenShown<TTraceHeaderTabellaForm>([](TTraceHeaderTabellaForm& table) {
    EXPECT_FALSE(table.FileHeaderCoordinates->isHidden());
    EXPECT_TRUE(TraceHeaderTable.AllReceiverCoordinatesZero);
    table.close();
  });
  ASSERT_NE(DataImport->StartServices, nullptr);
  // Returns only when the table is closed, which the answer queued above sees to.
  DataImport->StartServices->ShowTraceHeaderTable();
  EXPECT_TRUE(prompter_->sawText("receiver positions all zero - traceheaders updated from fileheader"));
  const auto h = Headers(data);
  ASSERT_EQ(h.size(), 30u);
  // Takes the first and the last trace, 1 and 30. Their receivers are at 10 and 24.5, and the
  // midpoints to the shot at 5 are 7.5 and 14.75.
  for (int t = 1; t <= 30; t += 29) {
    SCOPED_TRACE(t);
    EXPECT_DOUBLE_EQ(h[t - 1].ReceiverX, 10 + 0.5 * (t - 1));
    EXPECT_DOUBLE_EQ(h[t - 1].ReceiverY, 2);
    EXPECT_DOUBLE_EQ(h[t - 1].ShotX, 5);
    EXPECT_DOUBLE_EQ(h[t - 1].CMPX, (5 + 10 + 0.5 * (t - 1)) / 2);
  }
  DataImport->hide();
}

// "view rec. geometry" of the table shows the edited geometry on the line map
// (mode 7) from a scratch copy; the data file keeps its headers.
class TableGeometryMapTest : public HeaderEditorsEndToEndTest {
 protected:
  // The table and the map are separate services, and this test needs both.
  void InstallServices() override {
    HeaderEditorsEndToEndTest::InstallServices();
    InstallAnalysisLineChoice(true);
  }
  void TearDown() override {
    // The map form is deleted before the window and the services it works with are taken down.
    delete IntChoiceForm;
    HeaderEditorsEndToEndTest::TearDown();
    InstallAnalysisLineChoice(false);
  }
};

TEST_F(TableGeometryMapTest, ViewRecGeometryShowsTheEditedTableOnTheMap) {
  const fs::path data = LoadProfile({}, [](int t, TTraceRecordWithSamples& h) {
    h.ShotX = 100 + t;
    h.ReceiverX = 200 + t;
    h.ReceiverY = 10;
  });
  // The checks stand inside the answer, so the test would pass without them if the table never
  // opened; this flag rules that out.
  bool ran = false;
  WhenShown<TTraceHeaderTabellaForm>([&](TTraceHeaderTabellaForm& table) {
    ran = true;
    // Row 29 is trace 30, whose receiver moves from 230 to 500. The stored shots and receivers end
    // at 230, so a map reaching beyond 500 must come from the edited table.
    EXPECT_TRUE(table.Model().setData(table.Model().index(29, kColRecX), "500"));
    table.ViewGeometry->click();
    ASSERT_NE(IntChoiceForm, nullptr);
    EXPECT_TRUE(IntChoiceForm->isVisible());
    EXPECT_EQ(LineChoice.LineMapMode, 7);
    ASSERT_EQ(LineChoice.Lines.size(), 1u);
    EXPECT_EQ(LineChoice.Lines[0].Entry, "DUMMYDAT.DAT");
    EXPECT_GT(LineChoice.MapXMax, 500);
    // The map lists the scratch copy, yet the window's own file stays the loaded one.
    EXPECT_EQ(Files.DataFileNames[1], data.string());
    // A map wide enough to tell the receivers apart; a resize redraws it.
    IntChoiceForm->resize(1500, 600);
    QApplication::processEvents();
    // A click on the map brings the nearest receiver's row to the top. The
    // clicks reach the map through the window system, as the mouse gives
    // them, while the table is modal.
    const auto click = [](double x, double y) {
      // Turns a map position into a pixel of the map image, then into one of the form, because the
      // event is sent to the form's window and not to the image widget.
      const QPoint at(MapColumn(LineChoice, x), MapRow(LineChoice, y));
      QTest::mouseClick(IntChoiceForm->windowHandle(), Qt::LeftButton, {}, IntChoiceForm->Image1->mapTo(IntChoiceForm, at));
    };
    // Too low for 30 rows, so the table has to scroll to bring a row to the top, and the top row
    // tells which receiver was hit.
    table.StringGrid1->setFixedHeight(120);
    QApplication::processEvents();
    // Receiver t lies at 200 + t, so 210.2 is nearest to trace 10, which is row 9.
    click(210.2, 10);
    EXPECT_EQ(table.StringGrid1->rowAt(0), 9);
    // With "interpolate" and "interpolate all": rows between two clicked ones are interpolated.
    TraceHeaderGrid& grid = table.Grid();
    // Row 6 of the model is trace 7, At(7) in the grid, which counts from 1. The odd 999 must be
    // gone after the interpolation between traces 5 and 9.
    EXPECT_TRUE(table.Model().setData(table.Model().index(6, kColDistance), "999"));
    table.InterpolateAllCoordinates->setChecked(true);
    table.Interpolate->click();
    click(205, 10);
    click(209, 10);
    const double p = grid.At(5, kColDistance), q = grid.At(9, kColDistance);
    // Trace 7 is two of the four steps from trace 5 to trace 9, so it gets the mean of both
    // distances.
    EXPECT_DOUBLE_EQ(grid.At(7, kColDistance), p + (q - p) * 2 / 4);
    // The second click completes the pair, and the button comes up by itself.
    EXPECT_FALSE(table.Interpolate->isChecked());
    // Closing the map raises the button.
    QPushButton* close = IntChoiceForm->CloseButton;
    QTest::mouseClick(IntChoiceForm->windowHandle(), Qt::LeftButton, {}, close->mapTo(IntChoiceForm, close->rect().center()));
    EXPECT_FALSE(table.ViewGeometry->isChecked());
    table.close();
  });
  // Queued before the table opens, because the question appears while the trigger is still
  // running.
  prompter_->answers.push_back(PromptAnswer::No);  // the edit is not saved on closing
  window_->TraceHeaderTabella1->trigger();
  ASSERT_TRUE(ran);
  // On disk trace 30 still has 200 + 30 = 230: neither the map nor the edit has touched the file.
  EXPECT_DOUBLE_EQ(Headers(data)[29].ReceiverX, 230);
}

}  // namespace
