// Zoom and scrolling in the 2D data analysis window: the zoom buttons, the
// manual and smooth zoom, the magnifying glass, the stored zoom, the eight
// scroll bars and the autoscroll.
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/ZoomScrollLogic.h"
#include "core/MachineCaps.h"
#include "display/Overlays.h"
#include "display/LineMargins.h"
#include "display/PlotInForm.h"
#include "display/ZoomWindow.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/MachineCapsState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

using data_analysis::AnySplit;
using data_analysis::SecondaryZoomScope;

namespace {

// The zoom window plots into a slot of its own and takes its time window
// from another: the header read of the plot resets the plotted slot's range.
constexpr int kZoomSlot = 6;
constexpr int kZoomTimeSlot = 5;

// A delay of zero or less returns before the calibration, so an autoscroll without delay does not
// pay for it. The step count is calibrated on the first real wait, while it is still below 1, and
// is kept for later waits.
void WaitAutoScrollDelay(int Milliseconds) {
  if (Milliseconds <= 0) return;
  if (MachineCaps.DelayStepsPer10ms < 1) CalibrateDelayLoop(MachineCaps.DelayStepsPer10ms);
  WaitMilliseconds(Milliseconds, MachineCaps.DelayStepsPer10ms);
}

}  // namespace

// The 2D window as the magnifying glass sees it.
class TDataAnalysis::GlassHost : public ZoomWindowHost {
 public:
  explicit GlassHost(TDataAnalysis& w) : w_(w) {}
  int ImageTop() const override { return w_.Image[1]->mapToGlobal(QPoint(0, 0)).y(); }
  int ImageHeight() const override { return w_.Image[1]->height(); }
  int WindowTop() const override { return w_.y(); }
  // Button, menu item and flag are cleared together so that they agree. In Qt, setChecked emits
  // neither clicked nor triggered, so StatGlassButtonClick does not run again from here.
  void ReleaseGlassButton() override {
    w_.StatGlassButton->setChecked(false);
    w_.MagnifyingGlass1->setChecked(false);
    Analysis.MagnifyingGlassOn = false;
  }

 private:
  TDataAnalysis& w_;
};

