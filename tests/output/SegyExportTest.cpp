// SEG-Y files of a profile: the byte tables of the headers, the sample codes
// in both byte orders, picks, times, and the headers taken over from an
// original file; segyio reads every variant.
#include <gtest/gtest.h>

#include <cmath>

#include "ExportTestSupport.h"
#include "core/NumericByteOrder.h"
#include "output/BinaryExport.h"
#include "output/ExportFormats.h"
#include "output/SegyWriter.h"
#include "state/PickState.h"

namespace {

using namespace vtest;

// The value depends on both trace and sample, so swapped or shifted samples are noticed: trace 1,
// sample 1 gives 100 + 0.37 - 2 = 98.37.
float SampleOf(int trace, int sample) { return float(trace * 100) + float(sample) * 0.37f - 2.0f; }

// Shot x, y, z, receiver x, y, z, CMP x, y and distance of each trace.
void Coordinates(int t, TTraceRecordWithSamples& h) {
  // The values are exact in binary. Times the export factor of 100 two of them land on a half,
  // 0.125 on 12.5 and 3.375 on 337.5, which pins down the rounding to even.
  h.ShotX = 1.25 * t;
  h.ShotY = -2.5;
  h.ShotZ = 0.125;
  h.ReceiverX = 10.25 * t;
  h.ReceiverY = 20.5;
  h.ReceiverZ = 3.375;
  h.CMPX = 5.5 * t;
  h.CMPY = 6.25;
  h.Distance = 0.75 * t;
  h.FieldRecordNumber = 40 + t;
  h.ExtraValue = 900 + t;
  h.EnsembleNumber = t < 3 ? 7 : 8;
  h.TimeDelay = 2.5f * t;
}

class SegyExportTest : public ExportFixture {
 protected:
  // Runs one export and returns the path of the file written. The format name also decides the
  // byte order here: "SEGY" is big endian, anything else little endian. A failed export is
  // recorded but does not stop the test.
  std::filesystem::path Export(const std::filesystem::path& data, const std::string& format) {
    ExportSettings.ExportFormat = format;
    ExportSettings.SegyBigEndian = format == "SEGY";
    Files.OutputDataFileName = (Ascii() / "LINE1.SGY").string();
    EXPECT_TRUE(ExportProfileToBinary(data.string(), kBinaryKindSegy));
    return Ascii() / "LINE1.SGY";
  }
  static int32_t Long(const std::vector<uint8_t>& b, size_t at, bool big) { return LongFromBytes(&b[at], big); }
  // The cast brings back the sign, since the 16-bit fields of SEG-Y are signed.
  static int32_t Word(const std::vector<uint8_t>& b, size_t at, bool big) {
    return int16_t(WordFromBytes(&b[at], big));
  }
};

// One combination of profile data and export options with the sample code it must lead to: 1 is
// IBM float, 3 a 16-bit integer and 5 IEEE float. The IBM option counts only for float data in
// "SEGY"; "SEGY-DOS" writes 5 in spite of it, and integer data stays at 3.
struct Variant {
  const char* format;
  int dataFormat;  // of the profile
  bool ibm;
  const char* endian;
  int code;  // sample format code written
};

TEST_F(SegyExportTest, SegyioReadsEveryVariantInBothByteOrders) {
  const Variant variants[] = {
      {"SEGY", 3, true, "big", 1},         {"SEGY", 3, false, "big", 5}, {"SEGY-DOS", 3, true, "little", 5},
      {"SEGY-DOS", 1, false, "little", 5}, {"SEGY", 2, true, "big", 3},  {"SEGY-DOS", 0, true, "little", 3},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(std::string(v.format) + " data " + std::to_string(v.dataFormat) + (v.ibm ? " ibm" : " ieee"));
    ProfileRecipe recipe;
    recipe.format = v.dataFormat;
    // The even data formats get whole numbers small enough for 16 bits and of both signs, for
    // example 1000 - 8 * 333 = -1664, so that they must come back exactly.
    recipe.sample = v.dataFormat % 2 ? SampleOf : [](int t, int s) { return float(t * 1000 - s * 333); };
    recipe.header = Coordinates;
    recipe.dt = 0.5f;
    recipe.timeUnit = "ms";
    const auto data = WriteProfile("LINE1", recipe);
    // The factor is multiplied into the coordinates and noted in the headers as scalar -100; a
    // negative scalar in SEG-Y is a divisor. A shot at x = 1.25 is stored as 125 and read back as
    // 125 / 100.
    ExportSettings.ExportScalingFactor = 100;
    ExportSettings.Options.SEGY_Ibm_format = v.ibm;
    const auto file = Export(data, v.format);

    // The file is read by an independent library, so an error shared by our writer and our own
    // reader can't hide.
    const QJsonObject s = Oracle({"segy", file.string(), v.endian}).toObject();
    EXPECT_EQ(s["interval"].toInt(), 500);
    EXPECT_EQ(s["samples"].toInt(), 8);
    EXPECT_EQ(s["format"].toInt(), v.code);
    EXPECT_EQ(s["tracecount"].toInt(), 3);
    EXPECT_EQ(s["ensemble_traces"].toInt(), 1);
    EXPECT_EQ(s["fold"].toInt(), 1);
    EXPECT_EQ(s["measurement"].toInt(), 1);
    EXPECT_TRUE(s["text"].toString().startsWith("C 1 ")) << s["text"].toString().toStdString();
    // The text header has 40 lines of 80 characters, so the last one starts at character 39 * 80 =
    // 3120.
    EXPECT_EQ(s["text"].toString().mid(39 * 80, 14), "C40 END EBCDIC");
    const QJsonArray traces = s["traces"].toArray();
    ASSERT_EQ(traces.size(), 3);
    for (int t = 1; t <= 3; ++t) {
      const QJsonObject h = traces[t - 1].toObject();
      EXPECT_EQ(h["seq_line"].toInt(), t);
      EXPECT_EQ(h["seq_file"].toInt(), t);
      EXPECT_EQ(h["field_record"].toInt(), 40 + t);
      // The short trace-header layouts have no field for it.
      EXPECT_EQ(h["trace_number"].toInt(), v.dataFormat >= 2 ? 900 + t : 0);
      EXPECT_EQ(h["energy_source"].toInt(), 40 + t);
      // This field counts the traces within an ensemble and starts again when the ensemble number
      // changes: 7, 7, 8 give 1, 2, 1. The ensemble number itself is found in the crossline field.
      EXPECT_EQ(h["ensemble"].toInt(), t < 3 ? t : 1);  // ensembles 7, 7, 8
      EXPECT_EQ(h["cdp_trace"].toInt(), 0);
      EXPECT_EQ(h["inline"].toInt(), t < 3 ? t : 1);
      EXPECT_EQ(h["crossline"].toInt(), t < 3 ? 7 : 8);
      EXPECT_EQ(h["identification"].toInt(), 1);
      EXPECT_EQ(h["scalar"].toInt(), -100);
      EXPECT_EQ(h["scalar_elevation"].toInt(), -100);
      EXPECT_EQ(h["offset"].toInt(), std::lrint(75.0 * t));
      EXPECT_EQ(h["source_x"].toInt(), 125 * t);
      EXPECT_EQ(h["source_y"].toInt(), -250);
      EXPECT_EQ(h["group_x"].toInt(), 1025 * t);
      EXPECT_EQ(h["group_y"].toInt(), 2050);
      EXPECT_EQ(h["receiver_elevation"].toInt(), 338);  // 337.5 to even
      EXPECT_EQ(h["datum_receiver"].toInt(), 338);
      EXPECT_EQ(h["source_elevation"].toInt(), 12);  // 12.5 to even
      EXPECT_EQ(h["datum_source"].toInt(), 12);
      EXPECT_EQ(h["cdp_x"].toInt(), std::lrint(550.0 * t));
      EXPECT_EQ(h["cdp_y"].toInt(), 625);
      EXPECT_EQ(h["units"].toInt(), 1);
      // Halves go to the even number here too: 2.5, 5 and 7.5 become 2, 5 and 8.
      EXPECT_EQ(h["delay"].toInt(), std::lrint(2.5 * t));
      EXPECT_EQ(h["samples"].toInt(), 8);
      EXPECT_EQ(h["interval"].toInt(), 500);
      const QJsonArray d = h["data"].toArray();
      ASSERT_EQ(d.size(), 8);
      for (int k = 1; k <= 8; ++k) {
        const double want = v.dataFormat % 2 ? SampleOf(t, k) : double(t * 1000 - k * 333);
        // IBM floats have a base-16 exponent, so up to three leading bits of the 24-bit mantissa
        // may be zero. That leaves a relative error of just under 2^-20; the other codes must
        // match exactly.
        if (v.code == 1) EXPECT_NEAR(d[k - 1].toDouble(), want, std::fabs(want) * std::ldexp(1.0, -20)) << k;
        else EXPECT_EQ(d[k - 1].toDouble(), want) << k;
      }
    }
  }
}

TEST_F(SegyExportTest, BinaryHeaderBytesAndEnsembleFold) {
  ProfileRecipe recipe;
  recipe.dataType = 5;  // one ensemble holds every trace
  const auto data = WriteProfile("LINE1", recipe);
  const auto b = Bytes(Export(data, "SEGY-DOS"));
  // 3200 bytes of text and 400 of binary header come first, then for each trace 240 header bytes
  // and 8 samples of 4 bytes: 3600 + 3 * 272 = 4416.
  ASSERT_EQ(b.size(), 3600u + 3 * (240 + 8 * 4));
  for (size_t at : {3200u, 3204u, 3208u}) EXPECT_EQ(Long(b, at, false), 0);
  // Traces per ensemble. With this data type the whole profile is one ensemble, so it is 3 and not
  // 1.
  EXPECT_EQ(Word(b, 3212, false), 3);
  EXPECT_EQ(Word(b, 3216, false), 0);  // 0.5 ns in microseconds
  EXPECT_EQ(Word(b, 3220, false), 8);
  EXPECT_EQ(Word(b, 3224, false), 5);
  EXPECT_EQ(Word(b, 3226, false), 1);
  EXPECT_EQ(Word(b, 3254, false), 1);
  // From here to the end of the binary header only the measurement system at 3254 may be set;
  // stray bytes would be taken for fields by other readers.
  for (size_t at = 3228; at < 3600; ++at) {
    if (at != 3254 && at != 3255) {
      ASSERT_EQ(b[at], 0) << at;
    }
  }
  EXPECT_TRUE(prompter_->sawText("SEGY timeinrement = 0 because of necessary transformation into \xC2\xB5s"));
}

// The header fields hold whole microseconds, or picoseconds if the option is on. 2000 ns become 2,
// whereas 0.4 ns would be 0.0004 and are written as 0 with a warning; as picoseconds they are 400.
// A profile already in ps switches the option on by itself, which is a lasting change of the
// settings.
TEST_F(SegyExportTest, SampleIntervalFollowsTheTimeUnit) {
  struct Case {
    const char* unit;
    float dt;
    bool ps;
    int binary, trace;
    const char* warning;
    bool psAfter;
  };
  const Case cases[] = {
      {"ns", 0.4f, false, 0, 0, "SEGY timeinrement = 0 because of necessary transformation into \xC2\xB5s", false},
      {"ns", 0.4f, true, 400, 400, nullptr, true},
      {"NSEC", 2000, false, 2, 2, nullptr, false},
      {"ms", 0.5f, false, 500, 500, nullptr, false},
      {"\xC2\xB5s", 0.4f, false, 0, 0, "SEGY timeinrement = 0 because of necessary transformation into integer format",
       false},
      {"\xC2\xB5s", 250, false, 250, 250, nullptr, false},
      {"ps", 400, false, 400, 400, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.dt));
    // The cases without a warning demand an empty prompter, so messages of the case before must
    // go.
    prompter_->clear();
    Profile.TimeDimension = c.unit;
    Profile.TimeIncrement = c.dt;
    ExportSettings.Options.TimeIncrementInPs = c.ps;
    EXPECT_EQ(SegyBinaryHeaderInterval(), c.binary);
    EXPECT_EQ(SegyTraceHeaderInterval(), c.trace);
    EXPECT_EQ(ExportSettings.Options.TimeIncrementInPs, c.psAfter);
    if (c.warning) {
      EXPECT_TRUE(prompter_->sawText(c.warning));
    } else {
      EXPECT_TRUE(prompter_->shown.empty());
    }
  }
  // The scalar undoes the factor: factor 100 gives -100 (divide), factor 0.01 gives 100
  // (multiply), and 1 stays 1.
  for (auto [f, s] : {std::pair{100.0f, -100}, {0.01f, 100}, {1.0f, 1}, {10000.0f, -10000}, {0.0001f, 10000}})
    EXPECT_EQ(SegyCoordinateScalar(f), s) << f;
}

