#pragma once
// The "Cube3D" group of the 3D window: the settings of the rotatable cube
// view. The window connects the change events to its handlers; the group
// only holds the controls and reads them into a settings record.
#include <QGroupBox>
#include <array>
#include <functional>

#include "volume3d/display/CubeView.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolButton;

class TCube3DOptions : public QGroupBox {
 public:
  explicit TCube3DOptions(QWidget* parent);

  // Cube cutting.
  QSpinBox *CubeCutSizeX = nullptr, *CubeCutSizeY = nullptr, *CubeCutSizeZ = nullptr;
  QCheckBox *CubeCutSynchronize = nullptr, *Cube3DCutActive = nullptr, *CubeCutKeepCornerPoint = nullptr,
            *Cube3DContourCut = nullptr;
  QPushButton *Cube3DCutSetToZero = nullptr, *Cube3DCutSetToMax = nullptr;
  // View.
  QScrollBar *SBAngX = nullptr, *SBAngY = nullptr, *SBAngZ = nullptr;
  QLabel *NLabAlpha = nullptr, *NLabBeta = nullptr, *NLabGamma = nullptr;
  QSpinBox *Cube3DScaleXEdit = nullptr, *Cube3DScaleYEdit = nullptr, *Cube3DScaleZEdit = nullptr;
  QSpinBox* Cube3DMagn = nullptr;
  QToolButton *Get3DCubeParameters = nullptr, *Save3DCubeParameters = nullptr;
  QSpinBox *Cube3DXMin = nullptr, *Cube3DYMin = nullptr, *Cube3DZmin = nullptr;
  QSpinBox *Cube3DXmax = nullptr, *Cube3DYmax = nullptr, *Cube3DZmax = nullptr;
  QCheckBox *FlipZAxis = nullptr, *BlackBackground = nullptr, *DisplayRotationAxisBox = nullptr;
  // Single planes.
  QLineEdit *Cube3DXcutsEdit = nullptr, *Cube3DycutsEdit = nullptr, *Cube3DZCutsEdit = nullptr;
  // The cube's cut counts beside the cut edits, "(n)".
  QLabel *Cube3DXCutsMax = nullptr, *Cube3DYCutsMax = nullptr, *Cube3DZCutsMax = nullptr;
  QSpinBox *Cube3DScrollEdit = nullptr, *Cube3DStepEdit = nullptr;
  QCheckBox* Cube3DContour = nullptr;
  // Plane modes and switches.
  QToolButton *Cube3DFrontPlanes = nullptr, *Cube3DBackPlanes = nullptr, *Cube3DScrollPlanes = nullptr,
              *Cube3DSinglePlanes = nullptr, *Cube3DFullPlanes = nullptr;
  QPushButton* Cube3DPlotButton = nullptr;
  QCheckBox *Cube3DHide = nullptr, *Cube3DActualize = nullptr, *Cube3DShowBorder = nullptr, *Cube3DShading = nullptr;
  QLineEdit *Cube3DMinValueEdit = nullptr, *Cube3DMaxValueEdit = nullptr;
  QButtonGroup* Cube3DValueRangeBox = nullptr;
  QCheckBox* Cube3DScrollSwitchMode = nullptr;
  // Full mode.
  QButtonGroup *Cube3DFullShadingBox = nullptr, *Cube3DFullInterpolBox = nullptr, *Cube3DFullColorBox = nullptr;
  QSpinBox* Cube3DFullIntensityChange = nullptr;
  QCheckBox *Cube3DFullShowBox = nullptr, *UseEnvelopeData = nullptr;
  QSpinBox* Cube3DScale = nullptr;
  QWidget *Cube3DSingleBox = nullptr, *Cube3DFullBox = nullptr, *Cube3DValuePanel = nullptr;
  QWidget *Cube3DCutBox = nullptr, *Cube3DFillScalePanel = nullptr;
  QLabel *Cube3DScrollLabel = nullptr, *Cube3DShadingFilterLabel = nullptr, *Cube3DContrastLabel = nullptr;
  // Whether the pick surfaces are drawn over the cube (owned by the window).
  std::function<bool()> PickSurfacesShown;

  // The shared change event of the view controls, the two no-redraw boxes,
  // the cut sizes, and the plot button.
  std::function<void()> OnViewChange, OnShowSettingsOnly, OnPlot, OnSetToZero, OnSetToMax;
  std::function<void(int)> OnCutSizeChange;  // 0 x, 1 y, 2 z

  // The plane-mode buttons act as one group in which all may be up.
  void PlaneButtonClicked(QToolButton* button);
  // Scrolling moves the "scroll" planes: the button goes down without a redraw
  // of its own, the replot that follows draws them.
  void PressScrollPlanes();
  // The settings of a drawing; a cut list that does not parse throws
  // ConversionError.
  TCubeViewSettings Settings() const;
  // Enabled and visible states by plane mode.
  void ShowModeStates();
  // The sub-cube edits' ranges and values after a load.
  void SetCubeRanges(int32_t nx, int32_t ny, int32_t nz);

 private:
  void ReleaseOtherPlaneButtons(QToolButton* button);
};
