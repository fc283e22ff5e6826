// From the main window into the CMP velocity analysis: a gather of one
// reflection is loaded, its semblance computed, the raster's peak clicked,
// the model's curve and the flat NMO view checked, the model saved and read
// back independently, the window printed to PDF, and closing raises the
// launcher.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "PrintWindowAnswer.h"
#include "analysis2d/AnalysisPrinting.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/CmpVelocityWindowServices.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "platform/Paths.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/PlotOptionsDialog.h"
#include "geometry/FileHeaderWindow.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "output/PrintTestSupport.h"
#include "output/VorlenPrint.h"
#include "platform/FileChooser.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/RadioGroup.h"
#include "shell/CmpWindowFixture.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CmpGeometryState.h"
#include "state/ImportState.h"
#include "state/LayerCodes.h"
#include "state/PickUiState.h"
#include "state/PrintSettings.h"
#include "state/VelocityModelState.h"
#include "support/ImportFixtures.h"
#include "support/ModalAnswers.h"
#include "support/PdfProbe.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"
#include "velocity/MoveoutTime.h"
#include "velocity/VelocityAnalysis.h"
#include "velocity/VorNmoForm.h"
#include "support/PdfPrinter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 200, kTraces = 24;

using CmpVelocityEndToEnd = CmpWindowTest;

std::vector<std::vector<float>> ReadTraces(const fs::path& file, int format, int samples) {
  std::vector<std::vector<float>> out;
  const int32_t code = Profile.DataFormatCode;
  const uint16_t count = Profile.NumberOfSamples;
  Profile.DataFormatCode = format;
  Profile.NumberOfSamples = uint16_t(samples);
  RecordFile f;
  if (!f.Open(file.string(), TraceRecordSizeFor(format, samples), RecordFileMode::Read)) {
    Profile.DataFormatCode = code;
    Profile.NumberOfSamples = count;
    return out;
  }
  auto data = std::make_unique<FilterArray>();
  while (ReadTraceRecord(f, *data, samples)) out.emplace_back(data->begin() + 1, data->begin() + 1 + samples);
  Profile.DataFormatCode = code;
  Profile.NumberOfSamples = count;
  return out;
}

