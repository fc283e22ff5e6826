#pragma once
// The 2D processing step dialog (caption "trace interpolation"): the steps
// that work on whole profiles or on points chosen in the profile, in five
// groups. A step button writes the step and its parameters into the current
// processing step; the edit-value grid takes traces, curves and zones from
// typing, profile clicks, files and marker detection; Start hands the step to
// the edit executor. The class is defined over three files: the frame and
// Start (TraceInterpolationWindow.cpp), the step and option handlers
// (TraceInterpolationSteps.cpp), and the grid, marker panel, f-k zones and
// preview (TraceInterpolationGrid.cpp).
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "processing/FilterStepExecutor.h"
#include "processing/OneDProcessingControls.h"
#include "processing/TraceDialogLogic.h"
#include "processing/TraceStepTable.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

// Who runs a step handler: the user's click on the step button, one of the
// step's option controls, or the sequence processing dialog presenting a
// stored step already copied into the current step.
enum class TTraceSender { User, Option, SequenceProcessing };

// Who activates the dialog: itself, the 2D window after a left click in the
// profile (a point to add or remove), its image after a right click.
enum class TActivationSender { Self, DataAnalysis, ProfileImage };

class TTraceInterpolationProcessing : public QWidget {
 public:
  explicit TTraceInterpolationProcessing(QWidget* Parent = nullptr);
  ~TTraceInterpolationProcessing() override;

  // ---- controls ----
  std::array<QGroupBox*, 6> StepGroupBox{};  // [1..5] by TDialogStepGroup
  std::map<std::string, QRadioButton*> StepButton;
  QRadioButton* Button(const std::string& StepName) const;

  QGroupBox* GroupBox1;
  std::array<QLabel*, 5> FilterLabel{};
  std::array<QLineEdit*, 5> FilterEdit{};
  std::array<TSpinButton*, 5> SpinButton{};
  QSpinBox* FilterChangePercent;
  QCheckBox *ApplyFilterParameterChange, *ApplyOnOriginalData;

  QGroupBox* EditTraceGroupBox;
  QTableWidget* StringGrid1;
  QPushButton *LoadEditValues, *SaveEditValues, *ActualizeProfile;
  QRadioButton *RemoveMarker, *InsertMarker, *ChangeMarker;
  QGroupBox* EditTracesButtonBox;
  QRadioButton *EditTracesButton, *EditTraceRangesButton;
  QCheckBox *MarkerInterpolViewOnly, *MarkerInterpolIgnoreTraceNumbers;
  QWidget* SkipTracesPanel;
  QPushButton *ReadMarker, *CalcMarkerInc, *BatchSaveMarkerFile;
  QLabel *SkipTracesLabel, *MarkerExtremaLabel, *MarkerDiffScaleLabel;
  QSpinBox *SkipTracesSpinEdit, *MarkerExtremaNr, *MarkerDiffScale;
  QCheckBox *CommentMarker, *FirstTraceMarker, *LastTraceMarker, *FixEndCoordinate, *KeepAllDistanceMarkers;
  QCheckBox* UpdateActualPicks;
  QPushButton *InterpolateGroups, *GetZeroTracesButton, *GetFactorsFor3DFile, *LoadPickData, *ApplyOnAllShots;
  QCheckBox *UseLineParts, *ShiftProfileStartCoordinate, *KeepMarkers;
  TPreviewImage *Image1, *Image2, *Image3, *Image4;
  QSpinBox* TraceNumberSpinEdit;
  QLabel* TraceNumberLabel;  // "trace number:"
  QListWidget* ShowCoordinates;
  TUpDown* UpDown3;

  QGroupBox* TraceGroupBox;
  TPreviewImage *Image5, *Image6, *Image7, *Image8, *Image9;
  QLabel* ReferenceTraceLabel;
  QSpinBox* TraceNumberSpinEdit1;
  QLabel* TraceNumberLabel1;  // "nr."
  QListWidget* ShowCoordinates1;
  TUpDown *UpDown1, *UpDown2, *UpDown4, *UpDown5;
  QToolButton* SaveReferenceTrace;

  QWidget* ControlPanel;
  QSpinBox* ProcessingLabelSpinEdit;
  QPushButton *Start, *Exit;
  QCheckBox *SequenceProcessingCheck, *CloseAfterProcessing;
  QListWidget* ProcLabelsMemo;

  QGroupBox* FKFilterBox1;
  QPushButton *GenerateSpectrum, *FKStopButton;
  QGroupBox* FKSpectrumGroupBox1;
  TOptionRadioGroup *FKSpectrumInput, *FKSpectrumFilterRange, *FKSpectrumTaper;
  QLineEdit *FKSpectrumTaperFEdit, *FkSpectrumTaperkEdit;
  QPushButton* ResetFKPolygon;
  QWidget* FKFilterPanel1;  // filter range, taper and widths of the zone

