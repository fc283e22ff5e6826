// "Edit se&veral FileHeaders" from the 2D window and the 2D face's geometry
// and processing panel after an import, driven through their controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QLayout>
#include <QTest>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "core/ProjectFolders.h"
#include "geometry/GeometryPanelWindow.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/RadioGroup.h"
#include "platform/Numbers.h"
#include "processing/FlowRunner.h"
#include "processing/SequenceReport.h"
#include "processing/WholeFileAlgorithms.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProjectHeaderState.h"
#include "state/StartupState.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"
#include "support/PdfPrinter.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDztSample = fs::path(VORLEN_SAMPLES_DIR) / "gssi" / "FILE____032.DZT";
const fs::path kSegySample = fs::path(VORLEN_SAMPLES_DIR) / "segy" / "f3-lsb.sgy";

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Script(const std::vector<std::string>& args) {
  const ScriptResult r = RunTestScript("project_table.py", args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

// "<name> <value>" lines of the header script.
double HeaderValue(const std::string& output, const std::string& name) {
  std::istringstream in(output);
  std::string key;
  double value = 0;
  while (in >> key) {
    if (key == name && in >> value) return value;
    in.ignore(1000, '\n');
  }
  ADD_FAILURE() << name << " not in " << output;
  return 0;
}

class ProjectHeadersEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override {
    Import.ImportCombineMode = "no";
    Profile.FileNameFactor = 1;
    Profile.InputValueScaling = 1;
    Profile.DataFormatCode = 3;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    CreateProjectFolders(Dirs.ProjectDirectory);
    InstallAnalysisHeaderEditors(true);
    previousWholeFile_ = SetWholeFileServices(&algorithms_);
  }
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    InstallAnalysisHeaderEditors(false);
    SetWholeFileServices(previousWholeFile_);
  }
  fs::path Project() const { return fs::path(FromStoredName(Dirs.ProjectDirectory)); }

  // Runs Act on the modal window of type W once it shows.
  template <class W>
  static void WhenShown(std::function<void(W&)> Act) {
    AnswerNextModalWindowAs<W>(std::move(Act));
  }

  // "Edit several FileHeaders" over Lines from the raw-data folder: Edit sets
  // options and cells of the loaded table, then "save" is answered Yes.
  void SaveTable(const std::vector<fs::path>& Lines, const std::function<void(TProjectFileHeadersForm&)>& Edit) {
    bool ran = false;
    WhenShown<TProjectFileHeadersForm>([&](TProjectFileHeadersForm& t) {
      t.Filepath->setEditText("rawdata");
      Choose(Lines);
      t.LoadData->click();
      Edit(t);
      prompter_->answers.push_back(PromptAnswer::Yes);
      t.SaveButton->click();
      ran = true;
      t.close();
    });
    window_->ProjectFileHeaders1->trigger();
    ASSERT_TRUE(ran);
  }

  // The shared RADAN sample converted from the command line, into the project
  // of its folder: its line in ROHDATA, the 2D window showing it.
  fs::path ConvertSampleDzt() {
    const fs::path field = Project() / "field";
    fs::create_directories(field);
    fs::copy_file(kDztSample, field / "FILE____032.DZT");
    window_.reset();
    Import.DirectImportFormat = 1;
    window_ = std::make_unique<TDataAnalysis>();
    window_->StartFileArgument = (field / "FILE____032.DZT").string();
    window_->show();
    const fs::path radan = ResolveCaseInsensitive(FromStoredName(Files.DataFileNames[1]));
    EXPECT_EQ(radan.parent_path().filename(), "ROHDATA");
    prompter_->clear();
    return radan;
  }

  WholeFileAlgorithms algorithms_;
  WholeFileServices* previousWholeFile_ = nullptr;
};