// Pixels within one of p that hold the colour.
bool ColourNear(const QImage& image, QPointF p, QRgb colour) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const QPoint q(int(std::lround(p.x())) + dx, int(std::lround(p.y())) + dy);
      if (image.rect().contains(q) && (image.pixel(q) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  return false;
}

TEST_F(CmpVelocityEndToEnd, SemblancePickCurvesNmoViewSaveAndPrint) {
  auto win = OpenMainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  SetRadarGather(float(kDt), kStart, float(kDx));
  const fs::path gather = WriteGather(project, "CMPGATHER", ReflectionGather(kTraces, kSamples));

  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({gather.string()});
  QPointer<TVorNmoForm> w = OpenCmpWindow(*win, {1400, 800});
  ASSERT_TRUE(w);
  EXPECT_TRUE(win->ButtonCMPVelAnalysis->isChecked());
  EXPECT_FALSE(w->NextCMP->isEnabled());
  w->rohdata1->trigger();
  ASSERT_EQ(w->Gather.Traces, kTraces);
  EXPECT_EQ(VelocityModels.NmoRecentFiles[1], gather.string());

  w->TabControl2->setCurrentIndex(1);
  w->MinVelocity1->setText("0.06");
  w->MaxVelocity1->setText("0.16");
  w->VelocityIncrement->setText("0.005");
  w->TimeWindowEdit->setText("0.5");
  w->StartAnalysis->click();
  ASSERT_TRUE(w->SemblanceButton->isChecked());
  ASSERT_TRUE(w->AnalysisMap.Valid);
  EXPECT_EQ(w->TabControl2->currentIndex(), 0);

  // The peak of the raster file lies at the reflection's velocity and time.
  const std::vector<std::vector<float>> raster = ReadTraces(project.root() / "DUMMYDA0.DAT", 1, kSamples);
  ASSERT_EQ(raster.size(), 21u);
  size_t bestTrace = 0, bestSample = 0;
  for (size_t r = 0; r < raster.size(); ++r)
    for (size_t i = 0; i < raster[r].size(); ++i)
      if (raster[r][i] > raster[bestTrace][bestSample]) {
        bestTrace = r;
        bestSample = i;
      }
  const double peakV = 0.06 + 0.005 * double(bestTrace);
  const double peakT = MoveoutSampleTime(int(bestSample) + 1, kStart, kDt);
  EXPECT_NEAR(peakV, kV, 1e-6);
  EXPECT_NEAR(peakT, kT0, kDt);

  // A click on the peak makes it the model's first layer.
  const QPoint click = w->AnalysisMap.ToPixel(peakV, peakT).toPoint();
  QTest::mouseClick(w->AnalysisImage, Qt::LeftButton, {}, click);
  ASSERT_EQ(VelocityModels.Vel1DCount, 3);
  const double pixelV = w->AnalysisMap.XUnitsPerPixel, pixelT = w->AnalysisMap.YUnitsPerPixel;
  const float v1 = VelocityModels.Vel1DVelocities[1];
  EXPECT_NEAR(v1, kV, pixelV);
  const double t0 = 2 * VelocityModels.Vel1DTimes[2] / v1;
  EXPECT_NEAR(t0, kT0, pixelT + kDt);

  // The model's hyperbola is drawn over the gather where its times lie.
  const QImage& data = w->DataImage1->Picture();
  const QRgb red = qRgb(255, 0, 0);
  for (double x : {0.3, 1.0, 1.8}) {
    const QPointF p = w->DataMap.ToPixel(x, std::sqrt(t0 * t0 + x * x / (double(v1) * v1)));
    EXPECT_TRUE(ColourNear(data, p, red)) << "curve at offset " << x;
  }

  // The NMO view of the gather is flat at the reflection.
  w->NMOcorrectedfile1->trigger();
  ASSERT_TRUE(w->NMOcorrectedfile1->isChecked());
  const std::vector<std::vector<float>> nmo = ReadTraces(project.root() / "DUMMY.DAT", 3, kSamples);
  ASSERT_EQ(nmo.size(), size_t(kTraces));
  const int event = MoveoutSampleIndex(kT0, kStart, kDt, kSamples);
  for (size_t k = 0; k < nmo.size(); ++k) {
    const auto first = nmo[k].begin() + event - 8, last = nmo[k].begin() + event + 7;
    const int peak = int(std::max_element(first, last) - nmo[k].begin()) + 1;
    EXPECT_LE(std::abs(peak - event), 1) << "trace " << k + 1;
  }
  const QImage& view = w->NMOCorrectImage1->Picture();
  bool drawn = false;
  for (int y = 0; y < view.height() && !drawn; y += 3)
    for (int x = 0; x < view.width() && !drawn; x += 3) drawn = (view.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_TRUE(drawn);

  // "save" writes the model beside the data, read back independently.
  prompter_->inputs.push_back("CMPTEST");
  w->SaveModel->click();
  const fs::path model = project.rawData() / "CMPTEST.VEL";
  ASSERT_TRUE(fs::exists(model));
  const ScriptResult rows = RunTestScript("vel_file_read.py", {model.string()});
  ASSERT_EQ(rows.exitCode, 0) << rows.output;
  std::istringstream lines(rows.output);
  std::string word;
  double depth = 0, velocity = 0, position = 0, second = 0;
  lines >> word >> position >> second;
  EXPECT_EQ(word, "position");
  lines >> word >> depth >> velocity;
  EXPECT_NEAR(velocity, v1, 1e-4);
  lines >> word >> depth >> velocity;
  EXPECT_NEAR(depth, VelocityModels.Vel1DTimes[2], 1e-3);

  // "&Print", its dialog's PRINT, gives one PDF page, and says so; a
  // printout wider than the page ends with its message, and no file.
  TVorlenPrint dialog;
  InstallAnalysisPrinting(&dialog);
  const auto pressPrint = [] { PressPrintInNextPrintWindow(); };
  const fs::path pdf = project.root() / "cmp.pdf";
  {
    QtPrintDevice device;
    PrintToPdf(device, pdf.string());
    PrintDevice* previous = SetPrintDevice(&device);
    PrintSettings.PrintXAxisLength = 5;
    PrintSettings.PrintYAxisLength = 8;
    pressPrint();
    w->print1->trigger();
    SetPrintDevice(previous);
  }
  const ScriptResult pages = RunTestScript("pdf_pages.py", {pdf.string(), "30", "1", "10", "0", "5", "10", "0", "5"});
  ASSERT_EQ(pages.exitCode, 0) << pages.output;
  EXPECT_NE(pages.output.find("pages 1\n"), std::string::npos) << pages.output;
  EXPECT_TRUE(prompter_->sawText("print written to " + pdf.string()));
  {
    QtPrintDevice device;
    const fs::path wide = project.root() / "wide.pdf";
    PrintToPdf(device, wide.string());
    PrintDevice* previous = SetPrintDevice(&device);
    PrintSettings.PrintXAxisLength = 100;
    prompter_->clear();
    pressPrint();
    w->print1->trigger();
    SetPrintDevice(previous);
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown.front().text, "print size in x-direction too big - abort");
    EXPECT_EQ(prompter_->shown.front().button, PromptButton::Abort);
    EXPECT_FALSE(fs::exists(wide));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(project.root()))
      if (e.path().extension() == ".pdf" && e.path() != pdf) left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
  }
  InstallAnalysisPrinting(nullptr);

  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_FALSE(w);
  EXPECT_FALSE(win->ButtonCMPVelAnalysis->isChecked());
  EXPECT_EQ(VelocityModels.Vel1DCount, 3) << "the model outlives the window";
}

}  // namespace

