// Movie encoding: 240 profile slides of 1,008 x 624 (mixed intra and
// predicted pictures, one picture a slide) beside FFmpeg's MPEG-1 encoder
// (libavcodec's mpeg1video, called in this process, one thread) coding the
// same frames. Both start from the slide in memory as a 32-bit picture; the
// times hold the colour conversion (ours, or libswscale's to 4:2:0 as the
// ffmpeg program does it), the coding and the writing of the stream to a
// file. Our quality position and FFmpeg's quantiser are chosen so that both
// PSNRs agree within 0.5 dB; both come from ffmpeg's psnr filter against the
// same RGB source. Goal: ours at least 1.5 times as fast.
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

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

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

Encoded EncodeOurs(int qualityIndex, bool psnr) {
  const std::string movie = Folder() + "/ours.mpg";
  TMovieRecording recording;
  recording.Start(movie);
  TMovieSlideOptions options;
  options.MJPEGOnly = false;
  options.FrequencyIndex = 0;  // one picture a slide, as FFmpeg codes them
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
  return {seconds, psnr ? MoviePsnr(movie) : 0};
}

// libavcodec's mpeg1video at quantiser q, set up as `ffmpeg -threads 1 -c:v
// mpeg1video -q:v q -f mpeg1video` sets it up (default GOP, no B pictures),
// fed each slide through libswscale with the ffmpeg program's default
// (bicubic) scaler flags; the packets go to the file as they come.
Encoded EncodeLibavcodec(int q, bool psnr) {
  const std::string movie = Folder() + "/ffmpeg.m1v";
  Encoded result;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr);
  std::FILE* out = std::fopen(movie.c_str(), "wb");
  bool ok = context && frame && packet && scaler && out;
  if (ok) {
    context->width = kWidth;
    context->height = kHeight;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, 24};
    context->framerate = AVRational{24, 1};
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * q;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    ok = avcodec_open2(context, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
  }
  // Sends a frame (or the end), then writes every packet ready.
  const auto encode = [&](AVFrame* f) {
    if (avcodec_send_frame(context, f) < 0) return false;
    for (;;) {
      const int r = avcodec_receive_packet(context, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      const bool written = std::fwrite(packet->data, 1, size_t(packet->size), out) == size_t(packet->size);
      av_packet_unref(packet);
      if (!written) return false;
    }
  };
  for (int k = 0; ok && k < kSlides; ++k) {
    const QImage slide = Slide(k);
    const auto start = std::chrono::steady_clock::now();
    const uint8_t* source[1] = {slide.constBits()};
    const int stride[1] = {int(slide.bytesPerLine())};
    ok = av_frame_make_writable(frame) >= 0 &&
         sws_scale(scaler, source, stride, 0, kHeight, frame->data, frame->linesize) == kHeight;
    frame->pts = k;
    frame->quality = context->global_quality;
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    ok = ok && encode(frame);
    if (k == kSlides - 1) ok = ok && encode(nullptr);
    result.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (out && std::fclose(out) != 0) ok = false;
  sws_freeContext(scaler);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  if (!ok) return {};
  result.psnr = psnr ? MoviePsnr(movie) : 0;
  return result;
}

// Our quality position and FFmpeg's quantiser whose PSNRs agree within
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
      const double ours = EncodeOurs(quality, true).psnr;
      for (int q = 1; q <= 31; ++q) {
        if (!ffmpeg.count(q)) ffmpeg[q] = EncodeLibavcodec(q, true).psnr;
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

// Runs one encoder and reports its frames per second and the matched PSNR.
template <typename Encoder>
void Measure(benchmark::State& state, Encoder encode, double psnr) {
  Encoded e;
  for (auto _ : state) {
    e = encode();
    if (e.seconds <= 0) return state.SkipWithError("the encoder failed");
    state.SetIterationTime(e.seconds);
  }
  state.counters["fps"] = kSlides / e.seconds;
  state.counters["psnr_y"] = psnr;
}

void LibavcodecMpeg1(benchmark::State& state) {
  if (Matched().quality < 0) return state.SkipWithError("no PSNR match");
  Measure(state, [] { return EncodeLibavcodec(Matched().q, false); }, Matched().theirs);
  state.counters["qscale"] = Matched().q;
}

void MovieWriterMixed(benchmark::State& state) {
  if (Matched().quality < 0) return state.SkipWithError("no PSNR match");
  Measure(state, [] { return EncodeOurs(Matched().quality, false); }, Matched().ours);
  state.counters["quality"] = Matched().quality;
}

}  // namespace

BENCHMARK(LibavcodecMpeg1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MovieWriterMixed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
