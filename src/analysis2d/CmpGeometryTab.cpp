// The "geometry" tab of the CMP panel: the geometry table, the standard
// geometry, shot geometry files, write-back and the CMP coverage.
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/CmpPanelLogic.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/SingleChartWindow.h"
#include "core/FileNameRoutines.h"
#include "core/GeometryTables.h"
#include "core/LongOperation.h"
#include "core/ReplacingFile.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/TraceHeaderTable.h"
#include "geometry/TraceHeaderWindow.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/AnalysisState.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace fs = std::filesystem;

namespace {

// Tables with more rows than this are filled under a status report that can be cancelled.
constexpr int32_t kStatusRowLimit = 500;
// Colour values (0x00BBGGRR) of the shot marks on the line map.
constexpr uint32_t kShotMarkBlue = 0xFF0000, kShotMarkRed = 0x0000FF;

QString G7(double v) { return QString::fromStdString(FormatGeneral(v, 7)); }

std::string AsciiFolder() { return (fs::path(Dirs.ProjectDirectory) / "ASCII").string(); }

// Trace numbers count from 1. A number outside the array, such as the 0 used for a shot without
// traces, reads as 0.0.
double At(const std::vector<double>& a, int32_t trace) {
  return trace >= 1 && size_t(trace) <= a.size() ? a[size_t(trace - 1)] : 0.0;
}

}  // namespace

void TCmpProcessingPanel::TabControl2Change() {
  if (TabControl2->currentIndex() == 0) {
    Analysis.HelpContext = 16000;
    if (CmpPanel.GeometryChanged && AskYesNo("geometry has been changed - save geometry?")) {
      WriteCMPIndexFile(indexFileName_);
      bool error = false;
      SaveGeometryToTraceHeaders(error, CmpPanel.GeometryChanged, true);
    }
    CMPConvertTextToInput();
    CMPSortingPanelClick(CMPSortingGroup);
    return;
  }
  Analysis.HelpContext = 16100;
  PutOriginalBack();
  const bool wasShown = CmpPanel.CMPEnsemblesShown;
  CmpPanel.CMPEnsemblesShown = false;
  MakeLineCurrent(1);
  if (wasShown) w_.Reset1Click(TAnalysisSender::SpeedCMPProcessing);
  CMPConvertTextToInput();
  bool error = false;
  ReadGeometryFromTraceHeaders(error);
  CMPResetCompleteStringGrid();
}

