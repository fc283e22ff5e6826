// SEG-Y lines imported as one combined profile load into the 3D cube that
// segyio builds from the same survey.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "import/ConversionTestBase.h"
#include "state/Volume3DState.h"
#include "support/PythonScript.h"
#include "volume3d/data/CubeLoader.h"

namespace {

// An empty class gives the test a suite name of its own on top of the conversion fixture.
class Cube3DFromSegyTest : public ConversionTest {};

}  // namespace

TEST_F(Cube3DFromSegyTest, CombinedLinesGiveTheSegyioCube) {
  // Three different sizes make an exchange of two axes show up in the size checks and in the
  // samples.
  constexpr int kLines = 3, kTraces = 5, kSamples = 8;
  const fs::path input = project.root() / "input";
  // The script writes the SEG-Y lines and, beside them, the expected cube as raw 16-bit integers.
  const ScriptResult r = RunTestScript("cube_segy.py", {input.string(), std::to_string(kLines),
                                                        std::to_string(kTraces), std::to_string(kSamples)});
  ASSERT_EQ(r.exitCode, 0) << r.output;

  Import.ImportFormat = "SEGY";
  SetFormatDefaults();
  Import.ReadFileHeader = true;
  Import.ReadTraceHeader = false;
  Import.IEEEBoolean = true;
  Import.ReadStartTimeBoolean = true;
  Import.ImportSwapHeader = true;
  Import.SavedImportSwapBytes = true;
  Import.ImportCombineMode = "combine lines/shots";
  ASSERT_FALSE(Convert({"LINE1.SGY", "LINE2.SGY", "LINE3.SGY"}, 20));
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 1u);

  TCube3DLoadRequest request;
  request.FileName = outputs[0].string();
  Load3DLineMemo memo;
  // Starts as true, so the check passes only if the loader itself clears it.
  bool aborted = true;
  Read3DDataIntoRam(request, Volume3D.Cube3DData, memo, aborted);
  ASSERT_FALSE(aborted);
  ASSERT_EQ(Volume3D.Max3DPointsY, kLines);
  ASSERT_EQ(Volume3D.Max3DPointsX, kTraces);
  ASSERT_EQ(Volume3D.CubeNZ, kSamples);
  EXPECT_TRUE(Volume3D.EqualLineLengths);

  std::ifstream in(input / "expected.i16", std::ios::binary);
  std::vector<int16_t> expected(size_t(kLines * kTraces * kSamples));
  in.read(reinterpret_cast<char*>(expected.data()), std::streamsize(expected.size() * 2));
  // Reading fewer than 3 * 5 * 8 = 120 values, or 240 bytes, sets the stream's fail state, so a
  // short file is caught here.
  ASSERT_TRUE(in);
  // segyio's cube is [inline][crossline][sample]: line, trace, sample.
  const bool alongX = CubeLinesAlongX();
  for (int j = 1; j <= kLines; ++j)
    for (int i = 1; i <= kTraces; ++i)
      for (int k = 1; k <= kSamples; ++k) {
        const int16_t want = expected[size_t(((j - 1) * kTraces + (i - 1)) * kSamples + (k - 1))];
        // The loader decides which axis the lines run along, so trace and line change places as
        // the first two indices. The sample stays third.
        const int16_t got = alongX ? Volume3D.Cube3DData.At(i, j, k) : Volume3D.Cube3DData.At(j, i, k);
        ASSERT_EQ(got, want) << "line " << j << " trace " << i << " sample " << k;
      }
}
