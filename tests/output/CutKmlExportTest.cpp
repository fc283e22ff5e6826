// The KML document of a 3D cut: the overlay box, the icons with their UTM
// conversion and colours, escaping; xmllint, ogrinfo and cs2cs read it.
#include <gtest/gtest.h>

#include <cmath>

#include "ExportTestSupport.h"
#include "output/CutKmlExport.h"
#include "state/PaletteState.h"

namespace {

using namespace vtest;

// Exports small cuts with ExportCutToKml and checks the KML both as text and through outside
// programs called by Oracle. Each test writes a profile as the cut, fills KmlCutOptions and calls
// Export, which leaves the result in ok_ and returns the path to read. With default options the
// document holds an image overlay with its box; KMLCreateBox = 1 writes one placemark per sample
// instead. Positions come from the file header's ranges or, on request, from the trace headers.
class CutKmlTest : public ExportFixture {
 protected:
  // The exporter takes its output path from the global Files, so that is set first. The path is
  // returned even when the export fails; ok_ tells the difference. Calls with the default name
  // write to the same file, so its text must be read before the next call.
  std::filesystem::path Export(const std::filesystem::path& cut, const KmlCutOptions& o,
                               const std::string& name = "CUT_1.KML", const std::string& image = "cut.png") {
    Files.OutputDataFileName = (Ascii() / name).string();
    ok_ = ExportCutToKml(cut.string(), image, o);
    return Ascii() / name;
  }
  // Returns the text between the first open tag and the next close tag, as "60" from
  // "<north>60</north>". A missing open tag gives an empty string, a missing close tag the rest of
  // the text.
  static std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t a = text.find(open);
    if (a == std::string::npos) return "";
    const size_t b = text.find(close, a);
    return text.substr(a + open.size(), b - a - open.size());
  }
  bool ok_ = false;
};

TEST_F(CutKmlTest, OverlayBoxFromTheFileHeader) {
  ProfileRecipe recipe;
  recipe.traces = 101;
  recipe.dx = 0.5f;
  recipe.profileStart = 10;
  recipe.samples = 201;
  recipe.dt = 1;
  const auto cut = WriteProfile("DUMMYDAT", recipe);
  // The profile runs from 10 to 10 + 100 x 0.5 = 60 and the time from 0 to 200 x 1 = 200. With 0
  // the profile range becomes north and south, with 1 it becomes east and west.
  for (int latitude : {0, 1}) {
    SCOPED_TRACE(latitude);
    KmlCutOptions o;
    o.KMLLatitudeCoordinate = latitude;
    const auto file = Export(cut, o);
    ASSERT_TRUE(ok_);
    const std::string text = Text(file);
    const std::vector<std::string> lines = Lines(file);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" standalone=\"yes\"?>");
    EXPECT_EQ(lines[1], "<kml creator=\"Vorlen\" xmlns=\"http://earth.google.com/kml/2.0\">");
    // The document is named after the output file without its folder.
    EXPECT_EQ(lines[3], "<name>CUT_1.KML</name>");
    EXPECT_EQ(Between(text, "<href>", "</href>"), "cut.png");
    EXPECT_EQ(Between(text, "<north>", "</north>"), latitude == 0 ? "60.0000000000" : "200.0000000000");
    EXPECT_EQ(Between(text, "<south>", "</south>"), latitude == 0 ? "10.0000000000" : "0.0000000000");
    EXPECT_EQ(Between(text, "<east>", "</east>"), latitude == 0 ? "200.0000000000" : "60.0000000000");
    EXPECT_EQ(Between(text, "<west>", "</west>"), latitude == 0 ? "0.0000000000" : "10.0000000000");
    EXPECT_EQ(lines.back(), "</kml>");
    const QJsonObject k = Oracle({"kml", file.string()}).toObject();
    EXPECT_EQ(k["xmllint"].toInt(), 0) << k["xmllint_output"].toString().toStdString();
  }
}

