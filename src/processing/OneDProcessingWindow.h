#pragma once
// The 1D processing step dialog: the user picks one of the steps of the
// group it was opened for, sets the step's parameters, watches their effect
// on an example trace and starts the step on the primary data file. All it
// collects goes straight into the current processing step. The class is
// defined over three files: the frame (OneDProcessingWindow.cpp), the step
// and option handlers (OneDProcessingSteps.cpp) and the preview with the
// parameter rows (OneDProcessingPreview.cpp).
#include <QWidget>
#include <array>
#include <map>
#include <string>

#include "processing/FilterStepExecutor.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDStepTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// Who runs a step handler: the user's click on the step button, one of the
// step's own option controls, or the sequence processing dialog presenting a
// stored step it has copied into the current step.
enum class TStepSender { User, Option, SequenceProcessing };

class TOneDProcessing : public QWidget {
 public:
  explicit TOneDProcessing(QWidget* Parent = nullptr);
  ~TOneDProcessing() override;

  // The five step groups, [1..5] in the order of TOneDGroup.
  std::array<QGroupBox*, 6> StepGroupBox{};
  // The step buttons by step name.
  std::map<std::string, QRadioButton*> StepButton;
  QRadioButton* Button(const std::string& StepName) const;

  // Parameter rows [1..4]
  QGroupBox* GroupBox1;
  std::array<QLabel*, 5> FilterLabel{};
  std::array<QLineEdit*, 5> FilterEdit{};
  std::array<TSpinButton*, 5> SpinButton{};
  QCheckBox* ApplyFilterParameterChange;

  // Option controls
  TOptionRadioGroup* RadioGroup1;
  QWidget* BandpassfrequencyPanel;
  TOptionRadioGroup* BandpassfrequencyRadioGroup;
  QSpinBox* BandpassfrequencyOrder;
  QGroupBox* DekoGroupBox;
  TOptionRadioGroup* DekoRadioGroup;
  QCheckBox *DekoCheckBox1, *DekoCheckBox2;
  QSpinBox* DekoRuns;
  TOptionRadioGroup* RandomNoiseGroupBox;
  TOptionRadioGroup* Migration3DFKGroupBox;
  QGroupBox* SemblanceGroupBox;
  TOptionRadioGroup* SemblanceBox1;
  QCheckBox* SemblanceBox2;
  TOptionRadioGroup* ResamplingGroupBox;
  TPreviewImage* Image6;
  QLabel* Label6;
  QPushButton* LoadShapingWavelets;
  QGroupBox* CrosscorrelationGroupBox;
  QCheckBox *CrosscorrelationKeepCorTrace, *CrosscorrelationWorkInFrequencyDomain;
  QCheckBox* MovSpectrumEachTrace;
  TOptionRadioGroup* DilationErosionFilterSize;
  QGroupBox* PrestackMigrationBox;
  TOptionRadioGroup *PrestackMigrationTraveltimes, *PrestackMigrationType, *PrestackMigrationOffset,
      *PrestackMigrationTopography;
  QCheckBox *PrestackMigrationKirchhoff, *PrestackMigrationSmooth, *PreStackMigrationSemblance,
      *PrestackMigrationAdaptSummationWidth;
  QSpinBox* PrestackMigrationAdaptMaxAngleEdit;
  QLabel* PrestackMigrationAdaptMaxAngleLabel;
  TOptionRadioGroup* MigrationDataType1;
  QGroupBox* KirchhoffmigrationBox;
  QCheckBox* KirchhoffMigrationAdaptSummationWidth;
  QSpinBox* KirchhoffMigrationAdaptMaxAngleEdit;
  QLabel *KirchhoffMigrationAdaptMaxAngleLabel, *KirchhoffMigrationAdaptMaxAngleTravelTime;
  QGroupBox* TopographicMigrationGroupBox;
  TOptionRadioGroup *TopographicMigrationGroupBox1, *TopographicMigrationGroupBox2;
  QSpinBox* TraceSpectrumResampling;
  QLabel* TraceSpectrumResamplingLabel;
  TOptionRadioGroup* SpectrumSpikesGroupBox;
  QGroupBox* TimeDepthConversionGroupBox;
  TOptionRadioGroup* TimeDepthConversionRadioBox;
  QGroupBox* TaperGroupBox;
  QSpinBox* TaperWidthValue;
  QGroupBox* DistanceRangeGroupBox;
  QSpinBox *DistanceRangeFirstTrace, *DistanceRangeLastTrace;
  QCheckBox* DistanceRangeComplete;

  // Control panel
  QWidget* ControlPanel;
  QLabel* Label5;
  QSpinBox* ProcessingLabelSpinEdit;
  QPushButton *Start, *Exit;
  QCheckBox *SequenceProcessingCheck, *CloseAfterProcessing;

  // Preview
  QGroupBox* TraceGroupBox;
  std::array<TPreviewImage*, 7> Image{};  // [1..6]; Image[6] is Image6
  QLabel *Label1, *Label2, *Label3, *Label4, *FilterTraceLabel;
  QLabel* TraceNumberLabel;
  QSpinBox* TraceNumberSpinEdit;
  QListWidget* ShowCoordinates;
  TUpDown *UpDown1, *UpDown2, *UpDown4, *UpDown5;
  QToolButton* SaveReferenceTrace;
  QListWidget* ProcLabelsMemo;

