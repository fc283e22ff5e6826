// The mouse on the 2D data analysis window's images: the cursor read-outs
// and the linked marks of every move, and the press, move and release of the
// tools (the order of the tools is MouseTools).
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/CursorReadout.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/CommentMarkerTable.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "display/TempBitmapFiles.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"
#include "state/AnalysisState.h"
#include "state/CmpPanelState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"
#include "state/TraceProcessingState.h"

using data_analysis::AnySplit;

namespace {

QColor QColorOf(TColorValue c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Copies one area of the working copy back to the same place in the picture, which erases what was
// drawn over the plot there. Both must have the same size; otherwise nothing is copied and the
// drawing stays.
void Restore(QImage& picture, const QImage& work, const QRect& area) {
  if (work.size() != picture.size()) return;
  CopyImageRect(work, picture, TCopyMode::SrcCopy, area.width(), area.height(), area.left(), area.top());
}

// QRect takes width and height here, so its right edge is Left + Width - 1.
QRect RectOf(const TPixelRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }

// The trace at a distance of line 1 (at least 1).
int32_t TraceOfDistance(double Distance) {
  const double dx = Profile.TraceIncrement;
  // A zero increment or a distance that is not finite gives trace 1 instead of a division by zero
  // or an undefined cast.
  if (dx == 0 || !std::isfinite(Distance)) return 1;
  // With a start of 10 and an increment of 0.5, the distance 12.2 gives 4.4, rounded to 4, hence
  // trace 5. The clamp keeps the cast and the added 1 within int32_t. There is no upper bound at
  // the number of traces.
  return std::max(int32_t(std::nearbyint(std::clamp((Distance - Profile.ProfileStart) / dx, -2e9, 2e9))) + 1, 1);
}

}  // namespace

// Collects the buttons, flags and open dialogs in one plain state, from which ChoosePressAction,
// ChooseMoveAction and ChooseReleaseAction select the tool. A new tool condition therefore needs a
// field here as well as a rule there. The held buttons are not known here; Image1MouseUp adds
// them.
TMouseToolState TDataAnalysis::MouseToolState(int Slot) const {
  TMouseToolState s;
  s.Picking = SpeedPick->isChecked();
  // The first ticked mode in this order wins, and manual picking is what remains when none is
  // ticked.
  s.PickMode = PhaseFollower->isChecked()    ? TPickMode::PhaseFollower
               : ContinuousPick->isChecked() ? TPickMode::Continuous
               : DifferencePick->isChecked() ? TPickMode::Difference
                                             : TPickMode::Manual;
  s.AutoPickTicked = AutoPick->isChecked();
  s.AutoPickWindowExists = CurrentAnalysisPicking().AutoPickAvailable();
  s.PhaseFollowerEnabled = PhaseFollowerActive->isEnabled();
  s.UndoTicked = CheckUndoPicks->isChecked();
  s.ManualZoomActive = Analysis.ManualZoomActive;
  s.MouseDragActive = Analysis.MouseDragActive;
  s.MouseButtonDown = Analysis.MouseButtonDown;
  s.AdjustTraceGain = adjusttracegain1->isChecked();
  s.HistogramRangeSelect = Analysis.HistogramRangeSelect;
  s.ThreeComponent = Plot.ThreeComponentMode;
  s.MoveTraceActive = Analysis.MoveTraceActive;
  s.ExampleTraceDragActive = Analysis.ExampleTraceDragActive;
  s.StepRectangleActive = Analysis.StepRectangleActive;
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  s.OneDDialogVisible = windows.StepDialogVisible(TStepDialog::Filter);
  // The step name counts only while the filter dialog is visible, so a name left over from a
  // closed dialog does not start the background window.
  s.BackgroundRemovalStep = s.OneDDialogVisible && CurrentStep.CurStepName == "background removal";
  s.TwoDDialogVisible = windows.StepDialogVisible(TStepDialog::Trace);
  if (s.TwoDDialogVisible) s.TwoDStep = OpenTraceDialogStepKind();
  // The button is looked up by its object name. If no such child exists, the distance tool counts
  // as off.
  const auto* distance = findChild<const QToolButton*>("SpeedDistance");
  s.DistanceTool = distance != nullptr && distance->isChecked();
  s.VelocityAdaptation = SpeedVelAdaptation->isChecked();
  if (s.VelocityAdaptation) s.Adaptation = CurrentAdaptationKind();
  s.EditCommentMarkers = editcommentmarker1 != nullptr && editcommentmarker1->isChecked();
  s.Image = Slot;
  return s;
}

// ----------------------------------------------------------------------- move

void TDataAnalysis::Image1MouseMove(int Slot, int X, int Y, bool LeftHeld, bool RightHeld) {
  if (Slot < 1 || Slot > 4) return;
  // The mouse reads the window out while another window is active.
  ClaimOwnValues();
  // While the phase follower runs the read-outs stand still.
  if (PhaseFollowerActive->isChecked()) return;
  // ShowReadouts takes this count modulo the plot delay to thin out the slower drawing. Moves
  // refused above do not count.
  ++Analysis.MouseMoveCount;
  AdaptationTrackBarTakesWheel();
  if (Analysis.MagnifyingGlassOn) UpdateMagnifyingGlass(Slot, X, Y);
  // ShowReadouts has no argument for the button, so its state is kept here for the area of the
  // automatic picker.
  moveRightHeld_ = RightHeld;
  ShowReadouts(Slot, X, Y);
  // The read-out leaves the slot under the cursor current; others rely on slot 1.
  if (Slot != 1) {
    MakeLineCurrent(1);
    Analysis.CurrentReadoutSlot = 1;
  }
}

// The layer-velocity raster at a distance and depth of image 2, in the
// raster's own grid; image 2 stays the current line.
float TDataAnalysis::LayerVelocityAt(double Distance, double Time) {
  // The read-outs of the trace header stay with the trace of image 2.
  const TTraceHeaderRecord header = CurrentTraceHeader;
  // Slot 7 holds the velocity raster. Making it current puts its start and increments into
  // Profile, which the two index computations below rely on.
  MakeLineCurrent(7);
  // Numbers start at 1: with a start of 0 and an increment of 5, the value 12 gives 2.4, rounded
  // to 2, hence 3. Values before the start end at 0, as does an increment that is not positive.
  const auto index = [](double value, double start, double increment) {
    if (!(increment > 0)) return 0;
    return std::max(0, RoundToInt((value - start) / increment) + 1);
  };
  const int32_t sample = index(Time, Profile.StartTime, Profile.TimeIncrement);
  const int32_t trace = index(Distance, Profile.ProfileStart, Profile.TraceIncrement);
  float value = 0;
  double position = 0;
  ReadSampleAndPositionDouble(Files.DataFileNames[7], trace, sample, value, position);
  // The cast assigns only the record part of CurrentTraceHeader. Without it the coordinates shown
  // later would belong to the raster's trace.
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = header;
  MakeLineCurrent(2);
  return value;
}

// The pixel is first converted to data values, then the lists are filled, and last the active tool
// gets the move. The conversion also leaves the sample and trace numbers in Analysis and makes the
// line of this image current, so the order matters.
void TDataAnalysis::ShowReadouts(int Slot, int X, int Y) {
  TReadoutSwitches readout;
  readout.ShowAmplitudes = ShowAmplitudes->isChecked();
  readout.TraceHeaderDistances = TraceHeaderDistancies1->isChecked();
  readout.WiggleWindow = SatellitesOf(*this).FollowsCursor();
  // While the CMP panel is on, image 1 may show ensembles, whose axis counts them.
  const bool cmpPanel = SpeedCMPProcessing->isChecked();
  // -1 means that image 1 is not showing ensembles, and cmpView below is derived from that.
  int sortItem = -1, secondItem = -1;
  if (cmpPanel && CmpPanel.CMPEnsemblesShown && Slot == 1) {
    const TCmpProcessingPanel& cmp = CmpProcessingPanelOf(*this);
    sortItem = cmp.CMPSortingGroup->ItemIndex();
    secondItem = cmp.ShowSecondAxis->ItemIndex();
  }
  const bool cmpView = sortItem >= 0;
  const TPixelData at = cmpView ? CmpPixelToData(X, Y, sortItem, secondItem) : ImagePixelToData(X, Y, Slot, readout);
  const double horizontal = at.HorizontalValue, vertical = at.VerticalValue, distance = at.Distance, time = at.Time;
  float amplitude = at.Amplitude;
  // Over the layer show filled with velocities the read-out gives the velocity.
  if (Slot == 2 && SpeedLayerShow->isChecked() && LayerShowFill->isChecked() &&
      LayerShowFillWithVelocities->isChecked() && !Files.DataFileNames[7].empty())
    amplitude = LayerVelocityAt(distance, time);
  const PlotSlotView& v = Slots.View[size_t(Slot)];
  // The ends may come in either order, since an axis can run backwards: 20 lies within 50 to 0.
  const auto within = [](double value, double a, double b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
  };
  // The CMP panel's pictures have no data area to test against.
  const bool inside =
      cmpPanel || (Plot.PlotRotated90 ? within(distance, v.PlotOriginX, v.PlotEndX) && within(time, v.PlotOriginY, v.PlotEndY)
                                      : within(horizontal, v.PlotOriginX, v.PlotEndX) &&
                                            (Plot.PlotUseReductionVelocity || within(vertical, v.PlotOriginY, v.PlotEndY)));
  // Outside the data area neither the read-outs nor the tools follow. During a drag the end point
  // therefore stays at the last position inside the plot.
  if (!inside) return;

  if (readout.ShowAmplitudes)
    WorkingInfo->setText(QString::fromStdString("sample: " + std::to_string(Analysis.CursorSampleNumber) +
                                                " trace: " + std::to_string(Analysis.CursorTraceNumber)));
  if (traceinformations->isChecked()) {
    TSampleInformation info;
    info.Trace = Analysis.CursorTraceNumber;
    info.Sample = Analysis.CursorSampleNumber;
    info.Distance = distance;
    info.Time = time;
    info.Amplitude = amplitude;
    info.Rotated = Plot.PlotRotated90;
    info.Crosshole = GlobalSettings.CrossholeMode;
    if (info.Crosshole) {
      const TTraceHeaderRecord& h = CurrentTraceHeader;
      // The straight line between receiver and shot: differences of 3, 4 and 0 give 5.
      // StraightRayVelocity turns it and the time into a velocity.
      info.ShotReceiverDistance = std::sqrt((h.ReceiverX - h.ShotX) * (h.ReceiverX - h.ShotX) +
                                            (h.ReceiverY - h.ShotY) * (h.ReceiverY - h.ShotY) +
                                            (h.ReceiverZ - h.ShotZ) * (h.ReceiverZ - h.ShotZ));
      float velocityFactor = 1, timeFactor = 1;
      std::string caption;
      DimensionFactors(velocityFactor, timeFactor, caption, true);
      info.Velocity = StraightRayVelocity(info.ShotReceiverDistance, time, velocityFactor);
    }
    TraceInformationsListBox->clear();
    for (const std::string& line : SampleInformationLines(info))
      TraceInformationsListBox->addItem(QString::fromStdString(line));
    const QWidget* image = Image[Slot];
    // The list is placed 5 pixels right of and below the cursor. The image's own position is added
    // because X and Y count from its corner.
    PlaceSampleInformations(image->x() + X + 5, image->y() + Y + 5);
  }
  // This item is shared by the second CMP axis and the trace header distance. Clearing it first
  // removes the text of an earlier move when neither is written now; if both apply, the distance
  // is written last and stays.
  ShowCoordinates->item(2)->setText("");
  if (cmpView) {
    static const char* const kSortLabels[] = {"CMP: ", "shot:", "rec: ", "offs:", "f-rec:"};
    // The clamp keeps the index within the five labels, so an item of 7 would show the last one.
    const auto label = [](int Item) { return std::string(kSortLabels[std::clamp(Item, 0, 4)]); };
    ShowCoordinates->item(0)->setText(QString::fromStdString(label(sortItem) + FormatFixed(horizontal, 5, 0)));
    if (secondItem >= 0)
      ShowCoordinates->item(2)->setText(QString::fromStdString(label(secondItem) + FormatFixed(at.SecondValue, 5, 0)));
  } else {
    ShowCoordinates->item(0)->setText(QString::fromStdString("x: " + MagnitudeText(horizontal)));
  }
  ShowCoordinates->item(1)->setText(QString::fromStdString("y: " + MagnitudeText(vertical)));
  if (!ShowTraceHeaderXYZCoordinates->isHidden()) {
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    ShowTraceHeaderXYZCoordinates->item(0)->setText(QString::fromStdString("xc: " + ReadoutCoordinateText(h.ReceiverX)));
    ShowTraceHeaderXYZCoordinates->item(1)->setText(QString::fromStdString("yc: " + ReadoutCoordinateText(h.ReceiverY)));
    ShowTraceHeaderXYZCoordinates->item(2)->setText(QString::fromStdString("zc: " + ReadoutCoordinateText(h.ReceiverZ)));
  }
  if (Plot.PlotShowDepthAxis)
    ShowDepthAmplitude->item(1)->setText(QString::fromStdString("d: " + MagnitudeText(at.Depth)));
  if (readout.ShowAmplitudes)
    ShowDepthAmplitude->item(0)->setText(QString::fromStdString("A: " + MagnitudeText(amplitude)));
  if (readout.TraceHeaderDistances)
    ShowCoordinates->item(2)->setText(QString::fromStdString("dist: " + MagnitudeText(at.SecondValue)));
  if (SpeedPick->isChecked()) {
    AnalysisPicking& picking = CurrentAnalysisPicking();
    const int nearest = picking.FindNearestPick(distance, time, PickSettings());
    // Picks are numbered from 1, so 0 or less means that none was found.
    if (nearest > 0)
      ShowDepthAmplitude->item(2)->setText(QString::fromStdString(
          "code" + FormatFixed(picking.Pick(TPickListKind::Current, nearest).Code, 5, 0)));
  }
  // With a plot delay of 5 the counts 5, 10, 15 and so on pass. The lower bound of 1 avoids a
  // division by zero.
  if (readout.WiggleWindow && Analysis.MouseMoveCount % std::max(1, GlobalSettings.PlotDelay) == 0)
    SatellitesOf(*this).CursorMoved(Slot, distance, time, vertical);
  if (ShowCursorInSecondWindow->isChecked() && Slot == 1) ShowCursorInOtherImages(X, Y);
  SatellitesOf(*this).MarkCursorOnProfileLine(Slot, distance, time);

  // The tools that follow the mouse.
  TMouseToolState state = MouseToolState(Slot);
  const bool counted = Analysis.MouseMoveCount % std::max(1, GlobalSettings.PlotDelay) == 0;
  if (counted)
    MarkCursorOnLineChoiceMap(*this, state.Picking && state.PickMode == TPickMode::Continuous && state.MouseButtonDown);
  switch (ChooseMoveAction(state, counted)) {
    case TMoveAction::AutoPickArea:
      // While the right button is held this tool keeps the drag end itself and returns, so the
      // cross hair is not drawn over the area.
      AutoPickAreaMove(X, Y, moveRightHeld_);
      if (moveRightHeld_) {
        Analysis.DragEndX = X;
        Analysis.DragEndY = Y;
        return;
      }
      break;
    case TMoveAction::RubberRectangle:
      DrawRubberRectangle(Analysis.DragImageNumber, Analysis.DragStartX, Analysis.DragStartY, X, Y);
      break;
    case TMoveAction::ContinuousPick:
      PickAtMove(Slot, X, Y);
      break;
    case TMoveAction::LiveAdaptation:
      AdaptationMove(Slot, X, Y);
      break;
    case TMoveAction::RubberLine:
      AdaptationRubberLine(Slot, X, Y);
      break;
    case TMoveAction::TraceMove:
      // The shift is the time under the cursor less the start time that MoveTracePress prepared,
      // so a shift from an earlier move is already included.
      Analysis.MoveTraceShift = float(ImagePixelToData(X, Y, 1, TReadoutSwitches{}).Time - Analysis.DragStartTime);
      GenerateMoveTraceAndPlotIt(false);
      // This is updated after the drawing, so during the drawing both the old and the new shift
      // are available.
      Analysis.MoveTracePreviousShift = Analysis.MoveTraceShift;
      break;
    case TMoveAction::ExampleTrace: {
      const TPixelData at = ImagePixelToData(X, Y, 1, TReadoutSwitches{});
      if (Slot != 1) MakeLineCurrent(1);
      // The dialog follows the drag: each move on this path sets a new example trace and shows the
      // dialog with it.
      OneDDialog.ExampleTraceNumber = TraceOfDistance(at.Distance);
      CurrentDataAnalysisModuleWindows().ShowFilterDialog(true);
      break;
    }
    case TMoveAction::Hodogram:
      SatellitesOf(*this).ThreeCompPanel->HodogramMove(Slot, time);
      break;
    default:
      break;
  }
  // Drawing the cross hair sets the move count back to 0, so the next one follows a full plot
  // delay later.
  if (cursorChecks_.LargeCross && counted) DrawCrossHair(Slot, X, Y);
  // Image1MouseUp closes the zoom window or pick area at this last position, not at the
  // coordinates of the release.
  Analysis.DragEndX = X;
  Analysis.DragEndY = Y;
  ShowCoordinates->update();
  ShowDepthAmplitude->update();
}

void TDataAnalysis::ShowCursorInSecondWindowClick() {
  ShowCursorInSecondWindow->setChecked(!ShowCursorInSecondWindow->isChecked());
}

void TDataAnalysis::ShowCursorInOtherImages(int X, int Y) {
  // At least image 2 and at most image 4 are visited: a count of 1 becomes 2, and 6 becomes 4.
  const int shown = std::min(std::max(Slots.ShownLineCount, 2), 4);
  for (int n = 2; n <= shown; ++n) {
    if (Image[n]->isHidden()) continue;
    QImage& picture = Image[n]->Picture;
    if (picture.isNull()) continue;
    // Taking the working copy erases the last mark. QImage shares its pixels until one side is
    // written to, so painting on the picture does not touch the working copy.
    picture = ImageWork[n];
    if (n == 2 && GlobalSettings.PicksOnSecondLine && SpeedPick->isChecked() &&
        CurrentAnalysisPicking().Count(TPickListKind::Current) > 0) {
      // The working copy keeps the clean plot for the next move.
      const TPickImages images{&picture, nullptr, 2};
      CurrentAnalysisPicking().DrawPicks(TPickListKind::Current, false, 1,
                                         CurrentAnalysisPicking().Count(TPickListKind::Current), PickSettings(),
                                         images);
    }
    QPainter painter(&picture);
    painter.setFont(ProgramFonts.SymbolFont.Font);
    painter.setPen(QColorOf(ProgramFonts.SymbolFont.Color));
    const QFontMetrics fm(painter.font());
    const QRect box = fm.boundingRect("x");
    // drawText expects the baseline, so the ascent is added. With an advance of 8, a box height of
    // 6 and an ascent of 12, the cursor at 100, 50 gives 96, 58.
    painter.drawText(X - fm.horizontalAdvance("x") / 2, Y - box.height() / 2 - 1 + fm.ascent(), "x");
    painter.end();
    Image[n]->update();
  }
}

void TDataAnalysis::DrawRubberRectangle(int Slot, int X0, int Y0, int X1, int Y1) {
  if (Slot < 1 || Slot > 4) return;
  QImage& picture = Image[Slot]->Picture;
  if (picture.isNull()) return;
  // Erased by the working copy, which holds the last clean plot.
  Restore(picture, ImageWork[Slot], picture.rect());
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(Qt::NoBrush);
  // The corners are sorted because the drag may go in any direction. Both belong to the rectangle:
  // from 10, 40 to 30, 20 it spans 10, 20 to 30, 40.
  painter.drawRect(QRect(QPoint(std::min(X0, X1), std::min(Y0, Y1)), QPoint(std::max(X0, X1), std::max(Y0, Y1))));
  painter.end();
  Image[Slot]->update();
}

void TDataAnalysis::DrawCrossHair(int Slot, int X, int Y) {
  // The count restarts even for images 3 and 4, which get no cross hair of their own.
  Analysis.MouseMoveCount = 0;
  if (Slot > 2) return;
  QImage& picture = Image[Slot]->Picture;
  if (picture.isNull()) return;
  // The last position counts only if the last cross was on this image. Otherwise the bands are
  // built around the new point alone.
  const int previousX = crossSlot_ == Slot ? crossX_ : X, previousY = crossSlot_ == Slot ? crossY_ : Y;
  // Only these bands are restored, not the whole picture. They are computed from both positions,
  // so the old lines vanish before the new ones are drawn.
  const TCrossHairBands bands = CrossHairBands(X, Y, previousX, previousY, picture.width(), picture.height());
  Restore(picture, ImageWork[Slot], RectOf(bands.Horizontal));
  Restore(picture, ImageWork[Slot], RectOf(bands.Vertical));
  // Images sharing the distance axis (one above the other) or the time axis
  // (side by side) carry the cross's line too.
  std::vector<int> others;
  if (Plot.PlotShowSecondLine && (Plot.SplitVertical || Plot.SplitHorizontal))
    for (int n = 1; n <= std::min(std::max(Slots.ShownLineCount, 2), 4); ++n)
      if (n != Slot && !Image[n]->isHidden() && !Image[n]->Picture.isNull()) others.push_back(n);
  // An image above or below shares the vertical line and one beside it the horizontal line, so
  // only that band is restored there.
  for (int n : others)
    Restore(Image[n]->Picture, ImageWork[n], RectOf(Plot.SplitVertical ? bands.Vertical : bands.Horizontal));
  // Restoring the bands has also wiped the picks within them, so those are drawn again. TPickBand
  // takes edges instead of sizes: left 10 and width 5 become 10 to 15.
  if (Slot == 1 && SpeedPick->isChecked()) {
    const auto band = [](const TPixelRect& r) { return TPickBand{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height}; };
    CurrentAnalysisPicking().DrawPicksInCursorBands(band(bands.Horizontal), band(bands.Vertical), PickSettings(),
                                                    LineOneImages());
  }
  RedrawCoresOfLinesOneAndTwo();
  // When the cursor has changed images, the cross on the one it left is not covered by the bands,
  // so that picture is restored as a whole.
  if (crossSlot_ >= 1 && crossSlot_ <= 2 && crossSlot_ != Slot) {
    Image[crossSlot_]->Picture = ImageWork[crossSlot_];
    Image[crossSlot_]->update();
  }
  const QColor color = Plot.BackgroundColor == kColorBlack ? Qt::white : Qt::black;
  {
    // The block ends this painter before the images are updated.
    QPainter painter(&picture);
    painter.setPen(color);
    painter.drawLine(0, Y, picture.width() - 1, Y);
    painter.drawLine(X, 0, X, picture.height() - 1);
  }
  for (int n : others) {
    QImage& other = Image[n]->Picture;
    QPainter painter(&other);
    painter.setPen(color);
    if (Plot.SplitVertical) painter.drawLine(X, 0, X, other.height() - 1);
    else painter.drawLine(0, Y, other.width() - 1, Y);
    painter.end();
    Image[n]->update();
  }
  Image[Slot]->update();
  // The position and the image are kept so that the next call knows which lines to erase.
  crossX_ = X;
  crossY_ = Y;
  crossSlot_ = Slot;
}

// ---------------------------------------------------------------------- press

namespace {
// A pixel of the image of Line as its read-out converts it; line 1 is
// current again afterwards.
TPixelData PixelOnLine(int Line, int X, int Y) {
  const TPixelData at = ImagePixelToData(X, Y, Line, TReadoutSwitches{});
  if (Line != 1) {
    MakeLineCurrent(1);
    Analysis.CurrentReadoutSlot = 1;
  }
  return at;
}
}  // namespace


void TDataAnalysis::Image1MouseDown(int Slot, TMouseButton Button, int X, int Y) {
  if (Slot < 1 || Slot > 4) return;
  const TPress press = ChoosePressAction(MouseToolState(Slot), Button);
  // The copy has to be taken before the action runs, since the action may change the picks.
  if (press.KeepUndoCopy) CurrentAnalysisPicking().KeepUndoCopy();
  // Keeps the press in data units, while rubberStart keeps it in pixels. A rectangle needs both:
  // the pixels for drawing, the distance and time for its result.
  const auto convert = [&](int line) {
    const TPixelData at = PixelOnLine(line, X, Y);
    Analysis.DragStartDistance = at.Distance;
    Analysis.DragStartTime = at.Time;
  };
  const auto rubberStart = [&] {
    // Start and end begin at the same point, so a click without a move leaves an empty rectangle,
    // which the release recognises.
    Analysis.DragStartX = Analysis.DragEndX = X;
    Analysis.DragStartY = Analysis.DragEndY = Y;
    Analysis.DragImageNumber = Slot;
    Analysis.MouseDragActive = true;
  };
  switch (press.Action) {
    case TPressAction::GainUp:
      ChangeTraceGain(X, Y, 0.1);
      break;
    case TPressAction::GainDown:
      ChangeTraceGain(X, Y, -0.1);
      break;
    case TPressAction::AutoPickToFront:
      CurrentAnalysisPicking().ShowAutoPick(true);
      break;
    case TPressAction::AutoPickSlope:
      AutoPickSlopeTo(ImagePixelToData(X, Y, 1, TReadoutSwitches{}).Time);
      break;
    case TPressAction::ToggleSetChange:
      if (SetButton->isChecked()) ChangeButton->setChecked(true);
      else if (ChangeButton->isChecked()) SetButton->setChecked(true);
      break;
    case TPressAction::InterpolatePicks:
      PickInterpolateClick();
      break;
    case TPressAction::StopPhaseFollower:
      if (PhaseFollowerActive->isEnabled()) {
        // Unticking the follower below also lets Image1MouseMove show the read-outs again.
        Flags.CancelFlag = true;
        PhaseFollowerActive->setEnabled(false);
        PhaseFollowerActive->setChecked(false);
        Analysis.AutoScrollRight = false;
      }
      break;
    case TPressAction::RubberRectangle:
      convert(Slot == 2 ? 2 : 1);
      rubberStart();
      // Without a manual zoom this rectangle is the automatic picker's area. A new area starts
      // with slope 0, and the picker is told of the change.
      if (AutoPick->isChecked() && !Analysis.ManualZoomActive) {
        Picks.AutoPickParameters.AreaSlope = 0;
        CurrentAnalysisPicking().AutoPickSlopeChanged();
      }
      break;
    case TPressAction::EditPick:
    case TPressAction::FollowPhase:
      PickAtPress(Slot, Button, X, Y);
      break;
    case TPressAction::HistogramRange:
      convert(Slot == 2 ? 2 : 1);
      rubberStart();
      // MouseToolState passes this flag on, so the move and the release can tell a step's
      // rectangle from a zoom.
      Analysis.StepRectangleActive = true;
      break;
    case TPressAction::OneDStep:
      FilterDialogPress(Slot, Button, X, Y);
      break;
    case TPressAction::TwoDStep:
      // Moving traces has its own drag. Steps of the kind Other draw a rectangle unless the right
      // button is pressed. Right presses there, and presses in the remaining kinds, go to the
      // dialog without a rectangle.
      if (OpenTraceDialogStepKind() == TTwoDStepKind::MoveTraces) {
        MoveTracePress(Slot, X, Y);
      } else if (OpenTraceDialogStepKind() == TTwoDStepKind::Other && Button != TMouseButton::Right) {
        // The other steps take a range of traces (and samples) from a rectangle.
        convert(Slot == 2 ? 2 : 1);
        rubberStart();
        Analysis.StepRectangleActive = true;
      } else {
        TraceDialogPress(Slot, Button, X, Y);
      }
      break;
    case TPressAction::AdaptationObject:
      AdaptationPress(Slot, X, Y);
      break;
    case TPressAction::LineStart:
      AdaptationLineStart(Slot, X, Y);
      break;
    case TPressAction::CoreHit:
      CoreLayerPress(Slot, X, Y);
      break;
    case TPressAction::CommentMarker: {
      const TPixelData at = ImagePixelToData(X, Y, 1, TReadoutSwitches{});
      SetOrRemoveCommentMarker(MarkerTraceOfDistance(at.Distance, Files.DataFileNames[1]), float(at.Distance));
      break;
    }
    default:
      // Presses no tool takes.
      break;
  }
  if (press.FollowUp) PressFollowUps();
}

void TDataAnalysis::PressFollowUps() {
  SatellitesOf(*this).ShowWiggleWindowAfterPress();
  MarkCurrentPicksOnLineChoiceMap(*this);
}

void TDataAnalysis::TraceDialogPress(int Slot, TMouseButton Button, int X, int Y) {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  // This press ends in a single call to the dialog, so no drag may remain active.
  Analysis.MouseDragActive = false;
  if (Button == TMouseButton::Right) {
    windows.TraceDialogProfileClick(false);
    return;
  }
  // The left and the middle button hand the point over.
  const TPixelData at = ImagePixelToData(X, Y, Slot == 2 ? 2 : 1, TReadoutSwitches{});
  if (Slot == 2) MakeLineCurrent(1);
  const int32_t trace = TraceOfDistance(at.Distance);
  // First and last trace are the same, so the dialog receives a single trace and not a range.
  OneDDialog.ExampleTraceNumber = trace;
  TraceDialog.ExampleTraceSecondNumber = trace;
  TraceDialog.ExamplePickPosition = float(at.Distance);
  TraceDialog.ExamplePickValue = float(at.Time);
  windows.TraceDialogProfileClick(true);
}

void TDataAnalysis::MoveTracePress(int Slot, int X, int Y) {
  const TPixelData at = ImagePixelToData(X, Y, Slot == 2 ? 2 : 1, TReadoutSwitches{});
  if (Slot == 2) MakeLineCurrent(1);
  const int32_t trace = TraceOfDistance(at.Distance);
  OneDDialog.ExampleTraceNumber = trace;
  // A trace moved before starts from its present shift.
  float shift = 0;
  const EditValueTableState& table = EditValueTable;
  // The table counts from 1 and is read up to its limit at most. The first entry for the trace is
  // used, and without one the shift stays 0.
  for (int32_t r = 1; r <= std::min(table.EditValueCount, kMaxEditValues); ++r)
    if (table.EditValueTraceNumbers[size_t(r)] == trace) {
      shift = table.EditValues[size_t(r)];
      break;
    }
  Analysis.DragStartX = Analysis.DragEndX = X;
  Analysis.DragStartY = Analysis.DragEndY = Y;
  Analysis.DragImageNumber = 1;
  Analysis.DragStartDistance = at.Distance;
  // Subtracting the old shift lets the drag go on from it: a press at 40 on a trace shifted by 5
  // starts at 35, so a move to 42 gives a shift of 7.
  Analysis.DragStartTime = at.Time - shift;
  Analysis.MouseDragActive = true;
  Analysis.MoveTraceActive = true;
  Analysis.MoveTraceShift = Analysis.MoveTracePreviousShift = shift;
  TraceDialog.ExamplePickPosition = float(at.Distance);
  GenerateMoveTraceAndPlotIt(true);
}

void TDataAnalysis::MoveTraceRelease() {
  GenerateMoveTraceAndPlotIt(true);
  // The working copy takes over the finished picture. Otherwise the next erase would bring back
  // the plot without the moved trace.
  ImageWork[1] = Image[1]->Picture;
  Analysis.MoveTraceActive = false;
  Analysis.MouseDragActive = false;
  // The dialog takes the shift as the trace's value.
  TraceDialog.ExampleTraceSecondNumber = OneDDialog.ExampleTraceNumber;
  TraceDialog.ExamplePickValue = Analysis.MoveTraceShift;
  CurrentDataAnalysisModuleWindows().TraceDialogProfileClick(true);
}

void TDataAnalysis::FilterDialogPress(int Slot, TMouseButton Button, int X, int Y) {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  const TPixelData at = ImagePixelToData(X, Y, Slot == 2 ? 2 : 1, TReadoutSwitches{});
  if (Slot == 2) MakeLineCurrent(1);
  const auto showSequence = [&] {
    if (windows.SequenceWindowVisible()) windows.ShowSequenceWindow();
  };
  // For steps other than background removal a press marks an example trace, and the following
  // moves change it. Background removal draws a window instead, whose limits
  // BackgroundWindowRelease stores.
  if (CurrentStep.CurStepName != "background removal") {
    if (Button == TMouseButton::Right) {
      windows.ShowFilterDialog(false);
    } else {
      OneDDialog.ExampleTraceNumber = TraceOfDistance(at.Distance);
      Analysis.ExampleTraceDragActive = true;
    }
    showSequence();
    return;
  }
  Analysis.DragStartDistance = at.Distance;
  Analysis.DragStartTime = at.Time;
  if (Button == TMouseButton::Right) {
    windows.ShowFilterDialog(false);
    showSequence();
    return;
  }
  Analysis.DragStartX = Analysis.DragEndX = X;
  Analysis.DragStartY = Analysis.DragEndY = Y;
  // EndStepRectangle restores this image and converts the release on the matching line, so it must
  // be the image that was pressed.
  Analysis.DragImageNumber = Slot;
  Analysis.MouseDragActive = true;
  Analysis.StepRectangleActive = true;
}

namespace {
// A step's rectangle let go: erased, its traces the example traces. The
// release converts on the image the press did, and line 1 is current after.
TPixelData EndStepRectangle(TDataAnalysis& W, int X, int Y) {
  const int n = Analysis.DragImageNumber;
  if (n >= 1 && n <= 4 && !W.ImageWork[n].isNull()) {
    W.Image[n]->Picture = W.ImageWork[n];
    W.Image[n]->update();
  }
  Analysis.MouseDragActive = false;
  Analysis.ManualZoomActive = false;
  const TPixelData end = PixelOnLine(n == 2 ? 2 : 1, X, Y);
  OneDDialog.ExampleTraceNumber = TraceOfDistance(Analysis.DragStartDistance);
  TraceDialog.ExampleTraceSecondNumber = TraceOfDistance(end.Distance);
  return end;
}
}  // namespace

void TDataAnalysis::BackgroundWindowRelease(int X, int Y) {
  const TPixelData end = EndStepRectangle(*this, X, Y);
  Analysis.StepRectangleActive = false;
  CurrentStepState& st = CurrentStep;
  // Times come first, then distances, each as start and end in axis units. StepRectangleRelease
  // uses the same four fields for trace and sample numbers.
  st.CurStepValue1 = float(Analysis.DragStartTime);
  st.CurStepValue2 = float(end.Time);
  st.CurStepValue3 = float(Analysis.DragStartDistance);
  st.CurStepValue4 = float(end.Distance);
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  windows.ShowFilterDialog(false);
  if (windows.SequenceWindowVisible()) windows.ShowSequenceWindow();
}

void TDataAnalysis::StepRectangleRelease(int X, int Y) {
  const TPixelData end = EndStepRectangle(*this, X, Y);
  const int32_t first = OneDDialog.ExampleTraceNumber, last = TraceDialog.ExampleTraceSecondNumber;
  // Steps that take a position and a value take the press.
  TraceDialog.ExamplePickPosition = float(Analysis.DragStartDistance);
  TraceDialog.ExamplePickValue = float(Analysis.DragStartTime);
  CurrentStepState& st = CurrentStep;
  const std::string& name = st.CurStepName;
  // Only these steps take the rectangle as numbers: traces in the first two values, samples in the
  // last two. The others get the example traces and the pressed point alone.
  if (name == "fk filter" || name == "fk filter-lineparts" || name == "fk spectrum" || name == "2D-Walsh spectrum" ||
      name == "2D-Walsh filter") {
    st.CurStepValue1 = float(first);
    st.CurStepValue2 = float(last);
    const double dt = Profile.TimeIncrement;
    // Without a positive time increment no sample number can be computed, so the last two values
    // keep what they held.
    if (dt > 0) {
      const auto sample = [&](double t) {
        // Samples count from 1: with a start of 5 and an increment of 0.5, the time 25 gives 40
        // steps and so sample 41. The clamp bounds values far outside the profile.
        return float(std::nearbyint(std::clamp((t - Profile.StartTime) / dt, -2e9, 2e9)) + 1);
      };
      st.CurStepValue3 = sample(Analysis.DragStartTime);
      st.CurStepValue4 = sample(end.Time);
    }
  }
  // The dialog is called after the values are stored, because the step's range must be complete by
  // then.
  CurrentDataAnalysisModuleWindows().TraceDialogProfileClick(true);
  Analysis.StepRectangleActive = false;
}

void TDataAnalysis::ChangeTraceGain(int X, int Y, double Factor) {
  TReadoutSwitches readout;
  readout.ShowAmplitudes = true;
  // The returned values are not used. The call is made for the trace number it leaves in Analysis.
  ImagePixelToData(X, Y, 1, readout);
  const int trace = Analysis.CursorTraceNumber;
  if (trace < 1 || trace > Profile.NumberOfTraces) return;
  std::vector<float>& gains = DisplayTrace.TraceGainFactors;
  // The gain factors must reach up to this trace; with a shorter list nothing is changed.
  if (int(gains.size()) < trace) return;
  float& g = gains[size_t(trace - 1)];
  // The factor is a fraction of the present gain: 2.0 becomes 2.2 with 0.1 and 1.8 with -0.1.
  // Going up and then down does not lead back exactly, since 1.0 becomes 1.1 and then 0.99.
  g = float(g + Factor * g);
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (windows.TraceHeaderTableExists()) windows.ShowTraceGain(trace, g);
  SpeedButton6Click(TAnalysisSender::None);
}

// -------------------------------------------------------------------- release

void TDataAnalysis::Image1MouseUp(int Slot, TMouseButton, int X, int Y, bool LeftHeld, bool RightHeld) {
  if (Slot < 1 || Slot > 4) return;
  // Cleared before the state is taken, so the release no longer sees an example trace being
  // dragged.
  Analysis.ExampleTraceDragActive = false;
  TMouseToolState state = MouseToolState(Slot);
  state.LeftHeld = LeftHeld;
  state.RightHeld = RightHeld;
  switch (ChooseReleaseAction(state)) {
    case TReleaseAction::ZoomOrArea: {
      const int n = Analysis.DragImageNumber;
      if (n >= 1 && n <= 4) {
        // The rectangle is erased first, so the zoom or the picker starts from the clean plot.
        Image[n]->Picture = ImageWork[n];
        Image[n]->update();
      }
      Analysis.MouseDragActive = false;
      WorkingInfo->clear();
      // The zoom window and the automatic picker's area are drawn on image 1.
      if (Analysis.ManualZoomActive && n == 1)
        FinishManualZoom(Analysis.DragStartX, Analysis.DragStartY, Analysis.DragEndX, Analysis.DragEndY);
      else if (!Analysis.ManualZoomActive && AutoPick->isChecked() && Analysis.DragEndX != Analysis.DragStartX &&
               Analysis.DragEndY != Analysis.DragStartY && Analysis.DragEndX != 0)
        AutoPickAreaReleased();
      // The zoom serves one rectangle. Its flag and its button are reset together, whether or not
      // a zoom took place.
      Analysis.ManualZoomActive = false;
      SpeedButton9->setChecked(false);
      // Setting the end to zero marks it as used. The test for the pick area above requires an end
      // that is not 0, so an old end point is not taken for a new area.
      Analysis.DragEndX = Analysis.DragEndY = 0;
      break;
    }
    case TReleaseAction::EndContinuousPick:
      // The move handler reads this flag through MouseToolState, so clearing it ends the
      // continuous picking.
      Analysis.MouseButtonDown = false;
      break;
    case TReleaseAction::StepRectangle:
      StepRectangleRelease(X, Y);
      break;
    case TReleaseAction::HistogramRange: {
      Analysis.MouseDragActive = false;
      Analysis.ManualZoomActive = false;
      // The release converts on the image the press did.
      SatellitesOf(*this).HistogramRangeDrawn(Analysis.DragImageNumber == 2 ? 2 : 1, Analysis.DragStartX,
                                              Analysis.DragStartY, X, Y);
      break;
    }
    case TReleaseAction::LineEnd:
      AdaptationLineEnd(Slot, X, Y);
      break;
    case TReleaseAction::BackgroundWindow:
      BackgroundWindowRelease(X, Y);
      break;
    case TReleaseAction::TraceMoveEnd:
      MoveTraceRelease();
      break;
    default:
      break;
  }
}
