/*
 * An empty byte array is the failure signal between the two steps: encoding clears partial output
 * when the image writer fails, and replacing turns an empty array into an error box before the
 * named file is touched.
 */
#include <QBuffer>
#include <QImageWriter>

#include "core/ReplacingFile.h"
#include "display/ReplacingPicture.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

QByteArray PictureFileBytes(const QImage& Picture, const char* Format, int Quality) {
  QByteArray bytes;
  if (Picture.isNull()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, Format);
  writer.setQuality(Quality);
  if (!writer.write(Picture)) bytes.clear();
  return bytes;
}

bool ReplacePictureFileWith(const std::string& Name, const QByteArray& Bytes, const std::string& Failure) {
  if (Bytes.isEmpty()) {
    ShowErrorAbort(Failure + ShownName(Name));
    return false;
  }
  return ReplaceFileWith(Name, Bytes.constData(), size_t(Bytes.size()), Failure);
}
