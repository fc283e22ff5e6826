/*
 * Checks the files passed between the modelling window and the finite-difference side: the list of
 * paths written for it, the set of rasters created for a model, and the size check on rasters
 * already on disk. The tests set up the shared ModelRecords and ModellingWindow, call one routine
 * and compare the files, the error flag or the text shown to the user. That state carries over
 * between the steps of a test, so later steps rely on what earlier ones left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ModellingFixture.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/FDCommunicationFile.h"
#include "modelling/raster/RasterOutputFiles.h"
#include "modelling/raster/RasterText.h"

namespace fs = std::filesystem;
using namespace mtest;

namespace {

class FDCommunicationFileTest : public ModellingTest {
 protected:
  // Ends in a slash so that a file name can be appended directly, giving the same text as the
  // paths in the written list.
  std::string Folder(const char* name) const { return (project_.root() / name).string() + "/"; }
};

TEST_F(FDCommunicationFileTest, TwelveNativePathsByOutputAndWaveType) {
  const std::string p = Folder("MODEL");
  struct Case {
    int32_t output, wave;
    std::string o;
    std::vector<std::string> outputs;
  };
  // With output type 3 the name is cut so that name plus suffix stays at 80 characters: 74 letters
  // and the six of "EX.DAT". Output type 0 keeps all 80 letters and adds the extension on top.
  const std::string longName(80, 'L');
  const std::string cut(74, 'L');
  const std::string r = Folder("ROHDATA"), a = Folder("ASCII");
  // Output types 2 and 3 go to ROHDATA with the component in the file name; 0, 1 and 4 go to ASCII
  // with it in the extension. The wave type changes only the leading components: 10 replaces the
  // first two, 11 and 12 the first.
  const Case cases[] = {
      {3, 10, "SHOT1",
       {r + "SHOT1WZ.DAT", r + "SHOT1UX.DAT", r + "SHOT1EZ.DAT", r + "SHOT1HX.DAT", r + "SHOT1HY.DAT",
        r + "SHOT1HZ.DAT"}},
      {2, 11, "S", {r + "SPT.DAT", r + "SEY.DAT", r + "SEZ.DAT", r + "SHX.DAT", r + "SHY.DAT", r + "SHZ.DAT"}},
      {1, 12, "S", {a + "S.PSH", a + "S.PEY", a + "S.PEZ", a + "S.PHX", a + "S.PHY", a + "S.PHZ"}},
      {4, 0, "S", {a + "S.EX", a + "S.EY", a + "S.EZ", a + "S.HX", a + "S.HY", a + "S.HZ"}},
      {3, 5, longName, {r + cut + "EX.DAT", r + cut + "EY.DAT", r + cut + "EZ.DAT", r + cut + "HX.DAT",
                        r + cut + "HY.DAT", r + cut + "HZ.DAT"}},
      {0, 5, longName, {a + longName + ".EX", a + longName + ".EY", a + longName + ".EZ", a + longName + ".HX",
                        a + longName + ".HY", a + longName + ".HZ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.output) + "/" + std::to_string(c.wave));
    ModelRecords.ModelParameters.OutputType = c.output;
    ModelRecords.ModelParameters.WaveType = c.wave;
    // Starts as true, so the assertion also proves that a successful call clears the flag.
    bool error = true;
    WriteFDCommunicationFile("MOD", c.o, error);
    ASSERT_FALSE(error);
    std::string expected;
    // The six model files come first, whatever the output type, then the six outputs. The whole
    // text is compared, so order and the line end after the last path count too.
    for (const char* ext : {".FDR", ".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"}) expected += p + "MOD" + ext + "\r\n";
    for (const std::string& line : c.outputs) expected += line + "\r\n";
    EXPECT_EQ(ReadText(FDCommunicationFileName()), expected);
  }
  // The exchange folder is this running copy's own, inside the settings folder.
  const fs::path folder = CompanionExchangeDirectory();
  EXPECT_EQ(folder.parent_path(), settings_);
  EXPECT_EQ(fs::path(FDCommunicationFileName()).parent_path(), folder);
  EXPECT_EQ(fs::path(RandomMediumFileName(3)).filename(), "DUMMY3.STA");
}

TEST_F(FDCommunicationFileTest, OutputFileSetsAndTheirExpectedSize) {
  struct Case {
    const char* what;
    int32_t source, wave;
    bool tomo;
    std::vector<std::string> files;
  };
  // In the tomography case the two files get different names: the ".FDP" takes the name passed in,
  // the ".FDI" that of the final model edit.
  const Case cases[] = {
      {"point source", 0, 0, false, {"N.FDP", "N.FDS", "N.FDD"}},
      {"seismic exploding reflector", 2, 10, false, {"N.FDP", "N.FDS", "N.FDD", "N.FDQ"}},
      {"electromagnetic exploding reflector", 2, 0, false, {"N.FDP", "N.FDS", "N.FDD", "N.FDQ", "N.FDI"}},
      {"raytracing", -1, 0, false, {"N.FDP", "N.FDI"}},
      {"tomography", -1, 0, true, {"N.FDP", "m.FDI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is listed at the end of each case, so files of the previous case must be gone.
    fs::remove_all(ModelFolder());
    fs::create_directories(ModelFolder());
    TModelParameters p;
    p.NX = 100;
    p.NZ = 50;
    p.SourceType = c.source;
    p.WaveType = c.wave;
    ModellingWindow.TomographyButtonDown = c.tomo;
    ModellingWindow.FinalModelEdit = "m";
    bool error = false;
    CreateRasterOutputFiles("N", p, error);
    ASSERT_FALSE(error);
    // Counts 8 bytes for each grid node, with one node more than NX and NZ per direction: three
    // files give 3 * 101 * 51 * 8 = 123624.
    EXPECT_EQ(RasterExpectedSize(), int64_t(c.files.size()) * 101 * 51 * 8);
    ASSERT_TRUE(CommitRasterFiles());
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(ModelFolder())) made.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so both lists are sorted before comparing.
    std::sort(made.begin(), made.end());
    std::vector<std::string> want = c.files;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(made, want);
  }
}

TEST_F(FDCommunicationFileTest, ExistingRastersAreCheckedBySize) {
  TModelParameters p;
  p.NX = 100;
  p.NZ = 49;
  p.DeltaX = 0.5f;
  p.SourceType = 0;
  p.WaveType = 0;
  const int64_t size12 = RasterFileBytes(101, 50, 12);
  // 101 * 50 = 5050 values fill 505 lines of ten; each has 120 characters and a two-byte line end,
  // so 505 * 122 = 61610.
  ASSERT_EQ(size12, 61610);
  // Pads the first line with filler up to the requested size. The line end is always written, so
  // size 0 with an empty first line still leaves two bytes.
  auto write = [&](const std::string& name, int64_t size, const std::string& firstLine = std::string(120, ' ')) {
    std::ofstream out(ModelPath(name), std::ios::binary | std::ios::trunc);
    out << firstLine << "\r\n";
    out << std::string(size_t(std::max<int64_t>(0, size - int64_t(firstLine.size()) - 2)), 'x');
  };
  for (const char* f : {"M.FDP", "M.FDS", "M.FDD"}) write(f, size12);
  bool error = true;
  CheckModelRasterFiles("M", p, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(ModelRecords.RasterValueWidth, 12);

  // A wrong size names both grids; the file's grid comes from its own ".FDR".
  write("M.FDD", size12 - 1);
  {
    std::ofstream fdr(ModelPath("M.FDR"), std::ios::binary);
    // The seventh to ninth lines hold the increment, NX and NZ. The message shows node counts, so
    // 200 and 99 appear as 201 and 100.
    fdr << "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0.25\r\n200\r\n99\r\n";
  }
  CheckModelRasterFiles("M", p, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter_->sawText("size of rasterfile " + ModelPath("M.FDD").string() +
                                 " not correct - please check raster increment; act Nx: 101; act Nz: 50; act dx: "
                                 "0.5000; file Nx: 201; file Nz: 100; file dx: 0.2500"));
  // Restored so that the next checks can fail only through the file they change.
  write("M.FDD", size12);

  // SH waves need the ".FDP" to exist, not its size; acoustic ones no ".FDS".
  p.WaveType = 12;
  write("M.FDP", 0, "");
  CheckModelRasterFiles("M", p, error);
  EXPECT_FALSE(error);
  p.WaveType = 11;
  fs::remove(ModelPath("M.FDS"));
  write("M.FDP", size12);
  CheckModelRasterFiles("M", p, error);
  EXPECT_FALSE(error);
  fs::remove(ModelPath("M.FDP"));
  // Drops earlier messages, so the text found below must come from this call.
  prompter_->clear();
  CheckModelRasterFiles("M", p, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter_->sawText("rasterfile " + ModelPath("M.FDP").string() + " not found"));

  // The network velocity raster: a first line of ten 8-character values is
  // width 8; three such values (24 characters) read as width 12 and fail.
  p.SourceType = -1;
  p.WaveType = 0;
  const int64_t size8 = RasterFileBytes(101, 50, 8);
  write("M.FDP", size8, std::string(80, '1'));
  CheckModelRasterFiles("M", p, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(ModelRecords.RasterValueWidth, 8);
  // Same file size as before, but the width is taken from the first line, so a larger size is
  // expected. The width is stored even though the check fails.
  write("M.FDP", size8, std::string(24, '1'));
  CheckModelRasterFiles("M", p, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(ModelRecords.RasterValueWidth, 12);

  // The grid engines need the layer numbers: the final model's while "Tomo" is down.
  write("M.FDP", size12);
  ModellingWindow.RayTracingType = "FD-Vidale";
  ModellingWindow.TomographyButtonDown = true;
  ModellingWindow.FinalModelEdit = "FIN";
  prompter_->clear();
  CheckModelRasterFiles("M", p, error);
  EXPECT_TRUE(prompter_->sawText("rasterfile " + ModelPath("FIN.FDI").string() + " not found"));
  write("FIN.FDI", size12);
  CheckModelRasterFiles("M", p, error);
  EXPECT_FALSE(error);

  // Planes: "3D-ray" counts the ray grid's, "3D-FD" the record's.
  p.NY = 2;
  ModelRecords.RayRasterParameters.NY = 4;
  ModellingWindow.FD3DCheckBox = true;
  // NY + 1 planes: 2 + 1 = 3.
  EXPECT_EQ(ExpectedRasterFileSize(p, 12), 3 * size12);
  ModellingWindow.Ray3DCheckBox = true;
  // Both boxes are ticked now and the ray grid wins: 4 + 1 = 5 planes.
  EXPECT_EQ(ExpectedRasterFileSize(p, 12), 5 * size12);
  // Sizes beyond 32 bits are counted as they are.
  p.NX = 32000;
  p.NZ = 31998;
  EXPECT_EQ(ExpectedRasterFileSize(p, 12), 5 * RasterFileBytes(32001, 31999, 12));
  // The comparison above uses the same helper on both sides and could hold even if both wrapped;
  // this bound shows that they don't. One plane alone has 1023999999 nodes, over 12 billion bytes.
  EXPECT_GT(ExpectedRasterFileSize(p, 12), int64_t(1) << 32);
}

}  // namespace
