// Running a flow: a chain against the steps run one by one, the scratch and
// final names of chains with and without gaps, single-processing labels, the
// f-k step's stored and run names, what every run restores, the refusals,
// and the files a stopped chain leaves.
#include "processing/FlowRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "ProcessingTestSupport.h"
#include "core/ProcessingFlow.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Progress.h"
#include "processing/EditValueTable.h"
#include "processing/FlowStepFiles.h"
#include "processing/ProcessingStep.h"
#include "processing/SequenceReport.h"
#include "processing/SpectraAttributes.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/ImportState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"

namespace fs = std::filesystem;

namespace {

// Fills flow row k, counted from 1, so row 1 lands in ProcessingFlow[0]. The row is cleared first,
// so nothing an earlier case left there survives, and ValueUsed[0] is set even when v1 is 0.
// Callers that need more than the first value write the other Value slots after this call, because
// calling it again would clear them.
void SetEntry(int k, const std::string& name, int dialog = 0, float v1 = 0, int p1 = 0) {
  TProcessingFlowEntry& e = CurrentStep.ProcessingFlow[size_t(k - 1)];
  ClearFlowStep(e);
  e.SetName(name);
  e.DialogCode = int16_t(dialog);
  e.Value[0] = v1;
  e.ValueUsed[0] = 1;
  e.IntPar[0] = int16_t(p1);
}

// Copies its input to its output and records what it was asked.
class RecordingExecutors : public FlowRunnerServices {
 public:
  // One request as the executor saw it. The names and parameters are copied out of the globals at
  // call time, because the runner changes those globals for the next step and puts some of them
  // back at the end.
  struct Call {
    std::string name, input, output;
    int32_t p1, p2;
  };
  std::vector<Call> calls;
  // With 0 no call fails, since the count it is compared with is at least 1 by then.
  int failAt = 0;  // 1-based call that fails
  // Makes the call chosen by failAt raise Cancel instead of Error, so that both ways of stopping a
  // chain can be tried.
  bool cancelInstead = false;
  // Filter and edit steps share one body, so calls holds them in a single list in the order they
  // ran, whichever entry point the runner chose.
  bool FilterStep(bool& Error, bool& Cancel, bool& Handled, bool&) override { return Run(Error, Cancel, Handled); }
  bool EditStep(bool& Error, bool& Cancel, bool& Handled) override { return Run(Error, Cancel, Handled); }

 private:
  // Handled is set on every call, including the one that fails. The files are copied before the
  // failure is raised, so a failing step leaves output behind just as a successful one does, and
  // the runner has to deal with it.
  bool Run(bool& Error, bool& Cancel, bool& Handled) {
    Handled = true;
    const CurrentStepState& st = CurrentStep;
    calls.push_back({st.CurStepName, Files.DataFileNames[1], Files.OutputDataFileName, st.CurStepParam1,
                     st.CurStepParam2});
    // The error_code overload does not throw. A copy that fails therefore shows only in the files
    // a test looks at afterwards, not as a failed step.
    const auto copy = [](const std::string& a, const std::string& b) {
      std::error_code ec;
      fs::copy_file(ResolveCaseInsensitive(FromStoredName(a)), DiskPathForWriting(b),
                    fs::copy_options::overwrite_existing, ec);
    };
    // Data and header go together, because the next step of a chain takes this output as its input
    // and needs both files.
    copy(Files.DataFileNames[1], Files.OutputDataFileName);
    copy(Files.InputHeaderFileName, Files.OutputHeaderFileName);
    // The call was already added to the list, so size() is its 1-based number: failAt = 2 stops
    // the second call after its files are copied.
    if (int(calls.size()) == failAt) (cancelInstead ? Cancel : Error) = true;
    return !Error && !Cancel;
  }
};

// Gives each test a reset program state and a small current profile, "line1", with 4 traces of 16
// samples. The prompter and progress members stand in for the user interface, and tests read the
// messages shown from the prompter. As members they exist before SetUp runs, so SetUp can already
// build the profile inside project.
class FlowRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 4;
    o.sampleCount = 16;
    // Whole numbers from -8 to 8 that differ between neighbouring traces and samples: t = 1, s = 1
    // gives 8 - 8 = 0, and t = 2, s = 3 gives 19 % 17 - 8 = -6.
    o.sample = [](int t, int s) { return float((t * 5 + s * 3) % 17 - 8); };
    input = ptest::MakeCurrentProfile(project, "line1", o).string();
    // The header names are derived from the data name and set before the parameter file is read.
    // Tests that switch to another input repeat this order, otherwise the profile state would
    // belong to the previous file.
    Files.InputHeaderFileName = HeaderFileNameFromDataName(input);
    Files.HeaderFileName = Files.InputHeaderFileName;
    ReadParameterFile(1, 1, 0);
  }

  // Counts the filled rows first and then runs that many. Tests that want to fix the count
  // themselves use the other overload.
  void Run(bool makeNames = true) {
    CountFlowSteps(CurrentStep.ProcessingFlow, CurrentStep.ProcessingFlowCount);
    Run(CurrentStep.ProcessingFlowCount, makeNames);
  }
  // Resets first and abort, so a second run in the same test does not start from the outcome of
  // the one before. Flags.CancelFlag is not reset here; a test that cancels a run must clear it
  // before the next.
  void Run(int32_t count, bool makeNames) {
    CurrentStep.ProcessingFlowCount = count;
    first = true;
    abort = false;
    RunProcessingFlow(first, abort, Flags.CancelFlag, makeNames, 1, 1, nullptr, false, 80);
  }

  std::string Proc(const std::string& name) const { return (project.procData() / name).string(); }
  // Reduces a stored name to its last component, so expectations do not depend on where the
  // fixture put the project.
  std::string Leaf(const std::string& name) const { return FromStoredName(name).filename().string(); }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  std::string input;
  bool first = true, abort = false;
};

