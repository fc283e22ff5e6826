/*
 * Holds one table that ties each import format code to its names, its handling flags and the
 * factory of its reader. The table is built on the first call of ImportFormatRows and stays
 * unchanged from then on. Lookup by code goes through FindImportFormat, while a search by name
 * walks the rows directly. Several codes share a factory, and some rows carry several names.
 */
#include "import/ImportFormats.h"

#include "import/AsciiReaders.h"
#include "import/BinaryTraceReaders.h"
#include "import/BitmapReader.h"
#include "import/BoreholeReaders.h"
#include "import/FixedHeaderReaders.h"
#include "import/FreeBinaryReader.h"
#include "import/HeaderedTraceReaders.h"
#include "import/HpNetworkReader.h"
#include "import/IdsReader.h"
#include "import/MalaReader.h"
#include "import/PulseEkkoReader.h"
#include "import/RadanReader.h"
#include "import/RecordReaders.h"
#include "import/Seg2Reader.h"
#include "import/SegyTraces.h"

namespace {

// Each trait is a separate bit, so a row can combine them with |; a new one needs the next free
// power of two, 64.
enum Trait : unsigned {
  kNone = 0,
  kKeepsTimeIncrement = 1,
  kFreeBinary = 2,
  kSeveralFiles = 4,
  kMultiChannel = 8,
  kSplit = 16,
  kText = 32,
};

// Turns the compact arguments of a table line into a filled row. The factory is kept as a plain
// function pointer, so no reader is created here and the row stays copyable, which the initializer
// list in MakeRows needs.
TImportFormatRow Row(int32_t code, std::vector<const char*> names, unsigned traits,
                     std::unique_ptr<ImportFormatReader> (*make)()) {
  TImportFormatRow r;
  r.Code = code;
  r.Names = std::move(names);
  // Any nonzero result becomes true, whatever the bit's value. For "RADAN" the traits are 8 | 16 =
  // 24, which sets MultiChannel and SplitLines and leaves the other flags false.
  r.KeepsDialogTimeIncrement = traits & kKeepsTimeIncrement;
  r.FreeBinary = traits & kFreeBinary;
  r.SeveralFilesPerBase = traits & kSeveralFiles;
  r.MultiChannel = traits & kMultiChannel;
  r.SplitLines = traits & kSplit;
  r.TextInput = traits & kText;
  r.MakeReader = make;
  return r;
}

// Codes and names must each stay unique, because searches stop at the first match. The codes have
// gaps, so a row's position is not its code minus one throughout: code 45 stands at index 42. The
// factories take no arguments, so one shared by several rows, such as MakeBinaryTraceReader, is
// not told the code when it is called.
std::vector<TImportFormatRow> MakeRows() {
  // The headerless formats need both bits, as the time increment can come only from the dialog.
  // Text and bitmap rows that keep the increment set that bit alone.
  constexpr unsigned kFree = kFreeBinary | kKeepsTimeIncrement;
  return {
      Row(1, {"RADAN", "RADAN_ANALOG"}, kMultiChannel | kSplit, MakeRadanReader),
      Row(2, {"FREE 8BIT"}, kFree, MakeFreeBinaryReader),
      Row(3, {"CSP"}, kNone, MakeBinaryTraceReader),
      Row(4, {"BISON-2"}, kNone, MakeBinaryTraceReader),
      Row(5, {"PULSEEKKO"}, kSeveralFiles | kSplit, MakePulseEkkoReader),
      Row(6, {"TRS2000"}, kSeveralFiles, MakeMalaReader),
      Row(7, {"BGREMR"}, kNone, MakeBoreholeReader),
      Row(8, {"RAMAC", "MALA RD3", "MALA RD7"}, kSeveralFiles | kSplit, MakeMalaReader),
      Row(9, {"ABEM"}, kNone, MakeBinaryTraceReader),
      Row(10, {"GEOSCAN32"}, kSeveralFiles, MakeRecordReader),
      Row(11, {"NWF"}, kNone, MakeBinaryTraceReader),
      Row(12, {"BGREMRNEW"}, kNone, MakeBoreholeReader),
      Row(13, {"NICOLET"}, kNone, MakeFixedHeaderReader),
      Row(14, {"UTSI"}, kSeveralFiles, MakeBinaryTraceReader),
      Row(15, {"BGREMRHELI"}, kNone, MakeBoreholeReader),
      Row(16, {"INFRASENSE"}, kMultiChannel, MakeRecordReader),
      Row(17, {"DMTKR"}, kNone, MakeBoreholeReader),
      Row(18, {"BGRBHRU"}, kNone, MakeBoreholeReader),
      Row(19, {"IDS"}, kSplit, MakeIdsReader),
      Row(20, {"SEGY"}, kSplit, MakeSegyReader),
      Row(21, {"SEG2", "SEG2-RADAR"}, kNone, MakeSeg2Reader),
      Row(22, {"YOKOGAWA"}, kSeveralFiles, MakeRecordReader),
      Row(23, {"FREE 16BIT"}, kFree, MakeFreeBinaryReader),
      Row(24, {"RADSYS"}, kNone, MakeFixedHeaderReader),
      Row(25, {"FREE 32BIT"}, kFree, MakeFreeBinaryReader),
      Row(26, {"OSU DZ2"}, kNone, MakeBinaryTraceReader),
      Row(27, {"KGS"}, kNone, MakeHeaderedTraceReader),
      Row(28, {"JSF"}, kNone, MakeHeaderedTraceReader),
      Row(29, {"PS3-Sonne"}, kNone, MakeHeaderedTraceReader),
      Row(30, {"ASCII-MATRIX"}, kText | kKeepsTimeIncrement, MakeAsciiReader),
      Row(31, {"ASCII-1COLUM"}, kText | kKeepsTimeIncrement, MakeAsciiReader),
      Row(32, {"ASCII-1COLUM-VEXA"}, kText, MakeAsciiReader),
      Row(33, {"MALA RD6"}, kNone, MakeMalaReader),
      Row(34, {"ASCII-3D-ZELDRAN"}, kText, MakeAsciiReader),
      Row(35, {"FD-total wavefield"}, kText, MakeAsciiReader),
      Row(36, {"SES"}, kMultiChannel, MakeRecordReader),
      Row(37, {"ASCII-3COLUMS"}, kText, MakeAsciiReader),
      Row(38, {"UWB-MEODAT"}, kMultiChannel, MakeRecordReader),
      Row(39, {"ASCII-GEOTOMCG"}, kText, MakeAsciiReader),
      Row(40, {"HP-network"}, kNone, MakeHpNetworkReader),
      Row(41, {"FREE 64BIT FP"}, kFree, MakeFreeBinaryReader),
      Row(42, {"FREE 32BIT FP"}, kFree, MakeFreeBinaryReader),
      Row(45, {"GEOSCANNERS_GSF"}, kMultiChannel, MakeFixedHeaderReader),
      Row(46, {"VIY"}, kNone, MakeFixedHeaderReader),
      Row(47, {"SEGY-PRISM"}, kNone, MakeSegyPrismReader),
      Row(48, {"CROSSOVER"}, kSeveralFiles, MakeMalaReader),
      Row(50, {"BITMAP"}, kKeepsTimeIncrement, MakeBitmapReader),
  };
}

}  // namespace

const std::vector<TImportFormatRow>& ImportFormatRows() {
  // Being local, the table is built on first use, even when that happens during another file's
  // static initialisation, and since C++11 concurrent first calls build it once.
  static const std::vector<TImportFormatRow> rows = MakeRows();
  return rows;
}

// The pointer leads into the static table, so it stays valid between calls and must not be
// deleted. Names sharing a row cannot be told apart by code: 8 stands for "RAMAC", "MALA RD3" and
// "MALA RD7" alike.
const TImportFormatRow* FindImportFormat(int32_t Code) {
  for (const TImportFormatRow& row : ImportFormatRows())
    if (row.Code == Code) return &row;
  // Callers must test for null before using MakeReader; code 43, for example, ends up here.
  return nullptr;
}
