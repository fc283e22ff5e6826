// The 2D window's picture to the clipboard, to an image file or into the
// movie being recorded, and the bitmaps of images 1 and 2 to the clipboard.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <utility>
#include <vector>

#include "analysis2d/CrossholePanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/WindowCapture.h"
#include "display/ColorIndex.h"
#include "display/Palettes.h"
#include "display/ProfileImageFrame.h"
#include "output/CreateMPEGFile.h"
#include "output/PictureFiles.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PaletteState.h"
#include "state/ProgramFontState.h"
#include "state/ProfileState.h"

namespace {

// Hides controls and whitens the window for a capture; everything comes back
// on every way out.
class CaptureGuard {
 public:
  explicit CaptureGuard(QWidget& Window)
      : window_(Window), palette_(Window.palette()), autoFill_(Window.autoFillBackground()) {
    QPalette white = palette_;
    white.setColor(QPalette::Window, Qt::white);
    window_.setPalette(white);
    window_.setAutoFillBackground(true);
  }
  ~CaptureGuard() {
    // Restored in reverse order, so a widget hidden twice ends in its first recorded state: the
    // records true, then false are played back as false, then true.
    for (auto it = hidden_.rbegin(); it != hidden_.rend(); ++it) it->first->setVisible(it->second);
    window_.setPalette(palette_);
    window_.setAutoFillBackground(autoFill_);
  }
  void Hide(QWidget* w) {
    if (!w) return;
    // isHidden tells whether the widget itself was hidden, whatever its parents do. isVisible
    // would also be false under a parent that is not shown, and the widget would then stay hidden
    // afterwards.
    hidden_.emplace_back(w, !w->isHidden());
    w->hide();
  }
  CaptureGuard(const CaptureGuard&) = delete;
  CaptureGuard& operator=(const CaptureGuard&) = delete;

 private:
  QWidget& window_;
  QPalette palette_;
  bool autoFill_;
  std::vector<std::pair<QWidget*, bool>> hidden_;
};

// Object names for findChild. Their order is also the order in which the panel heights reach the
// layout.
constexpr const char* kToolPanelNames[] = {"HyperbelPanel",  "PickPanel",          "CMPProcessingPanel",
                                           "LayerShowPanel", "CommentMarkerPanel", "ThreeCompPanel"};

// The whole desktop; an offscreen platform gives a blank picture of the screen's size.
QImage CaptureDesktopPicture() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QImage();
  QImage desktop = screen->grabWindow(0).toImage();
  if (desktop.isNull()) {
    desktop = QImage(screen->geometry().size(), QImage::Format_RGB32);
    desktop.fill(Qt::white);
  }
  // The same pixel format as CaptureWindowPicture delivers, so the caller can treat both pictures
  // alike.
  return desktop.convertToFormat(QImage::Format_RGB32);
}

// The colour bar of an overlay picture is the second line's: its header and the
// overlay palette rule while the picture is taken. The window keeps its own
// header and colours, which the line shown and later commands go by.
class SecondLineColorBar {
 public:
  SecondLineColorBar()
      : active_(Plot.SplitOverlay && Slots.ShownLineCount == 2 && !Files.DataFileNames[2].empty()) {
    if (!active_) return;
    // The copies have to be taken before MakeLineCurrent(2) and the palette change below, or the
    // destructor would bring back the second line's values.
    profile_ = Profile;
    plot_ = Plot;
    header_ = Files.HeaderFileName;
    inputHeader_ = Files.InputHeaderFileName;
    colors_ = Palettes.DisplayColorTable;
    MakeLineCurrent(2);
    Plot.ColorPaletteNumber = Plot.OverlayPaletteNumber;
    // Palette numbers count from 1. With five palettes, 0 or 6 fails this test and the colour
    // table stays as it is.
    if (Plot.ColorPaletteNumber >= 1 && Plot.ColorPaletteNumber <= Palettes.PaletteCount) {
      const TColorPaletteRecord& palette = Palettes.PaletteList[size_t(Plot.ColorPaletteNumber)];
      SetDisplayColorTable(palette.Red, palette.Green, palette.Blue);
    }
  }
  ~SecondLineColorBar() {
    if (!active_) return;
    // Profile and Plot are put back as a whole, so whatever else changes them while this object
    // lives is lost too. Keep its scope down to taking the picture.
    Profile = profile_;
    Plot = plot_;
    Files.HeaderFileName = header_;
    Files.InputHeaderFileName = inputHeader_;
    Palettes.DisplayColorTable = colors_;
  }
  bool Active() const { return active_; }
  SecondLineColorBar(const SecondLineColorBar&) = delete;
  SecondLineColorBar& operator=(const SecondLineColorBar&) = delete;

