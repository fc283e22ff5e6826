// Every whole-file header operation, in every record layout, checked by an
// independent numpy reader (tests/scripts/header_rewrite_check.py): samples,
// reserved bytes and the fields an operation has no business with are bit
// for bit what they were.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/MarkerHeaders.h"
#include "geometry/PositionInterpolation.h"
#include "geometry/ThreeComponentHeaders.h"
#include "geometry/TraceHeaderTable.h"
#include "geometry/TraceHeaderTools.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"
#include "support/PythonScript.h"

namespace {

namespace fs = std::filesystem;
using gtest_geometry::GeometryTest;

// These two counts go both to the script that writes the samples and into the profile header, so
// the two descriptions of the generated data agree.
constexpr int kTraces = 10, kSamples = 8;

const QStringList kPositions = {"ShotX", "ShotY", "ReceiverX", "ReceiverY", "CMPX", "CMPY"};

// One entry of the table the test walks through. The name doubles as the key under which the run's
// output is kept, and mayChange goes to the script as the list of fields allowed to differ.
struct OperationRun {
  const char* name;
  std::function<void(const std::string& file, bool& error)> apply;
  QStringList mayChange;
  const char* input = nullptr;  // the output of an earlier run instead of the generated file
};

// Binds an operation and its four parameters to the signature that OperationRun expects. The
// capture is by value, so the numbers survive the return, but for the operation name only the
// pointer is copied: the text must outlive the closure.
std::function<void(const std::string&, bool&)> Op(const char* operation, float v1 = 0, float v2 = 0, float v3 = 0,
                                                  float v4 = 0) {
  return [=](const std::string& file, bool& error) {
    ApplyTraceHeaderCoordinateOperation(file, operation, error, v1, v2, v3, v4);
  };
}

class RewriteBytesOracleTest : public GeometryTest {
 protected:
  // Creates a profile in two halves: the script writes the data file from the format code, the
  // counts and the seed, then WriteHeader adds the matching header file. The exit code is checked
  // with EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  std::string Generate(const std::string& name, int code, int seed) {
    const std::string file = (project.rawData() / (name + ".DAT")).string();
    const ScriptResult r = RunTestScript("header_rewrite_check.py", {"write", file, std::to_string(code),
                                                                     std::to_string(kTraces),
                                                                     std::to_string(kSamples), std::to_string(seed)});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    WriteHeader(file, code);
    return file;
  }
  // Fills the global Profile and Files and writes them out, so a call also switches the current
  // profile. The geometry fits the trace count: 10 traces at a step of 0.5 run from 10 to 10 + 9 *
  // 0.5 = 14.5.
  void WriteHeader(const std::string& file, int code) {
    Profile.DataFormatCode = code;
    Profile.NumberOfSamples = kSamples;
    Profile.NumberOfTraces = kTraces;
    Profile.TraceIncrement = 0.5f;
    Profile.LineIncrement = 2;
    Profile.StartX = 10, Profile.EndX = 14.5, Profile.StartY = 3, Profile.EndY = 3;
    Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
    Profile.SourceReceiverDistance = 1;
    Profile.DistanceDimension = "METER";
    // WriteParameterFile takes no file name, so the global names have to point at this profile
    // before the call.
    Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
    WriteParameterFile(false);
  }
  // Copies the data file together with its header file, since an operation needs the pair.
  // Overwriting is needed because the same OP and REF names come back for each format code.
  std::string CopyProfile(const std::string& from, const std::string& name) {
    const std::string to = (project.rawData() / (name + ".DAT")).string();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::copy_file(HeaderFileNameFromDataName(from), HeaderFileNameFromDataName(to), fs::copy_options::overwrite_existing);
    return to;
  }
};

