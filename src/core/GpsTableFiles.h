#pragma once
// GPS positions from plain tables of one position per line with its trace
// number, with the traces in between interpolated.
#include <cstdint>
#include <string>

// Table types.
constexpr int32_t kGpsTableUtsi = 0;      // "UTSI-GPS": trace, -, -, coordinate, [hemisphere], coordinate, [hemisphere], elevation
constexpr int32_t kGpsTableWsktrans = 1;  // "WSKTRANS-GPS": trace, x, y, elevation
constexpr int32_t kGpsTableCsv = 2;       // "CSV-GPS": one caption line; x, y (ddmm.mmmm), elevation, trace
constexpr int32_t kGpsTableMarker = 3;    // "Marker-GPS" with "consider blank lines": marker index, x, y, -, -, distance
constexpr int32_t kGpsTableNwi = 4;       // "NWI-GPS": trace, -, -, -, <y><x> (ddmm.mmmm)

// Each line's first coordinate goes to shot and receiver x and the second to
// y (swapped with LatitudeToY), with distance 0 (type 3: its own distance)
// and the elevation (a line without one leaves the trace's elevation to the
// interpolation); its trace number is lowered by TraceDelay. A line that
// repeats the previous position or lies at (0, 0) is not used; one whose
// trace number or coordinates are missing, or with a number that does not
// convert, is not used either and is named in one warning after the file.
// Failed when the run stopped on an error, a record was not written or the
// interpolation failed.
void ImportGpsTableFile(bool& Failed, const std::string& DataFileName, const std::string& GpsFileName,
                        int32_t TraceDelay, bool LatitudeToY, int32_t TableType, bool NoDegreeConversion);
