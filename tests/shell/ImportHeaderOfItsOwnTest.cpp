// A SEG-Y line imported in the middle of a session: after a RADAN line was
// imported, and after a cube was opened in the 3D window. Its header is the
// one a fresh start gives it; from the work before it takes only what the
// import dialog shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "core/HeaderRecord.h"
#include "shell/ImportDialogFixture.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/Requirements.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSegy = fs::path(VORLEN_SAMPLES_DIR) / "segy" / "f3.sgy";
const fs::path kDzt = fs::path(VORLEN_SAMPLES_DIR) / "gssi" / "FILE____032.DZT";

std::string Text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

// The profile variables a header file gives, by name.
std::map<std::string, std::string> HeaderFields(const fs::path& data) {
  Profile = ProfileState{};
  Files.HeaderFileName = fs::path(data).replace_extension(".PAR").string();
  Flags.ParameterFileReadError = false;
  ReadParameterFile(1, 3, 0);
  EXPECT_FALSE(Flags.ParameterFileReadError) << data;
  const ProfileState& p = Profile;
  std::map<std::string, std::string> f;
#define VORLEN_FIELD(name) f[#name] = Text(double(p.name))
#define VORLEN_TEXT(name) f[#name] = p.name
  VORLEN_FIELD(NumberOfTraces);
  VORLEN_FIELD(NumberOfSamples);
  VORLEN_FIELD(TraceIncrement);
  VORLEN_FIELD(TimeIncrement);
  VORLEN_FIELD(TimeRange);
  VORLEN_FIELD(StartTime);
  VORLEN_FIELD(DataFormatCode);
  VORLEN_FIELD(ProfileDataType);
  VORLEN_FIELD(MarkerMode);
  VORLEN_TEXT(DistanceDimension);
  VORLEN_TEXT(TimeDimension);
  VORLEN_TEXT(VelocityUnit);
  VORLEN_TEXT(ProfileDirectionAxis);
  VORLEN_TEXT(ProfileConstantAxis);
  VORLEN_FIELD(StartX);
  VORLEN_FIELD(StartY);
  VORLEN_FIELD(StartZ);
  VORLEN_FIELD(EndX);
  VORLEN_FIELD(EndY);
  VORLEN_FIELD(EndZ);
  VORLEN_FIELD(LineNumber);
  VORLEN_FIELD(LineIncrement);
  VORLEN_FIELD(ShotPosition);
  VORLEN_FIELD(ShotOffset);
  VORLEN_FIELD(SourceReceiverDistance);
  VORLEN_FIELD(NominalFrequency);
  VORLEN_FIELD(ScansPerSecond);
  VORLEN_FIELD(MultiChannelNumber);
  VORLEN_FIELD(CMPBinSize);
  VORLEN_FIELD(OffsetBinSize);
  VORLEN_FIELD(InputValueScaling);
  VORLEN_TEXT(DataContent);
  VORLEN_TEXT(DateOfAcquisition);
  VORLEN_TEXT(ManualGainFileName);
  VORLEN_TEXT(ManualFileName);
  VORLEN_TEXT(FileNameSpecification);
  VORLEN_FIELD(FileNameFactor);
  VORLEN_FIELD(GainValueCount);
  VORLEN_FIELD(FlowStepCount);
  VORLEN_TEXT(SpareText1);
  VORLEN_TEXT(SpareText2);
  VORLEN_FIELD(SpareInt1);
  VORLEN_FIELD(SpareInt2);
  VORLEN_FIELD(SpareValue);
#undef VORLEN_FIELD
#undef VORLEN_TEXT
  for (size_t i = 1; i < p.HeaderComments.size(); ++i) f["HeaderComments[" + std::to_string(i) + "]"] = p.HeaderComments[i];
  for (size_t i = 1; i < p.GainValueTimes.size(); ++i) {
    f["GainValueTimes[" + std::to_string(i) + "]"] = Text(p.GainValueTimes[i]);
    f["GainValueDecibels[" + std::to_string(i) + "]"] = Text(p.GainValueDecibels[i]);
  }
  for (size_t i = 0; i < p.TimeSliceClassRanges.size(); ++i)
    f["TimeSliceClassRanges[" + std::to_string(i) + "]"] =
        Text(p.TimeSliceClassRanges[i][0]) + " " + Text(p.TimeSliceClassRanges[i][1]);
  for (size_t i = 0; i < p.HeaderProcessingFlow.size(); ++i)
    f["HeaderProcessingFlow[" + std::to_string(i) + "]"] = p.HeaderProcessingFlow[i].Name();
  return f;
}

