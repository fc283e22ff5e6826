// Following a GPS receiver in the 2D window: image 1 scrolls to the trace
// nearest each position, the status line names it, and the run ends with the
// button, the panel or the window. A stand-in port feeds the bursts; the end
// to end case runs a real pseudo-terminal pair made by socat.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/GpsSynchronization.h"
#include "analysis2d/GpsSynchronizationPanel.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "geometry/UtmSeries.h"
#include "state/GlobalSettings.h"
#include "state/LineChoiceState.h"
#include "output/CreateMPEGFile.h"
#include "platform/SerialPort.h"
#include "state/LineSlots.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/Requirements.h"

namespace fs = std::filesystem;

namespace {

// Writes a 200-trace profile with known coordinates, loads it zoomed in, and drives the
// synchronization panel with position sentences whose nearest trace is known beforehand. The bytes
// go from Send into a PortLine, are read from there by the port the panel opened, and come out as
// a trace number in the window's status text, which WaitForTrace polls while the event loop turns.
// Test and port share the PortLine, so the test can still read its state when a run is over. The
// port factory has to be installed before the run is started. Scroll positions are then read from
// the global Slots, and map crosses as pixels of the map image.
constexpr int kTraces = 200;
// Ten traces are 0.001 degree, far enough to tell the two positions of a trace apart: the shot of
// trace 70 lies where the receiver of trace 80 does, so a match or a cross made with the wrong one
// lands ten traces off.
constexpr int kShotLead = 10;
// Trace t lies at latitude 48 + (t - 1) * 0.0001 degrees, longitude 11.5.
double TraceLatitude(int t) { return 48.0 + (t - 1) * 0.0001; }

// Builds a GGA sentence with its checksum for a latitude from 48 up to, but not including, 49
// degrees, as the 48 is fixed in the format. NMEA wants degrees and minutes run together: trace
// 120 lies at 48.0119, 0.0119 * 60 = 0.714 minutes, padded to seven characters as 00.7140, which
// gives 4800.7140. The longitude is fixed at 11 degrees 30 minutes, the 11.5 of the profile. The
// checksum is the XOR of the characters between the dollar sign and the asterisk.
std::string GgaAt(double latitude) {
  char body[128];
  const double minutes = (latitude - 48.0) * 60;
  std::snprintf(body, sizeof body, "GPGGA,120000.00,48%07.4f,N,01130.0000,E,1,08,0.9,500.0,M,46.9,M,,", minutes);
  unsigned sum = 0;
  for (const char* c = body; *c; ++c) sum ^= static_cast<unsigned char>(*c);
  char sentence[160];
  std::snprintf(sentence, sizeof sentence, "$%s*%02X\r\n", body, sum);
  return sentence;
}

// The far end of the scripted line. It is held by shared pointer from the test, the factory and
// each port, so it outlives a port that the panel has dropped, and open tells afterwards whether
// the port was closed.
struct PortLine {
  std::deque<char> pending;
  // While set, Open fails and ErrorText gives "refused".
  bool refuse = false;
  bool open = false;
  TSerialSettings settings;
};

// Stands in for the serial port without a thread or a wait: what the test has queued can be read
// at once, and an empty queue is reported as no character rather than blocking.
class ScriptedSerialPort : public SerialPort {
 public:
  explicit ScriptedSerialPort(std::shared_ptr<PortLine> line) : line_(std::move(line)) {}
  bool Open(const TSerialSettings& s) override {
    // The settings are kept even when the opening is refused, so a test can see what was asked for
    // in either case.
    line_->settings = s;
    line_->open = !line_->refuse;
    return line_->open;
  }
  void Close() override { line_->open = false; }
  bool Active() const override { return line_->open; }
  void Apply(const TSerialSettings& s) override { line_->settings = s; }
  bool ReadChar(char& c) override {
    // Bytes queued while the port is closed stay in the queue; they are neither handed out nor
    // lost.
    if (!line_->open || line_->pending.empty()) return false;
    c = line_->pending.front();
    line_->pending.pop_front();
    return true;
  }
  std::string ErrorText() const override { return line_->refuse ? "refused" : ""; }

