// The 2D window as the program links it: what the cursor reads off the
// pictures, the channel gather the wiggle window shows in the crosshole face,
// and the view, information and help commands of its menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis2d/CursorReadout.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/HistogramWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/WiggleWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/PlotOptionsDialog.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderWindow.h"
#include "platform/Help.h"
#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/LineChoiceState.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "ModalCloser.h"

namespace fs = std::filesystem;

namespace {

class AnalysisViewInProgramTest : public ProgramProjectTest {
 protected:
  // A line of 1 ns samples from 0 and traces 1 m apart from 0, whose sample
  // s of trace t is Base + 10 t + s.
  fs::path WriteLine(const fs::path& Data, int Traces, int Samples, float Base = 0, vtest::HeaderFiller Header = {}) {
    fs::create_directories(Data.parent_path());
    return WriteLineAt(Data, {.traces = Traces,
                              .samples = Samples,
                              .sample = [Base](int t, int s) { return Base + float(10 * t + s); },
                              .header = std::move(Header),
                              .adjust = [] {
                                // Captions left blank are made in the axis language when the header is read.
                                Plot.XAxisCaption = Plot.YAxisCaption = std::string(20, ' ');
                              }});
  }
  fs::path RawLine(int Traces = 20, int Samples = 40, vtest::HeaderFiller Header = {}) {
    return WriteLine(project_.rawData() / "LINE.DAT", Traces, Samples, 0, std::move(Header));
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  // The 2D window opened from the main window, with Line in slot 1 when given.
  TDataAnalysis& Open(const fs::path& Line = {}) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    if (!Line.empty()) Load(Line);
    return Window();
  }
  void Load(const fs::path& Line) {
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
  }
  static QPoint PixelOf(int Slot, double Distance, double Time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, Slot, Distance, Time);
    return {x, y};
  }
  // Mouse moves as image Slot gets them; the read-outs follow every
  // second move ("plot delay" 2).
  void MoveTo(int Slot, QPoint At) {
    QWidget* image = Window().Image[Slot];
    for (int i = 0; i < 2; ++i) {
      QMouseEvent e(QEvent::MouseMove, QPointF(At), image->mapToGlobal(QPointF(At)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    }
  }
  std::string Readout(int Row) const { return Window().ShowCoordinates->item(Row)->text().toStdString(); }
  // The profile sum spectrum's window, its range to be drawn by mouse.
  THistogramForm& RangeByMouse(TDataAnalysis& W) {
    W.ProfileInformation->trigger();
    THistogramForm* histogram = SatellitesOf(W).HistogramForm;
    EXPECT_NE(histogram, nullptr);
    histogram->SelectRange->click();
    EXPECT_TRUE(histogram->SelectRange->isChecked());
    return *histogram;
  }
  // A drag with the left button on image 1.
  void DragOnImage1(QPoint Press, QPoint Release) {
    QWidget* image = Window().Image[1];
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), image->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    };
    send(QEvent::MouseButtonPress, Press, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, Release, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Release, Qt::LeftButton, Qt::NoButton);
  }
  static double Number(const std::string& Text) { return std::stod(Text.substr(Text.find(':') + 1)); }
};

// ------------------------------------------------------------ cursor read-out

// Under every arrangement of the axes the cursor at the pixel of a data
// point reads that point back, with its trace, sample and amplitude.
TEST_F(AnalysisViewInProgramTest, CursorReadsBackTheDataPointUnderEveryAxisArrangement) {
  TDataAnalysis& w = Open(RawLine());
  w.ShowAmplitudes->trigger();
  ASSERT_TRUE(w.ShowAmplitudes->isChecked());
  struct Case {
    const char* name;
    bool flipX, flipY, rotated;
  };
  for (const Case& c : {Case{"plain", false, false, false}, Case{"both flips", true, true, false},
                        Case{"rotated", false, false, true}}) {
    SCOPED_TRACE(c.name);
    w.Options1SpeedButton->click();
    if (PlotOptions->FlipXAxis->isChecked() != c.flipX) PlotOptions->FlipXAxis->click();
    if (PlotOptions->Rotate90Degree->isChecked() != c.rotated) PlotOptions->Rotate90Degree->click();
    PlotOptions->ClosePlotOptions->click();
    Plot.PlotFlipYAxis = c.flipY;
    w.Reset1->trigger();
    ASSERT_EQ(Plot.FlipXAxis, c.flipX);
    ASSERT_EQ(Plot.PlotRotated90, c.rotated);

    MoveTo(1, PixelOf(1, 12, 30));
    // Rotated, the screen's x is the time.
    EXPECT_NEAR(Number(Readout(0)), c.rotated ? 30 : 12, 0.3) << Readout(0);
    EXPECT_NEAR(Number(Readout(1)), c.rotated ? 12 : 30, 0.3) << Readout(1);
    EXPECT_EQ(Analysis.CursorTraceNumber, 13);
    EXPECT_EQ(Analysis.CursorSampleNumber, 31);
    EXPECT_EQ(w.WorkingInfo->text().toStdString(), "sample: 31 trace: 13");
    EXPECT_EQ(w.ShowDepthAmplitude->item(0)->text().toStdString(), "A: " + MagnitudeText(10 * 13 + 31));
  }
}

