// The load road of the 2D data analysis window: the open commands, the file
// named at start, recent files, next/previous file and the line choice.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/GpsSynchronizationPanel.h"
#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ProjectFolders.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "display/PlotOptionsDialog.h"
#include "geometry/IntChoiceForm.h"
#include "import/DirectConversion.h"
#include "import/ImportDisplay.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/ProjectHeaderState.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/LineChoiceState.h"
#include "state/LineSlots.h"
#include "state/ProfilePlotState.h"
#include "state/ProfileState.h"
#include "state/StartupState.h"

using data_analysis::AnySplit;
using data_analysis::IsPointMode;

namespace {
// ShowLineChoiceLines and ReopenRecentFile ask with this text. OpenOneFile passes its own wording
// to the same OfferReceiverCoordinatesFromFileHeader.
constexpr const char* kReceiverQuestionAgain =
    "traceheader receiver geometries are all 0 - automatic acutalizing based on the fileheader coordinates??";
}

// RecentFileName matters only to senders that reach the default case of LoadChosenData. A sender
// for which OpensFiles is false skips the dialog, and its empty list of chosen files is not read
// later.
void TDataAnalysis::LoadDataClick(TAnalysisSender Sender, const std::string& RecentFileName) {
  // The open dialog comes first: cancelled, it leaves the slots, the current
  // profile and the window as they were.
  std::vector<std::string> chosen;
  if (OpensFiles(Sender) && !ChooseFilesToLoad(Sender, chosen)) return;
  LoadChosenData(Sender, RecentFileName, chosen);
}

// These nine senders are the ones whose cases in LoadChosenData use the chosen files. The two
// lists have to stay matched: a sender that reads Chosen.front() there but is absent here would
// arrive with an empty vector.
bool TDataAnalysis::OpensFiles(TAnalysisSender Sender) {
  using S = TAnalysisSender;
  switch (Sender) {
    case S::rohdata1: case S::procdata1: case S::procdatafilter1:
    case S::rohdata2: case S::procdata2: case S::procdatafilter2:
    case S::rohdata14: case S::procdata14: case S::procdatafilter14:
      return true;
    default:
      return false;
  }
}

// The questions an open asks before its dialog (the name filter; for slot 1
// the picks of the line it replaces), then the dialog. False when the user
// keeps the picks or cancels the dialog.
bool TDataAnalysis::ChooseFilesToLoad(TAnalysisSender Sender, std::vector<std::string>& Chosen) {
  using S = TAnalysisSender;
  // Only the three 1-4 senders get a dialog that takes more than one file.
  const bool several = Sender == S::rohdata14 || Sender == S::procdata14 || Sender == S::procdatafilter14;
  TOpenDialogChoice dialog;
  if (Sender == S::rohdata1 || Sender == S::rohdata2 || Sender == S::rohdata14) {
    dialog = OpenDialogChoice(TOpenKind::Raw, Dirs.ProjectDirectory, false, "");
    // In crosshole mode the 1-4 raw open starts in the import folder, which SpeedButton8Click
    // moves to the folder of the file last loaded. When the mode came from the module menu, the
    // project folder chosen above stays.
    if (several && GlobalSettings.CrossholeMode && !GlobalSettings.CrossholeFromModuleMenu)
      dialog.Folder = Dirs.ImportDirectory;
  } else if (Sender == S::procdatafilter1 || Sender == S::procdatafilter14) {
    // Cancelling the filter question does not cancel the open. The mask keeps its old value, ok
    // tells OpenDialogChoice that no filter was confirmed, and the file dialog still follows.
    const bool ok = AskNameFilter(Files.DataFileMask);
    dialog = OpenDialogChoice(TOpenKind::ProcessedWithNameFilter, Dirs.ProjectDirectory, ok, Files.DataFileMask);
  } else if (Sender == S::procdatafilter2) {
    // Slot 2 offers the first slot's filter until it has one of its own.
    std::string mask = Files.SecondDataFileMask.empty() ? Files.DataFileMask : Files.SecondDataFileMask;
    const bool ok = AskNameFilter(mask);
    // The offered mask may be the first slot's, so it becomes slot 2's own only once confirmed.
    // After a cancel the second mask stays as it was, possibly empty.
    if (ok) Files.SecondDataFileMask = mask;
    dialog = OpenDialogChoice(TOpenKind::ProcessedWithNameFilter, Dirs.ProjectDirectory, ok, Files.SecondDataFileMask);
  } else {
    dialog = OpenDialogChoice(TOpenKind::Processed, Dirs.ProjectDirectory, false, "");
  }
  if (Sender == S::rohdata1 || Sender == S::procdata1 || Sender == S::procdatafilter1) {
    // The picks belong to the line being replaced.
    AnalysisPicking& picking = CurrentAnalysisPicking();
    // Saving is offered before MayDiscardChangedPicks, and the question comes last in the
    // condition, so it appears only while picking is on and an automatic save is both possible and
    // offered.
    if (SpeedPick->isChecked() && picking.PickSaveAvailable() && picking.AutoSaveOffered() &&
        AskYesNo("do you wish to save the actual picks using the automatic filename?"))
      picking.AutoSaveCurrentPicks();
    // This ends the open before any dialog, so picks that are to be kept cost the user no file
    // choice.
    if (!MayDiscardChangedPicks()) return false;
  }
  FileDialogRequest request;
  request.InitialFolder = dialog.Folder;
  request.Filter = dialog.Filter;
  const FileDialogResult result = several ? ChooseFilesToOpen(request) : ChooseFileToOpen(request);
  // An accepted dialog without files counts as cancelled. The callers rely on this: after true,
  // Chosen holds at least one name.
  if (!result.Accepted || result.Files.empty()) return false;
  Chosen = result.Files;
  return true;
}

