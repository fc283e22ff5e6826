#pragma once
// A movie recording: the file <project>/<name>.mpg, its writer and the slide
// step that the recording windows run with each grabbed picture.
#include <QImage>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ReplacingFile.h"
#include "output/MpegWriter.h"

// Quantiser of each position of the quality track bar.
constexpr int32_t MpegQuantizerSteps[8] = {1, 2, 3, 4, 6, 8, 12, 16};
// Repetitions of a slide for "24 Hz", "12 Hz", "8 Hz", "4 Hz", "2 Hz", "1 Hz".
constexpr int32_t kMovieSlideRepetitions[6] = {0, 1, 2, 5, 11, 23};
constexpr int32_t kMovieTolerance = 2000;
constexpr int32_t kMovieIntraInterval = 10;

struct TMovieSlideOptions {
  bool MJPEGOnly = true;       // every slide an intra picture
  int32_t FrequencyIndex = 2;  // "8 Hz"
  int32_t QualityIndex = 1;    // track bar position
};

// The picture as a 32-bit bitmap whose sides are enlarged to multiples of 16;
// the added area is white, the background of a recording window.
QImage PadToMacroblocks(const QImage& picture);

class TMovieRecording {
 public:
  ~TMovieRecording();
  // Starts the movie file, written beside an earlier one of the name, which
  // it replaces when the recording stops; false after an error message when
  // it cannot be created.
  bool Start(const std::filesystem::path& file);
  // With play false the picture opens the movie (its size fixes the movie's);
  // with play true it is appended as the next slide. False, after the message
  // was shown, when the recording has to end.
  bool AddSlide(const QImage& picture, bool play, const TMovieSlideOptions& options);
  // Ends the movie with its end code and puts it in place; a movie that could
  // not be written whole is told ("disk full: " + the name on a full disk)
  // and the earlier file stays.
  void Stop();

  bool Recording() const { return file_ != nullptr; }
  bool Opened() const { return ActMpg && ActMpg->initialized; }
  int32_t ActSlide = 0;
  std::unique_ptr<TMpeg> ActMpg;
  std::filesystem::path File;

 private:
  std::unique_ptr<ReplacingFile> file_;
};

// <ProjectDirectory>/<name>.mpg
std::filesystem::path MovieFilePath(const std::string& name);
