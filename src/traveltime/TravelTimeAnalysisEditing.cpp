// The mouse on the travel-time plot and the commands of the assign and
// combine panels.
#include <QCheckBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <cmath>

#include "core/TextRoutines.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "traveltime/CombinedCurve.h"
#include "traveltime/ReciprocalTimes.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "traveltime/TravelTimeServices.h"
#include "velocity/AdaptationVelocity.h"

namespace {

// Keeps fewer decimals the larger the value is: 1234.56 is shown with one, 56.789 with three and
// 0.01234 with five. Exactly 1000 still gets three and exactly 10 gets five.
std::string ReadoutNumber(float v) {
  const int decimals = std::abs(v) > 1000 ? 1 : std::abs(v) > 10 ? 3 : 5;
  return FormatFixed(v, 7, decimals);
}

// Both helpers return references, so an assignment through them changes the travel times of the
// window directly.
TPickList& WorkSet() { return TravelTime.Sets[kTravelTimes]; }
int32_t& WorkCount() { return TravelTime.Counts[kTravelTimes]; }

// A check box held ticked for the duration of one search.
class TickedFor {
 public:
  // The search reads the check box itself, so the restriction to one shot is passed by ticking it.
  // The destructor puts the user's setting back, which makes the scope of the object matter.
  explicit TickedFor(QCheckBox* box) : box_(box), was_(box->isChecked()) { box_->setChecked(true); }
  ~TickedFor() { box_->setChecked(was_); }

 private:
  QCheckBox* box_;
  bool was_;
};

}  // namespace

// Returns the number of the pick nearest on the screen, counted from 1, or 0 if none passes the
// filters. Unfiltered skips the direction, layer and shot filters; Mark also draws the pick found.
int32_t TTravelTimeAnalysisForm::FindNearestTravelTime(float Distance, float Time, int32_t Count, const TPickList& Set,
                                                       bool KeepEqual, bool Unfiltered, bool Mark) {
  const TravelTimeViewState& v = TravelTime.View;
  const TProfileFrame frame = TravelTimeFrame(v);
  const bool set = SetRemoveGroup->ItemIndex() == 0;
  double best = 1e20;
  int32_t result = 0;
  const int32_t n = PicksHeld(Count, Set);
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    if (!Unfiltered) {
      const double sum = PickPositionSum(p);
      // The sign of the position sum tells forward from reverse picks. A sum of exactly 0 belongs
      // to neither and passes whatever boxes are ticked.
      const bool direction = (sum > 0 && ForwardTimes->isChecked()) || (sum < 0 && ReverseTimes->isChecked()) || sum == 0;
      if (!direction) continue;
      // Only when assigning: picks that already belong to another layer are passed over, while
      // free picks and those of the current layer stay selectable.
      if (p.Code != 0 && KeepAssignedPickBox->isChecked() && set && p.Code != TravelTime.LayerNumber) continue;
      if (p.Tag != LastMarkedShot && KeepLastShotBox->isChecked()) continue;
    }
    // Dividing by the scales turns both differences into pixels, so that distance and time weigh
    // as they look. With scales of 0.5 and 0.001, a pick off by 10 and 0.015 is 20 and 15 pixels
    // away, together 25.
    const double dd = (frame.DistanceOf(p.ReceiverX, p.ReceiverY) - Distance) / v.DistanceScale;
    const double dt = (ReducedPickTime(p, v) - Time) / v.TimeScale;
    const double distance = std::sqrt(dd * dd + dt * dt);
    // With KeepEqual a later pick at the same distance takes over unless it already has the
    // current layer, so that of coinciding picks one still to be assigned can be reached.
    if (distance < best || (KeepEqual && distance == best && p.Code != TravelTime.LayerNumber)) {
      best = distance;
      result = i;
    }
  }
  // The letter is painted into the picture itself and centred on the pick; it stays until the
  // picture is restored or drawn again.
  if (Mark && result > 0) {
    int32_t x = 0, y = 0;
    TravelTimePickPixel(Set.Pick(result), v, v.MarginLeft, v.MarginTop, x, y);
    QPainter painter(&Image1->Picture);
    painter.setFont(ProgramFonts.TextFont.Font);
    const QFontMetrics m(painter.font());
    painter.drawText(x - m.horizontalAdvance("O") / 2, y - m.height() / 2 + m.ascent(), "O");
    Image1->update();
  }
  return result;
}

