/*
 * Builds 8-bit bitmap files in a private temporary folder and copies blocks between pictures in
 * memory. Creating a file has a fixed order: check the disk space, open, refresh the reserved
 * entries of the shared display colour table, then write header and table, which leaves the file
 * positioned for the pixel rows. The caller then writes rows of the padded stride and closes the
 * file. File failures show an error box and come back in a flag, so callers have to test it before
 * writing.
 */
#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "display/TempBitmapFiles.h"
#include "core/FileNameRoutines.h"
#include "core/ValueChecks.h"
#include "display/ColorValue.h"
#include "display/Palettes.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

constexpr uint8_t kZeroAmplitudeIndex = 64;
// The file size field holds pixel bytes plus the offset of 1078 in 32 bits, so the pixels
// themselves may take at most 4294967295 - 1078 bytes.
constexpr int64_t kLargestPixelBytes = int64_t(UINT32_MAX) - kDummyBitmapPixelOffset;

// One private folder per settings folder for the life of the process. Two
// running copies never share a file, and the folders go when the program
// ends instead of piling up in the user's settings.
class TemporaryBitmapFolders {
 public:
  // Looks the folder up by settings directory and makes it on first use. A folder that could not
  // be made is not stored, so the next call tries again.
  std::string PathOf(const std::string& settingsDirectory, const std::string& name) {
    auto it = folders_.find(settingsDirectory);
    // A folder removed meanwhile (a cleaner of the temporary folder, a
    // settings folder made anew) is made again.
    if (it != folders_.end() && !QDir(it->second->path()).exists()) {
      folders_.erase(it);
      it = folders_.end();
    }
    if (it == folders_.end()) {
      const QString base = settingsDirectory.empty() ? QDir::tempPath() : QString::fromStdString(settingsDirectory);
      QDir().mkpath(base);
      auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vorlen-bitmaps-XXXXXX"));
      if (!dir->isValid()) return {};
      it = folders_.emplace(settingsDirectory, std::move(dir)).first;
    }
    return (std::filesystem::path(it->second->path().toStdString()) / name).string();
  }

 private:
  std::map<std::string, std::unique_ptr<QTemporaryDir>> folders_;
};

TemporaryBitmapFolders& Folders() {
  // Destroying this static at program exit destroys the QTemporaryDir objects, and that is what
  // removes the folders.
  static TemporaryBitmapFolders folders;
  return folders;
}

void SetTableEntry(int entry, TColorValue color) {
  const QColor c = ColorValueToQColor(color);
  auto& rows = Palettes.DisplayColorTable.Rows;
  rows[TDisplayColorTable::Red][entry] = uint8_t(c.red());
  rows[TDisplayColorTable::Green][entry] = uint8_t(c.green());
  rows[TDisplayColorTable::Blue][entry] = uint8_t(c.blue());
}

// Entries above the palette colours: white, the fonts' colours and the
// pick and layer colours.
void PrepareColorSources() {
  // The order matters, since later lines overwrite earlier ones: all upper entries turn white,
  // layer colours 1..100 go to 157..256, and the three font colours take 129..131. Entries
  // 132..156 stay white.
  for (int k = 129; k <= 256; ++k) SetTableEntry(k, kColorWhite);
  for (int k = 157; k <= 256; ++k) SetTableEntry(k, LayerCodes.LayerColors[k - 156]);
  SetTableEntry(129, ProgramFonts.TextFont.Color);
  SetTableEntry(130, ProgramFonts.NumberFont.Color);
  SetTableEntry(131, ProgramFonts.SymbolFont.Color);
}

std::array<uint8_t, kDummyBitmapPixelOffset> BuildHeaderAndTable(int64_t pixelBytes, int width, int height) {
  std::array<uint8_t, kDummyBitmapPixelOffset> b{};
  uint8_t* p = b.data();
  le::putU8(p, 0, 'B');
  le::putU8(p, 1, 'M');
  le::putU32(p, 2, uint32_t(kDummyBitmapPixelOffset + pixelBytes));
  le::putU16(p, 6, 0);
  le::putU16(p, 8, 0);
  le::putU32(p, 10, kDummyBitmapPixelOffset);
  le::putU32(p, 14, 40);
  le::putI32(p, 18, width);
  le::putI32(p, 22, height);
  le::putU16(p, 26, 1);
  le::putU16(p, 28, 8);
  le::putU32(p, 30, 0);
  le::putU32(p, 34, uint32_t(pixelBytes));
  le::putI32(p, 38, 0);
  le::putI32(p, 42, 0);
  le::putU32(p, 46, 256);
  le::putU32(p, 50, 0);
  const auto& rows = Palettes.DisplayColorTable.Rows;
  for (int k = 1; k <= 256; ++k) {
    // Table rows count from 1 but pixel values from 0, so entry k colours pixel value k - 1: value
    // 64 shows entry 65, stored at byte 54 + 64 * 4 = 310. The file wants blue, green, red and a
    // zero byte.
    const size_t off = kDummyBitmapHeaderBytes + size_t(k - 1) * 4;
    le::putU8(p, off, rows[TDisplayColorTable::Blue][k]);
    le::putU8(p, off + 1, rows[TDisplayColorTable::Green][k]);
    le::putU8(p, off + 2, rows[TDisplayColorTable::Red][k]);
    le::putU8(p, off + 3, 0);
  }
  return b;
}

QPainter::CompositionMode CompositionOf(TCopyMode mode) {
  return mode == TCopyMode::SrcAnd ? QPainter::RasterOp_SourceAndDestination : QPainter::CompositionMode_Source;
}