void TDataAnalysis::BuildNavigationControls(QMenu* View, QWidget* Bar) {
  const auto item = [&](const char* name, const char* caption, bool checkable = false) {
    return data_analysis::AddMenuItem(View, name, caption, checkable);
  };
  View->addSeparator();
  ManualZoom1 = item("ManualZoom1", "&ManualZoom");
  SmoothZoom1 = item("SmoothZoom1", "&SmoothZoom");
  MagnifyingGlass1 = item("MagnifyingGlass1", "Magnifying&Glass", true);
  savezoomvalues1 = item("savezoomvalues1", "&save zoom-values");
  getzoomvalues1 = item("getzoomvalues1", "&get zoom-values");
  AutoscrollRight1 = item("AutoscrollRight1", "&Autoscroll-Right");
  AutoscrollLeft1 = item("AutoscrollLeft1", "Autoscroll-&Left");
  AutoscrollStop1 = item("AutoscrollStop1", "Autoscroll-Stop");

  QLayout* row = Bar->layout();
  const auto button = [&](const char* name, const char* caption, const char* hint, bool checkable) {
    return data_analysis::AddToolButton(Bar, row, name, caption, hint, checkable);
  };
  SpeedButton12 = button("SpeedButton12", "+z", "increase zoom", true);
  SpeedButton11 = button("SpeedButton11", "-z", "decrease zoom", true);
  SpeedButton9 = button("SpeedButton9", "zoom", "enable manual zoom", true);
  StatGlassButton = button("StatGlassButton", "glass", "enable magnifying glass function", true);
  SpeedButton16 = button("SpeedButton16", "sav", "save actual zoom settings", true);
  SpeedButton17 = button("SpeedButton17", "get", "get actual zoom settings", true);
  SpeedButton1 = button("SpeedButton1", ">>", "autoscroll line to right", true);
  SpeedButton2 = button("SpeedButton2", "<<", "autoscroll line to left", true);
  SpeedButton3 = button("SpeedButton3", "||", "stop autoscroll", true);
  AutoScrollDelay = new QSpinBox(Bar);
  AutoScrollDelay->setObjectName("AutoScrollDelay");
  AutoScrollDelay->setToolTip("enter a delay value for the autoscroll");
  AutoScrollDelay->setRange(0, 500);
  AutoScrollDelay->setValue(0);
  row->addWidget(AutoScrollDelay);
  AutoScrollNextFile = button("AutoScrollNextFile", "file", "", true);

  connect(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(+1); });
  connect(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton12Click(-1); });
  connect(SpeedButton9, &QToolButton::clicked, this, [this] { ManualZoom1Click(); });
  connect(ManualZoom1, &QAction::triggered, this, [this] { ManualZoom1Click(); });
  connect(SmoothZoom1, &QAction::triggered, this, [this] { SmoothZoom1Click(); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(StatGlassButton, &QToolButton::clicked, this, [this] { StatGlassButtonClick(false); });
  connect(MagnifyingGlass1, &QAction::triggered, this, [this] { StatGlassButtonClick(true); });
  connect(SpeedButton16, &QToolButton::clicked, this, [this] { savezoomvalues1Click(); });
  connect(savezoomvalues1, &QAction::triggered, this, [this] { savezoomvalues1Click(); });
  connect(SpeedButton17, &QToolButton::clicked, this,
          [this] { getzoomvalues1Click(TAnalysisSender::SpeedButton17); });
  connect(SpeedButton20, &QToolButton::clicked, this,
          [this] { getzoomvalues1Click(TAnalysisSender::SpeedButton20); });
  connect(getzoomvalues1, &QAction::triggered, this,
          [this] { getzoomvalues1Click(TAnalysisSender::getzoomvalues1); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(true); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton1Click(false); });
  connect(AutoscrollRight1, &QAction::triggered, this, [this] { SpeedButton1Click(true); });
  connect(AutoscrollLeft1, &QAction::triggered, this, [this] { SpeedButton1Click(false); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(AutoscrollStop1, &QAction::triggered, this, [this] { SpeedButton3Click(); });

  for (int n = 1; n <= 4; ++n) {
    for (const bool horizontal : {true, false}) {
      QScrollBar* bar = horizontal ? HorScrollBar[n] : VerScrollBar[n];
      // The thumb in motion reports Track; the new value is taken when it is released.
      connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, n, horizontal](int action) {
        // Actions without a case of their own, such as a jump to either end, keep the code
        // Position and are handled like any finished move.
        TScrollCode code = TScrollCode::Position;
        switch (action) {
          case QAbstractSlider::SliderMove: code = TScrollCode::Track; break;
          case QAbstractSlider::SliderSingleStepAdd:
          case QAbstractSlider::SliderSingleStepSub: code = TScrollCode::Step; break;
          case QAbstractSlider::SliderPageStepAdd:
          case QAbstractSlider::SliderPageStepSub: code = TScrollCode::Page; break;
          default: break;
        }
        // While actionTriggered is being emitted, sliderPosition already holds the new place but
        // value() is still the old one, so the handlers are given sliderPosition.
        if (horizontal) HorScrollBarScroll(n, code, bar->sliderPosition());
        else VerScrollBarScroll(n, code, bar->sliderPosition());
      });
      connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, n, horizontal] {
        if (horizontal) HorScrollBarScroll(n, TScrollCode::EndScroll, bar->sliderPosition());
        else VerScrollBarScroll(n, TScrollCode::EndScroll, bar->sliderPosition());
      });
    }
  }
  TrackBar1->setRange(0, 100);
  TrackBar1->setToolTip("Move track to zoom line");
  glassHost_ = std::make_unique<GlassHost>(*this);
}

// ------------------------------------------------------------ zoom and replot

