// The 2D window's road into the import: the File menu's "&Import", and the
// services through which a conversion shows its profile here.
#include <QAction>
#include <QLabel>
#include <QToolButton>

#include "analysis2d/DataAnalysisImportLink.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "import/DataImportWindow.h"
#include "import/DirectConversion.h"
#include "processing/OneDProcessingWindow.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "volume3d/window/Vor3DAnalysis.h"

TDataAnalysis::ImportLink::ImportLink(TDataAnalysis& window)
    : window_(window),
      previousDisplay_(SetImportDisplayServices(this)),
      previousResult_(SetImportResultServices(this)) {}

TDataAnalysis::ImportLink::~ImportLink() {
  dialog_.reset();
  if (&CurrentImportDisplayServices() == this) SetImportDisplayServices(previousDisplay_);
  if (&CurrentImportResultServices() == this) SetImportResultServices(previousResult_);
}

void TDataAnalysis::ImportLink::ShowFileInformation(int32_t Slot, const std::string& Text) {
  if (!window_.ImageInfo1->isChecked()) return;
  window_.SetFileInfoText(Slot == 1 ? 1 : 2, Text);
  window_.ImageInfo[Slot == 1 ? 1 : 2]->repaint();
}

void TDataAnalysis::ImportLink::GenerateBoxSizes() { window_.GenerateBoxSizes(true, TAnalysisSender::None); }

void TDataAnalysis::ImportLink::LoadImportedProfile() { window_.LoadDataClick(TAnalysisSender::import1); }

void TDataAnalysis::ImportLink::LoadImported3DFile(const std::string& FileName) { Load3DFileAfterImport(FileName); }

void TDataAnalysis::ImportLink::ShowConvertedFile(int32_t CallerCode, const std::string& DataFile) {
  if (CallerCode == 0) window_.LoadDataClick(TAnalysisSender::import1);
  if (CallerCode == 1) Load3DFileAfterImport(DataFile);
}

void TDataAnalysis::ImportLink::SetModuleWindowsEnabled(bool Enabled) {
  window_.setEnabled(Enabled);
  SetRunLockedWindowsEnabled(Enabled);
  if (OneDProcessing) OneDProcessing->setEnabled(Enabled);
}

std::string TDataAnalysis::ImportLink::StartFile() {
  if (GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode) return window_.quickOpenFile_;
  return window_.StartFileArgument;
}

bool TDataAnalysis::ImportLink::AnalysisVisible() { return window_.isVisible(); }

void TDataAnalysis::ImportLink::ShowTraceHeaderTable() {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (!windows.TraceHeaderTableAvailable()) return;
  // The table works on the primary profile: the one just converted.
  if (!Files.NewDataFileName.empty()) Files.DataFileNames[1] = Files.NewDataFileName;
  windows.ShowTraceHeaderTableForImport();
}

TDataImport& TDataAnalysis::ImportLink::Dialog() {
  if (!dialog_) {
    dialog_ = std::make_unique<TDataImport>();
    dialog_->StartServices = this;
    DataImport = dialog_.get();
  }
  return *dialog_;
}

void TDataAnalysis::import1Click(TAnalysisSender Sender) {
  if (Sender == TAnalysisSender::import1 && (GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode)) {
    SpeedButton8Click(TAnalysisSender::import1);
    return;
  }
  if (!GlobalSettings.Lumox2DMode && !GlobalSettings.CrossholeMode) SpeedButton24->setText("import");
  Analysis.ImportCallerCode = 0;
  TDataImport& dialog = importLink_->Dialog();
  const bool direct = IsDirectConversionCode(Import.DirectImportFormat);
  // Showing converts a pending file, so an open dialog is shown anew. It
  // locks no other window out, not even for a direct conversion: it stays
  // open after one until the pointer comes over it, and the main window's
  // launchers and Exit must take their clicks meanwhile. While a conversion
  // runs, the windows working on the profile are disabled by the conversion.
  if (direct && dialog.isVisible()) dialog.hide();
  const bool open = dialog.isVisible();
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  dialog.raise();
  if (open) dialog.ShowAgain();
}