// For the nine senders of OpensFiles, Chosen must not be empty. SpeedButton8Click calls this
// directly after its own ChooseFilesToLoad, so that it can tell a cancelled dialog from a finished
// load.
void TDataAnalysis::LoadChosenData(TAnalysisSender Sender, const std::string& RecentFileName,
                                   const std::vector<std::string>& Chosen) {
  ClaimOwnValues();
  SetRotate90DegreeAllowed(true);
  // The pressed button keeps the zoom from one drawing to the next. A replot or reset of the same
  // lines may keep it, while the other senders release it before their case runs.
  if (SpeedButton20->isChecked() && Sender != TAnalysisSender::Plot1 && Sender != TAnalysisSender::Reset1) {
    SpeedButton20->setChecked(false);
    getzoomvalues1Click(TAnalysisSender::getzoomvalues1);
  }
  // Slots 3 and 4 are in use only when more than two lines are shown, so their labels start empty
  // and leave no text of an earlier 1-4 show.
  ImageInfo[3]->clear();
  ImageInfo[4]->clear();
  switch (Sender) {
    case TAnalysisSender::rohdata1:
    case TAnalysisSender::procdata1:
    case TAnalysisSender::procdatafilter1:
      OpenOneFile(Sender, 1, Chosen.front());
      break;
    case TAnalysisSender::rohdata2:
    case TAnalysisSender::procdata2:
    case TAnalysisSender::procdatafilter2:
      OpenOneFile(Sender, 2, Chosen.front());
      break;
    case TAnalysisSender::rohdata14:
    case TAnalysisSender::procdata14:
    case TAnalysisSender::procdatafilter14:
      OpenOneToFour(Sender, Chosen);
      break;
    case TAnalysisSender::LineChoice:
      ShowLineChoiceLines();
      break;
    case TAnalysisSender::Reset1:
      ReplotFromScratch();
      break;
    case TAnalysisSender::print1:
      ShowSlotOneAlone();
      break;
    case TAnalysisSender::import1: {
      LeaveThreeComponentView();
      LeaveGpsSynchronization();
      Slots.ShownLineCount = 2;
      // A target other than 1 counts as slot 2.
      const int slot = Import.ImportTargetSlot == 1 ? 1 : 2;
      // The slot shows the profile just converted, and its label names it.
      Files.DataFileNames[size_t(slot)] = Files.NewDataFileName;
      if (slot == 1) CurrentAnalysisPicking().Clear(TPickListKind::Current);
      ForgetToldOf(Files.NewDataFileName);
      // The two flags frame this one PlotLine call. The first is on only while it runs, and the
      // second is reset before and read after it, so an earlier drawing cannot cause a header to
      // be rewritten.
      showAmplitudesOfNextPlot_ = true;
      colorsTakenFromAmplitudes_ = false;
      PlotLine(slot, Files.NewDataFileName, slot == 1, false, true, false);
      showAmplitudesOfNextPlot_ = false;
      if (colorsTakenFromAmplitudes_) KeepColorScaleInHeader(slot, Files.NewDataFileName);
      break;
    }
    case TAnalysisSender::Plot1:
      ReplotKeepingZoom();
      break;
    // RecentFile arrives here, as does a sender without a case of its own. Such a sender brings an
    // empty name, and ReopenRecentFile then returns without changing anything.
    default:
      ReopenRecentFile(RecentFileName);
      break;
  }
  // Each sender ends here, also when its case returned early on a refused file. Only Plot1 leaves
  // the palettes and plot scale as they are.
  Plot.PlotScaleChanged = false;
  if (Sender != TAnalysisSender::Plot1) ActualizePredefinedPalettesAndPlotScale(Sender);
  AddMovieSlideAfterPlot();
}

// The colours the first picture took from the amplitudes go into the
// profile's header, so that every later reading of it with its plot settings
// (the import dialog closing, an opening with the stored settings) shows the
// data again.
void TDataAnalysis::KeepColorScaleInHeader(int Slot, const std::string& DataFileName) {
  // Reading and writing a header work through these shared file names, so they are put aside and
  // restored on both the good and the failed path.
  const std::string input = Files.InputHeaderFileName, output = Files.OutputHeaderFileName;
  Files.InputHeaderFileName = HeaderFileNameFromDataName(DataFileName);
  // The header is read before it is written, because HeaderRecordToWrite builds the new record on
  // the one read and the error flag decides whether anything is written.
  ReadParameterFile(Slot, 1, 3);
  // A header that could not be read is never overwritten with other values;
  // one that is takes the plot settings, its other fields stay as read.
  if (!Flags.ParameterFileReadError) {
    const THeaderAsRead asRead = HeaderAsRead(Files.InputHeaderFileName);
    Files.OutputHeaderFileName = Files.InputHeaderFileName;
    WriteHeaderRecord(HeaderRecordToWrite({&asRead, {}, true}), false);
  }
  Files.InputHeaderFileName = input;
  Files.OutputHeaderFileName = output;
  if (Slot != 1) MakeLineCurrent(1);
}

