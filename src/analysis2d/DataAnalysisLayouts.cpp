// The layout of the 2D data analysis window: where the pictures, scroll bars,
// information strips and colour bar go, and the split mode buttons.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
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

// The tool panels from the button bar down.
constexpr const char* kToolPanelOrder[] = {"HyperbelPanel", "CMPProcessingPanel", "PickPanel", "LayerShowPanel",
                                          "ThreeCompPanel", "CommentMarkerPanel", "GPSSynchronizationPanel"};
constexpr char kDockedProperty[] = "dockedToolPanel";
constexpr char kScrollsProperty[] = "toolPanelScrolls";
// The least height the images keep below the tool panels.
constexpr int kLeastImageHeight = 100;

int PanelRank(const QWidget* Panel) {
  const auto* at = std::find(std::begin(kToolPanelOrder), std::end(kToolPanelOrder), Panel->objectName());
  return int(at - std::begin(kToolPanelOrder));
}

int PanelHeight(const QWidget* Panel, int Width) {
  return Panel->hasHeightForWidth() ? Panel->heightForWidth(Width) : Panel->sizeHint().height();
}

// The heights of the panels, top down (0 for a hidden one): each as high as it
// asks at Width; where together they take more than Room, the panels whose
// content scrolls give way, the lowest first, down to their least height.
std::vector<int> FittedPanelHeights(const std::vector<QWidget*>& Panels, int Width, int Room) {
  std::vector<int> high;
  int total = 0;
  for (const QWidget* p : Panels) {
    high.push_back(p->isHidden() ? 0 : PanelHeight(p, Width));
    total += high.back();
  }
  for (size_t i = Panels.size(); i-- > 0 && total > Room;) {
    if (Panels[i]->isHidden() || !Panels[i]->property(kScrollsProperty).toBool()) continue;
    const int give = std::min(total - Room, high[i] - Panels[i]->minimumSizeHint().height());
    if (give <= 0) continue;
    high[i] -= give;
    total -= give;
  }
  return high;
}

// Tells the window when one of its tool panels is shown or hidden, by
// whichever command does it, and when a shown panel's content needs another
// height (a group of it shown or hidden, its rows wrapped anew).
class ToolPanelWatcher : public QObject {
 public:
  ToolPanelWatcher(std::function<void()> Changed, std::function<void()> Relaid, QObject* parent)
      : QObject(parent), changed_(std::move(Changed)), relaid_(std::move(Relaid)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) changed_();
    else if (event->type() == QEvent::LayoutRequest) relaid_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> changed_;
  std::function<void()> relaid_;
};

}  // namespace

void TDataAnalysis::DockToolPanel(QWidget* Panel) {
  const bool shown = !Panel->isHidden();
  // A tool window of its own would float over the images: a child takes its place in the window.
  if (Panel->isWindow()) Panel->setWindowFlags(Qt::Widget);
  Panel->setVisible(shown);
  Panel->setProperty(kDockedProperty, true);
  const auto relaid = [this, Panel] {
    if (Panel->isHidden()) return;
    const std::vector<QWidget*> panels = DockedToolPanels();
    const std::vector<int> high = FittedPanelHeights(panels, width(), ToolPanelRoom());
    const auto at = std::find(panels.begin(), panels.end(), Panel);
    if (at != panels.end() && high[size_t(at - panels.begin())] != Panel->height()) ToolPanelShownOrHidden();
  };
  Panel->installEventFilter(new ToolPanelWatcher([this] { ToolPanelShownOrHidden(); }, relaid, Panel));
  ToolPanelShownOrHidden();
}

std::vector<QWidget*> TDataAnalysis::DockedToolPanels() const {
  std::vector<QWidget*> panels;
  for (QWidget* c : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (c->property(kDockedProperty).toBool()) panels.push_back(c);
  std::stable_sort(panels.begin(), panels.end(),
                   [](const QWidget* a, const QWidget* b) { return PanelRank(a) < PanelRank(b); });
  return panels;
}

void TDataAnalysis::LetToolPanelScroll(QWidget* Panel, bool Scrolls) { Panel->setProperty(kScrollsProperty, Scrolls); }

int TDataAnalysis::ToolPanelRoom() const {
  // Below the images: the file-name strip above them, their scroll bar and the margin.
  return height() - menuHeight() - Panel1Height() - kFileInfoHeight - kLeastImageHeight - kScrollBarThickness -
         kImageAreaMargin;
}

void TDataAnalysis::PlaceToolPanels() {
  int top = menuHeight() + Panel1Height();
  const std::vector<QWidget*> panels = DockedToolPanels();
  const std::vector<int> high = FittedPanelHeights(panels, width(), ToolPanelRoom());
  for (size_t i = 0; i < panels.size(); ++i) {
    if (panels[i]->isHidden()) continue;
    panels[i]->setGeometry(0, top, width(), high[i]);
    panels[i]->raise();
    top += high[i];
  }
}

int TDataAnalysis::ToolPanelsHeight() const {
  int total = 0;
  for (int h : FittedPanelHeights(DockedToolPanels(), width(), ToolPanelRoom())) total += h;
  return total;
}

void TDataAnalysis::ToolPanelShownOrHidden() {
  PlaceToolPanels();
  // The room above the images now; the area itself is measured by the layout.
  const int area = Analysis.ImageAreaHeight;
  ComputePanelsHeight(Analysis.TopPanelsHeight);
  Analysis.ImageAreaHeight = area;
  // Once the command that showed or hid the panel is done: it may lay out itself.
  if (toolPanelLayoutQueued_) return;
  toolPanelLayoutQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    toolPanelLayoutQueued_ = false;
    if (isVisible()) FormResize(TAnalysisSender::ToolPanel);
  });
}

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
  in.VisiblePanelsHeight = ToolPanelsHeight();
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
