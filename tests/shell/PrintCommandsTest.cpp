// Every print command of the program through the real page device: each
// window prints a small fixture from its own command, its print dialog
// answered with PRINT and a header file, into a PDF named after the print in
// a temporary documents folder. pdfinfo, pdftoppm and pdftotext read the PDF
// back: the paper and its orientation, ink where the layout puts the data
// and none around the printed block, the header box, and the axis captions
// at no less than their font sizes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "ModalCloser.h"
#include "analysis2d/Analysis3DProfilePrint.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/AnalysisPrinting.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/StartupDefaults.h"
#include "geometry/IntChoiceForm.h"
#include "modelling/window/ModellingForm.h"
#include "output/HeaderBoxes.h"
#include "output/PrinterSetupDialog.h"
#include "output/VorlenPrint.h"
#include "platform/FileChooser.h"
#include "platform/PrintDevice.h"
#include "processing/Isolines.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/HeaderBoxState.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/LayerModel.h"
#include "state/LineChoiceState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TravelTimeState.h"
#include "state/Volume3DState.h"
#include "support/PdfProbe.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "support/PdfPrinter.h"
#include "ParamTestNames.h"

namespace fs = std::filesystem;

namespace {

// The device prints at 300 dpi, where a font sized in screen pixels would
// come out at a third of its size; the pages are read back at 100 dpi.
constexpr int kDeviceDpi = 300, kReadDpi = 100;
// Every print puts its block 3 cm from the sheet's left and 4 cm from its
// top edge, with a 10 x 8 cm plot.
constexpr double kLeft = 3, kTop = 4, kXLength = 10, kYLength = 8;
constexpr int kHeaderPoints = 14;

// The program as main builds it, as far as the print commands reach.
class PrintingProgram {
 public:
  PrintingProgram(const fs::path& ProgramDir, const fs::path& SettingsDir) {
    Startup.ApplicationTitle = "Vorlen-Win";
    main_ = std::make_unique<TVorlenWin>(ProgramDir.string(), SettingsDir.string());
    InstallIsolinePlotting();
    dialog_ = new TVorlenPrint(main_.get());
    InstallAnalysisPrinting(dialog_);
    InstallAnalysisLineChoice(true);
    InstallAnalysis3DProfilePrint(true);
    analysis_ = std::make_unique<TDataAnalysis>();
  }
  ~PrintingProgram() {
    delete IntChoiceForm;
    delete ModellingFormInstance();
    analysis_.reset();
    InstallAnalysis3DProfilePrint(false);
    InstallAnalysisLineChoice(false);
    InstallAnalysisPrinting(nullptr);
  }
  TVorlenWin& Main() { return *main_; }
  TDataAnalysis& Analysis2D() { return *analysis_; }