// What the plot options change shows in the 2D window's own palette box and
// scale edit as soon as the options close, not only when the window is next
// activated.
TEST_F(AnalysisViewInProgramTest, PaletteAndScaleChosenInThePlotOptionsShowInTheWindowOnClosing) {
  TDataAnalysis& w = Open(RawLine());
  ASSERT_GE(PlotOptions->PredefinedPalettes->count(), 3);
  for (int palette : {2, 1}) {
    SCOPED_TRACE(palette);
    w.Options1SpeedButton->click();
    PlotOptions->PredefinedPalettes->setCurrentIndex(palette);
    emit PlotOptions->PredefinedPalettes->activated(palette);
    const QString name = PlotOptions->PredefinedPalettes->itemText(palette);
    PlotOptions->PlotscaleEdit->setText(palette == 2 ? "0.5" : "2");
    PlotOptions->ClosePlotOptions->click();
    EXPECT_EQ(w.PredefinedPalettes->currentText().toStdString(), name.toStdString());
    EXPECT_EQ(w.PlotscaleEdit->text().toStdString(), palette == 2 ? "0.5" : "2");
  }
}

// Five lines opened one after another: the File menu ends with "Exit", its
// separator and the four most recent, the newest first.
TEST_F(AnalysisViewInProgramTest, RecentFilesFollowExitInTheFileMenu) {
  Open();
  std::vector<fs::path> lines;
  for (int i = 1; i <= 5; ++i) {
    lines.push_back(WriteLine(project_.rawData() / ("L" + std::to_string(i) + ".DAT"), 4, 8));
    Load(lines.back());
  }
  const QList<QAction*> items = Window().file1->actions();
  const qsizetype exitAt = items.indexOf(Window().exit1);
  ASSERT_GE(exitAt, 0);
  ASSERT_EQ(items.size(), exitAt + 6);
  EXPECT_TRUE(items[exitAt + 1]->isSeparator());
  for (int i = 1; i <= 4; ++i) {
    const QString name = items[exitAt + 1 + i]->data().toString();
    EXPECT_EQ(FromStoredName(name.toStdString()), lines[size_t(5 - i)]) << i;
    EXPECT_TRUE(items[exitAt + 1 + i]->text().startsWith("&" + QString::number(i) + " ")) << i;
  }
}

// Left of the first trace the cursor is over no trace.
TEST_F(AnalysisViewInProgramTest, CursorLeftOfTheFirstTraceIsOverNoTrace) {
  TDataAnalysis& w = Open(RawLine());
  w.ShowAmplitudes->trigger();
  MoveTo(1, PixelOf(1, 3, 10));
  ASSERT_EQ(Analysis.CursorTraceNumber, 4);
  MoveTo(1, PixelOf(1, -0.6, 10) - QPoint(1, 0));
  EXPECT_EQ(Analysis.CursorTraceNumber, 0);
  MoveTo(1, PixelOf(1, -3, 10));
  EXPECT_EQ(Analysis.CursorTraceNumber, 0);
}

