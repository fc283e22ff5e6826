#pragma once
// RADAN recordings on tape: the files on the tape are listed, their headers
// shown, their scans drawn as a scrolling image while they are read and saved
// as raw profiles of the project (one per channel). The window that shows all
// this holds the controls; the reading lives here.
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RunOutputs.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/TapeDevice.h"
#include "state/ProfileState.h"

constexpr int32_t kTapeBlockBytes = 1024;
constexpr int32_t kTapeMaxChannels = 8;
constexpr int32_t kTapeDirectoryEntries = 256;
constexpr int32_t kTapeDirectoryEntryBytes = 16;
constexpr int32_t kTapeMaxSamples = 8192;
constexpr int32_t kTapeRefusedSamples = 16000;
constexpr int32_t kTapeFileNameLength = 20;
constexpr int32_t kTapeListCapacity = 5000;
constexpr int32_t kTapeLastFileNumber = 256;
constexpr char kTapeDamagedHeader[] = "No Radan Header or Radan Header damaged";

// What the reading needs of its window: the memo, the buttons the loops test,
// the file number edit and the image.
class TapeInputView {
 public:
  virtual ~TapeInputView() = default;
  virtual void ClearMemo() {}
  virtual void AddMemoLine(const std::string& /*Line*/) {}
  virtual void ReplaceLastMemoLine(const std::string& /*Line*/) {}
  virtual void ProcessEvents() {}
  virtual bool CancelDown() { return false; }
  virtual bool BreakDown() { return false; }
  virtual void ReleaseLoopButtons() {}
  virtual void ShowFileNumber(int32_t /*Number*/) {}
  // The width of the image control; the tape image is made as wide.
  virtual int32_t ImageWidth() { return 400; }
  virtual int32_t ImageHeight() { return 300; }
  virtual void ImageChanged() {}
};

// The buttons that share the read handler, and the loops over files.
enum class TapeReadKind { ReadHeader, ReadAllHeaders, ShowFile, ShowTape, SaveFile, SaveFiles };

// "1,3,5-7": numbers followed by "," or ending the text, ranges a-b with a < b
// spelled out, at most 5000 numbers.
std::vector<int32_t> ParseTapeFileList(const std::string& Text);
// The packed date of a RADAN header as "year-mm-dd hh:mm:ss".
std::string DecodeTapeDate(const uint8_t Packed[4]);

class TapeInputSession {
 public:
  explicit TapeInputSession(TapeInputView& View);
  ~TapeInputSession();

  // FormShow: makes and opens the drive, with the window's messages for the
  // open failures; false when there is no drive to work with.
  bool Open();
  // FormClose: rewinds without waiting and lets the drive go.
  void Close();
  TapeDevice* Device() { return device_.get(); }

  // The positioning buttons.
  void RewindClick();
  void LoadClick();
  void UnloadClick();
  void FilePlusClick();
  void FileMinusClick();
  void GoToFileClick(int32_t FileNumber);
  // The read handler of "read header", "show file", "save file", and the loops.
  void ReadClick(TapeReadKind Kind);
  void ReadAllHeadersClick();
  void ShowTapeClick();
  void SaveFilesClick(const std::string& FileList);
  void ReadDirectoryClick();

  // Switches of the window.
  bool OneHeaderForMulichannelData = false;
  bool Fastread = false;

  // Window state.
  int32_t TapeFileNumber = 0;
  int32_t TapeBlockLength = kTapeBlockBytes;
  std::string TapeFileName;
  int32_t TapeChannelCount = 1;
  std::array<int32_t, kTapeMaxChannels + 1> TapeChannelSamples{};  // [1..8]
  std::array<std::string, kTapeMaxChannels> TapeOutputNames;      // [0..C-1]
  int32_t TapeTraceCounter = 0, TapeBlockCounter = 0;
  std::array<std::array<uint8_t, kTapeDirectoryEntryBytes>, kTapeDirectoryEntries> TapeDirectory{};
  bool TapeFileFound = false, TapeReadAborted = false;
  // The error of the last header, empty when it could be read.
  std::string TapeError;
  std::vector<std::string> Memo;
  // The tape image as it shows now: palette entries 10..245 the colour
  // scale, the rest white.
  const QImage& TapeImage();

  // One read of the current file: to its end (ReadTapeFile) or its first
  // block only (ReadTapeHeader).
  void ReadTapeFile(bool Save);
  void ReadTapeHeader();
  // The header summary of the memo.
  void ShowHeaderSummary();
  void AddTapeDirectoryLine(int32_t Entry, bool First);

 private:
  struct ChannelOutput;
  struct HeaderUse {
    bool Save = false, Show = false, TakeName = false, Directory = false;
  };
  bool ReadTapeRadanHeader(const uint8_t* Block, int32_t Length, int32_t Channel, const HeaderUse& Use);
  bool CreateTapeOutputs();
  void WriteTapeHeaders();
  void DiscardTapeOutputs();
  void FeedScans(const uint8_t* Bytes, int32_t Length);
  void ConvertTapeScan(const uint8_t* Scan);
  void SetupTapeImage(int32_t TotalSamples);
  void KeepTapeTrace(int32_t Position);
  void DrawTapeTrace(int32_t Position);
  void ResetMarkerState();
  void Pause();
  void AddLine(const std::string& Line);
  void ReplaceLastLine(const std::string& Line);
  void GoToFile(int32_t FileNumber);
  bool StopLoop(bool Found) const;
  void ReadOneOfLoop(TapeReadKind Kind, bool FastreadNow);
  // "read all headers" and "show tape": from the current file on until the
  // tape, the buttons or the files end; then rewound.
  void LoopOverFiles(TapeReadKind Kind);

  TapeInputView& view_;
  std::unique_ptr<TapeDevice> device_;
  std::vector<uint8_t> block_;
  // Scans that began in an earlier block.
  std::vector<uint8_t> carry_;
  std::array<int32_t, kTapeMaxChannels + 1> bytesPerSample_{};
  std::array<int32_t, kTapeMaxChannels + 1> written_{};
  std::array<ProfileState, kTapeMaxChannels> channelHeaders_;
  std::vector<std::unique_ptr<ChannelOutput>> outputs_;
  // The names a save of one or more files has written: a file of the tape
  // never takes the name of another.
  RunOutputNames outputNames_;
  std::vector<uint8_t> scanBytes_;
  std::vector<uint16_t> scanWords_;
  int64_t scansInStream_ = 0;
  int32_t imageTotal_ = 0, imageFactor_ = 1, imageRows_ = 0;
  QImage Image, ring_;
  std::vector<uint8_t> column_;
  // Per column of the ring: the samples of all channels and the position they
  // belong to, and the position last coloured there.
  std::vector<float> ringScans_;
  std::vector<int32_t> slotPosition_, slotDrawn_;
  int32_t lastPosition_ = 0;
  bool imageDirty_ = false;
  bool saving_ = false, outputsFailed_ = false, writeFailed_ = false;
  int32_t headerLength_ = 0;
  // Marker state.
  bool markerPending_ = false;
  int32_t markerSign_ = 1;
  int16_t firstChannelMarker_ = 0;
};

// Opens the tape window modally (the import dialog's "RADAN_TAPE").
void ShowScsiTapeInput();
