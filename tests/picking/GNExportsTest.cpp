/*
 * Checks the GN exports against values worked out by hand: the reflector list, the migration of
 * picks along a borehole, the readers of track and result files, and the direction angle file.
 * Settings live in globals, so tests reset or set them before they call the code. The migration
 * runs write a profile and a track file, run the export and read its files back, by column or
 * through the reader. One search is also compared point by point with a numpy script.
 */
#include <random>

#include "ExportTestSupport.h"
#include "picking/BoreholeReaders.h"
#include "picking/GNMigration.h"
#include "picking/GNReflectorList.h"
#include "platform/Progress.h"
#include "support/TempFolder.h"

namespace {

using ptest::CheckScript;
using ptest::ExportTest;
using ptest::FileBytes;
using ptest::FileLines;
namespace fs = std::filesystem;

// ---- GN reflector list ----

TEST(GNReflectorListTest, LineOfOnePickInItsColumns) {
  // The expected line adds up to 107 columns: 8 object number, 8 distance, 32 position pair, 8
  // blank, 6 and 12 direction texts, 8 offset, 8 velocity, 10 depth, 2 amplitude class and 5 code.
  ResetProgramState();
  PickExport.GNAmplitudeClassCount = 5;
  PickExport.GNReferenceAmplitude = 1000;
  TPickRecord p;
  p.Distance = 12.3;
  p.Time = 100;
  p.Amplitude = 450;
  p.Code = 17;
  TGNListOptions o;
  o.ObjectNumberText = "7";
  o.DirectionText = "N,wall 3";
  // 100 ns at 0.1 m/ns with 1 m offset: T = 10, r = 120, depth 0.5 x sqrt(120).
  const std::string line = GNReflectorLine(p, 11.8, 12.8, 1, 0.1, o);
  // Distances are printed divided by ten: 12.3 becomes 1.23, and the positions 11.8 and 12.8 both
  // come out as 1. The comma splits the direction text into its two fields. The depth rests on r =
  // T x T + 2 x T x offset = 100 + 20.
  EXPECT_EQ(line, "7       " "    1.23" + std::string("1/1") + std::string(29, ' ') + std::string(8, ' ') +
                      "N     " "wall 3      " "    1.00" "    0.10" "     5.477" " 3" "   17");
  EXPECT_EQ(line.size(), 107u);

  // Long texts are cut so that the later columns keep their places. Without a comma the direction
  // goes into the first field alone, cut to six characters, and the second stays blank.
  o.ObjectNumberText = "12345678901";
  o.DirectionText = "NORTHEAST";
  o.AirTrigger = true;
  const std::string other = GNReflectorLine(p, 11.8, 12.8, 1, 0.1, o);
  EXPECT_EQ(other.substr(0, 8), "12345678");
  EXPECT_EQ(other.substr(56, 18), "NORTHE            ");
  // Air trigger: J = 100 - 1 / 0.221239, r = (J v)^2 + 2 J v.
  const double j = 100 - 1 / 0.221239;
  EXPECT_EQ(other.substr(90, 10), FixedText(0.5 * std::sqrt(j * 0.1 * j * 0.1 + 2 * j * 0.1), 10, 3));
}

TEST(GNReflectorListTest, AmplitudeClasses) {
  ResetProgramState();
  struct Case {
    int32_t classes;
    float reference, amplitude;
    int32_t expected;
  };
  // Class 1 is the strongest. The values fit equal steps of the reference: 450 of 1000 in five
  // classes is 2.25 steps, and 5 - 2 = 3. The sign does not count, amplitudes above the reference
  // stay in class 1, and a reference of zero or below gives the weakest class.
  const Case cases[] = {{5, 1000, 0, 5}, {5, 1000, 450, 3}, {5, 1000, -450, 3}, {5, 1000, 5000, 1},
                        {5, 0, 5000, 5}, {5, -10, 5000, 5}, {9, 2048, 2047, 1}};
  for (const Case& c : cases) {
    PickExport.GNAmplitudeClassCount = c.classes;
    PickExport.GNReferenceAmplitude = c.reference;
    EXPECT_EQ(GNAmplitudeClass(c.amplitude), c.expected) << c.amplitude << " of " << c.reference;
  }
}

TEST_F(ExportTest, GNListFromTraceHeadersSkipsUnreadableTraces) {
  const std::string data = WriteCoordinateProfile();
  SetList({Pick(2, 50), Pick(99, 60), Pick(4, 70)});
  TGNListOptions o;
  o.UseTraceHeaderPositions = true;
  float velocity = 0;
  bool failed = true;
  TExportListing listing;
  ExportGNReflectorList(Picks.PickCount, Picks.PickList, "BH1", data, failed, o, velocity, listing);
  ASSERT_FALSE(failed);
  EXPECT_FLOAT_EQ(velocity, 0.13f);
  const std::vector<std::string> lines = FileLines(Ascii("BH1.GNP"));
  ASSERT_EQ(lines.size(), 2u);
  // Trace 2: shot x 1002, receiver x 1002.5 -> positions 100/100, offset 0.5.
  EXPECT_EQ(lines[0].substr(16, 7), "100/100");
  // Shot and receiver of trace 2 also lie 3.5 apart in z, which would make the offset 3.54; only
  // the horizontal distance counts.
  EXPECT_EQ(lines[0].substr(74, 8), "    0.50");
  EXPECT_TRUE(prompter->sawText("1 picks not written: their traces could not be read from " + data));
  EXPECT_TRUE(listing.Shown);
}

// ---- GN migration ----

// A track file line with x, y and z in their columns.
std::string TrackLine(double x, double y, double z) {
  // x starts at column 48, y at 60 and z at 72, and the closing text at 82. The check of the axis
  // file depends on these places.
  return std::string(48, ' ') + FixedText(x, 12, 3) + FixedText(y, 12, 3) + FixedText(z, 10, 3) + " end";
}

TEST(GNMigrationTest, SegmentMarks) {
  struct Case {
    std::vector<int32_t> codes;
    int32_t m;
    std::string marks;  // S start, E end, - none
  };
  // In a run of equal codes the first m picks become starts and the last m become ends. An end
  // wins where both fall on one pick: three equal codes with m = 2 give S, E, E, and a run of one
  // is an end.
  const Case cases[] = {{{1, 1, 1, 2, 2}, 1, "S-ESE"}, {{1, 1, 1, 1, 2, 2, 2}, 2, "SSEESEE"}, {{3}, 1, "E"},
                        {{1, 1, 1, 1, 1, 1}, 2, "SS--EE"}};
  for (const Case& c : cases) {
    std::vector<TGNClassPick> picks(c.codes.size());
    for (size_t i = 0; i < picks.size(); ++i) picks[i].Code = c.codes[i];
    MarkGNSegments(picks, c.m);
    std::string marks;
    for (const TGNClassPick& p : picks) marks += p.Mark == TGNMark::Start ? 'S' : p.Mark == TGNMark::End ? 'E' : '-';
    EXPECT_EQ(marks, c.marks);
  }
}

TEST(GNMigrationTest, ResultLineColumns) {
  TGNPoint p;
  p.Code = 7;
  p.Amplitude = 1234.4f;
  p.X = 1.5, p.Y = -2.25, p.Z = 3.125;
  const std::string line = GNResultLine(p, 90, 12.345);
  // The first four fields are 8 wide, x and y 12 and z 10, so z starts at column 56, where a later
  // test cuts it out.
  EXPECT_EQ(line, "0007    " "      90" "    1234" "   12.35" "       1.500" "      -2.250" "     3.125");
  EXPECT_EQ(line.size(), 66u);
}

// Gives the migration tests a profile, one pick per trace, a straight track and matching options.
// FlatReflector has to run first, since it fills track and options; a test then changes single
// settings.
class GNMigrationRun : public ExportTest {
 protected:
  // A borehole along x at height 0 and picks of a reflector at height d
  // straight above it: zero offset, t = 2 d / v.
  void FlatReflector(int traces, double d, double v, int32_t code = 0) {
    WriteCoordinateProfile("BH", traces);
    Profile.SourceReceiverDistance = 0;
    std::vector<TPickRecord> picks;
    for (int t = 1; t <= traces; ++t) picks.push_back(Pick(t, 2 * d / v, code));
    Picks.PickList.Picks = picks;
    Picks.PickCount = traces;
    track = (project.root() / "track.txt").string();
    // The track starts at x = -10 and runs along x, so position p on it has x = p - 10.
    ptest::WriteBytes(track, TrackLine(-10, 5, 0) + "\r\n" + TrackLine(100, 5, 0) + "\r\n");
    options.BoreholeFileName = track;
    options.OutputFolder = (project.root() / "ASCII").string() + "\\";
    options.MinCode = 0;
    options.MaxCode = 0;
  }
  std::string track;
  TGNMigrationOptions options;
  ScopedRecordingProgress progress;
};

TEST_F(GNMigrationRun, FlatReflectorAboveAHorizontalBorehole) {
  FlatReflector(21, 2.5, 0.1);
  bool failed = true;
  TExportListing listing;
  MigrateGNReflectors(Picks.PickCount, Picks.PickList, "FLAT", Files.DataFileNames[1], failed, false, 0.1f, options,
                      listing);
  ASSERT_FALSE(failed);
  std::vector<float> positions, elevations;
  std::vector<int16_t> codes;
  float minE = 0, maxE = 0, minP = 0, maxP = 0;
  int32_t count = 0;
  ReadMigratedReflectorFile(positions, elevations, codes, minE, maxE, minP, maxP, count, failed,
                            Ascii("FLAT.GNZ").string(), true);
  ASSERT_FALSE(failed);
  ASSERT_EQ(count, 21);
  for (int i = 1; i <= count; ++i) {
    EXPECT_NEAR(elevations[size_t(i)], 2.5, 0.1);
    EXPECT_FLOAT_EQ(positions[size_t(i)], float(i - 1));
  }
  const std::vector<std::string> lines = FileLines(Ascii("FLAT.GNZ"));
  EXPECT_EQ(lines[0].size(), 66u);
  EXPECT_EQ(lines[0].substr(0, 16), "0000           0");
  // The axis file: the track line of the segment with the axis fields.
  const std::vector<std::string> axis = FileLines(Ascii("emrbohr.txt"));
  // There is one line per axis point. axis[3] lies at position 3.00, printed before that divided
  // by ten as 0.30, and its x is -10 + 3 = -7.
  ASSERT_EQ(axis.size(), 21u);
  EXPECT_EQ(axis[3].substr(8, 16), "    0.30    3.00");
  EXPECT_EQ(axis[3].substr(48, 36), "      -7.000       5.000       0.000");
  // The axis file's z is two columns wider than the track's: it takes them from the text behind.
  EXPECT_EQ(axis[3].substr(84), "nd");
  EXPECT_EQ(progress->lines, (std::vector<std::string>{"migration started", "", "reflector class 0 finished"}));
  EXPECT_TRUE(listing.Shown);
}

TEST_F(GNMigrationRun, ReflectorBelowWithAndWithoutTheZRotation) {
  FlatReflector(11, 1.5, 0.1, 30);
  // Codes come in blocks of 25 and the angles count from element 1: 30 / 25 = 1, so element 2
  // applies.
  options.MinCode = 30;
  options.MaxCode = 30;
  PickExport.GNDirectionAngles[2] = 180;  // codes 25..49 lie below
  for (bool rotation : {true, false}) {
    options.RotationAroundZ = rotation;
    bool failed = true;
    TExportListing listing;
    MigrateGNReflectors(Picks.PickCount, Picks.PickList, "BELOW", Files.DataFileNames[1], failed, false, 0.1f,
                        options, listing);
    ASSERT_FALSE(failed);
    const std::vector<std::string> lines = FileLines(Ascii("BELOW.GNZ"));
    ASSERT_EQ(lines.size(), 11u) << rotation;
    for (const std::string& line : lines) {
      EXPECT_EQ(line.substr(0, 16), "0030         180");
      // An angle of 180 turns the point from above the axis to below it, so the distance 1.5 comes
      // back as height -1.5.
      EXPECT_NEAR(std::stod(line.substr(56)), -1.5, 0.1) << line;
    }
  }
}

TEST_F(GNMigrationRun, RefusalsAndPicksWithoutAxisPoint) {
  FlatReflector(5, 1, 0.1);
  // The axis points lie at whole increments, so 2.5 is 0.5 away from the nearest one, far more
  // than the 0.01 allowed. The pick is left out and reported, but the call does not fail.
  Picks.PickList.Pick(3).Distance = 2.5;  // between two axis points
  bool failed = false;
  TExportListing listing;
  MigrateGNReflectors(Picks.PickCount, Picks.PickList, "GAP", Files.DataFileNames[1], failed, false, 0.1f, options,
                      listing);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(prompter->sawText(
      "1 picks not migrated: no borehole axis point within 0.01 of their distance or no readable trace"));

  prompter->clear();
  const float increment = Profile.TraceIncrement;
  Profile.TraceIncrement = 0;
  MigrateGNReflectors(Picks.PickCount, Picks.PickList, "GAP", Files.DataFileNames[1], failed, false, 0.1f, options,
                      listing);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("trace increment 0 - no migration along the borehole possible"));
  Profile.TraceIncrement = increment;

