// Cut setup, the replot of one window and of all windows, and the layout of
// the image boxes of the 3D window.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/display/CutLabels.h"
#include "volume3d/display/CutPlotter.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/CutWindowLayout.h"
#include "volume3d/window/LoadSequences.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// The state holds its texts as std::string while the Qt controls take QString; this converts on
// the way in, reading the bytes as UTF-8.
QString Text(const std::string& s) { return QString::fromStdString(s); }

// Width and height are kept at 1 pixel or more, since callers get them by subtracting margins and
// side widths and can arrive at zero or below in a small window.
void PlaceBox(QScrollArea* box, int left, int top, int width, int height) {
  box->setGeometry(left, top, std::max(width, 1), std::max(height, 1));
}

// Text that does not parse as an integer counts as 0. Numbers typed into these fields start at 1,
// so 0 lies below the first cut; the smoothing reader lifts it to 1, the cut positions are passed
// on as they are.
int32_t TrackValue(const QLineEdit* edit) {
  int32_t v = 0;
  return TryParseInt(edit->text().toStdString(), v) ? v : 0;
}

}  // namespace

bool TVor3DAnalysis::SecondShown() const { return Second3DFile->isChecked(); }

// Cube3DData2 has two uses: the envelope cube when UseEnvelopeSlices is set, otherwise the second
// file's cube. Only slices are drawn from the envelope; X and Y cuts stay with Cube3DData even
// when the envelope is in use.
TCube3D& TVor3DAnalysis::PrimaryCubeForShownCut() {
  return Volume3D.UseEnvelopeSlices && Volume3D.Show3DSlices ? Volume3D.Cube3DData2 : Volume3D.Cube3DData;
}

namespace {

// The scroll area an option group lies in.
QScrollArea* SideAreaOf(const QWidget* Box) {
  // A widget set into a QScrollArea becomes a child of the area's viewport, so the area is the
  // grandparent. Callers use the result without a null test, so both option groups have to stay
  // inside scroll areas.
  return qobject_cast<QScrollArea*>(Box->parentWidget()->parentWidget());
}

}  // namespace

// Gives the pixels taken up at the left by the option area of the current mode, or 0 when nothing
// is shown there. It tests visibility, so the groups must be shown or hidden before the layout
// asks for the width.
int TVor3DAnalysis::SideWidth() const {
  if (Volume3D.Display3DCube) return Cube3DOptionsArea->isVisible() ? Cube3DOptionsArea->width() : 0;
  if (!ScrollGroupBox->isVisible() && !XYZCutsGroupBox->isVisible()) return 0;
  return SideAreaOf(Volume3D.XYZCutsMode ? XYZCutsGroupBox : ScrollGroupBox)->width();
}

// Writes the state back into the controls. The range fields show slot 1 of the window ranges,
// whichever window was plotted last, and ReadRangeEdits takes the same fields back before a plot.
void TVor3DAnalysis::ShowSettingsInControls() {
  const Cut3DState& c = Cut3D;
  XStartEdit->setText(Text(FormatGeneral(c.WindowXStart[1], 10)));
  XEndEdit->setText(Text(FormatGeneral(c.WindowXEnd[1], 10)));
  YStartEdit->setText(Text(FormatGeneral(c.WindowYStart[1], 10)));
  YEndEdit->setText(Text(FormatGeneral(c.WindowYEnd[1], 10)));
  ScrollStartEdit->setText(Text(FormatGeneral(c.ScrollStart, 10)));
  ScrollEndEdit->setText(Text(FormatGeneral(c.ScrollEnd, 10)));
  StepEdit->setText(QString::number(c.CutStep));
  {
    // The spin box would emit valueChanged on setValue; blocking its signals keeps this refresh
    // from being taken for a user's change of the step.
    const QSignalBlocker quiet(Cube3DOptions->Cube3DScrollEdit);
    Cube3DOptions->Cube3DScrollEdit->setValue(c.CutStep);
  }
  SmoothingEdit->setText(QString::number(c.CutSmoothing));
  ShowStepAndSmoothingUnits();
  const Volume3DState& v = Volume3D;
  Cube3DOptions->Cube3DXCutsMax->setText(QString("(%1)").arg(v.CubeNX));
  Cube3DOptions->Cube3DYCutsMax->setText(QString("(%1)").arg(v.CubeNY));
  Cube3DOptions->Cube3DZCutsMax->setText(QString("(%1)").arg(v.CubeNZ));
  VelocityEdit->setText(Text(FormatGeneral(Plot.MediumVelocity, 7)));
  // The flags may have changed without the buttons (settings read, modes left).
  SpeedButton1->setChecked(v.Show3DXCuts);
  SpeedButton2->setChecked(v.Show3DYCuts);
  SpeedButton3->setChecked(v.Show3DSlices);
  SpeedButton4->setChecked(v.Display3DWindows);
  SpeedButton5->setChecked(v.Display3DScroll);
  SpeedButton19->setChecked(v.Display3DCube);
  // isHidden reports whether the group itself was hidden, while isVisible would also be false as
  // long as a parent is not shown. The button therefore keeps its state before the window appears.
  SpeedButton6->setChecked(!(v.XYZCutsMode ? XYZCutsGroupBox : ScrollGroupBox)->isHidden());
  // Any sorting value other than 0 selects button 1, so a value outside the two choices cannot
  // lead to a missing button.
  SortGroup1->button(v.Display3DSorting == 0 ? 0 : 1)->setChecked(true);
  ShowWindowNames->setChecked(v.Display3DShowName);
  PlotButton->setVisible(true);
  CubeCutEditsActive = true;
  Cube3DOptions->ShowModeStates();
  Cube3DOptions->UseEnvelopeData->setEnabled(v.UseEnvelopeSlices);
  // Picking mode turns "change" off in cube mode; other modes get it back.
  if (!v.Display3DCube) ChangeButton->setEnabled(true);
}

// Step and smoothing are stored as counts of cuts and captioned here as distances: a step of 5
// with cuts 0.2 apart is shown as 1. Both captions go stale if CutStep, CutSmoothing or CutSpacing
// changes without this call.
void TVor3DAnalysis::ShowStepAndSmoothingUnits() {
  const Cut3DState& c = Cut3D;
  SmoothingText->setText(Text(FormatGeneral(c.CutSmoothing * c.CutSpacing)));
  StepEditText->setText(Text(FormatGeneral(c.CutStep * c.CutSpacing)));
}

