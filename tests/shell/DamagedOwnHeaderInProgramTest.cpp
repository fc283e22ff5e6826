// A profile of the program's own whose header cannot describe its traces,
// opened in the 2D window as a user opens it or stepped onto with "next" and
// "prev.": refused with one message that names the value or the cut and the
// file, instead of a blank picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/Startup.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/StartupState.h"
#include "support/ImportFixtures.h"
#include "support/ModalAnswers.h"

namespace fs = std::filesystem;

namespace {

class DamagedOwnHeaderInProgramTest : public ProgramProjectTest {
 protected:
  // The program started anew with Data named on its command line, as far
  // as its first activation; false when that did not come.
  bool StartWith(const fs::path& Data) {
    program_.reset();
    prompter_->clear();
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), Data.string()});
    program_->MainWindow().show();
    return RunEventsUntil([] { return !Startup.FirstActivationPending; });
  }
};

TEST_F(DamagedOwnHeaderInProgramTest, AHeaderThatCannotDescribeItsTracesIsRefused) {
  const fs::path data = WriteRawLine(project_, "LINE", HalfMetreLine(5, 32, [](int t, int s) { return float(t + s); }));
  const fs::path header = fs::path(data).replace_extension(".PAR");
  const std::vector<uint8_t> intact = vtest::ReadBytes(header);
  ASSERT_EQ(intact.size(), 3568u);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::string named = " in parameterfile " + header.string();
  struct Case {
    const char* what;
    size_t offset;  // a double set to value; or 0: the file cut to `size`
    double value;
    size_t size;
    std::string message;
  };
  std::vector<Case> cases = {
      {"time increment NaN", 500, nan, 0, "timeincrement NAN" + named},
      {"start time NaN", 516, nan, 0, "starttime NAN" + named},
      {"time range infinite", 508, inf, 0, "timerange INF" + named},
      {"trace increment infinite", 492, -inf, 0, "traceincrement -INF" + named},
  };
  for (size_t size : {size_t(0), size_t(420), size_t(2195), size_t(2199), size_t(3567)})
    cases.push_back({"cut", 0, 0, size, "parameterfile " + header.string() + " is incomplete"});

  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program_->DataAnalysisWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.size));
    std::vector<uint8_t> bytes = intact;
    if (c.offset)
      le::putF64(bytes.data(), c.offset, c.value);
    else
      bytes.resize(c.size);
    vtest::WriteBytes(header, bytes);
    prompter_->clear();
    Files.DataFileNames[1].clear();
    chooser_->answers.push_back({data.string()});
    window.rohdata1->trigger();
    ASSERT_EQ(prompter_->shown.size(), 1u) << ::testing::PrintToString(prompter_->shown.size());
    EXPECT_EQ(prompter_->shown[0].text, c.message);
  }
  // The intact header opens without a word.
  vtest::WriteBytes(header, intact);
  prompter_->clear();
  chooser_->answers.push_back({data.string()});
  window.rohdata1->trigger();
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), data);
}