TEST_F(ProjectHeadersEndToEndTest, TwoDFaceImportAppliesGeometryRunsTheStepsAndRestoresThemNextTime) {
  VORLEN_REQUIRE_SAMPLE(kDztSample);
  GlobalSettings.Lumox2DMode = true;
  Startup.ApplicationTitle = "vorlen2dlumox";
  Import.ImportFormat = "RADAN";
  const fs::path input = Project() / "field" / "FILE____032.DZT";
  fs::create_directories(input.parent_path());
  fs::copy_file(kDztSample, input);

  std::string imported, result;
  int32_t traces = 0;
  WhenShown<TVorlenw2DLumoxGeometry_Processing>([&](TVorlenw2DLumoxGeometry_Processing& panel) {
    imported = Files.NewProcessedDataFileName;
    traces = Profile.NumberOfTraces;
    panel.Edits["StartEdit"]->setText("10");
    panel.Edits["TraceIncEdit"]->setText("0.5");
    for (const char* row : {"SubtractMean", "Bandpassbutterworth", "BackgroundRemoval"})
      panel.Boxes[row]->setChecked(true);
    panel.CloseButton->click();
  });
  Choose({input});
  chooser_->filterIndexAnswers.push_back(4);
  window_->import1->trigger();
  ASSERT_FALSE(imported.empty());
  ASSERT_GT(traces, 1);
  for (const auto& s : prompter_->shown) ADD_FAILURE() << "unexpected message: " << s.text;

  // The window shows the processed result.
  result = Files.DataFileNames[1];
  EXPECT_NE(result, imported);
  EXPECT_EQ(fs::path(FromStoredName(result)).extension(), ".00T");
  EXPECT_FALSE(window_->Image[1]->Picture.isNull());
  const std::string resultBytes = Bytes(ResolveCaseInsensitive(FromStoredName(result)));

  // The imported header carries the geometry.
  const std::string header =
      Script({"header", ResolveCaseInsensitive(FromStoredName(HeaderFileNameFromDataName(imported))).string()});
  EXPECT_DOUBLE_EQ(HeaderValue(header, "StartX"), 10);
  EXPECT_DOUBLE_EQ(HeaderValue(header, "EndX"), 10 + 0.5 * (traces - 1));

  // The parameter file's flow block holds the steps.
  const fs::path par =
      ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "\\procdata\\" + Files.ProfileBaseName + ".par"));
  ASSERT_TRUE(fs::exists(par)) << par;
  const std::string flow = Script({"flow", par.string()});
  EXPECT_NE(flow.find("step subtract-mean(dewow)"), std::string::npos) << flow;
  EXPECT_NE(flow.find("step bandpass"), std::string::npos) << flow;
  EXPECT_NE(flow.find("step background_removal"), std::string::npos) << flow;

  // The same entries run directly give the same bytes.
  Files.DataFileNames[1] = imported;
  Files.InputHeaderFileName = HeaderFileNameFromDataName(imported);
  bool first = true, abort = false;
  Flags.CancelFlag = false;
  RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, kSequenceReportLineLength);
  ASSERT_FALSE(abort);
  EXPECT_TRUE(Bytes(ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName))) == resultBytes);

  // A second import finds the parameter file and ticks the rows again.
  bool restored = false;
  WhenShown<TVorlenw2DLumoxGeometry_Processing>([&](TVorlenw2DLumoxGeometry_Processing& panel) {
    for (QCheckBox* box : {panel.Boxes["SubtractMean"], panel.Boxes["Bandpassbutterworth"],
                           panel.Boxes["BackgroundRemoval"]})
      EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(panel.Boxes["StackTraces"]->isChecked());
    EXPECT_EQ(panel.Edits["StartEdit"]->text(), "10");
    restored = true;
    panel.reject();
  });
  Choose({input});
  chooser_->filterIndexAnswers.push_back(4);
  window_->import1->trigger();
  EXPECT_TRUE(restored);
  EXPECT_TRUE(prompter_->sawText(
      "processing/geometry parameterfile already found - do you wish to load the geometry and filter informations "
      "from this file?"));
}

