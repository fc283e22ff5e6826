/*
 * Reads one trace of a loaded file into the global trace buffers, draws traces into preview images
 * and fills header records. Reading makes the chosen file's header current, so Profile and the
 * header names in Files describe that file afterwards. Drawing also stores the mapping between
 * pixels and values, which outlives the call.
 */
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "processing/TraceAccess.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"

void ReadTraceOfLoadedFile(bool& ErrorFlag, int Slot, int32_t TraceNumber) {
  ErrorFlag = false;
  if (Slot < 1 || Slot > kLineSlots || Files.DataFileNames[size_t(Slot)].empty()) {
    ErrorFlag = true;
    return;
  }
  // The clamp uses the trace count of the profile current before the call.
  const int32_t t = TraceNumber > 0 ? std::min(TraceNumber, std::max(Profile.NumberOfTraces, 1)) : 1;
  const std::string name = Files.DataFileNames[size_t(Slot)];
  // ReadParameterFile is given no name, so both header names are set first. The record size is
  // asked for after it, when the format and sample count are those of this file.
  Files.HeaderFileName = HeaderFileNameFromDataName(name);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(name, size, RecordFileMode::Read)) {
    ShowErrorAbort("error during reading file " + name);
    ErrorFlag = true;
    return;
  }
  LargeSeek(f, t - 1);
  // Clears the full sample range so that a shorter trace leaves no samples of the previous one
  // behind it.
  std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + kMaxSamples, 0.0f);
  // A trace the file does not hold is a failed read, not a trace of zeros.
  if (!ReadTraceRecord(f, TraceData, Profile.NumberOfSamples)) {
    ShowErrorAbort("error during reading file " + name);
    ErrorFlag = true;
  }
  f.Close();
}

void DrawTraceInImage(std::span<const float> Values, QImage& Image, int32_t n, float Start, float Step,
                      bool TimeAcross, int ImageNumber, bool OneSided, bool Compute, float& Max) {
  const size_t w = size_t(std::clamp(ImageNumber, 1, 6));
  auto& sc = ExampleImageScales;
  n = std::clamp<int32_t>(n, 0, int32_t(Values.size()) - 1);
  if (Compute) {
    Max = 0;
    for (int32_t i = 1; i <= n; ++i) Max = std::max(Max, std::fabs(Values[size_t(i)]));
    // The scale divides by 2 * Max, so halving gives a one-sided trace the full extent. With a
    // largest value of 8 and 110 pixels, Max is 4 and the scale 100 / 8 = 12.5, so 8 reaches 100
    // pixels.
    if (OneSided) Max *= 0.5f;
  }
  const int W = Image.width(), H = Image.height();
  const int amplitudeSize = TimeAcross ? H : W;
  const int timeSize = TimeAcross ? W : H;
  // The 10 pixels are a margin of 5 at each end. A trace of practically zero amplitude gets scale
  // 0 and is drawn as a straight line.
  const float amplitudeScale = Max > 1e-20f ? float(amplitudeSize - 10) / (2 * Max) : 0.0f;
  float timeScale = float(n) * Step > 0 ? float(timeSize - 10) / (float(n) * Step) : 0.0f;
  timeScale *= sc.AxisZoom[w];
  const float acrossScale = TimeAcross ? timeScale : amplitudeScale;
  const float downScale = TimeAcross ? amplitudeScale : timeScale;
  sc.XUnitsPerPixel[w] = acrossScale != 0 ? 1 / acrossScale : 0.0f;
  sc.YUnitsPerPixel[w] = downScale != 0 ? 1 / downScale : 0.0f;
  Start += float(sc.FirstIndex[w] - 1) * Step;
  if (!TimeAcross) {
    sc.YAtOrigin[w] = Start;
    sc.XAtOrigin[w] = 0;
  } else {
    sc.XAtOrigin[w] = Start;
    sc.YAtOrigin[w] = 0;
    // Pixel rows count downwards while amplitudes grow upwards, hence the negative sign.
    sc.YUnitsPerPixel[w] = -sc.YUnitsPerPixel[w];
  }
  if (TimeAcross) {
    sc.OriginY[w] = float(OneSided ? H - 5 : H / 2);
    sc.OriginX[w] = 5;
  } else {
    sc.OriginX[w] = float(OneSided ? 5 : W / 2);
    sc.OriginY[w] = 5;
  }
  // The mapping is already stored here, so it is updated even without an image to draw on.
  if (Image.isNull()) return;
  QPainter painter(&Image);
  painter.setPen(Qt::black);
  painter.setBrush(QColor(0, 255, 255));
  painter.fillRect(Image.rect(), QColor(0, 255, 255));
  const int64_t limit = std::min<int64_t>(65000, std::max<int32_t>(Plot.MaxPolygonPoints, 0));
  QPolygon line;
  auto pixel = [](double v) { return int(std::clamp(std::nearbyint(v), -1.0e9, 1.0e9)); };
  for (int32_t i = 1; i <= n && line.size() < limit; ++i) {
    // Time counts from FirstIndex, so that sample falls on the margin and earlier ones lie before
    // it.
    const double t = double(i - sc.FirstIndex[w]) * Step * timeScale;
    const double a = double(Values[size_t(i)]) * amplitudeScale;
    if (!TimeAcross)
      line << QPoint(pixel(OneSided ? a + 5 : a + W / 2), pixel(t + 5));
    else
      line << QPoint(pixel(t + 5), pixel(OneSided ? (H - 5) - a : H / 2 - a));
  }
  if (!line.isEmpty()) painter.drawPolyline(line);
}

void FillTraceHeaderRecord(TTraceHeaderRecord& Record, int32_t TraceNumber, int16_t Marker) {
  // Copies the current header as it stands at the call, so it must be called before another trace
  // is read if the old fields are wanted.
  Record = CurrentTraceHeader;
  Record.Reserved.fill(0);
  Record.TraceNumber = TraceNumber;
  Record.SampleCount = Profile.NumberOfSamples;
  Record.Marker = Marker;
}
