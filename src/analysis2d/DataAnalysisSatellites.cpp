#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/AnalysisFileTools.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/ChannelGather.h"
#include "analysis2d/CrossholePanel.h"
#include "analysis2d/CursorReadout.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/HistogramWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/ProcessingFlowView.h"
#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/ViewImageWindow.h"
#include "analysis2d/WiggleWindow.h"
#include "geometry/IntChoiceForm.h"
#include "platform/FlowLayout.h"
#include "core/AdaptationFiles.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "display/ColorValue.h"
#include "display/CurveOverlays.h"
#include "display/Overlays.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"

namespace {

// The object name is what findChild lookups go by, while the caption is only the shown text, in
// which an ampersand marks the shortcut letter.
QAction* AddItem(QMenu* menu, const char* name, const char* caption, bool checkable) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setCheckable(checkable);
  return a;
}

// TraceData := trace Trace of line Slot's file (the header of that line is current).
bool ReadCursorTrace(int Slot, int32_t Trace) {
  // An unloaded slot has an empty name, and traces count from 1 to NumberOfTraces, so a cursor
  // beside the profile ends here without opening the file.
  const std::string& name = Files.DataFileNames[size_t(Slot)];
  if (name.empty() || Trace < 1 || Trace > Profile.NumberOfTraces) return false;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(name, size, RecordFileMode::Read)) return false;
  // Trace numbers start at 1 and the seek at 0: trace 5 seeks to 4.
  LargeSeek(f, Trace - 1);
  // The header record is saved before the read and put back whether or not the read succeeds, so
  // following the cursor changes TraceData but leaves the current header as it was.
  TTraceHeaderRecord kept = CurrentTraceHeader;
  const bool ok = ReadTraceRecord(f, TraceData, int32_t(Profile.NumberOfSamples));
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = kept;
  return ok;
}

}  // namespace

// The window is passed to QObject as parent and so owns this object. Together with the object name
// set first, this lets SatellitesOf find the instance again.
TAnalysisSatellites::TAnalysisSatellites(TDataAnalysis& W) : QObject(&W), Window(W) {
  setObjectName("AnalysisSatellites");
  WiggleWindow1 = AddItem(W.view1, "WiggleWindow1", "&WiggleWindow", true);
  viewcameraimages1Menu = W.view1->addMenu("view camera images");
  viewcameraimages1 = viewcameraimages1Menu->menuAction();
  viewcameraimages1->setObjectName("viewcameraimages1");
  viewcameraimages1->setCheckable(true);
  viewcameramarker1 = AddItem(viewcameraimages1Menu, "viewcameramarker1", "marker", true);
  viewcameratracenumber1 = AddItem(viewcameraimages1Menu, "viewcameratracenumber1", "tracenumber", true);
  ProcessingFlow1 = AddItem(W.file1, "ProcessingFlow1", "Processing&Flow", false);
  // The item was appended at the end of the file menu; taking it out and inserting it again puts
  // it directly before the exit item.
  W.file1->removeAction(ProcessingFlow1);
  W.file1->insertAction(W.exit1, ProcessingFlow1);
  // The window's one Analysis menu takes the satellites' items too.
  analysis1 = W.Analysis1;
  sum1 = AddItem(analysis1, "sum1", "sum amplitudes for each trace", false);
  connect(WiggleWindow1, &QAction::triggered, this, [this] { WiggleWindow1Click(); });
  connect(ProcessingFlow1, &QAction::triggered, this, [this] { ProcessingFlow1Click(); });
  connect(sum1, &QAction::triggered, this, [this] { sum1Click(); });
  // Both camera items share one handler, which needs the clicked action to tell the marker mode
  // from the trace number mode. Connecting to triggered matters: setChecked does not emit it, so
  // the handlers can change ticks without calling themselves.
  connect(viewcameramarker1, &QAction::triggered, this, [this] { viewcameraimages1Click(viewcameramarker1); });
  connect(viewcameratracenumber1, &QAction::triggered, this,
          [this] { viewcameraimages1Click(viewcameratracenumber1); });
  N3componentanalysis1 = AddItem(analysis1, "N3componentanalysis1", "&3-component-analysis", false);
  ThreeCompPanel = new TThreeCompPanel(W, &W);
  ThreeCompPanel->hide();
  W.DockToolPanel(ThreeCompPanel);
  W.Speed3Comp->setEnabled(true);
  W.Speed3Comp->setToolTip(QString());
  // Button and menu item end in the same method; the flag is false from the button and true from
  // the menu.
  connect(W.Speed3Comp, &QToolButton::clicked, this, [this] { ThreeCompPanel->Speed3CompClick(false); });
  connect(N3componentanalysis1, &QAction::triggered, this, [this] { ThreeCompPanel->Speed3CompClick(true); });
  SpeedDistance = new QToolButton(W.Panel1);
  SpeedDistance->setObjectName("SpeedDistance");
  SpeedDistance->setText("x-dist.");
  SpeedDistance->setToolTip("allows to measure the x-distance between two points");
  SpeedDistance->setCheckable(true);
  W.Panel1->layout()->addWidget(SpeedDistance);
  connect(SpeedDistance, &QToolButton::clicked, this, [this] { SpeedDistanceClick(); });
  profileline1 = AddItem(W.view1, "profileline1", "profile line (trace header coord.)", true);
  profileline1->setToolTip("if activated the profileline based on the traceheadercoordinate is shown in a separate window");
  connect(profileline1, &QAction::triggered, this, [this] { profileline1Click(); });
  profilelinewithinsecondwindow1 =
      AddItem(W.view1, "profilelinewithinsecondwindow1", "profile line within second window", true);
  connect(profilelinewithinsecondwindow1, &QAction::triggered, this, [this] { profilelinewithinsecondwindow1Click(); });
  W.ProfileInformation->setEnabled(true);
  W.ProfileInformation->setToolTip(QString());
  connect(W.ProfileInformation, &QAction::triggered, this, [this] { ProfileInformationClick(); });
}