// The panel after a SEG-Y import of the 2D face: its captions, groups and file
// labels, the frequency estimated from the recording kept in its edit and
// written by "apply", and the row handlers.
TEST_F(ProjectHeadersEndToEndTest, TwoDFacePanelShowsItsCaptionsAndKeepsTheEstimatedFrequency) {
  VORLEN_REQUIRE_SAMPLE(kSegySample);
  GlobalSettings.Lumox2DMode = true;
  Startup.ApplicationTitle = "vorlen2dlumox";
  Import.ImportFormat = "SEGY";
  const fs::path input = Project() / "field" / "F3.SGY";
  fs::create_directories(input.parent_path());
  fs::copy_file(kSegySample, input);

  std::string imported;
  double shownFrequency = 0;
  WhenShown<TVorlenw2DLumoxGeometry_Processing>([&](TVorlenw2DLumoxGeometry_Processing& panel) {
    imported = Files.NewProcessedDataFileName;
    EXPECT_EQ(panel.windowTitle(), "Vorlen2DLumox_Geometry_Processing");
    EXPECT_EQ(panel.GeometryGroup->title(), "Geometry/Plotoptions");
    EXPECT_EQ(panel.FilterSpecification->title(), "filter specification");
    EXPECT_EQ(panel.FileName->text().toStdString(), "file name: " + Files.ProfileBaseName);
    EXPECT_EQ(panel.TraceNumber->text(), "trace number: 414");
    EXPECT_EQ(panel.SampleNumber->text(), "sample number: 75");
    QStringList captions;
    for (const QLabel* l : panel.findChildren<QLabel*>()) captions << l->text();
    for (const char* c : {"start:", "end:", "trace-incr.:", "shot pos.:", "start time:", "lat. offset", "plotscale:",
                          "nominal frequency: ", "time window", "trace number", "max range [ns]:", "factor (x-dir.)",
                          "linear gain [1/pulsewidth]", "lower cutoff", "average traces", "velocity [m/ns]:",
                          "1.tracenr.", "2.tracenr."})
      EXPECT_TRUE(captions.contains(c)) << c;
    for (const auto& [name, edit] : panel.Edits) EXPECT_FALSE(captions.contains(QString::fromStdString(name))) << name;

    // The estimate stays in the edit and gives the step defaults.
    shownFrequency = panel.Edits["NominalFrequencyEdit"]->text().toDouble();
    EXPECT_GT(shownFrequency, 0);
    EXPECT_EQ(panel.Edits["SubtractMeanEdit1"]->text().toStdString(), FormatGeneral(1500 / shownFrequency, 7));

    // A typed frequency is what "reset processing" derives the defaults from.
    QLineEdit* frequency = panel.Edits["NominalFrequencyEdit"];
    frequency->selectAll();
    QTest::keyClicks(frequency, "200");
    panel.ResetProc->click();
    EXPECT_EQ(panel.Edits["SubtractMeanEdit1"]->text(), "7.5");
    EXPECT_EQ(panel.Edits["BandpassbutterworthEdit1"]->text(), "50");
    EXPECT_EQ(panel.Edits["BandpassbutterworthEdit2"]->text(), "800");

    // "max.phase" shows its panel; the down arrow puts the row below the dewow.
    EXPECT_TRUE(panel.MaxPhasePanel->isHidden());
    panel.StaticCorrectionGroup->Item(2)->click();
    EXPECT_FALSE(panel.MaxPhasePanel->isHidden());
    QLayout* rows = panel.FilterSpecification->layout();
    EXPECT_LT(rows->indexOf(panel.StaticCorrectionRow), rows->indexOf(panel.SubtractMeanRow));
    panel.SpeedPickDown->click();
    EXPECT_GT(rows->indexOf(panel.StaticCorrectionRow), rows->indexOf(panel.SubtractMeanRow));
    EXPECT_TRUE(panel.SpeedPickDown->isHidden());
    panel.SpeedPickUp->click();
    EXPECT_LT(rows->indexOf(panel.StaticCorrectionRow), rows->indexOf(panel.SubtractMeanRow));
    panel.StaticCorrectionGroup->Item(0)->click();

    panel.CloseButton->click();
  });
  Choose({input});
  chooser_->filterIndexAnswers.push_back(1);
  window_->import1->trigger();
  ASSERT_FALSE(imported.empty());
  const std::string header =
      Script({"header", ResolveCaseInsensitive(FromStoredName(HeaderFileNameFromDataName(imported))).string()});
  EXPECT_FLOAT_EQ(float(HeaderValue(header, "NominalFrequency")), 200);
}

