// Every GPS reader says so when its file gives no trace of the profile a
// position (empty, blank, garbled, fixes without position, fixes of traces
// the profile does not have) and leaves the profile as it was.
#include <gtest/gtest.h>

#include <functional>

#include "GeometryInputFixture.h"
#include "core/GpsMarkerFiles.h"
#include "core/GpsTableFiles.h"
#include "core/GpsTimeTracks.h"
#include "state/GlobalSettings.h"

namespace {

using gtest_core::GeometryInputTest;

// Runs the GPS readers over files that give no trace a position and checks for failure, the
// message and an unchanged profile. Small factories wrap the three import functions in one common
// signature, so a single loop can pair each reader with each useless file. A second, shorter loop
// takes well-formed lines whose trace number lies outside the profile. In both, the profile's
// bytes are saved before the import and compared afterwards.
class GpsFilesWithoutPositionTest : public GeometryInputTest {};

TEST_F(GpsFilesWithoutPositionTest, EveryReaderSaysSoAndChangesNothing) {
  // This setting is global, so the test sets it itself and does not depend on what an earlier test
  // left there.
  GlobalSettings.CommentMarkerUpdateGPSSetting = 1;
  using Reader = std::function<void(bool& failed, const std::string& data, const std::string& file)>;
  const auto marker = [](int format) -> Reader {
    // The capture is by value because the returned reader outlives this call; a reference to the
    // format would dangle.
    return [=](bool& failed, const std::string& data, const std::string& file) {
      ImportGpsMarkerFile(failed, data, file, 0, false, format, false, false);
    };
  };
  const auto table = [](int type) -> Reader {
    return [=](bool& failed, const std::string& data, const std::string& file) {
      ImportGpsTableFile(failed, data, file, 0, false, type, false);
    };
  };
  const auto times = [](int format) -> Reader {
    return [=](bool& failed, const std::string& data, const std::string& file) {
      ImportGpxFile(failed, data, file, false, false, false, false, false, format, false);
    };
  };
  struct Case {
    const char* reader;
    Reader run;
  };
  const Case readers[] = {
      {"IDS-GPS", marker(kGpsIds)},           {"PulseEkko-GPS", marker(kGpsPulseEkko)},
      {"Geode-GPS", marker(kGpsGeode)},       {"GSSI-GPS", marker(kGpsGssi)},
      {"RAMAC-GPS", marker(kGpsRamac)},       {"Marker-GPS", marker(kGpsMarker)},
      {"PulseEkko .gp2", marker(kGpsPulseEkkoGp2)},
      {"UTSI-GPS", table(kGpsTableUtsi)},     {"WSKTRANS-GPS", table(kGpsTableWsktrans)},
      {"CSV-GPS", table(kGpsTableCsv)},       {"Marker-GPS table", table(kGpsTableMarker)},
      {"NWI-GPS", table(kGpsTableNwi)},       {"GPS-times NMEA", times(kGpsTimesNmea)},
      {"GPS-times ASCII", times(kGpsTimesAscii)}, {"GPS-times MapSource", times(kGpsTimesMapSource)},
      {"GPS-times GPX", times(kGpsTimesGpx)},
  };
  std::string bytes;
  // The formula gives the same garbled bytes on each run: 7, 138, then 269 % 251 = 18, and so on.
  // The remainder keeps them between 0 and 250.
  for (int i = 0; i < 3000; ++i) bytes += char(uint8_t((i * 131 + 7) % 251));
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""},
      {"blank lines", std::string(500, '\n')},
      {"words", "no position in here\r\nnor here, nor here\r\n"},
      {"bytes", bytes},
      {"fixes without a position", "$GPGGA,101530,,,,,0,00,,,M,,M,,\n$GPRMC,101531,V,,,,,,,,,\n"},
  };
  for (const Case& r : readers)
    for (const auto& [what, text] : files) {
      SCOPED_TRACE(std::string(r.reader) + ", " + what);
      // The file name is the same on each pass, so a message left from the previous reader would
      // satisfy the check below. Recorded interpolation calls are cleared for the same reason.
      prompter->clear();
      interpolation.calls.clear();
      // Every trace marked, so that only the file decides.
      const std::string data = WriteProfile("NOFIX", 6, [](int, TTraceRecordWithSamples& h) { h.Marker = 101; });
      const std::string before = Bytes(data);
      const std::string file = WriteText("NOFIX.GPS", text);
      // Starts false so that a true afterwards can only come from the reader.
      bool failed = false;
      r.run(failed, data, file);
      EXPECT_TRUE(failed);
      EXPECT_TRUE(prompter->sawText("no gps position found within GPS ASCII-file " + file));
      EXPECT_EQ(Bytes(data), before);
      EXPECT_TRUE(interpolation.calls.empty());
    }

  // Fixes that name no trace of the profile (trace 99 of 6).
  const std::string fix = gtest_core::WithNmeaChecksum("$GPGGA,101530,5230.5,N,01325.25,E,1,08,0.9,40.5,M,46.9,M,,");
  // The NMEA sentence has a valid checksum and the table rows hold complete positions, so trace 99
  // is the only reason to refuse them. These layouts carry the trace number in the line, which is
  // why the profile below needs no marks.
  const std::pair<Reader, std::string> elsewhere[] = {
      {marker(kGpsRamac), "99 " + fix + "\n"},
      {table(kGpsTableWsktrans), "99 100 200 5\n"},
      {table(kGpsTableCsv), "caption\n5230.5,01325.25,40.5,99\n"},
  };
  for (const auto& [run, text] : elsewhere) {
    SCOPED_TRACE(text);
    prompter->clear();
    const std::string data = WriteProfile("NOFIX", 6);
    const std::string before = Bytes(data);
    const std::string file = WriteText("NOFIX.GPS", text);
    bool failed = false;
    run(failed, data, file);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(prompter->sawText("no gps position found within GPS ASCII-file " + file));
    EXPECT_EQ(Bytes(data), before);
  }
}

}  // namespace
