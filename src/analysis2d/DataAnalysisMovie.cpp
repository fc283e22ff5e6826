// The 2D window's side of movie recording: the "create mpeg file" item, the
// picture grab that feeds the recorder, and the end of a recording when the
// window closes.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

#include "analysis2d/DataAnalysisWindow.h"
#include "output/CreateMPEGFile.h"

// Ties the checkable movie item to the recorder window held in the global CreateMPEGFile. Ticking
// the item creates the recorder if there is none, hands it this window's source and shows it;
// unticking stops a running recording and closes it. Through the source the recorder can read or
// clear the check mark and ask for a picture. The source takes its own pointer back out of the
// recorder when destroyed, so BuildMovieItem must run before the item is used.
class TDataAnalysis::MovieSource : public TMovieSource {
 public:
  explicit MovieSource(TDataAnalysis& window) : window_(window) {}
  ~MovieSource() override {
    if (CreateMPEGFile && CreateMPEGFile->Source2D == this) CreateMPEGFile->Source2D = nullptr;
  }
  bool MovieItemChecked() const override { return window_.creatempegfile1->isChecked(); }
  void UncheckMovieItem() override { window_.creatempegfile1->setChecked(false); }
  void GrabMovieSlide() override { window_.GrabMovieSlide(); }

 private:
  TDataAnalysis& window_;
};


void TDataAnalysis::BuildMovieItem() {
  creatempegfile1 = Analysis1->addAction("create mpeg file");
  creatempegfile1->setObjectName("creatempegfile1");
  creatempegfile1->setCheckable(true);
  movieSource_ = std::make_shared<MovieSource>(*this);
  connect(creatempegfile1, &QAction::triggered, this, [this] {
    // The check mark is the handler's to toggle.
    creatempegfile1->setChecked(!creatempegfile1->isChecked());
    creatempegfile1Click();
  });
}

void TDataAnalysis::creatempegfile1Click() {
  creatempegfile1->setChecked(!creatempegfile1->isChecked());
  if (creatempegfile1->isChecked()) {
    if (!CreateMPEGFile) CreateMPEGFile = new TCreateMPEGFile();
    CreateMPEGFile->Source2D = movieSource_.get();
    CreateMPEGFile->show();
    CreateMPEGFile->FormActivate();
    return;
  }
  if (!CreateMPEGFile) return;
  if (CreateMPEGFile->MPEGRecord->isChecked()) CreateMPEGFile->MPEGStopClick();
  CreateMPEGFile->close();
}

void TDataAnalysis::GrabMovieSlide() {
  SpeedButton5Click(TCaptureSender::creatempegfile1);
}

void TDataAnalysis::AddMovieSlideAfterPlot() {
  if (creatempegfile1 && creatempegfile1->isChecked() && CreateMPEGFile && CreateMPEGFile->MPEGPlay->isChecked())
    GrabMovieSlide();
}

void TDataAnalysis::StopMovieOnClose() {
  if (!CreateMPEGFile || !creatempegfile1->isChecked()) return;
  if (CreateMPEGFile->MPEGRecord->isChecked()) CreateMPEGFile->MPEGStopClick();
  CreateMPEGFile->close();
  delete CreateMPEGFile;
  // The other methods and the source's destructor test this pointer before use, so it must be null
  // once the recorder is deleted; the next tick then builds a new one.
  CreateMPEGFile = nullptr;
  creatempegfile1->setChecked(false);
}
