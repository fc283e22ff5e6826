// The 3D window's rotatable cube: its option group, the change handlers, the
// individual cut, the cube parameter file and the point view item.
#include <QAction>
#include <QPushButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include "core/LongOperation.h"
#include "core/TextRoutines.h"
#include "display/ColorIndex.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/CubeViewState.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/CubeParameterFile.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/display/CubeView.h"
#include "volume3d/display/CubeViewOverlays.h"
#include "volume3d/display/CutLabels.h"
#include "volume3d/display/CutPlotter.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"

// Connects the option widgets of the 3D window to handlers, gathers their values into one settings
// record and renders the cube into the picture of each shown window. View changes run through
// SBAngXChange and DrawCubeView into Plot3DCubeView, which also copies the box limits and scales
// to the shared Volume3D and Cut3D state. Two flags stop widget changes made by the code from
// starting the same work again: CubeScaleEditsFrozen for redraws and CubeCutEditsActive for the
// cut sizes. BuildCubeControls has to run first, since the click handlers use the option widgets
// and the cut group it creates.
void TVor3DAnalysis::BuildCubeControls(QWidget* client) {
  Cube3DOptionsArea = new QScrollArea(client);
  Cube3DOptionsArea->setObjectName("Cube3DOptionsArea");
  Cube3DOptions = new TCube3DOptions(Cube3DOptionsArea);
  // The scroll area takes ownership of the options widget. With the horizontal bar off, the width
  // must come from PlaceCube3DOptions, otherwise controls at the right edge are cut off.
  Cube3DOptionsArea->setWidget(Cube3DOptions);
  Cube3DOptionsArea->setWidgetResizable(true);
  Cube3DOptionsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Cube3DOptionsArea->hide();
  Cube3DOptions->OnViewChange = [this] { SBAngXChange(); };
  Cube3DOptions->OnShowSettingsOnly = [this] { Cube3DShadingClick(); };
  // Evaluated at each call instead of stored, so a menu item that does not exist counts as
  // unchecked.
  Cube3DOptions->PickSurfacesShown = [this] { return Picksfor3Dfile1 && Picksfor3Dfile1->isChecked(); };
  Cube3DOptions->OnCutSizeChange = [this](int which) { CubeCutSizeXChange(which); };
  Cube3DOptions->OnPlot = [this] { PlotButtonClick(T3DSender::None); };
  Cube3DOptions->OnSetToZero = [this] { Cube3DCutSetToZeroClick(); };
  Cube3DOptions->OnSetToMax = [this] { Cube3DCutSetToMaxClick(); };
  // Taken when typed and ended (Return, Tab) or stepped by its arrows.
  Cube3DOptions->Cube3DScrollEdit->setKeyboardTracking(false);
  connect(Cube3DOptions->Cube3DScrollEdit, &QSpinBox::valueChanged, this, [this] { StepEditChange(); });
  connect(Cube3DOptions->Save3DCubeParameters, &QToolButton::clicked, this, [this] { Save3DCubeParametersClick(); });
  connect(Cube3DOptions->Get3DCubeParameters, &QToolButton::clicked, this, [this] { Get3DCubeParametersClick(); });

  // A window of its own beside the 3D window, not over its picture.
  IndCutGroupBox = new TIndCutGroupBox(this);
  IndCutGroupBox->setWindowFlag(Qt::Tool);
  IndCutGroupBox->setWindowTitle(IndCutGroupBox->title());
  connect(IndCutGroupBox->ExportToVorlenIndCut, &QPushButton::clicked, this, [this] { ExportToVorlenIndCutClick(); });
  IndCutGroupBox->hide();
  IndCutGroupBox->CutButtonDown = [this] { return SpeedButton24->isChecked(); };
  IndCutGroupBox->FlipZ = [this] { return Cube3DOptions->FlipZAxis->isChecked(); };
  // Closing the group is what releases the button, because SpeedButton24Click presses it again on
  // every click.
  IndCutGroupBox->OnClose = [this] { SpeedButton24->setChecked(false); };
  Window3D.IndCutEditsPresent = true;
  IndCutGroupBox->KeepEditsInState();
}