TEST_F(ProjectHeadersEndToEndTest, SeveralFileHeadersFromTheTwoDWindow) {
  // Profiles of 20 traces 0.5 apart along x; a marker at trace 11 of LINE_A.
  auto writeLine = [](const fs::path& data, int traces, bool marker) {
    vtest::TraceFileOptions o;
    o.traceCount = traces;
    o.sampleCount = 8;
    o.sample = [](int t, int s) { return float(t * 3 + s); };
    o.header = [marker](int t, TTraceRecordWithSamples& h) { h.Marker = int16_t(marker && t == 11 ? 1 : 0); };
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1;
    Profile.TimeRange = 8;
    Profile.StartX = 0, Profile.EndX = 0.5 * (traces - 1);
    Profile.ProfileStart = 0, Profile.ProfileEnd = Profile.EndX;
    Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
    Profile.TimeDimension = "ns", Profile.DistanceDimension = "METER";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    Profile = ProfileState{};
    return data;
  };
  std::vector<fs::path> lines;
  for (const char* name : {"LINE_A", "LINE_B", "LINE_C"})
    lines.push_back(writeLine(fixture_.rawData() / (std::string(name) + ".DAT"), 20, name == std::string("LINE_A")));
  std::string before;
  for (const fs::path& l : lines) before += Script({"traces", l.string(), "2", "8"});
  const fs::path pdf = fixture_.root() / "table.pdf";
  QtPrintDevice printer;
  PrintToPdf(printer, pdf.string());
  PrintDevice* previousPrinter = SetPrintDevice(&printer);
  fs::create_directories(fixture_.root() / "ASCII");
  // Processed files of label 03 for the label change.
  const fs::path processed = fixture_.procData() / "P.03T";
  writeLine(processed, 5, false);

  bool ran = false;
  WhenShown<TProjectFileHeadersForm>([&](TProjectFileHeadersForm& t) {
    t.Filepath->setEditText("rawdata");
    Choose(lines);
    t.LoadData->click();
    ASSERT_EQ(t.StringGrid1->rowCount(), 9);
    EXPECT_EQ(t.StringGrid1->verticalHeaderItem(1)->text(), "LINE_B.DAT");
    t.StringGrid1->item(1, 2)->setText("10");  // x-start of LINE_B
    t.UpdateButton->click();
    EXPECT_EQ(t.StringGrid1->item(1, 3)->text(), "19.5");  // the end follows, the increment stays
    t.UpdateTraceHeaders->setCurrentIndex(1);            // "fileheader"
    t.SaveButton->click();
    EXPECT_FALSE(t.SaveButton->isChecked());

    prompter_->inputs.push_back("lines");
    t.SaveASCIITable->click();
    const auto cells = t.Model.Cells;
    chooser_->answers.push_back({(fixture_.root() / "ASCII" / "lines.TAB").string()});
    t.LoadASCIIButton->click();
    for (int r = 1; r <= 3; ++r)
      for (int c = 0; c < kHeaderTableColumns; ++c) EXPECT_EQ(t.Model.Cell(r, c), cells[size_t(r)][size_t(c)]);

    t.PrintButton->click();

    t.MarkerRelocateEdit->setText("100");
    t.MarkerRelocate->click();
    EXPECT_EQ(t.StringGrid1->item(0, 2)->text(), "95");
    EXPECT_TRUE(t.ListBox1->isVisibleTo(&t));  // LINE_B and LINE_C have no markers

    t.Filepath->setEditText("procdata");
    Choose({processed});
    t.LoadData->click();
    t.ProcessingLabelSpinEdit->setValue(5);
    t.StartChangeProcLabel->click();
    EXPECT_EQ(t.StringGrid1->verticalHeaderItem(0)->text(), "P.05T");
    ran = true;
    t.close();
  });
  window_->ProjectFileHeaders1->trigger();
  SetPrintDevice(previousPrinter);
  ASSERT_TRUE(ran);

  // Headers and trace headers of LINE_B follow the table; the samples stay.
  const std::string header =
      Script({"header", HeaderFileNameFromDataName(lines[1].string())});
  EXPECT_DOUBLE_EQ(HeaderValue(header, "StartX"), 10);
  EXPECT_DOUBLE_EQ(HeaderValue(header, "EndX"), 19.5);
  std::string after;
  for (const fs::path& l : lines) after += Script({"traces", l.string(), "2", "8"});
  std::istringstream a(after), b(before);
  std::string la, lb;
  int row = 0;
  while (std::getline(a, la) && std::getline(b, lb)) {
    std::istringstream fa(la), fb(lb);
    std::string word, number, distance, rx, ry, sumA, sumB;
    fa >> word >> number >> distance >> rx >> ry >> sumA;
    fb >> word >> number >> word >> word >> word >> sumB;
    EXPECT_EQ(sumA, sumB) << la;
    if (row >= 20 && row < 40) {
      EXPECT_DOUBLE_EQ(std::stod(rx), 10 + 0.5 * (row - 20)) << la;
    }
    ++row;
  }
  EXPECT_EQ(row, 60);

  const std::string text = Script({"pdftext", pdf.string()});
  for (const char* name : {"LINE_A.DAT", "LINE_B.DAT", "LINE_C.DAT", "filename"})
    EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;

  EXPECT_FALSE(fs::exists(processed));
  EXPECT_TRUE(fs::exists(fixture_.procData() / "P.05T"));
  EXPECT_TRUE(fs::exists(fixture_.procData() / "P.05R"));
}