 private:
  // Decided once in the constructor. The destructor must not test the conditions again, because
  // the states they come from have been changed in between.
  bool active_;
  ProfileState profile_;
  DisplaySettings plot_;
  std::string header_, inputHeader_;
  TDisplayColorTable colors_;
};

}  // namespace

void TDataAnalysis::BuildCaptureItems() {
  CopyToClipboardFileMenu = new QMenu("&CopyToClipboard/File", file1);
  CopyToClipboardFileMenu->setObjectName("CopyToClipboardFile1");
  // Each entry is inserted directly before exit1, so the menu shows them in the order of the
  // calls: the submenu, image 1, image 2, then exit1. Both file1 and exit1 must exist by now.
  file1->insertMenu(exit1, CopyToClipboardFileMenu);
  CopyToClipBoard1 = CopyToClipboardFileMenu->addAction("ClipBoard");
  CopyToClipBoard1->setObjectName("CopyToClipBoard1");
  CopyToFile1 = CopyToClipboardFileMenu->addAction("File");
  CopyToFile1->setObjectName("CopyToFile1");
  Image1ToClipBoard1 = new QAction("Image&1ToClipboard", file1);
  Image1ToClipBoard1->setObjectName("Image1ToClipBoard1");
  Image2ToClipboard = new QAction("Image&2ToClipboard", file1);
  Image2ToClipboard->setObjectName("Image2ToClipboard");
  file1->insertAction(exit1, Image1ToClipBoard1);
  file1->insertAction(exit1, Image2ToClipboard);
  connect(CopyToClipBoard1, &QAction::triggered, this, [this] { SpeedButton5Click(TCaptureSender::ClipBoard); });
  connect(CopyToFile1, &QAction::triggered, this, [this] { SpeedButton5Click(TCaptureSender::File); });
  connect(Image1ToClipBoard1, &QAction::triggered, this, [this] { Image1ToClipBoard1Click(); });
  connect(Image2ToClipboard, &QAction::triggered, this, [this] { Image2ToClipboardClick(); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(TCaptureSender::SpeedButton5); });
}

// The colour bar on the white of a captured picture, or back on the window's
// button face.
void TDataAnalysis::RedrawColorBarOn(bool White) {
  QImage& legend = ColorBarsImage->Picture;
  if (!ShowColorBars->isChecked() || legend.isNull()) return;
  // White draws the bar straight into the legend picture with the number font. The other way goes
  // through the normal legend drawing, which works from the profile and colours current at that
  // moment.
  if (White) {
    QPainter p(&legend);
    p.setFont(ProgramFonts.NumberFont.Font);
    DrawColorBar(p, Qt::white, 0, 0, legend.width(), legend.height(), "AMPLITUDE");
  } else {
    DrawProfileColorLegend(legend, 1, true);
  }
  ColorBarsImage->update();
}