namespace {

// The 2D window's CMP panel reaches the window through the program's
// services: the ensembles it wrote are stepped, and closing raises its button.
TEST_F(CmpVelocityEndToEnd, TheCmpPanelOpensTheWindowWithItsEnsembles) {
  auto win = OpenMainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  SetGatherUnits(0.5f, 0.1f);
  for (const char* name : {"CMP_0003", "CMP_0004"}) WriteGather(project, name, GatherTraces(4, 50));
  Import.FileNameList[1] = "CMP_0003";
  Import.FileNameList[2] = "CMP_0004";
  CmpGeometry.EnsembleFileCount = 2;
  QWidget owner;
  auto* button = new QPushButton(&owner);
  button->setObjectName("CMPVelocityAnalysis");
  button->setCheckable(true);
  button->setChecked(true);
  CurrentCmpVelocityWindowServices().EnableMainWindowVelocityAnalysis(false);
  EXPECT_FALSE(win->CMPvelocityanalysis1->isEnabled());
  ASSERT_TRUE(CurrentCmpVelocityWindowServices().ShowCmpVelocityWindow(&owner));
  QPointer<TVorNmoForm> w = VorNmoForm();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->NextCMP->isEnabled());
  EXPECT_EQ(Files.VelocityFileName, "CMP_0003");
  w->NextCMP->click();
  EXPECT_EQ(Files.VelocityFileName, "CMP_0004");
  w->close();
  EXPECT_FALSE(button->isChecked());
  EXPECT_TRUE(win->CMPvelocityanalysis1->isEnabled());
  delete w.data();
}

// A cancelled open of a gather, a second line or travel times leaves the
// gather in its slot and its picture as it was.
TEST_F(CmpVelocityEndToEnd, ACancelledOpenLeavesTheGatherShown) {
  auto win = OpenMainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  SetRadarGather(float(kDt), kStart, float(kDx));
  const fs::path gather = WriteGather(project, "CMPGATHER", ReflectionGather(kTraces, kSamples));
  QPointer<TVorNmoForm> w = OpenGather(*win, gather);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, kTraces);
  const QImage shown = w->DataImage1->Picture().copy();
  ScopedScriptedFileChooser cancelling;
  for (QAction* open : {w->rohdata1, w->procdata1, w->rohdata2, w->procdata2, w->loadtraveltimes1}) {
    SCOPED_TRACE(open->text().toStdString());
    open->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[8]), gather);
    EXPECT_TRUE(Files.DataFileNames[9].empty());
    EXPECT_EQ(w->Gather.Traces, kTraces);
    EXPECT_TRUE(w->DataImage1->Picture() == shown) << "the gather drawn anew";
  }
  EXPECT_EQ(cancelling->asked.size(), 5u);
  w->close();
  delete w.data();
}

