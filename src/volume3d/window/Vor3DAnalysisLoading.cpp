// The load menus of the 3D window: which file goes into which cube slot,
// with which option, in which order; the 2D-file sets; the quick reload and
// the next/previous part buttons.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/InputQueryForm.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/window/Adjust3DFilesPanel.h"
#include "volume3d/window/LoadSequences.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DProcessingForm.h"

namespace {

// Carries out the load commands of the 3D window. LoadDataClick looks its sender up in the table
// of load items, lets the user choose files, puts names, kinds and options into the shared
// Volume3D state and then calls LoadCube, which reads one slot through Read3DDataIntoRam and sets
// up the views again. LoadLink is the way back, through which the reader changes captions, buttons
// and dialogs of the window while it runs. Names, kinds and options must therefore be in place
// before LoadCube is called. In Processing3DOptions, index 0 belongs to the primary file and index
// 1 to the second one.
struct TLoadItem {
  T3DSender sender;
  int slot;  // 1, 2, or 0 for the 2D-file set
  int kind;
  const char* caption;  // of SpeedButton18; nullptr keeps it
  const char* folder;   // below the project folder
  const char* filter;   // nullptr: the name filter query
};

constexpr char kFilterR[] = "rohdata(*.dat)|*.dat";
constexpr char kFilterP[] = "procdata(*.??t)|*.??t";
constexpr char kFilterS[] = "DuroRev3o-data(*.hd)|*.hd";
constexpr char kFilterD[] = "3d-data(*.??t)|*.??t";

// The captions double as the memory of the last load: SpeedButton18Click compares the button text
// with the same strings, so a caption changed here must be changed there too. The rows of slot 2
// have none, so the button goes on repeating the primary or 2D choice.
constexpr TLoadItem kLoadItems[] = {
    {T3DSender::rohdata1, 1, 0, "3D-raw", "/rohdata/", kFilterR},
    {T3DSender::procdata1, 1, 0, "3D-proc", "/procdata/", kFilterP},
    {T3DSender::procdatafilter1, 1, 0, "3D-procf", "/procdata/", nullptr},
    {T3DSender::duroRev3O1, 1, 1, "DuroRev3o", "/work/", kFilterS},
    {T3DSender::N3Dfile1, 1, 0, "3D-file", "", kFilterD},
    {T3DSender::rohdata2, 2, 0, nullptr, "/rohdata/", kFilterR},
    {T3DSender::procdata2, 2, 0, nullptr, "/procdata/", kFilterP},
    {T3DSender::procdatafilter2, 2, 0, nullptr, "/procdata/", nullptr},
    {T3DSender::DuroRev3O2, 2, 1, nullptr, "/work/", kFilterS},
    {T3DSender::rohdata3, 0, 0, "2D-raw", "/rohdata/", kFilterR},
    {T3DSender::procdata3, 0, 0, "2D-proc", "/procdata/", kFilterP},
    {T3DSender::procdatafilter3, 0, 0, "2D-procf", "/procdata/", nullptr},
};

// Returns null for senders without a file dialog, such as ShowTimeSliceInAddition, Import3DFile
// and IntChoiceForm; LoadDataClick handles those in branches of their own.
const TLoadItem* LoadItemOf(T3DSender sender) {
  for (const TLoadItem& item : kLoadItems)
    if (item.sender == sender) return &item;
  return nullptr;
}

// Cancelling the mask query does not cancel the load. The stored mask then stays as it was, and
// ProcDataNameFilter is told through its first argument that nothing was confirmed.
std::string DialogFilter(const TLoadItem& item) {
  if (item.filter) return item.filter;
  std::string mask = Files.DataFileMask;
  const bool confirmed = InputText("name filter", "enter individual name filter", mask);
  if (confirmed) Files.DataFileMask = mask;
  return ProcDataNameFilter(confirmed, mask);
}

// The load-options dialog of the window, kept hidden between its showings.
QPointer<TVor3DProcessingForm> g_optionsForm;

// The modal load-options dialog of the window, with the groups shown.
void RunOptions(QWidget* parent, bool primaryGroup, bool secondaryGroup) {
  // The QPointer turns null when the parent window deletes the form, so the next call builds a new
  // one instead of using a dead pointer.
  QPointer<TVor3DProcessingForm>& form = g_optionsForm;
  if (!form) form = new TVor3DProcessingForm(parent);
  // The form is reused, so the visibility of both groups is set at every showing; otherwise the
  // choice of the previous call would remain.
  form->GroupBox1->setVisible(primaryGroup);
  form->GroupBox2->setVisible(secondaryGroup);
  CurrentInterpretation3DServices().RunProcessingOptions(*form);
}

}  // namespace

