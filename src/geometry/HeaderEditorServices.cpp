/*
 * Backs the header editors with a working default and hands out whichever service object is
 * installed. Callers go through CurrentHeaderEditorServices, and SetHeaderEditorServices exchanges
 * the object in the slot. The defaults that can work without a window read files directly, and the
 * rest end in ThrowMissingService.
 */
#include "geometry/HeaderEditorServices.h"

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "platform/ServiceSlot.h"
#include "state/ProfileState.h"

namespace {
HeaderEditorServices quiet;
ServiceSlot<HeaderEditorServices> slot("HeaderEditorServices", &quiet);
}  // namespace

HeaderEditorServices& CurrentHeaderEditorServices() { return slot.Get(); }

HeaderEditorServices* SetHeaderEditorServices(HeaderEditorServices* Services) { return slot.Set(Services); }

void HeaderEditorServices::MakeLineCurrent(int Slot) {
  // Line slots count from 1, so slot 0 is refused like one past kLineSlots, and nothing is
  // changed.
  if (Slot < 1 || Slot > kLineSlots) return;
  const std::string& data = Files.DataFileNames[size_t(Slot)];
  if (data.empty()) return;
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(Slot, 1, 0);
}

bool HeaderEditorServices::ReverseTraces() { ThrowMissingService("HeaderEditorServices::ReverseTraces"); }

bool HeaderEditorServices::FindMarkerTraces(const std::string& DataFile, bool WithComments, double WindowStart,
                                            double WindowEnd, std::vector<int32_t>& Traces) {
  Traces.clear();
  // An empty window or a time increment of zero or less gives an empty list and still counts as
  // success; false means the file did not open.
  if (Profile.TimeIncrement <= 0 || WindowEnd <= WindowStart) return true;
  RecordFile f;
  if (!OpenTraceFileForReading(f, DataFile)) return false;
  ScanTraceHeaders(f, Profile.NumberOfTraces, Profile.NumberOfSamples, [&](int64_t i) {
    const int m = CurrentTraceHeader.Marker;
    // Marker 100 is taken either way, 101 with WithComments alone, and 0 not at all. The scan
    // counts from 0, so i = 0 is stored as trace 1.
    if ((m >= 1 && m <= 100) || (WithComments && m >= 101)) Traces.push_back(int32_t(i + 1));
  });
  return true;
}

void HeaderEditorServices::ApplyCMPGeometry() { ThrowMissingService("HeaderEditorServices::ApplyCMPGeometry"); }
void HeaderEditorServices::ShowColumnChart(const std::string&) {
  ThrowMissingService("HeaderEditorServices::ShowColumnChart");
}
void HeaderEditorServices::Show3DPointView(const std::string&) {
  ThrowMissingService("HeaderEditorServices::Show3DPointView");
}
void HeaderEditorServices::ShowGainValues() { ThrowMissingService("HeaderEditorServices::ShowGainValues"); }
void HeaderEditorServices::ShowLineChoice(int32_t) { ThrowMissingService("HeaderEditorServices::ShowLineChoice"); }
