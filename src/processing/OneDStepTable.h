#pragma once
// The 71 steps of the 1D processing step dialog in one table: the group each
// step belongs to, the parameter rows it uses with their labels and hints,
// its defaults, the spin-button widths of its rows, the images it shows and
// the option controls it takes integer parameters from. The dialog's step
// buttons, its option boxes and its preview read what they need here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The five step groups, in the order of their flags and menu items.
enum class TOneDGroup { Filter1D = 1, Declipping, ComplexTrace, Filter2D, Migration };

// Label or hint text of a parameter row. Placeholders: {T} TimeDimension,
// {F} FrequencyUnit, {D} DistanceDimension, {V} VelocityUnit and {C}
// " or click in the original spectrum".
struct TRowText {
  bool Set = false;  // false: the row keeps the label and hint it had
  std::string Label, Hint;
};

// A value a step proposes for one of its real parameters.
enum class TDefault {
  None,
  Constant,
  FirstTime,         // StartTime
  LastTime,          // time of the last sample
  FirstPosition,     // ProfileStart
  LastPosition,      // position of the last trace
  TimeRangeEnd,      // StartTime + TimeRange
  TimeIncrement,
  SampleCount,       // NumberOfSamples
  DewowWindow,       // 1000 / NominalFrequency, only when NominalFrequency > 0
  NominalFrequency,
  MediumVelocity,
  Nyquist,           // 1000 * 0.5 / TimeIncrement, only when TimeIncrement > 0
  WaveletDuration,   // ExternalTraceLength[1] * TimeIncrement
  MaxAbsOfFile,      // largest |sample| of the primary data file
};
struct TDefaultValue {
  TDefault Kind = TDefault::None;
  float Constant = 0;
};

// How a spin button changes its row's value.
enum class TSpin { None, Unit, Ratio, Double };

// What a step shows or hides of the preview images.
enum class TImageChange { Leave, Show, Hide };

// The option controls and parameter rules particular to a step; the dialog
// handles each kind with its controls.
enum class TStepOption {
  None, Bandpass, Crosscorrelation, Resampling, DeconvolutionShaping, Shaping, SpectrumSpikes, TraceSpectrum,
  PhaseSpectrum, MovingSpectrum, RandomNoise, SubtractingAverage, BackgroundRemoval, DilationErosion,
  KirchhoffMigration, Migration3D, LineSpecification, FDMigration, Kirchhoff2DVelocity, TimeDepthConversion,
  FKMigration3D, Semblance, Semblance3D, Kirchhoff3DVelocity, TopographyMigration, PrestackMigration
};

struct TOneDStep {
  std::string Name;  // the button's caption, the step name
  TOneDGroup Group = TOneDGroup::Filter1D;
  std::string ButtonHint;
  std::array<bool, 5> Used{};              // [1..4]
  std::array<TRowText, 5> Rows{};          // [1..4]
  std::array<TDefaultValue, 5> Defaults{};  // [1..4], a user's choice only
  std::array<TDefaultValue, 5> Always{};    // [1..4], also when a stored step is shown
  std::array<TSpin, 5> Spin{};             // [1..4]
  TImageChange Filtered = TImageChange::Leave;          // Image2 and Label2
  TImageChange FilteredSpectrum = TImageChange::Leave;  // Image4 and Label4
  TImageChange Reference = TImageChange::Leave;         // Image5 and FilterTraceLabel
  bool HideReferenceLabelOnly = false;                  // FilterTraceLabel alone
  bool StoredVariant = true;  // false: its rows are always declared as a user's choice
  int ExternalTraces = 0;     // ExternalTrace elements allocated and cleared first (0, 1 or 6)
  bool DistanceRange = false;   // shows the distance range box
  bool FrequencyClick = false;  // a click in the original spectrum enters a frequency
  TStepOption Option = TStepOption::None;
};

// All 71 steps, group by group in the order of their buttons.
const std::vector<TOneDStep>& OneDSteps();
// The step of that name; nullptr for a name the dialog does not offer.
const TOneDStep* FindOneDStep(const std::string& Name);
// The steps of one group, in button order.
std::vector<const TOneDStep*> OneDGroupSteps(TOneDGroup Group);

// Caption and help context the dialog shows for a group.
struct TOneDGroupFace {
  std::string BoxName, BoxCaption, Caption;
  int32_t HelpContext = 0;
};
TOneDGroupFace OneDGroupFace(TOneDGroup Group);

// Placeholders of a label or hint replaced by the current units.
std::string ExpandStepText(const std::string& Text);

// The value a default proposes, from the current profile; false when it
// proposes nothing (a NominalFrequency or TimeIncrement of 0 or less).
bool DefaultValueOf(const TDefaultValue& Default, float& Value);

// RadioGroup1 as a step shows it: its items, caption and height, and which
// integer parameter its choice writes.
struct TRadioGroup1Face {
  std::vector<std::string> Items;
  std::string Caption;
  int32_t Height = 43;
  int32_t Parameter = 0;    // CurStepParamN the choice writes (0: none)
  bool ClearsParam1 = false;  // CurStepParam1 := 0 as well
};
// False for the steps that hide RadioGroup1.
bool RadioGroup1FaceOf(const std::string& StepName, TRadioGroup1Face& Face);
