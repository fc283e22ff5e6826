/*
 * Keeps the header boxes of printed pages in step between three places: the live set being edited,
 * the stored set of each page, and the fixed-size records of a header file. Editing works on the
 * live set; switching, loading and saving first put it back under its page number, then make
 * another page's set live. A parallel table of ready fonts follows the font fields of the live
 * lines and has to be rebuilt whenever the live set is replaced as a whole. Printing reads the
 * live set alone, so the page wanted must be made live first.
 */
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "output/HeaderBoxes.h"
#include "core/ReplacingFile.h"
#include "display/ColorValue.h"
#include "display/PictureReader.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/PrintSettings.h"

namespace {

// Offsets of the box set and of one box's text record.
constexpr size_t kX = 4, kY = 124, kWidth = 244, kHeight = 364;
constexpr size_t kPen = 724, kFrame = 844, kFill = 964, kAngle = 1084, kTransparent = 1204, kPicture = 1234;
// The text records fill the rest of the set: 1324 + 30 * 1936 = 59404 bytes. The picture flags end
// at 1264, so 60 bytes before the records stay reserved.
constexpr size_t kTexts = 1324;
// Offsets within one text record, with room for six lines: the texts run from 4 to 4 + 6 * 256 =
// 1540, and the colours end at 1912 + 6 * 4 = 1936, the record size.
constexpr size_t kLineText = 4, kLineX = 1540, kLineY = 1564, kFontName = 1636, kFontSize = 1882, kFontStyle = 1906,
                 kFontColor = 1912;
// Longest text each slot holds. The strides used below, 256 and 41, are one larger because a
// length byte precedes the characters.
constexpr size_t kTextSlot = 255, kFontNameSlot = 40;

const char kAssignError[] = "error during assigning header-file ";

bool ValidBox(int b) { return b >= 1 && b <= kMaxHeaderBoxes; }
THeaderBox& LiveBox(int b) { return HeaderBoxes.ActualHeaderBoxes.Boxes[size_t(b - 1)]; }

// The bit values must match those FontOfLine tests, since they are stored in files. Bold and
// underlined gives 1 + 4 = 5.
uint8_t StyleBits(const QFont& f) {
  return uint8_t((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0));
}

// A size of 0 or less keeps the default size of the font, because Qt accepts only positive point
// sizes.
TProgramFont FontOfLine(const THeaderBoxLine& l) {
  TProgramFont f;
  f.Font.setFamily(QString::fromStdString(l.FontName));
  if (l.FontSize > 0) f.Font.setPointSize(l.FontSize);
  f.Font.setBold(l.FontStyle & 1);
  f.Font.setItalic(l.FontStyle & 2);
  f.Font.setUnderline(l.FontStyle & 4);
  f.Font.setStrikeOut(l.FontStyle & 8);
  f.Color = l.FontColor;
  return f;
}

// Converted before it is stored, so that the slot limit counts the one-byte characters of the file
// and not UTF-8 bytes.
void WriteText(uint8_t* out, size_t off, const std::string& utf8, size_t slot) {
  le::putShortString(out, off, Utf8ToCp1252(utf8), slot);
}
std::string ReadText(const uint8_t* in, size_t off, size_t slot) {
  return Cp1252ToUtf8(le::getShortString(in, off, slot));
}

// Sets of a print header file, at most MaxSets; a short last record ends it.
bool ReadSets(const std::string& FileName, int MaxSets, std::vector<THeaderBoxSet>& Sets) {
  std::ifstream in(FromStoredName(FileName), std::ios::binary);
  if (!in) {
    ShowErrorAbort(kAssignError + ShownName(FileName));
    return false;
  }
  std::vector<uint8_t> record(kHeaderBoxSetBytes);
  // A record cut short makes the read fail, so its bytes are never unpacked. A file shorter than
  // one record therefore gives no sets but still counts as read.
  while (int(Sets.size()) < MaxSets &&
         in.read(reinterpret_cast<char*>(record.data()), std::streamsize(record.size()))) {
    Sets.emplace_back();
    UnpackHeaderBoxSet(record.data(), Sets.back());
  }
  return true;
}

// Creates the set on first use, so merely asking for a page makes it exist. The page number is not
// checked here; callers keep it within the array.
THeaderBoxSet& PageSet(int p) {
  auto& slot = HeaderBoxes.PageHeaderBoxSets[size_t(p)];
  if (!slot) slot = std::make_unique<THeaderBoxSet>();
  return *slot;
}

// Bounds the loops over pages, so a page count from the settings cannot lead past the page array.
int PageCount() { return std::clamp(PrintSettings.PrintPageCount, 0, kMaxHeaderPages); }

// Centimetres on the page to device pixels counted from the printable area: 2.5 cm at 100 pixels
// per cm with an offset of 20 gives 250 - 20 = 230.
int Px(double cm, double perCm, int offset) { return int(std::lrint(cm * perCm)) - offset; }

}  // namespace