// Gives the one satellites object of a window, creating it on the first call. The search is
// limited to direct children, and the new object is not leaked because its constructor makes the
// window its parent.
TAnalysisSatellites& SatellitesOf(TDataAnalysis& Window) {
  if (auto* s = Window.findChild<TAnalysisSatellites*>("AnalysisSatellites", Qt::FindDirectChildrenOnly)) return *s;
  return *new TAnalysisSatellites(Window);
}

void TAnalysisSatellites::WiggleWindow1Click() {
  // The action has toggled its tick already.
  const bool on = WiggleWindow1->isChecked();
  // The negated comparison also catches a scale that is not a number. With trace normalizing on,
  // the scale is left alone.
  if (on && !(Plot.WiggleScale > 0) && !Plot.PlotTraceNormalize) {
    Plot.WiggleScale = 0.01f;
    ShowInformation("wigglescale < 0 - set to 0.01");
  }
  // Created once and kept for later showings. The event filter is installed here so that closing
  // the form by its own frame also clears the menu tick.
  if (!WiggleWindowForm) {
    WiggleWindowForm = new TWiggleWindowForm(&Window);
    WiggleWindowForm->installEventFilter(this);
  }
  if (on) {
    WiggleWindowForm->show();
    WiggleWindowForm->FormShow();
  } else {
    WiggleWindowForm->close();
  }
}

// Brings the wiggle window back to the front in crosshole mode, provided it is ticked and was
// created; a minimized window is restored first because raising alone would not open it.
void TAnalysisSatellites::ShowWiggleWindowAfterPress() {
  if (!GlobalSettings.CrossholeMode || !WiggleWindow1->isChecked() || !WiggleWindowForm) return;
  if (WiggleWindowForm->isMinimized()) WiggleWindowForm->showNormal();
  else WiggleWindowForm->show();
  WiggleWindowForm->raise();
}

void TAnalysisSatellites::ProcessingFlow1Click() {
  MakeLineCurrent(1);
  TProcFlow1Form view(&Window);
  view.exec();
  MakeLineCurrent(1);
}

