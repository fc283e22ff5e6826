/*
 * Exercises the phase search on hand-made samples and the pick correction modes on small synthetic
 * profiles. Two tests call FindPhaseExtremum and FindZeroCrossing directly, and one compares
 * TraceCoordinateIndex with a plain scan. The others write a trace file, fill the shared pick
 * list, run CorrectPicksOnData over it and read the changed picks back from that same list. The
 * trace file therefore has to exist before Correct runs, and the list must be filled again
 * wherever a test wants the original times back. Settings are globals, so one set early in a test
 * stays in force for its later calls.
 */
#include "picking/PhaseSearch.h"

#include <random>

#include "PickTestSupport.h"
#include "core/TraceFile.h"
#include "picking/PickTraceAccess.h"
#include "picking/TraceCoordinateIndex.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"
#include "state/TraceBuffers.h"

namespace {

using ptest::PickingTest;
using ptest::Wavelet;

// Correct reads the profile named by file, so a test has to write one, or assign a path, before
// calling it.
class PhaseSearchTest : public PickingTest {
 protected:
  void SetData(std::initializer_list<float> values, float dt = 1, double start = 0) {
    data.fill(99);
    int k = 1;
    for (float v : values) data[size_t(k++)] = v;
    Profile.NumberOfSamples = uint16_t(values.size());
    Profile.TimeIncrement = dt;
    Profile.StartTime = start;
  }
  // Runs one correction mode over picks First..Last of PickList.
  void Correct(int mode, int first = 1, int last = 1000, int window = 5, bool onlyCode = false, int code = 0,
               float tolerance = 0, float distance = 0, float phaseWindow = 0) {
    // The shared count and list are passed in directly, so the results appear in Picks. The
    // default range of 1 to 1000 is wider than the short lists used here and so covers them whole.
    CorrectPicksOnData(file, image, work, 1, first, last, Picks.PickCount, Picks.PickList, false, false, onlyCode, code,
                       mode, window, false, tolerance, distance, phaseWindow);
  }
  // Trace t: a wavelet of amplitude 50 + 10 t whose peak lies on sample 20 + t;
  // shot x 100 + t and receiver x 200 + t, elevations 4 and 2.
  void DippingProfile(int traces = 12) {
    // Trace 5, for example, peaks with 50 + 50 = 100 on sample 25, and trace 7 with 120 on sample
    // 27.
    file = WriteWaveletProfile("DIP", traces, 64, [](int t) { return 20.0 + t; },
                               [](int t) { return 50.0f + 10.0f * t; }, [](int t, TTraceRecordWithSamples& h) {
                                 h.ShotX = 100 + t;
                                 h.ReceiverX = 200 + t;
                                 h.ShotZ = 4;
                                 h.ReceiverZ = 2;
                                 // Far from the distance counted in trace steps, so a result shows
                                 // which of the two was used: trace 5 gives 1005 from its header
                                 // but 4 by counting.
                                 h.Distance = 1000 + t;
                               });
  }
  // The travel time of sample k on the unit grid of the fixtures.
  static double TimeOf(int sample) { return sample - 1; }