void TDataAnalysis::GenerateNewPlotScaleAndPlotData(double rhelpx, double rhelpy, double ActX, double ActY,
                                                    bool GenerateNewActValues, int WindowNumber) {
  if (WindowNumber < 1 || WindowNumber > 4) return;
  const bool rotated = Plot.PlotRotated90;
  if (GenerateNewActValues) {
    Slots.View[size_t(WindowNumber)].ScrollOffsetX = 0;
    Slots.View[size_t(WindowNumber)].ScrollOffsetY = 0;
    for (int n : {1, 2}) HorScroll[n].Position = VerScroll[n].Position = 0;
    if (!rotated) {
      Plot.PlotXScale = float(Plot.PlotXScale * rhelpx);
      Plot.PlotYScale = float(Plot.PlotYScale * rhelpy);
    } else {
      // The factors belong to the picture's horizontal and vertical directions. Turned by 90
      // degrees, distance runs vertically, so the X scale takes the vertical factor and the Y
      // scale the horizontal one.
      Plot.PlotXScale = float(Plot.PlotXScale * rhelpy);
      Plot.PlotYScale = float(Plot.PlotYScale * rhelpx);
    }
  }
  // The bar along the distance axis and the one along the time axis.
  const auto distanceBar = [&](int n) -> TScrollBarState& { return rotated ? VerScroll[n] : HorScroll[n]; };
  const auto timeBar = [&](int n) -> TScrollBarState& { return rotated ? HorScroll[n] : VerScroll[n]; };
  const int size = GlobalSettings.ScrollSizeSetting;
  const auto geometry = [&](int n) {
    // The scope object lives until the lambda ends, so both bar maxima and the geometry are
    // computed under the zoom scope of line n.
    SecondaryZoomScope zoom(n);
    distanceBar(n).Max = ScrollMaximumFor(size, Plot.PlotXScale);
    timeBar(n).Max = ScrollMaximumFor(size, Plot.PlotYScale);
    const QImage& picture = Image[n]->Picture;
    ComputePlotGeometry(TImageSize{picture.width(), picture.height()}, PlotBitmap[n], HorScroll[n], VerScroll[n], n,
                        Files.DataFileNames[size_t(n)], false, data_analysis::AxisLabelSpaceOfFonts(),
                        Slots.View[size_t(n)]);
  };
  geometry(1);
  if (Plot.PlotShowSecondLine) geometry(2);

  PlotSlotView& v1 = Slots.View[1];
  // A position the bar cannot hold is not taken.
  const auto place = [](TScrollBarState& bar, int position) {
    // The inner max keeps the upper limit from falling below Min, which std::clamp does not allow.
    // With Min 0 and Max 40 a wanted 55 becomes 40; with Max below Min the bar stays at Min.
    bar.Position = std::clamp(position, bar.Min, std::max(bar.Min, bar.Max));
  };
  const auto follow = [&](int n, bool inX) {
    PlotSlotView& v = Slots.View[size_t(n)];
    TScrollBarState& bar = inX ? distanceBar(n) : timeBar(n);
    place(bar, (inX ? distanceBar(1) : timeBar(1)).Position);
    const double step = inX ? v.ScrollStepX : v.ScrollStepY;
    (inX ? v.ScrollOffsetX : v.ScrollOffsetY) = ScrollOffsetOf(bar.Position, bar.Min, step);
  };
  // A SecondaryZoomBox of 0 lets the other lines follow in both directions, 2 along distance only
  // and 3 along time only; with any other value they keep their own position.
  const bool followX = Plot.SecondaryZoomBox == 0 || Plot.SecondaryZoomBox == 2;
  const bool followY = Plot.SecondaryZoomBox == 0 || Plot.SecondaryZoomBox == 3;
  // Line 1 goes to the wanted value in whole steps of its bar (exactly when
  // turned); line 2 follows when it is zoomed that way too.
  const auto position = [&](bool inX, double value, double start, bool second) {
    const double step = inX ? v1.ScrollStepX : v1.ScrollStepY;
    if (!(step > 0)) return;
    // An axis position is turned into an offset by taking off the start of the axis: position 12.5
    // on an axis starting at 10 gives 2.5. A value that is already an offset passes unchanged.
    const double offset = GenerateNewActValues ? value - start : value;
    TScrollBarState& bar = inX ? distanceBar(1) : timeBar(1);
    place(bar, ScrollPositionFor(offset, step, bar.Min));
    (inX ? v1.ScrollOffsetX : v1.ScrollOffsetY) = rotated ? offset : ScrollOffsetOf(bar.Position, bar.Min, step);
    if (Plot.PlotShowSecondLine && second) follow(2, inX);
  };
  // The first call serves the distance axis and the second the time axis. ActX and ActY are
  // horizontal and vertical, so they change places when the display is turned.
  position(true, rotated ? ActY : ActX, Slots.ViewXMin[1], followX);
  position(false, rotated ? ActX : ActY, Slots.PlotYMin[1], followY);
  for (int n = 3; n <= 4; ++n) {
    if (Slots.ShownLineCount < n) break;
    geometry(n);
    if (v1.ScrollStepX > 0 && followX) follow(n, true);
    if (v1.ScrollStepY > 0 && followY) follow(n, false);
  }
  PlotLine(1, Files.DataFileNames[1], false, true, false, false);
  if (!Plot.PlotShowSecondLine) return;
  PlotLine(2, Files.DataFileNames[2], false, true, false, false);
  if (Slots.ShownLineCount > 2) PlotLine(3, Files.DataFileNames[3], false, true, false, false);
  if (Slots.ShownLineCount > 3) PlotLine(4, Files.DataFileNames[4], false, true, false, false);
}

