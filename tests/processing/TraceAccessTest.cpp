/*
 * Checks the drawing of one trace into an image, and the reading of single traces, largest
 * amplitudes and header records of a profile. Drawing leaves its scales in the global
 * ExampleImageScales under the image number passed, so the tests reset the program state first and
 * read the scales only after the draw call. The file tests run on a small generated profile whose
 * sample values encode trace and sample number, so a wrong read shows in the value itself.
 */
#include "processing/TraceAccess.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>

#include "ProcessingTestSupport.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "processing/WholeFileScans.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProgramState.h"

namespace {

bool IsBlack(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0; }

// The polyline passes through (X, Y) or one of its neighbours.
bool BlackNear(const QImage& image, int X, int Y) {
  // One pixel of slack absorbs rounding differences between the expected point and the drawn line;
  // the valid() test keeps the search inside the image at its borders.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.valid(X + dx, Y + dy) && IsBlack(image.pixel(X + dx, Y + dy))) return true;
  return false;
}

// Data value of pixel (X, Y) of image w, as the preview reads the mouse.
std::pair<double, double> Back(int w, int X, int Y) {
  // Offset from the origin pixel times units per pixel, plus the value at the origin. The result
  // is right only for the image number w of a draw call already made.
  const auto& s = ExampleImageScales;
  return {(X - s.OriginX[size_t(w)]) * s.XUnitsPerPixel[size_t(w)] + s.XAtOrigin[size_t(w)],
          (Y - s.OriginY[size_t(w)]) * s.YUnitsPerPixel[size_t(w)] + s.YAtOrigin[size_t(w)]};
}

TEST(TraceDrawing, MaximumAndScales) {
  ResetProgramState();
  // Samples count from 1, so element 0 is only a filler and a count of 3 covers 1, -7 and 3.
  const std::array<float, 4> values = {0, 1, -7, 3};
  QImage image(110, 60, QImage::Format_RGB32);
  struct Case {
    bool oneSided, compute;
    float passed, max;
  };
  // The computed maximum is the largest absolute value, 7, and half of it, 3.5, for a one-sided
  // drawing. Without computing, the passed 10 stays. That case must come last, because the scale
  // check after the loop reads what it left behind.
  const Case cases[] = {{false, true, 0, 7}, {true, true, 0, 3.5f}, {false, false, 10, 10}};
  for (const Case& c : cases) {
    float max = c.passed;
    DrawTraceInImage(values, image, 3, 0, 1, false, 1, c.oneSided, c.compute, max);
    EXPECT_EQ(max, c.max);
  }
  // With a passed maximum of 10, sample 2 (-7) lies 7/10 of the half width left of the centre.
  EXPECT_FLOAT_EQ(ExampleImageScales.XUnitsPerPixel[1], 2 * 10.0f / 100);
  // The corner lies outside the 5 pixel margin, so it shows the background colour. QImage does not
  // initialise its pixels, so the drawing itself has to fill them.
  EXPECT_EQ(image.pixel(0, 0), QColor(0, 255, 255).rgb());
}

// Every drawn sample maps back onto its own time and value.
TEST(TraceDrawing, PixelsMapBackThroughTheScaleRecord) {
  for (bool timeAcross : {false, true}) {
    for (bool oneSided : {false, true}) {
      SCOPED_TRACE(std::to_string(timeAcross) + std::to_string(oneSided));
      ResetProgramState();
      // Sample 5 becomes the first one drawn and the axis is stretched by two, so the mapping is
      // tested away from its defaults. Both must be set after the reset and before drawing.
      ExampleImageScales.FirstIndex[3] = 5;
      ExampleImageScales.AxisZoom[3] = 2;
      std::array<float, 41> values{};
      for (int i = 1; i <= 40; ++i) values[size_t(i)] = 3 * std::sin(0.4f * float(i));
      // One-sided drawings are of spectra, which are not negative.
      if (oneSided)
        for (float& v : values) v = std::fabs(v);
      QImage image(200, 160, QImage::Format_RGB32);
      float max = 0;
      const float start = 12, step = 0.25f;
      DrawTraceInImage(values, image, 40, start, step, timeAcross, 3, oneSided, true, max);
      // 5 pixels stay free on each side. One-sided drawings return half the peak as max, so the
      // same formula spreads 0 to the peak over the full width.
      const double amplitudePixels = ((timeAcross ? 160 : 200) - 10) / (2.0 * max);
      for (int i = 5; i <= 20; ++i) {
        // With 160 pixels down the time axis this is 150 / 40 * 2 = 7.5 pixels per sample, so
        // sample 20 lies 112.5 pixels after sample 5 and still fits.
        const double t = (i - 5) * step * ((timeAcross ? 200 : 160) - 10) / (40 * step) * 2;
        const double a = values[size_t(i)] * amplitudePixels;
        int X, Y;
        if (!timeAcross) {
          X = int(std::nearbyint(oneSided ? a + 5 : a + 100));
          Y = int(std::nearbyint(t + 5));
        } else {
          X = int(std::nearbyint(t + 5));
          // Pixel rows grow downwards, so amplitudes are subtracted: from the bottom margin when
          // one-sided, from the middle row otherwise.
          Y = int(std::nearbyint(oneSided ? 155 - a : 80 - a));
        }
        ASSERT_TRUE(image.valid(X, Y));
        EXPECT_TRUE(BlackNear(image, X, Y)) << "sample " << i;
        const auto [x, y] = Back(3, X, Y);
        const double time = timeAcross ? x : y, value = timeAcross ? y : x;
        EXPECT_NEAR(time, start + (i - 1) * step, 1.0 * step) << i;
        EXPECT_NEAR(value, values[size_t(i)], 1.5 / amplitudePixels) << i;
      }
    }
  }
}

TEST(TraceDrawing, LongTracesStopAtThePointLimit) {
  ResetProgramState();
  std::vector<float> values(20001, 5.0f);
  QImage image(100, 400, QImage::Format_RGB32);
  float max = 0;
  // The constant 5 is also the maximum, which puts the line at the right margin, column 95 of 100.
  // Point 15000 falls on row 297, and rows from 299 down must stay free of black.
  DrawTraceInImage(values, image, 20000, 0, 1, false, 1, false, true, max);
  // Point 15000 of 20000 lies three quarters down; nothing is drawn below it.
  const int last = int(std::nearbyint(14999.0 * (400 - 10) / 20000 + 5));
  EXPECT_TRUE(BlackNear(image, 95, last - 1));
  for (int y = last + 2; y < 400; ++y) EXPECT_FALSE(IsBlack(image.pixel(95, y))) << y;
}

class LoadedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    vtest::TraceFileOptions o;
    o.traceCount = 6;
    o.sampleCount = 5;
    o.formatCode = 3;
    // Trace 4, sample 2 holds 402; the largest value of the file is 605.
    o.sample = [](int t, int s) { return float(t * 100 + s); };
    data = ptest::MakeCurrentProfile(project, "line01", o);
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  std::filesystem::path data;
};