 private:
  std::unique_ptr<TVorlenWin> main_;
  TVorlenPrint* dialog_ = nullptr;
  std::unique_ptr<TDataAnalysis> analysis_;
};

// The rows reach the window set-ups below.
class PrintCommands : public ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    program_ = std::make_unique<PrintingProgram>(programDir(), settingsDir());
    project_.MakeCurrentProject();
    device_ = std::make_unique<QtPrintDevice>(documents().string());
    // PDFs named after each print, in the documents folder.
    PrintToPdf(*device_, "", kDeviceDpi, QPageSize(QPageSize::A4));
    previousDevice_ = SetPrintDevice(device_.get());
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintLeftBorder = kLeft;
    PrintSettings.PrintUpperBorder = kTop;
    PrintSettings.PrintXAxisLength = kXLength;
    PrintSettings.PrintYAxisLength = kYLength;
  }
  void TearDown() override {
    SetPrintDevice(previousDevice_);
    program_.reset();
    ShellTest::TearDown();
  }
  fs::path documents() const { return root_ / "Documents"; }

  // A header file with one box of "HEADER" in 14 points at X, Y (cm).
  fs::path WriteHeaderFile(double X, double Y) {
    PrintSettings.PrintPageCount = 1;
    NewPageHeaderBoxSets();
    THeaderBoxSet& set = HeaderBoxes.ActualHeaderBoxes;
    set.Count = 1;
    THeaderBox& box = set.Boxes[0];
    box.X = float(X);
    box.Y = float(Y);
    box.Width = 12;
    box.Height = 2;
    box.PenWidth = 2;
    box.Lines[0].Text = "HEADER";
    box.Lines[0].X = 0.5f;
    box.Lines[0].Y = 0.4f;
    box.Lines[0].FontName = "Arial";
    box.Lines[0].FontSize = kHeaderPoints;
    const fs::path file = project_.root() / "ROHDATA" / "BOXES.hea";
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(SaveHeaderBoxFile(file.string()));
    NewPageHeaderBoxSets();
    return file;
  }

  // The next print dialog gets "print header boxes" with the header file
  // and what Choose does, then PRINT (as soon as it shows, whatever opens
  // before it).
  void AnswerPrintDialog(const fs::path& HeaderFile, std::function<void(TVorlenPrint&)> Choose = {}) {
    AnswerNextModalWindow([this, HeaderFile, Choose](QWidget* modal) {
      auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
      if (!dialog) return false;
      if (Choose) Choose(*dialog);
      if (dialog->PrintHeaderBoxes->isEnabled()) {
        dialog->PrintHeaderBoxes->setChecked(true);
        chooser_->answers.push_back({HeaderFile.string()});
      }
      dialog->PrintButton->click();
      return true;
    });
  }

  // A line of 0.5 m traces along x at y = Y: a dipping reflector over a
  // strong ramp, so that the colour raster covers its whole area. In
  // ROHDATA as <Name>.DAT, or in PROCDATA under its full name.
  fs::path WriteLine(const std::string& Name, int traces, int samples, bool processed = false, double Y = 0,
                     bool flat = false) {
    vtest::TraceFileOptions o;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = [flat](int t, int s) { return flat ? 0.0f : s == 10 + t / 4 ? 30000.0f : float(20 * s - 10000); };
    fs::path data;
    if (processed) {
      data = project_.procData() / Name;
      fs::create_directories(data.parent_path());
      EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    } else {
      data = project_.WriteRawTraces(Name, o);
    }
    const ProfileState kept = Profile;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = 0;
    Profile.EndX = 0.5 * (traces - 1);
    Profile.StartY = Profile.EndY = Y;
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1;
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = 0.5 * (traces - 1);
    Profile.StartTime = 0;
    Profile.TimeRange = float(samples);
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Plot.XAxisCaption = "DISTANCE [m]";
    Plot.YAxisCaption = "TIME [ns]";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    Profile = kept;
    return data;
  }
  void LoadIn2DWindow(const fs::path& data) {
    TDataAnalysis& w = program_->Analysis2D();
    w.show();
    w.resize(900, 700);
    chooser_->answers.push_back({data.string()});
    w.LoadDataClick(TAnalysisSender::rohdata1);
    ASSERT_EQ(Files.DataFileNames[1], data.string());
  }

  std::unique_ptr<PrintingProgram> program_;
  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
  std::unique_ptr<QtPrintDevice> device_;
  PrintDevice* previousDevice_ = nullptr;
};

// Every message shown, for a failure's text.
std::string Said(const ScriptedPrompter& p) {
  std::string said;
  for (const auto& m : p.shown) said += m.text + " | ";
  return said;
}

struct PrintRow {
  const char* command;
  bool landscape;
  // Sets the window up, answers its dialog and runs its print command.
  std::function<void(PrintCommands&, const fs::path& headerFile)> print;
  const char* pdfName;  // in the documents folder
  // Inside the data area whatever the label room: a box and the least share of ink in it.
  PdfBox data;
  double dataInk;
  double blockRight, blockBottom;  // no ink right of and below these (cm)
  std::vector<const char*> captions;
  // Ink (of a colour, when given) the print must show in a box (none for an
  // empty box), at least this wide (cm): marks drawn into a picture, such as
  // captions.
  PdfBox marks = {};
  double marksWidth = 0;
};

void PrintTo(const PrintRow& row, std::ostream* out) { *out << row.command; }

double SheetWidth(bool landscape) { return landscape ? 29.7 : 21.0; }
double SheetHeight(bool landscape) { return landscape ? 21.0 : 29.7; }
// The header box lies below every printed block.
double HeaderBoxTop(bool landscape) { return SheetHeight(landscape) - 4.5; }

class PrintCommandsTable : public PrintCommands, public ::testing::WithParamInterface<PrintRow> {};

