/*
 * Connects the 3D window with the movie recorder held in the global CreateMPEGFile. ShowRecorder
 * makes the recorder if there is none and gives it a fresh Source, through which the recorder
 * reads the window's menu item and grabs slides. The recorder holds a raw pointer to that Source,
 * so it must let go of it before source_ dies.
 */
#include <QAction>
#include <QToolButton>

#include "shell/MovieServices3D.h"
#include "output/CreateMPEGFile.h"
#include "volume3d/window/Vor3DAnalysis.h"

// The QPointer turns null when the window is destroyed, so a recorder that outlives it finds the
// item unchecked and grabs nothing.
class ShellMovieServicesFor3DWindow::Source : public TMovieSource {
 public:
  explicit Source(TVor3DAnalysis& window) : window_(&window) {}
  bool MovieItemChecked() const override { return window_ && window_->createMPEGfile1->isChecked(); }
  void UncheckMovieItem() override {
    if (window_) window_->createMPEGfile1->setChecked(false);
  }
  void GrabMovieSlide() override {
    if (window_) window_->SpeedButton0MovieSlide();
  }

 private:
  QPointer<TVor3DAnalysis> window_;
};

ShellMovieServicesFor3DWindow::ShellMovieServicesFor3DWindow() : previous_(SetVor3DMovieServices(this)) {}

ShellMovieServicesFor3DWindow::~ShellMovieServicesFor3DWindow() {
  // Clears only its own source; one set by another owner since then stays.
  if (CreateMPEGFile && source_ && CreateMPEGFile->Source3D == source_.get()) CreateMPEGFile->Source3D = nullptr;
  SetVor3DMovieServices(previous_);
}

void ShellMovieServicesFor3DWindow::ShowRecorder(TVor3DAnalysis& window) {
  if (!CreateMPEGFile) CreateMPEGFile = new TCreateMPEGFile();
  source_ = std::make_unique<Source>(window);
  CreateMPEGFile->Source3D = source_.get();
  CreateMPEGFile->show();
  CreateMPEGFile->FormActivate();
}

void ShellMovieServicesFor3DWindow::CloseRecorder() {
  if (!CreateMPEGFile) return;
  if (CreateMPEGFile->MPEGRecord->isChecked()) CreateMPEGFile->MPEGStopClick();
  CreateMPEGFile->close();
}

bool ShellMovieServicesFor3DWindow::Playing() const {
  return CreateMPEGFile && CreateMPEGFile->MPEGPlay->isChecked();
}

bool ShellMovieServicesFor3DWindow::AddSlide(const QImage& picture) {
  return CreateMPEGFile && CreateMPEGFile->AddSlide(picture);
}

void ShellMovieServicesFor3DWindow::WindowClosing(TVor3DAnalysis& window) {
  if (!CreateMPEGFile || !window.createMPEGfile1->isChecked()) return;
  if (CreateMPEGFile->MPEGRecord->isChecked()) CreateMPEGFile->MPEGStopClick();
  CreateMPEGFile->close();
  // The null pointer lets the next ShowRecorder make a new recorder.
  delete CreateMPEGFile;
  CreateMPEGFile = nullptr;
  window.createMPEGfile1->setChecked(false);
}