void TVor3DAnalysis::Cube3DShadingClick() { Cube3DOptions->ShowModeStates(); }

// With Cube3DActualize checked a change redraws the full picture, otherwise just the outline.
void TVor3DAnalysis::SBAngXChange() { DrawCubeView(!Cube3DOptions->Cube3DActualize->isChecked()); }

// Redraws window 1 and, if shown, window 2. The frozen flag is both guard and lock: value changes
// raised while plotting come back through SBAngXChange and return at the first line.
// SpeedButton19Click sets the same flag while it changes the ranges. Direct calls of
// Plot3DCubeView are not held back by it.
void TVor3DAnalysis::DrawCubeView(bool outline) {
  if (CubeScaleEditsFrozen) return;
  ShowSettingsInControls();
  Cube3DOptions->ShowModeStates();
  CubeScaleEditsFrozen = true;
  Plot3DCubeView(1, outline);
  if (SecondShown()) Plot3DCubeView(2, outline);
  CubeScaleEditsFrozen = false;
}

// Collects the settings, publishes them to the shared state, picks the data source, renders into
// an image of the viewport's size and then paints picks and labels on top. Each early return
// leaves the window's present picture in place. An outline pass skips the status report, the picks
// and the movie slide.
void TVor3DAnalysis::Plot3DCubeView(int window, bool outlineOnly) {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  if (!v.Data3DLoaded || !Cube3DOptions) return;
  TCubeViewSettings s;
  // An entry that cannot be converted ends the drawing here, before any box limit or scale in the
  // shared state is overwritten.
  try {
    s = Cube3DOptions->Settings();
  } catch (const ConversionError& e) {
    ShowErrorOk(e.what());
    return;
  }
  s.OutlineOnly = outlineOnly;
  s.WindowNumber = window;
  s.RecordPoints = true;
  s.PointMode = std::string(Plot.PlotMode) == "Pointmode";
  s.ShowCores = Coredata1->isChecked();
  s.Effects = Effects->isChecked();
  // The pick surfaces belong to the 3D-file operations, which own their menu item.
  if (const QAction* surfaces = findChild<QAction*>("Picksfor3Dfile1")) s.PickSurfaces = surfaces->isChecked();
  if (SpeedButton24->isChecked()) {
    const TIndCutPlane& plane = IndCutGroupBox->Plane();
    // No plane through the three points: nothing lies on the cut.
    s.IndividualCut = true;
    s.PlaneA = plane.A;
    s.PlaneB = plane.B;
    s.PlaneC = plane.C;
    s.PlaneD = plane.D;
    s.PlaneTolerance = plane.Tolerance;
    s.PlaneValid = plane.Valid;
  }
  // The track bar counts cuts, not cube positions: value 7 with a CutStep of 5 puts the plane at
  // 35. LabelScrollPlaneCut forms the same product, so the two must change together or label and
  // plane disagree.
  s.ScrollPlane = TrackBar2->value() * Cut3D.CutStep;
  // X takes precedence over Y, and direction 2 also applies when none of the cut flags is set.
  s.ScrollDirection = v.Show3DXCuts ? 0 : v.Show3DYCuts ? 1 : 2;
  v.CubeXMin = s.XMin;
  v.CubeXMax = s.XMax;
  v.CubeYMin = s.YMin;
  v.CubeYMax = s.YMax;
  v.CubeZMin = s.ZMin;
  v.CubeZMax = s.ZMax;
  Cut3D.Cube3DScaleX = float(s.ScaleX);
  Cut3D.Cube3DScaleY = float(s.ScaleY);
  Cut3D.Cube3DScaleZ = float(s.ScaleZ);
  Cut3D.Cube3DMinValue = s.MinValue;
  Cut3D.Cube3DMaxValue = s.MaxValue;

  TCubeViewSources src;
  // Window 2 draws Cube3DData2 in every case. Window 1 draws it too when envelope slices are in
  // use and time slices are shown, otherwise Cube3DData.
  src.Cube = window == 2 ? &v.Cube3DData2 : (v.UseEnvelopeSlices && v.Show3DSlices ? &v.Cube3DData2 : &v.Cube3DData);
  src.Envelope = v.UseEnvelopeSlices ? &v.Cube3DData2 : nullptr;
  src.UseEnvelopeSlices = v.UseEnvelopeSlices;
  src.UseEnvelopeData = Cube3DOptions->UseEnvelopeData->isChecked();
  src.Show3DSlices = v.Show3DSlices;
  src.Surfaces = &v.Cube3DData4;
  // The box limits and scales are already stored at this point, even though nothing is drawn for
  // an empty cube.
  if (src.Cube->Empty()) return;
  // The memo tells window 1's cut; the second file's drawing leaves it.
  if (!v.Display3DScroll && window == 1) ScrollMemo->clear();

  QScrollArea* box = ScrollBox[size_t(window)];
  const QSize area = box->viewport()->size();
  // A viewport without width or height would give a null image that cannot be painted.
  if (area.width() < 2 || area.height() < 2) return;
  QImage image(area, QImage::Format_RGB32);

  TCubeViewHooks hooks;
  hooks.Memo = [this](const std::string& text) { ScrollMemo->setPlainText(QString::fromStdString(text)); };
  const bool statusBox = s.FullPlanes && Cube3DOptions->Cube3DFullShowBox->isChecked() && !outlineOnly;
  const bool actualize = Cube3DOptions->Cube3DActualize->isChecked();
  // Cleared before plotting, so that a cancel left from an earlier operation does not carry over
  // to this one.
  Flags.CancelFlag = false;
  if (statusBox) {
    BeginLongOperation();
    StartStatusReport();
    AddStatusLine("3D-cube full display");
    AddStatusLine("");
    // Called with a plane number counted from 1; the first call sets up the progress bar with the
    // total. The return value passes CancelFlag to the plotter. With continuous update on,
    // ProcessProgressEvents is left out.
    hooks.FullPlaneDone = [actualize](int32_t i, int32_t n) {
      if (i == 1) SetProgressBar(n, 1);
      ReplaceProgressLine("plotting cut no: " + std::to_string(i) + " of " + std::to_string(n) + " cuts");
      if (!actualize) ProcessProgressEvents();
      return Flags.CancelFlag;
    };
  }
  // The same view object goes to the plotter and afterwards to the pick drawing, so the picks have
  // to follow the plot. The leading :: in the call selects the free function; without it the name
  // would find this method.
  CubeViewState& view = CubeViewOfWindow(window);
  ::Plot3DCubeView(image, s, src, Cut3DPaletteEntries(), view, hooks);
  if (statusBox) EndLongOperation();
  if (!outlineOnly && SpeedPick->isChecked()) {
    TPickMarkStyle style;
    style.UsePickCode = UsePickCode->isChecked();
    style.CodeButtonColor = PickCodeButtonColor();
    DrawPicksInCubeView(&image, view, 0, 0, false, style);
  }
  if (ShowColorBars->isChecked() && !ColorBarPicture.isNull()) {
    QPainter bar(&ColorBarPicture);
    DrawColorBar(bar, QColor(240, 240, 240), 0, 0, ColorBarPicture.width(), ColorBarPicture.height(), "AMPLITUDE");
    // Painting has to be finished before the image is converted to a pixmap.
    bar.end();
    ColorBarsImage->setPixmap(QPixmap::fromImage(ColorBarPicture));
  }
  LabelScrollPlaneCut(window, image);
  Image[size_t(window)]->SetPicture(image);
  Image[size_t(window)]->resize(image.size());
  box->show();
  // A movie takes the finished picture once, after its last window.
  if (!outlineOnly && (window == 2 || !SecondShown())) AddMovieSlideAfterPlot(window);
}