void TDataAnalysis::SpeedButton12Click(int Direction) {
  ApplyZoomStep(Plot.FixedPixelsPerTrace, Direction, Plot.PlotXScale, Plot.PlotYScale, Plot.PixelsPerTrace);
  GenerateNewPlotScaleAndPlotData(1, 1, Slots.View[1].ScrollOffsetX, Slots.View[1].ScrollOffsetY, false, 1);
  // Both buttons are checkable and would stay pressed after a click, so they are released by hand.
  SpeedButton12->setChecked(false);
  SpeedButton11->setChecked(false);
}

void TDataAnalysis::ManualZoom1Click() {
  // A click has already pressed the button by the time this runs, so the refusal has to release it
  // again.
  if (Plot.FixedPixelsPerTrace) {
    ShowWarning("manual zooming not allowed for pointmode PixelsPerTrace");
    SpeedButton9->setChecked(false);
    return;
  }
  EndSmoothZoom();
  Analysis.ManualZoomActive = true;
  // Needed for the menu, which does not press the button. It also means that a second click on the
  // button leaves manual zoom on, as the check mark Qt has just removed is set again.
  SpeedButton9->setChecked(true);
  WorkingInfo->setText("Choose zoom range in primary line");
  Analysis.SavedPlotXScale = Plot.PlotXScale;
  Analysis.SavedPlotYScale = Plot.PlotYScale;
}

// Ends the manual zoom from the two corners of the drawn rectangle, given in pixels of image 1.
// ZoomFromRectangle yields the two factors and a corner pixel, the pixel is turned into axis
// positions, and the replot multiplies the scales and scrolls there. An invalid rectangle leaves
// the zoom as it was, but the mode ends in either case.
void TDataAnalysis::FinishManualZoom(int StartX, int StartY, int EndX, int EndY) {
  TZoomRectangleInput in;
  in.StartX = StartX;
  in.StartY = StartY;
  in.EndX = EndX;
  in.EndY = EndY;
  in.ImageWidth = Image[1]->Picture.width();
  in.ImageHeight = Image[1]->Picture.height();
  in.MarginLeft = Slots.PlotMarginLeft;
  in.MarginRight = Slots.PlotMarginRight;
  in.MarginTop = Slots.PlotMarginTop;
  in.MarginBottom = Slots.PlotMarginBottom;
  in.FlipX = Plot.FlipXAxis;
  in.FlipY = Plot.PlotFlipYAxis;
  in.Rotated = Plot.PlotRotated90;
  const TZoomRectangle r = ZoomFromRectangle(in);
  if (r.Valid) {
    // The corner's position without the shift of a reduction velocity.
    const TImagePosition corner = ImagePixelToPosition(SlotMapping(1), r.CornerX, r.CornerY, 1);
    GenerateNewPlotScaleAndPlotData(r.FactorX, r.FactorY, corner.HorizontalValue, corner.VerticalValue, true, 1);
    // Comes after the replot, so that with the keep button down the stored zoom is the new one and
    // not the one just left.
    if (SpeedButton20->isChecked()) savezoomvalues1Click();
  }
  Analysis.ManualZoomActive = false;
  SpeedButton9->setChecked(false);
}

void TDataAnalysis::SmoothZoom1Click() {
  if (Plot.FixedPixelsPerTrace) return;
  // These scales are the fixed base of the smooth zoom: TrackBar1Change multiplies them anew for
  // each slider value, so they must be taken before the slider is enabled.
  Analysis.SavedPlotXScale = Plot.PlotXScale;
  Analysis.SavedPlotYScale = Plot.PlotYScale;
  Analysis.SmoothZoomImageWidth = Image[2]->width();
  Analysis.SmoothZoomImageHeight = Image[2]->height();
  TrackBar1->setGeometry(WorkingInfoPanel->x() + WorkingInfoPanel->width(), WorkingInfoPanel->y(), 200,
                         WorkingInfoPanel->height());
  TrackBar1->setEnabled(true);
  TrackBar1->show();
  TrackBar1->raise();
  WorkingInfo->setText("use track bar for smooth zoom - use option PLOT after having done zoom");
}

void TDataAnalysis::TrackBar1Change() {
  // The slider may report changes outside a smooth zoom, for instance when its range is set. Both
  // conditions must hold before the scales are touched.
  if (!Analysis.SmoothZoomReady || !TrackBar1->isEnabled()) return;
  const double f = SmoothZoomFactor(TrackBar1->value());
  // The factor applies to the saved scale, so slider moves do not add up. With a saved scale of 2,
  // a factor of 1.5 gives 3, and a following 1.2 gives 2.4, not 3.6.
  Plot.PlotXScale = float(f * Analysis.SavedPlotXScale);
  Plot.PlotYScale = float(f * Analysis.SavedPlotYScale);
  // The next replot takes the new scales over whole.
  Plot.PlotScaleChanged = true;
  if (smoothZoomImage_.isNull()) return;
  // Image 2 shows the picture of the start enlarged about its top left corner.
  QImage& picture = Image[2]->Picture;
  if (picture.isNull()) return;
  QPainter painter(&picture);
  // A factor below 1 leaves part of the picture uncovered, so the previous enlargement is wiped
  // first. Drawing from the kept start picture avoids scaling an already scaled image again.
  painter.fillRect(picture.rect(), Qt::white);
  painter.drawImage(QRectF(0, 0, smoothZoomImage_.width() * f, smoothZoomImage_.height() * f), smoothZoomImage_);
  painter.end();
  Image[2]->update();
}