// Fills the table for the chosen view: up to item 0 one row per shot, for item 1 one row per trace
// with its sorting numbers. Item 2 leaves the table as it stands. The sorting numbers must be up
// to date, so callers create them first where the geometry has changed.
void TCmpProcessingPanel::CMPResetCompleteStringGrid() {
  QTableWidget* t = EditStringGrid1;
  const int item = ShowCMPGeometry->ItemIndex();
  if (item == 2) return;
  const CmpGeometryState& g = CmpGeometry;
  const bool geometry = item <= 0;
  const QStringList heads = geometry ? QStringList{"shot no", "1.trace", "last trace", "shot x", "shot y",
                                                   "recx start", "recx end", "recy start", "recy end"}
                                     : QStringList{"trace", "shot", "receiver", "CMP", "offset"};
  t->setColumnCount(int(heads.size()));
  t->setHorizontalHeaderLabels(heads);
  // Shot rows run from 1 to LastShot, so a shot number without traces keeps a row too. With shots
  // 1 and 3 only, row 2 shows zeros throughout.
  const int32_t rows = geometry ? g.LastShot : g.CMPIndexCount;
  t->setRowCount(std::max(rows, 0));
  const bool status = rows > kStatusRowLimit;
  if (status) {
    BeginLongOperation();
    StartStatusReport();
    AddStatusLine("creating table");
    AddStatusLine("please wait");
    SetProgressBar(rows, 100);
  }
  // Reuses an existing cell item; a new one passes to the table, which owns and deletes it.
  const auto cell = [t](int r, int c, const QString& text) {
    auto* it = t->item(r, c);
    if (!it) t->setItem(r, c, new QTableWidgetItem(text));
    else it->setText(text);
  };
  TEnsembleKind shot;
  shot.Shot = true;
  // Built once ahead of the loop and used for each shot. Without index entries the trace count of
  // the profile is taken.
  const TEnsembleTraceIndex index(g.CMPIndexCount > 0 ? g.CMPIndexCount : Profile.NumberOfTraces, shot);
  for (int32_t r = 1; r <= rows; ++r) {
    // Asked at every hundredth row only. Cancelling leaves the loop rather than the method, so
    // EndLongOperation still runs; the rows not reached keep what they held.
    if (status && r % 100 == 0 &&
        ReportProgress(r, 100,
                       "loading cell no: " + std::to_string(r) + " of " + std::to_string(g.CMPIndexCount) + " ensembles",
                       Flags.CancelFlag))
      break;
    if (geometry) {
      // The call is needed for more than its count: the values read below come from
      // CMPGeometryArrays, with trace numbers in l[0] and the shot number in l[1].
      const int32_t count = int32_t(CmpShotTraces(index, r).size());
      const auto& l = CmpGeometry.CMPGeometryArrays;
      const int32_t f = count > 0 ? l[0][0] : 0;
      // The last trace is the last one listed, not first plus count: for traces 5, 6 and 9 the row
      // shows 5 and 9.
      const int32_t last = count > 0 ? l[0][size_t(count - 1)] : f;
      cell(r - 1, 0, QString::number(count > 0 ? l[1][0] : 0));
      cell(r - 1, 1, QString::number(f));
      cell(r - 1, 2, QString::number(last));
      cell(r - 1, 3, G7(At(g.CMPShotX, f)));
      cell(r - 1, 4, G7(At(g.CMPShotY, f)));
      cell(r - 1, 5, G7(At(g.CMPReceiverX, f)));
      cell(r - 1, 6, G7(At(g.CMPReceiverX, last)));
      cell(r - 1, 7, G7(At(g.CMPReceiverY, f)));
      cell(r - 1, 8, G7(At(g.CMPReceiverY, last)));
    } else {
      const size_t k = size_t(r - 1);
      cell(r - 1, 0, QString::number(r));
      cell(r - 1, 1, QString::number(g.CMPSortNumbers2[k]));
      cell(r - 1, 2, QString::number(g.CMPSortNumbers3[k]));
      cell(r - 1, 3, QString::number(g.CMPSortNumbers4[k]));
      cell(r - 1, 4, QString::number(g.CMPSortNumbers5[k]));
    }
  }
  if (status) EndLongOperation();
}

// Gathers the values from CmpPanel and the two radio groups, not from the edits. Text just typed
// therefore has to go through CMPConvertTextToInput first.
TStandardGeometry TCmpProcessingPanel::StandardGeometry() const {
  const CmpPanelState& c = CmpPanel;
  TStandardGeometry g;
  g.ChannelCount = c.StdChannelCount;
  g.FirstTrace = c.StdFirstTrace;
  g.LastTrace = c.StdLastTrace;
  g.ShotStart = c.StdShotStart;
  g.ShotIncrement = c.StdShotIncrement;
  g.ShotOffset = c.StdShotOffset;
  g.ReceiverIncrement = c.StdReceiverIncrement;
  g.ReceiverOffset = c.StdReceiverOffset;
  g.FirstReceiver = c.StdFirstReceiver;
  g.LeftReceiver = c.StdLeftReceiver;
  g.RightReceiver = c.StdRightReceiver;
  g.LastReceiver = c.StdLastReceiver;
  // A negative index, meaning no choice, counts as the first entry.
  g.Kind = std::max(StdGeometryBox->ItemIndex(), 0);
  g.Direction = std::max(StdXOrYLineDirection->ItemIndex(), 0);
  return g;
}

// The counterpart of StandardGeometry. A field added to one must be added to the other, or it is
// lost when a geometry is applied or loaded.
void TCmpProcessingPanel::TakeStandardGeometry(const TStandardGeometry& g) {
  CmpPanelState& c = CmpPanel;
  c.StdChannelCount = g.ChannelCount;
  c.StdFirstTrace = g.FirstTrace;
  c.StdLastTrace = g.LastTrace;
  c.StdShotStart = g.ShotStart;
  c.StdShotIncrement = g.ShotIncrement;
  c.StdShotOffset = g.ShotOffset;
  c.StdReceiverIncrement = g.ReceiverIncrement;
  c.StdReceiverOffset = g.ReceiverOffset;
  c.StdFirstReceiver = g.FirstReceiver;
  c.StdLeftReceiver = g.LeftReceiver;
  c.StdRightReceiver = g.RightReceiver;
  c.StdLastReceiver = g.LastReceiver;
  StdGeometryBox->SetItemIndex(g.Kind);
  StdXOrYLineDirection->SetItemIndex(g.Direction);
}