// A header that its trace file contradicts, or that places its traces
// nowhere, opened as a user opens a profile: chosen in the open dialog
// (alone, or with another line in "1-4"), stepped onto with "next", named
// on the command line. One box names the file and the value, and the line
// shown before stays; what an opening reads unharmed opens as before: an end
// the count recomputes without a word, a full trace count no writer leaves
// (the 16-bit one beside it stands in) with one warning naming it.
TEST_F(DamagedOwnHeaderInProgramTest, AHeaderItsTracesContradictIsRefusedWhereverItIsOpened) {
  LineSpec recipe = HalfMetreLine(5, 128, [](int t, int s) { return float(1 + t * 3 + s % 7); });
  recipe.adjust = [] {
    AxesAlongX();
    EndsOnX();
  };
  const fs::path shown = WriteRawLine(project_, "A", recipe);
  const fs::path data = WriteRawLine(project_, "B", recipe);
  const fs::path header = fs::path(data).replace_extension(".PAR");
  const std::vector<uint8_t> intact = vtest::ReadBytes(header);
  const std::string inHeader = " in parameterfile " + header.string();
  // Float records of 128 samples: 158 + 4 x 128 = 670 bytes, the header
  // read with other counts or the 16-bit layout.
  const std::string records = " do not fit trace file " + data.string();
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    std::string told;    // empty: opens as before
    std::string warned;  // what an opening as before tells
  };
  const std::vector<Damage> damages = {
      {"127 samples", [](auto& b) { le::putI32(b.data(), 420, 127); },
       "records of 666 bytes (number of samples 127, data format code 3)" + records},
      {"1 sample", [](auto& b) { le::putI32(b.data(), 420, 1); },
       "records of 162 bytes (number of samples 1, data format code 3)" + records},
      {"16-bit layout", [](auto& b) { le::putI32(b.data(), 452, 2); },
       "records of 412 bytes (number of samples 128, data format code 2)" + records},
      {"no samples", [](auto& b) { le::putI32(b.data(), 420, 0); }, "number of samples 0" + inHeader},
      {"start no number", [](auto& b) { le::putF64(b.data(), 548, std::numeric_limits<double>::quiet_NaN()); },
       "startx NAN" + inHeader},
      {"start beyond every trace", [](auto& b) { le::putF64(b.data(), 548, 1e308); }, "startx 1E308" + inHeader},
      {"no traces in either count",
       [](auto& b) {
         le::putI32(b.data(), 424, 0);
         le::putI32(b.data(), 484, 0);
       },
       "number of traces 0" + inHeader},
      // The old layout's writers leave the full count 0.
      {"full count 0", [](auto& b) { le::putI32(b.data(), 484, 0); }, ""},
      {"full count -1", [](auto& b) { le::putI32(b.data(), 484, -1); }, "",
       "number of traces -1" + inHeader + " - 5 traces are read"},
      {"full count 2147483647", [](auto& b) { le::putI32(b.data(), 484, 2147483647); }, "",
       "number of traces 2147483647" + inHeader + " - 5 traces are read"},
      {"end beyond the traces", [](auto& b) { le::putF64(b.data(), 572, 99); }, ""},
  };
  TDataAnalysis* window = &OpenRawLine(shown);
  ASSERT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  const auto told = [&] {
    std::vector<std::string> texts;
    for (const ScriptedPrompter::Shown& m : prompter_->shown) texts.push_back(m.text);
    return texts;
  };
  const auto said = [](const Damage& d) {
    const std::string text = d.told.empty() ? d.warned : d.told;
    return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
  };
  const auto check = [&](const Damage& d, const fs::path& before) {
    EXPECT_EQ(told(), said(d));
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), d.told.empty() ? data : before);
    if (d.told.empty()) EXPECT_EQ(Profile.NumberOfTraces, 5);
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = intact;
    d.apply(bytes);
    vtest::WriteBytes(header, bytes);

    SCOPED_TRACE("open dialog");
    OpenRawLine(shown);
    prompter_->clear();
    chooser_->answers.push_back({data.string()});
    window->rohdata1->trigger();
    check(d, shown);

    SCOPED_TRACE("next");
    OpenRawLine(shown);
    prompter_->clear();
    window->SpeedButton18->click();
    check(d, shown);

    SCOPED_TRACE("opened with another line, 1-4");
    prompter_->clear();
    chooser_->answers.push_back({shown.string(), data.string()});
    window->rohdata14->trigger();
    EXPECT_EQ(told(), said(d));
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), shown);
    EXPECT_EQ(FromStoredName(Files.DataFileNames[2]), d.told.empty() ? data : fs::path());
    // Drawn again, the refused line is not read.
    prompter_->clear();
    window->SpeedButton6->click();
    EXPECT_EQ(told(), std::vector<std::string>{});

    SCOPED_TRACE("command line");
    ASSERT_TRUE(StartWith(data));
    check(d, fs::path());
    program_->MainWindow().hide();
    window = &program_->DataAnalysisWindow();
  }
}

// A message box as the program's own: a modal window of its own, up for a
// moment. The window system hands the 2D window its activation once: the
// focus that the click on "next" asked for arrives late when the box of the
// step before had taken it away. It arrives while the box is up, or just as
// the box has gone, before the command that asked has heard the answer.
enum class Handover { WhileUp, AsItCloses };

