/*
 * Feeds hand-built TMouseToolState values to the functions that decide what a press, a move and a
 * release do, and compares each decision with the expected action. No window or mouse event takes
 * part: the state, plus the button for a press or the counted-move flag for a move, is the whole
 * input. Several rows switch on two or more tools at once, and these fix which tool wins. The move
 * and release rows set by hand the drag flags that a running gesture would have.
 */
#include "analysis2d/MouseTools.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using B = TMouseButton;
using P = TPressAction;

// Returns a whole state with defaults in every other field. A row that assigns it to s must set
// its further flags afterwards, since the assignment overwrites anything set before.
TMouseToolState Picking(TPickMode mode) {
  TMouseToolState s;
  s.Picking = true;
  s.PickMode = mode;
  return s;
}

// The order of the rows carries no meaning, as each starts from its own default state. What the
// table pins down is the order inside ChoosePressAction, mainly through rows where more than one
// tool could claim the same button.
TEST(MouseTools, PressServesTheFirstToolThatApplies) {
  struct Case {
    const char* name;
    std::function<void(TMouseToolState&)> state;
    B button;
    P action;
  } cases[] = {
      {"nothing on", [](TMouseToolState&) {}, B::Left, P::None},
      {"manual pick", [](TMouseToolState& s) { s = Picking(TPickMode::Manual); }, B::Left, P::EditPick},
      {"difference pick, right button", [](TMouseToolState& s) { s = Picking(TPickMode::Difference); }, B::Right,
       P::EditPick},
      {"manual pick, right: interpolate", [](TMouseToolState& s) { s = Picking(TPickMode::Manual); }, B::Right,
       P::InterpolatePicks},
      {"continuous, right: set/change", [](TMouseToolState& s) { s = Picking(TPickMode::Continuous); }, B::Right,
       P::ToggleSetChange},
      {"phase follower starts", [](TMouseToolState& s) { s = Picking(TPickMode::PhaseFollower); }, B::Left,
       P::FollowPhase},
      {"phase follower, right: stop", [](TMouseToolState& s) { s = Picking(TPickMode::PhaseFollower); }, B::Right,
       P::StopPhaseFollower},
      {"manual zoom wins over picking",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         // With the left button zoom beats picking, which alone would give EditPick. The same two
         // flags with the right button come out the other way in the interpolation row below.
         s.ManualZoomActive = true;
       },
       B::Left, P::RubberRectangle},
      {"manual zoom with the right button", [](TMouseToolState& s) { s.ManualZoomActive = true; }, B::Right,
       P::RubberRectangle},
      {"manual zoom, right button, manual picking: interpolation first",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         // Only manual picking puts the right button ahead of zoom here: with ManualZoomActive
         // alone, as in the row above, the right button draws the rectangle too.
         s.ManualZoomActive = true;
       },
       B::Right, P::InterpolatePicks},
      {"auto pick area, right while drawing: slope",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         // The running drag selects the slope. The auto pick flags also keep the right button from
         // InterpolatePicks, which manual picking alone would give.
         s.AutoPickTicked = s.AutoPickWindowExists = s.MouseDragActive = true;
       },
       B::Right, P::AutoPickSlope},
      {"auto pick, right: window to the front",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Continuous);
         // No drag is running, so the right button raises the window instead of setting a slope.
         // It also comes before ToggleSetChange, the right-button action of continuous picking
         // alone.
         s.AutoPickTicked = s.AutoPickWindowExists = true;
       },
       B::Right, P::AutoPickToFront},
      {"auto pick area starts",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         // The window does not exist yet and no drag is on, so the left press opens the area
         // rectangle instead of editing a pick.
         s.AutoPickTicked = true;
       },
       B::Left, P::RubberRectangle},
      {"gain up on image 1", [](TMouseToolState& s) { s.AdjustTraceGain = true; }, B::Right, P::GainUp},
      {"gain down on image 1", [](TMouseToolState& s) { s.AdjustTraceGain = true; }, B::Middle, P::GainDown},
      {"gain up even while picking",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         // The right button alone would interpolate under manual picking; the gain tool is asked
         // first.
         s.AdjustTraceGain = true;
       },
       B::Right, P::GainUp},
      {"no gain on image 2, picking there",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         s.AdjustTraceGain = true;
         // The gain flag stays set, but on image 2 it does not hold the left press back from
         // picking.
         s.Image = 2;
       },
       B::Left, P::EditPick},
      {"x-distance line", [](TMouseToolState& s) { s.DistanceTool = true; }, B::Left, P::LineStart},
      {"intercept-time line",
       [](TMouseToolState& s) {
         s.VelocityAdaptation = true;
         // The adaptation kind decides what a press means: InterceptTime starts a line just as the
         // distance tool does, Core gives a hit, and Diffraction further down gives
         // AdaptationObject.
         s.Adaptation = TAdaptationKind::InterceptTime;
       },
       B::Left, P::LineStart},
      {"core hit",
       [](TMouseToolState& s) {
         s.VelocityAdaptation = true;
         s.Adaptation = TAdaptationKind::Core;
       },
       B::Left, P::CoreHit},
      {"picking gives way to a visible 1D dialog",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         // Manual picking alone would answer the left button with EditPick. A visible 1D or 2D
         // dialog takes the press first, as this row and the next show.
         s.OneDDialogVisible = true;
       },
       B::Left, P::OneDStep},
      {"picking gives way to a visible 2D dialog",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         s.TwoDDialogVisible = true;
       },
       B::Left, P::TwoDStep},
      {"diffraction adaptation",
       [](TMouseToolState& s) {
         s.VelocityAdaptation = true;
         s.Adaptation = TAdaptationKind::Diffraction;
       },
       B::Left, P::AdaptationObject},
      {"comment markers on image 1", [](TMouseToolState& s) { s.EditCommentMarkers = true; }, B::Left,
       P::CommentMarker},
      {"comment markers not on image 2",
       [](TMouseToolState& s) {
         s.EditCommentMarkers = true;
         // The same flag gives CommentMarker on the default image. On image 2 no other tool is on
         // to take over, so the result is None.
         s.Image = 2;
       },
       B::Left, P::None},
      {"histogram range", [](TMouseToolState& s) { s.HistogramRangeSelect = true; }, B::Left, P::HistogramRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMouseToolState s;
    c.state(s);
    // Compared as int so that a mismatch prints plain numbers; the scoped trace adds the row's
    // name. EXPECT lets the remaining rows run after a failure.
    EXPECT_EQ(int(ChoosePressAction(s, c.button).Action), int(c.action));
  }
}

