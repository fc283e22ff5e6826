// The import dialog's tables, the layouts it gives its controls by format,
// data type, naming and conversion mode and GPS kind, the round trip of its
// values and the geometry checks.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/TextRoutines.h"
#include "import/DirectConversion.h"
#include "import/ImportDialog.h"
#include "import/ImportDialogTables.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/FileFilters.h"

namespace {

// Works on the dialog's model without a window: a test sets boxes and texts, calls the handler a
// user's action would call and looks at the model and the global state. Setting Checked() or
// Text() alone runs no handler.
class ImportDialogTest : public ::testing::Test {
 protected:
  // The state is filled before ImportDialogFormCreate, so the form starts from defined axes,
  // dimensions and naming mode and not from what the reset leaves.
  void SetUp() override {
    ResetProgramState();
    Import.ImportCombineMode = "no";
    Profile.FileNameFactor = 1;
    Profile.InputValueScaling = 1;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.FileNameSpecification = "automatic name";
    ImportDialogFormCreate(m);
  }
  void ChooseFormat(const std::string& name) { InputFormatBoxChange(m, name); }

  TImportDialogModel m;
  ScopedScriptedPrompter prompter;
};

TEST(ImportDialogTables, EveryFormatNameHasItsRouteAndCode) {
  ASSERT_EQ(kInputFormatNames.size(), 47u);
  // Names may share a code: 1 stands for both RADAN names, 8 for MALA RD3, MALA RD7 and RAMAC. The
  // table has 51 names, more than the 47 offered, because some are still understood though the
  // list no longer needs them; the second loop covers those.
  const std::map<std::string, int32_t> codes = {
      {"RADAN", 1},         {"RADAN_ANALOG", 1},     {"FREE 8BIT", 2},     {"CSP", 3},
      {"BISON-2", 4},       {"PULSEEKKO", 5},        {"TRS2000", 6},       {"BGREMR", 7},
      {"MALA RD3", 8},      {"MALA RD7", 8},         {"RAMAC", 8},         {"ABEM", 9},
      {"GEOSCAN32", 10},    {"NWF", 11},             {"BGREMRNEW", 12},    {"NICOLET", 13},
      {"UTSI", 14},         {"BGREMRHELI", 15},      {"INFRASENSE", 16},   {"DMTKR", 17},
      {"BGRBHRU", 18},      {"IDS", 19},             {"SEGY", 20},         {"SEG2", 21},
      {"SEG2-RADAR", 21},   {"YOKOGAWA", 22},        {"FREE 16BIT", 23},   {"RADSYS", 24},
      {"FREE 32BIT", 25},   {"OSU DZ2", 26},         {"KGS", 27},          {"JSF", 28},
      {"PS3-Sonne", 29},    {"ASCII-MATRIX", 30},    {"ASCII-1COLUM", 31}, {"ASCII-1COLUM-VEXA", 32},
      {"MALA RD6", 33},     {"ASCII-3D-ZELDRAN", 34}, {"FD-total wavefield", 35}, {"SES", 36},
      {"ASCII-3COLUMS", 37}, {"UWB-MEODAT", 38},     {"ASCII-GEOTOMCG", 39}, {"HP-network", 40},
      {"FREE 64BIT FP", 41}, {"FREE 32BIT FP", 42},  {"GEOSCANNERS_GSF", 45}, {"VIY", 46},
      {"SEGY-PRISM", 47},   {"CROSSOVER", 48},       {"BITMAP", 50}};
  for (const std::string& name : kInputFormatNames) {
    SCOPED_TRACE(name);
    const TImportRouteOfName r = ImportRouteOf(name);
    // 3D-Radar is converted by a route of its own and so has no driver code to compare.
    if (name == "3D-Radar") {
      EXPECT_EQ(r.Route, TImportRoute::Radar3D);
      continue;
    }
    EXPECT_EQ(r.Route, TImportRoute::Driver);
    // Ends the test with the name shown, where codes.at would throw for a name not in the table.
    ASSERT_TRUE(codes.count(name)) << "offered name without a code";
    EXPECT_EQ(r.Code, codes.at(name));
  }
  for (const auto& [name, code] : codes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ImportRouteOf(name).Code, code);
  }
  // The tape name has its own route too. Names are compared exactly: a lower-case "radan" or a
  // trailing blank as in "SEGY " gives no route.
  EXPECT_EQ(ImportRouteOf("RADAN_TAPE").Route, TImportRoute::Tape);
  for (const char* unknown : {"radan", "SEGY ", "GEOTEL", ""}) EXPECT_EQ(ImportRouteOf(unknown).Route, TImportRoute::Unknown);
}

