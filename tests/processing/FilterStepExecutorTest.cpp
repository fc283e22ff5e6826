// The filter executor on small profiles in a temporary project: naming, the
// refusals, Cancel, the history, header changes of single steps, the
// services of later units, and traces run in lanes against one at a time.
#include "processing/FilterStepExecutor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>

#include "ProcessingTestSupport.h"
#include "core/LongOperation.h"
#include "core/TraceFile.h"
#include "display/PlotInForm.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/ProcessingStep.h"
#include "processing/StepFrame.h"
#include "processing/TraceKernel.h"
#include "processing/TraceKernelServices.h"
#include "processing/WholeFileRoutines.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProgramState.h"
#include "support/ReaderFaults.h"

namespace {

namespace fs = std::filesystem;

using ptest::Output;
using ptest::ReadOutput;

// Drives the filter executor end to end. MakeProfile writes LINE1.DAT and makes it current, Step
// fills the global CurrentStep, Execute runs the step, and the tests read the processed file back
// from disk or look at the messages, progress lines and flags it left. Execute resets error and
// handled but passes Flags.CancelFlag as it stands, so some tests clear that flag between runs.
// The default samples are whole numbers from -11 to 11, which both sample formats hold exactly.
class FilterStepExecutorTest : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }

  // LINE1.DAT of `traces` x `samples` as the current profile.
  fs::path MakeProfile(int traces, int samples, int format = 3, float dt = 0.5f,
                       vtest::SampleGenerator sample = nullptr) {
    vtest::TraceFileOptions o;
    o.formatCode = format;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = sample ? sample : [](int t, int s) { return float((t * 7 + s * 3) % 23 - 11); };
    o.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = 100 + t; };
    return ptest::MakeCurrentProfile(project, "line1", o, dt);
  }

  // Sets the name and the four values only; CurStepParam1 and the other parameters keep what was
  // there, so a test sets them after this call or relies on the reset.
  void Step(const std::string& name, float v1 = 0, float v2 = 0, float v3 = 0, float v4 = 0) {
    CurrentStep.CurStepName = name;
    CurrentStep.CurStepValue1 = v1;
    CurrentStep.CurStepValue2 = v2;
    CurrentStep.CurStepValue3 = v3;
    CurrentStep.CurStepValue4 = v4;
  }

  bool Execute(bool makeNames = true) {
    error = false;
    handled = false;
    return ExecuteFilterStep(error, Flags.CancelFlag, handled, images, ownScale, makeNames, true);
  }

  fs::path ProcFile(const std::string& name) const { return project.procData() / name; }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  TStepImages images{};
  bool error = false, handled = false, ownScale = false;
};