 private:
  std::shared_ptr<PortLine> line_;
};

class GpsSynchronizationWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  void SetUp() override {
    AnalysisWindowFixture::SetUp();
    LoadZoomedProfile("GPS.01T");
  }
  // Writes the profile and loads it through the window, as a user would. It can be called again in
  // a test to replace the profile SetUp loaded. Choose has to come before LoadDataClick, which
  // takes the chosen file.
  void LoadZoomedProfile(const char* name, bool Utm = false) {
    const fs::path data = fixture_.procData() / name;
    WriteProfileWithCoordinates(data, Utm);
    Choose({data});
    window_->LoadDataClick(TAnalysisSender::procdata1);
    // Zoomed in, so that the line scrolls.
    for (int k = 0; k < 3; ++k) window_->SpeedButton12->click();
  }
  void TearDown() override {
    // The factory is set for the whole process and holds the PortLine, so it is taken out before
    // the next test, which may want the real port.
    SetSerialPortFactory(nullptr);
    AnalysisWindowFixture::TearDown();
  }
  // Utm: the coordinates as northing and easting of zone 32 north, each
  // trace's shot kShotLead traces further on.
  void WriteProfileWithCoordinates(const fs::path& data, bool Utm = false) {
    fs::create_directories(data.parent_path());
    vtest::TraceFileOptions o;
    o.traceCount = kTraces;
    o.sampleCount = 32;
    o.sample = [](int trace, int sample) { return float(100 * ((trace + sample) % 7)); };
    o.header = [Utm](int trace, TTraceRecordWithSamples& h) {
      // Latitude is stored as X and longitude as Y, so the profile runs along X with Y constant,
      // which matches the axes written to the file header below.
      h.ReceiverX = TraceLatitude(trace);
      h.ReceiverY = 11.5;
      if (!Utm) return;
      std::string zone;
      bool error = false;
      // The conversion writes straight into the header fields and replaces the degrees put there
      // above.
      GeographicToUtm(TraceLatitude(trace), 11.5, h.ReceiverX, h.ReceiverY, zone, error);
      GeographicToUtm(TraceLatitude(trace + kShotLead), 11.5, h.ShotX, h.ShotY, zone, error);
    };
    ASSERT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    // Traces one unit apart from 0 to 199 make 200, so trace t stands at t - 1 along the profile.
    Profile.ProfileEnd = kTraces - 1;
    Profile.TimeRange = 32;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    // Axes the line-choice map can place the line on.
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    // Clears the global state once the header file is written, so that what the window works with
    // later has to come from the file and not from values left over here.
    Profile = ProfileState{};
  }
  // Presses the tool button and returns the panel, which the window owns. The checks are EXPECT
  // because an ASSERT cannot return from a function with a result. The button toggles, so a call
  // with the panel already open would hide it.
  TGpsSynchronizationPanel& OpenPanel() {
    window_->SpeedGPSCom->click();
    EXPECT_TRUE(window_->GpsComSynchronization->isChecked());
    EXPECT_NE(window_->GPSSynchronizationPanel, nullptr);
    TGpsSynchronizationPanel& p = *window_->GPSSynchronizationPanel;
    EXPECT_TRUE(p.isVisible());
    // The window makes room for the panel once the click is handled.
    QCoreApplication::processEvents();
    p.GPSComDelay->setValue(15);
    return p;
  }
  // Call this before the run is started, or the panel opens a real port. Every port the factory
  // makes works on the one PortLine returned here, so the test can feed and watch several runs
  // through it.
  std::shared_ptr<PortLine> InstallPort() {
    auto line = std::make_shared<PortLine>();
    SetSerialPortFactory([line] { return std::make_unique<ScriptedSerialPort>(line); });
    return line;
  }
  static void Send(PortLine& line, const std::string& text) {
    line.pending.insert(line.pending.end(), text.begin(), text.end());
  }
  // Runs the event loop until the status line names Trace.
  bool WaitForTrace(int trace, int milliseconds = 3000) {
    // The blank before "trace:" and the match at the end keep numbers apart: waiting for 20 is not
    // satisfied by 120. A trace already shown counts at once, so two fixes in a row should name
    // different traces.
    const QString tail = QString(" trace: %1").arg(trace);
    return QTest::qWaitFor([&] { return window_->WorkingInfo->text().endsWith(tail); }, milliseconds);
  }
  static double Offset(int trace, TGpsTracePlace place) {
    // The 1.0 is the trace increment written to the profile. PlotWidthX is read at the time of the
    // call, so the offset fits the zoom then in force.
    return GpsScrollOffset(trace, 1.0, Slots.View[1].PlotWidthX, place);
  }
};

