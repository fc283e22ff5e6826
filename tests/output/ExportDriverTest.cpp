// The export run: choosing profiles, naming outputs, header names, the
// overwrite question, the log and the report, the refusals, the 2D faces,
// the pick files of the SEG-Y writer and the bitmap service.
#include <gtest/gtest.h>
#include <unistd.h>

#include "ExportTestSupport.h"
#include "core/NumericByteOrder.h"
#include "output/ExportDriver.h"
#include "picking/PickFiles.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"

namespace {

using namespace vtest;

// Stands in for the dialog during a run. Clearing drops the collected lines, so after several runs
// on one view the log holds the last one alone.
struct RecordingView : ExportRunView {
  std::vector<std::string> lines;
  int cleared = 0, events = 0;
  void ClearLog() override {
    ++cleared;
    lines.clear();
  }
  void AddLogLine(const std::string& Line) override { lines.push_back(Line); }
  void ProcessEvents() override { ++events; }
};

class ExportDriverTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    ProfileRecipe recipe;
    recipe.sample = [](int t, int s) { return float(t + s); };
    // The tests pick the profiles by index, so inputs_[0] must stay LINE1 and inputs_[2] LINE3.
    for (const char* name : {"LINE1", "LINE2", "LINE3"}) inputs_.push_back(WriteProfile(name, recipe).string());
  }
  // The run takes its format from the settings, not as an argument, so it has to be stored there
  // first.
  void Run(const std::string& format) {
    ExportSettings.ExportFormat = format;
    RunDataExport(view_);
  }
  // The defaults are the three traces and eight samples of an unchanged recipe.
  std::vector<std::string> Finished(int traces = 3, int samples = 8) const {
    return {"conversion finished - traces: " + std::to_string(traces) + "  samples: " + std::to_string(samples)};
  }
  // Output names as the run builds them.
  std::string Out(const std::string& name) const { return Root().string() + "/ASCII/" + name; }
  // As the log and the messages name it: the file on disk.
  std::string ShownOut(const std::string& name) const { return (Root() / "ASCII" / name).string(); }

  std::vector<std::string> inputs_;
  RecordingView view_;
};

TEST_F(ExportDriverTest, ExportsEachChosenProfileIntoTheAsciiFolder) {
  // One queued answer serves one dialog and holds all files chosen in it.
  chooser_->answers.push_back({inputs_[0], inputs_[1]});
  Run("PULSEEKKO");
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].kind, FileDialogKind::OpenMulti);
  EXPECT_EQ(chooser_->asked[0].request.InitialFolder, Root().string() + "/ROHDATA");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "rohdata(*.dat)|*.dat");
  // After the heading each profile adds four lines: a blank, the input, the output and the finish
  // line.
  EXPECT_EQ(view_.lines, (std::vector<std::string>{"2 data export to PULSEEKKO", "", inputs_[0], ShownOut("LINE1.DT1"),
                                                   Finished()[0], "", inputs_[1], ShownOut("LINE2.DT1"), Finished()[0]}));
  EXPECT_EQ(Names(Ascii()), (std::vector<std::string>{"LINE1.DT1", "LINE1.HD", "LINE2.DT1", "LINE2.HD"}));
  // The header and the companion name of the last profile stay set after the run.
  EXPECT_EQ(Files.HeaderFileName, (Root() / "ROHDATA" / "LINE2.PAR").string());
  EXPECT_EQ(ExportSettings.ExportCompanionFileName, Out("LINE2.HD"));
  // Events are processed once for each of the two profiles.
  EXPECT_EQ(view_.events, 2);
}

