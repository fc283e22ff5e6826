// The line choice as the program shows it: the map's axis numbers whole on
// the screen and on paper for survey coordinates, and "show profile": the
// chosen line in the image window, laid along the line where the map draws it
// and on the screen, with its scale arrows changing the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "AxisNumberInk.h"
#include "PrintWindowAnswer.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "display/ImageWindow.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/RadioGroup.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/LineChoiceState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"
#include "support/PdfPrinter.h"
#include "support/PdfProbe.h"

namespace fs = std::filesystem;

namespace {

// Trace-header positions: a survey grid far from the 0 .. 19 m the file
// headers give, 10 m from trace to trace.
constexpr double kEast = 600000, kNorth = 5200000;

class LineChoiceInProgramTest : public ProgramProjectTest {
 protected:
  void TearDown() override {
    ProgramImageWindow().hide();
    ProgramProjectTest::TearDown();
  }
  // PROCDATA/<Name>: 20 traces along x or y, 0 .. 19 m in the file header;
  // amplitudes that grow with the sample, so that a scale shows in the colours.
  fs::path WriteLine(const std::string& Name, bool AlongY) {
    LineSpec line{.traces = 20,
                  .samples = 40,
                  .sample = [](int t, int s) { return float((s * 37 + t * 11) % 200 - 100) * 5.0f; },
                  .header = [AlongY](int t, TTraceRecordWithSamples& h) {
                    h.ReceiverX = AlongY ? kEast + 300 : kEast + 10.0 * (t - 1);
                    h.ReceiverY = AlongY ? kNorth + 10.0 * (t - 1) : kNorth - 50;
                  }};
    line.adjust = [AlongY] {
      Profile.ProfileDirectionAxis = AlongY ? "Y" : "X";
      Profile.ProfileConstantAxis = AlongY ? "X" : "Y";
      Profile.StartX = Profile.EndX = Profile.StartY = Profile.EndY = 0;
      (AlongY ? Profile.EndY : Profile.EndX) = 19;
    };
    return WriteLineAt(project_.procData() / Name, line);
  }
  static QPoint MapPixel(double X, double Y) { return {MapColumn(LineChoice, X), MapRow(LineChoice, Y)}; }
  // Prints go to Pdf on A4 through Device, a 12 x 8 cm block with its frame
  // 1 cm from the left and 2 cm from the top; returns the device it replaced.
  static PrintDevice* PrintOnA4(QtPrintDevice& Device, const fs::path& Pdf) {
    PrintToPdf(Device, Pdf.string(), 300, QPageSize(QPageSize::A4));
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintXScaleMode = PrintSettings.PrintYScaleMode = false;
    PrintSettings.PrintLeftBorder = 1;
    PrintSettings.PrintUpperBorder = 2;
    PrintSettings.PrintXAxisLength = 12;
    PrintSettings.PrintYAxisLength = 8;
    PrintSettings.PrintWithFrame = true;
    return SetPrintDevice(&Device);
  }
  // The line choice opened from the 2D window over a line of its own, every
  // line written before listed on a map of their trace headers' coordinates.
  TIntChoiceForm& ShowLinesOnTraceHeaderMap() {
    OpenRawLine(WriteNanosecondLine("LINE", 8, 16, [](int, int) { return 0.0f; }));
    program_->DataAnalysisWindow().interactivechoice1->trigger();
    EXPECT_NE(IntChoiceForm, nullptr);
    TIntChoiceForm& form = *IntChoiceForm;
    QTest::mouseClick(form.UseTraceHeaderCoordinates, Qt::LeftButton, {},
                      QPoint(6, form.UseTraceHeaderCoordinates->height() / 2));
    form.ShowAllLines->click();
    return form;
  }
};

// Counts the times a window is hidden while it lives.
struct HideCounter : QObject {
  explicit HideCounter(QWidget& Window) : window(Window) { window.installEventFilter(this); }
  ~HideCounter() override { window.removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++count;
    return false;
  }
  QWidget& window;
  int count = 0;
};

// On a map drawn from the trace headers ("use traceh.coord."), the image
// window of the clicked line lies along that line as the map draws it: its
// first and last trace over the line's ends, on the columns of a line along x
// and, once the picture is turned, on the rows of a line along y. Where the
// map holds the line too near the screen's edge for that, the window stays on
// the screen; the scale arrows replot it where it is.
TEST_F(LineChoiceInProgramTest, ShownProfileLiesAlongItsLineOnTheScreen) {
  WriteLine("EAST.01T", false);
  WriteLine("NORTH.01T", true);
  OpenRawLine(WriteNanosecondLine("LINE", 8, 16, [](int, int) { return 0.0f; }));
  program_->DataAnalysisWindow().interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  form.resize(560, 460);
  QApplication::processEvents();
  QTest::mouseClick(form.UseTraceHeaderCoordinates, Qt::LeftButton, {}, QPoint(6, form.UseTraceHeaderCoordinates->height() / 2));
  QTest::mouseClick(form.ShowOnlyProfile, Qt::LeftButton, {}, QPoint(6, form.ShowOnlyProfile->height() / 2));
  ASSERT_TRUE(form.UseTraceHeaderCoordinates->isChecked());
  form.ShowAllLines->click();
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  TShowImageForm& image = ProgramImageWindow();
  const QRect screen = form.screen()->availableGeometry();
  const QPoint placed = form.pos();

  struct Case {
    const char* name;
    int direction;   // DirectionGroup item
    double x, y;     // a point on the line as the map draws it
    bool alongY;
    bool nearEdge;   // the map moved so that the line reaches off the screen
  };
  const Case cases[] = {{"EAST.01T", 0, kEast + 95, kNorth - 50, false, false},
                        {"NORTH.01T", 1, kEast + 300, kNorth + 95, true, false},
                        {"NORTH.01T", 1, kEast + 300, kNorth + 95, true, true},
                        {"EAST.01T", 0, kEast + 95, kNorth - 50, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.nearEdge ? " near the screen's edge" : ""));
    form.move(c.nearEdge ? QPoint(screen.right() - form.width() / 3, screen.bottom() - form.height() / 2) : placed);
    QApplication::processEvents();
    QTest::mouseClick(form.DirectionGroup->Item(c.direction), Qt::LeftButton);
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, MapPixel(c.x, c.y));
    ASSERT_EQ(form.OutputListBox->count(), 1);
    ASSERT_EQ(fs::path(form.OutputListBox->item(0)->text().toStdString()).filename(), c.name);
    QApplication::processEvents();
    ASSERT_TRUE(image.isVisible());
    EXPECT_EQ(image.windowTitle(), "interactive choice file");
    const auto onScreen = [&] {
      EXPECT_TRUE(screen.contains(image.frameGeometry()))
          << "frame " << image.frameGeometry().x() << "," << image.frameGeometry().y() << " "
          << image.frameGeometry().width() << " x " << image.frameGeometry().height() << " on a screen of "
          << screen.width() << " x " << screen.height();
    };
    onScreen();
    // The picture keeps the display's axis room around its traces: the time
    // axis before the first trace, which a quarter turn puts below them.
    const int before = Plot.PlotShowAxis ? Plot.AxisWidth : 0;
    const int after = Plot.PlotShowAxis && Plot.PlotShowDepthAxis ? Plot.AxisWidth : 0;
    // The first and last trace on the screen, and the line's ends where the map draws them.
    const auto traces = [&] {
      const QImage& picture = image.Image1->Picture();
      return c.alongY ? std::pair(image.Image1->mapToGlobal(QPoint(0, picture.height() - 1 - before)).y(),
                                  image.Image1->mapToGlobal(QPoint(0, after - 1)).y())
                      : std::pair(image.Image1->mapToGlobal(QPoint(before, 0)).x(),
                                  image.Image1->mapToGlobal(QPoint(picture.width() - after, 0)).x());
    };
    const QPoint start = form.Image1->mapToGlobal(c.alongY ? MapPixel(kEast + 300, kNorth) : MapPixel(kEast, kNorth - 50));
    const QPoint end =
        form.Image1->mapToGlobal(c.alongY ? MapPixel(kEast + 300, kNorth + 190) : MapPixel(kEast + 190, kNorth - 50));
    const auto [first, last] = traces();
    if (!c.nearEdge) {
      EXPECT_NEAR(first, c.alongY ? start.y() : start.x(), 2) << "first trace";
      EXPECT_NEAR(last, c.alongY ? end.y() : end.x(), 2) << "last trace";
      // A line along y lies under the window, not beside it.
      if (c.alongY) EXPECT_TRUE(image.geometry().contains(start.x(), image.geometry().center().y()));
    }
    // A new scale is plotted in the window where it stands, shown all the
    // while: a window shown anew can come up behind the map.
    const QRect shown = image.geometry();
    HideCounter hides(image);
    QTest::mouseClick(image.SpinButton1Up, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(hides.count, 0) << "hidden while it replotted";
    EXPECT_EQ(image.geometry(), shown);
    EXPECT_EQ(traces(), std::pair(first, last));
    onScreen();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
  form.close();
}

// The map drawn from the trace headers shows the numbers of both axes whole,
// for survey coordinates of every size and sign, and is read back the way it
// is drawn: a click on the line chooses it.
TEST_F(LineChoiceInProgramTest, MapShowsItsAxisNumbersWhole) {
  OpenRawLine(WriteNanosecondLine("LINE", 8, 16, [](int, int) { return 0.0f; }));
  program_->DataAnalysisWindow().interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  form.resize(560, 460);
  QApplication::processEvents();
  QTest::mouseClick(form.UseTraceHeaderCoordinates, Qt::LeftButton, {}, QPoint(6, form.UseTraceHeaderCoordinates->height() / 2));
  ASSERT_TRUE(form.UseTraceHeaderCoordinates->isChecked());

  struct Case {
    const char* name;
    double x, y, dx, dy;  // first trace, step to the next (20 traces)
    bool distortionFree;
    std::vector<std::string> numbers;  // on the vertical axis, then the horizontal one
  };
  const Case cases[] = {
      {"UTM.01T", 500000, 5199951, 10, 0, false, {"5199951.0", "500000", "500100"}},
      {"SOUTH.01T", 500000, 9999900, 0, 10, false, {"9999900", "10000000", "500000.0"}},
      {"SOUTHFREE.01T", 500000, 9999900, 0, 10, true, {"9999900", "10000000"}},
      {"LOCAL.01T", -12345.5, -54321.25, 10, 0, false, {"-54321.0", "-12300", "-12200"}},
      {"SMALL.01T", 0, 0, 1, 0, false, {"-1.0", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(project_.procData())) fs::remove(e.path());
    LineSpec line{.traces = 20,
                  .samples = 40,
                  .sample = [](int, int) { return 0.0f; },
                  .header = [c](int t, TTraceRecordWithSamples& h) {
                    h.ReceiverX = c.x + c.dx * (t - 1);
                    h.ReceiverY = c.y + c.dy * (t - 1);
                  }};
    const bool alongY = c.dy != 0;
    line.adjust = [alongY] {
      Profile.ProfileDirectionAxis = alongY ? "Y" : "X";
      Profile.ProfileConstantAxis = alongY ? "X" : "Y";
    };
    WriteLineAt(project_.procData() / c.name, line);
    if (form.DistortionFree->isChecked() != c.distortionFree)
      QTest::mouseClick(form.DistortionFree, Qt::LeftButton, {}, QPoint(6, form.DistortionFree->height() / 2));
    ASSERT_EQ(form.DistortionFree->isChecked(), c.distortionFree);
    form.ResetChoice->click();
    ASSERT_EQ(LineChoice.ListedLineCount, 1);
    const QImage map = form.MapImage().copy();
    for (const std::string& n : c.numbers) EXPECT_TRUE(ShowsWhole(map, n)) << "\"" << n << "\" is not shown whole";
    if (c.distortionFree) EXPECT_NEAR(LineChoice.MapXScale, LineChoice.MapYScale, 1e-6 * LineChoice.MapYScale);

    // The middle of the line, where the map draws it and where a click finds it.
    const QPoint middle = MapPixel(c.x + 9.5 * c.dx, c.y + 9.5 * c.dy);
    EXPECT_LT(qGray(map.pixel(middle)), 128) << "no line at " << middle.x() << "," << middle.y();
    QTest::mouseClick(form.DirectionGroup->Item(alongY ? 1 : 0), Qt::LeftButton);
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, middle);
    ASSERT_EQ(form.OutputListBox->count(), 1);
    EXPECT_EQ(fs::path(form.OutputListBox->item(0)->text().toStdString()).filename(), c.name);
  }
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  form.close();
}

// The map printed from the window's print button: the numbers of a UTM
// northing stand whole on the sheet, inside the printed block and clear of
// the axis title.
TEST_F(LineChoiceInProgramTest, PrintedMapShowsItsAxisNumbersWhole) {
  const fs::path pdf = root_ / "map.pdf";
  QtPrintDevice device;
  PrintDevice* before = PrintOnA4(device, pdf);
  WriteLine("EAST.01T", false);
  TIntChoiceForm& form = ShowLinesOnTraceHeaderMap();
  PressPrintInNextPrintWindow();
  form.SpeedButton3->click();
  SetPrintDevice(before);
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + pdf.string());
  ASSERT_TRUE(fs::exists(pdf));

