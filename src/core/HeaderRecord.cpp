/*
 * Moves a profile's header between the global state objects and a fixed little-endian byte record,
 * and moves that record to and from disk. A read resolves the stored name, loads the record in
 * either of two layouts (the old one is converted), checks it, and only then unpacks it into
 * Profile, Plot and Slots. A write packs the same globals and goes through a scratch file. To
 * rewrite a header with just its edits, take the HeaderAsRead snapshot after unpacking and before
 * any change; HeaderRecordToWrite compares against it, and WriteHeaderRecord stores the result.
 * Outcomes of a read are reported through Flags, so callers must look there.
 */
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/HeaderRecord.h"
#include "core/AxisCaptions.h"
#include "core/AxisTitles.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/PlotRange.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/StartupDefaults.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/ValueChecks.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

namespace {

// Offsets of the current layout.
enum : size_t {
  // Text slots lie 21 bytes apart, one length byte and up to 20 characters, so twenty of them end
  // at 420 where the integers begin. Some slots have no name here, such as 126 and 147; the layout
  // conversions still carry them.
  kManualFileName = 0,
  kProfileDirectionAxis = 21,
  kProfileConstantAxis = 42,
  kDataContent = 63,
  kSpareText1 = 84,
  kDateOfAcquisition = 105,
  kPlotMode = 168,
  kWiggleLineStyle = 189,
  kFileNameSpecification = 210,
  kDistanceDimension = 252,
  kTimeDimension = 273,
  kSpareText2 = 294,
  kXAxisCaption = 315,
  kYAxisCaption = 336,
  kAmplitudeUnit = 357,
  kManualGainFileName = 378,
  // Integers take 4 bytes each from here up to 492. Their offsets must stay on that grid, because
  // forEachHeaderField walks it by step and not by name.
  kNumberOfSamples = 420,
  kNumberOfTraces16 = 424,
  kWiggleFillMode = 428,
  kWiggleScaleNorm = 432,
  kSpareInt1 = 436,
  kLineNumber = 444,
  kWiggleClip = 448,
  kDataFormatCode = 452,
  kSpareInt2 = 456,
  kMarkerMode = 460,
  kGainValueCount = 464,
  kProfileDataType = 468,
  kNumberOfTraces = 484,
  // Twenty doubles run from 492 to 652. 492 is not a multiple of 8, so these fields are read
  // through the le:: routines and not through a cast pointer.
  kTraceIncrement = 492,
  kTimeIncrement = 500,
  kTimeRange = 508,
  kStartTime = 516,
  kSpareValue = 524,
  kWiggleScale = 532,
  kInputValueScaling = 540,
  kStartX = 548,
  kStartY = 556,
  kStartZ = 564,
  kEndX = 572,
  kEndY = 580,
  kEndZ = 588,
  kPlotScale = 596,
  kShotPosition = 604,
  kSourceReceiverDistance = 612,
  kNominalFrequency = 620,
  kLineIncrement = 628,
  kCMPBinSize = 636,
  kOffsetBinSize = 644,
  // Sixteen pairs of 16-bit values take 64 bytes, which leads to 716, where twelve 21-byte
  // comments take 252 and lead to 968.
  kTimeSliceClassRanges = 652,
  kHeaderComments = 716,
  kGainValueTimes = 968,
  kGainValueDecibels = 1000,
  // Ten double slots start here and end at 1112; the 16 bytes from there to the processing flow
  // are reserved and have no name.
  kAmplitudeZeroLevel = 1032,
  kShotOffset = 1040,
  kScansPerSecond = 1048,
  kMultiChannelNumber = 1056,
  kProcessingFlow = 1128,
};

// Stays below 65536, so the cast to uint16_t in PackFileHeader does not wrap a large count into a
// small one.
constexpr int kTracesFallbackCap = 64000;

// Set while ReadParameterFileWithOwnValues reads.
bool takeOwnValues = false;
// Upper end of the range FullTraceCountTaken accepts; a larger stated count makes the reader fall
// back to the 16-bit field.
constexpr int32_t kMaxFullTraceCount = 9999998;

// The text is converted to the single-byte code page first, so the capacity counts characters of
// the stored text and not UTF-8 bytes.
void putText(uint8_t* rec, size_t off, const std::string& utf8) {
  le::putShortString(rec, off, Utf8ToCp1252(utf8), kStr20Capacity);
}

std::string getText(const uint8_t* rec, size_t off) {
  return Cp1252ToUtf8(le::getShortString(rec, off, kStr20Capacity));
}

// Takes its argument by value because RemoveBlanksStr20 works in place; the caller's string stays
// as it was.
std::string withoutBlanks(std::string s) {
  RemoveBlanksStr20(s);
  return s;
}

// Joins comments 1 to 6 into text 1 and 7 to 12 into text 2. Both are cleared first because the
// loops append, so a second call gives the same result. Both packing and unpacking call it to keep
// the joined texts in step with the single comments.
void rebuildCommentText() {
  Profile.CommentText[1].clear();
  Profile.CommentText[2].clear();
  for (int i = 1; i <= 6; ++i) Profile.CommentText[1] += Profile.HeaderComments[i];
  for (int i = 7; i <= 12; ++i) Profile.CommentText[2] += Profile.HeaderComments[i];
}

// Selector 2 and other unlisted values give a null pointer, which ReadParameterFile takes as
// nothing to read. The pointer refers to the live global, so a later change of the name shows
// through it.
const std::string* nameOfSelector(int selector) {
  switch (selector) {
    case 0: return &Files.HeaderFileName;
    case 1: return &Files.NewHeaderFileName;
    case 3: return &Files.InputHeaderFileName;
    default: return nullptr;
  }
}

// Letters of either case give 1 to 26: 'c' is raised to 'C', code 67, and 67 - 64 is 3. An empty
// name gives 0.
uint8_t driveNumberOf(const std::string& name) {
  if (name.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(name[0]);
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  return uint8_t(c - 64);
}

// A failed write leaves an existing header as it was. Returns 0, or the
// error that stopped the write (0 stands for the final rename as well).
int writeWholeFile(const std::string& storedName, const uint8_t* data, size_t size) {
  // All bytes go to the scratch name; the stored name is touched only by Commit, after write and
  // close have both succeeded.
  ScratchFile scratch(storedName);
  int fd = ::open(scratch.Name().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno ? errno : EIO;
  size_t done = 0;
  int error = 0;
  // One write may take only part of the data, so the loop goes on from the count done so far. A
  // call interrupted by a signal is repeated and does not count as a failure.
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, so it is reported as a full disk; the callers
      // have a message of its own for that code.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += size_t(n);
  }
  // Some file systems report a failed write only at close, so its result counts too. An earlier
  // error is kept, since it names the first cause.
  if (::close(fd) != 0 && error == 0) error = errno ? errno : EIO;
  if (error != 0) return error;
  return scratch.Commit() ? 0 : EIO;
}

// Stored names may differ in letter case from the file on disk, so each read in this code resolves
// its path here.
std::filesystem::path diskPathOf(const std::string& storedName) {
  return ResolveCaseInsensitive(FromStoredName(storedName));
}

// Reads up to `size` bytes; returns the count read or -1 when the file cannot be opened.
int64_t readPrefix(const std::filesystem::path& path, uint8_t* data, size_t size, int64_t& fileSize) {
  // The file size comes back separately from the bytes read because the size decides the layout.
  // Calling with a size of 0 is valid and just yields the file size. On a failed open fileSize is
  // not written, so callers set it to 0 beforehand.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  off_t end = ::lseek(fd, 0, SEEK_END);
  fileSize = end < 0 ? 0 : int64_t(end);
  size_t done = 0;
  while (done < size) {
    // pread takes its own offset, so the earlier seek to the end does not disturb it. A read error
    // ends the loop like end of file does, and the short count tells the caller.
    ssize_t n = ::pread(fd, data + done, size - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  return int64_t(done);
}

// Checks what the rest of the program relies on before a record is unpacked.
// Returns the message for a record that must be refused, or an empty text.
// Beyond 2^52 samples from time 0 a double no longer tells neighbouring
// samples apart.
constexpr double kLargestSampleIndex = 4503599627370496.0;

std::string headerProblem(const TFileHeaderRecord& rec, const std::string& name) {
  const int32_t samples = le::getI32(rec.data(), kNumberOfSamples);
  // Old-layout files keep the count as int16, so 32,768..65,000 may arrive
  // sign-extended; anything else above 65,000 would be misread.
  const uint16_t low = uint16_t(uint32_t(samples) & 0xFFFF);
  // A count of 40000 widened from int16 arrives as -25536; its low 16 bits are 40000 again, so it
  // passes. -10 gives 65526 and is refused. UnpackFileHeader takes the same low 16 bits, so the
  // value tested is the value used.
  if (samples > kMaxSamples || samples < -32768 || low > kMaxSamples)
    return "number of samples exceeds 65000 in parameterfile " + ShownName(name);
  const int32_t format = le::getI32(rec.data(), kDataFormatCode);
  if (format < 0 || format > 3) return "unknown data format code in parameterfile " + ShownName(name);
  // The axes of every picture and step are built from these.
  static constexpr struct {
    size_t offset;
    const char* what;
  } kAxisValues[] = {{kTraceIncrement, "traceincrement"},
                     {kTimeIncrement, "timeincrement"},
                     {kTimeRange, "timerange"},
                     {kStartTime, "starttime"}};
  // Names the field and its value in the message, so the user can tell which entry of the file was
  // refused.
  const auto refused = [&](const char* what, double value) {
    return NamedValue(what, value) + " in parameterfile " + ShownName(name);
  };
  for (const auto& v : kAxisValues) {
    const double value = le::getF64(rec.data(), v.offset);
    if (!std::isfinite(value)) return refused(v.what, value);
    // The increments and the range are held in single precision.
    if (v.offset != kStartTime && std::fabs(value) > double(std::numeric_limits<float>::max()))
      return refused(v.what, value);
  }
  // The time axis is laid on the sample grid counted from time 0: a start
  // time too far from 0 for whole samples to be told apart cannot be plotted.
  const double start = le::getF64(rec.data(), kStartTime);
  // Narrowed to float and back, as unpacking does, so the test uses the increment the profile will
  // really hold.
  const double dt = double(float(le::getF64(rec.data(), kTimeIncrement)));
  // With an increment of 0.5 the limit is a start time of about 2.25e15 either side of 0. A zero
  // or negative increment skips the test, which also avoids dividing by zero.
  if (dt > 0 && std::fabs(start) / dt > kLargestSampleIndex) return refused("starttime", start);
  return {};
}

// Missing means the file could not be opened, Incomplete that fewer bytes were read than its
// layout needs, Whole that the record is filled in.
enum class StoredRecord { Missing, Incomplete, Whole };

// The record a header file holds, in the current layout (an old one
// converted); Record holds the cleared record where the file holds none.
StoredRecord readStoredRecord(const std::filesystem::path& path, TFileHeaderRecord& record) {
  ClearHeaderRecord(record);
  int64_t fileSize = 0;
  // Bytes are read into a copy, so a short file leaves the caller's record cleared and not half
  // filled.
  TFileHeaderRecord buffer = record;
  const int64_t got = readPrefix(path, buffer.data(), buffer.size(), fileSize);
  if (got < 0) return StoredRecord::Missing;
  // The size of the file alone tells the layouts apart; no byte in the record marks it.
  const bool oldLayout = fileSize <= kOldHeaderFileLimit;
  if (got < (oldLayout ? kOldHeaderRecordBytes : kHeaderRecordBytes)) return StoredRecord::Incomplete;
  if (!oldLayout) {
    record = buffer;
  } else {
    TOldFileHeaderRecord old;
    // An old record is shorter than the buffer, so just its own length is copied out before
    // conversion.
    std::memcpy(old.data(), buffer.data(), size_t(kOldHeaderRecordBytes));
    HeaderRecordOldToNew(record, old);
  }
  return StoredRecord::Whole;
}

}  // namespace

// Lets a caller test a record it holds without unpacking it. An empty result means the record is
// accepted; otherwise the text is ready to show, with Name used in the message only.
std::string HeaderRecordRefusal(const TFileHeaderRecord& Record, const std::string& Name) {
  return headerProblem(Record, Name);
}

// The base for both packing and reading. Time slice classes 2 to 15 get touching ranges 285 wide:
// class 2 is -1995 to -1710, class 9 is 0 to 285, class 15 is 1710 to 1995. Classes 1 and 16 stay
// 0. SetDefaultHeaderValues uses the same formula, so change both together.
void ClearHeaderRecord(TFileHeaderRecord& record) {
  record.fill(0);
  uint8_t* r = record.data();
  putText(r, kProfileDirectionAxis, "X");
  putText(r, kProfileConstantAxis, "Y");
  for (int i = 2; i <= 15; ++i) {
    le::putI16(r, kTimeSliceClassRanges + 4 * (i - 1), int16_t(285 * i - 2565));
    le::putI16(r, kTimeSliceClassRanges + 4 * (i - 1) + 2, int16_t(285 * i - 2280));
  }
}

// Clears the record first, so bytes without a named field have fixed values and two packs can be
// compared byte by byte. Packing also changes the globals: it limits the sample count, replaces a
// vanishing plot scale and rebuilds the comment texts.
void PackFileHeader(TFileHeaderRecord& record) {
  ClearHeaderRecord(record);
  uint8_t* r = record.data();
  putText(r, kManualFileName, Profile.ManualFileName);
  putText(r, kProfileDirectionAxis, Profile.ProfileDirectionAxis);
  putText(r, kProfileConstantAxis, Profile.ProfileConstantAxis);
  putText(r, kDataContent, Profile.DataContent);
  putText(r, kSpareText1, Profile.SpareText1);
  putText(r, kDateOfAcquisition, Profile.DateOfAcquisition);
  putText(r, kPlotMode, Plot.PlotMode);
  putText(r, kWiggleLineStyle, Plot.WiggleLineStyle);
  putText(r, kFileNameSpecification, Profile.FileNameSpecification);
  putText(r, kDistanceDimension, Profile.DistanceDimension);
  putText(r, kTimeDimension, Profile.TimeDimension);
  putText(r, kSpareText2, Profile.SpareText2);
  putText(r, kXAxisCaption, Utf8Left(Plot.XAxisCaption, kStr20Capacity));
  putText(r, kYAxisCaption, Utf8Left(Plot.YAxisCaption, kStr20Capacity));
  putText(r, kAmplitudeUnit, Plot.AmplitudeUnit);
  putText(r, kManualGainFileName, Profile.ManualGainFileName);

  // The limit is applied to the profile itself, so memory and file agree, and the count still fits
  // the 16 bits that readers take.
  if (Profile.NumberOfSamples > kMaxSamples) Profile.NumberOfSamples = kMaxSamples;
  le::putI32(r, kNumberOfSamples, Profile.NumberOfSamples);
  // Readers of the old 16-bit count get at most 64,000 traces.
  le::putI32(r, kNumberOfTraces16, int32_t(uint16_t(std::min(Profile.NumberOfTraces, kTracesFallbackCap))));
  // For 70000 traces the 16-bit field holds 64000 and this one 70000. UnpackFileHeader prefers
  // this field when it lies in the accepted range.
  le::putI32(r, kNumberOfTraces, Profile.NumberOfTraces);

  le::putI32(r, kWiggleFillMode, Plot.WiggleFillMode);
  le::putI32(r, kWiggleScaleNorm, Plot.WiggleScaleNorm);
  le::putI32(r, kSpareInt1, Profile.SpareInt1);
  le::putI32(r, kLineNumber, Profile.LineNumber);
  le::putI32(r, kWiggleClip, Plot.WiggleClip);
  le::putI32(r, kDataFormatCode, Profile.DataFormatCode);
  le::putI32(r, kSpareInt2, Profile.SpareInt2);
  le::putI32(r, kMarkerMode, Profile.MarkerMode);
  le::putI32(r, kGainValueCount, Profile.GainValueCount);
  le::putI32(r, kProfileDataType, Profile.ProfileDataType);

  // Only the size of the increment is stored: -0.5 in the profile is written as 0.5, and its sign
  // does not come back on reading.
  le::putF64(r, kTraceIncrement, std::fabs(double(Profile.TraceIncrement)));
  le::putF64(r, kTimeIncrement, Profile.TimeIncrement);
  le::putF64(r, kTimeRange, Profile.TimeRange);
  le::putF64(r, kStartTime, Profile.StartTime);
  le::putF64(r, kSpareValue, Profile.SpareValue);
  le::putF64(r, kWiggleScale, Plot.WiggleScale);
  le::putF64(r, kInputValueScaling, Profile.InputValueScaling);
  le::putF64(r, kStartX, Profile.StartX);
  le::putF64(r, kStartY, Profile.StartY);
  le::putF64(r, kStartZ, Profile.StartZ);
  le::putF64(r, kEndX, Profile.EndX);
  le::putF64(r, kEndY, Profile.EndY);
  le::putF64(r, kEndZ, Profile.EndZ);
  // A scale this close to 0 becomes 1, using the same limit as the unpacking side, so a written
  // scale is not replaced on reading.
  if (std::fabs(Plot.PlotScale) <= 1e-20f) Plot.PlotScale = 1;
  le::putF64(r, kPlotScale, Plot.PlotScale);
  le::putF64(r, kShotPosition, Profile.ShotPosition);
  le::putF64(r, kSourceReceiverDistance, Profile.SourceReceiverDistance);
  le::putF64(r, kNominalFrequency, Profile.NominalFrequency);
  le::putF64(r, kLineIncrement, Profile.LineIncrement);
  le::putF64(r, kCMPBinSize, Profile.CMPBinSize);
  le::putF64(r, kOffsetBinSize, Profile.OffsetBinSize);
  le::putF64(r, kAmplitudeZeroLevel, Plot.AmplitudeZeroLevel);
  le::putF64(r, kShotOffset, Profile.ShotOffset);
  le::putF64(r, kScansPerSecond, Profile.ScansPerSecond);
  le::putF64(r, kMultiChannelNumber, Profile.MultiChannelNumber);

  // The class ranges count from 0, whereas comments and gain points count from 1 in the profile,
  // hence the i - 1 in the offsets further down.
  for (int i = 0; i < 16; ++i) {
    le::putI16(r, kTimeSliceClassRanges + 4 * i, Profile.TimeSliceClassRanges[i][0]);
    le::putI16(r, kTimeSliceClassRanges + 4 * i + 2, Profile.TimeSliceClassRanges[i][1]);
  }
  for (int i = 1; i <= 12; ++i) putText(r, kHeaderComments + 21 * (i - 1), Profile.HeaderComments[i]);
  for (int i = 1; i <= 8; ++i) {
    le::putF32(r, kGainValueTimes + 4 * (i - 1), Profile.GainValueTimes[i]);
    le::putF32(r, kGainValueDecibels + 4 * (i - 1), Profile.GainValueDecibels[i]);
  }
  rebuildCommentText();
  PackFlow(Profile.HeaderProcessingFlow, r + kProcessingFlow);
}

// Fills the globals from a record that must already have passed headerProblem. Mode 0 takes
// everything; other modes leave the plot settings alone. Mode 2 also leaves the slot's plot limits
// as they are, and mode 3 stops after the plain fields, before anything is derived from them. Slot
// matters only for the plot ranges at the end.
void UnpackFileHeader(const TFileHeaderRecord& record, int Slot, int UnpackMode) {
  const uint8_t* r = record.data();
  const bool withPlotSettings = UnpackMode == 0;

  Profile.ManualFileName = withoutBlanks(getText(r, kManualFileName));
  Profile.ProfileDirectionAxis = withoutBlanks(getText(r, kProfileDirectionAxis));
  Profile.ProfileConstantAxis = withoutBlanks(getText(r, kProfileConstantAxis));
  Profile.DataContent = withoutBlanks(getText(r, kDataContent));
  Profile.SpareText1 = withoutBlanks(getText(r, kSpareText1));
  Profile.DateOfAcquisition = getText(r, kDateOfAcquisition);

  if (withPlotSettings) {
    const std::string mode = withoutBlanks(getText(r, kPlotMode));
    // Two spellings mean wiggle display; any other text, an empty one included, becomes Pointmode,
    // so the rest can compare with just two words.
    Plot.PlotMode = (mode == "WIGGLE-MODUS" || mode == "Wigglemode") ? "Wigglemode" : "Pointmode";
    if (Plot.PlotMode == "Wigglemode") Plot.PlotNthTrace = 1;
    Plot.PlotFirstTrace = 1;
    Plot.WiggleLineStyle = withoutBlanks(getText(r, kWiggleLineStyle));
    const char first = Plot.WiggleLineStyle.empty() ? '\0' : Plot.WiggleLineStyle[0];
    // Only the first letter counts, so the default style LINIE turns the line on, but just in
    // Wigglemode.
    Plot.PlotShowWiggle = (first == 'L' || first == 'l') && Plot.PlotMode == "Wigglemode";
    Profile.FileNameSpecification = getText(r, kFileNameSpecification);
    // Files may hold the German words for no and yes here; they are turned into the two texts used
    // elsewhere. Blanks are kept in this field, because both texts contain one.
    if (Profile.FileNameSpecification == "NEIN") Profile.FileNameSpecification = "manual input";
    else if (Profile.FileNameSpecification == "JA") Profile.FileNameSpecification = "automatic name";
  }

  Profile.DistanceDimension = withoutBlanks(getText(r, kDistanceDimension));
  Profile.DistanceUnitCaption = Profile.DistanceDimension == "METER" ? "m" : Profile.DistanceDimension;
  Profile.TimeDimension = withoutBlanks(getText(r, kTimeDimension));
  // Tests the beginning only, so NS followed by further letters also becomes ns. The match is for
  // capitals; a unit already in small letters stays as read.
  if (Profile.TimeDimension.rfind("NS", 0) == 0) Profile.TimeDimension = "ns";
  else if (Profile.TimeDimension.rfind("MS", 0) == 0) Profile.TimeDimension = "ms";
  Profile.SpareText2 = getText(r, kSpareText2);

  const std::string twentyBlanks(20, ' ');
  // A caption marked as fixed survives the read. Otherwise twenty blanks in the file ask for a
  // generated caption, so the blanks must not be removed before the comparison.
  if (!Plot.XAxisCaptionFixed) {
    Plot.XAxisCaption = getText(r, kXAxisCaption);
    if (Plot.XAxisCaption == twentyBlanks) SetDistanceAxisCaption();
  }
  if (!Plot.YAxisCaptionFixed) {
    Plot.YAxisCaption = getText(r, kYAxisCaption);
    if (Plot.YAxisCaption == twentyBlanks) SetTimeAxisCaption();
  }
  if (withPlotSettings) Plot.AmplitudeUnit = getText(r, kAmplitudeUnit);
  Profile.ManualGainFileName = getText(r, kManualGainFileName);

  // Masking undoes the sign extension of old files: a stored -25536 becomes 40000.
  Profile.NumberOfSamples = uint16_t(le::getU32(r, kNumberOfSamples) & 0xFFFF);
  // A full count of 0 or one out of range means the file does not state it, and the low 16 bits of
  // the older field are used.
  const int32_t fullCount = le::getI32(r, kNumberOfTraces);
  if (FullTraceCountTaken(fullCount))
    Profile.NumberOfTraces = fullCount;
  else
    Profile.NumberOfTraces = int32_t(le::getU32(r, kNumberOfTraces16) & 0xFFFF);

  // takeOwnValues brings these four values in even when the mode leaves the plot settings alone.
  if (withPlotSettings || takeOwnValues) {
    Profile.SpareInt1 = le::getI32(r, kSpareInt1);
    Profile.LineNumber = le::getI32(r, kLineNumber);
    Profile.SpareInt2 = le::getI32(r, kSpareInt2);
    Profile.InputValueScaling = float(le::getF64(r, kInputValueScaling));
    // Written as a negated comparison so that NaN is caught as well as zero and negative values;
    // the checks of this form below do the same.
    if (!(Profile.InputValueScaling > 0)) Profile.InputValueScaling = 1;
  }
  if (withPlotSettings) {
    Plot.WiggleFillMode = le::getI32(r, kWiggleFillMode);
    Plot.WiggleScaleNorm = le::getI32(r, kWiggleScaleNorm);
    Plot.WiggleClip = le::getI32(r, kWiggleClip);
    if (Plot.WiggleClip < 1 || Plot.WiggleClip > 100) Plot.WiggleClip = 100;
    Plot.PlotScale = float(le::getF64(r, kPlotScale));
    if (!(std::fabs(Plot.PlotScale) > 1e-20f)) Plot.PlotScale = 1;
    const double wiggleScale = le::getF64(r, kWiggleScale);
    // A stored 0 means no scale was given, so the current one stays.
    if (wiggleScale != 0) Plot.WiggleScale = float(wiggleScale);
    const double zeroLevel = le::getF64(r, kAmplitudeZeroLevel);
    // A NaN or huge level fails both bounds, and the current level stays.
    if (zeroLevel > -1e20 && zeroLevel < 1e20) Plot.AmplitudeZeroLevel = float(zeroLevel);
  }

  Profile.DataFormatCode = le::getI32(r, kDataFormatCode);
  Profile.MarkerMode = le::getI32(r, kMarkerMode);
  // The gain arrays are used from 1 to 8, so a larger stored count is cut before anyone loops over
  // it.
  Profile.GainValueCount = std::min(le::getI32(r, kGainValueCount), 8);
  Profile.ProfileDataType = le::getI32(r, kProfileDataType);

  Profile.TraceIncrement = float(le::getF64(r, kTraceIncrement));
  Profile.TimeIncrement = float(le::getF64(r, kTimeIncrement));
  Profile.TimeRange = float(le::getF64(r, kTimeRange));
  // Needs the sample count and increment set above. 512 samples at 0.5 give 511 intervals, so the
  // range is 255.5.
  if (Profile.TimeRange == 0) Profile.TimeRange = float(Profile.NumberOfSamples - 1) * Profile.TimeIncrement;
  Profile.StartTime = le::getF64(r, kStartTime);
  Profile.SpareValue = float(le::getF64(r, kSpareValue));
  Profile.StartX = le::getF64(r, kStartX);
  Profile.StartY = le::getF64(r, kStartY);
  Profile.StartZ = le::getF64(r, kStartZ);
  Profile.EndX = le::getF64(r, kEndX);
  Profile.EndY = le::getF64(r, kEndY);
  Profile.EndZ = le::getF64(r, kEndZ);
  Profile.ShotPosition = float(le::getF64(r, kShotPosition));
  Profile.SourceReceiverDistance = float(le::getF64(r, kSourceReceiverDistance));
  Profile.NominalFrequency = float(le::getF64(r, kNominalFrequency));
  Profile.LineIncrement = float(le::getF64(r, kLineIncrement));
  Profile.CMPBinSize = float(le::getF64(r, kCMPBinSize));
  Profile.OffsetBinSize = float(le::getF64(r, kOffsetBinSize));
  if (!(Profile.OffsetBinSize >= 0.0001f)) Profile.OffsetBinSize = 0.0001f;
  const double shotOffset = le::getF64(r, kShotOffset);
  // Unlike the amplitude zero level, a value out of bounds is replaced by 0 and does not keep the
  // previous profile's offset.
  Profile.ShotOffset = (shotOffset > -1e20 && shotOffset < 1e20) ? float(shotOffset) : 0.0f;
  const double scans = le::getF64(r, kScansPerSecond);
  Profile.ScansPerSecond = (scans > -1e20 && scans < 1e20) ? float(scans) : 0.0f;
  Profile.MultiChannelNumber = float(le::getF64(r, kMultiChannelNumber));
  if (!(Profile.MultiChannelNumber >= 1e-10f)) Profile.MultiChannelNumber = 1e-10f;

  for (int i = 0; i < 16; ++i) {
    Profile.TimeSliceClassRanges[i][0] = le::getI16(r, kTimeSliceClassRanges + 4 * i);
    Profile.TimeSliceClassRanges[i][1] = le::getI16(r, kTimeSliceClassRanges + 4 * i + 2);
  }
  UnpackFlow(r + kProcessingFlow, Profile.HeaderProcessingFlow);
  for (int i = 1; i <= 12; ++i) Profile.HeaderComments[i] = getText(r, kHeaderComments + 21 * (i - 1));
  rebuildCommentText();
  for (int i = 1; i <= 8; ++i) {
    Profile.GainValueTimes[i] = le::getF32(r, kGainValueTimes + 4 * (i - 1));
    Profile.GainValueDecibels[i] = le::getF32(r, kGainValueDecibels + 4 * (i - 1));
    // Raises the count to the last point that holds something: with a stored count of 2 and a
    // non-zero pair at 5 it ends at 5. Points that are zero in both time and decibels do not raise
    // it.
    if ((Profile.GainValueTimes[i] != 0 || Profile.GainValueDecibels[i] != 0) && Profile.GainValueCount < i)
      Profile.GainValueCount = i;
  }

  // Everything below changes coordinates, captions or slot ranges, which a caller in mode 3 does
  // not want touched.
  if (UnpackMode == 3) return;

  UpdateProfileCoordinates(true);
  BuildDepthAxisTitle(Plot.DepthAxisCaption, false, 2);
  // An out-of-range slot is allowed and skips this part, so a header can be read without belonging
  // to a line slot. The extents are recomputed from the limits even when those were not set anew.
  if (Slot >= 1 && Slot <= kLineSlots) {
    if (!Plot.PlotManualScaling && UnpackMode != 2) SetLinePlotRange(Slot, Files.DataFileNames[Slot]);
    Slots.PlotXRange[Slot] = Slots.PlotXMax[Slot] - Slots.PlotXMin[Slot];
    Slots.PlotYRange[Slot] = Slots.PlotYMax[Slot] - Slots.PlotYMin[Slot];
  }
  const std::string& t = Profile.TimeDimension;
  // A length unit means the vertical axis shows depth. Any other unit, an empty one included,
  // counts as time.
  Profile.TimeAxisIsTime = !(t == "METER" || t == "CM" || t == "MM" || t == "INCH" || t == "FOOT");
}

// Moves block by block: texts keep their offsets, sixteen int16 widen to int32, and singles widen
// to doubles, so each later block shifts. It does not clear n, so readStoredRecord hands it a
// cleared record. These offsets must match the table at the top and the reverse routine.
void HeaderRecordOldToNew(TFileHeaderRecord& n, const TOldFileHeaderRecord& o) {
  uint8_t* d = n.data();
  const uint8_t* s = o.data();
  for (int i = 0; i < 20; ++i) le::putShortString(d, 21 * i, le::getShortString(s, 21 * i));
  // Widening keeps the sign, so a count above 32767 becomes negative here; headerProblem and
  // UnpackFileHeader allow for that.
  for (int i = 0; i < 16; ++i) le::putI32(d, 420 + 4 * i, le::getI16(s, 420 + 2 * i));
  le::putI32(d, 484, le::getI32(s, 452));
  le::putI32(d, 488, le::getI32(s, 456));
  for (int i = 0; i < 20; ++i) le::putF64(d, 492 + 8 * i, le::getF32(s, 460 + 4 * i));
  std::memcpy(d + 652, s + 540, 64);
  std::memcpy(d + 716, s + 604, 252);
  std::memcpy(d + 968, s + 856, 64);
  for (int i = 0; i < 10; ++i) le::putF64(d, 1032 + 8 * i, le::getF32(s, 920 + 4 * i));
  std::memcpy(d + 1112, s + 960, 16);
  std::memcpy(d + 1128, s + 976, 20 * kFlowEntryBytes);
}

// The reverse of HeaderRecordOldToNew, but with loss: integers keep their low 16 bits and doubles
// are rounded to single precision.
void HeaderRecordNewToOld(const TFileHeaderRecord& n, TOldFileHeaderRecord& o) {
  const uint8_t* s = n.data();
  uint8_t* d = o.data();
  o.fill(0);
  for (int i = 0; i < 20; ++i) le::putShortString(d, 21 * i, le::getShortString(s, 21 * i));
  // 40000 samples are stored as the bit pattern of -25536 and read back as 40000 through the mask.
  for (int i = 0; i < 16; ++i) le::putI16(d, 420 + 2 * i, int16_t(le::getU32(s, 420 + 4 * i) & 0xFFFF));
  // The full trace count has a 32-bit place in the old layout too, so it is not cut to 16 bits.
  le::putI32(d, 452, le::getI32(s, 484));
  le::putI32(d, 456, le::getI32(s, 488));
  for (int i = 0; i < 20; ++i) le::putF32(d, 460 + 4 * i, float(le::getF64(s, 492 + 8 * i)));
  std::memcpy(d + 540, s + 652, 64);
  std::memcpy(d + 604, s + 716, 252);
  std::memcpy(d + 856, s + 968, 64);
  for (int i = 0; i < 10; ++i) le::putF32(d, 920 + 4 * i, float(le::getF64(s, 1032 + 8 * i)));
  std::memcpy(d + 960, s + 1112, 16);
  std::memcpy(d + 976, s + 1128, 20 * kFlowEntryBytes);
}

// Reads the header named by NameSelector into the globals and reports failure through
// Flags.ParameterFileReadError, reset at the start. HeaderFileName must not be empty, even when
// the selector picks another name.
void ReadParameterFile(int Slot, int UnpackMode, int NameSelector) {
  Flags.ParameterFileReadError = false;
  Import.WarnMarkerCodeLimit = true;
  if (Files.HeaderFileName.empty()) {
    Flags.ParameterFileReadError = true;
    return;
  }
  TFileHeaderRecord record;
  const std::string* selected = nameOfSelector(NameSelector);
  // Returns with the profile untouched and the error flag still false, so a clear flag does not by
  // itself prove that a header was read.
  if (!selected || selected->empty()) return;
  const std::string name = *selected;

  // The message depends on ShowParameterFileErrors, so a caller that keeps it off has to test the
  // error flag.
  auto fail = [&](const std::string& message) {
    if (Flags.ShowParameterFileErrors) ShowErrorAbort(message);
    Flags.ParameterFileReadError = true;
  };

  switch (readStoredRecord(diskPathOf(name), record)) {
    case StoredRecord::Missing:
      fail("error during reading parameterfile " + ShownName(name));
      return;
    case StoredRecord::Incomplete:
      // A file cut short would read as a profile of cleared values: no axes,
      // no traces, and nothing to tell the user why the picture stays empty.
      fail("parameterfile " + ShownName(name) + " is incomplete");
      return;
    case StoredRecord::Whole:
      break;
  }
  // Checked before unpacking, so a refused record leaves the previous profile values in place.
  const std::string problem = headerProblem(record, name);
  if (!problem.empty()) {
    fail(problem);
    return;
  }
  UnpackFileHeader(record, Slot, UnpackMode);
}

// The request travels through a variable of this source and not as an argument. It matters for
// modes other than 0, where unpacking then also takes the line number, both spare integers and the
// input scaling.
void ReadParameterFileWithOwnValues(int Slot, int UnpackMode, int NameSelector) {
  takeOwnValues = true;
  ReadParameterFile(Slot, UnpackMode, NameSelector);
  takeOwnValues = false;
}

namespace {

// Stops at the first header that cannot be written, so that a full disk is
// told once; false then.
template <typename Pack>
bool writeHeaderPasses(bool toCurrentAndNew, size_t recordBytes, Pack pack) {
  // Remembers the last file written, so two equal names cost one write.
  std::string previous;
  for (int pass = 1; pass <= 2; ++pass) {
    const std::string& target = toCurrentAndNew ? (pass == 1 ? Files.HeaderFileName : Files.NewHeaderFileName)
                                                : Files.OutputHeaderFileName;
    Flags.DiskDriveNumber = driveNumberOf(target);
    // Runs in each pass, even if the target turns out empty, so its effects on the globals happen
    // regardless. The second file gets a fresh pack.
    std::vector<uint8_t> bytes = pack();
    // The second pass of a plain write names the same file again.
    if (target.empty() || (pass == 2 && target == previous)) continue;
    previous = target;
    if (CheckDiskSpaceOn()) {
      auto free = CurrentSystemInfo().freeSpace(DiskPathForWriting(target).parent_path());
      // Free space that cannot be determined does not block the write; the write itself then shows
      // whether there is room.
      if (free && *free <= recordBytes) {
        ShowErrorAbort("not enough space on disk for parameter file ");
        return false;
      }
    }
    // The first failure ends both passes. With two targets the first file may already be written
    // when the second one fails.
    if (const int error = writeWholeFile(target, bytes.data(), bytes.size()); error != 0) {
      if (error == ENOSPC)
        ShowWriteFailure(error);
      else
        ShowErrorOk("error during writing parameterfile " + ShownName(target));
      return false;
    }
  }
  return true;
}

}  // namespace

// Packs the current globals and writes them in the current layout, to the current and the new
// header name or, with false, to the output name. Empty names are passed over and still give true.
bool WriteParameterFile(bool ToCurrentAndNew) {
  return writeHeaderPasses(ToCurrentAndNew, kHeaderRecordBytes, [] {
    TFileHeaderRecord record;
    PackFileHeader(record);
    return std::vector<uint8_t>(record.begin(), record.end());
  });
}

namespace {

// Calls Field(offset, size) for every field of the current layout, the
// reserved bytes of a block counted as a field of their own.
template <typename F>
void forEachHeaderField(F Field) {
  // The loops together cover the record from its first byte through the last flow step without
  // gaps. Each step must match the true field size: too large a step would let one changed field
  // carry its neighbour's bytes into the output.
  for (size_t i = 0; i < 20; ++i) Field(21 * i, 21);
  for (size_t o = kNumberOfSamples; o < kTraceIncrement; o += 4) Field(o, 4);
  for (size_t o = kTraceIncrement; o < kTimeSliceClassRanges; o += 8) Field(o, 8);
  for (size_t o = kTimeSliceClassRanges; o < kHeaderComments; o += 2) Field(o, 2);
  for (size_t i = 0; i < 12; ++i) Field(kHeaderComments + 21 * i, 21);
  for (size_t o = kGainValueTimes; o < kAmplitudeZeroLevel; o += 4) Field(o, 4);
  for (size_t o = kAmplitudeZeroLevel; o < kProcessingFlow - 16; o += 8) Field(o, 8);
  Field(kProcessingFlow - 16, 16);
  for (size_t i = 0; i < size_t(kFlowSteps); ++i) Field(kProcessingFlow + size_t(kFlowEntryBytes) * i, kFlowEntryBytes);
}

// Settings that HeaderRecordToWrite can force into the output. Offsets must be starts of fields as
// forEachHeaderField reports them, since isPlotSetting looks for an exact match.
constexpr size_t kPlotSettingFields[] = {kPlotMode,  kWiggleLineStyle, kWiggleFillMode, kWiggleScaleNorm,
                                         kWiggleClip, kPlotScale,       kWiggleScale,    kAmplitudeZeroLevel};

bool isPlotSetting(size_t offset) {
  return std::find(std::begin(kPlotSettingFields), std::end(kPlotSettingFields), offset) !=
         std::end(kPlotSettingFields);
}

// HeaderRecordToWrite makes the enum value from a loop index, so the order of THeaderSingle must
// match the order of the typed values. The fields listed are all 8-byte reals.
size_t offsetOfSingle(THeaderSingle Field) {
  switch (Field) {
    case THeaderSingle::TraceIncrement: return kTraceIncrement;
    case THeaderSingle::TimeIncrement: return kTimeIncrement;
    case THeaderSingle::LineIncrement: return kLineIncrement;
    case THeaderSingle::SourceReceiverDistance: return kSourceReceiverDistance;
    case THeaderSingle::ShotPosition: return kShotPosition;
    case THeaderSingle::ShotOffset: return kShotOffset;
    case THeaderSingle::NominalFrequency: return kNominalFrequency;
  }
  return kTraceIncrement;
}

}  // namespace

// Keeps two records: the bytes in the file, and what the globals pack to at this moment. It does
// not unpack anything, so call it after the same header has been read and before any edit. If the
// file is missing or short, Valid is not set here and the packed record is not made.
THeaderAsRead HeaderAsRead(const std::string& HeaderName) {
  THeaderAsRead asRead;
  if (HeaderName.empty() || readStoredRecord(diskPathOf(HeaderName), asRead.Stored) != StoredRecord::Whole)
    return asRead;
  PackFileHeader(asRead.Packed);
  asRead.Valid = true;
  return asRead;
}

// Starts from the stored bytes and replaces only fields whose packed form has changed since the
// snapshot. Unpacking loses detail: a stored 0.1 becomes the nearest float, so packing it again
// would alter a field nobody touched. Here both packs agree and the original 0.1 stays. Without a
// valid snapshot the whole record comes from the globals.
TFileHeaderRecord HeaderRecordToWrite(const THeaderWrite& W) {
  TFileHeaderRecord now;
  PackFileHeader(now);
  TFileHeaderRecord out = now;
  if (W.AsRead && W.AsRead->Valid) {
    out = W.AsRead->Stored;
    forEachHeaderField([&](size_t offset, size_t size) {
      const bool changed = std::memcmp(now.data() + offset, W.AsRead->Packed.data() + offset, size) != 0;
      // A plot setting left out of the read looks unchanged against the snapshot although it
      // differs from the file, so on request it is written anyway. An empty text does not replace
      // a stored one.
      const bool plot = W.PlotSettings && isPlotSetting(offset) &&
                        (size != 21 || !withoutBlanks(getText(now.data(), offset)).empty());
      if (changed || plot) std::memcpy(out.data() + offset, now.data() + offset, size);
    });
  }
  for (size_t k = 0; k < kHeaderSingleCount; ++k) {
    const std::optional<double>& typed = W.Typed[k];
    const size_t offset = offsetOfSingle(THeaderSingle(k));
    // Only where the field is written from the profile, which still holds
    // the value typed.
    if (!typed || std::memcmp(out.data() + offset, now.data() + offset, 8) != 0) continue;
    // Typing 0.1 leaves about 0.1000000015 in the profile. If the typed value narrows to what was
    // packed, the exact 0.1 is written; if the profile has moved on since, its value wins.
    if (double(float(*typed)) == le::getF64(now.data(), offset)) le::putF64(out.data(), offset, *typed);
  }
  return out;
}

// Writes a finished record to the output header name, leaving the globals unpacked. Both passes
// name the same file there, so the second is skipped.
bool WriteHeaderRecord(const TFileHeaderRecord& Record, bool Old) {
  if (!Old)
    return writeHeaderPasses(false, kHeaderRecordBytes,
                             [&] { return std::vector<uint8_t>(Record.begin(), Record.end()); });
  return writeHeaderPasses(false, kOldHeaderRecordBytes, [&] {
    TOldFileHeaderRecord old;
    HeaderRecordNewToOld(Record, old);
    return std::vector<uint8_t>(old.begin(), old.end());
  });
}

// Changes one field in the file's own bytes and writes all of them back, so anything after the
// record survives. The profile's globals are neither read nor changed, apart from the drive
// number.
bool WriteHeaderLineIncrement(const std::string& HeaderName, double LineIncrement) {
  const std::filesystem::path path = diskPathOf(HeaderName);
  int64_t fileSize = 0;
  std::vector<uint8_t> bytes;
  // The first call asks for no bytes and just learns the size; the second fills a buffer of that
  // size. A short read empties the buffer, which leads to the same message as a missing file.
  if (readPrefix(path, bytes.data(), 0, fileSize) == 0) {
    bytes.resize(size_t(fileSize));
    if (readPrefix(path, bytes.data(), bytes.size(), fileSize) != int64_t(bytes.size())) bytes.clear();
  }
  const bool oldLayout = fileSize <= kOldHeaderFileLimit;
  if (bytes.size() < size_t(oldLayout ? kOldHeaderRecordBytes : kHeaderRecordBytes)) {
    ShowErrorAbort("error during reading parameterfile " + ShownName(HeaderName));
    return false;
  }
  // The old layout holds the reals as singles, the line increment the 18th of them.
  if (oldLayout)
    le::putF32(bytes.data(), 460 + 4 * 17, float(LineIncrement));
  else
    le::putF64(bytes.data(), kLineIncrement, LineIncrement);
  Flags.DiskDriveNumber = driveNumberOf(HeaderName);
  if (const int error = writeWholeFile(HeaderName, bytes.data(), bytes.size()); error != 0) {
    if (error == ENOSPC)
      ShowWriteFailure(error);
    else
      ShowErrorOk("error during writing parameterfile " + ShownName(HeaderName));
    return false;
  }
  return true;
}

// The single rule for when the 32-bit count is believed: 1 to 9999998. Otherwise the 16-bit field
// decides.
bool FullTraceCountTaken(int32_t Stated) { return Stated >= 1 && Stated <= kMaxFullTraceCount; }

// Looks up the trace count without unpacking, so the current profile stays as it is. The result is
// the raw field; test it with FullTraceCountTaken before use. Fallback may be null, and is written
// only when the record reaches that far.
int32_t StatedFullTraceCount(const std::string& HeaderName, int32_t* Fallback) {
  TFileHeaderRecord record;
  int64_t fileSize = 0;
  const int64_t got = readPrefix(diskPathOf(HeaderName), record.data(), record.size(), fileSize);
  // A file that cannot be opened leaves the size at 0 and so ends here too, like an old-layout
  // file.
  if (fileSize <= kOldHeaderFileLimit || got < int64_t(kNumberOfTraces) + 4) return 0;
  if (Fallback) *Fallback = int32_t(le::getU32(record.data(), kNumberOfTraces16) & 0xFFFF);
  return le::getI32(record.data(), kNumberOfTraces);
}

// Derives the header name from the slot's data file and sets both name globals, since selector 0
// reads HeaderFileName. Mode 1 leaves the plot settings alone. A slot out of range or without data
// returns early and leaves the read error flag from an earlier call.
void ReadHeaderOfLineSlot(int Slot) {
  if (Slot < 1 || Slot > kLineSlots || Files.DataFileNames[Slot].empty()) return;
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[Slot]);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(Slot, 1, 0);
}

// Same steps as ReadHeaderOfLineSlot, but mode 0 also replaces the plot settings with those in the
// header.
void ReadHeaderOfLineSlotFull(int Slot) {
  if (Slot < 1 || Slot > kLineSlots || Files.DataFileNames[Slot].empty()) return;
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[Slot]);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(Slot, 0, 0);
}

// Sets the globals to the values of a new profile with no samples or traces. The display mode is
// kept if one is already chosen, and the marker mode depends on the import format, so that has to
// be set beforehand.
void SetDefaultHeaderValues() {
  Profile.ManualFileName.clear();
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.DataContent = "ZERO-OFFSET";
  Profile.SpareText1.clear();
  if (Plot.PlotMode.empty()) Plot.PlotMode = "Pointmode";
  Plot.WiggleLineStyle = "LINIE";
  Profile.FileNameSpecification = "automatic name";
  SetStartupDistanceDimension();
  SetTimeDimensionForFormat();
  SetDistanceAxisCaption();
  Profile.SpareText2.clear();
  Plot.AmplitudeUnit = "AMPLITUDE";
  Profile.ManualGainFileName.clear();
  Profile.ProfileDataType = 0;
  Profile.DataFormatCode = 2;
  Profile.NumberOfSamples = 0;
  Profile.NumberOfTraces = 0;
  Plot.WiggleFillMode = GlobalSettings.CrossholeMode ? 100 : 50;
  Plot.WiggleScaleNorm = 4;
  Plot.WiggleClip = 100;
  Profile.SpareInt1 = 1;
  Plot.PlotScale = 1;
  SetDefaultColorScale();
  const std::string& f = Import.ImportFormat;
  Profile.MarkerMode = (f == "RADAN" || f == "RADANTAPE" || f == "PULSEEKKO" || f == "SEG2") ? 1 : 0;
  Profile.SpareInt2 = 0;
  Profile.LineNumber = 0;
  Profile.TraceIncrement = 0;
  Profile.TimeIncrement = 0;
  // If a header is written with this 0, reading it works the range out from sample count and
  // increment.
  Profile.TimeRange = 0;
  Profile.StartTime = 0;
  Profile.SpareValue = 0;
  Plot.WiggleScale = 0;
  Profile.StartX = Profile.StartY = Profile.StartZ = 0;
  Profile.EndX = Profile.EndY = Profile.EndZ = 0;
  Profile.ShotPosition = 0;
  Profile.ShotOffset = 0;
  Profile.SourceReceiverDistance = 0;
  Profile.NominalFrequency = 0;
  Profile.LineIncrement = 0;
  Profile.ScansPerSecond = 0;
  Profile.MultiChannelNumber = 1;
  for (auto& c : Profile.HeaderComments) c.clear();
  Profile.FileNameFactor = 1;
  Profile.InputValueScaling = 1;
  ClearFlowSteps(Profile.HeaderProcessingFlow);
  Profile.GainValueTimes.fill(0);
  Profile.GainValueDecibels.fill(0);
  Profile.GainValueCount = 0;
  for (int i = 0; i < 16; ++i) {
    const bool inner = i >= 1 && i <= 14;
    const int pair = i + 1;
    // The index counts from 0 and the formula from 1: index 1 gives class 2 with -1995 to -1710,
    // index 14 gives class 15 with 1710 to 1995. The first and last pair stay 0.
    Profile.TimeSliceClassRanges[i] = {int16_t(inner ? 285 * pair - 2565 : 0), int16_t(inner ? 285 * pair - 2280 : 0)};
  }
}

// Copies eight values to their Input counterparts. There is one set only, so a second call
// overwrites the first and calls cannot be nested.
void SaveCurrentHeaderGlobals() {
  Profile.InputTraceIncrement = Profile.TraceIncrement;
  Profile.InputTimeIncrement = Profile.TimeIncrement;
  Profile.InputNumberOfSamples = Profile.NumberOfSamples;
  Profile.InputNumberOfTraces = Profile.NumberOfTraces;
  Profile.InputStartTime = Profile.StartTime;
  Profile.InputDataFormatCode = Profile.DataFormatCode;
  Profile.InputProfileDirectionAxis = Profile.ProfileDirectionAxis;
  Profile.InputProfileConstantAxis = Profile.ProfileConstantAxis;
}

// Puts back what SaveCurrentHeaderGlobals kept, so that has to run first. The time range is not
// among the values, so it stays as it is even when the restored samples or increment differ.
void RestoreCurrentHeaderGlobals() {
  Profile.TraceIncrement = Profile.InputTraceIncrement;
  Profile.TimeIncrement = Profile.InputTimeIncrement;
  Profile.NumberOfSamples = uint16_t(Profile.InputNumberOfSamples & 0xFFFF);
  Profile.NumberOfTraces = Profile.InputNumberOfTraces;
  Profile.StartTime = Profile.InputStartTime;
  Profile.DataFormatCode = Profile.InputDataFormatCode;
  Profile.ProfileDirectionAxis = Profile.InputProfileDirectionAxis;
  Profile.ProfileConstantAxis = Profile.InputProfileConstantAxis;
}