  prompter->clear();
  options.BoreholeFileName = track + ".missing";
  MigrateGNReflectors(Picks.PickCount, Picks.PickList, "GAP", Files.DataFileNames[1], failed, false, 0.1f, options,
                      listing);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during reading from borehole file " + track + ".missing"));
}

TEST_F(GNMigrationRun, AxisExtensionAndTrackEnds) {
  FlatReflector(5, 1, 0.1);
  Profile.TraceIncrement = 0.5;
  options.Extrapolation = 1.2;  // whole increments: round(2.4) x 0.5 = 1.0
  TGNAxis axis;
  std::vector<std::string> lines;
  // Five traces at 0.5 cover 0 to 2. The extension adds 1.0 at both ends, which gives -1 to 3, or
  // nine points.
  ASSERT_TRUE(BuildGNAxis(options, axis, lines));
  ASSERT_EQ(axis.Size(), 9u);
  EXPECT_DOUBLE_EQ(axis.Position.front(), -1.0);
  EXPECT_DOUBLE_EQ(axis.Position.back(), 3.0);
  EXPECT_DOUBLE_EQ(axis.X.front(), -11.0);  // before the track's first point, along its first segment

  // A track that starts with two equal points has no direction there.
  ptest::WriteBytes(track, TrackLine(0, 0, 0) + "\r\n" + TrackLine(0, 0, 0) + "\r\n");
  // The extension before position 0 needs the direction of the first segment. That segment has no
  // length here, so the build is refused although the file can be read.
  EXPECT_FALSE(BuildGNAxis(options, axis, lines));
  EXPECT_TRUE(prompter->sawText("profile start coordinate < 0"));
}

