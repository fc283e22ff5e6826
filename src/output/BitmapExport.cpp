/*
 * Draws a profile into an image in memory, adds the chosen overlays and saves it as a picture
 * file, with a world file on request. The exporter reads the header into the shared Profile and
 * Slots state, lets ComputeBitmapSize work out the size, and may have the data resampled to that
 * size before plotting. Settings, file names and slot limits are shared with the rest of the
 * program, so values that a step overwrites are saved and given back around it.
 * InstallBitmapExport has to run first to register the exporter and the resampler.
 */
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "output/BitmapExport.h"
#include "core/FileNameRoutines.h"
#include "core/ProcessingFlow.h"
#include "core/ReplacingFile.h"
#include "core/FileNaming.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "display/PcxImage.h"
#include "display/PlotInForm.h"
#include "display/ReplacingPicture.h"
#include "output/ExportDriver.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "processing/FlowRunner.h"
#include "processing/SequenceReport.h"
#include "state/AnalysisState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

constexpr int kExportSlot = 1;
constexpr int kSurfaceExtra = 4;     // the scroll box around the picture
constexpr int kSafeSide = 32760;     // one pixel per trace or sample still fits
constexpr char kBinaryPickFile = 1;

ServiceSlot<BitmapResamplingService> g_resampling("BitmapResamplingService");

// Resamples through a chained flow under label -1; the step settings of the
// user's own flow are given back afterwards.
class FlowBitmapResampling : public BitmapResamplingService {
 public:
  bool Run(const TProcessingFlow& Flow, const std::string& Input, std::string& Output) override {
    CurrentStepState& st = CurrentStep;
    // The whole step state is copied because the flow is run through the same global state that
    // holds the user's flow. The file names belong to Files, so they are saved separately below.
    const CurrentStepState saved = st;
    st.ProcessingFlow = Flow;
    CountFlowSteps(st.ProcessingFlow, st.ProcessingFlowCount);
    st.SingleProcessing = false;
    st.PlotProcData = false;
    st.ProcessingLabelNumber = -1;
    const std::string dataName = Files.DataFileNames[1], headerName = Files.InputHeaderFileName;
    Files.DataFileNames[1] = Input;
    Files.InputHeaderFileName = HeaderFileNameFromDataName(Input);
    bool first = true, abort = false;
    RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, kSequenceReportLineLength);
    // The name of the result is read from the shared output name after the run. That name is not
    // given back here; the caller does it.
    Output = Files.OutputDataFileName;
    st = saved;
    Files.DataFileNames[1] = dataName;
    Files.InputHeaderFileName = headerName;
    std::error_code ec;
    // Success needs a result on disk besides a run without abort or cancel. The error code variant
    // reports a failed lookup as false and does not throw.
    return !abort && !Flags.CancelFlag && std::filesystem::exists(FromStoredName(Output), ec);
  }
  // A profile consists of a data file and a header file, so both are removed; a file that is
  // already gone is ignored.
  void DeleteResult(const std::string& Output) override {
    std::error_code ec;
    std::filesystem::remove(FromStoredName(Output), ec);
    std::filesystem::remove(FromStoredName(HeaderFileNameFromDataName(Output)), ec);
  }
};

std::string WorldNumber(double v) { return FormatFixed(v, 20, 10); }

// Gives the plot routine an image of its own to work on, which the exporter then takes over.
class PictureHolder : public TPlotPictureTarget {
 public:
  QImage picture;
  QImage& Picture() override { return picture; }
};

void SetFlowValue(TProcessingFlowEntry& e, int index, float value) {
  e.Value[size_t(index)] = value;
}