// In the crosshole face the wiggle window's "other channels" gathers the
// trace under the cursor from every channel file of line 1: the processed
// files of the recording in name order, not their headers.
TEST_F(AnalysisViewInProgramTest, WiggleWindowGathersTheChannelsOfTheTraceUnderTheCursor) {
  const fs::path ch1 = WriteLine(project_.procData() / "LINE_CH01.01T", 10, 16, 1000);
  WriteLine(project_.procData() / "LINE_CH02.01T", 10, 16, 2000);
  WriteLine(project_.procData() / "OTHER_CH01.01T", 10, 16, 9000);
  ASSERT_TRUE(fs::exists(project_.procData() / "LINE_CH02.01R"));
  program_->MainWindow().tervalatesting1->trigger();
  ASSERT_TRUE(GlobalSettings.CrossholeMode);
  Load(ch1);
  TAnalysisSatellites& satellites = SatellitesOf(Window());
  satellites.WiggleWindow1->trigger();
  TWiggleWindowForm* wiggle = satellites.WiggleWindowForm;
  ASSERT_TRUE(wiggle && wiggle->isVisible());
  QRadioButton* channels = wiggle->RadioGroup1->Item(4);
  ASSERT_FALSE(channels->isHidden());
  ASSERT_EQ(channels->text().toStdString(), "other channels");
  channels->click();
  prompter_->clear();

  MoveTo(1, PixelOf(1, 6, 8));
  ASSERT_EQ(Analysis.CursorTraceNumber, 7);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const std::string gather = FromStoredName(Dirs.ProjectDirectory + "\\dummy.dat").string();
  ASSERT_TRUE(fs::exists(gather));
  Files.HeaderFileName = HeaderFileNameFromDataName(gather);
  ReadParameterFile(1, 3, 0);
  ASSERT_FALSE(Flags.ParameterFileReadError);
  ASSERT_EQ(Profile.NumberOfTraces, 2);
  RecordFile f;
  ASSERT_TRUE(OpenTraceFileForReading(f, gather));
  for (float base : {1000.f, 2000.f}) {
    ASSERT_TRUE(ReadTraceRecord(f, TraceData, Profile.NumberOfSamples));
    EXPECT_EQ(TraceData[1], base + 70 + 1);
  }
  MakeLineCurrent(1);
}

// The wiggle window's read-out follows the cursor over the 2D window: the
// amplitude line of the window's read-out and the time; in the amplitude
// spectrum only the two captions.
TEST_F(AnalysisViewInProgramTest, WiggleWindowReadoutFollowsTheCursorOverTheImage) {
  TDataAnalysis& w = Open(RawLine());
  w.ShowAmplitudes->trigger();
  TAnalysisSatellites& satellites = SatellitesOf(w);
  satellites.WiggleWindow1->trigger();
  TWiggleWindowForm* wiggle = satellites.WiggleWindowForm;
  ASSERT_TRUE(wiggle && wiggle->isVisible());
  const auto line = [&](int Row) { return wiggle->ListBox1->item(Row)->text().toStdString(); };

  MoveTo(1, PixelOf(1, 12, 30));
  EXPECT_EQ(line(0), "A: " + MagnitudeText(10 * 13 + 31));
  EXPECT_EQ(line(0), w.ShowDepthAmplitude->item(0)->text().toStdString());
  EXPECT_NEAR(Number(line(1)), 30, 0.3) << line(1);
  EXPECT_EQ(line(1).substr(0, 3), "t: ");

  wiggle->RadioGroup1->Item(1)->click();
  MoveTo(1, PixelOf(1, 5, 20));
  EXPECT_EQ(line(0), "A: ");
  EXPECT_EQ(line(1), "f: ");
}