TEST_F(ExportDriverTest, ProcessedProfilesWithTheFilterAndANameAddition) {
  const auto processed = Root() / "PROCDATA" / "LINE1.05T";
  // Data file and header share the base name and the number in the extension; T marks the data and
  // R the header, and the run derives the second from the first.
  std::filesystem::copy_file(inputs_[0], processed);
  std::filesystem::copy_file(Root() / "ROHDATA" / "LINE1.PAR", Root() / "PROCDATA" / "LINE1.05R");
  ExportSettings.Options.Filepath = 1;
  ExportSettings.Options.FileAddition = "_x";
  Files.DataFileMask = "*.05R";
  chooser_->answers.push_back({processed.string()});
  Run("ASCII-GRD");
  // The mask typed for a header file is replaced by one for data files, and the dialog's filter is
  // built from the replaced mask.
  EXPECT_EQ(Files.DataFileMask, "*.??t");
  EXPECT_EQ(chooser_->asked[0].request.InitialFolder, Root().string() + "/PROCDATA");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "procdata - filter |*.??t");
  EXPECT_EQ(Files.HeaderFileName, (Root() / "PROCDATA" / "LINE1.05R").string());
  // The addition goes between base name and extension.
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{"LINE1_x.GRD"});
}

TEST_F(ExportDriverTest, CancellingTheOverwriteQuestionSkipsThatFileOnly) {
  { std::ofstream(Ascii() / "LINE2.SGY") << "keep"; }
  chooser_->answers.push_back(inputs_);
  // One answer is enough, as LINE2.SGY is the only output that already exists.
  prompter_->answers.push_back(PromptAnswer::No);
  Run("SEGY-DOS");
  EXPECT_TRUE(prompter_->sawText("outputdatafile " + (Ascii() / "LINE2.SGY").string() + " already exists"));
  EXPECT_EQ(Text(Ascii() / "LINE2.SGY"), "keep");
  // LINE3 comes after the refused file, so its full size of 3600 + 3 * 272 = 4416 bytes shows that
  // the run went on.
  EXPECT_EQ(Bytes(Ascii() / "LINE3.SGY").size(), 3600u + 3 * (240 + 32));
  // The heading and four lines for each of two profiles, 9 in all: the skipped profile leaves no
  // trace in the log.
  EXPECT_EQ(view_.lines.size(), 1u + 2 * 4);
  // Yes replaces it.
  chooser_->answers.push_back({inputs_[1]});
  Run("SEGY-DOS");
  EXPECT_EQ(Bytes(Ascii() / "LINE2.SGY").size(), 3600u + 3 * (240 + 32));
}

TEST_F(ExportDriverTest, ReportListsEachExportedFile) {
  ExportSettings.Options.GenerateExportReport = true;
  prompter_->inputs.push_back("run1");
  chooser_->answers.push_back({inputs_[0], inputs_[2]});
  Run("NWF");
  EXPECT_EQ(
      Lines(Root() / "run1.export.txt"),
      (std::vector<std::string>{Out("LINE1"), "          0.00000000", "          2.00000000", "          0.00000000",
                                "          3.50000000", "                   3", "                   8", Out("LINE3"),
                                "          0.00000000", "          2.00000000", "          0.00000000",
                                "          3.50000000", "                   3", "                   8"}));
  // A cancelled name still gives a report, named by its extension alone.
  chooser_->answers.push_back({inputs_[1]});
  Run("NWF");
  // Seven lines mean one file, so the new report holds the last run alone.
  EXPECT_EQ(Lines(Root() / ".export.txt").size(), 7u);
  // A typed name may not leave the project folder.
  prompter_->inputs.push_back("../elsewhere");
  chooser_->answers.push_back({inputs_[1]});
  Run("NWF");
  EXPECT_TRUE(prompter_->sawText("the file name \"../elsewhere\" may not contain \"\\\", \"/\" or \"..\""));
  // This is where the name would lead if it were joined to the project folder unchecked.
  EXPECT_FALSE(std::filesystem::exists(Root().parent_path() / "elsewhere.export.txt"));
  // A report that cannot be created ends the run before any export: a folder
  // stands where its scratch file would be written.
  std::filesystem::create_directories(Root() / ("stuck.export.txt.tmp~" + std::to_string(::getpid())));
  // The scratch name contains the process id, so the folder made above blocks this test process
  // and no other.
  prompter_->inputs = {"stuck"};
  chooser_->answers.push_back({inputs_[1]});
  // The runs before have written LINE2. Without removing it, its absence below could not show that
  // nothing was exported.
  std::filesystem::remove(Ascii() / "LINE2");
  Run("NWF");
  EXPECT_TRUE(prompter_->sawText("error during opening output file " + (Root() / "stuck.export.txt").string()));
  EXPECT_FALSE(std::filesystem::exists(Ascii() / "LINE2"));
}

