/*
 * Edits the 129-entry display colour table through a strip of 64 cells and a drag pad, draws both,
 * and stores, creates and loads named palettes. ChoosePaletteEditMode comes first: it takes a
 * snapshot of the table, from which both drag functions work instead of from their own last
 * result. PressPaletteCell edits at once or, in the two-cell modes, keeps the cells in PaletteEdit
 * for the next press or for DragPaletteRange. Edits go to the shared table in Palettes and reach a
 * named record through StoreActivePalette.
 */
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "display/PaletteEditor.h"
#include "display/PixelSteps.h"
#include "core/TextRoutines.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"

namespace {

constexpr int kLastEntry = kPaletteEntries - 1;  // 128
constexpr char kListFullMessage[] = "max.number of palettes reached";
const QColor kButtonFace(240, 240, 240);

auto& Rows() { return Palettes.DisplayColorTable.Rows; }

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundInt(double v) { return int(std::nearbyint(v)); }
uint8_t Clamp255(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Midpoint of entries a and b of one row: e(a) + round((e(b) - e(a)) x 0.5).
uint8_t Midpoint(const std::array<uint8_t, 257>& row, int a, int b) {
  return uint8_t(row[a] + RoundInt((int(row[b]) - int(row[a])) * 0.5));
}

void SetMidpoint(int entry) {
  for (auto& row : Rows()) row[entry] = Midpoint(row, entry - 1, entry + 1);
}

// Entry 0 belongs to no cell, as cell 1 covers entries 1 and 2; it mirrors entry 1, just as
// SetDisplayColorTable leaves it.
void RepeatFirstEntry() {
  for (auto& row : Rows()) row[0] = row[1];
}

QColor EntryColor(int entry) {
  uint8_t r, g, b;
  DisplayColorTableColor(entry, r, g, b);
  return QColor(r, g, b);
}

// Names end up as one line of the palette file; a line break in one would
// split the file's records.
std::string PaletteName(const std::string& typed) {
  std::string name = Utf8Left(typed, kStr20Capacity);
  // The cast below matters: bytes of multi-byte UTF-8 characters are 0x80 or above and would count
  // as negative where char is signed.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return name;
}

void CopyTableInto(TColorPaletteRecord& rec) {
  const auto& rows = Rows();
  for (int i = 0; i < kPaletteEntries; ++i) {
    rec.Red[i] = rows[TDisplayColorTable::Red][i];
    rec.Green[i] = rows[TDisplayColorTable::Green][i];
    rec.Blue[i] = rows[TDisplayColorTable::Blue][i];
  }
}

}  // namespace

// Leaves 3 pixels free above and below the cells: 390 pixels of height give cells of 6.
float PaletteCellHeight(int ImageHeight) { return float(ImageHeight - 6) / 64.0f; }

namespace {

// Cell r is drawn from the step r - 1 down to the step r, 3 pixels below the top.
TPixelSteps PaletteCellSteps(int ImageHeight) { return {PaletteCellHeight(ImageHeight), 3}; }

}  // namespace

int PaletteCellAt(int Y, int ImageHeight) {
  const TPixelSteps steps = PaletteCellSteps(ImageHeight);
  // An image of 6 pixels or less has no positive step, so a press there counts as cell 1.
  const int64_t cell = steps.Step > 0 ? steps.BandAt(Y) + 1 : 1;
  return int(std::clamp<int64_t>(cell, 1, kPaletteCells));
}

// Cell 64 gives "32", cell 34 "2", cell 31 "-2" and cell 1 "-32"; cells 32 and 33 in the middle
// stay blank.
std::string PaletteCellLabel(int Cell) {
  if (Cell % 2 == 0 && Cell >= 34 && Cell <= 64) return std::to_string(Cell - 32);
  if (Cell % 2 == 1 && Cell >= 1 && Cell <= 31) return std::to_string(Cell - 33);
  return {};
}

namespace {

QRect PaletteCellRect(int Cell, int Right, int ImageHeight) {
  const TPixelSteps steps = PaletteCellSteps(ImageHeight);
  return QRect(QPoint(0, steps.PixelOf(Cell - 1)), QPoint(Right, steps.PixelOf(Cell)));
}

}  // namespace

void DrawPaletteStrip(QImage& Image) {
  QPainter p(&Image);
  const int width = Image.width();
  p.fillRect(Image.rect(), kButtonFace);
  const float h = PaletteCellHeight(Image.height());
  const bool choosing = Plot.PaletteEditMode == TPaletteEditMode::Interpolate ||
                        Plot.PaletteEditMode == TPaletteEditMode::Drag;
  for (int r = 1; r <= kPaletteCells; ++r) {
    const QRect cell = PaletteCellRect(r, RoundInt(width * 0.5), Image.height());
    const bool white = (choosing && PaletteEdit.PaletteFirstCellChosen && r == PaletteEdit.PaletteFirstCell) ||
                       (Plot.PaletteEditMode == TPaletteEditMode::Drag && r == PaletteEdit.PaletteSecondCell);
    p.setPen(white ? Qt::white : Qt::black);
    p.setBrush(EntryColor(2 * r));
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    const std::string label = PaletteCellLabel(r);
    if (!label.empty()) {
      p.setPen(Qt::black);
      // drawText expects the baseline, so the ascent is added to the wanted top of the text.
      p.drawText(QPoint(RoundInt(width * 0.6), RoundInt((r - 1.5) * double(h)) + 3 + p.fontMetrics().ascent()),
                 QString::fromStdString(label));
    }
  }
}

void DrawChosenPaletteCell(QImage& Image, int Cell) {
  QPainter p(&Image);
  p.setPen(Qt::white);
  p.setBrush(EntryColor(2 * Cell));
  p.drawRect(PaletteCellRect(Cell, Image.width() - 1, Image.height()).adjusted(0, 0, -1, -1));
}

void DrawDragColorsImage(QImage& Image) {
  QPainter p(&Image);
  const int w = Image.width(), h = Image.height();
  p.fillRect(Image.rect(), Qt::blue);
  p.setPen(Qt::white);
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, w - 1, h - 1);
  const QPoint c(w / 2, h / 2);
  const QPoint ends[4] = {{w - 3, c.y()}, {2, c.y()}, {c.x(), 2}, {c.x(), h - 3}};
  for (const QPoint& e : ends) {
    p.drawLine(c, e);
    // The way from the tip back to the centre, cut to about 6 pixels; the max keeps the divisor
    // from reaching zero on a tiny pad.
    const QPoint d = (c - e) / std::max(1.0, std::hypot(double((c - e).x()), double((c - e).y())) / 6.0);
    const QPoint side(d.y() / 2, -d.x() / 2);
    p.drawLine(e, e + d + side);
    p.drawLine(e, e + d - side);
  }
  const QFontMetrics fm = p.fontMetrics();
  p.drawText(c + QPoint(6, -3), "+ contr.");
  p.drawText(c + QPoint(-6 - fm.horizontalAdvance("- contr."), -3), "- contr.");
  p.drawText(c + QPoint(4, -8), "move to -");
  p.drawText(c + QPoint(4, fm.ascent() + 8), "move to +");
}

