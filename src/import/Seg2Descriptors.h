#pragma once
// The descriptor blocks of SEG-2 recordings: the file descriptor with its
// strings, and one trace descriptor before each data block. Numbers are
// little-endian, big-endian with "swap bytes".
#include <cstdint>
#include <string>
#include <vector>

#include "core/TraceFile.h"

constexpr int32_t kSeg2MaxDescriptorBytes = 10000;
constexpr int32_t kSeg2IdentifierSearchLimit = 1000000;
constexpr char kSeg2CheckMessage[] = "error during checking fileheader values - please check format";

// What a trace descriptor gives. SampleInterval comes in as the profile's
// time increment and keeps it when the block names none.
struct Seg2TraceDescriptor {
  int32_t SampleCount = 0;
  float SampleInterval = 0;
  int32_t DataBlockSize = 0;
  uint8_t DataFormat = 0;
  double SourceX = 0, SourceY = 0, SourceZ = 0;
  double ReceiverX = 0, ReceiverY = 0, ReceiverZ = 0;
  double MidPoint = 0;
  float Delay = 0;  // ms
  float DescalingFactor = 1;
  // A "DESCALING_FACTOR" that is no number ("nan") or one a single does not
  // hold (beyond its range, or so small that it would lose its digits or
  // become 0): as the message names it ("1E-50", "nan"); empty otherwise.
  std::string UnusableDescalingFactor;
  int32_t Stack = 1;
  int32_t MarkerCode = 0, ChannelNumber = 0, ColourCode = 0;
  std::string LineId;
};

// A trace pointer block smaller than the pointers of the trace count: where
// the pointers lead to a first trace descriptor, the strings are taken from
// behind them, where the block's zeros end, up to that trace.
struct Seg2PointerBlockFit {
  bool Replaced = false;
  int32_t StatedBytes = 0;  // the block size the file descriptor states
  int64_t StringsAt = 0;    // where the strings were read from instead
};

// The Count trace pointers behind the fixed block, when every one lies
// within the file and the first leads to a trace descriptor's identifier;
// empty otherwise. File keeps its position.
std::vector<int64_t> ReadSeg2TracePointers(RecordFile& File, int32_t Count, bool SwapOn);
// Reads the file descriptor and its strings and leaves File after the
// identifier of the first trace descriptor. Fit, when given, tells a trace
// pointer block size read otherwise than stated.
void ReadSeg2FileDescriptor(int32_t& TraceCount, std::string& LastText, RecordFile& File, bool SwapOn,
                            bool& Error, Seg2PointerBlockFit* Fit = nullptr);
// One file-descriptor string; when it does not end with the terminator (or
// its length is not positive, or it runs past the file) File goes back to
// where it began.
void ReadSeg2String(int32_t TerminatorSize, uint8_t Terminator1, uint8_t Terminator2, bool& IncrementMissing,
                    bool SwapOn, bool& EndedProperly, std::string& Text, RecordFile& File);
// The trace descriptor whose identifier the caller has read; HeaderOnly reads
// the sizes and the sample count only. File ends at the data block.
void ReadSeg2TraceDescriptor(Seg2TraceDescriptor& Descriptor, bool HeaderOnly, bool SwapOn, bool& Error,
                             RecordFile& File);
