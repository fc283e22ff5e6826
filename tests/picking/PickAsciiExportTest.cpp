/*
 * Checks the number and text fields, the free ASCII column layout and the files that
 * ExportPicksToAscii writes. An export test fills the shared pick list, sets the options and, for
 * free layouts, the columns in PickSaveDialog, then exports and reads the file back as bytes,
 * lines, numpy rows or through LoadPickFile. Expected values follow from the picks or from the
 * trace headers, depending on the layout. The decimal separator and the dialog state are global,
 * so tests that change the separator put the point back before they end.
 */
#include "picking/PickAsciiExport.h"

#include "ExportTestSupport.h"
#include "picking/FreeAsciiLayout.h"
#include "picking/PickFiles.h"
#include "picking/PickTextFiles.h"
#include "platform/Numbers.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "platform/Text1252.h"

namespace {

using ptest::ExportTest;
using ptest::FileBytes;
using ptest::FileLines;
using ptest::NumpyRows;

TEST(PickExportTextTest, NumberTextsUseAPointAndTheirWidths) {
  // With a comma set for the program, the texts below must still come out with a point.
  SetDecimalSeparator(',');
  EXPECT_EQ(FixedText(35.5, 14, 6), "     35.500000");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(FixedText(-0.0001, 8, 2), "    0.00");
  // The width is a minimum: a longer number is written in full rather than cut, which pushes the
  // following columns to the right.
  EXPECT_EQ(FixedText(123456789.5, 4, 1), "123456789.5");
  EXPECT_EQ(IntText(12, 6), "    12");
  // A positive number gets a blank where the minus sign would be, so both signs take the same
  // width.
  EXPECT_EQ(ExtendedText(3), " 3.00000000000000E+0000");
  EXPECT_EQ(ExtendedText(-0.00125), "-1.25000000000000E-0003");
  EXPECT_EQ(ExtendedText(0), " 0.00000000000000E+0000");
  // Coordinates: PickPlaces significant digits, PickDecimalPlaces decimals, no padding.
  EXPECT_EQ(CoordinateText(52.5), "52.500000");
  EXPECT_EQ(CoordinateText(1234567.123456789), "1234567.123457");
  EXPECT_EQ(CoordinateText(-2.25), "-2.250000");
  // With more digits before the point than the significant places allow, the text changes to
  // exponent form, rounded to 14 digits.
  EXPECT_EQ(CoordinateText(123456789012345678.0), "1.2345678901235E+17");
  // Text fields have a fixed width, so longer text is cut and shorter text is filled with blanks.
  EXPECT_EQ(Utf8Field("wall 3 east", 6), "wall 3");
  EXPECT_EQ(Utf8Field("N", 6), "N     ");
  // Other tests share this setting.
  SetDecimalSeparator('.');
}

TEST(PickExportTextTest, XmlTextsAreEscapedToAscii) {
  EXPECT_EQ(XmlEscaped("a&b<c>\"d\""), "a&amp;b&lt;c&gt;&quot;d&quot;");
  // The two bytes C3 A4 are one character, U+00E4, and give one reference, 228. Escaping byte by
  // byte would give two.
  EXPECT_EQ(XmlEscaped("L\xC3\xA4NGS.kml"), "L&#228;NGS.kml");
  EXPECT_EQ(XmlEscaped("\xE2\x82\xAC"), "&#8364;");
}

// ---- The free ASCII layout ----

struct Tick {
  FreeAsciiQuantity quantity;
  bool ticked;
};

TEST(FreeAsciiLayoutTest, TickingNumbersColumnsAndUntickingClosesTheGap) {
  // A plain TEST has no fixture to set up the globals, so it resets them itself.
  ResetProgramState();
  FreeAsciiTicks ticks{};
  const Tick steps[] = {{kFreeTravelTime, true}, {kFreePickCode, true}, {kFreeShotX, true}, {kFreeTravelTime, false}};
  for (const Tick& t : steps) {
    ticks[size_t(t.quantity)] = t.ticked;
    // Syncing after each tick is what records the order. The three ticks get columns 1, 2 and 3;
    // unticking the travel time then moves the pick code to 1 and shot x to 2, and 0 marks a
    // quantity that is not written.
    SyncFreeAsciiColumns(ticks);
  }
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumns[kFreePickCode], 1);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumns[kFreeShotX], 2);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumns[kFreeTravelTime], 0);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumnCount, 2);

  ResetFreeAsciiLayout();
  ticks = {};
  ticks[kFreeDepth] = true;
  SyncFreeAsciiColumns(ticks);
  ticks[kFreeDepth] = false;
  SyncFreeAsciiColumns(ticks);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumnCount, 0);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumns[kFreeDepth], 0);
}