TEST_P(PrintCommandsTable, PrintsThePageToAPdf) {
  const PrintRow& row = GetParam();
  PrintSettings.PrintLandscapeMode = row.landscape;
  const double boxTop = HeaderBoxTop(row.landscape);
  const fs::path headerFile = WriteHeaderFile(kLeft, boxTop);
  prompter_->clear();
  row.print(*this, headerFile);
  const fs::path pdf = documents() / row.pdfName;
  // PRINT says once where the page went.
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said(prompter_.get());
  EXPECT_EQ(prompter_->shown.front().kind, PromptKind::Information);
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + pdf.string());
  ASSERT_TRUE(fs::exists(pdf)) << "the documents folder holds: " << [&] {
    std::string names;
    if (fs::exists(documents()))
      for (const auto& e : fs::directory_iterator(documents())) names += e.path().filename().string() + " ";
    return names;
  }();

  const double W = SheetWidth(row.landscape), H = SheetHeight(row.landscape);
  const std::vector<PdfBox> boxes = {
      {"data", row.data.X0, row.data.Y0, row.data.X1, row.data.Y1},
      {"left", 0, 0, kLeft - 0.2, H},
      {"above", 0, 0, W, kTop - 0.2},
      {"right", row.blockRight, 0, W, boxTop - 0.2},
      {"below", kLeft, row.blockBottom, W, boxTop - 0.2},
      {"header", kLeft, boxTop, kLeft + 12, boxTop + 2},
      {"marks", row.marks.X0, row.marks.Y0, row.marks.X1, row.marks.Y1, row.marks.Colour},
  };
  const PdfProbe page = ProbePdf(pdf, kReadDpi, 1, boxes);
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_EQ(page.Pages, 1);
  EXPECT_EQ(page.WidthPt, row.landscape ? 842 : 595);
  EXPECT_EQ(page.HeightPt, row.landscape ? 595 : 842);
  EXPECT_GE(page.Ink("data"), row.dataInk);
  for (const char* outside : {"left", "above", "right", "below"})
    EXPECT_EQ(page.InkPixels(outside), 0) << outside << " of the printed block";
  if (row.marks.X1 > row.marks.X0) {
    const PdfBoxInk marks = page.Box("marks");
    EXPECT_GT(marks.Ink, 50) << "ink of " << (row.marks.Colour.empty() ? "any colour" : row.marks.Colour);
    EXPECT_GE(marks.X1 - marks.X0, row.marksWidth);
  }

  // The header box: its frame and its text at its size.
  EXPECT_GT(page.Ink("header"), 0.01);
  const PdfWord* header = page.Word("HEADER");
  ASSERT_NE(header, nullptr) << page.Output;
  EXPECT_GE(header->Y1 - header->Y0, 0.9 * kHeaderPoints);
  EXPECT_NEAR(header->X0 / 72 * 2.54, kLeft + 0.5, 0.2);

  // Each caption is on paper at no less than the text font's size, with ink where it is.
  const double captionPoints = ProgramFonts.TextFont.Font.pointSizeF();
  for (const char* caption : row.captions) {
    SCOPED_TRACE(caption);
    EXPECT_NE(page.Word(caption), nullptr) << page.Output;
    for (const PdfWord& word : page.Words) {
      if (word.Text != caption) continue;
      // Across its line a word is as high as its font (turned: as wide).
      EXPECT_GE(std::min(word.X1 - word.X0, word.Y1 - word.Y0), 0.9 * captionPoints);
      const double cm = 2.54 / 72;
      const PdfProbe band =
          ProbePdf(pdf, kReadDpi, 1, {{"caption", word.X0 * cm, word.Y0 * cm, word.X1 * cm, word.Y1 * cm}});
      EXPECT_GT(band.Ink("caption"), 0.05);
    }
  }
}

// The data box of a plot whose data area starts at most 2.5 cm right of
// and below the block's corner, with its axis lengths.
PdfBox DataBox(double x0, double y0, double xLength, double yLength) {
  return {"", x0 + 2.5, y0 + 2.5, x0 + xLength, y0 + yLength};
}