// Over its own picture the wiggle window names the value drawn under the
// pointer: over the first drawn point the first sample's time or the zero
// frequency, over the peak of the trace its sample's time, over the
// spectrum's peak its frequency (bin k of N samples dt apart lies at
// k / (N dt)), also with only the lowest quarter of the spectrum shown; and
// over each peak its amplitude, rising on to the right of it.
TEST_F(AnalysisViewInProgramTest, WiggleReadoutNamesTheValueDrawnUnderThePointer) {
  // 128 samples of 0.2 ns: an offset, a cosine of bin 4 and a spike at sample 41.
  constexpr int kSamples = 128;
  constexpr double kDt = 0.2;
  const auto sample = [](int, int s) {
    return float(0.2 + std::cos(2 * M_PI * 4 * (s - 1) / kSamples) + (s == 41 ? 5 : 0));
  };
  const fs::path line = project_.rawData() / "LINE.DAT";
  fs::create_directories(line.parent_path());
  WriteLineAt(line, {.traces = 10, .samples = kSamples, .sample = sample, .timeIncrement = float(kDt)});
  TDataAnalysis& w = Open(line);
  TAnalysisSatellites& satellites = SatellitesOf(w);
  satellites.WiggleWindow1->trigger();
  TWiggleWindowForm* wiggle = satellites.WiggleWindowForm;
  ASSERT_TRUE(wiggle && wiggle->isVisible());
  const auto fixed = [](double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return std::string(text);
  };
  const double bin = 1000 / (kSamples * kDt);  // MHz
  // Bin 4 of the spectrum scaled by 2 / N: the cosine's 1 and the spike's
  // 2 * 5 / N a quarter turn out of phase (the taper at the ends of the
  // shown range takes up to a sixth of it).
  const double spectrumPeak = std::hypot(1.0, 2 * 5.0 / kSamples);
  // The trace's peak is sample 41, where the cosine passes 0.
  struct Row {
    const char* mode;
    int item, scale;
    std::string first, peak;
    double peakAmplitude, tolerance;
  };
  const Row rows[] = {
      {"current trace", 0, 1, "t: " + fixed(0, 5), "t: " + fixed(40 * kDt, 5), 0.2 + 5, 0.1},
      {"amplitude spectrum", 1, 1, "f: " + fixed(0, 5), "f: " + fixed(4 * bin, 3), spectrumPeak, 0.17},
      {"lowest quarter of the spectrum", 1, 4, "f: " + fixed(0, 5), "f: " + fixed(4 * bin, 3), spectrumPeak, 0.17},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    wiggle->RadioGroup1->Item(row.item)->click();
    wiggle->SpectrumScaleEdit->setValue(row.scale);
    MoveTo(1, PixelOf(1, 4, 10));
    // The drawn line (black) below the title: its first point is its
    // topmost pixel, the peak its rightmost.
    const QImage picture = wiggle->Image1->pixmap().toImage();
    QPoint first(-1, -1), peak(-1, -1);
    for (int y = Slots.PlotMarginTop; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        if ((picture.pixel(x, y) & 0xFFFFFF) != 0) continue;
        if (first.y() < 0) first = {x, y};
        if (x > peak.x()) peak = {x, y};
      }
    ASSERT_GE(first.y(), 0) << "nothing drawn";
    // The move as the picture gets it (a moved cursor would reach whichever
    // window lies there on this screen).
    const auto readAt = [&](QPoint At, int Line = 1) {
      QMouseEvent e(QEvent::MouseMove, QPointF(At), wiggle->Image1->mapToGlobal(QPointF(At)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(wiggle->Image1, &e);
      return wiggle->ListBox1->item(Line)->text().toStdString();
    };
    EXPECT_EQ(readAt(first), row.first) << "at row " << first.y();
    EXPECT_EQ(readAt(peak), row.peak) << "at row " << peak.y();
    // Above the drawing the nearest drawn value is the first, not one before it.
    EXPECT_EQ(readAt({first.x(), Slots.PlotMarginTop - 6}), row.first);
    const std::string atPeak = readAt(peak, 0), beyond = readAt(peak + QPoint(2, 0), 0);
    ASSERT_EQ(atPeak.substr(0, 3), "A: ");
    EXPECT_NEAR(Number(atPeak), row.peakAmplitude, row.tolerance) << "at column " << peak.x();
    EXPECT_GT(Number(beyond), Number(atPeak)) << beyond;
  }
}

// ------------------------------------------------------ view and information

// The trace-header axis items: "at the top" follows the one of "coordinates"
// and "time collect" clicked last, the places exclude each other, and the
// window is replotted with the axis where it is now.
TEST_F(AnalysisViewInProgramTest, TraceHeaderAxisItemsPlaceTheAxis) {
  TDataAnalysis& w = Open(RawLine(20, 40, [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = 100 + t; }));
  const QImage bare = w.Image[1]->Picture;
  const auto changed = [&](int fromRow, int toRow) {
    const QImage& p = w.Image[1]->Picture;
    for (int y = std::max(fromRow, 0); y < std::min(toRow, p.height()); ++y)
      for (int x = 0; x < p.width(); ++x)
        if ((p.pixel(x, y) & 0xFFFFFF) != (bare.pixel(x, y) & 0xFFFFFF)) return true;
    return false;
  };
  // The labels are written into the data area from its top or bottom edge.
  const int top = Slots.PlotMarginTop, bottom = bare.height() - Slots.PlotMarginBottom;
  const int middle = (top + bottom) / 2;
  w.traceheaderaxiscoordinates->trigger();
  EXPECT_TRUE(w.traceheaderaxis1->isChecked());
  EXPECT_TRUE(w.traceheaderaxisatthetop->isChecked());
  EXPECT_TRUE(changed(top, middle));
  EXPECT_FALSE(changed(middle, bottom));

  w.traceheaderaxisatthebottom->trigger();
  EXPECT_FALSE(w.traceheaderaxisatthetop->isChecked());
  EXPECT_TRUE(w.traceheaderaxiscoordinates->isChecked());
  EXPECT_TRUE(w.traceheaderaxis1->isChecked());
  EXPECT_FALSE(changed(top, middle)) << "the axis left the top";
  EXPECT_TRUE(changed(middle, bottom));

  // Twice "at the bottom": no axis at all.
  w.traceheaderaxisatthebottom->trigger();
  EXPECT_FALSE(w.traceheaderaxis1->isChecked());
  EXPECT_FALSE(changed(0, bare.height()));

  w.traceheaderaxistimecollect->trigger();
  w.traceheaderaxistimecollect->trigger();
  EXPECT_TRUE(w.traceheaderaxiscoordinates->isChecked());
  EXPECT_FALSE(w.traceheaderaxisatthetop->isChecked());
  EXPECT_FALSE(w.traceheaderaxis1->isChecked());
}

// The read-out switches: "act sample informations" and "show xyz-traceheader
// coordinates" switch the amplitude read-out on with them, never off; the
// header distance is read for the trace under the cursor.
TEST_F(AnalysisViewInProgramTest, ReadoutSwitchesOfTheViewMenu) {
  TDataAnalysis& w = Open(RawLine(20, 40, [](int t, TTraceRecordWithSamples& h) {
    h.Distance = float(50 + 2 * t);
    h.ReceiverX = 300 + t;
  }));
  ASSERT_FALSE(w.ShowAmplitudes->isChecked());
  w.traceinformations->trigger();
  EXPECT_TRUE(w.traceinformations->isChecked());
  EXPECT_TRUE(w.ShowAmplitudes->isChecked());
  EXPECT_FALSE(w.TraceInformationsListBox->isHidden());
  MoveTo(1, PixelOf(1, 4, 10));
  EXPECT_GT(w.TraceInformationsListBox->count(), 0);
  w.traceinformations->trigger();
  EXPECT_TRUE(w.TraceInformationsListBox->isHidden());
  EXPECT_TRUE(w.ShowAmplitudes->isChecked());

  w.ShowAmplitudes->trigger();
  ASSERT_FALSE(w.ShowAmplitudes->isChecked());
  w.showxyztraceheadercoordinates1->trigger();
  EXPECT_TRUE(w.showxyztraceheadercoordinates1->isChecked());
  EXPECT_FALSE(w.ShowTraceHeaderXYZCoordinates->isHidden());
  EXPECT_TRUE(w.ShowAmplitudes->isChecked());
  MoveTo(1, PixelOf(1, 4, 10));
  EXPECT_EQ(w.ShowTraceHeaderXYZCoordinates->item(0)->text().toStdString(), "xc: " + ReadoutCoordinateText(305));
  w.showxyztraceheadercoordinates1->trigger();
  EXPECT_TRUE(w.ShowTraceHeaderXYZCoordinates->isHidden());
  EXPECT_TRUE(w.ShowAmplitudes->isChecked());

  w.TraceHeaderDistancies1->trigger();
  ASSERT_TRUE(w.TraceHeaderDistancies1->isChecked());
  MoveTo(1, PixelOf(1, 4, 10));
  EXPECT_EQ(Readout(2), "dist: " + MagnitudeText(60));
  w.TraceHeaderDistancies1->trigger();
  EXPECT_FALSE(w.TraceHeaderDistancies1->isChecked());
}

// Ticked, "act sample informations" shows its list over the data, below the
// menu bar: the menu titles take a click at once, before the mouse has come
// to the image, and the list that follows the cursor stays off them.
TEST_F(AnalysisViewInProgramTest, SampleInformationListLeavesTheMenuTitlesFree) {
  TDataAnalysis& w = Open(RawLine());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.traceinformations->trigger();
  ASSERT_FALSE(w.TraceInformationsListBox->isHidden());
  const auto onScreen = [](const QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); };
  EXPECT_FALSE(onScreen(w.TraceInformationsListBox).intersects(onScreen(w.MainMenu1)))
      << "list at " << w.TraceInformationsListBox->y() << ", menu down to " << w.MainMenu1->geometry().bottom();
  const QPoint file = w.MainMenu1->actionGeometry(w.file1->menuAction()).center();
  QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.MainMenu1->mapTo(&w, file));
  EXPECT_TRUE(w.file1->isVisible()) << "the File menu did not open";
  w.file1->close();
  MoveTo(1, PixelOf(1, 0, 0));
  EXPECT_FALSE(onScreen(w.TraceInformationsListBox).intersects(onScreen(w.MainMenu1)));
  w.traceinformations->trigger();
}

