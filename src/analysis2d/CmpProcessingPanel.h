#pragma once
// The CMP processing panel of the 2D data analysis window: tab
// "CMP-sorting/stack" (sort kind, ensemble range, show, step, save, stack,
// velocity analysis, ensemble list) and tab "geometry" (the geometry table,
// the standard geometry, ".DST" files, write-back and the CMP coverage). While
// it is open the window is in CMP mode. The sorting, extraction and stacking
// are the velocity folder's; this is the window side.
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "analysis2d/CmpPanelLogic.h"
#include "velocity/CmpGeometry.h"
#include "velocity/CmpSorting.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class RadioGroup;
class TDataAnalysis;
class TImageBox;

class TCmpProcessingPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TCmpProcessingPanel(TDataAnalysis& Window);
  ~TCmpProcessingPanel() override;
  // As high as the page shown needs at any width, its rows wrapped; the
  // geometry page scrolls where the window cannot give it that.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  QSize sizeHint() const override { return {QWidget::sizeHint().width(), minimumSizeHint().height()}; }

  QTabWidget* TabControl2;
  QWidget *CMPSortingPanel, *GeometryPanel;
  // Tab 0
  RadioGroup* CMPSortingGroup;
  QLineEdit *MinEnsembleEdit, *MaxEnsembleEdit, *DeltaEnsembleEdit;
  QLabel *MinEnsembleLabel, *MaxEnsembleLabel, *IncEnsembleLabel;
  QToolButton *ShowCMP, *CMPNext, *CMPPrevious, *SaveCMPOnFile, *CMPVelocityAnalysis;
  QLabel *MeanCMPIncrementLabel, *MeanCMPInlineIncrementLabel;
  RadioGroup *ShowSecondAxis, *CMPOffsetGroupBox, *StackGroup1;
  QCheckBox* CMPVelocityUseEnsembleList;
  QWidget* CMPVelocityEnsembleListGroupBox;
  QListWidget* CMPVelocityEnsembleList;
  QToolButton *EnsembleListSave, *EnsembleListLoad, *EnsembleListView, *EnsembleListClear, *EnsembleListTakeOver;
  QWidget* NMOStackGroupBox;
  QLabel* NMO2Dmodel;
  QToolButton *NMOStackLoad2dModel, *NMOStackStart, *NMOCorrectStart, *NMOInverseCorrectStart;
  QCheckBox* NMOCorrectResiduals;
  QLineEdit* NMOCorrResRangeEdit;
  QWidget* SlantStackPanel;
  QLineEdit *SlantMinVelEdit, *SlantMaxVelEdit, *SlantDeltaVelEdit;
  QLabel *SlantMinVelLabel, *SlantMaxVelLabel, *SlantDVLabel;
  QToolButton* SlantStackStart;
  QSpinBox *MinStackOffsetEdit, *MaxStackOffsetEdit, *MaxOffsetLinearIncreaseValue;
  QCheckBox* MaxOffsetLinearIncrease;
  QLineEdit* MaxOffsetLinearIncreaseMaxTime;
  // Tab 1
  RadioGroup *ShowCMPGeometry, *StdGeometryBox, *StdXOrYLineDirection;
  QTableWidget* EditStringGrid1;
  QLineEdit *StdChannelNrEdit, *StdFirstTraceEdit, *StdLastTraceEdit, *StdFirstRecordEdit, *StdLastRecordEdit;
  QLineEdit *StdShotStartEdit, *StdShotIncEdit, *StdShotOffsetEdit, *StdRecIncEdit, *StdRecOffsetEdit;
  QLineEdit *StdFirstRecEdit, *StdLeftRecEdit, *StdRightRecEdit, *StdLastRecEdit, *CMPBinEdit, *OffsetBinEdit;
  QLabel* StdShotIncLabel;
  QCheckBox* StdNoEquidistantReceivers;
  QToolButton* StdLoadNonEquidistantReceivers;
  QPlainTextEdit* StdNonEquidistantReceiverRichEdit;
  QToolButton *ApplyStdGeometry, *ReadGeometryFromAsciiFile, *SaveOnAsciiFile, *SaveGeometry, *ReloadGeometry;
  QToolButton *ShowStandardGeometry, *GetAllRecords, *SaveStdGeometry, *LoadStandardGeometry, *ViewCompleteGeometry;
  TImageBox *StandardGeometryImage, *CMPCoverage;

  // CMP mode on and off ("CMP" button or "&CMP-processing").
  void SpeedCMPProcessingClick(bool FromMenu);
  void ShowSecondAxisClick();
  void SetCMPBoxes();
  void ResetCMPBoxes();
  void LayOutWindow();
  void SetInitialCMPValues() {}
  // False after the conversion message of an edit that holds no number.
  bool CMPConvertTextToInput();
  void CMPEnableOrDisableOptions();
  void CMPSortingPanelClick(QObject* Sender);
  // FromList: the list's "view" button.
  void ShowCMPClick(bool FromList = false);
  void CMPNextClick(bool Next);
  void CMPOffsetGroupBoxClick();
  void SaveCMPOnFileClick();
  void NMOStackLoad2dModelClick();
  void NMOStackStartClick(QObject* Sender);
  void MaxOffsetLinearIncreaseClick();
  void CMPVelocityAnalysisClick();
  void CMPVelocityUseEnsembleListClick();
  void GenerateCMPVelocityEnsembleList();
  void CMPVelocityEnsembleListClearClick();
  void CMPVelocityEnsembleListTakeOverClick();
  void CMPVelocityEnsembleListSaveClick();
  void CMPVelocityEnsembleListLoadClick();
  std::vector<bool> TickedEnsembles() const;
  void SetTickedEnsembles(const std::vector<bool>& Ticked);
  // The ensemble axis over image 1 while ensembles are shown.
  void ShowCMPNewAxis(QImage& Picture);
  int32_t ShownEnsembleCount() const { return shownEnsembles_; }

  // Geometry tab
  void TabControl2Change();
  void CMPResetCompleteStringGrid();
  void ApplyStdGeometryClick();
  void ReadGeometryFromAsciiFileClick();
  void SaveOnAsciiFileClick();
  void SaveGeometryClick();
  void ReloadGeometryClick();
  void StdFirstTraceEditChange(bool Last);
  void StdFirstRecordEditChange(bool Last);
  void GetAllRecordsClick();
  void StdXOrYLineDirectionClick();
  // The shot increment's caption and hint for the chosen line direction.
  void ShowShotIncrementCaption();
  void StdGeometryBoxClick();
  void StdNoEquidistantReceiversClick();
  void StdLoadNonEquidistantReceiversClick();
  // Receiver distances of a non-equidistant spread, channel w at [w].
  std::vector<double> ReceiverDistances;
  void SaveStdGeometryClick();
  void LoadStandardGeometryClick();
  void DrawStandardGeometrySketch();
  void ViewCompleteGeometryClick();
  // The shot of the chosen row of column 0 marked on the line map.
  void EditStringGrid1SelectCell(int Row, int Column);
  void EditStringGrid1MouseDown(int X, int Y);
  void EditStringGrid1MouseMove(Qt::MouseButtons Buttons, int X, int Y);
  int32_t MouseMoveCount = 0;
  void DrawCMPCoverageChart();
  void CMPCoverageClick();
  // The trace-header window's "apply": its edited geometry becomes the CMP
  // geometry, sorted anew, and the table is refilled.
  void TakeTraceHeaderWindowGeometry();

 private:
  TDataAnalysis& w_;
  TCmpSortKind SortKind() const;
  TEnsembleKind EnsembleKind() const;
  void PutOriginalBack();
  void ShowEnsembleListBox();
  void RefillEdit(QLineEdit* Edit, double Value);
  bool ReadInt(QLineEdit* Edit, int32_t& Value);
  bool ReadReal(QLineEdit* Edit, float& Value);
  TStandardGeometry StandardGeometry() const;
  void TakeStandardGeometry(const TStandardGeometry& G);
  void AfterGeometryChange();
  int32_t shownEnsembles_ = 0;
  bool stdEditsActive_ = true;
  int dragEndX_ = 0, dragEndY_ = 0;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  std::string indexFileName_;
  // Enabled states of the controls CMP mode takes away, given back on leaving.
  std::vector<std::pair<QObject*, bool>> disabled_;
};

// The panel of the window, made on first use.
TCmpProcessingPanel& CmpProcessingPanelOf(TDataAnalysis& Window);
// After line 1 was plotted: the trace-header geometry check while its View
// item is ticked, and the ensemble axis while ensembles are shown.
void DrawCmpEnsembleAxisAfterPlot(TDataAnalysis& Window);
// The line map of "view geomety" closed: the button goes up.
void CmpViewGeometryClosed(TDataAnalysis& Window);
