#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/Progress.h"
#include "platform/QtFileChooser.h"
#include "platform/QtPrinterDialog.h"
#include "platform/QtPrompter.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "shell/VorlenApplication.h"
#include "shell/WindowGallery.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

// VORLEN_QUIT_AFTER_MS (tests): closes whatever modal box is open, then the
// main window through its normal close path, so the settings are written.
// With VORLEN_2D_SNAPSHOT naming a PNG file, the picture of the 2D window's
// image area is saved there first. While the start's conversion or another
// long operation is still under way the timer waits for its next round, for
// a minute at most.
void InstallQuitTrigger() {
  const char* env = std::getenv("VORLEN_QUIT_AFTER_MS");
  if (!env || !*env) return;
  const int ms = std::atoi(env);
  auto* timer = new QTimer(qApp);
  const int interval = ms > 0 ? ms : 1;
  QObject::connect(timer, &QTimer::timeout, [interval, waited = 0]() mutable {
    const bool busy =
        Import.DirectImportFormat != 0 || CurrentProgress().atProgressPoint() || QApplication::overrideCursor();
    if (busy && waited < 60000) {
      waited += interval;
      return;
    }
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
  timer->start(interval);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string startPath = argc > 0 ? argv[0] : "vorlen";
  VorlenApplication app(argc, argv);
  // Every unit of the program begins at its start-up values.
  ResetProgramState();
  // "vorlen --gallery FOLDER": a picture of every window, then the end.
  if (argc == 3 && std::string(argv[1]) == "--gallery") return WriteWindowGallery(argv[2]) > 0 ? 0 : 1;
  InstallQuitTrigger();
  QtPrompter prompter;
  SetPrompter(&prompter);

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

  ProgramStart start;
  start.ProgramDirectory = ProgramDirectoryFrom(startPath, QCoreApplication::applicationDirPath().toStdString());
  start.SettingsDirectory = DefaultSettingsDirectory();
  const QStringList args = QCoreApplication::arguments();
  // Before anything changes the working folder.
  if (args.size() > 1) start.FirstArgument = StartFileFromArgument(args[1].toStdString());
  {
    ProgramComposition program(start);
    prompter.setParent(&program.MainWindow());
    QtFileChooser fileChooser(&program.MainWindow());
    SetFileChooser(&fileChooser);
    QtPrinterDialog printerDialog(&program.MainWindow());
    SetPrinterDialog(&printerDialog);
    program.MainWindow().show();
    app.exec();
    SetPrompter(nullptr);
    SetProgress(nullptr);
    SetFileChooser(nullptr);
    SetPrinterDialog(nullptr);
  }
  return 0;
}
