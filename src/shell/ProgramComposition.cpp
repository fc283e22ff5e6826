#include <QCoreApplication>

#include "shell/ProgramComposition.h"
#include "analysis2d/Analysis3DProfilePrint.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/AnalysisImageWindow.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/AnalysisPickingCore.h"
#include "analysis2d/AnalysisPrinting.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "analysis2d/CmpStackServices.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ThreeComponentServices.h"
#include "core/AboutBox.h"
#include "core/ProcessingStatusWindow.h"
#include "core/WindowKeys.h"
#include "display/PlotOptionsDialog.h"
#include "geometry/CorePositionInterpolation.h"
#include "import/GeometryInputAdapter.h"
#include "modelling/RandomMediumKernel.h"
#include "modelling/engines/PrestackGridTimes.h"
#include "output/BitmapExport.h"
#include "output/VorlenPrint.h"
#include "picking/PickSaveEntry.h"
#include "picking/PickingServices.h"
#include "platform/GoneWindows.h"
#include "platform/NumberEditTyping.h"
#include "platform/Progress.h"
#include "platform/ServiceSlot.h"
#include "platform/WindowFit.h"
#include "processing/AutoPickKernel.h"
#include "processing/Isolines.h"
#include "processing/KernelGainServices.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "processing/WholeFileAlgorithms.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/ImportProcessing.h"
#include "shell/MainWindow.h"
#include "shell/RayRunServicesImpl.h"
#include "shell/Startup.h"
#include "state/ProfileState.h"
#include "velocity/VelocityDepthAxis.h"
#include "volume3d/data/TimeSliceProfiles.h"
#include "volume3d/pointview/PointViewServices.h"

struct ProgramComposition::Links {
  AnalysisPickingCore picking;
};

ProgramComposition::ProgramComposition(const ProgramStart& Start) : links_(std::make_unique<Links>()) {
  // Before the first window: buttons are polished under the Enter rule.
  InstallWindowKeyRules(true);
  InstallNumberEditTyping(true);
  InstallGoneWindowClosing(true);
  InstallWindowScreenGuard(true);
  // Services of the lower folders, before any window asks for them.
  InstallCorePositionInterpolation();
  InstallGeometryInputAdapters();
  InstallRandomMediumKernel();
  InstallPrestackGridTimes();
  InstallIsolinePlotting();
  InstallBitmapExport();
  InstallVelocityDepthAxis();

  // The long-lived windows in their order; the main window reads the
  // settings file while it is made, so every later window finds them.
  mainWindow_ = new TVorlenWin(Start.ProgramDirectory, Start.SettingsDirectory);
  mainWindow_->FirstArgument = Start.FirstArgument;
  InstallPickListService();
  InstallWholeFileAlgorithms();
  InstallTimeSliceProfiles();
  InstallCmpStackServices();
  InstallDisplayGainKernel();
  InstallAutoPickKernel(true);
  InstallImportProcessing();
  InstallPointViewForPickSave(true);
  InstallRayRunServices(true);
  // The 2D window enables its pick tool when it finds the picking at creation.
  SetAnalysisPicking(&links_->picking);
  mainWindow_->OnClosed = [] { QCoreApplication::quit(); };
  ShowPlotOptionsFor2DWindow = [](TDataAnalysis&) {
    if (PlotOptions) PlotOptions->OpenFor(PlotOptionsCaller::DataAnalysis);
  };
  // The 2D window's menus find the step dialogs when the window is made.
  oneD_ = new TOneDProcessing(mainWindow_);
  sequence_ = new TSequenceProcessing(mainWindow_);
  InstallAnalysisStepDialogs(oneD_, sequence_);
  trace_ = new TTraceInterpolationProcessing(mainWindow_);
  InstallAnalysisTraceDialog(trace_);
  InstallAnalysisPrinting(new TVorlenPrint(mainWindow_));
  InstallAnalysisHeaderEditors(true);
  InstallAnalysisLineChoice(true);
  InstallAnalysisThreeComponent(true);
  InstallAnalysis3DProfilePrint(true);
  InstallAnalysisImageWindow(true);
  Lumox2DProgramDirectoryRule = [] { return Lumox2DProjectDirectory(Dirs.ProgramDirectory, DefaultDataDirectory()); };
  dataAnalysis_ = new TDataAnalysis();
  dataAnalysis_->StartFileArgument = Start.FirstArgument;
  TVorlenWin* mainWindow = mainWindow_;
  dataAnalysis_->OnFormClosed = [mainWindow] { mainWindow->DataAnalysisClosed(); };
  new TGlobalSettingsForm(mainWindow_);
  // Made after the settings file is read, so it starts from the stored palettes.
  new TPlotOptions(mainWindow_);
  CreateProcessingStatus();
  CreatePickSaveDialog();
  auto* aboutBox = new TAboutBox(mainWindow_);
  aboutBox->hide();
}

ProgramComposition::~ProgramComposition() {
  delete dataAnalysis_;
  InstallAnalysisThreeComponent(false);
  InstallPointViewForPickSave(false);
  InstallAnalysis3DProfilePrint(false);
  InstallAnalysisImageWindow(false);
  InstallAnalysisLineChoice(false);
  InstallAnalysisHeaderEditors(false);
  InstallAnalysisPrinting(nullptr);
  InstallAnalysisTraceDialog(nullptr);
  InstallAnalysisStepDialogs(nullptr);
  SetAnalysisPicking(nullptr);
  ShowPlotOptionsFor2DWindow = nullptr;
  Lumox2DProgramDirectoryRule = nullptr;
  DestroyPickSaveDialog();
  // The status window is the progress of every long operation while it lives.
  if (&CurrentProgress() == static_cast<Progress*>(ProcessingStatus)) SetProgress(nullptr);
  delete ProcessingStatus;
  ProcessingStatus = nullptr;
  delete mainWindow_;
  InstallWindowKeyRules(false);
  InstallNumberEditTyping(false);
  InstallGoneWindowClosing(false);
  InstallWindowScreenGuard(false);
  // Nothing installed here outlives the program it served.
  ForEachServiceSlot([](ServiceSlotBase& slot) { slot.Clear(); });
}