TEST_F(CutKmlTest, IconsConvertedFromUtmAgreeWithCs2cs) {
  ProfileRecipe recipe;
  recipe.traces = 3;
  recipe.samples = 2;
  recipe.sample = [](int t, int s) { return t == 2 && s == 1 ? 0.0f : float(t * 100 + s); };
  // x holds the northing, y the easting (zone 32 north).
  recipe.header = [](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = 5400000.0 + 1000.0 * t;
    h.ReceiverY = 480000.0 + 2500.0 * t;
  };
  const auto cut = WriteProfile("DUMMYDAT", recipe);
  // The colour of amplitude 0 (palette index 64, table entry 65).
  auto& table = Palettes.DisplayColorTable.Rows;
  // Three different bytes, so a swapped channel would show: the expected colour is FF followed by
  // blue, green and red.
  table[TDisplayColorTable::Blue][65] = 0x11;
  table[TDisplayColorTable::Green][65] = 0x22;
  table[TDisplayColorTable::Red][65] = 0xA3;
  KmlCutOptions o;
  o.KMLCreateBox = 1;
  o.KMLUseTraceHeaderCoordinates = true;
  o.KMLUtmToDegreeConversion = true;
  o.KMLUtmToDegreeZoneCombo = "utm32n";
  o.KLMIconSize = 10;
  const auto file = Export(cut, o);
  ASSERT_TRUE(ok_);
  const std::string text = Text(file);
  // Icon size 10 comes out as scale 0.500.
  EXPECT_EQ(Between(text, "<scale>", "</scale>"), "0.500");
  EXPECT_EQ(Between(text, "<href>", "</href>"), kKmlIconAddress);
  EXPECT_NE(text.find("<color>FF1122A3</color>"), std::string::npos);

  // Easting goes first, unlike in the headers, and the order is trace by trace, then sample by
  // sample, as the points are compared by index. Both samples of a trace share one position.
  std::vector<std::string> pairs;
  for (int t = 1; t <= 3; ++t)
    for (int s = 1; s <= 2; ++s) {
      pairs.push_back(std::to_string(480000 + 2500 * t));
      pairs.push_back(std::to_string(5400000 + 1000 * t));
    }
  std::vector<std::string> args = {"utm2deg", "32", "0"};
  args.insert(args.end(), pairs.begin(), pairs.end());
  const QJsonArray degrees = Oracle(args).toArray();
  // Both counts are asserted before the loop indexes the arrays: 3 traces x 2 samples = 6.
  ASSERT_EQ(degrees.size(), 6);
  const QJsonObject k = Oracle({"kml", file.string()}).toObject();
  EXPECT_EQ(k["xmllint"].toInt(), 0) << k["xmllint_output"].toString().toStdString();
  const QJsonArray points = k["points"].toArray();
  ASSERT_EQ(points.size(), 6) << k["ogrinfo_output"].toString().toStdString();
  for (int i = 0; i < 6; ++i) {
    // KML puts longitude first, then latitude. A difference of 1e-7 degrees is about one
    // centimetre on the ground.
    EXPECT_NEAR(points[i].toArray()[0].toDouble(), degrees[i].toArray()[0].toDouble(), 1e-7) << i;
    EXPECT_NEAR(points[i].toArray()[1].toDouble(), degrees[i].toArray()[1].toDouble(), 1e-7) << i;
  }

  // Zero samples left out; a zone that names none leaves the values as they are.
  o.KMLIgnoreZeroValues = true;
  o.KMLUtmToDegreeZoneCombo = "utm99n";
  const std::string kept = Text(Export(cut, o));
  size_t marks = 0;
  for (size_t at = kept.find("<Placemark>"); at != std::string::npos; at = kept.find("<Placemark>", at + 1)) ++marks;
  // Of the six samples, trace 2, sample 1 has amplitude 0 and is dropped.
  EXPECT_EQ(marks, 5u);
  // The position of trace 1 in metres, easting first: 480000 + 2500 and 5400000 + 1000. Conversion
  // is still switched on, but the unknown zone leaves it without effect.
  EXPECT_NE(kept.find("<coordinates>482500.0000000000,5401000.0000000000</coordinates>"), std::string::npos);
}