TEST_F(FlowRunnerTest, ChainEqualsTheStepsRunOneAfterTheOther) {
  SetEntry(1, "multiplication", 0, 3);
  SetEntry(2, "addition", 0, 1.5f);
  SetEntry(3, "square", 0, 0);
  // The three steps by hand, each on the last one's output.
  const char* names[] = {"multiplication", "addition", "square"};
  const float values[] = {3, 1.5f, 0};
  std::string in = input;
  for (int k = 0; k < 3; ++k) {
    // Loads the row into the current step, which is where the executor takes its name and values
    // from. The two checks after it make sure the hand-run steps really are the ones the chain
    // will run.
    FlowEntryToCurrentStep(CurrentStep.ProcessingFlow[size_t(k)]);
    ASSERT_EQ(CurrentStep.CurStepName, names[k]);
    EXPECT_EQ(CurrentStep.CurStepValue1, values[k]);
    Files.DataFileNames[1] = in;
    // Each step's output becomes the next input, so the header names and the profile parameters
    // have to follow the data name before the step runs.
    Files.HeaderFileName = HeaderFileNameFromDataName(in);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 1, 0);
    // Labels 10, 11 and 12 keep the three hand-run steps apart from each other and from the chain,
    // which uses 20.
    CurrentStep.ProcessingLabelNumber = 10 + k;
    bool error = false, handled = true, own = false;
    ASSERT_TRUE(ExecuteFilterStep(error, Flags.CancelFlag, handled, {}, own, true, true));
    in = Files.OutputDataFileName;
  }
  const ptest::Output direct = ptest::ReadOutput(in);

  // The loop left the globals on the second step's output, the input of the third. The chain has
  // to start from the original profile again, or the two results could not be compared.
  Files.DataFileNames[1] = input;
  Files.InputHeaderFileName = HeaderFileNameFromDataName(input);
  Files.HeaderFileName = Files.InputHeaderFileName;
  ReadParameterFile(1, 1, 0);
  CurrentStep.ProcessingLabelNumber = 20;
  Run();
  ASSERT_FALSE(abort);
  // Three steps end on the scratch name, yet the output name reported after the run is the final
  // one made from label 20.
  EXPECT_EQ(Leaf(Files.OutputDataFileName), "LINE1.20T");
  const ptest::Output chain = ptest::ReadOutput(Files.OutputDataFileName);
  ASSERT_EQ(chain.data.size(), 4u);
  // Exact equality, not a tolerance: going through the scratch and final files must not change a
  // single sample compared with separate runs.
  EXPECT_EQ(chain.data, direct.data);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(chain.history[size_t(k)].Name(), names[k]);
    EXPECT_EQ(chain.history[size_t(k)].Value[0], direct.history[size_t(k)].Value[0]);
  }
  // The entry after the third step is empty, so bringing the scratch result to the final name adds
  // no history of its own.
  EXPECT_EQ(chain.history[3].NameLength, 0);
}