// "save" with nothing changed writes every header back as it was read: its
// own line number, its comment lines, its coordinates to the last digit,
// whatever plot settings the table keeps. An edited cell changes only what
// it shows.
TEST_F(ProjectHeadersEndToEndTest, UntouchedRowsAreSavedByteForByte) {
  std::vector<fs::path> lines;
  for (int i = 0; i < 3; ++i) {
    const fs::path data = fixture_.rawData() / ("L" + std::to_string(i) + ".DAT");
    vtest::TraceFileOptions o;
    o.traceCount = 5;
    o.sampleCount = 8;
    o.sample = [](int t, int s) { return float(t + s); };
    ASSERT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1;
    // What the program writes: a time range of samples x increment, and
    // scaling, channel and offset bin in the ranges every reader keeps them.
    Profile.TimeRange = 8;
    Profile.InputValueScaling = 1, Profile.MultiChannelNumber = 1, Profile.OffsetBinSize = 0.5f;
    Profile.StartX = 1234.56789012345 + i, Profile.EndX = Profile.StartX + 2;
    Profile.ProfileStart = Profile.StartX, Profile.ProfileEnd = Profile.EndX;
    Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
    Profile.TimeDimension = "ns", Profile.DistanceDimension = "METER";
    Profile.LineNumber = 11 + i;
    Profile.HeaderComments[1] = "comment 1 °C";
    Profile.HeaderComments[2] = "comment two";
    Profile.HeaderComments[7] = "second text";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    ASSERT_TRUE(WriteParameterFile(false));
    Profile = ProfileState{};
    lines.push_back(data);
  }
  auto headerBytes = [&](size_t i) { return Bytes(HeaderFileNameFromDataName(lines[i].string())); };
  std::vector<std::string> before;
  for (size_t i = 0; i < lines.size(); ++i) before.push_back(headerBytes(i));
  // The program's own line number differs from every header's.
  Profile.LineNumber = 0;

  auto save = [&](bool keepPlotSettings, const std::function<void(TProjectFileHeadersForm&)>& Edit) {
    SaveTable(lines, [&](TProjectFileHeadersForm& t) {
      if (t.UpdatePlotSettings->isChecked() != keepPlotSettings) t.UpdatePlotSettings->click();
      Edit(t);
    });
  };
  for (const bool keepPlotSettings : {false, true}) {
    SCOPED_TRACE(keepPlotSettings);
    save(keepPlotSettings, [](TProjectFileHeadersForm& t) {
      for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t.StringGrid1->item(r, 7)->text().toStdString(), std::to_string(11 + r));
        EXPECT_EQ(t.StringGrid1->item(r, 12)->text().toStdString(), "comment 1 °C        comment two");
        EXPECT_EQ(t.StringGrid1->item(r, 13)->text().toStdString(), "second text");
      }
    });
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(headerBytes(i), before[i]) << lines[i];
  }

  // A header written from the program's start values holds 0 where every
  // reader raises the value (bin size, channel, scaling): untouched, it too
  // comes back as it was.
  {
    Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(lines[2].string());
    ReadParameterFile(1, 0, 3);
    Profile.InputValueScaling = 0, Profile.MultiChannelNumber = 0, Profile.OffsetBinSize = 0;
    Files.OutputHeaderFileName = Files.HeaderFileName;
    ASSERT_TRUE(WriteParameterFile(false));
    before[2] = headerBytes(2);
    Profile.LineNumber = 0;
    save(false, [](TProjectFileHeadersForm&) {});
    EXPECT_EQ(headerBytes(2), before[2]);
  }

  // Editing line number and second comment line of L1 changes those alone.
  save(false, [](TProjectFileHeadersForm& t) {
    t.StringGrid1->item(1, 7)->setText("42");
    t.StringGrid1->item(1, 12)->setText("comment 1 °C        line two");
  });
  EXPECT_EQ(headerBytes(0), before[0]);
  EXPECT_EQ(headerBytes(2), before[2]);
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(lines[1].string());
  ReadParameterFile(1, 0, 3);
  EXPECT_EQ(Profile.LineNumber, 42);
  EXPECT_EQ(Profile.HeaderComments[1], "comment 1 °C");
  EXPECT_EQ(Profile.HeaderComments[2], "line two");
  EXPECT_EQ(Profile.HeaderComments[7], "second text");
  EXPECT_DOUBLE_EQ(Profile.StartX, 1235.56789012345);
}

}  // namespace