TEST_F(ExportTest, FreeAsciiLineAndItsElevationRule) {
  PickSaveDialog.FreeAsciiColumns[kFreeTraceNumber] = 1;
  PickSaveDialog.FreeAsciiColumns[kFreeTravelTime] = 2;
  PickSaveDialog.FreeAsciiColumns[kFreeOriginalFileName] = 3;
  PickSaveDialog.FreeAsciiColumnCount = 3;
  SetList({Pick(12, 35.5)});
  TAsciiExportOptions o;
  o.Format = kExportFreeAscii;
  // Starts as true, so the check below passes only if the export itself clears it.
  bool failed = true;
  TExportListing listing;
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "FREE.XYZ", "/data/ROHDATA/line1.dat", o, listing);
  ASSERT_FALSE(failed);
  // The extension given with the name is replaced by PCK, and the data file appears without its
  // folder and in capitals. The number fields keep their widths of 6 and 14 even between tabs.
  EXPECT_EQ(FileBytes(Ascii("FREE.PCK")), "    12\t     35.500000\tLINE1.DAT\r\n");

  // Depth and elevation from an overall reference level.
  PickSaveDialog.FreeAsciiColumns = {};
  PickSaveDialog.FreeAsciiColumns[kFreeDepth] = 1;
  PickSaveDialog.FreeAsciiColumns[kFreeElevation] = 2;
  PickSaveDialog.FreeAsciiColumnCount = 2;
  PickSaveDialog.FreeAsciiSeparator = 2;
  TFreeAsciiLineOptions line;
  line.UseTraceHeaderElevations = false;
  line.ElevationReference = 100;
  line.Velocity = 0.1f;
  TPickRecord p = Pick(1, 40);
  p.ReceiverZ = 7;
  // Depth is half the time times the velocity, 40 / 2 * 0.1 = 2, and the elevation is the
  // reference less that depth, 100 - 2 = 98.
  EXPECT_EQ(FreeAsciiLine(p, "", line), "      2.000000,     98.000000");
  line.UseTraceHeaderElevations = true;
  // Now the receiver elevation of the pick takes the place of the reference: 7 - 2 = 5.
  EXPECT_EQ(FreeAsciiLine(p, "", line), "      2.000000,      5.000000");
  // Two quantities in one column follow each other without a separator; a
  // column beyond the count is never written.
  PickSaveDialog.FreeAsciiColumns[kFreePickCode] = 1;
  // Column 5 lies beyond the count of 2, so the velocity must not appear.
  PickSaveDialog.FreeAsciiColumns[kFreeVelocity] = 5;
  p.Code = 4;
  EXPECT_EQ(FreeAsciiLine(p, "", line), "      2.000000     4,      5.000000");
}