// The project directory and the about box from the menus, the speed buttons
// for copying, the plot options, the zoom and its reset, and the menu bar's
// own "&Exit".
TEST_F(CmpVelocityEndToEnd, MenuItemsAndSpeedButtonsReachTheirCommands) {
  Startup.ApplicationTitle = "Vorlen-Win";
  ProgramComposition program({programDir().string(), settingsDir().string(), ""});
  TVorlenWin* win = &program.MainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  Profile.TimeIncrement = 0.5f;
  Profile.TraceIncrement = 0.1f;
  const fs::path gather = WriteGather(project, "GATHER", GatherTraces(6, 50));
  QPointer<TVorNmoForm> w = OpenGather(*win, gather);
  ASSERT_TRUE(w);

  QString caption;
  CloseNextModalWindow(caption);
  w->ProjectDir1->trigger();
  EXPECT_EQ(caption, "project directory");
  EXPECT_EQ(w->File1->actions().value(0), w->ProjectDir1);
  CloseNextModalWindow(caption);
  w->About->trigger();
  EXPECT_TRUE(caption.startsWith("About")) << caption.toStdString();

  QGuiApplication::clipboard()->clear();
  const QColor window = w->centralWidget()->palette().color(QPalette::Window);
  w->SpeedButton5->click();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  // On white: the window's own colour is left only in the odd smoothed letter pixel, and
  // the window keeps it.
  long grey = 0;
  for (int y = 0; y < copied.height(); ++y)
    for (int x = 0; x < copied.width(); ++x) grey += (copied.pixel(x, y) & 0xFFFFFF) == (window.rgb() & 0xFFFFFF);
  EXPECT_LT(grey, 100);
  EXPECT_EQ(w->centralWidget()->palette().color(QPalette::Window), window);
  ASSERT_TRUE(PlotOptions);
  w->Options1SpeedButton->click();
  EXPECT_TRUE(PlotOptions->isVisible());
  PlotOptions->close();
  w->SpeedButton9->click();
  EXPECT_TRUE(w->ZoomMode);
  EXPECT_EQ(w->WorkingInfo->text(), "Choose zoom range in primary line");
  w->SpeedButton10->click();
  EXPECT_FALSE(w->ZoomMode);

  // Each analysis tab offers its own settings: the time window, palette and
  // raster name of the moveout sums, the trace step and CV raster name of the
  // constant-velocity panels.
  QLabel* traceStep = w->SemblancePanel->findChild<QLabel*>("TraceIncrementEditLabel");
  ASSERT_TRUE(traceStep);
  w->TabControl2->setCurrentIndex(1);
  EXPECT_TRUE(w->SemblancePredefinedPalettes->isEnabled());
  EXPECT_TRUE(w->TimeWindowEdit->isEnabled());
  EXPECT_FALSE(traceStep->isEnabled());
  EXPECT_FALSE(w->SemblanceRasterFileName->isHidden());
  EXPECT_TRUE(w->CVSRasterFileName->isHidden());
  w->TabControl2->setCurrentIndex(3);
  EXPECT_FALSE(w->SemblancePredefinedPalettes->isEnabled());
  EXPECT_FALSE(w->TimeWindowEdit->isEnabled());
  EXPECT_TRUE(traceStep->isEnabled());
  EXPECT_TRUE(w->SemblanceRasterFileName->isHidden());
  EXPECT_FALSE(w->CVSRasterFileName->isHidden());
  w->TabControl2->setCurrentIndex(0);

  // Each interpretation mode shows its own panel: the dip correction and its
  // angles for reflections, the intercept times for refractions, the VSP
  // controls with the positions named as offsets for a VSP.
  QLabel* shotCaption = w->Panel1->findChild<QLabel*>("ShotPositionEditLabel");
  QLabel* modelCaption = w->Panel1->findChild<QLabel*>("ModelPositionEditLabel");
  ASSERT_TRUE(shotCaption && modelCaption);
  const auto shown = [&](const char* name) { return !w->Panel1->findChild<QWidget*>(name)->isHidden(); };
  w->DipCorrectButton->click();
  EXPECT_TRUE(w->DipCorrectButton->isChecked());
  EXPECT_FALSE(w->DipAngles->isHidden());
  w->ReflectionTypeGroupBox->Item(1)->click();
  EXPECT_FALSE(w->DipCorrectButton->isChecked());
  EXPECT_TRUE(w->DipAngles->isHidden());
  EXPECT_TRUE(shown("RefractionColumn"));
  EXPECT_FALSE(shown("DipColumn"));
  EXPECT_FALSE(shown("VSPColumn"));
  EXPECT_EQ(shotCaption->text(), "shot pos.");
  w->VelocityGroupBox->SetItemIndex(0);
  ASSERT_GT(w->Gather.Traces, 0);
  w->ReflectionTypeGroupBox->Item(2)->click();
  EXPECT_TRUE(shown("VSPColumn"));
  EXPECT_FALSE(shown("RefractionColumn"));
  EXPECT_EQ(shotCaption->text(), "shot offset");
  EXPECT_EQ(modelCaption->text(), "rec. offset");
  EXPECT_EQ(w->VelocityGroupBox->ItemIndex(), 1) << "mean velocities";
  EXPECT_NEAR(w->MaxDepthEdit->text().toDouble(), w->Gather.ProfileEnd(), 1e-4) << "down to the deepest receiver";

  // In VSP mode the typed offsets are the direct arrival's geometry.
  w->MaxDepthEdit->setText("0.2");  // taken over with the next position typed
  w->ShotPositionEdit->clear();
  QTest::keyClicks(w->ShotPositionEdit, "2.5");
  EXPECT_FLOAT_EQ(Profile.ShotPosition, 2.5f);
  w->ModelPositionEdit->clear();
  QTest::keyClicks(w->ModelPositionEdit, "7");
  EXPECT_DOUBLE_EQ(Profile.LinePosition, 7);
  // A model made anew in VSP mode still reaches the deepest receiver.
  ASSERT_LT(0.2, w->Gather.ProfileEnd());
  w->ResetModel->click();
  EXPECT_NEAR(w->MaxDepthEdit->text().toDouble(), w->Gather.ProfileEnd(), 1e-4);

  ASSERT_TRUE(w->menuBar()->actions().contains(w->exit1));
  EXPECT_EQ(w->exit1->text(), "&Exit");
  w->exit1->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(VorNmoForm());
  EXPECT_FALSE(win->ButtonCMPVelAnalysis->isChecked());
}

// VSP mode with the up-going filter: the gather's up-going field is written
// beside it as DUMMYUP.DAT of the gather's size, the program state is left as
// it was, and the corridor stack reads it.
TEST_F(CmpVelocityEndToEnd, UpgoingFilterOfAVspGather) {
  auto win = OpenMainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  SetGatherUnits(0.5f, 0.5f);
  vtest::TraceFileOptions o = GatherTraces(32, 128);
  o.distanceIncrement = 0.5;
  // A down-going and an up-going event crossing at trace 16.
  o.sample = [](int k, int i) {
    const double down = i - (10 + 2.0 * k), up = i - (74 - 2.0 * k);
    return float(std::exp(-0.2 * down * down) + std::exp(-0.2 * up * up));
  };
  const fs::path gather = WriteGather(project, "VSPGATHER", o);

  QPointer<TVorNmoForm> w = OpenGather(*win, gather);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, 32);
  w->ReflectionTypeGroupBox->SetItemIndex(2);
  const std::string primary = Files.DataFileNames[1];
  const float dt = Profile.TimeIncrement;
  w->CorridorStackUpgoingFilter->click();
  EXPECT_TRUE(w->CorridorStackUpgoingFilter->isChecked());
  const fs::path up = project.root() / "DUMMYUP.DAT";
  ASSERT_TRUE(fs::exists(up));
  const std::vector<std::vector<float>> traces = ReadTraces(up, Profile.DataFormatCode, 128);
  ASSERT_EQ(traces.size(), 32u);
  // Along each event away from the crossing: the up-going one keeps its
  // energy, the down-going one loses most of it.
  double downEnergy = 0, upEnergy = 0;
  for (int k = 4; k <= 29; ++k) {
    if (k >= 13 && k <= 19) continue;
    const auto at = [&](int i) { return double(traces[size_t(k - 1)][size_t(i - 1)]); };
    downEnergy += at(10 + 2 * k) * at(10 + 2 * k);
    upEnergy += at(74 - 2 * k) * at(74 - 2 * k);
  }
  EXPECT_GT(upEnergy, 4 * downEnergy);
  EXPECT_EQ(Files.DataFileNames[1], primary);
  EXPECT_EQ(Profile.TimeIncrement, dt);
  delete w.data();
}

