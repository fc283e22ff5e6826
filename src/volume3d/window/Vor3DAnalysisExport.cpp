// The exports of the 3D window: the cut of window 1 as ASCII grid, 2D
// profile, GeoTIFF with world file, PNG with KML document, and the
// individual cut as 2D profile.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/ScreenGeometry.h"
#include "core/TraceFile.h"
#include "display/ColorIndex.h"
#include "display/ReplacingPicture.h"
#include "output/AsciiExport.h"
#include "output/CutKmlExport.h"
#include "output/ExportFormats.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "volume3d/data/Cube3DFileOperations.h"
#include "volume3d/data/IndividualCut.h"
#include "volume3d/display/CutExport.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// An empty folder adds no separator of its own: ("ASCII", "a.tif") gives the project directory
// plus "/ASCII/a.tif", while ("", "DUMMYDAT.DAT") lands directly in the project directory.
std::string ProjectFile(const std::string& folder, const std::string& name) {
  return Dirs.ProjectDirectory + (folder.empty() ? "" : "/" + folder) + "/" + name;
}

// Keeps the header variables of the current profile over an export.
struct HeaderGlobalsKept {
  // The destructor does the restoring, so an export may return early at any point and the current
  // profile's header values still come back. Declare the object before the first change to them.
  HeaderGlobalsKept() { SaveCurrentHeaderGlobals(); }
  ~HeaderGlobalsKept() { RestoreCurrentHeaderGlobals(); }
};

}  // namespace