// Turns pixels back into plot values, with the margins as origin. With a left margin of 50, a
// scale of 0.5 and a start of 10, x = 150 reads as 60. On a flipped axis time is counted down from
// the end.
void TTravelTimeAnalysisForm::ShowPlotReadout(int X, int Y, float& Time, float& Distance) {
  const TravelTimeViewState& v = TravelTime.View;
  Distance = float(X - v.MarginLeft) * v.DistanceScale + v.DistanceStart;
  Time = Plot.PlotFlipYAxis ? v.TimeEnd - float(Y - v.MarginTop) * v.TimeScale
                            : float(Y - v.MarginTop) * v.TimeScale + v.TimeStart;
  ShowCoordinates->item(0)->setText(QString::fromStdString("d: " + ReadoutNumber(Distance)));
  ShowCoordinates->item(1)->setText(QString::fromStdString("t: " + ReadoutNumber(Time)));
  if (shotnumber1->isChecked()) {
    // Searches all directions and layers, since the readout concerns whichever pick lies under the
    // mouse. Without a pick the old text stays.
    const int32_t k = FindNearestTravelTime(Distance, Time, WorkCount(), WorkSet(), false, true, false);
    if (k > 0) ShowCoordinates->item(2)->setText(QString::fromStdString("no. " + std::to_string(WorkSet().Pick(k).Tag)));
  }
}

// The modes are tested in a fixed order and only the first that applies acts. Apart from the
// readout, a move does nothing unless a press has set PlotButtonDown.
void TTravelTimeAnalysisForm::Image1MouseMove(int X, int Y) {
  ++PlotMoveCount;
  ShowPlotReadout(X, Y, MouseTime, MouseDistance);
  // Picks are shifted on each move but drawn only on every PlotDelay-th one, as redrawing is the
  // slow part. The lower bound of 1 avoids a modulo by zero.
  const auto replotNow = [this] { return PlotMoveCount % std::max(GlobalSettings.PlotDelay, 1) == 0; };
  if (ZoomArmed && PlotButtonDown) {
    // The picture from the start of the drag is restored and the band drawn
    // anew: the same as erasing the old band with an inverting pen.
    Image1->Picture = DragStartPicture();
    QPainter p(&Image1->Picture);
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(QRect(QPoint(ZoomStartX, ZoomStartY), QPoint(X, Y)).normalized());
    Image1->update();
  } else if (Line2PointsAdaptation->isChecked() && PlotButtonDown) {
    Image1->Picture = DragStartPicture();
    QPainter p(&Image1->Picture);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(ZoomStartX, ZoomStartY, X, Y);
    Image1->update();
    double t = MouseTime;
    const float vr = TravelTime.View.TravelTimeReductionVelocity;
    if (Plot.PlotUseReductionVelocity && vr != 0) {
      // On a reduced plot the time difference of the line is widened by its length over the
      // reduction velocity: 200 at 2000 adds 0.1, away from the start time.
      const double back = std::abs(LineStartDistance - MouseDistance) / vr;
      t = t > LineStartTime ? t + back : t - back;
    }
    float length = 0, velocity = 0;
    ComputeLineVelocity(length, velocity, LineStartDistance, LineStartTime, MouseDistance, t);
    // Kept for the release of the button, which writes this value beside the line.
    AdaptationVelocity = velocity;
    std::string text;
    FloatToTextShort(text, velocity);
    ShowCoordinates->item(2)->setText(QString::fromStdString("v: " + text));
  } else if (SpeedChange->isChecked() && MoveStartMarked && PlotButtonDown) {
    // The range was stored by earlier clicks, so it is held within the picks that exist now.
    const int32_t last = std::min(MoveLastPick, WorkCount());
    // Only the step since the last move is added, and the reference then follows the mouse.
    // Without that update the whole drag would be added again on each move.
    for (int32_t i = std::max(MoveFirstPick, 1); i <= last; ++i) WorkSet().Pick(i).Time += MouseTime - MoveReferenceTime;
    MoveReferenceTime = MouseTime;
    if (replotNow()) ReplotTravelTimes();
  } else if (SpeedCombine->isChecked() && CombineMoveActive && PlotButtonDown) {
    const int32_t last = std::min(CombineMoveLast, Picks.PickCount2);
    for (int32_t i = std::max(CombineMoveFirst, 1); i <= last; ++i) {
      TPickRecord& p = Picks.PickList2.Pick(i);
      p.Time += MouseTime - MoveReferenceTime;
      // The time axis grows with the curve, so that picks dragged past its end remain in view.
      if (p.Time > TravelTime.View.TimeEnd) TravelTime.View.TimeEnd = float(p.Time);
    }
    MoveReferenceTime = MouseTime;
    if (replotNow()) ReplotTravelTimes();
  } else if (SpeedAssign->isChecked() && PlotButtonDown) {
    // The stored plot is put back first, which removes the mark drawn by the previous move.
    Image1->Picture = Image1Work.copy();
    const TickedFor keepShot(KeepLastShotBox);
    FindNearestTravelTime(MouseDistance, MouseTime, WorkCount(), WorkSet(), true, false, true);
  }
  LastPlotMouseX = X;
  LastPlotMouseY = Y;
}