TEST_F(ExportDriverTest, RefusedRunsTouchNoFile) {
  struct Case {
    const char* format;
    const char* addition;
    const char* message;
  };
  // The first case fails on the format name; the second has a known format and fails on the name
  // addition.
  for (const Case& c : {Case{"SEGYX", "", "export format \"SEGYX\" unknown"},
                        Case{"SEGY", "/x", "the file name \"/x\" may not contain \"\\\", \"/\" or \"..\""}}) {
    SCOPED_TRACE(c.format);
    // Both recorders keep their entries, so messages or dialogs of the first case would count for
    // the second.
    prompter_->clear();
    chooser_->asked.clear();
    ExportSettings.Options.FileAddition = c.addition;
    Run(c.format);
    EXPECT_TRUE(prompter_->sawText(c.message));
    // Both refusals come before the file dialog and before the first log line.
    EXPECT_TRUE(chooser_->asked.empty());
    EXPECT_TRUE(view_.lines.empty());
  }
  // Nothing chosen.
  ExportSettings.Options.FileAddition.clear();
  // No answer is queued, which the run sees as a dialog left without a choice.
  Run("SEGY");
  EXPECT_TRUE(view_.lines.empty());
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{});
}

TEST_F(ExportDriverTest, ManualNamesReplaceTheBaseUnlessUnsafe) {
  ExportSettings.Options.ManualOutputName = true;
  ExportSettings.Options.FileAddition = "_ignored";
  // One name for each of the three profiles. The two unsafe ones are refused without ending the
  // run, so NEW is the only output.
  prompter_->inputs = {"NEW", "sub/LINE", ".."};
  chooser_->answers.push_back(inputs_);
  Run("FREE 32BIT");
  EXPECT_TRUE(prompter_->sawText("for LINE1.DAT"));
  EXPECT_TRUE(prompter_->sawText("the file name \"sub/LINE\" may not contain \"\\\", \"/\" or \"..\""));
  EXPECT_TRUE(prompter_->sawText("the file name \"..\" may not contain \"\\\", \"/\" or \"..\""));
  // NEW and not NEW_ignored: a typed name replaces the addition as well as the base. The format
  // has no extension to append.
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{"NEW"});
  // A cancelled query keeps the base with its addition.
  chooser_->answers.push_back({inputs_[0]});
  Run("FREE 32BIT");
  EXPECT_TRUE(std::filesystem::exists(Ascii() / "LINE1_ignored"));
}

TEST_F(ExportDriverTest, OriginalHeaderModeChoosesOneProfile) {
  ExportSettings.Options.Segy_LoadOriginalHeader = true;
  // With no answer queued the run ends after the dialog; the kind of dialog is what counts here.
  Run("SEGY");
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].kind, FileDialogKind::OpenSingle);
}