TEST(BoreholeReadersTest, TrackLengthsAndResultRanges) {
  const fs::path folder = UniqueTempPath("borehole");
  fs::create_directories(folder);
  const std::string trackFile = (folder / "t.txt").string(), resultFile = (folder / "r.GNZ").string();
  ptest::WriteBytes(trackFile, TrackLine(0, 0, 0) + "\r\n" + TrackLine(3, 4, 12) + "\r\n");
  std::vector<float> lengths, elevations;
  float minE = 0, maxE = 0, minL = 0, maxL = 0;
  int32_t count = -1;
  bool failed = true;
  // Lengths add up along the track, and elements count from 1: the step (3, 4, 12) is sqrt(9 + 16
  // + 144) = 13, found in lengths[2].
  ReadBoreholeTrackFile(lengths, elevations, minE, maxE, minL, maxL, count, failed, trackFile, true);
  ASSERT_FALSE(failed);
  ASSERT_EQ(count, 2);
  EXPECT_FLOAT_EQ(lengths[2], 13);
  EXPECT_FLOAT_EQ(maxE, 12);
  EXPECT_FLOAT_EQ(maxL, 13);

  TGNPoint p;
  p.Code = 25;
  p.Z = 5;
  ptest::WriteBytes(resultFile, GNResultLine(p, 0, 6.5) + "\r\n");
  std::vector<int16_t> codes;
  // With false as the last argument the ranges passed in are kept and widened: 6.5 lies inside 0
  // to 13 and moves neither limit.
  ReadMigratedReflectorFile(lengths, elevations, codes, minE, maxE, minL, maxL, count, failed, resultFile, false);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(codes[1], 25);
  EXPECT_FLOAT_EQ(lengths[1], 6.5f);
  EXPECT_FLOAT_EQ(minL, 0);  // the track's range still holds
  EXPECT_FLOAT_EQ(maxL, 13);

  ptest::WriteBytes(resultFile, "");
  // An empty file is not a failure. With true the ranges start afresh, and with no line to widen
  // them they keep starting values such as a maximum of -1e11, so a caller has to look at count
  // before using them.
  ReadMigratedReflectorFile(lengths, elevations, codes, minE, maxE, minL, maxL, count, failed, resultFile, true);
  EXPECT_FALSE(failed);
  EXPECT_EQ(count, 0);
  EXPECT_FLOAT_EQ(maxE, -1e11f);
  EXPECT_FLOAT_EQ(minL, 1e10f);
  ReadBoreholeTrackFile(lengths, elevations, minE, maxE, minL, maxL, count, failed, trackFile + "x", true);
  EXPECT_TRUE(failed);
  EXPECT_EQ(count, 0);
  fs::remove_all(folder);
}

