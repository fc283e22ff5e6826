/*
 * Exercises the conversion between the global current step and a flow entry, the exclusion of
 * certain step names from flows, and the saving and loading of flow files of 40 entries. A step is
 * put into global state, converted to an entry and then read back or stored, so tests that use
 * that state reset it first. Entries are compared as text lines; the same lines pass to and from a
 * Python script that reads or writes the binary layout. Failed loads and saves show in the return
 * value and in the text recorded by the scripted prompter.
 */
#include "processing/ProcessingStep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ProcessingTestSupport.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"

namespace {

// The stream-buffer iterators take raw bytes and skip no whitespace. A file that cannot be opened
// gives an empty vector, not an error.
std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The arrays count from 0 but the step's parameters, values and used flags from 1, so params[0]
// goes to CurStepParam(1) and used[1] to CurStepValueUsed[2]. Element 0 of CurStepValueUsed is
// left as it was.
void SetStep(const std::string& name, std::array<int32_t, 8> params, std::array<float, 4> values,
             std::array<bool, 4> used, int32_t dialog) {
  CurrentStep.CurStepName = name;
  for (int k = 1; k <= 8; ++k) CurStepParam(k) = params[size_t(k - 1)];
  for (int k = 1; k <= 4; ++k) {
    CurStepValue(k) = values[size_t(k - 1)];
    CurrentStep.CurStepValueUsed[size_t(k)] = used[size_t(k - 1)];
  }
  CurrentStep.CurStepDialog = dialog;
}

// The line flow_layout.py writes or reads for one entry.
std::string EntryLine(const TProcessingFlowEntry& e) {
  std::ostringstream s;
  s << int(e.NameLength) << ' ';
  char hex[3];
  // The whole character array is written, not just NameLength characters, so leftovers behind a
  // shortened name are compared as well.
  for (uint8_t b : e.NameChars) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    s << hex;
  }
  for (int16_t v : e.IntPar) s << ' ' << v;
  s << ' ' << e.DialogCode;
  char bits[9];
  for (float v : e.Value) {
    // Bit patterns compare exactly where decimals could round, and they let a NaN match itself:
    // 100.5f becomes 42c90000.
    std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<uint32_t>(v));
    s << ' ' << bits;
  }
  for (uint8_t u : e.ValueUsed) s << ' ' << int(u);
  return s.str();
}