  // Option boxes of single steps.
  TOptionRadioGroup *TraceIncrResamplingRadioGroup, *ResortTraceHeaderBox, *RadioGroup2;
  QGroupBox* MakeEquidistTracesGroupBox;
  QCheckBox *MakeEquidistTracesNoInterpolation, *MakeEquidistTracesUseTraceDelays;
  QGroupBox* CorridorStackGroupBox;
  TOptionRadioGroup* CorridorStackRadioGroup;
  QCheckBox *CorridorStackMuteAbove, *CorridorStackUseSameFilenameForVelocityFile, *CorridorStackUpgoingFilter;
  QSpinBox* CorridorStackDuplicatedTraces;
  QGroupBox* SecondLineGroupBox;
  QLabel* SecondFileNameLabel;
  QPushButton* LoadSecondLine;
  QGroupBox* EditSecondProfileButtonBox;
  QRadioButton *EditTraceButton, *AttachSecondProfile, *TrueDistanceSecondLine;
  TOptionRadioGroup *CMPCombineButtonBox, *MixProfileGroupBox, *MergeProfileGroupBox, *MergeTimeDirGroupBox;
  QCheckBox *AGCNormalize, *FixWindowValue;
  QGroupBox* NormalizeProfilesGroupBox;
  TOptionRadioGroup* NormalizeProfilesRadioGroupBox;
  QCheckBox* NormalizeProfilesAllTraces;
  QSpinBox *NormalizeStartTrace, *NormalizeEndTrace;
  QLabel *NormalizeStartLabel, *NormalizeEndLabel;
  QGroupBox* TimeDecoGroupBox;
  QSpinBox* TimeDecoNoiseEdit;
  QCheckBox *TimeDecoZeroPhase, *TimeDecoLimit;
  TOptionRadioGroup *TimeDecoWindowGroup, *DivergenceCompensationRadioGroup;
  QGroupBox* RemoveStripesGroupBox;
  TOptionRadioGroup *RemoveStripesPattern, *RemoveStripesDirection;
  QSpinBox *RemoveStripesFirstSample, *RemoveStripesLastSample;
  QGroupBox* DistanceRangeGroupBox;
  QSpinBox *DistanceRangeFirstTrace, *DistanceRangeLastTrace;
  QCheckBox* DistanceRangeComplete;
  QGroupBox* CorrectionGroupBox;
  QRadioButton *MoveToNegativeTimes, *MoveToNegativeTimesShift, *MoveToPositiveTimes;
  QCheckBox *StaticCorrectionUseAutomaticName, *UpdateTraceDelays;
  QGroupBox* MutingGroupBox;
  QRadioButton *MuteAbove, *MuteBelow;
  TOptionRadioGroup* MoveStartTimeGroupBox;
  QGroupBox* CorrectMaxPhaseGroupBox;
  TOptionRadioGroup *PolarityRadioGroup, *TimeCorrectRadioGroup, *MeanCorrectRadioGroup;
  QCheckBox* ZeroCrossingCheckBox;
  TOptionRadioGroup *CorrectPickPhaseRadioGroup, *SurgicalMuteGroupBox;
  QCheckBox* SuppressMultiplePrimaryPhase;
  QGroupBox* Correct3DFileBox;
  TOptionRadioGroup *RadioGroup1, *RadioGroup3, *RadioGroup4, *Correct3DFileGroupBox1;
  QCheckBox *Correct3DFileProjectXAxis, *Correct3DFileMakeEquidistant, *Correct3DFilePureProjection,
      *Correct3DManualReference;
  QGroupBox* FKAntennaCharactBox;
  TOptionRadioGroup* FKAntennaCharactGroupBox;
  QCheckBox* FKAntennaCheckBox1;
  QGroupBox* ProjectionFilter3DBox;
  QSpinBox* ProjectionFilter3DCellSize;
  TOptionRadioGroup* ProjectionFilter3DGroupBox;
  QGroupBox* TimeSliceFilter;
  QCheckBox* TimeSliceCheckBox;
  TOptionRadioGroup* SpeckleRadioGroup;
  QCheckBox* DispersionCurveSlowness;

  // The grid's cells as the logic works on them; StringGrid1 shows them.
  TEditGrid Grid;
  // Zone mode: the filter buttons with the highlight colour.
  std::map<std::string, bool> Highlighted;
  // The gain-curve view of "manual gain (y)".
  std::unique_ptr<QWidget> GainCurveView;
  TPreviewImage* GainCurveImage = nullptr;
  TPreviewImage *GainTraceBefore = nullptr, *GainTraceAfter = nullptr;
  int HelpContext = 0;

