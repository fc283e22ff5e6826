#include "import/GeometryInputAdapter.h"

#include "core/CommentMarkerService.h"
#include "core/GeometryTables.h"
#include "core/GpsMarkerFiles.h"
#include "core/GpsTableFiles.h"
#include "core/GpsTimeTracks.h"
#include "core/TraceTimeColumns.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/PositionInterpolation.h"
#include "import/CommentMarkers.h"
#include "import/ImportServices.h"
#include "state/GeometryState.h"

namespace {

class CommentMarkers final : public CommentMarkerService {
 public:
  bool AppendCommentMarkers(std::string& Text, int32_t& Code, const std::string& Filter) override {
    ::AppendCommentMarkers(Text, Code, Filter);
    return true;
  }
};

// The import passes the item index of its latitude choice (0 "x-coord",
// 1 "y-coord") and the kind of the file it found beside the recording.
class GeometryFileReaders final : public ImportGeometryServices {
 public:
  void ImportShotGeometryFile(bool& Failed, const std::string& DataFile, const std::string& GeometryFile,
                              bool Interpolate) override {
    ::ImportShotGeometryFile(Failed, DataFile, GeometryFile, true, Interpolate);
  }
  // The IDS "INFO" table: one caption line, channel in column 1, trace number
  // (from 0) in column 2, the time hhmmss.ss in column 8.
  void ImportCoordinateFile(bool& Failed, const std::string& DataFile, const std::string& CoordinateFile,
                            int32_t Channel) override {
    ::ImportCoordinateFile(Failed, DataFile, CoordinateFile, true, 1, Channel, kColumnValueTimeCollect, 8, 2, 1);
  }
  void ImportGpsMarkerFile(bool& Failed, const std::string& DataFile, const std::string& GpsFile,
                           int32_t TraceOffset, int32_t LatitudeColumn, int32_t Kind, bool ConsiderBlankLines,
                           bool NoDegreeConversion) override {
    ::ImportGpsMarkerFile(Failed, DataFile, GpsFile, TraceOffset, LatitudeColumn == 1, Kind, ConsiderBlankLines,
                          NoDegreeConversion);
  }
  void ImportGpsTableFile(bool& Failed, const std::string& DataFile, const std::string& TableFile,
                          int32_t LatitudeColumn, int32_t Kind, bool NoDegreeConversion) override {
    ::ImportGpsTableFile(Failed, DataFile, TableFile, 0, LatitudeColumn == 1, Kind, NoDegreeConversion);
  }
  // The import's "consider blank lines" takes the place of "max.dev.time 1s";
  // line parts, the acceleration check and pure linear interpolation are off.
  void ImportGpxFile(bool& Failed, const std::string& DataFile, const std::string& File, int32_t LatitudeColumn,
                     bool ConsiderBlankLines, int32_t Kind, bool NoDegreeConversion) override {
    ::ImportGpxFile(Failed, DataFile, File, LatitudeColumn == 1, ConsiderBlankLines, false, false, false, Kind,
                    NoDegreeConversion);
  }

  // The coordinate engine and the trace-header window's options.
  void ApplyTraceHeaderCoordinateOperation(const std::string& FileName, const std::string& Operation, bool& Failed,
                                           float Offset1, float Offset2) override {
    ::ApplyTraceHeaderCoordinateOperation(FileName, Operation, Failed, Offset1, Offset2);
  }
  // Traces without positions of their own between those with a time.
  void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool& Failed) override {
    ::InterpolateTraceHeaderCoordinates(FileName, false, true, false, Failed, 0);
  }
  bool IgnoreTimeCollect() override { return TraceHeaderOptions.IgnoreTimeCollect; }
  void SetIgnoreTimeCollect(bool Ticked) override { TraceHeaderOptions.IgnoreTimeCollect = Ticked; }
  void SetUTMChoice(int32_t LatitudeCoordinate, int32_t ConversionZone) override {
    TraceHeaderOptions.UTMLatitudeCoordinate = LatitudeCoordinate;
    TraceHeaderOptions.UTMConversionZone = ConversionZone;
  }
  void SetCalculateDistanciesUseZCoordinate(bool Ticked) override {
    TraceHeaderOptions.CalculateDistanciesUseZCoordinate = Ticked;
  }
};

}  // namespace

void InstallGeometryInputAdapters() {
  static CommentMarkers markers;
  SetCommentMarkerService(&markers);
  static GeometryFileReaders readers;
  SetImportGeometryServices(&readers);
}