TEST_F(ExportDriverTest, TwoDFacesExportLineSlotOneUnderTheSavedName) {
  for (bool crosshole : {false, true}) {
    SCOPED_TRACE(crosshole);
    // Exactly one of the two modes is on in each round, so each has to lead to the save dialog by
    // itself.
    GlobalSettings.Lumox2DMode = !crosshole;
    GlobalSettings.CrossholeMode = crosshole;
    Files.DataFileNames[1] = inputs_[1];
    chooser_->asked.clear();
    // The answer is the output file here, not an input: the profile comes from line slot 1.
    chooser_->answers.push_back({(Root() / "out" / (crosshole ? "b.sgy" : "a.sgy")).string()});
    std::filesystem::create_directories(Root() / "out");
    Run("SEGY");
    // The single dialog is the save dialog, so no input was asked for; the log names the profile
    // of slot 1 as the source.
    ASSERT_EQ(chooser_->asked.size(), 1u);
    EXPECT_EQ(chooser_->asked[0].kind, FileDialogKind::Save);
    EXPECT_EQ(ExportSettings.ExportDirectory, (Root() / "out").string());
    EXPECT_EQ(view_.lines[2], inputs_[1]);
  }
  // The typed names a.sgy and b.sgy reach the disk in capitals.
  EXPECT_EQ(Names(Root() / "out"), (std::vector<std::string>{"A.SGY", "B.SGY"}));
  // The crosshole mode is still on from the last round, so the run looks into slot 1 and finds it
  // empty.
  Files.DataFileNames[1].clear();
  Run("SEGY");
  EXPECT_TRUE(prompter_->sawText("no file loaded"));
}

TEST_F(ExportDriverTest, EachProfileStoresItsOwnPicksAndTheWindowKeepsItsPicks) {
  TPickRecord p;
  p.TraceNumber = 2;
  p.Time = 42.5;
  TPickList own;
  own.Picks = {p};
  // Starts as true, so the assertion holds only if the call itself clears it.
  bool failed = true;
  SavePickFile(1, own, failed, "LINE1");
  ASSERT_FALSE(failed);
  // The window's picks, which the run must give back.
  p.TraceNumber = 1;
  p.Time = 7;
  // Two picks at another trace and time than the stored one, so a mix-up would show in the files
  // as well as in the counts.
  Picks.PickList.Picks = {p, p};
  Picks.PickCount = 2;
  ExportSettings.Options.StorePickValues = true;
  chooser_->answers.push_back({inputs_[0], inputs_[1]});
  Run("SEGY");
  const auto pick = [](const std::vector<uint8_t>& b, int trace) {
    // The pick is the last 4-byte integer of the 240-byte trace header. For trace 2 it lies at
    // 3600 + 272 + 236 = 4108.
    return LongFromBytes(&b[size_t(3600 + (trace - 1) * (240 + 32) + 236)], true);
  };
  const auto one = Bytes(Ascii() / "LINE1.SGY"), two = Bytes(Ascii() / "LINE2.SGY");
  // Stored as a thousandfold integer: 42.5 becomes 42500. Trace 1 stays 0, where the window's pick
  // at time 7 would have shown up.
  EXPECT_EQ(pick(one, 2), 42500);
  EXPECT_EQ(pick(one, 1), 0);
  EXPECT_EQ(pick(two, 1), 0);  // LINE2 has no pick file
  EXPECT_EQ(pick(two, 2), 0);
  EXPECT_EQ(Picks.PickCount, 2);
  // Asserted before the first element is read.
  ASSERT_EQ(Picks.PickList.Picks.size(), 2u);
  EXPECT_EQ(Picks.PickList.Picks[0].Time, 7);
}

TEST_F(ExportDriverTest, UnreadableHeadersAndFailedWritersAreNotLoggedAsDone) {
  std::filesystem::remove(Root() / "ROHDATA" / "LINE2.PAR");
  // A folder that is not empty takes the place of the output file, so a file can neither be
  // written there nor replace it.
  std::filesystem::create_directories(Ascii() / "LINE3.ASC" / "taken");
  ExportSettings.Options.GenerateExportReport = true;
  prompter_->inputs.push_back("rep");
  chooser_->answers.push_back(inputs_);
  Run("ASCII-4COLUMS");
  EXPECT_TRUE(prompter_->sawText("error during reading parameterfile " + (Root() / "ROHDATA" / "LINE2.PAR").string()));
  EXPECT_TRUE(prompter_->sawText("error during writing outputfile " + ShownOut("LINE3.ASC")));
  // LINE2 fails at its header, before its first log line. LINE3 fails in the writer, so its names
  // are logged but no finish line follows.
  EXPECT_EQ(view_.lines, (std::vector<std::string>{"3 data export to ASCII-4COLUMS", "", inputs_[0], ShownOut("LINE1.ASC"),
                                                   Finished()[0], "", inputs_[2], ShownOut("LINE3.ASC")}));
  // Seven lines are one entry: neither of the failed profiles reaches the report.
  EXPECT_EQ(Lines(Root() / "rep.export.txt").size(), 7u);
}