// The question edits a copy, so a cancel leaves Mask as it was. A confirmed empty text is accepted
// and clears the filter.
bool TDataAnalysis::AskNameFilter(std::string& Mask) {
  std::string value = Mask;
  if (!InputText("name filter", "enter individual name filter", value)) return false;
  Mask = value;
  return true;
}

// The plot options' rotation box: the 1-4 open and the layer show draw
// unrotated only.
void TDataAnalysis::SetRotate90DegreeAllowed(bool Allowed) {
  // The options dialog may not exist yet. Then there is no box to change.
  if (PlotOptions) PlotOptions->Rotate90Degree->setEnabled(Allowed);
}

// A newly opened line leaves the three-component view of the old one.
void TDataAnalysis::LeaveThreeComponentView() {
  if (Speed3Comp->isChecked()) SatellitesOf(*this).ThreeCompPanel->Speed3CompClick(true);
}

// A newly opened primary line stops the GPS following of the old one.
void TDataAnalysis::LeaveGpsSynchronization() {
  if (SpeedGPSCom->isChecked()) SpeedGPSComClick(true);
}

// A panel that was never created counts as an inactive port.
bool TDataAnalysis::GpsPortActive() const {
  return GPSSynchronizationPanel && GPSSynchronizationPanel->ActivatePort->isChecked();
}

// The profile-line view follows the new primary line, unless the GPS
// following owns the map.
void TDataAnalysis::RefreshProfileLineView() {
  TAnalysisSatellites& satellites = SatellitesOf(*this);
  // The action may be missing, hence the null test before its tick is read.
  if (satellites.profileline1 && satellites.profileline1->isChecked() && !GpsPortActive())
    satellites.profileline1Click();
}

// Picking on a shot line without receiver positions: offer the positions the
// file header gives.
void TDataAnalysis::OfferReceiverCoordinatesFromFileHeader(const char* Question) {
  const int type = Profile.ProfileDataType;
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (ProfilePlot.ReceiverCoordinatesAllZero && (type == 1 || type == 2 || type == 5 || type == 6) &&
      windows.TraceHeaderCoordinatesAvailable() && AskYesNo(Question))
    windows.CoordinatesFromFileHeader(Files.DataFileNames[1]);
}

// The header is read before the old line is given up. A refused file gets the old names put back,
// while an accepted one goes on to its slot's part: slot 2 is drawn and done, slot 1 also renews
// scales, picks, cores, trace positions and the recent files.
void TDataAnalysis::OpenOneFile(TAnalysisSender Sender, int Slot, const std::string& File) {
  using S = TAnalysisSender;
  LeaveThreeComponentView();
  Slots.ShownLineCount = 2;
  // The button texts are state as well as labels. SpeedButton8Click reads them to decide what the
  // next click opens, and SpeedButton18Click passes SecondFileMode, or the text of SpeedButton8,
  // as the filter for the neighbouring file. Changing a text here means changing it there.
  switch (Sender) {
    case S::rohdata1: SpeedButton24->setText("raw"); break;
    case S::procdata1: SpeedButton8->setText("proc"); break;
    case S::procdatafilter1: SpeedButton8->setText("procf"); break;
    case S::rohdata2: SpeedButton25->setText("raw"); Analysis.SecondFileMode = "secondraw"; break;
    case S::procdata2: SpeedButton25->setText("proc"); Analysis.SecondFileMode = "secondproc"; break;
    case S::procdatafilter2: SpeedButton25->setText("procf"); Analysis.SecondFileMode = "secondprocf"; break;
    default: break;
  }
  Image0->hide();
  if (Slot == 1) {
    LeaveGpsSynchronization();
    Profile.NumberOfTraces = 0;
    Profile.NumberOfSamples = 0;
  }
  // The line it replaces, for a file that is refused.
  const std::string previous = Files.DataFileNames[size_t(Slot)];
  // Both names are derived from the data file name further down, so they have to go back together
  // with it when the file is refused.
  const std::string previousScratch = Analysis.ScratchText1, previousVelocityName = Files.VelocityFileName;
  // The picks belong to the line being replaced.
  const auto dropLinePicks = [&] {
    if (Slot != 1) return;
    CurrentAnalysisPicking().Clear(TPickListKind::Current);
    SetAdjustTraceGainMode(false);
  };
  // This is a reference into the slot, so assigning to it changes the slot at once. With A shown
  // and B chosen, the slot holds B during the header check and A again if B is refused.
  std::string& name = Files.DataFileNames[size_t(Slot)];
  name = File;
  ForgetToldOf(name);
  const TChosenFileNames names = ChosenFileNames(name);
  Analysis.ScratchText1 = names.ScratchText1;
  Files.VelocityFileName = names.VelocityFileName;

  // The flag starts as true, so only an OpenProfileHeader that clears it counts as success.
  bool failed = true;
  OpenProfileHeader(failed, name, Slot);
  // The extra reading is for slot 1 in overlay mode with stored plot settings switched on. It
  // comes after the header check, so a refused file does not reach it.
  if (!failed && Plot.LoadPlotSettingsAlways && Plot.SplitOverlay && Slot == 1) ReadParameterFile(1, 0, 0);
  if (failed) {
    // The header reader has said why. The line shown before stays, with its
    // picks; the refused file is not read again at every later drawing.
    name = previous;
    Analysis.ScratchText1 = previousScratch;
    Files.VelocityFileName = previousVelocityName;
    if (!Files.DataFileNames[1].empty()) MakeLineCurrent(1);
    return;
  }
  dropLinePicks();

  if (Slot == 2) {
    Plot.PlotShowSecondLine = true;
    // With a split in place, slot 2 already has its area and is drawn alone. Otherwise a way of
    // showing two lines is chosen first, overlay or, in point mode, a vertical split, and the
    // whole window is reset.
    if (AnySplit()) {
      PlotLine(2, name, false, false, true, false);
    } else {
      if (!IsPointMode()) Plot.SplitOverlay = true;
      else Plot.SplitVertical = true;
      Reset1Click(Sender);
    }
    return;
  }

  if (!AnySplit()) Plot.PlotShowSecondLine = false;
  Plot.PlotXScale = 1;
  Plot.PlotYScale = 1;
  // The scales go back to 1 first and the boxes are sized next, since PlotLine draws into them.
  GenerateBoxSizes(true, Sender);
  WarnIfFileOver2GB(name);
  if (SpeedPick->isChecked()) {
    MakeLineCurrent(1);
    OfferReceiverCoordinatesFromFileHeader(
        "traceheader receiver geometries are all 0 - automatic acutalizing based on the fileheader coordinates?");
    AutoLoadPicksOfLine();
  }
  AutoLoadCoresOfLine();
  // The drawing runs inside the helper so that positions gathered on the way can be handed to the
  // loading step afterwards.
  PlotThenLoadTracePositions([&] {
    PlotLine(1, name, true, false, true, true);
    EndSmoothZoom();
    OldFileAct(Files.DataFileNames[1]);
  });
  RefreshProfileLineView();
  if (Plot.PlotShowSecondLine) PlotLine(2, Files.DataFileNames[2], false, false, true, false);
}