const PrintRow kRows[] = {
    {"2D window", false,
     [](PrintCommands& t, const fs::path& header) {
       t.LoadIn2DWindow(t.WriteLine("LINE", 60, 100));
       t.AnswerPrintDialog(header);
       t.program_->Analysis2D().print1Click();
     },
     "LINE.pdf", DataBox(kLeft, kTop, kXLength, kYLength), 0.95, kLeft + kXLength + 6.5, kTop + kYLength + 3.5,
     {"DISTANCE", "TIME"}},
    {"layer show", false,
     [](PrintCommands& t, const fs::path& header) {
       t.LoadIn2DWindow(t.WriteLine("LINE", 10, 100, false, 0, true));
       // Two boundaries along the line, at 20 and 60 ns (1 and 3 m), drawn thick.
       const fs::path lineData = t.project_.root() / "LINEDATA";
       fs::create_directories(lineData);
       TLayerShowHeader h;
       h.Increment = 0.5f;
       TLayerCodeTable codes;
       ClearLayerCodeTable(codes);
       ASSERT_TRUE(WriteLayerShowFiles((lineData / "SHOW.LAY").string(), h, 10,
                                       [](size_t n, TLayerShowRecord& r) {
                                         r.Position = 0.5f * float(n);
                                         r.Entry[1] = {20, 1, 0.1f, 1};
                                         r.Entry[2] = {60, 3, 0.1f, 1};
                                       },
                                       codes));
       LayerCodes.ThickLineWidth = 6;
       LayerCodes.LayerColors[1] = 0x0000FF;  // red
       LayerCodes.LayerColors[2] = 0xFF0000;  // blue
       TDataAnalysis& w = t.program_->Analysis2D();
       w.SpeedLayerShow->click();
       t.chooser_->answers.push_back({(lineData / "SHOW.LAY").string()});
       w.LayerShowPanel->findChild<QToolButton*>("LoadLayerShow")->click();
       PrintSettings.PrintYAxisLength = 5;
       // "print profile" and "print interpretation": the depth section below the profile.
       t.AnswerPrintDialog(header, [](TVorlenPrint& dialog) {
         ASSERT_FALSE(dialog.LayerShowGroupBox->isHidden());
         dialog.PrintLayerShow->setChecked(true);
       });
       w.print1Click();
     },
     "LINE.pdf", DataBox(kLeft, kTop, kXLength, 5), 0.95, kLeft + kXLength + 6.5, kTop + 2 * (5 + 2.5) + 1,
     {"DISTANCE", "TIME", "DEPTH"}, {"", kLeft + 2.5, kTop + 5 + 2, kLeft + kXLength, kTop + 2 * (5 + 2.5), "0000ff"}},
    {"line map", false,
     [](PrintCommands& t, const fs::path& header) {
       t.LoadIn2DWindow(t.WriteLine("A.01T", 40, 50, true, 0));
       t.WriteLine("B.01T", 40, 50, true, 5);
       t.WriteLine("C.01T", 40, 50, true, 10);
       TDataAnalysis& w = t.program_->Analysis2D();
       w.interactivechoice1->trigger();
       ASSERT_NE(IntChoiceForm, nullptr);
       IntChoiceForm->ShowAllLines->click();
       t.AnswerPrintDialog(header);
       IntChoiceForm->SpeedButton3->click();
     },
     "line map.pdf", {"", kLeft + 2.5, kTop + 0.5, kLeft + kXLength, kTop + kYLength - 0.5}, 0.001,
     kLeft + kXLength + 3, kTop + kYLength + 3.5, {"[METER]"}},
    {"CMP window", true,
     [](PrintCommands& t, const fs::path& header) {
       const fs::path gather = t.WriteLine("GATHER", 24, 100);
       t.program_->Main().CMPvelocityanalysis1->trigger();
       QPointer<TVorNmoForm> w = VorNmoForm();
       ASSERT_TRUE(w);
       w->resize(1200, 700);
       t.chooser_->answers.push_back({gather.string()});
       w->rohdata1->trigger();
       PrintSettings.PrintXAxisLength = 5;
       t.AnswerPrintDialog(header);
       w->print1->trigger();
       w->close();
     },
     "GATHER.pdf", {"", kLeft + 4.5, kTop + 2.5, kLeft + 7, kTop + kYLength}, 0.95, kLeft + 16, kTop + kYLength + 3.5,
     {"DISTANCE", "TIME"}},
    {"travel times", false,
     [](PrintCommands& t, const fs::path& header) {
       const fs::path lineData = t.project_.root() / "LINEDATA";
       fs::create_directories(lineData);
       const ScriptResult written = RunTestScript("refraction_survey.py", {"write", lineData.string()});
       ASSERT_EQ(written.exitCode, 0) << written.output;
       t.chooser_->answers.push_back({(lineData / "survey_a.PCK").string(), (lineData / "survey_b.PCK").string()});
       t.program_->Main().traveltimeanalysis1->trigger();
       QPointer<TTravelTimeAnalysisForm> w = TravelTimeAnalysisForm();
       ASSERT_TRUE(w);
       w->resize(1000, 700);
       w->LoadButton->click();
       ASSERT_GT(TravelTime.Counts[kTravelTimes], 0);
       t.AnswerPrintDialog(header);
       w->print1->trigger();
       w->close();
     },
     "traveltimes.pdf", DataBox(kLeft, kTop, kXLength, kYLength), 0.002, kLeft + kXLength + 3, kTop + kYLength + 3.5,
     {"distance", "time"}},
    {"modelling", true,
     [](PrintCommands& t, const fs::path& header) {
       t.program_->Main().modelling1->trigger();
       TModellingForm* form = ModellingFormInstance();
       ASSERT_NE(form, nullptr);
       form->resize(900, 600);
       TLayerModel& m = *LayerModels.CurrentModel;
       m.XMin = 0, m.XMax = 10, m.ZMin = 0, m.ZMax = 6;
       const auto layer = [&m](int n, float z) {
         TLayerSlot& s = m.Layers[size_t(n)];
         s.PointCount = 2;
         s.Points[1].X = 0, s.Points[1].Z = z;
         s.Points[2].X = 10, s.Points[2].Z = z;
       };
       layer(1, 0);
       layer(2, 3);
       form->XMinEdit->setText("0");
       form->XMaxEdit->setText("10");
       form->ZMinEdit->setText("0");
       form->ZMaxEdit->setText("6");
       form->ResetPlotButtonClick(TModellingCaller::Window);
       t.AnswerPrintDialog(header);
       form->print1Click();
     },
     // The model and its axes are a picture: its depth caption, turned, is ink as high as the text font.
     "model.pdf", DataBox(kLeft, kTop, kXLength, kYLength), 0.001, kLeft + kXLength + 3, kTop + kYLength + 3.5, {},
     {"", kLeft, kTop + 2, kLeft + 0.8, kTop + 11}, 0.15},
    {"3D window scroll mode", false,
     [](PrintCommands& t, const fs::path& header) {
       Plot.XAxisCaption = "DISTANCE [m]";
       Plot.YAxisCaption = "TIME [ns]";
       const std::string cube = cubetest::WriteDippingReflectorCube(t.project_, "DIP3D");
       t.program_->Main().N3Ddatainterpretation1->trigger();
       QPointer<TVor3DAnalysis> w = Vor3DAnalysis();
       ASSERT_TRUE(w);
       t.chooser_->answers.push_back({cube});
       QString caption;
       CloseNextModalWindow(caption);
       w->findChild<QAction*>("rohdata1")->trigger();
       ASSERT_TRUE(Volume3D.Data3DLoaded);
       t.AnswerPrintDialog(header);
       w->print1Click();
       w->close();
     },
     "DIP3D x_ 0.0000.pdf", DataBox(kLeft, kTop, kXLength, kYLength), 0.95, kLeft + kXLength + 6.5, kTop + kYLength + 3.5,
     {"TIME"}},
};

