/*
 * Plots one line slot: trace records become a palette raster and wiggles in the slot's plot
 * bitmap, which is then copied with margins, markers and axes into the window image.
 * PlotProfileImage runs the whole sequence; a scroll moves the existing bitmap and redraws only
 * the uncovered strip, as long as SameFrame finds the decimation unchanged. TraceRecordSource
 * supplies the records front to back or singly, and RasterColumns chooses the traces of the
 * raster. The steps hand data on through shared state (Plot, Profile, Slots, CurrentTraceHeader,
 * TraceData, DisplayTrace), so their order matters and one plot must end before another starts.
 */
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "display/ProfilePlot.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TraceRecord.h"
#include "display/ColorValue.h"
#include "display/DisplayTrace.h"
#include "display/Overlays.h"
#include "display/Palettes.h"
#include "display/PlotInForm.h"
#include "display/ProfileImageFrame.h"
#include "display/TempBitmapFiles.h"
#include "display/TraceDrawing.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

ProfilePlotServices quietServices;
ServiceSlot<ProfilePlotServices> profilePlotSlot("ProfilePlotServices", &quietServices);

constexpr char kBitmapTooBig[] = "bitmap too big - decrease plot size";
// Raster columns of one plot; far above any screen, far below the surface limit.
constexpr int64_t kMaxRasterColumns = 4000000;

// Pixel and trace numbers from data coordinates; absurd windows must not make
// the conversions undefined.
int32_t ClampedTrunc(double v) {
  // std::clamp hands a NaN through unchanged, so it is caught first; the limits of 1e9 fit in an
  // int32_t.
  if (std::isnan(v)) return 0;
  return TruncToInt(std::clamp(v, -1.0e9, 1.0e9));
}
int32_t ClampedRound(double v) {
  if (std::isnan(v)) return 0;
  return RoundToInt(std::clamp(v, -1.0e9, 1.0e9));
}

bool WiggleMode() { return Plot.PlotMode == "Wigglemode"; }

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ZeroUpperVectorHalves() { _mm256_zeroupper(); }
#endif

// Code run before the trace pass (library code built for AVX) may leave
// the upper halves of the AVX registers in use; the SSE loops of the pass
// (unpacking, colour mapping) then run several times slower on some
// processors until they are cleared.
void ClearUpperVectorState() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ZeroUpperVectorHalves();
#endif
}

// Busy cursor for the rest of a full replot, on every way out.
class BusyCursor {
 public:
  // Start may be called more than once in a plot; only the first call switches the cursor, so the
  // destructor's single reset matches it.
  void Start() {
    if (!on_) CurrentProfilePlotServices().SetBusyCursor(true);
    on_ = true;
  }
  ~BusyCursor() {
    if (on_) CurrentProfilePlotServices().SetBusyCursor(false);
  }

 private:
  bool on_ = false;
};

float EditValue(const std::string& text) {
  float v = 0;
  try {
    TextToSingle(text, v);
  } catch (const ConversionError&) {
    v = 0;
  }
  return v;
}

// The elevation reference edit ends with the highest receiver elevation met.
void UpdateElevationReference() {
  const float value = EditValue(Plot.ElevationReferenceText);
  const double z = CurrentTraceHeader.ReceiverZ;
  // Zero counts as not yet set, so the first elevation is taken even when it is negative: from 0,
  // a trace at -12 sets the text to -12, and a later one at -5 raises it.
  if (z > value || value == 0) Plot.ElevationReferenceText = FormatGeneral(z, 7);
}

void UpdateCoordinateFlags() {
  // The flags are only cleared here; PlotProfileImage sets them before the trace pass, and one
  // trace with a non-zero coordinate settles them for that pass.
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  if (h.ReceiverX != 0 || h.ReceiverY != 0) ProfilePlot.ReceiverCoordinatesAllZero = false;
  if (h.ReceiverX != 0 || h.ReceiverY != 0 || h.ReceiverZ != 0) ProfilePlot.TraceCoordinatesAllZero = false;
}

// Reads only the header of trace i (1-based) into CurrentTraceHeader.
bool ReadTraceHeaderOnly(RecordFile& F, int32_t i) {
  static std::vector<uint8_t> buffer;
  const int bytes = TraceHeaderBytesFor(Profile.DataFormatCode);
  buffer.resize(size_t(bytes));
  LargeSeek(F, int64_t(i) - 1);
  if (!F.ReadBlock(buffer.data(), bytes)) return false;
  UnpackStoredTraceHeader(buffer.data(), Profile.DataFormatCode, CurrentTraceHeader);
  return true;
}

// Skipped bytes between the records a plot reads above which reading each
// record on its own beats reading the file front to back: one positional
// read costs about as much as copying some tens of kilobytes.
constexpr int64_t kSparseReadGapBytes = 64 * 1024;

