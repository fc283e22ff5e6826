#pragma once
// Pictures written as files the user names, or that replace earlier ones:
// encoded whole in memory and handed to the replacing writer, so a write that
// fails leaves the earlier file as it was and says so.
#include <QByteArray>
#include <QImage>
#include <string>

// The bytes of Picture's file in Format ("BMP", "PNG", "TIFF", "JPG", ...);
// empty when it cannot be encoded. Quality as the image writer takes it (-1:
// the format's own).
QByteArray PictureFileBytes(const QImage& Picture, const char* Format, int Quality = -1);
// Bytes (a picture's file, empty when it could not be encoded) in place of
// Name (a stored name); false after one error box: "disk full: " + the name
// on a full disk, else Failure + the name.
bool ReplacePictureFileWith(const std::string& Name, const QByteArray& Bytes, const std::string& Failure);
inline bool ReplacePictureFile(const std::string& Name, const QImage& Picture, const char* Format,
                               const std::string& Failure) {
  return ReplacePictureFileWith(Name, PictureFileBytes(Picture, Format), Failure);
}