void TAnalysisSatellites::sum1Click() {
  std::string name;
  // A cancelled prompt and an empty name both end here, before anything is written.
  if (!InputText("enter ASCII-filename for amplitude sums", "enter ASCII-filename", name) || name.empty()) return;
  if (!AcceptNewName(name)) return;
  MakeLineCurrent(1);
  // The name is taken without folder or extension: "sums" becomes ASCII/sums.txt below the project
  // directory.
  const std::string out = Dirs.ProjectDirectory + "/ASCII/" + name + ".txt";
  WriteAmplitudeSums(Files.DataFileNames[1], out);
}

void TAnalysisSatellites::ProfileInformationClick() {
  // The form is created once and reused; it is shown before its content is computed for the
  // present range.
  if (!HistogramForm) HistogramForm = new THistogramForm(&Window);
  HistogramForm->show();
  HistogramForm->FormShow();
  HistogramForm->ShowSpectrumandHistogram(0);
}

// Tells whether cursor motion has any work to do for these views. The wiggle form counts by its
// visibility, the camera modes by their ticks.
bool TAnalysisSatellites::FollowsCursor() const {
  return (WiggleWindowForm && WiggleWindowForm->isVisible()) || Plot.ThreeComponentMode || viewcameramarker1->isChecked() ||
         viewcameratracenumber1->isChecked();
}

void TAnalysisSatellites::CursorMoved(int Slot, double Distance, double Time, double Vertical) {
  const int32_t trace = Analysis.CursorTraceNumber;
  // Accepts the bounds in either order, since a profile may run backwards: with start 50 and end
  // 10, a distance of 30 still lies within.
  const auto within = [](double value, double a, double b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
  };
  // The line under the cursor is current: the wiggle follows it within its recording only.
  const bool onProfile = within(Time, Profile.StartTime, Profile.StartTime + Profile.TimeRange) &&
                         (Profile.ProfileStart == Profile.ProfileEnd ||
                          within(Distance, Profile.ProfileStart, Profile.ProfileEnd));
  if (WiggleWindowForm && WiggleWindowForm->isVisible() && WiggleWindow1->isChecked() && onProfile) {
    const PlotSlotView& v = Slots.View[size_t(Slot)];
    if (GlobalSettings.CrossholeMode && WiggleWindowForm->Mode() == 4) {
      // The channels of line 1, and of line 2 when its trace is shown beside.
      MakeLineCurrent(1);
      BuildChannelGather(trace, 1);
      if (Slots.ShownLineCount > 1 && Plot.PlotShowSecondLine && WiggleWindowForm->ViewSecTrace->isChecked()) {
        MakeLineCurrent(2);
        BuildChannelGather(trace, 2);
      }
      // The gathers above switched the current line; the slot under the cursor must be current
      // again because ReadCursorTrace takes record size and trace count from the current header.
      MakeLineCurrent(Slot);
    }
    // The read stands first in the condition so that TraceData is refreshed in every mode. Modes
    // from 3 upwards redraw even when no trace could be read, the lower ones keep their last
    // picture.
    if (ReadCursorTrace(Slot, trace) || WiggleWindowForm->Mode() >= 3)
      WiggleWindowForm->ActualizeImage(float(v.PlotOriginY), float(v.PlotEndY), float(Time), Slot);
    // The wiggle window's read-out follows the cursor over the 2D window too.
    QListWidget* readout = WiggleWindowForm->ListBox1;
    // Mode 1 gets bare amplitude and frequency labels, as a time under the cursor has no meaning
    // there; the other modes copy the main window's amplitude text and add the time.
    if (WiggleWindowForm->Mode() == 1) {
      readout->item(0)->setText("A: ");
      readout->item(1)->setText("f: ");
    } else {
      readout->item(0)->setText(Window.ShowDepthAmplitude->item(0)->text());
      readout->item(1)->setText(QString::fromStdString("t: " + MagnitudeText(Vertical)));
    }
  }
  if (ViewImageForm && (viewcameramarker1->isChecked() || viewcameratracenumber1->isChecked()))
    ShowCameraPictureOfTrace(trace);
}