// The window's side of a load.
class TVor3DAnalysis::LoadLink : public Cube3DLoadServices {
 public:
  // Puts itself in as the current load services and remembers the ones it replaced, which the
  // destructor puts back. Links that overlap must therefore end in the reverse order of their
  // creation.
  explicit LoadLink(TVor3DAnalysis& w) : w_(w), previous_(SetCube3DLoadServices(this)) {}
  ~LoadLink() override { SetCube3DLoadServices(previous_); }
  void SetCutDirectionCaptions(const std::string& x, const std::string& y, const std::string& z,
                               bool showSnapshotImage, bool showZImage) override {
    w_.SpeedButton1->setText(QString::fromStdString(x));
    w_.SpeedButton2->setText(QString::fromStdString(y));
    w_.SpeedButton3->setText(QString::fromStdString(z));
    w_.Image5->setVisible(showSnapshotImage);
    w_.Image6->setVisible(showZImage);
  }
  void ShowMax3DPointsQuery() override {
    TInputQueryForm query(&w_);
    query.Max3DDataPointsGroupBox->show();
    query.exec();
  }
  void EnableSubdivisionButtons(const std::string& next, const std::string& previous) override {
    w_.SpeedButton22->setText(QString::fromStdString(next));
    w_.SpeedButton23->setText(QString::fromStdString(previous));
    w_.SpeedButton22->setEnabled(true);
    w_.SpeedButton23->setEnabled(true);
  }
  void SecondViewOff() override { w_.SecondViewOff(); }
  // Asks isHidden and not isVisible: the dialog is closed while a file is read, so its panel is
  // not visible then, but isHidden still tells whether the panel itself was switched off. Before
  // the first showing of the options the answer is false.
  bool SliceFiltersOffered() override { return g_optionsForm && !g_optionsForm->Panel6->isHidden(); }
  void SetDistortionFreeChecked(bool checked) override {
    Volume3D.DistortionFreeChecked = checked;
    w_.DistortionFree->setChecked(checked);
  }
  // The second file lies on another raster: both files go through the
  // adjustment panel with the label typed, which reloads them when done.
  bool StartAdjustment(const std::string& label) override {
    // Labels from 0 to 99 are accepted; "100", "-1" or text that is no integer returns false
    // before a panel is opened.
    int32_t value = 0;
    if (!TryParseInt(label, value) || value < 0 || value > 99) return false;
    // This call creates the panel on its first use, so it has to come before the pointer is
    // dereferenced.
    w_.adjust23Dfiles1Click();
    TAdjust3DFilesPanel& panel = *w_.Adjust3DFilesGroupBox;
    panel.AdjustProcessingSpinEdit->setValue(value);
    panel.ShowAdjustSelect3DFilesInformations();
    panel.AdjustStartClick(Volume3D.Cube3DData);
    return true;
  }

 private:
  TVor3DAnalysis& w_;
  Cube3DLoadServices* previous_;
};

// The window holds the link, so the previous services return when the link is destroyed with it.
void TVor3DAnalysis::InstallLoadLink() { loadLink_ = std::make_unique<LoadLink>(*this); }

void TVor3DAnalysis::SetButtonCaption(const std::string& caption) {
  SpeedButton18->setText(QString::fromStdString(caption));
}

void TVor3DAnalysis::RunLoadOptionsDialog(bool primaryGroup, bool secondaryGroup) {
  RunOptions(this, primaryGroup, secondaryGroup);
}

