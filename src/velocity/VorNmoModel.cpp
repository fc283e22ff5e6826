// The model image, its edits and the velocity picks of the CMP velocity
// window, its analyses, 2D models and exports.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProgramFontState.h"
#include "state/LineSlots.h"
#include "state/TraceBuffers.h"
#include "state/VelocityModelState.h"
#include "velocity/NmoModelFiles.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VelocityModels.h"
#include "velocity/VelocityTraces.h"
#include "velocity/VorNmoForm.h"

namespace fs = std::filesystem;

namespace {

// Keeps one 1D velocity model in step with the two images on which it can be edited. A mouse edit
// on the model image changes rows directly, while one on the analysis raster changes picks of time
// and velocity that are turned back into rows; both fetch a copy of the model, alter it, store it
// and then redraw. An analysis needs a loaded gather: its raster is written as a trace file, and
// line slot 5 points to that file once traces and header are in place. Reading or writing another
// file goes through the global header state, so such work is wrapped in NmoKeepProfile, while data
// file names and the 1D model must be put back by hand. The 2D part works on a list of 1D model
// files and shows their section in the same analysis image.
constexpr int kRasterSlot = 5, kGatherSlot = 8;

QString ModelNum(double value) { return QString::fromStdString(FormatGeneral(value, 7)); }

// The name typed for a file, its extension stripped; empty when refused or cancelled.
std::string AskFileName(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string name = Default;
  if (!InputText(Caption, Prompt, name) || name.empty()) return {};
  // The extension goes before the name is checked because the callers append their own:
  // "line1.vel" typed for a model becomes "line1" and is saved as "line1.VEL".
  StripFileExt(name);
  return AcceptTypedFileName(name) ? name : std::string();
}

}  // namespace

// ---------------------------------------------------------------- the model

void TVorNmoForm::LoadVelocityModel(bool Load) {
  // Load false, an empty file name, a file that can't be opened and a failed read all end with
  // m.Count at 0, which leads to the default model further down. So this method leaves a drawable
  // model in every case. Title, label and position are read straight into the shared state, while
  // the rows go to the local m and are stored at the end.
  VelocityModelState& s = VelocityModels;
  TNmoModel m;
  bool read = false;
  if (Load && !s.Vel1DFileName.empty() && CanOpenFile(s.Vel1DFileName)) {
    bool error = false;
    ReadVelocityFile1D(s.Vel1DFileName, s.Vel1DTitle, m.Velocities, m.Depths, s.Vel1DLabel, m.Count,
                       s.Vel1DPosition, s.Vel1DSecondValue, error, false);
    read = !error;
    // A failed read may leave a row count behind; zeroing it is what selects the default model.
    if (!read) m.Count = 0;
  }
  const bool ns = IsRadarTimeUnit(Profile.TimeDimension);
  const bool feet = Profile.DistanceDimension == "INCH" || Profile.DistanceDimension == "FOOT";
  if (read && m.Count > 0) {
    // The velocity axis is the spread of the counted rows plus a tenth of it on both sides, then
    // rounded. Velocities of 1500 to 3500 have a range of 2000 and give 1300 to 3700 before
    // rounding. A model with a single velocity has range 0 and gets no margin here.
    float lo = 1e20f, hi = -1e20f;
    for (int32_t r = 1; r <= m.Count; ++r) {
      lo = std::min(lo, m.Velocities[size_t(r)]);
      hi = std::max(hi, m.Velocities[size_t(r)]);
    }
    if (lo == 1e20f) lo = 0;
    const float range = hi - lo;
    hi += 0.1f * range;
    lo -= 0.1f * range;
    float step = 1;
    lo = RoundToDecade(step, true, false, lo);
    // For radar units the upper limit is rounded with the step variable already handed to the
    // lower limit's call; other units start from a fresh one.
    if (ns) {
      hi = RoundToDecade(step, false, true, hi);
    } else {
      float own = 1;
      hi = RoundToDecade(own, true, true, hi);
    }
    s.Vel1DMinVelocity = lo;
    s.Vel1DMaxVelocity = hi;
  }
  // The default is one layer of constant velocity: row 1 at the surface and the closing row 2 at
  // the maximum depth. Only row 1 is counted, since a model's closing row sits at Count + 1.
  // Before the first data the velocity and both axis ranges come from the units; later the middle
  // of the present velocity axis is used, so an axis reaching 8000 gives 4000, and the depth range
  // stays.
  if (m.Count == 0) {
    float distancePerMeter = 1;
    DistanceUnitsPerMeter(distancePerMeter);
    float v;
    if (FirstInitialisation) {
      v = ns ? 0.1f : feet ? 8000.0f : 3000.0f;
      s.Vel1DMinVelocity = 0;
      s.Vel1DMaxVelocity = ns ? 0.2f : feet ? 20000.0f : 8000.0f;
      // The last sample lies Samples - 1 increments after the start. Without a gather the header
      // globals stand in for it.
      const double endTime = Gather.Samples > 0
                                 ? double(Gather.Samples - 1) * Gather.TimeIncrement + Gather.StartTime
                                 : double(Profile.NumberOfSamples - 1) * Profile.TimeIncrement + Profile.StartTime;
      // Half the end time times a fixed velocity gives the depth: an end time of 200 without radar
      // units gives 200 * 0.5 * 3.0 = 300, which is then scaled to the distance unit.
      s.Vel1DMaxDepth = float(endTime * 0.5 * (ns ? 0.1 : 3.0) * distancePerMeter);
    } else {
      v = s.Vel1DMaxVelocity * 0.5f;
    }
    m.Count = 1;
    m.Velocities[1] = m.Velocities[2] = v;
    m.Depths[1] = 0;
    m.Depths[2] = s.Vel1DMaxDepth;
  }
  // The depth axis starts at 0 and ends a little below the last counted row: a depth of 8 gives
  // trunc(8.8) + 1 = 9. With one counted row the maximum depth is left as it is. Both ranges must
  // be final before the tick steps are derived from them.
  s.Vel1DMinDepth = 0;
  if (m.Count > 1) s.Vel1DMaxDepth = float(std::trunc(1.1 * m.Depths[size_t(m.Count)]) + 1);
  GetDecadeStep(s.Vel1DMinVelocity, s.Vel1DMaxVelocity, s.Vel1DVelocityTick);
  GetDecadeStep(s.Vel1DMinDepth, s.Vel1DMaxDepth, s.Vel1DDepthTick);
  // A VSP model reaches down to the deepest receiver of the gather.
  if (ReflectionTypeGroupBox->ItemIndex() == 2 && Gather.Traces > 0 && s.Vel1DMaxDepth < Gather.ProfileEnd())
    s.Vel1DMaxDepth = float(Gather.ProfileEnd());
  StoreNmoModel(m);
  WriteNmoSettings();
  // The selected row number belonged to the previous model; 0 means no selection, so no segment is
  // drawn red.
  SelectedModelRow = 0;
  RedrawVelocityModel();
  // The first model takes its units and depth from the data: a window opened
  // without a gather keeps that for the first gather it loads.
  if (Gather.Samples > 0) FirstInitialisation = false;
}

