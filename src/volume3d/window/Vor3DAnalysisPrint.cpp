// Printing the 3D window: in the windows and cube modes the picture is
// re-plotted at printer size and printed in horizontal strips, with frame,
// comments and colour bar, one page per block of 2D files.
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "core/FileNameRoutines.h"
#include "core/LongOperation.h"
#include "display/ColorIndex.h"
#include "display/PlotInForm.h"
#include "display/ProgramFontChoice.h"
#include "output/PrintLayout.h"
#include "output/VorlenPrint.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/PrintDevice.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/CubeViewState.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/PrintStrips.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// The three font sizes and the cube's axis cross, kept over a print and
// restored also when it ends early.
struct FontSizesKept {
  // The sizes are read when the object is created, so it has to exist before the first Scale.
  // Scale multiplies these saved values, not the current ones, so calls do not build on each
  // other: with a text size of 10, Scale(6) gives 60, a following Scale(2) gives 20, and Scale(1)
  // is the way back to 10.
  int text = ProgramFonts.TextFont.Font.pointSize();
  int number = ProgramFonts.NumberFont.Font.pointSize();
  int symbol = ProgramFonts.SymbolFont.Font.pointSize();
  int32_t axisCross = CubeView.CubeAxisCrossSize;
  void Scale(double k) const {
    // The lower limit of 1 matters because QFont refuses point sizes of zero or less.
    ProgramFonts.TextFont.Font.setPointSize(std::max(1, RoundToInt(text * k)));
    ProgramFonts.NumberFont.Font.setPointSize(std::max(1, RoundToInt(number * k)));
    ProgramFonts.SymbolFont.Font.setPointSize(std::max(1, RoundToInt(symbol * k)));
    CubeView.CubeAxisCrossSize = std::max(1, RoundToInt(axisCross * k));
  }
  ~FontSizesKept() { Scale(1); }
};

double ScreenDotsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}

}  // namespace

// The dialog's answer comes back through shared state: PrintConfirmed is cleared before exec and
// read after it, so a dialog that is closed without setting it counts as refused. The other
// choices are read from the widgets while the dialog object still exists.
TPrint3DChoice Interpretation3DServices::RunPrintDialog(bool windowsMode, bool fileLoaded) {
  TVorlenPrint dialog(Vor3DAnalysis());
  for (QWidget* w : std::initializer_list<QWidget*>{dialog.FastPrint, dialog.PageBlocking, dialog.PrintFrame,
                                                    dialog.XScaleOutput, dialog.YScaleOutput, dialog.PrintFileName,
                                                    dialog.PrintHeaderBoxes})
    w->setEnabled(false);
  PrintSettings.PrintXScaleMode = PrintSettings.PrintYScaleMode = false;
  dialog.PrintSeveralFiles->setEnabled(windowsMode);
  dialog.PrintSeveralFiles->setToolTip(
      "if activated several files with the same printer attributes and printer lengths are printed using the actual "
      "window combination");
  dialog.PrintComment->setEnabled(fileLoaded);
  dialog.ControlFontsize->show();
  dialog.PreviewButton->hide();
  Analysis.PrintSource = 2;
  Analysis.PrintConfirmed = false;
  dialog.exec();
  TPrint3DChoice choice;
  choice.Confirmed = Analysis.PrintConfirmed;
  // Disabling a check box does not uncheck it, so the mode is tested again here.
  choice.SeveralFiles = dialog.PrintSeveralFiles->isChecked() && windowsMode;
  choice.ControlFontsize = dialog.ControlFontsize->isChecked();
  choice.GeneralComment = dialog.GeneralCommentEdit->text().toStdString();
  return choice;
}