TEST_F(FlowRunnerTest, ChainAlternatesScratchAndFinalNames) {
  struct Case {
    std::vector<int> entries;  // rows holding a step
    int32_t count;
    std::vector<std::string> outputs;  // S scratch, F final
  };
  // The first step writes the scratch file, the second the final one, and so on in turn, so a step
  // never writes the file it reads. In the last case rows 2 and 3 are empty: they cause no call,
  // and row 4 reads what row 1 wrote.
  const Case cases[] = {
      {{1}, 1, {"S"}},
      {{1, 2}, 2, {"S", "F"}},
      {{1, 2, 3}, 3, {"S", "F", "S"}},
      {{1, 4}, 4, {"S", "F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.size());
    ClearFlowSteps(CurrentStep.ProcessingFlow);
    for (int k : c.entries) SetEntry(k, "multiplication", 0, 2);
    RecordingExecutors rec;
    FlowRunnerServices* previous = SetFlowRunnerServices(&rec);
    // Removes the result of the previous case, so the existence check further down can only be met
    // by a file from this run.
    fs::remove(DiskPathForWriting(Proc("LINE1.05T")));
    CurrentStep.ProcessingLabelNumber = 5;
    Files.DataFileNames[1] = input;
    // The count is given explicitly because it is the number of rows to go through, gaps included:
    // 4 for the case with steps in rows 1 and 4.
    Run(c.count, true);
    // The recorder is local to this loop pass, so the previous services go back in before any
    // ASSERT can leave the test and destroy it.
    SetFlowRunnerServices(previous);
    EXPECT_FALSE(abort);
    ASSERT_EQ(rec.calls.size(), c.outputs.size());
    std::string expectedInput = Leaf(input);
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      EXPECT_EQ(Leaf(rec.calls[i].input), i == 0 ? "LINE1.DAT" : Leaf(rec.calls[i - 1].output));
      EXPECT_EQ(Leaf(rec.calls[i].output), c.outputs[i] == "S" ? "DUMMYDAT.DAT" : "LINE1.05T");
    }
    // The final file exists whether the last step wrote it or the scratch was copied.
    EXPECT_TRUE(fs::exists(Proc("LINE1.05T")));
    EXPECT_EQ(Leaf(Files.OutputDataFileName), "LINE1.05T");
    // The chain pointed the input name at intermediate files while it ran; afterwards it must be
    // the original again.
    EXPECT_EQ(Files.DataFileNames[1], input);
    EXPECT_FALSE(CurrentStep.FlowRunning);
  }
}

TEST_F(FlowRunnerTest, SingleProcessingRaisesTheLabelUpTo99) {
  struct Case {
    int32_t label;
    std::vector<std::string> outputs;
    bool refused;
  };
  // Each step writes under its own label. Starting at 97, three steps use 97, 98 and 99 and just
  // fit. Starting at 98, the third would need 100, so it is refused after two files have been
  // made.
  const Case cases[] = {{97, {"LINE1.97T", "LINE1.98T", "LINE1.99T"}, false}, {98, {"LINE1.98T", "LINE1.99T"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    prompter->clear();
    for (int k = 1; k <= 3; ++k) SetEntry(k, "multiplication", 0, float(k));
    CurrentStep.SingleProcessing = true;
    CurrentStep.ProcessingLabelNumber = c.label;
    RecordingExecutors rec;
    FlowRunnerServices* previous = SetFlowRunnerServices(&rec);
    Files.DataFileNames[1] = input;
    Run();
    SetFlowRunnerServices(previous);
    ASSERT_EQ(rec.calls.size(), c.outputs.size());
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      EXPECT_EQ(Leaf(rec.calls[i].output), c.outputs[i]);
      EXPECT_EQ(Leaf(rec.calls[i].input), "LINE1.DAT");  // always the original
    }
    EXPECT_EQ(prompter->sawText("max. processing label 99 reached"), c.refused);
    EXPECT_EQ(abort, c.refused);
    // The label goes up during the run but returns to its starting value, also when the run was
    // refused, whereas the output name stays at the last file written.
    EXPECT_EQ(CurrentStep.ProcessingLabelNumber, c.label);
    EXPECT_EQ(Leaf(Files.OutputDataFileName), c.outputs.back());
  }
}

TEST_F(FlowRunnerTest, FkFilterRunsAsTheSequenceOverTheWholeLine) {
  SetEntry(1, "fk filter-sequence", 10);
  // A copy, not a reference, since the run changes the row itself.
  const TProcessingFlowEntry before = CurrentStep.ProcessingFlow[0];
  RecordingExecutors rec;
  FlowRunnerServices* previous = SetFlowRunnerServices(&rec);
  Run();
  SetFlowRunnerServices(previous);
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0].name, "fk filter-sequence");
  // The row holds 0 as its first parameter, yet the step is asked for traces 1 to 4, the whole
  // profile. The range goes into the current step only, as the unchanged IntPar below shows.
  EXPECT_EQ(rec.calls[0].p1, 1);
  EXPECT_EQ(rec.calls[0].p2, 4);
  const TProcessingFlowEntry& after = CurrentStep.ProcessingFlow[0];
  // "fk filter" is the first 9 characters of the 18 in "fk filter-sequence". Shortening the length
  // to 9 is enough to change the name, and the old tail stays in the character array behind it.
  EXPECT_EQ(after.Name(), "fk filter");
  // Only the length and the new characters are written.
  EXPECT_EQ(after.NameChars, before.NameChars);
  EXPECT_EQ(after.IntPar, before.IntPar);
  EXPECT_EQ(Files.SavedInputDataFileName, rec.calls[0].input);
}

