// The general dialogs of the 3D window (project directory, fonts, file
// header), the reload with the load options, the View menu's overlays, the
// manual zoom, the magnifying glasses and the keys.
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "core/HelpTopics.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ScreenGeometry.h"
#include "display/ColorValue.h"
#include "display/ImageControl.h"
#include "display/PlotOptionsDialog.h"
#include "display/ProgramFontChoice.h"
#include "display/ZoomWindow.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/LayerModel.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/window/MouseMapping.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// Turns menu items, buttons, mouse and keys of the 3D window into changes of the shared state
// records, then asks the window to redraw from them, so the state has to be set before the plot
// call. Apply3DProcessingClick translates the load options into LoadCube calls for the primary
// cube, the second cube or a merge of both. A manual zoom takes three steps: ManualZoom1Click arms
// it, ImageMouseDown records the start, and ImageMouseUp passes the end to ApplyZoomRectangle. The
// two magnifying glasses share one zoom window, which ShowGlassPicture fills.
std::string FolderOf(const std::string& path) {
  // Either separator counts, whichever comes last: "C:\data\a.pck" gives "C:\data". A bare name
  // gives an empty folder, not the name itself.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Lets the glass buttons of the window up when the zoom window closes.
class GlassHost : public ZoomWindowHost {
 public:
  explicit GlassHost(TVor3DAnalysis& w) : w_(w) {}
  int ImageTop() const override { return w_.ScrollBox[1]->mapToGlobal(QPoint(0, 0)).y(); }
  int ImageHeight() const override { return w_.ScrollBox[1]->height(); }
  int WindowTop() const override { return w_.y(); }
  // Each glass has a button and a menu item that are kept in step by hand, so all four go up
  // together with the shared flag.
  void ReleaseGlassButton() override {
    w_.StatGlassButton->setChecked(false);
    w_.StatGlassWinButton->setChecked(false);
    w_.MagnifyingGlass1->setChecked(false);
    w_.WindowMagnifyingGlass1->setChecked(false);
    Analysis.MagnifyingGlassOn = false;
  }

 private:
  TVor3DAnalysis& w_;
};

}  // namespace

// --- general dialogs ----------------------------------------------------------

void TVor3DAnalysis::ProjectDir1Click() { CurrentInterpretation3DServices().ShowProjectDirectory(); }

// which is 0 for the text font and 1 for the number font; other values mean the symbol font. The
// font is held by reference, so an accepted choice goes straight into ProgramFonts, while a cancel
// leaves it alone.
void TVor3DAnalysis::FontItemClick(int which) {
  OwnValuesScope own(*this);
  TProgramFont& font = which == 0 ? ProgramFonts.TextFont : which == 1 ? ProgramFonts.NumberFont : ProgramFonts.SymbolFont;
  QFont chosen = font.Font;
  QColor color = ColorValueToQColor(font.Color);
  if (CurrentInterpretation3DServices().ChooseFont(chosen, color)) TakeChosenProgramFont(font, chosen, color);
  // The symbol font has no part in the axis labels, so the bands need no new measure.
  if (which == 2) return;
  // The axis bands follow the text and number fonts even after a cancel.
  int32_t left = 0, bottom = 0;
  AxisLabelSpaceOfProgramFonts(left, bottom);
  Plot.AxisWidth = left;
  Plot.AxisHeight = bottom;
}

void TVor3DAnalysis::FileHeader1Click() {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  Files.AuxDataFileName = v.Cube3DFileNames[1];
  if (Files.AuxDataFileName.empty()) {
    ShowErrorAbort("no 3D file loaded");
    return;
  }
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(Files.AuxDataFileName);
  ReadParameterFile(1, 0, 0);
  // Cleared before the editor opens, so that a save from an earlier call does not count as one
  // from this call. Either a true result or this flag is enough to go on.
  HeaderWindows.FileHeaderSaved = false;
  if (!CurrentInterpretation3DServices().EditFileHeader(Files.AuxDataFileName) && !HeaderWindows.FileHeaderSaved)
    return;
  // The cube takes the header the save wrote, not what the program-wide one
  // holds by now.
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(Files.AuxDataFileName);
  ReadParameterFile(1, 0, 0);
  // A header that could not be read must not reach the cube geometry, so the cut display stays as
  // it was.
  if (Flags.ParameterFileReadError) return;
  SetCubeGeometryFromHeader();
  SetupCutDisplay(T3DSender::None, true, 1, true, true);
  if (!v.Display3DScroll) return;
  Replot3DWindow(0, true, 1, PrimaryCubeForShownCut(), 1);
  if (Second3DFile->isChecked()) Replot3DWindow(0, true, 2, v.Cube3DData2, 2);
}

