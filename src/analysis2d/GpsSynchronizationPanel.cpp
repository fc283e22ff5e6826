#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include "analysis2d/GpsSynchronizationPanel.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/HeaderRecord.h"
#include "display/ColorValue.h"
#include "display/Overlays.h"
#include "output/CreateMPEGFile.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

namespace {

constexpr int kDefaultDelay = 100;  // ms of silence that end a burst

QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items, int index) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems(items);
  c->setCurrentIndex(index);
  return c;
}

QSpinBox* Milliseconds(QWidget* parent, const char* name, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(0, 60000);
  s->setValue(value);
  return s;
}

}  // namespace

// Builds the controls, lays them out in wrapping pairs and connects them last. The combo boxes are
// connected to activated, which reports choices by the user and not those made by code, so setting
// an index in code does not touch the port.
TGpsSynchronizationPanel::TGpsSynchronizationPanel(TDataAnalysis& Window)
    : QWidget(&Window), window_(Window) {
  setObjectName("GPSSynchronizationPanel");
  setWindowTitle("GPS_Com_synchronization");
  QStringList ports;
  for (const std::string& name : AvailableSerialPorts()) ports << QString::fromStdString(name);
  ComPort = Choice(this, "ComPort", ports, 0);
  Baudrate = Choice(this, "Baudrate", {"2400", "4800", "9600", "14400"}, 1);
  CheckParity = Choice(this, "CheckParity", {"yes", "no"}, 1);
  DataBits = Choice(this, "DataBits", {"7 Bits", "8 Bits"}, 1);
  GPSComDataStart = Choice(this, "GPSComDataStart", {"start", "middle", "end"}, 0);
  GPSComDelay = Milliseconds(this, "GPSComDelay", kDefaultDelay);
  GPSComScroll = Choice(this, "GPSComScroll", {"stepwise", "smooth 2", "smooth 3", "smooth 4"}, 0);
  GPSComScrollDelay = Milliseconds(this, "GPSComScrollDelay", 0);
  GPSSynchronizationUtmToDegreeConversion = new QCheckBox("UtmToDegree", this);
  GPSSynchronizationUtmToDegreeConversion->setObjectName("GPSSynchronizationUtmToDegreeConversion");
  GPSSynchronizationUtmToDegreeZoneCombo = new QComboBox(this);
  GPSSynchronizationUtmToDegreeZoneCombo->setObjectName("GPSSynchronizationUtmToDegreeZoneCombo");
  GPSSynchronizationUtmToDegreeZoneCombo->setEditable(true);
  // Fills in "utm01n", "utm01s" up to "utm60s"; the number is padded to two digits.
  for (int zone = 1; zone <= 60; ++zone)
    for (const char* side : {"n", "s"})
      GPSSynchronizationUtmToDegreeZoneCombo->addItem(QString("utm%1%2").arg(zone, 2, 10, QChar('0')).arg(side));
  // Set after the items, because adding the first item to an empty combo box selects it and
  // replaces the edit text. LoadGpsTraceCoordinates treats "zone" as no choice.
  GPSSynchronizationUtmToDegreeZoneCombo->setEditText("zone");
  GPSComCorrDataStart = new QCheckBox("corr. GPS pos", this);
  GPSComCorrDataStart->setObjectName("GPSComCorrDataStart");
  GPSComCorrDataStartValue = new QSpinBox(this);
  GPSComCorrDataStartValue->setObjectName("GPSComCorrDataStartValue");
  GPSComCorrDataStartValue->setRange(-100000, 100000);
  ActivatePort = new QToolButton(this);
  ActivatePort->setObjectName("ActivatePort");
  ActivatePort->setText("activate synchronization");
  ActivatePort->setCheckable(true);

  // A strip below the button bar: caption and control side by side, the
  // pairs in a row that wraps in a narrow window.
  auto* strip = new FlowLayout(this, 10);
  const auto pair = [&](QWidget* first, QWidget* second, QWidget* third = nullptr) {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {first, second, third})
      if (w) {
        w->setParent(holder);
        row->addWidget(w);
      }
    strip->addWidget(holder);
  };
  const auto add = [&](const char* caption, QWidget* control) {
    auto* label = new QLabel(caption, this);
    // The "&" of a caption marks its key, as it does beside a control.
    label->setBuddy(control);
    pair(label, control);
    return label;
  };
  add("com port", ComPort);
  add("&Baudrate", Baudrate);
  add("checkparity", CheckParity);
  add("&DataBits", DataBits);
  add("GPS trace at", GPSComDataStart);
  add("delay: ", GPSComDelay);
  add("scroll type", GPSComScroll);
  GPSComScrollDelayLabel = add("delay: ", GPSComScrollDelay);
  pair(GPSSynchronizationUtmToDegreeConversion, GPSSynchronizationUtmToDegreeZoneCombo);
  pair(GPSComCorrDataStart, GPSComCorrDataStartValue, new QLabel("traces", this));
  strip->addWidget(ActivatePort);
  // Brings the delay field in line with the initial "stepwise". It has to come after
  // GPSComScrollDelayLabel is assigned, as it enables or disables that label too.
  GPSComScrollClick();

  pollTimer_.setObjectName("GpsPollTimer");
  // Single shot, since NextScrollStep starts it anew once a step has been drawn; the pause thus
  // counts from the end of a plot, and a slow plot does not pile up steps.
  stepTimer_.setSingleShot(true);
  connect(&pollTimer_, &QTimer::timeout, this, [this] { Poll(); });
  connect(&stepTimer_, &QTimer::timeout, this, [this] { NextScrollStep(); });
  connect(ActivatePort, &QToolButton::clicked, this, [this] { ActivatePortClick(); });
  connect(ComPort, &QComboBox::activated, this, [this] { ComPortClick(); });
  connect(Baudrate, &QComboBox::activated, this, [this] { BaudrateClick(); });
  connect(CheckParity, &QComboBox::activated, this, [this] { CheckParityClick(); });
  connect(DataBits, &QComboBox::activated, this, [this] { DataBitsClick(); });
  connect(GPSComScroll, &QComboBox::activated, this, [this] { GPSComScrollClick(); });
}

