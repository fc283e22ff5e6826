#pragma once
// The print settings dialog: scales, borders, page blocking, fonts and
// comments of a profile print. The windows that print show it modally and
// look at PrintConfirmed (Analysis) and its check boxes afterwards.
#include <QDialog>
#include <QImage>
#include <functional>

#include "output/ProfilePrinting.h"

class QCheckBox;
class QColor;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TVorlenPrint : public QDialog {
  Q_OBJECT
 public:
  explicit TVorlenPrint(QWidget* parent = nullptr);

  QGroupBox *PrintOptions1, *PrinterSize, *FontSettings, *PrintOptions2, *ControlPanel, *LayerShowGroupBox,
      *PrintSettingsBox;
  QCheckBox *AutomaticCenter, *XScaleOutput, *YScaleOutput, *PageBlocking, *PrintLandscape, *PrintUseActualScroll;
  QLabel *XLength, *YLength, *UpperBorder, *LeftBorder, *PageBlockingLabel, *TotalPrintSizeXY;
  QLineEdit *XAxisEdit, *YAxisEdit, *UpperBorderEdit, *LeftBorderEdit, *PageBlockingEdit;
  QPushButton* GetTotalPrintSize;
  QPushButton *TextFontButton, *NumberFontButton, *SymbolFontButton;
  QCheckBox* ControlFontsize;
  QCheckBox *PrintComment, *PrintFrame, *FastPrint, *PrintFileName, *PrintGeneralComment, *PrintSeveralFiles;
  QLineEdit* GeneralCommentEdit;
  QCheckBox *PrintHeaderBoxes, *UseFileNameForPrinterTitle;
  QPushButton *HelpButton, *PrintButton, *CancelPrintButton, *PreviewButton, *PrinterSetup;
  QCheckBox *PrintLine, *PrintLayerShow;
  QLabel* MaxScansPerPartitionLabel;
  QLineEdit* MaxScansPerPartitionEdit;

  // The 2D window's colour-bar choice, for "get total print size".
  bool ColorBarForSize = false;
  // The picture of the window being printed, for the preview; none: the
  // preview shows the outline of the printed block only.
  std::function<QImage()> PrintedPicture;
  // Prints the window's page onto a device; when set, the preview shows
  // that page as it comes out instead of the picture.
  std::function<bool(PrintDevice&)> PrintedPage;
  // The font dialog of the three font buttons (face, size, style, colour).
  std::function<bool(QFont& Font, QColor& Color)> ChooseFont;

  // The size-only print of the 2D window's profile as the dialog stands
  // (colour bar, layer show and its two boxes).
  TPrintProfileRequest SizeRequest() const;
  void ShowPrintSettings();
  // Throws ConversionError, naming the edit, at the first edit that holds no
  // number (or one beyond single precision); that setting keeps its value,
  // which the edit then shows again.
  void ReadPrintEdits();

  void AutomaticCenterClick();
  void XScaleOutputClick();
  void YScaleOutputClick();
  void PrintCommentClick();
  void PrintGeneralCommentClick();
  void PageBlockingClick();
  void PrintUseActualScrollClick();
  // Text, number or symbol font; the axis room of the images follows the first two.
  void FontButtonClick(QPushButton* Button);
  void GetTotalPrintSizeClick();
  // FromPrintButton: the dialog's own button, which asks for a print header
  // file and takes "print header boxes"; the preview's print does neither.
  void PrintButtonClick(bool FromPrintButton = true);
  // The printer set-up; its orientation shows in "Landscape".
  void PrinterSetupClick();
  void PreviewButtonClick();
  void CancelPrintButtonClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void copyFlag(bool& Flag, QCheckBox* Box);
  // ReadPrintEdits before Box's choice takes effect; a refused edit puts the
  // box back to Flag.
  void ReadPrintEditsFor(QCheckBox* Box, bool Flag);
};
