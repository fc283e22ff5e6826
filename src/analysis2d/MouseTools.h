#pragma once
// Which tool a press, a move and a release on the 2D window's images serve:
// the order in which the window's state is tested, apart from the window.

enum class TMouseButton { Left, Right, Middle };
enum class TPickMode { Manual, Continuous, Difference, PhaseFollower };
// Adaptation of the velocity panel that a press serves.
enum class TAdaptationKind { None, Diffraction, Reflection, Line, TwoPointLine, InterceptTime, VSP, Core };
// Step chosen in the 2D processing dialog, as far as the mouse tells them apart.
enum class TTwoDStepKind { Other, MoveTraces, EditPoints, EditTraces };

struct TMouseToolState {
  bool Picking = false;  // the pick tool is on
  TPickMode PickMode = TPickMode::Manual;
  bool AutoPickTicked = false, AutoPickWindowExists = false;
  bool PhaseFollowerEnabled = false;
  bool UndoTicked = false;
  bool ManualZoomActive = false;
  bool MouseDragActive = false;
  bool MouseButtonDown = false;
  bool AdjustTraceGain = false;
  bool DistanceTool = false;  // "x-dist."
  bool VelocityAdaptation = false;
  TAdaptationKind Adaptation = TAdaptationKind::None;
  bool OneDDialogVisible = false;
  bool BackgroundRemovalStep = false;  // the 1D dialog's current step
  bool TwoDDialogVisible = false;
  TTwoDStepKind TwoDStep = TTwoDStepKind::Other;
  bool EditCommentMarkers = false;
  bool HistogramRangeSelect = false;
  bool MoveTraceActive = false;
  bool ExampleTraceDragActive = false;
  bool StepRectangleActive = false;
  bool ThreeComponent = false;
  // Buttons still held after a release, on the image of image number 1..4.
  bool LeftHeld = false, RightHeld = false;
  int Image = 1;
};

// The line tools draw a rubber line: the x-distance tool and the adaptations
// that take a line.
bool LineToolActive(const TMouseToolState& S);

enum class TPressAction {
  None,
  GainUp,             // right press on image 1 with "adjust trace gain"
  AutoPickSlope,      // right press while the picking area is drawn
  AutoPickToFront,    // right press with "auto pick": its window to the front
  ToggleSetChange,    // right press, continuous picking
  InterpolatePicks,   // right press, manual picking
  StopPhaseFollower,  // right press, phase follower
  RubberRectangle,    // manual zoom or picking area starts
  GainDown,           // left or middle press on image 1 with "adjust trace gain"
  LineStart,          // x-distance or adaptation line
  CoreHit,            // velocity adaptation with cores
  EditPick,           // manual, continuous or difference picking
  FollowPhase,        // phase follower starts
  OneDStep,           // the 1D step dialog takes the press
  TwoDStep,           // the 2D step dialog takes the press
  AdaptationObject,   // diffraction, reflection or line adaptation
  CommentMarker,      // comment marker edit on image 1
  HistogramRange,     // rubber start of the histogram range
};
struct TPress {
  TPressAction Action = TPressAction::None;
  bool KeepUndoCopy = false;  // the picks are copied first
  // The wiggle window and the line-choice map follow the press afterwards.
  bool FollowUp = false;
};
TPress ChoosePressAction(const TMouseToolState& S, TMouseButton Button);

enum class TMoveAction {
  None,
  AutoPickArea,
  RubberRectangle,
  RubberLine,
  ContinuousPick,
  TraceMove,
  ExampleTrace,
  Hodogram,
  LiveAdaptation,
};
// Throttled: whether this move is a PlotDelay-th one.
TMoveAction ChooseMoveAction(const TMouseToolState& S, bool ThrottledMove);

enum class TReleaseAction {
  None,
  ZoomOrArea,
  LineEnd,
  EndContinuousPick,
  StepRectangle,
  BackgroundWindow,
  TraceMoveEnd,
  HistogramRange,
};
TReleaseAction ChooseReleaseAction(const TMouseToolState& S);