TEST_F(FlowRunnerTest, StoppedChainRestoresStateAndLeavesTheFinalFileAsItWas) {
  // An earlier result under the final name.
  const std::string final = Proc("LINE1.05T");
  fs::create_directories(project.procData());
  fs::copy_file(input, DiskPathForWriting(final));
  const auto finalBytes = fs::file_size(DiskPathForWriting(final));
  struct Case {
    int steps, failAt;
    bool cancel;
  };
  // Where the chain stops decides what has happened to the final name. In the first case the
  // failing second step has just written it; in the second it holds step 2's output while step 3
  // is cancelled on the scratch file. The last two stop at step 1, before the chain has written
  // the final name. The earlier result must be there in all four.
  for (const Case c : {Case{3, 2, false}, Case{3, 3, true}, Case{1, 1, true}, Case{2, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.steps << " steps, stop at " << c.failAt);
    prompter->clear();
    ClearFlowSteps(CurrentStep.ProcessingFlow);
    for (int k = 1; k <= c.steps; ++k) SetEntry(k, "multiplication", 0, 2);
    RecordingExecutors rec;
    rec.failAt = c.failAt;
    rec.cancelInstead = c.cancel;
    FlowRunnerServices* previous = SetFlowRunnerServices(&rec);
    CurrentStep.ProcessingLabelNumber = 5;
    // A cancelled case leaves this flag set and Run does not clear it, so without this line the
    // next case would start out cancelled.
    Flags.CancelFlag = false;
    Files.DataFileNames[1] = input;
    Files.InputHeaderFileName = HeaderFileNameFromDataName(input);
    const std::string header = Files.InputHeaderFileName;
    Run();
    SetFlowRunnerServices(previous);
    // No step after the failing one is run.
    EXPECT_EQ(int(rec.calls.size()), c.failAt);
    // An error and a cancel may be reported through different flags, so either one counts as
    // stopped.
    EXPECT_EQ(abort || Flags.CancelFlag, true);
    EXPECT_EQ(Files.DataFileNames[1], input);
    EXPECT_EQ(Files.InputHeaderFileName, header);
    EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 5);
    EXPECT_FALSE(CurrentStep.FlowRunning);
    EXPECT_EQ(Profile.NumberOfTraces, 4);
    const std::string told = "sequence processing stopped - " + Dirs.ProjectDirectory + "/PROCDATA/LINE1.05T was not written";
    EXPECT_TRUE(prompter->sawText(told));
    ASSERT_TRUE(fs::exists(DiskPathForWriting(final)));
    EXPECT_EQ(fs::file_size(DiskPathForWriting(final)), finalBytes);
    // No side copy with this suffix may be left beside the final file once the chain has stopped.
    EXPECT_FALSE(fs::exists(DiskPathForWriting(final + ".flowkeep")));
  }
}

