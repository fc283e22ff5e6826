#pragma once
// PCX pictures: the exports write 24-bit run-length encoded files; the reader
// takes those and the kinds painting programs write (1, 2, 4 or 8 bits in one
// to four planes, with the palette of the header or the one behind the rows).
#include <QByteArray>
#include <QImage>
#include <string>

// The bytes of Image's 24-bit file; empty for no pixels or sides above 65535.
QByteArray PcxFileBytes(const QImage& Image);

// A null image when the bytes are no PCX picture this reads; Error says why.
QImage ReadPcxImage(const QByteArray& Bytes, std::string& Error);
// The first bytes look like a PCX header.
bool LooksLikePcx(const QByteArray& Bytes);
