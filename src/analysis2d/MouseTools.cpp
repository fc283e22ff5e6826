/*
 * Decides which tool gets a mouse press, move or release, judged from a snapshot of the window's
 * state. The three choosers change nothing: each tests the state in a fixed order and the first
 * match wins, so moving a test changes which tool has priority when several are on. A press also
 * reports whether the picks are copied first and whether the follow-up runs. All three ask
 * LineToolActive, so that a line begun by a press is also drawn and ended as one.
 */
#include "analysis2d/MouseTools.h"

namespace {

// Holds none of the kinds LineToolActive lists, yet both can be true while DistanceTool is on; the
// line tool then goes first.
bool ShapeAdaptation(const TMouseToolState& S) {
  return S.VelocityAdaptation && (S.Adaptation == TAdaptationKind::Diffraction ||
                                  S.Adaptation == TAdaptationKind::Reflection ||
                                  S.Adaptation == TAdaptationKind::Line);
}

}  // namespace

bool LineToolActive(const TMouseToolState& S) {
  return S.DistanceTool || (S.VelocityAdaptation && (S.Adaptation == TAdaptationKind::TwoPointLine ||
                                                     S.Adaptation == TAdaptationKind::InterceptTime ||
                                                     S.Adaptation == TAdaptationKind::VSP));
}

TPress ChoosePressAction(const TMouseToolState& S, TMouseButton Button) {
  TPress p;
  // Set ahead of the returns, so that each result carries it, even a gain change.
  p.KeepUndoCopy = S.Picking && S.UndoTicked;
  const bool right = Button == TMouseButton::Right;
  if (right && S.Image == 1 && S.AdjustTraceGain) {
    p.Action = TPressAction::GainUp;
    return p;
  }
  if (right && S.Picking && S.AutoPickTicked && S.AutoPickWindowExists) {
    p.Action = S.MouseDragActive ? TPressAction::AutoPickSlope : TPressAction::AutoPickToFront;
    return p;
  }
  if (right && S.Picking && S.PickMode == TPickMode::Continuous) {
    p.Action = TPressAction::ToggleSetChange;
    return p;
  }
  if (right && S.Picking && S.PickMode == TPickMode::Manual) {
    p.Action = TPressAction::InterpolatePicks;
    return p;
  }
  if (right && S.Picking && S.PickMode == TPickMode::PhaseFollower) {
    p.Action = TPressAction::StopPhaseFollower;
    return p;
  }
  // Left and middle presses share this chain with right presses that no case above took, such as
  // one in Difference mode.
  p.FollowUp = true;
  if (S.ManualZoomActive || S.AutoPickTicked) {
    p.Action = TPressAction::RubberRectangle;
  } else if (S.AdjustTraceGain && S.Image == 1) {
    p.Action = TPressAction::GainDown;
    p.FollowUp = false;
  } else if (LineToolActive(S)) {
    p.Action = TPressAction::LineStart;
  } else if (S.VelocityAdaptation && S.Adaptation == TAdaptationKind::Core) {
    p.Action = TPressAction::CoreHit;
  } else if (S.Picking && !S.OneDDialogVisible && !S.TwoDDialogVisible && !S.EditCommentMarkers) {
    // A visible dialog or marker editing keeps the press from the pick tool. On image 2 with
    // EditCommentMarkers on, neither picks nor markers react.
    p.Action = S.PickMode == TPickMode::PhaseFollower ? TPressAction::FollowPhase : TPressAction::EditPick;
  } else if (S.OneDDialogVisible) {
    p.Action = TPressAction::OneDStep;
  } else if (S.TwoDDialogVisible) {
    p.Action = TPressAction::TwoDStep;
  } else if (ShapeAdaptation(S)) {
    p.Action = TPressAction::AdaptationObject;
  } else if (S.EditCommentMarkers && S.Image == 1) {
    p.Action = TPressAction::CommentMarker;
  } else if (S.HistogramRangeSelect) {
    p.Action = TPressAction::HistogramRange;
  } else {
    p.FollowUp = false;
  }
  return p;
}

TMoveAction ChooseMoveAction(const TMouseToolState& S, bool ThrottledMove) {
  if (S.AutoPickTicked && S.MouseDragActive && !S.ManualZoomActive) return TMoveAction::AutoPickArea;
  // MoveTraces is left out so that its drag can reach the TraceMove test below.
  const bool rectangle = S.ManualZoomActive || (S.TwoDDialogVisible && S.TwoDStep != TTwoDStepKind::MoveTraces) ||
                         (S.OneDDialogVisible && S.BackgroundRemovalStep) || S.HistogramRangeSelect;
  if (S.MouseDragActive && rectangle) return TMoveAction::RubberRectangle;
  if (S.MouseDragActive && LineToolActive(S)) return TMoveAction::RubberLine;
  // A move that is not throttled ends here with None instead of falling through, so the hodogram
  // cannot take moves in the middle of a pick stroke.
  if (S.Picking && S.PickMode == TPickMode::Continuous && S.MouseButtonDown)
    return ThrottledMove ? TMoveAction::ContinuousPick : TMoveAction::None;
  if (S.MoveTraceActive && S.MouseDragActive && S.TwoDDialogVisible && S.TwoDStep == TTwoDStepKind::MoveTraces)
    return TMoveAction::TraceMove;
  if (S.ExampleTraceDragActive && S.OneDDialogVisible) return TMoveAction::ExampleTrace;
  // Needs no pressed button. A move that is not throttled goes on to the hodogram test.
  const bool live = ShapeAdaptation(S) && !LineToolActive(S) && ThrottledMove;
  if (live) return TMoveAction::LiveAdaptation;
  if (S.ThreeComponent) return TMoveAction::Hodogram;
  return TMoveAction::None;
}

TReleaseAction ChooseReleaseAction(const TMouseToolState& S) {
  // While the left or right button is still held the rectangle is not finished, and the release
  // goes on to the tests below.
  if ((S.ManualZoomActive || S.AutoPickTicked) && S.MouseDragActive && !S.LeftHeld && !S.RightHeld)
    return TReleaseAction::ZoomOrArea;
  if (S.MouseDragActive && LineToolActive(S)) return TReleaseAction::LineEnd;
  if (S.Picking && S.MouseButtonDown) return TReleaseAction::EndContinuousPick;
  if (S.TwoDDialogVisible && S.MouseDragActive && S.StepRectangleActive) return TReleaseAction::StepRectangle;
  if (S.OneDDialogVisible && S.MouseDragActive && S.BackgroundRemovalStep) return TReleaseAction::BackgroundWindow;
  if (S.MoveTraceActive && S.MouseDragActive) return TReleaseAction::TraceMoveEnd;
  if (S.HistogramRangeSelect) return TReleaseAction::HistogramRange;
  return TReleaseAction::None;
}