// "printersetup" of the main window chooses a file, A5, landscape and
// 150 dpi; the 2D window's print dialog then shows landscape, and PRINT
// writes that page into that file.
TEST_F(PrintCommands, PrinterSetupChoiceReachesPrint) {
  LoadIn2DWindow(WriteLine("LINE", 60, 100));
  const fs::path chosen = root_ / "chosen" / "setup.pdf";
  fs::create_directories(chosen.parent_path());
  AnswerNextModalWindow([chosen](QWidget* modal) {
    auto* setup = dynamic_cast<TPrinterSetupDialog*>(modal);
    if (!setup) return false;
    setup->PrinterBox->setCurrentText(TPrinterSetupDialog::kPdfChoice);
    setup->FileEdit->setText(QString::fromStdString(chosen.string()));
    setup->PaperBox->setCurrentIndex(setup->PaperBox->findData(int(QPageSize::A5)));
    setup->LandscapeButton->setChecked(true);
    setup->ResolutionBox->setCurrentIndex(setup->ResolutionBox->findData(150));
    setup->OkButton->click();
    return true;
  });
  program_->Main().printer1->trigger();
  EXPECT_TRUE(PrintSettings.PrintLandscapeMode);

  PrintSettings.PrintXAxisLength = 8;
  PrintSettings.PrintYAxisLength = 6;
  bool landscapeShown = false;
  AnswerNextModalWindow([&landscapeShown](QWidget* modal) {
    auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
    if (!dialog) return false;
    landscapeShown = dialog->PrintLandscape->isChecked();
    dialog->PrintButton->click();
    return true;
  });
  program_->Analysis2D().print1Click();
  EXPECT_TRUE(landscapeShown);
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said(prompter_.get());
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + chosen.string());
  EXPECT_FALSE(fs::exists(documents()));
  EXPECT_EQ(PrintSettings.PrinterDotsPerInchX, 150);
  PdfBox data = DataBox(kLeft, kTop, 8, 6);
  data.Name = "data";
  const PdfProbe page = ProbePdf(chosen, kReadDpi, 1, {data});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_EQ(page.Pages, 1);
  EXPECT_EQ(page.WidthPt, 595);
  EXPECT_EQ(page.HeightPt, 420);
  EXPECT_GT(page.Ink("data"), 0.95);
}