TEST_F(SegyExportTest, LaterOfTwoPicksAndTimesOfDayInTheTraceHeader) {
  ProfileRecipe recipe;
  recipe.traces = 5;
  recipe.header = [](int t, TTraceRecordWithSamples& h) {
    // The trace time counts hundredths of a second: day 2, 03:04:05 and 6 hundredths are
    // 18,384,506. The day, hour, minute and second fields checked below come from it.
    h.TraceTime = t == 2 ? ((2 * 24 + 3) * 3600 + 4 * 60 + 5) * 100 + 6 : 0;
    // Only the fraction shows up below, as 250000 microseconds.
    h.TimeCollect = t == 2 ? 3725.25 : 0;
  };
  const auto data = WriteProfile("LINE1", recipe);
  TPickRecord p;
  // The picks are out of trace order, two lie on trace 5, and trace 9 does not exist in a profile
  // of 5 traces. For trace 5 the later time must win, 13.25 over 12.5, and it is stored times
  // 1000.
  for (auto [trace, time] : {std::pair{5, 12.5}, {3, 7.0}, {5, 13.25}, {9, 1.0}}) {
    p.TraceNumber = trace;
    p.Time = time;
    Picks.PickList.Picks.push_back(p);
  }
  // The count is kept apart from the vector and has to be set along with it.
  Picks.PickCount = 4;
  const auto b = Bytes(Export(data, "SEGY"));
  // Byte offset of a trace header, with traces counted from 1: trace 5 starts at 3600 + 4 * 272 =
  // 4688.
  const auto trace = [](int t) { return size_t(3600 + (t - 1) * (240 + 8 * 4)); };
  EXPECT_EQ(Long(b, trace(5) + 236, true), 13250);
  EXPECT_EQ(Long(b, trace(3) + 236, true), 7000);
  EXPECT_EQ(Long(b, trace(1) + 236, true), 0);
  EXPECT_EQ(Word(b, trace(2) + 158, true), 2);
  EXPECT_EQ(Word(b, trace(2) + 160, true), 3);
  EXPECT_EQ(Word(b, trace(2) + 162, true), 4);
  EXPECT_EQ(Word(b, trace(2) + 164, true), 5);
  EXPECT_EQ(b[trace(2) + 212], 0);
  // This field starts at an odd offset, so the bytes on both sides are checked as well, to catch a
  // value written one byte off.
  EXPECT_EQ(Long(b, trace(2) + 213, true), 250000);
  EXPECT_EQ(b[trace(2) + 217], 0);
}