  FilterArray data{};
  std::string file;
};

TEST_F(PhaseSearchTest, ExtremumOfTheHalfWave) {
  struct Case {
    std::vector<float> values;
    bool keep;
    int polarity, start, window, sample;
    float amplitude;
  };
  const std::vector<Case> cases = {
      {{0, 2, 5, 3, -1, -4, -2, 0}, true, 1, 3, 10, 3, 5},
      // Sample 6 is negative: positive samples 4 and 8 lie equally near, the tie goes forward.
      {{0, 2, 5, 3, -1, -4, -2, 0}, false, 1, 6, 10, 8, 0},
      {{0, 2, 5, 3, -1, -4, -2, 0}, true, -1, 5, 10, 6, -4},
      // A window of 0: only the start and its neighbours count.
      {{1, 2, 3, 4, 5, 6}, true, 1, 3, 0, 4, 4},
      {{1, 2, 3, 4, 5, 6}, true, 1, 3, 1, 5, 5},
      // The first and the last sample are never taken by the walks.
      {{9, 1, 2, 3, 8}, true, 1, 3, 10, 4, 3},
      // No sample of the wanted polarity at all: the search keeps its start.
      {{-1, -2, -3, -2}, false, 1, 3, 10, 3, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " polarity " << c.polarity);
    // Samples count from 1. Element 0 and everything behind the values stay at 99, more than any
    // test value, so a search that left the trace would show up as a wrong amplitude.
    data.fill(99);
    for (size_t i = 0; i < c.values.size(); ++i) data[i + 1] = c.values[i];
    Profile.NumberOfSamples = uint16_t(c.values.size());
    Profile.TimeIncrement = 0.5f;
    Profile.StartTime = 10;
    float amplitude = 0;
    double time = 0;
    // Copies are needed because the call changes its arguments: sample goes in as the start and
    // comes back as the sample found.
    int32_t polarity = c.polarity, sample = c.start, window = c.window;
    FindPhaseExtremum(c.keep, amplitude, time, polarity, sample, window, data);
    EXPECT_EQ(sample, c.sample);
    EXPECT_EQ(amplitude, c.amplitude);
    // Sample 1 lies at the start time, so sample 8 gives 10 + 0.5 * 7 = 13.5. Halves are exact in
    // binary, which permits the strict comparison.
    EXPECT_EQ(time, 10 + 0.5 * (c.sample - 1));
  }
}

TEST_F(PhaseSearchTest, ZeroCrossingBeforeTheHalfWave) {
  Profile.TimeIncrement = 2;
  Profile.StartTime = 1;
  struct Case {
    std::vector<float> values;
    int start, sample;
    double time;
  };
  // Each time is that of the resulting sample less the interpolated part of one increment. In the
  // first case sample 3 lies at 2 * 2 + 1 = 5, and the values 1 and -1 put the crossing half an
  // increment earlier, at 4. Without a crossing the same formula still runs on equal neighbours, 2
  // / (2 + 2), and also gives 4.
  const std::vector<Case> cases = {
      {{3, 1, -1, -3}, 2, 3, 2 * 2 + 1 - 2 * 1.0 / 2},        // the crossing right after the sample
      {{5, -1, 2, 3, 4}, 4, 3, 2 * 2 + 1 - 2 * 2.0 / 3},      // walked back to the start of the half-wave
      {{2, 2, 2, 2}, 3, 3, 2 * 2 + 1 - 2 * 2.0 / 4},          // no crossing: the sample stays
  };
  for (const Case& c : cases) {
    // FindZeroCrossing takes no trace argument; it reads the global TraceData, again counted from
    // 1.
    for (size_t i = 0; i < c.values.size(); ++i) TraceData[i + 1] = c.values[i];
    Profile.NumberOfSamples = uint16_t(c.values.size());
    float amplitude = 0;
    double time = 0;
    int32_t sample = c.start, polarity = 1;
    FindZeroCrossing(amplitude, time, sample, polarity);
    EXPECT_EQ(sample, c.sample);
    EXPECT_FLOAT_EQ(float(time), float(c.time));
  }
}

TEST_F(PhaseSearchTest, CorrectToTheMaximumAndToTheZeroCrossing) {
  DippingProfile();
  // Both picks start on sample 26, one behind the peak of trace 5 and one ahead of the peak of
  // trace 7, so the search has to move back for one and forward for the other.
  SetList({Pick(5, TimeOf(26)), Pick(7, TimeOf(26))});
  Correct(kCorrectToMaximum);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, TimeOf(25));
  EXPECT_EQ(Picks.PickList.Pick(1).Amplitude, 100.0f);
  EXPECT_EQ(Picks.PickList.Pick(2).Time, TimeOf(27));  // the peak of trace 7
  // Two picks were corrected, yet the window is made current just once.
  EXPECT_EQ(window.madeCurrent, std::vector<int>{1});

  // The previous call moved the pick to sample 25, so the list is set afresh.
  SetList({Pick(5, TimeOf(26))});
  Correct(kCorrectToZero);
  const float after = 100 * Wavelet(1), next = 100 * Wavelet(2);  // samples 26 (positive) and 27 (negative)
  // The crossing is measured back from sample 27: the larger the negative value there compared
  // with the positive one on sample 26, the earlier the time.
  EXPECT_FLOAT_EQ(float(Picks.PickList.Pick(1).Time), float(TimeOf(27) - 1.0f * std::fabs(next) / (std::fabs(next) + after)));
}

