#pragma once
// A captured picture saved in the format its file name ends with: JPEG,
// GIF, TIFF, PCX, PNG or BMP, and the OS/2 bitmap as a choice of its own.
#include <QImage>
#include <string>

// The save dialog's filter of the picture formats, in the order of TPictureFormat.
constexpr char kPictureFileFilter[] =
    "JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx|"
    "Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp";

enum class TPictureFormat { Jpeg, Gif, Tiff, Pcx, Png, WindowsBmp, Os2Bmp, Unknown };

// The format by the file's extension; ".bmp" is the OS/2 bitmap only when
// that filter was chosen.
TPictureFormat PictureFormatFor(const std::string& FileName, bool Os2FilterChosen);

// The format for a name chosen in the save dialog with kPictureFileFilter
// (FilterIndex 1-based); a name without a known extension gets the chosen
// filter's.
TPictureFormat PictureFormatForChoice(std::string& Name, int FilterIndex);

// Name (a stored name) replaced by the picture in Format; false, nothing
// published, after one box ("disk full: " + the name on a full disk, else
// Failure + the name) when it cannot be written completely. The OS/2 bitmap
// is a 24-bit OS/2 1.x one (12-byte core header), a GIF89a picture has at
// most 256 colours (dithered when the picture has more); both take sides up
// to 65535.
bool SavePictureFile(const QImage& Picture, const std::string& Name, TPictureFormat Format,
                     const std::string& Failure);