// The undo copy is taken before the mode is known, so it precedes any change a press can make.
void TTravelTimeAnalysisForm::Image1MouseDown(int X, int Y) {
  TakeUndoCopy();
  float time = 0, distance = 0;
  ShowPlotReadout(X, Y, time, distance);
  const bool set = SetRemoveGroup->ItemIndex() == 0;
  if (ZoomArmed || Line2PointsAdaptation->isChecked()) {
    LineStartDistance = distance;
    LineStartTime = time;
    ZoomStartX = LastPlotMouseX = X;
    ZoomStartY = LastPlotMouseY = Y;
    PlotButtonDown = true;
    // A deep copy of the plot as it was at the press; each move and the release start from it
    // again.
    DragBase = Image1->Picture.copy();
  } else if (SpeedAssign->isChecked()) {
    // The filters are on here, so a click cannot reach picks that the direction, layer or shot
    // boxes exclude.
    const int32_t k = FindNearestTravelTime(distance, time, WorkCount(), WorkSet(), true, false, false);
    if (k > 0) {
      ++AssignClickCount;
      ReadAnalysisEdits();
      // The last two marks are the ends of the range that interpolation fills, so the older one
      // must be saved before it is overwritten.
      PreviousMarkedPick = LastMarkedPick;
      LastMarkedPick = k;
      LastMarkedShot = WorkSet().Pick(k).Tag;
      if (set) {
        WorkSet().Pick(k).Code = TravelTime.LayerNumber;
      } else {
        WorkSet().Pick(k).Code = 0;
        if (RemoveCompleteShot->isChecked())
          for (int32_t i = 1; i <= WorkCount(); ++i)
            if (WorkSet().Pick(i).Tag == LastMarkedShot) WorkSet().Pick(i).Code = 0;
      }
      ReplotTravelTimes();
    }
    PlotButtonDown = true;
    // Every second click closes a range. The call resets the counter, so the next click opens a
    // new one.
    if (AutoInterpolation->isChecked() && AssignClickCount % 2 == 0) AssignInterpolateClick();
  } else if (SpeedChange->isChecked()) {
    // Unfiltered, because picks of any layer and direction may be moved or deleted.
    const int32_t k = FindNearestTravelTime(distance, time, WorkCount(), WorkSet(), true, true, false);
    if (k > 0) {
      ReadAnalysisEdits();
      if (set) {
        // Moving takes two presses: the first stores one end of the range, the second the other
        // end and starts the drag.
        if (MoveStartMarked) {
          MoveLastPick = k;
          PlotButtonDown = true;
          MoveReferenceTime = time;
          // The loop in the move handler runs upwards, so the ends are put in order whichever was
          // clicked first.
          if (MoveFirstPick > MoveLastPick) std::swap(MoveFirstPick, MoveLastPick);
        } else {
          MoveFirstPick = k;
          MoveStartMarked = true;
        }
      } else {
        if (RemoveCompleteShot->isChecked()) {
          const int32_t shot = WorkSet().Pick(k).Tag;
          // Compacts the list in place. The write position never passes the read position, so no
          // pick is lost before it has been copied.
          int32_t kept = 0;
          for (int32_t i = 1; i <= WorkCount(); ++i)
            if (WorkSet().Pick(i).Tag != shot) WorkSet().Picks[size_t(kept++)] = WorkSet().Pick(i);
          WorkCount() = kept;
          ShrinkPickBlock(kept, WorkSet());
        } else {
          RemovePickAt(WorkCount(), WorkSet(), k);
          ShrinkPickBlock(WorkCount(), WorkSet());
        }
        ReplotTravelTimes();
      }
      ReplotTravelTimes();
    }
  } else if (SpeedCombine->isChecked() && AutoManualCombine->ItemIndex() == 1) {
    const int32_t k = FindNearestTravelTime(distance, time, Picks.PickCount2, Picks.PickList2, true, true, false);
    if (k > 0) {
      const int32_t shot = Picks.PickList2.Pick(k).Tag;
      TShotBranches b;
      // Finds where the two branches of the clicked shot begin and end, as a drag moves a whole
      // branch and not a single pick.
      EvaluateShotBranches(Picks.PickList2, Picks.PickCount2, shot, shot, TravelTime.LayerNumber,
                           TravelTimeFrame(TravelTime.View), b);
      if (PickPositionSum(Picks.PickList2.Pick(k)) >= 0) {
        if (shot == TravelTime.ForwardShotNumber) {
          ShowErrorAbort("it is not allowed to move the forward shot picks");
          // The range 0 to 0 makes the drag harmless: the move handler loops from max(0, 1) = 1 up
          // to 0, so nothing shifts although the drag is marked active below.
          CombineMoveFirst = CombineMoveLast = 0;
        } else {
          CombineMoveFirst = b.FirstForward;
          CombineMoveLast = b.LastForward;
        }
      } else if (shot == TravelTime.ReverseShotNumber) {
        ShowErrorAbort("it is not allowed to move the reverse shot picks");
        CombineMoveFirst = CombineMoveLast = 0;
      } else {
        CombineMoveFirst = b.FirstReverse;
        CombineMoveLast = b.LastReverse;
      }
      CombineMoveActive = true;
      PlotButtonDown = true;
      MoveReferenceTime = time;
    }
  }
}

