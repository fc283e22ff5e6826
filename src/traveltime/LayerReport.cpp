/*
 * Turns a layer-show file into a text table of depth or thickness, velocity, amplitude and travel
 * time per chosen layer, then writes it to a file or prints it. CreateLayerReport passes over the
 * records several times: reference amplitudes and section means come first, because the rows are
 * formatted against them. Rows stand at a fixed spacing or cover the stretches between comment
 * markers. Its lambdas share the current record, the running sums and one output line, so the
 * order in which they are called matters. All lines are collected in memory before output, which
 * lets the longest one set the common width.
 */
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "traveltime/LayerReport.h"
#include "core/CoreFiles.h"
#include "core/NumericBasics.h"
#include "core/TextRoutines.h"
#include "core/TraceChecks.h"
#include "core/TraceFile.h"
#include "core/ReplacingFile.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/CoreState.h"
#include "state/EditValueTable.h"
#include "state/TraceBuffers.h"
#include "state/ProgramFontState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowHost.h"

// Reads a list such as "2-4,7" into 2, 3, 4, 7. Numbers outside 1 to kLayerShowLayers are dropped
// singly, so a range that runs past the last layer still yields its valid part. The result is
// empty when no usable number is found, and the report then has no layer columns.
std::vector<int> ParseReportLayerList(const std::string& Text) {
  std::vector<int> out;
  const auto take = [&](long v) {
    if (v >= 1 && v <= kLayerShowLayers && out.size() < size_t(kLayerShowLayers)) out.push_back(int(v));
  };
  size_t i = 0;
  const auto number = [&](long& v) {
    if (i >= Text.size() || !std::isdigit(static_cast<unsigned char>(Text[i]))) return false;
    v = 0;
    while (i < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i]))) {
      // Capping at each digit keeps v * 10 within a 32-bit long however many digits are typed; the
      // capped value is then judged by the range test in take.
      v = std::min(v * 10 + (Text[i] - '0'), 1000000L);
      ++i;
    }
    return true;
  };
  while (i < Text.size()) {
    long a;
    if (!number(a)) {
      ++i;
      continue;
    }
    if (i >= Text.size()) {
      take(a);
    } else if (Text[i] == ',') {
      take(a);
      ++i;
    } else if (Text[i] == '-') {
      ++i;
      long b;
      if (number(b)) {
        if (a < b)
          for (long v = a; v <= b; ++v) take(v);
        if (i < Text.size()) ++i;
      }
    } else {
      ++i;
    }
  }
  // Sorting has to come before unique, which removes only neighbouring repeats. The ascending
  // order is also what the thickness calculation relies on when it looks for the layer above.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Changes Amplitude in place through up to three independent steps: the gain is divided out, then
// the transmission loss, and the result is multiplied by the time. Time is compared with gain
// times reduced by Profile.StartTime, so it must be counted from that start.
void CorrectPickAmplitude(float& Amplitude, float Time, const TReflectionCoefficients& R, bool GainCurve,
                          bool Spreading, bool TransmissionLoss, int Layer) {
  if (GainCurve) {
    const int n = std::min(Profile.GainValueCount, 8);
    if (n > 0) {
      // Becomes the last gain point at or before Time, with points counted from 1. Zero means Time
      // lies ahead of the first point, whose value is then held; past the last point the last
      // value is held.
      int before = 0;
      for (int k = 1; k <= n; ++k)
        if (Profile.GainValueTimes[size_t(k)] - Profile.StartTime <= Time) before = k;
      float dB;
      if (before == 0) dB = Profile.GainValueDecibels[1];
      else if (before == n) dB = Profile.GainValueDecibels[size_t(n)];
      else {
        const float t0 = Profile.GainValueTimes[size_t(before)] - float(Profile.StartTime);
        const float t1 = Profile.GainValueTimes[size_t(before + 1)] - float(Profile.StartTime);
        const float d0 = Profile.GainValueDecibels[size_t(before)], d1 = Profile.GainValueDecibels[size_t(before + 1)];
        // Linear between the two points: 6 dB at 20 and 12 dB at 40 give 6 + 10 / 20 * 6 = 9 dB
        // for Time 30. The test keeps a step of zero out of the division.
        dB = t1 - t0 > 0 ? d0 + (Time - t0) / (t1 - t0) * (d1 - d0) : d0;
      }
      const float factor = DecibelToFactor(dB);
      if (factor != 0) Amplitude /= factor;
    }
  }
  // Only coefficients of layers 2 to Layer - 1 count, those above the picked layer, so a pick of
  // layer 2 or less has nothing to correct.
  if (TransmissionLoss && Layer > 2) {
    float T = 1;
    for (int k = 2; k <= Layer - 1; ++k)
      if (R[size_t(k)] != 0) T *= 1 - R[size_t(k)] * R[size_t(k)];
    T = T * T;
    // A coefficient of 1, which arises when the layer above has velocity 0, makes T zero; the
    // amplitude then stays as it is instead of being divided by zero.
    if (T > 0 && T <= 1) Amplitude /= T;
  }
  if (Spreading) Amplitude *= Time;
}

// Decides between printing and writing a file. Case is ignored but the whole name must match, so
// "lpt1" is a device while "LPT1.txt" is a file name.
bool IsReportDevice(const std::string& Name) {
  std::string u = Name;
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u == "LPT1" || u == "LPT2" || u == "COM1" || u == "COM2";
}