class OriginalSegyTest : public SegyExportTest {
 protected:
  // Lets the script write a SEG-Y file to take headers from. The name is fixed, so a second call
  // replaces the first file.
  std::filesystem::path MakeOriginal(const char* endian, int format, int traces) {
    const auto name = Ascii() / "ORIGINAL.SGY";
    Oracle({"make-segy", name.string(), endian, std::to_string(format), std::to_string(traces), "5"});
    return name;
  }
  // The result goes to ok_ because some tests expect a refusal. Big endian is set before every
  // run, so a little-endian original has to change the setting visibly.
  std::filesystem::path Run(const std::filesystem::path& data) {
    ExportSettings.Options.Segy_LoadOriginalHeader = true;
    ExportSettings.ExportFormat = "SEGY";
    ExportSettings.SegyBigEndian = true;
    Files.OutputDataFileName = (Ascii() / "LINE1.SGY").string();
    ok_ = ExportProfileToBinary(data.string(), kBinaryKindSegy);
    return Ascii() / "LINE1.SGY";
  }
  bool ok_ = false;
};

TEST_F(OriginalSegyTest, HeadersAreTakenOverInTheOriginalsByteOrder) {
  for (auto [endian, format] : {std::pair{"little", 5}, {"big", 1}, {"big", 3}}) {
    SCOPED_TRACE(std::string(endian) + " " + std::to_string(format));
    ProfileRecipe recipe;
    recipe.sample = SampleOf;
    const auto data = WriteProfile("LINE1", recipe);
    // One trace more than the profile has: a longer original is accepted, only a shorter one is
    // refused.
    const auto original = MakeOriginal(endian, format, 4);
    chooser_->answers.push_back({original.string()});
    const auto out = Run(data);
    ASSERT_TRUE(ok_);
    EXPECT_EQ(chooser_->asked.back().request.Filter, "original SEGY-data|*.*");
    EXPECT_EQ(ExportSettings.SegyBigEndian, std::string(endian) == "big");
    const auto o = Bytes(original), b = Bytes(out);
    ASSERT_EQ(b.size(), 3600u + 3 * (240 + 8 * 4));
    EXPECT_TRUE(std::equal(o.begin(), o.begin() + 3200, b.begin()));
    const QJsonObject s = Oracle({"segy", out.string(), endian}).toObject();
    EXPECT_EQ(s["samples"].toInt(), 8);
    EXPECT_EQ(s["interval"].toInt(), 4000);  // the original's
    // Sample code and sample count come from the export and not from the original: an original
    // with code 3 still gives 1, and the samples stay at 8, while the interval is taken over.
    EXPECT_EQ(s["format"].toInt(), std::string(endian) == "big" ? 1 : 5);
    const QJsonArray traces = s["traces"].toArray();
    ASSERT_EQ(traces.size(), 3);
    for (int t = 1; t <= 3; ++t) {
      const QJsonObject h = traces[t - 1].toObject();
      EXPECT_EQ(h["field_record"].toInt(), 100 + t);
      EXPECT_EQ(h["ensemble"].toInt(), 500 + t);
      EXPECT_EQ(h["source_x"].toInt(), 1000 * t);
      EXPECT_EQ(h["samples"].toInt(), 8);
      // Index 2 is the third sample, as SampleOf counts from 1. The tolerance leaves room for IBM
      // rounding, under 0.0003 for values near 300.
      EXPECT_NEAR(h["data"].toArray()[2].toDouble(), SampleOf(t, 3), 1e-3);
    }
    // Without this the next round could pass on the file left by this one.
    std::filesystem::remove(out);
  }
}

