/*
 * Runs PlotProfileImage from a trace file on disk to finished pixels and checks the picture, the
 * messages and the state it leaves. A test writes a synthetic profile with WriteProfile, adjusts
 * the global Plot and Slots state and calls RunPlot, which passes the fixture's images, surfaces
 * and scroll bars as targets. Those targets live on between runs, and the scrolling tests depend
 * on that. A new case begins with SetUp, then WriteProfile, then its own plot settings, because
 * SetUp resets the program state and WriteProfile sets the slot ranges.
 */
#include "display/ProfilePlot.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "display/Palettes.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "state/TraceLookupState.h"
#include "support/Fnv.h"
#include "support/ProfileFixture.h"
#include "support/TestApplication.h"

namespace {

constexpr float kReflector = 2047;  // colour index 127
constexpr float kLowest = -2048;    // colour index 0

// Trace 5 all lowest colour; sample 10 of every other trace the highest.
float Reflectors(int trace, int sample) {
  // Zero amplitude lands on colour index 64 in the middle of the scale, so the probes can tell the
  // reflector, the lowest trace and the background apart.
  if (trace == 5) return kLowest;
  return sample == 10 ? kReflector : 0.0f;
}

// Neighbouring traces differ by 37 and neighbouring samples by 11, apart from the wrap at 4000, so
// a column or row in the wrong place changes values. Trace 5, sample 3 gives 185 + 33 - 2000 =
// -1782.
float Distinct(int trace, int sample) { return float((trace * 37 + sample * 11) % 4000 - 2000); }

// Scattered amplitudes beyond the colour scale at both ends, with ties
// between colours; as floats also NaN, infinities and huge values.
float Scattered(int trace, int sample) {
  // A hash in unsigned arithmetic, where overflow wraps by definition, gives the same value for a
  // trace and sample on each run. The recorded picture hashes depend on this sequence, so a change
  // here invalidates them.
  uint32_t h = uint32_t(trace) * 2654435761u ^ uint32_t(sample) * 2246822519u;
  h ^= h >> 15;
  h *= 2654435761u;
  h ^= h >> 13;
  switch (h % 211) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -1e30f;
    default: break;
  }
  // The first term spans -4500 to 4500; the top two bits of h add 0, 0.5, 1 or 1.5, which puts
  // some values exactly halfway between whole numbers.
  return float(int(h % 9001) - 4500) + float(h >> 30) * 0.5f;
}

// Feeds the rows from top to bottom into one running hash, four bytes per pixel, so the image must
// have a 32-bit format. A single changed pixel or two swapped rows alter the result.
uint64_t PixelHash(const QImage& image) {
  uint64_t h = 1469598103934665603ull;  // the seed the recorded hashes were taken with
  for (int y = 0; y < image.height(); ++y) h = vtest::Fnv(h, image.constScanLine(y), size_t(image.width()) * 4);
  return h;
}

// Stands in for the real marker drawing and notes the trace numbers in call order. The plot code
// holds a plain pointer to it, so the pointer has to be cleared before the spy goes out of scope.
class MarkerSpy : public ProfilePlotServices {
 public:
  std::vector<int> traces;
  void DrawTraceMarkerInImage(QImage&, int TraceNumber, int, float, double, double, bool, int) override {
    traces.push_back(TraceNumber);
  }
};

