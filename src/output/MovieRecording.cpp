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
  auto stream = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
  if (!*stream) {
    ShowErrorOk("cannot create file " + file.string());
    return false;
  }
  stream_ = std::move(stream);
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
                   kMovieTolerance, TBaseFrequency::bf24hz, stream_.get());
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
    return true;
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
    return false;
  }
}

void TMovieRecording::Stop() {
  if (!Recording()) return;
  try {
    if (ActMpg) ActMpg->Close();
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
  }
  stream_->close();
  stream_.reset();
  ActSlide = 0;
}