// The windows of the information items: the profile's sum spectrum beside
// the window; the trace header of line 1, refused without a line; the
// trace-header table as a header editor and the several-file-headers
// window, both modal; the global settings beside the window.
TEST_F(AnalysisViewInProgramTest, InformationItemsOpenTheirWindows) {
  TDataAnalysis& w = Open();
  w.TraceHeaderMenu1->trigger();
  EXPECT_TRUE(prompter_->sawText("no file loaded"));
  EXPECT_FALSE(TraceHeaderFormExists() && TraceHeaderForm().isVisible());
  Load(RawLine());
  prompter_->clear();

  w.ProfileInformation->trigger();
  THistogramForm* histogram = SatellitesOf(w).HistogramForm;
  ASSERT_NE(histogram, nullptr);
  EXPECT_TRUE(histogram->isVisible());
  EXPECT_FALSE(histogram->isModal());
  EXPECT_FALSE(histogram->SpectrumPicture.isNull());

  w.TraceHeaderMenu1->trigger();
  ASSERT_TRUE(TraceHeaderFormExists());
  EXPECT_TRUE(TraceHeaderForm().isVisible());
  EXPECT_EQ(Files.AuxDataFileName, Files.DataFileNames[1]);

  bool table = false;
  AnswerNextModalWindow([&table](QWidget* modal) {
    auto* t = dynamic_cast<TTraceHeaderTabellaForm*>(modal);
    table = t && t->ActualizeFileHeader->isHidden() && t->ActualizeFromFileheader->isHidden() &&
            TraceHeaderTable.TraceHeaderTableCaller == 2;
    modal->close();
    return true;
  });
  w.TraceHeaderTabella1->trigger();
  EXPECT_TRUE(table);

  // The several-file-headers window leaves the picture as it is.
  w.Image[1]->Picture.fill(Qt::red);
  bool several = false;
  AnswerNextModalWindow([&several](QWidget* modal) {
    several = dynamic_cast<TProjectFileHeadersForm*>(modal) != nullptr;
    modal->close();
    return true;
  });
  w.ProjectFileHeaders1->trigger();
  EXPECT_TRUE(several);
  EXPECT_EQ(w.Image[1]->Picture.pixel(w.Image[1]->Picture.width() / 2, 5) & 0xFFFFFF, 0xFF0000u);
  for (QObject* child : w.children())
    EXPECT_EQ(dynamic_cast<TProjectFileHeadersForm*>(child), nullptr) << "destroyed after use";

  w.globalsettings1->trigger();
  TGlobalSettingsForm* settings = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* s = dynamic_cast<TGlobalSettingsForm*>(top); s && s->isVisible()) settings = s;
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->isModal());
  settings->close();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
}

