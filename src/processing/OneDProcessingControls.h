#pragma once
// Small controls of the 1D processing step dialog: a radio group whose items
// can be rebuilt, an up-down with a position, the up and down buttons of a
// parameter row, and a preview image that reports the mouse.
#include <QGroupBox>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/PlotInForm.h"

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

// A captioned group of radio buttons addressed by index. Setting the index
// from code runs OnClick as a click does, when the index changes.
class TOptionRadioGroup : public QGroupBox {
 public:
  TOptionRadioGroup(const QString& Caption, const std::vector<std::string>& Items, QWidget* Parent);
  int ItemIndex() const { return index_; }
  // Held within the items (-1 for none).
  void SetItemIndex(int Index);
  int ItemCount() const { return int(items_.size()); }
  std::string ItemText(int Index) const;
  // New items; the index is kept as it is, unchecked where it has no item.
  void SetItems(const std::vector<std::string>& Items);
  // The index without running OnClick.
  void SetItemIndexQuietly(int Index);
  std::function<void()> OnClick;

 private:
  void Rebuild();
  std::vector<std::string> items_;
  QButtonGroup* buttons_;
  QVBoxLayout* layout_;
  int index_ = -1;
};

// An up-down control: each click moves its position by one.
class TUpDown : public QWidget {
 public:
  TUpDown(const QString& Hint, QWidget* Parent);
  int Position = 0;
  QToolButton *Up, *Down;
  std::function<void()> OnClick;
  void Click(bool Upwards);
};

// The two buttons of a parameter row.
class TSpinButton : public QWidget {
 public:
  explicit TSpinButton(QWidget* Parent);
  QToolButton *Up, *Down;
};

// One preview image: a picture of a fixed size, drawn as it is.
class TPreviewImage : public QWidget, public TPlotPictureTarget {
 public:
  TPreviewImage(int Width, int Height, QWidget* Parent);
  QImage& Picture() override { return picture_; }
  void RepaintPicture() override { update(); }
  std::function<void(int X, int Y)> OnMouseMove;
  std::function<void(int X, int Y)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  QImage picture_;
};

// One step group of a step dialog: a radio button per step (caption Name,
// object name Control, tool tip Hint). The buttons of all groups of the
// dialog exclude each other: Buttons holds them all. A click runs OnClick
// with the step's index in Steps.
struct TStepButtonFace {
  std::string Name, Control, Hint;
};
QGroupBox* BuildStepButtonBox(QWidget* Parent, const std::string& BoxName, const std::string& Caption,
                              const std::vector<TStepButtonFace>& Steps,
                              std::map<std::string, QRadioButton*>& Buttons, std::function<void(size_t)> OnClick);

// The four parameter rows [1..4] of a step dialog in Grid rows 0..3:
// FilterNLabel, FilterNEdit (watched by Filter for focus) and SpinButtonN.
void BuildParameterRows(QWidget* Box, QGridLayout* Grid, QObject* Filter, std::array<QLabel*, 5>& Labels,
                        std::array<QLineEdit*, 5>& Edits, std::array<TSpinButton*, 5>& Spins);