// Reads the file of a slot into the given cube and brings the views in line with it. Slot and cube
// are separate choices: the slot selects name and kind, the cube only the destination. An overlay
// reads slot 2 into Cube3DData, the cube that otherwise takes the primary file.
void TVor3DAnalysis::LoadCube(int slot, TCube3D& cube, bool keepSubdivision) {
  OwnValuesScope own(*this);
  TCube3DLoadRequest request;
  request.FileName = Volume3D.Cube3DFileNames[size_t(slot)];
  request.Kind = Volume3D.Cube3DFileKinds[size_t(slot)];
  request.Slot = slot;
  request.KeepSubdivision = keepSubdivision;
  bool aborted = false;
  // Cleared before the read, because a flag left over from an earlier load would make this one
  // return early below.
  Volume3D.AdjustStartedOnLoad = false;
  memo_.Clear();
  // A primary load resets a normalisation that has been switched on.
  const bool normalised = slot == 1 && !Volume3D.Normalize3DCutTable[0].Curve.empty();
  Read3DDataIntoRam(request, cube, memo_, aborted);
  Volume3D.Load3DAborted = aborted;
  // A handed-over load has already reloaded both adjusted files.
  if (Volume3D.AdjustStartedOnLoad) return;
  // Takes over the name as it stands in the request after the read, also when the load was
  // aborted. The return above comes first, so that the old request does not overwrite the names
  // set by the reload of the adjusted files.
  Volume3D.Cube3DFileNames[size_t(slot)] = request.FileName;
  QStringList lines;
  for (const std::string& l : memo_.lines) lines << QString::fromStdString(WithSystemSeparators(l));
  ScrollMemo->setPlainText(lines.join('\n'));
  if (!aborted) {
    // The cube view's sub-cube, scales and the cut points start again with
    // the new cube.
    CubeScaleEditsFrozen = true;
    Cube3DOptions->SetCubeRanges(Volume3D.CubeNX, Volume3D.CubeNY, Volume3D.CubeNZ);
    for (QSpinBox* scale : {Cube3DOptions->Cube3DScaleXEdit, Cube3DOptions->Cube3DScaleYEdit,
                            Cube3DOptions->Cube3DScaleZEdit}) {
      // Keeps the spin box from reporting the value 1 as a change while the views are still being
      // set up.
      const QSignalBlocker quiet(scale);
      scale->setValue(1);
    }
    IndCutGroupBox->SetCubeRanges(Volume3D.CubeNX, Volume3D.CubeNY, Volume3D.CubeNZ);
    // The switched-on state was noted before the read. A slot 2 load never resets the
    // normalisation and does not report a changed cube to it either.
    if (normalised) {
      Normalize3DCutResetClick();
    } else if (slot == 1) {
      Normalize3DCutCubeChanged();
    }
    CubeScaleEditsFrozen = false;
  }
  // A cube without points in X or Y, or without samples, still gets its cut set-up but is not
  // drawn.
  const bool displayable = Volume3D.Max3DPointsX > 0 && Volume3D.Max3DPointsY > 0 && Profile.NumberOfSamples > 0;
  // With envelope slices in use, a load of slot 2 comes this way as well: it redraws window 1 but
  // leaves the cut set-up of the primary alone.
  if (!aborted && (slot == 1 || Volume3D.UseEnvelopeSlices)) {
    // Window 1 shows the new cube (a next or previous part has no other replot).
    if (slot == 1) SetupCutDisplay(T3DSender::None, true, 1, true, true);
    if (displayable && !Volume3D.Display3DCube) {
      // The windows mode lays its windows out as it draws them.
      if (Volume3D.Display3DWindows) {
        PlotButtonClick(T3DSender::None);
      } else {
        Replot3DWindow(0, true, 1, PrimaryCubeForShownCut(), 1);
      }
    }
  } else if (!aborted && slot == 2) {
    // A second file read whole is shown in window 2; the time slices of the
    // envelope are window 1's.
    if (!Volume3D.UseEnvelopeSlices) {
      Second3DFile->setChecked(true);
      Volume3D.Second3DFileChecked = true;
      ScrollBox[2]->show();
      ArrangeImageBoxes();
    }
    if (Second3DFile->isChecked()) SetupCutDisplay(T3DSender::None, true, 2, false, true);
  }
}