// A range drawn on image 1 for the profile's sum spectrum takes the traces
// between its ends and a trace drawn at an end's own pixel.
TEST_F(AnalysisViewInProgramTest, HistogramRangeDrawnIncludesTheTracesAtItsEnds) {
  constexpr int kTraces = 24;
  const fs::path line = project_.rawData() / "LINE.DAT";
  fs::create_directories(line.parent_path());
  // Traces 0.5 m apart from 0: trace k at 0.5 (k - 1) m.
  WriteLineAt(line, HalfMetreLine(kTraces, 40, [](int t, int s) { return float(t * s % 11); }));
  THistogramForm& histogram = RangeByMouse(Open(line));
  const auto drag = [&](double from, double to) { DragOnImage1(PixelOf(1, from, 5), PixelOf(1, to, 20)); };
  const auto cell = [&](int column) { return histogram.StringGrid1->item(0, column)->text().toInt(); };
  struct Case {
    double from, to;
    int first, last;
  };
  // Ends between traces take the traces inside; an end at trace 11's pixel takes trace 11.
  for (const Case& c : {Case{2.3, 4.8, 6, 10}, Case{2.3, 5.0, 6, 11}, Case{2.0, 4.8, 5, 10}}) {
    SCOPED_TRACE(std::to_string(c.from) + " .. " + std::to_string(c.to));
    drag(c.from, c.to);
    EXPECT_EQ(cell(0), c.first);
    EXPECT_EQ(cell(1), c.last);
  }
  // From every trace's pixel to the next one's: those two traces.
  for (int k = 1; k < kTraces; ++k) {
    SCOPED_TRACE("from trace " + std::to_string(k));
    drag(0.5 * (k - 1), 0.5 * k);
    EXPECT_EQ(cell(0), k);
    EXPECT_EQ(cell(1), k + 1);
  }
}