// Has to run before a drag, since DragPaletteColors and DragPaletteRange take their source colours
// from this snapshot.
void ChoosePaletteEditMode(TPaletteEditMode Mode) {
  PaletteEdit.SavedDisplayColorTable = Palettes.DisplayColorTable;
  Plot.PaletteEditMode = Mode;
  PaletteEdit.PaletteFirstCellChosen = false;
}

PalettePressResult PressPaletteCell(int Cell, const ChooseCellColor& ChooseColor) {
  PaletteEditState& e = PaletteEdit;
  PalettePressResult result;
  // With no first cell pending, this press starts a new choice. Zero means unset and makes
  // DragPaletteRange refuse until two cells are chosen again.
  if (!e.PaletteFirstCellChosen) e.PaletteFirstCell = e.PaletteSecondCell = 0;
  const int s = std::clamp(Cell, 1, kPaletteCells);
  auto& rows = Rows();
  switch (Plot.PaletteEditMode) {
    case TPaletteEditMode::Remove:
      for (auto& row : rows) row[2 * s - 1] = row[2 * s] = 255;
      result.Changed = true;
      break;
    case TPaletteEditMode::Change: {
      uint8_t r, g, b;
      DisplayColorTableColor(2 * s, r, g, b);
      // The callback works on local copies, so a cancelled choice leaves the table as it is.
      if (!ChooseColor || !ChooseColor(r, g, b)) break;
      rows[TDisplayColorTable::Red][2 * s] = r;
      rows[TDisplayColorTable::Green][2 * s] = g;
      rows[TDisplayColorTable::Blue][2 * s] = b;
      // Cell 1 has no cell before it to blend with, so its odd entry takes the new colour itself.
      if (s == 1) {
        for (auto& row : rows) row[1] = row[2];
      } else {
        SetMidpoint(2 * s - 1);
      }
      result.Changed = true;
      break;
    }
    case TPaletteEditMode::Interpolate: {
      if (!e.PaletteFirstCellChosen) {
        e.PaletteFirstCellChosen = true;
        e.PaletteFirstCell = s;
        break;
      }
      int first = e.PaletteFirstCell, second = s;
      if (second < first) std::swap(first, second);
      // Equal or adjacent cells have nothing between them: the table stays, yet the choice ends.
      if (second - first >= 2) {
        for (auto& row : rows) {
          const int a = row[2 * first], b = row[2 * second];
          for (int t = first + 1; t < second; ++t) {
            // With cells 10 and 14 at 0 and 100, cells 11 to 13 get 25, 50 and 75, and entry 21,
            // between cells 10 and 11, gets 12.
            row[2 * t] = Clamp255(a + RoundInt(double(t - first) / double(second - first) * double(b - a)));
            row[2 * t - 1] = Midpoint(row, 2 * t - 2, 2 * t);
          }
          row[2 * second - 1] = Midpoint(row, 2 * second - 2, 2 * second);
        }
        result.Changed = true;
      }
      e.PaletteFirstCellChosen = false;
      break;
    }
    case TPaletteEditMode::Drag:
      if (!e.PaletteFirstCellChosen) {
        e.PaletteFirstCellChosen = true;
        e.PaletteFirstCell = s;
      } else {
        e.PaletteSecondCell = s;
        // The cell numbers stay set, because the track bar works on them after this press.
        e.PaletteFirstCellChosen = false;
        result.ShowTrackBar = true;
      }
      break;
  }
  RepeatFirstEntry();
  // A press that changes nothing must not drop the mark of an earlier edit.
  if (result.Changed) Plot.PaletteEdited = true;
  return result;
}