TEST(ProcessedNames, LabelBaseAndFolders) {
  struct Case {
    int32_t label;
    const char* input;
    bool crosshole;
    const char* output;
    const char* inputAfter;
    const char* base;
  };
  // The extension takes the first two digits of the label, padded with a zero: 3 gives 03, but 100
  // gives 10 and 123 gives 12. The base ends at the first dot (a.b.dat gives A), backslashes
  // separate folders as slashes do, and crosshole mode writes straight into the project folder.
  const Case cases[] = {
      {3, "/p/proj/rohdata/line1.dat", false, "/p/proj/PROCDATA/LINE1.03T", "/p/proj/rohdata/LINE1.DAT", "LINE1"},
      {0, "c:\\proj\\rohdata\\a.b.dat", false, "/p/proj/PROCDATA/A.00T", "c:\\proj\\rohdata\\A.B.DAT", "A"},
      {7, "/p/x/noext", false, "/p/proj/PROCDATA/NOEX.07T", "/p/x/NOEXT", "NOEX"},
      {100, "/p/proj/procdata/line1.03t", false, "/p/proj/PROCDATA/LINE1.10T", "/p/proj/procdata/LINE1.03T",
       "LINE1"},
      {123, "line1.dat", false, "/p/proj/PROCDATA/LINE1.12T", "LINE1.DAT", "LINE1"},
      {5, "/p/proj/rohdata/Line2.dat", true, "/p/proj/LINE2.05T", "/p/proj/rohdata/LINE2.DAT", "LINE2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ResetProgramState();
    Dirs.ProjectDirectory = "/p/proj";
    GlobalSettings.CrossholeMode = c.crosshole;
    CurrentStep.ProcessingLabelNumber = c.label;
    Files.DataFileNames[1] = c.input;
    MakeProcessedFileNames();
    EXPECT_EQ(Files.OutputDataFileName, c.output);
    std::string header = c.output;
    header.back() = 'R';
    EXPECT_EQ(Files.OutputHeaderFileName, header);
    // The input name changes too: its file part becomes upper case, its folders stay as written.
    EXPECT_EQ(Files.DataFileNames[1], c.inputAfter);
    EXPECT_EQ(Files.VelocityFileName, c.base);
  }
}

TEST_F(FilterStepExecutorTest, MultiplicationWritesTheProcessedProfileWithItsHistory) {
  MakeProfile(120, 16);
  CurrentStep.ProcessingLabelNumber = 3;
  // Sample s lies at (s - 1) * 0.5 ns: samples 3, 4 and 5 at 1.0, 1.5 and 2.0 ns are inside the
  // window, sample 6 at 2.5 ns is past 2.2.
  Step("multiplication", 2, 0, 1.0f, 2.2f);  // samples 3..5 of 0.5 ns
  CurrentStep.CurStepParam3 = 40000;          // travels as its low 16 bits
  // The step's values count from 1 and those in the history from 0, so this flag appears as
  // ValueUsed[0].
  CurrentStep.CurStepValueUsed[1] = true;
  EXPECT_TRUE(Execute());
  EXPECT_FALSE(error);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(fs::exists(ProcFile("LINE1.03T")));
  EXPECT_TRUE(fs::exists(ProcFile("LINE1.03R")));
  const Output out = ReadOutput(ProcFile("LINE1.03T").string());
  ASSERT_EQ(out.traces, 120);
  ASSERT_EQ(out.data.size(), 120u);
  EXPECT_EQ(out.format, 3);
  for (int t = 1; t <= 120; t += 17) {
    EXPECT_EQ(out.traceNumbers[size_t(t - 1)], t);
    for (int s = 1; s <= 16; ++s) {
      const float in = float((t * 7 + s * 3) % 23 - 11);
      EXPECT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], s >= 3 && s <= 5 ? 2 * in : in) << t << "/" << s;
    }
  }
  const TProcessingFlowEntry& entry = out.history[0];
  EXPECT_EQ(entry.Name(), "multiplication");
  // 40000 - 65536 = -25536, the same 16 bits read as a signed number.
  EXPECT_EQ(entry.IntPar[2], int16_t(40000 - 65536));
  EXPECT_EQ(entry.Value[0], 2.0f);
  EXPECT_EQ(entry.ValueUsed[0], 1);
  EXPECT_EQ(out.history[1].NameLength, 0);
  // The report: the three lines, then one count line replaced every 50 traces.
  const auto& lines = progress->lines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "data-processing: multiplication");
  // The names as they are on disk.
  EXPECT_EQ(lines[1], "input file: " + ShownName(Files.DataFileNames[1]));
  EXPECT_EQ(lines[2], "output file: " + ShownName(Files.OutputDataFileName));
  // Count lines come at 50 and 100, so the last one stays at 100 although 120 traces were
  // processed.
  EXPECT_EQ(lines[3], "process trace no: 100 of 120");
  EXPECT_EQ(progress->progressPoints, 2);
  // The input's header variables are current again.
  EXPECT_EQ(Profile.NumberOfTraces, 120);
  EXPECT_EQ(Profile.NumberOfSamples, 16);
}

// At every count line the input trace is drawn into the first preview image
// and the result into the second, on a scale of its own for a spectrum.
TEST_F(FilterStepExecutorTest, CountLinesDrawTheTracesIntoThePreviewImages) {
  // A picture of 60 x 80 pixels that counts its repaints. The executor receives plain pointers to
  // the two objects, so they have to live until Execute returns.
  struct PreviewImage : TPlotPictureTarget {
    QImage image = QImage(60, 80, QImage::Format_RGB32);
    int repaints = 0;
    QImage& Picture() override { return image; }
    void RepaintPicture() override { ++repaints; }
  } original, filtered;
  images[1] = &original;
  images[2] = &filtered;
  MakeProfile(100, 32);
  Step("trace-spectrum", 0, 100, 0, 1e6f);
  CurrentStep.CurStepParam1 = 1;
  ASSERT_TRUE(Execute());
  EXPECT_EQ(original.repaints, 2);
  EXPECT_EQ(filtered.repaints, 2);
  EXPECT_TRUE(ownScale);
  // Image 1 spans the input's time, image 2 the spectrum's frequencies.
  EXPECT_FLOAT_EQ(ExampleImageScales.YAtOrigin[1], 0.0f);
  // The input's 32 * 0.5 = 16 ns are spread over 70 of the 80 pixel rows.
  EXPECT_FLOAT_EQ(ExampleImageScales.YUnitsPerPixel[1], 32 * 0.5f / 70);
  // 32 samples give 16 frequencies of 1000 / 16 = 62.5 each, so 1000 over the same 70 rows; the
  // limit of 1e6 cuts nothing off.
  EXPECT_FLOAT_EQ(ExampleImageScales.YUnitsPerPixel[2], 16 * (1000.0f / (32 * 0.5f)) / 70);
  int black = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 60; ++x) black += original.image.pixel(x, y) == QColor(Qt::black).rgb();
  EXPECT_GT(black, 60);
  EXPECT_EQ(original.image.pixel(0, 0), QColor(0, 255, 255).rgb());
}