TEST_F(PhaseSearchTest, NeighbourTracesGiveTheEarliestOrTheStrongestExtremum) {
  DippingProfile();
  // Two neighbours on either side of trace 5 bring in traces 3 to 7, with peaks on samples 23 to
  // 27 and amplitudes from 80 to 120. The earliest peak is thus on trace 3 and the strongest on
  // trace 7.
  GlobalSettings.PickCorrectTraces = 2;
  SetList({Pick(5, TimeOf(25))});
  Correct(kCorrectMaxMinTime);
  TPickRecord p = Picks.PickList.Pick(1);
  EXPECT_EQ(p.TraceNumber, 3);
  EXPECT_EQ(p.Time, TimeOf(23));
  EXPECT_EQ(p.Amplitude, 80.0f);
  // The pick moves to the other trace completely, coordinates included. Distance 2 is two steps
  // from trace 1, not the 1003 in the header.
  EXPECT_EQ(p.Distance, 2);
  EXPECT_EQ(p.ShotX, 103);

  SetList({Pick(5, TimeOf(25))});
  Correct(kCorrectMaxDistanceRange);
  p = Picks.PickList.Pick(1);
  EXPECT_EQ(p.TraceNumber, 7);
  EXPECT_EQ(p.Time, TimeOf(27));
  EXPECT_EQ(p.Amplitude, 120.0f);
  EXPECT_EQ(p.ReceiverX, 207);

  // Without neighbours: the extremum and the coordinates of the pick's own trace.
  GlobalSettings.PickCorrectTraces = 0;
  Plot.UseTraceHeaderDistances = true;
  SetList({Pick(5, TimeOf(26))});
  Correct(kCorrectMaxMinTime);
  p = Picks.PickList.Pick(1);
  EXPECT_EQ(p.Time, TimeOf(25));
  EXPECT_EQ(p.TraceNumber, 5);
  EXPECT_EQ(p.ShotX, 105);
  EXPECT_EQ(p.Distance, 1005);
}

TEST_F(PhaseSearchTest, ElevationsVelocitiesAndCodes) {
  DippingProfile();
  Plot.MediumVelocity = 0.5f;
  Plot.ElevationReferenceText = "10";
  Picks.PickVelocity = 0.13f;
  SetList({Pick(5, 30, 1), Pick(6, 30, 2)});
  Correct(kCorrectHeaderElevations);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, 30);  // "correct header elevations" not ticked
  Plot.UseTraceHeaderElevations = true;
  // Only picks of code 2 are to change, so the first pick, with code 1, keeps its time.
  Correct(kCorrectHeaderElevations, 1, 2, 5, true, 2);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, 30);  // other code
  // Shot and receiver paths to the reference level are added: 8 + 6 = 14, divided by 0.5, gives 28
  // and a new time of 58.
  EXPECT_EQ(Picks.PickList.Pick(2).Time, 30 + ((10 - 2) + (10 - 4)) / 0.5);
  // A reference that is not a number has to produce a message and leave the time alone.
  Plot.ElevationReferenceText = "ten";
  Correct(kCorrectHeaderElevations, 1, 2);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, 30);
  EXPECT_FALSE(prompter->shown.empty());
  // The range 2 to 2 leaves the first pick without a velocity.
  Correct(kSetPickVelocities, 2, 2);
  EXPECT_EQ(Picks.PickList.Pick(1).Velocity, 0);
  EXPECT_EQ(Picks.PickList.Pick(2).Velocity, 0.13f);
  Correct(kMarkerPicks);  // a profile without markers gives no marker picks
  EXPECT_EQ(Picks.PickCount, 2);
}

TEST_F(PhaseSearchTest, MarkerPicksAndCoordinatesFromTheHeaders) {
  file = WriteWaveletProfile("MARK", 10, 32, [](int) { return 11.0; }, {}, [](int t, TTraceRecordWithSamples& h) {
    h.Marker = t == 3 || t == 8 ? int16_t(t) : 0;
    h.ShotY = t;
    h.Distance = 50 + t;
  });
  Picks.PickVelocity = 0.2f;
  SetList({});
  // The list is empty and the range 1 to 0 holds nothing, yet picks are made: this mode goes by
  // the traces. Code 6 is no filter here but the code given to the new picks.
  Correct(kMarkerPicks, 1, 0, 5, false, 6);
  ASSERT_EQ(Traces(), (std::vector<int>{3, 8}));
  const TPickRecord& m = Picks.PickList.Pick(2);
  EXPECT_EQ(m.Time, 10);
  EXPECT_EQ(m.Amplitude, 100.0f);  // sample 11, the peak
  EXPECT_EQ(m.Code, 6);
  EXPECT_EQ(m.Distance, 7);
  EXPECT_EQ(m.ShotY, 8);
  EXPECT_EQ(m.Velocity, 0.2f);
  // A full list gets no more.
  Picks.PickList.Picks.assign(size_t(kMaxPicks), Pick(1, 1));
  // The count is kept apart from the vector, so whoever fills the vector directly must set both.
  Picks.PickCount = kMaxPicks;
  Correct(kMarkerPicks, 1, 0);
  EXPECT_EQ(Picks.PickCount, kMaxPicks);

  Plot.UseTraceHeaderDistances = true;
  SetList({Pick(4, 1, 0, 0), Pick(40, 1, 0, 0)});
  Correct(kCoordinatesFromHeaders);
  EXPECT_EQ(Picks.PickList.Pick(1).Distance, 54);
  EXPECT_EQ(Picks.PickList.Pick(1).ShotY, 4);
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 0);  // no such trace: unchanged
}