TEST_F(GpsSynchronizationWindowTest, ImageOneFollowsEachFixAndTheRunEndsWithTheButton) {
  // The expected bar position further down is divided by this step, so a line that does not scroll
  // has to end the test here.
  ASSERT_NE(Slots.View[1].ScrollStepX, 0);
  auto line = InstallPort();
  TGpsSynchronizationPanel& panel = OpenPanel();
  panel.GPSComDataStart->setCurrentIndex(1);  // "middle"
  panel.ActivatePort->click();
  ASSERT_TRUE(panel.Running());
  EXPECT_EQ(line->settings.BaudRate, 4800);
  EXPECT_FALSE(line->settings.OddParity);
  EXPECT_EQ(line->settings.DataBits, 8);

  Send(*line, GgaAt(TraceLatitude(120)));
  ASSERT_TRUE(WaitForTrace(120)) << window_->WorkingInfo->text().toStdString();
  // Minutes of trace 120: 119 * 0.0001 * 60 = 0.7140.
  EXPECT_TRUE(window_->WorkingInfo->text().startsWith("$GPGGA,120000.00,4800.7140,N"));
  EXPECT_NEAR(Slots.View[1].ScrollOffsetX, Offset(120, TGpsTracePlace::Middle), 1e-9);

  // An RMC burst alone moves nothing; the next fix does.
  Send(*line, "$GPRMC,120001,A,4800.1000,N,01130.0000,E,0,0,010101,,*00\r\n");
  // There is no change to wait for, so the loop simply runs for a while to let the sentence be
  // read before the text is compared.
  QTest::qWait(100);
  EXPECT_TRUE(window_->WorkingInfo->text().endsWith(" trace: 120"));
  panel.GPSComDataStart->setCurrentIndex(0);  // "start"
  // The place is changed in the middle of the run and holds from the next fix on. The added
  // 0.00001 degree is a tenth of the trace spacing, so trace 60 is still the nearest though no
  // trace is hit exactly.
  Send(*line, GgaAt(TraceLatitude(60) + 0.00001));
  ASSERT_TRUE(WaitForTrace(60));
  EXPECT_NEAR(Slots.View[1].ScrollOffsetX, Offset(60, TGpsTracePlace::Start), 1e-9);
  const int bar = window_->HorScroll[1].Position;
  // With "start" the matched trace stands at the left edge. Trace 60 lies at (60 - 1) * 1 = 59,
  // and the bar counts in scroll steps from its minimum.
  EXPECT_EQ(bar, window_->HorScroll[1].Min + int(std::lround(59.0 / Slots.View[1].ScrollStepX)));

  panel.ActivatePort->click();
  EXPECT_FALSE(panel.Running());
  EXPECT_FALSE(line->open);
  // Ending the run also lets go of the trace coordinates that were read for it.
  EXPECT_TRUE(panel.GpsTraceX.empty());
  // This fix lies near another trace than the last one, so a run that was still reading would
  // change the text.
  Send(*line, GgaAt(TraceLatitude(150)));
  QTest::qWait(80);
  EXPECT_TRUE(window_->WorkingInfo->text().endsWith(" trace: 60"));
}

TEST_F(GpsSynchronizationWindowTest, SmoothScrollPlotsThePositionsAlongTheLastStep) {
  auto line = InstallPort();
  TGpsSynchronizationPanel& panel = OpenPanel();
  panel.GPSComScroll->setCurrentIndex(2);  // "smooth 3"
  // Called by hand after the index is set in code; it fills in the delay belonging to the choice
  // and enables the field.
  panel.GPSComScrollClick();
  EXPECT_EQ(panel.GPSComScrollDelay->value(), 233);
  EXPECT_TRUE(panel.GPSComScrollDelay->isEnabled());
  // Set after the click above, which would overwrite it. A shorter delay keeps the test quick,
  // while each position still stands long enough for the polling to see it.
  panel.GPSComScrollDelay->setValue(60);
  panel.ActivatePort->click();
  Send(*line, GgaAt(TraceLatitude(50)));
  ASSERT_TRUE(WaitForTrace(50));
  // A step of 30 traces: 80, then 90 and 100 on along it.
  Send(*line, GgaAt(TraceLatitude(80)));
  // The step from 50 to 80 is carried on in thirds of 30 / 3 = 10 traces, first the fix itself and
  // then two positions beyond it. The waits have to follow this order, as each text is replaced by
  // the next.
  for (int trace : {80, 90, 100}) {
    ASSERT_TRUE(WaitForTrace(trace)) << trace;
  }
  // Longer than two delays of 60, so a further position at 110 would have shown by now.
  QTest::qWait(150);
  EXPECT_TRUE(window_->WorkingInfo->text().endsWith(" trace: 100"));
  panel.GPSComScroll->setCurrentIndex(0);
  panel.GPSComScrollClick();
  EXPECT_FALSE(panel.GPSComScrollDelay->isEnabled());
}