void PackHeaderBoxSet(const THeaderBoxSet& Set, uint8_t* Out) {
  // Clearing first gives the reserved bytes and unused string space a fixed value whatever the
  // buffer held, which matters because SaveHeaderBoxFile reuses one buffer for all pages.
  std::fill(Out, Out + kHeaderBoxSetBytes, uint8_t(0));
  le::putI32(Out, 0, std::clamp(Set.Count, 0, kMaxHeaderBoxes));
  // All boxes are written, also those beyond Count, so every record has the same size and a page's
  // record is found by its position.
  for (size_t k = 0; k < size_t(kMaxHeaderBoxes); ++k) {
    const THeaderBox& b = Set.Boxes[k];
    le::putF32(Out, kX + 4 * k, b.X);
    le::putF32(Out, kY + 4 * k, b.Y);
    le::putF32(Out, kWidth + 4 * k, b.Width);
    le::putF32(Out, kHeight + 4 * k, b.Height);
    le::putI32(Out, kPen + 4 * k, b.PenWidth);
    le::putU32(Out, kFrame + 4 * k, b.FrameColor);
    le::putU32(Out, kFill + 4 * k, b.FillColor);
    le::putI32(Out, kAngle + 4 * k, b.Angle);
    le::putU8(Out, kTransparent + k, b.Transparent ? 1 : 0);
    le::putU8(Out, kPicture + k, b.Picture ? 1 : 0);
    uint8_t* t = Out + kTexts + kHeaderBoxTextBytes * k;
    for (size_t i = 0; i < size_t(kHeaderBoxLines); ++i) {
      const THeaderBoxLine& l = b.Lines[i];
      WriteText(t, kLineText + 256 * i, l.Text, kTextSlot);
      le::putF32(t, kLineX + 4 * i, l.X);
      le::putF32(t, kLineY + 4 * i, l.Y);
      WriteText(t, kFontName + 41 * i, l.FontName, kFontNameSlot);
      le::putI32(t, kFontSize + 4 * i, l.FontSize);
      le::putU8(t, kFontStyle + i, l.FontStyle);
      le::putU32(t, kFontColor + 4 * i, l.FontColor);
    }
  }
}

void UnpackHeaderBoxSet(const uint8_t* In, THeaderBoxSet& Set) {
  // The count comes from the file and later serves as a loop bound and an index, so it is limited
  // before anything uses it.
  Set.Count = std::clamp(le::getI32(In, 0), 0, kMaxHeaderBoxes);
  for (size_t k = 0; k < size_t(kMaxHeaderBoxes); ++k) {
    THeaderBox& b = Set.Boxes[k];
    b.X = le::getF32(In, kX + 4 * k);
    b.Y = le::getF32(In, kY + 4 * k);
    b.Width = le::getF32(In, kWidth + 4 * k);
    b.Height = le::getF32(In, kHeight + 4 * k);
    b.PenWidth = le::getI32(In, kPen + 4 * k);
    b.FrameColor = le::getU32(In, kFrame + 4 * k);
    b.FillColor = le::getU32(In, kFill + 4 * k);
    b.Angle = le::getI32(In, kAngle + 4 * k);
    b.Transparent = le::getU8(In, kTransparent + k) != 0;
    b.Picture = le::getU8(In, kPicture + k) != 0;
    const uint8_t* t = In + kTexts + kHeaderBoxTextBytes * k;
    for (size_t i = 0; i < size_t(kHeaderBoxLines); ++i) {
      THeaderBoxLine& l = b.Lines[i];
      l.Text = ReadText(t, kLineText + 256 * i, kTextSlot);
      l.X = le::getF32(t, kLineX + 4 * i);
      l.Y = le::getF32(t, kLineY + 4 * i);
      l.FontName = ReadText(t, kFontName + 41 * i, kFontNameSlot);
      l.FontSize = le::getI32(t, kFontSize + 4 * i);
      l.FontStyle = le::getU8(t, kFontStyle + i);
      l.FontColor = le::getU32(t, kFontColor + 4 * i);
    }
  }
}