// Completes what the press began. PlotButtonDown is cleared in each branch, so that later moves
// only update the readout.
void TTravelTimeAnalysisForm::Image1MouseUp(int X, int Y) {
  float time = 0, distance = 0;
  ShowPlotReadout(X, Y, time, distance);
  TravelTimeViewState& v = TravelTime.View;
  const bool set = SetRemoveGroup->ItemIndex() == 0;
  if (ZoomArmed && PlotButtonDown) {
    Image1->Picture = DragStartPicture();
    DragBase = QImage();
    PlotButtonDown = ZoomArmed = false;
    // The corners come from the last recorded mouse position, and ordering them lets the box be
    // drawn in any direction.
    const int x1 = std::min(ZoomStartX, LastPlotMouseX), x2 = std::max(ZoomStartX, LastPlotMouseX);
    const int y1 = std::min(ZoomStartY, LastPlotMouseY), y2 = std::max(ZoomStartY, LastPlotMouseY);
    // A click without a drag leaves the view as it was and only ends the zoom mode.
    if (x2 - x1 >= 1 && y2 - y1 >= 1) {
      // The old limits are saved first, because the new start would otherwise enter the
      // calculation of the new end.
      const float oldStart = v.DistanceStart, oldTimeStart = v.TimeStart, oldTimeEnd = v.TimeEnd;
      v.DistanceStart = float(x1 - v.MarginLeft) * v.DistanceScale + oldStart;
      v.DistanceEnd = float(x2 - v.MarginLeft) * v.DistanceScale + oldStart;
      if (Plot.PlotFlipYAxis) {
        // On a flipped axis time grows upwards, so the lower edge of the box gives the start and
        // the upper edge the end.
        v.TimeStart = oldTimeEnd - v.TimeScale * float(y2 - v.MarginTop);
        v.TimeEnd = oldTimeEnd - v.TimeScale * float(y1 - v.MarginTop);
      } else {
        v.TimeStart = oldTimeStart + v.TimeScale * float(y1 - v.MarginTop);
        v.TimeEnd = oldTimeStart + v.TimeScale * float(y2 - v.MarginTop);
      }
      const float fullWidth = v.FullDistanceEnd - v.FullDistanceStart, width = v.DistanceEnd - v.DistanceStart;
      const float fullHeight = v.FullTimeEnd - v.FullTimeStart, height = v.TimeEnd - v.TimeStart;
      // The scroll range grows with the zoom: a quarter of the full width makes it four times
      // ScrollSizeSetting.
      const float fx = width > 0 ? fullWidth / width : 1, ft = height > 0 ? fullHeight / height : 1;
      HorScrollBar1->setMaximum(int(std::nearbyint(GlobalSettings.ScrollSizeSetting * fx)));
      VerScrollBar1->setMaximum(int(std::nearbyint(GlobalSettings.ScrollSizeSetting * ft)));
      // An empty scroll range keeps the step at 0: the view then cannot scroll.
      const int hr = HorScrollBar1->maximum() - HorScrollBar1->minimum();
      const int vr = VerScrollBar1->maximum() - VerScrollBar1->minimum();
      // One step is the hidden part divided by the scroll range, so the last position ends exactly
      // at the full end. For 0 to 100 with a view of 25 and a range of 400 it is 0.1875, and 400
      // steps start the view at 75.
      DistanceScrollStep = hr > 0 ? (fullWidth - width) / float(hr) : 0;
      TimeScrollStep = vr > 0 ? (fullHeight - height) / float(vr) : 0;
      // Signals are held back while the bars are placed. A scroll handler run from here would
      // recompute the start from the rounded bar position and shift the chosen view.
      const QSignalBlocker hb(HorScrollBar1), vb(VerScrollBar1);
      if (DistanceScrollStep != 0)
        HorScrollBar1->setValue(int(std::nearbyint((v.DistanceStart - v.FullDistanceStart) / DistanceScrollStep)) +
                                HorScrollBar1->minimum());
      if (TimeScrollStep != 0)
        VerScrollBar1->setValue(int(std::nearbyint((v.TimeStart - v.FullTimeStart) / TimeScrollStep)) +
                                VerScrollBar1->minimum());
      ReplotTravelTimes();
    } else {
      Image1->update();
    }
    ManualZoomButton->setChecked(false);
  } else if (Line2PointsAdaptation->isChecked() && PlotButtonDown) {
    Image1->Picture = DragStartPicture();
    QPainter p(&Image1->Picture);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(ZoomStartX, ZoomStartY, X, Y);
    p.setPen(QPen(Qt::black, 1));
    p.setFont(ProgramFonts.TextFont.Font);
    std::string text;
    FloatToTextShort(text, AdaptationVelocity);
    // Written on a solid background with its top-left corner at the middle of the line.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    const QFontMetrics m(p.font(), p.device());
    // drawText takes the baseline, so the ascent is added to bring the top of the text to the
    // middle of the line.
    p.drawText(ZoomStartX + (X - ZoomStartX) / 2, ZoomStartY + (Y - ZoomStartY) / 2 + m.ascent(),
               QString::fromStdString(text));
    p.end();
    // With the base emptied, DragStartPicture falls back to the stored plot until the next press.
    DragBase = QImage();
    Image1->update();
    PlotButtonDown = false;
    LastPlotMouseX = LastPlotMouseY = 0;
  } else if (SpeedAssign->isChecked() && PlotButtonDown) {
    int32_t k = 0;
    {
      // The inner block ends the forced tick right after the search, so the user's own setting is
      // back before the edits are read and the plot is redrawn.
      const TickedFor keepShot(KeepLastShotBox);
      k = FindNearestTravelTime(distance, time, WorkCount(), WorkSet(), true, false, false);
    }
    // Releasing on the pick that was pressed is a plain click, already handled by the press.
    // Another pick of the same shot makes the drag a range.
    if (k > 0 && k != LastMarkedPick) {
      ReadAnalysisEdits();
      PreviousMarkedPick = LastMarkedPick;
      LastMarkedPick = k;
      LastMarkedShot = WorkSet().Pick(k).Tag;
      WorkSet().Pick(k).Code = set ? TravelTime.LayerNumber : 0;
      // The press set one mark and the release the other, so this fills the picks between them.
      AssignInterpolateClick();
      ReplotTravelTimes();
    }
    PlotButtonDown = false;
  } else if (SpeedChange->isChecked() && MoveStartMarked && PlotButtonDown) {
    // Both ends are forgotten, and the next move has to mark a new range.
    MoveStartMarked = PlotButtonDown = false;
    MoveFirstPick = MoveLastPick = 0;
    ReplotTravelTimes();
  } else if (SpeedCombine->isChecked() && CombineMoveActive && PlotButtonDown) {
    CombineMoveActive = PlotButtonDown = false;
    ReplotTravelTimes();
  }
}