// Headers of everyday values (increments not exact in binary, a time range
// that is not samples x increment, blank plot mode and captions, the unit in
// capitals) and a converted RADAN line: saved with no cell edited, under
// every combination of the increment and end options, each comes back byte
// for byte. An edited line number leaves the recomputed end as stored.
TEST_F(ProjectHeadersEndToEndTest, UntouchedRowsOfEverydayValuesKeepTheirHeadersUnderEveryOption) {
  VORLEN_REQUIRE_SAMPLE(kDztSample);
  const fs::path radan = ConvertSampleDzt();
  ASSERT_TRUE(fs::exists(radan)) << radan;

  std::vector<fs::path> lines = {radan};
  for (const char* name : {"STRECKE_Ä1", "STRECKE_Ä2"}) {
    const fs::path data = radan.parent_path() / (std::string(name) + ".DAT");
    vtest::TraceFileOptions o;
    o.traceCount = 22;
    o.sampleCount = 64;
    o.sample = [](int t, int s) { return float(t - s); };
    ASSERT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 0.05f;
    Profile.TimeIncrement = 0.2f;
    Profile.TimeRange = 12.6f;
    Profile.StartX = 3.15, Profile.EndX = 3.15 + 21 * 0.05;
    Profile.StartY = 0.35, Profile.EndY = 0.35;
    Profile.ProfileStart = Profile.StartX, Profile.ProfileEnd = Profile.EndX;
    Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
    Profile.TimeDimension = "NS", Profile.DistanceDimension = "METER";
    Profile.LineNumber = 7;
    Plot.PlotMode = "";
    Plot.XAxisCaption = Plot.YAxisCaption = "";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    ASSERT_TRUE(WriteParameterFile(false));
    Profile = ProfileState{};
    lines.push_back(data);
  }
  auto headerBytes = [&](size_t i) {
    return Bytes(ResolveCaseInsensitive(FromStoredName(HeaderFileNameFromDataName(lines[i].string()))));
  };
  std::vector<std::string> before;
  for (size_t i = 0; i < lines.size(); ++i) before.push_back(headerBytes(i));

  auto save = [&](bool fixIncrement, bool fixEnd, const std::function<void(TProjectFileHeadersForm&)>& Edit) {
    SaveTable(lines, [&](TProjectFileHeadersForm& t) {
      if (t.FixTraceIncrement->isChecked() != fixIncrement) t.FixTraceIncrement->click();
      if (fixIncrement && t.FixEndCoordinate->isChecked() != fixEnd) t.FixEndCoordinate->click();
      Edit(t);
    });
  };
  const struct {
    bool fixIncrement, fixEnd, update;
  } options[] = {{true, false, false}, {true, true, false}, {false, false, false}, {true, false, true}};
  for (const auto& o : options) {
    SCOPED_TRACE(std::string("fix traceincrement ") + (o.fixIncrement ? "on" : "off") + ", fix end " +
                 (o.fixEnd ? "on" : "off") + (o.update ? ", update table first" : ""));
    save(o.fixIncrement, o.fixEnd, [&](TProjectFileHeadersForm& t) {
      if (o.update) t.UpdateButton->click();
    });
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(headerBytes(i) == before[i]) << lines[i];
    for (const auto& s : prompter_->shown)
      if (s.text != "you want to save the file header changes?") ADD_FAILURE() << s.text;
    prompter_->clear();
  }

  // The table lists the files by name; the edited line number is the one change
  // of its row, and the end the increment gives back stays as stored.
  auto readHeader = [&] {
    Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(lines[2].string());
    ReadParameterFile(1, 0, 3);
    return Profile;
  };
  const ProfileState stored = readHeader();
  save(true, false, [](TProjectFileHeadersForm& t) {
    ASSERT_EQ(t.StringGrid1->verticalHeaderItem(2)->text().toStdString(), "STRECKE_Ä2.DAT");
    t.StringGrid1->item(2, 7)->setText("8");
  });
  EXPECT_TRUE(headerBytes(0) == before[0]);
  EXPECT_TRUE(headerBytes(1) == before[1]);
  const ProfileState after = readHeader();
  EXPECT_EQ(after.LineNumber, 8);
  EXPECT_EQ(after.EndX, stored.EndX);
  EXPECT_EQ(after.StartY, stored.StartY);
  EXPECT_EQ(after.TraceIncrement, stored.TraceIncrement);
}

