// Exports as the program links them: the 2D window's "e&xport" dialog with
// its report, and the 3D window's KML document of a time slice.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "output/DataExportForm.h"
#include "picking/PickExportText.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tuples of a KML coordinates element: parted by white space, their
// numbers by commas; a tuple with an empty or unreadable number counts as
// NaN there.
std::vector<std::vector<double>> KmlTuples(const std::string& Text) {
  std::vector<std::vector<double>> tuples;
  std::istringstream words(Text);
  for (std::string word; words >> word;) {
    std::vector<double> numbers;
    size_t from = 0;
    for (size_t at;; from = at + 1) {
      at = word.find(',', from);
      const std::string item = word.substr(from, at == std::string::npos ? std::string::npos : at - from);
      char* end = nullptr;
      const double v = std::strtod(item.c_str(), &end);
      numbers.push_back(item.empty() || *end ? std::nan("") : v);
      if (at == std::string::npos) break;
    }
    tuples.push_back(numbers);
  }
  return tuples;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  return lines;
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t a = text.find(open);
  if (a == std::string::npos) return {};
  const size_t b = text.find(close, a + open.size());
  return b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
}

class ExportInProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = kFullTitle;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
    project_.MakeCurrentProject();
    fs::create_directories(project_.root() / "ASCII");
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    program_.reset();
    ShellTest::TearDown();
  }

  // ROHDATA/<Name>.DAT of floating-point samples, 1 ns apart, traces 1 m apart
  // along x.
  fs::path WriteLine(const std::string& Name, int Traces, int Samples) {
    return WriteRawLine(project_, Name,
                        {.traces = Traces,
                         .samples = Samples,
                         .sample = [](int trace, int sample) { return float(trace % 100 + sample); },
                         // Each trace its own ensemble, the record of a BGREMR recording.
                         .header = [](int trace, TTraceRecordWithSamples& h) { h.EnsembleNumber = trace; },
                         .adjust = [] {
                           // A line along x at y 0.
                           AxesAlongX();
                           EndsOnX();
                         }});
  }

  std::unique_ptr<ProgramComposition> program_;
  vtest::ProfileFixture project_;
};

// The 2D window with ROHDATA/<Name>.DAT in line slot 1.
TDataAnalysis& OpenIn2DWindow(ProgramComposition& Program, const fs::path& Line) {
  Program.MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = Program.DataAnalysisWindow();
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({Line.string()});
  window.rohdata1->trigger();
  return window;
}

// "e&xport" of the 2D window; Use works the modal dialog (its file choices
// answered by Chooser) and closes it.
void WithExportDialog(TDataAnalysis& Window, const std::function<void(TDataExportForm&)>& Use) {
  bool seen = false;
  AnswerNextModalWindowAs<TDataExportForm>([&](TDataExportForm& form) {
    seen = true;
    Use(form);
    form.CloseButton->click();
  });
  Window.export1->trigger();
  ASSERT_TRUE(seen);
}

std::vector<std::string> LogOf(const TDataExportForm& Form) {
  std::vector<std::string> log;
  for (int i = 0; i < Form.ListBox1->count(); ++i) log.push_back(Form.ListBox1->item(i)->text().toStdString());
  return log;
}

