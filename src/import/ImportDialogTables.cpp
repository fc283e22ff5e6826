/*
 * Supplies the choices an import dialog offers and turns a chosen text into what the import works
 * with: a route with a driver code, a file filter or an output format code. Texts act as keys and
 * are compared exactly, so rewording an item here also changes what the lookups match. Route
 * lookup handles two names itself and leaves the others to the rows of ImportFormatRows, while the
 * output format conversions rest on the order of kOutputFormatItems. Nothing here changes after
 * start-up, and the lookups answer unknown text with a fallback instead of an error.
 */
#include <algorithm>

#include "import/ImportDialogTables.h"
#include "import/ImportFormats.h"

// Each name except "3D-Radar" also stands in a row of ImportFormatRows; a name added here without
// a row or a special case in ImportRouteOf comes back as Unknown. The rows also accept names not
// offered here, such as "RAMAC" and "TRS2000".
const std::vector<std::string> kInputFormatNames = {
    "SEGY",         "SEG2",          "SEG2-RADAR",         "RADAN",          "VIY",
    "GEOSCANNERS_GSF", "PULSEEKKO",  "MALA RD3",           "MALA RD6",       "MALA RD7",
    "IDS",          "UTSI",          "INFRASENSE",         "SEGY-PRISM",     "GEOSCAN32",
    "CROSSOVER",    "BGREMRNEW",     "BGREMRHELI",         "DMTKR",          "BGRBHRU",
    "SES",          "ABEM",          "BISON-2",            "CSP",            "NWF",
    "NICOLET",      "YOKOGAWA",      "FREE 8BIT",          "FREE 16BIT",     "FREE 32BIT",
    "FREE 32BIT FP", "FREE 64BIT FP", "HP-network",        "UWB-MEODAT",     "ASCII-1COLUM",
    "ASCII-1COLUM-VEXA", "ASCII-3COLUMS", "ASCII-GEOTOMCG", "ASCII-MATRIX",  "ASCII-3D-ZELDRAN",
    "BITMAP",       "FD-total wavefield", "3D-Radar",      "OSU DZ2",        "KGS",
    "JSF",          "PS3-Sonne"};

// The order is tied to kCodes in DataFormatCodeOfItem and to the indices in
// OutputFormatItemOfCode, so moving an item means changing both.
const std::vector<std::string> kOutputFormatItems = {"new 16 bit integer", "new 32 bit floating point",
                                                     "old 16 bit integer", "old 32 bit floating point"};
const std::vector<std::string> kFileNameSpecItems = {"automatic name",    "manual input",  "manual/automatic1",
                                                     "manual/automatic2", "original name", "automatic long name"};
// The escape keeps the micro sign independent of the encoding this source is saved in.
const std::vector<std::string> kTimeDimItems = {"ps", "ns", "\u00b5s", "ms", "distance-dim."};
const std::vector<std::string> kConversionModeItems = {
    "no",            "combine lines/shots", "parallel lines",      "inline lines", "several lines",
    "geometry file", "geometry filelist",   "3D-file equidistant", "multichannel", "multi components"};
const std::vector<std::string> kDistanceDimItems = {"MM", "CM", "METER", "INCH", "FOOT", "TRACENR."};
// The position is the data type value, 0 for "const.offset" up to 6 for "single shot/VSP", so a
// new item belongs at the end.
const std::vector<std::string> kDataTypeItems = {"const.offset",    "single shot",           "several shots",
                                                 "3D-const.offset", "timeslice",             "single shot/boreholes",
                                                 "single shot/VSP"};
const std::vector<std::string> kUpdateTraceHeaderItems = {
    "no",          "fileheader",   "ASCII-file",   "ASCII-file/int.", "RAMAC-GPS",
    "WSKTRANS-GPS", "CSV-GPS",     "IDS-GPS",      "PulseEkko-GPS",   "UTSI-GPS",
    "GPS-times",   "GPS-times spatial interpol.", "NWI-GPS", "Geode-GPS", "GSSI-GPS",
    "Marker-GPS"};
const std::vector<std::string> kUtmConversionItems = {
    "no",           "UTM-conversion",     "UTM-DEGREE-conversion", "RD-conversion (netherlands)",
    "Swiss CH1903", "Swiss CH1903+_LV95", "Swiss CH1903+_LV03"};
const std::vector<std::string> kSegyDataFormatItems = {"4 byte ibm",   "4 byte integer", "2 byte integer",
                                                       "4 byte fixed", "4 byte IEEE",    "1 byte integer"};