// Needs Panel1 and ScrollGroupBox with their layouts in place. Each widget gets a Qt parent, which
// owns and deletes it; the members are plain pointers for the handlers. The handlers hang on
// clicked, which a setChecked from code doesn't emit, so a handler can change another box without
// starting that box's handler.
void TVor3DAnalysis::BuildExportControls() {
  SpeedButton0 = new QToolButton(Panel1);
  SpeedButton0->setObjectName("SpeedButton0");
  SpeedButton0->setText("copy");
  SpeedButton0->setToolTip("copy file  to clipboard");
  SpeedButton13 = new QToolButton(Panel1);
  SpeedButton13->setObjectName("SpeedButton13");
  SpeedButton13->setText("print");
  SpeedButton13->setToolTip("print actual line");
  Panel1->layout()->addWidget(SpeedButton0);
  Panel1->layout()->addWidget(SpeedButton13);
  connect(SpeedButton0, &QToolButton::clicked, this, [this] { SpeedButton0Click(T3DCopySender::SpeedButton0); });
  connect(SpeedButton13, &QToolButton::clicked, this, [this] { print1Click(); });
  // The cast is unchecked: ScrollGroupBox must carry a QFormLayout, or the addRow calls below work
  // on the wrong type.
  auto* form = static_cast<QFormLayout*>(ScrollGroupBox->layout());
  auto* box = ExportGroupBox = new QGroupBox("export single cuts", ScrollGroupBox);
  box->setObjectName("ExportGroupBox");
  auto* rows = new QFormLayout(box);
  // The order of the captions is the order of the cases in ExportManualClick; a new format has to
  // be added at the same place in both.
  ExportItems = new RadioGroup("format", {"ASCII", "Vorlenw", "GeoTiff", "KML"}, box);
  ExportItems->setObjectName("ExportItems");
  ExportItems->SetItemIndex(1);
  ExportAuto = new QCheckBox("automatic", box);
  ExportAuto->setObjectName("ExportAuto");
  ExportManual = new QToolButton(box);
  ExportManual->setObjectName("ExportManual");
  ExportManual->setText("export");
  rows->addRow(ExportItems);
  rows->addRow(ExportAuto, ExportManual);
  form->addRow(box);
  // Image filters of the drawn raster; the two exclude each other.
  HistogramEqualization = new QCheckBox("histogram equalization", ScrollGroupBox);
  HistogramEqualization->setObjectName("HistogramEqualization");
  HistogramEqualization->setToolTip("if activated the dynamic range of the histogram of the image is increased");
  ContrastStretching = new QCheckBox("contrast stretching", ScrollGroupBox);
  ContrastStretching->setObjectName("ContrastStretching");
  ContrastStretching->setToolTip("if activated the contrast is increased by stretching the range of intensity values ");
  form->addRow(HistogramEqualization);
  form->addRow(ContrastStretching);
  connect(HistogramEqualization, &QCheckBox::clicked, this, [this] { HistogramEqualizationClick(); });
  connect(ContrastStretching, &QCheckBox::clicked, this, [this] { ContrastStretchingClick(); });
  auto* filters = new QWidget(ScrollGroupBox);
  filters->setObjectName("CutFilterPanel");
  auto* grid = new QGridLayout(filters);
  grid->setContentsMargins(0, 0, 0, 0);
  // The pointer is taken by reference so that the member itself is set; passed by value, the
  // members would never receive the new boxes.
  auto check = [filters](QCheckBox*& box, const char* name, const char* caption) {
    box = new QCheckBox(caption, filters);
    box->setObjectName(name);
  };
  check(SharpenEdges, "SharpenEdges", "sharpen edges");
  check(MedianFilter, "MedianFilter", "median filter");
  check(DilationErosionFilter, "DilationErosionFilter", "dilation/erosion filter");
  check(SquareAmplitudes, "SquareAmplitudes", "square values");
  check(SquareAmplitudesUseMean, "SquareAmplitudesUseMean", "use mean");
  SharpenEdgesStrength = new RadioGroup("sharpen", {"soft", "strong"}, filters, Qt::Horizontal);
  SharpenEdgesStrength->setObjectName("SharpenEdgesStrength");
  SharpenEdgesStrength->SetItemIndex(0);
  FilterSize = new RadioGroup("FilterSize", {"3*3 disk/li.", "3*3 disk", "3*3 square", "5*5 disk"}, filters);
  FilterSize->setObjectName("FilterSize");
  FilterSize->SetItemIndex(0);
  grid->addWidget(SharpenEdges, 0, 0);
  grid->addWidget(SharpenEdgesStrength, 0, 1);
  grid->addWidget(MedianFilter, 1, 0);
  grid->addWidget(DilationErosionFilter, 2, 0);
  // Spans rows 1 to 3 of the second column, beside the median and the dilation/erosion boxes; the
  // square switches therefore start at row 4.
  grid->addWidget(FilterSize, 1, 1, 3, 1);
  grid->addWidget(SquareAmplitudes, 4, 0);
  grid->addWidget(SquareAmplitudesUseMean, 4, 1);
  form->addRow(filters);
  // One handler serves all these switches, since SharpenEdgesClick reads the state of the whole
  // group each time and needs no sender.
  for (QCheckBox* c : {SharpenEdges, MedianFilter, DilationErosionFilter, SquareAmplitudes, SquareAmplitudesUseMean})
    connect(c, &QCheckBox::clicked, this, [this] { SharpenEdgesClick(); });
  for (RadioGroup* g : {SharpenEdgesStrength, FilterSize})
    for (int i = 0; i < g->ItemCount(); ++i)
      connect(g->Item(i), &QRadioButton::clicked, this, [this] { SharpenEdgesClick(); });
  Cut3D.CutFilters = {};  // a new window starts with every switch off
  KMLGroupBox = new QGroupBox("KML", ScrollGroupBox);
  KMLGroupBox->setObjectName("KMLGroupBox");
  auto* kml = new QFormLayout(KMLGroupBox);
  KMLLatitudeCoordinate = new RadioGroup("latitude", {"x-coord", "y-coord"}, KMLGroupBox);
  KMLLatitudeCoordinate->SetItemIndex(0);
  KMLLatitudeCoordinate->setToolTip("specifies where the latitude has been stored during importing gps coordinates");
  KMLCreateBox = new RadioGroup("creation type", {"image overlay", "create single icons"}, KMLGroupBox);
  KMLCreateBox->SetItemIndex(0);
  KMLCreateIcons = new QGroupBox("create single icons", KMLGroupBox);
  auto* icons = new QFormLayout(KMLCreateIcons);
  KLMIconSize = new QSpinBox(KMLCreateIcons);
  KLMIconSize->setRange(1, 10);
  KLMIconSize->setValue(5);
  KMLIgnoreZeroValues = new QCheckBox("ignore zero values", KMLCreateIcons);
  KMLIgnoreZeroValues->setChecked(true);
  icons->addRow("icon size", KLMIconSize);
  icons->addRow(KMLIgnoreZeroValues);
  KMLUseTraceHeaderCoordinates = new QCheckBox("use traceheader coord.", KMLCreateIcons);
  KMLUseTraceHeaderCoordinates->setObjectName("KMLUseTraceHeaderCoordinates");
  icons->addRow(KMLUseTraceHeaderCoordinates);
  KMLUseTraceHeaderCoordinates->hide();
  KMLCreateIcons->hide();
  KMLUtmToDegreeConversion = new QCheckBox("UtmToDegree", KMLGroupBox);
  KMLUtmToDegreeZoneCombo = new QComboBox(KMLGroupBox);
  KMLUtmToDegreeZoneCombo->setToolTip("choose the wanted utm zone from the list");
  // Gives 120 entries, north before south in each zone: utm01n, utm01s, up to utm60s. The zone
  // number is padded to two digits, so zone 7 reads utm07n, and the entry's text is what the KML
  // export receives.
  for (int zone = 1; zone <= 60; ++zone)
    for (const char* half : {"n", "s"}) KMLUtmToDegreeZoneCombo->addItem(QString("utm%1%2").arg(zone, 2, 10, QChar('0')).arg(half));
  ExportToKMLStart = new QToolButton(KMLGroupBox);
  ExportToKMLStart->setText("start");
  ExportToKMLClose = new QToolButton(KMLGroupBox);
  ExportToKMLClose->setText("close");
  kml->addRow(KMLLatitudeCoordinate);
  kml->addRow(KMLCreateBox);
  kml->addRow(KMLCreateIcons);
  kml->addRow(KMLUtmToDegreeConversion, KMLUtmToDegreeZoneCombo);
  kml->addRow(ExportToKMLStart, ExportToKMLClose);
  form->addRow(KMLGroupBox);
  // Stays hidden until ExportManualClick opens it for the KML format.
  KMLGroupBox->hide();
  connect(ExportManual, &QToolButton::clicked, this, [this] { ExportManualClick(); });
  connect(ExportAuto, &QCheckBox::clicked, this, [this] { ExportAutoClick(); });
  connect(ExportToKMLStart, &QToolButton::clicked, this, [this] { ExportToKMLStartClick(false); });
  connect(ExportToKMLClose, &QToolButton::clicked, this, [this] { KMLGroupBox->hide(); });
  for (int i = 0; i < KMLCreateBox->ItemCount(); ++i)
    connect(KMLCreateBox->Item(i), &QRadioButton::clicked, this,
            [this] { KMLCreateIcons->setVisible(KMLCreateBox->ItemIndex() == 1); });
}