// On a line of 2300 traces 0.01 m apart, several traces share a pixel: the
// range drawn is the one the read-outs at the press and the release name,
// from the first trace at or after the press's distance to the last at or
// before the release's.
TEST_F(AnalysisViewInProgramTest, HistogramRangeDrawnOnADenseLineIsTheOneItsReadOutsName) {
  const fs::path line = project_.rawData() / "LINE.DAT";
  fs::create_directories(line.parent_path());
  LineSpec recipe = HalfMetreLine(2300, 40, [](int t, int s) { return float(t * s % 11); });
  recipe.traceIncrement = 0.01f;
  WriteLineAt(line, recipe);
  TDataAnalysis& w = Open(line);
  THistogramForm& histogram = RangeByMouse(w);
  ASSERT_GT(Slots.View[1].XUnitsPerPixel, 0.015) << "more than one trace to a pixel";
  // The x read-out at a pixel in hundred-thousandths of a metre (it shows
  // five decimals); a trace every 1000 of them.
  const auto shown = [&](QPoint at) {
    MoveTo(1, at);
    return std::llround(Number(Readout(0)) * 1e5);
  };
  const QPoint press0 = PixelOf(1, 3.495, 5), release0 = PixelOf(1, 5.02, 20);
  for (int k = 0; k < 12; ++k) {
    const QPoint press = press0 + QPoint(k, 0), release = release0 + QPoint(k, 0);
    const long long from = shown(press), to = shown(release);
    const int first = int(from % 1000 == 0 ? from / 1000 + 1 : from / 1000 + 2), last = int(to / 1000 + 1);
    SCOPED_TRACE(Readout(0) + " from " + std::to_string(from) + " to " + std::to_string(to));
    DragOnImage1(press, release);
    EXPECT_EQ(histogram.StringGrid1->item(0, 0)->text().toInt(), first);
    EXPECT_EQ(histogram.StringGrid1->item(0, 1)->text().toInt(), last);
  }
}

// The language items tick themselves and set the axis language, which the
// captions take at the next plot, not before.
TEST_F(AnalysisViewInProgramTest, LanguageItemsReachTheCaptionsAtTheNextPlot) {
  TDataAnalysis& w = Open(RawLine());
  ASSERT_EQ(Profile.AxisLanguage, 0);
  const QImage english = w.Image[1]->Picture;
  ASSERT_EQ(Plot.XAxisCaption, "DISTANCE [METER]");
  w.german1->trigger();
  EXPECT_EQ(Profile.AxisLanguage, 1);
  EXPECT_EQ(Plot.XAxisCaption, "DISTANCE [METER]");
  EXPECT_TRUE(w.german1->isChecked());
  EXPECT_FALSE(w.english1->isChecked());
  EXPECT_EQ(w.Image[1]->Picture, english);
  w.SpeedButton6Click(TAnalysisSender::SpeedButton6);
  EXPECT_EQ(Plot.XAxisCaption, "ENTFERNUNG [METER]");
  EXPECT_EQ(Plot.YAxisCaption, "ZEIT [ns]");
  EXPECT_NE(w.Image[1]->Picture, english);
  w.english1->trigger();
  EXPECT_EQ(Profile.AxisLanguage, 0);
  EXPECT_TRUE(w.english1->isChecked());
  EXPECT_FALSE(w.german1->isChecked());
  w.SpeedButton6Click(TAnalysisSender::SpeedButton6);
  EXPECT_EQ(w.Image[1]->Picture, english);
}

// "&content" of the Help menu opens the program's overview page, or says
// that there is none.
TEST_F(AnalysisViewInProgramTest, HelpContentOpensTheOverviewPage) {
  TDataAnalysis& w = Open();
  ScopedRecordingHelpViewer viewer;
  w.content1->trigger();
  EXPECT_TRUE(viewer->opened.empty());
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_NE(prompter_->shown[0].text.find("no help available for topic 100"), std::string::npos);

  prompter_->clear();
  fs::create_directories(programDir() / "help");
  std::ofstream(programDir() / "help" / "100.html") << "<html></html>";
  w.content1->trigger();
  ASSERT_EQ(viewer->opened.size(), 1u);
  EXPECT_EQ(viewer->opened[0].filename(), "100.html");
  EXPECT_TRUE(prompter_->shown.empty());
}

// ------------------------------------------------------- after a press

