#pragma once
// The CMP panel, the multi-offset velocity panel, the chart window and the
// borehole view joined to the 2D data analysis window: their buttons and menu
// items, and the pick save's chart and borehole views while the window exists.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QToolButton;
class TBoreholeForm;
class TDataAnalysis;

// Called once while the window builds its controls.
void InstallCmpAndChartTools(TDataAnalysis& Window);

// "&Borehole" of the 2D window and the view it opens.
class TBoreholeLink : public QObject {
  Q_OBJECT
 public:
  explicit TBoreholeLink(TDataAnalysis& Window);
  ~TBoreholeLink() override;
  QAction* Borehole1;
  QPointer<TBoreholeForm> BoreholeForm;
  void Borehole1Click();
  // The view of the pick save (migration result with the track).
  void ShowFromPickSave(const std::string& MigrationResultFile);
  void Close();
  // After a plot of line 1: a borehole view still ticked comes back if it was hidden.
  void ShowAfterPlot();

 private:
  TDataAnalysis& w_;
  TBoreholeForm& Open(int FromPickSave);
  class PickSaveLink;
  std::unique_ptr<PickSaveLink> pickSave_;
};
TBoreholeLink* BoreholeLinkOf(TDataAnalysis& Window);

// The multi-offset velocity panel of the pick tool.
class TMultiOffsetPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TMultiOffsetPanel(TDataAnalysis& Window);
  QListWidget* MultiOffsetFilesListBox;
  QToolButton *PickMultiOffsetFiles, *PickMultiOffsetStart;
  QLineEdit *PickMultiOffsetMinVelocity, *PickMultiOffsetMaxVelocity, *PickMultiOffsetTShift, *PickMultiOffsetAverage;
  QCheckBox* PickMultiOffsetAverageMedian;
  void PickMultiOffsetClick();
  void PickMultiOffsetFilesClick();
  void PickMultiOffsetStartClick();

 private:
  TDataAnalysis& w_;
};
