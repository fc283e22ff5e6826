#pragma once
// The print preview: the sheet of the printer at a reduced scale with the
// printed block and up to 30 header boxes per page, placed and sized with the
// mouse and the box panel, kept in print header files, and printed.
#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

#include "output/PrintPreviewPage.h"
#include "output/ProfilePrinting.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QWidget;

class TPrintPreviewForm : public QDialog {
  Q_OBJECT
 public:
  // SizeRequest: the size-only print of the window being printed; Picture:
  // that window's picture (null: only the outline); Print: the print
  // dialog's print action.
  TPrintPreviewForm(const TPrintProfileRequest& SizeRequest, const QImage& Picture, std::function<void()> Print,
                    QWidget* parent = nullptr);
  // Prints the window's page onto a device: the sheet then shows that page
  // as it will come out, in place of the window's picture.
  void SetPrintedPage(std::function<bool(PrintDevice&)> Page) { printedPage_ = std::move(Page); }

  std::array<QLineEdit*, 6> TextEdit, XPosEdit, YPosEdit;
  std::array<QPushButton*, 6> TextFont;
  std::array<std::array<QToolButton*, 2>, 6> XPosUpDown1, YPosUpDown1;  // [line][0 up, 1 down]
  QLineEdit *XposEdit, *YposEdit, *WidthEdit, *HeightEdit;
  std::array<std::array<QToolButton*, 2>, 4> XPosUpDown;  // x, y, width, height
  QSpinBox *BoxFrameStyle, *DegreeEdit, *BoxNumberEdit, *PrintPageNumber;
  QPushButton *BoxFrameColor, *BoxFillColor;
  QLabel* PrintPageLabel;
  QCheckBox *BoxTransparentBox, *BoxPCXFileBox;
  QListWidget* ShowCoordinates;
  QPushButton *ResetPlotButton, *ZoomButton, *PlotButton, *PrintButton, *CloseButton;
  QPushButton *ResetActHeader, *resetAllHeaders, *LoadHeader, *SaveHeader, *AddHeader, *TakeOver;
  QLineEdit* ChangeSizeEdit;
  QScrollArea* ScrollBox1;
  QWidget* Image1;

  const QImage& SheetImage() const { return image_; }
  const TPreviewPage& Page() const { return page_; }

  void FormActivate();
  void ShowBoxParameters();
  void StoreBoxParameters();
  void DrawPreview(bool NewPicture, bool WithPicture);
  void ShowPageCoordinates(QPoint P);

  void Image1MouseDown(QPoint P);
  void Image1MouseMove(QPoint P);
  void Image1MouseUp(QPoint P);

  void ParameterChange();
  void DegreeEditChange();
  void BoxFrameColorClick();
  void BoxFillColorClick();
  void TextFontClick(int Line);
  void BoxPCXFileBoxClick();
  void XPosUpDownClick(int Field, bool Up);
  void XPosUpDown1Click(int Line, bool YField, bool Up);
  void ChangeSizeEditChange();
  void BoxNumberEditChange();
  void ResetActHeaderClick();
  void resetAllHeadersClick();
  void LoadHeaderClick(bool Add);
  void SaveHeaderClick();
  void PrintPageNumberChange();
  void TakeOverClick();
  void ResetPlotButtonClick();
  void PlotButtonClick();
  void ZoomButtonClick();
  void PrintButtonClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int CurrentBox() const;
  void PickBoxColor(bool Frame);
  void SetImageSize(int Width, int Height);
  std::string ChooseHeaderFile(bool Save);

  TPrintProfileRequest sizeRequest_;
  QImage picture_, image_, rubberBase_;
  std::function<bool(PrintDevice&)> printedPage_;
  bool pictureIsPage_ = false;
  std::function<void()> print_;
  TPreviewPage page_;
  bool filling_ = false, activated_ = false;
  bool zoomArmed_ = false, dragging_ = false, newBox_ = false;
  int grabbed_ = 0;
  QPoint anchor_, bandStart_, bandEnd_;
};