void TDataAnalysis::StatGlassButtonClick(bool FromMenu) {
  // Qt has toggled the button only if the button itself was clicked. For the menu it is flipped
  // here; from then on the button's state decides, and the menu item and the flag copy it.
  if (FromMenu) StatGlassButton->setChecked(!StatGlassButton->isChecked());
  MagnifyingGlass1->setChecked(StatGlassButton->isChecked());
  Analysis.MagnifyingGlassOn = StatGlassButton->isChecked();
  if (!Analysis.MagnifyingGlassOn) {
    if (DataZoomForm) DataZoomForm->close();
    return;
  }
  if (!DataZoomForm) {
    // The glass window is created once and kept for later, so its combo box handler is run here
    // only on creation.
    DataZoomForm = new TDataZoomForm(this);
    DataZoomForm->ComboBox1Change();
  }
  DataZoomForm->SetAnalysisHost(glassHost_.get());
  DataZoomForm->show();
  TImageControl* zoom = DataZoomForm->Image1;
  // At least one pixel each way, because a QImage of zero width or height is a null image that
  // cannot be filled.
  QImage blank(std::max(zoom->width(), 1), std::max(zoom->height(), 1), QImage::Format_RGB32);
  blank.fill(Qt::white);
  zoom->SetPicture(blank);
  zoom->show();
}

