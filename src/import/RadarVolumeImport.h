#pragma once
// The 3D-Radar volume import: a ".vol" file (big-endian header words, a text
// part, little-endian float samples of all channels) and its optional ".nav"
// navigation file, into profiles of the project.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/TraceFile.h"

constexpr int32_t kMaxNavigationChannels = 1024;

struct VolumeHeader {
  int32_t HeaderLength = 0;  // offset of the first sample
  int32_t Samples = 0;       // N, samples per scan
  int32_t Channels = 0;      // C
  int32_t Scans = 0;         // S, scans per channel
  int32_t BitsPerSample = 32;
  bool Complex() const { return BitsPerSample != 32; }
  int64_t SampleBytes() const { return Complex() ? 8 : 4; }
};

// The navigation file read once: the channel lines, and in file order the
// scan records with the trace-increment lines between them.
struct NavigationScan {
  double Latitude = 0, Longitude = 0, Velocity = 0, Heading = 0, HeadingChange = 0;
};
struct NavigationEvent {
  bool IsScan = false;
  float Spacing = 0;  // a "SampleSpacingX" line
  NavigationScan Scan;
};
struct NavigationData {
  std::vector<float> Offsets, Times;  // channel lines [0..n)
  std::vector<NavigationEvent> Events;
  std::optional<float> LastSpacing;
  double MeanVelocity = 0;
};

// The number written right behind Key (located as FindCharSequence locates
// it): the run of signs, points, digits, E and e, commas read as points.
bool FindNumberAfterKey(const std::string& Line, const std::string& Key, double& Value);

// The header words; false, after the check message, when N, C and S cannot
// be right or the samples they promise do not fit the file.
bool ReadVolumeHeader(RecordFile& Volume, VolumeHeader& Header);
// TimeIncrement from "DeltaZ" of the text part; leaves Volume at the samples.
void ReadVolumeTextHeader(RecordFile& Volume, const VolumeHeader& Header);
// Parses the navigation text. False when a spacing, offset or scan time is
// no finite number or no line holds any of the keys.
bool ScanNavigationFile(const std::string& Text, NavigationData& Navigation);
// Takes a parsed navigation: TraceIncrement, LineDistance (with more than one
// channel line), and ASCII/CorrectOffset.txt rewritten.
void TakeNavigation(const NavigationData& Navigation);
// One scan of one channel into TraceData, and its position from scan record
// Scan of the navigation (cleared without one). Cursor walks Navigation's
// events as the reading of the file from the channel's start would.
bool ReadVolumeTrace(RecordFile& Volume, const VolumeHeader& Header, const NavigationData* Navigation,
                     size_t& Cursor, std::vector<uint8_t>& Buffer);

// Failed: nothing was imported (no file, unreadable volume, a cancelled
// question, an output that could not be made); the dialog's ImportFailed.
void Import3DRadarVolume(bool& Failed);