// Steps travel into an entry and back; a parameter that needs more than 16
// bits is reported, so the flow editor can refuse the step.
TEST(ProcessingStep, StepAndEntryConvertBothWays) {
  struct Case {
    const char* what;
    std::array<int32_t, 8> params;
    bool fits;
    std::array<int32_t, 8> back;
  };
  // Only the low 16 bits survive, read as signed: 40000 - 65536 = -25536, and -32769 + 65536 =
  // 32767.
  const Case cases[] = {
      {"in range", {0, 1, -1, 32767, -32768, 7, 8, 9}, true, {0, 1, -1, 32767, -32768, 7, 8, 9}},
      {"40000 keeps its low 16 bits", {40000, 0, 0, 0, 0, 0, 0, 0}, false, {40000 - 65536, 0, 0, 0, 0, 0, 0, 0}},
      {"-32769", {0, 0, 0, 0, 0, 0, 0, -32769}, false, {0, 0, 0, 0, 0, 0, 0, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    SetStep("medianfilter", c.params, {1.5f, -2, 0, 1e30f}, {true, false, true, false}, 10);
    TProcessingFlowEntry entry;
    entry.IntPar[8] = 1234;  // element 9 is carried, never written by the conversion
    // A false result does not mean an untouched entry: name, dialog code and truncated parameters
    // are still written, as the checks below demand for the misfits too.
    EXPECT_EQ(CurrentStepToFlowEntry(entry), c.fits);
    EXPECT_EQ(entry.IntPar[8], 1234);
    EXPECT_EQ(entry.Name(), "medianfilter");
    EXPECT_EQ(entry.DialogCode, 10);
    ResetProgramState();
    FlowEntryToCurrentStep(entry);
    EXPECT_EQ(CurrentStep.CurStepName, "medianfilter");
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(CurStepParam(k), c.back[size_t(k - 1)]) << "parameter " << k;
    EXPECT_EQ(CurrentStep.CurStepValue2, -2.0f);
    EXPECT_EQ(CurrentStep.CurStepValue4, 1e30f);
    // A value whose flag is cleared still travels.
    EXPECT_FALSE(CurrentStep.CurStepValueUsed[2]);
    EXPECT_TRUE(CurrentStep.CurStepValueUsed[3]);
    EXPECT_EQ(CurrentStep.CurStepDialog, 10);
  }
}

// SetName replaces the length and the leading characters only. "fk filter" has 9, so index 9 still
// holds the hyphen of the longer name, and the parameters stay too.
TEST(ProcessingStep, RenamingInPlaceKeepsTheOldCharactersBehindTheName) {
  TProcessingFlowEntry entry;
  entry.SetName("fk filter-sequence");
  entry.IntPar[0] = 5;
  entry.SetName("fk filter");
  EXPECT_EQ(entry.Name(), "fk filter");
  EXPECT_EQ(entry.NameChars[9], uint8_t('-'));  // bytes behind the length are kept
  EXPECT_EQ(entry.IntPar[0], 5);
}

TEST(ProcessingStep, TenStepsNeverEnterAFlow) {
  for (const char* name : {"replace", "duplicate", "insert profile", "mix profile", "combine files f.CMP", "merge files",
                           "attach 3D-files", "Yo-Yo section", "suppress multiples", "split file"})
    EXPECT_TRUE(IsFlowStepExcluded(name)) << name;
  // The match is exact: a capital S or a trailing blank is enough to let a name through.
  for (const char* name : {"Split file", "medianfilter", "", "merge files "}) EXPECT_FALSE(IsFlowStepExcluded(name)) << name;
}

// Byte for byte against a numpy dtype built from the entry's offsets, both
// ways; and a history saved in a header is the same 2,440 bytes.
TEST(ProcessingStep, FlowFilesMatchTheEntryLayoutBothWays) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  const std::filesystem::path folder = UniqueTempPath("flows");
  std::filesystem::create_directories(folder);
  TProcessingFlow flow{};
  SetStep("bandpassbutterworth", {1, -2, 40000, 4, 5, 6, 7, 8}, {100.5f, 800, -0.25f, 3e-9f}, {true, true, false, true},
          0);
  CurrentStepToFlowEntry(flow[0]);
  flow[0].IntPar[8] = -77;
  flow[2].SetName("a much longer stepname");  // cut to 20
  flow[2].SetName("short");                   // old characters behind stay
  // A NaN with a payload bit: it must reach the file unchanged, which == on floats could not show.
  flow[2].Value[3] = std::bit_cast<float>(0x7FC00001u);
  flow[2].ValueUsed = {1, 0, 0, 1};
  // The last entry is filled so that a wrong entry size, which adds up over 39 entries, shows.
  flow[39].SetName("last");
  flow[39].DialogCode = 10;

  const std::string written = (folder / "written.pfl").string();
  ASSERT_TRUE(SaveFlowFile(written, flow));
  EXPECT_EQ(std::filesystem::file_size(written), 2440u);
  std::vector<std::string> lines;
  {
    const ScriptResult r = RunTestScript("flow_layout.py", {"read", written, (folder / "read.txt").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream f(folder / "read.txt");
    for (std::string line; std::getline(f, line);) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 40u);
  for (size_t k = 0; k < 40; ++k) EXPECT_EQ(lines[k], EntryLine(flow[k])) << "entry " << k + 1;

  // The other way: numpy writes, the program reads.
  TProcessingFlow expected{};
  expected[1].SetName("medianfilter");
  expected[1].IntPar = {-1, 2, -32768, 32767, 0, 0, 0, 0, 9};
  expected[1].DialogCode = 10;
  expected[1].Value = {0.1f, -1e-30f, 65000, 2};
  expected[1].ValueUsed = {1, 1, 0, 0};
  {
    // The inner block closes the stream, so its buffer is written out before the script opens the
    // file.
    std::ofstream f(folder / "entries.txt");
    for (const auto& e : expected) f << EntryLine(e) << '\n';
  }
  const std::string fromNumpy = (folder / "numpy.pfl").string();
  const ScriptResult r = RunTestScript("flow_layout.py", {"write", fromNumpy, (folder / "entries.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  TProcessingFlow loaded{};
  ASSERT_TRUE(LoadFlowFile(fromNumpy, loaded));
  for (size_t k = 0; k < 40; ++k) EXPECT_EQ(EntryLine(loaded[k]), EntryLine(expected[k])) << "entry " << k + 1;

  // The header's history (bytes 1128..3567) is the same record.
  Profile.HeaderProcessingFlow = flow;
  Files.OutputHeaderFileName = (folder / "LINE.PAR").string();
  WriteParameterFile(false);
  const std::vector<uint8_t> header = FileBytes(folder / "LINE.PAR");
  // 1128 + 2440 = 3568. The size must hold before the iterator arithmetic below, which would
  // otherwise run past the end.
  ASSERT_EQ(header.size(), 3568u);
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 1128, header.end()), FileBytes(written));
  std::filesystem::remove_all(folder);
}

// A flow file is taken only at exactly 2440 bytes and with names of at most 20 characters;
// otherwise the caller's flow must stay whole, not half filled.
TEST(ProcessingStep, AFlowFileThatIsNoFlowLeavesTheFlowAsItWas) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  const std::filesystem::path folder = UniqueTempPath("shortflow");
  std::filesystem::create_directories(folder);
  const std::string shortFile = (folder / "short.pfl").string();
  std::ofstream(shortFile, std::ios::binary) << std::string(2439, '\x01');
  const std::string longFile = (folder / "long.pfl").string();
  std::ofstream(longFile, std::ios::binary) << std::string(2441, '\x01');
  // Entry 3 claims a name of 21 characters.
  const std::string longName = (folder / "name.pfl").string();
  std::string bytes(2440, '\0');
  // Entries are 61 bytes and start with the name length, so entry 3 has its length at offset 122.
  bytes[2 * 61] = char(21);
  std::ofstream(longName, std::ios::binary) << bytes;
  TProcessingFlow flow{};
  flow[0].SetName("keep");
  for (const std::string& name : {shortFile, longFile, longName, (folder / "missing.pfl").string()}) {
    prompter->clear();
    EXPECT_FALSE(LoadFlowFile(name, flow));
    EXPECT_TRUE(prompter->sawText("error during opening input file " + name));
    EXPECT_EQ(flow[0].Name(), "keep");
    // The short and long files are filled with ones, so a partial load would give this entry a
    // length of 1.
    EXPECT_EQ(flow[1].NameLength, 0);
  }
  // A save into a folder that does not exist says so.
  const std::string nowhere = (folder / "no" / "x.pfl").string();
  EXPECT_FALSE(SaveFlowFile(nowhere, flow));
  EXPECT_TRUE(prompter->sawText("error during opening output file " + nowhere));
  std::filesystem::remove_all(folder);
}

}  // namespace