// Up to four files go into slots 1 to n. Split and line count are settled first, then the window
// is reset, and then each slot is opened and drawn in turn. A refused file leaves its own slot
// empty without stopping the others.
void TDataAnalysis::OpenOneToFour(TAnalysisSender Sender, const std::vector<std::string>& Chosen) {
  using S = TAnalysisSender;
  LeaveThreeComponentView();
  LeaveGpsSynchronization();
  SetRotate90DegreeAllowed(false);
  // Disabling the box does not undo a rotation already chosen, so the flag is cleared as well.
  Plot.PlotRotated90 = false;
  Image0->hide();
  if (Sender == S::rohdata14) {
    SpeedButton24->setText("raw");
  } else if (Sender == S::procdatafilter14) {
    SpeedButton8->setText("procf");
    Analysis.SecondFileMode = "secondprocf";
    // The filter was asked for once and holds for all slots, so a later filtered open in slot 2
    // offers the same mask.
    Files.SecondDataFileMask = Files.DataFileMask;
  } else {
    SpeedButton8->setText("proc");
    Analysis.SecondFileMode = "secondproc";
  }
  ImageInfo[3]->show();
  ImageInfo[4]->show();

  const std::vector<std::string> names = SortedFirstFour(Chosen);
  const int n = int(names.size());
  // The shown count does not fall below 2. One file gives count 2 with the second line off, while
  // three files give count 3 with it on.
  if (n < 2) {
    Slots.ShownLineCount = 2;
    Plot.PlotShowSecondLine = false;
  } else {
    Slots.ShownLineCount = n;
    Plot.PlotShowSecondLine = true;
  }
  // A split the user already has is kept. Only when there is none do several lines get the
  // vertical one.
  if (n > 1 && !AnySplit()) Plot.SplitVertical = true;
  // The reset comes before the loop, so the areas fit the new count and split when the lines are
  // drawn into them.
  Reset1Click(Sender);
  for (int k = 1; k <= n; ++k) {
    std::string& name = Files.DataFileNames[size_t(k)];
    name = names[size_t(k - 1)];
    ForgetToldOf(name);
    bool failed = true;
    OpenProfileHeader(failed, name, k);
    // A refused profile (told once) is not drawn by a later replot either.
    if (failed) name.clear();
    else PlotLine(k, name, k == 1, false, true, false);
    // The positions are taken here, before the loop reads the header of slot 2 and replaces the
    // current values.
    if (k == 1) {
      int32_t recordSize = 0;
      LoadCurrentTracePositions(recordSize);
    }
  }
  RefreshProfileLineView();
}