bool DragPaletteColors(int X, int Y, int Width, int Height) {
  const int halfW = Width / 2, halfH = Height / 2;
  const int dx = X - halfW, dy = Y - halfH;
  if (dx == 0 && dy == 0) return false;
  const double u = halfW > 0 ? double(dx) / halfW : 0;
  // Contrast factor: 1 in the middle, rising to 5 at the right edge and falling to 0 at the left.
  const double c = u > 0 ? 4 * u + 1 : (u == 0 ? 1 : u + 1);
  const double v = halfH > 0 ? double(dy) / halfH : 0;
  const int k = RoundInt(64 * v);
  const auto& saved = PaletteEdit.SavedDisplayColorTable.Rows;
  auto& rows = Rows();
  for (int i = 0; i <= kLastEntry; ++i) {
    // k already contains v, so the shift grows with its square. For v = 1, entry 0 reads entry 64
    // and entry 127 reads itself, which stretches the upper half over the table; for v = -1, entry
    // 128 reads entry 64 and entry 0 itself.
    int src = v >= 0 ? i - RoundInt((i - 127) * double(k) / 128 * v) : i - RoundInt(double(k) * i / 128 * v);
    src = std::clamp(src, 0, kLastEntry);
    for (int ch = 0; ch < 3; ++ch) rows[ch][i] = saved[ch][src];
  }
  // The contrast pass reads on both sides of the entry it writes, so it needs a source that stays
  // unchanged.
  const auto shifted = rows;
  for (int i = 0; i <= kLastEntry; ++i) {
    // Entry 64 is the fixed point. With c = 2, entry 74 reads entry 84, while entry 100 would read
    // 136 and stops at 128.
    const int src = std::clamp(RoundInt(c * (i - 64)) + 64, 0, kLastEntry);
    for (int ch = 0; ch < 3; ++ch) rows[ch][i] = shifted[ch][src];
  }
  auto equal = [&](int a, int b) {
    return rows[0][a] == rows[0][b] && rows[1][a] == rows[1][b] && rows[2][a] == rows[2][b];
  };
  // Stretching repeats entries. Where neighbours are equal, first the odd and then the even entry
  // becomes a midpoint; entries 0 and 128 keep their colours.
  for (int q = 0; q <= 63; ++q)
    if (equal(2 * q, 2 * q + 1)) SetMidpoint(2 * q + 1);
  for (int q = 0; q <= 62; ++q)
    if (equal(2 * q + 1, 2 * q + 2)) SetMidpoint(2 * q + 2);
  Plot.PaletteEdited = true;
  return true;
}