// Runs one load command from the choice of files to the redraw. Senders with a table row ask for
// files first; the envelope slices, the import and the interactive choice take names that are
// already in the shared state. A sender that fits no branch only passes the resets at the top and
// the update of the controls at the end.
void TVor3DAnalysis::LoadDataClick(T3DSender Sender) {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  const TLoadItem* item = LoadItemOf(Sender);
  const bool secondItem = item && item->slot == 2;
  const bool envelopeSender = Sender == T3DSender::ShowTimeSliceInAddition;
  const bool secondOrEnvelope = envelopeSender || Sender == T3DSender::rohdata2 || Sender == T3DSender::procdata2 ||
                                Sender == T3DSender::procdatafilter2;
  // A second file or envelope slices need a primary cube beside them, so they are refused here,
  // before a dialog opens or any state changes.
  if ((secondItem || envelopeSender) && !v.Data3DLoaded) {
    ShowErrorAbort("no primary 3D-file loaded");
    return;
  }
  // The file dialog comes first: cancelled, it leaves the cubes, the 2D
  // lines and the window as they were.
  std::vector<std::string> chosen;
  if (item) {
    FileDialogRequest request;
    request.Title = item->slot >= 1 ? "single 3D-file choice" : "several 2D-files choice";
    request.InitialFolder = Dirs.ProjectDirectory + item->folder;
    request.Filter = DialogFilter(*item);
    const FileDialogResult result = item->slot >= 1 ? ChooseFileToOpen(request) : ChooseFilesToOpen(request);
    if (!result.Accepted || result.Files.empty()) return;
    chosen = result.Files;
  }
  if (!secondOrEnvelope) {
    ShowTimeSliceInAddition->setChecked(false);
    v.UseEnvelopeSlices = false;
    // The part buttons go off before the read, because the reader switches them on again through
    // EnableSubdivisionButtons when the new file is divided.
    SpeedButton22->setEnabled(false);
    SpeedButton23->setEnabled(false);
    SpeedButton22->setText("next");
    SpeedButton23->setText("pred");
  }
  v.OverlaySecond3DFile = false;

  if (item && item->slot >= 1) {
    const int slot = item->slot;
    if (item->caption) SetButtonCaption(item->caption);
    if (slot == 1) SwitchOffCutProcessing(true, true);
    v.Cube3DFileKinds[size_t(slot)] = item->kind;
    v.Cube3DFileNames[size_t(slot)] = chosen.front();
    Files.VelocityFileName = BaseNameBeforeFirstDot(chosen.front());
    Plot.PlotXScale = Plot.PlotYScale = 1;
    Plot.UseTraceHeaderDistances = false;
    v.Data3DLoaded = true;
    Picks1->setChecked(false);
    if (slot == 2) {
      // LoadPrimaryWithEnvelopeSlices leaves option 0 at 0 after its reads; the 3 that stands for
      // envelope slices is put back before the options form runs.
      if (v.UseEnvelopeSlices) v.Processing3DOptions[0] = 3;
      RunOptions(this, v.UseEnvelopeSlices, true);
      // Only an overlay, option 3, can be combined with envelope slices. With another choice for
      // the second file the envelope mode ends here.
      if (v.Processing3DOptions[1] != 3) v.UseEnvelopeSlices = false;
      if (v.Processing3DOptions[1] == 3) {
        Second3DFile->setChecked(false);
        v.Second3DFileChecked = false;
        v.OverlaySecond3DFile = true;
        // The overlay needs two passes here: slot 2 is read with option 0 into the primary cube
        // and then with option 2 into the cube of the envelope slices. Option 1 so runs from 3 to
        // 0 to 2 and is set to 3 again at the end.
        if (v.UseEnvelopeSlices) {
          ShowTimeSliceInAddition->setChecked(false);
          v.Processing3DOptions[1] = 0;
          LoadCube(2, v.Cube3DData);
          if (v.AdjustStartedOnLoad) {
            // The adjustment has already reloaded and shown both files, so the overlay steps below
            // must not run on top of it. The flag is used up here.
            v.AdjustStartedOnLoad = false;
            return;
          }
          if (v.Load3DAborted) {
            v.OverlaySecond3DFile = false;
          } else {
            v.Processing3DOptions[1] = 2;
            LoadCube(2, v.Cube3DData2);
            v.UseEnvelopeSlices = true;
            ShowTimeSliceInAddition->setChecked(false);
          }
        } else {
          // The overlaid file is read with the option of the primary, as both go into the same
          // cube: options 2 and 3 become 2 and 2 for the read.
          v.Processing3DOptions[1] = v.Processing3DOptions[0];
          LoadCube(2, v.Cube3DData);
          if (v.Processing3DOptionsChanged) LoadCube(1, v.Cube3DData);
        }
        Second3DFile->setChecked(false);
        ScrollBox[2]->hide();
        Reset1Click();
        // The reads above borrowed this entry for their own values; the overlay choice is stored
        // again.
        v.Processing3DOptions[1] = 3;
        overlaid3Dfile1->setChecked(true);
        v.Overlaid3DFileChecked = true;
      } else {
        ShowTimeSliceInAddition->setChecked(false);
        v.UseEnvelopeSlices = false;
        LoadCube(2, v.Cube3DData2);
        if (v.Processing3DOptionsChanged) LoadCube(1, v.Cube3DData);
      }
      Reset1Click();
    } else {
      // The pick surfaces belong to the cube being replaced.
      Picksfor3Dfile1->setChecked(false);
      SwitchOffCutProcessing(true, false);
      RunOptions(this, true, false);
      // Option 3 asks for the cube and its envelope slices, which takes two reads; the other
      // values are read in one.
      if (v.Processing3DOptions[0] == 3) {
        LoadPrimaryWithEnvelopeSlices();
      } else {
        v.UseEnvelopeSlices = false;
        LoadCube(1, v.Cube3DData);
        Reset1Click();
      }
    }
  } else if (envelopeSender) {
    // Without a section file, slot 2 is pointed at the primary file, which is then read a second
    // time with option 2, or with option 0 if its content begins with "FD-Snapshots". With a
    // section file, LoadScanAssemblyResult has already filled slot 2, and it is read with option
    // 0.
    if (!Window3D.ScanSectionFileLoaded) {
      v.Cube3DFileNames[2] = v.Cube3DFileNames[1];
      v.Cube3DFileKinds[2] = v.Cube3DFileKinds[1];
      v.Processing3DOptions[1] = Profile.DataContent.compare(0, 12, "FD-Snapshots") == 0 ? 0 : 2;
    } else {
      v.Processing3DOptions[1] = 0;
    }
    LoadCube(2, v.Cube3DData2);
    Reset1Click();
  } else if (Sender == T3DSender::Import3DFile) {
    // No dialog has run for an import: slot 1 must already hold the file name. The picture stays
    // hidden until the new cube is loaded.
    Image[1]->hide();
    Plot.PlotXScale = Plot.PlotYScale = 1;
    v.Data3DLoaded = true;
    Picks1->setChecked(false);
    Picksfor3Dfile1->setChecked(false);
    v.Processing3DOptions[0] = 0;
    ShowTimeSliceInAddition->setChecked(false);
    v.UseEnvelopeSlices = false;
    v.Cube3DFileKinds[1] = 0;
    LoadCube(1, v.Cube3DData);
    Image[1]->show();
    Reset1Click();
  } else if (item && item->slot == 0) {
    SetButtonCaption(item->caption);
    Image[1]->hide();
    // The empty name marks that no cube file is open; Run3DFileOperation, for one, returns at once
    // on it.
    v.Cube3DFileNames[1].clear();
    std::string folder = chosen.front();
    const size_t slash = folder.find_last_of("/\\");
    // Keeps the folder without its last separator, so "/data/line1.dat" gives "/data"; a name
    // without a separator gives an empty folder.
    Dirs.ImportDirectory = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    Take2DFileChoice(chosen, SortGroup2->checkedId());
    Plot.PlotXScale = Plot.PlotYScale = 1;
    v.Data3DLoaded = false;
    Window3D.Loaded2DFileCount = Window3D.Selected2DFileCount;
    SetupCutDisplay(T3DSender::None, true, 1, true, true);
    ReadListedFileHeader(1, 0);
    Reset1Click();
    Image[1]->show();
  } else if (Sender == T3DSender::IntChoiceForm) {
    Image[1]->hide();
    // The count goes the other way than after the file dialog: the interactive choice has left it
    // in Loaded2DFileCount. Above the limit both counts are cut to kMax2DFilesIn3DWindow, so that
    // they stay equal.
    Window3D.Selected2DFileCount = Window3D.Loaded2DFileCount;
    if (Window3D.Selected2DFileCount > kMax2DFilesIn3DWindow) {
      Warn2DFileLimit();
      Window3D.Selected2DFileCount = Window3D.Loaded2DFileCount = kMax2DFilesIn3DWindow;
    }
    Plot.PlotXScale = Plot.PlotYScale = 1;
    v.Data3DLoaded = false;
    SetupCutDisplay(T3DSender::None, true, 1, true, true);
    ReadListedFileHeader(1, 0);
    Reset1Click();
    Image[1]->show();
  }
  if (Sender != T3DSender::plot1) UpdatePaletteAndScaleControls(Sender);
}