// The picks of the chosen pick files made for DataFileName, as crosses in
// the symbol font's colour over the data area.
void DrawExportPicks(QPainter& Canvas, const std::vector<std::string>& PickFiles, const std::string& DataFileName,
                     const QRect& Area) {
  // Pick files are matched by upper-case file name without extension, so neither letter case nor
  // file type matters.
  std::string wanted;
  ExtractFileNameUpper(DataFileName, wanted);
  StripFileExt(wanted);
  // Axis units per pixel: a view from 0 to 50 over 500 pixels gives 0.1, which puts a pick at
  // distance 12 at 120 pixels from the left edge of the area.
  const double xu = (Slots.ViewXMax[kExportSlot] - Slots.ViewXMin[kExportSlot]) / double(Area.width());
  const double yu = (Slots.PlotYMax[kExportSlot] - Slots.PlotYMin[kExportSlot]) / double(Area.height());
  // Written as a negation so that NaN is rejected together with zero and negative ranges; the pick
  // positions are divided by these values.
  if (!(xu > 0) || !(yu > 0)) return;
  const QFont& font = ProgramFonts.SymbolFont.Font;
  // Half the width of a cross follows the size of the symbol font, but is at least one pixel so
  // that a tiny font still gives a visible mark.
  const int d = std::max(QFontMetrics(font).boundingRect("x").height() / 6, 1);
  Canvas.setPen(QPen(ColorValueToQColor(ProgramFonts.SymbolFont.Color), font.bold() ? 2 : 1));
  for (std::string file : PickFiles) {
    int32_t count = 0;
    TPickList list;
    bool error = false;
    LoadPickFile(count, list, error, file, true, false, false, kBinaryPickFile, false);
    // An unreadable pick file, or one belonging to another profile, is passed over and the
    // remaining files are still drawn.
    if (error) continue;
    std::string owner;
    ExtractFileNameUpper(list.Header.DataFileName, owner);
    StripFileExt(owner);
    if (owner != wanted) continue;
    for (int32_t n = 1; n <= PicksHeld(count, list); ++n) {
      const TPickRecord& p = list.Pick(n);
      const int x = Area.left() + int(std::lrint((p.Distance - Slots.ViewXMin[kExportSlot]) / xu));
      const int y = Area.top() + int(std::lrint((p.Time - Slots.PlotYMin[kExportSlot]) / yu));
      // Only the centre is tested, so the arms of a cross near the edge may reach up to d pixels
      // beyond the data area.
      if (!Area.contains(x, y)) continue;
      Canvas.drawLine(x - d, y - d, x + d, y + d);
      Canvas.drawLine(x - d, y + d, x + d, y - d);
    }
  }
}

// Name (a stored name) replaced by the picture; false after the message.
bool SaveImage(const QImage& Image, const std::string& Name, int32_t Format) {
  static const char* const kinds[] = {"BMP", "JPG", "TIFF"};
  // The picture is encoded completely in memory before the file is replaced. Format 3 has its own
  // PCX encoder, BMP is first reduced to 24-bit colour, and JPG uses quality 90 while the others
  // pass -1 for the default.
  const QByteArray bytes =
      Format == 3 ? PcxFileBytes(Image)
                  : PictureFileBytes(Format == 0 ? Image.convertToFormat(QImage::Format_RGB888) : Image,
                                     kinds[std::clamp(Format, 0, 2)], Format == 1 ? 90 : -1);
  return ReplacePictureFileWith(Name, bytes, "error during writing bitmap file ");
}

// Keeps the display settings the export changes for its plot and gives
// back those that the run does not keep.
class FixedPixelsKeeper {
 public:
  // Tied to the lifetime of the object, so the setting comes back on every return of the export.
  FixedPixelsKeeper() : fixed_(Plot.FixedPixelsPerTrace) { Plot.FixedPixelsPerTrace = false; }
  ~FixedPixelsKeeper() { Plot.FixedPixelsPerTrace = fixed_; }

 private:
  bool fixed_;
};

class ProfileBitmapExport : public BitmapExportService {
 public:
  BitmapExportResult ExportProfileToBitmap(const std::string& Input, const std::vector<std::string>& PickFiles) override;
};