// The name is built from the cube's file name and the current Cut3D.CutLabel, so the label has to
// be set before this is called.
std::string TVor3DAnalysis::ExportName(size_t maxLength) const {
  return CutExportName(Volume3D.Cube3DFileNames[1], Cut3D.CutLabel, maxLength);
}

// Without a line break the whole text is the first line; an empty memo gives an empty string.
std::string TVor3DAnalysis::MemoFirstLine() const {
  const QString text = ScrollMemo->toPlainText();
  return text.section('\n', 0, 0).toStdString();
}

// Works in two stages: the cut is first written as an ordinary profile to DUMMYDAT in the project
// directory, then that profile is converted to the grid or KML file. Nothing is converted if the
// first stage fails.
void TVor3DAnalysis::ExportToASCIIClick(bool kml) {
  HeaderGlobalsKept kept;
  // Taken before the output name is overwritten below. For an image overlay it is the PNG that
  // ExportToKMLStartClick has just written, and the KML export gets it as its picture.
  const std::string picture = Files.OutputDataFileName;
  Cut3D.CutInterpolH = Cut3D.CutInterpolV = 1;
  const std::string dummy = ProjectFile("", "DUMMYDAT.DAT"), dummyHeader = ProjectFile("", "DUMMYDAT.PAR");
  Files.OutputDataFileName = dummy;
  Files.OutputHeaderFileName = dummyHeader;
  if (!WriteCutToProfileFile(MemoFirstLine())) return;
  // The final name may only be set now, because WriteCutToProfileFile has used the output name for
  // the intermediate profile.
  Files.OutputDataFileName = ProjectFile("ASCII", ExportName() + (kml ? ".KML" : ".GRD"));
  ExportSettings.Options.ASCIIGrdSorting = 1;
  // Both header names have to point at the intermediate header before it is read, so that the
  // conversion works with the cut's header and not with that of the profile loaded before.
  Files.HeaderFileName = Files.InputHeaderFileName = dummyHeader;
  ReadParameterFile(1, 3, 0);
  if (kml) {
    KmlCutOptions o;
    o.KMLCreateBox = KMLCreateBox->ItemIndex();
    o.KMLUseTraceHeaderCoordinates = KMLUseTraceHeaderCoordinates->isChecked();
    o.KMLLatitudeCoordinate = KMLLatitudeCoordinate->ItemIndex();
    o.KMLUtmToDegreeConversion = KMLUtmToDegreeConversion->isChecked();
    o.KMLUtmToDegreeZoneCombo = KMLUtmToDegreeZoneCombo->currentText().toStdString();
    o.KLMIconSize = KLMIconSize->value();
    o.KMLIgnoreZeroValues = KMLIgnoreZeroValues->isChecked();
    ExportCutToKml(dummy, picture, o);
  } else {
    ExportProfileToAscii(dummy, kAsciiKindSurferGrid);
  }
}

