/*
 * Rewrites plane projections and ensemble numbers into the trace headers of a whole data file, and
 * reads single traces for display. Both rewrites first load the file's parameter header into
 * shared state, then hand a TraceHeaderChange object to RewriteTraceHeaders, which calls ChangeRun
 * on runs of headers. Profile.NumberOfTraces must therefore belong to the current file before
 * numbering or clamping uses it.
 */
#include <algorithm>
#include <cmath>

#include "geometry/TraceHeaderTools.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProjectFolders.h"
#include "core/TraceFile.h"
#include "geometry/HeaderRewrite.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void ReadHeaderOf(const std::string& DataFile) {
  // ReadParameterFile gets no file name, so the shared names are set before the call.
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFile);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 3, 0);
}

class PlaneProjection : public TraceHeaderChange {
 public:
  explicit PlaneProjection(int Kind) : kind_(Kind) {}
  ChangeOutcome ChangeRun(int64_t, std::span<TTraceHeaderRecord> Headers) override {
    for (TTraceHeaderRecord& h : Headers)
      ProjectShotReceiverOntoPlane(h.ShotX, h.ShotY, h.ShotZ, h.ReceiverX, h.ReceiverY, h.ReceiverZ, kind_);
    return ChangeOutcome::Write;
  }

 private:
  int kind_;
};

// c_ carries the current ensemble number from run to run, so runs must arrive in ascending trace
// order and each pass needs a new object.
class EnsembleNumbering : public TraceHeaderChange {
 public:
  EnsembleNumbering(bool ThreeComponents, EnsembleKind Kind, int32_t PerEnsemble)
      : three_(ThreeComponents), kind_(Kind), n_(PerEnsemble) {}
  ChangeOutcome ChangeRun(int64_t First, std::span<TTraceHeaderRecord> Headers) override {
    const int64_t last = Profile.NumberOfTraces;
    for (size_t k = 0; k < Headers.size(); ++k) {
      TTraceHeaderRecord& h = Headers[k];
      const int64_t i = First + int64_t(k);
      const int m = h.Marker;
      if (three_) {
        // Traces 1 to 6 get record numbers 1, 2, 3, 1, 2, 3 and ensembles 1, 1, 1, 2, 2, 2.
        h.FieldRecordNumber = int32_t((i - 1) % 3 + 1);
        if ((i - 1) % 3 == 0) ++c_;
      } else if (kind_ == EnsembleKind::Equidistant) {
        // n_ must be at least 1, which CreateEnsembleNumbers checks. With n_ = 4, trace 5 opens
        // ensemble 2.
        if ((i - 1) % n_ == 0) ++c_;
      } else if (i != last) {
        if (kind_ == EnsembleKind::DistanceMarkers && m >= 1 && m <= 100) ++c_;
        if (kind_ == EnsembleKind::CommentMarkers && m >= 101) ++c_;
        if (kind_ == EnsembleKind::ConstructionChange && m >= 101) {
          std::string text;
          ReadCommentText(text, m);
          if (text == GlobalSettings.ConstructionChangeMarker) ++c_;
        }
      }
      h.EnsembleNumber = c_;
    }
    return ChangeOutcome::Write;
  }

 private:
  bool three_;
  EnsembleKind kind_;
  int32_t n_;
  int32_t c_ = 0;
};

}  // namespace

void ProjectShotReceiverOntoPlane(double& Sx, double& Sy, double& Sz, double& Rx, double& Ry, double& Rz, int Kind) {
  // Kind 2 exchanges the roles of y and z.
  double& sPartner = Kind == 2 ? Sz : Sy;
  double& rPartner = Kind == 2 ? Rz : Ry;
  double& sLost = Kind == 2 ? Sy : Sz;
  double& rLost = Kind == 2 ? Ry : Rz;
  const double dx = Sx - Rx, d = sPartner - rPartner, dl = sLost - rLost;
  const double full = std::sqrt(dx * dx + d * d + dl * dl);
  // Half of what the in-plane distance lacks, one half for each end. Differences of 3, 4 and 12
  // give 13 against 5, so h = 4; the ends move apart by 4.8 and 6.4 in total, and the new
  // differences 7.8 and 10.4 give 13 again.
  const double h = (full - std::sqrt(dx * dx + d * d)) / 2;
  const double a = dx == 0 ? 0 : std::atan(std::fabs(d) / std::fabs(dx));
  const double sx = Sign(dx), sp = Sign(d);
  // Shot and receiver move by equal amounts in opposite directions, so their midpoint within the
  // plane stays put.
  Sx += sx * h * std::cos(a);
  Rx -= sx * h * std::cos(a);
  sPartner += sp * h * std::sin(a);
  rPartner -= sp * h * std::sin(a);
  sLost = 0;
  rLost = 0;
}

void ProjectTraceHeadersOntoPlane(const std::string& DataFile, int Kind, bool& Error) {
  // Set first so that answering no leaves Error true; after that RewriteTraceHeaders decides it.
  Error = true;
  ReadHeaderOf(DataFile);
  if (!AskYesNo(Kind == 2 ? "you want to project the y-coordinates onto the xz-plane"
                          : "you want to project the z-coordinates onto the xy-plane"))
    return;
  PlaneProjection change(Kind);
  RewriteTraceHeaders(DataFile, change, Error);
}

void CreateEnsembleNumbers(const std::string& DataFile, bool ThreeComponents, EnsembleKind Kind,
                           int32_t TracesPerEnsemble, bool& Error) {
  Error = true;
  if (!ThreeComponents && Kind == EnsembleKind::Equidistant && TracesPerEnsemble < 1) {
    ShowErrorAbort("nr. traces must be at least 1");
    return;
  }
  ReadHeaderOf(DataFile);
  EnsembleNumbering change(ThreeComponents, Kind, TracesPerEnsemble);
  RewriteTraceHeaders(DataFile, change, Error);
}

bool LoadTraceHeaderOfTrace(const std::string& DataFile, int32_t Trace) {
  // An empty name counts as success and leaves the shared state untouched.
  if (DataFile.empty()) return true;
  ReadHeaderOf(DataFile);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(DataFile, size, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening input file " + DataFile);
    return false;
  }
  // Records count from 0 and traces from 1; anything below 1 reads the first trace. There is no
  // upper limit here, which is what ClampTraceNumber provides.
  LargeSeek(f, std::max(Trace, 1) - 1);
  ReadTraceRecord(f, TraceData, Profile.NumberOfSamples);
  return true;
}

// The inner maximum keeps the upper bound at 1 or more for a file without traces, since std::clamp
// requires ordered bounds.
int32_t ClampTraceNumber(int32_t Trace) { return std::clamp(Trace, 1, std::max<int32_t>(Profile.NumberOfTraces, 1)); }

std::string TimeCollectHoursText(double Seconds) {
  // The casts cut off fractions, so 3725.5 seconds split into 1 hour, 2 minutes and 5.5 seconds.
  // Hours and minutes are not padded with zeros.
  const int64_t hours = int64_t(Seconds / 3600);
  const int64_t minutes = int64_t((Seconds - double(hours) * 3600) / 60);
  const double rest = Seconds - double(hours) * 3600 - double(minutes) * 60;
  return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + FormatGeneral(rest, 7);
}