// Repeats the last kind of load by reading the button's own caption. The file dialog opens again,
// since the repeat goes through LoadDataClick; a caption that is not known does nothing.
void TVor3DAnalysis::SpeedButton18Click() {
  static const std::pair<const char*, T3DSender> kRepeats[] = {
      {"3D-raw", T3DSender::rohdata1},    {"DuroRev3o", T3DSender::duroRev3O1}, {"3D-file", T3DSender::N3Dfile1},
      {"3D-proc", T3DSender::procdata1},  {"3D-procf", T3DSender::procdatafilter1}, {"2D-raw", T3DSender::rohdata3},
      {"2D-proc", T3DSender::procdata3},  {"2D-procf", T3DSender::procdatafilter3}};
  const std::string caption = SpeedButton18->text().toStdString();
  for (const auto& [text, sender] : kRepeats)
    if (caption == text) {
      LoadDataClick(sender);
      return;
    }
  if (caption == "2D-int.") interactivechoice1Click();
}

// Moves to the neighbouring part and stays within 1 and SubdivisionCount. From part 2 of 3, next
// loads part 3; a further next stays at 3 and reads that part again.
void TVor3DAnalysis::SpeedButton22Click(bool next) {
  Volume3DState& v = Volume3D;
  if (next && v.CurrentSubdivision != v.SubdivisionCount) ++v.CurrentSubdivision;
  if (!next && v.CurrentSubdivision != 1) --v.CurrentSubdivision;
  const std::string of = std::to_string(v.CurrentSubdivision) + " of " + std::to_string(v.SubdivisionCount);
  SpeedButton22->setText(QString::fromStdString("next " + of));
  SpeedButton23->setText(QString::fromStdString("pred " + of));
  v.OverlaySecond3DFile = false;
  // The last argument tells the reader to keep the part number just set.
  LoadCube(1, v.Cube3DData, true);
  if (ShowTimeSliceInAddition->isChecked()) {
    LoadDataClick(T3DSender::ShowTimeSliceInAddition);
  } else if (Second3DFile->isChecked() && !v.Cube3DFileNames[2].empty()) {
    LoadCube(2, v.Cube3DData2, true);
    Reset1Click();
  }
}

