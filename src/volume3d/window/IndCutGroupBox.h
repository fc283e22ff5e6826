#pragma once
// "define individual cut": three points of the cube, the tolerance, the
// sketch and the azimuth and dip read-outs.
#include <QGroupBox>
#include <array>
#include <functional>

#include "volume3d/data/IndividualCut.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TIndCutGroupBox : public QGroupBox {
 public:
  explicit TIndCutGroupBox(QWidget* parent);

  // [1..3] of x, y, z.
  std::array<QSpinBox*, 4> IndCutX{}, IndCutY{}, IndCutZ{};
  QSpinBox* IndCutTolerance = nullptr;
  QCheckBox* AutoGenerateIndCut = nullptr;
  QPushButton *GenerateIndCut = nullptr, *CloseIndCut = nullptr, *ExportToVorlenIndCut = nullptr;
  std::array<QLabel*, 4> IndCutPoint{};
  QLabel *IndCutAzimuth = nullptr, *IndCutDip = nullptr, *IndCutImage = nullptr;
  QLabel *Image15 = nullptr, *Image16 = nullptr;

  // Set while code fills the edits: their change events do nothing.
  bool EditsSuppressed = false;
  // Whether the window's "indiv. cut" button is down.
  std::function<bool()> CutButtonDown;
  std::function<bool()> FlipZ;
  std::function<void()> OnClose;

  void IndCutX1Change();
  // The edits as the time-slice parameter file carries them (the edits' own
  // limits apply when they are shown).
  void KeepEditsInState();
  void ShowEditsFromState();
  // fromGenerateButton: the "generate" button (points always drawn), else the
  // automatic box (points drawn when it is ticked).
  void GenerateIndCutClick(bool fromGenerateButton);
  void IndCutToleranceChange();
  void CloseIndCutClick();

  TIndCutPoints Points() const;
  const TIndCutPlane& Plane() const { return plane_; }
  QImage Sketch;
  // Limits of the point edits after a load.
  void SetCubeRanges(int32_t nx, int32_t ny, int32_t nz);

 protected:
  // Closing the window as a window is the "close" button.
  void closeEvent(QCloseEvent* event) override;

 private:
  TIndCutPlane plane_;
};
