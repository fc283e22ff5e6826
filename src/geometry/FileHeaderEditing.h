#pragma once
// The file header editor's logic: the layout of the editor for each data
// type, the header values as the editor's texts and back, the checks before
// saving, saving, and relocating the profile by a distance marker.
#include <array>
#include <cstdint>
#include <string>

#include "core/HeaderRecord.h"

// The data types of the type box, value = index.
constexpr int32_t kFileHeaderDataTypeCount = 8;
extern const char* const kFileHeaderDataTypes[kFileHeaderDataTypeCount];
int32_t DataTypeFromText(const std::string& Text);  // any other text: 0

// The texts of the editor's value controls.
struct FileHeaderTexts {
  std::string XStart, XEnd, YStart, YEnd, ZStart, ZEnd;
  std::string Number, TraceIncrement, TraceNumber, LineIncrement, TimeIncrement, SampleNumber, StartTime;
  std::string SRDistance, ShotPosition, ShotOffset, NominalFrequency, FileNameFactor;
  std::string ProfDir, ProfConst, DistDim, TimeDim, FileName, FileNameRecipe;
  std::string Comment;  // the memo: at most two lines joined by "\n"
  std::string DataType;
};

// What the editor shows for a data type.
struct FileHeaderLayout {
  std::string XStart = "XStart:", XEnd = "XEnd:", YStart = "YStart:", YEnd = "YEnd:", ZStart = "ZStart:",
              ZEnd = "ZEnd:";
  std::string TimeIncrementLabel = "time increment", StartTimeLabel = "start time",
              HeaderInput1 = "time specification";
  std::string ShotPositionLabel = "Shot(CMP)-position: ", ShotOffsetLabel = "shot lateral offset: ";
  std::string XStartHint = "enter the start coordinate in x-direction";
  std::string YStartHint = "enter the start coordinate in y-direction";
  std::string YEndHint = "enter the end coordinate in y-direction";
  std::string ShotPositionHint = "enter the shot position along the line";
  std::string ShotOffsetHint = "enter the offset of the shot";
  // Visibility of x start, x end, y start, y end, z start, z end.
  std::array<bool, 6> Coordinates{};
  bool AxisBoxes = false;
  bool TimeUnit = true;
  bool SRDistanceEnabled = true;
  std::string ThirdDirectionItem = "Z";
  bool UpdateFromTraceHeader = false;
};

// Lays the editor out for the current data type; sets the axes of the types
// that fix them.
FileHeaderLayout LayoutFileHeader();
// What an editor keeps of the header file it edits: the file as read, for
// a save that writes back only what changed, and the singles typed since.
struct FileHeaderEdit {
  THeaderAsRead AsRead;
  THeaderTypedValues Typed{};
  std::string HeaderName;  // the file AsRead holds
  // HeaderName as it stands now, beside the current profile read from it.
  void Begin(const std::string& HeaderName);
  THeaderWrite Write() const { return THeaderWrite{&AsRead, Typed, false}; }
};

// The current-profile variables into the texts.
void FileHeaderValuesToTexts(FileHeaderTexts& T);
// The texts into the current-profile variables (ConversionError on a number
// that is none; the values taken before it stay). A text that still shows
// its variable's value keeps the value to its last digit; Edit, where
// given, notes the singles typed.
void ConvertTextToInput(const FileHeaderTexts& T, FileHeaderEdit* Edit = nullptr);
// Comment lines 1-6 (Text 1) or 7-12 (Text 2) as one text an editor shows:
// every line in its 20 places, so that FillHeaderComments cuts it back.
std::string HeaderCommentText(int Text);
// The twelve comment slots from the two comment texts; a slot whose piece
// still reads as the slot does is left as it is.
void FillHeaderComments();

// Error messages for the values; DataFile's size must fit the trace and
// sample counts. False after the message.
bool CheckFileHeaderValues(const std::string& DataFile);

struct FileHeaderSaveFlags {
  bool TimeUnitChanged = false, DistanceUnitChanged = false;
};
// "SAVE": the question, the texts taken back and checked (a header the
// opening would refuse is refused with its message), the header written
// over the file as Edit read it. True when written; false when the editor
// stays open. A "No" reads the header file again.
bool SaveFileHeader(const FileHeaderTexts& T, const std::string& DataFile, const FileHeaderSaveFlags& Flags,
                    FileHeaderEdit& Edit);

// Marker relocation: the profile start so that marker MarkerText (from 1,
// "1" when empty) lies at PositionText ("0" when empty). True when it moved.
bool RelocateByMarker(const std::string& DataFile, const std::string& PositionText, const std::string& MarkerText,
                      bool WithComments);

// The header name as the editor's label shows it when it is too wide: the
// drive of a stored name ("C:") or the root, "/.../" and the file name in capitals.
std::string ShortenedHeaderName(const std::string& Name);
