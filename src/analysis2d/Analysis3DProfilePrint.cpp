/*
 * Lets the 3D window's profile print drive the 2D window through a service object, which shows the
 * window, loads the profile with the picking and axis tools switched off, and closes it again.
 */
#include <QAction>
#include <QToolButton>

#include "analysis2d/Analysis3DProfilePrint.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "volume3d/window/Vor3DProfilePrintServices.h"

namespace {

class DataAnalysisProfilePrint : public Vor3DProfilePrintServices {
 public:
  void ShowDataAnalysis() override {
    // The 2D window may not exist, so each service tests the global pointer first and otherwise
    // does nothing.
    if (DataAnalysis) DataAnalysis->show();
  }
  void LoadProfileForPrint() override {
    TDataAnalysis* window = DataAnalysis;
    if (!window) return;
    window->LoadDataClick(TAnalysisSender::print1);
    // The profile prints without the window's tools.
    window->SpeedPick->setChecked(false);
    window->SpeedLayerShow->setChecked(false);
    window->traceheaderaxis1->setChecked(false);
  }
  void CloseDataAnalysis() override {
    if (DataAnalysis) DataAnalysis->close();
  }
};

DataAnalysisProfilePrint installed;
Vor3DProfilePrintServices* previous = nullptr;
bool isInstalled = false;

}  // namespace

void InstallAnalysis3DProfilePrint(bool Install) {
  // A repeated install would save our own object as the previous one, and removal would then put
  // it back.
  if (Install == isInstalled) return;
  isInstalled = Install;
  if (Install) {
    previous = SetVor3DProfilePrintServices(&installed);
  } else {
    SetVor3DProfilePrintServices(previous);
    previous = nullptr;
  }
}