// Ends the camera mode completely: no picture trace, no ticks, no view. Closing the form also
// passes through eventFilter, which clears the same ticks again without effect.
void TAnalysisSatellites::CloseCameraView() {
  CameraPictureTrace = 0;
  viewcameraimages1->setChecked(false);
  viewcameramarker1->setChecked(false);
  viewcameratracenumber1->setChecked(false);
  if (ViewImageForm) ViewImageForm->close();
}

void TAnalysisSatellites::viewcameraimages1Click(QAction* Sender) {
  // The action has toggled its own tick.
  QAction* other = Sender == viewcameramarker1 ? viewcameratracenumber1 : viewcameramarker1;
  // What a cancelled choice gives back: the pictures shown before.
  const bool otherShown = other->isChecked();
  const int32_t traceShown = CameraPictureTrace;
  // The two modes exclude each other, so ticking one unticks the other. The other's earlier state
  // was saved above for the case that the file choice is cancelled.
  if (Sender->isChecked()) other->setChecked(false);
  CameraPictureTrace = 0;
  // Neither mode is left when the user unticks the active one; no files are asked for then.
  if (!viewcameramarker1->isChecked() && !viewcameratracenumber1->isChecked()) {
    CloseCameraView();
    return;
  }
  if (!ViewImageForm) {
    ViewImageForm = new TViewImageForm(&Window);
    ViewImageForm->installEventFilter(this);
  }
  FileDialogRequest q;
  q.InitialFolder = Dirs.ProjectDirectory;
  // The marker mode needs one file, whose folder locates the pictures; the trace number mode takes
  // several files, each carrying its trace number in its name.
  const bool marker = Sender == viewcameramarker1;
  const FileDialogResult r = marker ? ChooseFileToOpen(q) : ChooseFilesToOpen(q);
  if (!r.Accepted || r.Files.empty()) {
    // On cancel with no earlier mode the view closes. Otherwise the earlier mode is ticked again,
    // and its files are still in cameraFiles_, which is replaced only after an accepted choice.
    if (!otherShown) {
      CloseCameraView();
      return;
    }
    Sender->setChecked(false);
    other->setChecked(true);
    CameraPictureTrace = traceShown;
    return;
  }
  cameraFiles_ = r.Files;
  viewcameraimages1->setChecked(true);
  ViewImageForm->show();
  ViewImageForm->FormShow();
  if (!marker) {
    // The first chosen picture appears at once, without waiting for the cursor to move.
    AnalysisTools.ViewImageFileName = r.Files[0];
    bool error = false;
    ViewImageForm->ShowImageFile(AnalysisTools.ViewImageFileName, error);
    if (error) CloseCameraView();
    return;
  }
  MakeLineCurrent(1);
  CollectCameraMarkers(Files.DataFileNames[1], AnalysisTools.CameraMarkerNames, AnalysisTools.CameraMarkerTraces);
  // No picture is shown yet in marker mode. Clearing the name keeps the comparison in
  // ShowCameraPictureOfTrace from skipping the first one, even if it is the picture last shown.
  AnalysisTools.ViewImageFileName.clear();
}

