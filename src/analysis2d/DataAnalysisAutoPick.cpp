// The search area of the automatic picking, dragged on image 1, and what the
// auto-pick dialog asks of this window.
#include <QCheckBox>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>
#include <cmath>
#include <numbers>

#include "analysis2d/AnalysisPicking.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "display/TempBitmapFiles.h"
#include "picking/AutoPick.h"
#include "picking/AutoPickServices.h"
#include "state/AnalysisState.h"
#include "state/PickState.h"

// Connects the auto-pick dialog with this window for as long as the object lives. The constructor
// registers it and keeps the services that were installed before.
class TDataAnalysis::AutoPickHost : public AutoPickWindowServices {
 public:
  explicit AutoPickHost(TDataAnalysis& window) : window_(window), previous_(SetAutoPickWindowServices(this)) {}
  ~AutoPickHost() override {
    // Only the host that is still installed puts the previous services back. If another one has
    // registered since, restoring here would throw that one out.
    if (&CurrentAutoPickWindowServices() == this) SetAutoPickWindowServices(previous_);
  }
  QImage* ViewImage() override { return window_.Image[1] ? &window_.Image[1]->Picture : nullptr; }
  QImage* ViewWorkImage() override { return &window_.ImageWork[1]; }
  void ReplotCurrentLine() override { window_.ReplotKeepingZoom(); }
  void LoadCurrentProfile() override { window_.LoadDataClick(TAnalysisSender::Reset1); }
  void RepaintView() override {
    if (window_.Image[1]) window_.Image[1]->update();
  }
  void AutoPickDialogClosed() override { window_.AutoPick->setChecked(false); }

 private:
  TDataAnalysis& window_;
  AutoPickWindowServices* previous_;
};

void TDataAnalysis::InstallAutoPickHost() { autoPickHost_ = new AutoPickHost(*this); }

void TDataAnalysis::ReleaseAutoPickHost() {
  // The auto-pick is destroyed while the host is still alive, so a call back into the window
  // during that step still meets a valid object.
  CurrentAnalysisPicking().DestroyAutoPick();
  delete autoPickHost_;
  autoPickHost_ = nullptr;
}

void TDataAnalysis::AutoPickSlopeTo(double Time) {
  TAutoPickParameters& p = Picks.AutoPickParameters;
  // The width is signed, so a drag to the left turns the sign of the angle. With the area from 10
  // to 20, an end time of 50 and Time 60, the slope is atan(10 / 10) = 45 degrees. A width of zero
  // keeps the old slope.
  const double width = double(p.AreaEndDistance) - p.AreaStartDistance;
  if (width == 0) return;
  // The lower edge at the right end passes through Time.
  p.AreaSlope = float(std::atan((Time - p.AreaEndTime) / width) * 180 / std::numbers::pi);
  CurrentAnalysisPicking().AutoPickSlopeChanged();
}

void TDataAnalysis::AutoPickAreaMove(int X, int Y, bool RightHeld) {
  TAutoPickParameters& p = Picks.AutoPickParameters;
  const TPixelData at = ImagePixelToData(X, Y, 1, TReadoutSwitches{});
  if (RightHeld) {
    AutoPickSlopeTo(at.Time);
  } else {
    p.AreaStartDistance = float(Analysis.DragStartDistance);
    p.AreaStartTime = float(Analysis.DragStartTime);
    if (p.AreaSlope == 0) {
      p.AreaEndDistance = float(at.Distance);
      p.AreaEndTime = float(at.Time);
    } else {
      // A tilted area is moved by the step since the last mouse position, so DragEndX and DragEndY
      // must still hold that position here. If it was at distance 12 and the mouse is now at 13.5,
      // an end distance of 20 becomes 21.5.
      const TPixelData last = ImagePixelToData(Analysis.DragEndX, Analysis.DragEndY, 1, TReadoutSwitches{});
      p.AreaEndDistance += float(at.Distance - last.Distance);
      p.AreaEndTime += float(at.Time - last.Time);
    }
  }
  DrawAutoPickArea();
}

void TDataAnalysis::DrawAutoPickArea() {
  if (!Image[1]) return;
  QImage& picture = Image[1]->Picture;
  if (picture.isNull()) return;
  QPolygon corners;
  for (int n = 1; n <= 4; ++n) {
    double distance = 0, time = 0;
    GetAutoPickAreaCorner(n, distance, time);
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, distance, time);
    corners << QPoint(x, y);
  }
  // Copying the work image back wipes the outline of the previous mouse move. It is done only when
  // both images have the same size.
  if (ImageWork[1].size() == picture.size()) {
    CopyImageCanvas(ImageWork[1], picture, TCopyMode::SrcCopy);
    // The pick-free copy would hide the picks the area is drawn over.
    if (SpeedPick->isChecked()) DrawPicksOn(1);
  }
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(corners);
  painter.end();
  Image[1]->update();
}

void TDataAnalysis::AutoPickAreaReleased() {
  AnalysisPicking& picking = CurrentAnalysisPicking();
  // The picking hears of the new area first, so the outline is drawn from the parameters as they
  // stand afterwards.
  picking.AutoPickAreaChanged();
  DrawAutoPickArea();
}