TEST_F(FlowRunnerTest, RefusalsBeforeAnythingIsWritten) {
  // Output name equal to the input.
  SetEntry(1, "multiplication", 0, 2);
  // The output names are set by hand to the input's, and Run(false) keeps them. With names made
  // from the label the two would differ and the refusal would not be reached.
  Files.OutputDataFileName = input;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(input);
  Run(false);
  EXPECT_TRUE(abort);
  EXPECT_TRUE(prompter->sawText("inputdatafile = outputdatafile - sequence processing cancelled"));
  EXPECT_FALSE(CurrentStep.FlowRunning);

  // Nothing to run: the names are made, nothing is written.
  prompter->clear();
  ClearFlowSteps(CurrentStep.ProcessingFlow);
  CurrentStep.ProcessingLabelNumber = 7;
  Run();
  // An empty flow is not an error: no abort and no message, unlike the refusal above.
  EXPECT_FALSE(abort);
  EXPECT_EQ(Leaf(Files.OutputDataFileName), "LINE1.07T");
  EXPECT_FALSE(fs::exists(Proc("LINE1.07T")));
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(FlowRunnerTest, MoveStarttimeTakesTheStartTimeOfItsInput) {
  // The row carries 99 while the profile starts at 0, so the value the step receives shows which
  // of the two was used.
  SetEntry(1, "move starttime", 10, 99.0f, 0);
  Profile.StartTime = 0;
  // Starts at a value that is neither 0 nor 99, so the test cannot pass if the step is never
  // called.
  float seen = -1;
  // Notes the value before passing the call on to the recorder. A local class cannot use the
  // function's local variables, so it gets a pointer to seen instead.
  struct Spy : RecordingExecutors {
    float* seen;
    bool EditStep(bool& e, bool& c, bool& h) override {
      *seen = CurrentStep.CurStepValue1;
      return RecordingExecutors::EditStep(e, c, h);
    }
  } spy;
  spy.seen = &seen;
  FlowRunnerServices* previous = SetFlowRunnerServices(&spy);
  Run();
  SetFlowRunnerServices(previous);
  EXPECT_EQ(seen, 0.0f);
}

// "extract" runs on the traces whose receivers lie in its area.
TEST_F(FlowRunnerTest, ExtractTakesTheTracesInsideItsArea) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 7;
  o.sampleCount = 8;
  // Trace numbers start at 1, so the leading 0 is only a filler for index 0.
  const float xs[] = {0, 1, 5, 6, 1, 6, 6, 9};  // receiver x of traces 1..7
  o.header = [&](int t, TTraceRecordWithSamples& h) { h.ReceiverX = xs[t]; h.ReceiverY = t == 4 ? 9 : 0; };
  input = ptest::MakeCurrentProfile(project, "area", o).string();
  Files.InputHeaderFileName = HeaderFileNameFromDataName(input);
  Files.HeaderFileName = Files.InputHeaderFileName;
  ReadParameterFile(1, 1, 0);
  SetEntry(1, "extract_2D", 10, 0);
  SetEntry(2, "extract", 10, 4);
  TProcessingFlowEntry& e = CurrentStep.ProcessingFlow[1];
  // The area is x from 4 to 7 and y from -1 to 1. Traces 2, 3, 5 and 6 have x = 5 or 6 and y = 0
  // and lie inside; traces 1 and 7, with x = 1 and 9, do not.
  e.Value = {4, 7, -1, 1};
  // Copies the edit table at each call, since it is global and the next extract step fills it
  // anew. A row of the result is a flat list of first and last trace numbers, so {2, 3, 5, 6}
  // means traces 2-3 and 5-6.
  struct Spy : RecordingExecutors {
    std::vector<std::vector<int>> rows;
    bool EditStep(bool& a, bool& c, bool& h) override {
      std::vector<int> r;
      for (int i = 1; i <= EditValueTable.EditValueCount; ++i) {
        r.push_back(EditValueTable.EditValueTraceNumbers[size_t(i)]);
        r.push_back(int(EditValueTable.EditValues[size_t(i)]));
      }
      rows.push_back(r);
      return RecordingExecutors::EditStep(a, c, h);
    }
  } spy;
  // One range, traces 2 to 3, is in the table before the run, as a user would have entered it for
  // the first row.
  ClearEditValues();
  EditValueTable.EditValueCount = 1;
  EditValueTable.EditValueTraceNumbers[1] = 2;
  EditValueTable.EditValues[1] = 3;
  FlowRunnerServices* previous = SetFlowRunnerServices(&spy);
  Run();
  SetFlowRunnerServices(previous);
  ASSERT_EQ(spy.calls.size(), 2u);
  // The first row is named "extract_2D" but reaches the executor as "extract"; the two differ only
  // in how the table is prepared.
  EXPECT_EQ(spy.calls[0].name, "extract");
  // "extract_2D" keeps the table it found; "extract" finds traces 2-3 and 5-6
  // (trace 4 lies outside in y).
  EXPECT_EQ(spy.rows[0], (std::vector<int>{2, 3}));
  EXPECT_EQ(spy.rows[1], (std::vector<int>{2, 3, 5, 6}));
}