// Paints from back to front: semblance background, frame, axes, average velocity curve, model
// rows, local velocities and second model. On the screen the margins ModelLeft and ModelTop are
// kept free for the axes; otherwise the plot fills the whole area. The mapping must stay the
// inverse of PixelToModelValues, or clicks would hit other values than those drawn.
void TVorNmoForm::DrawVelocityModelImage(QPainter& p, const QRect& area, bool Screen) {
  const VelocityModelState& s = VelocityModels;
  p.fillRect(area, Qt::white);
  const int left = Screen ? ModelLeft : 0, top = Screen ? ModelTop : 0;
  const QRect plot(area.left() + left, area.top() + top, area.width() - left, area.height() - top);
  if (plot.width() < 1 || plot.height() < 1) return;
  // Model units per pixel: a velocity range of 0 to 8000 over 400 pixels gives 20, so 3000 is
  // drawn 150 pixels from the plot's left edge.
  const double vpp = (double(s.Vel1DMaxVelocity) - s.Vel1DMinVelocity) / plot.width();
  const double dpp = (double(s.Vel1DMaxDepth) - s.Vel1DMinDepth) / plot.height();
  // Both values are divisors in the mapping below, so an empty range draws nothing beyond the
  // white background.
  if (vpp == 0 || dpp == 0) return;
  auto at = [&](double v, double z) {
    return QPointF(plot.left() + std::nearbyint((v - s.Vel1DMinVelocity) / vpp),
                   plot.top() + std::nearbyint((z - s.Vel1DMinDepth) / dpp));
  };
  // One pixel of tolerance keeps points that round onto the border. A segment of the average curve
  // or of the model is dropped whole when one of its ends lies outside; it is not clipped.
  const QRectF inside = QRectF(plot).adjusted(-1, -1, 1, 1);
  ShowSemblanceInModelImage(p, plot);
  p.setPen(Qt::black);
  p.drawRect(plot.adjusted(0, 0, -1, -1));
  // Velocity along the top, depth down the left side, ticked at the window's
  // own increments whatever the plot options say for the profiles.
  if (top > 0 && left > 0) {
    // The axis routine takes these two switches from the global plot options, so they are changed
    // for the two calls and put back by hand: a return added in between would leave them on for
    // other plots. The ticks are passed as copies, so the stored increments stay as they are.
    const bool manualScaling = Plot.PlotManualScaling, manualIncrements = Plot.ManualAxisIncrements;
    Plot.PlotManualScaling = Plot.ManualAxisIncrements = true;
    float velocityTick = s.Vel1DVelocityTick, depthTick = s.Vel1DDepthTick;
    DrawTimeDistanceAxes(plot.left(), plot.top(), plot.width(), plot.height(), s.Vel1DMinVelocity,
                         s.Vel1DMaxVelocity, float(vpp), velocityTick, -1, kAxisHorizontal, 1, true, false,
                         "velocity [" + Profile.VelocityUnit + "]", p, left, top, false);
    DrawTimeDistanceAxes(plot.left(), plot.top(), plot.width(), plot.height(), s.Vel1DMinDepth, s.Vel1DMaxDepth,
                         float(dpp), depthTick, 1, kAxisVertical, 1, true, false,
                         "depth [" + Profile.DistanceDimension + "]", p, left, top, false);
    Plot.PlotManualScaling = manualScaling;
    Plot.ManualAxisIncrements = manualIncrements;
  }
  const TNmoModel m = CurrentNmoModel();
  const bool mean = VelocityGroupBox->ItemIndex() == 1;
  // Average velocity down to each layer bottom, dotted.
  {
    // These sums carry over from layer to layer and must outlive the loop's passes. Layer k has
    // its top in row 2k - 1 and its bottom in row 2k, and the velocity is taken from the bottom
    // row. With three counted rows the loop handles rows 1-2 and 3-4, row 4 being the closing row.
    // The first layer gives a starting point but no line.
    float sumTime = 0, layerTime = 0, velocity = 0, sumWeighted = 0;
    QPointF last;
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int32_t k = 1; 2 * k <= m.Count + 1 && 2 * k <= kVelocityModelRows; ++k) {
      const float thickness = m.Depths[size_t(2 * k)] - m.Depths[size_t(2 * k - 1)];
      AccumulateLayerVelocity(sumTime, layerTime, velocity, m.Velocities[size_t(2 * k)], thickness, sumWeighted,
                              mean ? 1 : 0);
      const QPointF pt = at(velocity, m.Depths[size_t(2 * k)]);
      if (k > 1 && inside.contains(pt) && inside.contains(last)) p.drawLine(last, pt);
      last = pt;
    }
  }
  // The rows; the selected segment red.
  const int target = BoundaryVelocity->ItemIndex(), side = UpperLowerGroupBox->ItemIndex();
  // Segment i joins rows i - 1 and i. With target 0 the segment from the selected row to the next
  // is red; otherwise the side decides between the segment ending at the selected row, the one
  // starting behind the next row, or both. For selected row 2 these are 2-3 for target 0, 1-2 for
  // sides 0 and 3, 3-4 for side 1, and both of the latter for side 2.
  const int32_t s0 = SelectedModelRow;
  for (int32_t i = 2; i <= m.Count + 1 && i <= kVelocityModelRows; ++i) {
    const QPointF a = at(m.Velocities[size_t(i - 1)], m.Depths[size_t(i - 1)]);
    const QPointF b = at(m.Velocities[size_t(i)], m.Depths[size_t(i)]);
    bool red = false;
    if (s0 > 0) {
      if (target == 0) red = i == s0 + 1;
      else red = ((side == 0 || side == 2 || side == 3) && i == s0) || ((side == 1 || side == 2) && i == s0 + 2);
    }
    p.setPen(QPen(red ? Qt::red : Qt::black, red ? 2 : 1));
    if (inside.contains(a) && inside.contains(b)) p.drawLine(a, b);
  }
  // Below its deepest row the model goes on with constant velocity, shown as a vertical line to
  // the plot's bottom. The limit keeps the closing row's index within the table when the model is
  // full.
  const int32_t last = std::min(m.Count + 1, kVelocityModelRows);
  const QPointF bottom = at(m.Velocities[size_t(last)], m.Depths[size_t(last)]);
  p.setPen(QPen(Qt::black, 1));
  if (bottom.y() < plot.bottom()) p.drawLine(bottom, QPointF(bottom.x(), plot.bottom()));
  DrawLocalVelocities(p, plot);
  // The second model, in green.
  TNmoModel second;
  if (ReadSecondModel(second)) {
    p.setPen(QPen(Qt::darkGreen, 1));
    // The file's rows alone: nothing mirrors a closing row behind them.
    for (int32_t i = 2; i <= second.Count; ++i)
      p.drawLine(at(second.Velocities[size_t(i - 1)], second.Depths[size_t(i - 1)]),
                 at(second.Velocities[size_t(i)], second.Depths[size_t(i)]));
    const QPointF deepest = at(second.Velocities[size_t(second.Count)], second.Depths[size_t(second.Count)]);
    if (deepest.y() < plot.bottom()) p.drawLine(deepest, QPointF(deepest.x(), plot.bottom()));
  }
}

