/*
 * Exercises the palette editor through its free functions: presses on the 64 cells of the colour
 * strip, range and pad drags, new palettes from 16 custom colours, storing and loading. These
 * functions share global state: Palettes holds the list and the live colour table, Plot the active
 * number and the unsaved mark, PaletteEdit a half-made choice and the saved colours. The tests
 * choose a mode before pressing cells, and a range drag follows two presses. Cell c sits at table
 * entry 2c, and a changed cell also has the odd entry before it blended again.
 */
#include "display/PaletteEditor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

using Rows = std::array<std::array<uint8_t, 257>, 3>;
constexpr int B = TDisplayColorTable::Blue, G = TDisplayColorTable::Green, R = TDisplayColorTable::Red;

// Binary mode keeps the \r\n pairs that the tests search for. A file that cannot be opened reads
// as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PaletteEditorTest : public ::testing::Test {
 protected:
  // One test calls this a second time to start over from the same colours; the directory and its
  // files stay, only the program state is rebuilt.
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
    Dirs.SettingsDirectory = dir_.path().toStdString();
    CreateDefaultPalettes(false);
    // Every entry different in every component, so a wrong source shows.
    auto& rows = table();
    // Entry 64, for example, becomes red 64, green 128, blue 191. Green wraps to 0 at entry 128,
    // which the narrowed-range test relies on.
    for (int i = 0; i < 257; ++i) {
      rows[R][i] = uint8_t(i);
      rows[G][i] = uint8_t(2 * i % 256);
      rows[B][i] = uint8_t(255 - i % 256);
    }
    // The editor keeps entry 0 equal to entry 1, so the starting table has to obey the same rule:
    // both are (1, 2, 254).
    rows[R][0] = rows[R][1];
    rows[G][0] = rows[G][1];
    rows[B][0] = rows[B][1];
  }
  Rows& table() { return Palettes.DisplayColorTable.Rows; }
  // Halves go to the even number under the default rounding mode, and it is the difference that is
  // rounded: 1 and 4 give 1 + round(1.5) = 3, where (1 + 4) / 2 in integers would give 2.
  int midpoint(const Rows& t, int ch, int a, int b) {
    return t[ch][a] + int(std::nearbyint((int(t[ch][b]) - int(t[ch][a])) * 0.5));
  }
  std::filesystem::path settings(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  QTemporaryDir dir_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(PaletteEditorTest, StripGeometryAndLabels) {
  // 538 pixels: cells of 8.3125 pixels from 3 pixels down, cell 1 on rows 3
  // to 10, cell 2 from row 11; presses beyond either end land on 1 and 64.
  EXPECT_FLOAT_EQ(PaletteCellHeight(538), 8.3125f);
  EXPECT_EQ(PaletteCellAt(0, 538), 1);
  EXPECT_EQ(PaletteCellAt(10, 538), 1);
  // Cell 1 ends at 3 + 8.3125 = 11.3125, yet row 11 already belongs to cell 2. Simply cutting (11
  // - 3) / 8.3125 to an integer would give cell 1 here.
  EXPECT_EQ(PaletteCellAt(11, 538), 2);
  EXPECT_EQ(PaletteCellAt(537, 538), 64);
  EXPECT_EQ(PaletteCellAt(-20, 538), 1);
  // The labels shown fit c - 33 for cells up to 32 and c - 32 from 33 on, so there is no zero.
  // Cells 32, 33 and 35 would be -1, 1 and 3 and stay blank.
  EXPECT_EQ(PaletteCellLabel(1), "-32");
  EXPECT_EQ(PaletteCellLabel(31), "-2");
  EXPECT_EQ(PaletteCellLabel(32), "");
  EXPECT_EQ(PaletteCellLabel(33), "");
  EXPECT_EQ(PaletteCellLabel(34), "2");
  EXPECT_EQ(PaletteCellLabel(64), "32");
  EXPECT_EQ(PaletteCellLabel(35), "");
}

TEST_F(PaletteEditorTest, RemoveAndChangeCells) {
  ChoosePaletteEditMode(TPaletteEditMode::Remove);
  // Removing paints the cell white and needs no colour picker. Cell 1 is entry 2; with no cell
  // before it to blend with, entries 0 and 1 take its colour too, while entry 3 on the other side
  // stays.
  EXPECT_TRUE(PressPaletteCell(1, nullptr).Changed);
  for (int e : {0, 1, 2})
    for (int ch : {R, G, B}) EXPECT_EQ(table()[ch][e], 255) << "entry " << e;
  EXPECT_EQ(table()[R][3], 3);
  EXPECT_TRUE(Plot.PaletteEdited);

  SetUp();
  ChoosePaletteEditMode(TPaletteEditMode::Change);
  // The picker writes its choice through the references, and its return value tells whether the
  // choice counts; false means cancelled.
  auto pick = [](uint8_t& r, uint8_t& g, uint8_t& b) {
    r = 10, g = 20, b = 30;
    return true;
  };
  EXPECT_TRUE(PressPaletteCell(1, pick).Changed);
  for (int e : {0, 1, 2}) {
    EXPECT_EQ(table()[R][e], 10);
    EXPECT_EQ(table()[G][e], 20);
    EXPECT_EQ(table()[B][e], 30);
  }
  const Rows before = table();
  EXPECT_TRUE(PressPaletteCell(10, pick).Changed);
  EXPECT_EQ(table()[R][20], 10);
  EXPECT_EQ(table()[B][20], 30);
  Rows expected = before;
  expected[R][20] = 10, expected[G][20] = 20, expected[B][20] = 30;
  // Only the blend before the cell is renewed, not the one after it. Red goes from 18 to 10, so
  // entry 19 becomes 14; blue goes from 237 to 30, and half of -207 rounds to -104, giving 133.
  for (int ch : {R, G, B}) EXPECT_EQ(table()[ch][19], midpoint(expected, ch, 18, 20)) << "component " << ch;
  EXPECT_EQ(table()[R][21], before[R][21]);
}

TEST_F(PaletteEditorTest, CancelledOrUnchangingPressKeepsEarlierEditMarked) {
  ChoosePaletteEditMode(TPaletteEditMode::Remove);
  PressPaletteCell(5, nullptr);
  ASSERT_TRUE(Plot.PaletteEdited);
  ChoosePaletteEditMode(TPaletteEditMode::Change);
  const Rows before = table();
  // Changed speaks for this press alone, whereas Plot.PaletteEdited stays set from the earlier
  // removal. Clearing it here would lose track of a colour that is not stored yet.
  EXPECT_FALSE(PressPaletteCell(7, [](uint8_t&, uint8_t&, uint8_t&) { return false; }).Changed);
  EXPECT_EQ(table(), before);
  ChoosePaletteEditMode(TPaletteEditMode::Drag);
  EXPECT_FALSE(PressPaletteCell(3, nullptr).Changed);
  EXPECT_TRUE(Plot.PaletteEdited) << "the removed colour still has to be stored";
}

TEST_F(PaletteEditorTest, InterpolateBetweenTwoCells) {
  ChoosePaletteEditMode(TPaletteEditMode::Interpolate);
  const Rows before = table();
  EXPECT_FALSE(PressPaletteCell(5, nullptr).Changed);
  EXPECT_TRUE(PaletteEdit.PaletteFirstCellChosen);
  // Neighbouring cells have nothing between them, so the pair is used up without a change: the
  // first-cell flag is cleared and the palette is not marked as edited.
  EXPECT_FALSE(PressPaletteCell(6, nullptr).Changed);
  EXPECT_FALSE(PaletteEdit.PaletteFirstCellChosen);
  EXPECT_EQ(table(), before);
  EXPECT_FALSE(Plot.PaletteEdited);

  // Second press above the first: the cells are exchanged.
  PressPaletteCell(8, nullptr);
  EXPECT_TRUE(PressPaletteCell(4, nullptr).Changed);
  for (int ch : {R, G, B}) {
    // Cells 4 and 8 are entries 8 and 16. Red runs from 8 to 16, so cell 5 gets 8 + round(1/4 x 8)
    // = 10.
    const int a = before[ch][8], b = before[ch][16];
    for (int t = 5; t <= 7; ++t)
      EXPECT_EQ(table()[ch][2 * t], a + int(std::nearbyint(double(t - 4) / 4 * (b - a)))) << "cell " << t;
    // The odd entries 9 to 15 are checked against the new cell colours, so the blending has to
    // come after the cells are set.
    for (int t = 5; t <= 8; ++t) EXPECT_EQ(table()[ch][2 * t - 1], midpoint(table(), ch, 2 * t - 2, 2 * t));
    EXPECT_EQ(table()[ch][8], before[ch][8]);
    EXPECT_EQ(table()[ch][16], before[ch][16]);
  }
}

TEST_F(PaletteEditorTest, RangeDragFromTwoChosenCells) {
  ChoosePaletteEditMode(TPaletteEditMode::Drag);
  // The first press only remembers a cell; the second completes the range, in either order, and
  // asks for the track bar.
  EXPECT_FALSE(PressPaletteCell(20, nullptr).ShowTrackBar);
  EXPECT_TRUE(PressPaletteCell(10, nullptr).ShowTrackBar);
  const Rows& saved = PaletteEdit.SavedDisplayColorTable.Rows;

  // Position 5 is neutral: the ends stay at cells 10 and 20. Each step above moves both ends
  // outwards by one cell, each step below moves them inwards.
  ASSERT_TRUE(DragPaletteRange(5));
  for (int ch : {R, G, B}) {
    EXPECT_EQ(table()[ch][20], saved[ch][20]);
    EXPECT_EQ(table()[ch][40], saved[ch][40]);
    const int a = saved[ch][20], b = saved[ch][40];
    // The first inner cell repeats the colour of the lower end, and the divisor is the full width
    // of 10. Red runs from 20 to 40: cell 11 gets 20, cell 12 gets 22 and cell 19 gets 36, so
    // entry 39 blends to 38.
    for (int q = 11; q <= 19; ++q)
      EXPECT_EQ(table()[ch][2 * q], a + int(std::nearbyint(double(q - 11) / 10 * (b - a)))) << "cell " << q;
    EXPECT_EQ(table()[ch][39], midpoint(table(), ch, 38, 40));
    EXPECT_EQ(table()[ch][0], table()[ch][1]);
  }

  // Widening by 3 moves the ends to cells 7 and 23.
  ASSERT_TRUE(DragPaletteRange(8));
  // The colours come from the saved table and not from the result of the previous drag, otherwise
  // repeated moves of the track bar would add up.
  EXPECT_EQ(table()[R][14], saved[R][20]);
  EXPECT_EQ(table()[R][46], saved[R][40]);
  EXPECT_EQ(table()[R][50], saved[R][50]);
}

TEST_F(PaletteEditorTest, RangeDragRefusesRangesOffTheStrip) {
  ChoosePaletteEditMode(TPaletteEditMode::Drag);
  PressPaletteCell(2, nullptr);
  PressPaletteCell(62, nullptr);
  const Rows saved = PaletteEdit.SavedDisplayColorTable.Rows;
  // A stray value, set after the saved copy was made, shows that a refused drag still puts the
  // saved colours back.
  table()[R][60] = 7;
  EXPECT_FALSE(DragPaletteRange(8));  // cell 2 - 3 lies off the strip
  EXPECT_EQ(table(), saved);

  PressPaletteCell(10, nullptr);
  PressPaletteCell(20, nullptr);
  table()[R][60] = 7;
  EXPECT_FALSE(DragPaletteRange(0));  // cells 15 .. 15: an empty range
  EXPECT_EQ(table(), saved);
}

TEST_F(PaletteEditorTest, NarrowedRangeContinuesTheColourCourseOutside) {
  ChoosePaletteEditMode(TPaletteEditMode::Drag);
  PressPaletteCell(2, nullptr);
  PressPaletteCell(62, nullptr);
  const Rows saved = PaletteEdit.SavedDisplayColorTable.Rows;
  // Position 0 moves both ends inwards by five. The cells freed outside the new range need
  // colours, which are continued from the untouched cells beyond the old one.
  ASSERT_TRUE(DragPaletteRange(0));  // cells 7 .. 57
  // Left of cell 2 there is only cell 1: its colour continues.
  for (int q = 2; q <= 7; ++q) EXPECT_EQ(table()[R][2 * q], saved[R][2]) << "cell " << q;
  // Right: the course of cells 63 and 64 continues backwards, limited to 255.
  EXPECT_EQ(table()[R][124], 124);
  // Red is 126 in cell 63 and 128 in cell 64, a step of 2, so cell 62 gets 124 and cell 57, five
  // further on, gets 114.
  EXPECT_EQ(table()[R][114], 114);
  // Green is 252 in cell 63 and has wrapped to 0 in cell 64, so one step back gives 252 + 252 =
  // 504, which is limited to 255.
  EXPECT_EQ(table()[G][124], 255);
  EXPECT_EQ(table()[R][16], saved[R][4]);  // first cell inside the new range
}

TEST_F(PaletteEditorTest, DragPadShiftsAndContrastsTheSavedColours) {
  ChoosePaletteEditMode(TPaletteEditMode::Drag);
  const Rows saved = table();
  // The centre of the 161 by 161 pad means no shift and no contrast change, so nothing is written
  // and the edited mark stays off.
  EXPECT_FALSE(DragPaletteColors(80, 80, 161, 161));
  EXPECT_EQ(table(), saved);
  EXPECT_FALSE(Plot.PaletteEdited);

  // Right edge at mid height: contrast 5, no shift.
  ASSERT_TRUE(DragPaletteColors(160, 80, 161, 161));
  EXPECT_TRUE(Plot.PaletteEdited);
  // Each entry reads from 64 + 5 x (entry - 64), kept within 0 to 128: entry 70 reads 94, entry
  // 100 would read 244 and gets 128, entry 20 would read -156 and gets 0.
  const std::pair<int, int> fromTo[] = {{64, 64}, {65, 69}, {70, 94}, {100, 128}, {20, 0}, {0, 0}};
  for (auto [entry, src] : fromTo)
    for (int ch : {R, G, B}) EXPECT_EQ(table()[ch][entry], saved[ch][src]) << "entry " << entry;

  // A second move starts again from the saved colours.
  ASSERT_TRUE(DragPaletteColors(80, 160, 161, 161));
  const Rows once = table();
  ASSERT_TRUE(DragPaletteColors(80, 160, 161, 161));
  EXPECT_EQ(table(), once);
  EXPECT_NE(once, saved);
}

TEST_F(PaletteEditorTest, NewPaletteFromCustomColours) {
  std::array<TColorValue, 16> same;
  // A TColorValue holds red in its lowest byte, then green, then blue, so this is red 0x10, green
  // 0x20, blue 0x30.
  same.fill(0x00302010);
  CreatePaletteFromCustomColors(same, "Flat");
  // Six built-in palettes come first. The list is counted from 1, so the new palette is both
  // element 7 and number 7.
  ASSERT_EQ(Palettes.PaletteCount, 7);
  const TColorPaletteRecord& flat = Palettes.PaletteList[7];
  EXPECT_EQ(flat.Name, "Flat");
  EXPECT_EQ(flat.Number, 7);
  for (int i = 0; i < kPaletteEntries; ++i) {
    EXPECT_EQ(flat.Red[i], 0x10);
    EXPECT_EQ(flat.Green[i], 0x20);
    EXPECT_EQ(flat.Blue[i], 0x30);
  }
  EXPECT_EQ(Plot.ColorPaletteNumber, 7);
  EXPECT_EQ(table()[R][77], 0x10);
  EXPECT_NE(ReadAll(settings("PALETTE.FIL")).find("Flat\r\n7\r\n"), std::string::npos);

  // Rows of the dialog alternate: custom k of the first row at 16k, of the second at 16(k - 8) + 8.
  std::array<TColorValue, 16> custom{};
  for (int k = 0; k < 16; ++k) custom[k] = TColorValue(k * 16);  // red only
  CreatePaletteFromCustomColors(custom, "a palette with a far too long name");
  const TColorPaletteRecord& p = Palettes.PaletteList[8];
  EXPECT_EQ(p.Name, "a palette with a far");
  EXPECT_EQ(p.Red[0], 0);
  EXPECT_EQ(p.Red[8], 128);   // custom 8
  EXPECT_EQ(p.Red[16], 16);   // custom 1
  EXPECT_EQ(p.Red[120], 240); // custom 15
  EXPECT_EQ(p.Red[112], 112); // custom 7
  // Entry 128 has no custom colour of its own. The step from entry 112 to entry 120, 240 - 112 =
  // 128, is carried on to 368.
  EXPECT_EQ(p.Red[128], 255); // 240 + 128, limited
  EXPECT_EQ(p.Red[4], 64);    // 0 + 128 x 4 / 8
  EXPECT_EQ(p.Red[12], 72);    // 128 + (16 - 128) x 4 / 8
  // The blend uses the unlimited 368 and limits only the result, 304. Starting from an already
  // limited 255 would give about 247.
  EXPECT_EQ(p.Red[124], 255);  // 240 + (368 - 240) x 4 / 8, limited
}

TEST_F(PaletteEditorTest, StoringUnderANameOverwritesOrAppends) {
  table()[R][40] = 99;
  prompter_->inputs = {"Gray2"};
  ASSERT_TRUE(StoreActivePalette());
  EXPECT_EQ(Palettes.PaletteCount, 6);
  EXPECT_EQ(Plot.ColorPaletteNumber, 4);
  EXPECT_EQ(Palettes.PaletteList[4].Red[40], 99);
  ASSERT_EQ(prompter_->shown.size(), 1u) << "overwriting asks nothing beyond the name";
  EXPECT_EQ(prompter_->shown[0].text, "enter name of actual color palette");

  // Names are cut to 20 characters when stored, so a longer one never matches.
  prompter_->inputs = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  ASSERT_TRUE(StoreActivePalette());
  ASSERT_TRUE(StoreActivePalette());
  EXPECT_EQ(Palettes.PaletteCount, 8);
  EXPECT_EQ(Palettes.PaletteList[8].Name, "ABCDEFGHIJKLMNOPQRST");

  // A line break in a name would split the palette file.
  prompter_->inputs = {"two\nlines"};
  ASSERT_TRUE(StoreActivePalette());
  EXPECT_EQ(Palettes.PaletteList[9].Name, "two lines");

  const PaletteState before = Palettes;
  prompter_->inputs = {};  // cancelled
  EXPECT_FALSE(StoreActivePalette());
  prompter_->inputs = {""};
  EXPECT_FALSE(StoreActivePalette());
  EXPECT_EQ(Palettes.PaletteCount, before.PaletteCount);

  // Only the count is raised, the list is not filled. A name that matches no palette needs a new
  // place and is refused with a message.
  Palettes.PaletteCount = kMaxPalettes;
  prompter_->inputs = {"one more"};
  EXPECT_FALSE(StoreActivePalette());
  EXPECT_TRUE(prompter_->sawText("max.number of palettes reached"));
  EXPECT_EQ(Palettes.PaletteCount, kMaxPalettes);
}

TEST_F(PaletteEditorTest, EditedPaletteSurvivesARestart) {
  ChoosePaletteEditMode(TPaletteEditMode::Remove);
  PressPaletteCell(30, nullptr);
  ChoosePaletteEditMode(TPaletteEditMode::Change);
  PressPaletteCell(12, [](uint8_t& r, uint8_t& g, uint8_t& b) {
    r = 1, g = 2, b = 3;
    return true;
  });
  prompter_->inputs = {"Mine"};
  ASSERT_TRUE(StoreActivePalette());
  EXPECT_FALSE(Plot.PaletteEdited);
  const Rows edited = table();
  const int number = Plot.ColorPaletteNumber;

  // This wipes the palettes in memory, so what follows can only come from the file. The settings
  // directory has to be set again before PaletteFilePath() is used.
  ResetProgramState();
  Dirs.SettingsDirectory = dir_.path().toStdString();
  bool error = true;
  LoadPaletteFile(error, PaletteFilePath());
  ASSERT_FALSE(error);
  ASSERT_EQ(Palettes.PaletteCount, 7);
  ASSERT_TRUE(ActivatePalette(number));
  EXPECT_EQ(Palettes.PaletteList[size_t(number)].Name, "Mine");
  // The comparison stops at kPaletteEntries, the part that a stored palette carries; the rows of
  // the live table are longer.
  for (int ch : {R, G, B})
    for (int i = 0; i < kPaletteEntries; ++i) EXPECT_EQ(table()[ch][i], edited[ch][i]) << ch << " entry " << i;
}

TEST_F(PaletteEditorTest, UnreadablePaletteFileLeavesTheListAndFileAlone) {
  prompter_->inputs = {"Mine"};
  table()[R][50] = 1;
  ASSERT_TRUE(StoreActivePalette());
  const std::string fileBefore = ReadAll(settings("PALETTE.FIL"));
  const PaletteState before = Palettes;
  const int active = Plot.ColorPaletteNumber;

  const std::filesystem::path broken = settings("broken.fil");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before it is loaded.
  std::ofstream(broken, std::ios::binary) << "Half\r\n1\r\n 1 2 3\r\n";
  for (const std::filesystem::path& file : {broken, settings("missing.fil"), std::filesystem::path(settings(""))}) {
    SCOPED_TRACE(file.string());
    // LoadPaletteFile falls back to the six built-in palettes on an error. Here that must not show
    // through, or the stored palette 7 would be gone.
    EXPECT_FALSE(LoadPalettesFromFile(file.string()));
    EXPECT_EQ(Palettes.PaletteCount, before.PaletteCount);
    EXPECT_EQ(Palettes.PaletteList[7].Name, "Mine");
    EXPECT_EQ(Palettes.DisplayColorTable.Rows, before.DisplayColorTable.Rows);
    EXPECT_EQ(Plot.ColorPaletteNumber, active);
    EXPECT_EQ(ReadAll(settings("PALETTE.FIL")), fileBefore);
  }
}

TEST_F(PaletteEditorTest, LoadedPalettesReplaceTheListAndTheColoursFollow) {
  const std::filesystem::path other = settings("other.fil");
  {
    std::ofstream out(other, std::ios::binary);
    for (int p = 1; p <= 3; ++p) {
      out << "Other" << p << "\r\n" << p << "\r\n";
      for (int i = 0; i < 129; ++i) out << " " << 10 * p << " 0 0\r\n";
    }
  }
  ASSERT_TRUE(LoadPalettesFromFile(other.string()));
  EXPECT_EQ(Palettes.PaletteCount, 3);
  // Number 3 was active before and also exists in the new list, so the number stays while its
  // colours change to 10 x 3 = 30.
  EXPECT_EQ(Plot.ColorPaletteNumber, 3);
  EXPECT_EQ(table()[R][64], 30) << "the colours are the named palette's";
  EXPECT_FALSE(std::filesystem::exists(settings("PALETTE.FIL"))) << "only the dialog's question writes it";
}

}  // namespace