// Runs each operation on its own copy, keeps an untouched copy beside it, and leaves the
// comparison to the script, which gets both paths and the fields that may differ. A new operation
// needs a row in runs whose list names the fields it writes, including those it changes as a side
// effect.
TEST_F(RewriteBytesOracleTest, OperationsTouchOnlyTheirFields) {
  QStringList all = kPositions;
  all << "TraceNumber" << "SampleCount" << "FieldRecordNumber" << "EnsembleNumber" << "CMPNumber" << "ShotNumber"
      << "ReceiverNumber" << "Marker" << "TraceTime" << "TimeDelay" << "ShotZ" << "Distance" << "ReceiverZ"
      << "TraceGain" << "TimeCollect" << "ExtraValue" << "ScanDirection";
  // The two lists shared by several operations: positioned allows the scan direction to change as
  // well, converted does not.
  const QStringList positioned = kPositions + QStringList{"Distance", "ScanDirection"};
  const QStringList converted = kPositions + QStringList{"Distance"};
  const std::vector<OperationRun> runs = {
      {"fileheader", Op(kOpFileHeader), positioned},
      {"fileheader 3D", Op(kOpFileHeader3D), positioned},
      {"circle", Op(kOpCircle, 10, 1, 2), positioned},
      {"calculate distancies", Op(kOpCalculateDistances), {"Distance"}},
      {"project on x-coord.", Op(kOpProjectOnX), {"Distance", "ShotX", "ShotY", "ReceiverX", "ReceiverY"}},
      {"exchange xy-coordinates", Op(kOpExchangeXY), kPositions},
      {"exchange rec. -> distance", Op(kOpExchangeReceiverToDistance), converted},
      {"subtract constant value", Op(kOpSubtractConstant, 0, 40, 10), kPositions},
      {"multiply by constant value", Op(kOpMultiplyByConstant), kPositions},
      {"CopyCMPCoordToShotRecCoord", Op(kOpCopyCMPToShotReceiver), kPositions},
      {"smooth xy-receiver coordinates", Op(kOpSmoothReceivers, 2), {"ReceiverX", "ReceiverY"}},
      {"generate scandirection", Op(kOpGenerateScanDirection), {"EnsembleNumber", "ScanDirection"}},
      {"EnsembleNo", Op(kOpEnsembleNo), {"EnsembleNumber"}},
      {"correct for offset", Op(kOpCorrectOffset, 3, 0.001f, 0.0005f, 1), kPositions},
      {"UTM-conversion", Op(kOpUtmConversion), converted},
      {"UTM-DEGREE-conversion",
       [](const std::string& file, bool& error) {
         // The zone is set just around this call and put back to 0, because TraceHeaderOptions is
         // global and the runs that follow would otherwise see zone 1. This run starts from the
         // output of "UTM-conversion", so that entry has to stand earlier in the table.
         TraceHeaderOptions.UTMConversionZone = 1;
         ApplyTraceHeaderCoordinateOperation(file, kOpUtmDegreeConversion, error);
         TraceHeaderOptions.UTMConversionZone = 0;
       },
       converted, "UTM-conversion"},
      {"RD-conversion", Op(kOpRDConversion), converted},
      {"Swiss CH1903", Op(kOpSwissCH1903), converted},
      {"Swiss CH1903+_LV95", Op(kOpSwissLV95), converted},
      {"Swiss CH1903+_LV03", Op(kOpSwissLV03), converted},
      {"interpolation",
       [](const std::string& file, bool& error) { InterpolateTraceHeaderCoordinates(file, false, true, false, error, 0); },
       positioned + QStringList{"TraceNumber", "ShotZ", "ReceiverZ", "TimeCollect"}},
      {"three components", [](const std::string& file, bool& error) { AverageThreeComponentHeaders(file, error); },
       {"CMPX", "EnsembleNumber"}},
      {"marker headers",
       [this](const std::string& file, bool& error) {
         // SECOND.DAT is generated with the same format but another seed before the runs start.
         // The whole header may change here, so for this run the check covers what lies outside
         // the listed fields.
         TakeMarkerHeadersFromSecondProfile(file, (project.rawData() / "SECOND.DAT").string(), error);
       },
       all},
      {"trace-header table save",
       [](const std::string& file, bool& error) {
         TraceHeaderGrid g;
         g.ColumnCount = TraceHeaderColumnsFor(Profile.DataFormatCode);
         // When loading fails, error keeps the value true it was given before the call, so the
         // early return still fails the test.
         if (!LoadTraceHeaderTable(g, file)) return;
         for (int32_t r = 1; r <= g.TraceCount(); ++r) {
           // Two edits that leave a trace in each record: shot x moves by 1 and receiver z becomes
           // the row number. The midpoint fields are in the allowed list too, because saving
           // recalculates them from shot and receiver.
           g.At(r, kColShotX) += 1;
           g.At(r, kColRecZ) = r;
         }
         SaveTraceHeaderTable(g, file, error);
       },
       kPositions + QStringList{"ReceiverZ"}},
      {"projection onto the xy-plane",
       [](const std::string& file, bool& error) { ProjectTraceHeadersOntoPlane(file, 1, error); },
       kPositions + QStringList{"ShotZ", "ReceiverZ"}},
      {"ensembles by distance markers",
       [](const std::string& file, bool& error) {
         CreateEnsembleNumbers(file, false, EnsembleKind::DistanceMarkers, 0, error);
       },
       {"EnsembleNumber"}},
  };
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE("format " + std::to_string(code));
    // The second profile is generated first, so that the global profile describes IN when the runs
    // begin.
    Generate("SECOND", code, 2);
    const std::string input = Generate("IN", code, 1);
    QJsonArray manifest;
    std::map<std::string, std::string> outputs;
    int k = 0;
    for (const OperationRun& run : runs) {
      SCOPED_TRACE(run.name);
      // A run that names an input starts from that earlier run's result. An unknown or later name
      // would insert an empty path into the map, and the copy would then fail.
      const std::string before = run.input ? outputs[run.input] : input;
      const std::string work = CopyProfile(before, "OP" + std::to_string(k++));
      // Copied before the operation runs, as the state to compare with. k has already been raised
      // here, so the first pair is OP0.DAT and REF1.DAT.
      const std::string reference = CopyProfile(before, "REF" + std::to_string(k));
      // The globals may still hold what the previous operation left, so the header of the working
      // copy is made current and read again before each run.
      Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(work);
      ReadParameterFile(1, 1, 0);
      prompter->clear();
      // One typed answer is ready for an operation that asks for a value; clearing the prompter
      // first keeps leftovers of the previous run out.
      prompter->inputs = {"2"};
      TraceHeaderOptions.TraceHeaderWindowActive = false;
      // Starts as true, so an operation that returns without reporting success counts as failed.
      bool error = true;
      run.apply(work, error);
      EXPECT_FALSE(error);
      outputs[run.name] = work;
      manifest.append(QJsonObject{{"name", run.name},
                                  {"before", QString::fromStdString(reference)},
                                  {"after", QString::fromStdString(work)},
                                  {"may_change", QJsonArray::fromStringList(run.mayChange)}});
    }
    const std::string path = (project.root() / ("manifest" + std::to_string(code) + ".json")).string();
    // The stream is a temporary: it is closed at the end of this statement, so the manifest is
    // complete on disk before the script opens it.
    std::ofstream(path, std::ios::binary)
        << QJsonDocument(QJsonObject{{"format", code}, {"samples", kSamples}, {"runs", manifest}}).toJson().toStdString();
    const ScriptResult r = RunTestScript("header_rewrite_check.py", {"check", path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}

}  // namespace
