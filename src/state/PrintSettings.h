#pragma once
// The settings of the print settings dialog that the printing reads.
#include <cstdint>
#include <string>

struct PrintSettingsState {
  bool PrintWithComment = false;
  bool PrintWithFrame = false;
  bool PrintWithFileName = true;
  bool PrintLandscapeMode = false;
  bool PrintPageBlockingMode = false;
  bool PrintXScaleMode = false;
  bool PrintYScaleMode = false;
  bool PrintAutoCenter = true;
  float PrintXScaleRelation = 1000, PrintYScaleRelation = 1000;  // scale 1 : value
  float PrintXAxisLength = 10, PrintYAxisLength = 8;              // cm
  float PrintUpperBorder = 1, PrintLeftBorder = 1.5f;             // cm
  float PrintPageBlockingValue = 200;
  std::string PrinterTitle = "vorlenw output";  // job title of the printer
  // Printer quirks the axes work around.
  bool PrinterWithoutCurveCaps = false, PrintingWithoutPrinterOffsets = false;
  bool PrintWithGeneralComment = false;
  bool PrintToFile = false;
  bool PrintWithHeaderBoxes = false;
  // Printer metrics of the last ReadPrinterCaps, in printer pixels.
  int32_t PrinterDotsPerInchX = 0, PrinterDotsPerInchY = 0;
  int32_t PrinterHorzRes = 0, PrinterVertRes = 0;
  int32_t PrinterPhysicalWidth = 0, PrinterPhysicalHeight = 0;
  int32_t PrinterOffsetX = 0, PrinterOffsetY = 0;
  int32_t PrinterRightMargin = 0, PrinterBottomMargin = 0;
  float PrinterPixelsPerCmX = 0, PrinterPixelsPerCmY = 0;
  float PrintableWidthCm = 0, PrintableHeightCm = 0;
  int32_t PrintLineWidth = 1;
  // Results of the last page layout, kept for the preview.
  float TotalPrintSizeX = 0, TotalPrintSizeY = 0;
  float PrintBlockedLength = 0;
  int32_t PrintPageCount = 0;
  int32_t MaxScansPerPartition = 32000;  // traces in one strip of the fast print
  std::string GeneralComment = "general comment";
};

// The choices of the export dialog that the writers read. Each new dialog
// starts from these values (its controls' design states).
struct ExportDialogOptions {
  bool GenerateExportReport = false;
  bool ManualOutputName = false;
  std::string FileAddition;      // appended to every output base name
  int32_t Filepath = 0;          // 0 "rawdata", 1 "procdata"
  int32_t AsciiColums = 0;       // 0 file-header, 1 trace-header coordinates
  int32_t ASCIIGrdSorting = 1;   // 0 y-(time)-direction, 1 x-(distance)-direction first
  int32_t DepthOutput = 0;       // 0 no, 1 depths, 2 altitudes
  std::string AltitudeReference = "0";
  bool SEGY_Ibm_format = true;
  bool TimeIncrementInPs = false;
  bool StorePickValues = false;
  bool Segy_LoadOriginalHeader = false;
  bool AutoSize = true, ShowFileName = false, ShowPicks = false, ScaleRelationship = false;
  bool AutoInterpolation = true, TFWFile = false;
  int32_t BitmapFormat = 0;  // 0 bmp, 1 jpg, 2 tif, 3 pcx
};

// Remembered choices of the export; the format name and the bitmap sizes are
// kept in the settings file.
struct ExportSettingsState {
  std::string ExportFormat;
  int32_t ExportBitmapWidth = 0, ExportBitmapHeight = 0;
  float ExportScalingFactor = 1;          // coordinates, a power of ten 0.0001 .. 10000
  float ExportXScale = 1, ExportYScale = 1;  // Geosoft
  float ExportThreshold = 0;              // Geosoft
  float ExportInputScaling = 1;           // data of the 16-bit radar formats
  std::string ExportDirectory;            // receives the outputs
  std::string ExportCompanionFileName;    // ".HD" / ".RAD" beside the data file
  bool SegyBigEndian = true;
  int32_t ExportSampleWidth = 16;         // bits of the RADAN samples being written
  ExportDialogOptions Options;
};

extern PrintSettingsState PrintSettings;
extern ExportSettingsState ExportSettings;

void ResetPrintSettingsState();
