#pragma once
// Pictures read from files for map backgrounds and the logos of header boxes:
// what Qt's image readers know (BMP, PNG, JPEG, GIF, ICO, CUR, TIFF, TGA),
// PCX, Windows metafiles (WMF, EMF) drawn at their own size on white, and the
// first frame of an AVI film. The kind is told by the file's first bytes.
#include <QImage>
#include <string>

// The open dialog's filter of these pictures: all of them and each kind.
constexpr char kPictureOpenFilter[] =
    "All graphics|*.tif;*.tiff;*.gif;*.jpg;*.jpeg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf;*.tga;*.avi|"
    "TIFF|*.tif;*.tiff|GIF|*.gif|JPEG|*.jpg;*.jpeg|PCX|*.pcx|BMP|*.bmp|ICO|*.ico|CUR|*.cur|PNG|*.png|"
    "WMF|*.wmf|EMF|*.emf|TGA|*.tga|AVI|*.avi";

// FileName is a stored name (backslashes are separators, the case of the
// disk may differ). A null image when it cannot be read; Error says why.
QImage ReadPictureFile(const std::string& FileName, std::string& Error);
