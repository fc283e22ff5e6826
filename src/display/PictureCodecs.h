#pragma once
// The decoders of metafiles and films live in a module of their own
// (libvorlen_picture_codecs.so, beside the program), loaded at the first
// such picture: their hundred-odd libraries then cost nothing to the many
// runs that never read one.
#include <QByteArray>
#include <QImage>
#include <string>

struct PictureCodecs {
  // A WMF or EMF file's bytes as SVG text; empty with Error when unreadable.
  QByteArray (*WmfToSvg)(QByteArray Bytes, std::string& Error);
  QByteArray (*EmfToSvg)(QByteArray Bytes, std::string& Error);
  // The first picture of the AVI film at Path (a disk path); null with Error.
  QImage (*FirstFilmFrame)(const std::string& Path, std::string& Error);
};

// The module's one entry point.
#define VORLEN_PICTURE_CODECS_ENTRY "VorlenPictureCodecs"
extern "C" const PictureCodecs* VorlenPictureCodecs();

// Loads the module once; nullptr with Error saying why when it cannot.
const PictureCodecs* LoadPictureCodecs(std::string& Error);

// As Qt's readers: larger pictures (256 MB of pixels) are refused, or, for
// metafiles, drawn smaller.
constexpr double kMaxPicturePixels = 64.0 * 1024 * 1024;
