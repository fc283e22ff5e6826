// A real three-component seismometer recording, imported, numbered as one
// group and saved as azimuth and linearity profiles equal to numpy's
// polarisation of its windows.
#include <cmath>
#include <sstream>

#include "../processing/ProcessingTestSupport.h"
#include "analysis2d/ThreeComponentServices.h"
#include "import/ConversionTestBase.h"
#include "processing/ThreeComponentValues.h"
#include "state/AnalysisToolsState.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"

namespace {

class ThreeComponentSampleTest : public ConversionTest {};

// Reading ends at the first word that is not a number. A damaged line therefore gives a shorter
// vector, which the size check in the test catches.
std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

TEST_F(ThreeComponentSampleTest, RecordingSavesAzimuthAndLinearityOfNumpy) {
  const fs::path dir = fs::path(VORLEN_SAMPLES_DIR) / "seg2";
  const fs::path packed = dir / "20130107_103041000.CET.3c.cont.0.seg2.gz";
  VORLEN_REQUIRE_SAMPLE(packed);
  // The script puts the recording into the input folder under the name that Convert is given
  // below, so it has to succeed first.
  const ScriptResult r = RunTestScript(
      "format_fixtures.py",
      {"seg2ref", (dir / "20130107_103041000.CET.3c.cont.0.DAT.gz").string(), packed.string(), Input("").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Import.ImportFormat = "SEG2";
  Import.ReadFileHeader = false;
  Import.ReadTraceHeader = false;
  Import.TimeResamplingEdit = 1;
  Import.ImportControlFormat = false;
  ASSERT_FALSE(Convert({"20130107_103041000.CET.3c.cont.0.seg2"}, 21));
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 1u);
  std::string data = outputs[0].string();

  // Numbered as one group after the user agrees.
  CheckThreeComponentHeaders(data);
  // Read only after the numbering, because CheckThreeComponentHeaders changes the headers in the
  // file itself.
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(data);
  ASSERT_EQ(p.traces, 3);
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(p.headers[size_t(t)].FieldRecordNumber, t + 1);
    EXPECT_EQ(p.headers[size_t(t)].EnsembleNumber, 1);
  }

  Files.DataFileNames[1] = data;
  // Loads the header of the file just named in slot 1. The window length below is 25 samples times
  // Profile.TimeIncrement, so it needs this recording's increment.
  ReadHeaderOfLineSlot(1);
  AnalysisTools.ThreeCompPlane = 0;  // a = y, b = x
  AnalysisTools.ThreeCompAnalysisStart = 1;
  const int n = 25;
  AnalysisTools.ThreeCompWindowTime = float(n) * Profile.TimeIncrement;
  const TThreeComponentSaveResult saved = SaveThreeComponentProfiles();
  ASSERT_TRUE(saved.Written);

  std::ostringstream line;
  // Nine significant digits carry a float through text without loss, so both sides compute from
  // the same samples.
  line.precision(9);
  line << "1 " << n << ' ' << p.samples;
  // Component 1 goes first and 0 second, which matches the plane chosen above with a = y and b =
  // x. Swapping them would turn the reference azimuth.
  for (int c : {1, 0})
    for (float v : p.data[size_t(c)]) line << ' ' << v;
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("three_component_oracle.py", "twoc", {line.str()}, results));
  const std::vector<double> e = Numbers(results[0]);
  // The reference line holds the azimuths of all samples followed by all linearities, hence the
  // index p.samples + s for the second half.
  ASSERT_EQ(e.size(), size_t(2 * p.samples));
  const ptest::Output az = ptest::ReadOutput(saved.AzimuthFile), lin = ptest::ReadOutput(saved.LinearityFile);
  ASSERT_EQ(az.data.size(), 1u);
  ASSERT_EQ(lin.data.size(), 1u);
  int far = 0;
  for (int s = 0; s < p.samples; ++s) {
    // Angles are compared modulo 180 degrees: the sign of a principal vector is free.
    const double da = std::fabs(std::remainder(az.data[0][size_t(s)] - e[size_t(s)], 180.0));
    const double dl = std::fabs(lin.data[0][size_t(s)] - e[size_t(p.samples + s)]);
    if (da > 0.05 || dl > 0.05) ++far;
  }
  EXPECT_EQ(far, 0) << "samples whose azimuth or linearity differ from numpy";
}

}  // namespace