// Raster operations need a 32-bit target.
void MakePaintable(QImage& image) {
  if (!image.isNull() && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int64_t DummyBitmapStride(int Width) {
  // Width 12 stays 12; width 10 gives 2 * 4 + 4 = 12.
  return Width % 4 == 0 ? int64_t(Width) : int64_t(Width / 4) * 4 + 4;
}

std::string TemporaryBitmapFilePath(const std::string& Name) {
  return Folders().PathOf(Dirs.SettingsDirectory, Name);
}

std::string DummyBitmapFileName(int Slot) { return TemporaryBitmapFilePath("dummy" + FormatInt(Slot) + ".bmp"); }


void CreateDummyBitmapFile(int64_t PixelBytes, int Width, int Height, RecordFile& F, const std::string& FileName,
                           bool& Error) {
  Error = false;
  if (CheckDiskSpaceOn()) {
    const std::filesystem::path target(FileName);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : target;
    const std::optional<uint64_t> free = CurrentSystemInfo().freeSpace(folder);
    const int64_t required = PixelBytes + 8192;
    // When the free space cannot be determined the check is passed over, and a full disk then
    // shows up as a failed write. The 8192 bytes added above leave room for header and table.
    if (free && required > 0 && uint64_t(required) > *free) {
      ShowErrorAbort("not enough space on disk " + folder.string() + " required space: " +
                     FormatInt(required / 1024) + " kbyte");
      Error = true;
      return;
    }
  }
  // The header holds 32-bit sizes; a picture that cannot be described is refused.
  if (FileName.empty() || PixelBytes < 0 || PixelBytes > kLargestPixelBytes ||
      !F.Open(FileName, 1, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening dummy bitmap file " + FileName);
    Error = true;
    F.Close();
    return;
  }
  // Has to come before the header is built, which copies the colour table as it stands at that
  // moment.
  PrepareColorSources();
  const auto header = BuildHeaderAndTable(PixelBytes, Width, Height);
  if (!F.WriteBlock(header.data(), int64_t(header.size()))) {
    ShowErrorAbort("error during opening dummy bitmap file " + FileName);
    Error = true;
    F.Close();
  }
}

void CreateBlankBitmap(int Width, int Height, QImage& Bitmap) {
  if (Width < 0 || Height < 0) {
    Flags.EditStepError = true;
    return;
  }
  // The stride is 64-bit, so the product is too, and an oversized picture reaches the size check
  // unwrapped.
  const int64_t pixelBytes = DummyBitmapStride(Width) * Height;
  const std::string name = TemporaryBitmapFilePath("dummy.bmp");
  RecordFile f;
  CreateDummyBitmapFile(pixelBytes, Width, Height, f, name, Flags.EditStepError);
  if (Flags.EditStepError) return;
  const std::vector<uint8_t> pixels(size_t(pixelBytes), kZeroAmplitudeIndex);
  // Closing belongs to the success test: the picture is read back by name below, so the data must
  // have left the file object first.
  const bool written = f.WriteBlock(pixels.data(), pixelBytes) && f.Close();
  if (!written) {
    ShowErrorAbort("error during opening dummy bitmap file " + name);
    Flags.EditStepError = true;
    return;
  }
  Bitmap.load(QString::fromStdString(name), "BMP");
}

void CheckProfileLoaded(bool& Error, const std::string& DataFileName) {
  // Starts as failed and is cleared only in the last branch, after both names are present and the
  // increments raised no refusal.
  Error = true;
  // Written so that NaN is refused as well.
  if (DataFileName.empty() || Files.HeaderFileName.empty()) ShowErrorAbort("no profile loaded");
  else if (const std::string refusal = IncrementRefusal(Files.HeaderFileName); !refusal.empty()) ShowErrorAbort(refusal);
  else Error = false;
}

void CopyImageCanvas(const QImage& Source, QImage& Destination, TCopyMode RasterOperation) {
  if (Source.isNull() || Destination.isNull()) return;
  // Converting replaces the image's pixel data, so it must precede the painter that opens on it.
  // The caller's picture may therefore come back in another format.
  MakePaintable(Destination);
  QPainter p(&Destination);
  p.setCompositionMode(CompositionOf(RasterOperation));
  p.drawImage(QPoint(0, 0), Source, Source.rect());
}

void CopyImageRect(const QImage& Source, QImage& Destination, TCopyMode CopyMode, int Width, int Height, int Left,
                   int Top) {
  if (Source.isNull() || Destination.isNull()) return;
  const int left = std::clamp(Left, 0, Source.width());
  const int top = std::clamp(Top, 0, Source.height());
  // Both edges are clamped separately, so a part outside the source is cut off rather than
  // shifted: Left -10 with Width 50 copies columns 0 to 39. An empty remainder returns before the
  // destination is converted.
  const int right = std::clamp(Left + Width, 0, Source.width());
  const int bottom = std::clamp(Top + Height, 0, Source.height());
  if (right <= left || bottom <= top) return;
  MakePaintable(Destination);
  QPainter p(&Destination);
  p.setCompositionMode(CompositionOf(CopyMode));
  const QRect r(left, top, right - left, bottom - top);
  p.drawImage(r.topLeft(), Source, r);
}

void CopyImageToBitmap(const QImage& Source, QImage& Bitmap, TCopyMode RasterOperation, int Width, int Height) {
  if (Width <= 0 || Height <= 0) {
    Bitmap = QImage();
    return;
  }
  Bitmap = QImage(Width, Height, QImage::Format_RGB32);
  // White has all colour bits set, so SrcAnd onto it yields the source unchanged. Where the source
  // is smaller than the new bitmap, the rest stays white.
  Bitmap.fill(Qt::white);
  if (Source.isNull()) return;
  QPainter p(&Bitmap);
  p.setCompositionMode(CompositionOf(RasterOperation));
  p.drawImage(QPoint(0, 0), Source, QRect(0, 0, Width, Height));
}