// Writes the position of the scroll plane to the memo and, if window names are on, into the
// picture. The memo follows window 1 alone and is filled even when the names are off. The depth
// label also appears just in window 1.
void TVor3DAnalysis::LabelScrollPlaneCut(int window, QImage& picture) {
  if (!Cube3DOptions->Cube3DScrollPlanes->isChecked()) return;
  const Cut3DState& c = Cut3D;
  const int32_t n = TrackBar2->value() * c.CutStep;
  const std::string label = MakeCutPositionLabel(n);
  if (window == 1) ShowCutPositionInMemo(label, n);
  if (!ShowWindowNames->isChecked()) return;
  std::vector<std::string> names{c.CutLabel};
  if (window == 1 && !c.CutDepthLabel.empty()) names.push_back(c.CutDepthLabel);
  DrawCutNameLines(picture, window == 1 ? ProgramFonts.NumberFont : ProgramFonts.TextFont, 2, 2, false, names);
}

// Keeps the three cut sizes in proportion and within the sub-cube. The flag is needed because each
// setValue below can raise this handler again, which would rescale the sizes from a half-updated
// set.
void TVor3DAnalysis::CubeCutSizeXChange(int which) {
  if (!CubeCutEditsActive) return;
  CubeCutEditsActive = false;
  QSpinBox* sizes[3] = {Cube3DOptions->CubeCutSizeX, Cube3DOptions->CubeCutSizeY, Cube3DOptions->CubeCutSizeZ};
  const QSpinBox* ends[3] = {Cube3DOptions->Cube3DXmax, Cube3DOptions->Cube3DYmax, Cube3DOptions->Cube3DZmax};
  const Volume3DState& v = Volume3D;
  const int32_t counts[3] = {v.CubeNX, v.CubeNY, v.CubeNZ};
  const int32_t n = counts[std::clamp(which, 0, 2)];
  // Without a cube the proportions cannot be formed: the sizes stay.
  if (Cube3DOptions->CubeCutSynchronize->isChecked() && n > 0) {
    const double value = sizes[std::clamp(which, 0, 2)]->value();
    // Scales by the cube's dimensions. With counts 200, 100 and 50 and an X size of 50, Y becomes
    // 25 and Z 12.5, which rounds to the even 12 in the default rounding mode.
    for (int a = 0; a < 3; ++a) sizes[a]->setValue(int(std::nearbyint(value * counts[a] / n)));
  }
  // Limiting comes after scaling, so the upper end wins over the proportion: a scaled Z of 12 with
  // an end of 10 becomes 10.
  for (int a = 0; a < 3; ++a)
    if (sizes[a]->value() > ends[a]->value()) sizes[a]->setValue(ends[a]->value());
  // Unlike SBAngXChange, this draws no outline when continuous update is off.
  if (Cube3DOptions->Cube3DActualize->isChecked()) {
    Plot3DCubeView(1, false);
    if (SecondShown()) Plot3DCubeView(2, false);
  }
  CubeCutEditsActive = true;
}