BitmapExportResult ProfileBitmapExport::ExportProfileToBitmap(const std::string& Input,
                                                              const std::vector<std::string>& PickFiles) {
  ExportSettingsState& s = ExportSettings;
  ExportDialogOptions& o = s.Options;
  BitmapExportResult result;
  const FixedPixelsKeeper fixedPixels;
  // These plot settings, and those in the branches below, remain changed after the export.
  Plot.PlotXScale = Plot.PlotYScale = 1;
  // A world file describes plain data pixels, so the axes are switched off; the margins in the
  // size inputs then stay 0.
  if (o.TFWFile) {
    Plot.PlotFlipYAxis = true;
    Plot.PlotShowAxis = false;
    Plot.PlotShowDepthAxis = false;
  } else {
    Plot.PlotFlipYAxis = false;
  }
  Plot.PlotRotated90 = false;

  bool failed = true;
  // Must come before the size inputs are filled, since these read Profile and the limits of the
  // export slot.
  OpenProfileHeader(failed, Input, kExportSlot);
  if (failed) return result;

  TBitmapSizeInputs in;
  in.Width = s.ExportBitmapWidth;
  in.Height = s.ExportBitmapHeight;
  in.AutoSize = o.AutoSize;
  in.ScaleRelationship = o.ScaleRelationship;
  in.Traces = Profile.NumberOfTraces;
  in.Samples = Profile.NumberOfSamples;
  in.TraceIncrement = Profile.TraceIncrement;
  in.TimeIncrement = Profile.TimeIncrement;
  in.XRange = Slots.PlotXMax[kExportSlot] - Slots.PlotXMin[kExportSlot];
  in.YRange = Slots.PlotYMax[kExportSlot] - Slots.PlotYMin[kExportSlot];
  float velocityFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(velocityFactor, timeFactor, unit, true);
  // Half the velocity, because the time covers the way down and back.
  in.DepthPerTime = 0.5f * Plot.MediumVelocity * velocityFactor;
  in.TimeAxisIsTime = Profile.TimeAxisIsTime;
  in.DepthAxis = Plot.PlotShowDepthAxis;
  if (Plot.PlotShowAxis) {
    in.MarginLeft = Plot.AxisWidth;
    in.MarginTop = Plot.AxisHeight;
    if (Plot.PlotShowDepthAxis) in.MarginRight = Plot.AxisWidth;
  }
  const TBitmapSize size = ComputeBitmapSize(in);
  if (size.TooBig) {
    ShowErrorAbort(kBitmapTooBigMessage);
    // This is the only failure that sets EndRun; the others just return with Written not set.
    result.EndRun = true;
    return result;
  }
  // The option and the computed size are written back to the shared export settings and stay
  // there.
  if (size.NeedsInterpolation) o.AutoInterpolation = true;
  s.ExportBitmapWidth = size.Width;
  s.ExportBitmapHeight = size.Height;

  std::string plotted = Input;
  bool resampled = false;
  // Resampling is used only to enlarge, and never for wiggle plots. If the run fails, the plot
  // falls back to the input file.
  if ((size.FactorX > 1 || size.FactorY > 1) && Plot.PlotMode != "Wigglemode" && o.AutoInterpolation) {
    BitmapResamplingService& resampling = CurrentBitmapResamplingService();
    // The flow run changes the shared output name, which is needed again further down as the name
    // of the picture.
    const std::string output = Files.OutputDataFileName;
    std::string result1;
    if (resampling.Run(BitmapResamplingFlow(size), Input, result1)) {
      plotted = result1;
      resampled = true;
    }
    Files.OutputDataFileName = output;
  }

  PictureHolder target;
  PlotProfileInForm(kPlotKindExportPreview, target, QSize(size.SurfaceWidth, size.SurfaceHeight), plotted,
                    kExportSlot, false);
  const QRect area(Slots.PlotMarginLeft, Slots.PlotMarginTop, size.Width, size.Height);
  const QImage picture = target.picture;
  const double viewX0 = Slots.ViewXMin[kExportSlot], viewX1 = Slots.ViewXMax[kExportSlot];
  const double y0 = Slots.PlotYMin[kExportSlot], y1 = Slots.PlotYMax[kExportSlot];
  const double dt = Profile.TimeIncrement;
  // The trace-header axis reads the plotted file, so a resampled one is removed only afterwards.
  struct ResultRemover {
    bool Resampled;
    // A reference suffices because plotted is declared earlier and so outlives this object. The
    // destructor runs on each return from here on, including the failing ones.
    const std::string& Plotted;
    ~ResultRemover() {
      if (Resampled) CurrentBitmapResamplingService().DeleteResult(Plotted);
    }
  } remover{resampled, plotted};
  // QRect::right() is the last column inside the area, hence the + 1: an area starting at 50 and
  // 400 wide ends at 449 and needs a picture 450 wide.
  if (picture.isNull() || picture.width() < area.right() + 1 || picture.height() < area.bottom() + 1) return result;

  QImage bitmap = picture.convertToFormat(QImage::Format_RGB32);
  {
    // The painter lives in its own block so that it has finished before the image is flipped and
    // saved.
    QPainter canvas(&bitmap);
    if (o.ShowPicks && !PickFiles.empty()) DrawExportPicks(canvas, PickFiles, plotted, area);
    if (Analysis.TraceHeaderAxisShown)
      DrawTraceHeaderAxis(plotted, area.left(), area.top(), area.width(), area.height(),
                          float(Slots.View[kExportSlot].PlotOriginX), Slots.View[kExportSlot].XUnitsPerPixel,
                          Slots.XAxisIncrement[kExportSlot], canvas,
                          Analysis.TraceHeaderAxisAtTop, Analysis.TraceHeaderAxisAtBottom,
                          Analysis.TraceHeaderAxisAtMinDistance, Analysis.TraceHeaderAxisTimeCollect);
    if (o.ShowFileName) {
      std::string name;
      ExtractFileNameUpper(plotted, name);
      StripFileExt(name);
      canvas.setFont(ProgramFonts.TextFont.Font);
      canvas.setPen(ColorValueToQColor(ProgramFonts.TextFont.Color));
      // drawText places the baseline, so the ascent is added to keep the top of the letters 2
      // pixels below the edge.
      canvas.drawText(QPoint(2, 2 + QFontMetrics(ProgramFonts.TextFont.Font).ascent()), QString::fromStdString(name));
    }
  }
  // The world file puts the latest time on top, so the picture is turned
  // upside down once.
  if (o.TFWFile) bitmap = bitmap.mirrored(false, true);
  const std::string& output = Files.OutputDataFileName;
  if (!SaveImage(bitmap, output, o.BitmapFormat)) return result;
  // Example: x from 0 to 50 over 500 columns gives px = 0.1 and a first centre at 0.05. Time from
  // 0 to 100 over 200 rows with dt = 0.5 gives py = 0.5 and a top row at 100 - 0.25 - 0.25 = 99.5.
  // The vertical size is negative because time decreases from row to row.
  if (o.TFWFile) {
    // Pixel centres on the traces and samples: a sample covers the row it
    // starts, so the time edge lies half a sample earlier.
    const double px = (viewX1 - viewX0) / size.Width, py = (y1 - y0) / size.Height;
    const std::string world = WorldFileName(output, o.BitmapFormat);
    if (!ReplaceFileWith(world, WorldFileText(px, -py, viewX0 + px / 2, y1 - dt / 2 - py / 2),
                         "error during writing world file "))
      return result;
  }
  // Reached only when the picture and, if asked for, the world file have both been written.
  result.Written = true;
  result.Width = size.Width;
  result.Height = size.Height;
  return result;
}

}  // namespace