// Reads the file anew at each call, so a changed file shows at the next drawing. Title, label and
// position go to locals, which keeps the edited model's own in the shared state. Second may
// already be partly filled when false is returned, so its content counts only after true.
bool TVorNmoForm::ReadSecondModel(TNmoModel& Second) const {
  if (!showsecondmodel1->isChecked() || SecondModelFile.empty() || !CanOpenFile(SecondModelFile)) return false;
  std::string title, label;
  float position = 0, value = 0;
  bool error = false;
  ReadVelocityFile1D(SecondModelFile, title, Second.Velocities, Second.Depths, label, Second.Count, position, value,
                     error, false);
  return !error && Second.Count > 0;
}

void TVorNmoForm::RedrawVelocityModel() {
  QImage& img = ModelImage->Picture();
  if (img.isNull()) return;
  // The margins are set before drawing because the mouse handlers convert with the same two
  // members; a changed axis setting takes effect for both at once.
  ModelLeft = Plot.PlotShowAxis ? Plot.AxisWidth : 0;
  ModelTop = Plot.PlotShowAxis ? Plot.AxisHeight : 0;
  {
    // The inner block ends the painter before the widget is asked to show the image.
    QPainter p(&img);
    DrawVelocityModelImage(p, img.rect(), true);
  }
  ModelImage->update();
  const std::string& file = VelocityModels.Vel1DFileName;
  std::string shown;
  if (!file.empty()) ExtractFileNameUpper(file, shown);
  ModelImageInfo->setText(QString::fromStdString(shown));
  if (GlobalSettings.CMPRepaintSetting != 0) update();
}

// Inverse of the mapping used for drawing, taken from the widget's size. With ModelLeft 46, a
// width of 446 and velocities 0 to 8000, X = 196 gives 150 * 20 = 3000. Nothing is clamped, so
// points in the axis margins give values outside the range. An image no larger than its margins
// gives the lower limits.
void TVorNmoForm::PixelToModelValues(int X, int Y, double& Velocity, double& Depth) const {
  const VelocityModelState& s = VelocityModels;
  const int w = ModelImage->width() - ModelLeft, h = ModelImage->height() - ModelTop;
  const double vpp = w > 0 ? (double(s.Vel1DMaxVelocity) - s.Vel1DMinVelocity) / w : 0;
  const double dpp = h > 0 ? (double(s.Vel1DMaxDepth) - s.Vel1DMinDepth) / h : 0;
  Velocity = double(X - ModelLeft) * vpp + s.Vel1DMinVelocity;
  Depth = double(Y - ModelTop) * dpp + s.Vel1DMinDepth;
}

// Applies the chosen operation at the clicked point. The model is copied for undo before the edit,
// so one undo takes back a whole drag; a second press during a drag is ignored and therefore can't
// overwrite that copy.
void TVorNmoForm::ModelImageMouseDown(int X, int Y) {
  if (Dragging) return;
  ReadNmoSettings();
  ModelUndoCopy = CurrentNmoModel();
  double v = 0, d = 0;
  PixelToModelValues(X, Y, v, d);
  TNmoModel m = CurrentNmoModel();
  bool changed = false;
  const auto op = ModelEditOperation(std::clamp(ChangeGroupBox->ItemIndex(), 0, 2));
  const int32_t s = EditModelAtPoint(m, d, v, op, DragTarget(BoundaryVelocity->ItemIndex() == 1),
                                     VelocitySide(std::clamp(UpperLowerGroupBox->ItemIndex(), 0, 3)), changed);
  // A negative row means the click hit nothing that can be edited, so model and selection stay.
  if (s < 0) return;
  StoreNmoModel(m);
  SelectedModelRow = s;
  // A click that merely selects a row needs just the model image redrawn; the analysis views
  // follow when values changed. Dragging starts for the change operation alone, since after adding
  // or deleting there is no row to move.
  if (changed) RedrawAnalysis(true);
  if (op == ModelEditOperation::Change) Dragging = true;
  RedrawVelocityModel();
}

