#pragma once
// Small file tools of the 2D window's analysis menu and camera images: the
// amplitude sums of every trace, and the lookup of the picture that belongs
// to the cursor trace.
#include <cstdint>
#include <string>
#include <vector>

// One line per trace of DataFileName (the current profile's header): its
// position and the mean absolute sample, each in 23-character scientific
// notation, separated by a blank, CR LF. False after its message when the
// output cannot be created or written or the data file cannot be opened; an
// earlier output then stays as it was.
bool WriteAmplitudeSums(const std::string& DataFileName, const std::string& OutputFileName);
// " d.ddddddddddddddE+dddd": sign or blank, 14 decimals, a four-digit exponent.
std::string ScientificText23(double Value);

// "tracenumber" pictures: the trace number is the 8 characters before the
// last four of the name. False (with Number unchanged) when they are no number.
bool PictureTraceNumber(const std::string& FileName, int32_t& Number);
// Index (0-based) of the entry nearest to Trace, the earliest of equal
// distances; -1 for an empty list.
int32_t NearestTraceIndex(const std::vector<int32_t>& Traces, int32_t Trace);
// Comment markers that name pictures: every trace of DataFileName whose
// marker is above 100 and whose comment text has an extension; at most
// kCameraMarkerCapacity entries, names cut to 80 characters.
void CollectCameraMarkers(const std::string& DataFileName, std::vector<std::string>& Names,
                          std::vector<int32_t>& Traces);