TEST_F(OriginalSegyTest, RefusalsLeaveNoFile) {
  ProfileRecipe recipe;
  // No answer has been queued for the file chooser, which counts as a cancelled choice and brings
  // no message.
  const auto data = WriteProfile("LINE1", recipe);
  // A cancelled choice ends before anything is created.
  Run(data);
  EXPECT_FALSE(ok_);
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{});

  // Fewer traces than the profile.
  const auto original = MakeOriginal("big", 1, 2);
  chooser_->answers.push_back({original.string()});
  Run(data);
  EXPECT_FALSE(ok_);
  EXPECT_TRUE(prompter_->sawText("original SEGY-file holds fewer traces than the profile: " + original.string()));
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{"ORIGINAL.SGY"});

  // Values that make sense in neither byte order.
  {
    std::ofstream junk(Ascii() / "JUNK.SGY", std::ios::binary);
    // The file is long enough for the headers, so its size is not what fails. Bytes that are all
    // equal read the same in both byte orders, here -1 for a 16-bit field. The block closes the
    // stream so that the data is on disk before the export reads it.
    junk << std::string(3600 + 1000, '\xFF');
  }
  chooser_->answers.push_back({(Ascii() / "JUNK.SGY").string()});
  Run(data);
  EXPECT_FALSE(ok_);
  EXPECT_TRUE(prompter_->sawText("error during checking fileheader values - please check format"));
  EXPECT_EQ(Names(Ascii()), (std::vector<std::string>{"JUNK.SGY", "ORIGINAL.SGY"}));
}

