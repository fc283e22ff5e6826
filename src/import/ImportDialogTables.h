#pragma once
// The fixed tables of the import dialog: its item lists, the route of each
// input format name, the input file filters, the output formats and the
// control layouts by naming mode, conversion mode and data type.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

extern const std::vector<std::string> kInputFormatNames;  // the 47 names offered, in order
extern const std::vector<std::string> kOutputFormatItems;
extern const std::vector<std::string> kFileNameSpecItems;
extern const std::vector<std::string> kTimeDimItems;
extern const std::vector<std::string> kConversionModeItems;
extern const std::vector<std::string> kDistanceDimItems;
extern const std::vector<std::string> kDataTypeItems;  // [ProfileDataType]
extern const std::vector<std::string> kUpdateTraceHeaderItems;
extern const std::vector<std::string> kUtmConversionItems;  // the seven, CH1903+ frames included
extern const std::vector<std::string> kSegyDataFormatItems;

enum class TImportRoute { Unknown, Driver, Radar3D, Tape };
struct TImportRouteOfName {
  TImportRoute Route = TImportRoute::Unknown;
  int32_t Code = 0;  // the driver's format code
};
// The route of an input format name, compared exactly.
TImportRouteOfName ImportRouteOf(const std::string& FormatName);

// The input file dialog's filter for ImportFormat; ThreeDrFormat is the
// "3dr-format" box of 3D-Radar.
std::string ImportFileFilter(const std::string& FormatName, bool ThreeDrFormat);

// OutputFormatBox text to DataFormatCode (2 for any text not an item) and back.
int32_t DataFormatCodeOfItem(const std::string& Item);
std::string OutputFormatItemOfCode(int32_t Code);

// Index of Text in Items, -1 when it is none.
int32_t ImportItemIndex(const std::vector<std::string>& Items, const std::string& Text);
// True when Text is one of Names (compared exactly).
bool IsImportNameOf(const std::string& Text, std::initializer_list<const char*> Names);
