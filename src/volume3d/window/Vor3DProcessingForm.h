#pragma once
// The 3D processing options dialog: one load option per cube slot and the
// parameters that go with it, applied while a file is read into the cube.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class RadioGroup;

class TVor3DProcessingForm : public QDialog {
 public:
  explicit TVor3DProcessingForm(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  RadioGroup* RadioGroup1;
  QGroupBox* GroupBox3;
  QGroupBox* GroupBox2;
  RadioGroup* RadioGroup2;
  QGroupBox* GroupBox4;
  // [1..8]: parameters 1..4 of the primary file, 5..8 of the secondary one.
  std::array<QLabel*, 9> FilterLabels{};
  std::array<QLineEdit*, 9> FilterEdits{};
  std::array<QPushButton*, 9> SpinUpButtons{}, SpinDownButtons{};
  QLabel* Spin1Label;
  QLabel* Spin5Label;
  QSpinBox* SpinEdit1;
  QSpinBox* SpinEdit5;
  QWidget* Panel6;
  QCheckBox* SharpenEdges;
  QCheckBox* MedianFilter;
  QCheckBox* DilationErosionFilter;
  RadioGroup* FilterSize;
  RadioGroup* SharpenEdgesStrength;
  QWidget* Panel1;
  QCheckBox* SquareAmplitudes;
  QCheckBox* SquareAmplitudesUseMean;
  QWidget* Panel2;
  QCheckBox* OverlayUseAlwaysMaxValue;
  QPushButton* CloseButton;

  void FormShow();
  void FormActivate();
  void FormClose();
  void ShowOptionControls();
  void ReadOptionControls();
  void RadioGroup1Click();
  void RadioGroup2Click();
  // Spin button k (1..8), up or down.
  void SpinButtonClick(int k, bool up);
  void ParameterChanged();
  void FilterControlClick();
  void CloseButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FillReconstructDefaults(int slot);
  bool filling_ = false;
};