// The chosen press carries two flags besides its action. KeepUndoCopy needs UndoTicked and Picking
// together and does not depend on the button, while FollowUp differs between left and right under
// the very same state.
TEST(MouseTools, UndoCopyAndFollowUpOfAPress) {
  TMouseToolState s = Picking(TPickMode::Manual);
  s.UndoTicked = true;
  EXPECT_TRUE(ChoosePressAction(s, B::Left).KeepUndoCopy);
  EXPECT_TRUE(ChoosePressAction(s, B::Right).KeepUndoCopy) << "taken before any tool";
  EXPECT_TRUE(ChoosePressAction(s, B::Left).FollowUp);
  EXPECT_FALSE(ChoosePressAction(s, B::Right).FollowUp) << "the right-button shortcuts end the press";
  // UndoTicked is still set, so the missing copy can only come from Picking being off.
  s.Picking = false;
  EXPECT_FALSE(ChoosePressAction(s, B::Left).KeepUndoCopy) << "only while picking";
  TMouseToolState gain;
  gain.AdjustTraceGain = true;
  EXPECT_FALSE(ChoosePressAction(gain, B::Left).FollowUp);
}

// Move and release are chosen separately from the same state, so each row states both answers.
// Neither function is told a button; what is held has to be read from the state.
TEST(MouseTools, MoveAndReleaseFollowThePress) {
  using M = TMoveAction;
  using R = TReleaseAction;
  struct Case {
    const char* name;
    std::function<void(TMouseToolState&)> state;
    // True stands for a counted move. Only ChooseMoveAction receives it, so the two continuous
    // picking rows differ in their move but share EndContinuousPick on release.
    bool throttled;
    M move;
    R release;
  } cases[] = {
      {"idle", [](TMouseToolState&) {}, true, M::None, R::None},
      {"zoom rectangle",
       [](TMouseToolState& s) { s.ManualZoomActive = s.MouseDragActive = true; }, true, M::RubberRectangle,
       R::ZoomOrArea},
      {"zoom armed, no drag yet", [](TMouseToolState& s) { s.ManualZoomActive = true; }, true, M::None, R::None},
      {"zoom with a button still held",
       [](TMouseToolState& s) {
         s.ManualZoomActive = s.MouseDragActive = true;
         // A right button still held suppresses the release action only. The rectangle keeps
         // following the mouse, and without this flag the same state would end in ZoomOrArea.
         s.RightHeld = true;
       },
       true, M::RubberRectangle, R::None},
      {"picking area",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Manual);
         // The area has its own move action but shares ZoomOrArea with the zoom rectangle on
         // release.
         s.AutoPickTicked = s.MouseDragActive = true;
       },
       true, M::AutoPickArea, R::ZoomOrArea},
      {"continuous picking on a counted move",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Continuous);
         // Continuous picking depends on MouseButtonDown; MouseDragActive stays off in both of its
         // rows.
         s.MouseButtonDown = true;
       },
       true, M::ContinuousPick, R::EndContinuousPick},
      {"continuous picking between counted moves",
       [](TMouseToolState& s) {
         s = Picking(TPickMode::Continuous);
         s.MouseButtonDown = true;
       },
       false, M::None, R::EndContinuousPick},
      {"x-distance line",
       [](TMouseToolState& s) { s.DistanceTool = s.MouseDragActive = true; }, true, M::RubberLine, R::LineEnd},
      {"2D step rectangle",
       [](TMouseToolState& s) { s.TwoDDialogVisible = s.MouseDragActive = s.StepRectangleActive = true; }, true,
       M::RubberRectangle, R::StepRectangle},
      {"trace move",
       [](TMouseToolState& s) {
         s.TwoDDialogVisible = s.MouseDragActive = s.MoveTraceActive = true;
         // A drag under the 2D dialog can be a step rectangle or a trace move. The row above sets
         // StepRectangleActive, this one MoveTraceActive with the matching step kind, and both
         // move and release follow that choice.
         s.TwoDStep = TTwoDStepKind::MoveTraces;
       },
       true, M::TraceMove, R::TraceMoveEnd},
      {"background window",
       [](TMouseToolState& s) { s.OneDDialogVisible = s.BackgroundRemovalStep = s.MouseDragActive = true; }, true,
       M::RubberRectangle, R::BackgroundWindow},
      {"example trace",
       [](TMouseToolState& s) { s.OneDDialogVisible = s.ExampleTraceDragActive = true; }, true, M::ExampleTrace,
       R::None},
      {"histogram range",
       [](TMouseToolState& s) { s.HistogramRangeSelect = s.MouseDragActive = true; }, true, M::RubberRectangle,
       R::HistogramRange},
      {"live adaptation wins over the hodogram",
       [](TMouseToolState& s) {
         // This state and that of the next row are identical; only the counted-move flag differs.
         // A counted move updates the adaptation, one in between falls through to the hodogram. No
         // drag flag is set, so a release finds nothing to end.
         s.VelocityAdaptation = s.ThreeComponent = true;
         s.Adaptation = TAdaptationKind::Reflection;
       },
       true, M::LiveAdaptation, R::None},
      {"hodogram between counted moves",
       [](TMouseToolState& s) {
         s.VelocityAdaptation = s.ThreeComponent = true;
         s.Adaptation = TAdaptationKind::Reflection;
       },
       false, M::Hodogram, R::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMouseToolState s;
    c.state(s);
    EXPECT_EQ(int(ChooseMoveAction(s, c.throttled)), int(c.move));
    EXPECT_EQ(int(ChooseReleaseAction(s)), int(c.release));
  }
}

}  // namespace