class BoxWindowPrompter : public ScriptedPrompter {
 public:
  BoxWindowPrompter(QWidget& Behind, Handover When) : behind_(Behind), when_(When) {}
  void message(PromptKind kind, const std::string& text, PromptButton button) override {
    ScriptedPrompter::message(kind, text, button);
    // A box over a box would hand the activation on for ever.
    const bool first = ++depth_ == 1;
    QDialog box(QApplication::activeWindow());
    // Answered once it has the focus; the handover comes while it is up (the
    // answer waits for it) or as it closes.
    AnswerNextModalWindow([this, &box, first](QWidget* modal) {
      if (modal != &box) return false;
      if (first && when_ == Handover::WhileUp) {
        WhenWindowActive(behind_, [&box] { box.accept(); });
        behind_.activateWindow();
        return true;
      }
      box.accept();
      if (first && when_ == Handover::AsItCloses) {
        QApplication::setActiveWindow(&behind_);
        QCoreApplication::processEvents();
      }
      return true;
    });
    box.exec();
    --depth_;
  }

 private:
  QWidget& behind_;
  Handover when_;
  int depth_ = 0;
};

// "next" and "prev." over a folder with two damaged profiles between two
// intact ones, each damaged one reached right after the other was refused
// too: one box per refused step, naming value and file, and the line shown
// before stays; the activation handed over while a box was up, or as it
// went, is taken up, silently, once its command is done.
TEST_F(DamagedOwnHeaderInProgramTest, SteppingOverDamagedProfilesShowsOneBoxPerRefusedStep) {
  const auto sample = [](int t, int s) { return float(t + s); };
  const fs::path a = WriteRawLine(project_, "A", HalfMetreLine(5, 32, sample));
  const fs::path b = WriteRawLine(project_, "B", HalfMetreLine(5, 32, sample));
  const fs::path c = WriteRawLine(project_, "C", HalfMetreLine(5, 32, sample));
  const fs::path d = WriteRawLine(project_, "D", HalfMetreLine(5, 32, sample));
  const double inf = std::numeric_limits<double>::infinity();
  const auto damage = [&](const fs::path& Line, size_t Offset) {
    const fs::path header = fs::path(Line).replace_extension(".PAR");
    std::vector<uint8_t> bytes = vtest::ReadBytes(header);
    le::putF64(bytes.data(), Offset, inf);
    vtest::WriteBytes(header, bytes);
    return header;
  };
  const std::string timeInf = "timeincrement INF in parameterfile " + damage(b, 500).string();
  const std::string traceInf = "traceincrement INF in parameterfile " + damage(c, 492).string();

  TDataAnalysis& window = OpenRawLine(a);
  ASSERT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  struct Step {
    bool next;
    std::vector<std::string> told;
    fs::path shown;
  };
  const std::vector<Step> round = {{true, {timeInf}, a},  {true, {traceInf}, a},  {true, {}, d},
                                   {false, {traceInf}, d}, {false, {timeInf}, d}, {false, {}, a}};
  for (Handover when : {Handover::WhileUp, Handover::AsItCloses}) {
    SCOPED_TRACE(when == Handover::WhileUp ? "activated while the box is up" : "activated as the box closes");
    BoxWindowPrompter boxes(window, when);
    struct Installed {
      Prompter* before;
      ~Installed() { SetPrompter(before); }
    } installed{SetPrompter(&boxes)};
    Analysis.LastActiveWindowCode = 0;
    int k = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (const Step& step : round) {
        SCOPED_TRACE("step " + std::to_string(++k) + (step.next ? " next" : " prev."));
        boxes.clear();
        (step.next ? window.SpeedButton18 : window.SpeedButton19)->click();
        std::vector<std::string> told;
        for (const ScriptedPrompter::Shown& m : boxes.shown) told.push_back(m.text);
        EXPECT_EQ(told, step.told);
        EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), step.shown);
      }
    boxes.clear();
    // The activation the window was handed under a box is taken up once the boxes are done.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return !window.findChild<QTimer*>("activationWaiting", Qt::FindDirectChildrenOnly); }));
    // Where the window system gave the activation to the box instead, there is none to take up.
    if (window.isActiveWindow())
      EXPECT_EQ(Analysis.LastActiveWindowCode, 10) << "the 2D window took up its activation";
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
  }
}