// Trace by trace and in lanes (the Butterworth and the frequency band-pass):
// the same stop.
TEST_F(FilterStepExecutorTest, CancelStopsAtTheNextCountLineAndTheOutputSaysSo) {
  for (const char* name : {"absolute", "bandpassbutterworth", "bandpassfrequency"}) {
    SCOPED_TRACE(name);
    ResetProgramState();
    prompter->clear();
    progress->lines.clear();
    progress->progressPoints = 0;
    Flags.CancelFlag = false;
    MakeProfile(500, 8);
    CurrentStep.ProcessingLabelNumber = 1;
    Step(name, 100, 200, 800, 1200);
    // The third progress point is trace 150 at one per 50 traces, and traces finished by then are
    // kept.
    progress->cancelAfterPoints = 3;  // the click arrives while trace 120..150 is computed
    EXPECT_FALSE(Execute());
    EXPECT_TRUE(Flags.CancelFlag);
    EXPECT_FALSE(error);
    const Output out = ReadOutput(ProcFile("LINE1.01T").string());
    EXPECT_EQ(out.traces, 150);
    EXPECT_EQ(out.data.size(), 150u);
    // A record is 158 bytes of header and 4 bytes for each of 8 samples, 190 in all; 150 records
    // make 28500 bytes with nothing before or after them.
    EXPECT_EQ(fs::file_size(ProcFile("LINE1.01T")), 150u * (158 + 4 * 8));
    EXPECT_TRUE(prompter->sawText("processing cancelled - the output holds 150 of 500 traces"));
    EXPECT_EQ(progress->lines.back(), "process trace no: 150 of 500");
    EXPECT_EQ(Profile.NumberOfTraces, 500);
  }
}

TEST_F(FilterStepExecutorTest, AnOutputThatIsTheInputIsRefused) {
  MakeProfile(5, 8);
  // The processed file of label 3 as the input, by its own name and through a linked folder.
  CurrentStep.ProcessingLabelNumber = 3;
  Step("absolute");
  // The first run creates LINE1.03T. With the label left at 3, that file as the input has its own
  // name as the output.
  ASSERT_TRUE(Execute());
  const fs::path processed = ProcFile("LINE1.03T");
  const auto before = fs::last_write_time(processed);
  // Through the link the same file has a different path, so comparing the two names as text would
  // not be enough.
  fs::create_directory_symlink(project.procData(), project.root() / "linked");
  for (const fs::path& input : {processed, project.root() / "linked" / "LINE1.03T"}) {
    SCOPED_TRACE(input.string());
    prompter->clear();
    Flags.CancelFlag = false;
    Files.DataFileNames[1] = input.string();
    EXPECT_FALSE(Execute());
    EXPECT_TRUE(prompter->sawText("inputfile name = output file name - please change processing label"));
    EXPECT_TRUE(Flags.CancelFlag);
    EXPECT_EQ(fs::last_write_time(processed), before);
  }
}

TEST_F(FilterStepExecutorTest, UnknownStepsWriteNothingAndAreLeftToTheOtherExecutor) {
  MakeProfile(5, 8);
  // A name this executor does not know gives false with handled and error both false, which lets a
  // caller tell it from a failed step.
  Step("markerinterpol");
  EXPECT_FALSE(Execute());
  EXPECT_FALSE(handled);
  EXPECT_FALSE(error);
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_FALSE(fs::exists(ProcFile("LINE1.00T")));
}