void TVorNmoForm::ModelImageMouseMove(int X, int Y) {
  double v = 0, d = 0;
  PixelToModelValues(X, Y, v, d);
  ShowCoordinates->clear();
  ShowCoordinates->addItem("x: " + QString::fromStdString(NmoReadoutText(v)));
  ShowCoordinates->addItem("y: " + QString::fromStdString(NmoReadoutText(d)));
  ShowCoordinates->addItem(QString("layer: %1").arg(SelectedModelRow));
  if (!Dragging || SelectedModelRow < 1) return;
  // Redraws on every PlotDelay-th move of a drag, so a delay of 3 skips two moves out of three.
  // The lower limit of 1 prevents a division by zero. The counter is shared with dragging on the
  // analysis image.
  if (++MoveCount % std::max(1, GlobalSettings.PlotDelay) != 0) return;
  TNmoModel m = CurrentNmoModel();
  DragModelRow(m, SelectedModelRow, v, d, DragTarget(BoundaryVelocity->ItemIndex() == 1),
               VelocitySide(std::clamp(UpperLowerGroupBox->ItemIndex(), 0, 3)));
  StoreNmoModel(m);
  RedrawAnalysis(true);
}

void TVorNmoForm::ModelImageMouseUp(int, int) { Dragging = false; }

void TVorNmoForm::UndoModelClick() {
  // There is one level of undo. The copy stays in place, so a repeated undo restores the same
  // model again.
  StoreNmoModel(ModelUndoCopy);
  RedrawAnalysis(true);
}

void TVorNmoForm::ResetModelClick() {
  if (!AskYesNo("do you wish to reset the velocity model")) return;
  // Loading is switched off, so the default model is built even though a model file name is set;
  // that name is kept.
  LoadVelocityModel(false);
  RedrawAnalysis(true);
}

void TVorNmoForm::loadmodel1Click() {
  FileDialogRequest r;
  r.Title = "single file choice";
  r.InitialFolder = ProjectPath("rohdata", "");
  r.Filter = "1D-model(*.vel)|*.vel";
  r.FileName = VelocityModels.Vel1DFileName;
  const FileDialogResult chosen = ChooseFileToOpen(r);
  // Cancelled, or a file that is no model: the model shown and its name stay.
  if (!chosen.Accepted || chosen.Files.empty() || !CheckVelocityFile1D(chosen.Files[0])) return;
  // LoadVelocityModel takes the file from the shared state, so the name has to be set first.
  VelocityModels.Vel1DFileName = chosen.Files[0];
  LoadVelocityModel(true);
  RedrawAnalysis(true);
}

void TVorNmoForm::savemodel1Click() {
  ReadNmoSettings();
  std::string shown;
  if (!VelocityModels.Vel1DFileName.empty()) ExtractFileNameUpper(VelocityModels.Vel1DFileName, shown);
  const std::string name = AskFileName("1D-velocity model", "enter filename of actual velocity model", shown);
  if (name.empty()) return;
  VelocityModelState& s = VelocityModels;
  s.Vel1DFileName = ProjectPath("ROHDATA", name + ".VEL");
  TNmoModel m = CurrentNmoModel();
  // Only the closing row reaches down to the image's bottom: the last counted
  // row is a layer's top or bottom and stays, and a closing row already
  // deeper keeps its depth.
  const size_t closing = size_t(m.Count) + 1;
  // With a maximum depth of 45, a last counted row at 30 and a closing row at 30, the closing row
  // moves to 45; one at 60 would stay. The first size check keeps a full table from being written
  // past its end.
  if (m.Count >= 1 && closing <= size_t(kVelocityModelRows) && m.Depths[size_t(m.Count)] < s.Vel1DMaxDepth &&
      m.Depths[closing] < s.Vel1DMaxDepth) {
    m.Depths[closing] = s.Vel1DMaxDepth;
    StoreNmoModel(m);
  }
  int32_t count = m.Count;
  WriteVelocityFile1D(s.Vel1DFileName, s.Vel1DTitle, m.Velocities, m.Depths, s.Vel1DLabel, count, s.Vel1DPosition,
                      s.Vel1DSecondValue, true);
  RedrawVelocityModel();
}

void TVorNmoForm::showsecondmodel1Click() {
  if (showsecondmodel1->isChecked()) {
    FileDialogRequest r;
    r.Title = "single file choice";
    r.InitialFolder = ProjectPath("rohdata", "");
    r.Filter = "1D-model(*.vel)|*.vel";
    const FileDialogResult chosen = ChooseFileToOpen(r);
    // Cancelled, nothing is shown: the item goes off again.
    if (!chosen.Accepted || chosen.Files.empty()) {
      showsecondmodel1->setChecked(false);
      return;
    }
    SecondModelFile = chosen.Files[0];
    // Refused once here, not at every drawing of the model.
    if (!CheckVelocityFile1D(SecondModelFile)) {
      // An empty name makes ReadSecondModel return false without trying to open a file.
      SecondModelFile.clear();
      showsecondmodel1->setChecked(false);
    }
  }
  // Switching the second model on or off changes more than the model image, so everything is
  // plotted again. A cancelled choice has returned above, as nothing changed.
  Reset();
}

// ---------------------------------------------------------------- analyses

void TVorNmoForm::StartAnalysisClick() {
  // The tab index doubles as the analysis mode, 1 to 4; tab 0 shows the result.
  const int mode = TabControl2->currentIndex();
  if (mode < 1 || mode > 4) return;
  ReadNmoSettings();
  if (!ComputeSemblancePanel(mode)) return;
  TabControl2->setCurrentIndex(0);
  // Back to -1, the value it starts with, so the remembered tab can't equal tab 0 when the change
  // handler is called directly.
  CurrentTab = -1;
  TabControl2Change();
}