void TDataAnalysis::ShowLineChoiceLines() {
  LeaveThreeComponentView();
  LeaveGpsSynchronization();
  SpeedButton8->setText("int.");
  Image0->hide();
  if (!MayDiscardChangedPicks()) return;
  CurrentAnalysisPicking().Clear(TPickListKind::Current);
  // The bound of 4 keeps the index within the slots whatever the shown count is.
  for (int k = 1; k <= Slots.ShownLineCount && k <= 4; ++k) ForgetToldOf(Files.DataFileNames[size_t(k)]);
  bool failed = true;
  OpenProfileHeader(failed, Files.DataFileNames[1], 1);
  if (failed) return;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  // Two lines need a way to be shown together. If neither split nor overlay is set, overlay is
  // chosen, or the vertical split in point mode.
  if (!AnySplit() && !Plot.SplitOverlay && Plot.PlotShowSecondLine) {
    if (!IsPointMode()) Plot.SplitOverlay = true;
    else Plot.SplitVertical = true;
  }
  GenerateBoxSizes(true, TAnalysisSender::LineChoice);
  PlotLine(1, Files.DataFileNames[1], true, false, true, true);
  if (SpeedPick->isChecked()) {
    MakeLineCurrent(1);
    OfferReceiverCoordinatesFromFileHeader(kReceiverQuestionAgain);
  }
  EndSmoothZoom();
  OldFileAct(Files.DataFileNames[1]);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  RefreshProfileLineView();
  if (!Plot.PlotShowSecondLine) return;
  PlotLine(2, Files.DataFileNames[2], false, false, true, false);
  // A count of 2 stops after slot 2, 3 adds slot 3, and 4 adds both. The label of an added slot is
  // shown before its line is drawn.
  if (Slots.ShownLineCount > 2) {
    ImageInfo[3]->show();
    PlotLine(3, Files.DataFileNames[3], false, false, true, false);
  }
  if (Slots.ShownLineCount > 3) {
    ImageInfo[4]->show();
    PlotLine(4, Files.DataFileNames[4], false, false, true, false);
  }
}

void TDataAnalysis::OpenStartFile() {
  std::string name = StartFileArgument;
  // The mode is cleared before the empty test, so it is used up even when no file was named.
  Import.StartFileMode = 0;
  if (name.empty()) return;
  if (Import.DirectImportFormat != 0) {
    // A foreign recording: the import dialog converts it at once into the
    // project of its folder, and the profile is shown here.
    StartFileArgument = name;
    import1Click(TAnalysisSender::None);
    return;
  }
  const std::string before = Files.DataFileNames[1];
  Files.DataFileNames[1] = name;
  ForgetToldOf(name);
  bool ownFolder = false;
  Dirs.ProjectDirectory = ProjectOfStartFile(name, ownFolder);
  // The folders are created only when ProjectOfStartFile reports through ownFolder that they are
  // wanted.
  if (ownFolder) CreateProjectFolders(Dirs.ProjectDirectory);
  Files.HeaderFileName = HeaderFileNameFromDataName(name);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // ReadParameterFile fills the current profile directly, so a copy is needed to undo a reading
  // that ends in a refusal.
  const ProfileState profileBefore = Profile;
  ReadParameterFile(1, 0, 0);
  // The header reader has said why; a refused file is not line 1, or every
  // later drawing of the window would read it and say it again, nor the
  // current profile.
  if (Flags.ParameterFileReadError || !CheckOpenedProfile(name)) {
    Files.DataFileNames[1] = before;
    Profile = profileBefore;
    return;
  }
  // Reset1Click is the drawing here, and positions it gathers serve the loading that follows.
  PlotThenLoadTracePositions([&] { Reset1Click(TAnalysisSender::None); });
}

// While Plot runs, gatheredPositions_ points to a local object that the drawing can fill, and
// LoadCurrentTracePositions then receives it. The parameter hides the member of the same name, so
// Plot() here is the drawing passed in.
void TDataAnalysis::PlotThenLoadTracePositions(const std::function<void()>& Plot) {
  TGatheredTracePositions gathered;
  // The destructor resets the member also when the drawing throws. Without it the pointer would
  // outlive the local object it points to.
  struct Gathering {
    TGatheredTracePositions*& at;
    ~Gathering() { at = nullptr; }
  } gathering{gatheredPositions_};
  gatheredPositions_ = &gathered;
  Plot();
  // The gathering ends before the loading starts. The destructor sets null once more later, which
  // does no harm.
  gatheredPositions_ = nullptr;
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize, gathered);
}

// The second line and both splits are switched off before the boxes are sized, so slot 1 gets the
// window. The boxes are sized even when the header is refused, and only the drawing is left out.
void TDataAnalysis::ShowSlotOneAlone() {
  Plot.PlotShowSecondLine = Plot.SplitVertical = Plot.SplitHorizontal = false;
  bool failed = true;
  OpenProfileHeader(failed, Files.DataFileNames[1], 1);
  GenerateBoxSizes(true, TAnalysisSender::print1);
  if (!failed) PlotLine(1, Files.DataFileNames[1], false, false, true, false);
}

