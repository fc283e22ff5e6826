#pragma once
// The formats of the export dialog in the order of its format box, with the
// writer that produces each, the kind code passed to that writer and the
// extensions of its output files.
#include <cstdint>
#include <string>
#include <vector>

enum class ExportWriter { Bitmap, Binary, Ascii };

// Kinds of the binary engine.
constexpr int32_t kBinaryKindRadan = 1;
constexpr int32_t kBinaryKindGeotel = 2;
constexpr int32_t kBinaryKindPulseEkko = 5;
constexpr int32_t kBinaryKindBgrEmr = 7;
constexpr int32_t kBinaryKindMala = 8;
constexpr int32_t kBinaryKindSegy = 10;
constexpr int32_t kBinaryKindNwf = 11;
constexpr int32_t kBinaryKindSeg2 = 12;
constexpr int32_t kBinaryKindFree32Bit = 13;

// Kinds of the ASCII writers.
constexpr int32_t kAsciiKindThreeColumns = 1;
constexpr int32_t kAsciiKindFourColumns = 2;
constexpr int32_t kAsciiKindMatrixTraceRows = 3;
constexpr int32_t kAsciiKindMatrixTraceColumns = 4;
constexpr int32_t kAsciiKindGeosoft = 5;
constexpr int32_t kAsciiKindSurferGrid = 6;
constexpr int32_t kAsciiKind3DData = 7;
constexpr int32_t kAsciiKindFiveColumns = 8;
constexpr int32_t kAsciiKindSynth = 10;

struct ExportFormatInfo {
  std::string Name;
  ExportWriter Writer;
  int32_t Kind = 0;
  std::string Extension;           // appended to the output base name
  std::string CompanionExtension;  // the second output, when there is one
};

// The 22 formats, "BITMAP" first.
const std::vector<ExportFormatInfo>& ExportFormats();
// The format of exactly this name; nullptr for any other text.
const ExportFormatInfo* FindExportFormat(const std::string& Name);
// ".BMP", ".JPG", ".TIF" or ".PCX" for the bitmap format choice 0..3.
std::string BitmapExtension(int32_t BitmapFormat);

// The coordinate scaling factor rounded down to a power of ten within
// 0.0001 .. 10000 (zero and negative values give 0.0001).
float SnapExportScalingFactor(float Factor);