TEST(ImportDialogTables, FileFiltersMatchTheirFilesWithoutRegardToCase) {
  // A filter is a row of caption and pattern pairs parted by "|", and one entry may hold several
  // patterns parted by ";". The flag makes a difference for 3D-Radar, where it selects between the
  // .3dr and the .vol files.
  struct Case {
    const char* format;
    bool threeDr;
    const char* filter;
    const char* matching;  // by the first filter entry
  } cases[] = {
      {"RADAN", false, "GSSI dzt-files|*.dzt|original data|*.*", "LINE.DZT"},
      {"RADAN_ANALOG", false, "GSSI dzt-files|*.dzt|original data|*.*", "a.Dzt"},
      {"RAMAC", false, "Mala rd3-files|*.rd3|original data|*.*", "P1.RD3"},
      {"GEOSCAN32", false, "Geoscan32 files|*.gpr*;*.prd|original data|*.*", "X.GPR2"},
      {"SEGY", false, "SEGY-files|*.sgy;*.seg;*.segy|original data|*.*", "A.SEGY"},
      {"SEGY-PRISM", false, "SEGY-files|*.sgy|original data|*.*", "a.sgy"},
      {"SEG2-RADAR", false, "SEG2-files|*.sg2;*.dat;*.rad;*.seg2|original data|*.*", "1.RAD"},
      {"3D-Radar", true, "3D-Radar 3dr files|*.3dr|original data|*.*", "S.3DR"},
      {"3D-Radar", false, "3D-Radar volume files|*.vol|original data|*.*", "S.VOL"},
      {"ABEM", false, "original data|*.*", "ANY.BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string filter = ImportFileFilter(c.format, c.threeDr);
    EXPECT_EQ(filter, c.filter);
    EXPECT_TRUE(MatchesFileFilter(c.matching, filter, 1));
  }
  // Entry 1 is counted from one and holds just *.dzt. The second entry, *.*, would have taken the
  // file, so this shows that the index is respected.
  EXPECT_FALSE(MatchesFileFilter("A.DT1", ImportFileFilter("RADAN", false), 1));
}

TEST(ImportDialogTables, OutputFormatItemsAndCodes) {
  // A text that is none of the four items, the empty one included, falls back to 2, the code of
  // the new 16 bit integer format.
  struct Case {
    const char* item;
    int32_t code;
  } cases[] = {{"new 16 bit integer", 2},
               {"new 32 bit floating point", 3},
               {"old 16 bit integer", 0},
               {"old 32 bit floating point", 1},
               {"32 bit", 2},
               {"", 2}};
  for (const Case& c : cases) EXPECT_EQ(DataFormatCodeOfItem(c.item), c.code) << c.item;
  // Code to item and back has to give the same code, since the dialog keeps the choice as a text.
  for (int32_t code : {0, 1, 2, 3}) EXPECT_EQ(DataFormatCodeOfItem(OutputFormatItemOfCode(code)), code);
}

TEST(ImportDialogTables, DirectCodesNameTheirFormats) {
  // Code 8 stands for two formats, and the end of the base name decides between them: "LINE3"
  // gives MALA RD3, "LINE7" gives MALA RD7. Codes without a direct conversion, such as 2 and 0,
  // give an empty name.
  struct Case {
    int32_t code;
    const char* base;
    const char* format;
  } cases[] = {{1, "", "RADAN"},         {5, "", "PULSEEKKO"}, {8, "LINE3", "MALA RD3"}, {8, "LINE7", "MALA RD7"},
               {10, "", "GEOSCAN32"},    {14, "", "UTSI"},     {19, "", "IDS"},          {20, "", "SEGY"},
               {21, "", "SEG2"},         {48, "", "CROSSOVER"}, {2, "", ""},             {0, "", ""}};
  for (const Case& c : cases) {
    // The base name is no argument but is read from Files, so it has to be set before the call.
    Files.ProfileBaseName = c.base;
    EXPECT_EQ(DirectImportFormatName(c.code), c.format) << c.code;
  }
}

// What each option box shows for a format: the boxes named are shown and
// enabled with these captions; the shown marks hold for the others too.
TEST_F(ImportDialogTest, OptionBoxesFollowTheFormat) {
  // Names a check box by a pointer to its member in the model, so one table can list different
  // boxes for each format. A caption is checked even for a box that is hidden or disabled.
  struct Box {
    TCheckState TImportDialogModel::*box;
    bool visible, enabled;
    const char* caption;
  };
  using M = TImportDialogModel;
  struct Case {
    const char* format;
    std::vector<Box> boxes;
  } cases[] = {
      {"SEGY",
       {{&M::ReadFileHeader, true, true, "read fileheader"},
        {&M::ReadTraceHeader, true, true, "read traceheader"},
        {&M::ReadCoordinates, true, true, "calculate tracincr."},
        {&M::SwapBytesBoolean, true, true, "swap bytes"},
        {&M::ReadMarkerEvent, true, true, "read marker"},
        {&M::Ignore32BitWheelMarker, false, true, "no 32bit-systemmarker"},
        {&M::IgnoreCoordinateScaler, true, true, "ignore scaler"},
        {&M::ManualSampleNumber, true, true, "man. samplenr."}}},
      {"SEGY-PRISM",
       {{&M::ReadTraceHeader, true, true, "read 64-bit coordinates"},
        {&M::ReadMarkerEvent, true, true, "store X-rec.group on distance"},
        {&M::TimeIncrementInPs, true, true, "ps/ns timeincr."},
        {&M::CoordSecInDegree, false, true, "coord. in degree"},
        {&M::ReadFileHeader, false, false, "read fileheader"}}},
      {"RADAN",
       {{&M::SwapBytesBoolean, true, true, "single header"},
        {&M::ReadTraceHeader, true, true, "GPS mark/times"},
        {&M::ReadFileHeader, true, true, "ignore 2.traceincr."},
        {&M::ReadMarkerEvent, true, true, "marker autodetect"},
        {&M::Ignore32BitWheelMarker, true, true, "no 32bit-systemmarker"},
        {&M::UseDZXMarkers, true, true, "UseDZXMarkers"},
        {&M::ReadTraceInc, true, true, "read traceincr."}}},
      {"SEG2",
       {{&M::ReadFileHeader, true, true, "correct ampl."},
        {&M::ReadTraceHeader, true, true, "ignore blocksize"},
        {&M::ReadMarkerEvent, true, true, "ignore stringlengths"},
        {&M::SwapBytesBoolean, true, true, "swap bytes"},
        {&M::IEEEBoolean, false, true, "IBM"}}},
      {"IDS",
       {{&M::SwapBytesBoolean, true, true, "anten.array-coord."},
        {&M::ReadMarkerEvent, true, true, "read marker from file"},
        {&M::UseSweepLengthInsteadSampleNumber, true, true, "read times from file"},
        {&M::ReadTraceHeader, true, true, "16 bit data"},
        {&M::ReadCoordinates, true, true, "read coordinates"}}},
      {"MALA RD3",
       {{&M::ReadMarkerEvent, true, true, "correct for baseline"},
        {&M::ReadCoordinates, true, true, "read coordinates"},
        {&M::SwapBytesBoolean, true, false, "swap bytes"}}},
      {"BGREMR",
       {{&M::SwapBytesBoolean, true, true, "read stackrate"}, {&M::ReadFileHeader, true, true, "multitrace"}}},
      {"3D-Radar",
       {{&M::SwapBytesBoolean, true, true, "3dr-format"},
        {&M::FixEndCoordinate, true, false, "fix endcoord."},
        {&M::ReadTraceInc, true, true, "read traceincr."}}},
      {"RADAN_TAPE",
       {{&M::SwapBytesBoolean, true, true, "single header"},
        {&M::ControlFormatBoolean, true, false, "control format"},
        {&M::ReadStartTimeBoolean, true, true, "read starttime"}}},
      {"FD-total wavefield",
       {{&M::SwapBytesBoolean, true, false, "swap bytes"},
        {&M::ReadTraceInc, true, false, "read traceincr."},
        {&M::ReadFileHeader, false, false, "read fileheader"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Coming from SEGY, which has its own captions on many boxes, shows that a format sets its
    // boxes itself and does not rely on what was there.
    ChooseFormat("SEGY");  // a layout to move away from
    ChooseFormat(c.format);
    for (const Box& b : c.boxes) {
      const TCheckState& s = m.*b.box;
      SCOPED_TRACE(b.caption);
      EXPECT_EQ(s.Visible, b.visible);
      EXPECT_EQ(s.Enabled(), b.enabled);
      EXPECT_EQ(s.Caption, b.caption);
    }
  }
}

// A box a format disables shows its own caption and the state of a fresh
// start, whatever the format before made of it; the choice made there is
// back with that format.
TEST_F(ImportDialogTest, ADisabledBoxShowsNoOtherFormatsCaptionOrChoice) {
  ChooseFormat("RADAN");
  // This format disables the box, which has to lose RADAN's caption on the way.
  ChooseFormat("FREE 16BIT");
  EXPECT_EQ(m.ReadTraceHeader.Caption, "read traceheader") << "not RADAN's \"GPS mark/times\"";

  ChooseFormat("SEG2");
  m.ReadTraceHeader.Checked() = false;  // "ignore blocksize" off
  m.ReadFileHeader.Checked() = false;   // "correct ampl." off
  // Both boxes were switched off under SEG2, yet here they show the checked state of a fresh
  // start. Going back to SEG2 below brings the two choices back, so what a disabled box shows must
  // not overwrite what was chosen.
  ChooseFormat("JSF");
  EXPECT_FALSE(m.ReadTraceHeader.Enabled());
  EXPECT_TRUE(m.ReadTraceHeader.Checked());
  EXPECT_TRUE(m.ReadFileHeader.Checked());
  ChooseFormat("SEG2");
  EXPECT_FALSE(m.ReadTraceHeader.Checked());
  EXPECT_FALSE(m.ReadFileHeader.Checked());
}

TEST_F(ImportDialogTest, FormatChoicesSetTheirDefaultsAndLocks) {
  // The handler changes more than the layout: it writes the sample count into Profile and turns
  // the first marker edit into "dist.marker", for which the second one is not needed and is
  // hidden.
  ChooseFormat("UTSI");
  EXPECT_EQ(Profile.NumberOfSamples, 256);
  EXPECT_EQ(Profile.TimeDimension, "ns");
  EXPECT_EQ(m.MinMarkerEdit.Caption, "dist.marker");
  EXPECT_FALSE(m.MaxMarkerEdit.Visible);

  // The two marker edits are back, now filled with RADAN's own limits.
  ChooseFormat("RADAN");
  EXPECT_EQ(m.MinMarkerEdit.Text(), "57471");
  EXPECT_EQ(m.MaxMarkerEdit.Text(), "61184");
  EXPECT_TRUE(m.MinMarkerEdit.Visible && m.MaxMarkerEdit.Visible);
  EXPECT_EQ(m.StartConversion.Caption, "Convert to Vorlen");

  // For a bitmap the time increment stays open, while the sample number and both header sizes are
  // locked.
  ChooseFormat("BITMAP");
  EXPECT_TRUE(m.TimeIncrementEdit.Enabled());
  EXPECT_FALSE(m.SampleNumberEdit.Enabled() || m.FileHeaderEdit.Enabled() || m.TraceHeaderEdit.Enabled());

  ChooseFormat("SEGY");
  EXPECT_TRUE(m.SEGYCoordinates.Visible);
  ChooseFormat("SEG2");
  EXPECT_EQ(m.ReadFileHeader.Caption, "correct ampl.");
  EXPECT_TRUE(m.ReadFileHeader.Enabled());
  EXPECT_FALSE(m.SEGYCoordinates.Visible);
  EXPECT_TRUE(m.TimeResamplingEdit.Enabled());

  // 3D-Radar accepts "parallel lines" and keeps it; "several lines" is replaced by "3D-file
  // equidistant". The mode is chosen under SEGY, and the state and the box's text have to agree
  // after the switch.
  for (const char* mode : {"several lines", "parallel lines"}) {
    ChooseFormat("SEGY");
    ConvSequBoxChange(m, mode);
    ChooseFormat("3D-Radar");
    EXPECT_EQ(Import.ImportCombineMode, std::string(mode) == "parallel lines" ? "parallel lines" : "3D-file equidistant");
    EXPECT_EQ(m.ConvSequBox.Text, Import.ImportCombineMode);
  }

  // This format allows no combining: the mode falls back to "no" and the box is locked until
  // another format is chosen.
  ConvSequBoxChange(m, "several lines");
  ChooseFormat("FD-total wavefield");
  EXPECT_EQ(Import.ImportCombineMode, "no");
  EXPECT_FALSE(m.ConvSequBox.Enabled());
  ChooseFormat("SEGY");
  EXPECT_TRUE(m.ConvSequBox.Enabled());

  // Reading a tape goes through another menu, so the start button changes its caption and the
  // groups for conversion, naming and header input disappear.
  ChooseFormat("RADAN_TAPE");
  EXPECT_EQ(m.StartConversion.Caption, "open SCSI-menu");
  EXPECT_FALSE(m.ConversionMode.Visible || m.FilenameRecipe.Visible || m.HeaderInput.Visible);
  EXPECT_FALSE(m.OutputFormatBox.Enabled());
}

TEST_F(ImportDialogTest, SegyOptionHandlers) {
  ChooseFormat("SEGY");
  // Without the file header the data format has to be given by hand, so its box appears. The trace
  // header is then read in any case: its box is switched on, though it was off, and hidden.
  // Turning the file header on again undoes the layout.
  m.ReadFileHeader.Checked() = false;
  m.ReadTraceHeader.Checked() = false;
  ReadFileHeaderClick(m);
  EXPECT_TRUE(m.SEGYDataFormat.Visible);
  EXPECT_TRUE(m.ReadTraceHeader.Checked());
  EXPECT_FALSE(m.ReadTraceHeader.Visible);
  m.ReadFileHeader.Checked() = true;
  ReadFileHeaderClick(m);
  EXPECT_FALSE(m.SEGYDataFormat.Visible);
  EXPECT_TRUE(m.ReadTraceHeader.Visible);

  // Ignoring the scaler puts 1 into the edit that holds the coordinate scaler. The captions are
  // checked after a refill, which shows that they last beyond the click.
  m.IgnoreCoordinateScaler.Checked() = true;
  IgnoreCoordinateScalerClick(m);
  EXPECT_EQ(m.MinMarkerEdit.Text(), "1");
  RefillImportDialog(m);
  EXPECT_EQ(m.MinMarkerEdit.Caption, "coord.scaler");
  EXPECT_EQ(m.MaxMarkerEdit.Caption, "elevat.scaler");

  // Under SEGY the choice of number format is open just while bytes are swapped, and the header's
  // swapping follows the same box in both directions.
  for (bool swap : {true, false}) {
    m.SwapBytesBoolean.Checked() = swap;
    SwapBytesBooleanClick(m);
    EXPECT_EQ(m.IEEEBoolean.Enabled(), swap);
    EXPECT_EQ(m.SwapHeader.Checked(), swap);
  }
  // For IDS the same box is labelled "anten.array-coord.", so the same handler acts differently:
  // switching it on also switches on the reading of coordinates.
  ChooseFormat("IDS");
  m.ReadCoordinates.Checked() = false;
  m.SwapBytesBoolean.Checked() = true;
  SwapBytesBooleanClick(m);
  EXPECT_TRUE(m.ReadCoordinates.Checked());
}

TEST_F(ImportDialogTest, ConversionModeAndNamingEnableTheirEdits) {
  // What each conversion mode opens for input. "inline lines" opens the shots just for data type
  // 1, "multichannel" turns the trace increment into the antenna increment, and the traces per 2D
  // line are open for "3D-file equidistant" except with 3D-Radar.
  struct Mode {
    const char* mode;
    int32_t type;
    const char* format;
    bool lineDistance, traceIncrement, perLine, meandering, receivers, shots;
    const char* incrementLabel;
  } modes[] = {
      {"parallel lines", 0, "SEGY", true, false, false, true, false, false, "trace incr."},
      {"combine lines/shots", 0, "SEGY", true, false, false, true, false, false, "trace incr."},
      {"inline lines", 0, "SEGY", true, false, false, false, true, false, "trace incr."},
      {"inline lines", 1, "SEGY", true, false, false, false, true, true, "trace incr."},
      {"multichannel", 0, "SEGY", true, true, false, true, false, false, "antenna incr."},
      {"3D-file equidistant", 0, "SEGY", true, true, true, false, false, false, "trace incr."},
      {"3D-file equidistant", 0, "3D-Radar", true, true, false, false, false, false, "trace incr."},
      {"several lines", 0, "SEGY", false, false, false, false, false, false, "trace incr."},
      {"no", 0, "SEGY", false, false, false, false, false, false, "trace incr."},
  };
  for (const Mode& c : modes) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.format);
    // The format comes first because choosing one can replace the conversion mode, as 3D-Radar
    // does. The data type is then set both in Profile and as the box's text, so that the two agree
    // when the mode's handler runs.
    ChooseFormat(c.format);
    Profile.ProfileDataType = c.type;
    m.DataTypeBox.Text = kDataTypeItems[size_t(c.type)];
    ConvSequBoxChange(m, c.mode);
    EXPECT_EQ(m.LineDistanceEdit.Enabled(), c.lineDistance);
    EXPECT_EQ(m.TraceIncrementEdit.Enabled(), c.traceIncrement);
    EXPECT_EQ(m.TraceNrPer2DLineEdit.Enabled(), c.perLine);
    EXPECT_EQ(m.Meandering.Enabled(), c.meandering);
    EXPECT_EQ(m.MoveReceivers.Enabled(), c.receivers);
    EXPECT_EQ(m.MoveShots.Enabled(), c.shots);
    EXPECT_EQ(m.TraceIncrementEdit.Caption, c.incrementLabel);
  }
  // For this mode SEG2 opens the trace length check and locks the traces per file. Changing the
  // format to SEGY swaps the two without the mode being chosen again, so the format's handler has
  // to apply the mode's rules as well.
  ChooseFormat("SEG2");
  ConvSequBoxChange(m, "combine lines/shots");
  EXPECT_TRUE(m.CheckTraceLength.Enabled());
  EXPECT_FALSE(m.MaxTracesLineEdit.Enabled());
  ChooseFormat("SEGY");
  EXPECT_FALSE(m.CheckTraceLength.Enabled());
  EXPECT_TRUE(m.MaxTracesLineEdit.Enabled());

  // The name can be typed unless the naming is fully automatic, and the factor matters where a
  // number is put into the name. For "original name" the edit stays open but holds a prefix, so
  // its label changes.
  struct Naming {
    const char* mode;
    bool name, factor;
    const char* label;
  } namings[] = {{"manual input", true, false, "filename:"},
                 {"manual/automatic1", true, true, "filename:"},
                 {"manual/automatic2", true, true, "filename:"},
                 {"original name", true, false, "prefix:"},
                 {"automatic name", false, true, "filename:"},
                 {"automatic long name", false, true, "filename:"}};
  for (const Naming& c : namings) {
    SCOPED_TRACE(c.mode);
    FileNameSpecBoxChange(m, c.mode);
    EXPECT_EQ(Profile.FileNameSpecification, c.mode);
    EXPECT_EQ(m.FileNameEdit.Enabled(), c.name);
    EXPECT_EQ(m.FileNameFactorEdit.Enabled(), c.factor);
    EXPECT_EQ(m.FileNameEdit.Caption, c.label);
  }
}

TEST_F(ImportDialogTest, GeometryFieldsFollowTheDataType) {
  // The layout by data type. Types 1 and 2 force the axes to X and Y; the others keep Y and X as
  // set. Type 3 shows start fields only, until "several lines" brings the end fields back. Where
  // the axis boxes are hidden, the third direction item is empty.
  struct Case {
    int32_t type;
    const char* mode;
    const char *xStart, *dir, *constant;
    bool boxes, xEnd, yStart, yEnd, zStart, zEnd, readBoxes;
    const char* thirdDirItem;
  } cases[] = {
      {0, "no", "XStart:", "Y", "X", true, true, true, true, true, true, true, "Z"},
      {1, "no", "rec.start", "X", "Y", false, true, true, false, true, true, true, ""},
      {2, "no", "increment", "X", "Y", false, false, false, false, false, false, false, ""},
      {3, "no", "XStart:", "Y", "X", true, false, true, false, true, false, true, "Z"},
      {3, "several lines", "XStart:", "Y", "X", true, true, true, true, true, true, true, "Z"},
      {4, "no", "XStart:", "Y", "X", true, true, false, false, true, true, true, "Z"},
      {5, "no", "offset", "Y", "X", false, false, true, true, true, true, true, ""},
      {6, "no", "offset", "Y", "X", false, false, true, true, true, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.mode);
    // All four values are set again for each case because AdaptImportDialog can change the axes
    // itself, and the next case must start from Y and X.
    Import.ImportCombineMode = c.mode;
    Profile.ProfileDirectionAxis = "Y";
    Profile.ProfileConstantAxis = "X";
    Profile.ProfileDataType = c.type;
    AdaptImportDialog(m);
    EXPECT_EQ(m.DataTypeBox.Text, kDataTypeItems[size_t(c.type)]);
    EXPECT_EQ(m.XStartEdit.Caption, c.xStart);
    EXPECT_EQ(Profile.ProfileDirectionAxis, c.dir);
    EXPECT_EQ(Profile.ProfileConstantAxis, c.constant);
    EXPECT_EQ(m.ProfDirBox.Visible, c.boxes);
    EXPECT_EQ(m.ProfConstBox.Visible, c.boxes);
    EXPECT_TRUE(m.XStartEdit.Visible);
    EXPECT_EQ(m.XEndEdit.Visible, c.xEnd);
    EXPECT_EQ(m.YStartEdit.Visible, c.yStart);
    EXPECT_EQ(m.YEndEdit.Visible, c.yEnd);
    EXPECT_EQ(m.ZStartEdit.Visible, c.zStart);
    EXPECT_EQ(m.ZEndEdit.Visible, c.zEnd);
    EXPECT_EQ(m.ReadTraceInc.Visible, c.readBoxes);
    EXPECT_EQ(m.ReadCoordinates.Visible, c.readBoxes);
    EXPECT_EQ(m.ProfDirBox.Items[2], c.thirdDirItem);
  }
  // For type 4 the vertical edit is a y-increment and no time, so the group is renamed and the box
  // for the time dimension is hidden.
  Profile.ProfileDataType = 4;
  AdaptImportDialog(m);
  EXPECT_EQ(m.TimeIncrementEdit.Caption, "y-increment");
  EXPECT_EQ(m.HeaderInput.Caption, "y- and comment specification");
  EXPECT_FALSE(m.TimeDimBox.Visible);
  Profile.ProfileDataType = 2;
  Profile.TraceIncrement = 0.25f;
  AdaptImportDialog(m);
  EXPECT_EQ(m.XStartEdit.Text(), "0.25") << "several shots: the one field holds the trace increment";
}

TEST_F(ImportDialogTest, GpsOptionsFollowTheKind) {
  // Which options a kind of GPS input shows. The box for blank lines has two meanings: for kinds
  // 10 and 11 it is a limit on the time deviation. The offset option needs kind 1; kind 0 with the
  // same data type hides it.
  struct Case {
    int32_t kind;
    int32_t type;
    bool noDegree, blank;
    const char* blankCaption;
    bool radios, oneFile, offsetX;
  } cases[] = {
      {10, 0, true, true, "max.dev.time 1s", true, false, false},
      {11, 0, true, true, "max.dev.time 1s", true, false, false},
      {7, 0, true, true, "consider blank lines", true, false, false},
      {13, 0, false, false, "", true, false, false},
      {5, 0, false, false, "", true, true, false},
      {2, 0, false, false, "", false, false, false},
      {1, 1, false, false, "", false, false, true},
      {0, 1, false, false, "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kUpdateTraceHeaderItems[size_t(c.kind)]);
    Profile.ProfileDataType = c.type;
    Import.UpdateTraceHeaders = c.kind;
    UpdateTraceHeadersChange(m);
    EXPECT_EQ(m.NoDegreeConversion.Visible, c.noDegree);
    EXPECT_EQ(m.ConsiderBlankGPSLines.Visible, c.blank);
    // The caption matters just where the box is shown, so a hidden box's text is left open.
    if (c.blank) {
      EXPECT_EQ(m.ConsiderBlankGPSLines.Caption, c.blankCaption);
    }
    EXPECT_EQ(m.GPSLatitudeCoordinate.Visible, c.radios);
    EXPECT_EQ(m.UTMLatitudeCoordinate.Visible, c.radios);
    EXPECT_EQ(m.GPSReadFromoneSingleFile.Visible, c.oneFile);
    EXPECT_EQ(m.OffsetOnXPostition.Visible, c.offsetX);
    EXPECT_TRUE(Import.UTMConversionEnabled);
  }
  EXPECT_EQ(m.UTMConversion.Items.size(), 7u);
  EXPECT_EQ(m.UTMConversion.Items[5], "Swiss CH1903+_LV95");
  EXPECT_EQ(m.UTMConversion.Items[6], "Swiss CH1903+_LV03");
  // 3D-Radar brings its positions itself, so the box shows a fixed text in place of the chosen
  // kind.
  ChooseFormat("3D-Radar");
  EXPECT_EQ(m.UpdateTraceHeaders.ShownText, "3D-Radar-GPS");
  m.UTMLatitudeCoordinate.Index() = 1;
  UTMLatitudeCoordinateClick(m);
  EXPECT_EQ(Import.LatLongStoreCode, 1);
}

// The values go into the edits as text and come back as numbers. EndX with its nine digits and
// 0.1f, which has no exact binary form, would show a format that rounds too early.
TEST_F(ImportDialogTest, ValuesSurviveAdaptAndRead) {
  ProfileState& p = Profile;
  p.StartX = 1.25;
  p.EndX = 123456.789;
  p.StartY = -3.5;
  p.EndY = 7;
  p.StartZ = 0.125;
  p.EndZ = 2;
  p.LineNumber = 12;
  p.TimeIncrement = 0.1f;
  p.NumberOfSamples = 512;
  p.InputValueScaling = 2.5f;
  p.FileNameFactor = 10;
  p.DataFormatCode = 0;
  p.FileNameSpecification = "manual input";
  Files.TimeSliceBaseName = "SURVEY";
  Import.FreeFileHeaderSize = 3200;
  Import.FreeTraceHeaderSize = 240;
  Import.LineDistance = 0.5f;
  Import.ImportLineTraceIncrement = 0.05f;
  Import.ImportTracesPer2DLine = 400;
  Import.ImportMaxTracesPerLine = 5000;
  Import.ImportCombineMode = "parallel lines";
  p.CommentText[1] = "first comment";
  p.CommentText[2] = "second";
  // A copy, since p refers to the live state that ReadImportDialog writes. Comparing with p alone
  // would compare the values with themselves.
  const ProfileState before = p;
  const ImportState importBefore = Import;
  AdaptImportDialog(m);
  // 512 samples of 0.1 each make 51.2.
  EXPECT_EQ(m.TimeRangeLabel, "timerange: 51.2");
  ReadImportDialog(m);
  EXPECT_EQ(p.StartX, before.StartX);
  EXPECT_EQ(p.EndX, before.EndX);
  EXPECT_EQ(p.StartY, before.StartY);
  EXPECT_EQ(p.EndY, before.EndY);
  EXPECT_EQ(p.StartZ, before.StartZ);
  EXPECT_EQ(p.EndZ, before.EndZ);
  EXPECT_EQ(p.LineNumber, 12);
  EXPECT_EQ(p.TimeIncrement, before.TimeIncrement);
  EXPECT_EQ(p.NumberOfSamples, 512);
  EXPECT_EQ(p.InputValueScaling, 2.5f);
  EXPECT_EQ(p.FileNameFactor, 10.0f);
  EXPECT_EQ(p.DataFormatCode, 0);
  EXPECT_EQ(Files.TimeSliceBaseName, "SURVEY");
  EXPECT_EQ(Import.FreeFileHeaderSize, 3200);
  EXPECT_EQ(Import.FreeTraceHeaderSize, 240);
  EXPECT_EQ(Import.LineDistance, 0.5f);
  EXPECT_EQ(Import.ImportLineTraceIncrement, importBefore.ImportLineTraceIncrement);
  EXPECT_EQ(Import.ImportTracesPer2DLine, 400);
  EXPECT_EQ(Import.ImportMaxTracesPerLine, 5000);
  EXPECT_EQ(p.CommentText[1], "first comment");
  EXPECT_EQ(p.HeaderComments[1], "first comment");
  // A comment line fills six header comments, so the second line starts at entry 7.
  EXPECT_EQ(p.HeaderComments[7], "second");
  EXPECT_EQ(p.DataContent, "const.offset");
  // The code passes through the text of the output format box, so each of the four has to come
  // back as itself.
  for (int32_t code : {0, 1, 2, 3}) {
    p.DataFormatCode = code;
    AdaptImportDialog(m);
    ReadImportDialog(m);
    EXPECT_EQ(p.DataFormatCode, code);
  }
  // Run with both values, so that a flag that happens to start right cannot pass. Four boxes are
  // set alike and six flags must follow; the swap box's choice, for one, is kept under more than
  // one flag.
  for (bool on : {true, false}) {
    m.SwapBytesBoolean.Checked() = on;
    m.ReadStartTimeBoolean.Checked() = on;
    m.CheckExistingFilesButton.Checked() = on;
    m.SwapHeader.Checked() = on;
    ReadImportDialog(m);
    EXPECT_EQ(Import.SavedImportSwapBytes, on);
    EXPECT_EQ(Import.ImportReadStackRate, on);
    EXPECT_EQ(Import.ImportAutoMode, on);
    EXPECT_EQ(Import.SavedImportReadStartTime, on);
    EXPECT_EQ(Import.ImportCheckExistingFiles, on);
    EXPECT_EQ(Import.ImportSwapHeader, on);
  }
}

TEST_F(ImportDialogTest, ReadingTheEditsCases) {
  ProfileState& p = Profile;
  // A text that is no naming mode becomes the manual name.
  FileNameSpecBoxChange(m, "LINE7");
  // The text is taken over as the name itself, both in the edit and in Files.TimeSliceBaseName,
  // and the mode becomes manual.
  EXPECT_EQ(p.FileNameSpecification, "manual input");
  EXPECT_EQ(m.FileNameEdit.Text(), "LINE7");
  EXPECT_EQ(Files.TimeSliceBaseName, "LINE7");

  AdaptImportDialog(m);
  // Too large a number is no failure: it is cut to 1048576, which is 2 to the power of 20, the
  // user is told, and the edit shows the value really used.
  m.MaxTracesLineEdit.Text() = "2000000";
  ReadImportDialog(m);
  EXPECT_TRUE(prompter->sawText("max.scans/file is restricted to 1048576"));
  EXPECT_EQ(Import.ImportMaxTracesPerLine, 1048576);
  EXPECT_EQ(m.MaxTracesLineEdit.Text(), "1048576");

  // The text is close to an item but equal to none, so code 2 is taken.
  m.OutputFormatBox.Text = "32 bit please";
  ReadImportDialog(m);
  EXPECT_EQ(p.DataFormatCode, 2);

  // Six entries of 20 characters hold 120 of the 130. The last ten are dropped and do not run on
  // into entry 7, which belongs to the second, empty line.
  m.CommentLines = {std::string(130, 'c'), ""};
  ReadImportDialog(m);
  std::string joined;
  for (int i = 1; i <= 6; ++i) joined += p.HeaderComments[size_t(i)];
  EXPECT_EQ(joined, std::string(120, 'c'));
  EXPECT_EQ(p.HeaderComments[6], std::string(20, 'c'));
  EXPECT_TRUE(p.HeaderComments[7].empty());

  // Some types have no end of their own on an axis. With starts 1, 2, 3 and ends 4, 5, 6 typed in,
  // type 1 takes EndY from the start, 2; types 5 and 6 take EndX from the start, 1; and type 6
  // leaves EndZ at 0.
  struct TypeCase {
    int32_t type;
    double endX, endY, endZ;
  } types[] = {{1, 4, 2, 6}, {5, 1, 5, 6}, {6, 1, 5, 0}};
  for (const TypeCase& c : types) {
    SCOPED_TRACE(c.type);
    m.DataTypeBox.Text = kDataTypeItems[size_t(c.type)];
    // The first read brings the new type into Profile and the adapt lays out the fields for it.
    // Both have to come before the texts are typed, because the adapt refills the edits from the
    // state and would wipe them.
    ReadImportDialog(m);
    AdaptImportDialog(m);
    m.XStartEdit.Text() = "1";
    m.XEndEdit.Text() = "4";
    m.YStartEdit.Text() = "2";
    m.YEndEdit.Text() = "5";
    m.ZStartEdit.Text() = "3";
    m.ZEndEdit.Text() = "6";
    ReadImportDialog(m);
    EXPECT_EQ(p.ProfileDataType, c.type);
    EXPECT_EQ(p.EndX, c.endX);
    EXPECT_EQ(p.EndY, c.endY);
    EXPECT_EQ(p.EndZ, c.endZ);
  }

  // Half-typed numbers keep the values; a text that is no number stops the
  // read after the edits before it.
  m.DataTypeBox.Text = kDataTypeItems[0];
  ReadImportDialog(m);
  AdaptImportDialog(m);
  // Set after the adapt, so the edits don't hold these values. They can only survive the reads
  // below if a half-typed text leaves the state alone.
  p.TimeIncrement = 0.5f;
  p.NumberOfSamples = 100;
  Import.ImportLineTraceIncrement = 0.2f;
  Import.ImportTracesPer2DLine = 30;
  Import.FreeFileHeaderSize = 64;
  for (const char* partial : {"-", ",", ""}) {
    SCOPED_TRACE(partial);
    m.TimeIncrementEdit.Text() = m.SampleNumberEdit.Text() = partial;
    m.TraceIncrementEdit.Text() = m.TraceNrPer2DLineEdit.Text() = m.FileHeaderEdit.Text() = partial;
    ReadImportDialog(m);
    EXPECT_EQ(p.TimeIncrement, 0.5f);
    EXPECT_EQ(p.NumberOfSamples, 100);
    EXPECT_EQ(Import.ImportLineTraceIncrement, 0.2f);
    EXPECT_EQ(Import.ImportTracesPer2DLine, 30);
    EXPECT_EQ(Import.FreeFileHeaderSize, 64);
  }
  // The starts are read in the order X, Y, Z. The 9 is stored, "abc" throws, and the 8 behind it
  // is not reached, so a failed read leaves the state partly updated.
  m.XStartEdit.Text() = "9";
  m.YStartEdit.Text() = "abc";
  m.ZStartEdit.Text() = "8";
  EXPECT_THROW(ReadImportDialog(m), ConversionError);
  EXPECT_EQ(p.StartX, 9);
  EXPECT_NE(p.StartZ, 8);

  // The choice is not stored as a text of its own; the time dimension takes the current distance
  // dimension, "METER" here.
  TimeDimBoxChange(m, "distance-dim.");
  EXPECT_EQ(p.TimeDimension, p.DistanceDimension);
}

// The question comes because a geometry file and the increments from the recording would both set
// the trace spacing. "No" leaves the option on, "Yes" switches it off.
TEST_F(ImportDialogTest, GeometryFileModeAsksBeforeItDropsTheTraceIncrement) {
  for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    // Both the mode and the option are put back, so that the second round asks again instead of
    // finding the mode already chosen.
    ConvSequBoxChange(m, "no");
    m.ReadTraceInc.Checked() = true;
    prompter->answers = {answer};
    ConvSequBoxChange(m, "geometry file");
    EXPECT_TRUE(prompter->sawText("option read trace increment will be deactivated - ok?"));
    EXPECT_EQ(m.ReadTraceInc.Checked(), answer == PromptAnswer::No);
  }
}

TEST_F(ImportDialogTest, GeometryChecks) {
  // The axes are compared without regard to case, but not for type 1, and type 4 needs no time
  // dimension. A time dimension equal to the distance dimension passes, while "sec" does not. Type
  // 2 accepts just x or y as direction.
  struct Case {
    int32_t type;
    const char *dir, *constant, *distance, *time;
    std::vector<std::string> messages;
  } cases[] = {
      {0, "x", "X", "METER", "ns", {"profile direction = profile constant - please change"}},
      {1, "x", "X", "METER", "ns", {}},
      {4, "Y", "y", "METER", "", {"profile direction = profile constant - please change"}},
      {4, "X", "Y", "METER", "", {}},
      {0, "X", "Y", "METER", "", {"time dimension not specified - please change"}},
      {0, "X", "Y", "METER", "METER", {}},
      {0, "X", "Y", "1/METER", "ns", {"distance dimension not specified - please change"}},
      {2, "Z", "Y", "CM", "ms", {"profile direction must be x or y - please change"}},
      {5, "y", "X", "TRACENR.", "\u00b5s", {}},
      {0, "Z", "Z", "1/METER", "sec",
       {"profile direction = profile constant - please change", "distance dimension not specified - please change",
        "time dimension not specified - please change"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + c.dir + c.constant + c.distance + c.time);
    prompter->clear();
    Profile.ProfileDataType = c.type;
    Profile.ProfileDirectionAxis = c.dir;
    Profile.ProfileConstantAxis = c.constant;
    Profile.DistanceDimension = c.distance;
    Profile.TimeDimension = c.time;
    // The check returns true exactly when it showed nothing.
    EXPECT_EQ(CheckImportGeometry(), c.messages.empty());
    // The whole list is compared, so the last case also fixes the order: axes, distance, time. The
    // check goes on after the first fault and reports all three in one call.
    std::vector<std::string> shown;
    for (const auto& s : prompter->shown) shown.push_back(s.text);
    EXPECT_EQ(shown, c.messages);
  }
}

}  // namespace
