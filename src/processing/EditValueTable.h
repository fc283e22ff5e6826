#pragma once
// The routines of the edit-value table (state/EditValueTable.h): emptying,
// sorting and thinning its rows, periodic trace groups, and the edit-value
// files of the steps that keep their points in it.
#include <string>
#include <vector>

// EditValueCount := 0 and every row of the trace numbers, values, positions
// and the four work columns zeroed; the marker-interpolation traces stay.
void ClearEditValues();

// Prefix of the step's edit-value file ("/ygain." ...); empty for a step
// that has none ("markerinterpol" has "/" and the extension ".MAR").
std::string EditValueFilePrefix(const std::string& StepName);
// The file WriteEditValueFile writes for StepName and Extension; empty when
// the step has no file.
std::string EditValueFileName(const std::string& StepName, const std::string& Extension);

// Writes rows 1..EditValueCount as the edit-value file of StepName, lines
// ended by CR LF: "position value" for the position steps, "trace value" for
// the trace steps, reals in the 23-character scientific form. For
// "markerinterpol" a non-empty MarkerComments[i - 1] follows row i after two
// blanks. An existing file is replaced only by a complete new one. False when
// the step has no file, the extension holds a folder separator or "..", or
// the file cannot be written ("error during opening file " + name, error,
// Abort); the table is unchanged. For "manual gain (y)" ManualGainFileName
// and CurStepParam1 := 1 follow.
bool WriteEditValueFile(const std::string& StepName, const std::string& Extension,
                        const std::vector<std::string>& MarkerComments = {});

// Reads an edit-value file into the table as CurStepName reads it: position
// steps derive the trace (or, for "manual gain (y)", sample) number from the
// position with the current header values, trace steps take it as written.
// A line without a number gives no row, a line of one number a row with value
// 0; text behind the second number (a marker comment) is skipped. At most
// 32,000 rows ("max. number 32000 of edit values reached", warning, when that
// many were read). A file that cannot be opened: "error during reading file "
// + name (error, Abort) and an empty table. Another step, or an empty name,
// leaves the table as it was. False when the file could not be opened or
// gave no row.
bool ReadEditValueFile(const std::string& FileName);

// Rows (n, n + w) for the traces n = trace of First, + step ... up to the
// trace of Last, step and w the traces of Period and Width (at least 1);
// appended, or replacing the rows with Reset.
void FillPeriodicEditValues(bool Reset, float First, float Last, float Period, float Width);

// Rows ordered by trace number as the exchange sort of the system orders
// them (equal trace numbers included); rows with a trace number of 0 or less
// keep their places.
void SortEditValues();
// Smallest and largest value of rows 1..EditValueCount; 1e20 and -1e20 for
// an empty table.
void EditValueRange(float& Min, float& Max);
// Of every run of equal, non-zero trace numbers the first row stays; the
// rows behind move up and the freed rows are zeroed.
void RemoveDuplicateEditValues();
// A row whose trace number equals that of the row before (as changed) is
// moved to the next trace: 7, 7, 7 becomes 7, 8, 7.
void SeparateDuplicateEditValues();