TBitmapSize ComputeBitmapSize(const TBitmapSizeInputs& In) {
  TBitmapSize r;
  r.Width = In.Width;
  r.Height = In.Height;
  // Automatic size means one pixel per trace and per sample; with a fixed scale relationship the
  // height is derived from the width below instead.
  if (In.AutoSize) {
    r.Width = In.Traces;
    if (!In.ScaleRelationship) r.Height = In.Samples;
  }
  if (In.ScaleRelationship) {
    // In this mode In.Height is a vertical exaggeration, not a pixel count. Width 1000, ranges 100
    // and 200, DepthPerTime 0.05 and Height 2 give h = 0.1 and a ratio of 2 * 0.1 = 0.2, so 200
    // rows. On a pure time axis h is not applied.
    const float h = In.TimeAxisIsTime ? In.DepthPerTime * float(In.Height) : float(In.Height);
    float ratio = In.XRange > 0 ? In.YRange / In.XRange : 1;
    if (In.DepthAxis || !In.TimeAxisIsTime) ratio *= h;
    // Limited before rounding so that the result fits 32 bits; an extreme height is then caught by
    // TooBig.
    r.Height = int32_t(std::lrint(std::clamp(double(r.Width) * ratio, -1e9, 1e9)));
  }
  // The depth axis on the right takes as much room as the left one, so the left margin counts
  // twice. The sums are 64-bit so that they cannot overflow before the limit is checked.
  const int64_t left = In.MarginLeft + (In.DepthAxis ? In.MarginLeft : 0);
  const int64_t width = int64_t(r.Width) + left + kSurfaceExtra;
  const int64_t height = int64_t(r.Height) + In.MarginTop + kSurfaceExtra;
  r.TooBig = width > kMaxBitmapSide || height > kMaxBitmapSide;
  r.SurfaceWidth = int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
  r.SurfaceHeight = int32_t(std::clamp<int64_t>(height, 0, INT32_MAX));
  // With margins of 50 on both sides, 32660 traces still get a pixel each and 32661 do not.
  r.NeedsInterpolation =
      kSafeSide - In.MarginLeft - In.MarginRight < In.Traces || kSafeSide - In.MarginTop < In.Samples;
  if (!In.AutoSize && r.Width > 0 && r.Height > 0) {
    if (In.Traces >= 1) {
      // Rounds up to a whole factor: 1000 pixels for 300 traces give 999 / 300 + 1 = 4, so 1200
      // traces. The new increment, 300 times the old one over 1000, then brings them to the exact
      // width.
      r.FactorX = (r.Width - 1) / In.Traces + 1;
      r.NewTraceIncrement = float(In.Traces) * In.TraceIncrement / float(r.Width);
    }
    if (In.Samples >= 1) {
      // Rounded to nearest before adding 1, so it can exceed the horizontal rule: 700 rows for 400
      // samples give 2 + 1 = 3. It never falls below height over samples.
      r.FactorY = int32_t(std::lrint(double(r.Height - 1) / In.Samples)) + 1;
      r.NewTimeIncrement = float(In.Samples) * In.TimeIncrement / float(r.Height);
    }
  }
  return r;
}