TEST_F(ExportTest, FreeAsciiLayoutFileRoundTrip) {
  Dirs.SettingsDirectory = project.root().string();
  PickSaveDialog.FreeAsciiSeparator = 1;
  PickSaveDialog.FreeAsciiColumns[kFreeTraceNumber] = 1;
  PickSaveDialog.FreeAsciiColumns[kFreeShotY] = 3;
  PickSaveDialog.FreeAsciiColumns[kFreeElevation] = 2;
  PickSaveDialog.FreeAsciiColumnCount = 3;
  ASSERT_TRUE(SaveFreeAsciiLayout());
  const std::vector<std::string> lines = FileLines(project.root() / "FreeAsciiFormat.txt");
  // One line for the separator, then one for each quantity with its column number, 0 if it is not
  // used. Lines belong to quantities by position alone, so a changed order of the quantities would
  // misread saved layouts.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], " 1.00000000000000E+0000");
  EXPECT_EQ(lines[2], " 0.00000000000000E+0000");
  EXPECT_EQ(lines[3], " 3.00000000000000E+0000");
  EXPECT_EQ(lines[16], " 2.00000000000000E+0000");

  ResetFreeAsciiLayout();
  // Differs from the saved 1, so the value checked after loading can only come from the file.
  PickSaveDialog.FreeAsciiSeparator = 0;
  LoadFreeAsciiLayout();
  EXPECT_EQ(PickSaveDialog.FreeAsciiSeparator, 1);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumnCount, 3);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumns[kFreeShotY], 3);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumns[kFreeElevation], 2);

  // A short file leaves the missing quantities out.
  ptest::WriteBytes(project.root() / "FreeAsciiFormat.txt", "2\r\n1\r\n");
  LoadFreeAsciiLayout();
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumnCount, 1);
  EXPECT_EQ(PickSaveDialog.FreeAsciiSeparator, 2);
}

// ---- Column, tomography and GeoTomCG layouts, read back by numpy ----

TEST_F(ExportTest, ColumnExportReadsBackWithNumpy) {
  const std::string data = WriteCoordinateProfile();
  // Given in trace order 2, 4, 3, so that sorting has something to do.
  TPickRecord a = Pick(2, 12.5, 7), b = Pick(4, 30.25, 9), c = Pick(3, 20, 8);
  a.Amplitude = 1.5f, b.Amplitude = -2.25f, c.Amplitude = 3;
  SetList({a, b, c});
  TAsciiExportOptions o;
  o.Format = kExportColumns;
  o.Depths = o.Amplitudes = o.PickCodes = true;
  o.Velocity = 0.1f;
  o.LinePosition = 5;
  o.Sort = true;
  o.ShowResult = true;
  bool failed = true;
  TExportListing listing;
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "COLS", data, o, listing);
  ASSERT_FALSE(failed);
  auto rows = NumpyRows(Ascii("COLS.PCK"));
  ASSERT_EQ(rows.size(), 3u);
  // Sorted by trace: picks on traces 2, 3, 4.
  const double expect[3][6] = {{1, 5, 12.5, 0.625, 1.5, 7}, {2, 5, 20, 1, 3, 8}, {3, 5, 30.25, 1.5125, -2.25, 9}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(rows[size_t(r)][size_t(k)], expect[r][k], 1e-4) << r << "," << k;

  // Shot and receiver coordinates from the trace headers.
  o.ShotReceiverXYZ = true;
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "COLS", data, o, listing);
  rows = NumpyRows(Ascii("COLS.PCK"));
  ASSERT_EQ(rows.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    const int t = r + 2;
    // The six coordinates are put in after the line position and move time, depth, amplitude and
    // code to the right, which makes 2 + 6 + 4 = 12 columns.
    const std::vector<double> want = {double(t - 1), 5, 1000.0 + t, 2000.0 + 2 * t, 1.5, 1000.5 + t, 2000.0 + 2 * t,
                                      -double(t)};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(rows[size_t(r)][k], want[k], 1e-6) << r << "," << k;
    EXPECT_EQ(rows[size_t(r)].size(), 12u);
  }
  EXPECT_TRUE(listing.Shown);
  // Finding the text at position 0 tests only the start of the line; what follows depends on the
  // path.
  EXPECT_EQ(listing.Lines.front().rfind("output on file ", 0), 0u);
}

