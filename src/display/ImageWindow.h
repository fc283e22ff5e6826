#pragma once
// The image window: one profile file as a picture with the current display
// settings (shot data, velocity files, 3D data, f-k sections, CMP results,
// the line-choice background). It replots on every size or scale change and
// turns line-choice pictures of lines along y by a quarter turn.
#include <QSize>
#include <QWidget>
#include <functional>

#include "display/DIBSurface.h"
#include "display/ImageControl.h"
#include "display/SecondaryWindows.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class TDIBPaintBox;

class TShowImageForm : public QWidget {
  Q_OBJECT

 public:
  explicit TShowImageForm(QWidget* parent = nullptr);

  void FormActivate();
  void FormShow();
  void PlotscaleEditChange();
  void SpinButton1DownClick();
  void SpinButton1UpClick();
  void FormResize(QObject* Sender);
  void RotateImage(QObject* Sender, int ix, int iy, int ixdiff);

  TDIBPaintBox* DIBPaintBox1;
  QScrollArea* ScrollBox1;
  TImageControl* Image1;
  QWidget* Panel1;
  QLabel* AmplitudescaleLabel;
  QLabel* Label1;
  QLineEdit* PlotscaleEdit;
  QToolButton* SpinButton1Up;
  QToolButton* SpinButton1Down;

  // The kind of picture (a window kind of PlotProfileInForm), set by the caller.
  int ShowImageMode = 6;
  int ShowImageLastHeight = 0, ShowImageLastWidth = 0;
  int RotatedWindowWidth = 0, RotatedWindowHeight = 0, RotatedSizeChange = 0;
  // A line-choice picture lies along its line, which can be shorter than the
  // window's controls are wide: the area the line choice plotted it into (as
  // plotted, before a turn), and the window size it was plotted at. A new
  // scale at that size is plotted into that area again.
  QSize LineChoiceArea, LineChoiceWindowSize;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Rotation workspace; kept at 2 x 2 pixels between turns.
  TDIBSurface rotationWorkspace_{2, 2};
};

// The program's one image window, made on first use (a QApplication must
// exist); its callers set caption, kind and picture.
TShowImageForm& ProgramImageWindow();
// Blocks like a modal dialog until the user closes the window; Plot draws
// into it once it is shown.
void ShowImageWindowModal(TShowImageForm& Window, const std::function<void()>& Plot);