// Every format the dialog offers reaches its writer: the chosen profile is
// written into the project's ASCII folder under the format's names, with the
// layout's size, and the finished line is logged.
TEST_F(ExportInProgramTest, EachFormatOfTheDialogWritesItsFiles) {
  constexpr int64_t kTraces = 5, kSamples = 20;
  const fs::path line = WriteLine("LINE", int(kTraces), int(kSamples));
  TDataAnalysis& window = OpenIn2DWindow(*program_, line);
  ASSERT_EQ(Profile.NumberOfTraces, kTraces);
  const int64_t t = kTraces, n = kSamples;
  const struct Case {
    const char* format;
    const char* addition;
    std::vector<std::pair<const char*, int64_t>> files;  // name, size (-1: not checked)
  } cases[] = {
      {"SEGY", "", {{"LINE.SGY", 3600 + t * (240 + 4 * n)}}},
      {"SEGY-DOS", "_le", {{"LINE_le.SGY", 3600 + t * (240 + 4 * n)}}},
      {"SEG2", "", {{"LINE.SG2", 4 * t + 104 + t * (284 + 4 * n)}}},
      {"RADAN 16Bit", "", {{"LINE.DZT", 1024 + t * 32 * 2}}},
      {"RADAN 32Bit", "_32", {{"LINE_32.DZT", 1024 + t * 32 * 4}}},
      {"PULSEEKKO", "", {{"LINE.DT1", t * (128 + 2 * n)}, {"LINE.HD", -1}}},
      {"MALA RD3", "", {{"LINE.RD3", t * 2 * n}, {"LINE.RAD", -1}}},
      {"RAMAC-BOREHOLE", "_b", {{"LINE_b.RD3", t * 2 * n}, {"LINE_b.RAD", -1}}},
      {"NWF", "_nwf", {{"LINE_nwf", 16 + t * 2 * n}}},
      {"GEOTEL", "_geotel", {{"LINE_geotel", 512 + t * n}}},
      {"BGREMR", "", {{"REC_1___.BIN", 1024 + 2 * n}, {"REC_5___.BIN", 1024 + 2 * n}}},
      {"FREE 32BIT", "_free", {{"LINE_free", t * 4 * n}}},
      {"ASCIISYNTH", "", {{"LINE.PSV", -1}}},
      {"ASCII-3COLUMS", "_3", {{"LINE_3.ASC", -1}}},
      {"ASCII-4COLUMS", "_4", {{"LINE_4.ASC", -1}}},
      {"ASCII-5COLUMS", "_5", {{"LINE_5.ASC", -1}}},
      {"ASCII-MATRIX(TRACE/ROW)", "_row", {{"LINE_row.ASC", -1}}},
      {"ASCII-MATRIX(TRACE/COL)", "_col", {{"LINE_col.ASC", -1}}},
      {"ASCII-GEOSOFT_XYZ", "", {{"LINE.XYZ", -1}}},
      {"ASCII-GRD", "_x", {{"LINE_x.GRD", -1}}},
      {"ASCII-3D_DATA", "_3d", {{"LINE_3d.ASC", -1}}},
  };
  // The BGREMR record file: record k names the file of the traces of ensemble k.
  {
    std::string records(size_t(1024 * t), ' ');
    for (int k = 1; k <= t; ++k) records.replace(size_t(1024 * (k - 1)), 8, "REC " + std::to_string(k) + "   ");
    std::ofstream(project_.rawData() / "LINE.BGE", std::ios::binary) << records;
  }
  const fs::path ascii = project_.root() / "ASCII";
  ScopedScriptedFileChooser chooser;
  WithExportDialog(window, [&](TDataExportForm& form) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.format);
      form.OutputFormatBox->setCurrentText(c.format);
      form.FileAdditionEdit->setText(c.addition);
      chooser->answers.push_back({line.string()});
      form.StartButton->click();
      const std::vector<std::string> log = LogOf(form);
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.front(), std::string("1 data export to ") + c.format);
      EXPECT_EQ(log.back(), "conversion finished - traces: 5  samples: 20");
      // The profile read and the file written, named as this system names files.
      ASSERT_GE(log.size(), 3u);
      EXPECT_EQ(log[log.size() - 3], line.string());
      if (std::string(c.format) != "BGREMR") EXPECT_EQ(log[log.size() - 2], (ascii / c.files.front().first).string());
      for (const auto& [name, size] : c.files) {
        ASSERT_TRUE(fs::exists(ascii / name)) << name;
        if (size >= 0) EXPECT_EQ(int64_t(fs::file_size(ascii / name)), size) << name;
      }
    }
  });
  EXPECT_FALSE(prompter_->sawText("all distancies within the traceheader are 0 - please check"));
}

// "BITMAP" as jpg with the world file: the picture of every trace and sample
// and its ".jgw" beside it; the log gives the pixels.
TEST_F(ExportInProgramTest, GeoreferencedBitmapThroughTheDialog) {
  const fs::path line = WriteLine("LINE", 30, 40);
  TDataAnalysis& window = OpenIn2DWindow(*program_, line);
  std::vector<std::string> log;
  ScopedScriptedFileChooser chooser;
  WithExportDialog(window, [&](TDataExportForm& form) {
    form.OutputFormatBox->setCurrentText("BITMAP");
    EXPECT_FALSE(form.BitmapInput->isHidden());
    EXPECT_TRUE(form.AutoSize->isChecked());
    form.BitmapFormatGroup->SetItemIndex(1);
    form.TFWFile->setChecked(true);
    chooser->answers.push_back({line.string()});
    form.StartButton->click();
    log = LogOf(form);
  });
  ASSERT_FALSE(log.empty());
  const std::string finished = log.back();
  EXPECT_EQ(finished, "finished - x-pixels:30  y-pixels:40");
  const fs::path picture = project_.root() / "ASCII" / "LINE.JPG";
  ASSERT_TRUE(fs::exists(picture));
  const QImage image(QString::fromStdString(picture.string()));
  EXPECT_GE(image.width(), 30);
  EXPECT_GE(image.height(), 40);
  const std::vector<std::string> world = Lines(ReadAll(project_.root() / "ASCII" / "LINE.jgw"));
  ASSERT_EQ(world.size(), 6u);
  EXPECT_EQ(world[1], "0.0000000000");
  EXPECT_EQ(world[2], "0.0000000000");
}

