// The decoders behind PictureCodecs.h, built as a module of their own.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "display/PictureCodecs.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

QImage Failed(std::string& Error, const std::string& why) {
  Error = why;
  return {};
}

// Plays the metafile into a memory stream through libwmf's SVG layer and returns that text; empty
// bytes with Error set mean failure. The parameter is a copy since wmf_mem_open wants a writable
// buffer, and it outlives the reader that works on it.
QByteArray WmfToSvg(QByteArray bytes, std::string& Error) {
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  if (wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL, &options) != wmf_E_None) {
    // A failed start can still leave a reader behind; the guard below takes over only once the
    // start has succeeded.
    if (api) wmf_api_destroy(api);
    Error = "the WMF reader could not start";
    return {};
  }
  const std::unique_ptr<wmfAPI, wmf_error_t (*)(wmfAPI*)> keep(api, wmf_api_destroy);
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) != wmf_E_None) {
    Error = "not a readable WMF file";
    return {};
  }
  wmfD_Rect box{};
  // The scan comes before the drawing because it finds the bounding box that the size and wmf_play
  // both rely on.
  if (wmf_scan(api, 0, &box) != wmf_E_None) {
    Error = "not a readable WMF file";
    return {};
  }
  wmf_svg_t* svg = WMF_SVG_GetData(api);
  svg->out = wmf_stream_create(api, nullptr);
  svg->Description = wmf_strdup(api, "picture");
  svg->bbox = box;
  svg->flags |= WMF_SVG_INLINE_IMAGES;
  unsigned int width = 0, height = 0;
  wmf_display_size(api, &width, &height, 96, 96);
  svg->width = width;
  svg->height = height;
  // The result is kept instead of returning at once, since the stream has to be closed either way
  // and closing it is what yields the text.
  const bool played = wmf_play(api, 0, &box) == wmf_E_None;
  char* text = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(api, svg->out, &text, &length);
  if (!played || !text) {
    Error = "the WMF file could not be drawn";
    return {};
  }
  // The text belongs to the reader and goes with it.
  return QByteArray(text, qsizetype(length));
}

QByteArray EmfToSvg(QByteArray bytes, std::string& Error) {
  generatorOptions options{};
  options.nameSpace = const_cast<char*>("svg");
  options.emfplus = true;
  options.svgDelimiter = true;
  char* text = nullptr;
  size_t length = 0;
  const int ok = emf2svg(bytes.data(), size_t(bytes.size()), &text, &length, &options);
  // The text comes from malloc, so free releases it on each way out, after QByteArray has made its
  // copy.
  const std::unique_ptr<char, void (*)(void*)> keep(text, std::free);
  if (!ok || !text) {
    Error = "not a readable EMF file";
    return {};
  }
  return QByteArray(text, qsizetype(length));
}

// The first picture of the film's first video stream.
QImage FirstFilmFrame(const std::string& Path, std::string& Error) {
  const std::filesystem::path path(Path);
  // The name only ever opens a local file as AVI.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* format = nullptr;
  // An absolute path behind "file:" keeps a colon in the name from being read as a protocol.
  const std::string url = "file:" + std::filesystem::absolute(path).string();
  const int opened = avformat_open_input(&format, url.c_str(), av_find_input_format("avi"), &options);
  // Opening leaves the options it did not use in the dictionary, so it is freed whether or not the
  // film opened.
  av_dict_free(&options);
  if (opened < 0) return Failed(Error, "not a readable AVI file");
  // A failed open frees the context itself, so the guard starts only here. The guards hold the
  // address of the pointer, as FFmpeg's free functions expect, and run in reverse order: frame,
  // packet, decoder, then file.
  const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closeFormat(&format, avformat_close_input);
  if (avformat_find_stream_info(format, nullptr) < 0) return Failed(Error, "not a readable AVI file");
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return Failed(Error, "the AVI file holds no video that can be decoded");
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  const std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> freeDecoder(&decoder, avcodec_free_context);
  if (!decoder || avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0)
    return Failed(Error, "the AVI file holds no video that can be decoded");
  decoder->thread_count = 1;
  if (avcodec_open2(decoder, codec, nullptr) < 0) return Failed(Error, "the AVI file holds no video that can be decoded");
  AVPacket* packet = av_packet_alloc();
  const std::unique_ptr<AVPacket*, void (*)(AVPacket**)> freePacket(&packet, av_packet_free);
  AVFrame* frame = av_frame_alloc();
  const std::unique_ptr<AVFrame*, void (*)(AVFrame**)> freeFrame(&frame, av_frame_free);
  if (!packet || !frame) return Failed(Error, "out of memory");
  bool got = false;
  // Packets of other streams and those the decoder refuses are passed over until one yields a
  // picture.
  while (!got && av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0)
      got = avcodec_receive_frame(decoder, frame) >= 0;
    av_packet_unref(packet);
  }
  // A null packet drains the decoder, which may still hold the only picture of a very short film.
  if (!got && avcodec_send_packet(decoder, nullptr) >= 0) got = avcodec_receive_frame(decoder, frame) >= 0;
  if (!got) return Failed(Error, "the AVI file holds no picture");
  const int w = frame->width, h = frame->height;
  // The product is taken in double, as 70000 by 70000 would overflow an int.
  if (w < 1 || h < 1 || double(w) * h > kMaxPicturePixels) return Failed(Error, "picture too large");
  SwsContext* scaler = sws_getContext(w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGB24,
                                      SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!scaler) return Failed(Error, "the AVI picture has an unknown pixel format");
  QImage image(w, h, QImage::Format_RGB888);
  if (image.isNull()) {
    sws_freeContext(scaler);
    return Failed(Error, "picture too large");
  }
  uint8_t* target[4] = {image.bits(), nullptr, nullptr, nullptr};
  // QImage pads rows to 4 bytes, so the stride is not simply the width times 3: 5 pixels take 16
  // bytes, not 15.
  const int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  sws_scale(scaler, frame->data, frame->linesize, 0, h, target, stride);
  sws_freeContext(scaler);
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// C linkage keeps the name plain for a lookup at run time. The table is static, so the pointer
// stays good while the module is loaded; its entries have to follow the order of the fields in
// PictureCodecs.
extern "C" __attribute__((visibility("default"))) const PictureCodecs* VorlenPictureCodecs() {
  static const PictureCodecs codecs{WmfToSvg, EmfToSvg, FirstFilmFrame};
  return &codecs;
}
