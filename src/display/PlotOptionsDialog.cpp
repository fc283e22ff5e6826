/*
 * Lets the user change how profiles are plotted and hands the changes to the window the dialog
 * serves. The values live in the global Plot settings, slot 1 of the line tables and the palette
 * list: ReadSettingsFromForm parses the edits into them, ShowSettingsInForm writes them back, and
 * updating_ holds off the edit handlers meanwhile. Controls tied by MirrorControlSettings store
 * their state at once, while the other handlers store a value, mark what has changed, or both.
 * Closing or "update" then reads the form, saves an edited palette and replots. Controls must be
 * built, connected and filled in that order, and FormShow adapts them to the caller. A text that
 * is no number throws ConversionError and leaves its setting as it was.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "display/PlotOptionsDialog.h"
#include "platform/FileChooser.h"
#include "core/ColorScale.h"
#include "core/HeaderRecord.h"
#include "core/HelpTopics.h"
#include "core/TextRoutines.h"
#include "display/PaletteEditor.h"
#include "display/Palettes.h"
#include "display/PlotOptionsLogic.h"
#include "platform/ColorCaption.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/NumberEditTyping.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

// Set by the constructor and reset by the destructor, so it is null while no dialog exists and has
// to be tested before use.
TPlotOptions* PlotOptions = nullptr;

namespace {

constexpr int kHelpContext = 2000;
// Shown when the dialog is closed by its button or Esc with dewow on and a window that is not
// above 0.
constexpr char kDewowWarning[] = "dewow activated but timerange has been set to 0 - please change";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A TColorValue holds red in the lowest byte, then green, then blue: 33023 is 0x0080FF and gives
// red 255, green 128, blue 0.
QColor QColorOf(TColorValue c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The reverse packing: red 255, green 128, blue 0 become 255 + 128 * 256 = 33023. The alpha of the
// QColor is dropped.
TColorValue ColorValueOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Returns the widget it was given, so that creating, naming and placing a control fit into one
// expression.
template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// Leaves the colour untouched when the user cancels; the callers pass in the colour in force and
// rely on that.
bool DefaultColorDialog(TColorValue& color) {
  const QColor chosen = QColorDialog::getColor(QColorOf(color), nullptr, QString(),
                                               QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return false;
  color = ColorValueOf(chosen);
  return true;
}

// Only whether the dialog was accepted counts; the colour picked in it is not used. The result is
// the sixteen custom colours, read row by row: entry 0 is Qt's number 0, entry 1 its number 2,
// entry 8 its number 1 and entry 15 its number 15.
bool DefaultCustomColorDialog(std::array<TColorValue, 16>& custom) {
  // Qt's own dialog is asked for because it keeps its custom colours where
  // QColorDialog::customColor reads them afterwards.
  const QColor chosen = QColorDialog::getColor(Qt::black, nullptr, QString(), QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return false;
  // Qt numbers its custom colours down the columns of its two rows.
  for (int k = 0; k < 16; ++k) custom[k] = ColorValueOf(QColorDialog::customColor((k % 8) * 2 + k / 8));
  return true;
}

// "palettes(*.fil)|*.fil" as a Qt filter.
bool DefaultOpenDialog(const std::string& folder, const std::string& filter, std::string& file) {
  // Through the program's file chooser, like every other file question.
  FileDialogRequest request;
  request.InitialFolder = folder;
  request.Filter = filter;
  const FileDialogResult chosen = ChooseFileToOpen(request);
  // An accepted answer without a file counts as a cancel; front() on an empty list would be
  // undefined.
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  file = chosen.Files.front();
  return true;
}

// The second argument, the default extension, is ignored here; SaveAllPalettesOnFileClick appends
// it to a name that has none.
bool DefaultSaveDialog(const std::string& filter, const std::string&, std::string& file) {
  FileDialogRequest request;
  request.Filter = filter;
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  file = chosen.Files.front();
  return true;
}

// A text that is no number is refused naming its edit, which then shows the
// value in force.
float EditValue(QLineEdit* edit, float value) {
  try {
    // Starts from the value in force, which is also what the edit falls back to below.
    float v = value;
    TextToSingle(S(edit->text()), v);
    return v;
  } catch (const ConversionError& e) {
    // The edit is reset before the throw, so the user finds a valid number behind the message. The
    // throw skips the caller's assignment, which is how the setting keeps its old value. Outside
    // updating_ this setText also runs the edit's change handler.
    edit->setText(Q(PlotNumberText(value)));
    throw ConversionError(NamingEdit(e.what(), edit));
  }
}

// Rounded; a number no 32-bit integer holds is refused as well.
int32_t EditInteger(QLineEdit* edit, int32_t value) {
  // Taken before anything can reset the edit, so that the message below quotes what the user
  // typed.
  const std::string text = S(edit->text());
  const float v = EditValue(edit, float(value));
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // too. The value went through a float: 2147483520 is the largest one accepted, 2147483648 is
  // refused, and above 16777216 not every integer survives, so 16777217 is read as 16777216.
  if (!(std::fabs(double(v)) < 2147483647.0)) {
    edit->setText(Q(FormatInt(value)));
    throw ConversionError(NamingEdit("'" + text + "' is not a valid integer value", edit));
  }
  return RoundToInt(v);
}

// Runs a user action; a field that is no number shows its message and
// abandons the action.
bool Guarded(const std::function<void()>& action) {
  // Catches ConversionError alone; other exceptions pass through. The result tells closeEvent
  // whether the dialog may close.
  try {
    action();
    return true;
  } catch (const ConversionError& e) {
    ShowErrorOk(e.what());
    return false;
  }
}

// Widgets placed row by row, `columns` to a row.
class Rows {
 public:
  // The grid installs itself as the parent's layout and is owned by it. A Rows object is only the
  // placing cursor and may go out of scope once the widgets are in.
  Rows(QWidget* parent, int columns) : grid_(new QGridLayout(parent)), columns_(columns) {}
  template <typename W>
  W* add(W* w, int span = 1) {
    // A widget that does not fit moves to the next row whole: with 4 columns, 3 of them taken, a
    // span of 2 would end at column 5 and so starts a new row.
    if (col_ + span > columns_) next();
    grid_->addWidget(w, row_, col_, 1, span);
    col_ += span;
    return w;
  }
  // A full row wraps only at the next add, so calling this right after one begins the following
  // row without leaving an empty one between.
  void next() {
    ++row_;
    col_ = 0;
  }

 private:
  QGridLayout* grid_;
  int columns_, row_ = 0, col_ = 0;
};

}  // namespace

// The order matters: the handlers are connected to controls BuildControls has made, and FormCreate
// fills those controls last, because filling also has to reach the settings mirrored through the
// connections.
TPlotOptions::TPlotOptions(QWidget* parent) : QDialog(parent) {
  OpenCentredOnScreen(this);
  PlotOptions = this;
  setWindowTitle("Vorlenw  - Plot-Options");
  setModal(false);
  // The questions to the user are stored as callables, so another function can take the place of
  // each. The handlers test them before the call and treat an empty one like a cancel.
  ColorDialog1 = DefaultColorDialog;
  CustomColorDialog = DefaultCustomColorDialog;
  OpenDialog1 = DefaultOpenDialog;
  SaveDialog1 = DefaultSaveDialog;
  BuildControls();
  ConnectHandlers();
  FormCreate();
  FitWindowToScreen(this);
}

TPlotOptions::~TPlotOptions() {
  // Clears the pointer only if it still names this dialog; a second one made meanwhile has put
  // itself there and must stay reachable.
  if (PlotOptions == this) PlotOptions = nullptr;
}

// Creates and places the controls without connecting anything, so the texts and states given here
// run no handler. Most of them are replaced from the settings by MirrorControlSettings and
// FormCreate before the dialog is seen.
void TPlotOptions::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  // Narrow margins: the three columns take nearly the whole width of a laptop screen.
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(4);
  ColorsImage = Named(new QLabel(this), "ColorsImage");
  // The picture has the size of the label, so a mouse position in the label is also a pixel of the
  // picture. EditAndDrawPalette depends on this when it turns Y into a palette cell; change both
  // sizes together.
  ColorsPicture = QImage(43, 538, QImage::Format_RGB32);
  ColorsImage->setFixedSize(43, 538);
  // A QLabel has no click signal, so presses on the strip are picked up in eventFilter.
  ColorsImage->installEventFilter(this);
  outer->addWidget(ColorsImage);
  // Three columns side by side, so that the whole dialog opens on a laptop
  // screen without scrolling; the control panel ends the last one.
  QVBoxLayout* column[3];
  // Taken by reference, because the loop fills the array itself.
  for (QVBoxLayout*& c : column) {
    c = new QVBoxLayout;
    outer->addLayout(c);
  }

  auto box = [this](const char* caption, const char* name) {
    auto* g = Named(new QGroupBox(caption, this), name);
    return g;
  };
  auto check = [](QWidget* p, const char* caption, const char* name) {
    return Named(new QCheckBox(caption, p), name);
  };
  auto edit = [](QWidget* p, const char* name, const char* text = "") {
    auto* e = Named(new QLineEdit(text, p), name);
    e->setMaximumWidth(72);
    return e;
  };
  auto button = [](QWidget* p, const char* caption, const char* name) {
    return Named(new QPushButton(caption, p), name);
  };
  auto label = [](QWidget* p, const char* caption, const char* name = "") {
    auto* l = new QLabel(caption, p);
    // Labels that no code looks up are made without an object name.
    if (*name) l->setObjectName(name);
    return l;
  };

  // Plotsuboptions with the depth-axis panel
  Plotsuboptions = box("Plotsuboptions", "Plotsuboptions");
  {
    Rows r(Plotsuboptions, 2);
    GridColorPanel = r.add(button(Plotsuboptions, "grid color", "GridColorPanel"));
    ShowHeadermarker = r.add(check(Plotsuboptions, "ShowMarker", "ShowHeadermarker"));
    Grid = r.add(check(Plotsuboptions, "Grid", "Grid"));
    Showaxis = r.add(check(Plotsuboptions, "ShowAxis", "Showaxis"));
    TraceHeaderDist = r.add(check(Plotsuboptions, "TraceHeaderDist.", "TraceHeaderDist"));
    AutoInterpolation = r.add(check(Plotsuboptions, "AutoInterpolation", "AutoInterpolation"));
    ShowSecondLine = r.add(check(Plotsuboptions, "ShowSecondLine", "ShowSecondLine"));
    Rotate90Degree = r.add(check(Plotsuboptions, "Rotate90Degree", "Rotate90Degree"));
    XAxisName = r.add(check(Plotsuboptions, "XAxisName", "XAxisName"));
    XAxisEdit = r.add(edit(Plotsuboptions, "XAxisEdit"));
    YAxisName = r.add(check(Plotsuboptions, "YAxisName", "YAxisName"));
    YAxisEdit = r.add(edit(Plotsuboptions, "YAxisEdit"));
    AxisWithExponent = r.add(check(Plotsuboptions, "AxisWithExponent", "AxisWithExponent"));
    FlipYAxis = r.add(check(Plotsuboptions, "FlipYAxis", "FlipYAxis"));
    UseReductionVelocity = r.add(check(Plotsuboptions, "reduction velocity", "UseReductionVelocity"));
    ShowCommentMarker = r.add(check(Plotsuboptions, "commentmarker", "ShowCommentMarker"));
    FlipXAxis = r.add(check(Plotsuboptions, "FlipXAxis", "FlipXAxis"));
    IgnoreMinColorForAutointerpolation =
        r.add(check(Plotsuboptions, "no interp.f.min.color", "IgnoreMinColorForAutointerpolation"));
    ZAxisName = r.add(check(Plotsuboptions, "ZAxisName", "ZAxisName"));
    ZAxisEdit = r.add(edit(Plotsuboptions, "ZAxisEdit"));
    OnlyTimeSlices = r.add(check(Plotsuboptions, "only slices", "OnlyTimeSlices"));
    r.next();
    // The handlers go by the position of these items, not by their captions: position 3 has its
    // own treatment in DisplaySplitBoxClick, and ShowSettingsInForm renames positions 2 and 3 when
    // more than two lines are shown. Keep the order.
    DisplaySplitBox = r.add(Named(new RadioGroup("display split", {"Ver.Split", "Hor.Split", "overlay", "no "},
                                                 Plotsuboptions, Qt::Horizontal),
                                  "DisplaySplitBox"),
                            2);
    DepthAxisPanel = r.add(Named(new QGroupBox(Plotsuboptions), "DepthAxisPanel"), 2);
    Rows d(DepthAxisPanel, 2);
    VelocityLabel = d.add(label(DepthAxisPanel, "v[m/ns]:", "VelocityLabel"));
    VelocityEdit = d.add(edit(DepthAxisPanel, "VelocityEdit"));
    ReferenceLevelLabel = d.add(label(DepthAxisPanel, "ref.level"));
    // The "0" is a placeholder; MirrorControlSettings replaces it by the stored text.
    ElevationReferenceEdit = d.add(edit(DepthAxisPanel, "ElevationReferenceEdit", "0"));
    UseDepthAxis3D = d.add(check(DepthAxisPanel, "time/depth conv.", "UseDepthAxis3D"));
    Depthaxis = d.add(check(DepthAxisPanel, "DepthAxis", "Depthaxis"));
    NonLinearDepthAxis = d.add(check(DepthAxisPanel, "non linear depth axis", "NonLinearDepthAxis"));
    ElevationAxis = d.add(check(DepthAxisPanel, "elevation", "ElevationAxis"));
    DepthAxisNameBox = d.add(check(DepthAxisPanel, "depthaxisname", "DepthAxisNameBox"));
    DepthAxisEdit = d.add(edit(DepthAxisPanel, "DepthAxisEdit"));
    DepthAxisShowVelocity = d.add(check(DepthAxisPanel, "show velocity", "DepthAxisShowVelocity"));
    UseTraceHeaderElevations = d.add(check(DepthAxisPanel, "correct header elevations", "UseTraceHeaderElevations"));
  }
  column[0]->addWidget(Plotsuboptions);

  // Plotsettings with scales and gain
  Plotsettings = box("Plotsettings", "Plotsettings");
  {
    Rows r(Plotsettings, 2);
    r.add(label(Plotsettings, "Plotmode"));
    PlotmodeBox = r.add(Named(new QComboBox(Plotsettings), "PlotmodeBox"));
    // The captions are the values themselves: ChoosePlotMode gets the chosen text and
    // ShowIsolinesClick compares the mode with "Pointmode". Renaming an entry changes behaviour.
    PlotmodeBox->addItems({"Pointmode", "Wigglemode"});
    BackgroundLabel = r.add(label(Plotsettings, "background:", "BackgroundLabel"));
    // Without it a label does not paint the palette's window colour, and the chosen background
    // could not be seen here.
    BackgroundLabel->setAutoFillBackground(true);
    BackgroundColorBox = r.add(Named(new QComboBox(Plotsettings), "BackgroundColorBox"));
    // Matched by position through TotalBackgroundOfItem and TotalBackgroundItem, so the order is
    // part of the meaning.
    BackgroundColorBox->addItems({"white", "green", "blue", "grey"});
    Tracenormalize = r.add(check(Plotsettings, "Tracenormalize", "Tracenormalize"));
    ProfileNormalize = r.add(check(Plotsettings, "Profilenormalize", "ProfileNormalize"));
    r.next();
    LoadFromFileHeader = r.add(Named(new RadioGroup("load from fileheader", {"no", "each primary file", "always each file"},
                                                    Plotsettings, Qt::Horizontal),
                                     "LoadFromFileHeader"),
                               2);
    // This preselection decides more than the look: FormCreate takes LoadPlotSettingsPrimary and
    // LoadPlotSettingsAlways from the selected item, so a new dialog starts with primary on and
    // always off.
    LoadFromFileHeader->SetItemIndex(1);
    ScaleGroupBox = r.add(Named(new QGroupBox(Plotsettings), "ScaleGroupBox"), 2);
    {
      Rows s(ScaleGroupBox, 2);
      XScaleLabel = s.add(label(ScaleGroupBox, "XScale:", "XScaleLabel"));
      XScaleEdit = s.add(edit(ScaleGroupBox, "XScaleEdit"));
      YScaleLabel = s.add(label(ScaleGroupBox, "YScale:", "YScaleLabel"));
      YScaleEdit = s.add(edit(ScaleGroupBox, "YScaleEdit"));
      // Position 0 fixes no pixel count, position 1 fixes the pixels per trace, position 2 those
      // per trace and per sample. PointmodeScaleClick and FormCreate translate between position
      // and flags and have to agree.
      PointmodeScale = s.add(Named(new RadioGroup("PointmodeScale", {"XYScaledPlot", "PixelPerSample", "PixelsPerTrace"},
                                                  ScaleGroupBox),
                                   "PointmodeScale"),
                             2);
    }
    r.next();
    Gain = r.add(Named(new QGroupBox("Gain", Plotsettings), "Gain"), 2);
    {
      Rows g(Gain, 4);
      AGCGain = g.add(check(Gain, "AGCGain", "AGCGain"));
      AGCWindowLabel = g.add(label(Gain, "Window:", "AGCWindowLabel"));
      AGCWindowEdit = g.add(edit(Gain, "AGCWindowEdit"));
      g.next();
      EnergyDecay = g.add(check(Gain, "EnergyDecay", "EnergyDecay"));
      DataScaleLabel = g.add(label(Gain, "Scale: ", "DataScaleLabel"));
      DataScaleEdit = g.add(edit(Gain, "DataScaleEdit"));
      g.next();
      Dewow = g.add(check(Gain, "Dewow", "Dewow"));
      DewowLabel = g.add(label(Gain, "timerange: ", "DewowLabel"));
      DewowEdit = g.add(edit(Gain, "DewowEdit"));
      TraceGain = g.add(check(Gain, "tracegain", "TraceGain"));
    }
  }
  column[1]->addWidget(Plotsettings);

  // Wiggleattributes
  WiggleGroupBox = box("Wiggleattributes", "WiggleGroupBox");
  {
    Rows r(WiggleGroupBox, 4);
    WiggleColorPanel = r.add(button(WiggleGroupBox, "color", "WiggleColorPanel"));
    SecWiggleColorPanel = r.add(button(WiggleGroupBox, "sec.color", "SecWiggleColorPanel"));
    WiggleFillPanel = r.add(button(WiggleGroupBox, "fill color", "WiggleFillPanel"));
    BackgroundColorPanel = r.add(button(WiggleGroupBox, "back color", "BackgroundColorPanel"));
    r.add(label(WiggleGroupBox, "Fill:"));
    FillBox = r.add(Named(new QComboBox(WiggleGroupBox), "FillBox"));
    // Read back by text in ReadSettingsFromForm but selected by position in ShowSettingsInForm, so
    // both the captions and their order must match the logic functions.
    FillBox->addItems({"no", "positive", "negative", "colors", "pos./neg."});
    r.add(label(WiggleGroupBox, "Clip:"));
    WiggleClipEdit = r.add(edit(WiggleGroupBox, "WiggleClipEdit"));
    r.add(label(WiggleGroupBox, "n.trace:"));
    NthTraceEdit = r.add(edit(WiggleGroupBox, "NthTraceEdit"));
    r.add(label(WiggleGroupBox, "1.trace"));
    FirstTraceEdit = r.add(edit(WiggleGroupBox, "FirstTraceEdit"));
    r.add(label(WiggleGroupBox, "Scale:"));
    WiggleScaleEdit = r.add(edit(WiggleGroupBox, "WiggleScaleEdit"));
    ShowWiggle = r.add(check(WiggleGroupBox, "ShowWiggle", "ShowWiggle"));
    ShowAllDataPoints = r.add(check(WiggleGroupBox, "ShowAllDataPoints", "ShowAllDataPoints"));
    ShowSinglePoints = r.add(check(WiggleGroupBox, "ShowSinglePoints", "ShowSinglePoints"));
    UseLayerShowColors = r.add(check(WiggleGroupBox, "use layershow col.", "UseLayerShowColors"));
    UseSecColorForIkomp2 = r.add(check(WiggleGroupBox, "ikomp", "UseSecColorForIkomp2"));
    SetToBackgroundColor = r.add(button(WiggleGroupBox, "set background color", "SetToBackgroundColor"), 2);
  }
  column[2]->addWidget(WiggleGroupBox);

  // isolines and axis scaling
  Isolines = box("isolines", "Isolines");
  {
    Rows r(Isolines, 4);
    ShowIsolines = r.add(check(Isolines, "show", "ShowIsolines"));
    r.add(label(Isolines, "increment:"));
    IsolinesIncrementEdit = r.add(edit(Isolines, "IsolinesIncrementEdit"));
    r.next();
    r.add(label(Isolines, "start value:"));
    IsolinesStartEdit = r.add(edit(Isolines, "IsolinesStartEdit"));
    r.add(label(Isolines, "end value:"));
    IsolinesEndEdit = r.add(edit(Isolines, "IsolinesEndEdit"));
    ShowIsolineValues = r.add(check(Isolines, "show labels", "ShowIsolineValues"));
    r.add(label(Isolines, "incr.:"));
    IsolineValuesIncrementEdit = r.add(edit(Isolines, "IsolineValuesIncrementEdit"));
  }
  column[0]->addWidget(Isolines);
  column[0]->addStretch(1);

  AxisScalingGroupBox = Named(new QGroupBox(this), "AxisScalingGroupBox");
  {
    Rows r(AxisScalingGroupBox, 4);
    ManualAxisIncrements = r.add(check(AxisScalingGroupBox, "man.", "ManualAxisIncrements"));
    r.add(label(AxisScalingGroupBox, "dx:"));
    DxEdit = r.add(edit(AxisScalingGroupBox, "DxEdit"));
    r.next();
    r.add(label(AxisScalingGroupBox, "dy:"));
    dyEdit = r.add(edit(AxisScalingGroupBox, "dyEdit"));
    r.add(label(AxisScalingGroupBox, "dz:"));
    DzEdit = r.add(edit(AxisScalingGroupBox, "DzEdit"));
    r.add(label(AxisScalingGroupBox, "TickNumber:"));
    TickNumberEdit = r.add(edit(AxisScalingGroupBox, "TickNumberEdit"));
    SecondaryZoomBox = r.add(
        Named(new RadioGroup("zoom sec.files", {"yes", "no", "x", "y"}, AxisScalingGroupBox, Qt::Horizontal),
              "SecondaryZoomBox"),
        4);
    SecondaryZoomBox->SetItemIndex(0);
    ManualScaling = r.add(check(AxisScalingGroupBox, "ManualScaling", "ManualScaling"));
    // Two switches work on this area: the group follows the user's manual scaling setting, while
    // the panel inside it is hidden for callers that have no manual range. Keeping them apart lets
    // either change without undoing the other.
    GroupBox2 = r.add(Named(new QGroupBox("manual scaling", AxisScalingGroupBox), "GroupBox2"), 4);
    auto* g2 = new QVBoxLayout(GroupBox2);
    ManXYMinMaxPanel = Named(new QWidget(GroupBox2), "ManXYMinMaxPanel");
    g2->addWidget(ManXYMinMaxPanel);
    Rows m(ManXYMinMaxPanel, 4);
    m.add(label(ManXYMinMaxPanel, "xmin:"));
    XminEdit = m.add(edit(ManXYMinMaxPanel, "XminEdit", "0"));
    m.add(label(ManXYMinMaxPanel, "xmax:"));
    XmaxEdit = m.add(edit(ManXYMinMaxPanel, "XmaxEdit", "0"));
    m.add(label(ManXYMinMaxPanel, "ymin:"));
    YMinEdit = m.add(edit(ManXYMinMaxPanel, "YMinEdit", "0"));
    m.add(label(ManXYMinMaxPanel, "ymax:"));
    YMaxEdit = m.add(edit(ManXYMinMaxPanel, "YMaxEdit", "0"));
  }
  column[1]->addStretch(1);

  // Pointmode attributes: the palette editor
  ChooseColors = box("Pointmode attributes", "ChooseColors");
  {
    Rows r(ChooseColors, 4);
    r.add(label(ChooseColors, "act.Palette"));
    PredefinedPalettes = r.add(Named(new QComboBox(ChooseColors), "PredefinedPalettes"));
    OverlayPaletteLabel = r.add(label(ChooseColors, "overlay Pal.", "OverlayPaletteLabel"));
    OverlayPredefinedPalettes = r.add(Named(new QComboBox(ChooseColors), "OverlayPredefinedPalettes"));
    // The boxes are editable with a read-only line so that they can show a palette's name while no
    // item is selected. That state, index -1, tells ReadSettingsFromForm that no palette is
    // waiting to be activated.
    for (QComboBox* c : {PredefinedPalettes, OverlayPredefinedPalettes}) {
      c->setMaximumWidth(120);
      c->setEditable(true);
      c->lineEdit()->setReadOnly(true);
      c->setInsertPolicy(QComboBox::NoInsert);
      // Only a first filling; FillPaletteBox replaces the entries by the names in the palette list
      // when the form is created.
      c->addItems({"Rainbow1", "Rainbow2", "Gray1", "Gray2", "Gray3", "BlueGrayRed"});
      c->setCurrentIndex(-1);
      c->setEditText("PredefinedPalettes");
    }
    NewPaletteButton = r.add(button(ChooseColors, "NewPalette", "NewPaletteButton"));
    ResetAllPalettes = r.add(button(ChooseColors, "ResetAllPalettes", "ResetAllPalettes"));
    SavePalette = r.add(button(ChooseColors, "SaveAct.Palette", "SavePalette"));
    LoadAllPalettesFromFile = r.add(button(ChooseColors, "load", "LoadAllPalettesFromFile"));
    SaveAllPalettesOnFile = r.add(button(ChooseColors, "save", "SaveAllPalettesOnFile"));
    RemoveColor = r.add(Named(new QRadioButton("RemoveColor", ChooseColors), "RemoveColor"));
    ChangeColor = r.add(Named(new QRadioButton("ChangeColor", ChooseColors), "ChangeColor"));
    InterpolateColors = r.add(Named(new QRadioButton("InterpolateColors", ChooseColors), "InterpolateColors"));
    DragColors = r.add(Named(new QRadioButton("DragColors", ChooseColors), "DragColors"));
    // Qt refuses to uncheck the checked button of an exclusive group, but HideDragControls has to
    // switch DragColors off alone. ShowPaletteCheck keeps the four in step instead.
    for (QRadioButton* b : {RemoveColor, ChangeColor, InterpolateColors, DragColors}) b->setAutoExclusive(false);
    DragColorsTrackBar = r.add(Named(new QSlider(Qt::Horizontal, ChooseColors), "DragColorsTrackBar"), 2);
    DragColorsTrackBar->setRange(0, 10);
    // The middle of 0 to 10, leaving equal room either way; EditAndDrawPalette returns the slider
    // here each time it offers it.
    DragColorsTrackBar->setValue(5);
    DragColorsTrackBar->hide();
    r.next();
    AmplitudeScaleLabel = r.add(label(ChooseColors, "Amplitudescale:", "AmplitudeScaleLabel"));
    PlotscaleEdit = r.add(edit(ChooseColors, "PlotscaleEdit"));
    ZeroLevelLabel = r.add(label(ChooseColors, "zero level:", "ZeroLevelLabel"));
    AmplitudeZeroLevelEdit = r.add(edit(ChooseColors, "AmplitudeZeroLevelEdit"));
    MinValueLabel = r.add(label(ChooseColors, "min.value: ", "MinValueLabel"));
    PointMinValueEdit = r.add(edit(ChooseColors, "PointMinValueEdit"));
    MaxValueLabel = r.add(label(ChooseColors, "max.: ", "MaxValueLabel"));
    PointMaxValueEdit = r.add(edit(ChooseColors, "PointMaxValueEdit"));
    AutoScale = r.add(check(ChooseColors, "autom.scale", "AutoScale"));
    AutoScaleSymmetry = r.add(check(ChooseColors, "auto 0-symmetry", "AutoScaleSymmetry"));
    // Symmetry belongs to automatic scaling, so AutoScaleClick enables it only while that box is
    // on.
    AutoScaleSymmetry->setEnabled(false);
    ManualColorBarSign = r.add(check(ChooseColors, "manual colorbar sign", "ManualColorBarSign"));
    ManualColorBarSignEdit = r.add(edit(ChooseColors, "ManualColorBarSignEdit"));
    ManualColorBarSignEdit->hide();
  }
  column[2]->addWidget(ChooseColors);
  column[2]->addWidget(AxisScalingGroupBox);

  DragColorsGroupBox = box("drag colors", "DragColorsGroupBox");
  {
    auto* l = new QVBoxLayout(DragColorsGroupBox);
    DragColorImage = Named(new QLabel(DragColorsGroupBox), "DragColorImage");
    DragColorImage->setFixedSize(161, 161);
    // Makes Qt send moves without a pressed button as well; DragColorImageMouseMove drops those.
    DragColorImage->setMouseTracking(true);
    DragColorImage->installEventFilter(this);
    // Same size as its label, as with the palette strip, so mouse positions need no conversion.
    DragColorPicture = QImage(161, 161, QImage::Format_RGB32);
    l->addWidget(DragColorImage);
  }
  DragColorsGroupBox->hide();
  column[2]->addWidget(DragColorsGroupBox);
  column[2]->addStretch(1);

  ControlPanel = box("ControlPanel", "ControlPanel");
  {
    Rows l(ControlPanel, 4);
    ClosePlotOptions = button(ControlPanel, "Close", "ClosePlotOptions");
    HelpButton = button(ControlPanel, "Help", "HelpButton");
    SaveWithinFileheader = button(ControlPanel, "save in fileheader", "SaveWithinFileheader");
    Update = button(ControlPanel, "update", "Update");
    PlotButton = button(ControlPanel, "PLOT", "PlotButton");
    PlotButton->hide();
    for (QPushButton* b : {ClosePlotOptions, HelpButton, SaveWithinFileheader, Update, PlotButton}) {
      // Buttons in a QDialog are auto-default, so Enter in an edit would press one of them. With
      // this off, Enter only finishes the edit and its exit handler runs.
      b->setAutoDefault(false);
      l.add(b);
    }
  }
  column[2]->addWidget(ControlPanel);

  // The caption edits appear only while their check box is on; FormCreate, AxisNameClick and
  // FormShow switch them.
  XAxisEdit->hide();
  YAxisEdit->hide();
  ZAxisEdit->hide();
  DepthAxisEdit->hide();
  DepthAxisShowVelocity->setChecked(true);
  DepthAxisShowVelocity->setEnabled(false);
}

// The choice of signal decides who can set off a handler. clicked and activated come from the user
// and not from setChecked or setCurrentIndex, so a handler that has to follow a change made by
// code is called by hand. textChanged also comes from setText and is therefore guarded by
// updating_. On a click toggled arrives before clicked, so a mirrored setting is already new when
// the click handler runs.
void TPlotOptions::ConnectHandlers() {
  auto onClick = [this](QAbstractButton* b, void (TPlotOptions::*handler)()) {
    connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  auto onEdit = [this](QLineEdit* e, void (TPlotOptions::*handler)()) {
    connect(e, &QLineEdit::textChanged, this, [this, handler] {
      // The flag is tested when the signal arrives, not when it is connected, so setting updating_
      // around a setText is enough to silence the handler.
      if (!updating_) (this->*handler)();
    });
  };
  auto onExit = [this](QLineEdit* e, void (TPlotOptions::*handler)()) {
    // editingFinished comes with Enter or when the focus leaves, so these handlers see a finished
    // number rather than a half-typed one.
    connect(e, &QLineEdit::editingFinished, this, [this, handler] {
      if (!updating_) (this->*handler)();
    });
  };

  onClick(ClosePlotOptions, &TPlotOptions::ClosePlotOptionsClick);
  onClick(Update, &TPlotOptions::UpdateClick);
  onClick(HelpButton, &TPlotOptions::HelpButtonClick);
  onClick(SaveWithinFileheader, &TPlotOptions::SaveWithinFileheaderClick);
  connect(PlotmodeBox, &QComboBox::activated, this, [this] { PlotmodeBoxChange(); });
  onEdit(PlotscaleEdit, &TPlotOptions::ScaleEditChange);
  onEdit(WiggleScaleEdit, &TPlotOptions::ScaleEditChange);
  onExit(PlotscaleEdit, &TPlotOptions::ScaleEditExit);
  onExit(WiggleScaleEdit, &TPlotOptions::ScaleEditExit);
  onEdit(AmplitudeZeroLevelEdit, &TPlotOptions::AmplitudeZeroLevelEditChange);
  onExit(AmplitudeZeroLevelEdit, &TPlotOptions::AmplitudeZeroLevelEditExit);
  onExit(PointMinValueEdit, &TPlotOptions::PointMinValueEditExit);
  for (QLineEdit* e : {IsolinesIncrementEdit, IsolinesStartEdit, IsolinesEndEdit, IsolineValuesIncrementEdit})
    onExit(e, &TPlotOptions::PointMinValueEditExit);
  onExit(PointMaxValueEdit, &TPlotOptions::PointMaxValueEditExit);
  onClick(AutoScale, &TPlotOptions::AutoScaleClick);
  // A replot mark is enough for these boxes, because MirrorControlSettings has stored their state
  // already.
  for (QCheckBox* b : {AutoScaleSymmetry, ElevationAxis, UseTraceHeaderElevations, ShowIsolineValues})
    onClick(b, &TPlotOptions::OptionChangedClick);
  // The served window draws the isolines from these controls, so close and "update" replot for them.
  for (QLineEdit* e : {ElevationReferenceEdit, IsolinesIncrementEdit, IsolinesStartEdit, IsolinesEndEdit,
                       IsolineValuesIncrementEdit})
    onEdit(e, &TPlotOptions::OptionChangedClick);
  onClick(ManualScaling, &TPlotOptions::ManualScalingClick);
  onClick(ManualAxisIncrements, &TPlotOptions::ManualScalingClick);
  // Scales, ranges and increments change the axes as well as the picture, so they mark
  // PlotScaleChanged too.
  for (QLineEdit* e : {XScaleEdit, YScaleEdit, XminEdit, YMinEdit, XmaxEdit, YMaxEdit, DxEdit, dyEdit, DzEdit})
    onEdit(e, &TPlotOptions::RangeEditChange);
  onEdit(TickNumberEdit, &TPlotOptions::TickNumberEditChange);
  // Values read from the form when it applies: their change alone asks for the replot.
  for (QLineEdit* e : {WiggleClipEdit, NthTraceEdit, FirstTraceEdit, AGCWindowEdit, DewowEdit, DataScaleEdit,
                       PointMinValueEdit, PointMaxValueEdit, XAxisEdit, YAxisEdit, ZAxisEdit, DepthAxisEdit,
                       ManualColorBarSignEdit})
    onEdit(e, &TPlotOptions::OptionChangedClick);
  for (QCheckBox* b : {ProfileNormalize, IgnoreMinColorForAutointerpolation, ShowAllDataPoints, ShowSinglePoints,
                       UseLayerShowColors, UseSecColorForIkomp2, AxisWithExponent, DepthAxisShowVelocity,
                       OnlyTimeSlices})
    onClick(b, &TPlotOptions::OptionChangedClick);
  // The buttons of a group are connected one by one, because the click belongs to the single radio
  // button.
  for (int i = 0; i < SecondaryZoomBox->ItemCount(); ++i)
    onClick(SecondaryZoomBox->Item(i), &TPlotOptions::OptionChangedClick);
  for (int i = 0; i < PointmodeScale->ItemCount(); ++i)
    onClick(PointmodeScale->Item(i), &TPlotOptions::PointmodeScaleClick);
  onClick(Tracenormalize, &TPlotOptions::TracenormalizeClick);
  onClick(ShowWiggle, &TPlotOptions::ShowWiggleClick);
  connect(FillBox, &QComboBox::activated, this, [this] { FillBoxChange(); });
  onClick(ShowHeadermarker, &TPlotOptions::MarkerClick);
  onClick(ShowCommentMarker, &TPlotOptions::MarkerClick);
  onClick(Grid, &TPlotOptions::GridClick);
  onClick(Showaxis, &TPlotOptions::ShowaxisClick);
  onClick(Depthaxis, &TPlotOptions::DepthaxisClick);
  onClick(UseDepthAxis3D, &TPlotOptions::DepthaxisClick);
  onClick(NonLinearDepthAxis, &TPlotOptions::NonLinearDepthAxisClick);
  onClick(AutoInterpolation, &TPlotOptions::AutoInterpolationClick);
  onClick(Rotate90Degree, &TPlotOptions::Rotate90DegreeClick);
  onClick(FlipYAxis, &TPlotOptions::FlipYAxisClick);
  onClick(FlipXAxis, &TPlotOptions::FlipXAxisClick);
  onClick(UseReductionVelocity, &TPlotOptions::UseReductionVelocityClick);
  onEdit(VelocityEdit, &TPlotOptions::VelocityEditChange);
  onClick(TraceHeaderDist, &TPlotOptions::TraceHeaderDistClick);
  onClick(ShowSecondLine, &TPlotOptions::ShowSecondLineClick);
  for (int i = 0; i < DisplaySplitBox->ItemCount(); ++i)
    onClick(DisplaySplitBox->Item(i), &TPlotOptions::DisplaySplitBoxClick);
  onClick(AGCGain, &TPlotOptions::AGCGainClick);
  onClick(EnergyDecay, &TPlotOptions::EnergyDecayClick);
  onClick(Dewow, &TPlotOptions::DewowClick);
  onClick(TraceGain, &TPlotOptions::TraceGainClick);
  for (QCheckBox* b : {XAxisName, YAxisName, ZAxisName, DepthAxisNameBox})
    connect(b, &QCheckBox::clicked, this, [this, b] { AxisNameClick(b); });
  onClick(ManualColorBarSign, &TPlotOptions::ManualColorBarSignClick);
  for (int i = 0; i < LoadFromFileHeader->ItemCount(); ++i)
    onClick(LoadFromFileHeader->Item(i), &TPlotOptions::LoadFromFileHeaderClick);
  onClick(ShowIsolines, &TPlotOptions::ShowIsolinesClick);
  for (QPushButton* b : {WiggleColorPanel, SecWiggleColorPanel, WiggleFillPanel, GridColorPanel})
    connect(b, &QPushButton::clicked, this, [this, b] { ColorPanelClick(b); });
  onClick(BackgroundColorPanel, &TPlotOptions::BackgroundColorPanelClick);
  onClick(SetToBackgroundColor, &TPlotOptions::SetToBackgroundColorClick);
  connect(BackgroundColorBox, &QComboBox::activated, this, [this] { BackgroundColorBoxChange(); });
  connect(OverlayPredefinedPalettes, &QComboBox::activated, this, [this] { OverlayPredefinedPalettesChange(); });
  connect(PredefinedPalettes, &QComboBox::activated, this, [this] { PredefinedPalettesChange(); });
  onClick(NewPaletteButton, &TPlotOptions::NewPaletteButtonClick);
  onClick(ResetAllPalettes, &TPlotOptions::ResetAllPalettesClick);
  onClick(SavePalette, &TPlotOptions::SavePaletteClick);
  onClick(LoadAllPalettesFromFile, &TPlotOptions::LoadAllPalettesFromFileClick);
  onClick(SaveAllPalettesOnFile, &TPlotOptions::SaveAllPalettesOnFileClick);
  for (QRadioButton* b : {RemoveColor, ChangeColor, InterpolateColors, DragColors})
    connect(b, &QRadioButton::clicked, this, [this, b] { PaletteEditModeClick(b); });
  // valueChanged also fires when code moves the slider, so the reset to the middle in
  // EditAndDrawPalette needs the guard.
  connect(DragColorsTrackBar, &QSlider::valueChanged, this, [this] {
    if (!updating_) DragColorsTrackBarChange();
  });
  // The first texts it sets can raise PlotOptionsChanged through the handlers connected above;
  // FormCreate runs afterwards and clears the flag.
  MirrorControlSettings();
}

// Controls whose state the drawing code reads keep their setting in step.
void TPlotOptions::MirrorControlSettings() {
  // A box belongs here when its whole effect is one flag in Plot. These connections ignore
  // updating_ on purpose: a change made by code, such as Rotate90DegreeClick unchecking FlipXAxis,
  // has to reach the setting too.
  const std::pair<QCheckBox*, bool DisplaySettings::*> boxes[] = {
      {ProfileNormalize, &DisplaySettings::ProfileNormalize},
      {AutoScale, &DisplaySettings::AutoScale},
      {AutoScaleSymmetry, &DisplaySettings::AutoScaleSymmetry},
      {IgnoreMinColorForAutointerpolation, &DisplaySettings::IgnoreMinColorForAutointerpolation},
      {ManualColorBarSign, &DisplaySettings::ManualColorBarSign},
      {ShowAllDataPoints, &DisplaySettings::ShowAllDataPoints},
      {ShowSinglePoints, &DisplaySettings::ShowSinglePoints},
      {UseLayerShowColors, &DisplaySettings::UseLayerShowColors},
      {UseSecColorForIkomp2, &DisplaySettings::UseSecColorForIkomp2},
      {ShowHeadermarker, &DisplaySettings::ShowHeadermarker},
      {ShowCommentMarker, &DisplaySettings::ShowCommentMarker},
      {AxisWithExponent, &DisplaySettings::AxisWithExponent},
      {NonLinearDepthAxis, &DisplaySettings::NonLinearDepthAxis},
      {DepthAxisShowVelocity, &DisplaySettings::DepthAxisShowVelocity},
      {ElevationAxis, &DisplaySettings::ElevationAxis},
      {UseTraceHeaderElevations, &DisplaySettings::UseTraceHeaderElevations},
      {UseDepthAxis3D, &DisplaySettings::UseDepthAxis3D},
      {ManualAxisIncrements, &DisplaySettings::ManualAxisIncrements},
      {FlipXAxis, &DisplaySettings::FlipXAxis},
      {OnlyTimeSlices, &DisplaySettings::OnlyTimeSlices},
      {ShowIsolines, &DisplaySettings::ShowIsolines},
      {ShowIsolineValues, &DisplaySettings::ShowIsolineValues},
  };
  for (const auto& [box, member] : boxes) {
    // The box is filled before it is connected, so the setting is not written back to itself.
    box->setChecked(Plot.*member);
    // The member pointer is captured by value because the table is local and gone when the signal
    // arrives.
    connect(box, &QCheckBox::toggled, this, [member](bool on) { Plot.*member = on; });
  }
  const std::pair<QLineEdit*, std::string DisplaySettings::*> texts[] = {
      {ElevationReferenceEdit, &DisplaySettings::ElevationReferenceText},
      {ManualColorBarSignEdit, &DisplaySettings::ManualColorBarSignText},
      {IsolinesIncrementEdit, &DisplaySettings::IsolinesIncrementText},
      {IsolinesStartEdit, &DisplaySettings::IsolinesStartText},
      {IsolinesEndEdit, &DisplaySettings::IsolinesEndText},
      {IsolineValuesIncrementEdit, &DisplaySettings::IsolineValuesIncrementText},
      {XAxisEdit, &DisplaySettings::XAxisEditText},
      {YAxisEdit, &DisplaySettings::YAxisEditText},
      {DepthAxisEdit, &DisplaySettings::DepthAxisEditText},
      {ZAxisEdit, &DisplaySettings::ZAxisEditText},
  };
  // The raw text is kept, even while it is no number; whoever uses it has to parse it.
  for (const auto& [edit, member] : texts) {
    edit->setText(Q(Plot.*member));
    connect(edit, &QLineEdit::textChanged, this, [member](const QString& t) { Plot.*member = S(t); });
  }
  for (int i = 0; i < SecondaryZoomBox->ItemCount(); ++i)
    connect(SecondaryZoomBox->Item(i), &QRadioButton::toggled, this, [i](bool on) {
      // Changing the selection sends toggled twice, once for the button going off and once for the
      // one going on. Only the latter may store its position.
      if (on) Plot.SecondaryZoomBox = i;
    });
  SecondaryZoomBox->SetItemIndex(Plot.SecondaryZoomBox);
}

// ---- small helpers ----

void TPlotOptions::SetElevationAxisEnabled(bool Enabled) {
  ElevationAxis->setEnabled(Enabled);
  Plot.ElevationAxisEnabled = Enabled;
}

// The elevation axis is available in a rotated plot, or with a linear depth axis that is not
// flipped. Depth axis on with FlipYAxis on and no rotation therefore gives false.
void TPlotOptions::UpdateElevationAxisEnabled() {
  SetElevationAxisEnabled(Rotate90Degree->isChecked() ||
                          (Depthaxis->isChecked() && !NonLinearDepthAxis->isChecked() && !FlipYAxis->isChecked()));
}

// Takes the drag tools away when the dialog closes or another palette becomes active: the table
// saved on entering drag mode belonged to the palette before. Plot.PaletteEditMode stays as it is.
void TPlotOptions::HideDragControls() {
  DragColorsTrackBar->hide();
  DragColorsTrackBar->setEnabled(false);
  DragColorsGroupBox->hide();
  DragColorsGroupBox->setEnabled(false);
  DragColors->setChecked(false);
}

// The label shows a pixmap copied from the picture, so drawing into ColorsPicture stays invisible
// until this is called.
void TPlotOptions::ShowStrip() { ColorsImage->setPixmap(QPixmap::fromImage(ColorsPicture)); }

// The button is the store of the colour, not just its display: the number kept in the property is
// what ReadSettingsFromForm takes through ColorOf.
void TPlotOptions::ShowColorOf(QPushButton* Button, TColorValue Color) {
  ShowColorAsCaption(Button, QColorOf(Color));
  Button->setProperty("colorValue", Color);
}

// A button never given a colour has no such property and yields 0, which is black.
TColorValue TPlotOptions::ColorOf(const QPushButton* Button) const {
  return Button->property("colorValue").toInt();
}

void TPlotOptions::SetEditText(QLineEdit* Edit, const std::string& Text) { Edit->setText(Q(Text)); }

// setChecked sends toggled but not clicked: mirrored settings follow, click handlers do not run. A
// flag that only a click handler stores must be assigned separately.
void TPlotOptions::SetChecked(QCheckBox* Box, bool Checked) { Box->setChecked(Checked); }

// Sets all four from the mode in force. Since the buttons are not exclusive, a click on the
// checked one switches it off, and this puts the display right again.
void TPlotOptions::ShowPaletteCheck() {
  RemoveColor->setChecked(Plot.PaletteEditMode == TPaletteEditMode::Remove);
  ChangeColor->setChecked(Plot.PaletteEditMode == TPaletteEditMode::Change);
  InterpolateColors->setChecked(Plot.PaletteEditMode == TPaletteEditMode::Interpolate);
  DragColors->setChecked(Plot.PaletteEditMode == TPaletteEditMode::Drag);
}

// ---- A: controls to settings ----

void TPlotOptions::ReadSettingsFromForm() {
  DisplaySettings& d = Plot;
  // The two scale edits stand for different settings depending on this flag. Flag and texts have
  // to change together, or a scale of 0.05 would be stored as pixels per trace.
  if (d.FixedPixelsPerTrace) {
    d.PixelsPerTrace = EditValue(XScaleEdit, d.PixelsPerTrace);
    d.PixelsPerSample = EditValue(YScaleEdit, d.PixelsPerSample);
  } else {
    d.PlotXScale = EditValue(XScaleEdit, d.PlotXScale);
    d.PlotYScale = EditValue(YScaleEdit, d.PlotYScale);
  }
  if (d.PlotTraceNormalize) d.PlotScaleNormalized = EditValue(PlotscaleEdit, d.PlotScaleNormalized);
  else d.PlotScale = EditValue(PlotscaleEdit, d.PlotScale);
  d.AmplitudeZeroLevel = EditValue(AmplitudeZeroLevelEdit, d.AmplitudeZeroLevel);
  // The normalised wiggle scale is a whole number, so 2.6 becomes 3; without normalisation the
  // fraction is kept.
  if (d.PlotTraceNormalize) d.WiggleScaleNorm = EditInteger(WiggleScaleEdit, d.WiggleScaleNorm);
  else d.WiggleScale = EditValue(WiggleScaleEdit, d.WiggleScale);
  d.MediumVelocity = EditValue(VelocityEdit, d.MediumVelocity);
  // The analysis window gets the velocity only after VelocityEditChange has marked it, so a plain
  // read of the form does not replace its value.
  if (d.PlotVelocityChanged)
    if (PlotOptionsService* w = PlotOptionsWindow(PlotOptionsCaller::DataAnalysis))
      w->SetAdaptationVelocity(d.MediumVelocity, PlotNumberText(d.MediumVelocity));
  if (ManualAxisIncrements->isChecked() && d.PlotOptionsTarget != kTargetHeaderOrImport) {
    // All three are parsed before any is stored, so one bad text leaves the whole set of
    // increments unchanged. The ranges below are handled the same way.
    const float dy = EditValue(dyEdit, Slots.YAxisIncrement[1]);
    const float dx = EditValue(DxEdit, Slots.XAxisIncrement[1]);
    const float dz = EditValue(DzEdit, Slots.DepthAxisIncrement[1]);
    SetAxisIncrements(dx, dy, dz);
  }
  if (d.PlotOptionsTarget != kTargetHeaderOrImport) {
    if (d.PlotManualScaling) {
      const float ymin = EditValue(YMinEdit, Slots.PlotYMin[1]);
      const float ymax = EditValue(YMaxEdit, Slots.PlotYMax[1]);
      const float xmin = EditValue(XminEdit, Slots.PlotXMin[1]);
      const float xmax = EditValue(XmaxEdit, Slots.PlotXMax[1]);
      SetManualPlotRanges(xmin, xmax, ymin, ymax);
    } else {
      // Without manual scaling the ranges come from the profiles on each read, and whatever stands
      // in the range edits is not used.
      SetPlotRangesFromProfiles();
    }
  }
  d.WiggleFillMode = WiggleFillModeOfItem(S(FillBox->currentText()));
  d.WiggleClip = EditInteger(WiggleClipEdit, d.WiggleClip);
  d.PlotNthTrace = EditInteger(NthTraceEdit, d.PlotNthTrace);
  d.PlotFirstTrace = EditInteger(FirstTraceEdit, d.PlotFirstTrace);
  d.PlotTickNumber = EditInteger(TickNumberEdit, d.PlotTickNumber);
  d.PlotAGCWindow = EditValue(AGCWindowEdit, d.PlotAGCWindow);
  d.PlotDewowWindow = EditValue(DewowEdit, d.PlotDewowWindow);
  d.PlotDataScale = EditValue(DataScaleEdit, d.PlotDataScale);
  d.WiggleColor = ColorOf(WiggleColorPanel);
  d.SecondWiggleColor = ColorOf(SecWiggleColorPanel);
  d.WiggleFillColor = ColorOf(WiggleFillPanel);
  // A caption is taken only while the user has fixed it; otherwise the one in the settings is left
  // alone.
  if (d.XAxisCaptionFixed) d.XAxisCaption = S(XAxisEdit->text());
  if (d.YAxisCaptionFixed) d.YAxisCaption = S(YAxisEdit->text());
  if (d.DepthAxisCaptionFixed) d.DepthAxisCaption = S(DepthAxisEdit->text());
  // FillPaletteBox leaves the box at index -1, so an ordinary read activates nothing and colour
  // edits survive. Palettes count from 1: item 3 is palette 4. The first item is activated by
  // PredefinedPalettesChange directly.
  if (PredefinedPalettes->currentIndex() > 0) ActivatePalette(PredefinedPalettes->currentIndex() + 1);
}

// ---- B: settings to controls ----

void TPlotOptions::ShowSettingsInForm() {
  // The former state is restored at the end instead of false, so a caller that has already set the
  // guard keeps it.
  const bool wasUpdating = updating_;
  updating_ = true;
  const DisplaySettings& d = Plot;
  SetChecked(Showaxis, d.PlotShowAxis);
  SetChecked(Depthaxis, d.PlotShowDepthAxis);
  // Normalising over the profile is offered only together with trace normalisation.
  ProfileNormalize->setEnabled(d.PlotTraceNormalize);
  if (d.FixedPixelsPerTrace) {
    SetEditText(XScaleEdit, PlotNumberText(d.PixelsPerTrace));
    SetEditText(YScaleEdit, PlotNumberText(d.PixelsPerSample));
    // With both pixel counts fixed the Y edit is only shown; with the trace count alone fixed it
    // can still be changed.
    YScaleEdit->setEnabled(!d.FixedPixelsPerSample);
    YScaleLabel->setEnabled(!d.FixedPixelsPerSample);
  } else {
    SetEditText(XScaleEdit, PlotNumberText(d.PlotXScale));
    SetEditText(YScaleEdit, PlotNumberText(d.PlotYScale));
    XScaleEdit->setEnabled(true);
    YScaleEdit->setEnabled(true);
    YScaleLabel->setEnabled(true);
  }
  // Chooses the setting by the same flag as ReadSettingsFromForm. The two must agree, or the next
  // read would store the text in the wrong setting.
  SetEditText(PlotscaleEdit, PlotNumberText(d.PlotTraceNormalize ? d.PlotScaleNormalized : d.PlotScale));
  SetEditText(AmplitudeZeroLevelEdit, PlotNumberText(d.AmplitudeZeroLevel));
  SetEditText(WiggleScaleEdit, d.PlotTraceNormalize ? FormatInt(d.WiggleScaleNorm) : PlotNumberText(d.WiggleScale));
  SetEditText(VelocityEdit, PlotNumberText(d.MediumVelocity));
  // The dialog edits the increments and ranges of slot 1.
  SetEditText(DxEdit, PlotNumberText(Slots.XAxisIncrement[1]));
  SetEditText(dyEdit, PlotNumberText(Slots.YAxisIncrement[1]));
  SetEditText(DzEdit, PlotNumberText(Slots.DepthAxisIncrement[1]));
  SetEditText(XminEdit, PlotNumberText(Slots.PlotXMin[1]));
  SetEditText(XmaxEdit, PlotNumberText(Slots.PlotXMax[1]));
  SetEditText(YMinEdit, PlotNumberText(Slots.PlotYMin[1]));
  SetEditText(YMaxEdit, PlotNumberText(Slots.PlotYMax[1]));
  GroupBox2->setVisible(d.PlotManualScaling);
  for (QLineEdit* e : {DxEdit, dyEdit, DzEdit}) e->setEnabled(ManualAxisIncrements->isChecked());
  FillBox->setCurrentIndex(int(FillBoxItemOfMode(d.WiggleFillMode)));
  SetEditText(WiggleClipEdit, FormatInt(d.WiggleClip));
  SetEditText(NthTraceEdit, FormatInt(d.PlotNthTrace));
  SetEditText(FirstTraceEdit, FormatInt(d.PlotFirstTrace));
  SetEditText(TickNumberEdit, FormatInt(d.PlotTickNumber));
  SetEditText(AGCWindowEdit, PlotNumberText(d.PlotAGCWindow));
  SetEditText(DewowEdit, PlotNumberText(d.PlotDewowWindow));
  SetEditText(DataScaleEdit, PlotNumberText(d.PlotDataScale));
  ShowColorOf(WiggleColorPanel, d.WiggleColor);
  ShowColorOf(SecWiggleColorPanel, d.SecondWiggleColor);
  ShowColorOf(WiggleFillPanel, d.WiggleFillColor);
  // Captions that are not fixed leave the edit alone, so a text typed earlier is still there when
  // the box is checked again.
  if (d.XAxisCaptionFixed) SetEditText(XAxisEdit, d.XAxisCaption);
  if (d.YAxisCaptionFixed) SetEditText(YAxisEdit, d.YAxisCaption);
  if (d.DepthAxisCaptionFixed) SetEditText(DepthAxisEdit, d.DepthAxisCaption);

  SetChecked(Rotate90Degree, d.PlotRotated90);
  SetChecked(FlipYAxis, d.PlotFlipYAxis);
  SetChecked(UseReductionVelocity, d.PlotUseReductionVelocity);
  SetChecked(AGCGain, d.PlotAGCGain);
  SetChecked(Dewow, d.PlotDewow);
  SetChecked(TraceGain, d.PlotTraceGain);
  SetChecked(TraceHeaderDist, d.UseTraceHeaderDistances);
  SetChecked(ShowWiggle, d.PlotShowWiggle);
  SetChecked(ShowSecondLine, d.PlotShowSecondLine);
  SetChecked(EnergyDecay, d.PlotEnergyDecay);
  SetChecked(ManualScaling, d.PlotManualScaling);
  DisplaySplitBox->SetItemIndex(DisplaySplitItem());

  const PlotOptionsService* analysis = PlotOptionsWindow(PlotOptionsCaller::DataAnalysis);
  // Energy decay cannot be chosen while the analysis window has its three-component switch down.
  // Without an analysis window it stays available.
  EnergyDecay->setEnabled(!(analysis && analysis->ThreeComponentDown()));
  AGCWindowLabel->setEnabled(d.PlotAGCGain);
  AGCWindowEdit->setEnabled(d.PlotAGCGain);
  // The data scale serves both gains, so its edit opens with either of them.
  DataScaleLabel->setEnabled(d.PlotEnergyDecay || d.PlotAGCGain);
  DataScaleEdit->setEnabled(d.PlotEnergyDecay || d.PlotAGCGain);
  DewowLabel->setEnabled(d.PlotDewow);
  DewowEdit->setEnabled(d.PlotDewow);
  // Built anew each time because the time unit belongs to the current profile.
  const QString agcHint = Q("enter window length for AGC in " + Profile.TimeDimension);
  const QString scaleHint = "enter a multiplication factor after applying the energy decay";
  const QString dewowHint = Q("enter window length for the dewow in " + Profile.TimeDimension);
  AGCWindowLabel->setToolTip(agcHint);
  AGCWindowEdit->setToolTip(agcHint);
  DataScaleLabel->setToolTip(scaleHint);
  DataScaleEdit->setToolTip(scaleHint);
  DewowLabel->setToolTip(dewowHint);
  DewowEdit->setToolTip(dewowHint);
  // The same two positions mean different layouts by line count: with 2 lines they read "overlay"
  // and "no", with 3 they are the two mixed splits.
  const bool manyLines = Slots.ShownLineCount > 2;
  DisplaySplitBox->SetItemText(2, manyLines ? "ver./hor.split" : "overlay");
  DisplaySplitBox->SetItemText(3, manyLines ? "hor./ver.split" : "no");
  // With a scale of 0 the minimum and maximum are not worked out and their edits keep their text.
  // The false is used before the two are shown; the exit handlers pass true after the user has
  // typed one.
  if (d.PlotScale != 0) {
    SyncColorScaleAndRange(false);
    SetEditText(PointMinValueEdit, PlotNumberText(Plot.PointMinValue));
    SetEditText(PointMaxValueEdit, PlotNumberText(Plot.PointMaxValue));
  }
  // Overlay means a second line is shown and neither split is on, the one case where a second
  // palette applies.
  const bool overlay = d.PlotShowSecondLine && !d.SplitVertical && !d.SplitHorizontal;
  OverlayPaletteLabel->setEnabled(overlay);
  OverlayPredefinedPalettes->setEnabled(overlay);
  updating_ = wasUpdating;
}

// ---- C: apply ----

void TPlotOptions::ApplyAndReplot() {
  // Comes first because it can throw: then neither the palette is saved nor anything replotted
  // with half the values.
  ReadSettingsFromForm();
  if (Plot.PaletteEdited) {
    SavePaletteClick();
    // Set even when the settings themselves did not change, since edited colours need a replot as
    // well.
    Plot.PlotOptionsChanged = true;
  }
  ReplotServedWindow();
}

// ---- D: adapting to the caller ----

void TPlotOptions::FormShow(PlotOptionsCaller Sender) {
  DisplaySettings& d = Plot;
  ShowSettingsInForm();
  // The velocity is read in the unit of the profile the dialog is opened
  // over now, which need not be the one it was made or last activated over.
  ShowVelocityCaption();
  for (QWidget* w : {static_cast<QWidget*>(PointmodeScale), static_cast<QWidget*>(FlipYAxis),
                     static_cast<QWidget*>(FlipXAxis), static_cast<QWidget*>(ManualScaling),
                     static_cast<QWidget*>(AutoScale)})
    w->setEnabled(true);
  for (QWidget* w : {static_cast<QWidget*>(WiggleGroupBox), static_cast<QWidget*>(ScaleGroupBox),
                     static_cast<QWidget*>(ChooseColors), static_cast<QWidget*>(Gain),
                     static_cast<QWidget*>(Plotsuboptions), static_cast<QWidget*>(Isolines),
                     static_cast<QWidget*>(Depthaxis), static_cast<QWidget*>(LoadFromFileHeader),
                     static_cast<QWidget*>(FlipXAxis), static_cast<QWidget*>(ManXYMinMaxPanel)})
    w->setVisible(true);
  // Off by default; only the analysis section switches it on, for the two data formats it tests.
  TraceGain->setEnabled(false);
  SetElevationAxisEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(ZAxisName), static_cast<QWidget*>(ZAxisEdit),
                     static_cast<QWidget*>(UseDepthAxis3D), static_cast<QWidget*>(OnlyTimeSlices)})
    w->setVisible(false);
  d.PlotOptionsTarget = kTargetOther;

  if (GlobalSettings.Lumox2DMode) {
    for (QWidget* w : {static_cast<QWidget*>(TraceGain), static_cast<QWidget*>(Dewow),
                       static_cast<QWidget*>(DewowLabel), static_cast<QWidget*>(DewowEdit),
                       static_cast<QWidget*>(ShowSecondLine), static_cast<QWidget*>(DisplaySplitBox),
                       static_cast<QWidget*>(NonLinearDepthAxis), static_cast<QWidget*>(LoadFromFileHeader),
                       static_cast<QWidget*>(SecWiggleColorPanel)})
      w->setVisible(false);
    LoadFromFileHeader->SetItemIndex(0);
    // Setting the group's position sends no clicked signal, so the handler is called by hand to
    // bring the loading flags and the locked edits in line.
    LoadFromFileHeaderClick();
    d.PlotOptionsTarget = kTargetDataAnalysis;
    UpdateElevationAxisEnabled();
    return;
  }
  HelpButton->setEnabled(true);
  if (Sender == PlotOptionsCaller::DataAnalysis) {
    AutoInterpolation->setEnabled(true);
    UseReductionVelocity->setEnabled(true);
    TraceGain->setEnabled(Profile.DataFormatCode == 2 || Profile.DataFormatCode == 3);
    d.PlotOptionsTarget = kTargetDataAnalysis;
    UpdateElevationAxisEnabled();
  }
  // An open header editor decides the target whoever the sender is, unless a later section
  // replaces it.
  const PlotOptionsService* editor = PlotOptionsWindow(PlotOptionsCaller::FileHeaderEditor);
  if ((editor && editor->IsVisible()) || Sender == PlotOptionsCaller::DataImport)
    d.PlotOptionsTarget = kTargetHeaderOrImport;
  // Hides only the inner panel; the group around it follows PlotManualScaling and would be shown
  // again by ShowSettingsInForm.
  auto noManualRange = [this] {
    ManXYMinMaxPanel->setVisible(false);
    ManualScaling->setEnabled(false);
  };
  auto noAutoScale = [this] {
    // Also clears Plot.AutoScale through the mirrored connection, so automatic scaling really ends
    // and is not merely hidden.
    AutoScale->setChecked(false);
    AutoScale->setEnabled(false);
  };
  if (Sender == PlotOptionsCaller::Modelling) {
    d.PlotOptionsTarget = kTargetModelling;
    WiggleGroupBox->setVisible(false);
    ScaleGroupBox->setVisible(false);
    noManualRange();
    noAutoScale();
  } else if (Sender == PlotOptionsCaller::TravelTime) {
    d.PlotOptionsTarget = kTargetTravelTime;
    ScaleGroupBox->setVisible(false);
    noManualRange();
    noAutoScale();
  } else if (Sender == PlotOptionsCaller::CMPVelocity) {
    noAutoScale();
    AutoInterpolation->setEnabled(true);
    DisplaySplitBox->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(UseReductionVelocity), static_cast<QWidget*>(ManualScaling),
                       static_cast<QWidget*>(FlipYAxis), static_cast<QWidget*>(FlipXAxis)})
      w->setEnabled(false);
    Isolines->setVisible(false);
    d.PlotOptionsTarget = kTargetCMPVelocity;
  } else {
    // Analysis, import and callers without a section of their own all come here.
    AutoInterpolation->setEnabled(true);
    DisplaySplitBox->setVisible(true);
    PointmodeScale->setEnabled(true);
    ManualScaling->setEnabled(true);
    XScaleEdit->setEnabled(true);
    ShowSettingsInForm();
  }
  const PlotOptionsService* cube = PlotOptionsWindow(PlotOptionsCaller::Interpretation3D);
  // PlotOptionsFrom3D keeps the 3D set of controls when the sender is another one, as in
  // showEvent, which always passes Other.
  if (cube && (Sender == PlotOptionsCaller::Interpretation3D || d.PlotOptionsFrom3D)) {
    OnlyTimeSlices->setVisible(true);
    FlipXAxis->setVisible(false);
    AutoInterpolation->setEnabled(true);
    UseReductionVelocity->setEnabled(false);
    ZAxisName->setVisible(true);
    ZAxisEdit->setVisible(ZAxisName->isChecked());
    d.PlotOptionsTarget = kTargetInterpretation3D;
    // With the cube on display, scales, wiggles, gain and the plain depth axis go, and the
    // time/depth conversion box takes the place of the last. Loaded data without the cube lose
    // only the manual range; with nothing loaded the header choice below stays visible.
    if (cube->Display3DCube()) {
      Plotsuboptions->setVisible(true);
      UseDepthAxis3D->setVisible(true);
      Depthaxis->setVisible(false);
      noManualRange();
      Gain->setVisible(false);
      WiggleGroupBox->setVisible(false);
      ScaleGroupBox->setVisible(false);
    } else if (cube->Data3DLoaded()) {
      noManualRange();
    } else {
      return;
    }
    LoadFromFileHeader->setVisible(false);
  }
}

void TPlotOptions::ShowVelocityCaption() { VelocityLabel->setText(Q("v[" + Profile.VelocityUnit + "]:")); }

void TPlotOptions::OpenFor(PlotOptionsCaller Caller) {
  // Asked before show(), after which the answer would always be yes. A hidden dialog is filled by
  // showEvent; one already open gets no such event and is activated by hand. FormShow comes last
  // so that the real caller wins over the Other used in showEvent.
  const bool open = isVisible();
  show();
  // Shown again over a caller while open: the mode and palette the caller
  // plots with now, as an activation shows them.
  if (open) FormActivate();
  FormShow(Caller);
}

// ---- E, F: creation and activation ----

void TPlotOptions::FormCreate() {
  DisplaySettings& d = Plot;
  // Clears the marks that building and connecting may have left, so that opening and closing
  // without a change does not count as one.
  d.PlotOptionsChanged = d.PlotScaleChanged = d.PlotZoomReset = d.PlotVelocityChanged = d.PaletteEdited = false;
  ShowSettingsInForm();
  // ShowSettingsInForm has put the guard back by now, so it is set again for the texts below.
  updating_ = true;
  PlotmodeBox->setCurrentText(Q(d.PlotMode));
  FillPaletteBox();
  // The reverse of PointmodeScaleClick: both flags give position 2, the trace flag alone 1,
  // neither 0.
  PointmodeScale->SetItemIndex(d.FixedPixelsPerTrace && d.FixedPixelsPerSample ? 2 : (d.FixedPixelsPerTrace ? 1 : 0));
  // Both boxes start from the one common flag, which MarkerClick keeps as their "or"; setting them
  // also updates their own mirrored flags.
  SetChecked(ShowHeadermarker, d.PlotShowMarker);
  SetChecked(ShowCommentMarker, d.PlotShowMarker);
  SetChecked(Grid, d.PlotShowGrid);
  SetChecked(AutoInterpolation, d.PlotAutoInterpolation);
  SetChecked(Tracenormalize, d.PlotTraceNormalize);
  SetChecked(XAxisName, d.XAxisCaptionFixed);
  SetChecked(YAxisName, d.YAxisCaptionFixed);
  SetChecked(ZAxisName, d.ZAxisCaptionFixed);
  SetChecked(DepthAxisNameBox, d.DepthAxisCaptionFixed);
  XAxisEdit->setVisible(d.XAxisCaptionFixed);
  YAxisEdit->setVisible(d.YAxisCaptionFixed);
  DepthAxisEdit->setVisible(d.DepthAxisCaptionFixed);
  DepthAxisShowVelocity->setEnabled(d.DepthAxisCaptionFixed);
  // Kept equal to the enabled state of the box above, as AxisNameClick does.
  d.DepthAxisShowVelocityEnabled = d.DepthAxisCaptionFixed;
  ShowColorOf(GridColorPanel, d.GridColor);
  NonLinearDepthAxis->setEnabled(Depthaxis->isChecked());
  UpdateElevationAxisEnabled();
  IgnoreMinColorForAutointerpolation->setEnabled(AutoInterpolation->isChecked());
  ShowPaletteCheck();
  PaletteEdit.PaletteFirstCellChosen = false;
  PaletteEdit.PaletteFirstCell = PaletteEdit.PaletteSecondCell = 0;
  SetEditText(XAxisEdit, d.XAxisCaption);
  SetEditText(YAxisEdit, d.YAxisCaption);
  SetEditText(DepthAxisEdit, d.DepthAxisCaption);
  SetEditText(ZAxisEdit, d.ZAxisCaption);
  ShowVelocityCaption();
  EditAndDrawPalette(true, false, 0, 0);
  // Taken from the radio group, which BuildControls has set, and not the other way round.
  d.LoadPlotSettingsPrimary = LoadFromFileHeader->ItemIndex() == 1;
  d.LoadPlotSettingsAlways = LoadFromFileHeader->ItemIndex() == 2;
  ShowColorOf(BackgroundColorPanel, d.BackgroundColor);
  BackgroundColorBox->setCurrentIndex(TotalBackgroundItem(d.TotalBackgroundColor));
  QPalette pal = BackgroundLabel->palette();
  pal.setColor(QPalette::Window, QColorOf(d.TotalBackgroundColor));
  BackgroundLabel->setPalette(pal);
  updating_ = false;
}

// Brings in what other windows changed while the dialog was in the background. Typed values
// survive the round trip because FormDeactivate stored them when the dialog lost the focus.
void TPlotOptions::FormActivate() {
  ShowSettingsInForm();
  updating_ = true;
  PlotmodeBox->setCurrentText(Q(Plot.PlotMode));
  SetChecked(TraceHeaderDist, Plot.UseTraceHeaderDistances);
  FillPaletteBox();
  ShowVelocityCaption();
  EditAndDrawPalette(true, false, 0, 0);
  updating_ = false;
}

// Taking the form here lets the other windows work with values typed but not yet applied. It does
// not replot.
void TPlotOptions::FormDeactivate() { ReadSettingsFromForm(); }

void TPlotOptions::FormClose() { ApplyAndReplot(); }

void TPlotOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  // The plot mode, the palette box and the strip as activation fills them:
  // the window system may activate the dialog only at the user's first
  // click, or never.
  FormActivate();
  FormShow(PlotOptionsCaller::Other);
}

// QDialog::closeEvent is deliberately not called: it would call reject(), which leads back to
// close().
void TPlotOptions::closeEvent(QCloseEvent* event) {
  // A field that is no number keeps the dialog open with its message.
  const bool applied = Guarded([this] { FormClose(); });
  if (applied) event->accept();
  else event->ignore();
}

void TPlotOptions::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // The guard is needed here because Qt does not support exceptions leaving an event handler.
  Guarded([this] {
    // On the losing side a hidden dialog is not read again; its closing has taken the form
    // already.
    if (isActiveWindow()) FormActivate();
    // A box the dialog's own check opened takes the focus; the form has been read.
    else if (isVisible() && !PromptOnScreen()) FormDeactivate();
  });
}

// Esc arrives here. The base version would hide the dialog without a close event, and the settings
// typed would not be applied.
void TPlotOptions::reject() { ClosePlotOptionsClick(); }

bool TPlotOptions::eventFilter(QObject* watched, QEvent* event) {
  // Returning true ends the handling of these events; others go on to the base class. Any mouse
  // button counts as a press on the strip.
  if (watched == ColorsImage && event->type() == QEvent::MouseButtonPress) {
    const auto* m = static_cast<QMouseEvent*>(event);
    ColorsImageMouseDown(int(m->position().x()), int(m->position().y()));
    return true;
  }
  if (watched == DragColorImage && event->type() == QEvent::MouseMove) {
    const auto* m = static_cast<QMouseEvent*>(event);
    // The pressed state has to come from buttons(), since button() is always NoButton for a move
    // event.
    DragColorImageMouseMove(int(m->position().x()), int(m->position().y()), m->buttons() & Qt::LeftButton);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- handlers ----

void TPlotOptions::ClosePlotOptionsClick() {
  // Throws on a bad number, and the dialog then stays open with everything below undone. close()
  // leads to closeEvent, which reads the form once more and replots.
  ReadSettingsFromForm();
  HideDragControls();
  InterpolateColors->setChecked(Plot.PaletteEditMode == TPaletteEditMode::Interpolate);
  // Drops a half-finished choice of two cells, so the next press begins a new one.
  PaletteEdit.PaletteFirstCellChosen = false;
  PaletteEdit.PaletteFirstCell = PaletteEdit.PaletteSecondCell = 0;
  // The negated test also catches negative windows and NaN. It only warns; the dialog closes all
  // the same.
  if (Dewow->isChecked() && !(Plot.PlotDewowWindow > 0)) ShowWarning(kDewowWarning);
  close();
}

void TPlotOptions::UpdateClick() { ApplyAndReplot(); }

void TPlotOptions::HelpButtonClick() { ShowHelpTopic(kHelpContext); }

void TPlotOptions::SaveWithinFileheaderClick() {
  if (Files.InputHeaderFileName.empty()) return;
  // Read afresh, so that the header is completed from what the file holds now.
  ReadParameterFile(1, 1, 3);
  // A header that could not be read is never overwritten with other values.
  if (Flags.ParameterFileReadError) return;
  // The plot settings go into the header as read; what they do not touch
  // stays as it was.
  const THeaderAsRead asRead = HeaderAsRead(Files.InputHeaderFileName);
  ReadSettingsFromForm();
  const std::string output = Files.OutputHeaderFileName;
  // The header is written under the output name, so the input name is put there for the one call
  // and the former name restored right after. Without the restoring, later output would go into
  // the input header.
  Files.OutputHeaderFileName = Files.InputHeaderFileName;
  WriteHeaderRecord(HeaderRecordToWrite({&asRead, {}, true}), false);
  Files.OutputHeaderFileName = output;
  ClosePlotOptionsClick();
}

void TPlotOptions::PlotmodeBoxChange() {
  // Typed values are taken under the old mode first; ShowSettingsInForm would otherwise overwrite
  // them.
  ReadSettingsFromForm();
  ChoosePlotMode(S(PlotmodeBox->currentText()));
  ShowSettingsInForm();
}

// Only marks the change. The number is read when the edit is left, so a half-typed "-" or empty
// text raises no message.
void TPlotOptions::ScaleEditChange() { Plot.PlotOptionsChanged = true; }

void TPlotOptions::ScaleEditExit() {
  DisplaySettings& d = Plot;
  // As in ReadSettingsFromForm, the normalisation flag picks the setting. Leaving either scale
  // edit reads both.
  if (d.PlotTraceNormalize) d.PlotScaleNormalized = EditValue(PlotscaleEdit, d.PlotScaleNormalized);
  else d.PlotScale = EditValue(PlotscaleEdit, d.PlotScale);
  if (d.PlotTraceNormalize) d.WiggleScaleNorm = EditInteger(WiggleScaleEdit, d.WiggleScaleNorm);
  else d.WiggleScale = EditValue(WiggleScaleEdit, d.WiggleScale);
}

void TPlotOptions::AmplitudeZeroLevelEditChange() { Plot.PlotOptionsChanged = true; }

void TPlotOptions::AmplitudeZeroLevelEditExit() {
  Plot.AmplitudeZeroLevel = EditValue(AmplitudeZeroLevelEdit, Plot.AmplitudeZeroLevel);
}

// Also runs when an isoline edit is left. The new limit goes into the colour scale first, and
// showing the form then brings the dependent edits into line.
void TPlotOptions::PointMinValueEditExit() {
  Plot.PointMinValue = EditValue(PointMinValueEdit, Plot.PointMinValue);
  SyncColorScaleAndRange(true);
  ShowSettingsInForm();
}

void TPlotOptions::PointMaxValueEditExit() {
  Plot.PointMaxValue = EditValue(PointMaxValueEdit, Plot.PointMaxValue);
  SyncColorScaleAndRange(true);
  ShowSettingsInForm();
}

void TPlotOptions::AutoScaleClick() {
  const bool on = AutoScale->isChecked();
  // Automatic scaling and settings from the file header exclude each other here: on selects "no",
  // off goes back to "each primary file", whatever was chosen before.
  LoadFromFileHeader->SetItemIndex(on ? 0 : 1);
  // Has to come before the loop below: for these positions it enables the amplitude edits, and
  // called later it would unlock them again while automatic scaling is on.
  LoadFromFileHeaderClick();
  AutoScaleSymmetry->setEnabled(on);
  for (QWidget* w : {static_cast<QWidget*>(AmplitudeZeroLevelEdit), static_cast<QWidget*>(PlotscaleEdit),
                     static_cast<QWidget*>(PointMinValueEdit), static_cast<QWidget*>(PointMaxValueEdit),
                     static_cast<QWidget*>(ZeroLevelLabel), static_cast<QWidget*>(AmplitudeScaleLabel),
                     static_cast<QWidget*>(MinValueLabel), static_cast<QWidget*>(MaxValueLabel)})
    w->setEnabled(!on);
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::OptionChangedClick() { Plot.PlotOptionsChanged = true; }

void TPlotOptions::ManualScalingClick() {
  // Read while the old flag still holds. Switching manual scaling on therefore first takes the
  // ranges from the profiles, and the edits that now appear start from them; switching it off
  // still stores the typed ranges. The exception is the header and import target, which leaves the
  // ranges alone.
  ReadSettingsFromForm();
  Plot.PlotManualScaling = ManualScaling->isChecked();
  ShowSettingsInForm();
  // Marked last, so a bad number that throws above marks nothing.
  Plot.PlotOptionsChanged = Plot.PlotScaleChanged = true;
}

void TPlotOptions::RangeEditChange() { Plot.PlotOptionsChanged = Plot.PlotScaleChanged = true; }

void TPlotOptions::TickNumberEditChange() {
  // This edit is read at each keystroke, and an empty field is just the moment between deleting
  // the old number and typing the new one.
  if (TickNumberEdit->text().isEmpty()) return;
  Plot.PlotTickNumber = EditInteger(TickNumberEdit, Plot.PlotTickNumber);
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::PointmodeScaleClick() {
  const int item = PointmodeScale->ItemIndex();
  // The flags change first, since they decide which settings the edits below are read into.
  Plot.FixedPixelsPerTrace = item == 1 || item == 2;
  Plot.FixedPixelsPerSample = item == 2;
  if (Plot.FixedPixelsPerTrace) {
    updating_ = true;
    // The edits still hold axis scales, which would be read as pixel counts. With "1" in both, the
    // read below stores one pixel per trace and per sample.
    XScaleEdit->setText("1");
    YScaleEdit->setText("1");
    updating_ = false;
  }
  ReadSettingsFromForm();
  ShowSettingsInForm();
  Plot.PlotOptionsChanged = Plot.PlotZoomReset = Plot.PlotScaleChanged = true;
}

void TPlotOptions::TracenormalizeClick() {
  Plot.PlotTraceNormalize = Tracenormalize->isChecked();
  // The form is shown without reading it first: the texts still belong to the other pair of
  // settings. With PlotScale 5 on display, a read after switching normalisation on would store 5
  // as PlotScaleNormalized.
  ShowSettingsInForm();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::ShowWiggleClick() {
  Plot.PlotShowWiggle = ShowWiggle->isChecked();
  // The line style follows the box, so both have to be changed together.
  Plot.WiggleLineStyle = Plot.PlotShowWiggle ? "LINIE" : "NOLINIE";
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::FillBoxChange() {
  // The read takes the new fill mode from the box; showing the form afterwards selects the item of
  // the mode it became.
  ReadSettingsFromForm();
  ShowSettingsInForm();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::MarkerClick() {
  // Either box keeps the common flag on; which of the two it was is held in their mirrored flags.
  Plot.PlotShowMarker = ShowHeadermarker->isChecked() || ShowCommentMarker->isChecked();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::GridClick() {
  Plot.PlotShowGrid = Grid->isChecked();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::ShowaxisClick() {
  Plot.PlotShowAxis = Showaxis->isChecked();
  Plot.PlotOptionsChanged = Plot.PlotZoomReset = true;
}

// Serves the time/depth conversion box too, whose own state is stored by its mirror.
void TPlotOptions::DepthaxisClick() {
  Plot.PlotShowDepthAxis = Depthaxis->isChecked();
  Plot.PlotOptionsChanged = Plot.PlotZoomReset = true;
  NonLinearDepthAxis->setEnabled(Depthaxis->isChecked());
  SetElevationAxisEnabled(Plot.PlotRotated90 || Depthaxis->isChecked());
}

void TPlotOptions::NonLinearDepthAxisClick() {
  if (NonLinearDepthAxis->isChecked()) {
    // The folder is looked up without regard to case, because the name on disk may be spelled
    // differently on a case-sensitive file system.
    const std::filesystem::path folder =
        ResolveCaseInsensitive(std::filesystem::path(Dirs.ProjectDirectory) / "ROHDATA");
    std::string file;
    // A cancelled question empties the path, so a model chosen earlier is not used again by
    // accident.
    if (OpenDialog1 && OpenDialog1(folder.string(), "1D-models(*.vel)|*.vel", file)) Plot.DepthAxisVelocityFile = file;
    else Plot.DepthAxisVelocityFile.clear();
  }
  SetElevationAxisEnabled(!NonLinearDepthAxis->isChecked());
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::AutoInterpolationClick() {
  Plot.PlotAutoInterpolation = AutoInterpolation->isChecked();
  IgnoreMinColorForAutointerpolation->setEnabled(Plot.PlotAutoInterpolation);
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::Rotate90DegreeClick() {
  const PlotOptionsService* analysis = PlotOptionsWindow(PlotOptionsCaller::DataAnalysis);
  if (analysis && analysis->LayerShowDown()) {
    // The click has already changed the box, so it is set back to the setting, which stays as it
    // was while the layer window is in use.
    SetChecked(Rotate90Degree, Plot.PlotRotated90);
    return;
  }
  Plot.PlotRotated90 = Rotate90Degree->isChecked();
  if (Plot.PlotRotated90) {
    // Rotation excludes flips, reduction velocity and the non linear depth axis. These two flags
    // are assigned by hand because unchecking a box does not run its click handler; FlipXAxis and
    // NonLinearDepthAxis are mirrored and follow by themselves.
    Plot.PlotFlipYAxis = false;
    Plot.PlotUseReductionVelocity = false;
    for (QCheckBox* b : {FlipYAxis, FlipXAxis, UseReductionVelocity, NonLinearDepthAxis}) SetChecked(b, false);
  }
  Plot.PlotOptionsChanged = Plot.PlotZoomReset = Plot.PlotScaleChanged = true;
  SetElevationAxisEnabled(Plot.PlotRotated90 || Depthaxis->isChecked());
  NonLinearDepthAxis->setEnabled(!Plot.PlotRotated90);
}

void TPlotOptions::FlipYAxisClick() {
  const PlotOptionsService* analysis = PlotOptionsWindow(PlotOptionsCaller::DataAnalysis);
  if (analysis && analysis->LayerShowDown()) {
    SetChecked(FlipYAxis, Plot.PlotFlipYAxis);
    return;
  }
  Plot.PlotFlipYAxis = FlipYAxis->isChecked();
  if (Plot.PlotFlipYAxis) {
    // The same exclusion seen from the flip: rotation is cleared by hand, the other two through
    // their mirrors.
    Plot.PlotRotated90 = false;
    for (QCheckBox* b : {Rotate90Degree, FlipXAxis, NonLinearDepthAxis}) SetChecked(b, false);
  }
  Plot.PlotOptionsChanged = Plot.PlotScaleChanged = true;
  SetElevationAxisEnabled(!Plot.PlotFlipYAxis);
  NonLinearDepthAxis->setEnabled(!Plot.PlotFlipYAxis);
}

void TPlotOptions::FlipXAxisClick() {
  // A flip either way changes the picture and its axes.
  Plot.PlotOptionsChanged = Plot.PlotScaleChanged = true;
  // Marked before this return, since switching the flip off needs a replot too. Only switching it
  // on has to clear rotation and the Y flip.
  if (!FlipXAxis->isChecked()) return;
  Plot.PlotRotated90 = Plot.PlotFlipYAxis = false;
  SetChecked(Rotate90Degree, false);
  SetChecked(FlipYAxis, false);
}

void TPlotOptions::UseReductionVelocityClick() {
  Plot.PlotUseReductionVelocity = UseReductionVelocity->isChecked();
  if (Plot.PlotUseReductionVelocity) {
    // Only rotation is incompatible; the flips may stay on together with the reduction velocity.
    Plot.PlotRotated90 = false;
    SetChecked(Rotate90Degree, false);
  }
  Plot.PlotOptionsChanged = Plot.PlotScaleChanged = true;
}

void TPlotOptions::VelocityEditChange() {
  const std::string text = S(VelocityEdit->text());
  // Empty and "-" are the start of typing and are not passed on. The text goes to the analysis
  // window at once, the number itself only when the form is read.
  if (!text.empty() && text != "-")
    if (PlotOptionsService* w = PlotOptionsWindow(PlotOptionsCaller::DataAnalysis)) w->SetVelocityEditText(text);
  Plot.PlotVelocityChanged = Plot.PlotOptionsChanged = true;
}

void TPlotOptions::TraceHeaderDistClick() {
  const PlotOptionsService* cube = PlotOptionsWindow(PlotOptionsCaller::Interpretation3D);
  // With 3D data loaded for the 3D target the box goes off again before it is read, so the setting
  // below becomes false.
  if (cube && cube->Data3DLoaded() && Plot.PlotOptionsTarget == kTargetInterpretation3D)
    SetChecked(TraceHeaderDist, false);
  Plot.UseTraceHeaderDistances = TraceHeaderDist->isChecked();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::ShowSecondLineClick() {
  Plot.PlotShowSecondLine = ShowSecondLine->isChecked();
  // Refreshes the controls that depend on it, among them the overlay palette box.
  ShowSettingsInForm();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::DisplaySplitBoxClick() {
  // Remembered before SetDisplaySplit changes it, so that clicking the position already in force
  // marks no rescaling.
  const int before = DisplaySplitItem();
  const int item = DisplaySplitBox->ItemIndex();
  SetDisplaySplit(item);
  ShowSettingsInForm();
  if (item != before) Plot.PlotZoomReset = Plot.PlotOptionsChanged = Plot.PlotScaleChanged = true;
  // With fewer than 3 lines position 3 means no split at all, so in the analysis window the second
  // line is switched off. With 3 or more it is a mixed split and the line has to stay. The handler
  // is called by hand because setChecked does not send clicked.
  if (item == 3 && Plot.PlotOptionsTarget == kTargetDataAnalysis && Slots.ShownLineCount < 3) {
    SetChecked(ShowSecondLine, false);
    ShowSecondLineClick();
  }
}

void TPlotOptions::AGCGainClick() {
  Plot.PlotAGCGain = AGCGain->isChecked();
  // The two gains exclude each other. Only switching one on clears the other, so switching it off
  // does not bring the other back.
  if (Plot.PlotAGCGain) Plot.PlotEnergyDecay = false;
  ShowSettingsInForm();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::EnergyDecayClick() {
  Plot.PlotEnergyDecay = EnergyDecay->isChecked();
  if (Plot.PlotEnergyDecay) Plot.PlotAGCGain = false;
  // Set in both directions, so an old decay curve is not used again when the gain comes back.
  Plot.RecomputeEnergyDecay = true;
  ShowSettingsInForm();
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::DewowClick() {
  SwitchDewow(Dewow->isChecked());
  ShowSettingsInForm();
}

void TPlotOptions::TraceGainClick() {
  // The controls are refreshed only when the switch reports true.
  if (SwitchTraceGain(TraceGain->isChecked())) ShowSettingsInForm();
}

// One handler for four boxes, told apart by pointer. The edit appears with its box, and the fixed
// flag decides whether ReadSettingsFromForm takes the text of the X, Y and depth captions.
void TPlotOptions::AxisNameClick(QCheckBox* Box) {
  const bool on = Box->isChecked();
  if (Box == XAxisName) {
    Plot.XAxisCaptionFixed = on;
    XAxisEdit->setVisible(on);
  } else if (Box == YAxisName) {
    Plot.YAxisCaptionFixed = on;
    YAxisEdit->setVisible(on);
  } else if (Box == ZAxisName) {
    Plot.ZAxisCaptionFixed = on;
    ZAxisEdit->setVisible(on);
  } else if (Box == DepthAxisNameBox) {
    Plot.DepthAxisCaptionFixed = on;
    DepthAxisEdit->setVisible(on);
    // Showing the velocity is part of the depth caption and can be chosen only with a fixed one.
    // The second flag carries the enabled state into the settings.
    DepthAxisShowVelocity->setEnabled(on);
    Plot.DepthAxisShowVelocityEnabled = on;
  }
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::ManualColorBarSignClick() {
  ManualColorBarSignEdit->setVisible(ManualColorBarSign->isChecked());
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::LoadFromFileHeaderClick() {
  const int item = LoadFromFileHeader->ItemIndex();
  Plot.LoadPlotSettingsPrimary = item == 1;
  Plot.LoadPlotSettingsAlways = item == 2;
  const bool always = item == 2;
  // With "always each file" the values come from the headers, so changing them here is locked. The
  // fill box alone stays open when SplitOverlay is set.
  for (QWidget* w : {static_cast<QWidget*>(WiggleScaleEdit), static_cast<QWidget*>(WiggleClipEdit),
                     static_cast<QWidget*>(NthTraceEdit), static_cast<QWidget*>(FirstTraceEdit),
                     static_cast<QWidget*>(ShowWiggle), static_cast<QWidget*>(PlotmodeBox),
                     static_cast<QWidget*>(AmplitudeZeroLevelEdit), static_cast<QWidget*>(PlotscaleEdit)})
    w->setEnabled(!always);
  FillBox->setEnabled(!always || Plot.SplitOverlay);
}

void TPlotOptions::ShowIsolinesClick() {
  // Isolines exist only in "Pointmode". Unchecking the box also clears Plot.ShowIsolines through
  // its mirror.
  if (Plot.PlotMode != "Pointmode") SetChecked(ShowIsolines, false);
  else Plot.PlotOptionsChanged = true;
}

void TPlotOptions::ColorPanelClick(QPushButton* Panel) {
  TColorValue color = ColorOf(Panel);
  if (!ColorDialog1 || !ColorDialog1(color)) return;
  ShowColorOf(Panel, color);
  // The wiggle colours are taken from their buttons at the next read of the form, but the grid
  // colour is not read there and has to be stored here.
  if (Panel == GridColorPanel) Plot.GridColor = color;
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::BackgroundColorPanelClick() {
  TColorValue color = Plot.BackgroundColor;
  if (!ColorDialog1 || !ColorDialog1(color)) return;
  Plot.BackgroundColor = color;
  ShowColorOf(BackgroundColorPanel, color);
  // The buttons are what the settings are taken from.
  Plot.WiggleColor = ColorOf(WiggleColorPanel);
  Plot.WiggleFillColor = ColorOf(WiggleFillPanel);
  AdaptColorsToBackground(color);
  // The adapted colours go back to the buttons; otherwise the next read of the form would restore
  // the ones from before.
  ShowColorOf(WiggleColorPanel, Plot.WiggleColor);
  ShowColorOf(WiggleFillPanel, Plot.WiggleFillColor);
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::SetToBackgroundColorClick() {
  Plot.BackgroundColor = Plot.TotalBackgroundColor;
  ShowColorOf(BackgroundColorPanel, Plot.BackgroundColor);
  // The buttons may hold colours not yet read into the settings, so they are fetched before
  // adapting and shown again after it.
  Plot.WiggleColor = ColorOf(WiggleColorPanel);
  Plot.WiggleFillColor = ColorOf(WiggleFillPanel);
  AdaptColorsToBackground(Plot.BackgroundColor);
  ShowColorOf(WiggleColorPanel, Plot.WiggleColor);
  ShowColorOf(WiggleFillPanel, Plot.WiggleFillColor);
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::BackgroundColorBoxChange() {
  Plot.TotalBackgroundColor = TotalBackgroundOfItem(BackgroundColorBox->currentIndex());
  QPalette pal = BackgroundLabel->palette();
  // For kColorBtnFace the label takes the dialog's own button colour instead of a colour unpacked
  // from the number.
  pal.setColor(QPalette::Window, Plot.TotalBackgroundColor == kColorBtnFace
                                     ? palette().color(QPalette::Button)
                                     : QColorOf(Plot.TotalBackgroundColor));
  BackgroundLabel->setPalette(pal);
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::OverlayPredefinedPalettesChange() {
  const int index = OverlayPredefinedPalettes->currentIndex();
  if (index < 0) return;
  // Items count from 0 and palettes from 1, so the first item is palette 1.
  Plot.OverlayPaletteNumber = index + 1;
  Plot.PlotOptionsChanged = true;
}

// ---- palette editor ----

void TPlotOptions::FillPaletteBox() {
  // Saved and restored like in ShowSettingsInForm, because FormCreate and FormActivate call this
  // with the guard already on.
  const bool wasUpdating = updating_;
  updating_ = true;
  {
    const QSignalBlocker block(PredefinedPalettes);
    PredefinedPalettes->clear();
    // Entry 0 of the list is skipped, so item p - 1 stands for palette p. The upper limit keeps a
    // larger count from reading past the list.
    for (int p = 1; p <= std::min(Palettes.PaletteCount, kMaxPalettes); ++p)
      PredefinedPalettes->addItem(Q(Palettes.PaletteList[size_t(p)].Name));
    // Selecting nothing and only writing the name keeps a later read of the form from activating
    // the palette again over colour edits.
    PredefinedPalettes->setCurrentIndex(-1);
    // The number is checked before it indexes the list; outside the range the box shows no name.
    if (Plot.ColorPaletteNumber >= 1 && Plot.ColorPaletteNumber <= kMaxPalettes)
      PredefinedPalettes->setEditText(Q(Palettes.PaletteList[size_t(Plot.ColorPaletteNumber)].Name));
  }
  FillOverlayPaletteBox();
  updating_ = wasUpdating;
}

void TPlotOptions::FillOverlayPaletteBox() {
  const QSignalBlocker block(OverlayPredefinedPalettes);
  OverlayPredefinedPalettes->clear();
  for (int p = 1; p <= std::min(Palettes.PaletteCount, kMaxPalettes); ++p)
    OverlayPredefinedPalettes->addItem(Q(Palettes.PaletteList[size_t(p)].Name));
  OverlayPredefinedPalettes->setCurrentIndex(-1);
  if (Plot.OverlayPaletteNumber >= 1 && Plot.OverlayPaletteNumber <= kMaxPalettes)
    OverlayPredefinedPalettes->setEditText(Q(Palettes.PaletteList[size_t(Plot.OverlayPaletteNumber)].Name));
}

// With DrawOnly it just redraws the strip; without it the press at Y is carried out first.
// Redisplay asks for the served window to be redrawn even when no press changed a colour. X plays
// no part, since the cells lie one above the other.
void TPlotOptions::EditAndDrawPalette(bool DrawOnly, bool Redisplay, int, int Y) {
  bool changed = false;
  if (!DrawOnly) {
    DragColorsTrackBar->hide();
    const int cell = PaletteCellAt(Y, ColorsPicture.height());
    // Called back when the press needs a new colour. The chosen cell is marked and shown first, so
    // the user sees which one the colour dialog is about. Returning false leaves the colour as it
    // was.
    const PalettePressResult result = PressPaletteCell(cell, [this, cell](uint8_t& r, uint8_t& g, uint8_t& b) {
      DrawChosenPaletteCell(ColorsPicture, cell);
      ShowStrip();
      TColorValue color = r | (g << 8) | (b << 16);
      if (!ColorDialog1 || !ColorDialog1(color)) return false;
      r = uint8_t(color & 0xFF);
      g = uint8_t((color >> 8) & 0xFF);
      b = uint8_t((color >> 16) & 0xFF);
      return true;
    });
    changed = result.Changed;
    if (result.ShowTrackBar) {
      // Keeps the reset of the slider from being taken for a drag by the user.
      updating_ = true;
      DragColorsTrackBar->setValue(5);
      updating_ = false;
      DragColorsTrackBar->show();
      DragColorsTrackBar->setEnabled(true);
    }
  }
  // Draws the whole strip again, which also removes the mark the callback put on the cell.
  DrawPaletteStrip(ColorsPicture);
  ShowStrip();
  if (Redisplay || changed) RedisplayPaletteInServedWindow();
}

// The leading :: picks the free function that draws; inside the class the plain name finds this
// member.
void TPlotOptions::DrawDragColorsImage() {
  ::DrawDragColorsImage(DragColorPicture);
  DragColorImage->setPixmap(QPixmap::fromImage(DragColorPicture));
}

void TPlotOptions::PredefinedPalettesChange() {
  const int index = PredefinedPalettes->currentIndex();
  // The box can report -1, which would otherwise become palette 0.
  if (index < 0) return;
  Plot.ColorPaletteNumber = index + 1;
  // Typed values are taken before the palette is activated. The direct call below is what
  // activates the first item, which the read skips.
  ReadSettingsFromForm();
  ActivatePalette(index + 1);
  HideDragControls();
  // The box names the palette without keeping it chosen, so later takings of
  // the form do not reload it over edits made since.
  FillPaletteBox();
  EditAndDrawPalette(true, true, 0, 0);
  Plot.PlotOptionsChanged = true;
}

void TPlotOptions::NewPaletteButtonClick() {
  if (PaletteListFull()) return;
  std::array<TColorValue, 16> custom{};
  if (!CustomColorDialog || !CustomColorDialog(custom)) return;
  std::string name;
  // Nothing is created until both questions are answered, so a cancel or an empty name leaves the
  // palette list untouched.
  if (!InputQueryText("palette name", "enter name of new color palette", name) || name.empty()) return;
  CreatePaletteFromCustomColors(custom, name);
  HideDragControls();
  FillPaletteBox();
  EditAndDrawPalette(true, true, 0, 0);
}

void TPlotOptions::ResetAllPalettesClick() {
  // False means nothing was reset, and then the box and the strip are still right.
  if (!ResetToBuiltInPalettes()) return;
  FillPaletteBox();
  EditAndDrawPalette(true, false, 0, 0);
}

void TPlotOptions::SavePaletteClick() {
  // Also called by ApplyAndReplot for an edited palette. The box is refilled because storing may
  // change the names in the list.
  if (!StoreActivePalette()) return;
  FillPaletteBox();
  EditAndDrawPalette(true, false, 0, 0);
}

void TPlotOptions::LoadAllPalettesFromFileClick() {
  std::string file;
  if (!OpenDialog1 || !OpenDialog1(std::string(), "palettes(*.fil)|*.fil", file)) return;
  // Added only when there is no extension: "mine" becomes "mine.FIL", "mine.pal" stays.
  if (std::filesystem::path(file).extension().empty()) file += ".FIL";
  if (!LoadPalettesFromFile(file)) return;
  FillPaletteBox();
  EditAndDrawPalette(true, false, 0, 0);
  // The loaded palettes are in use either way; the answer only decides whether they replace the
  // program's palette file.
  if (AskYesNo("do you wish to overwrite palette.fil using the new loaded palette?"))
    WritePaletteFile(PaletteFilePath());
}

void TPlotOptions::SaveAllPalettesOnFileClick() {
  std::string file;
  if (!SaveDialog1 || !SaveDialog1("palettes(*.fil)|*.fil", "FIL", file)) return;
  if (std::filesystem::path(file).extension().empty()) file += ".FIL";
  WritePaletteFile(file);
}

void TPlotOptions::PaletteEditModeClick(QRadioButton* Button) {
  // The drag tools are put away whatever the new mode and brought back below for drag mode alone.
  DragColorsGroupBox->hide();
  DragColorsGroupBox->setEnabled(false);
  DragColorsTrackBar->hide();
  DragColorsTrackBar->setEnabled(false);
  // The default covers ChangeColor, which has no branch of its own.
  TPaletteEditMode mode = TPaletteEditMode::Change;
  if (Button == RemoveColor) mode = TPaletteEditMode::Remove;
  else if (Button == InterpolateColors) mode = TPaletteEditMode::Interpolate;
  else if (Button == DragColors) mode = TPaletteEditMode::Drag;
  ChoosePaletteEditMode(mode);
  ShowPaletteCheck();
  if (mode == TPaletteEditMode::Drag) {
    DragColorsGroupBox->show();
    DragColorsGroupBox->setEnabled(true);
    // The colours are saved before the first drag can alter them.
    PaletteEdit.SavedDisplayColorTable = Palettes.DisplayColorTable;
    DrawDragColorsImage();
  }
}

void TPlotOptions::ColorsImageMouseDown(int X, int Y) { EditAndDrawPalette(false, false, X, Y); }

void TPlotOptions::DragColorsTrackBarChange() {
  // When the range was not changed there is nothing to redraw, here or in the served window.
  if (!DragPaletteRange(DragColorsTrackBar->value())) return;
  EditAndDrawPalette(true, true, 0, 0);
}

void TPlotOptions::DragColorImageMouseMove(int X, int Y, bool LeftButtonDown) {
  const int w = DragColorPicture.width(), h = DragColorPicture.height();
  // While a button is held Qt keeps sending moves from outside the label, with negative or too
  // large positions. The far edge is included: with a width of 161, X = 161 still counts and 162
  // does not.
  if (!LeftButtonDown || X < 0 || X > w || Y < 0 || Y > h) return;
  // The size goes along so that the position can be judged relative to the picture. Strip and
  // served window are redrawn during the drag, but only when colours changed.
  if (DragPaletteColors(X, Y, w, h)) EditAndDrawPalette(true, true, 0, 0);
}
