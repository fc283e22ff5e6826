/*
 * Converts processing flows to and from a packed byte form and keeps the list of steps up to date.
 * The pack and unpack routines must agree on every offset, since each is the mirror of the other.
 * AppendFlowStep also updates the step count in the shared Profile and takes the dialog code from
 * CurrentStep.
 */
#include <cstring>

#include "core/ProcessingFlow.h"
#include "platform/BinaryIO.h"
#include "state/CurrentStep.h"

void PackFlowEntry(const TProcessingFlowEntry& e, uint8_t* out) {
  // An entry fills 61 bytes: the length, 20 name characters, nine 16-bit values from 21, the
  // dialog code at 39, four floats from 41 and four flag bytes from 57.
  out[0] = e.NameLength;
  std::memcpy(out + 1, e.NameChars.data(), 20);
  for (int i = 0; i < 9; ++i) le::putI16(out, 21 + 2 * i, e.IntPar[i]);
  le::putI16(out, 39, e.DialogCode);
  for (int i = 0; i < 4; ++i) le::putF32(out, 41 + 4 * i, e.Value[i]);
  for (int i = 0; i < 4; ++i) out[57 + i] = e.ValueUsed[i];
}

void UnpackFlowEntry(const uint8_t* in, TProcessingFlowEntry& e) {
  e.NameLength = in[0];
  std::memcpy(e.NameChars.data(), in + 1, 20);
  for (int i = 0; i < 9; ++i) e.IntPar[i] = le::getI16(in, 21 + 2 * i);
  e.DialogCode = le::getI16(in, 39);
  for (int i = 0; i < 4; ++i) e.Value[i] = le::getF32(in, 41 + 4 * i);
  for (int i = 0; i < 4; ++i) e.ValueUsed[i] = in[57 + i];
}

void PackFlow(const TProcessingFlow& flow, uint8_t* out) {
  for (int k = 0; k < kFlowSteps; ++k) PackFlowEntry(flow[k], out + kFlowEntryBytes * k);
}

void UnpackFlow(const uint8_t* in, TProcessingFlow& flow) {
  for (int k = 0; k < kFlowSteps; ++k) UnpackFlowEntry(in + kFlowEntryBytes * k, flow[k]);
}

void CountFlowSteps(const TProcessingFlow& Flow, int32_t& StepCount) {
  // Counting stops at the first empty entry, so later ones are not seen.
  StepCount = 0;
  while (StepCount < kFlowSteps && !Flow[StepCount].IsEmpty()) ++StepCount;
}

void ClearFlowStep(TProcessingFlowEntry& Entry) {
  // Only the length goes: the name characters stay, as in the stored form.
  Entry.NameLength = 0;
  Entry.IntPar.fill(0);
  Entry.DialogCode = 0;
  Entry.Value.fill(0);
  Entry.ValueUsed.fill(0);
}

void ClearFlowSteps(TProcessingFlow& Flow) {
  for (auto& e : Flow) ClearFlowStep(e);
}

void ClearFlowTable(TProcessingFlow& Flow) { ClearFlowSteps(Flow); }

void AppendFlowStep(TProcessingFlowEntry Entry, TProcessingFlow& Flow) {
  int32_t named = 0;
  for (const auto& e : Flow)
    if (!e.IsEmpty()) ++named;
  // Set before the early return, so an empty entry still refreshes the count.
  Profile.FlowStepCount = named;
  if (Entry.IsEmpty()) return;
  // A full history loses its last step to the new one.
  Profile.FlowStepCount = named + 1 > kFlowSteps ? kFlowSteps : named + 1;
  TProcessingFlowEntry& target = Flow[Profile.FlowStepCount - 1];
  // The cap keeps the copy within the 20 name characters.
  target.NameLength = Entry.NameLength > 20 ? 20 : Entry.NameLength;
  std::memcpy(target.NameChars.data(), Entry.NameChars.data(), target.NameLength);
  target.IntPar = Entry.IntPar;
  target.Value = Entry.Value;
  target.ValueUsed = Entry.ValueUsed;
  target.DialogCode = int16_t(CurrentStep.CurStepDialog);
}