// "normalize profiles" as the first step: the envelopes of all profiles of
// the run averaged; anywhere else it is refused before any profile is read.
TEST_F(FlowRunnerTest, NormalizeProfilesAveragesAllChosenFiles) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 3;
  o.sampleCount = 16;
  o.sample = [](int t, int s) { return float(((t + 2 * s) % 5) - 2) * 4; };
  // The first profile of the run is shown in wiggles: its display comes along.
  Plot.PlotMode = "Wigglemode";
  ptest::MakeCurrentProfile(project, "line2", o);
  // Changed after line2 was made, so the mode checked at the end can only have come back from that
  // profile's own parameters.
  Plot.PlotMode = "Pointmode";
  // Samples count from 1 to 16; index 0 is unused.
  std::vector<double> expected(17, 0.0);
  for (const char* name : {"line1.DAT", "line2.DAT"}) {
    Files.DataFileNames[1] = (project.rawData() / name).string();
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    // Sets Profile.NumberOfTraces for the file about to be averaged: line1 has 4 traces, line2
    // only 3.
    ReadParameterFile(1, 1, 0);
    std::vector<double> mean;
    auto work = std::make_unique<FilterArray>();
    ComputeMeanEnvelope(Files.DataFileNames[1], mean, *work, Profile.NumberOfTraces, 1, false, 0);
    // Each profile's mean counts for half, whatever its number of traces; this is not a mean over
    // all 7 traces.
    for (int s = 1; s <= 16; ++s) expected[size_t(s)] += mean[size_t(s)] / 2;
  }
  Dirs.ImportDirectory = project.rawData().string();
  // The list also counts from 1, and line2 is put first on purpose: the loop above ended on line1,
  // so the display mode has to come from the list and not from the profile last read.
  Import.FileNameList[1] = "line2.DAT";
  Import.FileNameList[2] = "line1.DAT";
  ClearFlowSteps(CurrentStep.ProcessingFlow);
  SetEntry(1, "normalize profiles", 10, 0);
  TProcessingFlowEntry& e = CurrentStep.ProcessingFlow[0];
  e.Value[1] = 1.0f;  // window 1.0 .. 3.0 at 0.5 per sample: samples 3..7
  e.Value[2] = 3.0f;
  bool stop = false;
  ChooseFlowStepFiles(stop, 2);
  EXPECT_FALSE(stop);
  double level = 0;
  for (int s = 3; s <= 7; ++s) {
    EXPECT_NEAR(TraceData4[size_t(s)], expected[size_t(s)], 1e-4) << s;
    level += expected[size_t(s)];
  }
  // The run stores the mean of the averaged envelope over the five window samples back into the
  // row.
  EXPECT_NEAR(e.Value[3], level / 5, 1e-4);
  EXPECT_EQ(CurrentStep.CurStepValue1, 1.0f);
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");

  ClearFlowSteps(CurrentStep.ProcessingFlow);
  SetEntry(1, "multiplication", 0, 2);
  SetEntry(2, "normalize profiles", 10, 0);
  // Wipes the envelope of the successful run, so that the zero checked at the end proves that
  // nothing was averaged before the refusal.
  TraceData4.fill(0);
  ChooseFlowStepFiles(stop, 2);
  EXPECT_TRUE(stop);
  EXPECT_TRUE(prompter->sawText(
      "a sequence processing containg normalize profiles must start with the processing option normalize profiles"));
  EXPECT_EQ(TraceData4[3], 0.0f);
}

}  // namespace