// Increments of 0 or below name their header as the INF ones do: one box
// per refused step, and the line shown before stays.
TEST_F(DamagedOwnHeaderInProgramTest, SteppingOntoIncrementsNotAboveZeroNamesTheHeader) {
  const auto sample = [](int t, int s) { return float(t + s); };
  const fs::path a = WriteRawLine(project_, "A", HalfMetreLine(5, 32, sample));
  const fs::path b = WriteRawLine(project_, "B", HalfMetreLine(5, 32, sample));
  const fs::path c = WriteRawLine(project_, "C", HalfMetreLine(5, 32, sample));
  const fs::path d = WriteRawLine(project_, "D", HalfMetreLine(5, 32, sample));
  const auto set = [&](const fs::path& Line, size_t Offset, double Value) {
    const fs::path header = fs::path(Line).replace_extension(".PAR");
    std::vector<uint8_t> bytes = vtest::ReadBytes(header);
    le::putF64(bytes.data(), Offset, Value);
    vtest::WriteBytes(header, bytes);
    return header.string();
  };
  const std::string trace = "traceincrement <= 0 in parameterfile " + set(b, 492, 0);
  const std::string time = "timeincrement <= 0 in parameterfile " + set(c, 500, -0.5);
  TDataAnalysis& window = OpenRawLine(a);
  const struct {
    bool next;
    std::vector<std::string> told;
    fs::path shown;
  } steps[] = {{true, {trace}, a}, {true, {time}, a}, {true, {}, d}, {false, {time}, d}, {false, {trace}, d}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.told.empty() ? "onto an intact line" : step.told.front());
    prompter_->clear();
    (step.next ? window.SpeedButton18 : window.SpeedButton19)->click();
    std::vector<std::string> told;
    for (const ScriptedPrompter::Shown& m : prompter_->shown) told.push_back(m.text);
    EXPECT_EQ(told, step.told);
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), step.shown);
  }
}


