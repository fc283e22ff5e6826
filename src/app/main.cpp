#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "analysis2d/AnalysisPickingCore.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/Analysis3DProfilePrint.h"
#include "analysis2d/AnalysisPrinting.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "analysis2d/CmpStackServices.h"
#include "analysis2d/ThreeComponentServices.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/AboutBox.h"
#include "core/ProcessingStatusWindow.h"
#include "display/PlotOptionsDialog.h"
#include "geometry/CorePositionInterpolation.h"
#include "import/GeometryInputAdapter.h"
#include "modelling/RandomMediumKernel.h"
#include "modelling/engines/PrestackGridTimes.h"
#include "output/BitmapExport.h"
#include "output/VorlenPrint.h"
#include "picking/PickSaveEntry.h"
#include "picking/PickingServices.h"
#include "platform/Progress.h"
#include "platform/QtFileChooser.h"
#include "platform/QtPrompter.h"
#include "processing/AutoPickKernel.h"
#include "processing/Isolines.h"
#include "processing/KernelGainServices.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "processing/WholeFileAlgorithms.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/ImportReordering.h"
#include "shell/MainWindow.h"
#include "shell/RayRunServicesImpl.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "shell/VorlenApplication.h"
#include "shell/WindowGallery.h"
#include "state/ProfileState.h"
#include "velocity/VelocityDepthAxis.h"
#include "volume3d/data/TimeSliceProfiles.h"
#include "volume3d/pointview/PointViewServices.h"

namespace {

// VORLEN_QUIT_AFTER_MS (tests): closes whatever modal box is open, then the
// main window through its normal close path, so the settings are written.
// With VORLEN_2D_SNAPSHOT naming a PNG file, the picture of the 2D window's
// image area is saved there first.
void InstallQuitTrigger() {
  const char* env = std::getenv("VORLEN_QUIT_AFTER_MS");
  if (!env || !*env) return;
  const int ms = std::atoi(env);
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    const char* snapshot = std::getenv("VORLEN_2D_SNAPSHOT");
    if (snapshot && *snapshot && DataAnalysis && DataAnalysis->isVisible()) {
      DataAnalysis->ImageAreaPicture().save(QString::fromLocal8Bit(snapshot), "PNG");
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
      return;
    }
    if (VorlenWin && VorlenWin->isVisible()) {
      VorlenWin->close();
      return;
    }
    QCoreApplication::quit();
  });
  timer->start(ms > 0 ? ms : 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string startPath = argc > 0 ? argv[0] : "vorlen";
  VorlenApplication app(argc, argv);
  // "vorlen --gallery FOLDER": a picture of every window, then the end.
  if (argc == 3 && std::string(argv[1]) == "--gallery") return WriteWindowGallery(argv[2]) > 0 ? 0 : 1;
  InstallQuitTrigger();
  QtPrompter prompter;
  SetPrompter(&prompter);
  InstallCorePositionInterpolation();
  InstallGeometryInputAdapters();
  InstallRandomMediumKernel();
  InstallPrestackGridTimes();
  InstallIsolinePlotting();
  InstallBitmapExport();
  InstallVelocityDepthAxis();

  const StartFace face = FaceFromProgramName(startPath);
  Startup.ApplicationTitle = TitleOfFace(face);
  const SingleInstance instance(InstanceRuntimeFolder());
  if (instance.Role() == InstanceRole::Refused) {
    std::fprintf(stderr, "%s\n", kSecondCopyRefused);
    ShowInformation(kSecondCopyRefused);
    SetPrompter(nullptr);
    return 0;
  }
  // The second copy runs under the title with "_"; it still begins like the
  // first, so it shows the same face.
  if (instance.Role() == InstanceRole::Second) Startup.ApplicationTitle += "_";

  const std::string programDirectory =
      ProgramDirectoryFrom(startPath, QCoreApplication::applicationDirPath().toStdString());

  // The long-lived windows in their order. Not created, because their
  // subsystems are not part of this build yet:
  // TDataImport,
  // TSequenceProcessing, TDataZoomForm, TVorlenPrint, TShowImageForm,
  // TIntChoiceForm, TLayerShowForm and TTraceHeaderForm.
  auto* mainWindow = new TVorlenWin(programDirectory, DefaultSettingsDirectory());
  prompter.setParent(mainWindow);
  QtFileChooser fileChooser(mainWindow);
  SetFileChooser(&fileChooser);
  InstallPickListService();
  InstallWholeFileAlgorithms();
  InstallTimeSliceProfiles();
  InstallCmpStackServices();
  InstallDisplayGainKernel();
  InstallAutoPickKernel(true);
  InstallImportReordering();
  InstallPointViewForPickSave();
  InstallRayRunServices(true);
  // The 2D window enables its pick tool when it finds the picking at creation.
  AnalysisPickingCore picking;
  SetAnalysisPicking(&picking);
  mainWindow->OnClosed = [] { QCoreApplication::quit(); };
  ShowPlotOptionsFor2DWindow = [](TDataAnalysis&) {
    if (PlotOptions) PlotOptions->OpenFor(PlotOptionsCaller::DataAnalysis);
  };
  // The 2D window's menus find the step dialog when the window is made.
  auto* oneDProcessing = new TOneDProcessing(mainWindow);
  InstallAnalysisStepDialogs(oneDProcessing, new TSequenceProcessing(mainWindow));
  auto* traceProcessing = new TTraceInterpolationProcessing(mainWindow);
  InstallAnalysisTraceDialog(traceProcessing);
  InstallAnalysisPrinting(new TVorlenPrint(mainWindow));
  InstallAnalysisHeaderEditors(true);
  InstallAnalysisLineChoice(true);
  InstallAnalysisThreeComponent(true);
  InstallAnalysis3DProfilePrint(true);
  Lumox2DProgramDirectoryRule = [] { return Lumox2DProjectDirectory(Dirs.ProgramDirectory, DefaultDataDirectory()); };
  auto* dataAnalysis = new TDataAnalysis();
  dataAnalysis->OnFormClosed = [mainWindow] { mainWindow->Button2Ddataanalysis->setChecked(false); };
  new TGlobalSettingsForm(mainWindow);
  // Made after the settings file is read, so it starts from the stored palettes.
  new TPlotOptions(mainWindow);
  CreateProcessingStatus();
  CreatePickSaveDialog();
  auto* aboutBox = new TAboutBox(mainWindow);
  aboutBox->hide();

  mainWindow->show();
  app.exec();

  SetPrompter(nullptr);
  SetProgress(nullptr);
  SetFileChooser(nullptr);
  delete dataAnalysis;
  InstallAnalysisThreeComponent(false);
  InstallAnalysis3DProfilePrint(false);
  InstallAnalysisLineChoice(false);
  InstallAnalysisHeaderEditors(false);
  InstallAnalysisPrinting(nullptr);
  InstallAnalysisTraceDialog(nullptr);
  InstallAnalysisStepDialogs(nullptr);
  SetAnalysisPicking(nullptr);
  DestroyPickSaveDialog();
  delete ProcessingStatus;
  ProcessingStatus = nullptr;
  delete mainWindow;
  return 0;
}