class ImportHeaderOfItsOwnTest : public ImportDialogTest {
 protected:
  void TearDown() override {
    if (window3D_) window3D_->close();
    ImportDialogTest::TearDown();
  }
  // The program started anew in a project of its own; nothing opened yet.
  void StartProgram() {
    if (window3D_) window3D_->close();
    program_.reset();
    ResetProgramState();
    Dirs.ProgramDirectory = programDir().string();
    Dirs.SettingsDirectory = settingsDir().string();
    StartIn2DWindow();
  }
  // The 2D window's File > Import.
  TDataImport& OpenImportDialog() {
    program_->DataAnalysisWindow().import1->trigger();
    EXPECT_NE(DataImport, nullptr);
    return *DataImport;
  }
  // "Convert to Vorlen" for the copy of Sample in the field folder, named Name;
  // the messages it showed are kept in shown_.
  void Convert(TDataImport& d, const char* Format, const fs::path& Sample, const std::string& Name) {
    const fs::path input = Input() / Name;
    fs::create_directories(input.parent_path());
    fs::copy_file(Sample, input, fs::copy_options::overwrite_existing);
    Pick(d.InputFormatBox, Format);
    // A program started without settings has no distance unit; the user
    // chooses one, the same in every run.
    Pick(d.DistDimBox, "METER");
    Pick(d.ConvSequBox, "no");
    Pick(d.FileNameSpecBox, "original name");
    chooser_->answers.push_back({input.string()});
    d.StartConversion->click();
    shown_.clear();
    for (const auto& shown : prompter_->shown) shown_.push_back(shown.text);
    prompter_->shown.clear();
  }
  fs::path ConvertSegy(TDataImport& d) {
    Convert(d, "SEGY", kSegy, "F3.SGY");
    return Project() / "ROHDATA" / "F3______.DAT";
  }

  QPointer<TVor3DAnalysis> window3D_;
  std::vector<std::string> shown_;
};

TEST_F(ImportHeaderOfItsOwnTest, ASegyLineAfterOtherWorkHasTheHeaderOfAFreshStart) {
  VORLEN_REQUIRE_SAMPLE(kSegy);
  VORLEN_REQUIRE_SAMPLE(kDzt);
  StartProgram();
  const std::map<std::string, std::string> fresh = HeaderFields(ConvertSegy(OpenImportDialog()));
  // The file's own warnings, the same in every run.
  const std::vector<std::string> freshMessages = shown_;

  const auto expectFresh = [&](const fs::path& line, const std::set<std::string>& shown) {
    EXPECT_EQ(shown_, freshMessages);
    for (const auto& [name, value] : HeaderFields(line))
      if (!shown.count(name)) EXPECT_EQ(value, fresh.at(name)) << name;
  };

  {
    SCOPED_TRACE("after a RADAN line, the dialog closed and opened again");
    StartProgram();
    TDataImport& d = OpenImportDialog();
    Convert(d, "RADAN", kDzt, "LINE.DZT");
    EXPECT_TRUE(shown_.empty()) << shown_.front();
    d.close();
    TDataImport& again = OpenImportDialog();
    expectFresh(ConvertSegy(again), {});
  }
  {
    SCOPED_TRACE("after a cube was opened in the 3D window");
    StartProgram();
    program_->MainWindow().N3Ddatainterpretation1->trigger();
    window3D_ = Vor3DAnalysis();
    ASSERT_TRUE(window3D_);
    chooser_->answers.push_back({cubetest::WriteDippingReflectorCube(*project_, "DIP3D")});
    QString caption;
    CloseNextModalWindow(caption);
    window3D_->findChild<QAction*>("rohdata1")->trigger();
    ASSERT_TRUE(Volume3D.Data3DLoaded);
    expectFresh(ConvertSegy(OpenImportDialog()), {});
  }
}

}  // namespace