QImage TTravelTimeAnalysisForm::DragStartPicture() const {
  // The base is used only while it still fits the picture; after a change of size, or with no
  // base, the stored plot serves. Either way a copy is returned, so painting on it leaves the
  // source intact.
  return DragBase.size() == Image1->Picture.size() ? DragBase.copy() : Image1Work.copy();
}

void TTravelTimeAnalysisForm::ManualZoomButtonClick() { ZoomArmed = ManualZoomButton->isChecked(); }

// Gives all picks between the last two marks the current layer, or clears them in remove mode. The
// range follows the order of the list and does not check the shot number.
void TTravelTimeAnalysisForm::AssignInterpolateClick() {
  AssignClickCount = 0;
  // Both marks are needed, and deletions may have left one behind the set.
  if (PreviousMarkedPick > 0 && LastMarkedPick > 0) {
    const bool set = SetRemoveGroup->ItemIndex() == 0;
    const int32_t first = std::min(PreviousMarkedPick, LastMarkedPick);
    const int32_t last = std::min(std::max(PreviousMarkedPick, LastMarkedPick), WorkCount());
    for (int32_t i = first; i <= last; ++i) {
      TPickRecord& p = WorkSet().Pick(i);
      // With the keep box ticked only picks without a code are changed.
      if (KeepAssignedPickBox->isChecked() && p.Code != 0) continue;
      p.Code = set ? TravelTime.LayerNumber : 0;
    }
  }
  ReplotTravelTimes();
}