// Shows the surroundings of pixel X, Y of the given slot. A turned or time-flipped display is
// magnified by stretching a cut-out of the picture; otherwise the matching section of the data is
// plotted afresh into the glass window.
void TDataAnalysis::UpdateMagnifyingGlass(int Slot, int X, int Y) {
  if (!DataZoomForm || !DataZoomForm->isVisible()) return;
  TImageControl* zoom = DataZoomForm->Image1;
  const int zw = zoom->width(), zh = zoom->height();
  if (zw < 1 || zh < 1) return;
  if (Plot.PlotRotated90 || Plot.PlotFlipYAxis) {
    const QImage& source = Image[Slot]->Picture;
    const QImage& primary = Image[1]->Picture;
    // The factor is the share of the glass window taken from the picture, so a smaller factor
    // magnifies more: a width of 400 with 0.5 cuts out 200 pixels and stretches them to twice
    // their size.
    const int w = RoundToInt(zw * double(WindowSettings.ZoomFactor));
    const int h = RoundToInt(zh * double(WindowSettings.ZoomFactor));
    int left = X - w / 2, top = Y - h / 2;
    // Moves the cut-out back inside the picture. At width 800, with w 200 and X 760, left is 660,
    // the right edge would be 860, and left becomes 600. The test against zero comes second, so a
    // cut-out larger than the picture starts at its edge.
    if (left + w > primary.width()) left = primary.width() - w;
    if (left < 0) left = 0;
    if (top + h > primary.height()) top = primary.height() - h;
    if (top < 0) top = 0;
    QImage picture(zw, zh, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (!source.isNull() && w > 0 && h > 0) painter.drawImage(picture.rect(), source, QRect(left, top, w, h));
    DrawCrossMark(painter, zw / 2, zh / 2);
    painter.end();
    zoom->SetPicture(picture);
    return;
  }
  // The axis strips in the glass window show no data, so they are taken off before the size of the
  // section is worked out.
  const int marginLeft = Plot.PlotShowAxis ? Plot.AxisWidth : 0, marginTop = Plot.PlotShowAxis ? Plot.AxisHeight : 0;
  const int w = RoundToInt((zw - marginLeft) * double(WindowSettings.ZoomFactorX));
  const int h = RoundToInt((zh - marginTop) * double(WindowSettings.ZoomFactorY));
  const TSlotMapping map = SlotMapping(Slot);
  const TImagePosition a = ImagePixelToPosition(map, X - w / 2, Y - h / 2, 1);
  const TImagePosition b = ImagePixelToPosition(map, X + w / 2, Y + h / 2, 1);
  const std::string& file = Files.DataFileNames[size_t(Slot)];
  if (file.empty()) return;
  // The line is made current before Profile is read for the full ranges below. An empty file name
  // has returned by now, so the current line is left alone in that case.
  MakeLineCurrent(Slot);
  const std::string xChoice = DataZoomForm->ComboBox1->currentText().toStdString();
  const std::string yChoice = DataZoomForm->ComboBox2->currentText().toStdString();
  double x0 = std::min(a.Distance, b.Distance), x1 = std::max(a.Distance, b.Distance);
  if (xChoice == "full") {
    x0 = Profile.ProfileStart;
    x1 = Profile.ProfileEnd;
  }
  // The limits were sorted above; swapping them makes the section run from high to low when the
  // distance axis is flipped.
  if (Plot.FlipXAxis) std::swap(x0, x1);
  double t0 = std::min(a.Time, b.Time), t1 = std::max(a.Time, b.Time);
  if (yChoice == "full") {
    t0 = Profile.StartTime;
    // The last sample lies one interval less than the sample count after the start: 512 samples at
    // 0.2 from time 0 end at 102.2.
    t1 = Profile.StartTime + (Profile.NumberOfSamples - 1) * double(Profile.TimeIncrement);
  }
  Slots.ViewXMin[kZoomSlot] = float(x0);
  Slots.ViewXMax[kZoomSlot] = float(x1);
  Slots.PlotYMin[kZoomTimeSlot] = float(t0);
  Slots.PlotYMax[kZoomTimeSlot] = float(t1);
  // The depth axis is switched off for the glass plot only, and its setting is put back after the
  // plot, as later plots read the same global state. Parameter file errors are silenced for the
  // same stretch.
  const bool depthAxis = Plot.PlotShowDepthAxis;
  Plot.PlotShowDepthAxis = false;
  Flags.ShowParameterFileErrors = false;
  {
    // The zoom picture's margins are its own; the images of this window keep theirs.
    const KeepLineMargins keep;
    PlotProfileInForm(kPlotKindZoom, *zoom, zoom->size(), file, kZoomSlot, false);
  }
  Flags.ShowParameterFileErrors = true;
  Plot.PlotShowDepthAxis = depthAxis;
  MakeLineCurrent(1);
  Analysis.CurrentReadoutSlot = 1;
  QImage& picture = zoom->Picture();
  if (picture.isNull()) return;
  QPainter painter(&picture);
  // The middle of the data area, not of the whole picture: with a width of 400 and a left margin
  // of 40 the mark stands at 220.
  DrawCrossMark(painter, marginLeft + (picture.width() - marginLeft) / 2,
                marginTop + (picture.height() - marginTop) / 2);
  painter.end();
  zoom->update();
}

// ---------------------------------------------------------------- stored zoom

void TDataAnalysis::savezoomvalues1Click() {
  Analysis.SavedZoomXScale = Plot.PlotXScale;
  Analysis.SavedZoomYScale = Plot.PlotYScale;
  // Stored as a position on the axis, offset plus axis start, because the recall goes through
  // GenerateNewPlotScaleAndPlotData with new values, which takes the start off again. An offset of
  // 2.5 on an axis from 10 is stored as 12.5.
  Analysis.SavedZoomX = float(Slots.View[1].ScrollOffsetX + Slots.ViewXMin[1]);
  Analysis.SavedZoomY = float(Slots.View[1].ScrollOffsetY + Slots.PlotYMin[1]);
  SpeedButton16->setChecked(false);
}

void TDataAnalysis::getzoomvalues1Click(TAnalysisSender Sender) {
  // The keep button works as a switch. Releasing it only restores its caption; pressing it stores
  // the present zoom first and then goes on as a recall of those values.
  if (Sender == TAnalysisSender::SpeedButton20) {
    SpeedButton20->setText("keep");
    if (!SpeedButton20->isChecked()) return;
    savezoomvalues1Click();
    SpeedButton20->setText("kept");
  }
  const TStoredZoomRequest r = StoredZoomRequest(Plot.PlotXScale, Plot.PlotYScale, Analysis.SavedZoomXScale,
                                                 Analysis.SavedZoomYScale, Analysis.SavedZoomX,
                                                 Analysis.SavedZoomY, Plot.PlotRotated90);
  // The request carries factors relative to the present scales, since the replot multiplies the
  // scales and does not replace them.
  if (r.Apply) GenerateNewPlotScaleAndPlotData(r.FactorX, r.FactorY, r.ActX, r.ActY, true, 1);
  SpeedButton17->setChecked(false);
}

// ----------------------------------------------------------------- scrolling

void TDataAnalysis::ReplotRoad() { LoadDataClick(TAnalysisSender::Plot1); }

// Redraws the given lines after scrolling. Their offsets must already be set, since nothing is
// moved here.
void TDataAnalysis::PartialReplot(const std::vector<int>& Lines) {
  // A complete plot can be asked for in the global settings; a movie takes its frames from complete plots.
  // One complete plot serves all the lines.
  if (GlobalSettings.CompletePlotScrollSetting != 0 || creatempegfile1->isChecked()) {
    ReplotRoad();
    return;
  }
  for (int n : Lines) PlotLine(n, Files.DataFileNames[size_t(n)], false, false, false, false);
}

// Converts the position stored in the bar state into the slot's scroll offset, so the position
// must be written before the call. An unturned horizontal bar and a turned vertical bar move
// distance; the other two cases move time.
void TDataAnalysis::ScrollSlotFromBar(int Slot, bool Horizontal) {
  PlotSlotView& v = Slots.View[size_t(Slot)];
  // Which data direction the bar moves depends on the turn of the display.
  const bool distance = Horizontal != Plot.PlotRotated90;
  const TScrollBarState& bar = Horizontal ? HorScroll[Slot] : VerScroll[Slot];
  if (distance) v.ScrollOffsetX = ScrollOffsetOf(bar.Position, bar.Min, v.ScrollStepX);
  else v.ScrollOffsetY = ScrollOffsetOf(bar.Position, bar.Min, v.ScrollStepY);
}

namespace {

// The handlers of the bars of lines 1 and 2 hold ScrollInProgress while they run.
class ScrollHold {
 public:
  explicit ScrollHold(int Slot) : held_(Slot <= 2) {
    if (held_) Analysis.ScrollInProgress = true;
  }
  ~ScrollHold() {
    if (held_) Analysis.ScrollInProgress = false;
  }
  // A copy would clear the flag when it was destroyed, while the first holder was still at work.
  ScrollHold(const ScrollHold&) = delete;
  ScrollHold& operator=(const ScrollHold&) = delete;

 private:
  bool held_;
};

}  // namespace

// Stores the position, derives the offset from it and reports whether the offset changed, which
// lets callers skip a replot. The position is not limited here; it is taken as the bar gave it.
bool TDataAnalysis::TakeBarPosition(int Slot, bool Horizontal, int Position) {
  PlotSlotView& v = Slots.View[size_t(Slot)];
  // A reference to the slot's own offset, so after ScrollSlotFromBar it shows the new value, while
  // before holds a copy of the old one.
  double& offset = Horizontal != Plot.PlotRotated90 ? v.ScrollOffsetX : v.ScrollOffsetY;
  const double before = offset;
  (Horizontal ? HorScroll[Slot] : VerScroll[Slot]).Position = Position;
  ScrollSlotFromBar(Slot, Horizontal);
  return ScrollOffsetChanged(before, offset);
}

std::vector<int> TDataAnalysis::SynchronisedLines(int Slot) const {
  std::vector<int> lines;
  if (Slot == 1 && Plot.PlotShowSecondLine && (GlobalSettings.SynchronizeScrolling == 1 || !AnySplit()))
    for (int n = 2; n <= std::min(Slots.ShownLineCount, 4); ++n) lines.push_back(n);
  return lines;
}

// Track reports are dropped, so dragging the thumb causes no replot until its release arrives as
// EndScroll. Unturned, this bar moves distance and redraws just the lines concerned, if the offset
// changed; turned, it moves time and goes through a complete plot.
void TDataAnalysis::HorScrollBarScroll(int Slot, TScrollCode Code, int Position) {
  if (Code == TScrollCode::Track || Slot < 1 || Slot > 4) return;
  const ScrollHold hold(Slot);
  const bool changed = TakeBarPosition(Slot, true, Position);
  if (!Plot.PlotRotated90) {
    if (changed) {
      const std::vector<int> follow = SynchronisedLines(Slot);
      // All followers get their offsets before anything is drawn, so that one replot shows the
      // lines in step.
      for (int n : follow) {
        TakeBarPosition(n, true, Position);
        SyncScrollBars(n);
      }
      std::vector<int> lines{Slot};
      lines.insert(lines.end(), follow.begin(), follow.end());
      PartialReplot(lines);
    }
    Analysis.RedrawPicksOnPlot = true;
  } else {
    if (Slot == 1 || changed) ReplotRoad();
    if (Slot >= 3) Analysis.RedrawPicksOnPlot = true;
  }
  SyncScrollBars(Slot);
}

void TDataAnalysis::VerScrollBarScroll(int Slot, TScrollCode Code, int Position) {
  if (Code == TScrollCode::Track || Slot < 1 || Slot > 4) return;
  const ScrollHold hold(Slot);
  const bool changed = TakeBarPosition(Slot, false, Position);
  if (!Plot.PlotRotated90) {
    for (int n : SynchronisedLines(Slot)) {
      TakeBarPosition(n, false, Position);
      SyncScrollBars(n);
    }
    if (Slot != 1 || changed) ReplotRoad();
  } else if (Slot <= 2) {
    PlotLine(Slot, Files.DataFileNames[size_t(Slot)], false, false, false, false);
  } else {
    ReplotRoad();
  }
  SyncScrollBars(Slot);
}

// ---------------------------------------------------------------- autoscroll

void TDataAnalysis::SpeedButton1Click(bool Right) {
  // The two flags steer the loops below, which read them afresh on each round. That is how a click
  // handled inside processEvents can turn or stop a running autoscroll.
  Analysis.AutoScrollRight = Right;
  Analysis.AutoScrollLeft = !Right;
  SpeedButton1->setChecked(Right);
  SpeedButton2->setChecked(!Right);
  SpeedButton3->setChecked(false);
  // A second start while the loop runs only turns it round.
  if (autoScrollRunning_) return;
  autoScrollRunning_ = true;
  Analysis.ScrollInProgress = true;

  if (AutoScrollNextFile->isChecked()) {
    while (Analysis.AutoScrollRight || Analysis.AutoScrollLeft) {
      // The delay is read on each round, so a change in the box takes effect while the scroll is
      // running.
      WaitAutoScrollDelay(AutoScrollDelay->value());
      const std::string before = Files.DataFileNames[1];
      SpeedButton18Click(Analysis.AutoScrollRight ? TAnalysisSender::SpeedButton18 : TAnalysisSender::SpeedButton19);
      // An unchanged name after the step means that no other file was opened, so the run ends here
      // instead of repeating the same file.
      if (Files.DataFileNames[1] == before) Analysis.AutoScrollRight = Analysis.AutoScrollLeft = false;
      // Lets waiting clicks and repaints through. Without it the stop button could not be noticed
      // until the loop ended by itself.
      QCoreApplication::processEvents();
    }
  } else {
    const bool rotated = Plot.PlotRotated90;
    const auto bar = [&](int n) -> TScrollBarState& { return rotated ? VerScroll[n] : HorScroll[n]; };
    const auto moveTo = [&](int n, int position) {
      bar(n).Position = position;
      ScrollSlotFromBar(n, !rotated);
      SyncScrollBars(n);
    };
    while ((Analysis.AutoScrollRight && bar(1).Position < bar(1).Max) ||
           (Analysis.AutoScrollLeft && bar(1).Position > bar(1).Min)) {
      WaitAutoScrollDelay(AutoScrollDelay->value());
      const int position = bar(1).Position + (Analysis.AutoScrollRight ? 1 : -1);
      bar(2).Position = position;
      moveTo(1, position);
      const int shown = std::min(Slots.ShownLineCount, 4);
      if (Plot.PlotShowSecondLine) {
        moveTo(2, position);
        for (int n = 3; n <= shown; ++n) moveTo(n, position);
      }
      std::vector<int> lines{1};
      if (Plot.PlotShowSecondLine)
        for (int n = 2; n <= shown; ++n) lines.push_back(n);
      PartialReplot(lines);
      QCoreApplication::processEvents();
      // Tested after the events were handled, so a stop or a turn to the left that has just been
      // clicked already keeps the phase follower from going on.
      if (!rotated && PhaseFollower->isChecked() && PhaseFollowerActive->isEnabled() && Analysis.AutoScrollRight)
        ContinuePhaseFollower();
      Analysis.RedrawPicksOnPlot = true;
    }
  }
  Analysis.AutoScrollRight = false;
  SpeedButton1->setChecked(false);
  SpeedButton2->setChecked(false);
  SpeedButton3->setChecked(true);
  // Both markers are released only after the loop has ended; until then a further start returns
  // early and merely changes the direction.
  Analysis.ScrollInProgress = false;
  autoScrollRunning_ = false;
}

// Does not end the loop itself: it clears the flags, and a running autoscroll leaves at its next
// test. With no autoscroll running, only the buttons change.
void TDataAnalysis::SpeedButton3Click() {
  Analysis.AutoScrollRight = Analysis.AutoScrollLeft = false;
  SpeedButton1->setChecked(false);
  SpeedButton2->setChecked(false);
  SpeedButton3->setChecked(true);
}
