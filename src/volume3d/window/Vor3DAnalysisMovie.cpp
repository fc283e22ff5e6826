// The 3D window's side of movie recording: the "&create MPEG-file" item and
// the picture it hands to the recorder after each drawn cut.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

#include "core/FileNameRoutines.h"
#include "core/ScreenGeometry.h"
#include "output/BitmapExport.h"
#include "output/PictureFiles.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "volume3d/display/CutExport.h"
#include "volume3d/window/Cube3DOptions.h"

#include "state/Volume3DState.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DMovieServices.h"

namespace {
// Hands the window's picture to the clipboard, a picture file or the movie recorder.
// SpeedButton0Click does this for all three targets and tells them apart by its sender;
// CopyPicture joins the drawn images for it, except in the XYZ cuts mode, where the form itself is
// grabbed. While a movie is recorded, AddMovieSlideAfterPlot sends finished plots down the same
// path. An enlarged copy redraws the window, and copyReplot_ keeps that redraw out of the movie.
// The recorder is reached through a service slot.
Vor3DMovieServices quietMovieServices;
ServiceSlot<Vor3DMovieServices> movieSlot("Vor3DMovieServices", &quietMovieServices);
}  // namespace

// The base class has no recorder to show and reports the service as missing, so a real one must be
// set before the menu item is used.
void Vor3DMovieServices::ShowRecorder(TVor3DAnalysis&) { ThrowMissingService("Vor3DMovieServices::ShowRecorder"); }

Vor3DMovieServices& CurrentVor3DMovieServices() { return movieSlot.Get(); }

Vor3DMovieServices* SetVor3DMovieServices(Vor3DMovieServices* services) { return movieSlot.Set(services); }

void TVor3DAnalysis::BuildMovieItem(QMenu* menu) {
  createMPEGfile1 = menu->addAction("&create MPEG-file");
  createMPEGfile1->setObjectName("createMPEGfile1");
  createMPEGfile1->setCheckable(true);
  // Listens to triggered, which setChecked does not emit, so the changes of the check mark in the
  // handler do not call it again.
  connect(createMPEGfile1, &QAction::triggered, this, [this] {
    // The check mark is the handler's to toggle.
    createMPEGfile1->setChecked(!createMPEGfile1->isChecked());
    createMPEGfile1Click();
  });
}

// Flips the check mark itself and follows the new state, so it works from code as well as from the
// menu: SpeedButton0Click calls it to end a recording when a slide is refused.
void TVor3DAnalysis::createMPEGfile1Click() {
  Vor3DMovieServices& movie = CurrentVor3DMovieServices();
  createMPEGfile1->setChecked(!createMPEGfile1->isChecked());
  if (createMPEGfile1->isChecked())
    movie.ShowRecorder(*this);
  else
    movie.CloseRecorder();
}

void TVor3DAnalysis::SpeedButton0MovieSlide() { SpeedButton0Click(T3DCopySender::createMPEGfile1); }

// Joins the second picture to the first with a white gap of 5 pixels. Side by side, widths of 400
// and 200 give 605; the height is that of the first picture, and vice versa when split
// horizontally. The colour bar is added last, so one bar serves both.
QImage TVor3DAnalysis::CopyPicture() const {
  QImage picture = Image[1]->Picture;
  if (Second3DFile->isChecked() && !Image[2]->Picture.isNull()) {
    const QImage& second = Image[2]->Picture;
    const bool below = Plot.SplitHorizontal;
    QImage both(below ? picture.width() : picture.width() + second.width() + 5,
                below ? picture.height() + second.height() + 5 : picture.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, picture);
    p.drawImage(below ? 0 : picture.width() + 5, below ? picture.height() + 5 : 0, second);
    p.end();
    picture = both;
  }
  if (ShowColorBars->isChecked()) picture = PictureWithColorBar(picture, ColorBarOnWhite());
  return picture;
}