// Builds three steps whose order matters: expansion by whole factors first, then resampling of the
// traces and of the samples to the increments that fit the picture.
TProcessingFlow BitmapResamplingFlow(const TBitmapSize& Size) {
  TProcessingFlow flow{};
  TProcessingFlowEntry& expand = flow[0];
  expand.SetName("expand");
  expand.DialogCode = 10;
  // The integer parameters have 16 bits, so the factors are limited and cannot wrap to negative
  // values.
  expand.IntPar[0] = int16_t(std::clamp(Size.FactorX, 0, 32767));
  expand.IntPar[1] = int16_t(std::clamp(Size.FactorY, 0, 32767));
  SetFlowValue(expand, 0, float(Size.FactorX));
  SetFlowValue(expand, 1, float(Size.FactorY));
  TProcessingFlowEntry& traces = flow[1];
  traces.SetName("traceincr-resampling");
  traces.DialogCode = 10;
  SetFlowValue(traces, 0, Size.NewTraceIncrement);
  TProcessingFlowEntry& samples = flow[2];
  samples.SetName("resampling");
  samples.DialogCode = 0;
  SetFlowValue(samples, 0, Size.NewTimeIncrement);
  return flow;
}

std::string WorldFileName(const std::string& ImageFileName, int32_t BitmapFormat) {
  static const char* const extensions[] = {".bpw", ".jgw", ".tfw", ".wld"};
  // Cuts four characters, a dot and a three-letter extension: "LINE.BMP" with format 0 becomes
  // "LINE.bpw". A shorter name leaves an empty stem.
  const std::string stem = ImageFileName.size() >= 4 ? ImageFileName.substr(0, ImageFileName.size() - 4) : "";
  return stem + extensions[std::clamp(BitmapFormat, 0, 3)];
}

// The six lines are pixel width, two rotation terms fixed at 0, pixel height, and x and y of the
// centre of the upper left pixel.
std::string WorldFileText(double PixelSizeX, double PixelSizeY, double UpperLeftX, double UpperLeftY) {
  return WorldNumber(PixelSizeX) + "\r\n0.0000000000\r\n0.0000000000\r\n" + WorldNumber(PixelSizeY) + "\r\n" +
         WorldNumber(UpperLeftX) + "\r\n" + WorldNumber(UpperLeftY) + "\r\n";
}

BitmapResamplingService& CurrentBitmapResamplingService() { return g_resampling.Get(); }

BitmapResamplingService* SetBitmapResamplingService(BitmapResamplingService* Service) {
  return g_resampling.Set(Service);
}

// The services are handed over as pointers, so they are static objects that last until the program
// ends. Calling this again registers the same two objects.
void InstallBitmapExport() {
  static ProfileBitmapExport service;
  static FlowBitmapResampling resampling;
  SetBitmapExportService(&service);
  SetBitmapResamplingService(&resampling);
}
