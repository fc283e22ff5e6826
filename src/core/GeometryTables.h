#pragma once
// Trace positions from plain geometry tables: a shot geometry table keyed by
// trace number, and a line geometry table keyed by the distance along the
// line and interpolated onto the traces.
//
// A table line holds up to eight numbers: trace number, distance, shot x,
// shot y, receiver x, receiver y, shot z, receiver z. A number the line does
// not have keeps the value of the previous line (the distance is 0 instead);
// receiver x and y follow shot x and y when the line ends after them.
#include <string>

// With RewriteFile the positions go into the trace headers of DataFileName
// (traces the table does not name get interpolated positions afterwards with
// InterpolateAfter); without it only the CMP geometry arrays of
// TraceLookupState are filled from the lines of at least six values. Failed
// when the run stopped on an error or a record was not written.
void ImportShotGeometryFile(bool& Failed, const std::string& DataFileName, const std::string& GeometryFileName,
                            bool RewriteFile, bool InterpolateAfter);

// Every trace gets the positions of the table at its nominal distance
// (ProfileStart + (i - 1) x TraceIncrement), interpolated between the rows
// around it and extrapolated beyond the first and last row. Elevations are
// written only when the table's last line has them, and come from the rows
// that have them.
void ImportLineGeometryFile(bool& Failed, const std::string& DataFileName, const std::string& GeometryFileName);