// Writes the cut straight into ROHDATA as a .DAT and .PAR pair. Both take the same base name,
// limited through ExportName(76).
void TVor3DAnalysis::ExportToVorlenClick() {
  HeaderGlobalsKept kept;
  Cut3D.CutInterpolH = Cut3D.CutInterpolV = 1;
  const std::string name = ExportName(76);
  Files.OutputDataFileName = ProjectFile("ROHDATA", name + ".DAT");
  Files.OutputHeaderFileName = ProjectFile("ROHDATA", name + ".PAR");
  WriteCutToProfileFile(MemoFirstLine());
}

// Draws the window anew with the Y axis flipped and the axes off, and hands out that picture. The
// two plot settings are put back, but the window still shows the export drawing on return, so the
// caller has to redraw.
QImage TVor3DAnalysis::NorthUpPicture() {
  const bool flip = Plot.PlotFlipYAxis, axis = Plot.PlotShowAxis;
  Plot.PlotFlipYAxis = true;
  Plot.PlotShowAxis = false;
  Reset1Click();
  Reset1Click();
  // A deep copy, which stays as it is when the caller redraws the window.
  const QImage picture = Image[1]->Picture.copy();
  Plot.PlotFlipYAxis = flip;
  Plot.PlotShowAxis = axis;
  return picture;
}

void TVor3DAnalysis::ExportToGeotiffClick() {
  const QImage picture = NorthUpPicture();
  const std::string name = ExportName();
  Files.OutputDataFileName = ProjectFile("ASCII", name + ".tif");
  // The world file of a picture that stayed as it was would not be its.
  if (ReplacePictureFile(Files.OutputDataFileName, picture, "TIFF", "error during writing ")) {
    // The world file shares the picture's base name and is computed from its size in pixels, so it
    // has to be made from the very image that was written.
    const std::string world = ProjectFile("ASCII", name + ".tfw");
    ReplaceFileWith(world, CutWorldFileText(picture.width(), picture.height()), "error during writing world file ");
  }
  // Brings the window back to the user's own axis settings, which NorthUpPicture has already
  // restored; this runs whether or not the files were written.
  Reset1Click();
  Reset1Click();
}