// The whole-file rows reach their routine with its extra argument.
TEST_F(FilterStepExecutorTest, WholeFileRowsGoToTheirRoutines) {
  // Notes the row of each call and does no work, so no output is expected and the result of
  // Execute is not checked.
  struct Recorder : WholeFileServices {
    std::vector<WholeFileRow> calls;
    void Run(WholeFileCall& call) override { calls.push_back(call.Row); }
  } recorder;
  // The service pointer is shared by the program and recorder is a local, so the previous one is
  // put back at the end.
  WholeFileServices* previous = SetWholeFileServices(&recorder);
  MakeProfile(5, 8);
  using R = WholeFileRoutine;
  struct Case {
    const char* name;
    int32_t param1;
    R routine;
    int32_t extra;
  };
  // Param1 picks between two routines for the same step name: 2 gives XYFilter, 0 the running
  // average. Extra tells apart steps that share a routine: KirchhoffMigration2D gets 1 for
  // "diffraction 2D-veloc" and 0 for "topography migration".
  const Case cases[] = {{"subtracting average", 2, R::XYFilter, -1},
                        {"subtracting average", 0, R::RunningAverageFilter, -1},
                        {"diffraction 2D-veloc", 0, R::KirchhoffMigration2D, 1},
                        {"topography migration", 0, R::KirchhoffMigration2D, 0},
                        {"FD-migration", 0, R::FDMigration, 1},
                        {"timedepth conversion", 0, R::TimeDepthConversion, 0},
                        {"3D-diffraction stack", 0, R::KirchhoffMigration3D, 1},
                        {"stack traces", 0, R::CompressFile, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    Step(c.name);
    CurrentStep.CurStepParam1 = c.param1;
    Execute();
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].Routine, c.routine);
    EXPECT_EQ(recorder.calls[0].Extra, c.extra);
    // The lines are not cleared in this loop, so front matches only if each run begins its report
    // anew.
    EXPECT_EQ(progress->lines.front(), std::string("data-processing: ") + c.name);
  }
  SetWholeFileServices(previous);
}

// Steps whose sample count or transform would pass the buffers are refused
// before anything is written.
TEST_F(FilterStepExecutorTest, StepsPastTheSampleLimitAreRefused) {
  MakeProfile(4, 500, 3, 0.5f);
  struct Case {
    const char* name;
    float v1;
    int32_t param1;
    const char* message;
  };
  // The profile lasts 500 * 0.5 = 250 ns: a step of 0.001 would need 250000 samples and 0.0035
  // about 71400, both over 65000. A step of 0 has its own message.
  const Case cases[] = {{"resampling", 0.001f, 0, "max. number of samples 65000 reached"},
                        {"resampling", 0.0035f, 1, "max. number of samples 65000 reached"},
                        {"resampling", 0, 0, "timeincrement <= 0"},
                        {"trace-spectrum", 0, 140, "max. number of samples 65536 reached"},
                        {"trace phase-spectrum", 0, 1000, "max. number of samples 65536 reached"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.param1));
    prompter->clear();
    Flags.CancelFlag = false;
    Step(c.name, c.v1, 100, 0, 1e6f);
    CurrentStep.CurStepParam1 = c.param1;
    EXPECT_FALSE(Execute());
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_TRUE(Flags.CancelFlag);
    EXPECT_FALSE(fs::exists(ProcFile("LINE1.00T")));
    // The refused step may not leave its new sample count or time step in the current profile.
    EXPECT_EQ(Profile.NumberOfSamples, 500);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.5f);
  }
  // 65,000 samples exactly is allowed.
  prompter->clear();
  Flags.CancelFlag = false;
  Step("resampling", 0.5f * 500 / 65000);
  EXPECT_TRUE(Execute());
  EXPECT_EQ(ReadOutput(ProcFile("LINE1.00T").string()).samples, 65000);
}

TEST_F(FilterStepExecutorTest, SpectraBecomeFrequencyTraces) {
  MakeProfile(3, 500, 3, 0.5f, [](int, int s) { return std::sin(0.4f * float(s)); });
  struct Case {
    float maxFrequency;
    int samples;
  };
  // 500 samples are padded to 512, which leaves 256 frequencies 1000 / (512 * 0.5) = 3.90625 MHz
  // apart. A limit of 100 MHz is 25.6 steps, which gives 26 samples.
  const Case cases[] = {{1e6f, 256}, {100, 26}};
  for (const Case& c : cases) {
    Step("trace-spectrum", 0, 1000, 0, c.maxFrequency);
    CurrentStep.CurStepParam1 = 1;
    ASSERT_TRUE(Execute());
    const Output out = ReadOutput(ProcFile("LINE1.00T").string());
    EXPECT_EQ(out.samples, c.samples);
    EXPECT_EQ(out.timeUnit, "MHZ");
    EXPECT_EQ(out.startTime, 0);
    EXPECT_FLOAT_EQ(out.timeIncrement, 1000.0f / (512 * 0.5f));
    EXPECT_TRUE(ownScale);
  }
  EXPECT_EQ(Profile.NumberOfSamples, 500);
}