TEST_F(GpsSynchronizationWindowTest, FailuresPutTheButtonUpAndHidingThePanelEndsTheRun) {
  auto line = InstallPort();
  TGpsSynchronizationPanel& panel = OpenPanel();

  // Asked for degrees without a zone.
  panel.GPSSynchronizationUtmToDegreeConversion->setChecked(true);
  panel.ActivatePort->click();
  // Both messages are expected, the reason and then the failure to read the coordinates; the run
  // stops before it starts and the button comes up again.
  EXPECT_TRUE(prompter_->sawText(kGpsNoUtmZoneMessage));
  EXPECT_TRUE(prompter_->sawText(kGpsReadCoordinatesMessage));
  EXPECT_FALSE(panel.ActivatePort->isChecked());
  EXPECT_FALSE(panel.Running());
  // Taken back, or the missing zone would end the next attempts before the port is tried.
  panel.GPSSynchronizationUtmToDegreeConversion->setChecked(false);

  // A port that cannot be opened is said.
  line->refuse = true;
  panel.ActivatePort->click();
  // The text joins the chosen port's name with the port's own ErrorText, here "refused".
  EXPECT_TRUE(
      prompter_->sawText("cannot open serial port " + panel.ComPort->currentText().toStdString() + ": refused"));
  EXPECT_FALSE(panel.ActivatePort->isChecked());
  EXPECT_FALSE(panel.Running());

  line->refuse = false;
  panel.ActivatePort->click();
  ASSERT_TRUE(panel.Running());
  // The second click on the tool button hides the panel but does not destroy it, so the reference
  // stays good for the checks below and for the next run.
  window_->SpeedGPSCom->click();
  EXPECT_FALSE(window_->GpsComSynchronization->isChecked());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(panel.Running());
  EXPECT_FALSE(line->open);

  // The menu item toggles the button; closing the window ends a run.
  window_->GpsComSynchronization->trigger();
  EXPECT_TRUE(window_->SpeedGPSCom->isChecked());
  // A new run works on the same PortLine, which shows that the earlier end left nothing in the way
  // of opening again.
  panel.ActivatePort->click();
  ASSERT_TRUE(panel.Running());
  window_->close();
  EXPECT_FALSE(panel.Running());
  EXPECT_FALSE(line->open);
}

TEST_F(GpsSynchronizationWindowTest, UtmTracesAreMatchedInDegreesAndAMovieTakesEachStep) {
  // Replaces the profile in degrees that SetUp loaded.
  LoadZoomedProfile("UTM.01T", true);
  auto line = InstallPort();
  TGpsSynchronizationPanel& panel = OpenPanel();
  panel.GPSSynchronizationUtmToDegreeConversion->setChecked(true);
  panel.GPSSynchronizationUtmToDegreeZoneCombo->setCurrentText("utm32n");

  window_->creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  CreateMPEGFile->MPEGFileNameEdit->setText("gps");
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  // The first slide is counted as soon as recording starts, so one fix afterwards makes it 2.
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "1");

  panel.ActivatePort->click();
  ASSERT_TRUE(panel.Running());
  ASSERT_EQ(panel.GpsTraceX.size(), size_t(kTraces));
  // Back from UTM to within a centimetre.
  EXPECT_NEAR(panel.GpsTraceX[69], TraceLatitude(70), 1e-7);
  EXPECT_NEAR(panel.GpsTraceY[69], 11.5, 1e-7);
  // The fix is in degrees and the file in UTM metres. Without the conversion of the traces the two
  // could not be compared.
  Send(*line, GgaAt(TraceLatitude(70)));
  ASSERT_TRUE(WaitForTrace(70));
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "2");
  // Run and recording are both ended before the movie window goes, and the global pointer is
  // cleared so that nothing later finds a deleted window.
  panel.ActivatePort->click();
  CreateMPEGFile->MPEGStop->click();
  delete CreateMPEGFile;
  CreateMPEGFile = nullptr;
}