// Shifts the view without changing its zoom: the width is taken before the start is overwritten
// and then added to the new start. With a step of 0 the view returns to the full start.
void TTravelTimeAnalysisForm::HorScrollBar1Scroll() {
  TravelTimeViewState& v = TravelTime.View;
  const float width = v.DistanceEnd - v.DistanceStart;
  v.DistanceStart = float(HorScrollBar1->value() - HorScrollBar1->minimum()) * DistanceScrollStep + v.FullDistanceStart;
  v.DistanceEnd = v.DistanceStart + width;
  ReplotTravelTimes();
}

// Works like the horizontal bar, with the height of the view in place of its width.
void TTravelTimeAnalysisForm::VerScrollBar1Scroll() {
  TravelTimeViewState& v = TravelTime.View;
  const float height = v.TimeEnd - v.TimeStart;
  v.TimeStart = float(VerScrollBar1->value() - VerScrollBar1->minimum()) * TimeScrollStep + v.FullTimeStart;
  v.TimeEnd = v.TimeStart + height;
  ReplotTravelTimes();
}

// --- assign and combine panels ----------------------------------------------

void TTravelTimeAnalysisForm::AssignAllTheRestClick() {
  // Copied first, so the whole assignment can be undone. Only code 0 counts as free; picks of
  // other layers are left alone.
  TakeUndoCopy();
  for (int32_t i = 1; i <= PicksHeld(WorkCount(), WorkSet()); ++i)
    if (WorkSet().Pick(i).Code == 0) WorkSet().Pick(i).Code = TravelTime.LayerNumber;
  ReplotTravelTimes();
}