// SEG2 holds at most 16383 traces: the writer keeps the first ones after its
// warning, and the log and the report both give the traces written.
TEST_F(ExportInProgramTest, TheReportGivesTheTracesTheWriterKept) {
  const fs::path line = WriteLine("WIDE", 16384, 4);
  TDataAnalysis& window = OpenIn2DWindow(*program_, line);
  ASSERT_EQ(Profile.NumberOfTraces, 16384);

  std::vector<std::string> log;
  ScopedScriptedFileChooser chooser;
  WithExportDialog(window, [&](TDataExportForm& form) {
    form.OutputFormatBox->setCurrentText("SEG2");
    form.GenerateExportReport->setChecked(true);
    prompter_->inputs.push_back("seg2run");
    chooser->answers.push_back({line.string()});
    form.StartButton->click();
    log = LogOf(form);
  });

  EXPECT_TRUE(prompter_->sawText("max. number of traces for SEG2-format is restricted to 16383"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "conversion finished - traces: 16383  samples: 4");
  const std::string sg2 = ReadAll(project_.root() / "ASCII" / "WIDE.SG2");
  ASSERT_GE(sg2.size(), 8u);
  EXPECT_EQ(uint8_t(sg2[6]) | uint8_t(sg2[7]) << 8, 16383);
  const std::vector<std::string> report = Lines(ReadAll(project_.root() / "seg2run.export.txt"));
  ASSERT_EQ(report.size(), 7u);
  // The written file, named as it lies on disk.
  EXPECT_EQ(report[0], (project_.root() / "ASCII" / "WIDE.SG2").string());
  EXPECT_EQ(report[5], IntText(16383, 20));
  EXPECT_EQ(report[6], IntText(4, 20));
  // Closing brought the 2D window's profile back.
  EXPECT_EQ(Profile.NumberOfTraces, 16384);
}

// The KML panel's hidden "use traceheader coord." switch: the overlay box and
// the icons then come from the receiver coordinates of the cut's traces
// (a time slice runs along x at y 0), not from its file header.
TEST_F(ExportInProgramTest, KmlOfASliceFromTheTraceHeaderCoordinates) {
  program_->MainWindow().N3Ddatainterpretation1->trigger();
  TVor3DAnalysis* w = Vor3DAnalysis();
  ASSERT_TRUE(w);
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({cubetest::WriteDippingReflectorCube(project_, "DIP3D")});
    QString caption;
    CloseNextModalWindow(caption);
    w->findChild<QAction*>("rohdata1")->trigger();
  }
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  w->SpeedButton3->click();  // time slices
  ASSERT_TRUE(Volume3D.Show3DSlices);
  w->ExportItems->SetItemIndex(3);
  w->ExportManual->click();
  ASSERT_FALSE(w->KMLGroupBox->isHidden());
  QCheckBox* traceHeader = w->findChild<QCheckBox*>("KMLUseTraceHeaderCoordinates");
  ASSERT_NE(traceHeader, nullptr);
  EXPECT_EQ(traceHeader->text(), "use traceheader coord.");
  EXPECT_TRUE(traceHeader->isHidden());
  EXPECT_FALSE(traceHeader->isChecked());

  const fs::path kml = project_.root() / "ASCII" / (w->ExportName() + ".KML");
  const double first = Cut3D.CutHStart, last = Cut3D.CutHStart + (Cut3D.CutColumns - 1) * Cut3D.CutHIncrement;
  const double top = Cut3D.CutVStart + (Cut3D.CutRows - 1) * Cut3D.CutVIncrement;
  ASSERT_GT(last, first);
  ASSERT_GT(top, 0);
  const auto coordinate = [](double v) { return FormatFixed(v, 0, 10); };

  // The file header: east and west span the slice's second axis; the overlay is the picture written beside it.
  w->ExportToKMLStart->click();
  std::string text = ReadAll(kml);
  EXPECT_EQ(Between(text, "<east>", "</east>"), coordinate(top));
  const fs::path overlay = project_.root() / "ASCII" / (w->ExportName() + ".png");
  EXPECT_EQ(Between(text, "<href>", "</href>"), overlay.string());
  EXPECT_TRUE(fs::exists(overlay));

  traceHeader->setChecked(true);
  w->ExportToKMLStart->click();
  text = ReadAll(kml);
  EXPECT_EQ(Between(text, "<north>", "</north>"), coordinate(last));
  EXPECT_EQ(Between(text, "<south>", "</south>"), coordinate(first));
  EXPECT_EQ(Between(text, "<east>", "</east>"), coordinate(0));
  EXPECT_EQ(Between(text, "<west>", "</west>"), coordinate(0));

  // Icons: each placemark at (y, x) of its trace, one tuple without blanks
  // (blanks part the tuples of a coordinates element). Right-aligned in 15
  // characters its latitude would stand apart as a tuple of its own.
  w->KMLCreateBox->SetItemIndex(1);
  w->KMLIgnoreZeroValues->setChecked(false);
  w->ExportToKMLStart->click();
  text = ReadAll(kml);
  const std::string point = Between(text, "<coordinates>", "</coordinates>");
  EXPECT_EQ(point, coordinate(0) + "," + coordinate(first));
  const auto onePoint = [](const std::vector<std::vector<double>>& Tuples, double X, double Y) {
    return Tuples.size() == 1 && Tuples[0].size() == 2 && std::fabs(Tuples[0][0] - X) < 1e-9 &&
           std::fabs(Tuples[0][1] - Y) < 1e-9;
  };
  EXPECT_TRUE(onePoint(KmlTuples(point), 0, first)) << point;
  const std::string aligned = FormatFixed(0, 15, 10) + "," + FormatFixed(first, 15, 10);
  EXPECT_FALSE(onePoint(KmlTuples(aligned), 0, first)) << aligned;
  const size_t lastMark = text.rfind("<coordinates>");
  ASSERT_NE(lastMark, std::string::npos);
  EXPECT_EQ(Between(text.substr(lastMark), "<coordinates>", "</coordinates>"), coordinate(0) + "," + coordinate(last));
  w->close();
}