TGpsSynchronizationPanel::~TGpsSynchronizationPanel() { StopSynchronization(); }

TSerialSettings TGpsSynchronizationPanel::Settings() const {
  TSerialSettings s;
  s.PortName = ComPort->currentText().toStdString();
  s.BaudRate = Baudrate->currentText().toInt();
  // Index 0 is "yes" and asks for odd parity; the list offers no even parity.
  s.OddParity = CheckParity->currentIndex() == 0;
  s.DataBits = DataBits->currentIndex() == 0 ? 7 : 8;
  return s;
}

TGpsTracePlace TGpsSynchronizationPanel::TracePlace() const {
  switch (GPSComDataStart->currentIndex()) {
    case 1:
      return TGpsTracePlace::Middle;
    case 2:
      return TGpsTracePlace::End;
    default:
      return TGpsTracePlace::Start;
  }
}

// The button is checkable and has already changed its state when this runs, so an unchecked button
// means stop. The order is coordinates first, then the port, then the timer; a failure at either
// of the first two leaves the button unchecked and nothing running.
void TGpsSynchronizationPanel::ActivatePortClick() {
  if (!ActivatePort->isChecked()) {
    StopSynchronization();
    return;
  }
  if (Running()) return;
  bool loaded = false;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Reading the header of slot 1 overwrites the current header globals, which the load uses
    // through Profile. They are saved before and restored on success and failure alike, ahead of
    // the first return.
    SaveCurrentHeaderGlobals();
    ReadHeaderOfLineSlot(1);
    const bool degrees = GPSSynchronizationUtmToDegreeConversion->isChecked();
    // With conversion on, GpsTraceX and GpsTraceY hold degrees for matching the receiver, while
    // the shot vectors keep the stored coordinates for the map.
    loaded = LoadGpsTraceCoordinates(Files.DataFileNames[1], Profile.NumberOfTraces, degrees,
                                     GPSSynchronizationUtmToDegreeZoneCombo->currentText().toStdString(), GpsTraceX,
                                     GpsTraceY, degrees ? &GpsShotX : nullptr, degrees ? &GpsShotY : nullptr);
    RestoreCurrentHeaderGlobals();
    QApplication::restoreOverrideCursor();
  }
  if (!loaded) {
    // setChecked does not emit clicked, so this does not call the method again.
    ActivatePort->setChecked(false);
    return;
  }
  port_ = MakeSerialPort();
  const TSerialSettings settings = Settings();
  if (!port_->Open(settings)) {
    // Said, where the receiver stays silent otherwise.
    const std::string reason = port_->ErrorText();
    port_.reset();
    StopSynchronization();
    ShowErrorOk("cannot open serial port " + settings.PortName + (reason.empty() ? "" : ": " + reason));
    return;
  }
  // A fresh track has no previous position, so the first fix of this run is not measured against
  // the last one of an earlier run.
  track_ = TGpsTrack{};
  assembler_ = TNmeaBurstAssembler{};
  bursts_.clear();
  steps_.clear();
  nextStep_ = 0;
  // At least 1 ms, because a QTimer with interval 0 fires whenever the event loop is idle. With
  // 100 ms a burst closes on the first empty poll, roughly 100 to 200 ms after its last character.
  pollTimer_.start(std::max(1, GPSComDelay->value()));
}