namespace {

// Builds one output line field by field. Each field is followed by the separator, and numbers and
// texts share the width D so that titles stand over their values. Whoever uses Line must clear it
// before starting the next one.
struct ReportWriter {
  int D = 9, Dec = 3;
  char Sep = '\t';
  std::string Line;  // Windows-1252 bytes
  void Number(double v) {
    Line += FormatFixed(v, D, Dec);
    Line += Sep;
  }
  void Text(const std::string& utf8) {
    // Padding is counted after the conversion, when a character is one byte; in UTF-8 an umlaut
    // takes two and the field would come out a column short. Text longer than D is not cut.
    std::string t = Utf8ToCp1252(utf8);
    if (int(t.size()) < D) t.append(size_t(D - int(t.size())), ' ');
    Line += t;
    Line += Sep;
  }
};

// Shows an amplitude as a mark in a field of nine characters, where u is its ratio to the layer's
// mean and a larger f widens the middle class. With f = 2 and u = 0.3 the limits 0.125, 0.165 and
// 0.25 are passed and 0.375 is not, giving the fourth mark. A ratio of 0 fails the first test and
// takes the second mark.
const char* AmplitudeSymbol(float u, float f) {
  if (u > 0 && u < 0.25f / f) return "-        ";
  if (u < 0.33f / f) return " -       ";
  if (u < 0.5f / f) return "  -      ";
  if (u < 0.75f / f) return "   -     ";
  if (u < 1.5f * f) return "    O    ";
  if (u < 2 * f) return "     +   ";
  if (u < 3 * f) return "      +  ";
  if (u < 4 * f) return "       + ";
  return "        +";
}

// Computes (v - prev) / (v + prev) for each layer against the nearest layer above that has a
// velocity. Velocities 0.10, 0, 0.12 leave layer 2 at 0 and give layer 3 the value 0.02 / 0.22,
// about 0.09. Entry 1 stays 0, as nothing lies above it.
TReflectionCoefficients ReflectionCoefficients(const TLayerShowRecord& r) {
  TReflectionCoefficients R{};
  float prev = r.Entry[1].Velocity;
  for (int i = 2; i <= kLayerShowLayers; ++i) {
    const float v = r.Entry[size_t(i)].Velocity;
    if (v > 0 && v + prev > 0) {
      R[size_t(i)] = (v - prev) / (v + prev);
      prev = v;
    }
  }
  return R;
}

// Lines of the report font down each page, a new page when one is full.
bool PrintReportPages(const std::string& Title, const std::vector<std::string>& Lines) {
  const PrintCommandReport report;
  PrintDevice& device = CurrentPrintDevice();
  device.SetTitle(Title);
  device.SetDocumentName(Title);
  if (!device.BeginDoc()) {
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return false;
  }
  // A report font made before the application has no metrics; a fixed font then stands in.
  QFont font = ProgramFonts.ReportFont.Font;
  if (QFontMetrics(font, device.Canvas()->device()).height() <= 0) font = QFont(QStringLiteral("Courier"), 10);
  std::vector<QString> text;
  text.reserve(Lines.size());
  // The lines are held as Windows-1252 bytes, while fromStdString expects UTF-8, so each line is
  // converted back first.
  for (const std::string& l : Lines) text.push_back(QString::fromStdString(Cp1252ToUtf8(l)));
  PrintTextLines(device, font, text, [](const QFontMetricsF& f) { return int(std::ceil(f.height())); });
  if (!device.EndDoc()) {
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return false;
  }
  return true;
}

// Joins the lines into one text, each filled with blanks to L characters and ended by CR LF. For a
// device the unpadded lines are printed instead, with Name as the document title. A failed print
// shows the printer's message first and then the one with the name.
bool WriteReportLines(const std::string& Name, const std::vector<std::string>& Lines, size_t L, bool Device) {
  std::string text;
  text.reserve(Lines.size() * (L + 2) + 1);
  for (const std::string& l : Lines) {
    text += l;
    // The min keeps the unsigned subtraction from wrapping if a line is longer than L; such a line
    // is then written without padding.
    text.append(L - std::min(L, l.size()), ' ');
    text += "\r\n";
  }
  const std::string failure = "error during opening outputfile ";
  if (Device) {
    // A report to a printer port goes to the printing device as text pages.
    if (PrintReportPages(Name, Lines)) return true;
    ShowErrorAbort(failure + Name);
    return false;
  }
  return ReplaceFileWith(Name, text, failure);
}

}  // namespace

namespace {

// Statistic sums of one block of the report, per report layer.
struct BlockStatistics {
  int rows = 0;
  // depthStep and coreDeviation hold the largest value seen, not a sum. The others are sums which
  // writeStatistics divides by rows, or by rows - 1 for squares.
  double absAmplitude = 0, amplitude = 0, thickness = 0, squares = 0, depthStep = 0, coreDeviation = 0;
};

// Bounds both the section index F, where later sections share the last slot, and the number of
// statistics blocks written at markers. The information text further down repeats the number as a
// literal.
constexpr int kMaxReportSections = 200;


}  // namespace