// The name filter typed for processed data is one mask for the file choices
// that offer it: the 3D window's "procdata filter" query fills the export
// dialog's "filefilter", and what is typed there is the query's next offer.
TEST_F(ExportInProgramTest, TheThreeDWindowAndTheExportOfferOneNameFilter) {
  program_->MainWindow().N3Ddatainterpretation1->trigger();
  TVor3DAnalysis* w = Vor3DAnalysis();
  ASSERT_TRUE(w);
  QAction* procdataFilter = w->findChild<QAction*>("procdatafilter1");
  ASSERT_NE(procdataFilter, nullptr);
  ScopedScriptedFileChooser chooser;
  prompter_->inputs.push_back("*.01T");
  chooser->answers.push_back({});  // no file
  procdataFilter->trigger();
  ASSERT_FALSE(chooser->asked.empty());
  EXPECT_EQ(chooser->asked.back().request.Filter, "procdata - filter |*.01T");

  TDataAnalysis& window = OpenIn2DWindow(*program_, WriteLine("LINE", 3, 4));
  WithExportDialog(window, [&](TDataExportForm& form) {
    EXPECT_EQ(form.FileFilterEdit->text(), "*.01T");
    form.Filepath->setCurrentText("procdata");
    chooser->answers.push_back({});
    form.StartButton->click();
    EXPECT_EQ(chooser->asked.back().request.Filter, "procdata - filter |*.01T");
    form.FileFilterEdit->setText("*.05T");
  });

  prompter_->inputs.push_back(ScriptedPrompter::kOffered);
  chooser->answers.push_back({});
  procdataFilter->trigger();
  ASSERT_FALSE(prompter_->inputsAsked.empty());
  EXPECT_EQ(prompter_->inputsAsked.back().caption, "name filter");
  EXPECT_EQ(prompter_->inputsAsked.back().offered, "*.05T");
  EXPECT_EQ(chooser->asked.back().request.Filter, "procdata - filter |*.05T");
  w->close();
}

}  // namespace
