#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis2d/HistogramWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "processing/SpectraAttributes.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

namespace {

using ChartFrame = THistogramChartFrame;

// Ticks are five evenly spaced values placed through f.At, so on a logarithmic axis they crowd
// towards the top: from 1 to 1000 the second tick is 250.75 and stands at about 80 percent of the
// height. The labels lie outside f.area, so the caller must leave margins and set its clip
// rectangle after this call.
void DrawFrame(QPainter& p, const ChartFrame& f, const std::string& caption, const std::string& xCaption,
               const std::string& yCaption, bool grid) {
  p.setPen(Qt::black);
  p.drawRect(f.area);
  p.drawText(f.area.left(), f.area.top() - 6, QString::fromStdString(caption));
  p.drawText(f.area.left(), f.area.bottom() + 30, QString::fromStdString(xCaption));
  p.drawText(2, f.area.top() - 6 + 14, QString::fromStdString(yCaption));
  for (int k = 0; k <= 4; ++k) {
    const double x = f.x0 + (f.x1 - f.x0) * k / 4, y = f.y0 + (f.y1 - f.y0) * k / 4;
    const QPointF px = f.At(x, f.y0), py = f.At(f.x0, y);
    p.drawText(QPointF(px.x() - 10, f.area.bottom() + 14), QString::fromStdString(FormatGeneral(x, 4)));
    p.drawText(QPointF(2, py.y() + 4), QString::fromStdString(FormatGeneral(y, 4)));
    if (grid) {
      p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
      p.drawLine(QPointF(px.x(), f.area.top()), QPointF(px.x(), f.area.bottom()));
      p.drawLine(QPointF(f.area.left(), py.y()), QPointF(f.area.right(), py.y()));
      // Back to black, because the labels of the next pass are drawn with the current pen.
      p.setPen(Qt::black);
    }
  }
}

}  // namespace

// Scales linearly between the ends of each axis; with x from 0 to 200, left edge 60 and width 400,
// the value 50 lands at pixel 160. Picture rows grow downwards, hence the subtraction from the
// bottom. A range without extent puts its values on the left or bottom edge instead of dividing by
// zero.
QPointF THistogramChartFrame::At(double x, double y) const {
  const double fx = x1 != x0 ? (x - x0) / (x1 - x0) : 0;
  double fy;
  if (logY) {
    // Counts of zero occur in a histogram; the floor of 1e-12 keeps the logarithm finite.
    const double a = std::log10(std::max(y0, 1e-12)), b = std::log10(std::max(y1, 1e-12));
    fy = b != a ? (std::log10(std::max(y, 1e-12)) - a) / (b - a) : 0;
  } else {
    fy = y1 != y0 ? (y - y0) / (y1 - y0) : 0;
  }
  return {area.left() + fx * area.width(), area.bottom() - fy * area.height()};
}

// Inverse of At, used for the mouse read-out. Pixels outside the area are extrapolated, not
// clamped. Before the first drawing the frame's area is empty, and the result is then the lower
// end of both axes.
QPointF THistogramChartFrame::ValueAt(QPointF pixel) const {
  const double fx = area.width() > 0 ? (pixel.x() - area.left()) / area.width() : 0;
  const double fy = area.height() > 0 ? (area.bottom() - pixel.y()) / area.height() : 0;
  double y = y0 + fy * (y1 - y0);
  if (logY) {
    // Interpolates the exponent, not the value: halfway up an axis from 1 to 1000 the result is 10
    // to the power 1.5, about 31.6.
    const double a = std::log10(std::max(y0, 1e-12)), b = std::log10(std::max(y1, 1e-12));
    y = std::pow(10.0, a + fy * (b - a));
  }
  return {x0 + fx * (x1 - x0), y};
}