void TVor3DAnalysis::Cube3DCutSetToZeroClick() {
  Cube3DOptions->CubeCutSizeX->setValue(0);
  Cube3DOptions->CubeCutSizeY->setValue(0);
  Cube3DOptions->CubeCutSizeZ->setValue(0);
}

// The target is the upper end of the chosen sub-cube, the same limit CubeCutSizeXChange enforces,
// not the size of the whole cube.
void TVor3DAnalysis::Cube3DCutSetToMaxClick() {
  Cube3DOptions->CubeCutSizeX->setValue(Cube3DOptions->Cube3DXmax->value());
  Cube3DOptions->CubeCutSizeY->setValue(Cube3DOptions->Cube3DYmax->value());
  Cube3DOptions->CubeCutSizeZ->setValue(Cube3DOptions->Cube3DZmax->value());
}

// Switches the window to the cube display: first the mode flags and buttons, then the edit ranges
// and the options area, and the drawing last, because it reads all of them.
void TVor3DAnalysis::SpeedButton19Click() {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  HelpContext = 30500;
  // Must be read before the next line clears Display3DScroll; SetupCutDisplay receives it inverted
  // further down.
  const bool fromScroll = v.Display3DScroll && Cube3DOptions->Cube3DScrollPlanes->isChecked();
  v.Display3DScroll = v.Display3DWindows = false;
  v.Display3DCube = true;
  v.XYZCutsMode = false;
  SpeedButton25->setChecked(false);
  SpeedButton19->setChecked(true);
  SpeedButton4->setChecked(false);
  SpeedButton5->setChecked(false);
  Plot.PlotTraceNormalize = false;
  // The plot options' point-mode scale back to "XYScaledPlot": the block is
  // not drawn trace by trace.
  Plot.FixedPixelsPerTrace = Plot.FixedPixelsPerSample = false;
  SwitchOffCutProcessing(true, true);
  UpdatePaletteAndScaleControls(T3DSender::None);
  if (ShowTimeSliceInAddition->isChecked()) LeaveTimeSliceInAddition();
  ShowTimeSliceInAddition->setEnabled(false);
  SpeedButton6->setChecked(true);
  SpeedButton12->setEnabled(true);
  SpeedButton15->setEnabled(true);
  Plot.PlotXScale = Plot.PlotYScale = 1;
  Cut3D.WindowOffsetX = Cut3D.WindowOffsetY = 0;
  v.KeepWindowPicture = false;
  ScrollGroupBox->hide();
  XYZCutsGroupBox->hide();
  // The sub-cube edits follow the loaded cube.
  if (Cube3DOptions->Cube3DXmax->maximum() != std::max(1, v.CubeNX) ||
      Cube3DOptions->Cube3DYmax->maximum() != std::max(1, v.CubeNY) ||
      Cube3DOptions->Cube3DZmax->maximum() != std::max(1, v.CubeNZ)) {
    // New ranges can clip the values in the edits and raise change signals. Frozen, these do not
    // redraw the cube with half-set limits. If the ranges already fit, this block is skipped and
    // the sub-cube entries stay.
    CubeScaleEditsFrozen = true;
    Cube3DOptions->SetCubeRanges(v.CubeNX, v.CubeNY, v.CubeNZ);
    IndCutGroupBox->SetCubeRanges(v.CubeNX, v.CubeNY, v.CubeNZ);
    CubeScaleEditsFrozen = false;
  }
  PlaceCube3DOptions();
  Cube3DOptionsArea->show();
  SetupCutDisplay(T3DSender::None, !fromScroll, 1, true, true);
  // The first picture shows the data; later changes draw the outline only
  // unless "update" is checked.
  DrawCubeView(false);
}

