#pragma once
// The crosshole face's road from recording files to depth files: the shot
// list (file names and positions), the positions from a start and an
// increment, the sort by position, and the generation that converts all
// recordings into one combined profile, filters it (dewow, bandpass) and
// splits it by receiver channel into one depth file per channel.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int32_t kCrossholeMaxChannels = 20;
constexpr int32_t kCrossholeMaxFiles = 5000;

// Import format of the recording dialog's filter item (1..7): code and name;
// sets the import options that item asks for. False for other items.
bool SetCrossholeImportFormat(int32_t FilterItem);
std::string CrossholeRecordingFilter();

// A position as the shot list shows it: a single with 10 significant digits.
std::string CrossholePositionText(float Position);
// Positions (i - 1) x Increment + Start of Count shots; the texts are read
// like typed numbers (empty counts as 0). Throws ConversionError.
std::vector<float> CrossholeDepths(int32_t Count, const std::string& Start, const std::string& Increment);
// Exchange sort by position; equal positions are never exchanged.
void SortCrossholeRows(std::vector<std::string>& Names, std::vector<float>& Positions);
// Positions of the typed texts: an empty cell keeps the position read before.
std::vector<float> CrossholePositionsOfTexts(const std::vector<std::string>& Texts);

struct TCrossholeRequest {
  std::vector<std::string> Names;      // recording files without folder, in Dirs.ImportDirectory
  std::vector<std::string> Positions;  // texts of the position column
  int32_t FormatCode = 20;
  int32_t Excitation = 0;              // "plus", "minus", "p-wave"
  std::string HoleOffset, BaseName, StartTime = "0";
  bool Dewow = false, Bandpass = false;
  std::string DewowWindow, LowerCutoff, UpperCutoff;
  bool ApplyDeviations = false;
};

struct TCrossholeResult {
  bool Completed = false;
  std::string CombinedFile;
  int32_t Channels = 0;
  std::vector<std::string> DepthFiles;  // data files, channel 1..C
  std::vector<int32_t> TracesWritten;
};

// The channel count of ensemble runs: the longest run of equal numbers.
int32_t CrossholeChannelCount(const std::vector<int32_t>& EnsembleNumbers);
// <folder><base><suffix>_C<nn>.DAT.
std::string CrossholeDepthFileName(const std::string& Folder, const std::string& Base, int32_t Excitation,
                                   int32_t Channel);
// The folder that receives the combined profile and the depth files.
std::string CrossholeOutputFolder();

// The whole generation; messages go through the Prompter, the memo lines
// ("k: " + depth file) to MemoLine.
TCrossholeResult GenerateCrossholeDepthFiles(const TCrossholeRequest& Request,
                                             const std::function<void(const std::string&)>& MemoLine);