// Prints in three stages: the settings and the total size are fixed in centimetres, the size is
// turned into printer pixels and strips, then the view is re-plotted and drawn once per page.
// Returns before the size question is accepted must put back the orientation once it has been
// changed; the fonts come back by themselves.
void TVor3DAnalysis::print1Click() {
  const Volume3DState& v = Volume3D;
  if (!v.Data3DLoaded && Window3D.Loaded2DFileCount < 1) {
    ShowErrorAbort("no file loaded");
    return;
  }
  const PrintCommandReport report;
  if (!v.Display3DWindows && !v.Display3DCube) {
    PrintCutAsProfile();
    return;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || screen->depth() <= 15) {
    ShowErrorAbort("printing in windows mode only allowed for high color (16 bit) graphics - please change");
    return;
  }
  PrintSettingsState& ps = PrintSettings;
  Interpretation3DState& w = Window3D;
  PrintDevice& device = CurrentPrintDevice();
  // Named before the printer dialog, which offers the PDF under this name.
  std::string cubeName = FileNameOfPath(v.Cube3DFileNames[1]);
  StripFileExtAny(cubeName);
  device.SetDocumentName(v.Data3DLoaded && !cubeName.empty() ? cubeName : "3D-datainterpretation");
  const TPrint3DChoice choice = CurrentInterpretation3DServices().RunPrintDialog(v.Display3DWindows, v.Data3DLoaded);
  if (!choice.Confirmed) return;

  std::vector<std::string> files;
  int32_t pages = 1;
  if (choice.SeveralFiles) {
    FileDialogRequest request;
    request.Title = "multi file choice";
    request.InitialFolder = Dirs.ProjectDirectory;
    request.Filter = "data(*.??t)|*.??t|00-Ext.|*.00t|01-Ext.|*.01t|02-Ext.|*.02t|03-Ext.|*.03t|04-Ext.|*.04t";
    const FileDialogResult chosen = ChooseFilesToOpen(request);
    // The loaded 2D files set how many files go on one page, so with none loaded there is no block
    // to fill.
    if (!chosen.Accepted || chosen.Files.empty() || w.Loaded2DFileCount < 1) return;
    files = chosen.Files;
    // The blocks follow the order of the names, whatever order the chooser returned.
    std::sort(files.begin(), files.end());
    pages = PrintPageCount(int32_t(files.size()), w.Loaded2DFileCount);
  }

  const bool savedLandscape = device.Landscape();
  // The orientation is set before the capabilities are read, because page width and height depend
  // on it.
  device.SetLandscape(ps.PrintLandscapeMode);
  bool failed = false;
  ReadPrinterCaps(device.Caps(), failed);
  if (failed) {
    device.SetLandscape(savedLandscape);
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return;
  }
  const FontSizesKept fonts;
  const int32_t columns = v.Display3DCube ? 1 : std::max(1, w.WindowColumns);
  const int32_t rows = v.Display3DCube ? 1 : std::max(1, w.WindowRows);
  // The axis lengths hold for one window, in centimetres; the total is that length times the
  // columns or rows.
  double x = columns * double(ps.PrintXAxisLength), y = rows * double(ps.PrintYAxisLength);
  if (Plot.PlotShowAxis) {
    // The axis labels take the room of the fonts as they will be printed.
    int32_t labelsV = Plot.AxisHeight, labelsH = Plot.AxisWidth;
    if (choice.ControlFontsize) {
      // Labels drawn into the bitmap need the ratio of printer to screen resolution to keep their
      // size on paper: 600 against 96 dots per inch gives 6.25. The ratio is capped at 20.
      fonts.Scale(std::min(20.0, ps.PrinterDotsPerInchX / ScreenDotsPerInch()));
      AxisLabelSpaceOfProgramFonts(labelsV, labelsH);
    }
    // The windows' survey coordinates can take more room than the band.
    const int32_t left = v.Display3DWindows && v.Data3DLoaded ? std::max(labelsV, CutWindowMarginLeft()) : labelsV;
    fonts.Scale(1);
    const double av = left + (Plot.PlotShowDepthAxis ? labelsV : 0), ah = labelsH;
    // The label room is in printer pixels and is turned into centimetres before it is added to
    // each window. With 10 cm axes, 118 pixels of labels at 118 pixels per cm and two columns, the
    // total is (10 + 1) * 2 = 22 cm.
    x = (ps.PrintXAxisLength + av / ps.PrinterPixelsPerCmX) * columns;
    y = (ps.PrintYAxisLength + ah / ps.PrinterPixelsPerCmY) * rows;
  }
  // A picture larger than the page beside its borders and the colour bar is
  // printed smaller, whole, on it; the question says the size printed.
  {
    const bool bar = ShowColorBars->isChecked();
    // Borders count from the paper's edge, but drawing starts at the printable area, so the
    // printer's offset is taken off: a 2 cm border with a 0.5 cm offset uses up 1.5 cm of the
    // printable width.
    const double left = ps.PrintAutoCenter ? 0 : std::max(0.0, double(ps.PrintLeftBorder) - ps.PrinterOffsetX / ps.PrinterPixelsPerCmX);
    const double top = ps.PrintAutoCenter ? 0 : std::max(0.0, double(ps.PrintUpperBorder) - ps.PrinterOffsetY / ps.PrinterPixelsPerCmY);
    const double roomX = ps.PrintableWidthCm - left - (bar ? 3.0 : 0.0), roomY = ps.PrintableHeightCm - top;
    // One factor for both directions keeps the proportions, and the limit of 1 prevents enlarging.
    // A picture of 24 x 20 cm with room for 18 x 25 cm gets 0.75 and prints at 18 x 15 cm.
    const double fit = std::min({1.0, roomX / x, roomY / y});
    // Borders that leave no room give a factor of zero or less, which would collapse or mirror the
    // size; it then stays as it was.
    if (fit > 0) {
      x *= fit;
      y *= fit;
    }
  }
  if (!AskYesNo("total size: x: " + FormatFixed(x, 7, 1) + " cm - y: " + FormatFixed(y, 7, 1) + " cm - okay?")) {
    PlotButtonClick(T3DSender::None);
    device.SetLandscape(savedLandscape);
    return;
  }
  const int32_t X = RoundToInt(x * ps.PrinterPixelsPerCmX), Y = RoundToInt(y * ps.PrinterPixelsPerCmY);
  const TPrintStrips strips = ComputePrintStrips(X, Y, ps.PrinterDotsPerInchX, ScreenDotsPerInch());
  ScrollBox[1]->resize(strips.BitmapWidth, strips.BitmapHeight);
  int32_t left = 0, top = 0;
  if (ps.PrintAutoCenter) {
    const int32_t bar = ShowColorBars->isChecked() ? RoundToInt(3 * ps.PrinterPixelsPerCmX) : 0;
    // Picture and colour bar are centred as one block on the physical page, and the result is
    // stored in the settings in centimetres. With a page of 4960 pixels, a picture of 3600 and a
    // bar of 354, the border is 503 pixels; an offset of 100 then puts the left edge at 403.
    ps.PrintLeftBorder = float((ps.PrinterPhysicalWidth - X - bar) / ps.PrinterPixelsPerCmX * 0.5);
    ps.PrintUpperBorder = float((ps.PrinterPhysicalHeight - Y) / ps.PrinterPixelsPerCmY * 0.5);
    left = RoundToInt(ps.PrintLeftBorder * ps.PrinterPixelsPerCmX) - ps.PrinterOffsetX;
  } else {
    left = std::max(0, RoundToInt(ps.PrintLeftBorder * ps.PrinterPixelsPerCmX) - ps.PrinterOffsetX);
  }
  top = RoundToInt(ps.PrintUpperBorder * ps.PrinterPixelsPerCmY) - ps.PrinterOffsetY;

  BeginLongOperation();
  StartStatusReport();
  AddStatusLine(pages > 1 ? "print several file blocks" : "print one file block");
  // One block is printed whole; a Cancel could only end the print after it.
  CurrentProgress().setCancelEnabled(pages > 1);
  // The block line stands above the comment, so the lines are written anew.
  const auto showBlock = [pages](int32_t page) {
    // The heading in the first line stays; the lines after it are removed from the end.
    Progress& p = CurrentProgress();
    while (p.lineCount() > 1) p.deleteLine(p.lineCount() - 1);
    p.addLine("block " + std::to_string(page) + " of " + std::to_string(pages) + " blocks");
    p.addLine("");
    p.addLine("comment: if the printing is cancelled printing will continue until the actual printing is finished");
  };
  SetProgressBar(pages, 1);
  bool started = false;
  for (int32_t page = 1; page <= pages; ++page) {
    if (pages > 1) showBlock(page);
    // Scaled anew for each page, since the fonts go back to screen size after the plot.
    if (choice.ControlFontsize) fonts.Scale(strips.FontFactor);
    if (!files.empty()) {
      for (int32_t j = 1; j <= w.Loaded2DFileCount && j <= kMax2DFilesIn3DWindow; ++j) {
        // With three windows, page 2 starts at index 3. If seven files were chosen, page 3 takes
        // index 6 and its other two windows get an empty name, so they do not keep the files of
        // page 2.
        const size_t k = size_t((page - 1) * w.Loaded2DFileCount + j - 1);
        w.TimeSliceFileNames[size_t(j)] = k < files.size() ? files[k] : std::string();
      }
    }
    std::array<int, 4> cubeScales{};
    QSpinBox* scaleEdits[4] = {};
    if (v.Display3DCube && Cube3DOptions) {
      // The cube grows by a whole factor into the larger picture.
      scaleEdits[0] = Cube3DOptions->Cube3DScaleXEdit;
      scaleEdits[1] = Cube3DOptions->Cube3DScaleYEdit;
      scaleEdits[2] = Cube3DOptions->Cube3DScaleZEdit;
      scaleEdits[3] = Cube3DOptions->Cube3DMagn;
      for (int i = 0; i < 4; ++i) cubeScales[size_t(i)] = scaleEdits[i]->value();
      // This plot at the present scale comes first because the growth factor is worked out from
      // the rectangle the cube covers.
      Plot3DCubeView(1, false);
      const TCubeRect& r = CubeView.CubePlotRect;
      // The tighter direction decides and the fraction is dropped: ratios of 4.3 and 3.3 give 3. A
      // cube already too large keeps factor 1.
      const int32_t g =
          std::max(1, int32_t(std::min(double(strips.BitmapWidth - Plot.AxisHeight) / (r.Right - r.Left + 1),
                                       double(strips.BitmapHeight - Plot.AxisWidth) / (r.Bottom - r.Top + 1))));
      // setValue emits valueChanged, so the flag is raised around the changes to the boxes and
      // lowered before the plot.
      CubeScaleEditsFrozen = true;
      for (int i = 0; i < 3; ++i) scaleEdits[i]->setValue(cubeScales[size_t(i)] * g);
      CubeScaleEditsFrozen = false;
    }
    // Fonts, file names and cube scales must be in place by now, as this plot makes the picture
    // that is printed.
    PlotButtonClick(T3DSender::None);
    // Empty outside cube mode, where no scales were changed.
    if (scaleEdits[0]) {
      CubeScaleEditsFrozen = true;
      for (int i = 0; i < 4; ++i) scaleEdits[i]->setValue(cubeScales[size_t(i)]);
      CubeScaleEditsFrozen = false;
    }
    // The texts drawn straight onto the page need the unscaled fonts, because a painter resolves
    // point sizes at its device's own resolution.
    fonts.Scale(1);
    const QImage picture = Image[1]->Picture;
    if (!started) {
      // The document is opened after the first plot and once only; later pages ask for a new page.
      // If opening fails, started stays false and EndDoc is not called.
      if (!device.BeginDoc()) {
        ShowErrorAbort(PrinterDeviceErrorText(device));
        break;
      }
      started = true;
    } else {
      device.NewPage();
    }
    QPainter* canvas = device.Canvas();
    if (!canvas) break;
    for (int32_t t = 1; t <= strips.Strips; ++t) {
      const QImage strip = picture.copy(0, (t - 1) * strips.BitmapStripHeight, strips.BitmapWidth, strips.BitmapStripHeight);
      // Source and target advance by their own strip heights, so the strips meet without a gap.
      // With 100 bitmap rows to 625 paper rows, the third strip takes rows 200 to 299 and is drawn
      // from 1250 below the top.
      canvas->drawImage(QRect(left, top + (t - 1) * strips.PaperStripHeight, X, strips.PaperStripHeight), strip);
    }
    const int32_t bottom = top + Y;
    if (ps.PrintWithComment && v.Data3DLoaded) {
      canvas->setFont(ProgramFonts.TextFont.Font);
      const QFontMetrics metrics = canvas->fontMetrics();
      const int32_t letter = metrics.boundingRect('H').height();
      // Height of the comment strip in centimetres, 3.2 letter heights. A second comment line
      // makes it half as high again, rounded to whole centimetres. Both texts are placed upwards
      // from the strip's lower edge.
      double strip = ps.PrinterPixelsPerCmY > 0 ? 3.2 * letter / ps.PrinterPixelsPerCmY : 1.0;
      if (!Profile.CommentText[2].empty()) strip = ps.PrinterPixelsPerCmY > 0 ? double(RoundToInt(1.5 * strip)) : 2 * strip;
      const int32_t below = bottom + RoundToInt(strip * ps.PrinterPixelsPerCmY);
      const QString first = QString::fromStdString(Profile.CommentText[1]);
      const QString second = QString::fromStdString(Profile.CommentText[2]);
      const int32_t indent = left + RoundToInt(0.2 * ps.PrinterPixelsPerCmX);
      canvas->drawText(indent, below - RoundToInt(2.4 * metrics.boundingRect(first).height()), first);
      canvas->drawText(indent - Cut3D.PlotMarginLeft, below - RoundToInt(1.2 * metrics.boundingRect(second).height()),
                       second);
    }
    if (ps.PrintWithGeneralComment) {
      canvas->setFont(ProgramFonts.TextFont.Font);
      const double strip = ps.PrinterPixelsPerCmY > 0
                               ? 2.0 * canvas->fontMetrics().boundingRect('H').height() / ps.PrinterPixelsPerCmY
                               : 0.0;
      canvas->drawText(left, top - RoundToInt(strip * ps.PrinterPixelsPerCmY), QString::fromStdString(choice.GeneralComment));
    }
    canvas->setPen(QPen(Qt::black, 1));
    // Without a brush the frame leaves the picture inside it uncovered.
    canvas->setBrush(Qt::NoBrush);
    canvas->drawRect(QRect(left, top, X, Y));
    if (ShowColorBars->isChecked()) {
      // About 2 cm wide; with the gap of 0.5 cm before it, the bar stays inside the 3 cm kept free
      // for it.
      const int32_t width = int32_t(3 * 0.66 * ps.PrinterPixelsPerCmX) - 2;
      int32_t height = Y / 2;
      const double eight = 8 * ps.PrinterPixelsPerCmY;
      // A bar of half the picture's height is raised to 8 cm, or to the axis length if that is
      // shorter. For a 10 cm picture with a 10 cm axis, 5 cm becomes 8 cm.
      if (height < eight && height < ps.PrintYAxisLength * ps.PrinterPixelsPerCmY)
        height = RoundToInt(ps.PrintYAxisLength >= 8 ? eight : ps.PrintYAxisLength * ps.PrinterPixelsPerCmY);
      DrawColorBar(*canvas, Qt::white, left + X + RoundToInt(0.5 * ps.PrinterPixelsPerCmX), top + (Y - height) / 2, width,
                   height, "AMPLITUDE");
    }
    CurrentProgress().stepIt();
    // Lets a click on Cancel arrive before the flag is tested; the page just drawn is complete by
    // then.
    ProcessProgressEvents();
    if (Flags.CancelFlag) break;
  }
  // Also reached after a cancel or a missing canvas, so a document that was begun gets closed.
  if (started && !device.EndDoc()) ShowErrorAbort(PrinterDeviceErrorText(device));
  Reset1Click();
  device.SetLandscape(savedLandscape);
  CurrentProgress().setCancelEnabled(true);
  EndLongOperation();
  // Cleared so that a cancelled print does not stop the next operation that tests the flag.
  Flags.CancelFlag = false;
}