class ProfilePlotTest : public ::testing::Test {
 protected:
  // Also called by hand between the cases of a loop. It resets the global state, the services and
  // the collected messages, but not the fixture's own members: image_, bitmap_, markerMode_ or
  // useColorRange_ keep their values unless a test resets them.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    SetProfilePlotServices(nullptr);
    prompter_->clear();
    CreateDefaultPalettes(false);
    const auto& rainbow = Palettes.PaletteList[1];
    SetDisplayColorTable(rainbow.Red, rainbow.Green, rainbow.Blue);
    palette_ = AppPaletteEntries();
    // Without axes the data fills the whole image, and the pixel positions in the tests count on
    // it: 20 traces on 200 pixels are exactly 10 pixels each.
    Plot.PlotShowAxis = false;
    Plot.PlotManualScaling = true;  // the ranges below stay as set
  }

  // A profile of unit trace and sample spacing; the plotted range is the
  // default one (half a trace beyond the end traces, 0 .. samples).
  void WriteProfile(int traces, int samples, vtest::SampleGenerator gen, vtest::HeaderFiller header = {},
                    float traceIncrement = 1, int formatCode = 2) {
    fixture_.MakeCurrentProject();
    vtest::TraceFileOptions o;
    o.formatCode = formatCode;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = std::move(gen);
    o.header = std::move(header);
    dataFile_ = fixture_.WriteRawTraces("LINE", o).string();
    Profile.TraceIncrement = traceIncrement;
    Profile.TimeIncrement = 1;
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = traces - 1;
    Profile.StartTime = 0;
    Profile.TimeRange = float(samples);
    // markerMode_ goes into the parameter file here, so a test has to set it before calling
    // WriteProfile.
    Profile.MarkerMode = markerMode_;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(dataFile_);
    WriteParameterFile(false);
    // Clears the values just written, so that the plot has to get them from the parameter file and
    // cannot lean on what is left in memory.
    Profile = ProfileState{};
    // For 20 traces this is -0.5 to 19.5, a range of 20, which puts each trace in the middle of
    // its own column.
    Slots.PlotXMin[1] = -0.5f;
    Slots.PlotXMax[1] = traces - 0.5f;
    Slots.PlotXRange[1] = float(traces);
    Slots.PlotYMin[1] = 0;
    Slots.PlotYMax[1] = float(samples);
    Slots.PlotYRange[1] = float(samples);
  }

  // The targets point at fixture members, so a call with fullReplot false finds the bitmap and
  // surfaces of the call before it. The request is built anew from the members, which means a test
  // changes a member and calls again.
  void RunPlot(bool fullReplot = true, bool keepScroll = false) {
    TProfilePlotTargets t;
    t.Image = &image_;
    t.Bitmap = &bitmap_;
    t.HorScrollBar = &hor_;
    t.VerScrollBar = &ver_;
    t.WorkSurface = &work_;
    t.ResultSurface = &result_;
    t.Palette = &palette_;
    TProfilePlotRequest r;
    r.DataFileName = dataFile_;
    r.FullReplot = fullReplot;
    r.KeepScroll = keepScroll;
    r.ReadEveryRecord = readEveryRecord_;
    r.GatherPositions = gather_;
    r.UseColorRange = useColorRange_;
    r.ColorMin = colorMin_;
    r.ColorMax = colorMax_;
    PlotProfileImage(t, r);
  }

  QColor ColorOfIndex(int c) const {
    // The plot colours start at entry 10 of the palette, so index 127 is entry 137.
    const TPaletteEntry& e = palette_.palEntry[size_t(c + 10)];
    return QColor(e.peRed, e.peGreen, e.peBlue);
  }

  // A new picture (bitmap, surfaces) of the same window, as a window would
  // make after its first plot.
  void FreshPicture() {
    bitmap_ = QImage();
    image_.fill(Qt::gray);
    ResetProfilePlotState();
  }

 public:
  // Public because the setup lambdas reach these through a ProfilePlotTest reference from inside a
  // derived test class, where protected access would not compile.
  vtest::ProfileFixture fixture_;
  std::string dataFile_;
  int markerMode_ = 0;
  bool readEveryRecord_ = false;
  // Not owned; null means that the plot gathers no positions.
  TGatheredTracePositions* gather_ = nullptr;
  bool useColorRange_ = false;
  float colorMin_ = 0, colorMax_ = 0;
  QImage image_{200, 164, QImage::Format_RGB32};
  QImage bitmap_;
  TScrollBarState hor_, ver_;
  TDIBSurface work_{4, 4}, result_{4, 4};
  TLogPalette256 palette_;
  ScopedScriptedPrompter prompter_;
};

