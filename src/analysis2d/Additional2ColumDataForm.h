#pragma once
// The settings window "additional 2ColumnData" of the 2D window's
// two-column data curve: the strip height, overlay, value range, flip and
// the columns of a multi-column file.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDataAnalysis;

class TAdditional2ColumDataForm : public QDialog {
 public:
  explicit TAdditional2ColumDataForm(TDataAnalysis* Owner);
  ~TAdditional2ColumDataForm() override;

  QLabel* Add2ColumVerticalSizeLabel;
  QSpinBox* Add2ColumVerticalSizeSpinEdit;
  QCheckBox *Add2ColumOverlayBool, *Add2ColumManualScaling, *Add2ColumFlipYAxisCheck, *MultiColumnBox;
  QLabel *Add2ColumMinValueLabel, *Add2ColumMaxValueLabel, *FirstColumnLabel, *MultiColumnText;
  QLineEdit *Add2ColumMinValueEdit, *Add2ColumMaxValueEdit;
  QSpinBox *FirstColumn, *SecondColumn;
  QPushButton* Add2ColumDataShowe;

  void FormShow();
  // False when a range text is no number: the window stays open.
  bool FormClose();
  void Add2ColumDataShoweClick();
  void Add2ColumManualScalingClick();
  void MultiColumnBoxClick();
  void Add2ColumVerticalSizeSpinEditChange();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TDataAnalysis* owner_;
};

// Created on first use with the 2D window as owner and kept.
extern TAdditional2ColumDataForm* Additional2ColumDataForm;