QImage TVor3DAnalysis::ColorBarOnWhite() const {
  // QImage shares its data until it is written to: the painter works on a detached copy and
  // ColorBarPicture keeps its look on the screen. A null bar is returned as it is, since nothing
  // can be painted on it.
  QImage bar = ColorBarPicture;
  if (!bar.isNull()) {
    QPainter painter(&bar);
    DrawColorBar(painter, Qt::white, 0, 0, bar.width(), bar.height(), "AMPLITUDE");
  }
  return bar;
}

// Saves the picture as it stands in the window, with the user's axes and orientation and without a
// redraw, unlike the GeoTIFF export.
void TVor3DAnalysis::ExportCutImageToPNG() {
  QImage picture = Image[1]->Picture;
  if (ShowColorBars->isChecked()) {
    // The file carries the bar on white, as the printed window does.
    picture = PictureWithColorBar(picture, ColorBarOnWhite());
  }
  Files.OutputDataFileName = ProjectFile("ASCII", ExportName() + ".png");
  ReplacePictureFile(Files.OutputDataFileName, picture, "PNG", "error during writing ");
}

// Three of the formats are written at once. KML only opens its group of options, and the writing
// starts with that group's own button. With no item selected nothing happens.
void TVor3DAnalysis::ExportManualClick() {
  switch (ExportItems->ItemIndex()) {
    case 0: ExportToASCIIClick(false); break;
    case 1: ExportToVorlenClick(); break;
    case 2: ExportToGeotiffClick(); break;
    case 3:
      if (Volume3D.Show3DSlices) {
        KMLGroupBox->show();
        // The group sits at the foot of the options panel: scroll to it once
        // the panel has made room for it.
        if (auto* area = findChild<QScrollArea*>("ScrollGroupArea")) {
          QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
          area->ensureWidgetVisible(KMLGroupBox);
        }
      } else {
        ShowErrorAbort("KML-export only possible for Slices");
      }
      break;
    default: break;
  }
}