// The vectorised numpy search finds the same reflector points for an inclined
// borehole, offsets and a class direction to the side.
TEST(GNMigrationTest, SameAsTheNumpySearch) {
  std::mt19937 random(11);
  TGNAxis axis;
  const int n = 400;
  for (int i = 0; i < n; ++i) {
    const double p = i * 0.25;
    axis.Position.push_back(p);
    axis.X.push_back(3 + 0.6 * p);
    axis.Y.push_back(-2 + 0.8 * p);
    axis.Z.push_back(-0.05 * p);
  }
  std::vector<TGNClassPick> picks;
  std::uniform_real_distribution<double> jitter(-1, 1);
  for (int k = 0; k < n; k += 2) {
    TGNClassPick c;
    c.AxisIndex = k;
    c.Offset = 0.5;
    c.Time = 40 + 0.1 * k + 3 * jitter(random);
    c.Code = k;  // the pick's index, to compare with numpy's choice
    picks.push_back(c);
  }
  TGNClassSettings settings;
  settings.Angle = 60;
  settings.Velocity = 0.1;
  settings.StopCriterion = 500;
  const std::vector<TGNPoint> points = MigrateGNClass(axis, picks, settings);
  ASSERT_GT(points.size(), size_t(n / 2));

  const fs::path folder = UniqueTempPath("gnmig");
  fs::create_directories(folder);
  // The script reads a flat row of doubles: four leading numbers, three per axis point and three
  // per pick, here 4 + 1200 + 600 = 1804. The order must match what the script expects.
  std::vector<double> input = {double(n), double(picks.size()), settings.Velocity, double(settings.Angle)};
  for (int i = 0; i < n; ++i) input.insert(input.end(), {axis.X[size_t(i)], axis.Y[size_t(i)], axis.Z[size_t(i)]});
  for (const TGNClassPick& c : picks) input.insert(input.end(), {double(c.AxisIndex), c.Offset, c.Time});
  std::string bytes(reinterpret_cast<const char*>(input.data()), input.size() * sizeof(double));
  ptest::WriteBytes(folder / "in.bin", bytes);
  ASSERT_EQ(CheckScript({"gnmig", (folder / "in.bin").string(), (folder / "out.json").string()}).size(), 0);
  const QJsonArray expected =
      QJsonDocument::fromJson(QByteArray::fromStdString(FileBytes(folder / "out.json"))).object()["points"].toArray();
  ASSERT_EQ(points.size(), size_t(expected.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    const QJsonArray e = expected[int(i)].toArray();
    EXPECT_EQ(points[i].AxisIndex, e[0].toInt());
    // Codes are unique here, twice the index of the pick (pick 3 has code 6), so equal codes mean
    // that both searches chose the same pick.
    EXPECT_EQ(points[i].Code, picks[size_t(e[1].toInt())].Code);
    EXPECT_NEAR(points[i].X, e[2].toDouble(), 1e-6);
    EXPECT_NEAR(points[i].Y, e[3].toDouble(), 1e-6);
    EXPECT_NEAR(points[i].Z, e[4].toDouble(), 1e-6);
  }
  fs::remove_all(folder);
}

TEST_F(ExportTest, DirectionAngleFileHasFourHundredLines) {
  // Element 0 does not go into the file. Element k is written on line k with the first code of its
  // block, (k - 1) x 25: element 2 with 25, element 400 with 9975.
  std::array<int32_t, kGNDirectionClasses + 1> angles{};
  angles[2] = 90;
  const std::string file = Ascii("ANG.GNA").string();
  ASSERT_TRUE(SaveDirectionAngleFile(file, angles));
  const std::vector<std::string> lines = FileLines(file);
  ASSERT_EQ(lines.size(), 400u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 12u);
  EXPECT_EQ(lines[0], "     0     0");
  EXPECT_EQ(lines[1], "    25    90");
  EXPECT_EQ(lines[399], "  9975     0");
  // Filling with 7 first shows that the values checked next come from the file, down to its last
  // line.
  PickExport.GNDirectionAngles.fill(7);
  ASSERT_TRUE(LoadDirectionAngleFile(file));
  EXPECT_EQ(PickExport.GNDirectionAngles[2], 90);
  EXPECT_EQ(PickExport.GNDirectionAngles[400], 0);
}

}  // namespace