// Headers as a user's files hold them (the reals as typed, a blank plot mode,
// "NS", no bin size) beside a converted RADAN line. An edited cell changes
// its field; "update plot settings" changes the plot settings alone; a value
// the program would not open stops the save before that header is written.
TEST_F(ProjectHeadersEndToEndTest, AnEditedCellChangesItsFieldAndPlotSettingsChangeAlone) {
  VORLEN_REQUIRE_SAMPLE(kDztSample);
  const fs::path radan = ConvertSampleDzt();
  ASSERT_TRUE(fs::exists(radan)) << radan;
  const fs::path own = radan.parent_path() / "T03_Ä.DAT";
  vtest::WriteEverydayLine(own);
  const std::vector<fs::path> lines = {radan, own};  // in the table's order
  auto headerBytes = [](const fs::path& data) {
    return Bytes(ResolveCaseInsensitive(FromStoredName(HeaderFileNameFromDataName(data.string()))));
  };
  // The header bytes of Data with the fields at Offsets (start, length) taken from After.
  auto expect = [&](const fs::path& data, const std::string& before, const std::string& after,
                    const std::vector<std::pair<size_t, size_t>>& changed) {
    std::string expected = before;
    for (const auto& [offset, length] : changed) expected.replace(offset, length, after, offset, length);
    EXPECT_TRUE(after == expected) << data << " differs in bytes " << vtest::DifferingRanges(expected, after);
  };
  std::string radanBefore = headerBytes(radan), ownBefore = headerBytes(own);

  // Only the line number of T03: that field alone.
  SCOPED_TRACE("line number edited");
  SaveTable(lines, [](TProjectFileHeadersForm& t) {
    ASSERT_EQ(t.StringGrid1->verticalHeaderItem(1)->text().toStdString(), "T03_Ä.DAT");
    t.StringGrid1->item(1, 7)->setText("8");
  });
  const std::string ownAfter = headerBytes(own);
  EXPECT_EQ(ownAfter.compare(444, 4, std::string("\x08\0\0\0", 4)), 0);
  expect(own, ownBefore, ownAfter, {{444, 4}});
  EXPECT_TRUE(headerBytes(radan) == radanBefore);
  ownBefore = ownAfter;

  // "update plot settings" and nothing edited: the plot mode, wiggle line
  // style, fill, norm, clip, wiggle and plot scale and zero level may take
  // the program's; the file name recipe and amplitude unit stay.
  const std::vector<std::pair<size_t, size_t>> plotSettings = {{168, 21}, {189, 21}, {428, 4}, {432, 4},
                                                               {448, 4},  {532, 8},  {596, 8}, {1032, 8}};
  SCOPED_TRACE("plot settings updated");
  SaveTable(lines, [](TProjectFileHeadersForm& t) { t.UpdatePlotSettings->click(); });
  for (const auto& [data, before] : {std::pair{radan, radanBefore}, std::pair{own, ownBefore}}) {
    const std::string after = headerBytes(data);
    expect(data, before, after, plotSettings);
    EXPECT_EQ(after.compare(168, 1 + Plot.PlotMode.size(), char(Plot.PlotMode.size()) + Plot.PlotMode), 0) << data;
  }
  const std::string radanAfter = headerBytes(radan);
  EXPECT_EQ(radanAfter.compare(189, 21, radanBefore, 189, 21), 0) << "wiggle line style";
  for (const auto& m : prompter_->shown)
    if (m.text != "you want to save the file header changes?") ADD_FAILURE() << m.text;
  prompter_->clear();

  // A start time the opening refuses: told as the opening tells it; that
  // header stays, the one before it was written.
  SCOPED_TRACE("start time refused");
  radanBefore = radanAfter;
  ownBefore = headerBytes(own);
  SaveTable(lines, [](TProjectFileHeadersForm& t) { t.StringGrid1->item(1, 9)->setText("1e38"); });
  EXPECT_TRUE(prompter_->sawText("starttime 1E38 in parameterfile " +
                                 ShownName(HeaderFileNameFromDataName(own.string()))));
  EXPECT_TRUE(headerBytes(own) == ownBefore);
  EXPECT_TRUE(headerBytes(radan) == radanBefore);
}
