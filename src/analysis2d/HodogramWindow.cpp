#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis2d/HodogramWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "processing/Polarisation.h"
#include "processing/ThreeComponentValues.h"
#include "state/AnalysisToolsState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"

namespace {
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Rnd(double v) { return int32_t(std::nearbyint(v)); }
}  // namespace

THodogramForm::THodogramForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("HodogramForm");
  setWindowTitle("hodogram");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menu = new QMenuBar(this);
  exit1 = menu->addAction("&close");
  exit1->setObjectName("exit1");
  connect(exit1, &QAction::triggered, this, &QWidget::close);
  layout->setMenuBar(menu);
  auto* panel = new QHBoxLayout;
  // The two boxes are read while plotting and have no connection here, so a change shows at the
  // next plot.
  ShowPoints = new QCheckBox("show points", this);
  ShowPoints->setChecked(true);
  ShowLine = new QCheckBox("show line", this);
  ShowLine->setChecked(true);
  panel->addWidget(ShowPoints);
  panel->addWidget(ShowLine);
  layout->addLayout(panel);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setMinimumSize(100, 100);
  layout->addWidget(Image1, 1);
  resize(320, 360);
}

// The lower limit of 1 pixel avoids a null image, on which nothing can be painted.
void THodogramForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Picture = QImage(std::max(Image1->width(), 1), std::max(Image1->height(), 1), QImage::Format_RGB32);
  Picture.fill(Qt::white);
  Image1->setPixmap(QPixmap::fromImage(Picture));
}