// The records of the trace pass. Where the pass skips many records
// (decimated raster, thinned wiggles), the ones it needs are read on their
// own at their positions; through the read-ahead buffer the whole file
// would be read.
class TraceRecordSource {
 public:
  // A dense source gathers into Gather (when given) the trace positions of
  // the records it passes, out of the read-ahead buffer they pass through.
  TraceRecordSource(RecordFile& F, bool Sparse, TGatheredTracePositions* Gather)
      : file_(F), sparse_(Sparse), gather_(Sparse ? nullptr : Gather) {
    // The target is reset even for a sparse source, which gathers nothing: its positions are
    // emptied and Complete is false, so results of an earlier file cannot pass for this one's.
    if (!Gather) return;
    Gather->FileName = F.FileName();
    Gather->FormatCode = Profile.DataFormatCode;
    Gather->SampleCount = Profile.NumberOfSamples;
    Gather->TraceCount = Profile.NumberOfTraces;
    Gather->Complete = false;
    gatherEnd_ = std::clamp(Profile.NumberOfTraces, 0, kMaxStoredTracePositions);
    Gather->Positions.assign(gather_ ? size_t(gatherEnd_) : 0, 0.0f);
  }

  // Positions of traces up to `last` (1-based, at most the gathered ones).
  void GatherThrough(int32_t last) {
    if (!gather_ || gatherFailed_) return;
    const int32_t code = Profile.DataFormatCode;
    const int bytes = TraceHeaderBytesFor(code);
    // gathered_ counts the headers already taken, so each one is read once and Positions fills
    // without gaps from trace 1. The loop moves the file position, which is why Record and Header
    // seek again after calling it.
    for (const int32_t end = std::min(last, gatherEnd_); gathered_ < end; ++gathered_) {
      LargeSeek(file_, gathered_);
      const uint8_t* header = file_.IoResult == 0 ? file_.ReadView(bytes) : nullptr;
      if (!header) {
        // One failed header ends the gathering for good; the trace pass itself goes on.
        gatherFailed_ = true;
        return;
      }
      gather_->Positions[size_t(gathered_)] = TracePositionOfDistance(StoredTraceDistance(header, code));
    }
  }

  bool GatheredAll() const { return gather_ && !gatherFailed_ && gathered_ == gatherEnd_; }

  // Trace i (1-based) into CurrentTraceHeader and TraceData.
  bool Record(int32_t i) {
    if (!sparse_) {
      GatherThrough(i);
      LargeSeek(file_, int64_t(i) - 1);
      return ReadTraceRecord(file_, TraceData, Profile.NumberOfSamples);
    }
    record_.resize(size_t(std::max<int64_t>(file_.RecordSize(), 1)));
    // ReadAt takes a byte offset rather than a record number: with records of 1000 bytes, trace 3
    // starts at byte 2000.
    if (!file_.ReadAt((int64_t(i) - 1) * file_.RecordSize(), record_.data(), file_.RecordSize())) return false;
    UnpackTraceRecord(record_.data(), TraceData, Profile.NumberOfSamples);
    return true;
  }

  // Only the header of trace i into CurrentTraceHeader.
  bool Header(int32_t i) {
    if (!sparse_) {
      GatherThrough(i);
      return ReadTraceHeaderOnly(file_, i);
    }
    const int bytes = TraceHeaderBytesFor(Profile.DataFormatCode);
    record_.resize(std::max(record_.size(), size_t(bytes)));
    if (!file_.ReadAt((int64_t(i) - 1) * file_.RecordSize(), record_.data(), bytes)) return false;
    UnpackStoredTraceHeader(record_.data(), Profile.DataFormatCode, CurrentTraceHeader);
    return true;
  }

 private:
  RecordFile& file_;
  bool sparse_;
  std::vector<uint8_t> record_;
  TGatheredTracePositions* gather_;
  int32_t gathered_ = 0, gatherEnd_ = 0;
  bool gatherFailed_ = false;
};

// Moves the picture d pixels along the distance axis (right or down for
// d > 0) and fills the uncovered strip; returns that strip.
QRect ShiftPlotBitmap(QImage& Bitmap, int d, bool Rotated, const QColor& Fill) {
  const int E = Rotated ? Bitmap.height() : Bitmap.width();
  // A shift beyond the picture is capped at its extent, and the strip is then the whole picture.
  // With a width of 500 and d = -30, columns 30 to 499 move to 0 to 469 and the strip covers 470
  // to 499.
  const int n = std::min(std::abs(d), E);
  QRect strip;
  if (Rotated) strip = d < 0 ? QRect(0, E - n, Bitmap.width(), n) : QRect(0, 0, Bitmap.width(), n);
  else strip = d < 0 ? QRect(E - n, 0, n, Bitmap.height()) : QRect(0, 0, n, Bitmap.height());
  if (n < E) {
    const int bpp = Bitmap.depth() / 8;
    if (Rotated) {
      const qsizetype bpl = Bitmap.bytesPerLine();
      uchar* base = Bitmap.bits();
      const int rows = E - n;
      // Source and destination overlap whenever the shift is less than half the picture, hence
      // memmove. The rows are moved as one block together with their padding.
      if (d < 0) std::memmove(base, base + bpl * n, size_t(bpl) * size_t(rows));
      else std::memmove(base + bpl * n, base, size_t(bpl) * size_t(rows));
    } else {
      for (int y = 0; y < Bitmap.height(); ++y) {
        uchar* line = Bitmap.scanLine(y);
        if (d < 0) std::memmove(line, line + size_t(n) * bpp, size_t(E - n) * bpp);
        else std::memmove(line + size_t(n) * bpp, line, size_t(E - n) * bpp);
      }
    }
  }
  QPainter p(&Bitmap);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(strip, Fill);
  return strip;
}

// Decimation and enlargement of a picture of the slot's whole window on the
// whole bitmap (steps, surface sizes and factors of the raster).
struct PlotFrame {
  TPlotSteps Steps;
  int32_t Samples = 0;  // kept samples per raster column
  int32_t TraceFactor = 1, SampleFactor = 1;
};

