// The trace-record byte layout checked against numpy structured dtypes that
// tests/scripts/trace_layout.py builds on its own from the offset tables.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

#include "core/TraceFile.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace {

// Runs the oracle; a missing interpreter or numpy fails the test.
::testing::AssertionResult RunOracle(const QStringList& args) {
  std::vector<std::string> list;
  for (const QString& a : args) list.push_back(a.toStdString());
  const ScriptResult r = RunTestScript("trace_layout.py", list);
  // The script's exit code decides the result, and its output goes into the failure message so
  // that a mismatch it reports can be read in the test log.
  if (r.exitCode != 0) return ::testing::AssertionFailure() << "oracle exit " << r.exitCode << ":\n" << r.output;
  return ::testing::AssertionSuccess();
}

// The order must stay that of the values in FieldValue, because both are indexed with the same i.
// The strings also serve as the JSON keys exchanged with the script, so renaming one here without
// the script breaks the match.
const char* const kFieldNames[] = {"TraceNumber", "SampleCount", "FieldRecordNumber", "EnsembleNumber",
                                   "CMPNumber",   "ShotNumber",  "ReceiverNumber",    "Marker",
                                   "TraceTime",   "TimeDelay",   "ShotZ",             "Distance",
                                   "ShotX",       "ShotY",       "ReceiverX",         "ReceiverY",
                                   "CMPX",        "CMPY",        "ReceiverZ",         "TraceGain",
                                   "TimeCollect", "ExtraValue",  "ScanDirection"};

// Widens a field to double, which holds 32-bit integers and singles exactly, so one comparison
// serves the whole header. i runs from 0 to 22; there is no range check.
double FieldValue(const TTraceHeaderRecord& h, int i) {
  const double v[] = {double(h.TraceNumber), double(h.SampleCount), double(h.FieldRecordNumber),
                      double(h.EnsembleNumber), double(h.CMPNumber), double(h.ShotNumber),
                      double(h.ReceiverNumber), double(h.Marker), double(h.TraceTime),
                      double(h.TimeDelay), h.ShotZ, h.Distance, h.ShotX, h.ShotY, h.ReceiverX,
                      h.ReceiverY, h.CMPX, h.CMPY, h.ReceiverZ, double(h.TraceGain), h.TimeCollect,
                      double(h.ExtraValue), double(h.ScanDirection)};
  return v[i];
}

void Header(int t, TTraceHeaderRecord& h) {
  // The numbers sit at or past 16-bit limits: 70001 and 65536 for trace 1 do not fit 16 bits, and
  // 32768 is one more than int16_t can hold. A field stored too narrow then comes back changed.
  h.TraceNumber = 70000 + t;
  h.SampleCount = 6;
  h.FieldRecordNumber = -3 * t;
  h.EnsembleNumber = 65535 + t;
  h.CMPNumber = 1 << 20;
  h.ShotNumber = 32768;
  h.ReceiverNumber = -1;
  // Trace 2 gets the lowest value int16_t can hold.
  h.Marker = int16_t(t == 2 ? -32768 : 101);
  h.TraceTime = -8640000 + t;
  h.TimeDelay = -0.1f * float(t);
  h.ShotZ = 1.0 / 3.0;
  h.Distance = 0.1 * t;
  h.ShotX = 512345.678901234;
  h.ShotY = -5712345.5;
  h.ReceiverX = 1e300;  // beyond single: must become infinity in the old layouts
  h.ReceiverY = 1e-40;  // below the smallest normal single
  h.CMPX = -0.0;
  // Just below the largest single, about 3.4e38, so unlike ReceiverX it stays finite when
  // narrowed.
  h.CMPY = 3e38;
  h.ReceiverZ = 123.456;
  h.TraceGain = 0.75f;
  h.TimeCollect = 86399.99;
  h.ExtraValue = INT32_MIN;
  h.ScanDirection = INT32_MAX;
}