  const PdfProbe page = ProbePdf(pdf, 100, 1, {});
  ASSERT_TRUE(page.Read) << page.Output;
  const PdfWord* number = page.Word("5199950.0");
  const PdfWord* title = page.Word("[METER]");
  ASSERT_NE(number, nullptr) << page.Output;
  ASSERT_NE(title, nullptr) << page.Output;
  // The frame of the block begins at the left border (1 cm).
  constexpr double kPointsPerCm = 72 / 2.54;
  EXPECT_GE(number->X0, 1 * kPointsPerCm);
  EXPECT_TRUE(number->X0 >= title->X1 || number->Y1 <= title->Y0 || number->Y0 >= title->Y1)
      << "the number " << number->X0 << ".." << number->X1 << " runs into the title " << title->X0 << ".."
      << title->X1;
  form.close();
}

// The map printed with its frame over a range whose ends are numbered ticks:
// the numbers at the right end and at the top stand centred on their ticks
// like the others, inside the frame, which keeps clear of them.
TEST_F(LineChoiceInProgramTest, PrintedMapEndNumbersStandInsideTheFrame) {
  const fs::path pdf = root_ / "ends.pdf";
  QtPrintDevice device;
  PrintDevice* before = PrintOnA4(device, pdf);
  WriteLine("EAST.01T", false);
  WriteLine("NORTH.01T", true);
  TIntChoiceForm& form = ShowLinesOnTraceHeaderMap();
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  // The range typed by hand: x 600000 .. 600300, y 5199900 .. 5200200, ticks every 100.
  form.ShowCoordinateScalings->click();
  const std::pair<QLineEdit*, const char*> typed[] = {{form.XCoordMinEdit, "600000"}, {form.XCoordMaxEdit, "600300"},
                                                      {form.YCoordMinEdit, "5199900"}, {form.YCoordMaxEdit, "5200200"},
                                                      {form.XCoordDXEdit, "100"},      {form.YCoordDYEdit, "100"}};
  for (const auto& [edit, text] : typed) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  QTest::mouseClick(form.CoordManualScaling, Qt::LeftButton, {}, QPoint(6, form.CoordManualScaling->height() / 2));
  form.SpeedButton5->click();
  ASSERT_EQ(LineChoice.MapXMax, 600300);
  PressPrintInNextPrintWindow();
  form.SpeedButton3->click();
  SetPrintDevice(before);
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + pdf.string());

  constexpr double kPointsPerCm = 72 / 2.54;
  const PdfProbe words = ProbePdf(pdf, 150, 1, {});
  ASSERT_TRUE(words.Read) << words.Output;
  std::vector<const PdfWord*> across;
  for (const char* n : {"600000", "600100", "600200", "600300"}) {
    across.push_back(words.Word(n));
    ASSERT_NE(across.back(), nullptr) << n << " not printed\n" << words.Output;
  }
  const PdfWord* top = words.Word("5200200");
  ASSERT_NE(top, nullptr) << words.Output;
  const auto centre = [](const PdfWord* w) { return (w->X0 + w->X1) / 2; };
  EXPECT_NEAR(centre(across[3]) - centre(across[2]), centre(across[1]) - centre(across[0]), 1.0)
      << "the right-end number is not centred on its tick";
  // The frame's lines: right of the last number (looked for above it) and
  // above the top number.
  const PdfWord& right = *across[3];
  const PdfProbe frame = ProbePdf(
      pdf, 150, 1,
      {{"right", right.X1 / kPointsPerCm + 0.02, 2.3, right.X1 / kPointsPerCm + 1.0, right.Y0 / kPointsPerCm - 0.3},
       {"top", top->X0 / kPointsPerCm, 1.7, top->X1 / kPointsPerCm, top->Y0 / kPointsPerCm - 0.02}});
  ASSERT_TRUE(frame.Read) << frame.Output;
  EXPECT_GT(frame.InkPixels("right"), 0) << "the frame runs through " << right.Text;
  EXPECT_GT(frame.InkPixels("top"), 0) << "the frame runs through " << top->Text;
  form.close();
}