void TDataAnalysis::ReopenRecentFile(const std::string& FileName) {
  // The pick question comes before anything is changed, so keeping the picks leaves line, project
  // and view as they were.
  if (FileName.empty() || !MayDiscardChangedPicks()) return;
  LeaveThreeComponentView();
  LeaveGpsSynchronization();
  Slots.ShownLineCount = 2;
  // A recent file brings its own project, so the project folder is among the values put back when
  // the file is refused.
  const std::string previous = Files.DataFileNames[1], previousProject = Dirs.ProjectDirectory;
  const std::string previousScratch = Analysis.ScratchText1, previousVelocityName = Files.VelocityFileName;
  Dirs.ProjectDirectory = ProjectOfRecentFile(FileName);
  CreateProjectFolders(Dirs.ProjectDirectory);
  Files.DataFileNames[1] = FileName;
  ForgetToldOf(FileName);
  const TChosenFileNames names = ChosenFileNames(FileName);
  Analysis.ScratchText1 = names.ScratchText1;
  Files.VelocityFileName = names.VelocityFileName;
  bool failed = true;
  OpenProfileHeader(failed, FileName, 1);
  if (failed) {
    // As for a file chosen in the open dialog: the line shown before stays.
    Files.DataFileNames[1] = previous;
    Dirs.ProjectDirectory = previousProject;
    Analysis.ScratchText1 = previousScratch;
    Files.VelocityFileName = previousVelocityName;
    if (!previous.empty()) MakeLineCurrent(1);
    return;
  }
  // The stored settings are read again only in overlay mode, and the palettes and plot scale are
  // brought in line before the boxes are sized and the line is drawn.
  if (Plot.LoadPlotSettingsAlways && Plot.SplitOverlay) {
    ReadParameterFile(1, 0, 0);
    ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::RecentFile);
  }
  CurrentAnalysisPicking().Clear(TPickListKind::Current);
  Plot.PlotXScale = Plot.PlotYScale = 1;
  GenerateBoxSizes(true, TAnalysisSender::RecentFile);
  int32_t recordSize = 0;
  // The positions are loaded before the drawing here, while the header just opened is still the
  // current one.
  LoadCurrentTracePositions(recordSize);
  PlotLine(1, FileName, true, false, true, true);
  RefreshProfileLineView();
  if (SpeedPick->isChecked()) {
    MakeLineCurrent(1);
    OfferReceiverCoordinatesFromFileHeader(kReceiverQuestionAgain);
  }
  if (Plot.PlotShowSecondLine) PlotLine(2, Files.DataFileNames[2], false, false, true, false);
}

void TDataAnalysis::OldFilesClick(const std::string& FileName) { LoadDataClick(TAnalysisSender::RecentFile, FileName); }

void TDataAnalysis::OldFileAct(const std::string& FileName) {
  // In this mode the list of recent files and its menu are left untouched.
  if (GlobalSettings.Lumox2DMode) return;
  MoveRecentFileToFront(WindowSettings.RecentFiles, FileName);
  RebuildRecentFilesMenu();
}

// One handler serves SpeedButton8, SpeedButton24 and SpeedButton25. The two global modes are
// tested first and override the sender. After that the text on the button clicked decides what is
// opened, and a text that is not listed does nothing.
void TDataAnalysis::SpeedButton8Click(TAnalysisSender Sender) {
  if (GlobalSettings.Lumox2DMode) {
    QuickOpenForeignFile();
    return;
  }
  if (GlobalSettings.CrossholeMode) {
    // A cancelled choice changes neither the folders nor the split.
    std::vector<std::string> chosen;
    if (!ChooseFilesToLoad(TAnalysisSender::rohdata14, chosen)) return;
    LoadChosenData(TAnalysisSender::rohdata14, std::string(), chosen);
    import1->setText("load");
    // Both folders follow the file just loaded, so the next crosshole open starts there. The name
    // is tested because OpenOneToFour empties slot 1 when its file is refused.
    if (!GlobalSettings.CrossholeFromModuleMenu && !Files.DataFileNames[1].empty()) {
      ExtractFilePathPart(Files.DataFileNames[1], false, Dirs.ImportDirectory);
      Dirs.ProjectDirectory = Dirs.ImportDirectory;
    }
    if (Slots.ShownLineCount == 2) OverlaySplitClick();
    return;
  }
  if (Sender == TAnalysisSender::SpeedButton24) {
    if (SpeedButton24->text() == "import") import1Click(TAnalysisSender::SpeedButton24);
    else if (SpeedButton24->text() == "raw") LoadDataClick(TAnalysisSender::rohdata1);
    return;
  }
  if (Sender == TAnalysisSender::SpeedButton25) {
    const QString c = SpeedButton25->text();
    if (c == "raw") LoadDataClick(TAnalysisSender::rohdata2);
    else if (c == "proc") LoadDataClick(TAnalysisSender::procdata2);
    else if (c == "procf") LoadDataClick(TAnalysisSender::procdatafilter2);
    return;
  }
  const QString c = SpeedButton8->text();
  if (c == "proc") LoadDataClick(TAnalysisSender::procdata1);
  else if (c == "procf") LoadDataClick(TAnalysisSender::procdatafilter1);
  else if (c == "int.") interactivechoice1Click();
}