TEST_F(PhaseSearchTest, PerpendicularPicksFindTheirTraceByCoordinatesOrGo) {
  DippingProfile();
  GlobalSettings.PickCorrXYCoordBin = 100;  // one trace increment
  TPickRecord near4, far, near9;
  // The gap is the sum of the absolute x and y differences, 0.4 + 0.4 here. Elevations do not
  // count, or the header values 4 and 2 would put every trace out of reach.
  near4.ShotX = 104.4;
  near4.ReceiverX = 204.4;  // gap 0.8
  far.ShotX = 150;
  near9.ShotX = 109;
  near9.ReceiverX = 209.5;
  near9.ShotY = -0.25;  // gap 0.75
  // One unmatched pick stands between two good ones and another at the end, so removal must
  // neither skip the entry that moves up nor miss the last one.
  Picks.PickList.Picks = {near4, far, near9, far};
  Picks.PickCount = 4;
  Correct(kPerpendicularPicks);
  EXPECT_EQ(Traces(), (std::vector<int>{4, 9}));
  // The trace's own coordinates replace those of the pick, 104 instead of 104.4.
  EXPECT_EQ(Picks.PickList.Pick(1).ShotX, 104);
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 8);
  EXPECT_EQ(Picks.PickList.Pick(2).ReceiverZ, 2);
  SetList({});
  Picks.PickList.Picks = {far, far};
  Picks.PickCount = 2;
  Correct(kPerpendicularPicks);
  EXPECT_EQ(Picks.PickCount, 0);
}

// The header index finds the first matching trace that reading the traces
// from the start for every pick finds, with many traces at one place.
TEST_F(PhaseSearchTest, CoordinateIndexEqualsAScanFromTheStart) {
  // The fixed seed repeats the same coordinates on every run, so a failure can be reproduced.
  std::mt19937 random(11);
  // Only 13 values a quarter apart are possible, which gives many equal coordinates. Quarters are
  // exact in binary even on top of 500000, so a tolerance of 0 can still match.
  auto coordinate = [&] { return std::uniform_int_distribution<int>(0, 12)(random) * 0.25 + 5e5; };
  std::vector<TTraceCoordinates> traces(800);
  for (TTraceCoordinates& t : traces) t = {coordinate(), coordinate(), 0, coordinate(), coordinate(), 0, 0};
  file = WriteWaveletProfile("GRID", 800, 4, [](int) { return 2.0; }, {}, [&](int t, TTraceRecordWithSamples& h) {
    h.ShotX = traces[size_t(t - 1)].ShotX;
    h.ShotY = traces[size_t(t - 1)].ShotY;
    h.ReceiverX = traces[size_t(t - 1)].ReceiverX;
    h.ReceiverY = traces[size_t(t - 1)].ReceiverY;
  });
  for (double tolerance : {0.0, 0.3, 0.5, 1.0, 4.0}) {
    RecordFile f;
    ASSERT_TRUE(OpenTraceFileForReading(f, file));
    TraceCoordinateIndex index;
    // The tolerance is part of the index, hence a new one for each value.
    index.Build(f, tolerance);
    for (int i = 0; i < 400; ++i) {
      TPickRecord p;
      // Shifts of up to 0.2 take the pick off the quarter grid, so gaps also fall between its
      // steps.
      p.ShotX = coordinate() + std::uniform_int_distribution<int>(-2, 2)(random) * 0.1;
      p.ShotY = coordinate();
      p.ReceiverX = coordinate();
      p.ReceiverY = coordinate();
      // 0 stands for no match; the scan ends at the first trace within tolerance.
      int32_t expected = 0;
      for (int32_t t = 1; t <= 800 && expected == 0; ++t)
        if (PickTraceGap(p, traces[size_t(t - 1)]) <= tolerance) expected = t;
      ASSERT_EQ(index.FirstMatch(p), expected) << tolerance << " pick " << i;
    }
  }
}

