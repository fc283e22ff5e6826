// The 3D window's side of movie recording: the "&create MPEG-file" item and
// the picture it hands to the recorder after each drawn cut.
#include <QAction>
#include <QMenu>
#include <QPainter>

#include "state/Volume3DState.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DMovieServices.h"

namespace {
Vor3DMovieServices& DefaultMovieServices() {
  static Vor3DMovieServices defaults;
  return defaults;
}
Vor3DMovieServices* installedMovieServices = nullptr;
}  // namespace

Vor3DMovieServices& CurrentVor3DMovieServices() {
  return installedMovieServices ? *installedMovieServices : DefaultMovieServices();
}

Vor3DMovieServices* SetVor3DMovieServices(Vor3DMovieServices* services) {
  Vor3DMovieServices* previous = installedMovieServices;
  installedMovieServices = services;
  return previous;
}

void TVor3DAnalysis::BuildMovieItem(QMenu* menu) {
  createMPEGfile1 = menu->addAction("&create MPEG-file");
  createMPEGfile1->setObjectName("createMPEGfile1");
  if (!CurrentVor3DMovieServices().Available()) {
    connect(createMPEGfile1, &QAction::triggered, this, [this] { NotAvailable("create MPEG-file"); });
    return;
  }
  createMPEGfile1->setCheckable(true);
  connect(createMPEGfile1, &QAction::triggered, this, [this] {
    // The check mark is the handler's to toggle.
    createMPEGfile1->setChecked(!createMPEGfile1->isChecked());
    createMPEGfile1Click();
  });
}

void TVor3DAnalysis::createMPEGfile1Click() {
  Vor3DMovieServices& movie = CurrentVor3DMovieServices();
  if (!movie.Available()) return;
  createMPEGfile1->setChecked(!createMPEGfile1->isChecked());
  if (createMPEGfile1->isChecked())
    movie.ShowRecorder(*this);
  else
    movie.CloseRecorder();
}

QImage TVor3DAnalysis::MoviePicture() const {
  QImage picture = Image[1]->Picture;
  if (ShowColorBars->isChecked() && !ColorBarPicture.isNull() && !picture.isNull()) {
    const int extra = ColorBarPicture.width() + 20;
    QImage wide(picture.width() + extra, picture.height(), QImage::Format_RGB32);
    wide.fill(Qt::white);
    QPainter p(&wide);
    p.drawImage(0, 0, picture);
    p.drawImage(wide.width() - ColorBarPicture.width(), (wide.height() - ColorBarPicture.height()) / 2,
                ColorBarPicture);
    return wide;
  }
  return picture;
}

void TVor3DAnalysis::SpeedButton0MovieSlide() {
  if (!CurrentVor3DMovieServices().AddSlide(MoviePicture()) && createMPEGfile1->isChecked()) createMPEGfile1Click();
}

void TVor3DAnalysis::AddMovieSlideAfterPlot(int ImageIndex) {
  if (!createMPEGfile1 || !createMPEGfile1->isChecked() || !CurrentVor3DMovieServices().Playing()) return;
  if (Volume3D.Display3DWindows && !Volume3D.XYZCutsMode) return;
  if (Volume3D.XYZCutsMode && ImageIndex != 1) return;
  SpeedButton0MovieSlide();
}