  // ---- frame and Start (TraceInterpolationWindow.cpp) ----
  void FormCreate();
  void FormShow();
  void FormActivate(TActivationSender Sender = TActivationSender::Self);
  void FormClose();
  // A Processing menu command: the caption, shown and activated.
  void OpenWithCaption(const std::string& Caption);
  void ExitClick();
  void StartClick();
  bool ParameterRowsHoldNumbers();
  // Image1 .. Image4, where the runs show the traces in work.
  TStepImages RunImages() const;
  // "VSP corridor stack": the 1D velocity file of the input's own name, or
  // the one the user chooses; empty when the choice is cancelled.
  std::string ChooseCorridorStackVelocityFile() const;
  void SequenceProcessingCheckClick();
  void ResetAllFilterChecked();
  void SetFilterEditsUsed(const std::array<bool, 5>& Use, bool Clear);
  void SetFilterEditsEnabled(const std::array<bool, 5>& Use);
  void ShowStepValues();
  void UpdateStepPrompts();
  // The 2D window's working line for the grid as it is shown.
  void UpdateWorkingInfo();
  void SetMarkerControls(bool Enabled, bool GridVisible, bool SingleTracesOnly);
  void ArrangeStepGroup();
  void UpdateNormalizeRangeControls();
  // The trace edits of the two "all traces" boxes take input exactly while
  // their box is unticked, whatever changed the box.
  void FollowAllTracesBoxes();
  void ProcessingLabelSpinEditChange();
  void ProcessingLabelSpinEditEnter();
  void ProcessingLabelSpinEditExit();
  void Filter1EditEnter(int Row);
  void Filter1EditChange(int Row);
  void SpinButton1UpClick(int Row);
  void SpinButton1DownClick(int Row);
  // The option controls Start takes into the current step (also what a flow
  // editor reads when it adds the current step).
  void ReadStartOptions();
  const TTraceStep* SelectedStep() const;
  std::string SelectedName() const;
  bool IsSelected(const char* StepName) const;

  // ---- step and option handlers (TraceInterpolationSteps.cpp) ----
  void StepClick(const TTraceStep& Step, TTraceSender Sender);
  // The sequence dialog's way in: StepName's button checked and the step
  // shown with the values already copied into the current step.
  void PresentStoredStep(const std::string& StepName);
  void FKSpectrumInputClick();
  void DistanceRangeCompleteClick();
  void NormalizeProfilesAllTracesClick();
  void RemoveStripesClickOptions();
  // The stripe sample range into CurStepParam1 and CurStepParam2.
  void RemoveStripesFirstSampleChange();
  void LoadSecondLineClick();

  // ---- grid, markers, zones, preview (TraceInterpolationGrid.cpp) ----
  void ResetEditGridFor(bool EmptyTable);
  void ShowGrid();          // Grid into StringGrid1
  void TakeGrid();          // StringGrid1 into Grid
  void SetEditToStringGrid();
  void GridToEditValues(bool FromActualize = false);
  void ShowCumulativeMarkerDistances();
  void StringGrid1MouseDown(int Column, int Row);
  void StringGrid1KeyUp(int Key);
  void SaveEditValuesClick();
  void LoadEditValuesClick();
  void ReadMarkerClick();
  void CalcMarkerIncClick();
  void BatchSaveMarkerFileClick();
  void InsertMarkerClick();
  void InterpolateGroupsClick();
  void GetZeroTracesButtonClick();
  void GetFactorsFor3DFileClick();
  void LoadPickDataClick();
  void ApplyOnAllShotsClick();
  void GenerateSpectrumClick(TTraceSender Sender = TTraceSender::User);
  void ResetFKPolygonClick();
  void FKSpectrumTaperFEditChange();
  void FkSpectrumTaperkEditChange();
  void PlotEditExampleTrace(bool& Error);
  void PlotGainCurveDb(bool WithAxes);
  void ShowGainCurveView(bool Show);
  void TraceNumberSpinEditChange(QSpinBox* Edit);
  void UpDown1Click();
  void UpDown2Click();
  void UpDown3Click();
  void UpDown4Click();
  void UpDown5Click();
  void Image1MouseMove(int Slot, bool Preview, int X, int Y);
  void SaveReferenceTraceClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QWidget* BuildStepGroups();
  QWidget* BuildParameterBox();
  QWidget* BuildEditGroup();
  QWidget* BuildPreviewGroup();
  QWidget* BuildControlPanel();
  QWidget* BuildOptionBoxes();
  void ConnectHandlers();
  void ConnectOptionHandlers();
  void HideOptionBoxes();
  void SetRowEnabled(int Row, bool Enabled);
  void SetStepTexts(const TTraceStep& Step);
  void ApplyStepOptions(const TTraceStep& Step, TTraceSender Sender);
  // PolarityClick: the polarity group drives it (the onset's frequency is
  // proposed as on a step click).
  void ApplyMaxPhase(TTraceSender Sender, bool PolarityClick = false);
  void ApplyMarkerStep(const TTraceStep& Step, TTraceSender Sender);
  void ApplyNormalize(TTraceSender Sender);
  void RecomputeAfterValueChange(int Row);
  // The values the dialog derives from the profile: the energy-decay gain,
  // the window mean of "scaled windowgain(x)" (shown in Filter3Edit with
  // Digits), the mean time of the maximum phase.
  void UpdateEnergyDecayGains();
  void UpdateWindowMean(int Digits);
  void UpdateMeanPhaseTime();
  void SpinStepValue(int Row, bool Up);
  void RefillGridFromTable();
  bool InZoneMode() const;
  // Zone mode ends: no filter button keeps the highlight, and a spectrum
  // shown gives way to the line it was made of.
  void EndZoneMode();
  bool settingControls_ = false;
  std::string lastOpenedFile_;
};

// The program's 2D processing step dialog (created at start-up).
extern TTraceInterpolationProcessing* TraceInterpolationProcessing;