std::vector<std::string> TVorNmoForm::CollectNeighbourEnsembles() {
  const std::string gather = Files.DataFileNames[kGatherSlot];
  std::string ext;
  FileExtUpperAny(gather, ext);
  Files.DataFileMask = "*." + ext;
  // The division drops the remainder: 4 and 5 both allow two files on each side, 1 leaves the
  // gather alone, and the cap of 100 means at most 50 steps per side.
  const int32_t half = std::min(CVSEnsembles->value(), 100) / 2;
  // Checking a neighbour reads its header into the global profile; this puts the gather's header
  // back on return. The sample count to compare with comes from Gather, which those reads don't
  // touch.
  NmoKeepProfile keep;
  const int32_t samples = Gather.Samples;
  auto sameSamples = [&](const std::string& file) {
    Files.HeaderFileName = HeaderFileNameFromDataName(file);
    ReadParameterFile(11, 1, 0);
    return !Flags.ParameterFileReadError && Profile.NumberOfSamples == samples;
  };
  std::vector<std::string> left, right;
  for (bool forward : {true, false}) {
    std::vector<std::string>& side = forward ? right : left;
    std::string name = gather;
    for (int32_t i = 0; i < half; ++i) {
      std::string next = name;
      GetNeighbourDataFile(next, "procf", forward);
      // An unchanged name means there is no further file in this direction. A file with another
      // sample count is passed over but still uses up a step, so a side can end up with fewer
      // files than half.
      if (next == name) break;
      name = next;
      if (sameSamples(next)) side.push_back(next);
    }
  }
  // The left side was collected outward from the gather and is reversed here: left {B, A}, gather
  // C and right {D, E} become A, B, C, D, E.
  std::vector<std::string> list(left.rbegin(), left.rend());
  list.push_back(gather);
  list.insert(list.end(), right.begin(), right.end());
  return list;
}

