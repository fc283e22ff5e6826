#include "geometry/HeaderEditorServices.h"

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {
HeaderEditorServices defaultServices;
HeaderEditorServices* installed = nullptr;
}  // namespace

HeaderEditorServices& CurrentHeaderEditorServices() { return installed ? *installed : defaultServices; }

HeaderEditorServices* SetHeaderEditorServices(HeaderEditorServices* Services) {
  HeaderEditorServices* before = installed;
  installed = Services;
  return before;
}

void ShowHeaderNeighbourMissing(const std::string& What) { ShowInformation(What + ": not available yet"); }

void HeaderEditorServices::MakeLineCurrent(int Slot) {
  if (Slot < 1 || Slot > kLineSlots) return;
  const std::string& data = Files.DataFileNames[size_t(Slot)];
  if (data.empty()) return;
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(Slot, 1, 0);
}

bool HeaderEditorServices::ReverseTraces() {
  ShowHeaderNeighbourMissing("XFlipProfile");
  return false;
}

bool HeaderEditorServices::FindMarkerTraces(const std::string& DataFile, bool WithComments, double WindowStart,
                                            double WindowEnd, std::vector<int32_t>& Traces) {
  Traces.clear();
  if (Profile.TimeIncrement <= 0 || WindowEnd <= WindowStart) return true;
  RecordFile f;
  if (!OpenTraceFileForReading(f, DataFile)) return false;
  ScanTraceHeaders(f, Profile.NumberOfTraces, Profile.NumberOfSamples, [&](int64_t i) {
    const int m = CurrentTraceHeader.Marker;
    if ((m >= 1 && m <= 100) || (WithComments && m >= 101)) Traces.push_back(int32_t(i + 1));
  });
  return true;
}

void HeaderEditorServices::ApplyCMPGeometry() { ShowHeaderNeighbourMissing("CMP geometry"); }
void HeaderEditorServices::ShowColumnChart(const std::string& /*Caption*/) {
  ShowHeaderNeighbourMissing("view graph");
}
void HeaderEditorServices::Show3DPointView(const std::string& /*DataFile*/) {
  ShowHeaderNeighbourMissing("3D-view of boreholes");
}
void HeaderEditorServices::ShowGainValues() { ShowHeaderNeighbourMissing("gain values"); }
void HeaderEditorServices::ShowLineChoice(int32_t /*SlotCount*/) {
  ShowHeaderNeighbourMissing("interactive line choice");
}
