#pragma once
// GPS positions of NMEA sentences written beside radar data, linked to the
// traces by marks in the profile, a companion trace-number file or block
// headers in the GPS file, with the traces in between interpolated.
#include <cstdint>
#include <string>

// File formats.
constexpr int32_t kGpsIds = 0;        // "IDS-GPS": trace-number file "*.gpt", else the traces marked "GPS"
constexpr int32_t kGpsPulseEkko = 1;  // "PulseEkko-GPS": blocks headed by "T..." lines
constexpr int32_t kGpsGeode = 2;      // "Geode-GPS": a field record number after each sentence
constexpr int32_t kGpsGssi = 3;       // "GSSI-GPS": blocks headed by "$GSSIS" lines
constexpr int32_t kGpsRamac = 4;      // "RAMAC-GPS": trace-number file, else the trace number before each sentence
constexpr int32_t kGpsMarker = 5;     // "Marker-GPS": the traces that carry any marker
constexpr int32_t kGpsPulseEkkoGp2 = 10;  // "PulseEkko-GPS" ".gp2": trace number and quoted sentence

// The sentence of each GPS trace gives distance 0, shot and receiver x, y
// (latitude in x, longitude in y; swapped with LatitudeToY), the time of the
// last GGA sentence (none from a file without a GGA time: the traces keep
// theirs) and for GGA the elevation; the trace number of every
// sentence is lowered by TraceDelay. Failed when the run stopped on an error,
// a record was not written or the interpolation failed.
void ImportGpsMarkerFile(bool& Failed, const std::string& DataFileName, const std::string& GpsFileName,
                         int32_t TraceDelay, bool LatitudeToY, int32_t Format, bool ConsiderBlankLines,
                         bool NoDegreeConversion);