bool TVorNmoForm::ComputeSemblancePanel(int32_t Mode) {
  // A cancel flag left from an earlier operation would stop the calculation at its first progress
  // report. The method then computes the raster, writes it to a file and updates the window's
  // state last, so an early return leaves the shown raster in use.
  Flags.CancelFlag = false;
  if (Files.DataFileNames[kGatherSlot].empty() || Gather.Samples < 1) return false;
  if (HeaderOffsetsIrregular(Gather)) {
    ShowWarning(kIrregularOffsetsText);
    return false;
  }
  // Position and units are filled into a copy, so the window's own settings stay as they were read
  // from the edits.
  TAnalysisSettings s = Analysis;
  s.CmpPosition = CmpPosition;
  s.Units = CurrentNmoUnits();
  const int32_t NV = TrialVelocityCount(s);
  if (NV < 1 || SelectedAnalysisTraces(s, Gather.Traces).empty()) return false;

  BeginLongOperation();
  StartStatusReport();
  AddStatusLine(Mode == kCorrelation ? "unnormalized crosscorrelation" : "calculating semblance");
  AddStatusLine("");
  AddStatusLine("");
  ReplaceProgressLine("finished: " + FormatFixed(0, 4, 0) + "%");
  SetProgressBar(NV, 1);
  TAnalysisRaster raster;
  auto progress = [&](int32_t k, int32_t n) {
    const bool failed = false;
    const std::string text = FormatFixed(double(k) / n * 100, 4, 0) + " % finished";
    // The calculation goes on while this returns true; a true result of ReportProgress or a set
    // cancel flag ends it.
    return !ReportProgress(k, 1, text, failed) && !Flags.CancelFlag;
  };
  bool done = false;
  if (Mode == kConstantVelocityStack) {
    std::vector<TNmoGather> ensembles;
    for (const std::string& file : CollectNeighbourEnsembles()) {
      // Restores the header after each ensemble, so the shown gather's header is back before the
      // raster is written from it. An ensemble whose header or traces can't be read is left out
      // and the stack uses the others.
      NmoKeepProfile keep;
      Files.HeaderFileName = HeaderFileNameFromDataName(file);
      ReadParameterFile(11, 1, 0);
      TNmoGather g;
      if (!Flags.ParameterFileReadError && ReadNmoGather(file, g)) ensembles.push_back(std::move(g));
    }
    done = ComputeConstantVelocityStack(ensembles, Gather.TraceIncrement, s, raster, progress);
  } else {
    done = ComputeAnalysisRaster(Mode, Gather, s, raster, progress);
  }
  // Called before the results are tested, so the long operation is closed on success and failure
  // alike.
  const bool kept = EndLongOperation();
  // A cancelled or failed analysis leaves the shown raster and line slot 5 as they were.
  if (!done || !kept) return false;

  const bool cv = Mode == kConstantVelocityPanels || Mode == kConstantVelocityStack;
  const std::string base = cv ? CVSRasterFileName->text().toStdString() : SemblanceRasterFileName->text().toStdString();
  std::string name = base;
  if (!name.empty()) {
    StripFileExt(name);
    if (!AcceptTypedFileName(name)) return false;
  }
  // Without a name the raster goes to a fixed file in the project folder, which the next unnamed
  // analysis replaces. A refused name gives up the finished calculation.
  const std::string data = name.empty() ? ProjectPath("", "DUMMYDA0.DAT") : ProjectPath("ROHDATA", name + ".DAT");
  {
    // The gather's header serves as the template: fields not set here, such as those of the time
    // axis, carry over to the raster. The gather's header and plot options come back at the end of
    // the block and on each early return.
    NmoKeepProfile keep;
    Profile.DataFormatCode = 1;
    Profile.NumberOfTraces = raster.Traces;
    // Constant-velocity panels stand side by side, so one velocity step is shared by the traces of
    // a panel. A step of 100 with 20 traces per panel gives 5 per trace, and with a minimum of
    // 1000 the raster starts at 1000 - 0.5 * 5 * 20 = 950, which puts the panel's middle at its
    // velocity. DrawSemblancePicks relies on this for its dividing lines.
    const float increment = cv ? s.VelocityStep / float(raster.TracesPerPanel) : s.VelocityStep;
    Profile.TraceIncrement = increment;
    Profile.ProfileDirectionAxis = "X";
    Profile.InputValueScaling = 1.0f;
    if (cv) {
      Profile.StartX = Profile.ProfileStart = s.MinVelocity - 0.5 * increment * raster.TracesPerPanel;
    } else {
      Profile.StartX = Profile.ProfileStart = s.MinVelocity;
    }
    Profile.EndX = Profile.ProfileEnd = s.MaxVelocity;
    Plot.XAxisCaption = std::string(Mode == kConstantVelocityPanels ? "CV panel ["
                                    : Mode == kConstantVelocityStack  ? "CV stack ["
                                                                      : "velocity [") +
                        Profile.VelocityUnit + "]";
    Plot.PlotMode = "Pointmode";
    Plot.PlotShowWiggle = false;
    Plot.AmplitudeZeroLevel = 0;
    Plot.PlotScale = 1.0f;
    // Centres the amplitudes and stretches their span to 4096: values from 0 to 1 get a zero level
    // of 0.5 and a scale of 4096. A flat raster keeps level 0 and scale 1, which avoids a division
    // by zero.
    if (raster.MaxValue > raster.MinValue) {
      Plot.AmplitudeZeroLevel = (raster.MinValue + raster.MaxValue) * 0.5f;
      Plot.PlotScale = 4096.0f / (raster.MaxValue - raster.MinValue);
    }
    int32_t recordSize = 0;
    TraceRecordSize(recordSize);
    ScratchRecordFile out;
    if (!out.Create(data, recordSize)) {
      ShowErrorAbort("error during opening outputfile " + data);
      return false;
    }
    auto trace = std::make_unique<FilterArray>();
    bool failed = false;
    for (int32_t r = 1; r <= raster.Traces && !failed; ++r) {
      // Traces lie one after another in the raster, while the trace buffer starts at index 1. With
      // 500 samples, trace 3 takes values 1000 to 1499.
      std::copy(raster.Values.begin() + ptrdiff_t(r - 1) * raster.Samples,
                raster.Values.begin() + ptrdiff_t(r) * raster.Samples, trace->begin() + 1);
      TTraceRecordWithSamples h{};
      h.TraceNumber = r;
      h.SampleCount = raster.Samples;
      h.Distance = Profile.ProfileStart + double(r - 1) * increment;
      // Panels are numbered from 1: with 20 traces each, trace 20 belongs to panel 1 and trace 21
      // to panel 2.
      if (cv) h.EnsembleNumber = (r - 1) / raster.TracesPerPanel + 1;
      WriteTraceRecord(out, *trace, h, raster.Samples, data, recordSize, failed);
    }
    ProfilePublication publication(data);
    // The header is written only after the traces were published, and a failure at either step
    // returns before the window refers to the new file.
    if (failed || !out.Publish()) return false;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    if (!publication.WriteHeader(PublishedCheck(false))) return false;
  }
  Files.DataFileNames[kRasterSlot] = data;
  if (Mode == kSemblance || Mode == kCorrelation) {
    SemblanceRasterFile = data;
    SemblanceRasterDataFile.clear();  // written anew: read again for the background
    ViewSemblance->setEnabled(true);
  }
  MinValue = raster.MinValue;
  MaxValue = raster.MaxValue;
  // These boxes record which kind of raster is shown; clearing them first leaves exactly one set.
  // DrawSemblancePicks reads them to decide on the lines between panels.
  for (QCheckBox* b : {SemblanceButton, CorrelationButton, CVMoveoutButton, CVStackButton}) b->setChecked(false);
  (Mode == kSemblance      ? SemblanceButton
   : Mode == kCorrelation  ? CorrelationButton
   : Mode == kConstantVelocityPanels ? CVMoveoutButton
                           : CVStackButton)
      ->setChecked(true);
  return true;
}

void TVorNmoForm::DrawSemblancePicks() {
  if (AnalysisImageWork.isNull() || !AnalysisMap.Valid) return;
  // Starting from the clean raster removes the old crosses. The two images share their pixels
  // until the painter writes, then separate, so the work copy stays unmarked. The picks are
  // derived again from the model, which is the one source for both images.
  AnalysisImage->Picture() = AnalysisImageWork;
  VelocityPicks = PicksFromModel(CurrentNmoModel(), CurrentNmoUnits(), VelocityGroupBox->ItemIndex() == 1);
  QPainter p(&AnalysisImage->Picture());
  const TProgramFont& symbol = ProgramFonts.SymbolFont;
  p.setPen(QPen(ColorValueToQColor(symbol.Color), symbol.Font.bold() ? 2 : 1));
  // Half the width of a cross: a symbol font 18 pixels high gives 3, so crosses grow with the
  // chosen font.
  const double half = QFontMetrics(symbol.Font).height() / 6.0;
  for (const TVelocityPick& k : VelocityPicks) {
    const QPointF c = AnalysisMap.ToPixel(k.Velocity, k.Time);
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
  }
  // Between the constant-velocity panels.
  if (CVMoveoutButton->isChecked() || CVStackButton->isChecked()) {
    const int32_t NV = TrialVelocityCount(Analysis);
    const double step = Analysis.VelocityStep;
    p.setPen(QPen(ColorValueToQColor(GlobalSettings.CMPCurvesColor), std::max(1, GlobalSettings.CMPCurvesPenSize)));
    // A line lies halfway between neighbouring velocities: with a minimum of 1000 and a step of
    // 100 the first, at r = 2, is at 1050. One line fewer than there are velocities is needed.
    for (int32_t r = 2; r <= NV; ++r) {
      const double v = Analysis.MinVelocity + (r - 1) * step - step / 2;
      p.drawLine(AnalysisMap.ToPixel(v, AnalysisMap.OriginY), AnalysisMap.ToPixel(v, AnalysisMap.EndY));
    }
  }
  p.end();
  AnalysisImage->update();
}

