/*
 * Finishes a stacked section on disk by running the program's general trace-header and whole-file
 * routines on it. Those routines take names and options from the global Files, CoordinateRun and
 * TraceHeaderOptions, so the two methods set these first. One static object serves the whole run
 * and is registered once.
 */
#include <filesystem>

#include "analysis2d/CmpStackServices.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/WholeProfile.h"
#include "geometry/CoordinateOperations.h"
#include "processing/EquidistantTraces.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"
#include "velocity/NmoStack.h"

namespace {

class CmpStackServices : public NmoStackServices {
 public:
  bool RecalculateStackDistances(const std::string& FileName, int32_t Smoothing) override {
    bool error = false;
    if (Smoothing > 0) {
      ApplyTraceHeaderCoordinateOperation(FileName, kOpSmoothReceivers, error, float(Smoothing));
      if (error) return false;
    }
    // Set before the call because the distance operation takes its options from these globals: the
    // line starts at 0 and heights do not lengthen it.
    CoordinateRun.StartDistance = 0;
    TraceHeaderOptions.CalculateDistanciesUseZCoordinate = false;
    ApplyTraceHeaderCoordinateOperation(FileName, kOpCalculateDistances, error);
    return !error;
  }

  bool MakeEquidistantStack(const std::string& FileName, float Increment, float First, float Last) override {
    // The resampling reads its input from DataFileNames[1], so the loaded profile's name is lent
    // out and given back before stop is tested, also when the run was stopped.
    const std::string keptData = Files.DataFileNames[1], keptOutputHeader = Files.OutputHeaderFileName;
    const std::string dummy = (std::filesystem::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT").string();
    Files.DataFileNames[1] = FileName;
    Files.OutputDataFileName = dummy;
    int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    float v1 = Increment, v2 = First, v3 = Last, v4 = 0;
    bool stop = false;
    MakeEquidistantTraces(stop, "make equidist.traces", WholeFileParameters{p1, p2, p3, p4, v1, v2, v3, v4});
    Files.DataFileNames[1] = keptData;
    Files.OutputHeaderFileName = keptOutputHeader;
    if (stop) return false;
    WriteParameterFile(false);
    Files.OutputDataFileName = FileName;
    return CopyProfileData(dummy, FileName, false, 1, 1);
  }
};

}  // namespace

void InstallCmpStackServices() {
  static CmpStackServices services;
  SetNmoStackServices(&services);
}
