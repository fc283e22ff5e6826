#pragma once
// The rotatable 3D point view: the 3D window's cube as points or its picks,
// and for other windows travel-time picks, borehole and migration points and
// tomography rays. Callers set CubeView.Cube3DPlotKind, show the view and hand
// their data, and the grid of points that are not the cube's, to one of its
// plot methods. It is destroyed when closed.
#include <QWidget>
#include <string>

#include "volume3d/pointview/PointViewData.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolButton;
class TPointPlot3D;
class TPointColorScale;

class TCube3DForm : public QWidget {
 public:
  explicit TCube3DForm(QWidget* parent);

  TPointPlot3D* Rot3D1 = nullptr;
  QLineEdit *MaxNumberOfPointsEdit = nullptr, *PrintScaleEdit = nullptr;
  QLabel* NrOfPointsFound = nullptr;
  QComboBox *MarkSizeBox = nullptr, *PolarityBox = nullptr, *ColorRadioGroup = nullptr, *DataRadioGroup = nullptr,
            *NoXYDistortion = nullptr;
  QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr;
  QScrollBar *SBAngX = nullptr, *SBAngY = nullptr, *SBAngZ = nullptr;
  QLabel *NLabAlpha = nullptr, *NLabBeta = nullptr, *NLabGamma = nullptr;
  QPushButton *LoadData = nullptr, *ClearData = nullptr, *PrintButton = nullptr;
  QToolButton* SpeedButton0 = nullptr;
  QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel4 = nullptr, *BoreholePanel = nullptr;
  QLabel *DataTypeCaption = nullptr, *NoXYDistortionCaption = nullptr;

  // Plot methods of the other windows.
  void PlotXYZCoordinatesOfBoreholeANDGNMigData(const std::string& BoreholeDataFile,
                                                const std::string& GNMigDAtaFile);
  void PlotTomographyRaysInto3DCube(std::string& InputDatafile, bool ShowRayColors);
  void PlotXYZCoordinatesOfSourceAndReceiverInto3DCube(std::string& InputDatafile);
  // Kind 3: the combined picks in the caller's grid, kept for "load" and
  // resizing whatever profile or cube the program holds meanwhile.
  void PlotCombinedPicksInto3DCube(const TPointViewGrid& Grid);
  // Kind 2: ActTraceNumber returns the group's first trace.
  void PlotHodogramAndTracesInto3DCube(std::string& InputDatafile, double HodogramWindow, double ActTime,
                                       int32_t& ActTraceNumber, int32_t ActPlane, int32_t ActWindow, int32_t Actcomp);
  // The ray-velocity range of the tomography file, set by the modelling
  // window when it scans the file; seismic models multiply ray velocities by 1000.
  float TomographyVelocityMin = 0, TomographyVelocityMax = 0;
  bool SeismicModel = false;
  // The ray velocities' colour scale, made by the first ray plot.
  TPointColorScale* CubePointColorScale = nullptr;

  // Handlers.
  void LoadDataClick();
  void ClearDataClick();
  void PrintButtonClick();
  void SpeedButton0Click();
  void SpinEdit2Change();
  void SBAngXChange();
  void SBAngYChange();
  void SBAngZChange();
  void Rot3D1MouseMove();
  void DataRadioGroupClick();
  void NoXYDistortionClick();
  void FormShow();
  void FormResize();
  void FormActivate();

  int32_t MarkCode() const;
  TPointDistortion Distortion() const;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ShowCount(int32_t marks);
  std::string rayFile_;
  bool rayColors_ = false;
  TPointViewGrid pickGrid_;
  bool hasPickGrid_ = false;
  bool sizeTaken_ = false;
};

// The view while it exists; empty before the first use and after closing.
TCube3DForm* Cube3DForm();
// Creates the view when it does not exist and shows it, set up for the
// current plot kind.
TCube3DForm* ShowCube3DForm(QWidget* parent);
// Closes the view when it exists.
void CloseCube3DForm();