// A moved picture can only be completed by a strip made with the same steps, factors and sample
// window; otherwise the two parts would not join. A slot whose stored frame is not valid never
// matches.
bool SameFrame(const ProfilePlotState::Frame& a, const PlotFrame& b, const PlotSlotView& v, bool pointRaster) {
  return a.Valid && a.Steps.TraceStep == b.Steps.TraceStep && a.Steps.SampleStep == b.Steps.SampleStep &&
         a.Steps.WiggleSampleStep == b.Steps.WiggleSampleStep && a.TraceInterpolationFactor == b.TraceFactor &&
         a.SampleInterpolationFactor == b.SampleFactor && a.FirstSample == v.ShownFirstSample &&
         a.LastSample == v.ShownLastSample && a.PointRaster == pointRaster;
}

int32_t TracePixel(int32_t i, const PlotSlotView& v) {
  if (v.XUnitsPerPixel == 0) return 0;
  return ClampedTrunc(((i - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart - v.PlotOriginX) /
                      v.XUnitsPerPixel);
}

bool ThreeComponentColoring() {
  return Plot.ThreeComponentMode && Plot.ThreeCompColored && Plot.ThreeCompColoredEnabled;
}

// With PlotFirstTrace 2 and PlotNthTrace 3 these are traces 2, 5, 8 and so on. The 64-bit
// difference cannot overflow for trace numbers near the int32_t limits.
bool IsWiggleTrace(int32_t i) { return (int64_t(i) - Plot.PlotFirstTrace) % Plot.PlotNthTrace == 0; }

// Raster columns the Part counts over the whole window (step 2 of the raster).
int32_t FrameColumnCount(const PlotSlotView& v, int32_t extent, int32_t traceStep, RecordFile* F) {
  int64_t count = 0;
  if (Plot.UseTraceHeaderDistances) {
    if (!F) return 0;
    // Header distances need not be evenly spaced, so each header of the range is read and its
    // pixel tested; the first unreadable one ends the count.
    for (int32_t i = std::max(v.ShownTraceRangeStart, 1); i <= std::min(v.ShownTraceRangeEnd, Profile.NumberOfTraces);
         ++i) {
      if (!ReadTraceHeaderOnly(*F, i)) break;
      const int32_t p = ClampedRound((CurrentTraceHeader.Distance - v.PlotOriginX) / v.XUnitsPerPixel);
      if (p >= 0 && p <= extent) ++count;
    }
    return int32_t(std::max<int64_t>(count - 1, 0));
  }
  for (int32_t i = v.ShownFirstTrace; i <= v.ShownLastTrace; ++i) {
    const int32_t x = TracePixel(i, v);
    if (x >= 0 && x <= extent - 1 && i % traceStep == 0) ++count;
  }
  // An estimate: RasterColumns tests each trace, while this count is simply divided, so 100 traces
  // at a spacing of 3 give 33.
  if (ThreeComponentColoring()) count /= Plot.PlotNthTrace;
  return int32_t(std::min<int64_t>(count, INT32_MAX));
}

// The kept traces whose cells cover pixels First..Last along the distance
// axis, with one more kept trace on each side for the interpolation.
std::vector<int32_t> RasterColumns(const PlotSlotView& v, int32_t traceStep, int First, int Last, int32_t& Period,
                                   bool& TooMany) {
  TooMany = false;
  const bool threeComp = ThreeComponentColoring();
  auto kept = [&](int64_t i) { return i % traceStep == 0 && (!threeComp || IsWiggleTrace(int32_t(i))); };
  // The pattern of kept traces repeats within traceStep * PlotNthTrace, so a search over that many
  // traces finds one or proves there is none. With a step of 2, PlotNthTrace 2 and PlotFirstTrace
  // 1, one test wants even numbers and the other odd ones; the searches then return INT64_MIN and
  // no columns result.
  const int64_t span = int64_t(traceStep) * (threeComp ? Plot.PlotNthTrace : 1) + 1;
  TTraceAxisMap map{v.PlotOriginX, v.XUnitsPerPixel, Profile.ProfileStart, Profile.TraceIncrement, 1};
  double ta = TraceCoordinateOfPixel(map, First), tb = TraceCoordinateOfPixel(map, Last);
  if (ta > tb) std::swap(ta, tb);
  auto nearest = [](double t) { return int64_t(std::floor(std::clamp(t + 0.5, -2.0e9, 2.0e9))); };
  auto next = [&](int64_t t) -> int64_t {
    for (int64_t i = t; i < t + span; ++i)
      if (kept(i)) return i;
    return INT64_MIN;
  };
  auto previous = [&](int64_t t) -> int64_t {
    for (int64_t i = t; i > t - span; --i)
      if (kept(i)) return i;
    return INT64_MIN;
  };
  std::vector<int32_t> columns;
  // A column covers the traces after the previous kept one up to its own, so the search goes
  // upward. With a step of 4 and coordinates 5.2 and 9.8, nearest gives 5 and 10, next gives 8 and
  // 12, and the neighbours added below are 4 and 16: columns 4, 8, 12, 16.
  int64_t first = next(nearest(ta)), last = next(nearest(tb));
  if (first == INT64_MIN || last == INT64_MIN) return columns;
  first = previous(first - 1);
  last = next(last + 1);
  if (first == INT64_MIN || last == INT64_MIN) return columns;
  // Tested before the vector is filled, so an absurd window costs no memory.
  if ((last - first) / std::max<int64_t>(traceStep, 1) > kMaxRasterColumns) {
    TooMany = true;
    return columns;
  }
  // first is itself a kept trace, so whole steps reach every other one; with the component test in
  // play each trace has to be tried.
  const int64_t stride = threeComp ? 1 : traceStep;
  for (int64_t i = first; i <= last; i += stride)
    if (kept(i)) columns.push_back(int32_t(i));
  // Spacing ahead of the first column, whose cell has no predecessor in the list; a single column
  // falls back to the trace step.
  Period = columns.size() >= 2 ? columns[1] - columns[0] : traceStep;
  return columns;
}

// A surface of the right size is only cleared, which keeps its memory.
void ResizeCleared(TDIBSurface& s, int w, int h) {
  if (s.Width() == w && s.Height() == h && s.Bits()) s.Clear();
  else s.Resize(w, h);
}

// A size without bits means that the memory could not be had; an empty surface is not an error.
bool SurfaceMissing(const TDIBSurface& s) { return s.Size() > 0 && !s.Bits(); }

}  // namespace