// Closes window 2 without a redraw and leaves the overlay as it is, so the reader can call it
// through LoadLink in the middle of a load.
void TVor3DAnalysis::SecondViewOff() {
  Second3DFile->setChecked(false);
  Volume3D.Second3DFileChecked = false;
  ScrollBox[2]->hide();
  ArrangeImageBoxes();
}

// Switches the second file off whatever check mark the click has made; window 2 comes back when
// LoadCube reads a second file.
void TVor3DAnalysis::Second3DFileClick() {
  Second3DFile->setChecked(false);
  overlaid3Dfile1->setChecked(false);
  Volume3D.Second3DFileChecked = Volume3D.Overlaid3DFileChecked = false;
  ShowTimeSliceInAddition->setChecked(false);
  ScrollBox[2]->hide();
  ArrangeImageBoxes();
  Reset1Click();
}

void TVor3DAnalysis::SortGroup1Click(int item) { Volume3D.Display3DSorting = item; }

void TVor3DAnalysis::SortGroup2Click(int item) {
  Sort2DFileList(item);
  // The new order shows at once only while 2D lines are on display; a loaded cube does not depend
  // on it.
  if (!Volume3D.Data3DLoaded && Window3D.Loaded2DFileCount > 0) Reset1Click();
}

// Reads the primary file as a plain cube and then its time slices into the second cube. Name and
// kind of slot 1 and Data3DLoaded must be set before, or the second step is refused.
void TVor3DAnalysis::LoadPrimaryWithEnvelopeSlices() {
  Volume3DState& v = Volume3D;
  ShowTimeSliceInAddition->setChecked(false);
  v.Processing3DOptions[0] = 0;
  LoadCube(1, v.Cube3DData);
  LoadDataClick(T3DSender::ShowTimeSliceInAddition);
  // Set only after both reads. A slot 2 load with the envelope mode off opens window 2, so the
  // check mark, the flag and the scroll box are taken back below.
  v.UseEnvelopeSlices = true;
  ShowTimeSliceInAddition->setChecked(false);
  Second3DFile->setChecked(false);
  v.Second3DFileChecked = false;
  ScrollBox[2]->hide();
  Reset1Click();
}
