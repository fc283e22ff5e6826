#include "import/ImportFormats.h"

#include "import/RadanReader.h"
#include "import/SegyTraces.h"

namespace {

enum Trait : unsigned {
  kNone = 0,
  kKeepsTimeIncrement = 1,
  kFreeBinary = 2,
  kSeveralFiles = 4,
  kMultiChannel = 8,
  kSplit = 16,
  kText = 32,
};

TImportFormatRow Row(int32_t code, std::vector<const char*> names, unsigned traits,
                     std::unique_ptr<ImportFormatReader> (*make)() = nullptr) {
  TImportFormatRow r;
  r.Code = code;
  r.Names = std::move(names);
  r.KeepsDialogTimeIncrement = traits & kKeepsTimeIncrement;
  r.FreeBinary = traits & kFreeBinary;
  r.SeveralFilesPerBase = traits & kSeveralFiles;
  r.MultiChannel = traits & kMultiChannel;
  r.SplitLines = traits & kSplit;
  r.TextInput = traits & kText;
  r.MakeReader = make;
  return r;
}

std::vector<TImportFormatRow> MakeRows() {
  constexpr unsigned kFree = kFreeBinary | kKeepsTimeIncrement;
  return {
      Row(1, {"RADAN", "RADAN_ANALOG"}, kMultiChannel | kSplit, MakeRadanReader),
      Row(2, {"FREE 8BIT"}, kFree),
      Row(3, {"CSP"}, kNone),
      Row(4, {"BISON-2"}, kNone),
      Row(5, {"PULSEEKKO"}, kSeveralFiles | kSplit),
      Row(6, {"TRS2000"}, kSeveralFiles),
      Row(7, {"BGREMR"}, kNone),
      Row(8, {"RAMAC", "MALA RD3", "MALA RD7"}, kSeveralFiles | kSplit),
      Row(9, {"ABEM"}, kNone),
      Row(10, {"GEOSCAN32"}, kSeveralFiles),
      Row(11, {"NWF"}, kNone),
      Row(12, {"BGREMRNEW"}, kNone),
      Row(13, {"NICOLET"}, kNone),
      Row(14, {"UTSI"}, kSeveralFiles),
      Row(15, {"BGREMRHELI"}, kNone),
      Row(16, {"INFRASENSE"}, kMultiChannel),
      Row(17, {"DMTKR"}, kNone),
      Row(18, {"BGRBHRU"}, kNone),
      Row(19, {"IDS"}, kSplit),
      Row(20, {"SEGY"}, kSplit, MakeSegyReader),
      Row(21, {"SEG2", "SEG2-RADAR"}, kNone),
      Row(22, {"YOKOGAWA"}, kSeveralFiles),
      Row(23, {"FREE 16BIT"}, kFree),
      Row(24, {"RADSYS"}, kNone),
      Row(25, {"FREE 32BIT"}, kFree),
      Row(26, {"OSU DZ2"}, kNone),
      Row(27, {"KGS"}, kNone),
      Row(28, {"JSF"}, kNone),
      Row(29, {"PS3-Sonne"}, kNone),
      Row(30, {"ASCII-MATRIX"}, kText | kKeepsTimeIncrement),
      Row(31, {"ASCII-1COLUM"}, kText | kKeepsTimeIncrement),
      Row(32, {"ASCII-1COLUM-VEXA"}, kText),
      Row(33, {"MALA RD6"}, kNone),
      Row(34, {"ASCII-3D-ZELDRAN"}, kText),
      Row(35, {"FD-total wavefield"}, kText),
      Row(36, {"SES"}, kMultiChannel),
      Row(37, {"ASCII-3COLUMS"}, kText),
      Row(38, {"UWB-MEODAT"}, kMultiChannel),
      Row(39, {"ASCII-GEOTOMCG"}, kText),
      Row(40, {"HP-network"}, kNone),
      Row(41, {"FREE 64BIT FP"}, kFree),
      Row(42, {"FREE 32BIT FP"}, kFree),
      Row(45, {"GEOSCANNERS_GSF"}, kMultiChannel),
      Row(46, {"VIY"}, kNone),
      Row(47, {"SEGY-PRISM"}, kNone, MakeSegyPrismReader),
      Row(48, {"CROSSOVER"}, kSeveralFiles),
      Row(50, {"BITMAP"}, kKeepsTimeIncrement),
  };
}

}  // namespace

const std::vector<TImportFormatRow>& ImportFormatRows() {
  static const std::vector<TImportFormatRow> rows = MakeRows();
  return rows;
}

const TImportFormatRow* FindImportFormat(int32_t Code) {
  for (const TImportFormatRow& row : ImportFormatRows())
    if (row.Code == Code) return &row;
  return nullptr;
}