void ProfilePlotServices::DrawTraceMarkerInImage(QImage& Image, int TraceNumber, int Slot, float XUnitsPerPixel,
                                                 double PlotEndX, double PlotOriginX, bool Selected, int LineLength) {
  ::DrawTraceMarkerInImage(Image, TraceNumber, Slot, XUnitsPerPixel, float(PlotEndX), float(PlotOriginX), Selected,
                           LineLength);
}

ProfilePlotServices& CurrentProfilePlotServices() { return profilePlotSlot.Get(); }

ProfilePlotServices* SetProfilePlotServices(ProfilePlotServices* services) { return profilePlotSlot.Set(services); }

// In marker mode 1 every non-zero value marks a trace, in the other modes only values from 101
// upward: 5 counts in mode 1 alone, 101 in any mode.
bool IsMarkerTrace(int32_t Marker) { return (Profile.MarkerMode == 1 && Marker != 0) || Marker >= 101; }

// Early returns hand back what has been found so far. A request without a file name, slot or
// target leaves before any setting is touched; later returns still restore the wiggle settings and
// the cursor through destructors.
TProfilePlotResult PlotProfileImage(const TProfilePlotTargets& Targets, const TProfilePlotRequest& Request) {
  TProfilePlotResult found;
  if (Request.DataFileName.empty()) return found;
  const int slot = Request.Slot;
  if (slot < 1 || slot > kLineSlots || !Targets.Image || !Targets.Bitmap || !Targets.HorScrollBar ||
      !Targets.VerScrollBar || !Targets.WorkSurface || !Targets.ResultSurface)
    return found;
  ProfilePlotServices& services = CurrentProfilePlotServices();
  PlotSlotView& View = Slots.View[slot];
  QImage& Image = *Targets.Image;
  QImage& Bitmap = *Targets.Bitmap;
  TDIBSurface& work = *Targets.WorkSurface;
  TDIBSurface& result = *Targets.ResultSurface;

  // IsWiggleTrace divides by the spacing, so both values are brought into range first: the spacing
  // at least 1, the first trace between 1 and the spacing.
  if (Plot.PlotNthTrace < 1) Plot.PlotNthTrace = 1;
  if (Plot.PlotFirstTrace < 1 || Plot.PlotFirstTrace > Plot.PlotNthTrace) Plot.PlotFirstTrace = 1;
  ClearTraceBuffers();

  if (Request.ReadHeader) {
    Files.HeaderFileName = HeaderFileNameFromDataName(Request.DataFileName);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(slot, Request.WithPlotSettings ? 0 : 1, 0);
    // Applied only after a header has been read; repeated on every plot it would move the start
    // further each time.
    Profile.ProfileStart -= ThreeComponentSlotShift(slot) * double(Profile.TraceIncrement);
    if (Profile.NumberOfTraces < 1 || Profile.NumberOfSamples == 0) return found;
  }
  // Three-component mode: each image shows its component's traces; the
  // settings are the user's again after the plot.
  struct KeptWiggleTraces {
    // The values are taken when the object is made, before the slot's own are set, and go back on
    // every return. The mode is kept too, so a change during the plot cannot skip the restoring.
    int32_t nth = Plot.PlotNthTrace, first = Plot.PlotFirstTrace;
    bool on = Plot.ThreeComponentMode;
    ~KeptWiggleTraces() {
      if (on) Plot.PlotNthTrace = nth, Plot.PlotFirstTrace = first;
    }
  } keptWiggleTraces;
  if (Plot.ThreeComponentMode) ThreeComponentWiggleTraces(slot, Plot.PlotNthTrace, Plot.PlotFirstTrace);

  bool notLoaded = false;
  CheckProfileLoaded(notLoaded, Request.DataFileName);
  if (notLoaded) return found;

  if (Plot.FlipXAxis && (services.LayerOrPickToolDown() || services.TwoColumnDataView())) Plot.FlipXAxis = false;
  if (services.TwoColumnDataView()) Plot.PlotRotated90 = false;

  // ------------------------------------------------------------ geometry
  const TImageSize imageSize{Image.width(), Image.height()};
  BusyCursor busy;
  QRect rect;
  bool wholeBitmap = true;
  if (Request.FullReplot) {
    ComputePlotGeometry(imageSize, Bitmap, *Targets.HorScrollBar, *Targets.VerScrollBar, slot, Request.DataFileName,
                        Request.KeepScroll, Targets.LabelSpace, View);
    const int dataW = Image.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight;
    const int dataH = Image.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom;
    if (Bitmap.isNull() && View.PlotHeightY > 0 && dataW > 0 && dataH > 0) {
      // The data area is there, but its picture could not be had.
      ShowErrorAbort(kBitmapTooBig);
      return found;
    }
    if (Bitmap.width() < 1 || Bitmap.height() < 1 || View.XUnitsPerPixel == 0) return found;
    busy.Start();
  } else {
    bool pureShift = true;
    ComputeScrollGeometry(imageSize, Bitmap, *Targets.HorScrollBar, *Targets.VerScrollBar, slot, Request.KeepScroll,
                          pureShift, View);
    // Nothing to move or redraw without a picture of a full replot.
    if (Bitmap.width() < 1 || Bitmap.height() < 1 || View.XUnitsPerPixel == 0) return found;
    wholeBitmap = !pureShift;
    if (wholeBitmap) busy.Start();
  }
  const bool rotated = Plot.PlotRotated90;
  const bool pointMode = !WiggleMode();
  // The raster assumes evenly spaced traces, which header distances do not promise; point mode
  // then draws each trace through DrawPointModeTrace instead.
  const bool pointRaster = pointMode && !Plot.UseTraceHeaderDistances;
  const int extent = rotated ? Bitmap.height() : Bitmap.width();  // along the distance axis
  const int timeExtent = rotated ? Bitmap.width() : Bitmap.height();
  const int32_t ns = View.ShownLastSample - View.ShownFirstSample + 1;

  // The decimation of the picture of the whole window; a scroll whose window
  // would be decimated otherwise than the picture it moves redraws it whole.
  RecordFile F;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  const bool fileOpen = !Request.OmitData && F.Open(Request.DataFileName, recordSize, RecordFileMode::Read);
  // Traces the file lacks are read as failed records and show blank; the
  // window says how many.
  if (fileOpen) {
    found.PromisedTraces = Profile.NumberOfTraces;
    found.MissingTraces = int32_t(MissingTraceRecords(F, Profile.NumberOfTraces));
  }
  PlotFrame frame;
  frame.Steps = ComputePlotSteps(View.ShownLastTrace - View.ShownFirstTrace + 1, ns, Bitmap.width(), Bitmap.height());
  // 1000 samples at a step of 3 give 333 per column. The upper limit is one less than
  // kFilterArrayLength, which is what an array of that length holds when used from index 1.
  frame.Samples = std::clamp(ns / frame.Steps.SampleStep, 0, kFilterArrayLength - 1);
  View.TraceInterpolationFactor = 1;
  View.SampleInterpolationFactor = 1;
  if (Plot.PlotAutoInterpolation || (pointMode && Plot.UseTraceHeaderDistances)) {
    const int32_t columns = FrameColumnCount(View, extent, frame.Steps.TraceStep, fileOpen ? &F : nullptr);
    // Rotation exchanges the axes: samples then run across and traces down. TraceFactor stays the
    // horizontal and SampleFactor the vertical enlargement, so in a rotated picture it is
    // SampleFactor that enlarges the traces.
    const int W = rotated ? frame.Samples : columns, H = rotated ? columns : frame.Samples;
    ComputeInterpolationFactors(W, H, Bitmap.width() - 1, Bitmap.height() - 1, frame.TraceFactor, frame.SampleFactor);
  }
  View.TraceInterpolationFactor = frame.TraceFactor;
  View.SampleInterpolationFactor = frame.SampleFactor;
  ProfilePlotState::Frame& stored = ProfilePlot.Frames[size_t(slot)];

  if (!wholeBitmap && !SameFrame(stored, frame, View, pointRaster)) {
    wholeBitmap = true;
    Bitmap.fill(PlotBitmapBackground());
    busy.Start();
  }
  if (wholeBitmap) {
    rect = Bitmap.rect();
  } else if (!Request.OmitData) {
    // No shift means that the picture already shows this window; returning here also leaves the
    // stored frame as it was.
    if (View.ScrollShiftPixels == 0) return found;
    rect = ShiftPlotBitmap(Bitmap, View.ScrollShiftPixels, rotated, PlotBitmapBackground());
  }

  if (Targets.ImageShowSize)
    DrawVisibleAreaFrame(*Targets.ImageShowSize, Request.FullXMin, Request.FullXMax, Request.FullYMin, Request.FullYMax,
                         View.PlotOriginX, View.PlotEndX, View.PlotOriginY, View.PlotEndY);

  // ---------------------------------------------------------- trace pass
  int markerCount = 0;
  bool rasterBuilt = false;
  TRasterPlacement placement;
  if (!Request.OmitData) {
    // A strip keeps using the decay computed earlier, so that it matches the picture beside it,
    // unless a new one is asked for.
    if (Plot.PlotEnergyDecay && (wholeBitmap || Plot.RecomputeEnergyDecay)) {
      ComputeDisplayEnergyDecay(Request.DataFileName, slot);
      Plot.RecomputeEnergyDecay = false;
    }
    // The flags judge the file from its first trace on, so a window further along or another slot
    // leaves them as they were.
    const bool trackCoordinates = slot == 1 && View.ShownTraceRangeStart <= 1;
    if (trackCoordinates) {
      ProfilePlot.ReceiverCoordinatesAllZero = true;
      ProfilePlot.TraceCoordinatesAllZero = true;
    }
    const bool elevationFromHeaders = Plot.UseTraceHeaderElevations && Plot.ElevationAxis && !rotated;
    std::fill(DisplayTrace.DisplayTraceData.begin() + 1, DisplayTrace.DisplayTraceData.begin() + 1 + kMaxSamples, 0.0f);

    if (fileOpen && elevationFromHeaders && View.ShownTraceRangeStart <= 1 &&
        View.ShownTraceRangeEnd >= Profile.NumberOfTraces) {
      // With all traces in view the reference is worked out afresh in a pass of its own, so it is
      // final before the first trace is drawn. The text starts at 0, or an old higher reference
      // would stay.
      Plot.ElevationReferenceText.assign(1, '0');
      for (int32_t i = 1; i <= Profile.NumberOfTraces; ++i) {
        if (!ReadTraceHeaderOnly(F, i)) break;
        UpdateElevationReference();
      }
    }

    ClearUpperVectorState();
    // Raster columns of the rectangle and where its pixels take them from.
    const TPlotSteps& steps = frame.Steps;
    const int n = frame.Samples;
    const bool threeComp = ThreeComponentColoring();
    std::vector<int32_t> columns;
    TDIBSurface* columnSurface = nullptr;
    if (pointRaster && n > 0) {
      const int first = rotated ? rect.top() : rect.left();
      const int last = rotated ? rect.bottom() : rect.right();
      int32_t period = steps.TraceStep;
      bool tooMany = false;
      columns = RasterColumns(View, steps.TraceStep, first, last, period, tooMany);
      const int C = int(columns.size());
      const int T = frame.TraceFactor, S = frame.SampleFactor;
      const bool interpolate = Plot.PlotAutoInterpolation;
      const int workW = rotated ? n : C, workH = rotated ? C : n;
      const int64_t resultW = int64_t(workW) * T, resultH = int64_t(workH) * S;
      if (tooMany || resultW > INT32_MAX || resultH > INT32_MAX) {
        ShowErrorAbort(kBitmapTooBig);
        columns.clear();
      } else if (C > 0) {
        if (interpolate) ResizeCleared(work, workW, workH);
        ResizeCleared(result, int(resultW), int(resultH));
        if ((interpolate && SurfaceMissing(work)) || SurfaceMissing(result)) {
          ShowErrorAbort(kBitmapTooBig);
          columns.clear();
        } else {
          // With interpolation the columns go to the work surface and are enlarged into result
          // after the pass. Without it both factors are 1, since pointRaster excludes header
          // distances, and the columns go straight into result.
          columnSurface = interpolate ? &work : &result;
          TTraceAxisMap map{View.PlotOriginX, View.XUnitsPerPixel, Profile.ProfileStart, Profile.TraceIncrement,
                            period};
          const int traceFactor = rotated ? S : T;
          const std::vector<int32_t> along = TraceAxisPlacement(map, columns, traceFactor, first, last);
          const int acrossCount = rotated ? int(resultW) : int(resultH);
          const std::vector<int32_t> stretch = StretchMap(timeExtent, acrossCount);
          if (rotated) {
            placement.SourceColumn = stretch;
            placement.SourceRow.resize(along.size());
            // Surface rows count from the bottom: with 100 rows, index 0 at the top is row 99. A
            // pixel without a column keeps -1.
            for (size_t k = 0; k < along.size(); ++k)
              placement.SourceRow[k] = along[k] < 0 ? -1 : int32_t(resultH - 1 - along[k]);
          } else {
            placement.SourceColumn = along;
            placement.SourceRow.resize(stretch.size());
            for (size_t k = 0; k < stretch.size(); ++k) placement.SourceRow[k] = int32_t(resultH - 1 - stretch[k]);
          }
        }
      }
    }

    const int32_t rangeStart = View.ShownTraceRangeStart, rangeEnd = View.ShownTraceRangeEnd;
    int32_t loopStart = rangeStart, loopEnd = rangeEnd;
    if (!columns.empty()) {
      // The columns can reach beyond the window by the neighbours added for interpolation, which
      // must be read as well. The loop is cut to the file afterwards, so columns outside it are
      // never written.
      loopStart = std::min(loopStart, columns.front());
      loopEnd = std::max(loopEnd, columns.back());
    }
    loopStart = std::max(loopStart, 1);
    loopEnd = std::min(loopEnd, Profile.NumberOfTraces);
    const bool wigglesWanted = Plot.PlotShowWiggle || !pointMode;
    // Point mode at header distances paints the wiggle traces as rectangles instead of a raster.
    const bool drawWiggles = wigglesWanted || (pointMode && Plot.UseTraceHeaderDistances);
    const bool headerConsumers = trackCoordinates || elevationFromHeaders || Plot.PlotShowMarker ||
                                 Plot.UseTraceHeaderDistances || threeComp;

    TraceDrawParams P;
    P.SampleOffset = 1;
    P.Count = (View.ShownLastSample - View.ShownFirstSample) / steps.WiggleSampleStep;
    P.TraceOffset = 0;
    P.Step = steps.WiggleSampleStep;
    P.OriginX = float(View.PlotOriginX);
    P.OriginTime = float(Profile.StartTime);
    P.StartTime = float(Profile.StartTime);
    P.ProfileStart = float(Profile.ProfileStart);
    P.TraceIncrement = Profile.TraceIncrement;
    P.TimeIncrement = Profile.TimeIncrement;
    P.XUnitsPerPixel = View.XUnitsPerPixel;
    P.YUnitsPerPixel = View.YUnitsPerPixel;
    P.Top = 0;
    P.Left = 0;
    P.ExtentAcross = extent;
    P.ExtentAlong = timeExtent;
    P.FlipVertical = false;

    // The pass reads about every readSpacing-th record.
    int32_t readSpacing = steps.TraceStep;
    if (drawWiggles || threeComp) readSpacing = std::min(readSpacing, Plot.PlotNthTrace);
    if (Plot.PlotShowMarker) readSpacing = 1;
    // Skipping 10 records of 8192 bytes makes 81920 bytes, above the limit of 65536, so the
    // records are read singly; skipping 4 makes 32768 and the read-ahead buffer is used.
    const bool sparse = int64_t(readSpacing - 1) * recordSize >= kSparseReadGapBytes;
    TraceRecordSource records(F, sparse && !Request.ReadEveryRecord, fileOpen ? Request.GatherPositions : nullptr);
    std::optional<TRasterColumnWriter> columnWriter;
    if (columnSurface) {
      columnWriter.emplace(*columnSurface, n, int(columns.size()), rotated, Request.UseColorRange, Request.ColorMax,
                           Request.ColorMin);
      // Samples thinned away by the stretch onto fewer rows are never shown.
      if (columnSurface == &result && !rotated && result.Height() == n) columnWriter->KeepRows(placement.SourceRow);
    }

    QPainter canvas;
    bool previousSet = false;
    int32_t previousPixel = 0;
    size_t nextColumn = 0;
    for (int32_t i = loopStart; fileOpen && i <= loopEnd; ++i) {
      while (nextColumn < columns.size() && columns[nextColumn] < i) ++nextColumn;
      const bool rasterColumn = columnSurface && nextColumn < columns.size() && columns[nextColumn] == i;
      const bool inRange = i >= rangeStart && i <= rangeEnd;
      const bool wiggle = inRange && IsWiggleTrace(i);
      const bool needSamples = rasterColumn || (wiggle && drawWiggles) || (wiggle && threeComp);
      // The traces the Part reads; only they count for flags, elevation and markers.
      const bool partRead = inRange && (i % steps.TraceStep == 0 || (wiggle && drawWiggles) || Plot.PlotShowMarker);
      // Traces that nothing needs are not read; this skip is what makes the sparse reading
      // worthwhile. Where only the header matters, the samples are left unpacked.
      if (!needSamples && !(partRead && headerConsumers)) continue;
      bool ok;
      if (needSamples) {
        ok = records.Record(i);
        // A record that cannot be read shows as a zero trace, not as its predecessor.
        if (!ok) std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples, 0.0f);
      } else {
        ok = records.Header(i);
      }
      const float distance = Plot.UseTraceHeaderDistances
                                 ? float(CurrentTraceHeader.Distance)
                                 : float((i - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart);
      // After a failed read the header does not describe trace i, so it must not count for flags,
      // elevation or markers.
      if (ok && partRead) {
        if (trackCoordinates) UpdateCoordinateFlags();
        if (elevationFromHeaders) UpdateElevationReference();
        if (Plot.PlotShowMarker && IsMarkerTrace(CurrentTraceHeader.Marker) && markerCount < kMaxShownMarkers)
          ++markerCount;
      }
      // This comes before the column is prepared and written, as in this mode the writer takes its
      // colours from the polarisation trace.
      if (threeComp && (wiggle || rasterColumn)) {
        services.ReadThreeComponentValues(Request.DataFileName, i);
        ReduceAndCutDisplayTrace(View.ShownFirstSample, View.ShownLastSample, steps.WiggleSampleStep, slot, distance,
                                 1);
      }
      if (rasterColumn) {
        PrepareTraceForDisplay(View.ShownFirstSample, View.ShownLastSample, steps.SampleStep, slot, distance, i);
        columnWriter->Write(int(nextColumn));
        if (Request.MeasureShownAmplitudes) found.ShownAmplitudes.Add(DisplayTrace.DisplayTraceData.data() + 1, n);
      }
      if (wiggle && drawWiggles) {
        const int32_t p = ClampedRound((double(distance) - View.PlotOriginX) / View.XUnitsPerPixel);
        // Consecutive traces that round to the same pixel are drawn once: at pixels 7, 7 and 8 the
        // second is left out. The pixel is remembered even when it lies outside the picture.
        const bool draw = p >= 0 && p <= extent && (!previousSet || p != previousPixel);
        previousPixel = p;
        previousSet = true;
        if (!draw) continue;
        // Prepared again at the wiggle step, because a raster column of the same trace may have
        // filled the shared display trace at SampleStep.
        PrepareTraceForDisplay(View.ShownFirstSample, View.ShownLastSample, steps.WiggleSampleStep, slot, distance,
                               i);
        // The painter is opened at the first wiggle drawn and closed right after the loop, before
        // the raster is combined into the same bitmap.
        if (!canvas.isActive()) {
          canvas.begin(&Bitmap);
          // A strip is drawn into only; the rest of the picture is already there.
          if (!wholeBitmap) canvas.setClipRect(rect);
          canvas.setPen(ColorValueToQColor(Plot.WiggleColor));
        }
        P.TraceNumber = i;
        if (pointMode) DrawPointModeTrace(canvas, P, View.TraceInterpolationFactor, View.SampleInterpolationFactor);
        if (!(pointMode && !Plot.PlotShowWiggle)) {
          int colorIndex = 0;
          // Fill modes of 100 and beyond, in either sign, get no fill here. The line comes after
          // the fill and so lies on top.
          if (std::abs(Plot.WiggleFillMode) < 100) DrawWiggleFill(canvas, colorIndex, P);
          if (Plot.PlotShowWiggle) DrawWiggleTrace(canvas, P);
        }
      }
    }
    if (canvas.isActive()) canvas.end();
    // The writer can hold back columns until a block of 16 is full, so the rest must be written
    // out before the raster is enlarged or combined.
    if (columnWriter) columnWriter->Flush();
    rasterBuilt = columnSurface != nullptr;
    if (Request.GatherPositions && fileOpen) {
      // Takes the headers after the last trace drawn; INT32_MAX is cut to the number of positions
      // to be gathered. A file with missing traces is never called complete.
      records.GatherThrough(INT32_MAX);
      Request.GatherPositions->Complete = records.GatheredAll() && found.MissingTraces == 0;
    }
  }
  if (fileOpen) F.Close();

  if (markerCount >= kMaxShownMarkers) ShowWarning("max. number for showing markers reached");

  // The data area is covered by the plot bitmap below; only the margins need the fill.
  const QRect dataArea(Slots.PlotMarginLeft, Slots.PlotMarginTop, Bitmap.width(), Bitmap.height());
  {
    const QColor fill = pointMode ? QColor(Qt::white) : ColorValueToQColor(Plot.BackgroundColor);
    QPainter p(&Image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRegion margins = QRegion(Image.rect()).subtracted(QRegion(dataArea));
    for (const QRect& r : margins) p.fillRect(r, fill);
  }

  if (!Request.OmitData) {
    const TLogPalette256 palette = Targets.Palette ? *Targets.Palette : AppPaletteEntries();
    if (Request.FullReplot) result.SetPalette(palette);
    else result.SetExistingPalette(palette);
    if (rasterBuilt) {
      if (Plot.PlotAutoInterpolation) {
        if (frame.TraceFactor >= 2 || frame.SampleFactor >= 2)
          InterpolatePaletteIndices(work, result, frame.TraceFactor, frame.SampleFactor,
                                    Plot.IgnoreMinColorForAutointerpolation);
        else
          CopyRasterPixels(work, result);
      }
      // Runs after the wiggles are in the bitmap, since the AND keeps black pixels black. It is
      // limited to rect, so the moved part of a scrolled picture is not combined a second time.
      CombineRasterWithBitmap(result, placement, Bitmap, rect);
    }
  }

  {
    QPainter p(&Image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QPoint at(Slots.PlotMarginLeft, Slots.PlotMarginTop);
    // Mirroring happens on the way into the image; the bitmap itself stays unmirrored, so a later
    // scroll can move it and add a strip in the same orientation. The vertical flip is tested
    // first, and only one of the two is applied.
    if (Plot.PlotFlipYAxis) p.drawImage(at, Bitmap.mirrored(false, true));
    else if (Plot.FlipXAxis) p.drawImage(at, Bitmap.mirrored(true, false));
    else p.drawImage(at, Bitmap);
  }

  // Markers are drawn on the image, not in the bitmap, so they do not move with a scroll and are
  // drawn anew for the whole window each time. This needs a second run over its headers.
  if (Plot.PlotShowMarker && !Request.OmitData) {
    RecordFile M;
    if (M.Open(Request.DataFileName, recordSize, RecordFileMode::Read)) {
      const int dataHeight = Image.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom;
      for (int32_t i = std::max(View.ShownFirstTrace, 1); i <= std::min(View.ShownLastTrace, Profile.NumberOfTraces);
           ++i) {
        if (!ReadTraceHeaderOnly(M, i)) break;
        if (IsMarkerTrace(CurrentTraceHeader.Marker))
          services.DrawTraceMarkerInImage(Image, i, slot, View.XUnitsPerPixel, View.PlotEndX, View.PlotOriginX, false,
                                          dataHeight);
      }
      M.Close();
    }
  }

  {
    QPainter p(&Image);
    DrawProfileImageAxes(p, Image.width(), Image.height(), slot, Request.DrawAxes, View);
  }
  if (Targets.ColorBarsImage) DrawProfileColorLegend(*Targets.ColorBarsImage, slot, Request.ShowColorBar);

  View.PlottedFirstTrace = View.ShownFirstTrace;
  View.PlottedLastTrace = View.ShownLastTrace;
  // The picture now holds data made this way only when data were drawn.
  stored.Valid = !Request.OmitData && fileOpen;
  // The next scroll compares these with its own frame through SameFrame to decide whether the
  // picture can be moved.
  stored.Steps = frame.Steps;
  stored.TraceInterpolationFactor = frame.TraceFactor;
  stored.SampleInterpolationFactor = frame.SampleFactor;
  stored.FirstSample = View.ShownFirstSample;
  stored.LastSample = View.ShownLastSample;
  stored.PointRaster = pointRaster;
  return found;
}