TEST_F(SegyExportTest, FailuresAreReportedAndLeaveNothingBehind) {
  ProfileRecipe recipe;
  const auto data = WriteProfile("LINE1", recipe);
  // A header promising more traces than the file holds.
  Profile.NumberOfTraces = 4;
  Files.OutputDataFileName = (Ascii() / "LINE1.SGY").string();
  EXPECT_FALSE(ExportProfileToBinary(data.string(), kBinaryKindSegy));
  EXPECT_TRUE(prompter_->sawText(ShortTraceFileMessage(data.string())));
  // The shortage shows only while traces are read, so this also proves that a begun output is
  // cleaned up.
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{});
  Profile.NumberOfTraces = 3;

  // The output cannot take the place of a folder of its name.
  std::filesystem::create_directories(Ascii() / "LINE1.SGY" / "inside");
  prompter_->clear();
  EXPECT_FALSE(ExportProfileToBinary(data.string(), kBinaryKindSegy));
  EXPECT_TRUE(prompter_->sawText("error during writing outputfile " + Files.OutputDataFileName));
  // Only the folder itself is left, with no temporary output beside it.
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{"LINE1.SGY"});

  // A missing input.
  prompter_->clear();
  // The folder is still in the way of the output, yet the message is about the input: a missing
  // input is noticed first.
  EXPECT_FALSE(ExportProfileToBinary((Root() / "ROHDATA" / "NONE.DAT").string(), kBinaryKindSegy));
  EXPECT_TRUE(prompter_->sawText("error during opening inputfile " + (Root() / "ROHDATA" / "NONE.DAT").string()));
}

}  // namespace