// SpeedButton19 steps back and other senders step forward. With SpeedButton23 down only slot 2
// moves, with only SpeedButton22 down both move, and with neither only slot 1. Slot 2 also needs a
// name and the second line shown.
void TDataAnalysis::SpeedButton18Click(TAnalysisSender Sender) {
  if (Files.DataFileNames[1].empty()) return;
  const bool forward = Sender != TAnalysisSender::SpeedButton19;
  AnalysisPicking& picking = CurrentAnalysisPicking();
  if (SpeedPick->isChecked() && picking.PickSaveAvailable() && picking.AutoSaveOffered() &&
      AskYesNo("do you wish to save the actual picks using the automatic filename?"))
    picking.AutoSaveCurrentPicks();
  // Steps onto the neighbour of the slot's line; false, after the header
  // reader's message, when that profile is refused. The line shown stays
  // then, and the next step goes on from the refused profile.
  const auto stepSlot = [&](int Slot, const std::string& Filter) {
    std::string& name = Files.DataFileNames[size_t(Slot)];
    // The anchors count from 0 and the slots from 1.
    StepAnchor& anchor = stepAnchors_[size_t(Slot - 1)];
    const std::string before = name;
    // With A shown and B refused, the anchor holds B and A. The next step forward starts from B
    // and reaches the file after it, instead of meeting B again. Once another line is shown,
    // anchor.Line no longer matches and the step starts from the shown line.
    if (!anchor.Refused.empty() && anchor.Line == before) name = anchor.Refused;
    GetNeighbourDataFile(name, Filter, forward);
    ForgetToldOf(name);
    bool failed = true;
    OpenProfileHeader(failed, name, Slot);
    if (!failed) {
      anchor = {};
      return true;
    }
    anchor = {name, before};
    name = before;
    if (!Files.DataFileNames[1].empty()) MakeLineCurrent(1);
    return false;
  };
  bool stepped = false;
  if (!SpeedButton23->isChecked()) {
    // Keeping the picks ends the whole step, so slot 2 does not move alone.
    if (SpeedPick->isChecked() && !MayDiscardChangedPicks()) return;
    if (stepSlot(1, SpeedButton8->text().toStdString())) {
      stepped = true;
      if (SpeedPick->isChecked()) picking.Clear(TPickListKind::Current);
      if (interactivechoice2->isChecked() && IntChoiceForm) IntChoiceForm->FormShow(TLineChoiceSender::DataAnalysis);
    }
  }
  // stepSlot stands before the || on purpose. The other way round, a successful step in slot 1
  // would skip slot 2.
  if (Plot.PlotShowSecondLine && (SpeedButton22->isChecked() || SpeedButton23->isChecked()) &&
      !Files.DataFileNames[2].empty())
    stepped = stepSlot(2, Analysis.SecondFileMode) || stepped;
  if (!stepped) return;
  const bool keep = SpeedButton20->isChecked();
  // The zoom is saved before Reset1Click and fetched back after it, because the reset draws
  // without it.
  if (keep) savezoomvalues1Click();
  Reset1Click(Sender);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  Image[1]->show();
  if (keep) getzoomvalues1Click(TAnalysisSender::getzoomvalues1);
  RefreshProfileLineView();
  // The picks are loaded after the drawing, so the window is drawn once more to show them, by a
  // different route when the zoom is kept.
  if (SpeedPick->isChecked() && PickAutoLoad->isChecked()) {
    AutoLoadPicksOfLine();
    if (keep) SpeedButton6Click(TAnalysisSender::None);
    else Reset1Click(TAnalysisSender::None);
  }
  AutoLoadCoresOfLine();
}

// The text "int." makes later clicks on SpeedButton8 come back here. An open form is closed and
// shown afresh, and the tick is set last, so it ends set whatever the closing did to it.
void TDataAnalysis::interactivechoice1Click() {
  SpeedButton8->setText("int.");
  TIntChoiceForm* form = EnsureIntChoiceForm(this);
  if (form->isVisible()) form->close();
  form->FormShow(TLineChoiceSender::DataAnalysis);
  form->show();
  form->raise();
  interactivechoice2->setChecked(true);
  WarnOfZeroTraceHeaderCoordinates();
}

void TDataAnalysis::interactivechoice2Click() {
  // The action has toggled its tick already.
  if (!interactivechoice2->isChecked()) {
    if (IntChoiceForm) IntChoiceForm->close();
    return;
  }
  TIntChoiceForm* form = EnsureIntChoiceForm(this);
  if (form->isVisible()) form->close();
  // The tick is set again after the closing, so the action ends checked. Unlike
  // interactivechoice1Click, this road also calls ShowAllLinesClick and leaves the button text
  // alone.
  interactivechoice2->setChecked(true);
  form->FormShow(TLineChoiceSender::DataAnalysis);
  form->show();
  form->raise();
  form->ShowAllLinesClick();
  WarnOfZeroTraceHeaderCoordinates();
}