// A "markerinterpol" row takes its distances from the profile's own marker
// file, from one chosen file (an unreadable one gives zeros after a message)
// or one increment for all markers, and reports its markers.
TEST_F(FlowRunnerTest, MarkerInterpolationPreparesTheMarkerTable) {
  RecordingExecutors executors;
  FlowRunnerServices* previous = SetFlowRunnerServices(&executors);
  Import.FileNameList[1] = "LINE1.01T";
  {
    // The inner block closes the file before the run reads it. Binary mode keeps the \r\n line
    // ends as written on every platform. The lines give traces 1, 3 and 4 with distances 0, 2.5
    // and 7.25.
    std::ofstream mar(project.root() / "LINE1.mar", std::ios::binary);
    mar << "1 0.0\r\n3 2.5\r\n4 7.25\r\n";
  }
  SetEntry(1, "markerinterpol", 10, 0.5f);
  // The single increment, used only by the last case below, where every marker gets 2.5.
  CurrentStep.ProcessingFlow[0].Value[1] = 2.5f;

  // Selects where the distances come from: 2 takes the profile's own marker file, 1 the one chosen
  // file, and 0 the increment in the row.
  CurrentStep.MarkerIncrements = 2;
  const fs::path reportFile = project.root() / "SEQUENCE.OUT";
  SequenceReport report;
  ASSERT_TRUE(report.Create(reportFile.string()));
  CountFlowSteps(CurrentStep.ProcessingFlow, CurrentStep.ProcessingFlowCount);
  first = true;
  abort = false;
  // Called directly, because the fixture's Run passes no report.
  RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, &report, true, 80);
  // The report is closed before it is read back, so that all its text is on disk.
  ASSERT_TRUE(report.Close());
  EXPECT_FALSE(abort);
  ASSERT_EQ(executors.calls.size(), 1u);
  const EditValueTableState& t = EditValueTable;
  ASSERT_EQ(t.EditValueCount, 3);
  EXPECT_EQ(t.EditValueTraceNumbers[1], 1);
  EXPECT_EQ(t.EditValueTraceNumbers[2], 3);
  EXPECT_FLOAT_EQ(t.EditValues[3], 7.25f);
  std::ifstream in(reportFile, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("markers for LINE1.01T found:3"), std::string::npos) << text;

  // One chosen file that cannot be read: the markers found keep distance 0.
  struct Case {
    int32_t increments;
    std::string file;
    float expected;
    bool told;
  };
  // With a missing file the run still goes on, with distances of 0 and a message; with the
  // increment no file is named, and no message may appear.
  for (const Case& c : {Case{1, Dirs.ProjectDirectory + "\\missing.mar", 0.0f, true}, Case{0, "", 2.5f, false}}) {
    prompter->clear();
    CurrentStep.MarkerIncrements = c.increments;
    CurrentStep.FlowStepFileNames[1] = c.file;
    Run();
    for (int32_t j = 1; j <= EditValueTable.EditValueCount; ++j) {
      EXPECT_FLOAT_EQ(EditValueTable.EditValues[size_t(j)], c.expected);
    }
    EXPECT_EQ(prompter->sawText("error during reading markerfile " + ShownName(c.file)), c.told);
  }
  SetFlowRunnerServices(previous);
}