// Can be called in any state, also when nothing runs or from an event handled during a plot. With
// steps_ empty, nextStep_ needs no reset: it is then not below the size, which counts as no step
// pending.
void TGpsSynchronizationPanel::StopSynchronization() {
  pollTimer_.stop();
  stepTimer_.stop();
  if (port_) port_->Close();
  port_.reset();
  ActivatePort->setChecked(false);
  GpsTraceX.clear();
  GpsTraceX.shrink_to_fit();
  GpsTraceY.clear();
  GpsTraceY.shrink_to_fit();
  for (std::vector<double>* v : {&GpsShotX, &GpsShotY}) {
    v->clear();
    v->shrink_to_fit();
  }
  bursts_.clear();
  steps_.clear();
}

void TGpsSynchronizationPanel::Poll() {
  // While a plot is being drawn the poll does nothing, and the characters are left for a later
  // poll to read.
  if (!port_ || busy_) return;
  char c = 0;
  while (port_ && port_->ReadChar(c)) assembler_.Feed(c);
  std::string burst;
  if (assembler_.EndOfPoll(burst)) bursts_.push_back(std::move(burst));
  // Set anew at each poll so that a changed delay takes effect while running.
  pollTimer_.setInterval(std::max(1, GPSComDelay->value()));
  // A burst that ends while smooth steps are still pending stays queued, and NextScrollStep takes
  // it after the last of them.
  if (nextStep_ >= steps_.size()) TakeNextBurst();
}

void TGpsSynchronizationPanel::TakeNextBurst() {
  while (!bursts_.empty()) {
    const std::string burst = std::move(bursts_.front());
    bursts_.pop_front();
    // A burst without a usable position is dropped and the next one tried; LastBurst keeps the
    // text of the burst that is shown.
    if (!ParseNmeaBurst(burst, track_)) continue;
    LastBurst = burst;
    // The index plus one is the number of steps: "stepwise" gives 1, "smooth 4" at index 3 gives
    // 4.
    steps_ = GpsScrollPositions(track_, GPSComScroll->currentIndex() + 1);
    nextStep_ = 0;
    NextScrollStep();
    return;
  }
}

void TGpsSynchronizationPanel::NextScrollStep() {
  if (!port_ || nextStep_ >= steps_.size()) return;
  // Copied and counted before the plot, since events handled during it can stop the
  // synchronization and empty steps_.
  const TGpsPoint p = steps_[nextStep_++];
  const int32_t trace = FindNearestGpsTrace(GpsTraceX, GpsTraceY, p.Latitude, p.Longitude);
  {
    // A plot that lets events run must not start a second step.
    busy_ = true;
    window_.GpsScrollStep(trace, LastBurst);
    busy_ = false;
  }
  // The user may have stopped during the plot; without this test a timer would be started again
  // after the stop.
  if (!port_) return;
  // With "stepwise" there is one step per burst, so this goes straight on to the next queued
  // burst; the smooth types wait between their steps.
  if (nextStep_ < steps_.size())
    stepTimer_.start(std::max(0, GPSComScrollDelay->value()));
  else
    TakeNextBurst();
}

// Uses the shot coordinates when they were loaded, which is the case with degree conversion, and
// the receiver coordinates otherwise. Trace counts from 1; false when it lies outside the loaded
// traces, such as trace 1 with none loaded.
bool TGpsSynchronizationPanel::LineMapPosition(int32_t Trace, double& X, double& Y) const {
  const bool shots = !GpsShotX.empty();
  const std::vector<double>& xs = shots ? GpsShotX : GpsTraceX;
  const std::vector<double>& ys = shots ? GpsShotY : GpsTraceY;
  if (Trace < 1 || size_t(Trace) > xs.size() || size_t(Trace) > ys.size()) return false;
  X = xs[Trace - 1];
  Y = ys[Trace - 1];
  return true;
}

