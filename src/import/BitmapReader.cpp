/*
 * Loads the whole image at opening and hands out one pixel column per ReadTrace, with column_ as
 * the read position. C.Input is not used for reading, so the end test and the position are
 * answered from the image instead. ReadTrace does not check the width itself; InputExhausted has
 * to be asked first.
 */
#include <QImage>
#include <QString>

#include "import/BitmapReader.h"
#include "import/ImportTraceInput.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

class BitmapReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion&) override {
    const std::string& name = Import.ImportInputFileName;
    image_ = QImage(QString::fromStdString(ResolveCaseInsensitive(FromStoredName(name)).string()));
    if (image_.isNull()) {
      ShowErrorAbort("error during assigning import file " + name);
      return TInputOpening::CannotOpen;
    }
    image_ = image_.convertToFormat(QImage::Format_RGB32);
    column_ = 0;
    // Rows below kMaxSamples are dropped.
    Profile.NumberOfSamples = uint16_t(std::min(image_.height(), kMaxSamples));
    return TInputOpening::Opened;
  }

  bool InputExhausted(TImportConversion&) override { return image_.isNull() || column_ >= image_.width(); }
  int64_t InputPosition(TImportConversion&) override { return column_; }

  bool ReadTrace(TImportConversion& C) override {
    const float scaling = Profile.InputValueScaling;
    for (int32_t j = 1; j <= Profile.NumberOfSamples; ++j) {
      // Samples count from 1 and pixel rows from 0. A pixel of 30, 60, 90 gives 60 before scaling.
      const QRgb c = image_.pixel(column_, j - 1);
      TraceData[size_t(j)] = float(qRed(c) + qGreen(c) + qBlue(c)) / 3.0f * scaling;
    }
    ++column_;
    SetBareTraceHeader(C.TraceCounter);
    return true;
  }

  void CloseInput(TImportConversion& C) override {
    // Frees the pixels; a null image also makes InputExhausted true.
    image_ = QImage();
    C.Input.Close();
  }

 private:
  QImage image_;
  int32_t column_ = 0;
};

}  // namespace

std::unique_ptr<ImportFormatReader> MakeBitmapReader() { return std::make_unique<BitmapReader>(); }