// Puts the options below the top panel. With the panel ending at 100 and the read-outs at 600, the
// area starts at 120 and is 475 high; it never gets lower than 100.
void TVor3DAnalysis::PlaceCube3DOptions() {
  const int top = Panel1->geometry().bottom() + 20;
  const int width = Cube3DOptions->sizeHint().width() + 20;
  // Down to the read-outs in the bottom left corner.
  Cube3DOptionsArea->setGeometry(0, top, width, std::max(100, ShowCoordinates->y() - 5 - top));
}

// The button stays down until the group's "close" releases it; a click on it
// while down opens the group again from the parameter file.
void TVor3DAnalysis::SpeedButton24Click() {
  SpeedButton24->setChecked(true);
  IndCutGroupBox->setVisible(true);
  PlaceBeside(IndCutGroupBox, this);
  IndCutGroupBox->raise();
  Volume3DState& v = Volume3D;
  // The ranges come before the stored points, because a spin box clips a value to the range it has
  // at that moment.
  IndCutGroupBox->SetCubeRanges(v.CubeNX, v.CubeNY, v.CubeNZ);
  // The points of the last session come from the project's parameter file.
  ReadTimeSliceParameters("", true);
  IndCutGroupBox->ShowEditsFromState();
  // The plane is shown in the cube view with all its data.
  v.Show3DXCuts = v.Show3DYCuts = v.Show3DSlices = false;
  SetupCutDisplay(T3DSender::None, true, 1, false, false);
  if (SecondShown()) SetupCutDisplay(T3DSender::None, true, 2, false, false);
  if (!v.Display3DCube) SpeedButton19Click();
  if (!Cube3DOptions->Cube3DFullPlanes->isChecked()) {
    // click() is used instead of setChecked() so that handlers of the clicked signal run as well.
    Cube3DOptions->Cube3DFullPlanes->click();
    // The full planes' options widen the cube options.
    ArrangeImageBoxes();
  }
  // Runs last, when the points, the cube display and the full planes are in place.
  IndCutGroupBox->IndCutX1Change();
}

