#pragma once
// The small modal dialog that asks one of several recurring questions: one
// panel per question, all hidden; the caller shows exactly one, runs the
// dialog, reads the answer from the panel or QueryResults, and destroys it, so
// every question starts from the designed state.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RadioGroup;

class TInputQueryForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInputQueryForm(QWidget* parent = nullptr);

  QGroupBox* PickTraceCheck;
  QLabel* PickTraceCheckLabel;
  QPushButton* PickTraceCheckUpdateTraceNo;
  QPushButton* PickTraceCheckUpdateDistance;
  QPushButton* PickTraceCheckCancel;

  QGroupBox* CreateMarkerCommentsFileType;
  RadioGroup* CreateMarkerCommentsFileTypeBox;
  QPushButton* CreateMarkerCommentsFileTypeClose;

  QGroupBox* Max3DDataPointsGroupBox;
  QLabel* Max3DXLabel;
  QLabel* Max3DYLabel;
  QLabel* Max3DZLabel;
  QPushButton* Max3DRescale;
  QPushButton* Max3DSubdivide;
  QPushButton* Max3DCancel;

  QGroupBox* markerinterpolation;
  RadioGroup* Markerincrements;
  QPushButton* ClosetMarkerinterpolation;

  QGroupBox* ModellingDataPicksTimeDimension;
  RadioGroup* RadioModellingDataPicksTimeDimension;
  QPushButton* CloseModellingDataPicksTimeDimension;

  QGroupBox* ExportLayerShow;
  QLineEdit* ExportLayerShowFileNameEdit;
  QCheckBox* ExportLayerShowVorlenwFile;
  QLabel* ExportLayerShowXLabel;
  QLabel* ExportLayerShowYLabel;
  QSpinBox* ExportLayerShowXRasterEdit;
  QSpinBox* ExportLayerShowYRasterEdit;
  QCheckBox* ExportLayerShowHorizontalExtrapolation;
  QCheckBox* ExportLayerShowPinchedOutLayers;
  QPushButton* ExportLayerShowStart;
  QPushButton* ExportLayerShowCancel;

  void FormShow();
  void FormActivate();
  void ExportLayerShowVorlenwFileClick();
  void PickTraceCheckUpdateTraceNoClick();
  void PickTraceCheckUpdateDistanceClick();
  void PickTraceCheckCancelClick();
  void CreateMarkerCommentsFileTypeCloseClick();
  void Max3DRescaleClick();
  void Max3DSubdivideClick();
  void Max3DCancelClick();
  void ClosetMarkerinterpolationClick();
  void CloseModellingDataPicksTimeDimensionClick();
  void ExportLayerShowStartClick();
  void ExportLayerShowCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
};
