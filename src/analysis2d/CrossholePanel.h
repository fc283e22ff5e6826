#pragma once
// The crosshole face's panel on the left of the 2D window: the shot list of
// recording files and positions, the filter choices and the generation of
// the depth files, their loading, and the working directory.
#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class RadioGroup;
class TDataAnalysis;

class TCrossholePanel : public QGroupBox {
 public:
  TCrossholePanel(TDataAnalysis& Window, QWidget* parent);

  QPushButton *Crosshole_LoadOriginalFiles, *CrossHole_GenerateDepths, *CrossHole_SortByDepths,
      *CrossHole_GenerateVorlenwFiles, *CrossHole_LoadVorlenwFiles, *CrossHole_ViewTraceHeader;
  QTableWidget* Crosshole_StringGrid1;
  RadioGroup *Crosshole_Excitation, *WorkingDirectory;
  QLineEdit *Crosshole_HoleOffset_edit, *Crosshole_ShotPos_edit, *Crosshole_ShotIncrement_edit, *crosshole_dewow_edit1,
      *crosshole_BandpassbutterworthEdit1, *crosshole_BandpassbutterworthEdit2, *crosshole_muting_edit1, *StartTimeEdit,
      *CrossHole_VorlenFilenanme_Edit;
  QCheckBox *Crosshole_dewow, *crosshole_Bandpassbutterworth, *Crosshole_muting, *CrossHole_ApplyBoreholeDeviations;
  QToolButton* Crosshole_3DView;

  void Crosshole_LoadOriginalFilesClick();
  void CrossHole_GenerateDepthsClick();
  void CrossHole_SortByDepthsClick();
  void CrossHole_GenerateVorlenwFilesClick();
  void WorkingDirectoryClick();
  void CrossHole_ViewTraceHeaderClick();
  void Crosshole_3DViewClick();

  void InitCrossholeTable();
  // Row i (1..n) from FileNameList[i] and the position text.
  void WriteCrossholeRow(int Row, const std::string& Position);
  std::string CellText(int Column, int Row) const;

 private:
  TDataAnalysis& window_;
};