bool DragPaletteRange(int Position) {
  PaletteEditState& e = PaletteEdit;
  if (e.PaletteFirstCell <= 0 || e.PaletteSecondCell <= 0) return false;
  if (e.PaletteFirstCell > e.PaletteSecondCell) std::swap(e.PaletteFirstCell, e.PaletteSecondCell);
  const int f = e.PaletteFirstCell, s = e.PaletteSecondCell;
  // Each move starts again from the snapshot, so successive track bar positions do not add up.
  Palettes.DisplayColorTable = e.SavedDisplayColorTable;
  // For cells 20 and 40, position 7 gives m = 2 and the range 18 to 42; position 3 gives m = -2
  // and the range 22 to 38.
  const int m = Position - 5;
  const int f1 = f - m, s1 = s + m, w = s1 - f1;
  if (w <= 0 || f1 < 1 || s1 > kPaletteCells) return false;
  const auto& saved = e.SavedDisplayColorTable.Rows;
  auto& rows = Rows();
  for (int ch = 0; ch < 3; ++ch) {
    auto& row = rows[ch];
    const int A = saved[ch][2 * f], B = saved[ch][2 * s];
    row[2 * f1] = uint8_t(A);
    row[2 * s1] = uint8_t(B);
    if (m < 0) {
      // The cells given up continue the colour course beyond the old ends.
      for (int q = f; q <= f1; ++q) {
        // With cells f - 2 and f - 1 at 90 and 100, cells f and f + 1 get 110 and 120. With just
        // one cell below, its colour is repeated; with none, white is used.
        int value = 255;
        if (f >= 3) value = row[2 * (f - 1)] + (q - f + 1) * (row[2 * (f - 1)] - row[2 * (f - 2)]);
        else if (f == 2) value = row[2];
        row[2 * q] = Clamp255(value);
        row[2 * q - 1] = Midpoint(row, 2 * q - 2, 2 * q);
      }
      for (int q = s1; q <= s; ++q) {
        // The same from above: cells s + 1 and s + 2 set the slope, s = 63 repeats cell 64, and s
        // = 64 gives white.
        int value = 255;
        if (s <= 62) value = row[2 * (s + 1)] + (s + 1 - q) * (row[2 * (s + 1)] - row[2 * (s + 2)]);
        else if (s == 63) value = row[128];
        row[2 * q] = Clamp255(value);
        row[2 * q - 1] = Midpoint(row, 2 * q - 2, 2 * q);
      }
    }
    for (int q = f1 + 1; q <= s1 - 1; ++q) {
      row[2 * q] = Clamp255(A + RoundInt(double(q - f1 - 1) / w * (B - A)));
      row[2 * q - 1] = Midpoint(row, 2 * q - 2, 2 * q);
    }
    // Comes after the loop, because cell s1 - 1 has its final value only now.
    row[2 * s1 - 1] = Midpoint(row, 2 * s1 - 2, 2 * s1);
  }
  RepeatFirstEntry();
  return true;
}

// Shows the message itself, so a caller just has to stop.
bool PaletteListFull() {
  if (Palettes.PaletteCount < kMaxPalettes) return false;
  ShowInformation(kListFullMessage);
  return true;
}

// A refused number leaves both the active palette and the colour table untouched.
bool ActivatePalette(int Number) {
  if (Number < 1 || Number > std::min(Palettes.PaletteCount, kMaxPalettes)) return false;
  const TColorPaletteRecord& p = Palettes.PaletteList[size_t(Number)];
  Plot.ColorPaletteNumber = Number;
  SetDisplayColorTable(p.Red, p.Green, p.Blue);
  return true;
}