// Common end of every change made to the geometry in memory. The sorting numbers are created
// before the table is filled because the table reads them. Nothing goes to the trace headers here;
// the flag makes TabControl2Change offer to save.
void TCmpProcessingPanel::AfterGeometryChange() {
  CMPEnableOrDisableOptions();
  bool error = false;
  CreateCMPSortingNumbers(error, false, indexFileName_);
  CMPResetCompleteStringGrid();
  CmpPanel.GeometryChanged = true;
}

void TCmpProcessingPanel::ApplyStdGeometryClick() {
  if (!CMPConvertTextToInput()) return;
  TStandardGeometry g = StandardGeometry();
  bool error = false;
  // Works on a local copy, so after an error the panel keeps its former values. On success the
  // copy is taken back, including anything the call adjusted in it.
  ApplyStandardGeometry(g, StdNoEquidistantReceivers->isChecked(), ReceiverDistances, error);
  if (error) return;
  TakeStandardGeometry(g);
  AfterGeometryChange();
}

void TCmpProcessingPanel::ReadGeometryFromAsciiFileClick() {
  FileDialogRequest r;
  r.InitialFolder = AsciiFolder();
  r.Filter = "shot geometry files (*.DST)|*.DST";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  bool failed = true;
  ImportShotGeometryFile(failed, Files.DataFileNames[1], chosen.Files.front(), false, false);
  MakeLineCurrent(1);
  if (failed) return;
  // The table goes into the geometry; the trace headers follow on "save geometry".
  TakeTraceHeaderWindowGeometry();
}

// Copies the coordinates held in TraceLookup into the panel's geometry, trace by trace, up to the
// shorter of the two shot arrays. The receiver arrays on both sides must be as long as the shot
// arrays, since only midpoints and offsets are checked separately.
void TCmpProcessingPanel::TakeTraceHeaderWindowGeometry() {
  CmpGeometryState& g = CmpGeometry;
  const TraceLookupState& t = TraceLookup;
  const size_t n = std::min(g.CMPShotX.size(), t.CMPShotX.size());
  for (size_t k = 0; k < n; ++k) {
    g.CMPShotX[k] = t.CMPShotX[k];
    g.CMPShotY[k] = t.CMPShotY[k];
    g.CMPReceiverX[k] = t.CMPReceiverX[k];
    g.CMPReceiverY[k] = t.CMPReceiverY[k];
    if (k < t.CMPMidpointX.size()) {
      g.CMPMidpointX[k] = t.CMPMidpointX[k];
      g.CMPMidpointY[k] = t.CMPMidpointY[k];
    }
    // The offset is recomputed as the straight distance from shot to receiver: a shot at (0, 0)
    // and a receiver at (3, 4) give 5.
    if (k < g.CMPOffsets.size())
      g.CMPOffsets[k] = std::hypot(t.CMPReceiverX[k] - t.CMPShotX[k], t.CMPReceiverY[k] - t.CMPShotY[k]);
  }
  AfterGeometryChange();
}