// A header whose records are of another size than its trace file's, where
// the file's length does not tell (a multiple of both sizes, or shorter than
// the header's count), opened from the open dialog, by "next" and "prev.",
// and from the command line: refused with one box naming the value and the
// trace file, and the line shown before stays. What a profile of the right
// records holds beyond its header's count, or as samples that are no number,
// is told once as it opens; records of the header's size that state another
// sample count than the header's are refused, naming both counts.
TEST_F(DamagedOwnHeaderInProgramTest, RecordsOfAnotherSizeAreRefusedAndWhatTheHeaderMissesIsTold) {
  const auto sample = [](int t, int s) { return float(10 * t + s); };
  struct Case {
    const char* what;
    LineSpec line;
    std::function<void(std::vector<uint8_t>& header, std::vector<uint8_t>& traces)> damage;
    std::string refused;   // the one box of a refusal, with the trace file's name behind it
    std::string told;      // a warning as it opens, "@" for the header's name, "*" for the trace file's
    int traces, samples;   // as opened
  };
  const int floatRecord = 158 + 4 * 8;
  const auto putFloat = [](std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(b.data() + at, &v, 4); };
  const std::vector<Case> cases = {
      // 9 records of 306 bytes are 17 of 162.
      {"3 samples over records of 75",
       {.traces = 9, .samples = 75, .sample = sample, .formatCode = 2},
       [](auto& h, auto&) { le::putI32(h.data(), 420, 3); },
       "records of 162 bytes (number of samples 3, data format code 2) do not fit trace file ", "", 0, 0},
      // 5 records of 172 bytes hold 4 whole ones of 190.
      {"16-bit records read as float",
       {.traces = 5, .samples = 8, .sample = sample, .formatCode = 2},
       [](auto& h, auto&) { le::putI32(h.data(), 452, 3); },
       "records of 190 bytes (number of samples 8, data format code 3) do not fit trace file ", "", 0, 0},
      {"7 of 10 records counted",
       {.traces = 10, .samples = 8, .sample = sample},
       [](auto& h, auto&) { le::putI32(h.data(), 484, 7); }, "",
       "number of traces 7 in parameterfile @ - trace file * holds 10 traces, 7 are read", 7, 8},
      {"samples no number",
       {.traces = 4, .samples = 8, .sample = sample},
       [&](auto&, auto& t) {
         putFloat(t, 158 + 4 * 2, std::numeric_limits<float>::infinity());
         putFloat(t, floatRecord + 158, -std::numeric_limits<float>::infinity());
         putFloat(t, 3 * floatRecord + 158 + 4 * 7, std::numeric_limits<float>::quiet_NaN());
       },
       "", "3 samples of * are no finite numbers - they are read as 0", 4, 8},
      // Each record says its own sample count: one of the header's size that
      // says another is of another size. Trace numbers are the writer's own.
      {"traces numbered backwards",
       {.traces = 5, .samples = 8, .sample = sample,
        .header = [](int t, TTraceRecordWithSamples& h) { h.TraceNumber = 100 - 7 * t; }},
       {}, "", "", 5, 8},
      {"a record stating another sample count",
       {.traces = 5, .samples = 8, .sample = sample},
       [&](auto&, auto& t) { le::putI32(t.data(), 2 * floatRecord + 4, 40); },
       "number of samples 8 in parameterfile @ - trace 3 of trace file * holds 40 samples", "", 0, 0},
      // Records built before they said their count state 0: that says nothing.
      {"records stating no sample count, all numbered 0",
       {.traces = 3, .samples = 8, .sample = sample,
        .header = [](int, TTraceRecordWithSamples& h) { h.TraceNumber = 0; }, .formatCode = 2},
       [](auto&, auto& t) {
         for (size_t r = 0; r < 3; ++r) le::putI32(t.data(), r * (156 + 2 * 8) + 4, 0);
       },
       {}, "", 3, 8},
      {"old-layout records stating no sample count",
       {.traces = 3, .samples = 8, .sample = sample, .formatCode = 0},
       [](auto&, auto& t) {
         for (size_t r = 0; r < 3; ++r) le::putU16(t.data(), r * (62 + 2 * 8) + 2, 0);
       },
       {}, "", 3, 8},
      // Records of 75 under a header of 228 or 381: every second or third
      // record of the header's size still starts on a true one.
      {"228 samples over 16-bit records of 75",
       {.traces = 9, .samples = 75, .sample = sample, .formatCode = 2},
       [](auto& h, auto&) { le::putI32(h.data(), 420, 228); },
       "number of samples 228 in parameterfile @ - trace 1 of trace file * holds 75 samples", "", 0, 0},
      {"381 samples over 16-bit records of 75",
       {.traces = 9, .samples = 75, .sample = sample, .formatCode = 2},
       [](auto& h, auto&) { le::putI32(h.data(), 420, 381); },
       "number of samples 381 in parameterfile @ - trace 1 of trace file * holds 75 samples", "", 0, 0},
      // A format code relabelled with a sample count that keeps the record
      // size; the old layout finds no count where the new one keeps it.
      {"float records of 75 relabelled 16-bit with 151",
       {.traces = 9, .samples = 75, .sample = sample, .formatCode = 3},
       [](auto& h, auto&) { le::putI32(h.data(), 420, 151), le::putI32(h.data(), 452, 2); },
       "number of samples 151 in parameterfile @ - trace 1 of trace file * holds 75 samples", "", 0, 0},
      {"16-bit records of 75 relabelled old layout with 122",
       {.traces = 9, .samples = 75, .sample = sample, .formatCode = 2},
       [](auto& h, auto&) { le::putI32(h.data(), 420, 122), le::putI32(h.data(), 452, 0); },
       "number of samples 122 in parameterfile @ - trace 1 of trace file * holds 75 samples", "", 0, 0},
      {"float records of 75 relabelled old layout with 198",
       {.traces = 9, .samples = 75, .sample = sample, .formatCode = 3},
       [](auto& h, auto&) { le::putI32(h.data(), 420, 198), le::putI32(h.data(), 452, 0); },
       "number of samples 198 in parameterfile @ - trace 1 of trace file * holds 75 samples", "", 0, 0},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineSpec plain = c.line;
    plain.header = {};
    plain.sample = sample;
    const fs::path a = WriteRawLine(project_, "A", plain);
    const fs::path b = WriteRawLine(project_, "B", c.line);
    const fs::path d = WriteRawLine(project_, "C", plain);
    const fs::path header = fs::path(b).replace_extension(".PAR");
    std::vector<uint8_t> headerBytes = vtest::ReadBytes(header), traceBytes = vtest::ReadBytes(b);
    if (c.damage) c.damage(headerBytes, traceBytes);
    vtest::WriteBytes(header, headerBytes);
    vtest::WriteBytes(b, traceBytes);
    std::string told = c.refused.empty()                            ? c.told
                       : c.refused.find('*') == std::string::npos ? c.refused + b.string()
                                                                  : c.refused;
    for (size_t at; (at = told.find('@')) != std::string::npos;) told.replace(at, 1, header.string());
    for (size_t at; (at = told.find('*')) != std::string::npos;) told.replace(at, 1, b.string());
    const std::vector<std::string> expected = told.empty() ? std::vector<std::string>{} : std::vector{told};
    const auto check = [&](const fs::path& before) {
      std::vector<std::string> shown;
      for (const ScriptedPrompter::Shown& m : prompter_->shown) shown.push_back(m.text);
      EXPECT_EQ(shown, expected);
      if (!c.refused.empty()) {
        EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), before);
        return;
      }
      EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), b);
      EXPECT_EQ(Profile.NumberOfTraces, c.traces);
      EXPECT_EQ(Profile.NumberOfSamples, c.samples);
    };

    TDataAnalysis* window = &OpenRawLine(a);
    {
      SCOPED_TRACE("open dialog");
      prompter_->clear();
      chooser_->answers.push_back({b.string()});
      window->rohdata1->trigger();
      check(a);
    }
    {
      SCOPED_TRACE("next");
      OpenRawLine(a);
      prompter_->clear();
      window->SpeedButton18->click();
      check(a);
    }
    {
      SCOPED_TRACE("prev.");
      OpenRawLine(d);
      prompter_->clear();
      window->SpeedButton19->click();
      check(d);
    }
    {
      SCOPED_TRACE("command line");
      ASSERT_TRUE(StartWith(b));
      check(fs::path());
      program_->MainWindow().hide();
    }
  }
}

}  // namespace