// The scale arrows of the image window change the picture of the chosen line
// and the scale it shows, up and down.
TEST_F(LineChoiceInProgramTest, ScaleArrowsChangeTheShownProfile) {
  WriteLine("EAST.01T", false);
  OpenRawLine(WriteNanosecondLine("LINE", 8, 16, [](int, int) { return 0.0f; }));
  program_->DataAnalysisWindow().interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  form.resize(560, 460);
  QTest::mouseClick(form.ShowOnlyProfile, Qt::LeftButton, {}, QPoint(6, form.ShowOnlyProfile->height() / 2));
  form.ShowAllLines->click();
  ASSERT_EQ(LineChoice.ListedLineCount, 1);
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, MapPixel(9.5, 0));
  TShowImageForm& image = ProgramImageWindow();
  ASSERT_TRUE(image.isVisible());
  const QImage first = image.Image1->Picture().copy();
  ASSERT_FALSE(first.isNull());
  const QString firstScale = image.PlotscaleEdit->text();

  QTest::mouseClick(image.SpinButton1Up, Qt::LeftButton);
  const QImage up = image.Image1->Picture().copy();
  EXPECT_NE(image.PlotscaleEdit->text(), firstScale);
  EXPECT_NE(up, first) << "up left the picture as it was";
  QTest::mouseClick(image.SpinButton1Down, Qt::LeftButton);
  QTest::mouseClick(image.SpinButton1Down, Qt::LeftButton);
  EXPECT_NE(image.Image1->Picture(), up) << "down left the picture as it was";
  EXPECT_NE(image.Image1->Picture(), first);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  form.close();
}

