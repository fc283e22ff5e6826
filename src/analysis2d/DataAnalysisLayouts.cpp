// The layout of the 2D data analysis window: where the pictures, scroll bars,
// information strips and colour bar go, and the split mode buttons.
#include "analysis2d/DataAnalysisWindow.h"

#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "analysis2d/DataAnalysisInternal.h"
#include "core/PlotRange.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/TwoColumnDataState.h"

using data_analysis::IsPointMode;

namespace {

QColor ColorOf(TColorValue c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

void TDataAnalysis::GenerateBoxSizes(bool ResetImageBitmap, TAnalysisSender) {
  TBoxSizeInput in;
  in.WindowHeight = frameGeometry().height();
  in.TopPanelsHeight = Analysis.TopPanelsHeight;
  in.ImageAreaWidth = Analysis.ImageAreaWidth;
  in.ImageAreaHeight = Analysis.ImageAreaHeight;
  in.Panel1Top = menuHeight();
  in.Panel1Height = Panel1Height();
  in.Image1InfoHeight = ImageInfo[1]->height();
  in.FileInfo = ImageInfo1->isChecked();
  in.ColorBars = ShowColorBars->isChecked();
  in.ImageLeftOffset = WindowSettings.ImageLeftOffset;
  in.WindowFrameWidth = WindowSettings.WindowFrameWidth;
  in.ColorBarWidth = Analysis.ColorBarWidth;
  in.ColorBarMaxHeight = Analysis.ColorBarMaxHeight;
  in.ShownLineCount = std::clamp(Slots.ShownLineCount, 2, 4);
  in.SplitVertical = Plot.SplitVertical;
  in.SplitHorizontal = Plot.SplitHorizontal;
  in.SplitOverlay = Plot.SplitOverlay;
  in.PlotShowSecondLine = Plot.PlotShowSecondLine;
  in.ScrollBarThickness = kScrollBarThickness;
  in.VisiblePanelsHeight = PickPanel->isHidden() ? 0 : PickPanel->height();
  if (HyperbelPanel != nullptr && !HyperbelPanel->isHidden()) in.VisiblePanelsHeight += HyperbelPanel->height();
  in.ImageShowSizeLeft = ImageShowSize->x();
  in.ImageShowSizeWidth = ImageShowSize->width();
  if (add2columdata1 != nullptr) {
    in.Add2ColumInStrip = add2columdata1->isChecked() && !TwoColumnData.Add2ColumOverlay;
    in.Add2ColumVisible = !Add2ColumData->isHidden();
    in.Add2ColumHeight = TwoColumnData.StripHeight;
  }
  const TBoxSizes out = ::GenerateBoxSizes(in, ResetImageBitmap);
  if (out.Add2ColumWidth >= 0 && out.Add2ColumTop >= 0)
    Add2ColumData->setGeometry(out.Image[1].Left, out.Add2ColumTop, out.Add2ColumWidth, in.Add2ColumHeight);

  Analysis.ImageInfoHeight = out.ImageInfoHeight;
  Analysis.ImageAreaHeight = out.ImageAreaHeight;
  SpeedButton4->setEnabled(out.SwapButtonsEnabled);
  SecondToPrimary->setEnabled(out.SwapButtonsEnabled);
  if (out.SwapButtonsEnabled) {
    ImageInfo[3]->hide();
    ImageInfo[4]->hide();
  }
  const QColor background = ColorOf(Plot.TotalBackgroundColor);
  for (int n = 1; n <= 4; ++n) {
    const TBoxRect& r = out.Image[size_t(n)];
    Image[n]->setGeometry(r.Left, r.Top, r.Width, r.Height);
    if (out.RenewBitmaps) PlotBitmap[n] = QImage();
    QImage picture;
    if (r.Width > 0 && r.Height > 0) {
      picture = QImage(r.Width, r.Height, QImage::Format_RGB32);
      picture.fill(background);
    }
    Image[n]->SetPicture(picture);
    ImageWork[n] = picture;
    const TBoxRect& h = out.HorScrollBar[size_t(n)];
    const TBoxRect& v = out.VerScrollBar[size_t(n)];
    HorScrollBar[n]->setGeometry(h.Left, h.Top, h.Width, h.Height);
    VerScrollBar[n]->setGeometry(v.Left, v.Top, v.Width, v.Height);
    HorScrollBar[n]->setVisible(out.ScrollBarsVisible[size_t(n)] && r.Width > 0);
    VerScrollBar[n]->setVisible(out.ScrollBarsVisible[size_t(n)] && r.Height > 0);
    if (n == 1 || out.InfoPlaced[size_t(n)]) {
      const TBoxRect& i = out.Info[size_t(n)];
      ImageInfo[n]->setGeometry(i.Left, i.Top, i.Width, i.Height);
    }
  }
  ImageInfo[2]->setVisible(!Image[2]->isHidden() && out.ImageInfoHeight > 0 && out.Image[2].Width > 0);
  // In the shared-image modes the second line's range follows the first.
  if (!Plot.SplitVertical && !Plot.SplitHorizontal && !Plot.PlotManualScaling)
    SetLinePlotRange(2, Files.DataFileNames[2]);

  if (out.ColorBarVisible) {
    const TBoxRect& c = out.ColorBar;
    ColorBarsImage->setGeometry(c.Left, c.Top, c.Width, c.Height);
    QImage legend(std::max(1, c.Width), std::max(1, c.Height), QImage::Format_RGB32);
    legend.fill(palette().color(QPalette::Button));
    ColorBarsImage->SetPicture(legend);
    ColorBarsImage->show();
  } else {
    ColorBarsImage->hide();
  }
  const int infoPanelWidth = std::clamp(out.WorkingInfoWidth + 80, 0, width());
  WorkingInfoPanel->setGeometry(0, height() - out.WorkingInfoHeight, infoPanelWidth, out.WorkingInfoHeight);
  const int infoLeft = ImageShowSize->x() + ImageShowSize->width() + 6;
  WorkingInfo->setGeometry(infoLeft, 0, std::clamp(out.WorkingInfoWidth, 0, std::max(0, infoPanelWidth - infoLeft)),
                           out.WorkingInfoHeight);
  QImage sizePicture(ImageShowSize->width(), ImageShowSize->height(), QImage::Format_RGB32);
  sizePicture.fill(Qt::white);
  ImageShowSize->SetPicture(sizePicture);
}

void TDataAnalysis::VerticalSplitClick() {
  Plot.SplitVertical = true;
  Plot.SplitHorizontal = Plot.SplitOverlay = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::HorizontalSplitClick() {
  Plot.SplitHorizontal = true;
  Plot.SplitVertical = Plot.SplitOverlay = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::OverlaySplitClick() {
  Plot.SplitOverlay = true;
  Plot.SplitVertical = Plot.SplitHorizontal = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::FourSplit1Click() { OverlaySplitClick(); }

void TDataAnalysis::FourSplit2Click() {
  Plot.SplitVertical = Plot.SplitHorizontal = Plot.SplitOverlay = false;
  // Without a third line the point-mode pictures cannot share one image.
  if (Slots.ShownLineCount < 3 && IsPointMode()) Plot.PlotShowSecondLine = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::NoSplitClick() {
  Plot.SplitVertical = Plot.SplitHorizontal = Plot.SplitOverlay = false;
  if (Slots.ShownLineCount < 3) Plot.PlotShowSecondLine = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::SetSplitButtonDown(QToolButton* Down) {
  for (QToolButton* b : {VerticalSplit, HorizontalSplit, OverlaySplit, FourSplit1, FourSplit2, NoSplit})
    b->setChecked(b == Down);
}
