#pragma once
// PCX pictures: the exports write 24-bit run-length encoded files; the reader
// takes those and the kinds painting programs write (1, 2, 4 or 8 bits in one
// to four planes, with the palette of the header or the one behind the rows).
#include <QByteArray>
#include <QImage>
#include <string>

bool SavePcxImage(const QImage& Image, const std::string& DiskPath);

// A null image when the bytes are no PCX picture this reads; Error says why.
QImage ReadPcxImage(const QByteArray& Bytes, std::string& Error);
// The first bytes look like a PCX header.
bool LooksLikePcx(const QByteArray& Bytes);