void TTravelTimeAnalysisForm::AssignChangeLayerNumberClick() {
  std::string text;
  if (InputQueryText("new layer number", "enter the new layer number for the actual assigned picks", text)) {
    int32_t layer = 0;
    TextToInteger(text, layer);
    // The undo copy is taken only once the question has been accepted. The current layer number
    // itself stays as it is, so the renumbered picks no longer belong to it, and a new number of 0
    // leaves them unassigned.
    TakeUndoCopy();
    for (int32_t i = 1; i <= PicksHeld(WorkCount(), WorkSet()); ++i)
      if (WorkSet().Pick(i).Code == TravelTime.LayerNumber) WorkSet().Pick(i).Code = layer;
  }
  ReplotTravelTimes();
}

namespace {

// Collects the settings by value, so a combination can alter its inputs without touching the
// window's state.
TCombineInputs CombineInputsNow(bool median) {
  TCombineInputs in;
  in.Layer = TravelTime.LayerNumber;
  in.ForwardShot = TravelTime.ForwardShotNumber;
  in.ReverseShot = TravelTime.ReverseShotNumber;
  in.Frame = TravelTimeFrame(TravelTime.View);
  in.UseCodes = TravelTime.UseCodeForDiscrimination;
  in.Median = median;
  return in;
}

}  // namespace

// In manual mode the picks already in Picks.PickList2 are combined in place; otherwise they are
// built anew from the travel times. The flag stays set until the result has been plotted.
void TTravelTimeAnalysisForm::GenerateCombinePicksClick() {
  TravelTime.GeneratingCombination = true;
  if (AutoManualCombine->ItemIndex() == 1) {
    TCombineInputs in = CombineInputsNow(MedianFitCheck->isChecked());
    CombineManualPicks(in, Picks.PickList2, Picks.PickCount2);
  } else {
    // The edits come before the inputs are gathered, as CombineInputsNow takes the layer and shot
    // numbers from the shared state.
    ReadAnalysisEdits();
    TCombineInputs in = CombineInputsNow(false);
    FindForwardReverseShotRange(WorkSet(), WorkCount(), in.Layer, TravelTime.FirstForwardShot,
                                TravelTime.LastReverseShot);
    CombineForwardReverseCurves(WorkSet(), WorkCount(), in, true, Picks.PickList2, Picks.PickCount2);
    // The shots in the inputs may differ after the combination. They are then taken over into the
    // state and shown in the edits, so that both match the curve.
    if (in.ForwardShot != TravelTime.ForwardShotNumber || in.ReverseShot != TravelTime.ReverseShotNumber) {
      TravelTime.ForwardShotNumber = in.ForwardShot;
      TravelTime.ReverseShotNumber = in.ReverseShot;
      WriteAnalysisEdits();
    }
  }
  PlotPickSet(Picks.PickList2, Picks.PickCount2, false);
  TravelTime.GeneratingCombination = false;
}