// The sketch image is kept between calls, so marks add up until a call passes Redraw. The xyz mode
// has a sketch of its own. A new QImage has undefined pixels, which is why the first use forces a
// redraw whatever the caller asked for.
void TVor3DAnalysis::MarkCutInSketch(bool xyz, int32_t n, bool Redraw) {
  QImage& sketch = xyz ? CubeSketchXYZ : CubeSketch;
  if (sketch.isNull()) {
    sketch = QImage(kCubeSketchSize, kCubeSketchSize, QImage::Format_RGB32);
    Redraw = true;
  }
  DrawCutPositionSketch(n, Redraw, sketch);
  (xyz ? CubeImageXYZ : CubeImage)->setPixmap(QPixmap::fromImage(sketch));
}

// With SliceLabelsKept set the captions stay untouched while slices are shown. SetupCutDisplay
// passes true when a cross cut is drawn in addition, so the main slice keeps its own captions.
void TVor3DAnalysis::ShowRangeCaptions(bool SliceLabelsKept) {
  if (SliceLabelsKept && Volume3D.Show3DSlices) return;
  const TCutRangeLabels l = CutRangeLabels();
  XStartLabel->setText(Text(l.XStart));
  XEndLabel->setText(Text(l.XEnd));
  YStartLabel->setText(Text(l.YStart));
  YEndLabel->setText(Text(l.YEnd));
  ScrollStartLabel->setText(Text(l.ScrollStart));
  ScrollEndLabel->setText(Text(l.ScrollEnd));
}

void TVor3DAnalysis::ReadRangeEdits() {
  TCutRangeTexts t;
  t.XStart = XStartEdit->text().toStdString();
  t.XEnd = XEndEdit->text().toStdString();
  t.YStart = YStartEdit->text().toStdString();
  t.YEnd = YEndEdit->text().toStdString();
  t.ScrollStart = ScrollStartEdit->text().toStdString();
  t.ScrollEnd = ScrollEndEdit->text().toStdString();
  ReadRangeTexts(t);
}

// Moves the track bar without the scroll handling reacting. The former flag is put back instead of
// a plain true, so a caller that had already switched the handling off keeps it off.
void TVor3DAnalysis::SetTrackPosition(int position) {
  const bool saved = Window3D.ScrollChangeEnabled;
  Window3D.ScrollChangeEnabled = false;
  TrackBar2->setValue(position);
  Window3D.ScrollChangeEnabled = saved;
}

// Refits the track bar after the cuts or the step have changed. With reinitialise it goes to the
// lowest position, otherwise the old position is converted to the new step.
void TVor3DAnalysis::SetTrackBarRange(bool reinitialise) {
  const TCutScrollRange r = CutScrollRange();
  const bool saved = Window3D.ScrollChangeEnabled;
  Window3D.ScrollChangeEnabled = false;
  // The position has to be worked out before setRange, because setRange clamps the slider and the
  // old value would be lost.
  const int position = reinitialise ? r.Min : CutScrollPositionAfterStepChange(TrackBar2->value());
  TrackBar2->setRange(r.Min, std::max(r.Min, r.Max));
  TrackBar2->setValue(position);
  Window3D.ScrollChangeEnabled = saved;
  // Read back from the slider instead of taken from position, since setValue may have clamped it.
  Cut3D.LastScrollPosition = TrackBar2->value();
  Cut3D.LastCutStep = Cut3D.CutStep;
}

// Brings controls, geometry, boxes and track bar in line with the current mode, without plotting.
// Reinitialise recomputes the geometry for WindowIndex, ArrangeWindows redoes the window
// combinations and ArrangeBoxes places the image boxes. In xyz mode only the three windows are
// arranged, unless the xyz button itself is the sender.
void TVor3DAnalysis::SetupCutDisplay(T3DSender Sender, bool Reinitialise, int WindowIndex, bool ArrangeWindows,
                                     bool ArrangeBoxes) {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  if (v.XYZCutsMode && Sender != T3DSender::XYZCutsButton) {
    ArrangeXYZCutWindows();
    return;
  }
  // Marks the setup as running while controls are changed. Each return below this line has to
  // clear it again, as the early one for an empty cut range does.
  inSetup_ = true;
  for (QWidget* w : std::initializer_list<QWidget*>{WindowCombinations, WindowCombinationLabel, SortGroup1Box,
                                                    StatGlassWinButton})
    w->setEnabled(v.Display3DWindows);
  SortGroup2Box->setVisible(!v.Data3DLoaded && !v.Display3DCube);
  for (QWidget* b : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton19,
                                                    SpeedButton24, SpeedButton25, Apply3DProcessing})
    b->setEnabled(v.Data3DLoaded);
  ExportGroupBox->setEnabled(SpeedButton5->isChecked());
  Cube3DOptionsArea->setVisible(v.Display3DCube);
  PickAutoCorrect->setEnabled(!v.Display3DCube);
  XYZCutsGroupBox->setVisible(v.XYZCutsMode && SpeedButton6->isChecked());
  // At most one of the two groups is shown: this one in the scroll and windows modes, the other in
  // xyz mode. Both follow SpeedButton6, and cube mode has its own option area.
  ScrollGroupBox->setVisible(!v.XYZCutsMode && SpeedButton6->isChecked() && !v.Display3DCube);
  if (v.Data3DLoaded && Reinitialise) {
    Set3DAxisCaptions();
    SetupCutGeometry(WindowIndex);
    ShowRangeCaptions(c.CrossCutDrawing && ShowTimeSliceInAddition->isChecked());
  }
  // Runs after the visibility changes above, because the boxes start to the right of whatever
  // option group is shown.
  if (ArrangeBoxes) ArrangeImageBoxes();
  if (v.Data3DLoaded) {
    // Without a single cut the boxes are already placed, but the controls, the track bar and the
    // window combinations keep their former contents.
    if (c.CutCount < 1) {
      inSetup_ = false;
      return;
    }
    ShowSettingsInControls();
  } else if (Reinitialise) {
    // Without a 3D cube the listed 2D files take the place of the cuts: file 1 is cut 1, with
    // spacing 1 and no smoothing beyond 1.
    c.CutVerticalIsTime = true;
    c.CutAxesBothSpatial = false;
    Interpretation3DState& w = Window3D;
    int32_t columns = 0, rows = 0;
    // The common size is the largest of each dimension: files of 400 by 512 and 300 by 1024 give
    // 400 columns and 1024 rows. A file whose header cannot be read is left out of the size but
    // still counted in CutCount. The header values pass through Profile, which afterwards holds
    // those of the last file read.
    for (int i = 1; i <= std::min(w.Loaded2DFileCount, kMax2DFilesIn3DWindow); ++i) {
      if (!ReadListedFileHeader(i, 0)) continue;
      columns = std::max(columns, Profile.NumberOfTraces);
      rows = std::max<int32_t>(rows, Profile.NumberOfSamples);
    }
    v.Max3DPointsX = c.CutColumns = columns;
    c.CutRows = rows;
    c.ScrollStart = 1;
    c.CutSpacing = 1;
    c.CutCount = w.Loaded2DFileCount;
    c.ScrollEnd = c.CutCount;
    c.CutOrigin = 1;
    c.CutSmoothing = 1;
    c.CutStep = StartCutStep(c.CutCount, v.Display3DWindows);
    ShowSettingsInControls();
  }
  // A cross cut drawn in addition borrows the cut state for a moment, so the track bar, the window
  // combinations and the file information are left to the main cut.
  const bool crossCut = c.CrossCutDrawing && ShowTimeSliceInAddition->isChecked();
  if (!crossCut) DistortionFree->setEnabled(c.CutAxesBothSpatial || !v.Data3DLoaded);
  if (c.CutCount > 0 && c.CutStep > 0 && !crossCut) {
    if (v.Display3DScroll || v.Display3DCube) {
      Panel5->setVisible(!v.XYZCutsMode);
      TrackBar2->setVisible(!v.XYZCutsMode);
      SetTrackBarRange(Reinitialise);
    } else if (v.Display3DWindows && ArrangeWindows) {
      ScrollBox[1]->show();
      // The count is needed first, as both the marks and the combinations depend on it. Only
      // window 1 redraws the sketch; the others add their mark to it.
      Window3D.WindowCount = CutWindowCount();
      if (v.Data3DLoaded)
        for (int32_t k = 1; k <= Window3D.WindowCount; ++k) MarkCutInSketch(false, CutNumberOfWindow(k), k == 1);
      const TWindowCombinations combinations = FillWindowCombinations(Window3D.WindowCount);
      WindowCombinations->clear();
      for (const std::string& item : combinations.Items) WindowCombinations->addItem(Text(item));
      WindowCombinations->setCurrentIndex(combinations.Selected);
      // Refilling the combo box emits index changes. Columns and rows are stored after it, so they
      // hold the selected combination whatever those signals set in between.
      Window3D.WindowColumns = combinations.Columns;
      Window3D.WindowRows = combinations.Rows;
    }
  }
  if (v.Data3DLoaded && !crossCut) Image1Info->setText(Text(CutFileInformation(SecondShown() && !v.Cube3DData2.Empty())));
  inSetup_ = false;
}