// The lines of the 2D window come into the chosen list named as the program
// names files, with "/" only, and so in name order: the processed result
// shown as line 2 (PROCDATA) before the loaded line (ROHDATA).
TEST_F(LineChoiceInProgramTest, ChosenListNamesTheShownLinesWithSlashesInNameOrder) {
  const fs::path raw = WriteNanosecondLine("LINE", 8, 16, [](int t, int s) { return float(t + s); });
  TDataAnalysis& window = OpenRawLine(raw);
  window.DeclippingArithmetic->trigger();
  TOneDProcessing& dialog = program_->FilterStepDialog();
  stepdialog::Choose(dialog, "multiplication");
  stepdialog::Type(dialog, 1, "3");
  StartAndReadLine(dialog, 4);
  ASSERT_EQ(FromStoredName(Files.DataFileNames[2]), OutputFile("LINE", 4));
  window.interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  std::vector<std::string> chosen;
  for (int i = 0; i < form.OutputListBox->count(); ++i) chosen.push_back(form.OutputListBox->item(i)->text().toStdString());
  EXPECT_EQ(chosen, (std::vector<std::string>{OutputFile("LINE", 4).string(), raw.string()}));
  EXPECT_EQ(LineChoice.ChosenList, chosen);
  form.close();
}

// On a map of the trace headers' coordinates, a line whose traces all lie at
// 0, 0 (a recording without GPS) takes only the clicks near that point: a
// click on a line elsewhere chooses that line, one on the point the line of
// the point.
TEST_F(LineChoiceInProgramTest, ALineOfOnePointTakesOnlyTheClicksNearIt) {
  WriteLine("EAST.01T", false);
  WriteLineAt(project_.procData() / "BLANK.01T",
              {.traces = 20, .samples = 40, .header = [](int, TTraceRecordWithSamples& h) {
                 h.ReceiverX = h.ReceiverY = h.ShotX = h.ShotY = h.CMPX = h.CMPY = 0;
               }, .adjust = [] {
                 Profile.ProfileDirectionAxis = "X";
                 Profile.ProfileConstantAxis = "Y";
               }});
  TIntChoiceForm& form = ShowLinesOnTraceHeaderMap();
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  QTest::mouseClick(form.DirectionGroup->Item(0), Qt::LeftButton);
  const auto chosen = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < form.OutputListBox->count(); ++i)
      names.push_back(fs::path(form.OutputListBox->item(i)->text().toStdString()).filename().string());
    return names;
  };
  // The line loaded in the 2D window is chosen from the start.
  ASSERT_EQ(chosen(), std::vector<std::string>{"LINE.DAT"});
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, MapPixel(kEast + 95, kNorth - 50));
  EXPECT_EQ(chosen(), (std::vector<std::string>{"EAST.01T", "LINE.DAT"}));
  // Halfway between the point and the line: neither.
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, MapPixel(kEast / 2, kNorth / 2));
  EXPECT_EQ(chosen(), (std::vector<std::string>{"EAST.01T", "LINE.DAT"}));
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, MapPixel(0, 0) + QPoint(2, -1));
  EXPECT_EQ(chosen(), (std::vector<std::string>{"BLANK.01T", "EAST.01T", "LINE.DAT"}));
  form.close();
}

}  // namespace