// Works on the live set and refreshes both the line's font fields and the matching entry of
// HeaderBoxFonts, which must describe the same font. A number out of range is ignored.
void ResetHeaderBox(int b) {
  if (!ValidBox(b)) return;
  THeaderBox& box = LiveBox(b);
  box = THeaderBox{};
  const TProgramFont& text = ProgramFonts.TextFont;
  for (int i = 0; i < kHeaderBoxLines; ++i) {
    THeaderBoxLine& l = box.Lines[size_t(i)];
    // Cut to what the file's font name slot can hold.
    l.FontName = Utf8Left(text.Font.family().toStdString(), kFontNameSlot);
    l.FontSize = text.Font.pointSize();
    l.FontStyle = StyleBits(text.Font);
    l.FontColor = text.Color;
    HeaderBoxes.HeaderBoxFonts[size_t(b - 1)][size_t(i)] = text;
  }
}

void ResetHeaderBoxes(THeaderBoxSet& Set) {
  Set.Count = 0;
  for (int b = 1; b <= kMaxHeaderBoxes; ++b) ResetHeaderBox(b);
}

// The target comes first: a is overwritten and b stays as it is.
void CopyHeaderBox(int a, int b) {
  if (!ValidBox(a) || !ValidBox(b)) return;
  LiveBox(a) = LiveBox(b);
  HeaderBoxes.HeaderBoxFonts[size_t(a - 1)] = HeaderBoxes.HeaderBoxFonts[size_t(b - 1)];
}

void RestoreHeaderBoxFonts() {
  for (int b = 1; b <= kMaxHeaderBoxes; ++b)
    for (int i = 0; i < kHeaderBoxLines; ++i)
      HeaderBoxes.HeaderBoxFonts[size_t(b - 1)][size_t(i)] = FontOfLine(LiveBox(b).Lines[size_t(i)]);
}

// With 5 boxes, deleting box 2 copies 3 to 2, 4 to 3 and 5 to 4, then resets box 5 before the
// count drops to 4. The copies must run upwards, or a box would be overwritten before it had
// moved.
void DeleteHeaderBox(int b) {
  int32_t& count = HeaderBoxes.ActualHeaderBoxes.Count;
  if (count <= 0 || b <= 0 || b > count) return;
  for (int k = b; k < count; ++k) CopyHeaderBox(k, k + 1);
  ResetHeaderBox(count);
  --count;
}

// Boxes that find no room are dropped: 28 live boxes and 5 new ones end at 30. Fonts are not
// copied here, so a caller that keeps the result live has to run RestoreHeaderBoxFonts.
void AppendHeaderBoxes(const THeaderBoxSet& From) {
  THeaderBoxSet& live = HeaderBoxes.ActualHeaderBoxes;
  for (int j = 1; j <= std::clamp(From.Count, 0, kMaxHeaderBoxes); ++j) {
    if (live.Count >= kMaxHeaderBoxes) break;
    live.Boxes[size_t(live.Count)] = From.Boxes[size_t(j - 1)];
    ++live.Count;
  }
}

