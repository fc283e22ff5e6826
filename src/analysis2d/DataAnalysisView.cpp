// The view and information commands of the 2D data analysis window, the line
// exchange and the picture of the image area.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/ShellServices.h"
#include "core/AboutBox.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "display/LanguageMenu.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

void TDataAnalysis::traceheaderaxis1Click(TTraceHeaderAxisItem Item) {
  // The click rule works on a plain copy of the six check states, so one click can change several
  // items. What it leaves in t goes back to the menu and into Analysis before the redraw.
  TTraceHeaderAxisTicks t;
  t.Axis = traceheaderaxis1->isChecked();
  t.AtTheTop = traceheaderaxisatthetop->isChecked();
  t.Coordinates = traceheaderaxiscoordinates->isChecked();
  t.TimeCollect = traceheaderaxistimecollect->isChecked();
  t.AtTheBottom = traceheaderaxisatthebottom->isChecked();
  t.AtMinDistance = traceheaderaxisatmindistance->isChecked();
  ApplyTraceHeaderAxisClick(t, Item);
  traceheaderaxis1->setChecked(t.Axis);
  traceheaderaxisatthetop->setChecked(t.AtTheTop);
  traceheaderaxiscoordinates->setChecked(t.Coordinates);
  traceheaderaxistimecollect->setChecked(t.TimeCollect);
  traceheaderaxisatthebottom->setChecked(t.AtTheBottom);
  traceheaderaxisatmindistance->setChecked(t.AtMinDistance);
  Analysis.TraceHeaderAxisShown = t.Axis;
  Analysis.TraceHeaderAxisAtTop = t.AtTheTop;
  Analysis.TraceHeaderAxisAtBottom = t.AtTheBottom;
  Analysis.TraceHeaderAxisAtMinDistance = t.AtMinDistance;
  Analysis.TraceHeaderAxisTimeCollect = t.TimeCollect;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::traceinformationsClick() {
  traceinformations->setChecked(!traceinformations->isChecked());
  if (traceinformations->isChecked()) ShowAmplitudes->setChecked(true);
  // Over the data from the start, not at the window's corner over the menu titles.
  if (traceinformations->isChecked()) PlaceSampleInformations(Image[1]->x() + 5, Image[1]->y() + 5);
  TraceInformationsListBox->setVisible(traceinformations->isChecked());
}

// Keeps the list clear of the menu bar and the left edge. With a menu 24 pixels high at the top,
// bottom() is 23 and belowMenu 24, so a request for (-3, 5) ends at (0, 24).
void TDataAnalysis::PlaceSampleInformations(int X, int Y) {
  const int belowMenu = MainMenu1->geometry().bottom() + 1;
  TraceInformationsListBox->move(std::max(X, 0), std::max(Y, belowMenu));
  TraceInformationsListBox->raise();
}

void TDataAnalysis::showxyztraceheadercoordinates1Click() {
  showxyztraceheadercoordinates1->setChecked(!showxyztraceheadercoordinates1->isChecked());
  ShowTraceHeaderXYZCoordinates->setVisible(showxyztraceheadercoordinates1->isChecked());
  // The item's own check is already set here, so from now on ShowAmplitudesClick refuses to switch
  // the amplitudes off.
  if (showxyztraceheadercoordinates1->isChecked() && !ShowAmplitudes->isChecked()) ShowAmplitudesClick();
}

void TDataAnalysis::TraceHeaderDistancies1Click() {
  TraceHeaderDistancies1->setChecked(!TraceHeaderDistancies1->isChecked());
}

void TDataAnalysis::TraceHeaderMenu1Click() {
  Files.AuxDataFileName = Files.DataFileNames[1];
  if (Files.AuxDataFileName.empty()) {
    ShowErrorAbort("no file loaded");
    return;
  }
  CurrentDataAnalysisModuleWindows().ShowTraceHeaderWindow(false);
}

void TDataAnalysis::ShowSingleTraceClick() {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  // Unlike the commands that flip their own item, this one reads a check state that has already
  // changed. A failed opening must therefore take the check back.
  if (!ShowSingleTrace->isChecked()) {
    windows.CloseTraceHeaderWindow();
    return;
  }
  Files.AuxDataFileName = Files.DataFileNames[1];
  if (Files.AuxDataFileName.empty() || !windows.TraceHeaderTableAvailable()) {
    ShowSingleTrace->setChecked(false);
    if (Files.AuxDataFileName.empty()) ShowErrorAbort("no file loaded");
    return;
  }
  windows.ShowTraceHeaderWindow(true);
}

void TDataAnalysis::english1Click() {
  // The axis language is 0 for English and 1 for German. The 1 passed to UpdateLanguageMenu is the
  // number under which the constructor registers this window's language items.
  Profile.AxisLanguage = 0;
  UpdateLanguageMenu(1);
}

void TDataAnalysis::german1Click() {
  Profile.AxisLanguage = 1;
  UpdateLanguageMenu(1);
}

void TDataAnalysis::globalsettings1Click() { CurrentDataAnalysisShellServices().ShowGlobalSettings(); }

void TDataAnalysis::info1Click() {
  TAboutBox box(this);
  box.exec();
}

void TDataAnalysis::exit3Click() {
  if (!AskYesNo("do you really want to exit?")) return;
  // Closing runs FormClose, which stores the window size and, in the modes where this is the
  // working window, also saves the settings and quits the program.
  close();
}

void TDataAnalysis::file1Click() {
  Image0->hide();
  Image[1]->show();
  ImageInfo[1]->setVisible(ImageInfo1->isChecked());
  WorkingInfo->show();
}

void TDataAnalysis::SecondToPrimaryClick(TAnalysisSender Sender) {
  if (GlobalSettings.Lumox2DMode) {
    std::string name;
    ExtractFileNameUpper(Files.ProfileBaseName, name);
    StripFileExt(name);
    // The name serves as both the suggestion and the answer. Cancelling or clearing it returns
    // before the output file names are touched.
    if (!InputText("name filter", "enter Vorlenw file name", name) || name.empty()) return;
    // The name becomes a file in PROCDATA: no folders, no way out of it.
    if (!IsSafeNewFileName(name)) {
      ShowErrorAbort("invalid file name " + name);
      return;
    }
    Files.OutputDataFileName = Dirs.ProjectDirectory + "/procdata/" + name + ".dat";
    Files.OutputHeaderFileName = Dirs.ProjectDirectory + "/procdata/" + name + ".par";
    // The copy's header is the line's own as it stands on disk.
    const THeaderAsRead asRead = HeaderAsRead(HeaderFileNameFromDataName(Files.DataFileNames[1]));
    WriteHeaderRecord(HeaderRecordToWrite({&asRead}), false);
    CopyProfileData(Files.DataFileNames[1], Files.OutputDataFileName, false, 1, 1);
    return;
  }
  // With more than two lines shown the names rotate through the slots, and the two-line exchange
  // below is skipped.
  if (Slots.ShownLineCount > 2) {
    RotateShownLines(Files.DataFileNames, Slots.ShownLineCount);
    Reset1Click(Sender);
    int32_t recordSize = 0;
    LoadCurrentTracePositions(recordSize);
    if (SpeedButton20->isChecked()) getzoomvalues1Click(TAnalysisSender::getzoomvalues1);
    return;
  }
  if (Files.DataFileNames[2].empty()) return;
  MakeLineCurrent(1);
  SetAdjustTraceGainMode(false);
  // With A in slot 1 and B in slot 2, the tool button gives B and A. Other senders give B in both
  // slots, so the second line is switched off rather than drawn twice.
  if (Sender == TAnalysisSender::SpeedButton15) {
    std::swap(Files.DataFileNames[1], Files.DataFileNames[2]);
  } else {
    Files.DataFileNames[1] = Files.DataFileNames[2];
    Plot.PlotShowSecondLine = false;
  }
  // Slot 1 now names another file, so the line is taken up again before its format code is read
  // below.
  MakeLineCurrent(1);
  Plot.PlotTraceGain = false;
  // Only these formats carry a trace gain in their trace headers.
  adjusttracegain1->setEnabled(Profile.DataFormatCode == 2 || Profile.DataFormatCode == 3);
  Reset1Click(Sender);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  if (SpeedButton20->isChecked()) getzoomvalues1Click(TAnalysisSender::getzoomvalues1);
}

void TDataAnalysis::ShowAmplitudesClick() {
  // Picking and the coordinate display lock the amplitudes on: they can still be switched on, but
  // not off.
  const bool locked = SpeedPick->isChecked() || showxyztraceheadercoordinates1->isChecked();
  if (locked && ShowAmplitudes->isChecked()) return;
  ShowAmplitudes->setChecked(!ShowAmplitudes->isChecked());
  WindowSettings.AmplitudesVisible = ShowAmplitudes->isChecked();
}

void TDataAnalysis::ShowColorBarsClick() {
  ShowColorBars->setChecked(!ShowColorBars->isChecked());
  WindowSettings.ColorBarsVisible = ShowColorBars->isChecked();
  // Naming the sender makes FormResize lay out the images again even though the window's size is
  // unchanged or the window is inactive.
  FormResize(TAnalysisSender::ShowColorBars);
}

void TDataAnalysis::VelocityEditChange() {
  const std::string text = VelocityEdit->text().toStdString();
  // An empty field or a lone minus sign is an entry still being typed, so the old velocity stays
  // and no error is shown.
  if (text.empty() || text == "-") return;
  try {
    TextToSingle(text, Plot.MediumVelocity);
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
  }
}

// Joins the rectangles of the images and colour bars in use and grabs that part of the window,
// including whatever widgets lie over it. With nothing shown the result is a null image, which
// callers must expect.
QImage TDataAnalysis::ImageAreaPicture() const {
  QRect area;
  for (int n = 1; n <= 4; ++n)
    if (!Image[n]->isHidden() && Image[n]->width() > 0) area |= Image[n]->geometry();
  if (!ColorBarsImage->isHidden()) area |= ColorBarsImage->geometry();
  if (area.isEmpty()) return QImage();
  // QWidget::grab is not a const method, hence the cast.
  return const_cast<TDataAnalysis*>(this)->grab(area).toImage();
}