// --- reload with the load options --------------------------------------------

// The second file merged into the primary cube; with envelope slices its
// envelope also goes into the second cube.
void TVor3DAnalysis::MergeSecondFile() {
  // LoadCube is given only a file number and a target cube, so the overlay flag and the option
  // code must be in Volume3D before each call. The method leaves its own code in
  // Processing3DOptions[1]; both places that call it put the merge code 3 back afterwards.
  Volume3DState& v = Volume3D;
  v.OverlaySecond3DFile = true;
  overlaid3Dfile1->setChecked(true);
  v.Overlaid3DFileChecked = true;
  if (v.UseEnvelopeSlices) {
    ShowTimeSliceInAddition->setChecked(false);
    // The second file is read twice: with code 0 into the primary cube, then with code 2 into the
    // second cube, which holds the envelopes.
    v.Processing3DOptions[1] = 0;
    LoadCube(2, v.Cube3DData);
    v.Processing3DOptions[1] = 2;
    LoadCube(2, v.Cube3DData2);
    v.UseEnvelopeSlices = true;
    ShowTimeSliceInAddition->setChecked(false);
  } else {
    // Without envelope slices the second file has to be treated like the primary one it is merged
    // with: a primary code of 1 gives the second file 1 too, in place of the merge code.
    v.Processing3DOptions[1] = v.Processing3DOptions[0];
    LoadCube(2, v.Cube3DData);
  }
  // The second file now lives inside the primary cube, so it has no window of its own any more.
  Second3DFile->setChecked(false);
  v.Second3DFileChecked = false;
  ScrollBox[2]->hide();
}

// The envelope of the primary file into the second cube. The second file's
// name is kept, so that a merge after it still finds the second file.
void TVor3DAnalysis::LoadPrimaryAsEnvelope() {
  Volume3DState& v = Volume3D;
  const std::string secondName = v.Cube3DFileNames[2];
  const int32_t secondKind = v.Cube3DFileKinds[2];
  // LoadCube(2, ...) reads whatever slot 2 names, so the primary file is put there for the one
  // call. With files a and b the slots read a, a during the load and a, b after it.
  v.Cube3DFileNames[2] = v.Cube3DFileNames[1];
  v.Cube3DFileKinds[2] = v.Cube3DFileKinds[1];
  LoadCube(2, v.Cube3DData2);
  // With no second file there is nothing to put back, and slot 2 goes on naming the primary file.
  if (!secondName.empty()) {
    v.Cube3DFileNames[2] = secondName;
    v.Cube3DFileKinds[2] = secondKind;
  }
}