// Needs room in the list: the raised count is used directly as the index, so PaletteListFull must
// have returned false before.
void CreatePaletteFromCustomColors(const std::array<TColorValue, 16>& Custom, const std::string& Name) {
  std::array<std::array<int, kPaletteEntries>, 3> e{};  // red, green, blue
  for (int k = 0; k < 16; ++k) {
    // The two rows of eight interleave: colours 0, 8, 1 and 9 go to entries 0, 8, 16 and 24.
    const int entry = k < 8 ? 16 * k : 16 * (k - 8) + 8;
    e[0][entry] = Custom[k] & 0xFF;
    e[1][entry] = (Custom[k] >> 8) & 0xFF;
    e[2][entry] = (Custom[k] >> 16) & 0xFF;
  }
  for (auto& ch : e) {
    // No colour is given for the last entry, so the final step is repeated: 200 and 250 give 300.
    // It is clamped after the interpolation, so entries 121 to 127 still rise at the full slope
    // and are limited one by one.
    ch[128] = ch[120] + (ch[120] - ch[112]);
    for (int q = 1; q <= 16; ++q)
      for (int j = 1; j <= 7; ++j) {
        const double lo = ch[8 * (q - 1)], hi = ch[8 * q];
        ch[8 * (q - 1) + j] = std::clamp(RoundInt(lo + (hi - lo) * j / 8), 0, 255);
      }
    for (int& v : ch) v = std::clamp(v, 0, 255);
  }
  const int number = ++Palettes.PaletteCount;
  TColorPaletteRecord& rec = Palettes.PaletteList[size_t(number)];
  rec = TColorPaletteRecord{};
  rec.Name = PaletteName(Name);
  rec.Number = number;
  for (int i = 0; i < kPaletteEntries; ++i) {
    rec.Red[i] = int16_t(e[0][i]);
    rec.Green[i] = int16_t(e[1][i]);
    rec.Blue[i] = int16_t(e[2][i]);
  }
  WritePaletteFile(PaletteFilePath());
  ActivatePalette(number);
}

bool StoreActivePalette() {
  const int active = Plot.ColorPaletteNumber;
  std::string name;
  if (active >= 1 && active <= kMaxPalettes) name = Palettes.PaletteList[size_t(active)].Name;
  if (!InputQueryText("palette name", "enter name of actual color palette", name) || name.empty()) return false;
  int index = 0;
  // An existing palette of this name is overwritten; among equal names the last one is taken.
  for (int p = 1; p <= std::min(Palettes.PaletteCount, kMaxPalettes); ++p)
    if (Palettes.PaletteList[size_t(p)].Name == name) index = p;
  if (index == 0) {
    if (PaletteListFull()) return false;
    index = ++Palettes.PaletteCount;
  }
  Plot.ColorPaletteNumber = index;
  TColorPaletteRecord& rec = Palettes.PaletteList[size_t(index)];
  rec.Name = PaletteName(name);
  rec.Number = index;
  CopyTableInto(rec);
  WritePaletteFile(PaletteFilePath());
  Plot.PaletteEdited = false;
  return true;
}

bool ResetToBuiltInPalettes() {
  if (!AskYesNo("reset palettes removes all non standard palettes")) return false;
  CreateDefaultPalettes(true);
  return true;
}

bool LoadPalettesFromFile(const std::string& FileName) {
  // LoadPaletteFile puts the predefined palettes into the list and the table before it reads, so
  // the old state has to be kept here.
  const PaletteState before = Palettes;
  const int32_t activeBefore = Plot.ColorPaletteNumber;
  bool error = false;
  // Success leaves palette number 3 selected, set by CreateDefaultPalettes. A file with two
  // palettes has no such entry, and palette 1 is then activated below.
  LoadPaletteFile(error, FileName);
  if (error) {
    Palettes = before;
    Plot.ColorPaletteNumber = activeBefore;
    return false;
  }
  // The colours follow the palette the boxes will name.
  if (!ActivatePalette(Plot.ColorPaletteNumber)) ActivatePalette(1);
  return true;
}
