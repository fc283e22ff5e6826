/*
 * Checks how axis captions, time units and plot defaults follow from the profile and the import
 * format. The functions take no captions as arguments: they read the global Profile, Import and
 * Plot and write their results back to Profile and Plot, so each test resets the program state
 * before setting its inputs. The distance caption is set before the time caption, because for time
 * slices the y caption is built from the x caption.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AxisCaptions.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

TEST(AxisCaptions, TimeAndDistanceCaptions) {
  struct Case {
    const char* name;
    int language, type;
    std::string distance, time, content;
    std::string x, y, depth;
  };
  // A time unit of "m" marks depth data and turns the y caption into "Z [m]". AKUSTIKLOG makes the
  // x axis a depth axis, but the unit SPURNR. takes precedence over it. Language 2 gets the German
  // distance and the English time caption, while the depth caption keeps only its unit and closing
  // bracket.
  const Case cases[] = {
      {"ordinary radar", 0, 0, "m", "ns", "", "DISTANCE [m]", "TIME [ns]", "DEPTH [m]"},
      {"german", 1, 0, "m", "ns", "", "ENTFERNUNG [m]", "ZEIT [ns]", "TIEFE [m]"},
      {"depth data", 0, 0, "m", "m", "", "DISTANCE [m]", "Z [m]", "DEPTH [m]"},
      {"depth data german", 1, 0, "m", "m", "", "ENTFERNUNG [m]", "Z [m]", "TIEFE [m]"},
      {"language 2 mixes", 2, 0, "m", "ms", "", "ENTFERNUNG [m]", "TIME [ms]", "m]"},
      {"acoustic log", 0, 0, "m", "\xC2\xB5s", "AKUSTIKLOG", "DEPTH [m]", "TIME [\xC2\xB5s]", "DEPTH [m]"},
      {"acoustic log german", 1, 0, "m", "ms", "AKUSTIKLOG", "TIEFE [m]", "ZEIT [ms]", "TIEFE [m]"},
      {"trace numbers", 0, 0, "SPURNR.", "ns", "AKUSTIKLOG", "LOCATIONNUMBER", "TIME [ns]", "DEPTH [SPURNR.]"},
      {"trace numbers german", 1, 0, "SPURNR.", "ns", "", "LOKATIONSNUMMER", "ZEIT [ns]", "TIEFE [SPURNR.]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    Profile.AxisLanguage = c.language;
    Profile.ProfileDataType = c.type;
    Profile.DistanceDimension = c.distance;
    Profile.TimeDimension = c.time;
    Profile.DataContent = c.content;
    SetDistanceAxisCaption();
    SetTimeAxisCaption();
    EXPECT_EQ(Plot.XAxisCaption, c.x);
    EXPECT_EQ(Plot.YAxisCaption, c.y);
    EXPECT_EQ(Plot.ZAxisCaption, c.y);
    EXPECT_EQ(Plot.DepthAxisCaption, c.depth);
  }
}

TEST(AxisCaptions, TimeSliceCaptionsLeaveDepthAndZAlone) {
  ResetProgramState();
  Profile.ProfileDataType = 4;
  Profile.DistanceDimension = "m";
  Profile.TimeDimension = "ns";
  // Marker texts show that neither call writes these two captions for data type 4.
  Plot.ZAxisCaption = "z kept";
  Plot.DepthAxisCaption = "depth kept";
  SetDistanceAxisCaption();
  SetTimeAxisCaption();
  EXPECT_EQ(Plot.XAxisCaption, "X-DISTANCE [m]");
  EXPECT_EQ(Plot.YAxisCaption, "Y-DISTANCE [m]");
  EXPECT_EQ(Plot.ZAxisCaption, "z kept");
  EXPECT_EQ(Plot.DepthAxisCaption, "depth kept");

  // A short x caption still gives a y caption.
  Plot.XAxisCaption = "X";
  // Nothing follows the first two characters here, so only the new prefix is left; "X-DISTANCE
  // [m]" above kept its "DISTANCE [m]".
  SetTimeAxisCaption();
  EXPECT_EQ(Plot.YAxisCaption, "Y-");
}

TEST(AxisCaptions, FrequencyCaptions) {
  // An empty text stands for a language without a frequency caption, where both captions must stay
  // as they were.
  const std::pair<int, std::string> cases[] = {{0, "FREQUENCY ["}, {1, "FREQUENZ ["}, {2, ""}};
  for (const auto& [language, text] : cases) {
    SCOPED_TRACE(language);
    ResetProgramState();
    Profile.AxisLanguage = language;
    Profile.DistanceDimension = "1/METER";
    Profile.TimeDimension = "MHZ";
    Plot.XAxisCaption = "x before";
    Plot.YAxisCaption = "y before";
    // True writes the x caption with the distance unit, false the y caption with the time unit.
    SetFrequencyAxisCaption(true);
    SetFrequencyAxisCaption(false);
    EXPECT_EQ(Plot.XAxisCaption, text.empty() ? "x before" : text + "1/METER]");
    EXPECT_EQ(Plot.YAxisCaption, text.empty() ? "y before" : text + "MHZ]");
  }
}

TEST(AxisCaptions, FormatDefaults) {
  struct Case {
    std::string format, time;
    float plotScale;
  };
  // Format names are matched with their case: "ramac" and "Radan" get the fallback of ms and scale
  // 1, just like an empty name. The scale 0.0625 is 1/16, which a float holds exactly, so it can
  // be compared with EXPECT_EQ.
  const Case cases[] = {
      {"RADAN", "ns", 1},          {"MALA RD7", "ns", 1},          {"CROSSOVER", "ns", 1},
      {"HP-network", "ns", 1},     {"OSU DZ2", "ns", 1},           {"RAMAC", "ns", 0.0625f},
      {"PULSEEKKO", "ns", 0.0625f}, {"ASCII-PULSEEKKO", "ns", 0.0625f},
      {"NICOLET", "\xC2\xB5s", 1}, {"YOKOGAWA", "\xC2\xB5s", 1},
      {"SEGY", "ms", 0.0625f},     {"NWF", "ms", 0.0625f},         {"PS3-Sonne", "ms", 0.0625f},
      {"SEG2", "ms", 1},           {"ramac", "ms", 1},             {"Radan", "ms", 1},
      {"", "ms", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ResetProgramState();
    Import.ImportFormat = c.format;
    Profile.DistanceDimension = "m";
    // No row expects 7 or 3, so a scale or zero level that was not written would show up.
    Plot.PlotScale = 7;
    Plot.AmplitudeZeroLevel = 3;
    SetTimeDimensionForFormat();
    SetDefaultColorScale();
    EXPECT_EQ(Profile.TimeDimension, c.time);
    EXPECT_EQ(Plot.YAxisCaption, "TIME [" + c.time + "]");
    EXPECT_EQ(Plot.PlotScale, c.plotScale);
    EXPECT_EQ(Plot.AmplitudeZeroLevel, 0.0f);
  }
}

TEST(AxisCaptions, FixedYCaptionIsRestoredOnlyWithAnXCaptionTyped) {
  ResetProgramState();
  Import.ImportFormat = "RADAN";
  Profile.DistanceDimension = "m";
  Plot.YAxisCaptionFixed = true;
  Plot.YAxisEditText = "Laufzeit";
  SetTimeDimensionForFormat();
  EXPECT_EQ(Plot.YAxisCaption, "TIME [ns]");
  // The fixed flag and the y text were already set for the first call; this x text is what lets
  // the second call use them. The z caption still gets the automatic text.
  Plot.XAxisEditText = "Profil";
  SetTimeDimensionForFormat();
  EXPECT_EQ(Plot.YAxisCaption, "Laufzeit");
  EXPECT_EQ(Plot.ZAxisCaption, "TIME [ns]");
}