TEST_F(LoadedFileTest, TraceNumbersAreHeldWithinTheProfile) {
  struct Case {
    int32_t asked, read;
  };
  // Numbers below 1 read the first trace and numbers above the count read the last, without an
  // error.
  for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{4, 4}, Case{99, 6}}) {
    // Starts as true, so the call has to clear it on success; the failing reads below start from
    // false for the same reason.
    bool error = true;
    Profile.NumberOfTraces = 6;
    ReadTraceOfLoadedFile(error, 1, c.asked);
    EXPECT_FALSE(error);
    EXPECT_EQ(TraceData[2], float(c.read * 100 + 2)) << c.asked;
    EXPECT_EQ(CurrentTraceHeader.TraceNumber, c.read);
  }
  EXPECT_EQ(Files.HeaderFileName, project.rawData().string() + "/line01.PAR");
  bool error = false;
  ReadTraceOfLoadedFile(error, 2, 1);
  EXPECT_TRUE(error);
  Files.DataFileNames[3] = (project.rawData() / "gone.dat").string();
  ReadTraceOfLoadedFile(error, 3, 1);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during reading file " + Files.DataFileNames[3]));
}

TEST_F(LoadedFileTest, LargestAmplitudeAndJumpOfTheFile) {
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  ASSERT_TRUE(f.Open(data.string(), size, RecordFileMode::Read));
  struct Case {
    int32_t mode;
    float max;
  };
  // Mode 0 gives the largest amplitude, mode 1 the largest step between neighbouring samples,
  // which is 1 in this data. Starting max at -1 shows that the 0 of mode 2 was really written.
  for (const Case& c : {Case{0, 605}, Case{1, 1}, Case{2, 0}}) {
    float max = -1;
    MaxAmplitudeOrJumpOfFile(f, max, c.mode);
    EXPECT_EQ(max, c.max) << c.mode;
    // The scan leaves the file at its start, so the next mode can run on the same open file.
    EXPECT_EQ(LargeFilePos(f), 0);
  }
  float max = 0;
  EXPECT_TRUE(MaxAbsAmplitudeOfFile(data.string(), max));
  EXPECT_EQ(max, 605.0f);
}

TEST(TraceHeaderRecordFill, TakesTheCurrentHeaderWithNewNumbers) {
  ResetProgramState();
  CurrentTraceHeader.ShotX = 12.5;
  CurrentTraceHeader.TraceNumber = 3;
  CurrentTraceHeader.Reserved[4] = 9;
  Profile.NumberOfSamples = 77;
  TTraceHeaderRecord record;
  // The trace number and marker come from the arguments and the sample count from Profile; the
  // coordinates are copied from the current header, while its reserved 9 is not carried over.
  FillTraceHeaderRecord(record, 41, -2);
  EXPECT_EQ(record.TraceNumber, 41);
  EXPECT_EQ(record.SampleCount, 77);
  EXPECT_EQ(record.Marker, -2);
  EXPECT_EQ(record.ShotX, 12.5);
  EXPECT_EQ(record.Reserved[4], 0);
}

}  // namespace