// Unusable input returns before anything is touched, leaving the old picture. Later exits leave a
// plain coloured background instead.
void THodogramForm::PlotHodogramAndTracesIntoImage(std::string& InputDatafile, float HodogramWindow, float ActTime,
                                                   int32_t& ActTraceNumber, int32_t /*ActPlane*/, int32_t ActWindow,
                                                   int32_t Actcomp, bool ComponentsSorted) {
  if (InputDatafile.empty() || !(HodogramWindow > 0) || !(Profile.TimeIncrement > 0)) return;
  // The window length becomes a sample count: 20 at a step of 0.5 gives 40 samples.
  const int32_t n = Rnd(double(HodogramWindow) / double(Profile.TimeIncrement));
  if (n < 1) return;
  const int32_t component = ComponentsSorted ? ActWindow : Actcomp;
  if (Picture.isNull()) Picture = QImage(std::max(Image1->width(), 1), std::max(Image1->height(), 1), QImage::Format_RGB32);
  QPainter p(&Picture);
  p.setPen(QPen(Qt::black, 1));
  p.fillRect(Picture.rect(), QColor(0, 255, 255));
  p.setFont(ProgramFonts.TextFont.Font);
  const int th = Rnd(QFontMetrics(p.font()).boundingRect("x").height());
  // The painter has to end before the picture is converted, so each exit from here on goes through
  // this step.
  const auto done = [&] {
    p.end();
    Image1->setPixmap(QPixmap::fromImage(Picture));
  };
  TThreeComponentPair pair;
  // A cursor on the component that is not part of the plane's pair has no motion to show;
  // ActTraceNumber then stays unchanged.
  if (!ThreeComponentPairOfPlane(AnalysisTools.ThreeCompPlane, pair) || component == pair.Excluded) return done();
  static const char* const captions[3][2] = {{"y (East)", "x (North)"}, {"x (North)", "z"}, {"y (East)", "z"}};
  Files.HeaderFileName = HeaderFileNameFromDataName(InputDatafile);
  ReadParameterFile(1, 1, 0);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (Flags.ParameterFileReadError || !f.Open(InputDatafile, size, RecordFileMode::Read)) {
    ReadHeaderOfLineSlot(1);
    return done();
  }
  // Steps back to the first trace of the group: component 3 at trace 12 gives trace 10.
  ActTraceNumber = ActTraceNumber - (component - 1);
  const int cx = Picture.width() / 2, cy = Picture.height() / 2;
  // Half the shorter side, less a line of text and two pixels, leaves room for the axis captions.
  const int R = (Picture.width() > Picture.height() ? Picture.height() / 2 : Picture.width() / 2) - th - 2;
  p.drawLine(cx - R, cy, cx + R, cy);
  p.drawLine(cx, cy - R, cx, cy + R);
  const int plane = AnalysisTools.ThreeCompPlane;
  p.drawText(cx + R + th / 2, cy - Rnd(0.6 * th), captions[plane][0]);
  p.drawText(cx, cy - R - Rnd(1.5 * th), captions[plane][1]);
  p.setFont(ProgramFonts.SymbolFont.Font);
  const int d = QFontMetrics(p.font()).boundingRect("x").height() / 6;
  const int32_t s0 = Rnd(double(ActTime) / double(Profile.TimeIncrement)) + 1;
  // Places the window around, before or from the cursor. With the cursor at sample 101 and 40
  // samples, a shift of 20 covers 81 to 120, a shift of 40 covers 61 to 100, and no shift covers
  // 101 to 140.
  const int32_t shift = AnalysisTools.ThreeCompAnalysisStart == 1 ? n / 2 : AnalysisTools.ThreeCompAnalysisStart == 2 ? n : 0;
  const int32_t ns = int32_t(Profile.NumberOfSamples);
  auto wa = std::make_unique<FilterArray>(), wb = std::make_unique<FilterArray>(), trace = std::make_unique<FilterArray>();
  wa->fill(0);
  wb->fill(0);
  float largest = 0;
  for (int which = 0; which < 2; ++which) {
    const int32_t c = which == 0 ? pair.A : pair.B;
    FilterArray& w = which == 0 ? *wa : *wb;
    // Records count from 0: for a group starting at trace 10, component 2 is trace 11 and thus
    // record 10.
    LargeSeek(f, int64_t(ActTraceNumber) - 1 + c - 1);
    trace->fill(0);
    if (ActTraceNumber + c - 1 >= 1) ReadTraceRecord(f, *trace, ns);
    for (int32_t m = 1; m <= n && m < kFilterArrayLength; ++m) {
      const int32_t s = s0 + m - 1 - shift;
      // Samples before or after the trace count as zero, so a window reaching over an end keeps
      // its length.
      w[size_t(m)] = s >= 1 && s <= ns ? (*trace)[size_t(s)] : 0.0f;
      largest = std::max(largest, std::fabs(w[size_t(m)]));
    }
  }
  float degree = 0, angle = 0;
  PolarisationAnalysis2C(*wa, *wb, 1, n, degree, angle);
  Linearity = degree;
  Angle = float(angle * 57.29577951308232);
  // Both components share one scale, otherwise the drawn angle would be distorted. A window of
  // zeros gives scale 0 and puts the points at the centre.
  const double scale = largest > 0 ? R / double(largest) : 0.0;
  QPolygon points;
  // The second component points upwards, against the pixel rows: at scale 2 the pair 25, -10 lies
  // 50 pixels right of the centre and 20 below it.
  for (int32_t m = 1; m <= n; ++m)
    points << QPoint(cx + Rnd((*wa)[size_t(m)] * scale), cy - Rnd((*wb)[size_t(m)] * scale));
  p.setFont(ProgramFonts.NumberFont.Font);
  if (ShowPoints->isChecked())
    for (const QPoint& q : points) {
      p.drawLine(q.x() - d, q.y() - d, q.x() + d + 1, q.y() + d + 1);
      p.drawLine(q.x() - d, q.y() + d, q.x() + d + 1, q.y() - d - 1);
    }
  if (ShowLine->isChecked() && points.size() > 1) p.drawPolyline(points);
  const int th2 = QFontMetrics(p.font()).boundingRect("X").height();
  p.drawText(5, 5 + th2, QString::fromStdString("linearity: " + FormatGeneral(Linearity, 7)));
  p.drawText(5, th2 + 10 + th2, QString::fromStdString("angle: " + FormatGeneral(Angle, 7)));
  f.Close();
  ReadHeaderOfLineSlot(1);
  done();
}
