#pragma once
// The routines of the import dialog on its control model: filling the
// controls from the import settings and reading them back, the layouts by
// format, data type and GPS kind, the geometry checks and the handlers that
// change the layout. Handlers that read edits may throw ConversionError for a
// text that is no number; the window catches it at the handler.
#include <string>

#include "import/ImportDialogModel.h"

// Fills every control from the variables and adapts captions, hints, enabled
// and visible states.
void AdaptImportDialog(TImportDialogModel& M);
// Copies the controls into the variables. Throws ConversionError at the first
// edit that holds no number; the variables read before keep their new values.
void ReadImportDialog(TImportDialogModel& M);
// The marker edits given the texts of what they mean for the chosen format
// and its options ("markers", "dist.marker", "baseline pos." or "scalers"),
// when that meaning changed.
void TakeMarkerEditsMeaning(TImportDialogModel& M);
// Drops the ticks kept while a format disabled their boxes: the boxes hold
// the settings as they stand.
void ForgetKeptTicks(TImportDialogModel& M);
// The time-increment and sample-number edits into the variables, and the
// time-range label.
void UpdateTimeRangeLabel(TImportDialogModel& M);
// The dialog's own profile values made the program's profile (at the start
// of each of its handlers), and the program's profile kept as the dialog's own
// (at their end; a conversion keeps the values it started with).
void EnterImportDialog(TImportDialogModel& M);
void KeepImportDialogProfile(TImportDialogModel& M);
// AdaptImportDialog with the dialog's own profile values, the program's
// profile left as it is.
void ShowImportDialogValues(TImportDialogModel& M);
// The four geometry checks; each failing one shows its message. True when all pass.
bool CheckImportGeometry();

// The options of the GPS group shown for the chosen kind.
void UpdateTraceHeadersChange(TImportDialogModel& M);

// Creation, showing, activation and closing of the dialog.
void ImportDialogFormCreate(TImportDialogModel& M);
void ImportDialogFormShow(TImportDialogModel& M);
void ImportDialogFormActivate(TImportDialogModel& M);
// Keeps the values; restores the profile state of the primary line when the
// 2D window shows one (AnalysisVisible).
void ImportDialogFormClose(TImportDialogModel& M, bool AnalysisVisible);

// Handlers; Text is what the box shows after the user's choice or typing.
void InputFormatBoxChange(TImportDialogModel& M, const std::string& Text);
void ConvSequBoxChange(TImportDialogModel& M, const std::string& Text);
void FileNameSpecBoxChange(TImportDialogModel& M, const std::string& Text);
void FileNameEditChange(TImportDialogModel& M);
void RefillImportDialog(TImportDialogModel& M);  // DataTypeBoxChange, ManualSampleNumberClick
void DistDimBoxChange(TImportDialogModel& M, const std::string& Text);
void ProfDirBoxChange(TImportDialogModel& M, const std::string& Text);
void ProfConstBoxChange(TImportDialogModel& M, const std::string& Text);
void TimeDimBoxChange(TImportDialogModel& M, const std::string& Text);
void TimeEditChange(TImportDialogModel& M);  // TimeIncrementEditChange, SampleNumberEditChange
// Before a conversion: the edits that tolerate a half-typed number must hold
// a whole one; throws ConversionError naming the field.
void CheckImportNumbers(const TImportDialogModel& M);
void ReadTraceIncClick(TImportDialogModel& M);
void ReadCoordinatesClick(TImportDialogModel& M);
void PrimaryFileClick(int32_t Slot);
void SwapBytesBooleanClick(TImportDialogModel& M);
void ReadFileHeaderClick(TImportDialogModel& M);
void IgnoreCoordinateScalerClick(TImportDialogModel& M);
void UTMLatitudeCoordinateClick(TImportDialogModel& M);
void ExitListBox1Click(TImportDialogModel& M);
void SaveListBox1Click(TImportDialogModel& M);