// With "profile line (trace header coord.)" the line-choice map follows the
// fixes: a red cross of half-size 5 at each matched trace, the last one wiped.
class GpsLineMapTest : public GpsSynchronizationWindowTest {
 protected:
  // The map needs this service, which the plain GPS tests do without.
  void InstallServices() override { InstallAnalysisLineChoice(true); }
  void TearDown() override {
    // The map form goes first, while the window and the services are still there; the service is
    // taken out last. Deleting is harmless if no map was opened, as the pointer is then null.
    delete IntChoiceForm;
    GpsSynchronizationWindowTest::TearDown();
    InstallAnalysisLineChoice(false);
  }
  TIntChoiceForm& OpenMap() {
    SatellitesOf(*window_).profileline1->trigger();
    EXPECT_NE(IntChoiceForm, nullptr);
    // Room for the map beside the lists (the window may open narrower, its
    // tool rows wrapping); a resize redraws it.
    IntChoiceForm->resize(1500, 700);
    QApplication::processEvents();
    return *IntChoiceForm;
  }
  // A pixel on the cross's diagonal, off the line itself.
  static QColor CrossAt(const TIntChoiceForm& form, double x, double y) {
    return form.MapImage().pixelColor(MapColumn(LineChoice, x) + 4, MapRow(LineChoice, y) + 4);
  }
  static QColor BeyondCrossAt(const TIntChoiceForm& form, double x, double y) {
    // The arms reach 5 pixels from the centre, so offset 4 lies on an arm and offset 6 just past
    // its end. Together the two probes pin down the size of the cross.
    return form.MapImage().pixelColor(MapColumn(LineChoice, x) + 6, MapRow(LineChoice, y) + 6);
  }
};

TEST_F(GpsLineMapTest, EachFixIsCrossedOnTheOpenMapAndTheCursorKeepsOff) {
  TIntChoiceForm& form = OpenMap();
  ASSERT_TRUE(form.isVisible());
  ASSERT_EQ(LineChoice.LineMapMode, 3);
  auto line = InstallPort();
  TGpsSynchronizationPanel& panel = OpenPanel();
  panel.ActivatePort->click();
  ASSERT_TRUE(panel.Running());
  const QColor red(Qt::red);
  // The spot must not be red beforehand, or the check after the fix would prove nothing.
  EXPECT_NE(CrossAt(form, TraceLatitude(120), 11.5), red);

  Send(*line, GgaAt(TraceLatitude(120)));
  ASSERT_TRUE(WaitForTrace(120));
  EXPECT_EQ(CrossAt(form, TraceLatitude(120), 11.5), red);
  EXPECT_NE(BeyondCrossAt(form, TraceLatitude(120), 11.5), red);

  // The cursor over image 1 does not mark the map while the run goes on.
  const QPoint cursor = PixelOf(125, 5);  // trace 126, in view beside the fix
  // Makes sure that the cursor really is over the picture; a point outside could leave the map
  // unmarked for another reason.
  ASSERT_TRUE(window_->Image[1]->Picture.rect().contains(cursor));
  for (int i = 0; i < GlobalSettings.PlotDelay; ++i) window_->Image1MouseMove(1, cursor.x(), cursor.y());
  // Two things are held here: the cross of the fix is still there, and none was drawn for the
  // trace under the cursor.
  EXPECT_EQ(CrossAt(form, TraceLatitude(120), 11.5), red);
  EXPECT_NE(CrossAt(form, TraceLatitude(126), 11.5), red);

  Send(*line, GgaAt(TraceLatitude(40)));
  ASSERT_TRUE(WaitForTrace(40));
  EXPECT_EQ(CrossAt(form, TraceLatitude(40), 11.5), red);
  EXPECT_NE(CrossAt(form, TraceLatitude(120), 11.5), red);

  // Closed map: the item is released and the next fix leaves the picture be.
  form.close();
  EXPECT_FALSE(SatellitesOf(*window_).profileline1->isChecked());
  Send(*line, GgaAt(TraceLatitude(150)));
  // Image 1 goes on following the receiver without the map. Waiting for the trace first proves
  // that the fix was handled before the picture is examined.
  ASSERT_TRUE(WaitForTrace(150));
  EXPECT_NE(CrossAt(form, TraceLatitude(150), 11.5), red);
  panel.ActivatePort->click();
}

