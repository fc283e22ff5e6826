#pragma once
// Names of the files of a profile data set: the header name of a data name, the
// names of new raw and time-slice files in each naming mode, the processing
// labels in use, and opening a profile's header.
#include <array>
#include <string>

// The header name of a data file: when the second-to-last character, upper-cased,
// is "A" the last three characters become "PAR" (X.DAT -> X.PAR); otherwise the
// last character becomes "R" (X.05T -> X.05R). Names shorter than 3 characters
// are returned unchanged.
std::string HeaderFileNameFromDataName(const std::string& DataFileName);
// A text typed for a new file name: false, after "the file name "<name>" may
// not contain "\", "/" or ".."" (error, Abort), when a folder separator or
// ".." would put the file elsewhere than its folder.
bool AcceptNewName(const std::string& name);

// NewHeaderFileName / NewDataFileName := RawDataDirectory + "/" + name + ".PAR" / ".DAT",
// the name built by the mode in FileNameSpecification. A name that would not be
// a plain file name (typed text with a folder separator or "..") is refused with
// an error message: both names are then emptied and the result is False.
bool MakeNewRawDataNames(bool AppendLineNumber, float Factor);
// NewProcessedHeaderFileName / NewProcessedDataFileName := ProjectDirectory +
// "/PROCDATA/" + name + ".00R" / ".00T"; refusal as above.
bool MakeNewProcDataNames(bool AppendLineNumber, float Factor);

// Constant-axis letter, sign, 4 digits of the start coordinate, line number.
void BuildAutomaticFileName(std::string& Name);
// As above with 9 digits, the last two of them decimals ("1234567_89").
void BuildAutomaticLongFileName(std::string& Name);
// Completes a typed (or imported) base name: upper-cased, padded with "_", with
// the 6-character coordinate field and/or the line number.
void ComposeManualFileName(std::string& Name, bool AppendLineNumber, bool WithCoordinate, float Factor);

// Used[NN] := True for each processed file "<base>.NNT" in PROCDATA of the
// primary profile; also sets VelocityFileName := base.
void GetUsedProcessingNumbers(std::array<bool, 100>& Used);

// Reads and checks the header of DataFileName for line slot Slot (1..12) and
// makes the slot's whole plotted distance range visible. Failed := False only
// when every check passed; messages as the checks say.
void OpenProfileHeader(bool& Failed, const std::string& DataFileName, int Slot);

// The visible distance range of line slot Slot becomes the whole plotted
// range of the profile whose header was read for it last.
void ShowWholePlotRangeOfSlot(int Slot);

// DataFileName becomes the line of slot Slot again after another profile (a
// spectrum, a scratch file, another line) stood there: its names and header
// are current, and the slot takes back its own view values. False, with the
// header reader's message, when the header cannot be read.
bool MakeLineOfSlotAgain(int Slot, const std::string& DataFileName);