void TVorNmoForm::AnalysisImageMouseDown(int X, int Y) {
  if (!AnalysisShown() || !AnalysisMap.Valid) return;
  ReadNmoSettings();
  double v = 0, t = 0;
  AnalysisMap.FromPixel(X, Y, v, t);
  // The pick is taken through the backshift before it is compared or stored, so it is on the same
  // terms as the model's picks.
  const TVelocityPick at = AnalysisPickAt(v, t);
  v = at.Velocity;
  t = at.Time;
  const bool mean = VelocityGroupBox->ItemIndex() == 1;
  // Picks are rebuilt from the model first, since edits on the model image may have changed it.
  // Without picks there is nothing to change or delete, so the operation switches to adding.
  VelocityPicks = PicksFromModel(CurrentNmoModel(), CurrentNmoUnits(), mean);
  if (VelocityPicks.empty()) ChangeGroupBox->SetItemIndex(1);
  const int op = ChangeGroupBox->ItemIndex();
  if (op == 1) {
    if (int32_t(VelocityPicks.size()) >= kMaxVelocityPicks) {
      ShowErrorAbort("max. number of layers reached");
      return;
    }
    VelocityPicks.push_back({t, v});
  } else {
    const int32_t nearest = NearestPickInTime(VelocityPicks, t);
    if (nearest < 0) return;
    if (op == 2) {
      VelocityPicks.erase(VelocityPicks.begin() + nearest);
    } else {
      // The nearest pick in time jumps to the cursor at once and can then be dragged. A new pick
      // is simply appended, so the list isn't kept in time order here.
      VelocityPicks[size_t(nearest)] = {t, v};
      AnalysisDragging = true;
    }
  }
  // Deleting the last pick ends here without storing a model; the old model stays and gives its
  // picks again at the next drawing.
  if (VelocityPicks.empty()) return;
  TNmoModel m = CurrentNmoModel();
  ModelFromVelocityPicks(VelocityPicks, mean, CurrentNmoUnits(), m);
  StoreNmoModel(m);
  RedrawAnalysis(true);
}

void TVorNmoForm::AnalysisImageMouseMove(int X, int Y) {
  if (!AnalysisMap.Valid) return;
  double v = 0, t = 0;
  AnalysisMap.FromPixel(X, Y, v, t);
  ShowTimeReadouts(v, t);
  if (!AnalysisDragging) {
    // The hyperbola of the velocity and time under the cursor over the gather.
    if (DataImage1Work.isNull() || !DataMap.Valid) return;
    // Puts the gather's picture back before drawing, as the curve of the previous cursor position
    // would otherwise remain.
    RedrawAnalysis(false);
    const TCurveGeometry g = CurveGeometryOf(DataMap);
    const TCurve c = PickHyperbola(g, v, t);
    QPainter p(&DataImage1->Picture());
    // The colour value holds red in its lowest byte, then green and blue: 0x0000FF is pure red.
    p.setPen(QPen(QColor(GlobalSettings.CMPCurvesColor & 0xFF, (GlobalSettings.CMPCurvesColor >> 8) & 0xFF,
                         (GlobalSettings.CMPCurvesColor >> 16) & 0xFF),
                  std::max(1, GlobalSettings.CMPCurvesPenSize)));
    for (size_t i = 1; i < c.size(); ++i)
      p.drawLine(DataMap.ToPixel(c[i - 1].Distance, c[i - 1].Time), DataMap.ToPixel(c[i].Distance, c[i].Time));
    double b = 0;
    // The shifted curve needs the option switched on and available and a readable time above 0;
    // otherwise the plain hyperbola stands alone.
    if (SemblanceBackShift->isChecked() && SemblanceBackShift->isEnabled() &&
        TryParseReal(SemblanceBackShiftTime->text().trimmed().toStdString(), b) && b > 0) {
      const TCurve shifted = BackshiftPick(g, v, t, b).Shifted;
      p.setPen(QPen(Qt::darkGreen, std::max(1, GlobalSettings.CMPCurvesPenSize)));
      for (size_t i = 1; i < shifted.size(); ++i)
        p.drawLine(DataMap.ToPixel(shifted[i - 1].Distance, shifted[i - 1].Time),
                   DataMap.ToPixel(shifted[i].Distance, shifted[i].Time));
    }
    p.end();
    DataImage1->update();
    return;
  }
  if (++MoveCount % std::max(1, GlobalSettings.PlotDelay) != 0) return;
  const TVelocityPick at = AnalysisPickAt(v, t);
  // The dragged pick isn't remembered but looked up by time at each step, so a drag that comes
  // closer to another pick's time goes on with that pick.
  const int32_t nearest = NearestPickInTime(VelocityPicks, at.Time);
  if (nearest < 0) return;
  VelocityPicks[size_t(nearest)] = at;
  TNmoModel m = CurrentNmoModel();
  ModelFromVelocityPicks(VelocityPicks, VelocityGroupBox->ItemIndex() == 1, CurrentNmoUnits(), m);
  StoreNmoModel(m);
  RedrawAnalysis(true);
}

void TVorNmoForm::AnalysisImageMouseUp(int, int) { AnalysisDragging = false; }

// ---------------------------------------------------------------- 2D models and exports