bool LoadHeaderBoxFile(const std::string& FileName, bool Add) {
  std::vector<THeaderBoxSet> sets;
  // Read in full before any state changes, so a file that cannot be opened leaves the pages and
  // the live set as they were.
  if (!ReadSets(FileName, PageCount(), sets)) return false;
  // The live set may hold edits its page does not have yet; without this step they would be lost
  // when page 1 becomes live.
  PageSet(HeaderBoxes.ActualHeaderPage) = HeaderBoxes.ActualHeaderBoxes;
  for (size_t k = 0; k < sets.size(); ++k) {
    THeaderBoxSet& page = PageSet(int(k) + 1);
    if (Add) {
      // AppendHeaderBoxes works only on the live set, so each page passes through it in turn.
      // Pages beyond the sets of the file keep their boxes.
      HeaderBoxes.ActualHeaderBoxes = page;
      AppendHeaderBoxes(sets[k]);
      page = HeaderBoxes.ActualHeaderBoxes;
    } else {
      page = sets[k];
    }
  }
  HeaderBoxes.ActualHeaderPage = 1;
  HeaderBoxes.ActualHeaderBoxes = PageSet(1);
  RestoreHeaderBoxFonts();
  return true;
}

bool SaveHeaderBoxFile(const std::string& FileName) {
  ReplacingFile out;
  if (!out.Open(FileName)) {
    out.TellFailure(kAssignError);
    return false;
  }
  PageSet(HeaderBoxes.ActualHeaderPage) = HeaderBoxes.ActualHeaderBoxes;
  std::vector<uint8_t> record(kHeaderBoxSetBytes);
  // A page without a set gets a default one here, so the record number in the file stays equal to
  // the page number.
  for (int p = 1; p <= PageCount(); ++p) {
    PackHeaderBoxSet(PageSet(p), record.data());
    out.Write(record.data(), int64_t(record.size()));
  }
  // The results of the single writes are not looked at; Finish reports a failure of any of them.
  return out.Finish(kAssignError);
}

bool LoadPageHeaderBoxSets(const std::string& FileName) {
  // The print that follows lays out its pages only then: every set of the
  // file is kept, and page 1's is live for the windows that print one page.
  std::vector<THeaderBoxSet> sets;
  if (!ReadSets(FileName, kMaxHeaderPages, sets)) return false;
  // Unlike LoadHeaderBoxFile, this drops the old sets, so pages the file does not cover have none
  // afterwards.
  for (auto& page : HeaderBoxes.PageHeaderBoxSets) page.reset();
  for (size_t k = 0; k < sets.size(); ++k) PageSet(int(k) + 1) = sets[k];
  HeaderBoxes.ActualHeaderPage = 1;
  HeaderBoxes.ActualHeaderBoxes = sets.empty() ? THeaderBoxSet{} : sets.front();
  RestoreHeaderBoxFonts();
  return true;
}

void SwitchHeaderPage(int Page) {
  if (Page < 1 || Page > PageCount()) return;
  // Stored under the old number before ActualHeaderPage changes; in the other order the edits
  // would land on the new page.
  PageSet(HeaderBoxes.ActualHeaderPage) = HeaderBoxes.ActualHeaderBoxes;
  HeaderBoxes.ActualHeaderPage = Page;
  HeaderBoxes.ActualHeaderBoxes = PageSet(Page);
  RestoreHeaderBoxFonts();
}

void StoreLiveHeaderBoxes() {
  const int page = HeaderBoxes.ActualHeaderPage;
  // The pointer is tested directly because PageSet would create the missing set.
  if (page < 1 || page > kMaxHeaderPages || !HeaderBoxes.PageHeaderBoxSets[size_t(page)]) return;
  PageSet(page) = HeaderBoxes.ActualHeaderBoxes;
}

void CopyHeaderBoxesToAllPages() {
  for (int p = 1; p <= PageCount(); ++p) PageSet(p) = HeaderBoxes.ActualHeaderBoxes;
}

void NewPageHeaderBoxSets() {
  ResetHeaderBoxes(HeaderBoxes.ActualHeaderBoxes);
  for (auto& page : HeaderBoxes.PageHeaderBoxSets) page.reset();
  // The call to PageSet is what creates each set, which StoreLiveHeaderBoxes later needs to find.
  for (int p = 1; p <= PageCount(); ++p) PageSet(p).Count = 0;
  HeaderBoxes.ActualHeaderPage = 1;
}

