#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <filesystem>
#include <functional>

#include "processing/VelocityFileView.h"
#include "core/FileNaming.h"
#include "display/ImageControl.h"
#include "display/ImageWindow.h"
#include "display/LineMargins.h"
#include "display/PlotInForm.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "platform/Paths.h"

namespace {
constexpr int kVelocitySlot = 6;
}  // namespace

void ShowVelocityFile(int ShowMode, const std::string& FileName) {
  const std::string plotMode = Plot.PlotMode;
  const bool wiggle = Plot.PlotShowWiggle;
  const float plotScale = Plot.PlotScale, zeroLevel = Plot.AmplitudeZeroLevel;
  const int32_t format = Profile.DataFormatCode;
  Files.DataFileNames[kVelocitySlot] = FileName;
  OpenProfileHeader(OneDDialog.FilterStepError, FileName, kVelocitySlot);
  // Without a widget application (a headless run) there is no window to show.
  if (!OneDDialog.FilterStepError && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    TShowImageForm& window = ProgramImageWindow();
    window.setWindowTitle(QStringLiteral("2D-velocity file"));
    window.ShowImageMode = kPlotKindVelocity;
    // Named before the window shows: its own plot on showing is then of this
    // file, whose ranges the picture is drawn in, not of the file shown before
    // (line 1 at the first show).
    window.Image1->SetPictureDataFile(FileName);
    // Velocities are shown with the colour scale their header stores (put
    // back for the lines afterwards).
    // The picture takes the size of the scroll box, which a window shown for
    // the first time has only once it is laid out.
    const auto plot = [&] {
      const KeepLineMargins keep;
      PlotProfileInForm(kPlotKindVelocity, *window.Image1, window.ScrollBox1->size(), FileName, kVelocitySlot, true);
      window.Image1->RepaintPicture();
      // After the window's own plot at showing, which names its file there.
      window.Label1->setText(QString::fromStdString(ShownName(FileName)));
    };
    if (ShowMode == 0 && window.isVisible()) {
      plot();
      window.raise();
    } else if (ShowMode == 0 || ShowMode == 2) {
      window.hide();
      ShowImageWindowModal(window, plot);
    } else {
      window.show();
      window.raise();
      plot();
    }
  }
  Plot.PlotMode = plotMode;
  Plot.PlotShowWiggle = wiggle;
  Plot.PlotScale = plotScale;
  Plot.AmplitudeZeroLevel = zeroLevel;
  Profile.DataFormatCode = format;
}

void ShowVelocityFileAsItStands(const std::string& FileName) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  TShowImageForm& window = ProgramImageWindow();
  if (!window.isVisible() || window.ShowImageMode != kPlotKindVelocity || window.Image1->PictureDataFile() != FileName)
    return;
  std::error_code ec;
  if (std::filesystem::is_regular_file(ResolveCaseInsensitive(FromStoredName(FileName)), ec))
    ShowVelocityFile(0, FileName);
  else
    window.hide();
}