// "Edit File&Header" edits the gather's header in the file-header editor and
// the window takes the saved values over.
TEST_F(CmpVelocityEndToEnd, TheHeaderEditorOnTheGather) {
  auto win = OpenMainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  SetGatherUnits(0.5f, 0.1f);
  Profile.ShotPosition = 0;
  const fs::path gather = WriteGather(project, "HEADERGATHER", GatherTraces(6, 50));
  QPointer<TVorNmoForm> w = OpenGather(*win, gather);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, 6);
  const std::string primary = Files.DataFileNames[1];
  bool edited = false;
  AnswerNextModalWindowAs<TFileHeader>([&](TFileHeader& header) {
    TFileHeader* editor = &header;
    editor->ShotPositionEdit->setText("5");
    editor->SaveButton->click();
    edited = true;
    if (editor->isVisible()) editor->CancelButton->click();
  });
  w->FileHeader1->trigger();
  ASSERT_TRUE(edited);
  EXPECT_EQ(w->ShotPositionEdit->text(), "5");
  EXPECT_EQ(Files.DataFileNames[1], primary);
  Files.HeaderFileName = HeaderFileNameFromDataName(gather.string());
  ReadParameterFile(1, 1, 0);
  EXPECT_FLOAT_EQ(Profile.ShotPosition, 5);
  delete w.data();
}

}  // namespace

namespace {

// The panel's ranges as its edits show them.
struct ModelRanges {
  float minVelocity, maxVelocity, maxDepth;
};
ModelRanges EditedRanges(const TVorNmoForm& w) {
  return {w.MinVelocityEdit->text().toFloat(), w.MaxVelocityEdit->text().toFloat(), w.MaxDepthEdit->text().toFloat()};
}

// A radar WARR gather of a real survey, converted and loaded into the CMP
// window of the program as main builds it: the 1D model panel takes the
// data's units (m/ns) and depths, keeps them through a semblance run, and a
// saved model ends at the panel's maximum depth.
TEST_F(CmpVelocityEndToEnd, ARadarGatherKeepsItsModelRangesThroughASemblanceRun) {
  const fs::path warr = fs::path(VORLEN_SAMPLES_DIR) / "pulseekko" / "warr";
  VORLEN_REQUIRE_SAMPLE(warr / "XLINE00.DT1");
  Startup.ApplicationTitle = kFullTitle;
  ProgramComposition program({programDir().string(), settingsDir().string(), ""});
  // The window opened first, as a new user does, before any profile is read.
  ScopedScriptedFileChooser chooser;
  QPointer<TVorNmoForm> w = OpenCmpWindow(program.MainWindow(), {1400, 800});
  ASSERT_TRUE(w);
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  const fs::path input = project.root() / "ASCII";
  fs::create_directories(input);
  for (const char* file : {"XLINE00.DT1", "XLINE00.HD"}) fs::copy_file(warr / file, input / file);
  vtest::SetConversionStartSettings("PULSEEKKO");
  SetFormatDefaults();
  Dirs.ImportDirectory = input.string();
  Import.FileNameListCount = 1;
  Import.FileNameList[1] = "XLINE00.DT1";
  bool error = false;
  ConvertImportFiles(true, 1048576, error, 5);
  ASSERT_FALSE(error);
  const std::string gather = Files.NewDataFileName;

  chooser->answers.push_back({gather});
  w->rohdata1->trigger();
  ASSERT_EQ(w->Gather.Traces, 164);
  const VelocityModelState& m = VelocityModels;
  struct Stage {
    const char* what;
    std::function<void()> act;
  };
  const Stage stages[] = {
      {"gather loaded", [] {}},
      {"semblance run",
       [&] {
         w->TabControl2->setCurrentIndex(1);
         w->MinVelocity1->setText("0.05");
         w->MaxVelocity1->setText("0.15");
         w->VelocityIncrement->setText("0.01");
         w->StartAnalysis->click();
         ASSERT_TRUE(w->SemblanceButton->isChecked());
       }},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.what);
    stage.act();
    EXPECT_GT(m.Vel1DMaxVelocity, 0.05f) << "radar velocities are in m/ns";
    EXPECT_LT(m.Vel1DMaxVelocity, 1.0f) << "radar velocities are in m/ns";
    EXPECT_GT(m.Vel1DMaxDepth, 1.0f) << "the data reach metres deep";
    const ModelRanges shown = EditedRanges(*w);
    EXPECT_FLOAT_EQ(shown.maxVelocity, m.Vel1DMaxVelocity);
    EXPECT_FLOAT_EQ(shown.maxDepth, m.Vel1DMaxDepth);
  }