TEST_F(ExportTest, TomographyAndGeoTomLayoutsReadBackWithNumpy) {
  const std::string data = WriteCoordinateProfile();
  TPickRecord a = Pick(1, 10, 3), b = Pick(5, 11, 4);
  // Unlike the header values near 1000 and 2000, these small numbers show at once when a layout
  // takes its coordinates from the picks.
  a.ShotX = 1, a.ShotY = 2, a.ShotZ = 3, a.ReceiverX = 4, a.ReceiverY = 5, a.ReceiverZ = 6;
  b.ShotX = 7, b.ShotY = 8, b.ShotZ = 9, b.ReceiverX = 10, b.ReceiverY = 11, b.ReceiverZ = 12;
  SetList({a, b});
  struct Case {
    int32_t format;
    bool yAsZ;
    const char* file;
    std::vector<std::vector<double>> rows;
  };
  // The 3D and GeoTomCG rows use the coordinates stored in the picks. GeoTomCG starts with a
  // running number, so the pick on trace 5 gets 2, and ends with the time. With YAsZ the y value
  // moves into the z column, y becomes 0 and the old z is dropped: (1, 2, 3) is written as (1, 0,
  // 2).
  const Case cases[] = {
      // 2D: coordinates of the trace headers.
      {kExportTomography2D, false, "T.TOM", {{10, 3, 1001, 2002, 1001.5, 2002}, {11, 4, 1005, 2010, 1005.5, 2010}}},
      {kExportTomography3D, false, "T.TOM", {{10, 3, 1, 2, 3, 4, 5, 6}, {11, 4, 7, 8, 9, 10, 11, 12}}},
      {kExportGeoTomCG, false, "T.3DD", {{1, 1, 2, 3, 4, 5, 6, 10}, {2, 7, 8, 9, 10, 11, 12, 11}}},
      {kExportGeoTomCG, true, "T.3DD", {{1, 1, 0, 2, 4, 0, 5, 10}, {2, 7, 0, 8, 10, 0, 11, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TAsciiExportOptions o;
    o.Format = c.format;
    o.YAsZ = c.yAsZ;
    o.NthPick = 5;  // never applies to these layouts
    bool failed = true;
    TExportListing listing;
    ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "T", data, o, listing);
    ASSERT_FALSE(failed);
    const auto rows = NumpyRows(Ascii(c.file));
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t k = 0; k < c.rows[r].size(); ++k) EXPECT_NEAR(rows[r][k], c.rows[r][k], 1e-6) << r << "," << k;
  }
}

TEST_F(ExportTest, CrossholeTomographyLeavesTheChartValues) {
  GlobalSettings.CrossholeMode = true;
  TPickRecord a = Pick(3, 20);
  a.ShotZ = 4, a.ReceiverX = 3, a.ReceiverY = 4;  // shot (0, 0, 4), receiver (3, 4, 0)
  // Time 0 would be the divisor of the apparent velocity.
  TPickRecord b = Pick(4, 0);
  SetList({a, b});
  TAsciiExportOptions o;
  o.Format = kExportTomography3D;
  bool failed = true;
  TExportListing listing;
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "XH", "", o, listing);
  ASSERT_FALSE(failed);
  // Read from the project root itself, not through Ascii() as in the other export tests.
  const auto rows = NumpyRows(project.root() / "XH.TOM");
  ASSERT_EQ(rows.size(), 2u);
  // The straight path from shot to receiver, the root of 41 or about 6.4; divided by the time 20
  // it gives a velocity of about 0.32.
  const double distance = std::sqrt(9.0 + 16 + 16);
  EXPECT_EQ(rows[0][1], 3);  // the trace number
  EXPECT_NEAR(rows[0][8], distance, 1e-6);
  EXPECT_NEAR(rows[0][9], distance / 20, 1e-6);
  EXPECT_EQ(rows[1][9], 0);  // time 0: no apparent velocity
  // The velocity also stays in the global trace buffer, with the first pick at index 1.
  EXPECT_FLOAT_EQ(TraceData3[1], float(distance / 20));
  EXPECT_FLOAT_EQ(TraceData4[1], 4);
}