void TTravelTimeAnalysisForm::GetAllCombinePicksClick() {
  // Applies to manual mode only; in the automatic mode the click does nothing.
  if (AutoManualCombine->ItemIndex() != 1) return;
  ReadAnalysisEdits();
  TCombineInputs in = CombineInputsNow(false);
  CombineForwardReverseCurves(WorkSet(), WorkCount(), in, false, Picks.PickList2, Picks.PickCount2);
  PlotPickSet(Picks.PickList2, Picks.PickCount2, false);
}

void TTravelTimeAnalysisForm::AutoManualCombineClick() {
  ReadAnalysisEdits();
  WriteAnalysisEdits();
}

// Works in place on the combined picks, so its result is the input of a second balancing.
void TTravelTimeAnalysisForm::BalanceCombinePicksClick() {
  TravelTime.GeneratingCombination = true;
  BalanceCombinedPicks(CombineInputsNow(false), Picks.PickList2, Picks.PickCount2);
  PlotPickSet(Picks.PickList2, Picks.PickCount2, false);
  TravelTime.GeneratingCombination = false;
}

void TTravelTimeAnalysisForm::SaveCombineButtonClick() {
  // The current layer supplies the suggested name, such as layer2 for layer 2; a cancelled
  // question saves nothing.
  std::string name = "layer" + std::to_string(TravelTime.LayerNumber);
  if (!InputQueryText("save combine picks", "enter filename without extension", name)) return;
  bool error = false;
  SavePickFile(Picks.PickCount2, Picks.PickList2, error, name);
}

void TTravelTimeAnalysisForm::LoadCombineButtonClick() {
  // Static, so the next dialog opens with the filter last used and with the folder that belongs to
  // it: ASCII for the two text formats, LINEDATA for pick files.
  static int filterIndex = 1;
  FileDialogRequest request;
  request.Filter = "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|ASCII-3D-coordinates (*.*)|*.*";
  request.FilterIndex = filterIndex;
  request.InitialFolder = Dirs.ProjectDirectory + (filterIndex == 2 || filterIndex == 3 ? "/ASCII/" : "/LINEDATA/");
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (chosen.Accepted && !chosen.Files.empty()) {
    filterIndex = chosen.FilterIndex;
    std::string name = chosen.Files[0];
    bool error = false;
    LoadPickFile(Picks.PickCount2, Picks.PickList2, error, name, true, true, false, chosen.FilterIndex, false);
    PlotPickSet(Picks.PickList2, Picks.PickCount2, false);
  }
  // Compares the first pick only, and also runs after a cancelled dialog, on the picks then in the
  // list. It warns but changes neither number.
  if (Picks.PickCount2 > 0 && Picks.PickList2.Pick(1).Code != TravelTime.LayerNumber)
    ShowWarning("layernumber " + std::to_string(Picks.PickList2.Pick(1).Code) +
                " of stored combined picks not equal actual layernumber");
}

void TTravelTimeAnalysisForm::calculatetraveltimedifferences1Click() {
  std::string text = "0.001";
  if (!InputQueryText("calculate traveltime differences", "enter position-bin", text)) return;
  double bin = 0;
  TryParseReal(text, bin);
  // The differences are painted over the plot as it stands, so the widget has to be told to show
  // the changed picture.
  QPainter painter(&Image1->Picture);
  painter.setFont(ProgramFonts.TextFont.Font);
  ShowTravelTimeDifferences(WorkSet(), WorkCount(), painter, bin);
  Image1->update();
}