// Another port means closing and opening again, whereas baud rate, parity and data bits are
// applied to the open port. If the new port does not open, the synchronization ends.
void TGpsSynchronizationPanel::ComPortClick() {
  if (!port_) return;
  port_->Close();
  if (!port_->Open(Settings())) StopSynchronization();
}

void TGpsSynchronizationPanel::BaudrateClick() {
  if (port_) port_->Apply(Settings());
}
void TGpsSynchronizationPanel::CheckParityClick() { BaudrateClick(); }
void TGpsSynchronizationPanel::DataBitsClick() { BaudrateClick(); }

void TGpsSynchronizationPanel::GPSComScrollClick() {
  const int index = GPSComScroll->currentIndex();
  GPSComScrollDelay->setEnabled(index > 0);
  GPSComScrollDelayLabel->setEnabled(index > 0);
  // Choosing a smooth type replaces a delay entered by hand with the one that suits the number of
  // steps; "stepwise" keeps the value and greys it out.
  if (index > 0) GPSComScrollDelay->setValue(GpsScrollDelayFor(index));
}

// ------------------------------------------------------------ window side

void TDataAnalysis::SpeedGPSComClick(bool FromMenu) {
  // A click on the button has already toggled it, while the menu has to do so here. The menu entry
  // is then set from the button, so the two agree whichever was used.
  if (FromMenu) SpeedGPSCom->setChecked(!SpeedGPSCom->isChecked());
  GpsComSynchronization->setChecked(SpeedGPSCom->isChecked());
  // Created on first use and then just hidden, so its settings survive closing. Hiding stops
  // neither timers nor port, hence the explicit stop below.
  if (!GPSSynchronizationPanel) {
    GPSSynchronizationPanel = new TGpsSynchronizationPanel(*this);
    GPSSynchronizationPanel->hide();
    DockToolPanel(GPSSynchronizationPanel);
  }
  if (GpsComSynchronization->isChecked()) {
    GPSSynchronizationPanel->show();
    return;
  }
  GPSSynchronizationPanel->StopSynchronization();
  GPSSynchronizationPanel->hide();
}

void TDataAnalysis::GpsScrollStep(int32_t Trace, const std::string& BurstText) {
  TGpsSynchronizationPanel& panel = *GPSSynchronizationPanel;
  PlotSlotView& v = Slots.View[1];
  // ScrollStepX is the divisor for the bar position below.
  if (v.ScrollStepX == 0) return;
  const TGpsTracePlace place = panel.TracePlace();
  v.ScrollOffsetX = GpsScrollOffset(Trace, Profile.TraceIncrement, v.PlotWidthX, place);
  TScrollBarState& bar = Plot.PlotRotated90 ? VerScroll[1] : HorScroll[1];
  // An offset of 8 with a step of 0.5 puts the bar 16 above Min; the offset itself stays unrounded
  // for the plot.
  bar.Position = int(RoundHalfEven(v.ScrollOffsetX / v.ScrollStepX)) + bar.Min;
  SyncScrollBars(1);
  std::string text = BurstText;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  WorkingInfo->setText(QString::fromStdString(text + " trace: " + std::to_string(Trace)));
  PlotLine(1, Files.DataFileNames[1], false, false, false, false);
  if (!Plot.PlotRotated90) {
    // At End the trace lies exactly at the offset plus the visible width, on the edge of the view,
    // so the mark goes to the trace before it.
    DrawTracePositionMark(Image[1]->Picture, place == TGpsTracePlace::End ? Trace - 1 : Trace, 1, true);
    // The correction moves just this cyan symbol; the scroll position, the mark and the trace
    // number shown stay with the trace found.
    if (panel.GPSComCorrDataStart->isChecked())
      DrawTracePositionSymbol(Image[1]->Picture, Trace + panel.GPSComCorrDataStartValue->value(), 1, true, 5,
                              QColorToColorValue(Qt::cyan));
  }
  Image[1]->update();
  if (Plot.PlotShowSecondLine && !Files.DataFileNames[2].empty()) {
    // The second line takes over the offset of the first, so both show the same stretch of
    // distance.
    Slots.View[2].ScrollOffsetX = v.ScrollOffsetX;
    PlotLine(2, Files.DataFileNames[2], false, false, false, false);
  }
  double mapX = 0, mapY = 0;
  if (panel.LineMapPosition(Trace, mapX, mapY)) MarkGpsPositionOnLineChoiceMap(*this, mapX, mapY);
  // Comes last, when both lines and the marks have been drawn.
  AddMovieSlideAfterPlot();
}