// Plots one window into one image box. ImageIndex picks the box, WindowIndex the range slot.
// Position counts only in the windows mode: scroll mode reads the track bar and xyz mode the three
// edit fields. Cube mode goes to ReplotCubeView. PlotFlipYAxis may be changed on the way and is
// put back on every return after it was saved.
void TVor3DAnalysis::Replot3DWindow(int Position, bool ResetRange, int ImageIndex, const TCube3D& Cube,
                                    int WindowIndex) {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  if (v.Display3DCube) {
    ReplotCubeView(WindowIndex);
    return;
  }
  const bool savedFlip = Plot.PlotFlipYAxis;
  // With OnlyTimeSlices set, the flipped y axis applies to slices alone, so X and Y cuts are drawn
  // unflipped.
  if (Plot.OnlyTimeSlices && !v.Show3DSlices) Plot.PlotFlipYAxis = false;
  const bool xyz = v.XYZCutsMode;
  if (xyz) {
    c.CurrentCutWindow = WindowIndex;
    // Image 1 stands for the whole xyz display. It plots the X cut into box 3 and the slice into
    // box 2 through nested calls, then goes on below with the Y cut for itself. The nested calls
    // have an index other than 1, so they do not nest further.
    if (ImageIndex == 1) {
      const int32_t smoothing = std::max(1, TrackValue(XYZSmoothingEdit));
      const bool savedRotation = Plot.PlotRotated90;
      SetDirection(0);
      // The mode is set again after each SetDirection, because the nested call and the code below
      // depend on it to take the xyz path.
      v.XYZCutsMode = true;
      Plot.PlotFlipYAxis = false;
      // Only the X cut is rotated, and only for grouping 0. The user's setting returns before the
      // slice is drawn.
      Plot.PlotRotated90 = Window3D.XYZCutsGrouping == 0;
      // Each window is captioned for its own direction.
      Set3DAxisCaptions();
      SetupCutGeometry(3);
      // Set after SetupCutGeometry, so that the smoothing from the xyz field is the one in force
      // for the plot. The same order is kept for the other two directions.
      c.CutSmoothing = smoothing;
      // The X cut starts the sketch afresh; the slice and the Y cut then add their marks, so that
      // all three positions show together.
      MarkCutInSketch(true, TrackValue(XTrackEdit), true);
      Replot3DWindow(TrackValue(XTrackEdit), false, 3, v.Cube3DData, 3);
      Plot.PlotRotated90 = savedRotation;
      SetDirection(2);
      v.XYZCutsMode = true;
      // Slices use the flip setting as it was on entry, whereas the X and Y cuts of this display
      // are drawn without it.
      Plot.PlotFlipYAxis = savedFlip;
      Set3DAxisCaptions();
      SetupCutGeometry(2);
      c.CutSmoothing = smoothing;
      MarkCutInSketch(true, TrackValue(ZTrackEdit), false);
      Replot3DWindow(TrackValue(ZTrackEdit), false, 2, v.UseEnvelopeSlices ? v.Cube3DData2 : v.Cube3DData, 2);
      SetDirection(1);
      v.XYZCutsMode = true;
      Plot.PlotFlipYAxis = false;
      // The nested calls have left this at their own windows, 3 and then 2, so it is set back
      // before the Y cut is prepared.
      c.CurrentCutWindow = WindowIndex;
      Set3DAxisCaptions();
      SetupCutGeometry(1);
      c.CutSmoothing = smoothing;
      MarkCutInSketch(true, TrackValue(YTrackEdit), false);
      Position = TrackValue(YTrackEdit);
    } else {
      Position = ImageIndex == 3 ? TrackValue(XTrackEdit) : TrackValue(ZTrackEdit);
    }
  } else if (!v.Display3DWindows) {
    // The cut drawn is that image's: its position is the one the exports
    // and picks of the image read, not that of a window the mouse left.
    c.CurrentCutWindow = std::clamp(WindowIndex, 1, kMaxCutWindows);
    const bool crossCut = c.CrossCutDrawing && ShowTimeSliceInAddition->isChecked();
    // Replaces the caller's position. Over a cube the track bar counts steps: position 7 with step
    // 5 is cut 35. Over 2D files it is the file number itself.
    Position = crossCut ? c.CrossCutPosition : v.Data3DLoaded ? TrackBar2->value() * c.CutStep : TrackBar2->value();
  }
  TCutPlotRequest rq;
  rq.WindowIndex = WindowIndex;
  rq.XYZCutsDown = SpeedButton25->isChecked();
  rq.KeepPicture = v.KeepWindowPicture;
  rq.FreeOfDistortion = DistortionFree->isChecked();
  rq.HistogramEqualization = HistogramEqualization->isChecked();
  rq.ContrastStretching = ContrastStretching->isChecked();
  // The cube is recognised by its address, so callers must pass the member itself and not a copy.
  // The envelope cube belongs to the first file and therefore stays in slot 1.
  rq.FileSlot = &Cube == &v.Cube3DData2 && !v.UseEnvelopeSlices ? 2 : 1;
  rq.ShowCubePicks = SpeedPick->isChecked();
  rq.PickStyle.UsePickCode = UsePickCode->isChecked();
  rq.PickStyle.CodeButtonColor = PickCodeButtonColor();
  rq.ShowCores = Coredata1->isChecked();
  rq.CoreStyle.ShowBorder = GlobalSettings.ShowCoreBorderSetting != 0;
  rq.CoreStyle.ShowLabel = GlobalSettings.ShowCoreLabelSetting != 0;
  rq.CoreStyle.BarSize = GlobalSettings.CoreBarSize;
  rq.ShowModelContours = modelsurfaces1->isChecked();
  rq.SecondaryModelContours = modelcontourssecondaryfile1->isChecked();
  if (symbols1->isChecked()) rq.SymbolFileName = Window3D.SymbolFileName;
  if (Picks1->isChecked() && Window3D.PickFileCount3D >= 1) rq.PickFiles = Window3D.PickFileNames3D;
  // All windows of the windows mode share range 1 when a cube is loaded, since they show cuts of
  // the same extent. Otherwise the window's own slot is used.
  const size_t range = size_t(v.Display3DWindows && v.Data3DLoaded ? 1 : std::clamp(WindowIndex, 1, kMaxCutWindows));
  // The window's name for "show name": the cut's label (with its depth), or
  // the file's name.
  std::vector<std::string> names;
  if (v.Data3DLoaded) {
    Image1Info->setVisible(true);
    // Keep this call ahead of the two label fields read next; ReplotCubeView too makes it without
    // using the returned text.
    const std::string position = MakeCutPositionLabel(Position);
    names.push_back(c.CutLabel);
    if (!c.CutDepthLabel.empty()) names.push_back(c.CutDepthLabel);
    if (!v.Display3DWindows && !xyz && !c.CrossCutDrawing) ShowCutPositionInMemo(position, Position);
    if (PrepareCutGrid(Cube, Position, WindowIndex)) UpdatePaletteAndScaleControls(T3DSender::None);
    // The grid description is copied only after PrepareCutGrid has run for this cut, so the
    // request describes the grid about to be drawn.
    rq.FileName = v.Cube3DFileNames[1];
    rq.Columns = c.CutColumns;
    rq.Rows = c.CutRows;
    rq.HStart = c.CutHStart;
    rq.VStart = c.CutVStart;
    rq.HIncrement = c.CutHIncrement;
    rq.VIncrement = c.CutVIncrement;
  } else {
    const int k = Position;
    // A file number outside the table, an empty name or an unreadable header ends the call before
    // anything is drawn. The box keeps its picture, and the flip setting is restored on both ways
    // out.
    if (k < 1 || k > kMax2DFilesIn3DWindow) {
      Plot.PlotFlipYAxis = savedFlip;
      return;
    }
    Files.AuxDataFileName = Window3D.TimeSliceFileNames[size_t(k)];
    if (Files.AuxDataFileName.empty() || !ReadListedFileHeader(k, 0)) {
      Plot.PlotFlipYAxis = savedFlip;
      return;
    }
    if (!v.Display3DWindows)
      Image1Info->setText(Text(ShownName(Files.AuxDataFileName) + " / traces: " + std::to_string(Profile.NumberOfTraces) +
                               " / samples: " + std::to_string(Profile.NumberOfSamples)));
    c.CutHIncrement = Profile.TraceIncrement;
    c.CutVIncrement = Profile.TimeIncrement;
    c.CutColumns = Profile.NumberOfTraces;
    c.CutRows = Profile.NumberOfSamples;
    // Each file has a range slot of its own in the windows mode, as the files may differ in
    // length; otherwise slot 1 serves. The choice of rs further down has to pick the same slot.
    const size_t slot = v.Display3DWindows ? size_t(std::clamp(k, 1, kMaxCutWindows)) : 1;
    if (ResetRange) {
      // A trace or sample lies in the middle of its cell, so the range starts half an increment
      // early: start 0, increment 0.5 and 100 traces give -0.25 to 49.75.
      double xs = Profile.ProfileStart - c.CutHIncrement / 2, ys = Profile.StartTime - c.CutVIncrement / 2;
      double xe = xs + c.CutColumns * c.CutHIncrement, ye = ys + c.CutRows * c.CutVIncrement;
      const double width = xe - xs, height = ye - ys;
      const Interpretation3DState& w = Window3D;
      if (width > 0 && height > 0) {
        // The end is computed before the start, because both are measured from the unzoomed start
        // that the next line overwrites. With a range of -0.25 to 49.75 and fractions 0.25 and
        // 0.5, the result is 12.25 to 24.75.
        xe = xs + width * w.ZoomXEndFraction;
        xs = xs + width * w.ZoomXStartFraction;
        ye = ys + height * w.ZoomYEndFraction;
        ys = ys + height * w.ZoomYStartFraction;
      }
      c.WindowXStart[slot] = xs;
      c.WindowXEnd[slot] = xe;
      c.WindowYStart[slot] = ys;
      c.WindowYEnd[slot] = ye;
    }
    rq.FileName = Files.AuxDataFileName;
    rq.FromFile = true;
    std::string label = Files.AuxDataFileName;
    std::transform(label.begin(), label.end(), label.begin(), ::toupper);
    // Either kind of slash ends the folder part, so data/line01.dt is labelled LINE01.DT. A name
    // without a slash is kept whole.
    const size_t slash = label.find_last_of("/\\");
    if (slash != std::string::npos) label = label.substr(slash + 1);
    names.push_back(label);
  }
  const size_t rs = v.Data3DLoaded ? range : size_t(v.Display3DWindows ? std::clamp(Position, 1, kMaxCutWindows) : 1);
  rq.XStart = c.WindowXStart[rs];
  rq.XEnd = c.WindowXEnd[rs];
  rq.YStart = c.WindowYStart[rs];
  rq.YEnd = c.WindowYEnd[rs];
  // Holds the common left margin while PlotButtonClick goes through its windows; that method sets
  // it to -1 again afterwards.
  rq.MarginLeft = LaidOutMarginLeft;
  QScrollArea* box = ScrollBox[size_t(std::clamp(ImageIndex, 1, 3))];
  rq.BoxWidth = box->width();
  rq.BoxHeight = box->height();
  // The single equals sign is an assignment in the initialiser of the if, with the test after the
  // semicolon. Cut numbers start at 1, so the first cut lies at the start value: start 10,
  // increment 0.5 and number 5 give 12.
  if (rq.DrawCrosshair = rq.XYZCutsDown; rq.DrawCrosshair) {
    const Interpretation3DState& w = Window3D;
    rq.CrossX = w.XYZCutsXStart + (TrackValue(XTrackEdit) - 1) * w.XYZCutsXIncrement;
    rq.CrossY = w.XYZCutsYStart + (TrackValue(YTrackEdit) - 1) * w.XYZCutsYIncrement;
    rq.CrossT = Profile.StartTime + (TrackValue(ZTrackEdit) - 1) * w.XYZCutsZIncrement;
  }
  T3DImageView* view = Image[size_t(std::clamp(ImageIndex, 1, 3))];
  // Begins with the picture now in the box. In the windows mode this carries over the windows
  // already drawn, and KeepPicture tells the plotter to leave them.
  QImage picture = view->Picture;
  TCutPlotTarget target{picture, dpb, ShowColorBars->isChecked() ? &ColorBarPicture : nullptr};
  const TCutPlotResult result = Plot3DCutWindows(target, rq);
  if (result.Drawn) {
    // The effects are limited to the data rectangle, so axes and neighbouring windows keep their
    // colours. The names are drawn afterwards and are not altered by the effects.
    const TWindowRect& r = result.DataRect;
    ApplyImageEffects(picture, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
  }
  if (result.Drawn && ShowWindowNames->isChecked()) {
    // At the plot's upper left, or its lower left when the y axis is flipped.
    const TWindowRect& r = result.DataRect;
    const bool flipped = Plot.PlotFlipYAxis;
    DrawCutNameLines(picture, v.Data3DLoaded ? ProgramFonts.NumberFont : ProgramFonts.TextFont, r.Left + 2,
                     flipped ? r.Bottom - 2 : r.Top + 2, flipped, names);
  }
  // Outside the windows mode the rectangles are stored by image box. In the windows mode
  // PlotButtonClick has already stored them by window number, and writing here would overwrite the
  // entry of window 1 or 2.
  if (result.Drawn && (xyz || !v.Display3DWindows)) Window3D.WindowPlotRects[size_t(std::clamp(ImageIndex, 1, 3))] = result.DataRect;
  view->SetPicture(picture);
  if (ShowColorBars->isChecked()) ColorBarsImage->setPixmap(QPixmap::fromImage(ColorBarPicture));
  // The windows of the windows mode add their marks to the first one's.
  if (v.Data3DLoaded && !(c.CrossCutDrawing && ShowTimeSliceInAddition->isChecked()))
    MarkCutInSketch(false, Position, !(v.Display3DWindows && v.KeepWindowPicture));
  // The ranges of 2D files become known only while plotting, so the fields are refreshed after it.
  if (!v.Data3DLoaded) ShowSettingsInControls();
  if (v.Data3DLoaded) SpeedButton25->setChecked(v.XYZCutsMode);
  Plot.PlotFlipYAxis = savedFlip;
  if (SpeedPick->isChecked() && v.Data3DLoaded) RefreshPointViewPicks();
  // In xyz mode the nested calls get here too, so each of the three images is offered for export
  // and movie under its own index.
  ExportCutAfterPlot(ImageIndex);
  AddMovieSlideAfterPlot(ImageIndex);
}

void TVor3DAnalysis::ShowCutPositionInMemo(const std::string& label, int32_t n) {
  QStringList lines;
  for (const std::string& l : CutPositionMemoLines(label, n)) lines << Text(l);
  ScrollMemo->setPlainText(lines.join('\n'));
}

// The limits come from the spin boxes of the direction shown, with X tested first, then Y, and
// slices as the remaining case. They are cut numbers, not track bar positions.
void TVor3DAnalysis::SubCubeCutRange(int32_t& first, int32_t& last) const {
  const Volume3DState& v = Volume3D;
  const TCube3DOptions& o = *Cube3DOptions;
  const QSpinBox* from = v.Show3DXCuts ? o.Cube3DXMin : v.Show3DYCuts ? o.Cube3DYMin : o.Cube3DZmin;
  const QSpinBox* to = v.Show3DXCuts ? o.Cube3DXmax : v.Show3DYCuts ? o.Cube3DYmax : o.Cube3DZmax;
  first = from->value();
  last = to->value();
}

// Pulls the track bar into the sub-cube and redraws the cube view. Track bar positions are
// multiples of the step: with step 5 and a sub-cube from 12 to 33, position 2 (cut 10) moves up to
// 3 (cut 15), and position 7 (cut 35) moves down to 6 (cut 30).
void TVor3DAnalysis::ReplotCubeView(int window) {
  const Volume3DState& v = Volume3D;
  if (!v.Data3DLoaded || !Cube3DOptions) return;
  const int32_t step = std::max(1, Cut3D.CutStep);
  int32_t first = 0, last = 0;
  SubCubeCutRange(first, last);
  // Programmatic: the track bar's own handler would replot again.
  const bool enabled = Window3D.ScrollChangeEnabled;
  Window3D.ScrollChangeEnabled = false;
  // The first and last positions whose cut lies inside the sub-cube.
  if (TrackBar2->value() * step < first) TrackBar2->setValue((first + step - 1) / step);
  else if (TrackBar2->value() * step > last) TrackBar2->setValue(last / step);
  Window3D.ScrollChangeEnabled = enabled;
  MakeCutPositionLabel(TrackBar2->value() * step);
  Plot3DCubeView(window, false);
}

int32_t TVor3DAnalysis::CutWindowMarginLeft() const {
  const Cut3DState& c = Cut3D;
  return CutMarginLeft(c.WindowXStart[1], c.WindowXEnd[1], c.WindowYStart[1], c.WindowYEnd[1], 1);
}

// The position 0 is only a filler, as Replot3DWindow takes the real one from the track bar or, in
// xyz mode, from the edit fields.
void TVor3DAnalysis::ReplotScrollWindows() {
  Replot3DWindow(0, true, 1, PrimaryCubeForShownCut(), 1);
  if (SecondShown()) Replot3DWindow(0, true, 2, Volume3D.Cube3DData2, 2);
}

// Plots everything the current mode shows. Cube and scroll modes hand over at once; the windows
// mode lays out all windows first and then plots them one after another into the same picture.
void TVor3DAnalysis::PlotButtonClick(T3DSender) {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  Interpretation3DState& w = Window3D;
  c.CurrentCutWindow = 1;
  PlotButton->setDown(true);
  UpdatePickXYProjection();
  // The typed range applies to a loaded cube only; for 2D files each range follows from the header
  // and the zoom fractions.
  if (v.Data3DLoaded) ReadRangeEdits();
  if (v.Display3DCube) {
    Plot3DCubeView(1, false);
    if (SecondShown()) Plot3DCubeView(2, false);
  } else if (v.Display3DScroll || v.XYZCutsMode) {
    ReplotScrollWindows();
  } else if (v.Display3DWindows) {
    ScrollGroupBox->hide();
    if (c.CutSpacing > 0 || !v.Data3DLoaded) {
      // Cleared first, so that windows of an earlier, larger arrangement leave no rectangles
      // behind.
      for (auto& r : w.WindowPlotRects) r = TWindowRect{};
      w.WindowCount = std::min(w.WindowCount, kMaxCutWindows);
      TWindowsModeInput in;
      in.Columns = w.WindowColumns;
      in.Rows = w.WindowRows;
      in.BoxWidth = ScrollBox[1]->width();
      in.BoxHeight = ScrollBox[1]->height();
      in.SortByRows = SortGroup1->checkedId() == 0;
      if (Plot.PlotShowAxis) {
        // The 2D files' ranges are read as they are plotted: their axes are
        // times and profile distances, which the band holds.
        in.MarginLeft = v.Data3DLoaded ? CutWindowMarginLeft() : Plot.AxisHeight;
        in.MarginRight = Plot.PlotShowDepthAxis && !v.Show3DSlices ? Plot.AxisHeight : 0;
        // A flipped y axis has its horizontal axis band at the bottom, otherwise at the top. Only
        // the margin chosen below receives the axis width.
        in.BottomMargin = Plot.PlotFlipYAxis && !v.XYZCutsMode;
        (in.BottomMargin ? in.MarginBottom : in.MarginTop) = Plot.AxisWidth;
      }
      // Equal scales need two spatial axes, so the option has no effect on cuts with a time axis
      // or on 2D files.
      in.DistortionFree = DistortionFree->isChecked() && c.CutAxesBothSpatial && v.Data3DLoaded;
      in.HExtent = c.WindowXEnd[1] - c.WindowXStart[1];
      in.VExtent = c.WindowYEnd[1] - c.WindowYStart[1];
      in.Rotated90 = Plot.PlotRotated90;
      const TWindowsModeLayout layout = LayOutWindowsMode(in);
      Plot.PlotXScale = layout.PlotXScale;
      Plot.PlotYScale = layout.PlotYScale;
      // False makes the first window start a new picture. It turns true only at the end of the
      // first pass, so that the second file's box is started afresh as well.
      v.KeepWindowPicture = false;
      LaidOutMarginLeft = in.MarginLeft;
      for (const TWindowsModeWindow& win : layout.Windows) {
        // Offsets, current window and rectangle are shared state that the plot reads, so they have
        // to be set before Replot3DWindow is called for this window.
        c.WindowOffsetX = win.OffsetX;
        c.WindowOffsetY = win.OffsetY;
        c.CurrentCutWindow = win.Number;
        w.WindowPlotRects[size_t(win.Number)] = win.Rect;
        w.WindowPixelWidth = win.Rect.Right - win.Rect.Left;
        w.WindowPixelHeight = win.Rect.Bottom - win.Rect.Top;
        // Over a cube the window number is translated to a cut number; over 2D files window 3
        // simply shows file 3.
        const int32_t position = v.Data3DLoaded ? CutNumberOfWindow(win.Number) : win.Number;
        Replot3DWindow(position, true, 1, PrimaryCubeForShownCut(), win.Number);
        // The second file's box beside the first has the same windows.
        if (SecondShown() && v.Data3DLoaded) Replot3DWindow(position, true, 2, v.Cube3DData2, win.Number);
        v.KeepWindowPicture = true;
      }
      // Offsets, keep flag and margin return to their resting values before the message about
      // small windows, so the next single plot is not shifted or laid over this one.
      c.WindowOffsetX = c.WindowOffsetY = 0;
      v.KeepWindowPicture = false;
      LaidOutMarginLeft = -1;
      if (layout.TooSmall) ShowErrorAbort("windows too small - please change window combinations");
    }
    ScrollGroupBox->setVisible(SpeedButton6->isChecked());
  }
  PlotButton->setDown(false);
}

// Returns to the full range, with fractions 0 to 1 and both scales 1, and plots again. The
// geometry is recomputed only in the windows mode, since that flag is passed as Reinitialise. The
// second file gets its own setup without placing the boxes, which the first call may already have
// done.
void TVor3DAnalysis::Reset1Click(bool ArrangeBoxes) {
  OwnValuesScope own(*this);
  Interpretation3DState& w = Window3D;
  w.ZoomXStartFraction = w.ZoomYStartFraction = 0;
  w.ZoomXEndFraction = w.ZoomYEndFraction = 1;
  SpeedButton17->setDown(true);
  Plot.PlotXScale = Plot.PlotYScale = 1;
  SetupCutDisplay(T3DSender::None, Volume3D.Display3DWindows, 1, false, ArrangeBoxes);
  if (SecondShown() && Volume3D.Data3DLoaded && !Volume3D.XYZCutsMode)
    SetupCutDisplay(T3DSender::None, Volume3D.Display3DWindows, 2, false, false);
  PlotButtonClick(T3DSender::None);
  SpeedButton17->setDown(false);
}

// --- layout ----------------------------------------------------------------------

void TVor3DAnalysis::FormResize(T3DSender Sender) {
  Interpretation3DState& w = Window3D;
  // The pick panel lies below the button rows while picking is on; the
  // images take what the rows and the panel leave.
  const int rowsHeight = Panel1->layout()->heightForWidth(width());
  const bool pickPanel = PickPanel && !PickPanel->isHidden();
  // heightForWidth is -1 for a widget whose height does not depend on its width; the size hint
  // then decides.
  const int pickHeight = pickPanel ? std::max(PickPanel->heightForWidth(width()), PickPanel->sizeHint().height()) : 0;
  const int panelHeight = rowsHeight + pickHeight;
  w.ImageArea3DHeight = height() - menuBar()->height() - panelHeight - 40;
  w.ImageArea3DWidth = width() - 20;
  // An unchanged image area needs no new layout. The colour bar menu is the exception, because it
  // changes the room for the images while the window keeps its size.
  if (w.ImageArea3DHeight == w.LastImageArea3DHeight && w.ImageArea3DWidth == w.LastImageArea3DWidth &&
      Sender != T3DSender::ColorBarsMenu)
    return;
  w.LastImageArea3DHeight = w.ImageArea3DHeight;
  w.LastImageArea3DWidth = w.ImageArea3DWidth;
  if (pickPanel) PickPanel->setGeometry(0, rowsHeight, width(), pickHeight);
  Panel1->setGeometry(0, 0, width(), panelHeight);
  // The option groups scroll in the room above the read-outs.
  ShowCoordinates->setGeometry(0, height() - menuBar()->height() - 190, 140, 80);
  ShowCuts->setGeometry(0, height() - menuBar()->height() - 105, 140, 45);
  const int sideTop = Panel1->height() + 20, sideBottom = ShowCoordinates->y() - 5;
  for (QWidget* box : {ScrollGroupBox, XYZCutsGroupBox}) {
    QScrollArea* area = SideAreaOf(box);
    const int bar = area->verticalScrollBar()->sizeHint().width();
    // A group taller than the room is cut to it and scrolls, though never below 50 pixels. If it
    // wants 400 and 300 are free, it gets 300 and is widened by the scroll bar, so that the bar
    // does not cover its controls.
    const int height = std::min(box->sizeHint().height(), std::max(50, sideBottom - sideTop));
    const int width = box->sizeHint().width() + (height < box->sizeHint().height() ? bar : 0);
    area->setGeometry(0, sideTop, width, height);
  }
  SetupCutDisplay(T3DSender::None, false, 1, false, true);
  // The layout has just blanked or moved the images, so the scroll and xyz displays are drawn
  // again at the new size.
  if (Volume3D.Data3DLoaded && (Volume3D.Display3DScroll || Volume3D.XYZCutsMode)) ReplotScrollWindows();
}

// Places the one or two image boxes for all modes but xyz, with the track bar and read-outs below
// them. The order matters: the side width first, then the room left, its split between two files,
// the fit to equal scales, and last the controls that hang on the final box.
void TVor3DAnalysis::ArrangeImageBoxes() {
  Volume3DState& v = Volume3D;
  Interpretation3DState& w = Window3D;
  const bool bars = ShowColorBars->isChecked();
  // The tool bar wraps onto more rows when the window narrows.
  if (v.Display3DCube) PlaceCube3DOptions();
  // The pictures stay right of the option groups and of the read-outs below them.
  const int side = std::max(SideWidth(), ShowCoordinates->isHidden() ? 0 : ShowCoordinates->width());
  ScrollBox[3]->hide();
  ScrollBox[2]->setVisible(SecondShown());
  const int top = Panel1->geometry().bottom() + 20;
  int left = side + 10, width = 0, height = 0;
  if (v.Display3DWindows) {
    width = w.ImageArea3DWidth - side - 10 - (bars ? Analysis.ColorBarWidth : 0);
    height = std::min(w.ImageArea3DHeight, centralWidget()->height() - top - 2);
    TrackBar2->hide();
    Panel5->hide();
    ScrollMemo->hide();
  } else {
    // Room kept free under the images for the track bar and the panel below it, at least 60
    // pixels.
    const int below = std::max(60, TrackBar2->sizeHint().height() + Panel5->sizeHint().height());
    width = w.ImageArea3DWidth - side - 10 - (bars ? Analysis.ColorBarWidth : 0);
    height = w.ImageArea3DHeight - below - 20;
  }
  if (SecondShown()) {
    if (Plot.SplitHorizontal) {
      width /= 2;
    } else {
      height /= 2;
    }
  }
  // Done after the split for a second file, so that each box is fitted by itself. The fit needs
  // the current ranges, hence the fields are read first, and the margins for the axes are left out
  // of the scale.
  if (!v.Display3DWindows && !v.Display3DCube && v.Data3DLoaded && !Plot.FixedPixelsPerTrace &&
      DistortionFree->isChecked() && Cut3D.CutAxesBothSpatial) {
    ReadRangeEdits();
    const Cut3DState& c = Cut3D;
    const bool flipped = Plot.PlotFlipYAxis && !v.XYZCutsMode;
    const int32_t axis = Plot.PlotShowAxis ? Plot.AxisWidth : 0;
    FitBoxFreeOfDistortion(width, height, c.WindowXEnd[1] - c.WindowXStart[1], c.WindowYEnd[1] - c.WindowYStart[1],
                           Plot.PlotRotated90, CutWindowMarginLeft(), flipped ? 0 : axis, flipped ? axis : 0);
  }
  PlaceBox(ScrollBox[1], left, top, width, height);
  ScrollBox[1]->show();
  if (SecondShown()) {
    if (Plot.SplitHorizontal) {
      PlaceBox(ScrollBox[2], left + width + 1, top, width, height);
    } else {
      PlaceBox(ScrollBox[2], left, top + height + 1, width, height);
    }
  }
  if (!v.Display3DWindows) {
    // The track bar goes under the second box only when the two are stacked; side by side they end
    // at the same height.
    const QRect lowest = SecondShown() && !Plot.SplitHorizontal ? ScrollBox[2]->geometry() : ScrollBox[1]->geometry();
    const int tw = std::max(200, width / 2);
    // The bar ends at the middle of the box and the memo follows to its right. With left 150 and
    // width 800 it runs 400 pixels from 150; with width 300 the minimum of 200 would start it at
    // 100, so it is held at the side width of 140.
    TrackBar2->setGeometry(std::max(side, left + width / 2 - tw), lowest.bottom() + 8, tw, 22);
    Panel5->setGeometry(TrackBar2->x(), TrackBar2->geometry().bottom() + 2, Panel5->sizeHint().width(), 24);
    ScrollMemo->setGeometry(TrackBar2->geometry().right() + 10, TrackBar2->y(), 260, 56);
    ScrollMemo->setVisible(!v.XYZCutsMode);
  }
  Image1Info->setGeometry(side, Panel1->geometry().bottom() + 5, w.ImageArea3DWidth - side, 15);
  PlaceColorBars();
  // Matches the box less 4 pixels, and at least 1 by 1, since a QImage without extent is null and
  // could not be filled.
  QImage blank(std::max(1, width - 4), std::max(1, height - 4), QImage::Format_RGB32);
  blank.fill(ColorValueToQColor(Plot.TotalBackgroundColor));
  Image[1]->SetPicture(blank);
}

// Creates the bar picture anew at the current height. Replot3DWindow hands this picture to the
// plotter, so the bars have to be placed before a plot; when they are switched off, the plotter
// gets no bar picture at all.
void TVor3DAnalysis::PlaceColorBars() {
  const Interpretation3DState& w = Window3D;
  if (!ShowColorBars->isChecked()) {
    ColorBarsImage->hide();
    return;
  }
  const int h = std::min(Analysis.ColorBarMaxHeight, w.ImageArea3DHeight);
  ColorBarsImage->setGeometry(w.ImageArea3DWidth - Analysis.ColorBarWidth + 10,
                              Panel1->geometry().bottom() + w.ImageArea3DHeight / 2 - h / 2 + 20,
                              Analysis.ColorBarWidth, h);
  ColorBarPicture = QImage(Analysis.ColorBarWidth, h, QImage::Format_RGB32);
  ColorBarPicture.fill(QColor(240, 240, 240));
  ColorBarsImage->setPixmap(QPixmap::fromImage(ColorBarPicture));
  ColorBarsImage->show();
}

// Places the three xyz boxes and prepares what the plots and the crosshair read: starts,
// increments and slider ranges per axis. It draws nothing itself.
void TVor3DAnalysis::ArrangeXYZCutWindows() {
  Volume3DState& v = Volume3D;
  Interpretation3DState& w = Window3D;
  for (int i = 1; i <= 3; ++i) ScrollBox[size_t(i)]->show();
  const bool bars = ShowColorBars->isChecked();
  const int side = std::max(SideWidth(), ShowCoordinates->isHidden() ? 0 : ShowCoordinates->width());
  const int top = Panel1->geometry().bottom() + 20, left = side + 1;
  // Profiles running along Y have their traces on the Y axis and their lines on X, so counts,
  // increments and starts all change places together. With 200 traces on 50 lines, nx is 50 and ny
  // 200.
  const bool alongY = !Profile.ProfileDirectionAxis.empty() && std::toupper(Profile.ProfileDirectionAxis[0]) == 'Y' &&
                      !Profile.ProfileConstantAxis.empty() && std::toupper(Profile.ProfileConstantAxis[0]) == 'X';
  const int32_t nx = alongY ? v.Max3DPointsY : v.Max3DPointsX, ny = alongY ? v.Max3DPointsX : v.Max3DPointsY;
  w.XYZCutsXIncrement = alongY ? Profile.LineIncrement : Profile.TraceIncrement;
  w.XYZCutsYIncrement = alongY ? Profile.TraceIncrement : Profile.LineIncrement;
  w.XYZCutsXStart = alongY ? Profile.LinePosition : Profile.ProfileStart;
  w.XYZCutsYStart = alongY ? Profile.ProfileStart : Profile.LinePosition;
  // The cuts are drawn from the first sample's time: a click and the read-out
  // count the slices from there too.
  w.XYZCutsZStart = Profile.StartTime;
  w.XYZCutsZIncrement = Profile.TimeIncrement;
  const int32_t nz = Profile.NumberOfSamples;
  const std::array<std::pair<QSlider*, int32_t>, 3> maxima{{{XTrackBar, nx}, {YTrackBar, ny}, {ZTrackBar, nz}}};
  for (const auto& [bar, n] : maxima) {
    // A new range may clamp the slider and emit a value change; blocked, it does not reach the
    // handlers. The upper end is at least 1, so an empty axis still gives a valid range.
    const QSignalBlocker block(bar);
    bar->setRange(1, std::max(1, n));
  }
  TXYZLayoutInput in;
  in.Grouping = w.XYZCutsGrouping;
  in.Width = w.ImageArea3DWidth - side - (bars ? Analysis.ColorBarWidth : 0);
  in.Height = std::min(w.ImageArea3DHeight, centralWidget()->height() - top - 6);
  // Extents run from the first to the last point, so n points span n - 1 increments: 101 points
  // 0.1 apart cover 10.
  in.ExtentX = (nx - 1) * w.XYZCutsXIncrement;
  in.ExtentY = (ny - 1) * w.XYZCutsYIncrement;
  in.ExtentTime = (nz - 1) * w.XYZCutsZIncrement;
  in.TimeFreeOfDistortion = DepthAxisSizeXYZ->isChecked();
  float distanceFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(distanceFactor, timeFactor, unit, true);
  // Time counts the way down and back, so half the velocity turns it into depth. The distance
  // factor brings it to the units of the other two axes.
  in.DepthFactor = 0.5 * Plot.MediumVelocity * distanceFactor;
  in.XYFreeOfDistortion = DistortionFreeXYZ->isChecked();
  const TXYZLayout layout = LayOutXYZCutWindows(in);
  if (layout.ZScaleRefused) {
    ShowInformation(
        "z-scale differs too much from x- and/or y-scale - option time axis free of distortion will be deactivated");
    // setChecked emits the box's signals as a click would. The flag marks this change as the
    // program's own and is cleared right after it.
    w.XYZDepthAxisClickSuppressed = true;
    DepthAxisSizeXYZ->setChecked(false);
    w.XYZDepthAxisClickSuppressed = false;
  }
  // The plotter draws into box - 4 pixels.
  PlaceBox(ScrollBox[1], left + layout.YCut.Left, top + layout.YCut.Top, layout.YCut.Width + 4, layout.YCut.Height + 4);
  PlaceBox(ScrollBox[2], left + layout.Slice.Left, top + layout.Slice.Top, layout.Slice.Width + 4,
           layout.Slice.Height + 4);
  PlaceBox(ScrollBox[3], left + layout.XCut.Left, top + layout.XCut.Top, layout.XCut.Width + 4, layout.XCut.Height + 4);
  Image1Info->setGeometry(side, Panel1->geometry().bottom() + 5, w.ImageArea3DWidth - side, 15);
  PlaceColorBars();
  // The xyz mode has three sliders of its own, so the common track bar and its read-outs are not
  // needed here; ArrangeImageBoxes is what places them again for the scroll display.
  ScrollMemo->hide();
  TrackBar2->hide();
  Panel5->hide();
}