TEST_F(PhaseSearchTest, SmoothingByTheMedianOfTheNeighbours) {
  DippingProfile();
  const std::vector<double> times = {10, 11, 12, 25, 14, 15, 16};
  auto run = [&](bool tendency) {
    // Smoothing writes into the list, so each run starts from the original times.
    Picks.PickList.Picks.clear();
    for (size_t i = 0; i < times.size(); ++i) Picks.PickList.Picks.push_back(Pick(int(i) + 1, times[i]));
    Picks.PickCount = int32_t(times.size());
    Picks.AutoPickParameters.UpDownTendency = tendency;
    // Tolerance 5 and distance 6. The middle one of the seven sorted times is 14; the spike of 25
    // is 11 away from it, more than 5, and is replaced.
    Correct(kSmoothPickTimes, 1, 7, 5, false, 0, 5, 6);
    std::vector<double> out;
    for (const TPickRecord& p : Picks.PickList.Picks) out.push_back(p.Time);
    return out;
  };
  EXPECT_EQ(run(false), (std::vector<double>{10, 11, 12, 14, 14, 15, 16}));
  // Rising times: the spike of 11 lies within four tolerances and stays.
  EXPECT_EQ(run(true), times);
  // No trace increment: nothing to measure the neighbourhood with.
  Profile.TraceIncrement = 0;
  EXPECT_EQ(run(false), times);
  EXPECT_TRUE(prompter->sawText("traceincrement <= 0"));
}

TEST_F(PhaseSearchTest, AnEarlierPhaseOfTheSamePolarityTakesThePick) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 3;
  o.sampleCount = 64;
  // Trace 1 has a phase of 80 on sample 20 ahead of the 100 on sample 30; on the other traces the
  // earlier phase reaches only 20.
  o.sample = [](int t, int s) { return (t == 1 ? 80.0f : 20.0f) * Wavelet(s - 20) + 100 * Wavelet(s - 30); };
  file = project.WriteRawTraces("TWO", o).string();
  Profile.TimeIncrement = 1;
  Profile.TraceIncrement = 1;
  TPickRecord strong = Pick(1, TimeOf(30)), weak = Pick(2, TimeOf(30));
  strong.Amplitude = weak.Amplitude = 100;
  Picks.PickList.Picks = {strong, weak};
  Picks.PickCount = 2;
  // The phase window of 10 just spans the way from sample 30 back to sample 20.
  Correct(kEarlierPhase, 1, 2, 5, false, 0, 0, 0, 10);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, TimeOf(20));
  EXPECT_EQ(Picks.PickList.Pick(1).Amplitude, 80.0f);
  EXPECT_EQ(Picks.PickList.Pick(2).Time, TimeOf(30));  // 20 is below 30 % of 100
}

TEST_F(PhaseSearchTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  DippingProfile();
  SetList({Pick(5, TimeOf(26)), Pick(50, TimeOf(26))});
  Correct(kCorrectToMaximum);
  EXPECT_EQ(Picks.PickList.Pick(2).Time, TimeOf(26));  // trace 50 is not in the profile
  EXPECT_EQ(Picks.PickList.Pick(1).Time, TimeOf(25));
  // The list is filled again with sample 26, so an unchanged time proves that the failed opening
  // corrected nothing.
  file = (project.root() / "GONE.DAT").string();
  SetList({Pick(5, TimeOf(26))});
  Correct(kCorrectToMaximum);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, TimeOf(26));
  EXPECT_TRUE(prompter->sawText("error during opening inputdatafile " + file));
}

TEST_F(PhaseSearchTest, RedrawsTheCorrectedPicks) {
  DippingProfile();
  MapSlot1();
  // The lowest byte of the colour is red, which is why the pixel is expected as (255, 0, 0).
  PickUi.PickColorPanelColor = 0x000000FF;
  GlobalSettings.PickSymbolSetting = 1;
  SetList({Pick(5, TimeOf(26), 0, 50)});
  // Called directly because Correct passes false for both keeping the current line and redrawing.
  CorrectPicksOnData(file, image, work, 1, 1, 1, Picks.PickCount, Picks.PickList, true, false, false, 0,
                     kCorrectToMaximum, 5, true, 0, 0, 0);
  // Distance 50 and the corrected time 24 are drawn at one pixel per unit with an offset of 10
  // each way. The old time 25 would lie one pixel lower.
  EXPECT_EQ(image.pixelColor(60, 10 + 24), QColor(255, 0, 0));
  EXPECT_TRUE(window.madeCurrent.empty());  // KeepCurrentLine
}

}  // namespace