  // The model is closed at the panel's depth when it is saved.
  prompter_->inputs.push_back("WARRTEST");
  w->SaveModel->click();
  const fs::path model = project.rawData() / "WARRTEST.VEL";
  ASSERT_TRUE(fs::exists(model));
  const ScriptResult rows = RunTestScript("vel_file_read.py", {model.string()});
  ASSERT_EQ(rows.exitCode, 0) << rows.output;
  std::istringstream lines(rows.output);
  std::string word;
  double depth = 0, velocity = 0, last = 0;
  lines >> word >> depth >> velocity;  // position, second value
  while (lines >> word >> depth >> velocity) last = depth;
  EXPECT_NEAR(last, m.Vel1DMaxDepth, 1e-3);
  EXPECT_GT(last, 1.0);
  w->close();
}

}  // namespace

namespace {

// A seismic CMP gather written with segyio, named on the command line: the
// conversion places its traces at their offsets, and the CMP window's
// semblance finds the two reflections at their velocities. A gather whose
// offsets are not equidistant is not analysed by trace number: one message.
class SegyCmpGather : public CmpVelocityEndToEnd {
 protected:
  // The program started with the gather as its first argument, run until
  // the converted profile is shown (in the first line slot).
  std::unique_ptr<ProgramComposition> StartWith(const fs::path& Sgy) {
    Startup.ApplicationTitle = kFullTitle;
    auto program =
        std::make_unique<ProgramComposition>(ProgramStart{programDir().string(), settingsDir().string(), Sgy.string()});
    program->MainWindow().show();
    RunEventsUntil([] { return !Files.DataFileNames[1].empty(); });
    return program;
  }
  fs::path WriteGather(const char* variant = nullptr) {
    const fs::path sgy = root_ / "survey" / "CMP.SGY";
    fs::create_directories(sgy.parent_path());
    std::vector<std::string> args = {sgy.string()};
    if (variant) args.push_back(variant);
    const ScriptResult written = RunTestScript("cmp_gather_segy.py", args);
    EXPECT_EQ(written.exitCode, 0) << written.output;
    return sgy;
  }
  static QPointer<TVorNmoForm> OpenInCmpWindow(ProgramComposition& program, const std::string& gather) {
    return OpenGather(program.MainWindow(), gather, {1300, 750});
  }
  // The semblance from 1000 to 3000 m/s in steps of 100, over 5 ms windows.
  static void RunSemblance(TVorNmoForm& w) {
    w.TabControl2->setCurrentIndex(1);
    w.MinVelocity1->setText("1000");
    w.MaxVelocity1->setText("3000");
    w.VelocityIncrement->setText("100");
    w.TimeWindowEdit->setText("5");
    w.StartAnalysis->click();
  }
  // Each reflection's largest semblance (within 40 ms of it) lies within one
  // velocity step and one window of its velocity and time.
  static void ExpectPeaksAtTheReflections(TVorNmoForm& w) {
    ASSERT_TRUE(w.SemblanceButton->isChecked());
    const int samples = w.Gather.Samples;
    ASSERT_EQ(samples, 500);
    const double dt = w.Gather.TimeIncrement, t0 = w.Gather.StartTime;
    const std::vector<std::vector<float>> raster = ReadTraces(fs::path(Dirs.ProjectDirectory) / "DUMMYDA0.DAT", 1, samples);
    ASSERT_EQ(raster.size(), 21u);
    struct Event {
      double time, velocity;
    };
    for (const Event e : {Event{50, 1500}, Event{150, 2000}}) {
      SCOPED_TRACE(e.velocity);
      size_t bestTrace = 0, bestSample = 0;
      float best = -1;
      for (size_t r = 0; r < raster.size(); ++r)
        for (size_t i = 0; i < size_t(samples); ++i) {
          const double t = MoveoutSampleTime(int(i) + 1, t0, dt);
          if (std::fabs(t - e.time) <= 40 && raster[r][i] > best) {
            best = raster[r][i];
            bestTrace = r;
            bestSample = i;
          }
        }
      EXPECT_GT(best, 0.5f) << "a clear peak";
      EXPECT_LE(std::fabs(1000 + 100.0 * double(bestTrace) - e.velocity), 100);
      EXPECT_LE(std::fabs(MoveoutSampleTime(int(bestSample) + 1, t0, dt) - e.time), 5);
    }
  }
};

TEST_F(SegyCmpGather, TheSemblanceOfAGatherNamedAtStartPeaksAtItsVelocities) {
  const fs::path sgy = WriteGather();
  const auto program = StartWith(sgy);
  const std::string gather = Files.DataFileNames[1];
  ASSERT_FALSE(gather.empty()) << "the gather is converted and shown";
  // The profile's distance axis is the offsets of the trace headers.
  EXPECT_FLOAT_EQ(float(Profile.ProfileStart), 10);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 10);

  QPointer<TVorNmoForm> w = OpenInCmpWindow(*program, gather);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, 40);
  prompter_->clear();
  RunSemblance(*w);
  ASSERT_TRUE(w->SemblanceButton->isChecked());
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;

  ExpectPeaksAtTheReflections(*w);
  w->close();
}

