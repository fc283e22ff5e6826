/*
 * Copies chosen ensembles out of the primary data file into a scratch data set that then becomes
 * the current profile. For each ensemble the matching traces are collected and sorted into
 * CMPGeometryArrays, read by trace number, filtered by side and written with new ensemble numbers
 * and positions. Trace count, profile range and header follow only after the scratch data is
 * committed. On the way the mean spacing of ensembles and of traces is gathered for CmpGeometry.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "velocity/CmpEnsembles.h"
#include "core/HeaderRecord.h"
#include "core/ProfileCoordinates.h"
#include "core/ProfileConsistency.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/CmpGeometryState.h"
#include "state/DisplaySettings.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

void ExtractEnsembles(int32_t FirstEnsemble, int32_t LastEnsemble, int32_t Step, const TEnsembleKind& Kind,
                      int32_t OffsetSide, bool FromEnsembleList, const std::vector<bool>& Ticked, bool& Error) {
  // Set before anything can fail, so each early return reports failure; only the last statement
  // clears it.
  Error = true;
  if (FromEnsembleList) {
    FirstEnsemble = 1;
    LastEnsemble = int32_t(Ticked.size());
    Step = 1;
  }
  if (LastEnsemble < FirstEnsemble) {
    ShowErrorAbort("last ensemble smaller first ensemble");
    return;
  }
  if (Step <= 0) Step = 1;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile input;
  ScratchRecordFile output;
  if (!input.Open(Files.DataFileNames[1], size, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening inputfile");
    return;
  }
  const std::filesystem::path project(Dirs.ProjectDirectory);
  // From here on the global output names and the current header name point at the scratch set,
  // also when a later step fails.
  Files.OutputDataFileName = (project / "DUMMYDAT.DAT").string();
  Files.OutputHeaderFileName = Files.HeaderFileName = (project / "DUMMYDAT.PAR").string();
  if (!output.Create(Files.OutputDataFileName, size)) {
    input.Close();
    ShowErrorAbort("error during opening dummy outputfile");
    return;
  }
  CmpGeometryState& g = CmpGeometry;
  Profile.TraceIncrement = 1;
  double ensembleSum = 0, traceSum = 0;
  int32_t ensembleCount = 0, traceCount = 0, k = 0;
  double storedX = 0, storedY = 0;
  const int32_t samples = Profile.NumberOfSamples;
  auto data = std::make_unique<FilterArray>();
  auto record = std::make_unique<TTraceRecordWithSamples>();
  auto& list = g.CMPGeometryArrays;
  for (int32_t e = FirstEnsemble; e <= LastEnsemble; e += Step) {
    if (FromEnsembleList && !Ticked[size_t(e - 1)]) continue;
    int32_t count = 0;
    CollectEnsembleTraces(e, count, g.CMPIndexCount > 0 ? g.CMPIndexCount : Profile.NumberOfTraces, Kind);
    SortEnsembleTraces(count, Kind);
    double previousOffset = 0;
    bool firstRow = true;
    for (int32_t row = 0; row < count; ++row) {
      const size_t r = size_t(row);
      // Only neighbouring rows are compared, so a repeat is caught when the sort has put it
      // directly after its twin.
      if (row > 0 && list[1][r] == list[1][r - 1] && list[2][r] == list[2][r - 1]) continue;
      const int32_t trace = list[0][r];
      LargeSeek(input, trace - 1);
      if (!ReadTraceRecord(input, *data, samples)) continue;
      const TTraceHeaderRecord h = CurrentTraceHeader;
      // The side is judged by the sum of both coordinate differences. A shot at (10, 0) with its
      // receiver at (4, 0) gives -6, which side 1 drops and side 2 keeps; a sum of 0 passes both.
      const double sum = (h.ReceiverX - h.ShotX) + (h.ReceiverY - h.ShotY);
      const bool keep = !(OffsetSide == 1 && sum < 0) && !(OffsetSide == 2 && sum > 0);
      if (keep) {
        ++k;
        if (size_t(k) <= PickUi.CMPSortNumbers1.size()) PickUi.CMPSortNumbers1[size_t(k - 1)] = trace;
        static_cast<TTraceHeaderRecord&>(*record) = h;
        record->EnsembleNumber = e;
        record->CMPNumber = list[3][r];
        record->ShotNumber = list[1][r];
        record->ReceiverNumber = list[2][r];
        // The k-th written trace stands k - 1 units from the start: with a start of 5 the third
        // lies at 7. This matches the TraceIncrement of 1 and the ProfileEnd set below.
        record->Distance = Profile.ProfileStart + double(k - 1);
        bool failed = false;
        WriteTraceRecord(output, *data, *record, samples, Files.OutputDataFileName, size, failed);
        if (failed) {
          input.Close();
          output.Close();
          return;
        }
      }
      // Rows dropped by OffsetSide still count here. Ensemble spacing is measured between the
      // first rows of ensembles, trace spacing as the mean change of signed offset with equal
      // neighbours left out: offsets 2, 4, 4, 8 give (2 + 4) / 2 = 3.
      if (!Kind.Offset) {
        const double x = Kind.CMP ? h.CMPX : Kind.Shot ? h.ShotX : h.ReceiverX;
        const double y = Kind.CMP ? h.CMPY : Kind.Shot ? h.ShotY : h.ReceiverY;
        if (firstRow) {
          if (e > FirstEnsemble) {
            ensembleSum += std::hypot(x - storedX, y - storedY);
            ++ensembleCount;
          }
          storedX = x;
          storedY = y;
        }
        const double dx = h.ShotX - h.ReceiverX, dy = h.ShotY - h.ReceiverY;
        const double d = (dx >= 0 ? 1 : -1) * std::sqrt(dx * dx + dy * dy);
        if (!firstRow && d != previousOffset) {
          traceSum += std::abs(d - previousOffset);
          ++traceCount;
        }
        previousOffset = d;
      }
      firstRow = false;
    }
  }
  input.Close();
  ProfilePublication publication(Files.OutputDataFileName);
  if (!output.Commit()) {
    ShowErrorAbort("error during writing file " + ShownName(Files.OutputDataFileName));
    return;
  }
  Plot.XAxisCaption = Kind.Shot ? "SHOT" : Kind.CMP ? "CMP" : Kind.Receiver ? "RECEIVER" : "OFFSET";
  // Must precede the header write, which would otherwise describe the input's trace count and
  // range.
  Profile.NumberOfTraces = std::max(k, 0);
  // The traces stand one apart from the start, as their distances say; the
  // input's end is not theirs.
  Profile.ProfileEnd = Profile.ProfileStart + double(std::max(k - 1, 0));
  SetProfileDirectionRange(Profile.ProfileStart, Profile.ProfileEnd);
  // A gather's traces lie on no line its ends could describe.
  publication.WriteHeader(PublishedCheck(false));
  g.MeanEnsembleIncrement = ensembleCount > 0 ? ensembleSum / ensembleCount : 0;
  g.MeanEnsembleTraceIncrement = traceCount > 0 ? traceSum / traceCount : 0;
  Error = false;
}
