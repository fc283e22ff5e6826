/*
 * Holds one table of export formats and answers lookups against it. A format name is matched to
 * its row, and the row tells the caller which writer to run, with which kind code and which file
 * extensions. Two small helpers turn the bitmap choice into an extension and snap a coordinate
 * factor to a power of ten.
 */
#include <array>

#include "output/ExportFormats.h"

const std::vector<ExportFormatInfo>& ExportFormats() {
  using W = ExportWriter;
  // Built once, on the first call. Some rows differ in name alone: both SEGY rows carry the same
  // kind and extension, as do both RADAN rows, so the kind does not tell such a pair apart.
  static const std::vector<ExportFormatInfo> formats = {
      {"BITMAP", W::Bitmap, 0, "", ""},
      {"SEGY", W::Binary, kBinaryKindSegy, ".SGY", ""},
      {"SEGY-DOS", W::Binary, kBinaryKindSegy, ".SGY", ""},
      {"SEG2", W::Binary, kBinaryKindSeg2, ".SG2", ""},
      {"RADAN 16Bit", W::Binary, kBinaryKindRadan, ".DZT", ""},
      {"RADAN 32Bit", W::Binary, kBinaryKindRadan, ".DZT", ""},
      {"PULSEEKKO", W::Binary, kBinaryKindPulseEkko, ".DT1", ".HD"},
      {"MALA RD3", W::Binary, kBinaryKindMala, ".RD3", ".RAD"},
      {"RAMAC-BOREHOLE", W::Binary, kBinaryKindMala, ".RD3", ".RAD"},
      {"BGREMR", W::Binary, kBinaryKindBgrEmr, "", ""},
      {"NWF", W::Binary, kBinaryKindNwf, "", ""},
      {"GEOTEL", W::Binary, kBinaryKindGeotel, "", ""},
      {"ASCIISYNTH", W::Ascii, kAsciiKindSynth, ".PSV", ""},
      {"ASCII-3COLUMS", W::Ascii, kAsciiKindThreeColumns, ".ASC", ""},
      {"ASCII-4COLUMS", W::Ascii, kAsciiKindFourColumns, ".ASC", ""},
      {"ASCII-5COLUMS", W::Ascii, kAsciiKindFiveColumns, ".ASC", ""},
      {"ASCII-MATRIX(TRACE/ROW)", W::Ascii, kAsciiKindMatrixTraceRows, ".ASC", ""},
      {"ASCII-MATRIX(TRACE/COL)", W::Ascii, kAsciiKindMatrixTraceColumns, ".ASC", ""},
      {"ASCII-GEOSOFT_XYZ", W::Ascii, kAsciiKindGeosoft, ".XYZ", ""},
      {"ASCII-GRD", W::Ascii, kAsciiKindSurferGrid, ".GRD", ""},
      {"ASCII-3D_DATA", W::Ascii, kAsciiKind3DData, ".ASC", ""},
      {"FREE 32BIT", W::Binary, kBinaryKindFree32Bit, "", ""},
  };
  return formats;
}

// The match is exact, case and spaces included. The pointer leads into the static table, so it
// stays valid and must not be deleted.
const ExportFormatInfo* FindExportFormat(const std::string& Name) {
  for (const ExportFormatInfo& f : ExportFormats())
    if (f.Name == Name) return &f;
  return nullptr;
}

std::string BitmapExtension(int32_t BitmapFormat) {
  static const std::array<const char*, 4> extensions = {".BMP", ".JPG", ".TIF", ".PCX"};
  // The range test comes before the index, so a choice such as -1 or 4 gives ".BMP".
  return BitmapFormat >= 0 && BitmapFormat < 4 ? extensions[size_t(BitmapFormat)] : extensions[0];
}

float SnapExportScalingFactor(float Factor) {
  // Compared in single precision, as the factor is held, so 0.1 stays 0.1.
  static const std::array<float, 8> decades = {10000.0f, 1000.0f, 100.0f, 10.0f, 1.0f, 0.1f, 0.01f, 0.001f};
  // The first decade not above Factor wins, so the list must stay in falling order: 250 gives 100
  // and 0.05 gives 0.01. NaN fails each comparison and ends at 0.0001.
  for (float d : decades)
    if (Factor >= d) return d;
  return 0.0001f;
}
