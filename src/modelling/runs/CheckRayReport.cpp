/*
 * Writes a text report with one fixed-length record per data line, followed by the ray count and
 * the mean velocity. The data lines arrive through a callback that computes distance and velocity,
 * formats them and adds to the running sum. The report goes through a ReplacingFile and is
 * completed by Finish at the end.
 */
#include <cmath>
#include <fstream>
#include <vector>

#include "modelling/runs/CheckRayReport.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "modelling/window/TomographyDataCommands.h"
#include "platform/Numbers.h"
#include "platform/Text1252.h"

bool WriteCheckRayReport(const std::string& dataFile, const TCheckRayOptions& o, const std::string& reportFile) {
  {
    // Probed before the report is opened, so that missing data ends the call without starting a
    // new report.
    std::ifstream probe(dataFile, std::ios::binary);
    if (!probe) return false;
  }
  ReplacingFile file;
  if (!file.Open(reportFile)) return false;
  std::ostream& out = file.Out();
  const int titleWidth = o.Tomography3D ? 140 : 120, width = o.Tomography3D ? 160 : 120;
  auto put = [&](std::string line, int w) {
    // A line longer than its record is cut, so the records keep their length.
    line = Utf8Left(line, size_t(w));
    bool tooLong = false;
    PadLineWithCrLf(line, w, tooLong);
    out << line;
    return bool(out);
  };
  put("Report for actual rays on file " + reportFile, titleWidth);
  const std::string unit = "[" + o.DistanceUnit + (o.Seismic ? "/s]" : "/ns]");
  put(std::string(o.Tomography3D ? "   Time  SourceX SourceY SourceZ   RecX    RecY    RecZ  Dist.   v["
                                 : "   Time   SourceX  SourceZ    RecX     RecZ   Dist.    v[") +
          o.DistanceUnit + (o.Seismic ? "/s]" : "/ns]"),
      width);
  int64_t n = 0;
  double sum = 0;
  // After the first failed write the callback ignores the remaining lines, which also stay out of
  // the count and the sum.
  bool writing = true;
  ReadTomographyDataLines(dataFile, [&](const TTomographyDataLine& l) {
    if (!writing) return;
    double sx = l.SourceX, sy = l.SourceY, sz = l.SourceZ, rx = l.ReceiverX, ry = l.ReceiverY, rz = l.ReceiverZ;
    if (!o.Tomography3D) {
      // y has to be copied to z before it is cleared; clearing it keeps the distance within the
      // x-z plane.
      if (o.YAsDepth) {
        sz = sy;
        rz = ry;
      }
      sy = ry = 0;
    }
    const double d = std::sqrt((sx - rx) * (sx - rx) + (sz - rz) * (sz - rz) + (sy - ry) * (sy - ry));
    // A ray with a time of zero or less gets velocity 0 and still counts in the mean.
    double v = l.Time > 0 ? d / l.Time : 0;
    // Scales from per millisecond to per second: 50 m in 25 gives 2, reported as 2000.
    if (o.Seismic) v *= 1000;
    std::string line;
    const std::vector<double> fields = o.Tomography3D ? std::vector<double>{l.Time, sx, sy, sz, rx, ry, rz, d}
                                                      : std::vector<double>{l.Time, sx, sz, rx, rz, d};
    for (double x : fields) line += FormatFixed(x, 12, 4);
    line += FormatFixed(v, 12, v < 1 ? 6 : 2);
    ++n;
    sum += v;
    writing = put(line, width);
  });
  const double mean = n > 0 ? sum / double(n) : 0;
  put("number of rays: " + std::to_string(n) + "    mean velocity: " + FormatFixed(mean, 8, mean < 1 ? 4 : 1) + unit,
      width);
  return file.Finish();
}