TEST_F(FilterStepExecutorTest, AttributesSetTheAmplitudeUnitAndPhaseTracesAreFloats) {
  struct Case {
    const char* name;
    float v1;
    int format;
    const char* unit;
  };
  // The input has 16-bit samples (format 2). Only the phase step changes the output to format 3;
  // for the velocity conversion the first value picks the unit.
  const Case cases[] = {{"instant.phase/2Pi", 0, 3, "PHASE"},
                        {"instant.frequency", 1, 2, "FREQUENCY"},
                        {"conv. v to epsilon", 0, 2, "epsilon"},
                        {"conv. v to epsilon", 1, 2, "v [m/ns]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.v1));
    ResetProgramState();
    MakeProfile(6, 64, 2);
    Step(c.name, c.v1);
    ASSERT_TRUE(Execute());
    const Output out = ReadOutput(ProcFile("LINE1.00T").string());
    EXPECT_EQ(out.format, c.format);
    EXPECT_EQ(fs::file_size(ProcFile("LINE1.00T")), size_t(6 * TraceRecordSizeFor(c.format, 64)));
    EXPECT_EQ(Plot.AmplitudeUnit, c.unit);
    EXPECT_EQ(Profile.DataFormatCode, 2);
  }
}

TEST_F(FilterStepExecutorTest, FileScansSetThresholdsBeforeTheRun) {
  // Samples equal their number, except for one spike of 40 at trace 3, sample 5, between 4 and 6.
  MakeProfile(4, 10, 3, 0.5f, [](int t, int s) { return t == 3 && s == 5 ? 40.0f : float(s); });
  // The value 150 comes back limited to 100, and the threshold, 0 at the start, is filled in by
  // the scan.
  Step("medianfilter", 3, 150);
  ASSERT_TRUE(Execute());
  EXPECT_EQ(CurrentStep.CurStepValue2, 100.0f);
  EXPECT_EQ(CurrentStep.CurStepValue3, 36.0f);  // the largest jump, 40 - 4
  Step("add random noise", 0, 0, 0);
  ASSERT_TRUE(Execute());
  EXPECT_EQ(CurrentStep.CurStepValue3, 40.0f);
}

TEST_F(FilterStepExecutorTest, AShortInputIsRefusedAndAnEarlierOutputStays) {
  const fs::path data = MakeProfile(10, 8);
  Step("absolute");
  ASSERT_TRUE(Execute());
  const auto before = fs::file_size(ProcFile("LINE1.00T"));
  // 10 bytes are two and a half 4-byte samples, so only the last of the ten records is incomplete.
  fs::resize_file(data, fs::file_size(data) - 10);
  Step("square");
  EXPECT_FALSE(Execute());
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText(ShortTraceFileMessage(Files.DataFileNames[1])));
  EXPECT_EQ(fs::file_size(ProcFile("LINE1.00T")), before);
}

// A record that cannot be written ends the run: no output of half the
// traces appears, an earlier one stays, a running flow stops.
TEST_F(FilterStepExecutorTest, AWriteFailureLeavesTheEarlierOutput) {
  MakeProfile(10, 8);
  Step("absolute");
  ASSERT_TRUE(Execute());
  const auto before = fs::file_size(ProcFile("LINE1.00T"));
  ScopedFakeSystemInfo machine;
  // With 158 + 32 = 190 bytes for a record, this does not hold even the first trace.
  machine->free = 100;  // bytes
  GlobalSettings.CheckDiskSpaceSetting = 1;
  Flags.CancelFlag = false;
  Step("square");
  EXPECT_FALSE(Execute());
  EXPECT_TRUE(error);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(prompter->shown.empty());
  EXPECT_EQ(fs::file_size(ProcFile("LINE1.00T")), before);
  // Both steps write files of the same size, so the history is what shows the file still comes
  // from the first run.
  EXPECT_EQ(ReadOutput(ProcFile("LINE1.00T").string()).history[0].Name(), "absolute");
  for (const auto& entry : fs::directory_iterator(project.procData()))
    EXPECT_EQ(entry.path().string().find(".tmp~"), std::string::npos) << entry.path();
}