// Reloads the cubes after the options dialog. Code 3 in option 0 asks for envelope slices, and
// code 3 in option 1 asks for the second file to be merged into the primary cube. Both are kept as
// flags between calls, so they are turned back into codes before the dialog opens and into flags
// again afterwards.
void TVor3DAnalysis::Apply3DProcessingClick(T3DSender Sender) {
  Volume3DState& v = Volume3D;
  if (v.Cube3DFileNames[1].empty()) {
    ShowErrorAbort("no primary 3D-file loaded");
    return;
  }
  ShowTimeSliceInAddition->setChecked(false);
  // An earlier run reset this code to 0 and kept only the flag; without this line the dialog would
  // start with the envelope choice lost.
  if (v.UseEnvelopeSlices) v.Processing3DOptions[0] = 3;
  // A merge unticks the second file, so it is ticked again here to take part in the reload.
  if (v.OverlaySecond3DFile) {
    v.Processing3DOptions[1] = 3;
    Second3DFile->setChecked(true);
    v.Second3DFileChecked = true;
  }
  RunLoadOptionsDialog(true, Second3DFile->isChecked() || v.OverlaySecond3DFile);
  // Cleared only after the dialog has been told of it; the branches below raise it again if the
  // merge is still wanted.
  v.OverlaySecond3DFile = false;
  // Leaving the overlay needs a fresh primary cube even if the dialog changed nothing, because the
  // merged samples sit in that cube.
  if (Sender == T3DSender::overlaid3Dfile1) v.Processing3DOptionsChanged = true;

  if (v.Processing3DOptionsChanged || Second3DFile->isChecked()) {
    LoadCube(1, v.Cube3DData);
    // The envelopes take the second cube, so a ticked second file can only be merged. Its tick is
    // exchanged for the overlay flag, and the merge itself runs in the else branch further down,
    // after the primary file and its envelope are loaded.
    if (v.Processing3DOptions[0] == 3) {
      ShowTimeSliceInAddition->setChecked(false);
      v.Processing3DOptions[0] = 0;
      v.Processing3DOptions[1] = 2;
      v.UseEnvelopeSlices = true;
      // Needs code 2 in option 1, set just above; the merge code 3 follows only after this load.
      LoadPrimaryAsEnvelope();
      v.Processing3DOptions[1] = 3;
      if (Second3DFile->isChecked()) {
        v.OverlaySecond3DFile = true;
        overlaid3Dfile1->setChecked(true);
        v.Overlaid3DFileChecked = true;
      }
      Second3DFile->setChecked(false);
      v.Second3DFileChecked = false;
      ScrollBox[2]->hide();
      Reset1Click();
    } else {
      v.UseEnvelopeSlices = false;
    }
  }

  if (Second3DFile->isChecked()) {
    // Code 3 merges the second file into the primary cube loaded above; any other code gives it
    // the second cube to itself.
    if (v.Processing3DOptions[1] == 3) {
      Second3DFile->setChecked(false);
      v.Second3DFileChecked = false;
      MergeSecondFile();
      v.Processing3DOptions[1] = 3;
    } else {
      LoadCube(2, v.Cube3DData2);
    }
  } else if (v.OverlaySecond3DFile) {
    if (v.Processing3DOptions[1] == 3) {
      Second3DFile->setChecked(false);
      v.Second3DFileChecked = false;
      MergeSecondFile();
      Reset1Click();
      v.Processing3DOptions[1] = 3;
    } else {
      v.OverlaySecond3DFile = false;
      Second3DFile->setChecked(true);
      v.Second3DFileChecked = true;
      ShowTimeSliceInAddition->setChecked(false);
      v.UseEnvelopeSlices = false;
      LoadCube(2, v.Cube3DData2);
      LoadCube(1, v.Cube3DData);
      if (v.Processing3DOptions[0] == 3) {
        v.Processing3DOptions[0] = 0;
        ShowTimeSliceInAddition->setChecked(false);
        LoadDataClick(T3DSender::ShowTimeSliceInAddition);
        v.UseEnvelopeSlices = true;
        Second3DFile->setChecked(false);
        v.Second3DFileChecked = false;
        ScrollBox[2]->hide();
        Reset1Click();
      } else {
        v.UseEnvelopeSlices = false;
      }
    }
  }
  Reset1Click();
}

void TVor3DAnalysis::overlaid3Dfile1Click() {
  // The item's own toggle has already run: only a checked item does anything.
  if (overlaid3Dfile1->isChecked()) {
    overlaid3Dfile1->setChecked(false);
    return;
  }
  Volume3DState& v = Volume3D;
  v.Overlaid3DFileChecked = false;
  Second3DFile->setChecked(false);
  v.Second3DFileChecked = false;
  ShowTimeSliceInAddition->setChecked(false);
  // Must be down before the reload, or Apply3DProcessingClick would tick the second file and
  // choose the merge again.
  v.OverlaySecond3DFile = false;
  ScrollBox[2]->hide();
  ArrangeImageBoxes();
  Apply3DProcessingClick(T3DSender::overlaid3Dfile1);
}

// --- overlays -----------------------------------------------------------------