// Index 0 stays unused, so that an index equals the position Get3DCubeParametersClick reads.
// Angles take 1 to 3, scales 4 to 6, magnification 7, the three points 8 to 16, tolerance 17 and
// the Z flip 18. Changing the order here requires the same change there.
void TVor3DAnalysis::Save3DCubeParametersClick() {
  const TCube3DOptions& o = *Cube3DOptions;
  TCubeParameters p{};
  p[1] = o.SBAngX->value();
  p[2] = o.SBAngY->value();
  p[3] = o.SBAngZ->value();
  p[4] = o.Cube3DScaleXEdit->value();
  p[5] = o.Cube3DScaleYEdit->value();
  p[6] = o.Cube3DScaleZEdit->value();
  p[7] = o.Cube3DMagn->value();
  for (int i = 1; i <= 3; ++i) {
    // Each point takes three entries in the order X, Y, Z: point 2 goes to 11, 12 and 13.
    p[size_t(5 + 3 * i)] = IndCutGroupBox->IndCutX[size_t(i)]->value();
    p[size_t(6 + 3 * i)] = IndCutGroupBox->IndCutY[size_t(i)]->value();
    p[size_t(7 + 3 * i)] = IndCutGroupBox->IndCutZ[size_t(i)]->value();
  }
  p[17] = IndCutGroupBox->IndCutTolerance->value();
  p[18] = o.FlipZAxis->isChecked() ? 1 : 0;
  WriteCubeParameterFile(CubeParameterFilePath(), p);
}

// Applies as many values as were read, so a shorter file changes the leading settings and leaves
// the others as they are.
void TVor3DAnalysis::Get3DCubeParametersClick() {
  TCubeParameters p{};
  const int n = ReadCubeParameterFile(CubeParameterFilePath(), p);
  if (n == 0) return;
  TCube3DOptions& o = *Cube3DOptions;
  QAbstractSlider* first[3] = {o.SBAngX, o.SBAngY, o.SBAngZ};
  QSpinBox* scales[4] = {o.Cube3DScaleXEdit, o.Cube3DScaleYEdit, o.Cube3DScaleZEdit, o.Cube3DMagn};
  for (int i = 1; i <= std::min(n, 3); ++i) first[i - 1]->setValue(p[size_t(i)]);
  for (int i = 4; i <= std::min(n, 7); ++i) scales[i - 4]->setValue(p[size_t(i)]);
  if (n >= 8) {
    for (int line = 8; line <= std::min(n, 16); ++line) {
      const int point = (line - 8) / 3 + 1, axis = (line - 8) % 3;
      std::array<QSpinBox*, 4>& edits =
          axis == 0 ? IndCutGroupBox->IndCutX : axis == 1 ? IndCutGroupBox->IndCutY : IndCutGroupBox->IndCutZ;
      edits[size_t(point)]->setValue(p[size_t(line)]);
    }
    if (n >= 17) IndCutGroupBox->IndCutTolerance->setValue(p[17]);
  }
  if (n >= 18) {
    // Any stored value other than 1 leaves the flip off.
    o.FlipZAxis->setChecked(false);
    if (p[18] == 1) o.FlipZAxis->setChecked(true);
    // Asks for a redraw once the whole set has been taken over.
    SBAngXChange();
  }
}

// A click on the menu item arrives with its check state already changed, whereas the pick button
// has to toggle the item itself. The plot kind is set before the form is shown and stays unchanged
// on closing.
void TVor3DAnalysis::N3Dcube1Click(bool fromPickButton) {
  if (fromPickButton) N3Dcube1->setChecked(!N3Dcube1->isChecked());
  if (N3Dcube1->isChecked()) {
    CubeView.Cube3DPlotKind = fromPickButton ? 1 : 0;
    ShowCube3DForm(this);
  } else {
    CloseCube3DForm();
  }
}
