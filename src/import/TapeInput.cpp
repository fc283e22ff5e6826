/*
 * Reads radar recordings from a tape drive block by block, shows them as a scrolling picture and,
 * on request, saves each channel as a raw data file of its own. Header blocks come first and set
 * the profile, the channel count and the samples per channel; the blocks after them are treated as
 * one stream of bytes, cut into scans and converted into the shared trace buffers. Output collects
 * in scratch files and is published only after a read that neither broke off nor failed in
 * writing. The loops over several files repeat the single read and place the tape between two
 * reads.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "import/TapeInput.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/MachineCaps.h"
#include "core/ProfileConsistency.h"
#include "core/ScratchFile.h"
#include "display/ColorIndex.h"
#include "display/DisplayTrace.h"
#include "display/PointModeRaster.h"
#include "import/GeometryFile.h"
#include "import/PostImport.h"
#include "import/RadanHeader.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/MachineCapsState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kTapePaletteFirst = 10, kTapePaletteLast = 245;
constexpr int32_t kTapeReadWaitMs = 5;
constexpr int32_t kTapeScrollStep = 10;
constexpr int32_t kTapeLastLineNumber = 99;
constexpr int32_t kTapeProgressBlocks = 10;
constexpr int32_t kTapeClipValue = 32765;
constexpr int32_t kTapeDirectoryBlocks = 254;

bool TapeOutputExists(const std::string& stored) {
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined counts as absent instead of
  // throwing.
  return std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(stored)), ec);
}

std::string RightAligned10(int64_t v) {
  std::string t = FormatInt(v);
  // A number longer than ten characters is kept whole, so a column may grow wider but loses no
  // digit.
  if (t.size() < 10) t.insert(0, 10 - t.size(), ' ');
  return t;
}

// The marker tests of a scan's second value.
enum class TapeMarker { None, Positive, Negative };

}  // namespace

// The scratch file of one channel and the name it takes when committed. In outputs_ channel 1
// stands at index 0.
struct TapeInputSession::ChannelOutput {
  ScratchRecordFile file;
  std::string target;
};

// Collects digits until a comma, a hyphen or the end of the text closes the number, so "3,5-7"
// gives 3, 5, 6, 7. Other characters are passed over without closing a number: "1 2" reads as 12.
// Order and duplicates stay as typed.
std::vector<int32_t> ParseTapeFileList(const std::string& Text) {
  std::vector<int32_t> numbers;
  std::string digits;
  int32_t rangeStart = -1;
  auto take = [&](bool endsRange) {
    int32_t n = 0;
    if (digits.empty() || !TryParseInt(digits, n)) {
      digits.clear();
      return;
    }
    digits.clear();
    if (!endsRange) {
      numbers.push_back(n);
      return;
    }
    // The capacity is tested inside the loop as well, so that a range such as 1-2000000000 ends at
    // the list's limit instead of filling the memory.
    if (rangeStart >= 0 && rangeStart < n)
      for (int32_t k = rangeStart; k <= n && int32_t(numbers.size()) < kTapeListCapacity; ++k) numbers.push_back(k);
    rangeStart = -1;
  };
  for (const char c : Text) {
    if (int32_t(numbers.size()) >= kTapeListCapacity) break;
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '-') {
      int32_t n = 0;
      rangeStart = !digits.empty() && TryParseInt(digits, n) ? n : -1;
      digits.clear();
    } else if (c == ',') {
      take(rangeStart >= 0);
    }
  }
  // The last entry has no comma behind it and is taken here.
  if (int32_t(numbers.size()) < kTapeListCapacity) take(rangeStart >= 0);
  if (int32_t(numbers.size()) > kTapeListCapacity) numbers.resize(size_t(kTapeListCapacity));
  return numbers;
}

// DecodeRadanDate leaves its result in the profile, so the profile's own date is set aside and put
// back; listing a tape directory must not change the profile in work.
std::string DecodeTapeDate(const uint8_t Packed[4]) {
  const std::string kept = Profile.DateOfAcquisition;
  DecodeRadanDate(Packed);
  std::string text = Profile.DateOfAcquisition;
  Profile.DateOfAcquisition = kept;
  return text;
}

TapeInputSession::TapeInputSession(TapeInputView& View) : view_(View), block_(size_t(kTapeBlockBytes)) {
  Image = QImage(10, 1, QImage::Format_Indexed8);
  QList<QRgb> palette(256, qRgb(255, 255, 255));
  // Indices 10 to 245 carry colours 0 to 235. The other entries stay white, which makes index 0
  // the blank background used when pictures are cleared.
  for (int32_t i = kTapePaletteFirst; i <= kTapePaletteLast; ++i) palette[i] = ColorOfIndex(i - kTapePaletteFirst).rgb();
  Image.setColorTable(palette);
  Image.fill(0);
}

// Output still open when the session ends belongs to an unfinished read and must not turn into a
// profile.
TapeInputSession::~TapeInputSession() { DiscardTapeOutputs(); }

void TapeInputSession::Pause() {
  // A step count below 1 means the delay loop has not been measured yet, so the first pause
  // calibrates it.
  if (MachineCaps.DelayStepsPer10ms < 1) CalibrateDelayLoop(MachineCaps.DelayStepsPer10ms);
  WaitMilliseconds(GlobalSettings.SCSIWaitTime, MachineCaps.DelayStepsPer10ms);
}

void TapeInputSession::AddLine(const std::string& Line) {
  Memo.push_back(Line);
  view_.AddMemoLine(Line);
}

// Keeps Memo and the view in step; with an empty memo there is no line to replace and the text is
// added instead.
void TapeInputSession::ReplaceLastLine(const std::string& Line) {
  if (Memo.empty()) return AddLine(Line);
  Memo.back() = Line;
  view_.ReplaceLastMemoLine(Line);
}

bool TapeInputSession::Open() {
  TapeFileNumber = 0;
  TapeBlockLength = kTapeBlockBytes;
  device_ = MakeTapeDevice();
  // The callbacks capture this session, so it must stay at its address for as long as the device
  // exists. They are set before Open so that they are in place from the first request on.
  device_->Control.ProcessEvents = [this] { view_.ProcessEvents(); };
  device_->Control.BreakDown = [this] { return view_.BreakDown(); };
  device_->Control.PauseAfterPositioning = [this] { Pause(); };
  const int32_t result = device_->Open();
  if (result != kTapeDone) {
    ShowErrorOk(result == kTapeNoDriver    ? "ASPI-Manager not found"
                : result == kTapeNoAdapter ? "No SCSI host adapter found"
                                           : "No SCSI tape drive found");
    // The other methods take a null device_ as "no tape" and return early, so a failed open must
    // not leave a device behind.
    device_.reset();
    return false;
  }
  device_->TestUnitReady();
  device_->ModeSense();
  device_->Rewind(true);
  view_.ShowFileNumber(TapeFileNumber);
  return true;
}

void TapeInputSession::Close() {
  if (device_) device_->Rewind(false);
  device_.reset();
}

void TapeInputSession::RewindClick() {
  if (!device_) return;
  device_->Rewind(true);
  TapeFileNumber = 0;
  view_.ShowFileNumber(0);
}

void TapeInputSession::LoadClick() {
  if (!device_) return;
  device_->LoadMedium();
  TapeFileNumber = 0;
  view_.ShowFileNumber(0);
}

void TapeInputSession::UnloadClick() {
  if (!device_) return;
  device_->UnloadMedium();
  TapeFileNumber = 0;
  view_.ShowFileNumber(0);
}

void TapeInputSession::FilePlusClick() {
  if (!device_) return;
  ++TapeFileNumber;
  view_.ShowFileNumber(TapeFileNumber);
  device_->SkipFMForward(1);
}

void TapeInputSession::FileMinusClick() {
  // Stepping back ends at file 1; from 0 or 1 neither the number nor the tape changes.
  if (!device_ || TapeFileNumber <= 1) return;
  --TapeFileNumber;
  view_.ShowFileNumber(TapeFileNumber);
  device_->SkipFMForward(-1);
}

// Counts file marks from the start of the tape, so the result does not depend on where an earlier
// read stopped: file 3 is a rewind and three marks forward. A negative number is taken as 0.
void TapeInputSession::GoToFile(int32_t FileNumber) {
  if (!device_) return;
  device_->Rewind(true);
  TapeFileNumber = std::max(FileNumber, 0);
  view_.ShowFileNumber(TapeFileNumber);
  device_->SkipFMForward(TapeFileNumber);
}

void TapeInputSession::GoToFileClick(int32_t FileNumber) { GoToFile(FileNumber); }

// Marker state runs from scan to scan; it is cleared with each accepted header so that a marker at
// the end of one file does not show in the first scan of the next.
void TapeInputSession::ResetMarkerState() {
  markerPending_ = false;
  markerSign_ = 1;
  firstChannelMarker_ = 0;
}

// Decodes one channel's header into Profile. The plausibility test stands before the fields are
// used, and channel 1 must come first because it gives the channel count the later steps rely on.
// A damaged header returns false with TapeError set; when the outputs could not be created it
// returns false with TapeError empty.
bool TapeInputSession::ReadTapeRadanHeader(const uint8_t* Block, int32_t Length, int32_t Channel,
                                           const HeaderUse& Use) {
  ProfileState& p = Profile;
  TapeError.clear();
  for (int k = 1; k <= kRadanCommentSlots; ++k) p.HeaderComments[size_t(k)].clear();
  // Fields beyond what the drive delivered read as zero, so a short block
  // is refused instead of read past.
  std::array<uint8_t, kTapeBlockBytes> h{};
  std::copy_n(Block, std::clamp(Length, 0, kTapeBlockBytes), h.begin());
  const int32_t headerLength = le::getU16(h.data(), 2);
  const int32_t samples = le::getU16(h.data(), 4);
  const int32_t bits = le::getU16(h.data(), 6);
  const float scansPerMeter = le::getF32(h.data(), 14);
  const float position = le::getF32(h.data(), 22);
  const float range = le::getF32(h.data(), 26);
  // Zero samples would divide by zero in the time increment. The isfinite test is needed for NaN,
  // which would pass both range comparisons.
  if (Length < kRadanFixedHeaderBytes || samples == 0 || samples > kTapeRefusedSamples || bits > 32 ||
      !std::isfinite(range) || range < 0 || range > 32000) {
    TapeError = kTapeDamagedHeader;
    return false;
  }
  bytesPerSample_[size_t(Channel)] = bits == 16 ? 2 : 1;
  p.NumberOfSamples = uint16_t(samples);
  // Scans per metre become metres per scan: 50 gives 0.02. Zero, negative and NaN values all fall
  // to 1, so the spacing stays positive.
  p.TraceIncrement = scansPerMeter > 0 ? 1.0f / scansPerMeter : 1.0f;
  Import.MetersPerMark = le::getF32(h.data(), 18);
  p.StartTime = Import.SavedImportReadStartTime ? double(position) : 0.0;
  p.TimeRange = range;
  // Taken from the sample count of the header, before the count is cut to the program's limit:
  // 1024 samples over 512 ns give 0.5 ns.
  p.TimeIncrement = range / float(samples);
  const int32_t textOffset = le::getU16(h.data(), 44), textSize = le::getU16(h.data(), 46);
  if (Channel == 1) {
    const int32_t channels = le::getU16(h.data(), 52);
    // A count of zero or above the limit is treated as one channel, which also keeps the
    // per-channel arrays within bounds and the divisions by the count valid.
    TapeChannelCount = channels == 0 || channels > kTapeMaxChannels ? 1 : channels;
  }
  std::string name;
  for (int32_t k = 114; k < 126; ++k)
    if (h[size_t(k)] != 0) name += char(h[size_t(k)]);
  if (Use.TakeName) {
    // The name is appended, so callers clear TapeFileName first and ask for the name with one
    // header per file.
    TapeFileName += Cp1252ToUtf8(name);
    if (TapeFileName.size() > size_t(kTapeFileNameLength)) TapeFileName.resize(size_t(kTapeFileNameLength));
  }
  if (Use.Directory && TapeFileNumber >= 0 && TapeFileNumber < kTapeDirectoryEntries) {
    auto& entry = TapeDirectory[size_t(TapeFileNumber)];
    // Layout of an entry: byte 0 the file number, 1 to 8 the name, 11 to 14 the packed date, 15
    // the position. ReadDirectoryClick fills entries the same way, so one line writer serves both.
    // A zero in byte 0 marks an unused entry.
    entry.fill(0);
    entry[0] = uint8_t(TapeFileNumber);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 8), entry.begin() + 1);
    std::copy_n(h.begin() + 32, 4, entry.begin() + 11);
    entry[15] = uint8_t(TapeFileNumber);
  }
  // The text area, where it lies inside both the header and the block read.
  const int32_t end = std::min({headerLength, Length, kTapeBlockBytes});
  // An offset inside the fixed header would point at binary fields, so it counts as no text.
  if (textOffset >= kRadanFixedHeaderBytes) {
    RadanCommentWriter comments;
    for (int32_t k = textOffset; k < textOffset + textSize && k < end; ++k) comments.Put(h[size_t(k)]);
  }
  headerLength_ = headerLength;
  // With an input scaling of 1, eight-bit samples reach 128 * 16 = 2048 after conversion, and
  // 16-bit samples reach 32768. One sixteenth brings the latter to the same 2048 on the plot.
  Plot.PlotScale = bits == 16 ? 0.0625f : 1.0f;
  p.NumberOfSamples = uint16_t(std::min(samples, kTapeMaxSamples));
  // When samples are cut off, the range shrinks with them and the increment stays as measured;
  // otherwise the time axis would be stretched.
  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
  ResetMarkerState();

  // Done with the first header, as soon as the file name and the channel count are known, and
  // before data can arrive.
  if (Use.Save && Channel == 1 && !CreateTapeOutputs()) return false;
  const int32_t C = TapeChannelCount;
  const int32_t last = OneHeaderForMulichannelData ? 1 : C;
  // With a single header its sample count and sample width hold for the other channels too;
  // FeedScans needs both for each channel to find the scan limits.
  if (OneHeaderForMulichannelData) {
    for (int32_t c = 1; c <= C; ++c) {
      TapeChannelSamples[size_t(c)] = p.NumberOfSamples;
      bytesPerSample_[size_t(c)] = bytesPerSample_[1];
    }
  } else {
    TapeChannelSamples[size_t(Channel)] = p.NumberOfSamples;
  }
  // The picture stacks the channels in one column, so its height is known only when the last
  // header has given its sample count.
  if (Use.Show && Channel == last) {
    int32_t total = 0;
    for (int32_t c = 1; c <= C; ++c) total += TapeChannelSamples[size_t(c)];
    SetupTapeImage(total);
  }
  // Profile is overwritten by the next channel's header, so a copy is kept for WriteTapeHeaders.
  // Index 0 is channel 1.
  if (Use.Save) channelHeaders_[size_t(Channel - 1)] = p;
  return true;
}

// Works in two passes: names are settled and confirmed for the channels first, and scratch files
// are created after that, so a refused name leaves no file behind. A failure sets outputsFailed_,
// which keeps ReadTapeFile from writing headers.
bool TapeInputSession::CreateTapeOutputs() {
  ProfileState& p = Profile;
  const int32_t C = TapeChannelCount;
  p.FileNameSpecification = "original name";
  Files.ProfileBaseName = TapeFileName;
  const int32_t line = p.LineNumber;
  outputs_.clear();
  bool ok = true;
  for (int32_t i = 0; i < C && ok; ++i) {
    if (i > 0 && p.LineNumber < kTapeLastLineNumber) ++p.LineNumber;
    if (!MakeNewRawDataNames(C > 1, 1)) {
      ok = false;
      break;
    }
    // Two files of the tape may carry one name; the later one is saved apart.
    const std::string name = outputNames_.Take(Files.NewDataFileName, TapeFileName);
    if (name.empty()) {
      ShowErrorAbort(GaveWayText(Files.NewDataFileName, name, TapeFileName));
      ok = false;
      break;
    }
    if (name != Files.NewDataFileName) AddLine(GaveWayText(Files.NewDataFileName, name, TapeFileName));
    Files.NewDataFileName = name;
    Files.NewHeaderFileName = HeaderFileNameFromDataName(name);
    TapeOutputNames[size_t(i)] = Files.NewDataFileName;
    // The question is asked only when several files are imported. A "no" gives up the whole tape
    // file, not just this channel.
    if (Import.ImportSeveralFiles && TapeOutputExists(Files.NewDataFileName) &&
        !AskYesNo(" outputfile already exists - overwrite"))
      ok = false;
  }
  p.LineNumber = line;
  for (int32_t i = 0; i < C && ok; ++i) {
    auto out = std::make_unique<ChannelOutput>();
    out->target = TapeOutputNames[size_t(i)];
    if (!out->file.Create(out->target, 1)) {
      ShowErrorAbort("error during opening outputdata file " + out->target);
      ok = false;
      break;
    }
    outputs_.push_back(std::move(out));
  }
  if (!ok) {
    DiscardTapeOutputs();
    outputsFailed_ = true;
  }
  return ok;
}

void TapeInputSession::DiscardTapeOutputs() {
  for (auto& out : outputs_) {
    out->file.Discard();  // an earlier file of that name stays as it was
  }
  outputs_.clear();
}

// Publishes the channels one after the other, each with the profile copy of its header. Profile is
// replaced on the way, so the line number is saved first and restored on both ways out.
void TapeInputSession::WriteTapeHeaders() {
  const int32_t C = TapeChannelCount;
  const int32_t line = Profile.LineNumber;
  // A file of the tape is saved with all of its channels or not at all: the
  // profiles of their names, and the folder's header of the settings in
  // work, come back when a channel's header is refused.
  FileRollback rollback;
  rollback.Guard(Dirs.RawDataDirectory + "/MESSROH.PAR");
  for (int32_t c = 0; c < C && c < int32_t(outputs_.size()); ++c) {
    ChannelOutput& out = *outputs_[size_t(c)];
    // The guards have to be set before the commit, because after it the earlier file of that name
    // is replaced.
    rollback.Guard(out.target);
    rollback.Guard(HeaderFileNameFromDataName(out.target));
    if (!out.file.Commit()) {
      ShowErrorOk("error during writing outputdata file " + out.target);
      continue;
    }
    // With one header for the file only slot 0 was filled, so the channels share it.
    Profile = channelHeaders_[size_t(OneHeaderForMulichannelData ? 0 : c)];
    Profile.LineNumber = line;
    // Repeats the counting of CreateTapeOutputs, stop at 99 included, so that the number in the
    // header agrees with the one used for the file name.
    for (int32_t k = 0; k < c; ++k)
      if (Profile.LineNumber < kTapeLastLineNumber) ++Profile.LineNumber;
    // The counts come from what was read and written, not from the header. These arrays count
    // channels from 1, outputs_ and channelHeaders_ from 0, hence c + 1.
    Profile.NumberOfSamples = uint16_t(TapeChannelSamples[size_t(c + 1)]);
    Profile.NumberOfTraces = written_[size_t(c + 1)];
    if (Profile.TraceIncrement <= 0) Profile.TraceIncrement = 1;
    Files.NewDataFileName = out.target;
    Files.NewHeaderFileName = HeaderFileNameFromDataName(out.target);
    Files.HeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
    // The coordinates are the survey's, which the tape does not give.
    TProfileCheck check{TProfileUse::Published};
    check.CheckEnd = false;
    if (!CheckConvertedProfile(out.target, check, TapeFileName)) {
      rollback.Undo();
      DiscardTapeOutputs();
      Profile.LineNumber = line;
      return;
    }
    WriteParameterFile(true);
  }
  rollback.Keep();
  Profile.LineNumber = line;
  outputs_.clear();
}

void TapeInputSession::SetupTapeImage(int32_t TotalSamples) {
  // Rounded down to a multiple of the scroll step, since TapeImage moves by whole steps: a view
  // 647 wide gives 640 columns, and a very narrow one still gives 10.
  const int32_t width = std::max(kTapeScrollStep, view_.ImageWidth() / kTapeScrollStep * kTapeScrollStep);
  const int32_t height = std::max(1, view_.ImageHeight());
  // Keeps the copies from and to TraceData, which start at index 1, inside the buffer.
  imageTotal_ = std::clamp(TotalSamples, 1, kFilterArrayLength - 1);
  // Samples per picture row, rounded up past the quotient so the rows fit: 1024 samples on a
  // height of 400 give 1024 / 400 + 1 = 3, and 1024 / 3 = 341 rows.
  imageFactor_ = imageTotal_ / height + 1;
  imageRows_ = std::min(imageTotal_ / imageFactor_, height);
  if (ring_.width() != width || ring_.height() != height) {
    ring_ = QImage(width, height, QImage::Format_Indexed8);
    ring_.setColorTable(Image.colorTable());
  }
  ring_.fill(0);
  column_.assign(size_t(imageRows_), 0);
  ringScans_.assign(size_t(width) * size_t(imageTotal_), 0.0f);
  // Positions count from 1, so 0 marks a slot that holds no scan or has not been drawn.
  slotPosition_.assign(size_t(width), 0);
  slotDrawn_.assign(size_t(width), 0);
  lastPosition_ = 0;
  imageDirty_ = true;
  view_.ImageChanged();
}

// The scans of the last image-width positions are kept; a column is coloured
// only when the picture is looked at, so reading runs at the speed of the
// drive whether or not anyone watches.
void TapeInputSession::KeepTapeTrace(int32_t Position) {
  if (ringScans_.empty()) return;
  // The store is a ring: at a width of 640, position 641 takes the slot of position 1 again.
  // slotPosition_ records which position a slot holds at present.
  const size_t slot = size_t((Position - 1) % ring_.width());
  std::copy_n(TraceData.begin() + 1, imageTotal_, ringScans_.begin() + std::ptrdiff_t(slot * size_t(imageTotal_)));
  slotPosition_[slot] = Position;
  lastPosition_ = Position;
  imageDirty_ = true;
}

// Colours one column of the ring from its kept scan. The scan goes back through TraceData, where
// the display preparation works, so TraceData holds this position afterwards and not the scan read
// last.
void TapeInputSession::DrawTapeTrace(int32_t Position) {
  const size_t slot = size_t((Position - 1) % ring_.width());
  uchar* bits = ring_.bits();
  const qsizetype stride = ring_.bytesPerLine();
  slotDrawn_[slot] = Position;
  // Constant scans are not kept, so their slot is empty or still holds an older position; the
  // column is blanked instead of showing the wrong scan.
  if (slotPosition_[slot] != Position) {
    for (int32_t r = 0; r < ring_.height(); ++r) bits[r * stride + qsizetype(slot)] = 0;
    return;
  }
  std::copy_n(ringScans_.begin() + std::ptrdiff_t(slot * size_t(imageTotal_)), imageTotal_, TraceData.begin() + 1);
  PrepareTraceForDisplay(1, imageTotal_, imageFactor_, 1, 0.0f, Position);
  const TRasterColorMapper mapper(false, 0, 0);
  mapper.Map(&DisplayTrace.DisplayTraceData[1], imageRows_, column_.data());
  for (int32_t r = 0; r < imageRows_; ++r) bits[r * stride + qsizetype(slot)] = column_[size_t(r)];
}

const QImage& TapeInputSession::TapeImage() {
  // Without a new scan since the last call the finished picture is returned as it is.
  if (!imageDirty_ || ring_.isNull()) return Image;
  imageDirty_ = false;
  const int32_t width = ring_.width(), t = lastPosition_;
  if (Image.width() != width || Image.height() != ring_.height()) {
    const QList<QRgb> palette = Image.colorTable();
    Image = QImage(width, ring_.height(), QImage::Format_Indexed8);
    Image.setColorTable(palette);
  }
  // Past the right edge the picture has moved ten columns left each time a
  // position one beyond a multiple of ten was drawn.
  int32_t offset = 0;
  if (t > width) {
    // At a width of 640, position 641 gives lastScroll 640 and offset 10, so positions 11 to 650
    // are in view. The offset stays 10 up to position 650 and becomes 20 at 651.
    const int32_t lastScroll = (t - 1) - (t - 1) % kTapeScrollStep;
    offset = lastScroll - width + kTapeScrollStep;
  }
  // slotDrawn_ tells which position a ring column was coloured for, so columns drawn earlier are
  // reused and only new ones are coloured.
  for (int32_t p = offset + 1; p <= t && p <= offset + width; ++p)
    if (slotDrawn_[size_t((p - 1) % width)] != p) DrawTapeTrace(p);
  for (int32_t y = 0; y < ring_.height(); ++y) {
    const uchar* from = ring_.constScanLine(y);
    uchar* to = Image.scanLine(y);
    for (int32_t j = 0; j < width; ++j) {
      const int32_t p = j + 1 + offset;
      // The ring is unrolled so that the oldest position in view stands at the left; columns for
      // positions not read yet stay blank.
      to[j] = p <= t ? from[(p - 1) % width] : 0;
    }
  }
  return Image;
}

// Converts one whole scan: marker test, marker pattern, samples, then output and picture. The
// channel follows from the running scan count, so scans must arrive complete, in tape order and
// once each; a scan that is later dropped still counts, or the channels would shift.
void TapeInputSession::ConvertTapeScan(const uint8_t* Scan) {
  const int32_t C = TapeChannelCount;
  // Scans of the channels alternate: with three channels, scans 0, 1, 2, 3 belong to channels 1,
  // 2, 3, 1.
  const int32_t ch = int32_t(scansInStream_ % C) + 1;
  ++scansInStream_;
  const int32_t n = TapeChannelSamples[size_t(ch)];
  Profile.NumberOfSamples = uint16_t(n);
  TapeMarker marker = TapeMarker::None;
  if (bytesPerSample_[size_t(ch)] == 1) {
    // A copy, because the marker pattern is written into the samples and the tape block is
    // read-only here.
    scanBytes_.assign(Scan, Scan + n);
    const int32_t w = n >= 2 ? scanBytes_[1] : 0;
    if (w >= 220 && w <= 239) marker = TapeMarker::Positive;
    else if (w == 217) marker = TapeMarker::Negative;
    // The sign outlives this scan so that the repeat on the following one is drawn with the same
    // sign.
    if (marker != TapeMarker::None) markerSign_ = marker == TapeMarker::Positive ? 1 : -1;
    if (marker != TapeMarker::None || markerPending_) WriteMarkerPattern8(markerSign_, scanBytes_.data(), n);
    const float scale = 16.0f * Profile.InputValueScaling;
    for (int32_t k = 0; k < n; ++k) {
      const float v = std::nearbyint(float(int32_t(scanBytes_[size_t(k)]) - 128) * scale);
      // Unsigned bytes are centred on 128 and scaled: with an input scaling of 1 a byte of 200
      // becomes 72 * 16 = 1152. Values at or beyond the clip value are held there with their sign.
      TraceData2[size_t(k + 1)] = std::fabs(v) >= kTapeClipValue ? std::copysign(float(kTapeClipValue), v) : v;
    }
  } else {
    scanWords_.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k) scanWords_[size_t(k)] = le::getU16(Scan, size_t(2 * k));
    const int32_t w = n >= 2 ? scanWords_[1] : 0;
    // The range from the import settings is tested first, so a value inside it counts as positive
    // even where it equals one of the negative codes.
    if ((w >= Import.ImportMinMarkerValue && w <= Import.ImportMaxMarkerValue) || w == 57600)
      marker = TapeMarker::Positive;
    else if (w == 58624 || w == 55552)
      marker = TapeMarker::Negative;
    if (marker != TapeMarker::None) markerSign_ = marker == TapeMarker::Positive ? 1 : -1;
    if (marker != TapeMarker::None || markerPending_) WriteMarkerPattern16(markerSign_, scanWords_.data(), n);
    // Unsigned words are centred on 32768 and not scaled, which gives -32768 to 32767.
    for (int32_t k = 0; k < n; ++k) TraceData2[size_t(k + 1)] = float(int32_t(scanWords_[size_t(k)]) - 32768);
  }
  // A marked scan is shown once more by the scan after it.
  markerPending_ = marker != TapeMarker::None;
  int16_t word = marker == TapeMarker::Positive ? 1 : marker == TapeMarker::Negative ? 2 : 0;
  // The marker of channel 1 is written to the other channels of the same position, whatever their
  // own second value says.
  if (ch == 1) firstChannelMarker_ = word;
  else word = firstChannelMarker_;
  // The second value carries the marker, not a signal, so the first two are cleared after the
  // test.
  if (n >= 1) TraceData2[1] = 0;
  if (n >= 2) TraceData2[2] = 0;

  const int32_t position = int32_t((scansInStream_ - 1) / C) + 1;
  // The first value was just set to zero, so constant here means that the whole scan is zero. Such
  // a scan is neither written nor counted, though it used up its place in the stream.
  const bool constant = std::all_of(TraceData2.begin() + 1, TraceData2.begin() + n + 1,
                                    [&](float v) { return v == TraceData2[1]; });
  if (!constant) {
    TTraceRecordWithSamples& h = CurrentTraceHeader;
    static_cast<TTraceHeaderRecord&>(h) = TTraceHeaderRecord{};
    // Numbered from the channel's own count of written scans, so dropped scans leave no gap in the
    // trace numbers.
    h.TraceNumber = h.EnsembleNumber = written_[size_t(ch)] + 1;
    h.SampleCount = n;
    h.Marker = word;
    h.TimeDelay = float(Profile.StartTime);
    int32_t offset = 0;
    for (int32_t c = 1; c < ch; ++c) offset += TapeChannelSamples[size_t(c)];
    // The channels are laid end to end for the picture: with two of 512 samples, channel 2 fills
    // TraceData 513 to 1024. A channel that does not fit is left out of the picture but is still
    // saved.
    if (offset + n < kFilterArrayLength) std::copy_n(TraceData2.begin() + 1, n, TraceData.begin() + offset + 1);
    if (saving_ && size_t(ch) <= outputs_.size()) {
      ChannelOutput& out = *outputs_[size_t(ch - 1)];
      bool failed = false;
      WriteTraceRecord(out.file, TraceData2, h, n, out.target, TraceRecordSizeFor(Profile.DataFormatCode, n), failed);
      // Ends the loop in FeedScans and then the read, after which the outputs are discarded.
      if (failed) writeFailed_ = true;
    }
    ++written_[size_t(ch)];
    ++TapeTraceCounter;
    Profile.NumberOfTraces = TapeTraceCounter / C;
  }
  // Done with the last channel, when TraceData has the channels of this position together.
  if (ch == C && !constant) KeepTapeTrace(position);
}

// Cuts the tape's bytes into scans without regard to block limits. A scan broken by the end of a
// block waits in carry_: with 2048 bytes needed and 1500 left, the next block supplies the missing
// 548 before new scans are taken.
void TapeInputSession::FeedScans(const uint8_t* Bytes, int32_t Length) {
  const int32_t C = TapeChannelCount;
  while (!writeFailed_) {
    const int32_t ch = int32_t(scansInStream_ % C) + 1;
    const int32_t need = TapeChannelSamples[size_t(ch)] * bytesPerSample_[size_t(ch)];
    // A scan of zero bytes would use up nothing and keep this loop running without end.
    if (need <= 0) return;
    if (!carry_.empty()) {
      const int32_t take = std::min(need - int32_t(carry_.size()), Length);
      carry_.insert(carry_.end(), Bytes, Bytes + take);
      Bytes += take;
      Length -= take;
      if (int32_t(carry_.size()) < need) return;
      ConvertTapeScan(carry_.data());
      carry_.clear();
      continue;
    }
    // A block used up exactly ends here too, with nothing carried over.
    if (Length < need) {
      carry_.assign(Bytes, Bytes + Length);
      return;
    }
    ConvertTapeScan(Bytes);
    Bytes += need;
    Length -= need;
  }
}

void TapeInputSession::ShowHeaderSummary() {
  char title[48];
  std::snprintf(title, sizeof title, "Header of File %d;", int(TapeFileNumber));
  AddLine(title);
  AddLine("");
  AddLine("Filename:      " + TapeFileName);
  AddLine("# of Channels: " + FormatInt(TapeChannelCount));
  AddLine("# of Sampels:  " + FormatInt(Profile.NumberOfSamples));
  AddLine("Time Measured: " + FormatGeneral(Profile.TimeRange, 7));
  AddLine("Comment:");
  for (int k = 1; k <= kRadanCommentSlots; ++k) {
    const std::string& line = Profile.HeaderComments[size_t(k)];
    if (line.empty()) continue;
    AddLine(line);
    char number[32];
    std::snprintf(number, sizeof number, "Comment #: %d;", k);
    AddLine(number);
  }
}

// Reads from the present tape position until the drive returns something other than a block. State
// left by an earlier file is reset first, above all carry_ and the scan count, which would
// otherwise put scans into the wrong channel.
void TapeInputSession::ReadTapeFile(bool Save) {
  TapeTraceCounter = TapeBlockCounter = 0;
  TapeFileName.clear();
  TapeFileFound = TapeReadAborted = false;
  TapeError.clear();
  Profile.NumberOfSamples = 0;
  TapeChannelCount = 1;
  TapeChannelSamples.fill(0);
  bytesPerSample_.fill(0);
  written_.fill(0);
  Profile.LineNumber = 0;
  Profile.TimeDimension = "ns";
  carry_.clear();
  scansInStream_ = 0;
  saving_ = Save;
  outputsFailed_ = writeFailed_ = false;
  if (!device_) return;
  // A short wait while blocks stream in; the saved value returns at the end. The loop below is
  // left by break rather than return so that this restore and the handling of the outputs are
  // reached.
  GlobalSettings.SCSIWaitTime = kTapeReadWaitMs;

  bool headerOk = true, summaryShown = false, progressLine = false;
  for (;;) {
    int32_t got = 0;
    const int32_t result = device_->ReadBlock(block_.data(), kTapeBlockBytes, got);
    if (result != kTapeDone) {
      // The end of a file and a failed read both leave the loop here; the abort flag tells them
      // apart and decides whether output may be published.
      TapeReadAborted = device_->LastRequestAborted();
      break;
    }
    TapeFileFound = true;
    ++TapeBlockCounter;
    // Worked out anew for each block, because the channel count is 1 until the first header has
    // been decoded. Four channels with their own headers make blocks 1 to 4 headers.
    const int32_t headers = OneHeaderForMulichannelData ? 1 : TapeChannelCount;
    if (TapeBlockCounter <= headers) {
      HeaderUse use;
      use.Save = Save;
      use.Show = true;
      use.TakeName = TapeBlockCounter == 1;
      headerOk = ReadTapeRadanHeader(block_.data(), got, TapeBlockCounter, use);
      if (!headerOk) break;
      // A one-channel header of 512 bytes leaves the rest of its block to scans.
      if (TapeBlockCounter == 1 && TapeChannelCount == 1 && headerLength_ == kTapeBlockBytes / 2 &&
          got > headerLength_)
        FeedScans(block_.data() + headerLength_, got - headerLength_);
    } else {
      if (!summaryShown) {
        ShowHeaderSummary();
        summaryShown = true;
        // Header blocks may already have added a progress line, since a count of 0 passes the test
        // below. Clearing the flag makes the next one a new line instead of overwriting the end of
        // the summary.
        progressLine = false;
      }
      FeedScans(block_.data(), got);
      if (writeFailed_) break;
    }
    if (TapeTraceCounter % kTapeProgressBlocks == 0) {
      view_.ImageChanged();
      // Lets the user's break and cancel buttons take effect while the tape is running.
      view_.ProcessEvents();
      const std::string line = "read trace no " + FormatInt(TapeTraceCounter / TapeChannelCount);
      if (progressLine) ReplaceLastLine(line);
      else AddLine(line);
      progressLine = true;
    }
  }
  if (!headerOk) AddLine(TapeError);
  if (Save) {
    // Output of a read that broke off, or whose writing failed, is not
    // published as a profile.
    if (outputsFailed_ || !headerOk || writeFailed_ || TapeReadAborted) DiscardTapeOutputs();
    else WriteTapeHeaders();
  }
  saving_ = false;
  GlobalSettings.SCSIWaitTime = GlobalSettings.SCSIWaitTimeSaved;
}

// Takes one block and leaves the rest of the file unread, so the caller has to move the tape on.
void TapeInputSession::ReadTapeHeader() {
  TapeFileFound = TapeReadAborted = false;
  TapeFileName.clear();
  TapeError.clear();
  if (!device_) return;
  int32_t got = 0;
  const int32_t result = device_->ReadBlock(block_.data(), kTapeBlockBytes, got);
  if (result != kTapeDone) {
    TapeReadAborted = device_->LastRequestAborted();
    return;
  }
  TapeFileFound = true;
  HeaderUse use;
  use.TakeName = use.Directory = true;
  TapeChannelCount = 1;
  if (!ReadTapeRadanHeader(block_.data(), got, 1, use)) AddLine(TapeError);
}

// Does one read of the given kind and then places the tape for what follows: single shows and
// saves return to the start of the same file, while fast loops are left where the next file
// begins.
void TapeInputSession::ReadOneOfLoop(TapeReadKind Kind, bool FastreadNow) {
  const bool show = Kind == TapeReadKind::ShowFile || Kind == TapeReadKind::ShowTape;
  const bool save = Kind == TapeReadKind::SaveFile || Kind == TapeReadKind::SaveFiles;
  if (show) {
    Memo.clear();
    view_.ClearMemo();
    AddLine("show actual File:");
    ReadTapeFile(false);
  } else if (save) {
    AddLine("save/show actual File:");
    ReadTapeFile(true);
  } else {
    AddLine("read actual header:");
    ReadTapeHeader();
  }
  const bool again = Kind == TapeReadKind::ShowFile || Kind == TapeReadKind::SaveFile;
  // An aborted read gets no summary and no fast positioning. Loops then end through StopLoop,
  // which tests the same flag.
  if (TapeReadAborted) {
    Pause();
    if (again) GoToFile(TapeFileNumber);
    return;
  }
  Pause();
  const bool header = Kind == TapeReadKind::ReadHeader || Kind == TapeReadKind::ReadAllHeaders;
  if (header && TapeFileFound && TapeError.empty()) ShowHeaderSummary();
  if (!TapeFileFound || !device_) return;
  if (again) {
    GoToFile(TapeFileNumber);
  } else if (Kind == TapeReadKind::ReadAllHeaders) {
    if (FastreadNow) device_->SkipFMForward(1);
  } else if (Kind == TapeReadKind::ReadHeader || FastreadNow) {
    // One mark back and one forward puts the tape directly behind the mark it passed last,
    // whatever its place within the blocks.
    device_->SkipFMForward(-1);
    device_->SkipFMForward(1);
  }
}

void TapeInputSession::ReadClick(TapeReadKind Kind) {
  // Names are kept apart within one run only; without this, reading the same file again would be
  // given a different name.
  outputNames_.Clear();
  ReadOneOfLoop(Kind, Fastread);
  view_.ReleaseLoopButtons();
}

// Expects TapeFileNumber already raised to the next file. A missing file ends the loop only from 5
// on: files 1 to 3 may be absent, but when file 4 is not found the number stands at 5 and the loop
// stops.
bool TapeInputSession::StopLoop(bool Found) const {
  return TapeFileNumber >= kTapeLastFileNumber || view_.CancelDown() || view_.BreakDown() || TapeReadAborted ||
         (!Found && TapeFileNumber >= 5);
}

void TapeInputSession::LoopOverFiles(TapeReadKind Kind) {
  TapeFileNumber = std::max(TapeFileNumber, 1);
  bool first = true;
  for (;;) {
    // In fast mode the tape is placed once, and after that ReadOneOfLoop leaves it at the next
    // file. Otherwise each file is reached afresh from the start of the tape.
    if (!Fastread || first) {
      Pause();
      GoToFile(TapeFileNumber);
      Pause();
    }
    first = false;
    view_.ShowFileNumber(TapeFileNumber);
    ReadOneOfLoop(Kind, Fastread);
    const bool found = TapeFileFound;
    ++TapeFileNumber;
    if (StopLoop(found)) break;
  }
  RewindClick();
  view_.ReleaseLoopButtons();
}

void TapeInputSession::ReadAllHeadersClick() {
  if (!device_) return;
  // Entries of a tape read earlier would otherwise be listed with the new ones.
  TapeDirectory = {};
  LoopOverFiles(TapeReadKind::ReadAllHeaders);
  bool firstLine = true;
  for (int32_t e = 1; e < kTapeDirectoryEntries; ++e) {
    if (TapeDirectory[size_t(e)][0] == 0) continue;
    // The first line clears the memo, so the summaries shown during the loop give way to the
    // table.
    AddTapeDirectoryLine(e, firstLine);
    firstLine = false;
  }
}

void TapeInputSession::ShowTapeClick() {
  if (device_) LoopOverFiles(TapeReadKind::ShowTape);
}

void TapeInputSession::SaveFilesClick(const std::string& FileList) {
  if (!device_) return;
  outputNames_.Clear();
  const std::vector<int32_t> numbers = ParseTapeFileList(FileList);
  AddLine("save the following files");
  for (const int32_t n : numbers) AddLine(FormatInt(n));
  bool consecutive = true;
  for (size_t i = 1; i < numbers.size(); ++i) consecutive = consecutive && numbers[i] == numbers[i - 1] + 1;
  // Fast reading relies on the tape running straight into the next file, so it needs numbers like
  // 3, 4, 5; a list of 3, 5 goes back to positioning for each file.
  const bool fast = Fastread && consecutive;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (!fast || i == 0) {
      Pause();
      GoToFile(numbers[i]);
      Pause();
    }
    TapeFileNumber = numbers[i];
    view_.ShowFileNumber(TapeFileNumber);
    const bool last = i + 1 == numbers.size();
    ReadOneOfLoop(last ? TapeReadKind::SaveFile : TapeReadKind::SaveFiles, fast);
    const bool found = TapeFileFound;
    if (last) break;
    // StopLoop expects the number after the file just read, as in LoopOverFiles; the next pass
    // sets the real one.
    TapeFileNumber = numbers[i] + 1;
    if (StopLoop(found)) break;
  }
  RewindClick();
  view_.ReleaseLoopButtons();
}

// Reads the directory from tape file 1, where a block stands for one entry and its number is the
// index in TapeDirectory. A read that gives no block ends the list early.
void TapeInputSession::ReadDirectoryClick() {
  if (!device_) return;
  GoToFile(1);
  bool firstLine = true;
  // k is used as an index, so this limit must stay below the number of directory entries.
  for (int32_t k = 0; k <= kTapeDirectoryBlocks; ++k) {
    int32_t got = 0;
    if (device_->ReadBlock(block_.data(), kTapeBlockBytes, got) != kTapeDone) break;
    if (k == 0) continue;  // the first block is no entry
    auto& entry = TapeDirectory[size_t(k)];
    entry.fill(0);
    std::copy_n(block_.begin(), std::min<int32_t>(got, 15), entry.begin());
    // The position lies outside the bytes copied above and is taken only when the block reached
    // that far; otherwise it is shown as 0.
    entry[15] = got > 35 ? block_[35] : 0;
    AddTapeDirectoryLine(k, firstLine);
    firstLine = false;
  }
}

void TapeInputSession::AddTapeDirectoryLine(int32_t Entry, bool First) {
  if (First) {
    Memo.clear();
    view_.ClearMemo();
    AddLine("file-nr.  file-pos.  file-name  date: ");
  }
  const auto& e = TapeDirectory[size_t(Entry)];
  std::string name;
  // Zero bytes become spaces so that the name stays eight characters wide and the date column
  // lines up.
  for (int k = 1; k <= 8; ++k) name += char(e[size_t(k)] == 0 ? ' ' : e[size_t(k)]);
  AddLine(RightAligned10(e[0]) + RightAligned10(e[15]) + "  " + Cp1252ToUtf8(name) + "  " +
          DecodeTapeDate(e.data() + 11));
}