void TAnalysisSatellites::ShowCameraPictureOfTrace(int32_t Trace) {
  std::string file;
  if (viewcameratracenumber1->isChecked()) {
    std::vector<int32_t> numbers;
    for (const std::string& f : cameraFiles_) {
      int32_t n = 0;
      if (!PictureTraceNumber(f, n)) {
        ShowErrorAbort("'" + f + "' holds no trace number");
        CloseCameraView();
        return;
      }
      // One number is added per file, in file order, so the index found below is valid for both
      // lists. A single file without a number ends the camera mode instead of being left out,
      // which would shift them apart.
      numbers.push_back(n);
    }
    const int32_t k = NearestTraceIndex(numbers, Trace);
    if (k < 0) return;
    file = cameraFiles_[size_t(k)];
    CameraPictureTrace = numbers[size_t(k)];
  } else {
    const int32_t k = NearestTraceIndex(AnalysisTools.CameraMarkerTraces, Trace);
    // A negative index means that no marker was found; the chosen file is needed as well, because
    // its folder is used next.
    if (k < 0 || cameraFiles_.empty()) return;
    // Marker names are looked up in the folder of the chosen file: with cam/a.jpg chosen, the
    // marker b.jpg leads to cam/b.jpg.
    file = (FromStoredName(cameraFiles_[0]).parent_path() / AnalysisTools.CameraMarkerNames[size_t(k)]).string();
    CameraPictureTrace = AnalysisTools.CameraMarkerTraces[size_t(k)];
  }
  // Most cursor steps stay nearest to the same picture; returning here spares loading and
  // redrawing it.
  if (file == AnalysisTools.ViewImageFileName) return;
  AnalysisTools.ViewImageFileName = file;
  bool error = false;
  ViewImageForm->ShowImageFile(file, error);
  if (error) {
    CloseCameraView();
    return;
  }
  // Line 1 marks the trace the picture was taken at.
  QImage& picture = Window.Image[1]->Picture;
  // ImageWork holds the plot without marks. Lacking it or the picture, there is nothing to restore
  // or draw on.
  if (picture.isNull() || Window.ImageWork[1].isNull()) return;
  // The picks come over the restored picture, the mark over both.
  if (Window.SpeedPick->isChecked()) Window.RedrawPicks();
  else picture = Window.ImageWork[1];
  DrawTracePositionMark(picture, CameraPictureTrace, 1, true);
  Window.RedrawCoresOfLinesOneAndTwo();
  Window.Image[1]->update();
}

// Watches the wiggle and camera forms for their close events and clears the matching ticks. The
// event is passed on to the base class, so the close itself goes ahead.
bool TAnalysisSatellites::eventFilter(QObject* watched, QEvent* event) {
  // Closing the view in any way ends the camera mode.
  if (watched == WiggleWindowForm && event->type() == QEvent::Close) WiggleWindow1->setChecked(false);
  if (watched == ViewImageForm && event->type() == QEvent::Close) {
    viewcameraimages1->setChecked(false);
    viewcameramarker1->setChecked(false);
    viewcameratracenumber1->setChecked(false);
  }
  return QObject::eventFilter(watched, event);
}

// Creates the crosshole panel and its check box once, then on each call fits the panel to the
// window and moves the image area to its right.
void TAnalysisSatellites::ShowCrossholePanel() {
  if (!CrossholePanel) {
    CrossholePanel = new TCrossholePanel(Window, &Window);
    Crosshole_smallSize = new QCheckBox(Window.Panel1);
    Crosshole_smallSize->setObjectName("Crosshole_smallSize");
    Crosshole_smallSize->setChecked(true);
    Crosshole_smallSize->setToolTip("if deactivated the crosshole_filehandling menu will be invisible");
    if (auto* row = dynamic_cast<FlowLayout*>(Window.Panel1->layout())) row->insertWidget(0, Crosshole_smallSize);
    connect(Crosshole_smallSize, &QCheckBox::clicked, this, [this] { Crosshole_smallSizeClick(); });
  }
  const int top = Window.MainMenu1->sizeHint().height() + Analysis.TopPanelsHeight;
  // Down to the information strip, not over it.
  const int bottom = Window.WorkingInfoPanel->isVisible() ? Window.WorkingInfoPanel->y() : Window.height();
  // The height never falls below 100: top 120 and bottom 700 give 580, but bottom 150 would give
  // 30 and is raised to 100.
  CrossholePanel->setGeometry(0, top, CrossholePanel->width(), std::max(bottom - top, 100));
  // A run started from the main window's menu works in its project.
  CrossholePanel->WorkingDirectory->setVisible(!GlobalSettings.CrossholeFromModuleMenu);
  if (!GlobalSettings.CrossholeFromModuleMenu)
    CrossholePanel->WorkingDirectory->SetItemIndex(std::clamp(WindowSettings.WorkingDirectoryChoice, 0, 1));
  CrossholePanel->show();
  CrossholePanel->raise();
  // Offset and width must both be set before GenerateBoxSizes lays out the images. A panel of 200
  // in a window of 1200 with a frame width of 8 gives offset 206 and image width 986.
  WindowSettings.ImageLeftOffset = CrossholePanel->width() + 6;
  Analysis.ImageAreaWidth =
      Window.width() - WindowSettings.ImageLeftOffset - WindowSettings.WindowFrameWidth;
  Window.GenerateBoxSizes(true, TAnalysisSender::None);
}

