// The CMP window's refraction curves over a gather: the turning rays of the
// model's row intervals, with the cusp of each interval marked blue and its
// last ray red, mirrored on the other side of the shot where the gather
// shows it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ProgramProjectFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/VelocityModelState.h"
#include "velocity/VorNmoForm.h"

namespace fs = std::filesystem;

namespace {

class RefractionCurvesTest : public ProgramProjectTest {};

// A ring of the colour of about Radius pixels round P: some pixel at that
// distance has it, the centre does not.
bool RingAround(const QImage& Image, QPointF P, int Radius, QRgb Colour) {
  const QPoint c(int(std::lround(P.x())), int(std::lround(P.y())));
  bool ring = false;
  for (int dy = -Radius - 1; dy <= Radius + 1; ++dy)
    for (int dx = -Radius - 1; dx <= Radius + 1; ++dx) {
      const QPoint q = c + QPoint(dx, dy);
      if (!Image.rect().contains(q) || (Image.pixel(q) & 0xFFFFFF) != (Colour & 0xFFFFFF)) continue;
      const double r = std::hypot(dx, dy);
      if (r >= Radius - 1 && r <= Radius + 1) ring = true;
    }
  return ring;
}

// Model rows 0.1 m/ns at 0 m, 0.2 at 0.5 m and 0.4 at 0.6 m: the first
// interval's rays spread steadily from the shot up to 1.73 m at 13.17 ns
// (its last ray, turning at 0.2 m/ns); the steeper second interval folds back
// first, so its cusp lies elsewhere. The gather from 0 to 4.6 m has its shot
// at 2.3 m and shows both sides.
TEST_F(RefractionCurvesTest, TurningRaysMarkTheirCuspAndLastRayOnBothSides) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 24;
  o.sampleCount = 120;
  o.distanceIncrement = 0.2;
  o.sample = [](int, int) { return 0.0f; };
  const fs::path gather = project_.WriteRawTraces("GATHER", o);
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  Profile.VelocityUnit = "m/ns";
  Profile.TimeIncrement = 0.5f;
  Profile.StartTime = -10;
  Profile.TraceIncrement = 0.2f;
  Profile.ProfileStart = 0;
  Profile.ProfileEnd = 4.6;
  Profile.ShotPosition = 2.3f;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(gather.string());
  WriteParameterFile(false);
  Profile = ProfileState{};
  const fs::path model = project_.rawData() / "REFR.VEL";
  {
    std::ofstream out(model, std::ios::binary);
    out << "refraction\r\nMETER\r\n2.3 0\r\n0 0.1\r\n0.5 0.2\r\n0.6 0.4\r\n1 0.4\r\n";
  }
  GlobalSettings.CMPCurvesColor = 0;  // black lines: the marks stand out

  program_->MainWindow().CMPvelocityanalysis1->trigger();
  QPointer<TVorNmoForm> w = VorNmoForm();
  ASSERT_TRUE(w);
  w->resize(1200, 700);
  chooser_->answers.push_back({gather.string()});
  w->rohdata1->trigger();
  chooser_->answers.push_back({model.string()});
  w->loadmodel1->trigger();
  w->ReflectionTypeGroupBox->Item(1)->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_TRUE(w->DataMap.Valid);

  const QImage& data = w->DataImage1->Picture();
  const double x = 10 * std::sqrt(0.03), t = 10 * std::log((std::sqrt(0.03) + 0.2) / 0.1);
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  EXPECT_TRUE(RingAround(data, w->DataMap.ToPixel(2.3, 0), 3, blue)) << "the first interval's cusp at the shot";
  EXPECT_TRUE(RingAround(data, w->DataMap.ToPixel(2.3 + x, t), 3, red)) << "its last ray";
  EXPECT_TRUE(RingAround(data, w->DataMap.ToPixel(2.3 - x, t), 1, red)) << "its last ray mirrored";
  w->close();
}

}  // namespace