// The gather's CMP ensemble written from the 2D window's CMP panel: its
// profile distances already are the offsets, so the trace increment offered
// for the ensemble files is the offset step as it stands, and the semblance
// of the ensemble written with it peaks at the true velocities.
TEST_F(SegyCmpGather, TheEnsembleOfAGatherAtItsOffsetsKeepsTheOffsetStep) {
  const auto program = StartWith(WriteGather());
  ASSERT_FALSE(Files.DataFileNames[1].empty());
  TDataAnalysis& window = program->DataAnalysisWindow();
  window.SpeedCMPProcessing->click();
  ASSERT_TRUE(window.SpeedCMPProcessing->isChecked());
  TCmpProcessingPanel& panel = CmpProcessingPanelOf(window);
  panel.CMPSortingGroup->Item(0)->click();
  panel.MinEnsembleEdit->setText("1");
  panel.MaxEnsembleEdit->setText("1");
  prompter_->clear();
  prompter_->inputs.push_back(ScriptedPrompter::kOffered);
  panel.CMPVelocityAnalysis->click();
  ASSERT_EQ(prompter_->inputsAsked.size(), 1u);
  EXPECT_EQ(prompter_->inputsAsked[0].caption, "trace increment (calculated: 10)");
  EXPECT_EQ(prompter_->inputsAsked[0].offered, "10");
  ASSERT_TRUE(panel.CMPVelocityAnalysis->isChecked());
  QPointer<TVorNmoForm> w = VorNmoForm();
  ASSERT_TRUE(w);
  EXPECT_EQ(Files.VelocityFileName, "CMP_0001");
  ASSERT_EQ(w->Gather.Traces, 40);
  EXPECT_EQ(w->ShotPositionEdit->text(), "1000") << "the ensemble lies at its CMP";
  prompter_->clear();
  RunSemblance(*w);
  ExpectPeaksAtTheReflections(*w);

  // Its print offers the PDF under the ensemble's name.
  ScopedScriptedPrinterDialog printerDialog;
  printerDialog->Answers = {false};
  AnswerNextModalWindow([](QWidget* modal) {
    auto* dialog = qobject_cast<TVorlenPrint*>(modal);
    if (dialog) dialog->PrintButton->click();
    return dialog != nullptr;
  });
  w->print1->trigger();
  EXPECT_EQ(printerDialog->DocumentNames, std::vector<std::string>{"CMP_0001"});
  w->close();
}

TEST_F(SegyCmpGather, IrregularOffsetsAreSaidInsteadOfAnalysed) {
  const fs::path sgy = WriteGather("irregular");
  const auto program = StartWith(sgy);
  const std::string gather = Files.DataFileNames[1];
  ASSERT_FALSE(gather.empty());
  QPointer<TVorNmoForm> w = OpenInCmpWindow(*program, gather);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, 40);
  prompter_->clear();
  RunSemblance(*w);
  EXPECT_FALSE(w->SemblanceButton->isChecked()) << "no raster by trace number";
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown.front().text, kIrregularOffsetsText);
  EXPECT_FALSE(fs::exists(fs::path(Dirs.ProjectDirectory) / "DUMMYDA0.DAT"));
  w->close();
}

// Travel times loaded without a gather are printed as the 2D window prints
// its picks: in its pick colour, or in the layer colour of their code.
TEST_F(CmpVelocityEndToEnd, LoadedPicksArePrintedInThePickColours) {
  auto win = OpenMainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  fs::create_directories(project.root() / "LINEDATA");
  {
    std::ofstream picks(project.root() / "LINEDATA" / "TT.TXT", std::ios::binary);
    for (int k = 0; k <= 10; ++k) picks << 0.5 * k << " " << 10 + 2 * k << "\r\n";
  }
  ScopedScriptedFileChooser chooser;
  QPointer<TVorNmoForm> w = OpenCmpWindow(*win);
  ASSERT_TRUE(w);
  chooser->answers.push_back({(project.root() / "LINEDATA" / "TT.TXT").string()});
  chooser->filterIndexAnswers.push_back(2);
  w->loadtraveltimes1->trigger();
  ASSERT_EQ(w->TravelTimePicks.size(), 11u);

  TVorlenPrint dialog;
  InstallAnalysisPrinting(&dialog);
  PrintSettings.PrintXAxisLength = 5;
  PrintSettings.PrintYAxisLength = 8;
  // Pixels of the panel colour (magenta) and of layer 100's colour (yellow) on the page.
  const auto printed = [&] {
    RecordingPrintDevice device(vtest::A4At254());
    PrintDevice* previous = SetPrintDevice(&device);
    PressPrintInNextPrintWindow();
    w->print1->trigger();
    SetPrintDevice(previous);
    long panel = 0, layer = 0;
    EXPECT_EQ(device.Pages().size(), 1u);
    for (const QImage& page : device.Pages())
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
          const QRgb p = page.pixel(x, y) & 0xFFFFFF;
          panel += p == 0xFF00FF;
          layer += p == 0xFFFF00;
        }
    return std::pair(panel, layer);
  };
  PickUi.PickColorPanelColor = 0xFF00FF;
  LayerCodes.LayerColors[100] = 0x00FFFF;
  PickUi.PickUseLayerShowColorsBox = false;
  const auto [panel, none] = printed();
  EXPECT_GE(panel, 11) << "a mark per pick";
  EXPECT_EQ(none, 0);
  // Codes 0 take the colour of layer 100.
  PickUi.PickUseLayerShowColorsBox = true;
  const auto [unused, layer] = printed();
  EXPECT_GE(layer, 11);
  EXPECT_EQ(unused, 0);
  InstallAnalysisPrinting(nullptr);
  w->close();
}

}  // namespace