TEST_F(ExportTest, WhichPicksEachLayoutWrites) {
  std::vector<TPickRecord> picks;
  for (int t = 1; t <= 7; ++t) picks.push_back(Pick(t, 10 + t));
  Picks.PickList.Picks = picks;
  Picks.PickCount = 7;
  struct Case {
    int32_t format;
    int32_t nth;
    size_t lines;
  };
  // Every third of seven picks gives 2 lines, and a step of 0 writes all 7. Tomography ignores the
  // step. The difference layout writes one line for each pair, so the seventh pick, having no
  // partner, is left out.
  const Case cases[] = {{kExportColumns, 3, 2}, {kExportColumns, 0, 7}, {kExportTomography3D, 3, 7},
                        {kExportPickDifferences, 3, 3}};
  for (const Case& c : cases) {
    TAsciiExportOptions o;
    o.Format = c.format;
    o.NthPick = c.nth;
    o.OutputFolder = (project.root() / "ASCII").string() + "\\";
    bool failed = true;
    TExportListing listing;
    ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "N", "", o, listing);
    ASSERT_FALSE(failed);
    const std::string file = c.format == kExportTomography3D ? "N.TOM" : "N.PCK";
    EXPECT_EQ(FileLines(Ascii(file)).size(), c.lines) << c.format << " nth " << c.nth;
  }
  // The difference rows describe pairs: distance difference, half-time depth, times.
  const auto rows = NumpyRows(Ascii("N.PCK"));
  EXPECT_NEAR(rows[0][1], 1, 1e-6);
  EXPECT_NEAR(rows[0][3], 1, 1e-6);
  // The first pair is made of the picks on traces 1 and 2, with times 11 and 12.
  EXPECT_NEAR(rows[0][4], 11, 1e-6);
  EXPECT_NEAR(rows[0][5], 12, 1e-6);
}

TEST_F(ExportTest, ColumnExportLoadsBackWhateverTheDecimalSeparator) {
  const std::string data = WriteCoordinateProfile();
  TPickRecord a = Pick(2, 12.5, 7), b = Pick(3, 13.75, 8);
  a.Amplitude = 2, b.Amplitude = 4;
  SetList({a, b});
  // Exports under a comma and loads under a point, so a comma in any number would spoil the values
  // read back.
  SetDecimalSeparator(',');
  TAsciiExportOptions o;
  o.Format = kExportColumns;
  o.ShotReceiverXYZ = o.Amplitudes = o.PickCodes = true;
  bool failed = true;
  TExportListing listing;
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "RT", data, o, listing);
  // Set back before the assertion, because a failing ASSERT leaves the test at once and later
  // tests would inherit the comma.
  SetDecimalSeparator('.');
  ASSERT_FALSE(failed);
  TPickList back;
  int32_t count = 0;
  bool error = true;
  std::string name = Ascii("RT.PCK").string();
  LoadPickFile(count, back, error, name, true, false, false, 6, false);
  ASSERT_FALSE(error);
  ASSERT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(back.Pick(1).ShotX, 1002);
  EXPECT_DOUBLE_EQ(back.Pick(1).ReceiverX, 1002.5);
  EXPECT_DOUBLE_EQ(back.Pick(2).ReceiverZ, -3);
  EXPECT_DOUBLE_EQ(back.Pick(2).Time, 13.75);
  EXPECT_EQ(back.Pick(2).Code, 8);
}