void TVorNmoForm::TwoDModelSaveClick() {
  FileDialogRequest r;
  r.Title = "single file choice";
  r.InitialFolder = ProjectPath("rohdata", "");
  r.Filter = "1D-models(*.vel)|*.vel";
  const FileDialogResult chosen = ChooseFilesToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // The list is taken over before a name is asked for, so the chosen models are shown as a section
  // even when saving is cancelled.
  TwoDModelList = TwoDModelListNames(chosen.Files);
  std::string name;
  if (InputText("2D-velocity model", "enter filename of 2D-file containing the names of the choosen 1D-models",
                name) &&
      !name.empty()) {
    StripFileExt(name);
    if (AcceptTypedFileName(name)) {
      const std::string list = ProjectPath("ROHDATA", name + ".2DM");
      TwoDModelName->setText(QString::fromStdString(list));
      if (!WriteNmoTextFile(list, TwoDModelListText(TwoDModelList)))
        ShowWarning("error occured during saving 2D-model files");
      if (GenerateCoreFile->isChecked()) {
        std::string core;
        int32_t number = 0;
        for (const std::string& model : TwoDModelList) {
          // Counts skipped models too, so a block's number matches the model's place in the list:
          // if the second of three can't be read, the blocks are numbered 1 and 3.
          ++number;
          TNmoModel m;
          std::string title, label;
          float position = 0, value = 0;
          bool error = false;
          const std::string file = VelocityModelFilePath(model);
          if (!CanOpenFile(file)) continue;
          ReadVelocityFile1D(file, title, m.Velocities, m.Depths, label, m.Count, position, value, error, false);
          if (error) continue;
          float factor = 1;
          DistanceUnitsPerBaseUnit(factor);
          core += CoreBlockText(m, position, number, Profile.DistanceDimension, factor);
        }
        fs::create_directories(FromStoredName(ProjectPath("ASCII", "")));
        if (!WriteNmoTextFile(ProjectPath("ASCII", name + ".COR"), core))
          ShowWarning("error occured during saving core file");
      }
    }
  }
  ShowTwoDModelExtent();
  TwoDModelShowClick();
}

void TVorNmoForm::TwoDModelLoadClick() {
  FileDialogRequest r;
  r.Title = "single file choice";
  r.InitialFolder = ProjectPath("rohdata", "");
  r.Filter = "2D-models(*.2DM)|*.2DM";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  std::vector<std::string> list;
  int32_t count = 0;
  bool error = false;
  Read2DModelFile(list, count, chosen.Files[0], error);
  // A refused list leaves the one shown before.
  if (error) return;
  TwoDModelName->setText(QString::fromStdString(chosen.Files[0]));
  // Read2DModelFile fills its list from index 1; entry 0 is unused and dropped here. The two
  // methods below add it again before calling routines that expect the same layout.
  TwoDModelList.assign(list.begin() + 1, list.begin() + 1 + count);
  ShowTwoDModelExtent();
  TwoDModelShowClick();
}

void TVorNmoForm::ShowTwoDModelExtent() {
  std::vector<std::string> list(1);
  list.insert(list.end(), TwoDModelList.begin(), TwoDModelList.end());
  int32_t count = int32_t(TwoDModelList.size());
  // The extent reads every model; the window's own 1D model must not be touched.
  auto velocities = std::make_unique<TVelocityModelArray>(), depths = std::make_unique<TVelocityModelArray>();
  float xmin = 0, xmax = 0, zmin = 0, zmax = 0;
  Get2DModelExtent(*velocities, *depths, list, count, xmin, xmax, zmin, zmax);
  TwoDMinDistEdit->setText(ModelNum(xmin));
  TwoDMaxDistEdit->setText(ModelNum(xmax));
  TwoDMinDepthEdit->setText(ModelNum(zmin));
  TwoDMaxDepthEdit->setText(ModelNum(zmax));
}

void TVorNmoForm::TwoDModelShowClick() {
  if (TwoDModelList.empty()) return;
  std::vector<std::string> list(1);
  list.insert(list.end(), TwoDModelList.begin(), TwoDModelList.end());
  int32_t count = int32_t(TwoDModelList.size());
  // An edit that holds no readable number counts as 0.
  const auto edited = [](const QLineEdit* e) {
    double v = 0;
    return TryParseReal(e->text().trimmed().toStdString(), v) ? float(v) : 0.0f;
  };
  float xmin = edited(TwoDMinDistEdit), xmax = edited(TwoDMaxDistEdit), zmin = edited(TwoDMinDepthEdit),
        zmax = edited(TwoDMaxDepthEdit), vmin = 0, vmax = 0;
  std::string raster = TwoDRasterFileEdit->text().toStdString();
  // The section writer takes the primary data file and the model arrays for
  // itself; the 1D model being edited stays as it is, saved or not.
  const TNmoModel kept = CurrentNmoModel();
  // NmoKeepProfile covers neither the data file names nor the 1D model, so both are saved
  // separately around the section writer.
  const std::string primary = Files.DataFileNames[1];
  {
    NmoKeepProfile keep;
    Write2DModelVelocitySection(list, count, xmin, xmax, zmin, zmax, vmin, vmax, raster);
  }
  // The writer leaves the section's name in slot 1, so it must be read before the primary name
  // returns there. An empty or unchanged name means no section was made, and the shown raster
  // stays.
  const std::string section = Files.DataFileNames[1];
  Files.DataFileNames[1] = primary;
  StoreNmoModel(kept);
  if (section.empty() || section == primary) return;
  Files.DataFileNames[kRasterSlot] = section;
  // The velocity limits were filled in by the section writer. Slot 5 now holds the section instead
  // of an analysis raster.
  PlotAnalysisRaster(true, vmin, vmax);
  AnalysisImage->update();
}

void TVorNmoForm::SaveModelStartClick() {
  const std::string name = AskFileName("1D-velocity model", "enter filename of actual velocity model", "");
  if (name.empty()) return;
  // Keeps a missing selection, index -1, within the five export formats by using the first.
  const int format = std::clamp(SaveModelFormat->ItemIndex(), 0, 4);
  fs::create_directories(FromStoredName(ProjectPath("ASCII", "")));
  float factor = 1;
  DistanceUnitsPerBaseUnit(factor);
  const VelocityModelState& s = VelocityModels;
  WriteNmoTextFile(ProjectPath("ASCII", name + ModelExportExtension(format)),
                   ModelExportText(CurrentNmoModel(), format, s.Vel1DPosition, s.Vel1DSecondValue, factor));
  // Reached only after a name was accepted; a cancelled export leaves the group box open for
  // another try.
  SaveModelGroupBox->hide();
}