namespace {

// A seismic gather in ms of two reflections, 150 ms at 1500 m/s and 350 ms
// at 2000 m/s, with tiny values (1e-7, not zeros) everywhere else: the
// semblance raster is the semblance of its definition sample for sample,
// also in the quiet windows right after a reflection, never outside 0..1,
// and the colour range of the raster is that of these values.
TEST_F(CmpVelocityEndToEnd, SemblanceInQuietWindowsAfterStrongReflections) {
  constexpr int kGatherSamples = 300, kGatherTraces = 24;
  constexpr double dt = 2, dx = 25;
  const auto wavelet = [](double d) { return 1000 * (1 - 2 * d * d) * std::exp(-d * d); };
  const auto sample = [&](int k, int i) {
    const double t = (i - 1) * dt, x = (k - 1) * dx;
    const double a = t - std::sqrt(150.0 * 150.0 + x * x / (1.5 * 1.5)), b = t - std::sqrt(350.0 * 350.0 + x * x / 4.0);
    const double quiet = 1e-7 * std::sin(0.37 * k * k + 1.91 * i + 0.013 * i * k);
    return float(wavelet(a / 6) + wavelet(b / 6) + quiet);
  };
  auto win = OpenMainWindow();
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  SetSeismicGather(float(dt), float(dx), 0);
  vtest::TraceFileOptions traces = GatherTraces(kGatherTraces, kGatherSamples);
  traces.distanceIncrement = dx;
  traces.sample = sample;
  QPointer<TVorNmoForm> w = OpenGather(*win, WriteGather(project, "SEISMIC", traces), {1400, 800});
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, kGatherTraces);

  w->TabControl2->setCurrentIndex(1);
  w->MinVelocity1->setText("500");
  w->MaxVelocity1->setText("4000");
  w->VelocityIncrement->setText("100");
  w->TimeWindowEdit->setText("10");
  w->StartAnalysis->click();
  ASSERT_TRUE(w->SemblanceButton->isChecked());

  // The semblance of its definition: window of W = 5 samples centred on the
  // sample, moveout sqrt(t0^2 + x^2 / v^2) read at the nearest sample
  // (halves to even), S and Q the sum and the sum of squares over the traces.
  constexpr int kVelocities = 36, W = 5;
  const auto value = [&](int k, double t) {
    const double n = std::nearbyint(t / dt) + 1;
    return n >= 1 && n <= kGatherSamples ? double(sample(k, int(n))) : 0.0;
  };
  std::vector<std::vector<double>> expected(kVelocities, std::vector<double>(kGatherSamples));
  double low = 1e30, high = -1e30;
  for (int r = 0; r < kVelocities; ++r) {
    const double v = (500 + 100 * r) / 1000.0;  // m/ms
    for (int i = 1; i <= kGatherSamples; ++i) {
      double num = 0, den = 0;
      for (int e = i - W / 2; e <= i + W / 2; ++e) {
        const double t0 = std::max(0.0, (e - 1) * dt);
        double S = 0;
        for (int k = 1; k <= kGatherTraces; ++k) {
          const double x = (k - 1) * dx, a = value(k, std::sqrt(t0 * t0 + x * x / (v * v)));
          S += a;
          den += a * a;
        }
        num += S * S;
      }
      const double s = den > 0 ? num / den / kGatherTraces : 0;
      expected[size_t(r)][size_t(i - 1)] = s;
      low = std::min(low, double(float(s)));
      high = std::max(high, double(float(s)));
    }
  }
  const std::vector<std::vector<float>> raster = ReadTraces(project.root() / "DUMMYDA0.DAT", 1, kGatherSamples);
  ASSERT_EQ(raster.size(), size_t(kVelocities));
  for (int r = 0; r < kVelocities; ++r)
    for (int i = 1; i <= kGatherSamples; ++i) {
      const float got = raster[size_t(r)][size_t(i - 1)];
      ASSERT_GE(got, 0.0f) << 500 + 100 * r << " m/s, " << (i - 1) * dt << " ms";
      ASSERT_LE(got, 1.0f) << 500 + 100 * r << " m/s, " << (i - 1) * dt << " ms";
      ASSERT_NEAR(got, expected[size_t(r)][size_t(i - 1)], 1e-5) << 500 + 100 * r << " m/s, " << (i - 1) * dt << " ms";
    }
  // The quiet windows are not all alike: the comparison above meets values across the range.
  EXPECT_LT(low, 0.2);
  EXPECT_GT(high, 0.9);
  // The colour range: the window's and the raster header's zero level and scale.
  EXPECT_NEAR(w->MinValue, low, 1e-6);
  EXPECT_NEAR(w->MaxValue, high, 1e-6);
  const fs::path header = project.root() / "DUMMYDA0.PAR";
  EXPECT_NEAR(vtest::HeaderReal(header, 1032), (low + high) / 2, 1e-5);         // AmplitudeZeroLevel
  EXPECT_NEAR(vtest::HeaderReal(header, 492 + 8 * 13), 4096 / (high - low), 1e-2);  // PlotScale
  w->close();
}

}  // namespace
