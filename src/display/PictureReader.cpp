/*
 * Reads a picture file into a QImage, choosing the decoder by the file's first bytes.
 * ReadPictureFile peeks at the head and KindOf names the kind: films and Qt's formats are read
 * again by path, while PCX and metafiles are decoded from the whole file in memory. Metafiles take
 * two steps, first to SVG text in the codec module and then to pixels in RenderSvg.
 * LoadPictureCodecs opens that module at the first film or metafile and keeps the outcome, good or
 * bad, for the rest of the run.
 */
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <dlfcn.h>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "display/PictureReader.h"
#include "display/PcxImage.h"
#include "display/PictureCodecs.h"
#include "platform/Paths.h"

namespace {

// Enough of the file to tell its kind.
constexpr qint64 kSniffBytes = 64;

// Qt is the fallback for bytes that match no other kind, so an unknown file gets its error text
// from QImageReader.
enum class PictureKind { Qt, Pcx, Wmf, Emf, Avi };

// The uint8_t casts keep bytes above 127 from being sign-extended. at + 3 must lie inside b;
// KindOf tests the size before it calls.
uint32_t Le32(const QByteArray& b, int at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
int Le16(const QByteArray& b, int at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }

PictureKind KindOf(const QByteArray& head) {
  if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ") return PictureKind::Avi;
  if (head.size() >= 44 && Le32(head, 0) == 1 && head.mid(40, 4) == " EMF") return PictureKind::Emf;
  if (head.size() >= 4 && Le32(head, 0) == 0x9AC6CDD7u) return PictureKind::Wmf;  // placeable
  // A metafile without the placeable key has no signature, so three header words must agree before
  // it counts as one.
  if (head.size() >= 6 && (Le16(head, 0) == 1 || Le16(head, 0) == 2) && Le16(head, 2) == 9 &&
      (Le16(head, 4) == 0x0100 || Le16(head, 4) == 0x0300))
    return PictureKind::Wmf;
  // The head holds at most 64 bytes; zeros fill it up to the 128 bytes of a PCX header.
  if (LooksLikePcx(head.leftJustified(128, '\0'))) return PictureKind::Pcx;
  return PictureKind::Qt;
}

QImage Failed(std::string& Error, const std::string& why) {
  Error = why;
  return {};
}

// Metafiles become SVG; Qt draws that on white at the picture's own size
// (Pixels, when given, one SVG unit to a pixel).
QImage RenderSvg(const QByteArray& svg, QSizeF Pixels, std::string& Error) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return Failed(Error, "the metafile gave no drawing");
  if (!Pixels.isEmpty()) renderer.setViewBox(QRectF(QPointF(0, 0), Pixels));
  QSizeF size = Pixels.isEmpty() ? QSizeF(renderer.defaultSize()) : Pixels;
  if (size.isEmpty()) return Failed(Error, "the metafile has no size");
  const double area = size.width() * size.height();
  // Both sides shrink by the same factor, so the shape stays: 16384 x 16384 is four times the
  // limit, the factor is 0.5 and the image becomes 8192 x 8192.
  if (area > kMaxPicturePixels) size *= std::sqrt(kMaxPicturePixels / area);
  // A very flat drawing may round to 0 pixels on one side; one pixel is the least.
  QImage image(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  if (image.isNull()) return Failed(Error, "picture too large");
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

constexpr char kCodecsModule[] = "libvorlen_picture_codecs.so";

}  // namespace

// Both statics are written only inside call_once, so threads that come together wait and then read
// a settled result. A failed load is not tried again.
const PictureCodecs* LoadPictureCodecs(std::string& Error) {
  static const PictureCodecs* codecs = nullptr;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    // Beside the program first; then where its run path says (the build tree).
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::vector<std::string> places;
    if (!ec) places.push_back((self.parent_path() / kCodecsModule).string());
    places.push_back(kCodecsModule);
    for (const std::string& place : places) {
      // Only the absolute place is tested on disk; the bare name is left to the loader's own
      // search.
      if (!place.empty() && place.front() == '/' && !std::filesystem::exists(place)) continue;
      // RTLD_NOW resolves the functions at once, so an unmet dependency fails here and not in the
      // middle of a decoder.
      void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        failure = dlerror();
        continue;
      }
      using Entry = const PictureCodecs* (*)();
      if (auto entry = reinterpret_cast<Entry>(dlsym(module, VORLEN_PICTURE_CODECS_ENTRY))) {
        codecs = entry();
        return;
      }
      // The text is taken before dlclose, which may replace it. On success the module stays open,
      // as the table points into its code.
      failure = dlerror();
      dlclose(module);
    }
  });
  if (!codecs) Error = "the picture decoders cannot be loaded (" + failure + ")";
  return codecs;
}

QImage ReadPictureFile(const std::string& FileName, std::string& Error) {
  Error.clear();
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(FileName));
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return Failed(Error, file.errorString().toStdString());
  // peek leaves the read position at the start, so readAll below still gets the whole file.
  const PictureKind kind = KindOf(file.peek(kSniffBytes));
  switch (kind) {
    case PictureKind::Avi: {
      const PictureCodecs* codecs = LoadPictureCodecs(Error);
      return codecs ? codecs->FirstFilmFrame(path.string(), Error) : QImage();
    }
    case PictureKind::Qt: {
      file.close();
      QImageReader reader(QString::fromStdString(path.string()));
      const QImage image = reader.read();
      if (image.isNull()) Error = reader.errorString().toStdString();
      return image;
    }
    default:
      break;
  }
  const QByteArray bytes = file.readAll();
  if (kind == PictureKind::Pcx) return ReadPcxImage(bytes, Error);
  const PictureCodecs* codecs = LoadPictureCodecs(Error);
  if (!codecs) return {};
  if (kind == PictureKind::Wmf) {
    const QByteArray svg = codecs->WmfToSvg(bytes, Error);
    return svg.isEmpty() ? QImage() : RenderSvg(svg, QSizeF(), Error);
  }
  // The EMF header's bounds hold the first and the last pixel; the converter
  // leaves the last out.
  const auto bound = [&](int at) { return int32_t(Le32(bytes, at)); };
  // Bounds 0 to 99 give 100 pixels. With reversed bounds this stays empty and RenderSvg takes the
  // SVG's own size. Subtracting as doubles keeps extreme bounds from overflowing.
  QSizeF pixels;
  if (bound(16) >= bound(8) && bound(20) >= bound(12))
    pixels = QSizeF(double(bound(16)) - bound(8) + 1, double(bound(20)) - bound(12) + 1);
  const QByteArray svg = codecs->EmfToSvg(bytes, Error);
  return svg.isEmpty() ? QImage() : RenderSvg(svg, pixels, Error);
}