// A press a tool takes is followed up: the line-choice map marks the current
// picks at once while its "show current picks" is ticked, the new pick among
// them, and takes away a pick removed.
TEST_F(AnalysisViewInProgramTest, LineChoiceMapShowsThePicksOfEachPress) {
  // Two lines along x, 1 m traces from 0, at y 0 and 10; their receivers in the trace headers.
  const auto line = [&](const char* name, double y) {
    return WriteLineAt(project_.procData() / name, {.traces = 20,
                                                   .samples = 40,
                                                   .sample = [](int t, int s) { return float(10 * t + s); },
                                                   .header = [y](int t, TTraceRecordWithSamples& h) {
                                                     h.ReceiverX = t - 1;
                                                     h.ReceiverY = y;
                                                   },
                                                   .adjust = [y] {
                                                     AxesAlongX();
                                                     Profile.StartX = 0;
                                                     Profile.EndX = 19;
                                                     Profile.StartY = Profile.EndY = y;
                                                   }});
  };
  const fs::path a = line("A.01T", 0);
  line("B.01T", 10);
  TDataAnalysis& w = Open(a);
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  GlobalSettings.PicksColor = 0xFF00FF;
  w.interactivechoice2->trigger();
  ASSERT_TRUE(IntChoiceForm && IntChoiceForm->isVisible());
  TIntChoiceForm& map = *IntChoiceForm;
  ASSERT_FALSE(map.ShowCurrentPicks->isHidden());
  map.ShowCurrentPicks->click();
  ASSERT_TRUE(map.ShowCurrentPicks->isChecked());
  // Pick-coloured pixels around a receiver position of the map.
  const auto marked = [&](double X) {
    const QImage& picture = map.MapImage();
    const int cx = MapColumn(LineChoice, X), cy = MapRow(LineChoice, 0);
    int n = 0;
    for (int y = cy - 3; y <= cy + 3; ++y)
      for (int x = cx - 3; x <= cx + 3; ++x) n += picture.valid(x, y) && (picture.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
    return n;
  };
  ASSERT_EQ(marked(6), 0);
  const auto press = [&](double Distance) {
    QWidget* image = w.Image[1];
    const QPoint at = PixelOf(1, Distance, 10);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), image->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    }
  };
  press(6);
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_GT(marked(6), 0) << "the new pick is not on the map";
  press(14);
  EXPECT_GT(marked(6), 0);
  EXPECT_GT(marked(14), 0);
  // With "remove" chosen the map is drawn anew for the picks, also when the box is ticked again.
  w.RemoveButton->click();
  map.ShowCurrentPicks->click();
  map.ShowCurrentPicks->click();
  ASSERT_TRUE(map.ShowCurrentPicks->isChecked());
  EXPECT_GT(marked(6), 0);
  press(6);
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_EQ(marked(6), 0) << "the removed pick stays on the map";
  EXPECT_GT(marked(14), 0);
  map.close();
}

// In the crosshole face a press on the data brings back the wiggle window
// the user had put away while its item stays ticked.
TEST_F(AnalysisViewInProgramTest, CrossholePressShowsTheWiggleWindowAgain) {
  const fs::path ch1 = WriteLine(project_.procData() / "LINE_CH01.01T", 10, 16, 1000);
  program_->MainWindow().tervalatesting1->trigger();
  ASSERT_TRUE(GlobalSettings.CrossholeMode);
  Load(ch1);
  TDataAnalysis& w = Window();
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  TAnalysisSatellites& satellites = SatellitesOf(w);
  satellites.WiggleWindow1->trigger();
  TWiggleWindowForm* wiggle = satellites.WiggleWindowForm;
  ASSERT_TRUE(wiggle && wiggle->isVisible());
  wiggle->showMinimized();
  ASSERT_TRUE(wiggle->isMinimized());
  QWidget* image = w.Image[1];
  const QPoint at = PixelOf(1, 4, 8);
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), image->mapToGlobal(QPointF(at)), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(image, &e);
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_TRUE(wiggle->isVisible());
  EXPECT_FALSE(wiggle->isMinimized());
  EXPECT_TRUE(satellites.WiggleWindow1->isChecked());
}

// ------------------------------------------------------------------- closing

// Closing the window releases the undo copy of the picks.
TEST_F(AnalysisViewInProgramTest, ClosingTheWindowReleasesTheUndoCopyOfThePicks) {
  TDataAnalysis& w = Open(RawLine());
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  if (!w.CheckUndoPicks->isChecked()) w.CheckUndoPicks->click();
  QWidget* image = w.Image[1];
  for (double distance : {3.0, 8.0}) {
    const QPoint at = PixelOf(1, distance, 10);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), image->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    }
  }
  ASSERT_EQ(Picks.PickCount, 2);
  ASSERT_EQ(Picks.UndoPickCount, 1);
  w.close();
  EXPECT_EQ(Picks.UndoPickCount, 0);
  EXPECT_TRUE(Picks.UndoPickList.Picks.empty());
}

}  // namespace