void TCmpProcessingPanel::SaveOnAsciiFileClick() {
  FileDialogRequest r;
  r.InitialFolder = AsciiFolder();
  r.Filter = "shot geometry files (*.DST)|*.DST";
  const FileDialogResult chosen = ChooseFileToSave(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string name = DstFileNameOf(chosen.Files.front());
  ReplacingFile out;
  if (!out.Open(name)) {
    ShowErrorAbort("error during assigning file " + name);
    return;
  }
  const CmpGeometryState& g = CmpGeometry;
  // One line per trace of the profile, not per geometry entry. Traces beyond the arrays are
  // written with position and coordinates 0.
  for (int32_t i = 1; i <= Profile.NumberOfTraces; ++i) {
    const size_t k = size_t(i - 1);
    const double position = k < PickUi.CMPTracePositions.size() ? PickUi.CMPTracePositions[k] : 0.0;
    out.WriteLine(ShotGeometryLine(i, position, At(g.CMPShotX, i), At(g.CMPShotY, i), At(g.CMPReceiverX, i),
                                   At(g.CMPReceiverY, i)));
  }
  out.Finish();
}

// After saving, the headers are read back and the sorting numbers created anew, so the table shows
// what was really stored. If saving fails, the geometry in memory and the table stay untouched by
// the later steps.
void TCmpProcessingPanel::SaveGeometryClick() {
  WriteCMPIndexFile(indexFileName_);
  bool error = false;
  SaveGeometryToTraceHeaders(error, CmpPanel.GeometryChanged, true);
  if (error) return;
  ReadGeometryFromTraceHeaders(error);
  CreateCMPSortingNumbers(error, true, indexFileName_);
  CMPResetCompleteStringGrid();
}

void TCmpProcessingPanel::ReloadGeometryClick() {
  // Asked first because geometry not yet saved is replaced by what the headers hold.
  if (!AskYesNo("you want to load the geometry from the traceheaders - okay?")) return;
  bool error = false;
  ReadGeometryFromTraceHeaders(error);
  CreateCMPSortingNumbers(error, true, indexFileName_);
  StdGeometryBox->SetItemIndex(0);
  CMPResetCompleteStringGrid();
  CMPEnableOrDisableOptions();
}

// Shows the field record belonging to the typed trace. The flag is down while the record edit is
// set, so that StdFirstRecordEditChange does not write back a trace number; several traces can
// share a record, and the way back could end at another trace.
void TCmpProcessingPanel::StdFirstTraceEditChange(bool Last) {
  stdEditsActive_ = false;
  int32_t n = 0;
  double v = 0;
  // The limit keeps the rounded value within 32 bits. For unreadable or larger input n stays 0,
  // fails the range test below, and the record edit keeps its text.
  if (TryParseReal((Last ? StdLastTraceEdit : StdFirstTraceEdit)->text().toStdString(), v) && std::fabs(v) < 2e9)
    n = RoundToInt(v);
  const std::vector<int32_t>& records = CmpGeometry.CMPTraceIntValues;
  if (n >= 1 && n <= Profile.NumberOfTraces && size_t(n) <= records.size())
    (Last ? StdLastRecordEdit : StdFirstRecordEdit)->setText(QString::number(records[size_t(n - 1)]));
  stdEditsActive_ = true;
}

// The opposite direction, from field record to trace. Last selects the pair of edits and is passed
// on to the search.
void TCmpProcessingPanel::StdFirstRecordEditChange(bool Last) {
  if (!stdEditsActive_) return;
  double v = 0;
  // Written as a negated comparison so that a NaN is turned away as well.
  if (!TryParseReal((Last ? StdLastRecordEdit : StdFirstRecordEdit)->text().toStdString(), v) || !(std::fabs(v) < 2e9))
    return;
  const int32_t trace = TraceOfFieldRecord(CmpGeometry.CMPTraceIntValues, RoundToInt(v), Last);
  if (trace > 0) (Last ? StdLastTraceEdit : StdFirstTraceEdit)->setText(QString::number(trace));
}

void TCmpProcessingPanel::GetAllRecordsClick() {
  StdFirstTraceEdit->setText("1");
  StdLastTraceEdit->setText(QString::number(Profile.NumberOfTraces));
}

void TCmpProcessingPanel::StdXOrYLineDirectionClick() {
  const int item = StdXOrYLineDirection->ItemIndex();
  ShowShotIncrementCaption();
  if (item >= 1 && item <= 3) ShowWarning("do not use any other direction than x-direction for reflection data");
}

// Direction 4 uses the shot increment edit for a smoothing range, so caption and hint have to
// follow the direction. Also called after a standard geometry has been loaded.
void TCmpProcessingPanel::ShowShotIncrementCaption() {
  if (StdXOrYLineDirection->ItemIndex() == 4) {
    StdShotIncLabel->setText("offset smooth");
    StdShotIncEdit->setToolTip("enter the smooth range for defining the profile direction from the original GPS-data");
  } else {
    StdShotIncLabel->setText("shot increment");
    StdShotIncEdit->setToolTip("enter the increment between succesive shots");
  }
}

// A receiver table replaces the first and last receiver, so those edits are off while it is
// ticked. The left and right receivers are open only for line kind 0 without a table.
void TCmpProcessingPanel::StdGeometryBoxClick() {
  const bool table = StdNoEquidistantReceivers->isChecked();
  const bool moving = StdGeometryBox->ItemIndex() == 0;
  StdFirstRecEdit->setEnabled(!table);
  StdLastRecEdit->setEnabled(!table);
  StdLeftRecEdit->setEnabled(!table && moving);
  StdRightRecEdit->setEnabled(!table && moving);
}

void TCmpProcessingPanel::StdNoEquidistantReceiversClick() {
  const bool on = StdNoEquidistantReceivers->isChecked();
  StdLoadNonEquidistantReceivers->setEnabled(on);
  StdNonEquidistantReceiverRichEdit->setEnabled(on);
  // The receiver edits depend on the tick as well as on the line kind, so both handlers end in the
  // same rule.
  StdGeometryBoxClick();
}

// Reads one distance per line, up to the number of channels, into ReceiverDistances and lists them
// in the text box. The channel count must be set before, as it fixes the size of the array.
void TCmpProcessingPanel::StdLoadNonEquidistantReceiversClick() {
  if (!CMPConvertTextToInput()) return;
  const int32_t channels = CmpPanel.StdChannelCount;
  if (channels < 1) {
    ShowErrorAbort("nr. of channels is set to 0 - please change before loading the receiver configuration file");
    return;
  }
  FileDialogRequest r;
  r.InitialFolder = (fs::path(Dirs.ProjectDirectory) / "ascii").string();
  r.Filter = "receiver configuration(*.txt)|*.txt";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string name = chosen.Files.front();
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    ShowErrorAbort("error during opening receiver configuration file " + name);
    return;
  }
  // Replaced only once the file is open, so a cancelled dialog or a failed opening keeps the
  // earlier distances. Channels the file does not reach stay at 0.0: with 4 channels and 3 numbers
  // the fourth is 0.0 and the warning appears.
  ReceiverDistances.assign(size_t(channels), 0.0);
  StdNonEquidistantReceiverRichEdit->clear();
  int32_t count = 0;
  std::string line;
  // The count is tested first, so no line is read beyond the last channel. A blank line or one
  // that does not begin with a number ends the list.
  while (count < channels && std::getline(in, line)) {
    // The file is opened in binary mode, which can leave a carriage return at the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) break;
    // Only the first item of a line counts: "12.5; left" gives 12.5.
    const size_t end = line.find_first_of(" \t,;", start);
    double v = 0;
    if (!TryParseReal(line.substr(start, end == std::string::npos ? std::string::npos : end - start), v)) break;
    ReceiverDistances[size_t(count)] = v;
    ++count;
    std::string number = std::to_string(count);
    // Pads the channel number to four places so that the list lines up.
    if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
    StdNonEquidistantReceiverRichEdit->appendPlainText(QString::fromStdString(FormatFixed(v, 8, 2) + " " + number));
  }
  if (count < channels)
    ShowWarning("number of receivers within receiver configuration file smaller than entered nr. of channels");
}

