#pragma once
// The 3D-Radar ".3dr" import: an HDF5 file with a five-dimensional dataset
// of time-domain integers or frequency-domain complex samples, its
// attributes, and event tables that become trace markers.
#include <hdf5.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int32_t kRadarFftLength = 4096;
constexpr int32_t kRadarTextLength = 50;

struct TEventMarker {
  int32_t xIndex = 0;
  double x = 0, y = 0, z = 0, xVariance = 0, yVariance = 0, zVariance = 0;
  int32_t category = 0;
  std::string textMessage;  // at most 50 characters
};
struct TEventCat {
  int32_t category = 0;
  std::string textDescription;  // at most 50 characters
};

// The table "events" of the file's root group, and "eventCategories" of the
// group "/setup"; a missing or empty table leaves its list empty.
void ReadRadarEvents(hid_t File, std::vector<TEventMarker>& Events);
void ReadRadarEventCategories(hid_t Setup, std::vector<TEventCat>& Categories);

// The marker code of each scan from the two lists, looked up by index.
class RadarEventMarkers {
 public:
  RadarEventMarkers(std::vector<TEventMarker> Events, std::vector<TEventCat> Categories);
  // 0 without an event for Scan, 1 for an event without a describing
  // category, else the code of the category's text in COMMENT.FIL.
  void EventMarkerForScan(int32_t Scan, int32_t& Marker) const;

 private:
  std::vector<TEventMarker> events_;
  std::vector<TEventCat> categories_;
  std::unordered_map<int32_t, size_t> firstEvent_, firstCategory_;
};

// Failed: nothing was imported; the dialog's ImportFailed.
void Import3DRadarHdf5(bool& Failed);