void TAnalysisSatellites::HistogramRangeDrawn(int Slot, int StartX, int StartY, int EndX, int EndY) {
  // The ends convert as the read-out at their pixels does.
  const TPixelData start = ImagePixelToData(StartX, StartY, Slot, TReadoutSwitches{}),
                   end = ImagePixelToData(EndX, EndY, Slot, TReadoutSwitches{});
  MakeLineCurrent(1);
  const double dx = Profile.TraceIncrement, dt = Profile.TimeIncrement;
  // Both increments must be positive, as the time increment divides below; otherwise the old range
  // stays.
  if (!(dx > 0) || !(dt > 0)) return;
  PlotSlotView& v = Slots.View[1];
  DrawnTraceRange(Slot, start.Distance, StartX, StartY, end.Distance, EndX, EndY, v.ShownFirstTrace, v.ShownLastTrace);
  // Samples count from 1: with start time 0 and increment 0.5, a time of 10 gives 20 + 1 = 21.
  v.ShownFirstSample = int32_t(std::nearbyint((start.Time - Profile.StartTime) / dt)) + 1;
  v.ShownLastSample = int32_t(std::nearbyint((end.Time - Profile.StartTime) / dt)) + 1;
  if (HistogramForm) {
    HistogramForm->ShowSpectrumandHistogram(0);
    HistogramForm->raise();
  }
}

void TAnalysisSatellites::Crosshole_smallSizeClick() {
  if (!CrossholePanel) return;
  const bool shown = Crosshole_smallSize->isChecked();
  CrossholePanel->setVisible(shown);
  CrossholePanel->setTitle(shown ? "      Crosshole_filehandling" : "");
  // A folded panel keeps a strip of 20 pixels.
  WindowSettings.ImageLeftOffset = (shown ? CrossholePanel->width() : 20) + 6;
  Analysis.ImageAreaWidth =
      Window.width() - WindowSettings.ImageLeftOffset - WindowSettings.WindowFrameWidth;
  Window.GenerateBoxSizes(true, TAnalysisSender::None);
  if (!Files.DataFileNames[1].empty()) Window.Reset1Click(TAnalysisSender::None);
}

void TAnalysisSatellites::SpeedDistanceClick() {
  // Runs on switching the tool on as well as off, so no adaptation object remains in either case.
  ResetAdaptationObjects();
  if (!SpeedDistance->isChecked()) return;
  // A drag on an image measures the distance, not an adaptation.
  for (QToolButton* b : {Window.SpeedVelAdaptation, Window.DiffractionAdaptation, Window.ReflectionAdaptation,
                         Window.LineAdaptation, Window.Line2PointsAdaptation, Window.InterceptAdaptation,
                         Window.VSPAdaptation, Window.CoreAdaptation})
    if (b) b->setChecked(false);
}

void TAnalysisSatellites::profileline1Click() {
  // The action has toggled its tick already.
  if (!profileline1->isChecked()) {
    if (IntChoiceForm) IntChoiceForm->close();
    return;
  }
  Window.ShowAmplitudes->setChecked(true);
  // Only an existing form needs closing; the tick lost by that close is set again because this
  // mode is about to start.
  if (IntChoiceForm) {
    // Another mode is left first; its close unticks the item.
    IntChoiceForm->close();
    profileline1->setChecked(true);
  }
  TIntChoiceForm* form = EnsureIntChoiceForm(&Window);
  // Twice its design width, once: repeated showings do not widen it further.
  form->InputListBox->setMinimumWidth(2 * 161);
  // Shown first, so that the map is drawn at the size of its laid-out view.
  form->show();
  form->FormShow(TLineChoiceSender::profileline1);
  form->raise();
  WarnOfZeroTraceHeaderCoordinates();
}