void TCmpProcessingPanel::SaveStdGeometryClick() {
  if (!CMPConvertTextToInput()) return;
  bool error = false;
  SaveStandardGeometryFile(StandardGeometry(), error);
}

void TCmpProcessingPanel::LoadStandardGeometryClick() {
  FileDialogRequest r;
  r.InitialFolder = AsciiFolder();
  r.Filter = "standard geometry files (*.STD)|*.STD";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // Starts from the present values, so a field that the loader does not set keeps its value.
  TStandardGeometry g = StandardGeometry();
  bool error = false;
  LoadStandardGeometryFile(g, error, chosen.Files.front());
  if (error) return;
  TakeStandardGeometry(g);
  CMPEnableOrDisableOptions();
  // The loaded line kind and direction rule the receiver edits and the shot caption as a click would.
  StdGeometryBoxClick();
  ShowShotIncrementCaption();
}

// Draws shot and receivers of the standard geometry to scale. Outer receivers are filled squares
// and inner ones hollow, red towards the first and green towards the last; the shot is a black
// circle.
void TCmpProcessingPanel::DrawStandardGeometrySketch() {
  if (!CMPConvertTextToInput()) return;
  CmpPanelState& c = CmpPanel;
  const bool gps = StdXOrYLineDirection->ItemIndex() == 4;
  // With direction 4 the receiver positions are taken relative to the shot start: a start of 10
  // and a first receiver of 2 put the mark at 12.
  const double shift = gps ? c.StdShotStart : 0.0;
  const double F = c.StdFirstReceiver + shift, Lr = c.StdLastReceiver + shift, A = c.StdLeftReceiver + shift,
               B = c.StdRightReceiver + shift;
  if (gps) c.StdGpsOriginX = c.StdGpsOriginY = 0;
  const TSketchBounds s =
      ComputeStandardGeometrySketchBounds(F, Lr, c.StdShotStart, c.StdReceiverOffset, c.StdShotOffset, gps);
  QImage image(StandardGeometryImage->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Leaves 5 pixels free on each side. For a width of 110 and a range from 0 to 50 the scale is 2,
  // and x = 50 lands on column 105.
  const double xs = (image.width() - 10) / (s.XMax - s.XMin), ys = (image.height() - 10) / (s.YMax - s.YMin);
  const auto px = [&](double x) { return RoundToInt((x - s.XMin) * xs) + 5; };
  const auto py = [&](double y) { return RoundToInt((y - s.YMin) * ys) + 5; };
  QPainter p(&image);
  const auto mark = [&](double x, double y, bool circle, QColor outline, QColor inside) {
    p.setPen(outline);
    p.setBrush(inside);
    const QRect r(QPoint(px(x) - 3, py(y) - 3), QPoint(px(x) + 3, py(y) + 3));
    if (circle) p.drawEllipse(r);
    else p.drawRect(r);
  };
  if (gps) mark(0, 0, true, Qt::black, Qt::white);
  mark(c.StdShotStart, c.StdShotOffset, true, Qt::black, Qt::black);
  // The inner receivers appear only where they lie inside the spread, and are drawn before the
  // outer ones, which cover them where the marks meet.
  if (A > F) mark(A, c.StdReceiverOffset, false, Qt::red, Qt::white);
  if (B < Lr) mark(B, c.StdReceiverOffset, false, Qt::green, Qt::white);
  mark(F, c.StdReceiverOffset, false, Qt::red, Qt::red);
  mark(Lr, c.StdReceiverOffset, false, Qt::green, Qt::green);
  p.end();
  StandardGeometryImage->SetPicture(image);
}

// Switches the line map and the coverage curve on or off together. Switching on writes a scratch
// copy, opens the map on it and then draws the curve.
void TCmpProcessingPanel::ViewCompleteGeometryClick() {
  const bool down = ViewCompleteGeometry->isChecked();
  CMPCoverage->setVisible(down);
  if (!down) {
    if (IntChoiceForm && IntChoiceForm->isVisible()) IntChoiceForm->close();
    return;
  }
  // The map reads the geometry as it stands from a scratch copy, never from the line's own file.
  bool error = false;
  // A local copy is handed over so that writing the scratch file cannot alter the panel's own
  // flag; the geometry still counts as unsaved afterwards.
  bool changed = CmpPanel.GeometryChanged;
  SaveGeometryToTraceHeaders(error, changed, false);
  if (error) {
    ViewCompleteGeometry->setChecked(false);
    CMPCoverage->hide();
    return;
  }
  const std::string kept = Files.DataFileNames[1];
  Files.DataFileNames[1] = (fs::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT").string();
  TIntChoiceForm* form = EnsureIntChoiceForm(&w_);
  // Shown first, so that the map is drawn at the size of its laid-out view.
  form->show();
  form->FormShow(TLineChoiceSender::ViewCompleteGeometry);
  form->raise();
  WarnOfZeroTraceHeaderCoordinates();
  Files.DataFileNames[1] = kept;
  DrawCMPCoverageChart();
}

// Marks the chosen shot and its receivers on the line map. Acts only on the first column, and only
// while the map button and the CMP panel button are both down and the map form exists.
void TCmpProcessingPanel::EditStringGrid1SelectCell(int Row, int Column) {
  TIntChoiceForm* form = IntChoiceForm;
  if (!ViewCompleteGeometry->isChecked() || !w_.SpeedCMPProcessing->isChecked() || !form || Column != 0) return;
  const QTableWidgetItem* item = EditStringGrid1->item(Row, Column);
  double number = 0;
  if (!item || !TryParseReal(item->text().toStdString(), number)) return;
  const CmpGeometryState& g = CmpGeometry;
  TEnsembleKind shot;
  shot.Shot = true;
  const TEnsembleTraceIndex index(g.CMPIndexCount > 0 ? g.CMPIndexCount : Profile.NumberOfTraces, shot);
  const std::vector<int32_t> traces = CmpShotTraces(index, int32_t(std::lrint(number)));
  if (traces.empty()) return;
  // The reset mark sits under the first receiver's, so no stray cross is left on the map.
  form->ActualizeActPosition(At(g.CMPReceiverX, traces[0]), At(g.CMPReceiverY, traces[0]), true, kShotMarkBlue, 1);
  for (int32_t t : traces) form->ActualizeActPosition(At(g.CMPReceiverX, t), At(g.CMPReceiverY, t), false, kShotMarkRed, 2);
  // All traces of a shot share its position, so that of the first one is enough.
  form->ActualizeActPosition(At(g.CMPShotX, traces[0]), At(g.CMPShotY, traces[0]), false, kShotMarkBlue, 2);
}

// Right-button drags move the table; a moving mouse keeps the trace-header window on the primary line.
void TCmpProcessingPanel::EditStringGrid1MouseMove(Qt::MouseButtons Buttons, int X, int Y) {
  ++MouseMoveCount;
  if (TraceHeaderFormExists() && TraceHeaderForm().isVisible()) {
    Files.AuxDataFileName = Files.DataFileNames[1];
    TraceHeaderForm().raise();
  }
  if (!(Buttons & Qt::RightButton) || (X == dragEndX_ && Y == dragEndY_)) return;
  EditStringGrid1->move(EditStringGrid1->pos() + QPoint(X - dragEndX_, Y - dragEndY_));
  dragEndX_ = X;
  dragEndY_ = Y;
}

// Sets the point from which EditStringGrid1MouseMove measures its first step.
void TCmpProcessingPanel::EditStringGrid1MouseDown(int X, int Y) {
  dragEndX_ = X;
  dragEndY_ = Y;
}

// Draws the number of traces per CMP as a curve over the whole picture. Without counts the picture
// stays white.
void TCmpProcessingPanel::DrawCMPCoverageChart() {
  const CmpGeometryState& g = CmpGeometry;
  const std::vector<int32_t> counts = CmpCoverageCounts(g.CMPSortNumbers4, g.CMPIndexCount, g.FirstCMP, g.LastCMP);
  QImage image(CMPCoverage->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!counts.empty()) {
    const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
    // Spans are at least 1, so a single CMP or equal counts cause no division by zero. The
    // vertical scale starts at the smallest count: for counts from 2 to 6, 2 lies on the bottom
    // row and 6 on the top row.
    const double xspan = std::max(1, g.LastCMP - g.FirstCMP), yspan = std::max(1, *hi - *lo);
    const auto px = [&](double c) { return int(std::lrint((c - g.FirstCMP) / xspan * (image.width() - 1))); };
    const auto py = [&](double v) { return image.height() - 1 - int(std::lrint((v - *lo) / yspan * (image.height() - 1))); };
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    QPoint last(px(0), py(0));
    for (int32_t c = g.FirstCMP; c <= g.LastCMP; ++c) {
      const QPoint next(px(c), py(counts[size_t(c - g.FirstCMP)]));
      p.drawLine(last, next);
      last = next;
    }
  }
  CMPCoverage->SetPicture(image);
}

void TCmpProcessingPanel::CMPCoverageClick() {
  const CmpGeometryState& g = CmpGeometry;
  // Counted afresh at the click, so the chart matches the geometry now in memory even if the small
  // curve was drawn earlier.
  const std::vector<int32_t> counts = CmpCoverageCounts(g.CMPSortNumbers4, g.CMPIndexCount, g.FirstCMP, g.LastCMP);
  std::vector<double> values(counts.begin(), counts.end());
  TSingleChartForm& chart = SingleChartFormOf(w_);
  chart.show();
  chart.FormShow(TChartMode::CmpCoverage);
  chart.ShowSingleChart01(g.FirstCMP, g.LastCMP, 1, values, "CMP coverage");
}

void CmpViewGeometryClosed(TDataAnalysis& Window) {
  // Found by object name among the direct children of the window, so the panel has to keep that
  // name and parent. Without a panel nothing happens.
  auto* panel = Window.findChild<TCmpProcessingPanel*>("CMPProcessingPanel", Qt::FindDirectChildrenOnly);
  if (panel) panel->ViewCompleteGeometry->setChecked(false);
}
