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

// False (nothing published) when the file cannot be written completely.
bool SavePictureFile(const QImage& Picture, const std::string& DiskPath, TPictureFormat Format);

// A 24-bit OS/2 1.x bitmap (12-byte core header); sides up to 65535.
bool SaveOs2Bitmap(const QImage& Picture, const std::string& DiskPath);
// A GIF89a picture of at most 256 colours (dithered when the picture has more).
bool SaveGifImage(const QImage& Picture, const std::string& DiskPath);