// Returns true only when a file was written. A successful print gives false with Error false, so a
// caller has to look at Error to tell it from a failure to open the layer-show file or to write
// the output.
bool CreateLayerReport(bool& Error) {
  LayerShowState& S = LayerShow;
  const float delta = S.LayerShowHeader.Increment;
  if (delta <= 0) return false;
  LayerShowHost& host = CurrentLayerShowHost();
  const bool summary = S.SummaryConstructionData;
  const bool statistics = S.ReportStatisticSummary;
  // The stretches between the comment markers of the profile are the rows.
  std::vector<float> markers;
  if (summary) {
    CollectCommentMarkerPositions(Files.DataFileNames[1]);
    for (int32_t k = 1; k <= EditValueTable.EditValueCount; ++k) markers.push_back(EditValueTable.EditValues[size_t(k)]);
    // Without markers there are no sections to report; this ends the report without counting as an
    // error.
    if (markers.empty()) {
      Error = false;
      return false;
    }
  }
  const std::vector<int> layers = ParseReportLayerList(S.ReportLayerList);
  const int n = int(layers.size());
  // Spacing and average are turned into whole numbers of records, at least one, and the rounded
  // distances go back into the settings so that the header prints what was really used. With delta
  // 0.05, an increment of 0.12 becomes 2 records, or 0.10.
  const int every = std::max(1, RoundToInt(S.LayerShowIncrement / delta));
  const int avg = std::max(1, RoundToInt(S.LayerShowAverage / delta));
  const int halfAvg = avg / 2;
  S.LayerShowIncrement = float(every) * delta;
  S.LayerShowAverage = float(avg) * delta;

  const bool device = IsReportDevice(S.LayerShowOutputName);
  // Output kind 3 prints the corrected amplitude as a number. Kinds 0, 1 and 2 print marks
  // relative to the layer's mean, with class factors 3, 2 and 1.
  const bool normalised = S.ReportAmplitudes && S.AmplitudeOutput != 3;
  const float normFactor = std::array<float, 4>{3.0f, 2.0f, 1.0f, 0}[size_t(std::clamp(S.AmplitudeOutput, 0, 3))];
  const bool cores = S.ReportCoreData && host.CoresShown();
  const bool useGrid = S.ReportMarkerComments || S.ReportConstructionData || summary;
  const std::vector<TCommentGridRow> grid = useGrid ? host.CommentGrid() : std::vector<TCommentGridRow>{};

  ReportWriter w;
  w.D = S.ReportDigits;
  w.Dec = S.ReportDecimals;
  w.Sep = S.Separator == 0 ? '\t' : S.Separator == 1 ? ' ' : ',';
  const int D = w.D;

  Error = false;
  LayerShowReader in;
  TLayerCodeTable codes;
  ClearLayerCodeTable(codes);
  ReadLayerCodeFile(LayerCodeFileName(S.LayerShowFileName), codes, true);
  if (!in.OpenQuiet(S.LayerShowFileName)) {
    ShowErrorAbort("error during opening layershowfile " + S.LayerShowFileName);
    Error = true;
    return false;
  }
  const TLayerShowHeader H = in.Header();
  S.LayerShowHeader = H;
  if (S.LayerShowStart < H.StartPosition) S.LayerShowStart = H.StartPosition;
  // first counts the records ahead of the range and end is the 1-based number of its last record,
  // so loops run from first + 1 to end. A file starting at 0 with delta 0.5 and a range of 10 to
  // 20 gives first = 20 and end = 41; record 21 stands at 10.
  const int64_t first = std::max<int64_t>(0, RoundToInt64((S.LayerShowStart - H.StartPosition) / delta));
  const int64_t end = std::min<int64_t>(RoundToInt64((S.LayerShowEnd - H.StartPosition) / delta) + 1, in.RecordCount());

  std::string depthUnit = H.DistanceUnit;
  float mm = 1;
  if (S.DepthThicknessInMM) {
    // DistanceUnitsPerMeter takes its unit from Profile.DistanceDimension, so the file's unit is
    // put there for the call and the profile's own is restored straight after. With 100 units per
    // metre, mm becomes 10.
    const std::string saved = Profile.DistanceDimension;
    Profile.DistanceDimension = H.DistanceUnit;
    float perMeter = 1;
    DistanceUnitsPerMeter(perMeter);
    Profile.DistanceDimension = saved;
    // The factor is applied only when a value is written. Sums, means and comparisons stay in the
    // file's distance unit.
    mm = 1000 / perMeter;
    depthUnit = "MM";
  }
  const bool german = Profile.AxisLanguage == 1;
  std::vector<std::string> lines;
  // Clearing the line here means that a second call in a row adds an empty line. The header uses
  // this, and in summary mode the two lines about spacing and averaging become blank in the same
  // way.
  const auto pushLine = [&] {
    lines.push_back(w.Line);
    w.Line.clear();
  };

  if (S.ReportComments)
    for (const std::string& c : S.ReportComment) {
      w.Line = Utf8ToCp1252(c);
      pushLine();
    }
  const bool layerVel = H.VelocityKind == 1;
  if (layerVel)
    w.Line = S.ReportThickness ? (german ? "Schichtdicken und Schichtgeschwindigkeiten bis Schichtgrenze"
                                         : "layer thicknesses and layer velocities to layer boundary")
                               : (german ? "Schichttiefen und Schichtgeschwindigkeiten bis Schichtgrenze"
                                         : "layer depths and layer velocities to layer boundary");
  else
    w.Line = S.ReportThickness ? (german ? "Schichtdicken und mittl. Geschwindigkeiten bis Schichtgrenze"
                                         : "layer thicknesses and mean velocities to layer boundary")
                               : (german ? "Schichttiefen und mittl. Geschwindigkeiten bis Schichtgrenze"
                                         : "layer depths and mean velocities to layer boundary");
  pushLine();
  w.Line = Utf8ToCp1252(S.ReportCode);
  pushLine();
  pushLine();
  w.Line = (german ? "Ausgabe zwischen " : "output between ") + FormatFixed(S.LayerShowStart, 8, 2) +
           (german ? " und " : " and ") + FormatFixed(S.LayerShowEnd, 8, 2) + " [" + Utf8ToCp1252(H.DistanceUnit) + "]";
  pushLine();
  if (!summary)
    w.Line = (german ? "Werte im Abstand " : "values with increment ") + FormatFixed(S.LayerShowIncrement, 8, 2) + " [" +
             Utf8ToCp1252(H.DistanceUnit) + "]";
  pushLine();
  if (!summary)
    w.Line = (german ? "Mittelung ueber " : "average over ") + FormatFixed(avg, 4, 0) + (german ? " Werte." : " values.");
  pushLine();
  const bool deviationColumn = summary && statistics;
  // Fields per layer, with each switch adding 0 or 1. A layer title fills the first field and its
  // own separator, so columns - 1 further separators bring the next title over the right column.
  // Depth, velocity and travel time make 3 columns, hence 2 extra separators.
  const int columns = 1 + deviationColumn + S.ReportVelocity + S.ReportAmplitudes + S.ReportTravelTimes;
  const auto layerTitles = [&](bool codesLine) {
    if (summary) {
      for (int k = 0; k < (S.XYZCoordinates ? 9 : 3); ++k) w.Text("");
    } else {
      w.Text("        ");
      if (S.XYZCoordinates)
        for (int k = 0; k < 3; ++k) w.Text("        ");
    }
    for (int j = 0; j < n; ++j) {
      if (codesLine) w.Text(codes[1][size_t(layers[size_t(j)])].Name);
      else w.Text((german ? "Schicht " : "layer ") + FormatFixed(layers[size_t(j)], w.Dec, 0));
      if (j + 1 < n) w.Line.append(size_t(columns - 1), w.Sep);
    }
    pushLine();
  };
  layerTitles(false);
  if (S.ReportLayerCodes) layerTitles(true);
  const auto amplitudeText = [&](const std::string& t) {
    // Amplitude marks are nine characters wide whatever D is, so their titles are cut or padded to
    // nine as well.
    if (!normalised) return w.Text(t);
    std::string u = Utf8ToCp1252(t);
    u.resize(9, ' ');
    w.Line += u;
    w.Line += w.Sep;
  };
  if (summary) {
    for (const char* c : {"comment", "Start", "End"}) w.Text(c);
    if (S.XYZCoordinates)
      for (const char* c : {"start X", "start Y", "start Z", "end X", "end Y", "end Z"}) w.Text(c);
  } else {
    w.Text("Position");
    if (S.XYZCoordinates)
      for (const char* c : {"X-Coord", "Y-Coord", "Z-Coord"}) w.Text(c);
  }
  for (int j = 0; j < n; ++j) {
    w.Text(S.ReportThickness ? (german ? "Dicke" : "thickness") : (german ? "Tiefe" : "depth"));
    if (deviationColumn) w.Text("std.dev.");
    if (S.ReportVelocity) w.Text(german ? "Geschw." : "velocity");
    if (S.ReportAmplitudes) amplitudeText("Ampl.");
    if (S.ReportTravelTimes) w.Text(german ? "Laufzeit" : "trv.time");
  }
  pushLine();
  const std::string posUnit = "[" + H.DistanceUnit + "]";
  if (summary) w.Text("");
  // The number of unit fields has to match the titles above: start and end plus six coordinates in
  // a summary, otherwise the position plus three. The comment field of a summary has no unit and
  // was filled by the empty text before.
  for (int k = 0; k < (summary ? 2 : 1) + (S.XYZCoordinates ? (summary ? 6 : 3) : 0); ++k) w.Text(posUnit);
  for (int j = 0; j < n; ++j) {
    w.Text("[" + depthUnit + "]");
    if (deviationColumn) w.Text("[" + depthUnit + "]");
    if (S.ReportVelocity) w.Text("[" + H.VelocityUnit + "]");
    if (S.ReportAmplitudes) amplitudeText("");
    if (S.ReportTravelTimes) w.Text("[" + H.TimeUnit + "]");
  }
  pushLine();
  // Marks where the rows begin, so that reversing the chainage leaves the header in place.
  const size_t headerCount = lines.size();

  TLayerShowRecord r;
  if (S.ReportThickness) {
    bool wrong = false;
    // Looks for a travel time smaller than that of the last layer above with a nonzero time, and
    // stops after the first such record. The finding only leads to a warning; the report goes on.
    for (int64_t k = first + 1; k <= end && in.Read(k, r) && !wrong; ++k) {
      float last = 0;
      for (int i = 1; i <= kLayerShowLayers; ++i) {
        const float t = r.Entry[size_t(i)].Time;
        if (t == 0) continue;
        if (last != 0 && t < last) wrong = true;
        last = t;
      }
    }
    if (wrong)
      ShowWarning("layer order wrong - layer depths must increase with ascending layer number when using layer thicknesses");
  }
  // Returns an amplitude after the selected corrections and leaves the record unchanged. The
  // coefficients depend on the velocities of the same record and are therefore computed anew for
  // each call when the loss correction is on.
  const auto corrected = [&](const TLayerShowRecord& rec, int l) {
    float a = rec.Entry[size_t(l)].Amplitude;
    CorrectPickAmplitude(a, rec.Entry[size_t(l)].Time,
                         S.CorrectTransmissionLoss ? ReflectionCoefficients(rec) : TReflectionCoefficients{},
                         S.CorrectGainCurve, S.CorrectSpreading, S.CorrectTransmissionLoss, l);
    return a;
  };
  // Mean absolute corrected amplitude of each layer over the whole range, taken from records where
  // the layer has a velocity. It is the 100 per cent level for the amplitude marks and needs its
  // own pass before the first row.
  std::vector<double> reference(static_cast<size_t>(n), 0.0);
  if (S.ReportAmplitudes) {
    std::vector<int64_t> counts(static_cast<size_t>(n), 0);
    for (int64_t k = first + 1; k <= end && in.Read(k, r); ++k)
      for (int j = 0; j < n; ++j)
        if (r.Entry[size_t(layers[size_t(j)])].Velocity > 0) {
          reference[size_t(j)] += std::fabs(corrected(r, layers[size_t(j)]));
          ++counts[size_t(j)];
        }
    for (int j = 0; j < n; ++j)
      if (counts[size_t(j)] > 0) reference[size_t(j)] /= double(counts[size_t(j)]);
  }
  // Decides whether an entry takes part in the averages. With the amplitude check on, a depth
  // without an amplitude is ignored; with it off, a nonzero depth is enough.
  const auto isSample = [&](const TLayerEntry& e) {
    return e.Amplitude != 0 || (!S.CheckForAmplitudes && e.Depth != 0);
  };
  // Thickness of report layer j in a record: down from the nearest report layer above with a depth.
  const auto thicknesses = [&](const TLayerShowRecord& rec) {
    std::vector<float> t(static_cast<size_t>(n), 0.0f);
    float above = 0;
    for (int j = 0; j < n; ++j) {
      const TLayerEntry& e = rec.Entry[size_t(layers[size_t(j)])];
      // The first report layer counts from the surface. Depths 0.2, 0, 0.9 give 0.2, 0 and 0.7,
      // because a layer without a depth does not move the reference.
      t[size_t(j)] = j == 0 ? e.Depth : (e.Depth > 0 ? e.Depth - above : 0);
      if (e.Depth != 0) above = e.Depth;
    }
    return t;
  };

  // Mean thickness per comment section of the grid, the reference of the
  // deviations; without a grid the whole range is one section.
  std::vector<std::vector<double>> sectionMean(kMaxReportSections + 1, std::vector<double>(size_t(n), 0.0));
  {
    std::vector<std::vector<int64_t>> counts(kMaxReportSections + 1, std::vector<int64_t>(size_t(n), 0));
    // Sections count from 1. G is the position where the current one began, and a record that
    // reaches or passes a marker beyond G already belongs to the next section. The break limits
    // this to one step per record, even if several markers lie between two records.
    int F = 1;
    double G = -1.0e20;
    for (int64_t k = first + 1; k <= end && in.Read(k, r); ++k) {
      const double x = H.StartPosition + double(k - 1) * delta;
      for (const TCommentGridRow& g : grid)
        if ((G < g.Position && g.Position < x) || g.Position == x) {
          F = std::min(F + 1, kMaxReportSections);
          G = x;
          break;
        }
      for (int j = 0; j < n; ++j)
        if (const TLayerEntry& e = r.Entry[size_t(layers[size_t(j)])]; isSample(e)) {
          sectionMean[size_t(F)][size_t(j)] += e.Depth;
          ++counts[size_t(F)][size_t(j)];
        }
    }
    for (int F2 = 1; F2 <= kMaxReportSections; ++F2) {
      std::vector<double>& m = sectionMean[size_t(F2)];
      for (int j = 0; j < n; ++j)
        if (counts[size_t(F2)][size_t(j)] > 0) m[size_t(j)] /= double(counts[size_t(F2)][size_t(j)]);
      // Turns mean depths into mean thicknesses, from the bottom up so that the value subtracted
      // is still a depth. 0.2, 0.5, 0.9 become 0.2, 0.3, 0.4; going down instead would subtract
      // 0.3 from 0.9 in the last step.
      for (int j = n - 1; j >= 1; --j)
        for (int a = j - 1; a >= 0; --a)
          if (m[size_t(a)] > 0) {
            m[size_t(j)] -= m[size_t(a)];
            break;
          }
    }
  }

  struct Sums {
    // Running totals of one layer for the row being built. rowMeans divides them in place, so from
    // then on the same fields hold means, while count still tells whether there were samples. The
    // two vectors are filled only in summary mode, where median, mode and deviation need the
    // single values.
    int count = 0;
    double depth = 0, velocity = 0, amplitude = 0, thickness = 0;
    bool inner = false;  // a sample away from the section's boundary records
    std::vector<float> depths, thicknesses;
  };
  std::vector<Sums> sums(static_cast<size_t>(n));
  // Reads the shared record r, so it must be called before the next record is read, and only for
  // an entry that isSample has accepted.
  const auto addSample = [&](Sums& s, int j, float thickness) {
    const TLayerEntry& e = r.Entry[size_t(layers[size_t(j)])];
    ++s.count;
    s.depth += e.Depth;
    s.velocity += e.Velocity;
    s.amplitude += corrected(r, layers[size_t(j)]);
    s.thickness += thickness;
  };
  std::vector<BlockStatistics> block(static_cast<size_t>(n));
  std::vector<double> previousDepth(static_cast<size_t>(n), 0.0);
  std::vector<int> rowsWithValues(static_cast<size_t>(n), 0);
  int coreRows = 0, blocks = 0, F = 1;
  bool blockLimitShown = false;
  std::string comment;
  float blockStart = S.LayerShowStart;
  // Writes the figures of the block that ends at rowPosition and then starts a new one by clearing
  // the sums, the core count and the start position. Layers without rows get no line. It builds
  // its text in w.Line, so a caller with an unfinished row there has to save it first.
  const auto writeStatistics = [&](float rowPosition) {
    w.Line = "statistics for " + Utf8ToCp1252(comment);
    pushLine();
    w.Line = "Length of section: ";
    w.Number(rowPosition - blockStart);
    pushLine();
    for (const char* c : {"abs.ampl.", "av.ampl.", "av.thick.", "std.dev.", "max.dev.", "nr.cores", "dev.(%)"}) w.Text(c);
    pushLine();
    for (int j = 0; j < n; ++j) {
      const BlockStatistics& b = block[size_t(j)];
      if (b.rows == 0) continue;
      w.Number(b.absAmplitude / b.rows);
      w.Number(b.amplitude / b.rows);
      w.Number(b.thickness / b.rows * mm);
      w.Number((b.rows > 1 ? std::sqrt(b.squares / (b.rows - 1)) : 0.0) * mm);
      w.Number(b.depthStep * mm);
      w.Line += FormatFixed(coreRows, D, 0);
      w.Line += w.Sep;
      w.Number(b.coreDeviation);
      pushLine();
    }
    std::fill(block.begin(), block.end(), BlockStatistics{});
    coreRows = 0;
    blockStart = rowPosition;
  };
  // Means of a row into the sums themselves; what the statistics and the fields read.
  const auto rowMeans = [&](int j) {
    // Must run once per row: a second call would divide the means again.
    Sums& s = sums[size_t(j)];
    if (s.count > 0) {
      s.depth /= s.count, s.velocity /= s.count, s.amplitude /= s.count, s.thickness /= s.count;
    }
  };
  const auto layerFields = [&](int j, const TLayerShowRecord& rec, double deviation) {
    const Sums& s = sums[size_t(j)];
    w.Number((S.ReportThickness ? s.thickness : s.depth) * mm);
    if (deviationColumn) w.Number(deviation * mm);
    if (S.ReportVelocity) w.Number(s.velocity);
    if (S.ReportAmplitudes) {
      if (!normalised) {
        w.Number(s.amplitude);
      } else {
        const double ref = reference[size_t(j)];
        w.Line += AmplitudeSymbol(ref != 0 ? float(s.amplitude / ref) : 0, normFactor);
        w.Line += w.Sep;
      }
    }
    if (S.ReportTravelTimes) w.Number(rec.Entry[size_t(layers[size_t(j)])].Time);
  };
  // Adds the finished means of one row to its block. It needs rowMeans before it and the update of
  // previousDepth after it, since the largest depth step compares this row with the one before.
  // Where either row has no positive depth, no step is counted.
  const auto addStatistics = [&](int j, bool squares) {
    const Sums& s = sums[size_t(j)];
    if (s.count == 0) return;
    BlockStatistics& b = block[size_t(j)];
    ++b.rows;
    b.absAmplitude += std::fabs(s.amplitude);
    b.amplitude += s.amplitude;
    b.thickness += s.thickness;
    if (squares) b.squares += (s.thickness - sectionMean[size_t(F)][size_t(j)]) * (s.thickness - sectionMean[size_t(F)][size_t(j)]);
    if (s.depth > 0 && previousDepth[size_t(j)] > 0)
      b.depthStep = std::max(b.depthStep, std::fabs(s.depth - previousDepth[size_t(j)]));
  };

  // Receiver coordinates of a trace of the current data file; zeros for a trace that cannot be read.
  RecordFile data;
  auto samples = std::make_unique<FilterArray>();
  bool dataOpen = false;
  if (S.XYZCoordinates) {
    int32_t size = 0;
    TraceRecordSize(size);
    dataOpen = !Files.DataFileNames[1].empty() && size > 0 && data.Open(Files.DataFileNames[1], size, RecordFileMode::Read);
  }
  const auto appendTraceCoordinates = [&](double position) {
    // Trace numbers start at 1: with a profile start of 0 and an increment of 0.05, position 1.0
    // belongs to trace 21.
    const int64_t trace = RoundToInt64((position - Profile.ProfileStart) / Profile.TraceIncrement) + 1;
    double c[3] = {0, 0, 0};
    if (trace >= 1 && trace <= Profile.NumberOfTraces) {
      LargeSeek(data, trace - 1);
      if (ReadTraceRecord(data, *samples, Profile.NumberOfSamples))
        c[0] = CurrentTraceHeader.ReceiverX, c[1] = CurrentTraceHeader.ReceiverY, c[2] = CurrentTraceHeader.ReceiverZ;
    }
    for (double v : c) w.Number(v);
  };

  // The earlier passes have moved the reader, so it is set back to the first record of the range
  // before ReadNext runs on from there.
  if (first < in.RecordCount()) in.Seek(first + 1);
  if (S.XYZCoordinates && !dataOpen) {
    // Without the data file there are no coordinates: the header lines only.
  } else if (summary) {
    // Sections between successive comment markers p_1..p_m.
    const int m = int(markers.size());
    const auto p = [&](int i) { return markers[size_t(i) - 1]; };
    // Number of the marker that ends the current section; those ahead of the start are skipped.
    // With markers at 5, 12 and 30 and a start of 10, s becomes 2 and the first section runs from
    // 10 to 12. Once s exceeds m, the section runs from the last marker to the end of the range.
    int s = 1;
    while (s <= m && p(s) < S.LayerShowStart) ++s;
    float a = 0, b = 0, z = 0;
    int64_t sectionEnd = 0, sectionFirst = 0;
    const auto setSection = [&] {
      // Here comment still holds the text of the marker that opened the section. With rezeroing
      // on, positions are counted from that marker, unless its text begins with the construction
      // change marker; then the earlier zero stays in force.
      if (S.SummaryConstructionRezero && !StartsWithText(comment, GlobalSettings.ConstructionChangeMarker))
        z = s == 1 ? S.LayerShowStart : p(std::min(s - 1, m));
      if (s == 1) a = S.LayerShowStart, b = p(1);
      else if (s > m) a = std::max(p(m), S.LayerShowStart), b = S.LayerShowEnd;
      else a = std::max(p(s - 1), S.LayerShowStart), b = p(s);
      b = std::min(b, S.LayerShowEnd);
      S.LayerShowIncrement = b - a;
      // The record on the opening marker belongs to the section before, so this one begins one
      // record later. With a file start of 0, delta 0.5 and a section from 10 to 12, it covers
      // records 22 to 25.
      sectionFirst = RoundToInt64((a - H.StartPosition) / delta) + 2;
      sectionEnd = RoundToInt64((b - H.StartPosition) / delta) + 1;
    };
    setSection();
    for (int64_t rec = first + 1; rec <= end && in.ReadNext(r); ++rec) {
      const std::vector<float> t = thicknesses(r);
      const bool boundary = rec == sectionFirst || rec == sectionEnd;
      for (int j = 0; j < n; ++j) {
        const TLayerEntry& e = r.Entry[size_t(layers[size_t(j)])];
        if (!isSample(e)) continue;
        Sums& sm = sums[size_t(j)];
        addSample(sm, j, t[size_t(j)]);
        sm.depths.push_back(e.Depth);
        sm.thicknesses.push_back(t[size_t(j)]);
        // Stays false for a layer picked only in the first or last record of the section, which
        // the check for single values uses to drop it.
        sm.inner |= !boundary;
      }
      if (rec < sectionEnd) continue;
      w.Line.clear();
      // The label is the text of the opening marker, as comment is replaced only after the fields
      // are written. It is cut or filled to D characters to keep the columns aligned.
      std::string label = Utf8ToCp1252(comment);
      label.resize(size_t(std::max(D, 0)), ' ');
      w.Line += label;
      w.Line += w.Sep;
      w.Number(a - z);
      w.Number(b - z);
      if (S.XYZCoordinates) {
        appendTraceCoordinates(a);
        appendTraceCoordinates(b);
      }
      double above = 0;
      for (int j = 0; j < n; ++j) {
        Sums& sm = sums[size_t(j)];
        if (S.SummaryConstructionCheckForSingleValues && !sm.inner) sm = Sums{};
        rowMeans(j);
        // Has to follow rowMeans, whose mean depth and thickness it replaces with the median or
        // the most frequent value.
        if (S.SummaryAverage > 0 && rowsWithValues[size_t(j)] >= 2 && sm.count > 1)
          ReportMedianOrMode(sm.depths, sm.thicknesses, sm.depth, sm.thickness, S.SummaryAverage);
        double deviation = 0;
        if (sm.count > 1) {
          // The spread is measured around the section mean of the earlier pass, not around the
          // mean or median printed in this row.
          for (float th : sm.thicknesses)
            deviation += (th - sectionMean[size_t(F)][size_t(j)]) * (th - sectionMean[size_t(F)][size_t(j)]);
          deviation = std::sqrt(deviation / (sm.count - 1));
        }
        // Takes the thickness as the difference of the representative depths, so that the printed
        // layers add up: 0.21 and 0.55 give 0.34. This comes after the median or mode, which may
        // have changed the depth.
        if (S.SummaryConstructionCalculateThicknesses && sm.count > 0) sm.thickness = sm.depth - above;
        if (sm.depth != 0) above = sm.depth;
        layerFields(j, r, deviation);
        if (sm.count > 0) ++rowsWithValues[size_t(j)];
        addStatistics(j, false);
        previousDepth[size_t(j)] = sm.depth;
      }
      bool marked = false;
      for (const TCommentGridRow& g : grid)
        if (std::fabs(g.Position - b) <= Profile.TraceIncrement) {
          // The marker at the end of this section names the next one, so comment has to be set
          // before setSection is called again.
          comment = g.Text;
          if (S.ReportMarkerComments) w.Line += Utf8ToCp1252(g.Text);
          if (S.ReportConstructionData && StartsWithText(g.Text, GlobalSettings.ConstructionChangeMarker)) marked = true;
          break;
        }
      // A marker on the very first record closes a section without length, whose row is left out.
      // When construction data are asked for, only sections ending at a construction change are
      // listed.
      if (rec != 1 && (!S.ReportConstructionData || marked)) lines.push_back(w.Line);
      w.Line.clear();
      std::fill(sums.begin(), sums.end(), Sums{});
      ++s;
      setSection();
      F = std::min(F + 1, kMaxReportSections);
    }
  } else {
    // Cores placed by the trace headers stand at their trace's position.
    const bool coresByTraces = cores && GlobalSettings.CoreUseXYTraceHeaderCoordinates;
    if (coresByTraces) AssignCoresToTracesByXY(Files.DataFileNames[1]);
    const auto corePosition = [&](const TCoreRecord& cr) {
      return coresByTraces && cr.TraceNumber > 0
                 ? Profile.ProfileStart + double(cr.TraceNumber - 1) * Profile.TraceIncrement
                 : double(cr.X);
    };
    // The offset closes each row half a spacing after its own record. With every = 4, k starts at
    // -3 and reaches 0 at the third record, which closes row 0; row 1 takes the fourth to seventh,
    // with its own record, the fifth, inside.
    int64_t k = -(every / 2) - 1, row = 0;
    float G = 0, x = 0;
    // Row r stands at record r * every + 1 of the range and averages the
    // records around it, each record going into the row written next. Its
    // travel times are those of its own record.
    TLayerShowRecord own;
    bool ownRead = false, windowAccepted = false;
    const auto writeRow = [&] {
      const bool accepted = !S.CheckForAmplitudes || windowAccepted;
      windowAccepted = ownRead = false;
      x = float(row) * S.LayerShowIncrement + S.LayerShowStart;
      if (row == 0) G = x;
      ++row;
      w.Line.clear();
      w.Number(x);
      if (S.XYZCoordinates) appendTraceCoordinates(x);
      // A row not accepted keeps its sums for the next one.
      std::vector<Sums> kept;
      if (!accepted) kept = sums;
      for (int j = 0; j < n; ++j) {
        rowMeans(j);
        layerFields(j, own, 0);
      }
      // Returning here leaves G at the last accepted row, so cores and markers passed in between
      // are still found by the next accepted one. The row number has already moved on, so
      // positions keep their spacing.
      if (!accepted) {
        sums = kept;
        return;
      }
      for (int j = 0; j < n; ++j) addStatistics(j, true);
      if (cores) {
        // Takes the first core that lies from the previous row's position up to, but not
        // including, this one; with rows at 10 and 15, a core at 12 goes to the row at 15. In the
        // first row G equals x, so only a core exactly there matches.
        const TCoreRecord* core = nullptr;
        for (size_t c = 1; c < Cores.CoreStore.size() && !core; ++c) {
          const TCoreRecord& cr = Cores.CoreStore[c];
          const double at = corePosition(cr);
          if (cr.LayerCount > 0 && ((at >= G && at < x) || (at == G && at == x))) core = &cr;
        }
        if (core) ++coreRows;
        for (int j = 0; j < n; ++j) {
          float value = 0;
          if (core)
            for (int mIdx = 1; mIdx <= std::min(core->LayerCount, kMaxCoreLayers); ++mIdx)
              if (core->LayerCode[size_t(mIdx)] == layers[size_t(j)]) {
                value = core->Thickness[size_t(mIdx)];
                break;
              }
          const double thick = sums[size_t(j)].thickness;
          if (value > 0 && thick > 0) {
            BlockStatistics& bs = block[size_t(j)];
            // Largest deviation in per cent of the core's thickness: a core of 0.20 against a
            // reported 0.18 gives 10.
            bs.coreDeviation = std::max(bs.coreDeviation, std::fabs(value - thick) * 100 / value);
          }
          // Written for each layer even without a core, as 0, so that the fields after it keep
          // their columns.
          w.Number(value * mm);
        }
      }
      bool marked = false;
      for (const TCommentGridRow& g : grid) {
        // row has already been raised, so 1 means the first row, which with marker comments on
        // also picks up a marker ahead of the range. Only the first marker that fits is used for a
        // row.
        if ((g.Position > G || (row == 1 && S.ReportMarkerComments)) && g.Position <= x) {
          comment = g.Text;
          if (S.ReportMarkerComments) {
            w.Line += Utf8ToCp1252(g.Text);
            if (statistics) {
              if (blocks < kMaxReportSections) {
                // The block's lines go before the row that closes it.
                const std::string rowLine = w.Line;
                w.Line.clear();
                writeStatistics(x);
                w.Line = rowLine;
                ++blocks;
              } else if (!blockLimitShown) {
                ShowInformation("max.number 200 of diff. statistic summaries reached");
                blockLimitShown = true;
              }
            }
          }
          if (S.ReportConstructionData && StartsWithText(g.Text, GlobalSettings.ConstructionChangeMarker)) marked = true;
          // Moves on only after addStatistics, so the row that reaches the marker is still
          // measured against the mean of the section it ends.
          F = std::min(F + 1, kMaxReportSections);
          break;
        }
      }
      // A layer without samples stores 0 here, which keeps the next row from counting a depth step
      // across the gap.
      for (int j = 0; j < n; ++j) previousDepth[size_t(j)] = sums[size_t(j)].depth;
      std::fill(sums.begin(), sums.end(), Sums{});
      if (!S.ReportConstructionData || marked) lines.push_back(w.Line);
      w.Line.clear();
      G = x;
    };
    for (int64_t rec = first + 1; rec <= end && in.ReadNext(r); ++rec) {
      ++k;
      const int64_t d = (rec - first - 1) % every;
      if (d == 0) own = r, ownRead = true;
      // d is the distance in records from the last row's record and every - d that to the next.
      // With every = 4 and halfAvg = 1, a row averages its own record and one on each side. An
      // average wider than the spacing still uses each record in one row only.
      const bool inWindow = std::min<int64_t>(d, every - d) <= halfAvg;
      const std::vector<float> t = thicknesses(r);
      for (int j = 0; j < n; ++j) {
        const TLayerEntry& e = r.Entry[size_t(layers[size_t(j)])];
        if (isSample(e) && inWindow) {
          addSample(sums[size_t(j)], j, t[size_t(j)]);
          windowAccepted = true;
        }
      }
      if (k % every == 0) writeRow();
    }
    // The last row stands within the range even when the range ends before
    // its window does.
    if (ownRead) writeRow();
    if (statistics) writeStatistics(x);
  }
  in.Close();
  if (!device && S.ReverseChainage)
    std::reverse(lines.begin() + std::ptrdiff_t(headerCount), lines.end());
  // Adds up the width of a row from D + 1 characters per field. The lower limits cover the other
  // lines: 7 * (D + 1) is the width of the seven statistics fields, or 70 with D = 9.
  int specL = (D + 1) * n * (S.ReportVelocity ? 2 : 1) + D + 1;
  if (S.ReportAmplitudes) specL += n * (normalised ? 10 : D + 1);
  if (S.ReportTravelTimes) specL += (D + 1) * n;
  if (cores) specL += (D + 1) * n;
  if (summary) specL += 2 * D + 2 + (statistics ? (D + 1) * n : 0);
  if (S.ReportMarkerComments) {
    size_t longest = 0;
    // Measured after the conversion, because the lines are padded in Windows-1252 bytes.
    for (const TCommentGridRow& g : grid) longest = std::max(longest, Utf8ToCp1252(g.Text).size());
    specL += int(longest);
  }
  if (S.XYZCoordinates) specL += (summary ? 6 : 3) * D + (summary ? 6 : 3);
  // A line longer than the fields promise widens every line rather than losing its line end.
  size_t L = size_t(std::max({specL, 50, 7 * (D + 1)}));
  for (const std::string& l : lines) L = std::max(L, l.size());
  if (!WriteReportLines(S.LayerShowOutputName, lines, L, device)) {
    Error = true;
    return false;
  }
  return !device;
}