// Takes the picture, delivers it and puts the window back. Copies may ask for a scale factor and
// redraw the window larger; a movie slide skips both.
void TVor3DAnalysis::SpeedButton0Click(T3DCopySender Sender) {
  if (Sender == T3DCopySender::None) return;
  const bool movie = Sender == T3DCopySender::createMPEGfile1;
  const Volume3DState& v = Volume3D;
  if (SpeedButton0) SpeedButton0->setDown(true);
  // Releases the button on every way out, including the early returns and a cancelled scale query.
  struct Release {
    QToolButton* b;
    ~Release() {
      if (b) b->setDown(false);
    }
  } release{SpeedButton0};
  // This command copies the bare first picture, without scale query, second window or colour bar.
  // In the XYZ cuts mode it falls through to the grab of the form.
  if (Sender == T3DCopySender::Image1ToClipboard1 && !v.XYZCutsMode) {
    QApplication::clipboard()->setImage(Image[1]->Picture);
    return;
  }
  const bool cube = v.Display3DCube && Cube3DOptions;
  std::array<int, 3> scales{};
  QSpinBox* scaleEdits[3] = {};
  if (cube) {
    scaleEdits[0] = Cube3DOptions->Cube3DScaleXEdit;
    scaleEdits[1] = Cube3DOptions->Cube3DScaleYEdit;
    scaleEdits[2] = Cube3DOptions->Cube3DScaleZEdit;
    for (int i = 0; i < 3; ++i) scales[size_t(i)] = scaleEdits[i]->value();
  }
  // A reference, so the factor entered is kept and offered again at the next copy.
  float& factor = Window3D.ClipboardScaleFactor;
  QImage picture;
  if (v.XYZCutsMode) {
    // The three windows as they stand, right of the options, on white.
    const QPalette shown = palette();
    QPalette white = shown;
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    if (ShowColorBars->isChecked()) ColorBarsImage->setPixmap(QPixmap::fromImage(ColorBarOnWhite()));
    const QImage form = grab().toImage();
    setPalette(shown);
    if (ShowColorBars->isChecked()) ColorBarsImage->setPixmap(QPixmap::fromImage(ColorBarPicture));
    // In the form's own coordinates: the windows sit below the menu.
    const QWidget* options = XYZCutsGroupBox;
    // When the options sit in a shown scroll area, its right edge counts, since the group inside
    // can be wider than what is seen.
    if (auto* area = findChild<QScrollArea*>("XYZCutsGroupArea"); area && !area->isHidden()) options = area;
    const int left = options->mapTo(this, QPoint(options->width(), 0)).x();
    const int top = std::min(ScrollBox[1]->mapTo(this, QPoint(0, 0)).y(), ScrollBox[2]->mapTo(this, QPoint(0, 0)).y());
    // Cuts off the options on the left and all above the higher window: a form of 1000 by 700 with
    // left 200 and top 50 gives 800 by 650.
    picture = form.copy(left, top, form.width() - left, form.height() - top);
  } else {
    if (factor < 1) factor = 1;
    // A movie frame is the picture as the window shows it: the factor is the
    // copies' alone.
    if (!movie) {
      std::string text = FormatGeneral(factor, 7);
      if (!InputText("clipboard scale factor", "enter clipboard scale factor", text)) return;
      double value = 0;
      // Text that is no number keeps the old factor, and values below 1 become 1. The cube's scale
      // edits hold whole numbers, so there 2.7 is cut to 2.
      if (TryParseReal(text, value)) factor = float(value);
      if (factor < 1) factor = 1;
      if (cube && factor > 1) factor = std::trunc(factor);
    }
    if (!movie && factor != 1) {
      const int bar = ShowColorBars->isChecked() ? ColorBarPicture.width() + 20 : 0;
      // The colour bar is counted in while the pixel limit is applied, then taken off for the
      // window: height 400, factor 2 and a bar of 120 are checked as 920 and resized to 800.
      int32_t h = RoundToInt(ScrollBox[1]->height() * double(factor)) + bar;
      int32_t w = RoundToInt(ScrollBox[1]->width() * double(factor));
      if (LimitToMaxPixels(w, h))
        ShowInformation("choosen scale factor too big - factor has been automatically decreased");
      ScrollBox[1]->resize(w, h - bar);
      if (cube) {
        CubeScaleEditsFrozen = true;
        for (int i = 0; i < 3; ++i) scaleEdits[i]->setValue(RoundToInt(scales[size_t(i)] * double(factor)));
        CubeScaleEditsFrozen = false;
      }
      // Lowers copyReplot_ when the block ends, also if the plot throws; left up, it would stop
      // all later movie slides.
      struct Replot {
        bool& flag;
        ~Replot() { flag = false; }
      } replot{copyReplot_ = true};
      PlotButtonClick(T3DSender::None);
    }
    picture = CopyPicture();
  }
  if (Sender == T3DCopySender::CopyToFile1) {
    FileDialogRequest request;
    request.Title = "save picture";
    request.Filter = kPictureFileFilter;
    const FileDialogResult chosen = ChooseFileToSave(request);
    if (chosen.Accepted && !chosen.Files.empty()) {
      std::string name = chosen.Files.front();
      const TPictureFormat format = PictureFormatForChoice(name, chosen.FilterIndex);
      SavePictureFile(picture, name, format, "error during writing ");
    }
  } else if (movie) {
    if (!CurrentVor3DMovieServices().AddSlide(picture) && createMPEGfile1 && createMPEGfile1->isChecked())
      createMPEGfile1Click();
  } else {
    QApplication::clipboard()->setImage(picture);
  }
  // The scales are put back only after the picture has been taken and delivered.
  if (cube) {
    CubeScaleEditsFrozen = true;
    for (int i = 0; i < 3; ++i) scaleEdits[i]->setValue(scales[size_t(i)]);
    CubeScaleEditsFrozen = false;
  }
  if (!movie && factor != 1) Reset1Click();
}

// Adds a slide after a plot while the item is checked and the recorder is playing.
void TVor3DAnalysis::AddMovieSlideAfterPlot(int ImageIndex) {
  if (copyReplot_ || !createMPEGfile1 || !createMPEGfile1->isChecked() || !CurrentVor3DMovieServices().Playing())
    return;
  if (Volume3D.Display3DWindows && !Volume3D.XYZCutsMode) return;
  // A slide in this mode shows the whole form, so only the plot of window 1 adds one; otherwise a
  // single step would give several slides.
  if (Volume3D.XYZCutsMode && ImageIndex != 1) return;
  SpeedButton0MovieSlide();
}