TEST_F(CutKmlTest, TraceHeaderBoxHonoursTheLatitudeChoice) {
  ProfileRecipe recipe;
  recipe.traces = 2;
  recipe.samples = 1;
  // x falls from trace 1 to trace 2 while y rises, so the box has to come from the smallest and
  // largest values; taking the first and last trace in order would swap one pair of sides.
  recipe.header = [](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = t == 1 ? 7 : 3;
    h.ReceiverY = t == 1 ? 40 : 90;
  };
  const auto cut = WriteProfile("DUMMYDAT", recipe);
  KmlCutOptions o;
  o.KMLUseTraceHeaderCoordinates = true;
  // With 0 the x range 3 to 7 gives south and north and the y range 40 to 90 west and east; with 1
  // the two change places.
  for (auto [latitude, north, south, east, west] :
       {std::tuple{0, "7", "3", "90", "40"}, std::tuple{1, "90", "40", "7", "3"}}) {
    o.KMLLatitudeCoordinate = latitude;
    const std::string text = Text(Export(cut, o));
    EXPECT_EQ(Between(text, "<north>", "</north>"), std::string(north) + ".0000000000") << latitude;
    EXPECT_EQ(Between(text, "<south>", "</south>"), std::string(south) + ".0000000000") << latitude;
    EXPECT_EQ(Between(text, "<east>", "</east>"), std::string(east) + ".0000000000") << latitude;
    EXPECT_EQ(Between(text, "<west>", "</west>"), std::string(west) + ".0000000000") << latitude;
  }
}

TEST_F(CutKmlTest, TextsAreEscapedAndAllZeroCutsKeepTheFrame) {
  ProfileRecipe recipe;
  recipe.traces = 2;
  recipe.samples = 2;
  const auto cut = WriteProfile("DUMMYDAT", recipe);
  KmlCutOptions o;
  // The name goes into the document and is also the real name of the file, so the file system must
  // accept angle brackets.
  const auto file = Export(cut, o, "A&B<1>.KML", "pic \"1\" & <2>.png");
  ASSERT_TRUE(ok_);
  const std::string text = Text(file);
  EXPECT_NE(text.find("<name>A&amp;B&lt;1&gt;.KML</name>"), std::string::npos);
  EXPECT_NE(text.find("<href>pic &quot;1&quot; &amp; &lt;2&gt;.png</href>"), std::string::npos);
  EXPECT_EQ(Oracle({"kml", file.string()}).toObject()["xmllint"].toInt(), 0);

  // The recipe sets no amplitudes, so the samples are zero and no placemark is left. The whole
  // document is compared to show that the empty folder stays and that no overlay takes its place.
  o.KMLCreateBox = 1;
  o.KMLIgnoreZeroValues = true;
  const std::vector<std::string> lines = Lines(Export(cut, o));
  EXPECT_EQ(lines, (std::vector<std::string>{"<?xml version=\"1.0\" standalone=\"yes\"?>",
                                             "<kml creator=\"Vorlen\" xmlns=\"http://earth.google.com/kml/2.0\">",
                                             "<Document>", "<name>CUT_1.KML</name>", "<Folder>", "</Folder>",
                                             "</Document>", "</kml>"}));
}

TEST_F(CutKmlTest, MissingCutWritesNothing) {
  ProfileRecipe recipe;
  // A readable cut lies beside the missing one, so the export must fail on the path it was given
  // and not fall back on this file.
  WriteProfile("DUMMYDAT", recipe);
  const std::string missing = (Root() / "NONE.DAT").string();
  Export(missing, KmlCutOptions{});
  EXPECT_FALSE(ok_);
  EXPECT_TRUE(prompter_->sawText("error during opening inputfile " + missing));
  // The output folder stays empty, without even a KML file that was begun and left.
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{});
}

}  // namespace