  int HelpContext = 0;

  // ---- Frame (OneDProcessingWindow.cpp) ----
  void FormCreate();
  void FormShow();
  void FormActivate();
  // Opening from a menu or the sequence dialog: the caption, then shown and activated.
  void OpenWithCaption(const std::string& Caption);
  void ExitClick();
  void SequenceProcessingCheckClick();
  void ResetAllFilterChecked();
  // A user's choice starts from cleared values before it takes its options.
  void ResetStepValues();
  void SelectStepValues(const std::array<bool, 5>& Use);
  void SelectStoredStepValues(const std::array<bool, 5>& Use);
  void ShowParameterHints();
  void ShowCurrentStep();
  void ShowDistanceRangeBox();
  void RadioGroup1Click();
  void DistanceRangeCompleteClick();
  // The trace edits take input exactly while "all traces" is unticked,
  // whatever changed the box.
  void FollowAllTracesBox();
  void DistanceRangeFirstTraceChange();
  void DistanceRangeLastTraceChange();
  void TaperWidthValueChange();
  void KirchhoffMigrationAdaptSummationWidthClick();
  void ProcessingLabelSpinEditChange();
  void ProcessingLabelSpinEditEnter();
  void ProcessingLabelSpinEditExit();
  void ProcessingLabelSpinEditClick();
  void StartClick();
  bool ParameterRowsHoldNumbers();
  // The step whose button is checked (nullptr: none).
  const TOneDStep* SelectedStep() const;
  bool IsSelected(const char* StepName) const;

  // ---- Step and option handlers (OneDProcessingSteps.cpp) ----
  // The handler of every step button, from the step's table row.
  void StepClick(const TOneDStep& Step, TStepSender Sender);
  // The sequence dialog's way in: the step checked and shown with the stored
  // values and parameters already in CurrentStep.
  void PresentStoredStep(const std::string& StepName);
  void BandpassfrequencyRadioGroupClick();
  void BandpassfrequencyOrderChange();
  void DekoRadioGroupClick();
  void DekoCheckBox1Click();
  void DekoCheckBox2Click();
  void DekoRunsChange();
  void RandomNoiseGroupBoxClick();
  void Migration3DFKGroupBoxClick();
  void SemblanceBox1Click();
  void SemblanceBox2Click();
  void ResamplingGroupBoxClick();
  void LoadShapingWaveletsClick();
  void CrosscorrelationKeepCorTraceClick();
  void CrosscorrelationWorkInFrequencyDomainClick();
  void MovSpectrumEachTraceClick();
  void DilationErosionFilterSizeClick();
  void MigrationDataType1Click();
  void TopographicMigrationGroupBox1Click();
  void TopographicMigrationGroupBox2Click();
  void TraceSpectrumResamplingChange();
  void SpectrumSpikesGroupBoxClick();
  void TimeDepthConversionRadioBoxClick();
  void PrestackMigrationTraveltimesClick();
  void PrestackMigrationTypeClick();
  void PrestackMigrationOffsetClick();
  void PrestackMigrationKirchhoffClick();
  void PrestackMigrationSmoothClick();
  void PreStackMigrationSemblanceClick();
  void PrestackMigrationAdaptSummationWidthClick();
  void PrestackMigrationAdaptMaxAngleEditChange();
  void PrestackMigrationTopographyClick();

  // ---- Preview and parameter rows (OneDProcessingPreview.cpp) ----
  void PlotExample();
  TStepImages PreviewImages() const;
  void TraceNumberSpinEditChange();
  void UpDown1Click();
  void UpDown2Click();
  void UpDown4Click();
  void UpDown5Click();
  void Image1MouseMove(int ImageNumber, int X, int Y);
  void Image3MouseDown(int X, int Y);
  void SaveReferenceTraceClick();
  void Filter1EditEnter(int Row);
  void Filter1EditChange(int Row);
  void SpinButton1UpClick(int Row);
  void SpinButton1DownClick(int Row);
  void KirchhoffMigrationAdaptMaxAngleEditChange();
  // Loads into Image5 or Image6 (Part of the wavelet steps); false when nothing was loaded.
  bool LoadExternalTraceInto(int ImageNumber, bool InputWavelet);

 protected:
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildControls();
  QWidget* BuildStepGroups();
  QWidget* BuildParameterBox();
  QWidget* BuildOptionControls();
  QWidget* BuildPreview();
  QWidget* BuildControlPanel();
  void ConnectHandlers();
  void HideOptionControls();
  void SetRowEnabled(int Row, bool Enabled);
  void ApplyImageChanges(const TOneDStep& Step);
  void TakeOptions(const TOneDStep& Step, bool Stored);
  void SetStoredOptionControls(const TOneDStep& Step);
  void SetRowTexts(const TOneDStep& Step);
  bool PrepareShaping();
  void ShowMaxAngleTravelTime();
  void SetPrestackTypeEnabled();
  // Option handlers do nothing while a step handler sets their controls.
  bool settingControls_ = false;
};

// The program's 1D processing step dialog (created at start-up).
extern TOneDProcessing* OneDProcessing;