QImage TDataAnalysis::CaptureWindowPicture() {
  const bool movie = creatempegfile1 && creatempegfile1->isChecked();
  RedrawColorBarOn(true);
  // Puts the bar back on every return, the early one for an empty rectangle included. Being
  // declared before the guard, it is destroyed after it, so the controls and the window palette
  // are restored first.
  struct BackOnButtonFace {
    TDataAnalysis& w;
    ~BackOnButtonFace() { w.RedrawColorBarOn(false); }
  } backOnButtonFace{*this};
  CaptureGuard guard(*this);
  // A movie frame keeps the scroll bars, WorkingInfo and Panel1 on the window. MovieFrame passes
  // the same choice to the layout, and the two have to agree.
  if (!movie) {
    for (int n = 1; n <= 4; ++n) {
      guard.Hide(HorScrollBar[n]);
      guard.Hide(VerScrollBar[n]);
    }
    guard.Hide(WorkingInfo);
    guard.Hide(Panel1);
  }
  const int top = menuHeight();
  TCaptureLayout layout;
  layout.MovieFrame = movie;
  layout.PictureWidth = width();
  layout.PictureHeight = height() - top;
  layout.Panel1Height = Panel1->height();
  layout.HorScrollBarHeight = HorScrollBar[1]->height();
  // Vertical positions count from below the menu, as in the grabbed picture: with a menu 22 pixels
  // high, a panel at y 620 lies at 598.
  layout.WorkingInfoPanelTop = WorkingInfoPanel->y() - top;
  // Panels in windows of their own are not in the picture.
  for (const char* name : kToolPanelNames)
    if (QWidget* panel = findChild<QWidget*>(name); panel && !panel->isWindow() && !panel->isHidden()) {
      // Only panels docked in the window and shown at present count. Two of them, 40 and 60 pixels
      // high, give the list 40, 60, and both are hidden before the grab.
      layout.ToolPanelHeights.push_back(panel->height());
      guard.Hide(panel);
    }
  if (GlobalSettings.CrossholeMode)
    if (QWidget* files = SatellitesOf(*this).CrossholePanel; files && !files->isHidden())
      layout.CrossholePanelWidth = files->width();
  const TCaptureRect r = ComputeCaptureRect(layout);
  // A window too small to leave a single pixel gives a null image, which SpeedButton5Click takes
  // as nothing to deliver.
  if (r.Width < 1 || r.Height < 1) return QImage();
  // The grab starts below the menu, and the capture rectangle is relative to that picture, so top
  // must not be added to it again.
  const QImage form = grab(QRect(0, top, width(), height() - top)).toImage();
  QImage bitmap(r.Width, r.Height, QImage::Format_RGB32);
  // Where the rectangle reaches beyond the grabbed picture, the white remains.
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  painter.drawImage(QPoint(0, 0), form, QRect(r.Left, r.Top, r.Width, r.Height));
  return bitmap;
}

// Takes one picture and delivers it by sender: a movie frame goes to the recorder, File asks for a
// name, and any other sender ends at the clipboard.
void TDataAnalysis::SpeedButton5Click(TCaptureSender Sender) {
  const bool movieFrame = Sender == TCaptureSender::creatempegfile1;
  if (movieFrame && !CreateMPEGFile) return;
  // No rubber bands or cursor drawings in the picture.
  if (SpeedVelAdaptation->isChecked()) RedrawAdaptation(true);
  QImage bitmap;
  bool overlay = false;
  {
    // The inner block ends the second line's rule before anything else happens.
    // CaptureWindowPicture has already redrawn the bar by then, but still with the second line's
    // header and palette, so an overlay needs the further redraw below.
    const SecondLineColorBar secondLine;
    overlay = secondLine.Active();
    if (movieFrame && CreateMPEGFile->MPEGTotalScreen->isChecked())
      bitmap = CaptureDesktopPicture();
    else
      bitmap = CaptureWindowPicture();
  }
  // The window's colour bar in its own colours again.
  if (overlay) RedrawColorBarOn(false);
  // The button is released before the null test, so it does not stay pressed when no picture came
  // about.
  SpeedButton5->setChecked(false);
  if (bitmap.isNull()) return;

  if (movieFrame) {
    // When the recorder does not accept the frame, recording is ended through the menu item's own
    // handler, but only while that item is still checked.
    if (!CreateMPEGFile->AddSlide(bitmap) && creatempegfile1->isChecked()) creatempegfile1Click();
    return;
  }
  if (Sender != TCaptureSender::File) {
    QGuiApplication::clipboard()->setImage(bitmap);
    return;
  }
  // The name is asked for after the picture has been taken, so the file dialog cannot appear in
  // it. Cancelling simply drops the picture.
  FileDialogRequest request;
  request.Filter = kPictureFileFilter;
  request.FilterIndex = 1;
  request.InitialFolder = Dirs.ProjectDirectory;
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  std::string name = chosen.Files.front();
  const TPictureFormat format = PictureFormatForChoice(name, chosen.FilterIndex);
  SavePictureFile(bitmap, name, format, "error during writing file ");
}

void TDataAnalysis::Image1ToClipBoard1Click() {
  // The canvas goes out as it stands, without the white background, hidden controls or cropping of
  // the window capture. Image 2 is handled the same way.
  if (!Image[1]->Picture.isNull()) QGuiApplication::clipboard()->setImage(Image[1]->Picture);
}

void TDataAnalysis::Image2ToClipboardClick() {
  if (!Image[2]->Picture.isNull()) QGuiApplication::clipboard()->setImage(Image[2]->Picture);
}
