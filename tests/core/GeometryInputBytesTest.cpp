// Every geometry-input routine, in every record layout, checked by an
// independent numpy reader (tests/scripts/header_rewrite_check.py): samples
// (NaN, infinities and tiny floats included), reserved bytes and the fields
// a routine has no business with are bit for bit what they were.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <filesystem>
#include <functional>

#include "GeometryInputFixture.h"
#include "core/BoreholeFiles.h"
#include "core/FileNaming.h"
#include "core/GeometryTables.h"
#include "core/GpsMarkerFiles.h"
#include "core/GpsTableFiles.h"
#include "core/GpsTimeTracks.h"
#include "core/HeaderRecord.h"
#include "core/TopographyFiles.h"
#include "core/TraceTimeColumns.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "support/PythonScript.h"

namespace {

namespace fs = std::filesystem;
using gtest_core::GeometryInputTest;

// Both sizes go to the writing script and into Profile, so the records on disk and the state that
// describes them agree.
constexpr int kTraces = 10, kSamples = 8;

// One routine behind a common call: apply rewrites the copy it is given and reports through
// failed, while mayChange names the header fields the checking script is told may differ. The
// lambdas bind the options that belong to a single routine.
struct RoutineRun {
  const char* name;
  std::function<void(const std::string& data, bool& failed)> apply;
  QStringList mayChange;
};

class GeometryInputBytesTest : public GeometryInputTest {
 protected:
  // The script writes the records, so the input does not depend on the code under test. Profile is
  // then set to the same format and sizes and stored as the matching header, and it stays current
  // for the runs that follow.
  std::string Generate(const std::string& name, int code) {
    const std::string file = (project.rawData() / (name + ".DAT")).string();
    const ScriptResult r = RunTestScript("header_rewrite_check.py", {"write", file, std::to_string(code),
                                                                     std::to_string(kTraces),
                                                                     std::to_string(kSamples), "4"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    Profile.DataFormatCode = code;
    Profile.NumberOfSamples = kSamples;
    Profile.NumberOfTraces = kTraces;
    Profile.TraceIncrement = 0.5f;
    // Ten traces span nine increments: 10 + 9 * 0.5 = 14.5.
    Profile.StartX = 10, Profile.EndX = 14.5;
    Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
    // WriteParameterFile is given no path, so the header names have to be in place before it runs.
    Files.HeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
    WriteParameterFile(false);
    return file;
  }
  // Data and header are copied as a pair, so the copy is a profile of its own. RUN0, REF0 and the
  // rest come back for the next format code, which is why existing files are overwritten.
  std::string Copy(const std::string& from, const std::string& name) {
    const std::string to = (project.rawData() / (name + ".DAT")).string();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::copy_file(HeaderFileNameFromDataName(from), HeaderFileNameFromDataName(to), fs::copy_options::overwrite_existing);
    return to;
  }
};

TEST_F(GeometryInputBytesTest, RoutinesTouchOnlyTheirFields) {
  // With this setting off the table routines leave Marker alone, and that write would go
  // unchecked.
  GlobalSettings.CommentMarkerUpdateGPSSetting = 1;
  const QStringList positions = {"ShotX", "ShotY", "ReceiverX", "ReceiverY", "CMPX", "CMPY"};
  const QStringList tables = positions + QStringList{"Distance", "ShotZ", "ReceiverZ", "Marker"};
  const QStringList antennas = {"ShotX", "ShotY", "ShotZ", "ReceiverX", "ReceiverY", "ReceiverZ"};
  const std::string ascii = (project.root() / "ASCII").string() + "/";
  // Traces 2 and 5 are named, which leaves a gap at 3 and 4 for the run with gaps. The first line
  // has eight values and so carries heights; the second has four and carries none.
  WriteText("S.DST", "2 3.5 48.1 11.1 48.2 11.2 1 2\n5 4.5 48.3 11.3\n");
  // The rows at 0 and 100 enclose the nominal trace positions 10 to 14.5.
  WriteText("L.DST", "1 0 48 11 48 11 1 1\n2 100 49 12 49 12 2 2\n");
  WriteText("M.COR", "3 $GPGGA,101530,4830.5,N,01125.25,E,1,08,0.9,40.5,M,46.9,M,,\n");
  WriteText("T.UTM", "4 48.5 11.5 300\n");
  // The two rows stand at the first and last second of a day, so any time of day lies between
  // them.
  WriteText("G.TXT", "48 11 300 d 00:00:00\n49 12 310 d 23:59:59\n");
  WriteText("R.TLF", "caption\n0 10 1 5 3\n");
  WriteText("B1.TXT", "48 11 100\n48 11 0\n");
  WriteText("B2.TXT", "49 12 100\n49 12 0\n");
  WriteText("H.TOP", "0 100\n100 110\n");
  WriteText("INFO.txt", "caption\n1 0 a b c d e 101530\n1 9 a b c d e 101540\n");
  // Tables that also list TraceNumber belong to runs that may leave something else there: the gap
  // run, for one, replaces the trace numbers with flags 1 and 0.
  const std::vector<RoutineRun> runs = {
      {"shot geometry",
       [&](const std::string& d, bool& f) { ImportShotGeometryFile(f, d, ascii + "S.DST", true, false); }, tables},
      {"shot geometry with gaps",
       [&](const std::string& d, bool& f) { ImportShotGeometryFile(f, d, ascii + "S.DST", true, true); },
       tables + QStringList{"TraceNumber"}},
      {"line geometry", [&](const std::string& d, bool& f) { ImportLineGeometryFile(f, d, ascii + "L.DST"); },
       tables},
      {"GPS marker file",
       [&](const std::string& d, bool& f) {
         ImportGpsMarkerFile(f, d, ascii + "M.COR", 0, false, kGpsRamac, false, false);
       },
       tables + QStringList{"TraceNumber", "TimeCollect"}},
      {"GPS table",
       [&](const std::string& d, bool& f) {
         ImportGpsTableFile(f, d, ascii + "T.UTM", 0, false, kGpsTableWsktrans, false);
       },
       tables + QStringList{"TraceNumber"}},
      {"GPS times",
       [&](const std::string& d, bool& f) {
         ImportGpxFile(f, d, ascii + "G.TXT", false, false, false, false, false, kGpsTimesAscii, false);
       },
       antennas + QStringList{"CMPX", "CMPY", "Distance"}},
      {"RAMAC borehole",
       [&](const std::string& d, bool& f) { ImportRamacBoreholeFiles(f, d, ascii + "R.TLF", 1, 2, false); },
       antennas + QStringList{"CMPX", "CMPY"}},
      {"borehole deviations",
       [&](const std::string& d, bool& f) { ApplyBoreholeDeviationFiles(f, d, ascii + "B1.TXT", ascii + "B2.TXT"); },
       antennas},
      {"topography",
       [&](const std::string& d, bool& f) {
         ImportTopographyFile(f, d, ascii + "H.TOP", true, true, true, false, false);
       },
       {"ShotZ", "ReceiverZ", "CMPX"}},
      {"time column file",
       [&](const std::string& d, bool& f) {
         ImportCoordinateFile(f, d, ascii + "INFO.txt", true, 1, 1, kColumnValueTimeCollect, 8, 2, 1);
       },
       {"TimeCollect"}},
  };
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE("format " + std::to_string(code));
    // One input per format serves all runs; each run works on a fresh copy, so no routine sees the
    // changes of the one before.
    const std::string input = Generate("IN", code);
    QJsonArray manifest;
    int k = 0;
    for (const RoutineRun& run : runs) {
      SCOPED_TRACE(run.name);
      const std::string work = Copy(input, "RUN" + std::to_string(k));
      // The index advances here, after both copies have used it, so RUN3 and REF3 belong to the
      // same run.
      const std::string reference = Copy(input, "REF" + std::to_string(k++));
      prompter->clear();
      // Starting from true makes a routine clear the flag itself; one that returned without
      // setting it would be caught.
      bool failed = true;
      run.apply(work, failed);
      EXPECT_FALSE(failed) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
      // The old layouts keep no time collect.
      if (code >= 2 || run.mayChange != QStringList{"TimeCollect"}) {
        // A routine that did nothing would pass the script's comparison without effort, so a
        // difference is demanded here first.
        EXPECT_TRUE(Bytes(work) != Bytes(reference));
      }
      manifest.append(QJsonObject{{"name", run.name},
                                  {"before", QString::fromStdString(reference)},
                                  {"after", QString::fromStdString(work)},
                                  {"may_change", QJsonArray::fromStringList(run.mayChange)}});
    }
    const std::string path = WriteJson("manifest" + std::to_string(code) + ".json",
                                       QJsonDocument(QJsonObject{{"format", code}, {"samples", kSamples},
                                                                 {"runs", manifest}}));
    // The script runs once per format, after all routines. The trace above names just the format,
    // so the routine at fault has to come from the script's output.
    const ScriptResult r = RunTestScript("header_rewrite_check.py", {"check", path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}

}  // namespace
