// The converted 3D-Radar profiles opened in the 2D window that asked for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "display/Palettes.h"
#include "import/RadarHdf5Import.h"
#include "import/RadarImportFixture.h"
#include "import/RadarImportOutput.h"
#include "import/RadarVolumeImport.h"
#include "support/TestApplication.h"

namespace {

using namespace radar_test;

// The window that asked for the import is the 2D window: it loads the
// converted file into line slot 1 and draws it.
class AnalysisWindowResult : public ImportResultServices {
 public:
  explicit AnalysisWindowResult(TDataAnalysis& window) : window_(window) {}
  void ShowConvertedFile(int32_t CallerCode, const std::string&) override {
    // The test sets Analysis.ImportCallerCode to 0 and expects that code back here; with another
    // code nothing is loaded and the checks on slot 1 fail.
    if (CallerCode == 0) window_.LoadDataClick(TAnalysisSender::import1);
  }

 private:
  TDataAnalysis& window_;
};

TEST_F(RadarImportTest, BothImportsOpenInTheAnalysisWindow) {
  TestApplication();
  CreateDefaultPalettes(false);
  TDataAnalysis window;
  window.show();
  AnalysisWindowResult result(window);
  // The earlier services are kept for the last step, since result is a local and its address must
  // not outlive this function.
  ImportResultServices* before = SetImportResultServices(&result);
  Analysis.ImportCallerCode = 0;
  struct Case {
    const char* kind;
    int32_t traces, samples;
  };
  for (const Case& c : {Case{"vol", 10, 16}, Case{"3dr", 6, 6}}) {
    SCOPED_TRACE(c.kind);
    // The files listed by Outputs() go before each import, so the second case cannot pass on what
    // the first one left.
    for (const fs::path& f : Outputs()) fs::remove(f);
    // Preset to true, so an import that returns without clearing the flag stops the test at the
    // assertion.
    bool failed = true;
    if (std::string(c.kind) == "vol") {
      WriteVolume(16, 2, 5, 32, 200, 5);
      Import3DRadarVolume(failed);
    } else {
      Write3dr("time");
      Import3DRadarHdf5(failed);
    }
    ASSERT_FALSE(failed);
    // Slot 1 is filled by the load in ShowConvertedFile, so equal names tie the loaded profile to
    // this import.
    EXPECT_EQ(Files.DataFileNames[1], Files.NewDataFileName);
    EXPECT_EQ(Profile.NumberOfTraces, c.traces) << "slot 1 is the converted profile";
    EXPECT_EQ(Profile.NumberOfSamples, c.samples);
    EXPECT_FALSE(window.Image[1]->Picture.isNull()) << "the profile was drawn";
    EXPECT_TRUE(std::find(progress->lines.begin(), progress->lines.end(), "plotting data") != progress->lines.end());
    EXPECT_FALSE(progress->visible) << "the status window is closed";
    EXPECT_EQ(ReportLines().size(), 2u);
  }
  SetImportResultServices(before);
}

}  // namespace
