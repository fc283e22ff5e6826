/*
 * Moves a processing step between the shared CurrentStep and the packed entries of a flow, and
 * whole flows between memory and disk. The numbered accessors let the conversions loop over the
 * parameters and values in both directions. Files go through a byte buffer of fixed size, which is
 * checked before unpacking when loading and filled completely before the file is touched when
 * saving.
 */
#include <array>
#include <filesystem>
#include <fstream>

#include "processing/ProcessingStep.h"
#include "core/ProcessingFlow.h"
#include "core/ReplacingFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

// Returns a reference, so the same call reads and assigns; the conversions below use it in both
// directions.
int32_t& CurStepParam(int k) {
  CurrentStepState& s = CurrentStep;
  switch (k) {
    case 2: return s.CurStepParam2;
    case 3: return s.CurStepParam3;
    case 4: return s.CurStepParam4;
    case 5: return s.CurStepParam5;
    case 6: return s.CurStepParam6;
    case 7: return s.CurStepParam7;
    case 8: return s.CurStepParam8;
    default: return s.CurStepParam1;
  }
}

float& CurStepValue(int k) {
  CurrentStepState& s = CurrentStep;
  switch (k) {
    case 2: return s.CurStepValue2;
    case 3: return s.CurStepValue3;
    case 4: return s.CurStepValue4;
    default: return s.CurStepValue1;
  }
}

bool CurrentStepToFlowEntry(TProcessingFlowEntry& Entry) {
  Entry.SetName(CurrentStep.CurStepName);
  Entry.DialogCode = int16_t(uint16_t(uint32_t(CurrentStep.CurStepDialog) & 0xFFFFu));
  bool fits = true;
  for (int k = 1; k <= 8; ++k) {
    const int32_t p = CurStepParam(k);
    // The loop goes on after a misfit, so the entry is always filled completely. A parameter of
    // 40000, for example, is stored as -25536 and makes the result false.
    if (p < -32768 || p > 32767) fits = false;
    Entry.IntPar[size_t(k - 1)] = int16_t(uint16_t(uint32_t(p) & 0xFFFFu));
  }
  for (int k = 1; k <= 4; ++k) {
    Entry.Value[size_t(k - 1)] = CurStepValue(k);
    // The flags in CurrentStep count from 1, those in the entry from 0.
    Entry.ValueUsed[size_t(k - 1)] = CurrentStep.CurStepValueUsed[size_t(k)] ? 1 : 0;
  }
  return fits;
}

void FlowEntryToCurrentStep(const TProcessingFlowEntry& Entry) {
  CurrentStep.CurStepName = Entry.Name();
  for (int k = 1; k <= 8; ++k) CurStepParam(k) = Entry.IntPar[size_t(k - 1)];
  for (int k = 1; k <= 4; ++k) CurStepValue(k) = Entry.Value[size_t(k - 1)];
  CurrentStep.CurStepDialog = Entry.DialogCode;
  // Any non-zero byte reads as set, as a Boolean byte does.
  for (int k = 1; k <= 4; ++k) CurrentStep.CurStepValueUsed[size_t(k)] = Entry.ValueUsed[size_t(k - 1)] != 0;
}

bool IsFlowStepExcluded(const std::string& StepName) {
  static const std::array<const char*, 10> kExcluded = {
      "replace",       "duplicate",   "insert profile", "mix profile",       "combine files f.CMP",
      "merge files",   "attach 3D-files", "Yo-Yo section", "suppress multiples", "split file"};
  // The comparison is exact, including case and blanks, so a renamed step must be renamed in this
  // list too.
  for (const char* name : kExcluded)
    if (StepName == name) return true;
  return false;
}

void ClearFlowStepFileNames() {
  for (auto& name : CurrentStep.FlowStepFileNames) name.clear();
}

bool LoadFlowFile(const std::string& FileName, TProcessingFlow& Flow) {
  std::array<uint8_t, kFlowBytes> bytes{};
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(FileName));
  std::ifstream f(path, std::ios::binary);
  // Only a whole flow is one: another size, or a name longer than an entry
  // holds, is some other file.
  bool ok = f && FileSizeOrMinusOne(path) == kFlowBytes && f.read(reinterpret_cast<char*>(bytes.data()), kFlowBytes);
  // The first byte of each entry is the length of its name; checking all of them before UnpackFlow
  // keeps Flow untouched on a refusal.
  for (int k = 0; ok && k < kFlowSteps; ++k) ok = bytes[size_t(k * kFlowEntryBytes)] <= kStr20Capacity;
  if (!ok) {
    ShowErrorAbort("error during opening input file " + FileName);
    return false;
  }
  UnpackFlow(bytes.data(), Flow);
  return true;
}

bool SaveFlowFile(const std::string& FileName, const TProcessingFlow& Flow) {
  std::array<uint8_t, kFlowBytes> bytes{};
  PackFlow(Flow, bytes.data());
  return ReplaceFileWith(FileName, bytes.data(), bytes.size(), "error during opening output file ");
}