void TAnalysisSatellites::profilelinewithinsecondwindow1Click() {
  // The action has toggled its tick already.
  if (profilelinewithinsecondwindow1->isChecked() && Window.PrimaryLineMissing()) {
    profilelinewithinsecondwindow1->setChecked(false);
    return;
  }
  Window.Reset1Click(TAnalysisSender::None);
}

// Draws the course of the other line into the image of the given slot: slot 1 receives the line of
// file 2, and slot 2 that of file 1. Nothing is done unless two lines are shown.
void TAnalysisSatellites::DrawProfileLineInSecondWindow(int Slot) {
  if (!profilelinewithinsecondwindow1->isChecked() || Slots.ShownLineCount <= 1 || Slot < 1 || Slot > 2) return;
  if (Slot == 2 && !Plot.PlotShowSecondLine) return;
  const std::string other = Files.DataFileNames[Slot == 1 ? 2 : 1];
  MakeLineCurrent(Slot);
  const int32_t type = Profile.ProfileDataType;
  if (type == 4 || type == 0) {
    QImage& picture = Window.Image[size_t(Slot)]->Picture;
    DrawProfileLineInImage(other, picture, Slot, type);
    // The track belongs to the plot: the cursor's restores keep it.
    Window.ImageWork[size_t(Slot)] = picture;
    Window.Image[size_t(Slot)]->update();
  }
  MakeLineCurrent(1);
}

void TAnalysisSatellites::MarkCursorOnProfileLine(int Slot, double Distance, double Time) {
  if (Slot != 1 || Slots.ShownLineCount <= 1 || !profilelinewithinsecondwindow1->isChecked() ||
      !Window.showxyztraceheadercoordinates1->isChecked())
    return;
  QImage& picture = Window.Image[2]->Picture;
  if (picture.isNull() || Window.ImageWork[2].isNull()) return;
  const int32_t type = Profile.ProfileDataType;
  if (type != 0 && type != 4) return;
  double x = CurrentTraceHeader.ReceiverX, y = CurrentTraceHeader.ReceiverY;
  if (type == 4) {
    // A time slice: the trace of line 2 nearest to the cursor's map position.
    MakeLineCurrent(2);
    int32_t trace = 0;
    double distance = 0;
    FindTraceNearestXY(trace, distance, Distance, Time, x, y, Files.DataFileNames[2]);
    MakeLineCurrent(1);
  }
  const PlotSlotView& v = Slots.View[2];
  // Both scales divide below; zero means that no mark can be placed.
  if (v.XUnitsPerPixel == 0 || v.YUnitsPerPixel == 0) return;
  // Data units become pixels and the margin is added: x 25, origin 10, 0.5 units per pixel and
  // margin 60 give 30 + 60 = 90.
  const int X = int(std::nearbyint((x - v.PlotOriginX) / v.XUnitsPerPixel)) + Slots.PlotMarginLeft;
  const int Y = int(std::nearbyint((y - v.PlotOriginY) / v.YUnitsPerPixel)) + Slots.PlotMarginTop;
  // Starting from the stored plot removes the previous mark. Painting detaches the shared QImage
  // data, so ImageWork itself stays unmarked.
  picture = Window.ImageWork[2];
  QPainter painter(&picture);
  painter.setFont(ProgramFonts.SymbolFont.Font);
  painter.setPen(ColorValueToQColor(ProgramFonts.SymbolFont.Color));
  const QFontMetrics fm(painter.font());
  // drawText expects the left end of the baseline, hence half the width is subtracted and the
  // ascent added. For the point 90, 50 with width 8, height 16 and ascent 12 the text starts at
  // 86, 53.
  painter.drawText(X - fm.horizontalAdvance("x") / 2, Y - fm.boundingRect("x").height() / 2 - 1 + fm.ascent(), "x");
  painter.end();
  Window.Image[2]->update();
}