// The CMP window at the print settings a new user has: its model, gather and
// semblance raster are wider than the page at their 10 cm axes, and the print
// ends with its message, leaving no file. At 5 cm axes, typed in the print
// settings, the printout fits and is centred on the sheet.
TEST_F(PrintCommands, TheCmpWindowPrintsOnlyWhatFitsThePage) {
  const fs::path gather = WriteLine("GATHER", 24, 100);
  ResetPrintDefaults();
  program_->Main().CMPvelocityanalysis1->trigger();
  QPointer<TVorNmoForm> w = VorNmoForm();
  ASSERT_TRUE(w);
  w->resize(1200, 700);
  chooser_->answers.push_back({gather.string()});
  w->rohdata1->trigger();
  w->TabControl2->setCurrentIndex(1);
  w->MinVelocity1->setText("0.05");
  w->MaxVelocity1->setText("0.15");
  w->VelocityIncrement->setText("0.01");
  w->StartAnalysis->click();
  ASSERT_TRUE(w->SemblanceButton->isChecked());
  const fs::path pdf = documents() / "GATHER.pdf";
  const auto print = [&](const char* xAxis) {
    prompter_->clear();
    AnswerNextModalWindow([xAxis](QWidget* modal) {
      auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
      if (!dialog) return false;
      if (xAxis) dialog->XAxisEdit->setText(xAxis);
      dialog->PrintButton->click();
      return true;
    });
    w->print1->trigger();
  };
  print(nullptr);
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said(prompter_.get());
  EXPECT_EQ(prompter_->shown.front().text, "print size in x-direction too big - abort");
  EXPECT_EQ(prompter_->shown.front().button, PromptButton::Abort);
  EXPECT_FALSE(fs::exists(documents()) && !fs::is_empty(documents())) << "a file was left";

  print("5");
  w->close();
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said(prompter_.get());
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + pdf.string());
  const PdfProbe page = ProbePdf(pdf, kReadDpi, 1, {{"sheet", 0, 0, 21, 29.7}});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_EQ(page.Pages, 1);
  EXPECT_EQ(page.WidthPt, 595);
  const PdfBoxInk sheet = page.Box("sheet");
  EXPECT_GT(sheet.X0, 0.3);
  EXPECT_LT(sheet.X1, 20.7);
  EXPECT_NEAR((sheet.X0 + sheet.X1) / 2, 10.5, 1);
}

// "print several files" of the 2D window, with nothing loaded: a PDF for
// each line chosen, and one information box for the whole run.
TEST_F(PrintCommands, SeveralFilesAreSaidInOneBox) {
  const fs::path a = WriteLine("A.01T", 20, 50, true), b = WriteLine("B.01T", 20, 50, true);
  TDataAnalysis& w = program_->Analysis2D();
  w.show();
  AnswerNextModalWindow([this, a, b](QWidget* modal) {
    auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
    if (!dialog) return false;
    dialog->PrintSeveralFiles->setChecked(true);
    chooser_->answers.push_back({b.string(), a.string()});
    dialog->PrintButton->click();
    return true;
  });
  prompter_->clear();
  w.print1Click();
  EXPECT_TRUE(fs::exists(documents() / "A.pdf"));
  EXPECT_TRUE(fs::exists(documents() / "B.pdf"));
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said(prompter_.get());
  EXPECT_EQ(prompter_->shown.front().text,
            "2 prints written:\n" + (documents() / "A.pdf").string() + "\n" + (documents() / "B.pdf").string());
}