void TVor3DAnalysis::Coredata1Click() {
  if (Coredata1->isChecked()) {
    FileDialogRequest request;
    request.Title = "core file";
    request.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
    request.Filter = "core-files(*.cor)|*.cor";
    request.DefaultExt = "COR";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    if (!chosen.Accepted || chosen.Files.empty()) {
      Coredata1->setChecked(false);
    } else if (CurrentInterpretation3DServices().LoadCoreData(chosen.Files.front(), Volume3D.Cube3DFileNames[1])) {
      // The name is stored only after the core data has loaded, so a failed load or a cancel keeps
      // the previous name and just unticks the item.
      Cores.CoreFileName = chosen.Files.front();
    } else {
      Coredata1->setChecked(false);
    }
  }
  CoreAdaptations->setVisible(Coredata1->isChecked());
  // The group is taller than the buttons of its row: the rows and the images make room for it.
  Window3D.LastImageArea3DHeight = -1;
  FormResize(T3DSender::None);
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::Picks1Click() {
  Interpretation3DState& w = Window3D;
  // Pick files are offered here only while no cube is loaded; otherwise the tick is taken back and
  // the list stays untouched.
  if (Volume3D.Data3DLoaded) {
    Picks1->setChecked(false);
    return;
  }
  // The old list goes in both directions, on ticking and on unticking, so a cancelled dialog
  // leaves no picks behind.
  w.PickFileCount3D = 0;
  w.PickFileNames3D.clear();
  if (Picks1->isChecked()) {
    FileDialogRequest request;
    request.Title = "multi file choice";
    request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
    request.Filter = "pick data (*.PCK,*.TRV)|*.PCK;*.TRV";
    const FileDialogResult chosen = ChooseFilesToOpen(request);
    if (chosen.Accepted && !chosen.Files.empty()) {
      w.PickFileNames3D = chosen.Files;
      w.PickFileCount3D = int32_t(chosen.Files.size());
      // The folder of the first file stands for the whole choice.
      w.PickFileDir3D = FolderOf(chosen.Files.front());
    } else {
      // Nothing chosen, nothing shown: the item stays as it was.
      Picks1->setChecked(false);
    }
  }
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::symbols1Click() {
  if (symbols1->isChecked()) {
    FileDialogRequest request;
    request.Title = "symbol file";
    request.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
    request.Filter = "symbols(*.sym)|*.sym|all data|*.*";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    if (chosen.Accepted && !chosen.Files.empty()) {
      // Only the name is kept here; nothing in this handler opens the symbol file.
      Window3D.SymbolFileName = chosen.Files.front();
    } else {
      symbols1->setChecked(false);
    }
  }
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::modelsurfaces1Click() { modelcontoursprimaryfile1Click(); }

// --- manual zoom and the magnifying glasses ----------------------------------

void TVor3DAnalysis::ManualZoom1Click() {
  if (Plot.FixedPixelsPerTrace) return;
  Window3D.ManualZoom3DActive = true;
  Analysis.SavedPlotXScale = Plot.PlotXScale;
  Analysis.SavedPlotYScale = Plot.PlotYScale;
  SpeedButton11->setChecked(true);
}


// Creates the zoom window on first use and reuses it later, blanking it each time so that no old
// picture remains. A width or height of 0 keeps the present size.
void TVor3DAnalysis::OpenZoomWindow(int width, int height) {
  if (!glassHost_) glassHost_ = std::make_shared<GlassHost>(*this);
  if (!DataZoomForm) {
    DataZoomForm = new TDataZoomForm(this);
    // As a child of this window the form is deleted with it; the flag makes it a separate window
    // instead of a widget inside its parent.
    DataZoomForm->setWindowFlag(Qt::Window);
    DataZoomForm->ComboBox1Change();
  }
  // The form gets a bare pointer, so glassHost_ has to keep the host alive for as long as the form
  // may use it.
  DataZoomForm->SetInterpretation3DHost(glassHost_.get());
  if (width > 0 && height > 0) DataZoomForm->Image1->resize(width, height);
  DataZoomForm->show();
  TImageControl* zoom = DataZoomForm->Image1;
  // A QImage without width or height is null and could not be filled, hence at least one pixel
  // each way.
  QImage blank(std::max(zoom->width(), 1), std::max(zoom->height(), 1), QImage::Format_RGB32);
  blank.fill(Qt::white);
  zoom->SetPicture(blank);
}

void TVor3DAnalysis::StatGlassButtonClick(bool fromMenu) {
  // A click on the button has already toggled it, but one on the menu item has not, so the button
  // is toggled here and stays the one that decides.
  if (fromMenu) StatGlassButton->setChecked(!StatGlassButton->isChecked());
  MagnifyingGlass1->setChecked(StatGlassButton->isChecked());
  Analysis.MagnifyingGlassOn = StatGlassButton->isChecked();
  if (!Analysis.MagnifyingGlassOn) {
    if (DataZoomForm) DataZoomForm->close();
    return;
  }
  OpenZoomWindow(0, 0);
}

void TVor3DAnalysis::StatGlassWinButtonClick(bool fromMenu) {
  if (fromMenu) StatGlassWinButton->setChecked(!StatGlassWinButton->isChecked());
  WindowMagnifyingGlass1->setChecked(StatGlassWinButton->isChecked());
  Analysis.MagnifyingGlassOn = StatGlassButton->isChecked();
  if (!StatGlassWinButton->isChecked()) {
    // The other glass may still be using the same form, which then has to stay open.
    if (DataZoomForm && !StatGlassButton->isChecked()) DataZoomForm->close();
    return;
  }
  const float factor = WindowSettings.ZoomFactor > 0 ? WindowSettings.ZoomFactor : 1.0f;
  // The form is sized to hold one whole cut window at the zoom factor: 400 by 300 pixels at factor
  // 0.5 need 800 by 600. A factor of 0 or less counts as 1, which also avoids a division by zero.
  OpenZoomWindow(RoundToInt(Window3D.WindowPixelWidth / double(factor)),
                 RoundToInt(Window3D.WindowPixelHeight / double(factor)));
  // Keeps the factor as set, not the replacement of 1. ShowGlassPicture compares against the
  // setting, and a stored 1 for a setting of 0 would reopen the form on each call.
  glassWinFactor_ = WindowSettings.ZoomFactor;
}

// Draws the enlarged part for the mouse point and an "x" on it. StatGlassButton follows the mouse
// with a cutout; otherwise the whole cut window under the mouse is shown and the mark moves.
// StatGlassButton wins if both are down.
void TVor3DAnalysis::ShowGlassPicture(int image, int x, int y) {
  OwnValuesScope own(*this);
  if (!DataZoomForm || !DataZoomForm->isVisible()) return;
  TImageControl* zoom = DataZoomForm->Image1;
  const int zw = zoom->width(), zh = zoom->height();
  if (zw < 1 || zh < 1) return;
  const QImage& source = Image[image == 2 ? 2 : 1]->Picture;
  const QImage& primary = Image[1]->Picture;
  QImage picture(zw, zh, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  int markX = zw / 2, markY = zh / 2;
  if (StatGlassButton->isChecked()) {
    // The factor is source pixels per glass pixel: a glass 200 wide at 0.5 shows 100 source
    // pixels.
    const int w = RoundToInt(zw * double(WindowSettings.ZoomFactor));
    const int h = RoundToInt(zh * double(WindowSettings.ZoomFactor));
    int left = x - w / 2, top = y - h / 2;
    // The cutout is pushed back inside the picture: at x = 980 in a width of 1000, a cutout of 100
    // starts at 900 instead of 930. The check against 0 comes last, so a cutout wider than the
    // picture starts at its left edge.
    if (left + w > primary.width()) left = primary.width() - w;
    if (left < 0) left = 0;
    if (top + h > primary.height()) top = primary.height() - h;
    if (top < 0) top = 0;
    if (!source.isNull() && w > 0 && h > 0) painter.drawImage(picture.rect(), source, QRect(left, top, w, h));
  } else {
    TMousePoint point;
    point.X = x;
    point.Y = y;
    point.Window = image;
    TMouseMappingControls controls;
    MouseToDataPoint(point, controls);
    // HitWindow is used as an index below. Outside the cuts the glass keeps its last picture.
    if (point.HitWindow < 1 || point.HitWindow > kMaxCutWindows) return;
    if (WindowSettings.ZoomFactor != glassWinFactor_) StatGlassWinButtonClick(false);
    const TWindowRect& r = Window3D.WindowPlotRects[size_t(point.HitWindow)];
    // A cut window can reach past the drawn picture: one from 400 to 801 in a source 700 wide
    // gives 300 pixels, not 400.
    const int w = std::min(r.Right - r.Left - 1, source.width() - r.Left);
    const int h = std::min(r.Bottom - r.Top - 1, source.height() - r.Top);
    if (!source.isNull() && w > 0 && h > 0) painter.drawImage(picture.rect(), source, QRect(r.Left, r.Top, w, h));
    if (WindowSettings.ZoomFactor > 0) {
      // The mark is scaled like the picture: 100 pixels into the window at factor 0.5 is 200 in
      // the glass.
      markX = RoundToInt((x - r.Left) / double(WindowSettings.ZoomFactor));
      markY = RoundToInt((y - r.Top) / double(WindowSettings.ZoomFactor));
    }
  }
  painter.setPen(Qt::black);
  const QFontMetrics fm(painter.font());
  // drawText places the left end of the baseline, so half the width and half the ascent centre the
  // letter on the point.
  painter.drawText(markX - fm.horizontalAdvance("x") / 2, markY + fm.ascent() / 2, "x");
  // The painter has to let go of the image before it is handed on.
  painter.end();
  zoom->SetPicture(picture);
}

// One press serves one purpose, in this order: an armed zoom, a pick, a step of the cross cut,
// then following the mouse in the xyz cuts. An armed zoom therefore sets no pick. The choice of a
// core under the mouse comes on top of any of them.
void TVor3DAnalysis::ImageMouseDown(int image, int x, int y) {
  Interpretation3DState& w = Window3D;
  const Cut3DState& c = Cut3D;
  Volume3DState& v = Volume3D;
  SetXYZDirectionOfImage(image);
  FocusXYZTrackBarOfImage(image);
  const bool continuous = SpeedPick->isChecked() && ContinuousPick->isChecked();
  TMousePoint point = MapMousePoint(image, x, y, continuous);
  const bool left = Image[size_t(image)]->PressedButton == Qt::LeftButton;
  if (w.ManualZoom3DActive) {
    zoomStartPixelX_ = zoomEndPixelX_ = x;
    zoomStartPixelY_ = zoomEndPixelY_ = y;
    zoomBandShown_ = false;
    w.CrossCutMouseX = x;
    w.CrossCutMouseY = y;
    if (!v.Display3DWindows) {
      // Pixel to data value: with x = 150, a margin of 50, 2 units per pixel and a start of 1000
      // this gives 1200.
      zoomStartX_ = (x - Cut3D.PlotMarginLeft) * double(c.WindowXPerPixel[1]) + c.WindowXStart[1];
      zoomStartY_ = (y - Cut3D.PlotMarginTop) * double(c.WindowYPerPixel[1]) + c.WindowYStart[1];
      zoomRectActive_ = true;
    } else if (point.HitWindow >= 1) {
      zoomStartX_ = point.Horizontal;
      zoomStartY_ = point.Vertical;
      zoomRectActive_ = true;
      zoomWindow_ = point.HitWindow;
      const size_t k = size_t(point.HitWindow);
      if (!v.Data3DLoaded && c.WindowXEnd[k] > c.WindowXStart[k] && c.WindowYEnd[k] > c.WindowYStart[k]) {
        // Kept as fractions so that the same part can be cut from every window: a press at 150 in
        // a range of 100 to 300 gives 0.25. The range check above keeps the division away from
        // zero.
        w.ZoomXStartFraction = (point.Horizontal - c.WindowXStart[k]) / (c.WindowXEnd[k] - c.WindowXStart[k]);
        w.ZoomYStartFraction = (point.Vertical - c.WindowYStart[k]) / (c.WindowYEnd[k] - c.WindowYStart[k]);
        w.ZoomXEndFraction = w.ZoomYEndFraction = 0;
      }
    }
  } else if (SpeedPick->isChecked() && v.Data3DLoaded && !(left && (v.XYZCutsMode || v.Display3DCube)) &&
             !(v.Display3DScroll && !v.Display3DWindows && !v.XYZCutsMode && image != 1)) {
    // A click outside every cut reads no point and sets no pick; one snapped
    // onto a window's edge picks there.
    if (point.OnCut) PickWithMouse(image, point.X, point.Y, point.Amplitude, w.MouseCutColumn, false);
  } else if (CrossCutShown()) {
    CrossCutTrackStep(Image[size_t(image)]->PressedButton);
  } else if (v.XYZCutsMode && point.Mapped) {
    FollowMouseInXYZCuts(image, point);
  }
  // During continuous picking the button does not count as held down.
  if (!continuous) Analysis.MouseButtonDown = true;
  if (Coredata1->isChecked()) SelectCoreUnderMouse(x, y);
}

void TVor3DAnalysis::ImageMouseUp(int image, int x, int y) {
  SetXYZDirectionOfImage(image);
  // Comes before the zoom test, so that a release without a zoom clears it too.
  Analysis.MouseButtonDown = false;
  if (!Window3D.ManualZoom3DActive || !zoomRectActive_) return;
  ApplyZoomRectangle(image, x, y);
}

// In scroll mode the zoom changes the plot scales and moves the scroll bars; in windows mode it
// narrows the data ranges and sets the scales back to 1.
void TVor3DAnalysis::ApplyZoomRectangle(int image, int x, int y) {
  OwnValuesScope own(*this);
  Interpretation3DState& w = Window3D;
  Cut3DState& c = Cut3D;
  Volume3DState& v = Volume3D;
  // The zoom is ended before anything is computed, so each early return below leaves it disarmed.
  zoomRectActive_ = false;
  w.ManualZoom3DActive = false;
  if (zoomBandShown_) DrawZoomBand(zoomStartPixelX_, zoomStartPixelY_, zoomEndPixelX_, zoomEndPixelY_);
  zoomBandShown_ = false;
  w.CrossCutMouseX = w.CrossCutMouseY = 0;
  SpeedButton11->setChecked(false);
  if (!v.Display3DWindows) {
    const QImage& picture = Image[1]->Picture;
    const TScrollZoom zoom =
        ScrollZoomFromRectangle(zoomStartPixelX_, zoomStartPixelY_, x, y, picture.width(), picture.height());
    if (!zoom.Apply) return;
    if (zoom.Enlarged) ShowInformation("choosen zoom range too small - range has been automatically enlarged");
    Plot.PlotXScale = zoom.XScale;
    Plot.PlotYScale = zoom.YScale;
    ReplotScrollWindows();
    // Computed after the replot, from the range and pixel size then in force. A start of 1200 with
    // a range start of 1000, 0.5 units per pixel and a margin of 50 puts the bar at 450.
    const int h = Cut3D.PlotMarginLeft + RoundToInt((zoom.XStart - c.WindowXStart[1]) / c.WindowXPerPixel[1]);
    const int vpos = Cut3D.PlotMarginTop + RoundToInt((zoom.YStart - c.WindowYStart[1]) / c.WindowYPerPixel[1]);
    for (int box = 1; box <= (Second3DFile->isChecked() ? 2 : 1); ++box) {
      ScrollBox[size_t(box)]->horizontalScrollBar()->setValue(h);
      ScrollBox[size_t(box)]->verticalScrollBar()->setValue(vpos);
    }
    return;
  }
  TMousePoint point;
  point.X = x;
  point.Y = y;
  point.Window = image;
  MouseToDataPoint(point, TMouseMappingControls{});
  if (!v.Data3DLoaded) {
    // zoomWindow_ is clamped because it serves as an index.
    const size_t z = size_t(std::clamp(zoomWindow_, 1, kMaxCutWindows));
    double endX = point.Horizontal, endY = point.Vertical;
    // A release in another window or outside the cuts takes the end of the window where the drag
    // began, so the end fraction becomes 1.
    if (point.HitWindow != zoomWindow_) {
      endX = c.WindowXEnd[z];
      endY = c.WindowYEnd[z];
    }
    if (c.WindowXEnd[z] > c.WindowXStart[z] && c.WindowYEnd[z] > c.WindowYStart[z]) {
      w.ZoomXEndFraction = (endX - c.WindowXStart[z]) / (c.WindowXEnd[z] - c.WindowXStart[z]);
      w.ZoomYEndFraction = (endY - c.WindowYStart[z]) / (c.WindowYEnd[z] - c.WindowYStart[z]);
      for (size_t i = 1; i <= size_t(kMaxCutWindows); ++i) {
        const float dx = float(c.WindowXEnd[i] - c.WindowXStart[i]), dy = float(c.WindowYEnd[i] - c.WindowYStart[i]);
        if (!(dx > 0 && dy > 0)) continue;
        // The end has to be set first, as it needs the old start. With range 100 to 300 and
        // fractions 0.25 and 0.75, the end becomes 250 and then the start 150; the other order
        // would give 300 for the end.
        c.WindowXEnd[i] = c.WindowXStart[i] + dx * w.ZoomXEndFraction;
        c.WindowXStart[i] = c.WindowXStart[i] + dx * w.ZoomXStartFraction;
        c.WindowYEnd[i] = c.WindowYStart[i] + dy * w.ZoomYEndFraction;
        c.WindowYStart[i] = c.WindowYStart[i] + dy * w.ZoomYStartFraction;
      }
    }
  } else {
    // With a loaded cube only range entry 1 is narrowed; a release outside the cuts keeps the old
    // end.
    c.WindowXStart[1] = zoomStartX_;
    c.WindowYStart[1] = zoomStartY_;
    if (point.HitWindow >= 1) {
      c.WindowXEnd[1] = point.Horizontal;
      c.WindowYEnd[1] = point.Vertical;
    }
  }
  ShowSettingsInControls();
  // The ranges now carry the zoom, and a scale left over from before would enlarge the cut once
  // more.
  Plot.PlotXScale = Plot.PlotYScale = 1;
  SetupCutDisplay(T3DSender::None, false, 1, false, false);
  PlotButtonClick(T3DSender::ManualZoom);
}

// --- keys -----------------------------------------------------------------------

void TVor3DAnalysis::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F1:
      ShowHelpTopic(HelpContext);
      return;
    case Qt::Key_F2:
      Options1Click();
      return;
    case Qt::Key_F4:
    case Qt::Key_F5: {
      int32_t code = 0;
      // Text that is not a number counts as 0, so F4 then gives 1 and F5 gives -1.
      if (!TryParseInt(PickCodeEdit->text().toStdString(), code)) code = 0;
      code += e->key() == Qt::Key_F4 ? 1 : -1;
      PickCodeEdit->setText(QString::number(code));
      Picks.CurrentPickCode = code;
      return;
    }
    case Qt::Key_F6:
      // setChecked emits no clicked signal, so the handler is called directly.
      SpeedButton5->setChecked(true);
      ScrollButtonClick();
      return;
    default:
      break;
  }
  // "<" and ">" change the adaptation velocity and are not typed anywhere.
  const QString text = e->text();
  if (text == "<" || (text == ">" && CoreAdaptations->isVisible())) {
    float& velocity = Adaptation.AdaptationVelocity;
    // Each key changes the value by 2 percent of itself, so the two do not cancel exactly: 2000
    // goes down to 1960 and back up to 1999.2.
    velocity = text == "<" ? velocity - 0.02f * velocity : velocity + 0.02f * velocity;
    HypEdit1->setText(QString::fromStdString(FormatGeneral(velocity, 7)));
    PlotButtonClick(T3DSender::None);
    return;
  }
  // Swallowed even while the adaptation group is hidden, so it does not reach the base class.
  if (text == ">") return;
  QMainWindow::keyPressEvent(e);
}

void TVor3DAnalysis::Options1Click() {
  // Raised only while the options dialog is being opened from here, and taken down again right
  // after.
  Plot.PlotOptionsFrom3D = true;
  if (Volume3D.XYZCutsMode) {
    ShowInformation(
        "plotoptions menu only available with deactivated xyz-cuts option - option will be automatically "
        "deactivated");
    // The saved depth axis option goes back before the direction is set, so that DirectionClick
    // and the dialog already find it.
    Plot.PlotShowDepthAxis = Window3D.SavedDepthAxisOption;
    SpeedButton1->setChecked(true);
    DirectionClick(0);
  }
  if (PlotOptions) PlotOptions->OpenFor(PlotOptionsCaller::Interpretation3D);
  Plot.PlotOptionsFrom3D = false;
}