QFont HeaderLineFont(const THeaderBoxLine& Line, double DotsPerInch) {
  QFont f = FontOfLine(Line).Font;
  // A point is 1/72 inch, so 12 points at 600 dots per inch become 100 pixels. Both limits keep
  // the size at 1 or more, as Qt requires.
  f.setPixelSize(std::max(1, int(std::lrint(std::max(Line.FontSize, 1) * DotsPerInch / 72.0))));
  return f;
}

void PrintCommentBoxes(QPainter& Canvas) {
  const PrintSettingsState& s = PrintSettings;
  const double ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  const THeaderBoxSet& set = HeaderBoxes.ActualHeaderBoxes;
  Canvas.save();
  for (int k = 0; k < std::clamp(set.Count, 0, kMaxHeaderBoxes); ++k) {
    const THeaderBox& b = set.Boxes[size_t(k)];
    const int x0 = Px(b.X, ppx, s.PrinterOffsetX), y0 = Px(b.Y, ppy, s.PrinterOffsetY);
    // The far corner is rounded from the sum, not built from a rounded width, so boxes that share
    // an edge in centimetres share it in pixels.
    const int x1 = Px(b.X + b.Width, ppx, s.PrinterOffsetX), y1 = Px(b.Y + b.Height, ppy, s.PrinterOffsetY);
    QPen pen(ColorValueToQColor(b.FrameColor), std::max(b.PenWidth, 0));
    // Qt draws a pen of width 0 as a one-pixel line, so a box without a frame needs the style
    // NoPen.
    if (b.PenWidth <= 0) pen.setStyle(Qt::NoPen);
    Canvas.setPen(pen);
    Canvas.setBrush(b.Transparent ? QBrush(Qt::NoBrush) : QBrush(ColorValueToQColor(b.FillColor)));
    // A box no more than 0.05 cm wide or high serves as a ruled line. Other boxes are put in order
    // by min and max, as width or height may be negative.
    if (std::fabs(b.Width) <= 0.05f || std::fabs(b.Height) <= 0.05f)
      Canvas.drawLine(x0, y0, x1, y1);
    else
      Canvas.drawRect(QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1))));
    // In a picture box the sixth line holds the file name of the picture, so it is not printed as
    // text below. A picture that cannot be read is left out without a message; the inset of 2
    // pixels keeps it off the frame.
    if (b.Picture) {
      std::string error;
      const QImage picture = ReadPictureFile(b.Lines[5].Text, error);
      if (!picture.isNull())
        Canvas.drawImage(QRect(QPoint(std::min(x0, x1) + 2, std::min(y0, y1) + 2),
                               QPoint(std::max(x0, x1) - 2, std::max(y0, y1) - 2)),
                         picture);
    }
    Canvas.setBrush(Qt::NoBrush);
    for (int i = 0; i < kHeaderBoxLines; ++i) {
      const THeaderBoxLine& l = b.Lines[size_t(i)];
      if (l.Text.empty() || (i == 5 && b.Picture)) continue;
      const QFont font = HeaderLineFont(l, s.PrinterDotsPerInchY > 0 ? s.PrinterDotsPerInchY : 96);
      Canvas.setFont(font);
      Canvas.setPen(ColorValueToQColor(l.FontColor));
      const QPointF at(Px(b.X + l.X, ppx, s.PrinterOffsetX), Px(b.Y + l.Y, ppy, s.PrinterOffsetY));
      const double ascent = QFontMetricsF(font).ascent();
      Canvas.save();
      Canvas.translate(at);
      // Qt turns clockwise for positive angles, so the minus sign makes Angle count
      // counterclockwise. The turn is about the line's own position, which the translation has
      // made the origin.
      if (b.Angle >= 1) Canvas.rotate(-b.Angle);
      // drawText places the baseline, so moving down by the ascent puts the top of the text at the
      // stored position.
      Canvas.drawText(QPointF(0, ascent), QString::fromStdString(l.Text));
      Canvas.restore();
    }
  }
  Canvas.restore();
  // The painter is left with these, not with the pen and brush it came with.
  Canvas.setPen(QPen(Qt::black, 1));
  Canvas.setBrush(Qt::white);
}