// Replaces Depth and Thickness by typical values of a section and leaves both alone for fewer than
// two samples. Type 1 takes the depth from the sorted list, other types the most frequent depth;
// the thickness comes from its own sorted list in both cases, so the two need not belong to the
// same record.
void ReportMedianOrMode(std::vector<float> Depths, std::vector<float> Thicknesses, double& Depth, double& Thickness,
                        int Type) {
  const size_t n = Depths.size();
  if (n <= 1) return;
  // Needs n of at least 2, which the return above ensures; with 0 or 1 the unsigned subtraction
  // would wrap. Six values give index 2, the third smallest.
  const size_t at = n / 2 - 1;  // position n div 2, 1-based
  std::vector<float> sortedDepths = Depths;
  std::sort(sortedDepths.begin(), sortedDepths.end());
  std::sort(Thicknesses.begin(), Thicknesses.end());
  Thickness = Thicknesses[at];
  if (Type == 1) {
    Depth = sortedDepths[at];
    return;
  }
  // Counted once per value; the first depth in row order with the top count wins.
  std::unordered_map<float, int> counts;
  for (float d : Depths) ++counts[d];
  size_t best = 0;
  int bestCount = 0;
  for (size_t i = 0; i < n; ++i) {
    // A NaN depth never equals its own key, so the lookup can fail and then counts as 0.
    const auto found = counts.find(Depths[i]);
    const int c = found == counts.end() ? 0 : found->second;
    // The strict comparison lets the earlier value win a tie: 0.4, 0.5, 0.5, 0.4 gives 0.4. This
    // is why Depths itself is kept unsorted.
    if (c > bestCount) best = i, bestCount = c;
  }
  Depth = Depths[best];
}