// A disk that fills during a run: one message, and the earlier output of
// the name and the input stay byte for byte.
TEST_F(FilterStepExecutorTest, AFullDiskLeavesEveryProfileAsItWasAndIsToldOnce) {
  // 2000 records of 158 + 1024 bytes make 2364000 bytes, so a limit of 1048576 is hit near trace
  // 887, well inside the run.
  MakeProfile(2000, 256);
  Step("absolute");
  ASSERT_TRUE(Execute());
  const std::string input = Files.DataFileNames[1];
  const auto bytesOf = [](const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> all;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::ifstream in(e.path(), std::ios::binary);
      all[e.path().filename().string()] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  };
  const auto raw = bytesOf(project.rawData()), processed = bytesOf(project.procData());
  // Trace by trace and in lanes.
  for (const char* name : {"square", "bandpassfrequency"}) {
    SCOPED_TRACE(name);
    Step(name, 100, 200, 800, 1200);
    // The output of 2 MB stops at 1 MB.
    const vtest::LimitedRun run = vtest::RunWithFileSizeLimit(1 << 20, [&] {
      // MakeProcessedFileNames rewrites this name, so the input is set again for each run.
      Files.DataFileNames[1] = input;
      Execute();
    });
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.messages.size(), 1u) << ::testing::PrintToString(run.messages);
    EXPECT_EQ(bytesOf(project.rawData()), raw);
    EXPECT_EQ(bytesOf(project.procData()), processed);
  }
}

// A profile run in lanes gives, trace for trace, exactly what the kernel
// gives one trace at a time.
TEST_F(FilterStepExecutorTest, LanesGiveTheTracesOfOneAtATime) {
  // 19 is prime, so with any lane width from 2 to 18 the last group is not full.
  const int traces = 19, samples = 300;
  auto sample = [](int t, int s) { return 30 * std::sin(0.07f * float(s * t)) + float((s * 13 + t) % 17); };
  struct Case {
    const char* name;
    float v1, v2, v3, v4;
    int32_t type, range;
  };
  const Case cases[] = {{"bandpassbutterworth", 100, 700, 0, 0, 0, 0},
                        {"bandpassbutterworth", 100, 700, 0, 0, 0, 1},
                        {"filter/timedependent", 100, 700, 50, 300, 0, 0},
                        {"bandpassfrequency", 50, 100, 500, 800, 1, 0},
                        {"bandpassfrequency", 0, 150, 400, 0, 3, 1},
                        {"notchfilter/frequ.", 200, 250, 350, 400, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " range " + std::to_string(c.range));
    ResetProgramState();
    MakeProfile(traces, samples, 3, 0.2f, sample);
    Step(c.name, c.v1, c.v2, c.v3, c.v4);
    CurrentStep.CurStepParam1 = c.type;
    CurrentStep.CurStepParam2 = 2;
    // With Param8 at 1 the step is limited to traces 4 to 11, set by the two parameters below; at
    // 0 it covers the profile.
    CurrentStep.CurStepParam8 = c.range;
    CurrentStep.CurStepParam3 = 4;
    CurrentStep.CurStepParam4 = 11;
    ASSERT_TRUE(Execute());
    const Output out = ReadOutput(ProcFile("LINE1.00T").string());
    ASSERT_EQ(out.data.size(), size_t(traces));
    // One trace at a time, designed on the first trace the step changes.
    SaveCurrentHeaderGlobals();
    // While true, this asks the kernel to design the filter. Later traces reuse a design kept
    // outside the three arrays, which are new for each trace.
    bool design = true;
    for (int t = 1; t <= traces; ++t) {
      auto x = std::make_unique<FilterArray>();
      auto y = std::make_unique<FilterArray>();
      auto a = std::make_unique<FilterArray>();
      x->fill(0);
      for (int s = 1; s <= samples; ++s) (*x)[size_t(s)] = sample(t, s);
      int32_t length = 0;
      float norm = 0;
      bool own = false, done = false;
      ApplyTraceStep(*x, *y, *a, length, norm, design, own, done, t);
      // With the range in use traces 1 to 3 pass without a design, so the request has to stand
      // until trace 4 has been run. In the other cases trace 1 settles it.
      if (!(c.range == 1 && t < 4)) design = false;
      for (int s = 1; s <= samples; ++s)
        ASSERT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], (*y)[size_t(s)]) << "trace " << t << " sample " << s;
    }
  }
}

}  // namespace