// A file that cannot be written: the 2D window's print says so and leaves
// no file behind.
TEST_F(PrintCommands, AFailingPrintSaysWhy) {
  LoadIn2DWindow(WriteLine("LINE", 60, 100));
  const fs::path unwritable = root_ / "missing" / "LINE.pdf";
  PrintToPdf(*device_, unwritable.string());
  AnswerNextModalWindow([](QWidget* modal) {
    auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
    if (dialog) dialog->PrintButton->click();
    return dialog != nullptr;
  });
  program_->Analysis2D().print1Click();
  EXPECT_TRUE(prompter_->sawText("error in printer device - file not writable: " + unwritable.string()));
  EXPECT_FALSE(fs::exists(unwritable.parent_path()));
}

// A print with nothing to print: each print command of the table, its
// window open with nothing loaded, says so once and writes no file (a print
// dialog that still shows is answered with PRINT).
struct NothingRow {
  const char* command;
  std::function<void(PrintCommands&)> print;
  const char* message;
};
void PrintTo(const NothingRow& row, std::ostream* out) { *out << row.command; }

class NothingToPrint : public PrintCommands, public ::testing::WithParamInterface<NothingRow> {};

TEST_P(NothingToPrint, SaysSoAndWritesNothing) {
  const NothingRow& row = GetParam();
  auto done = std::make_shared<bool>(false);
  AnswerNextModalWindow([done](QWidget* modal) {
    if (*done) return true;
    auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
    if (dialog) dialog->PrintButton->click();
    return dialog != nullptr;
  });
  prompter_->clear();
  row.print(*this);
  *done = true;
  std::string written;
  if (fs::exists(documents()))
    for (const auto& e : fs::directory_iterator(documents())) written += e.path().filename().string() + " ";
  EXPECT_EQ(written, "");
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said(prompter_.get());
  EXPECT_EQ(prompter_->shown.front().text, row.message);
}

const NothingRow kNothingRows[] = {
    {"2D window", [](PrintCommands& t) {
       TDataAnalysis& w = t.program_->Analysis2D();
       w.show();
       w.print1Click();
     }, "no profile loaded"},
    {"layer show", [](PrintCommands& t) {
       TDataAnalysis& w = t.program_->Analysis2D();
       w.show();
       w.SpeedLayerShow->click();
       w.print1Click();
     }, "no profile loaded"},
    {"line map", [](PrintCommands& t) {
       TDataAnalysis& w = t.program_->Analysis2D();
       w.show();
       w.interactivechoice1->trigger();
       ASSERT_NE(IntChoiceForm, nullptr);
       IntChoiceForm->SpeedButton3->click();
     }, "no lines shown"},
    {"CMP window", [](PrintCommands& t) {
       t.program_->Main().CMPvelocityanalysis1->trigger();
       QPointer<TVorNmoForm> w = VorNmoForm();
       ASSERT_TRUE(w);
       w->print1->trigger();
       w->close();
     }, "no profile loaded"},
    {"travel times", [](PrintCommands& t) {
       t.program_->Main().traveltimeanalysis1->trigger();
       QPointer<TTravelTimeAnalysisForm> w = TravelTimeAnalysisForm();
       ASSERT_TRUE(w);
       w->print1->trigger();
       w->close();
     }, "no traveltimes loaded"},
    {"modelling", [](PrintCommands& t) {
       t.program_->Main().modelling1->trigger();
       TModellingForm* form = ModellingFormInstance();
       ASSERT_NE(form, nullptr);
       form->print1Click();
     }, "no model loaded"},
    {"3D window", [](PrintCommands& t) {
       t.program_->Main().N3Ddatainterpretation1->trigger();
       QPointer<TVor3DAnalysis> w = Vor3DAnalysis();
       ASSERT_TRUE(w);
       w->print1Click();
       w->close();
     }, "no file loaded"},
};

INSTANTIATE_TEST_SUITE_P(EveryWindow, NothingToPrint, ::testing::ValuesIn(kNothingRows),
                         [](const ::testing::TestParamInfo<NothingRow>& info) { return ParamTestName(info.param.command); });

INSTANTIATE_TEST_SUITE_P(EveryWindow, PrintCommandsTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<PrintRow>& info) { return ParamTestName(info.param.command); });

}  // namespace