// Clears the other filter before the one redraw at the end. The setChecked emits no clicked
// signal, so ContrastStretchingClick doesn't run and draw a second time.
void TVor3DAnalysis::HistogramEqualizationClick() {
  if (HistogramEqualization->isChecked()) ContrastStretching->setChecked(false);
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::ContrastStretchingClick() {
  if (ContrastStretching->isChecked()) HistogramEqualization->setChecked(false);
  PlotButtonClick(T3DSender::None);
}

// Copies the state of the whole filter group into Cut3D.CutFilters, where the drawing finds it; no
// single switch is updated by itself.
void TVor3DAnalysis::SharpenEdgesClick() {
  TCut3DFilterSwitches& f = Cut3D.CutFilters;
  f.SharpenEdges = SharpenEdges->isChecked();
  // A group without a selection reports a negative index; it counts as the first entry, "soft"
  // here and the smallest disk for the filter size.
  f.SharpenEdgesStrength = std::max(0, SharpenEdgesStrength->ItemIndex());
  f.MedianFilter = MedianFilter->isChecked();
  f.DilationErosionFilter = DilationErosionFilter->isChecked();
  f.FilterSize = std::max(0, FilterSize->ItemIndex());
  f.SquareAmplitudes = SquareAmplitudes->isChecked();
  f.SquareAmplitudesUseMean = SquareAmplitudesUseMean->isChecked();
  // The windows mode draws the switches with its next replot.
  if (Volume3D.Display3DScroll) PlotButtonClick(T3DSender::None);
}

// In automatic mode the third entry reads PNG instead of GeoTiff. Only the caption changes: case 2
// of ExportManualClick still writes a GeoTIFF, but the export button is disabled as long as the
// caption says PNG.
void TVor3DAnalysis::ExportAutoClick() {
  const bool on = ExportAuto->isChecked();
  ExportItems->SetItemText(2, on ? "PNG" : "GeoTiff");
  ExportItems->SetItemText(3, "KML");
  ExportManual->setEnabled(!on);
}

// For an image overlay the window is first drawn at the scaled size and saved as PNG, then the KML
// file is written with that picture. For single icons the picture stage is skipped. With fromAuto
// set the scale factor is taken as it stands, without asking.
void TVor3DAnalysis::ExportToKMLStartClick(bool fromAuto) {
  if (KMLCreateBox->ItemIndex() == 0) {
    const bool flip = Plot.PlotFlipYAxis, axis = Plot.PlotShowAxis;
    Plot.PlotFlipYAxis = true;
    Plot.PlotShowAxis = false;
    // A reference, so the factor entered here stays in Window3D and is the value offered next
    // time.
    float& factor = Window3D.ClipboardScaleFactor;
    if (factor < 1) factor = 1;
    if (!fromAuto) {
      std::string text = FormatGeneral(factor, 7);
      double value = 0;
      // A cancelled dialog or a text that is no number leaves the factor unchanged. Entries below
      // 1 are raised: 0.5 becomes 1, so the picture is not made smaller than the box.
      if (InputText("clipboard scale factor", "enter clipboard scale factor", text) && TryParseReal(text, value))
        factor = std::max(1.0f, float(value));
    }
    // The picture is drawn at the scaled box size, within the bitmap limit.
    int32_t width = RoundToInt(ScrollBox[1]->width() * double(factor));
    int32_t height = RoundToInt(ScrollBox[1]->height() * double(factor));
    // Runs after the scaling and before the resize, as it may reduce both sides. A box of 800 by
    // 600 at factor 2 asks for 1600 by 1200.
    if (LimitToMaxPixels(width, height))
      ShowInformation("chosen scale factor too big - factor has been automatically decreased");
    ScrollBox[1]->resize(width, height);
    // The automatic switch is off only during the redraw. Setting it from code emits no clicked
    // signal, so ExportAutoClick doesn't run and the captions and the export button keep their
    // state.
    const bool autoWas = ExportAuto->isChecked();
    ExportAuto->setChecked(false);
    Reset1Click(false);
    ExportAuto->setChecked(autoWas);
    const QImage picture = Image[1]->Picture.copy();
    // ExportToASCIIClick picks up this name as the overlay picture, so no other output name may be
    // set between here and that call.
    Files.OutputDataFileName = ProjectFile("ASCII", ExportName() + ".png");
    ReplacePictureFile(Files.OutputDataFileName, picture, "PNG", "error during writing ");
    // Both settings go back before the second redraw, which then shows the window as the user had
    // it.
    Plot.PlotFlipYAxis = flip;
    Plot.PlotShowAxis = axis;
    ExportAuto->setChecked(false);
    Reset1Click();
    ExportAuto->setChecked(autoWas);
  }
  ExportToASCIIClick(true);
  KMLGroupBox->hide();
}

// Writes the individual cut as a 2D profile: checks the three points, derives the profile's line
// from the two at the top, collects the cube columns on the plane, sorts them along the line and
// writes one trace for each. The traces go to a scratch file first, and the header follows only
// after its publication.
void TVor3DAnalysis::ExportToVorlenIndCutClick() {
  const Volume3DState& v = Volume3D;
  HeaderGlobalsKept kept;
  Cut3D.CutInterpolH = Cut3D.CutInterpolV = 1;
  const TIndCutPoints pts = IndCutGroupBox->Points();
  const TIndCutPlane& plane = IndCutGroupBox->Plane();
  const std::string dip = IndCutGroupBox->IndCutDip->text().toStdString();
  const std::string azimuth = IndCutGroupBox->IndCutAzimuth->text().toStdString();
  // Counted in characters: the labels end in a degree sign of two bytes.
  auto middle = [](const std::string& s, size_t from) {
    const size_t n = Utf8Length(s);
    // The length below is unsigned: with from = 4 and five characters, 5 - 4 - 2 would wrap to a
    // huge number. Short labels therefore give an empty part; six characters give a length of 0.
    if (n <= from + 1) return std::string();
    return Utf8Mid(s, from, n - from - 2);
  };
  // Has to come before ExportName, which builds the file name from this label.
  Cut3D.CutLabel = middle(dip, 4) + "_" + middle(azimuth, 7);
  const std::string name = ExportName(76);
  Files.OutputDataFileName = ProjectFile("ROHDATA", name + ".DAT");
  Files.OutputHeaderFileName = ProjectFile("ROHDATA", name + ".PAR");
  // The points are numbered 1 to 3, and depth 1 is the top. Depths 1, 1, 40 give top = 2 and deep
  // = 1 and are accepted; 1, 40, 40 are refused.
  const int deep = (pts.Z[1] > 1) + (pts.Z[2] > 1) + (pts.Z[3] > 1);
  const int top = (pts.Z[1] == 1) + (pts.Z[2] == 1) + (pts.Z[3] == 1);
  if (!(deep == 1 && top == 2)) {
    CurrentPrompter().message(PromptKind::Information,
                              "at present export to Vorlen2D-file only for a vertical cut available (dip: 90\xC2\xB0)",
                              PromptButton::Abort);
    return;
  }
  // Points on one line (or twice the same point) span no plane: nothing
  // lies on the cut, and an empty profile would pass for an export.
  if (!plane.Valid) {
    ShowErrorAbort(kIndCutNoPlaneMessage);
    return;
  }
  ProfileState& p = Profile;
  // Saved after the checks, because the returns above leave these values untouched. From here on
  // the function runs through to its end, where they are put back.
  const std::string savedDirection = p.ProfileDirectionAxis, savedConstant = p.ProfileConstantAxis;
  const double savedStartX = p.StartX, savedStartY = p.StartY;
  p.ProfileDataType = 0;
  // The line runs between the two points at the top.
  int a = 0, b = 0;
  for (int i = 1; i <= 3; ++i)
    if (pts.Z[size_t(i)] == 1) (a == 0 ? a : b) = i;
  // Grid positions count from 1, so the first lies on the origin: position 11 with an increment of
  // 0.5 and an origin of 100 gives 10 * 0.5 + 100 = 105.
  p.StartX = (pts.X[size_t(a)] - 1) * double(v.CubeXIncrement) + v.RasterXOrigin;
  p.EndX = (pts.X[size_t(b)] - 1) * double(v.CubeXIncrement) + v.RasterXOrigin;
  p.StartY = (pts.Y[size_t(a)] - 1) * double(v.CubeYIncrement) + v.RasterYOrigin;
  p.EndY = (pts.Y[size_t(b)] - 1) * double(v.CubeYIncrement) + v.RasterYOrigin;
  // The profile is named after the axis on which the line covers more ground: 3 in X and 4 in Y
  // make it a Y profile. Equal extents count as X.
  const bool alongY = std::abs(p.EndY - p.StartY) > std::abs(p.EndX - p.StartX);
  // Has to be decided here, from the chosen points, as the start and end are replaced further down
  // by those of the traces.
  const bool reversed = alongY ? p.EndY < p.StartY : p.EndX < p.StartX;
  p.ProfileDirectionAxis = alongY ? "Y" : "X";
  p.ProfileConstantAxis = alongY ? "X" : "Y";
  p.ProfileStart = alongY ? p.StartY : p.StartX;
  p.ProfileEnd = alongY ? p.EndY : p.EndX;
  p.StartZ = p.EndZ = 0;
  // The sample count is held in 16 bits; without the limit a deeper cube would wrap round to a
  // small number. 70000 levels are cut to 65000.
  p.NumberOfSamples = uint16_t(std::min(v.CubeNZ, 65000));
  p.StartTime = Cut3D.CutVStart;
  SetCutHeaderComments(MemoFirstLine());
  // The columns on the plane, ordered by their projection on the line from
  // the first to the second point, so that the profile starts at the first.
  struct Column {
    int32_t i, j;
    double x, y, along;
  };
  std::vector<Column> columns;
  // Kept apart from the profile's start and end, which are overwritten after the sorting. The
  // projection is not divided by the line's length, which doesn't affect the order: on a line of
  // (3, 4), offsets of (3, 4) and (6, 8) give 25 and 50. Columns ahead of the first point come out
  // negative.
  const double lx = p.EndX - p.StartX, ly = p.EndY - p.StartY;
  for (int32_t i = 1; i <= v.CubeNX; ++i)
    for (int32_t j = 1; j <= v.CubeNY; ++j) {
      // Tested at the top level only; a column that passes is written with all its samples.
      if (!OnIndividualCut(plane, i, j, 1)) continue;
      const double x = (i - 1) * double(v.CubeXIncrement) + v.RasterXOrigin;
      const double y = (j - 1) * double(v.CubeYIncrement) + v.RasterYOrigin;
      columns.push_back({i, j, x, y, (x - p.StartX) * lx + (y - p.StartY) * ly});
    }
  // Columns with the same projection keep the order of the scan, X outside and Y inside, so the
  // same cut gives the same file each time.
  std::stable_sort(columns.begin(), columns.end(), [](const Column& l, const Column& r) { return l.along < r.along; });
  // The plane runs on beyond the two points: the header's line and
  // increment are those of the traces written, from the first to the last.
  if (!columns.empty()) {
    p.StartX = columns.front().x;
    p.StartY = columns.front().y;
    p.EndX = columns.back().x;
    p.EndY = columns.back().y;
    p.ProfileStart = alongY ? p.StartY : p.StartX;
    p.ProfileEnd = alongY ? p.EndY : p.EndX;
  }
  // Counts the columns found, not the distance between the points, and so agrees with the traces
  // written below.
  p.NumberOfTraces = int32_t(columns.size());
  // The mean spacing from first to last trace: 5 columns over a length of 10 give 10 / 4 = 2.5.
  // Fewer than two columns have no spacing, and the fixed value avoids a division by zero.
  p.TraceIncrement = columns.size() < 2
                         ? 1.0f
                         : float(std::hypot(p.EndX - p.StartX, p.EndY - p.StartY) / double(columns.size() - 1));
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  ScratchRecordFile F;
  // A failure is only noted, not returned on: the loop and the publication are skipped, but the
  // restoring at the end has to run.
  bool failed = !F.Create(Files.OutputDataFileName, recordSize);
  if (failed) ShowErrorAbort("error during opening outputfile " + ShownName(Files.OutputDataFileName));
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  int32_t written = 0;
  for (const Column& col : columns) {
    if (failed) break;
    // The header is a shared global; clearing it for each trace keeps values of the previous trace
    // or of the loaded profile out of the record.
    h = TTraceRecordWithSamples{};
    h.TraceNumber = h.EnsembleNumber = ++written;
    h.SampleCount = p.NumberOfSamples;
    h.ShotX = h.ReceiverX = col.x;
    h.ShotY = h.ReceiverY = col.y;
    const int16_t* samples = v.Cube3DData.Column(col.i, col.j);
    // Both sides count samples from 1. The sample count never exceeds CubeNZ, so the loop stays
    // within the column.
    for (int32_t k = 1; k <= p.NumberOfSamples; ++k) TraceData[size_t(k)] = samples[k];
    WriteTraceRecord(F, TraceData, h, p.NumberOfSamples, Files.OutputDataFileName, recordSize, failed);
  }
  // Written from the first point, the traces run against the cube's order:
  // the history says so, as after a flip. The current profile's history is
  // not the cut's, and the next export starts from it again.
  const TProcessingFlow savedFlow = p.HeaderProcessingFlow;
  const int32_t savedFlowCount = p.FlowStepCount;
  if (reversed) Append3DHistoryStep("XFlipProfile");
  // The header goes beside the traces only once they are all in place.
  ProfilePublication publication(Files.OutputDataFileName);
  // The order of the conditions matters: after a write error nothing is published, and without
  // publication no header is written.
  if (!failed && F.Publish()) publication.WriteHeader(PublishedCheck());
  // Undoes the added history step and the changed line data on the failed path as well, so the
  // next export starts from the current profile's own values.
  p.HeaderProcessingFlow = savedFlow;
  p.FlowStepCount = savedFlowCount;
  p.ProfileDirectionAxis = savedDirection;
  p.ProfileConstantAxis = savedConstant;
  p.StartX = savedStartX;
  p.StartY = savedStartY;
}
