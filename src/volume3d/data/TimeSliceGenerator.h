#pragma once
// Time slices of a set of 2D lines written as profiles in PROCDATA, with the
// report <project>/TIMESLIC.REP. Every line is read once for all slices of a
// run; each slice then takes its values as if the lines were read per slice.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

constexpr int32_t kMaxTimeSliceLines = 5000;
constexpr int32_t kMaxTimeSliceRasterPoints = 65000;

// One run of the generator on the lines (full names) with the shared raster
// settings. Without Create the raster is filled once and nothing written.
struct TTimeSliceRun {
  std::vector<std::string> Lines;
  bool Create = true;
  // Size of the track image; Tracks gets one polyline of pixels per line.
  int32_t ImageWidth = 0, ImageHeight = 0;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> Tracks;
  // The slice files written, in order.
  std::vector<std::string> Written;
  // The names (upper case) earlier runs of the same batch wrote: a slice is
  // not written over one of them.
  std::set<std::string>* BatchNames = nullptr;
};

// <project>/TIMESLIC.REP.
std::string TimeSliceReportFileName();

// Error is set after the message when the run stopped; slices written
// before remain, and the report lists them.
void RunTimeSliceGenerator(TTimeSliceRun& Run, bool& Error);

// The name factor of the automatic naming for a time length T.
float TimeSliceNameFactor(double T);