TEST_F(ExportTest, AcquisitionTimePartsAndTheFieldWidthWarning) {
  const std::string data = WriteWaveletProfile("LINE2", 3, 32, [](int) { return 10.0; }, {},
                                               [](int t, TTraceRecordWithSamples& h) {
                                                 // One day, one hour, one minute and 1.25 seconds, so
                                                 // that every part comes out as a number other than
                                                 // zero.
                                                 h.TimeCollect = 86400 + 3600 + 60 + 1.25;
                                                 h.ShotX = t == 1 ? 123456.0 : 5;
                                               });
  SetList({Pick(1, 10), Pick(2, 11)});
  TAsciiExportOptions o;
  o.Format = kExportColumns;
  o.AcquisitionTimes = true;
  bool failed = true;
  TExportListing listing;
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "ACQ", data, o, listing);
  ASSERT_FALSE(failed);
  const std::vector<std::string> lines = FileLines(Ascii("ACQ.PCK"));
  ASSERT_EQ(lines.size(), 2u);
  // Day, hour, minute, second and hundredths in five fields of four characters, 20 in all.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 20), "   1   1   1   1  25");
  EXPECT_TRUE(prompter->sawText("number of pick places too small - please increase within the global settings menu"));

  // The same value on a later row alone gives no warning.
  prompter->clear();
  SetList({Pick(2, 11), Pick(1, 10)});
  // Sorting would bring trace 1, with its wide coordinate, back to the first row.
  o.Sort = false;
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, "ACQ", data, o, listing);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(ExportTest, RefusalsLeaveEarlierExportsAsTheyWere) {
  SetList({Pick(1, 10)});
  // An older export under the same name. It must survive each refusal, so the checks have to come
  // before the output file is opened for writing.
  ptest::WriteBytes(Ascii("OLD.PCK"), "earlier export\r\n");
  struct Case {
    const char* what;
    std::string name;
    std::string dataFile;
    bool checkDisk;
    std::string message;
  };
  const Case cases[] = {
      {"no name", "", "", false, "file name not specified"},
      {"profile missing", "OLD", "/nowhere/LINE9.DAT", false, "error during opening file /nowhere/LINE9.DAT"},
      {"disk full", "OLD", "", true, ""},
  };
  ScopedFakeSystemInfo machine;
  // Far too little for an export, but it matters only in the case that switches the disk check on.
  machine->free = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter->clear();
    GlobalSettings.CheckDiskSpaceSetting = c.checkDisk ? 1 : 0;
    TAsciiExportOptions o;
    o.Format = kExportColumns;
    // Coordinates are asked for only where a data file is named; that request is what makes the
    // export open the profile and find it missing.
    o.ReceiverXYZ = !c.dataFile.empty();
    bool failed = false;
    TExportListing listing;
    ExportPicksToAscii(Picks.PickCount, Picks.PickList, failed, c.name, c.dataFile, o, listing);
    EXPECT_TRUE(failed);
    ASSERT_EQ(prompter->shown.size(), 1u);
    // The disk case fixes no text, only that exactly one message appears.
    if (!c.message.empty()) {
      EXPECT_EQ(prompter->shown[0].text, c.message);
    }
    EXPECT_EQ(FileBytes(Ascii("OLD.PCK")), "earlier export\r\n");
  }
}

TEST_F(ExportTest, MergedPickFilesCarryTheirDataFileNames) {
  // The header of each pick file names a data file different from the pick file, ALINE.DAT in A
  // for instance, so the output shows which of the two names is used.
  for (const char* name : {"A", "B"}) {
    TPickList l;
    l.Header.DataFileName = std::string(name) + "LINE.DAT";
    l.Header.PickDistanceUnit = "METER";
    l.Header.PickTimeUnit = "ns";
    l.Picks = {Pick(1, 5), Pick(2, 6)};
    bool error = true;
    SavePickFile(2, l, error, name);
    ASSERT_FALSE(error);
  }
  // File names are counted from 1.
  Import.FileNameList[1] = "A.PCK";
  Import.FileNameList[2] = "B.PCK";
  PickSaveDialog.FreeAsciiColumns[kFreeOriginalFileName] = 1;
  PickSaveDialog.FreeAsciiColumns[kFreeTravelTime] = 2;
  PickSaveDialog.FreeAsciiColumnCount = 2;
  TAsciiExportOptions o;
  o.Format = kExportFreeAscii;
  o.SeveralFiles = true;
  o.FileCount = 2;
  o.NthPick = 2;  // merged free exports write every pick
  bool failed = true;
  TExportListing listing;
  // The count of 0 shows that the picks come from the listed files and not from the list passed
  // in.
  ExportPicksToAscii(0, Picks.PickList, failed, "MERGED", "", o, listing);
  ASSERT_FALSE(failed);
  const std::vector<std::string> lines = FileLines(Ascii("MERGED.PCK"));
  // Two files with two picks each, all written although NthPick is 2.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "ALINE.DAT\t      5.000000");
  EXPECT_EQ(lines[3], "BLINE.DAT\t      6.000000");
  // The export replaces the name of the pick file by that of its data file, so afterwards the list
  // no longer says which pick files were merged.
  EXPECT_EQ(Import.FileNameList[2], "BLINE.DAT");
  // The work list must not keep the merged picks after the export.
  EXPECT_TRUE(Picks.PickListWork.Picks.empty());
}

}  // namespace