// Filters 1 to 9 are converted by the import dialog and the tenth is copied as it is. Both roads
// leave the result in slot 1, and an empty name there means failure.
void TDataAnalysis::QuickOpenForeignFile() {
  // The nine entries follow the order of the dialog's filters, so filter f uses entry f - 1.
  // Filter 3, for example, gives code 8 and MALA RD3.
  struct QuickFormat {
    int32_t code;
    const char* format;
  };
  // By the filter chosen: the direct-conversion code and the format name.
  static const QuickFormat kFormats[] = {{20, "SEGY"}, {21, "SEG2"}, {8, "MALA RD3"},  {1, "RADAN"},    {5, "PULSEEKKO"},
                                         {14, "UTSI"}, {19, "IDS"},  {48, "CROSSOVER"}, {10, "GEOSCAN32"}};
  // The ten names follow the same filter order, with the system's own format last. A new format
  // needs its place in both tables and in the filter text, and the limits 9 and 10 below have to
  // grow with it.
  static const char* kPreselect[] = {"SEGY", "SEG2", "MALA RD3", "RADAN", "PULSEEKKO",
                                     "UTSI", "IDS",  "CROSSOVER", "GEOSCAN32", "VORLENW"};
  FileDialogRequest request;
  request.Filter =
      "SEGY(*.sgy;*.seg)|*.sgy;*.seg|SEG2(*.sg2)|*.sg2;*.dat;*.rad;*.seg2|Ramac(*.rd3;*.rd7)|*.rd3;*.rd7|"
      "Radan(*.dzt)|*.dzt|PulseEkko(*.dt1)|*.dt1|Utsi(*.hdr)|*.hdr|IDS(*.dt)|*.dt|CROSSOVER(*.iprb)|*.iprb|"
      "GEOSCAN32(*.gpr)|*.gpr*|Vorlenw(*.??t)|*.??t";
  request.DefaultExt = "DAT";
  request.InitialFolder = Dirs.ImportDirectory;
  // The last import format selects the filter, counted from 1. A format that is not in the table
  // leaves the request's own default.
  for (int i = 0; i < 10; ++i)
    if (Import.ImportFormat == kPreselect[i]) request.FilterIndex = i + 1;
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string file = chosen.Files.front();
  const int filter = chosen.FilterIndex;
  std::string name;
  ExtractFileNameUpper(file, name);
  Files.ProfileBaseName = name;
  Analysis.QuickOpenDone = true;
  // The range test also protects the table index: whatever is not 1 to 9 is handled as one of the
  // system's own files.
  if (filter < 1 || filter > 9) {
    if (!CopyOwnFileIntoProject(file)) return;
  } else {
    ImportQuickOpenFile(file, kFormats[filter - 1].code, kFormats[filter - 1].format, name);
  }
  Files.NewProcessedDataFileName = Files.DataFileNames[1];
  if (Files.DataFileNames[1].empty()) return;
  Reset1Click(TAnalysisSender::None);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (!windows.QuickGeometryAvailable()) return;
  // The flag is set before the geometry window opens. Afterwards the line is drawn and its
  // positions are loaded again, since the processing may have changed them.
  GeometryPanel.DataJustImported = true;
  windows.ShowQuickGeometryProcessing();
  Reset1Click(TAnalysisSender::None);
  LoadCurrentTracePositions(recordSize);
}

// One of the system's own profiles, copied into the project's raw data under
// the window's title, header and all; false when the copy failed.
bool TDataAnalysis::CopyOwnFileIntoProject(const std::string& File) {
  Import.ImportFormat = "VORLENW";
  Files.DataFileNames[1] = File;
  Files.HeaderFileName = HeaderFileNameFromDataName(File);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // The reading goes through the shared header names, so they are set to the source file's header
  // first. On an error slot 1 is emptied, and the caller stops.
  ReadParameterFile(1, 0, 0);
  if (Flags.ParameterFileReadError) {
    Files.DataFileNames[1].clear();
    return false;
  }
  // The copy's header is the file's own, byte for byte where nothing changed.
  const THeaderAsRead asRead = HeaderAsRead(Files.HeaderFileName);
  std::string parent, folder;
  SplitLastFolder(File, parent, folder);
  Dirs.ImportDirectory = parent;
  // The target depends only on the project folder and the title, so files opened under the same
  // title go to the same path.
  const std::string copy = Dirs.ProjectDirectory + "/ROHDATA/" + Startup.ApplicationTitle + ".DAT";
  if (!CopyProfileData(File, copy, false, 1, 1)) {
    Files.DataFileNames[1].clear();
    return false;
  }
  // The output name is derived from the copy, so the header goes with the copy and the source's
  // header is not the one written.
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(copy);
  WriteHeaderRecord(HeaderRecordToWrite({&asRead}), false);
  Files.DataFileNames[1] = copy;
  // From here on the slot and all three header names mean the copy, and later changes go there.
  Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName;
  return true;
}

// A foreign recording converted at once by the import dialog.
void TDataAnalysis::ImportQuickOpenFile(const std::string& File, int32_t Code, const char* Format,
                                        const std::string& Name) {
  Import.DirectImportFormat = Code;
  // These switches must be set before import1Click, which does the conversion. Codes without a
  // case convert with the values already in place.
  switch (Code) {
    case 20: Import.IEEEBoolean = true; break;
    case 21: Import.SwapBytesBoolean = Import.SavedImportSwapBytes = false; break;
    case 1: Import.ReadMarkerEvent = true; break;
    case 19: Import.SwapBytesBoolean = Import.ReadCoordinates = false; break;
    default: break;
  }
  // The file name is handed to the import through this member, so it too has to be set before the
  // call.
  quickOpenFile_ = File;
  import1Click(TAnalysisSender::SpeedButton8);
  // Code 8 stands for both .rd3 and .rd7, told apart by the last character of Name. A 7 gives MALA
  // RD7 with a scaling of 0.0001, while another ending or an empty name gives MALA RD3 with 1.
  if (Code == 8) {
    const bool rd7 = !Name.empty() && Name.back() == '7';
    Import.ImportFormat = rd7 ? "MALA RD7" : "MALA RD3";
    Profile.InputValueScaling = rd7 ? 0.0001f : 1.0f;
  } else {
    Import.ImportFormat = Format;
  }
  // The emptied slot name is how QuickOpenForeignFile learns of the failure. The counts go to
  // zero, so no half-read profile stays current.
  if (Import.ImportErrorFlag) {
    Files.DataFileNames[1].clear();
    Files.InputHeaderFileName.clear();
    Profile.NumberOfTraces = 0;
    Profile.NumberOfSamples = 0;
  }
}