class FakeBitmaps : public BitmapExportService {
 public:
  // Changes plot settings and the bitmap height on purpose, so the test can see that the run puts
  // them back.
  BitmapExportResult ExportProfileToBitmap(const std::string& input, const std::vector<std::string>& picks) override {
    calls.push_back(input);
    pickFiles = picks;
    Plot.PlotFlipYAxis = !Plot.PlotFlipYAxis;
    Plot.PlotShowAxis = false;
    ExportSettings.ExportBitmapHeight = 999;
    BitmapExportResult r;
    // The call was added to the list above, so the count starts at 1 and an endAt of 0 never ends
    // the run.
    r.EndRun = calls.size() == endAt;
    r.Written = true;
    r.Width = 640;
    r.Height = 480;
    return r;
  }
  std::vector<std::string> calls, pickFiles;
  size_t endAt = 0;
};

TEST_F(ExportDriverTest, BitmapsThroughTheInstalledService) {
  FakeBitmaps bitmaps;
  // The service is installed by pointer and the fake is a local object, so the previous one must
  // be set again before the test returns.
  BitmapExportService* previous = SetBitmapExportService(&bitmaps);
  ExportSettings.Options.ShowPicks = true;
  ExportSettings.Options.BitmapFormat = 1;
  ExportSettings.Options.ScaleRelationship = true;
  ExportSettings.ExportBitmapHeight = 250;
  ExportSettings.Options.GenerateExportReport = true;
  prompter_->inputs.push_back("bitmaps");
  // Answers are used in order: showing picks makes the run ask for the pick files first and for
  // the profiles second.
  chooser_->answers.push_back({"P1.PCK"});
  chooser_->answers.push_back({inputs_[0], inputs_[1], inputs_[2]});
  bitmaps.endAt = 2;
  Run("BITMAP");
  ASSERT_EQ(chooser_->asked.size(), 2u);
  EXPECT_EQ(chooser_->asked[0].request.Filter, "pick data (*.PCK,*.TRV)|*.PCK;*.TRV");
  EXPECT_EQ(chooser_->asked[0].request.InitialFolder, Root().string() + "/LINEDATA");
  EXPECT_EQ(bitmaps.pickFiles, std::vector<std::string>{"P1.PCK"});
  // The second file hit the size limit: the run ended there.
  EXPECT_EQ(bitmaps.calls.size(), 2u);
  EXPECT_EQ(view_.lines[3], ShownOut("LINE1.JPG"));
  EXPECT_EQ(view_.lines[4], "finished - x-pixels:640  y-pixels:480");
  // Each call set 999; the run gives back the 250 set above.
  EXPECT_EQ(ExportSettings.ExportBitmapHeight, 250);
  const auto report = Lines(Root() / "bitmaps.export.txt");
  // One entry of seven lines: the second file, which ended the run, is not listed although its
  // result says it was written.
  ASSERT_EQ(report.size(), 7u);
  // For bitmaps the pixel width stands where other formats list the trace count.
  EXPECT_EQ(report[5], "                 640");
  EXPECT_EQ(Plot.PlotFlipYAxis, false);
  // The fake switched the axis off in each call, so true here comes from the run restoring it.
  EXPECT_EQ(Plot.PlotShowAxis, true);
  SetBitmapExportService(previous);
}

}  // namespace