// 20 traces at 10 pixels each; 41 samples in the window at 4 pixels each.
TEST_F(ProfilePlotTest, ReflectorsLandOnTheirRowsAndColumns) {
  struct Probe {
    int x, y, colorIndex;
  };
  struct Case {
    const char* name;
    std::function<void()> setup;
    int width, height;
    std::vector<Probe> probes;
  } cases[] = {
      {"raster", [] {}, 200, 164, {{25, 37, 127}, {25, 30, 64}, {45, 10, 0}, {45, 37, 0}, {195, 37, 127}, {5, 2, 64}}},
      {"raster flipped upside down", [] { Plot.PlotFlipYAxis = true; }, 200, 164,
       {{25, 126, 127}, {25, 37, 64}, {45, 150, 0}}},
      {"raster mirrored", [] { Plot.FlipXAxis = true; }, 200, 164, {{175, 37, 127}, {155, 10, 0}, {45, 37, 127}}},
      {"raster rotated", [] { Plot.PlotRotated90 = true; }, 164, 200,
       {{37, 25, 127}, {30, 25, 64}, {10, 45, 0}, {37, 195, 127}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteProfile(20, 40, Reflectors);
    c.setup();
    image_ = QImage(c.width, c.height, QImage::Format_RGB32);
    FreshPicture();
    RunPlot();
    // Traces count from 1, so trace 3 covers columns 20 to 29 and trace 5 columns 40 to 49. Upside
    // down, row 37 becomes 163 - 37 = 126; mirrored, trace 5 moves to columns 150 to 159; rotated,
    // x and y change places.
    for (const Probe& p : c.probes)
      EXPECT_EQ(image_.pixelColor(p.x, p.y), ColorOfIndex(p.colorIndex)) << p.x << "," << p.y;
    EXPECT_TRUE(prompter_->shown.empty());
  }
}

TEST_F(ProfilePlotTest, WigglesSwingAtTheirTraces) {
  WriteProfile(20, 40, Reflectors);
  Plot.PlotMode = "Wigglemode";
  Plot.PlotShowWiggle = true;
  Plot.WiggleFillMode = 100;  // lines only
  Plot.WiggleScale = 0.002f;  // 2047 -> 4 pixels
  RunPlot();
  const QColor black(Qt::black), white(Qt::white);
  // Trace 3 at x = 25 swings to 29 at sample 10 (y 37); trace 5 stays at 41.
  EXPECT_EQ(image_.pixelColor(29, 37), black);
  EXPECT_EQ(image_.pixelColor(25, 20), black);
  EXPECT_EQ(image_.pixelColor(27, 20), white);
  // The lowest amplitude times the scale is -2048 * 0.002, about -4 pixels, which takes the line
  // from the trace's centre at 45 to 41 and leaves the centre white.
  EXPECT_EQ(image_.pixelColor(41, 80), black);
  EXPECT_EQ(image_.pixelColor(45, 80), white);

  // Rotated, the trace runs along the row and swings downwards.
  Plot.PlotRotated90 = true;
  image_ = QImage(164, 200, QImage::Format_RGB32);
  FreshPicture();
  RunPlot();
  EXPECT_EQ(image_.pixelColor(37, 29), black);
  EXPECT_EQ(image_.pixelColor(20, 25), black);
  EXPECT_EQ(image_.pixelColor(20, 27), white);
  EXPECT_EQ(image_.pixelColor(80, 41), black);
}

TEST_F(ProfilePlotTest, WigglesOverTheRasterStayBlack) {
  WriteProfile(20, 40, Reflectors);
  Plot.PlotShowWiggle = true;
  Plot.WiggleFillMode = 100;
  Plot.WiggleScale = 0.002f;
  RunPlot();
  // Trace 3 fills columns 20 to 29 with its raster colours and its wiggle runs down column 25. Two
  // pixels beside the line the raster must still show: index 64 between reflectors and 127 in the
  // reflector's row.
  EXPECT_EQ(image_.pixelColor(25, 20), QColor(Qt::black));
  EXPECT_EQ(image_.pixelColor(27, 20), ColorOfIndex(64));
  EXPECT_EQ(image_.pixelColor(27, 37), ColorOfIndex(127));
}

// A scroll shifts the picture and draws the uncovered strip; the result must
// be the picture a full replot at the new position makes.
TEST_F(ProfilePlotTest, ScrollEqualsFullReplotAtTheNewPosition) {
  struct Case {
    const char* name;
    int traces;
    std::function<void(ProfilePlotTest&)> setup;
  } cases[] = {
      // Wiggles swing at most 3 pixels: one clamped at the picture's edge
      // would differ from its shifted, cut-off self.
      {"raster", 16, [](ProfilePlotTest&) {}},
      {"raster thinned to every third trace", 1024, [](ProfilePlotTest&) {}},
      {"interpolated raster", 16, [](ProfilePlotTest&) { Plot.PlotAutoInterpolation = true; }},
      {"raster with wiggles", 16,
       [](ProfilePlotTest&) {
         Plot.PlotShowWiggle = true;
         Plot.WiggleScale = 0.0015f;
       }},
      {"wiggles with fill", 16,
       [](ProfilePlotTest&) {
         Plot.PlotMode = "Wigglemode";
         Plot.PlotShowWiggle = true;
         Plot.WiggleScale = 0.0015f;
       }},
      {"rotated raster", 16,
       [](ProfilePlotTest& t) {
         Plot.PlotRotated90 = true;
         t.image_ = QImage(64, 256, QImage::Format_RGB32);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteProfile(c.traces, 16, Distinct);
    Plot.PlotXScale = 2;  // half the profile in view
    image_ = QImage(256, 64, QImage::Format_RGB32);
    c.setup(*this);
    // Chosen after the case's setup, which may have set PlotRotated90; turned by 90 degrees, the
    // traces run down the picture and the vertical bar scrolls them.
    TScrollBarState& bar = Plot.PlotRotated90 ? ver_ : hor_;
    bar.Max = 64;
    // Unit steps of a whole number of pixels, so that both ways meet exactly.
    const double step = c.traces / 2.0 / 64;
    FreshPicture();
    RunPlot();
    // The order mixes short and long moves in both directions. Going from 63 to 0 shifts by 252 of
    // 256 pixels, so just 4 pixels of the old picture can be reused.
    for (int position : {3, 1, 10, 64, 63, 0}) {
      SCOPED_TRACE(position);
      Slots.View[1].ScrollOffsetX = position * step;
      RunPlot(false);
      const QImage scrolled = image_.copy();

      // The full replot overwrites the bitmap, the view and the frames. They are saved here and
      // put back after the comparison, so that the next scroll builds on the scrolled picture and
      // errors that add up over several scrolls show.
      const QImage keptBitmap = bitmap_;
      bitmap_ = QImage();
      const PlotSlotView keptView = Slots.View[1];
      const auto keptFrames = ProfilePlot.Frames;
      RunPlot(true, true);
      ASSERT_EQ(scrolled.size(), image_.size());
      int differing = 0;
      for (int y = 0; y < image_.height(); ++y)
        for (int x = 0; x < image_.width(); ++x) differing += scrolled.pixel(x, y) != image_.pixel(x, y);
      EXPECT_EQ(differing, 0);
      // Go on scrolling the scrolled picture.
      bitmap_ = keptBitmap;
      Slots.View[1] = keptView;
      ProfilePlot.Frames = keptFrames;
    }
  }
}

// 1600 traces of 2048 samples on 64 pixels: the plot needs one record in
// twenty or more, so far apart that it reads them one by one. The picture
// must be the one reading the file front to back gives.
TEST_F(ProfilePlotTest, ReadingOnlyTheNeededRecordsGivesThePictureOfReadingAll) {
  struct Case {
    const char* name;
    int formatCode;
    std::function<void(ProfilePlotTest&)> setup;
  } cases[] = {
      {"raster, 16-bit samples", 2, [](ProfilePlotTest&) {}},
      {"raster, float samples", 3, [](ProfilePlotTest&) {}},
      {"raster, old layout", 0, [](ProfilePlotTest&) {}},
      {"raster with every 20th wiggle", 2,
       [](ProfilePlotTest&) {
         Plot.PlotShowWiggle = true;
         Plot.PlotNthTrace = 20;
         Plot.PlotFirstTrace = 7;
         Plot.WiggleScale = 0.0015f;
       }},
      {"interpolated raster, half the profile, float samples", 3,
       [](ProfilePlotTest&) {
         Plot.PlotAutoInterpolation = true;
         Plot.PlotXScale = 2;
       }},
      {"rotated raster", 2,
       [](ProfilePlotTest& t) {
         Plot.PlotRotated90 = true;
         t.image_ = QImage(48, 64, QImage::Format_RGB32);
       }},
      {"file cut short inside a record", 2,
       [](ProfilePlotTest& t) {
         // Runs after WriteProfile, since the file must exist before it can be shortened. A third
         // of the traces is missing afterwards, yet both ways of reading have to give the same
         // picture without a message.
         const auto size = std::filesystem::file_size(t.dataFile_);
         std::filesystem::resize_file(t.dataFile_, size * 2 / 3 + 1001);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteProfile(1600, 2048, Distinct, {}, 1, c.formatCode);
    image_ = QImage(64, 48, QImage::Format_RGB32);
    c.setup(*this);
    // The flag outlives SetUp, so it is set explicitly for both passes: first the reference that
    // reads the file front to back, then the plot that may skip records.
    readEveryRecord_ = true;
    FreshPicture();
    RunPlot();
    const QImage reference = image_.copy();
    readEveryRecord_ = false;
    FreshPicture();
    RunPlot();
    ASSERT_EQ(reference.size(), image_.size());
    int differing = 0, colours = 0;
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x) {
        differing += reference.pixel(x, y) != image_.pixel(x, y);
        colours += image_.pixel(x, y) != image_.pixel(0, 0);
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours, image_.width() * image_.height() / 4);  // a picture, not a plain field
    EXPECT_TRUE(prompter_->shown.empty());
  }
}

// What the trace positions loader leaves: the table, the last trace read and
// the record size, bit for bit.
struct LoadedPositions {
  // Floating-point values are kept as their bits. Compared as numbers, a NaN would differ from
  // itself and the defaulted operator== would report equal results as different.
  std::vector<uint32_t> table;
  uint64_t lastDistance = 0;
  int32_t lastTrace = 0, recordSize = 0;
  std::vector<uint32_t> lastSamples;
  std::vector<int16_t> lastArea;
  bool operator==(const LoadedPositions&) const = default;
};

LoadedPositions LoadPositions(const TGatheredTracePositions* gathered) {
  // An earlier, longer table keeps its entries behind the new ones.
  TraceLookup.TracePositionTable.assign(2500, 7.5f);
  // The header and the sample buffer get known contents before either way of loading. Whatever a
  // loader leaves alone is then the same in both results, and nothing from the previous call can
  // hide a difference.
  CurrentTraceHeader = TTraceRecordWithSamples{};
  std::fill(TraceData.begin(), TraceData.end(), -1.0f);
  LoadedPositions out;
  // With gathered positions the table is loaded from them if they are usable; a null pointer asks
  // for the plain scan of the file that serves as reference.
  if (gathered) LoadCurrentTracePositions(out.recordSize, *gathered);
  else LoadCurrentTracePositions(out.recordSize);
  for (float p : TraceLookup.TracePositionTable) out.table.push_back(std::bit_cast<uint32_t>(p));
  out.lastDistance = std::bit_cast<uint64_t>(CurrentTraceHeader.Distance);
  out.lastTrace = CurrentTraceHeader.TraceNumber;
  for (int s = 0; s <= Profile.NumberOfSamples; ++s) out.lastSamples.push_back(std::bit_cast<uint32_t>(TraceData[s]));
  out.lastArea.assign(CurrentTraceHeader.Samples.begin(), CurrentTraceHeader.Samples.begin() + 200);
  return out;
}

// The positions a plot gathers on its way through the file load the table
// exactly as a scan of the file does; where the plot does not read the file
// front to back, or the file is short, the loader scans it.
TEST_F(ProfilePlotTest, PositionsGatheredByThePlotEqualThoseOfTheScan) {
  // Irregular distances: beyond the single range, NaN, tiny, negative.
  auto distances = [](int t, TTraceRecordWithSamples& h) {
    // Trace 7 gets 1e300 and trace 14 -1e300, while 1e-45 * t lies near the smallest value a float
    // can hold. The ordinary distances start negative: trace 10 gets 1.0 - 37.3 = -36.3.
    switch (t % 7) {
      case 0: h.Distance = 1e300 * (t % 2 ? 1 : -1); break;
      case 1: h.Distance = std::numeric_limits<double>::quiet_NaN(); break;
      case 2: h.Distance = 1e-45 * t; break;
      default: h.Distance = 0.1 * t - 37.3; break;
    }
  };
  struct Case {
    const char* name;
    int formatCode, samples;
    bool gathered;
    std::function<void(ProfilePlotTest&)> setup;
  } cases[] = {
      {"16-bit samples", 2, 64, true, [](ProfilePlotTest&) {}},
      {"float samples", 3, 64, true, [](ProfilePlotTest&) {}},
      {"old layout, 16-bit", 0, 64, true, [](ProfilePlotTest&) {}},
      {"old layout, float", 1, 64, true, [](ProfilePlotTest&) {}},
      {"half the profile shown", 2, 64, true, [](ProfilePlotTest&) { Plot.PlotXScale = 2; }},
      {"wiggles of every trace", 3, 16, true,
       [](ProfilePlotTest&) {
         Plot.PlotShowWiggle = true;
         Plot.WiggleScale = 0.0015f;
       }},
      {"records read on their own", 2, 2048, false, [](ProfilePlotTest&) {}},
      {"file cut short inside a record", 2, 64, false,
       [](ProfilePlotTest& t) {
         const auto size = std::filesystem::file_size(t.dataFile_);
         std::filesystem::resize_file(t.dataFile_, size * 2 / 3 + 101);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteProfile(1600, c.samples, Distinct, distances, 1, c.formatCode);
    image_ = QImage(64, 48, QImage::Format_RGB32);
    c.setup(*this);
    // The loader is given no file name as an argument, so the file is entered for slot 1 before it
    // is called.
    Files.DataFileNames[1] = dataFile_;
    TGatheredTracePositions gathered;
    gather_ = &gathered;
    FreshPicture();
    RunPlot();
    // The pointer refers to a local of this loop pass and is dropped as soon as the plot is done.
    gather_ = nullptr;
    // Checked apart from the tables: an incomplete gathering falls back to the scan, so equal
    // tables alone would not tell whether the plot had gathered anything.
    EXPECT_EQ(gathered.Complete, c.gathered);
    const LoadedPositions fromPlot = LoadPositions(&gathered);
    const LoadedPositions fromScan = LoadPositions(nullptr);
    EXPECT_TRUE(fromPlot == fromScan);
    ASSERT_EQ(fromScan.table.size(), 2500u);
    // Entry 0 belongs to trace 1, whose distance is NaN because 1 % 7 is 1. Entry 2000 lies behind
    // the 1600 traces and must keep its old 7.5.
    EXPECT_TRUE(std::isnan(std::bit_cast<float>(fromScan.table[0])));
    EXPECT_EQ(fromScan.table[2000], std::bit_cast<uint32_t>(7.5f));
  }
}

TEST_F(ProfilePlotTest, ScrollMovesTheOldPictureAndDrawsOnlyTheStrip) {
  WriteProfile(16, 16, Distinct);
  Plot.PlotXScale = 2;
  image_ = QImage(256, 64, QImage::Format_RGB32);
  hor_.Max = 64;
  RunPlot();
  const QRgb mark = qRgb(1, 2, 3);
  // The mark goes into the kept bitmap, not the image, because the bitmap is what a scroll shifts.
  // An offset of 0.375 trace at 32 pixels per trace is 12 pixels, so the mark moves from column
  // 100 to 88; a redraw would have wiped it out.
  bitmap_.setPixel(100, 5, mark);  // not anything the plot draws
  Slots.View[1].ScrollOffsetX = 3 * 0.125;
  RunPlot(false);
  EXPECT_EQ(Slots.View[1].ScrollShiftPixels, -12);
  EXPECT_EQ(image_.pixel(88, 5), mark);

  // No shift: nothing is drawn at all.
  image_.setPixel(0, 0, mark);
  RunPlot(false);
  EXPECT_EQ(image_.pixel(0, 0), mark);
}

TEST_F(ProfilePlotTest, RefusalsUseTheSystemsMessages) {
  // The increment of 0 goes into the parameter file, and the message has to name that file. The
  // grey fill shows that the refusal comes before anything is painted.
  WriteProfile(20, 40, Reflectors, {}, 0);
  image_.fill(Qt::gray);
  RunPlot();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "traceincrement <= 0 in parameterfile " + (fixture_.rawData() / "LINE.PAR").string());
  EXPECT_EQ(prompter_->shown[0].button, PromptButton::Abort);
  EXPECT_EQ(image_.pixelColor(5, 5), QColor(Qt::gray));

  SetUp();
  WriteProfile(20, 40, Reflectors);
  // Set after WriteProfile, which would otherwise put the limit back to 40.
  Slots.PlotYMax[1] = 70000;
  RunPlot();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "max. number of samples to plot reached - please reduce max. time");
  EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Error);
  EXPECT_EQ(prompter_->shown[0].button, PromptButton::Ok);
}

TEST_F(ProfilePlotTest, MarkerTracesAreDrawnAndCountedUpToTheLimit) {
  struct Case {
    int traces;
    int markerMode;
    std::function<int16_t(int)> marker;
    std::vector<int> want;
    bool warning;
  } cases[] = {
      {12, 0, [](int t) { return int16_t(t == 3 ? 5 : t == 7 ? 101 : 0); }, {7}, false},
      {12, 1, [](int t) { return int16_t(t == 3 ? 5 : t == 7 ? 101 : 0); }, {3, 7}, false},
      {10000, 0, [](int) { return int16_t(150); }, {}, true},
  };
  // In mode 0 the marker value 5 is passed over and 101 is drawn; in mode 1 both are. For 10000
  // marked traces the number of calls is compared instead of the list, and the warning must appear
  // as well.
  for (const Case& c : cases) {
    SetUp();
    MarkerSpy spy;
    SetProfilePlotServices(&spy);
    markerMode_ = c.markerMode;
    WriteProfile(c.traces, 4, Reflectors, [&](int t, TTraceRecordWithSamples& h) { h.Marker = c.marker(t); });
    Plot.PlotShowMarker = true;
    RunPlot();
    SetProfilePlotServices(nullptr);
    if (c.traces == 10000) EXPECT_EQ(spy.traces.size(), 10000u);
    else EXPECT_EQ(spy.traces, c.want);
    EXPECT_EQ(prompter_->sawText("max. number for showing markers reached"), c.warning) << c.traces;
  }
}

TEST_F(ProfilePlotTest, CoordinateFlagsAndTraceSelectionCorrections) {
  WriteProfile(12, 8, Reflectors);
  // A step of 0 is raised to 1. A first trace of 4 then lies beyond the step and falls back to 1;
  // the corrected values are written back to the global Plot state.
  Plot.PlotNthTrace = 0;
  Plot.PlotFirstTrace = 4;
  RunPlot();
  EXPECT_EQ(Plot.PlotNthTrace, 1);
  EXPECT_EQ(Plot.PlotFirstTrace, 1);
  EXPECT_TRUE(ProfilePlot.ReceiverCoordinatesAllZero);
  EXPECT_TRUE(ProfilePlot.TraceCoordinatesAllZero);
  EXPECT_EQ(Slots.View[1].PlottedFirstTrace, Slots.View[1].ShownFirstTrace);
  EXPECT_EQ(Slots.View[1].PlottedLastTrace, Slots.View[1].ShownLastTrace);

  SetUp();
  WriteProfile(12, 8, Reflectors, [](int t, TTraceRecordWithSamples& h) {
    // One non-zero ReceiverZ among twelve traces is enough to clear TraceCoordinatesAllZero, while
    // ReceiverCoordinatesAllZero stays true.
    if (t == 7) h.ReceiverZ = 3;
  });
  RunPlot();
  EXPECT_TRUE(ProfilePlot.ReceiverCoordinatesAllZero);
  EXPECT_FALSE(ProfilePlot.TraceCoordinatesAllZero);
}

// Whole pictures, pixel for pixel, of rasters thinned, stretched and
// enlarged in every colour mode, under wiggles and turned.
TEST_F(ProfilePlotTest, PicturesKeepEveryPixel) {
  struct Case {
    const char* name;
    int traces, samples, formatCode, width, height;
    std::function<void(ProfilePlotTest&)> setup;
    uint64_t hash;
  } cases[] = {
      {"traces and samples thinned", 700, 1000, 2, 300, 200, [](ProfilePlotTest&) {}, 0x96db189a5224fb86},
      {"columns stretched over more pixels", 250, 333, 2, 300, 200, [](ProfilePlotTest&) {}, 0x86d5bfdbd3eb77c1},
      {"float samples, plain scale and zero level", 250, 333, 3, 300, 200,
       [](ProfilePlotTest&) {
         Plot.PlotScale = 3.7f;
         Plot.AmplitudeZeroLevel = 12.5f;
       },
       0x84f03d7cb24b069a},
      {"float samples normalised per trace", 250, 333, 3, 300, 200,
       [](ProfilePlotTest&) {
         Plot.PlotTraceNormalize = true;
         Plot.PlotScaleNormalized = 1.3f;
       },
       0x86a7fd1bc26c8eae},
      {"colour range", 250, 333, 3, 300, 200,
       [](ProfilePlotTest& t) {
         t.useColorRange_ = true;
         t.colorMin_ = -1234.5f;
         t.colorMax_ = 3000;
       },
       0x01197e6ed5e151c0},
      {"wiggles over the raster", 120, 333, 2, 300, 200,
       [](ProfilePlotTest&) {
         Plot.PlotShowWiggle = true;
         Plot.WiggleScale = 0.002f;
       },
       0x39a6b9243d5b6d22},
      {"enlarged by interpolation", 37, 45, 2, 300, 200, [](ProfilePlotTest&) { Plot.PlotAutoInterpolation = true; },
       0x0162093f04fe2266},
      {"turned", 250, 333, 2, 200, 300, [](ProfilePlotTest&) { Plot.PlotRotated90 = true; }, 0x8e7b4e3f2522b89d},
      {"upside down", 250, 333, 2, 300, 200, [](ProfilePlotTest&) { Plot.PlotFlipYAxis = true; }, 0xa640e12935e0f9fd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // SetUp leaves this member alone, so without the reset the colour range case would carry over
    // into the cases after it.
    useColorRange_ = false;
    WriteProfile(c.traces, c.samples, Scattered, {}, 1, c.formatCode);
    image_ = QImage(c.width, c.height, QImage::Format_RGB32);
    c.setup(*this);
    FreshPicture();
    RunPlot();
    // The hash covers the whole image, so a different rounding or drawing order that changes one
    // pixel fails here. The colour count below guards against a hash that was recorded from an
    // empty picture.
    EXPECT_EQ(PixelHash(image_), c.hash);
    std::set<QRgb> colours;
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x) colours.insert(image_.pixel(x, y));
    EXPECT_GT(colours.size(), 50u);  // a picture, not a plain field
    EXPECT_TRUE(prompter_->shown.empty());
  }
}

}  // namespace