TEST_F(GpsLineMapTest, DegreeFixesCrossTheStoredShotPosition) {
  LoadZoomedProfile("UTM.01T", true);
  TIntChoiceForm& form = OpenMap();
  auto line = InstallPort();
  TGpsSynchronizationPanel& panel = OpenPanel();
  panel.GPSSynchronizationUtmToDegreeConversion->setChecked(true);
  panel.GPSSynchronizationUtmToDegreeZoneCombo->setCurrentText("utm32n");
  panel.ActivatePort->click();
  ASSERT_TRUE(panel.Running());

  Send(*line, GgaAt(TraceLatitude(70)));
  ASSERT_TRUE(WaitForTrace(70));
  double shotX = 0, shotY = 0, receiverX = 0, receiverY = 0;
  std::string zone;
  bool error = false;
  // The expected places are computed as they were when the profile was written: the shot of trace
  // 70 at the latitude of trace 80, the receiver at its own. Both are in UTM, the units of this
  // map, although the fix came in degrees.
  GeographicToUtm(TraceLatitude(70 + kShotLead), 11.5, shotX, shotY, zone, error);
  GeographicToUtm(TraceLatitude(70), 11.5, receiverX, receiverY, zone, error);
  EXPECT_EQ(CrossAt(form, shotX, shotY), QColor(Qt::red));
  EXPECT_NE(CrossAt(form, receiverX, receiverY), QColor(Qt::red));
  panel.ActivatePort->click();
}

// socat joins two pseudo-terminals; Python writes timed bursts into one, the
// window reads the other through the real serial port.
TEST_F(GpsSynchronizationWindowTest, RealSerialLineFromATimedReceiver) {
  const QString socat = QStandardPaths::findExecutable("socat");
  VORLEN_REQUIRE(!socat.isEmpty(), "the program socat");
  const fs::path folder = UniqueTempPath("gps-pty");
  fs::create_directories(folder);
  const fs::path receiver = folder / "receiver", window = folder / "window";
  QProcess link;
  // Raw mode without echo passes the bytes on unchanged; otherwise the terminal would alter line
  // ends and send the text back. The link names give both ends a path known beforehand.
  link.start(socat, {"-d", "-d", QString("pty,raw,echo=0,link=%1").arg(QString::fromStdString(receiver.string())),
                     QString("pty,raw,echo=0,link=%1").arg(QString::fromStdString(window.string()))});
  ASSERT_TRUE(link.waitForStarted(3000));
  // A started process does not yet mean that the links exist, and both ends are opened by these
  // paths below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(receiver) && fs::exists(window); }, 5000));

  TGpsSynchronizationPanel& panel = OpenPanel();
  panel.GPSComDelay->setValue(40);
  // The list of ports does not hold the path of the pair, so it is added and selected as the last
  // entry. No factory is installed in this test.
  panel.ComPort->addItem(QString::fromStdString(window.string()));
  panel.ComPort->setCurrentIndex(panel.ComPort->count() - 1);
  panel.GPSComDataStart->setCurrentIndex(2);  // "end"
  panel.ActivatePort->click();
  ASSERT_TRUE(panel.Running()) << prompter_->shown.size();

  QProcess writer;
  // The writer starts only when the run is on, so the first burst is not missed. The latitudes
  // stand for traces: 0.0040 / 0.0001 + 1 = 41, and likewise 91 and 141.
  writer.start("/usr/bin/python3", {QString::fromStdString(std::string(VORLEN_TEST_SCRIPTS_DIR) + "/gps_receiver.py"),
                                    QString::fromStdString(receiver.string()), "300", "48.0040", "48.0090", "48.0140"});
  ASSERT_TRUE(writer.waitForStarted(3000));
  ASSERT_TRUE(WaitForTrace(41, 5000)) << window_->WorkingInfo->text().toStdString();
  ASSERT_TRUE(WaitForTrace(91, 5000)) << window_->WorkingInfo->text().toStdString();
  ASSERT_TRUE(WaitForTrace(141, 5000)) << window_->WorkingInfo->text().toStdString();
  EXPECT_NEAR(Slots.View[1].ScrollOffsetX, Offset(141, TGpsTracePlace::End), 1e-9);
  writer.waitForFinished(5000);
  // The port is closed before socat is ended, so the line does not vanish under a running reader;
  // the folder with the links goes last.
  panel.ActivatePort->click();
  EXPECT_FALSE(panel.Running());
  link.terminate();
  link.waitForFinished(3000);
  fs::remove_all(folder);
}

}  // namespace
