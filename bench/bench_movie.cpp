// Movie encoding: 240 profile slides of 1,008 x 624 (mixed intra and
// predicted pictures, one picture a slide) beside Debian's ffmpeg encoding
// the same frames single-threaded with its MPEG-1 encoder. Our quality
// position and ffmpeg's quantiser are chosen so that both PSNRs agree within
// 0.5 dB; both come from ffmpeg's psnr filter against the same RGB source.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "output/MovieRecording.h"

namespace {

constexpr int kSlides = 240, kWidth = 1008, kHeight = 624, kShift = 3;

// A radargram wide enough to scroll through: wavelets along hyperbolas and
// layered noise; slide k shows it from column kShift * k, with axis numbers.
const QImage& Section() {
  static const QImage section = [] {
    QImage s(kWidth + kShift * kSlides, kHeight - 60, QImage::Format_RGB32);
    uint32_t seed = 17;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) {
        double v = 0.25 * std::sin(0.21 * y + 0.013 * x);
        for (int h = 0; h < 5; ++h) {
          const double apex = 60.0 + 90.0 * h, cx = 150.0 + 400.0 * h;
          const double t = std::sqrt(apex * apex + 0.5 * (x - cx) * (x - cx));
          v += std::exp(-0.004 * (y - t) * (y - t)) * std::cos(0.5 * (y - t));
        }
        seed = seed * 1664525u + 1013904223u;
        v += ((seed >> 24) - 128) / 2048.0;
        const int g = std::clamp(static_cast<int>(128 + 100 * v), 0, 255);
        s.setPixel(x, y, qRgb(g, g, g));
      }
    return s;
  }();
  return section;
}

QImage Slide(int k) {
  bench::OffscreenApplication();  // text needs the fonts of a GUI application
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(QPoint(0, 20), Section(), QRect(kShift * k, 0, kWidth - 40, kHeight - 60));
  for (int y = 20; y < kHeight - 40; ++y) {
    const int c = 255 * (y - 20) / (kHeight - 60);
    painter.setPen(QColor(c, 80, 255 - c));
    painter.drawLine(kWidth - 30, y, kWidth - 10, y);
  }
  painter.setPen(Qt::black);
  for (int m = 0; m < 10; ++m) painter.drawText(m * 100 + 5, kHeight - 10, QString::number(kShift * k + 100 * m));
  return image;
}

std::string Folder() { return bench::Folder().Root().string(); }
std::string Frames() { return Folder() + "/frames.rgb"; }

void WriteFrames() {
  static bool done = false;
  if (done) return;
  std::ofstream out(Frames(), std::ios::binary);
  for (int k = 0; k < kSlides; ++k) {
    const QImage rgb = Slide(k).convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y) out.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), kWidth * 3);
  }
  done = true;
}

QString Size() { return QString("%1x%2").arg(kWidth).arg(kHeight); }

// Y PSNR of a movie against the RGB frames, by ffmpeg's psnr filter.
double MoviePsnr(const std::string& movie) {
  WriteFrames();
  QProcess p;
  // Both inputs get the same time stamps, so the filter pairs picture k with frame k.
  p.start("ffmpeg", {"-v", "info", "-nostats", "-r", "24", "-i", QString::fromStdString(movie), "-f", "rawvideo",
                     "-pix_fmt", "rgb24", "-s", Size(), "-r", "24", "-i", QString::fromStdString(Frames()), "-lavfi",
                     "[0:v][1:v]psnr", "-f", "null", "-"});
  p.waitForFinished(600000);
  const QString log = QString::fromUtf8(p.readAllStandardError());
  const int at = log.lastIndexOf(" y:");
  if (at < 0) fprintf(stderr, "psnr of %s not found:\n%s\n", movie.c_str(), qPrintable(log.right(2000)));
  return at < 0 ? -1 : log.mid(at + 3).section(' ', 0, 0).toDouble();
}

struct Encoded {
  double seconds = 0, psnr = 0;
};

Encoded EncodeOurs(int qualityIndex) {
  const std::string movie = Folder() + "/ours.mpg";
  std::vector<QImage> slides;
  TMovieRecording recording;
  recording.Start(movie);
  TMovieSlideOptions options;
  options.MJPEGOnly = false;
  options.FrequencyIndex = 0;  // one picture a slide, as ffmpeg codes them
  options.QualityIndex = qualityIndex;
  double seconds = 0;
  for (int k = 0; k < kSlides; ++k) {
    const QImage slide = Slide(k);
    const auto start = std::chrono::steady_clock::now();
    if (k == 0) recording.AddSlide(slide, false, options);
    recording.AddSlide(slide, true, options);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  recording.Stop();
  return {seconds, MoviePsnr(movie)};
}

Encoded EncodeFfmpeg(int q) {
  WriteFrames();
  const std::string movie = Folder() + "/ffmpeg.m1v";
  QProcess p;
  const auto start = std::chrono::steady_clock::now();
  p.start("ffmpeg", {"-v", "error", "-y", "-threads", "1", "-filter_threads", "1", "-f", "rawvideo", "-pix_fmt",
                     "rgb24", "-s", Size(), "-r", "24", "-i", QString::fromStdString(Frames()), "-threads", "1",
                     "-c:v", "mpeg1video", "-q:v", QString::number(q), "-f", "mpeg1video",
                     QString::fromStdString(movie)});
  p.waitForFinished(600000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, MoviePsnr(movie)};
}

// Our quality position and ffmpeg's quantiser whose PSNRs agree within
// 0.5 dB: our default position first, then the neighbouring ones.
struct Match {
  int quality = -1, q = 0;
  double ours = 0, theirs = 0;
};
const Match& Matched() {
  static const Match match = [] {
    std::map<int, double> ffmpeg;
    Match best;
    double bestDifference = 1e9;
    for (int quality : {1, 2, 0, 3}) {
      const double ours = EncodeOurs(quality).psnr;
      for (int q = 1; q <= 31; ++q) {
        if (!ffmpeg.count(q)) ffmpeg[q] = EncodeFfmpeg(q).psnr;
        const double d = std::abs(ffmpeg[q] - ours);
        if (d < bestDifference) bestDifference = d, best = {quality, q, ours, ffmpeg[q]};
        if (ffmpeg[q] < ours - 3) break;
      }
      if (bestDifference <= 0.5) break;
    }
    return best;
  }();
  return match;
}

// Runs one encoder and reports its frames per second and PSNR.
template <typename Encoder>
void Measure(benchmark::State& state, Encoder encode) {
  Encoded e;
  for (auto _ : state) {
    e = encode();
    state.SetIterationTime(e.seconds);
  }
  state.counters["fps"] = kSlides / e.seconds;
  state.counters["psnr_y"] = e.psnr;
}

void FfmpegMpeg1Single(benchmark::State& state) {
  Measure(state, [] { return EncodeFfmpeg(Matched().q); });
  state.counters["qscale"] = Matched().q;
}

void MovieWriterMixed(benchmark::State& state) {
  Measure(state, [] { return EncodeOurs(Matched().quality); });
  state.counters["quality"] = Matched().quality;
}

}  // namespace

BENCHMARK(FfmpegMpeg1Single)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MovieWriterMixed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
