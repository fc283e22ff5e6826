#pragma once
// The about box: edition and version, memory and disk figures, display colours
// and the keyboard short cuts of the data windows.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProgramIcon;
  QLabel* Label1;
  QLabel* PhysMem;
  QLabel* FreeRes;
  QLabel* AvailMem;
  QLabel* TotalVirt;
  QLabel* AvailVirt;
  QLabel* FreeDiskSpace;
  QLabel* TotalMemoryAllocated;
  QLabel* ColorsAvailable;
  QGroupBox* ShortCutsBox;
  QLabel* Label15;
  QLabel* Label21;
  QGroupBox* ControlPanel;
  QPushButton* OKButton;

  void FormCreate();
  void OKButtonClick();
};
