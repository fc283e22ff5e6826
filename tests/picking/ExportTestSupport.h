#pragma once
// Shared by the pick export tests: a project with its ASCII and LINEDATA
// folders, a small profile whose trace headers carry coordinates, file
// reading, and the JSON answers of the independent check script.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PickTestSupport.h"
#include "picking/PickExportText.h"
#include "state/PickExportState.h"
#include "state/TraceBuffers.h"
#include "support/PythonScript.h"

namespace ptest {

namespace fs = std::filesystem;

inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<std::string> FileLines(const fs::path& path) {
  std::vector<std::string> lines;
  const std::string text = FileBytes(path);
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The script's JSON answer; the test fails when the script does.
inline QJsonObject CheckScript(const std::vector<std::string>& args) {
  const ScriptResult r = RunTestScript("pick_export_check.py", args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
}

inline std::vector<std::vector<double>> NumpyRows(const fs::path& file) {
  std::vector<std::vector<double>> rows;
  for (const QJsonValue& row : CheckScript({"loadtxt", file.string()})["rows"].toArray()) {
    rows.emplace_back();
    for (const QJsonValue& v : row.toArray()) rows.back().push_back(v.toDouble());
  }
  return rows;
}

class ExportTest : public PickingTest {
 protected:
  void SetUp() override {
    PickingTest::SetUp();
    fs::create_directories(project.root() / "ASCII");
    fs::create_directories(project.root() / "LINEDATA");
  }
  fs::path Ascii(const std::string& name) const { return project.root() / "ASCII" / name; }

  // Five traces, trace t with shot (1000 + t, 2000 + 2t, 1.5) and receiver
  // (1000 + t + 0.5, 2000 + 2t, -t), acquired at t seconds past 10:00.
  std::string WriteCoordinateProfile(const std::string& name = "LINE1", int traces = 5) {
    return WriteWaveletProfile(
        name, traces, 64, [](int) { return 20.0; }, {},
        [](int t, TTraceRecordWithSamples& h) {
          h.ShotX = 1000 + t;
          h.ShotY = 2000 + 2 * t;
          h.ShotZ = 1.5;
          h.ReceiverX = 1000 + t + 0.5;
          h.ReceiverY = 2000 + 2 * t;
          h.ReceiverZ = -t;
          h.TimeCollect = 36000 + t;
        });
  }
};

}  // namespace ptest
