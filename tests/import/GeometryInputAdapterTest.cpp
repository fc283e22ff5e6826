// The import's trace-header update reaches the core's readers of GPS,
// geometry and time files, and they reach this folder's comment markers,
// and the coordinate engine, as the program installs them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/CommentMarkerService.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/PositionInterpolationService.h"
#include "core/TraceFile.h"
#include "geometry/CorePositionInterpolation.h"
#include "import/GeometryInputAdapter.h"
#include "import/ImportServices.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace {

// Installs the adapters as the program does and drives the readers through
// CurrentImportGeometryServices(), on small trace files in a temporary project. The results are
// checked by reading the files back from disk.
class GeometryInputAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    InstallGeometryInputAdapters();
  }
  // The services are installed for the whole process, so they are taken out after each test;
  // otherwise later tests would run with them. The interpolation service is installed by just one
  // of the tests but removed after all of them.
  void TearDown() override {
    SetImportGeometryServices(nullptr);
    SetCommentMarkerService(nullptr);
    SetPositionInterpolationService(nullptr);
    ResetProgramState();
  }
  // Writes the raw traces, points both header names at the header belonging to that data file and
  // then writes the parameter file. The names have to be set first because WriteParameterFile gets
  // no path. Returns the path of the data file.
  std::string MakeProfile(int traces) {
    vtest::TraceFileOptions o;
    o.traceCount = traces;
    const std::string data = project.WriteRawTraces("LINE", o).string();
    Files.HeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    WriteParameterFile(false);
    return data;
  }
  std::string Text(const std::string& name, const std::string& content) {
    const std::string path = (project.root() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Each successful read fills the global CurrentTraceHeader, so the record is copied before the
  // next read replaces it. The record size comes from TraceRecordSize and the sample count from
  // Profile, so both must still describe this data file. TraceData is overwritten on the way.
  std::vector<TTraceHeaderRecord> Headers(const std::string& data) {
    RecordFile f;
    int32_t size = 0;
    TraceRecordSize(size);
    EXPECT_TRUE(f.Open(data, size, RecordFileMode::Read));
    std::vector<TTraceHeaderRecord> h;
    while (ReadTraceRecord(f, TraceData, Profile.NumberOfSamples)) h.push_back(CurrentTraceHeader);
    return h;
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

TEST_F(GeometryInputAdapterTest, ShotGeometryGetsTheGpsCommentMarkerOfTheProject) {
  // The project starts with one comment. The update appends "gps" as the second, and the traces it
  // places get marker 102.
  std::ofstream(project.root() / "COMMENT.FIL", std::ios::binary) << "core\r\n";
  GlobalSettings.CommentMarkerUpdateGPSSetting = 1;
  const std::string data = MakeProfile(3);
  // The lines name traces 2 and 3, counted from 1, which are h[1] and h[2]. Trace 1 has no line
  // and keeps marker 0; the last column of the second line, 4, ends up as ShotY of h[2].
  bool failed = true;
  CurrentImportGeometryServices().ImportShotGeometryFile(failed, data, Text("LINE.DST", "2 7.5 1 2\n3 8.5 3 4\n"),
                                                         false);
  ASSERT_FALSE(failed) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  const auto h = Headers(data);
  EXPECT_EQ(h[0].Marker, 0);
  EXPECT_EQ(h[1].Marker, 102);
  EXPECT_EQ(h[2].Marker, 102);
  EXPECT_EQ(h[2].ShotY, 4);
  std::ifstream in(project.root() / "COMMENT.FIL", std::ios::binary);
  const std::string comments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(comments, "core\r\ngps\r\n");
}

TEST_F(GeometryInputAdapterTest, IdsTimeTableAndTheOtherServices) {
  const std::string data = MakeProfile(3);
  bool failed = true;
  // The trace column counts from 0 here and the last argument selects the lines of channel 1. The
  // line of channel 2 is skipped, so its 11:11:11 does not reach the middle trace.
  CurrentImportGeometryServices().ImportCoordinateFile(
      failed, data, Text("INFO0001.txt", "ch\ttrace\t3\t4\t5\t6\t7\ttime\n1\t0\t.\t.\t.\t.\t.\t101530\n"
                                         "2\t1\t.\t.\t.\t.\t.\t111111\n1\t2\t.\t.\t.\t.\t.\t101532\n"),
      1);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  // 10:15:30 is 10 * 3600 + 15 * 60 + 30 = 36930 seconds of the day. The middle trace has no line
  // of its own channel and gets the value halfway between 36930 and 36932.
  EXPECT_EQ(h[0].TimeCollect, 36930);
  EXPECT_EQ(h[1].TimeCollect, 36931);
  EXPECT_EQ(h[2].TimeCollect, 36932);
  // The coordinate operations reach the coordinate engine, the options the
  // trace-header window's settings.
  CurrentImportGeometryServices().ApplyTraceHeaderCoordinateOperation(data, "no such operation", failed, 0, 0);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("unknown trace header operation no such operation"));
  CurrentImportGeometryServices().SetIgnoreTimeCollect(true);
  EXPECT_TRUE(TraceHeaderOptions.IgnoreTimeCollect);
  CurrentImportGeometryServices().SetUTMChoice(1, 0);
  EXPECT_EQ(TraceHeaderOptions.UTMLatitudeCoordinate, 1);
}

// The import's update hears from the installed readers when a GPS file gives
// no position, and its profile stays as it was.
TEST_F(GeometryInputAdapterTest, GpsFilesWithoutAPositionFailTheUpdate) {
  // The interpolation the readers are ready to call, as the program installs it.
  InstallCorePositionInterpolation();
  ImportGeometryServices& geometry = CurrentImportGeometryServices();
  using Run = std::function<void(bool&, const std::string&, const std::string&)>;
  // The three readers take different arguments, so each is wrapped to take just the flag, the data
  // file and the GPS file, and the loop can treat them alike.
  const std::pair<const char*, Run> readers[] = {
      {"marker file", [&](bool& f, const std::string& d, const std::string& g) {
         geometry.ImportGpsMarkerFile(f, d, g, 0, 0, 4, false, false);
       }},
      {"table", [&](bool& f, const std::string& d, const std::string& g) {
         geometry.ImportGpsTableFile(f, d, g, 0, 1, false);
       }},
      {"time log", [&](bool& f, const std::string& d, const std::string& g) {
         geometry.ImportGpxFile(f, d, g, 0, false, 0, false);
       }},
  };
  for (const auto& [what, run] : readers) {
    SCOPED_TRACE(what);
    // The GPS path, and with it the expected message, is the same for each reader; a message left
    // from the one before would satisfy the check.
    prompter->clear();
    const std::string data = MakeProfile(3);
    std::ifstream in(data, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Empty lines only: the file can be opened but holds no position.
    const std::string gps = Text("LINE.GPS", "\n\n\n");
    bool failed = false;
    run(failed, data, gps);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(prompter->sawText("no gps position found within GPS ASCII-file " + gps))
        << (prompter->shown.empty() ? "" : prompter->shown[0].text);
    // The comparison covers all bytes of the data file, so a failed update must not have changed a
    // single trace header.
    std::ifstream after(data, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
  }
}

}  // namespace
