// The raytracing runs reach the travel-time core, the line velocity and the
// point view through the shell's services.
#include "shell/RayRunServicesImpl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <fstream>

#include "modelling/RayRunServices.h"
#include "platform/Prompter.h"
#include "state/CubeViewState.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"
#include "traveltime/TravelTimeCore.h"
#include "velocity/AdaptationVelocity.h"
#include "volume3d/pointview/Cube3DForm.h"

namespace {

TPickRecord Pick(double shotX, double shotY, double shotZ, double receiverX, double time, int32_t tag, int32_t code = 1) {
  TPickRecord p;
  p.ShotX = shotX;
  p.ShotY = shotY;
  p.ShotZ = shotZ;
  p.ReceiverX = receiverX;
  p.Time = time;
  p.Tag = tag;
  p.Code = code;
  return p;
}

// A forward shot at 0 and a reverse shot at 10 over receivers 2 .. 8.
TPickList ForwardReverse() {
  // Forward picks get the times 3, 6, 9, 12 and tag 1; reverse picks, listed from receiver 8 down
  // to 2, get 2.5, 5, 7.5, 10 and tag 2. That makes eight picks, with the longest time of each
  // direction at the receiver farthest from its shot.
  TPickList l;
  for (int r = 2; r <= 8; r += 2) l.Picks.push_back(Pick(0, 0, 0, r, r * 1.5, 1));
  for (int r = 8; r >= 2; r -= 2) l.Picks.push_back(Pick(10, 0, 0, r, (10 - r) * 1.25, 2));
  return l;
}

// Pick(i) counts from 1, and entries beyond the count are not looked at. Values are compared
// exactly, with no tolerance, because both lists are expected to come from the same arithmetic.
// The pick's Code is not compared.
void ExpectSamePicks(const TPickList& a, int32_t countA, const TPickList& b, int32_t countB) {
  ASSERT_EQ(countA, countB);
  for (int32_t i = 1; i <= countA; ++i) {
    const TPickRecord &p = a.Pick(i), &q = b.Pick(i);
    EXPECT_EQ(p.ShotX, q.ShotX) << i;
    EXPECT_EQ(p.ShotY, q.ShotY) << i;
    EXPECT_EQ(p.ShotZ, q.ShotZ) << i;
    EXPECT_EQ(p.ReceiverX, q.ReceiverX) << i;
    EXPECT_EQ(p.Time, q.Time) << i;
    EXPECT_EQ(p.Tag, q.Tag) << i;
  }
}

class RayRunServicesTest : public ::testing::Test {
 protected:
  // The state the services work on is global, so it is reset before each test, and the distance
  // unit is set after the reset, which could otherwise undo it.
  void SetUp() override {
    ResetProgramState();
    Profile.DistanceDimension = "METER";
    InstallRayRunServices(true);
  }
  // The point view is a global window that a test may have opened; it is closed while the services
  // are still installed.
  void TearDown() override {
    CloseCube3DForm();
    InstallRayRunServices(false);
  }
  RayRunServices& services() { return CurrentRayRunServices(); }
};

TEST_F(RayRunServicesTest, PickRoutinesGiveWhatTheTravelTimeCoreGives) {
  ScopedScriptedPrompter prompter;
  const TPickList set = ForwardReverse();
  const int32_t n = int32_t(set.Picks.size());

  // The service results start from other values than the direct ones, so a service that wrote
  // nothing would not pass as equal.
  float maxF = -1, maxR = -1;
  services().FindMaxForwardReverseTimes(set, n, maxF, maxR);
  float directF = 0, directR = 0;
  // The core also returns four integers that the service's signature leaves out; they are taken
  // here only to make the call.
  int32_t i1 = 0, i2 = 0, s1 = 0, s2 = 0;
  FindMaxForwardReverseTimes(set, n, directF, directR, i1, i2, s1, s2);
  EXPECT_EQ(maxF, directF);
  EXPECT_EQ(maxR, directR);
  // 8 * 1.5 = 12 for the forward shot and (10 - 2) * 1.25 = 10 for the reverse one.
  EXPECT_FLOAT_EQ(maxF, 12);
  EXPECT_FLOAT_EQ(maxR, 10);

  float x0 = -1, y0 = -1, start = -1, dx0 = 0, dy0 = 0, dstart = 0;
  services().GetReceiverSpan(set, n, x0, y0, start);
  GetReceiverSpan(set, n, dx0, dy0, dstart);
  EXPECT_EQ(x0, dx0);
  EXPECT_EQ(y0, dy0);
  EXPECT_EQ(start, dstart);
  EXPECT_FLOAT_EQ(x0, 2);

  // The routine changes the list and its count in place, so each side gets its own copy, count and
  // scratch list.
  TPickList viaService = set, direct = set, scratchA, scratchB;
  int32_t countA = n, countB = n;
  services().ResamplePicksEquidistant(viaService, scratchA, countA, 1.0f);
  ResamplePicksEquidistant(direct, scratchB, countB, 1.0f);
  EXPECT_GT(countA, n);  // 1 m steps over 6 m, each way
  ExpectSamePicks(viaService, countA, direct, countB);

  viaService = set;
  direct = set;
  countA = countB = n;
  services().CheckForwardReversePicks(viaService, countA);
  // The prompter gathers the messages of both calls. If the service shows k, the direct call must
  // add k more, giving 2k in total; this also holds when k is 0.
  const size_t shownByService = prompter->shown.size();
  CheckForwardReversePicks(direct, countB);
  EXPECT_EQ(prompter->shown.size(), 2 * shownByService);
  ExpectSamePicks(viaService, countA, direct, countB);
}

TEST_F(RayRunServicesTest, SortTakesZAndCodesInTheirOwnPlaces) {
  // Two shots at one x: by y the first comes first, by z the second.
  TPickList set;
  // The first two picks share a shot at y 0, z 40 and differ in time and code; the third has its
  // shot at y 50, z 10. Sorting by y therefore puts z 40 first and sorting by z puts z 10 first,
  // whatever the codes do.
  set.Picks = {Pick(0, 0, 40, 5, 3, 0, 2), Pick(0, 0, 40, 5, 2, 0, 1), Pick(0, 50, 10, 7, 4, 0, 1)};
  struct Case {
    bool useZ, useCodes;
    double firstShotZ;
  };
  for (const Case c : {Case{false, false, 40}, Case{true, false, 10}, Case{false, true, 40}, Case{true, true, 10}}) {
    TPickList viaService = set, direct = set;
    int32_t countA = 3, countB = 3;
    // The service takes useZ before useCodes, the core the other way round. Both are bool, so the
    // compiler accepts a swap; the two cases where the flags differ catch it. With useZ alone,
    // swapped flags would leave z 40 in front instead of 10.
    services().SortPicksByShotPosition(viaService, countA, true, c.useZ, c.useCodes);
    SortPicksByShotPosition(direct, countB, true, c.useCodes, c.useZ);
    ExpectSamePicks(viaService, countA, direct, countB);
    EXPECT_EQ(viaService.Pick(1).ShotZ, c.firstShotZ) << c.useZ << c.useCodes;
    // The picks go in with tag 0, so a 1 here shows that the sort numbers the shots itself.
    EXPECT_EQ(viaService.Pick(1).Tag, 1);
  }
}

TEST_F(RayRunServicesTest, LineVelocityIsTheVelocityAnalysisOne) {
  struct Case {
    float x, t, x0, t0;
  };
  // The second case is the first with its ends exchanged. The third has no difference in x and the
  // fourth none in time, where a quotient of the two would have a zero in it.
  for (const Case c : {Case{10, 5, 0, 0}, Case{0, 0, 10, 5}, Case{3, 4, 3, 1}, Case{3, 2, 7, 2}}) {
    float length = 99, velocity = 99, dLength = 99, dVelocity = 99;
    services().ComputeLineVelocity(length, velocity, c.x, c.t, c.x0, c.t0);
    ComputeLineVelocity(dLength, dVelocity, c.x, c.t, c.x0, c.t0);
    EXPECT_EQ(length, dLength);
    EXPECT_EQ(velocity, dVelocity);
  }
  float length = 0, velocity = 0;
  services().ComputeLineVelocity(length, velocity, 10, 5, 0, 0);
  // The length is taken in the x-t plane: sqrt(10 * 10 + 5 * 5) = sqrt(125), about 11.18.
  EXPECT_FLOAT_EQ(length, std::sqrt(125.0f));
  EXPECT_NE(velocity, 0);
}

TEST_F(RayRunServicesTest, TomographyRaysOpenThePointView) {
  const std::filesystem::path file = UniqueTempPath("vorlen-rays") / "TOMO.DAT";
  std::filesystem::create_directories(file.parent_path());
  {
    // The inner block closes the stream, so the text is on disk before the service opens the file
    // by name.
    std::ofstream out(file);
    out << "10 1 0 0 0 10 0 5\n12 2 0 0 0 10 0 10\n\n";
  }
  // The limits are not arguments of the call; they reach the form through this global record, and
  // the two fields checked below must show them.
  ModelRecords.TomographyParameters.RayMinVelocity = 0.5f;
  ModelRecords.TomographyParameters.RayMaxVelocity = 2;
  services().PlotTomographyRaysInto3DCube(file.string(), true);
  TCube3DForm* form = Cube3DForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(CubeView.Cube3DPlotKind, 6);
  EXPECT_EQ(form->TomographyVelocityMin, 0.5f);
  EXPECT_EQ(form->TomographyVelocityMax, 2.0f);
  // The file holds two ray lines and a blank one, so 4 also shows that the blank line adds no
  // marks.
  EXPECT_EQ(form->NrOfPointsFound->text(), "4");  // two marks per ray
  std::filesystem::remove_all(file.parent_path());
}

}  // namespace