float Sample(int t, int s) {
  // The values include halves, a number outside the int16_t range and one close to its upper
  // limit. Trace 3 flips the signs, so -40000 becomes 40000 and both ends of the range are met.
  const float v[] = {2.5f, 3.5f, -40000.0f, 32760.4f, -0.5f, 1.7f};
  // s counts from 1 to 6; 0 or 7 would read outside the array.
  return v[s - 1] * (t == 3 ? -1.0f : 1.0f);
}

TEST(TraceLayoutOracle, FilesWeWriteMatchTheIndependentLayout) {
  ResetProgramState();
  vtest::ProfileFixture project;
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    vtest::TraceFileOptions o;
    o.formatCode = code;
    o.traceCount = 3;
    o.sampleCount = 6;
    o.sample = Sample;
    o.header = [](int t, TTraceRecordWithSamples& h) { Header(t, h); };
    auto file = project.WriteRawTraces("W" + std::to_string(code), o);

    QJsonArray traces;
    for (int t = 1; t <= 3; ++t) {
      // The expectation is rebuilt from Header and Sample instead of being read from the written
      // file, so a writing error cannot slip into both sides.
      TTraceHeaderRecord h{};
      Header(t, h);
      QJsonObject fields;
      for (int i = 0; i < int(std::size(kFieldNames)); ++i) fields[kFieldNames[i]] = FieldValue(h, i);
      QJsonArray samples;
      for (int s = 1; s <= 6; ++s) samples.append(double(Sample(t, s)));
      traces.append(QJsonObject{{"fields", fields}, {"samples", samples}});
    }
    // The JSON carries unnarrowed doubles together with the format code.
    QJsonObject expected{{"format", code}, {"samples", 6}, {"traces", traces}};
    QString json = QString::fromStdString((project.root() / ("W" + std::to_string(code) + ".json")).string());
    QFile out(json);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(expected).toJson());
    // Closing flushes the JSON to disk before the script, a separate process, opens it.
    out.close();
    EXPECT_TRUE(RunOracle({"check", QString::fromStdString(file.string()), json}));
  }
}

TEST(TraceLayoutOracle, FilesTheOracleWritesReadBackToKnownValues) {
  ResetProgramState();
  vtest::ProfileFixture project;
  const int traces = 4, samples = 8;
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::string base = (project.root() / ("O" + std::to_string(code))).string();
    const QString data = QString::fromStdString(base + ".DAT");
    const QString json = QString::fromStdString(base + ".json");
    // Fatal on failure, since everything below reads the two files that the script has just made.
    ASSERT_TRUE(RunOracle({"write", data, json, QString::number(code), QString::number(traces),
                           QString::number(samples)}));
    QFile in(json);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QJsonArray expected = QJsonDocument::fromJson(in.readAll()).object()["traces"].toArray();
    ASSERT_EQ(expected.size(), traces);

    // The open call gets nothing but a name, so format and sizes are handed over through Profile
    // beforehand.
    Profile.DataFormatCode = code;
    Profile.NumberOfSamples = samples;
    Profile.NumberOfTraces = traces;
    RecordFile f;
    ASSERT_TRUE(OpenTraceFileForReading(f, data.toStdString()));
    for (int t = 1; t <= traces; ++t) {
      ASSERT_TRUE(ReadTraceRecord(f, TraceData, samples));
      // Traces count from 1 here while the JSON array starts at 0.
      const QJsonObject fields = expected[t - 1].toObject()["fields"].toObject();
      for (int i = 0; i < int(std::size(kFieldNames)); ++i) {
        if (!fields.contains(kFieldNames[i])) continue;  // not in the old layouts
        EXPECT_EQ(FieldValue(CurrentTraceHeader, i), fields[kFieldNames[i]].toDouble())
            << "trace " << t << " " << kFieldNames[i];
      }
      const QJsonArray want = expected[t - 1].toObject()["samples"].toArray();
      // Sample s is held at TraceData[s], so element 0 is not compared.
      for (int s = 1; s <= samples; ++s)
        EXPECT_EQ(TraceData[s], float(want[s - 1].toDouble())) << "trace " << t << " sample " << s;
    }
    // After four records nothing may be left over; a record length that is too short would leave
    // bytes behind.
    EXPECT_TRUE(f.AtEnd());
  }
}

}  // namespace