// "MALA RD7" matches the second loop in the row of code 8 and gives {Driver, 8}; "RAMAC" gives the
// same result.
TImportRouteOfName ImportRouteOf(const std::string& FormatName) {
  // These two names have no row in the format table, so they are settled before the search and
  // carry code 0.
  if (FormatName == "3D-Radar") return {TImportRoute::Radar3D, 0};
  if (FormatName == "RADAN_TAPE") return {TImportRoute::Tape, 0};
  for (const TImportFormatRow& row : ImportFormatRows())
    for (const char* name : row.Names)
      if (FormatName == name) return {TImportRoute::Driver, row.Code};
  // The default result is Unknown with code 0, so a caller has to look at Route before using Code.
  return {};
}

// A filter is a chain of description and pattern pairs joined by bars. "SEG2-RADAR" gives
// "SEG2-files|*.sg2;*.dat;*.rad;*.seg2|original data|*.*".
std::string ImportFileFilter(const std::string& FormatName, bool ThreeDrFormat) {
  struct Filter {
    std::vector<const char*> names;
    const char* filter;
  };
  static const Filter kFilters[] = {
      {{"RADAN", "RADAN_ANALOG"}, "GSSI dzt-files|*.dzt"},
      {{"PULSEEKKO"}, "Pulseekko dt1-files|*.dt1"},
      {{"RAMAC", "MALA RD3"}, "Mala rd3-files|*.rd3"},
      {{"MALA RD7"}, "Mala rd7-files|*.rd7"},
      {{"MALA RD6"}, "Mala rd6-files|*.rd6"},
      {{"CROSSOVER"}, "CrossOver iprb-files|*.iprb"},
      {{"GEOSCAN32"}, "Geoscan32 files|*.gpr*;*.prd"},
      {{"IDS"}, "IDS dt-files|*.dt"},
      {{"SEGY"}, "SEGY-files|*.sgy;*.seg;*.segy"},
      {{"SEGY-PRISM"}, "SEGY-files|*.sgy"},
      {{"SEG2", "SEG2-RADAR"}, "SEG2-files|*.sg2;*.dat;*.rad;*.seg2"},
      {{"GEOSCANNERS_GSF"}, "Geoscanners gsf-files|*.gsf"},
      {{"VIY"}, "VIY sgpr-files|*.sgpr"},
  };
  const std::string original = "original data|*.*";
  // Handled apart from the table because the pattern depends on ThreeDrFormat, which has no effect
  // for other names. Both texts already end in the bar that the table entries get on joining.
  if (FormatName == "3D-Radar")
    return std::string(ThreeDrFormat ? "3D-Radar 3dr files|*.3dr|" : "3D-Radar volume files|*.vol|") + original;
  for (const Filter& f : kFilters)
    for (const char* name : f.names)
      if (FormatName == name) return std::string(f.filter) + "|" + original;
  // Formats without a pattern of their own, such as "KGS", and unknown names offer all files.
  return original;
}

int32_t DataFormatCodeOfItem(const std::string& Item) {
  // Indexed by position in kOutputFormatItems: the "new" items give 2 and 3, the "old" ones 0 and
  // 1. "old 16 bit integer" is item 2 and gives 0.
  static const int32_t kCodes[] = {2, 3, 0, 1};
  const int32_t i = ImportItemIndex(kOutputFormatItems, Item);
  return i < 0 ? 2 : kCodes[i];
}

std::string OutputFormatItemOfCode(int32_t Code) {
  switch (Code) {
    case 3: return kOutputFormatItems[1];
    case 0: return kOutputFormatItems[2];
    case 1: return kOutputFormatItems[3];
    // Takes code 2 and any unknown code, so a code outside 0 to 3 does not survive a round trip: 7
    // becomes "new 16 bit integer", which converts back to 2.
    default: return kOutputFormatItems[0];
  }
}

// With duplicate items the first position wins; an empty list gives -1.
int32_t ImportItemIndex(const std::vector<std::string>& Items, const std::string& Text) {
  const auto at = std::find(Items.begin(), Items.end(), Text);
  return at == Items.end() ? -1 : int32_t(at - Items.begin());
}

// The names must not be null, since each is compared as a C string; an empty list gives false.
bool IsImportNameOf(const std::string& Text, std::initializer_list<const char*> Names) {
  for (const char* name : Names)
    if (Text == name) return true;
  return false;
}
