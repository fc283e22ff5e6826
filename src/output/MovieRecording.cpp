#include <QPainter>
#include <algorithm>
#include <exception>

#include "output/MovieRecording.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

QImage PadToMacroblocks(const QImage& picture) {
  const int32_t w = (picture.width() + 15) / 16 * 16, h = (picture.height() + 15) / 16 * 16;
  if (w == picture.width() && h == picture.height()) return picture.convertToFormat(QImage::Format_RGB32);
  QImage padded(w, h, QImage::Format_RGB32);
  padded.fill(Qt::white);
  QPainter painter(&padded);
  painter.drawImage(0, 0, picture);
  return padded;
}

std::filesystem::path MovieFilePath(const std::string& name) {
  return FromStoredName(Dirs.ProjectDirectory) / (name + ".mpg");
}

TMovieRecording::~TMovieRecording() { Stop(); }

bool TMovieRecording::Start(const std::filesystem::path& file) {
  Stop();
  auto movie = std::make_unique<ReplacingFile>();
  if (!movie->Open(file.string())) {
    ShowErrorOk("cannot create file " + file.string());
    return false;
  }
  file_ = std::move(movie);
  File = file;
  ActMpg = std::make_unique<TMpeg>();
  ActSlide = 0;
  return true;
}

bool TMovieRecording::AddSlide(const QImage& picture, bool play, const TMovieSlideOptions& options) {
  if (!Recording()) return false;
  // An error leaving here would leave a window's handler with a half-written
  // movie; it ends the recording instead.
  try {
    const QImage bitmap = PadToMacroblocks(picture);
    if (!play) {
      ActMpg->Open(bitmap.width(), bitmap.height(), MpegQuantizerSteps[std::clamp(options.QualityIndex, 0, 7)],
                   kMovieTolerance, TBaseFrequency::bf24hz, &file_->Out());
      return true;
    }
    const int32_t s = ActSlide;
    bool error = false;
    if (s % kMovieIntraInterval == 0 || options.MJPEGOnly) {
      ActMpg->AddIImage(bitmap, error);
    } else if (ActMpg->initialized &&
               (bitmap.width() != ActMpg->FrameWidth() || bitmap.height() != ActMpg->FrameHeight())) {
      // A resized window ends the recording whichever kind of picture is due.
      ShowErrorAbort(kMpegSizeChangedMessage);
      error = true;
    } else {
      ActMpg->AddPImage(bitmap, error);
    }
    if (error) return false;
    ActSlide = s + 1;
    ActMpg->Keep(kMovieSlideRepetitions[std::clamp(options.FrequencyIndex, 0, 5)]);
    // Each slide goes to the disk at once: a full disk ends the recording at
    // the slide that filled it.
    file_->Out().flush();
    return !file_->Failed();
  } catch (const std::exception& e) {
    // A failed write is told once, by Stop, with the file's name.
    if (!file_->Failed()) ShowErrorOk(e.what());
    return false;
  }
}

void TMovieRecording::Stop() {
  if (!Recording()) return;
  bool ended = true;
  try {
    if (ActMpg) ActMpg->Close();
  } catch (const std::exception& e) {
    ended = false;
    if (!file_->Failed()) ShowErrorOk(e.what());
  }
  // A movie without its end code is no movie: the earlier file stays.
  if (ended || file_->Failed()) file_->Finish();
  file_.reset();
  ActSlide = 0;
}