// Initial values are set before the signals are connected, so building the window starts no
// computation.
THistogramForm::THistogramForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HistogramForm");
  setWindowTitle("sum spectrum / trace / histogram");
  auto* layout = new QHBoxLayout(this);
  auto* charts = new QVBoxLayout;
  SpectrumChart = new QLabel(this);
  SpectrumChart->setObjectName("SpectrumChart");
  HistogramChart = new QLabel(this);
  HistogramChart->setObjectName("HistogramChart");
  for (QLabel* c : {SpectrumChart, HistogramChart}) {
    c->setMinimumSize(300, 150);
    // Without tracking, move events would arrive only while a button is held, and the coordinate
    // read-out would stand still.
    c->setMouseTracking(true);
    c->installEventFilter(this);
    charts->addWidget(c, 1);
  }
  HistogramChart->hide();
  layout->addLayout(charts, 1);
  auto* panel = new QVBoxLayout;
  Replot = new QPushButton("Replot", this);
  SelectRange = new QToolButton(this);
  SelectRange->setText("enable manual zoom");
  SelectRange->setCheckable(true);
  UseActualZoom = new QCheckBox("use actual zoom", this);
  ShowGrid = new QCheckBox("show grid", this);
  SpeedButton8 = new QToolButton(this);
  SpeedButton8->setText("ascii");
  SpeedButton7 = new QToolButton(this);
  SpeedButton7->setText("copy b/w");
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setText("copy b/w");
  ShowSingleSpectra = new QCheckBox("single spectra", this);
  DBScaleFrequency = new QCheckBox("db scale", this);
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setRange(1, 10);
  // This box and HistogramNumber have no connection of their own; a new value takes effect at the
  // next replot.
  MinDBScaleFrequency = new QSpinBox(this);
  MinDBScaleFrequency->setRange(-100, -10);
  MinDBScaleFrequency->setValue(-40);
  ShowSumTrace = new QCheckBox("show sum trace", this);
  ShowHistogram = new QCheckBox("show histogram", this);
  HistogramNumber = new QSpinBox(this);
  HistogramNumber->setRange(1, 1000);
  HistogramNumber->setValue(50);
  LogScaleHistogram = new QCheckBox("log. scale", this);
  MouseCoordinates = new QLabel(this);
  StringGrid1 = new QTableWidget(2, 2, this);
  StringGrid1->setHorizontalHeaderLabels({"min.", "max."});
  StringGrid1->setVerticalHeaderLabels({"trace", "sample"});
  StringGrid1->setMaximumHeight(90);
  auto* steps = new QHBoxLayout;
  const auto arrow = [&](const char* text, bool traces, int step) {
    auto* b = new QToolButton(this);
    b->setText(text);
    // The step values are captured by copy because the slot outlives this constructor's local
    // names.
    connect(b, &QToolButton::clicked, this, [this, traces, step] { StepRange(traces, step); });
    steps->addWidget(b);
  };
  arrow("trace -", true, -1);
  arrow("trace +", true, 1);
  arrow("sample -", false, -1);
  arrow("sample +", false, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{Replot, SelectRange, UseActualZoom, ShowGrid, SpeedButton7, SpeedButton8,
                                                     ShowSingleSpectra, DBScaleFrequency, TrackBar1,
                                                     MinDBScaleFrequency, ShowSumTrace, ShowHistogram, HistogramNumber,
                                                     LogScaleHistogram, SpeedButton1, StringGrid1, MouseCoordinates})
    panel->addWidget(w);
  panel->addLayout(steps);
  panel->addStretch(1);
  layout->addLayout(panel);
  // Code 0 computes and draws; code 1, used by the ascii button, also exports the sum spectrum.
  const auto replot = [this] { ShowSpectrumandHistogram(0); };
  connect(Replot, &QPushButton::clicked, this, replot);
  connect(TrackBar1, &QSlider::valueChanged, this, replot);
  // The clicked signal comes from the user alone, not from setChecked, so handlers can change
  // boxes without starting further computations.
  for (QCheckBox* c : {ShowSingleSpectra, DBScaleFrequency, LogScaleHistogram, ShowGrid})
    connect(c, &QCheckBox::clicked, this, replot);
  connect(ShowHistogram, &QCheckBox::clicked, this, [this] { ShowHistogramClick(ShowHistogram); });
  connect(ShowSumTrace, &QCheckBox::clicked, this, [this] { ShowHistogramClick(ShowSumTrace); });
  connect(UseActualZoom, &QCheckBox::clicked, this, [this] { UseActualZoomClick(); });
  connect(SelectRange, &QToolButton::clicked, this, [this] { SelectRangeClick(); });
  connect(SpeedButton8, &QToolButton::clicked, this, [this] { ShowSpectrumandHistogram(1); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { CopyChart(SpectrumPicture, false); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { CopyChart(LowerPicture, false); });
  // Filling the table from code also emits cellChanged; without the flag a computed range would be
  // taken for a typed one and switch the manual zoom on.
  connect(StringGrid1, &QTableWidget::cellChanged, this, [this] {
    if (!filling_) StringGrid1SetEditText();
  });
  resize(800, 600);
}

void THistogramForm::FormShow() { HistogramChart->setVisible(ShowHistogram->isChecked() || ShowSumTrace->isChecked()); }

// The selection flag is shared state that outlives the visible window, so closing has to clear it
// together with its button.
void THistogramForm::closeEvent(QCloseEvent* event) {
  SelectRange->setChecked(false);
  Analysis.HistogramRangeSelect = false;
  QWidget::closeEvent(event);
}

// Histogram and sum trace share the lower chart, so checking one unchecks the other; both may be
// off, which hides the chart.
void THistogramForm::ShowHistogramClick(QCheckBox* Sender) {
  QCheckBox* other = Sender == ShowHistogram ? ShowSumTrace : ShowHistogram;
  if (Sender->isChecked()) other->setChecked(false);
  HistogramChart->setVisible(ShowHistogram->isChecked() || ShowSumTrace->isChecked());
  ShowSpectrumandHistogram(0);
}

// Switching the zoom off also ends the manual selection, which depends on it; switching it on
// leaves the selection as it is.
void THistogramForm::UseActualZoomClick() {
  if (!UseActualZoom->isChecked()) {
    SelectRange->setChecked(false);
    Analysis.HistogramRangeSelect = false;
  }
  ShowSpectrumandHistogram(0);
}

// Changes state without computing, since setChecked emits no clicked signal; the charts follow at
// the next replot.
void THistogramForm::SelectRangeClick() {
  Analysis.HistogramRangeSelect = SelectRange->isChecked();
  UseActualZoom->setChecked(SelectRange->isChecked());
}

// Moves both ends by the same step, so the width of the range stays: traces 10 to 20 become 11 to
// 21.
void THistogramForm::StepRange(bool Traces, int Step) {
  PlotSlotView& v = Slots.View[1];
  if (Traces) {
    v.ShownFirstTrace += Step;
    v.ShownLastTrace += Step;
  } else {
    v.ShownFirstSample += Step;
    v.ShownLastSample += Step;
  }
  ShowSpectrumandHistogram(0);
}

// Takes over the typed range as a whole: nothing is stored until the four cells have been parsed,
// so a bad entry leaves the previous range intact. An empty cell ends quietly, a non-number with a
// message. The range is used at the next computation.
void THistogramForm::StringGrid1SetEditText() {
  int32_t values[4] = {};
  for (int k = 0; k < 4; ++k) {
    // Counts through the table row by row: 0 and 1 are the first and last trace, 2 and 3 the first
    // and last sample.
    const QTableWidgetItem* item = StringGrid1->item(k / 2, k % 2);
    if (!item || item->text().isEmpty()) return;
    if (!TryParseInt(item->text().toStdString(), values[k])) {
      ShowErrorOk("'" + item->text().toStdString() + "' is not a valid integer value");
      return;
    }
  }
  PlotSlotView& v = Slots.View[1];
  v.ShownFirstTrace = values[0];
  v.ShownLastTrace = values[1];
  v.ShownFirstSample = values[2];
  v.ShownLastSample = values[3];
  SelectRange->setChecked(true);
  UseActualZoom->setChecked(true);
  Analysis.HistogramRangeSelect = true;
}

// The computing_ test matters because the progress callback processes events, among which an
// activation can arrive. With no file chosen and no earlier failure both names are empty and
// nothing is started.
bool THistogramForm::event(QEvent* event) {
  // An unreadable file is not reported again each time the window comes to the front.
  if (event->type() == QEvent::WindowActivate && !computing_ && Files.DataFileNames[1] != failedFile_)
    ShowSpectrumandHistogram(0);
  return QWidget::event(event);
}

// Runs one full pass: header, options, computation, table, charts and, for InputCode 1, the
// export. A call made while a computation is running is dropped, not queued.
void THistogramForm::ShowSpectrumandHistogram(int InputCode) {
  HistogramChart->setVisible(ShowHistogram->isChecked() || ShowSumTrace->isChecked());
  const std::string file = Files.DataFileNames[1];
  if (file.empty() || computing_) return;
  // The header is read before the computation; DrawCharts later takes the time step and units from
  // Profile.
  Files.HeaderFileName = HeaderFileNameFromDataName(file);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  // The controls are copied into a local record, so changes the user makes while the progress
  // callback runs events do not alter the options of this pass.
  TSpectrumHistogramOptions o;
  const PlotSlotView& v = Slots.View[1];
  o.UseActualZoom = UseActualZoom->isChecked();
  o.FirstTrace = v.ShownFirstTrace;
  o.LastTrace = v.ShownLastTrace;
  o.FirstSample = v.ShownFirstSample;
  o.LastSample = v.ShownLastSample;
  o.TrackBar = TrackBar1->value();
  o.DbScale = DBScaleFrequency->isChecked();
  o.MinDb = MinDBScaleFrequency->value();
  o.SingleSpectra = ShowSingleSpectra->isChecked();
  o.Histogram = ShowHistogram->isChecked();
  o.SumTrace = ShowSumTrace->isChecked();
  o.HistogramClasses = HistogramNumber->value();
  // The increment of the last successful pass is handed back in; it is 0 for the first one.
  o.PreviousFrequencyIncrement = frequencyIncrement_;
  computing_ = true;
  Last = ComputeSpectrumHistogram(file, o, [this](const std::string& text) {
    MouseCoordinates->setText(QString::fromStdString(text));
    QApplication::processEvents();
  });
  computing_ = false;
  // Recorded before the message is shown: when the message closes, this window can be activated
  // again, and event would otherwise compute and report once more.
  failedFile_ = Last.Opened ? std::string() : file;
  if (!Last.Opened) {
    ShowErrorAbort("error during reading file " + file);
    return;
  }
  frequencyIncrement_ = Last.FrequencyIncrement;
  filling_ = true;
  // The table shows the range the computation reports, which replaces whatever the cells held
  // before.
  const int32_t cells[4] = {Last.T1, Last.T2, Last.S1, Last.S2};
  for (int k = 0; k < 4; ++k)
    StringGrid1->setItem(k / 2, k % 2, new QTableWidgetItem(QString::number(cells[k])));
  filling_ = false;
  DrawCharts();
  if (!(Last.ClassWidth > 0)) return;  // the progress text stays; nothing to export
  MouseCoordinates->setText(QString());
  if (InputCode == 1) ExportSumSpectrum();
}

// Paints both pictures anew from Last, at the charts' present size but at least 300 by 150, and
// hands them to the labels. The frames are stored along the way for eventFilter.
void THistogramForm::DrawCharts() {
  const bool db = DBScaleFrequency->isChecked(), grid = ShowGrid->isChecked();
  SpectrumPicture = QImage(std::max(SpectrumChart->width(), 300), std::max(SpectrumChart->height(), 150),
                           QImage::Format_RGB32);
  SpectrumPicture.fill(Qt::white);
  {
    // The block ends the painter before the picture is converted to a pixmap below.
    QPainter p(&SpectrumPicture);
    ChartFrame f;
    // The margins hold the labels DrawFrame puts outside the area; a picture of 300 by 150 leaves
    // 230 by 90 for the curves.
    f.area = SpectrumPicture.rect().adjusted(60, 20, -10, -40);
    // The first frequency is 0, so 101 shown frequencies at an increment of 2 end at 200. The
    // lower limit of 1 keeps the axis from collapsing when a single frequency is shown.
    f.x1 = std::max(Last.ShownFrequencies - 1, 1) * double(Last.FrequencyIncrement);
    // The linear axis runs to 1.05 and the decibel axis to 1, so a peak of 1 or of 0 dB stays
    // clear of the upper border.
    f.y0 = db ? MinDBScaleFrequency->value() : 0;
    f.y1 = db ? 1 : 1.05;
    DrawFrame(p, f, "sum spectrum", "frequency [" + FrequencyUnitOfTime(Profile.TimeDimension) + "]",
              db ? "db decay" : "normalized amplitude", grid);
    spectrumFrame_ = f;
    // Set after the frame was drawn, whose labels it would cut off; it keeps curves inside the
    // area, such as values below the chosen decibel minimum.
    p.setClipRect(f.area);
    p.setPen(QPen(Qt::black, 1));
    for (const auto& [trace, single] : Last.SingleSpectra) {
      QPolygonF line{f.At(0, 0)};
      for (size_t i = 0; i < single.size(); ++i) line << f.At(double(i) * Last.FrequencyIncrement, single[i]);
      p.drawPolyline(line);
    }
    if (!Last.SumSpectrum.empty()) {
      // Drawn last and thicker, so the sum stays visible above the single spectra.
      p.setPen(QPen(Qt::red, 2));
      QPolygonF line{f.At(0, 0)};
      for (int32_t i = 1; i <= Last.ShownFrequencies; ++i)
        line << f.At(double(i - 1) * Last.FrequencyIncrement, Last.SumSpectrum[size_t(i - 1)]);
      p.drawPolyline(line);
    }
  }
  SpectrumChart->setPixmap(QPixmap::fromImage(SpectrumPicture));
  // Replaced even when there is no lower chart, so a copy does not deliver an outdated one.
  LowerPicture = QImage(std::max(HistogramChart->width(), 300), std::max(HistogramChart->height(), 150),
                        QImage::Format_RGB32);
  LowerPicture.fill(Qt::white);
  if (Last.LowerChart) {
    QPainter p(&LowerPicture);
    ChartFrame f;
    f.area = LowerPicture.rect().adjusted(60, 20, -10, -40);
    // Filled classes mean a histogram; otherwise the lower chart shows the mean trace.
    if (!Last.Classes.empty()) {
      f.x0 = Last.Smallest;
      f.x1 = Last.Largest;
      f.y0 = Last.LowerMin;
      f.y1 = Last.LowerMax;
      f.logY = LogScaleHistogram->isChecked();
      DrawFrame(p, f, "amplitude histogram", "amplitude", "abundance", grid);
      lowerFrame_ = f;
      p.setClipRect(f.area);
      p.setBrush(Qt::red);
      const double w = Last.ClassWidth;
      for (size_t k = 0; k < Last.Classes.size(); ++k) {
        // The bar is centred in its class and covers 80 percent of it: with a smallest value of
        // -100 and a width of 50, the first class has its centre at -75 and its bar runs from -95
        // to -55.
        const double c = Last.Smallest + double(k) * w + 0.5 * w;
        // On a logarithmic axis the bars stand on the axis minimum, because zero has no logarithm.
        p.drawRect(QRectF(f.At(c - 0.4 * w, double(Last.Classes[k])), f.At(c + 0.4 * w, f.logY ? f.y0 : 0)));
      }
    } else {
      // Samples count from 1, so sample 101 at a step of 0.5 stands at time 50.
      f.x0 = (Last.S1 - 1) * double(Profile.TimeIncrement);
      f.x1 = (Last.S2 - 1) * double(Profile.TimeIncrement);
      f.y0 = Last.LowerMin;
      f.y1 = Last.LowerMax;
      DrawFrame(p, f, "sum trace", "time [" + Profile.TimeDimension + "]", "amplitude", grid);
      lowerFrame_ = f;
      p.setClipRect(f.area);
      QPolygonF line{f.At(0, 0)};
      // MeanTrace begins with sample S1, not with sample 1, hence the shifted index.
      for (int32_t i = Last.S1; i <= Last.S2; ++i)
        line << f.At((i - 1) * double(Profile.TimeIncrement), Last.MeanTrace[size_t(i - Last.S1)]);
      p.drawPolyline(line);
    }
  }
  HistogramChart->setPixmap(QPixmap::fromImage(LowerPicture));
}

// Writes the spectrum held in Last, so it must follow a successful computation. Cancelling the
// dialog writes nothing.
void THistogramForm::ExportSumSpectrum() {
  FileDialogRequest q;
  q.InitialFolder = Dirs.ProjectDirectory + "/ASCII";
  q.Filter = "csv file(*.csv)|*.csv";
  q.DefaultExt = "CSV";
  const FileDialogResult r = ChooseFileToSave(q);
  if (!r.Accepted || r.Files.empty()) return;
  std::string name = r.Files[0];
  std::string ext = FromStoredName(name).extension().string();
  // Compared in lower case, so a name ending in .CSV is kept while a.txt becomes a.txt.csv. The
  // unsigned char parameter keeps bytes above 127 valid for tolower.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext != ".csv") name += ".csv";
  WriteSumSpectrumCsv(name, Last, GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces);
}

// For black and white the picture is cut at a threshold to one bit, without dither patterns, then
// brought back to 32 bits for the clipboard. Before the first drawing the picture is null and the
// clipboard stays as it is.
void THistogramForm::CopyChart(const QImage& Chart, bool Colour) {
  if (Chart.isNull()) return;
  QGuiApplication::clipboard()->setImage(
      Colour ? Chart : Chart.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).convertToFormat(QImage::Format_RGB32));
}

// A double click on the upper chart or a single press on the lower one copies it in colour. Events
// are passed on to the base class afterwards, so the labels still receive them.
bool THistogramForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SpectrumChart && event->type() == QEvent::MouseButtonDblClick) CopyChart(SpectrumPicture, true);
  if (watched == HistogramChart && event->type() == QEvent::MouseButtonPress) CopyChart(LowerPicture, true);
  if ((watched == SpectrumChart || watched == HistogramChart) && event->type() == QEvent::MouseMove) {
    const auto* e = static_cast<QMouseEvent*>(event);
    // The pictures are drawn at the charts' own size, from their top left corner.
    const QPointF v = (watched == SpectrumChart ? spectrumFrame_ : lowerFrame_).ValueAt(e->position());
    MouseCoordinates->setText(
        QString::fromStdString("x: " + FormatGeneral(v.x(), 7) + "   y: " + FormatGeneral(v.y(), 7)));
  }
  return QWidget::eventFilter(watched, event);
}