namespace {

// A line whose length passes the range of single precision (the picture,
// its axes and read-outs take distances so) is refused as an opening
// refuses an infinite increment, before anything is drawn.
TEST_F(DamagedOwnHeaderInProgramTest, ATraceIncrementTooLargeToDrawIsRefused) {
  struct Case {
    int traces;
    double increment;
    const char* named;
  };
  const Case cases[] = {{400, 1e36, "1E36"}, {400, 9e35, "9E35"}, {5, 1e38, "1E38"}};
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program_->DataAnalysisWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const fs::path data =
        WriteRawLine(project_, "HUGE", HalfMetreLine(c.traces, 16, [](int t, int s) { return float(t + s); }));
    const fs::path header = fs::path(data).replace_extension(".PAR");
    std::vector<uint8_t> bytes = vtest::ReadBytes(header);
    le::putF64(bytes.data(), 492, c.increment);
    vtest::WriteBytes(header, bytes);
    prompter_->clear();
    Files.DataFileNames[1].clear();
    chooser_->answers.push_back({data.string()});
    window.rohdata1->trigger();
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, std::string("traceincrement ") + c.named + " in parameterfile " + header.string());
    EXPECT_TRUE(Files.DataFileNames[1].empty()) << "nothing to draw";
  }
}

// The distance-dimension question at closing asks of the profile shown: a
// line in feet that opens is asked about; one refused (records of another
// size than its header's) is not the current profile, and nothing is asked
// of it.
TEST_F(DamagedOwnHeaderInProgramTest, ARefusedProfileInFeetAsksNothingAtClosing) {
  ASSERT_TRUE(Startup.ModuleModellingAvailable);
  ASSERT_EQ(GlobalSettings.ModDefDistDimChoice, "METER");
  const std::vector<std::string> question = {
      "actual distance dimension = FOOT - do you wish to set the global settings/default distance dimension to "
      "FOOT for the traveltime and modelling menu?"};
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "shown");
    LineSpec line = HalfMetreLine(5, 32, [](int t, int s) { return float(t + s); });
    line.traceIncrement = 0.05f;
    line.distanceDimension = "FOOT";
    const fs::path data = WriteRawLine(project_, "FEET", line);
    if (refused) {
      std::vector<uint8_t> bytes = vtest::ReadBytes(data);
      bytes.insert(bytes.end(), 3, 0);
      vtest::WriteBytes(data, bytes);
    }
    program_.reset();
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({data.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    ASSERT_EQ(prompter_->shown.size(), refused ? 1u : 0u);
    prompter_->clear();
    prompter_->answers.push_back(PromptAnswer::No);
    program_->MainWindow().close();
    std::vector<std::string> asked;
    for (const auto& m : prompter_->shown) asked.push_back(m.text);
    EXPECT_EQ(asked, refused ? std::vector<std::string>{} : question);
  }
}

}  // namespace
