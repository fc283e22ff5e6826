/*
 * Writes captions and format defaults straight into the shared Plot and Profile state, from the
 * units, data type and language found there. For data type 4 the y caption is derived from the x
 * caption, so SetDistanceAxisCaption has to run before SetTimeAxisCaption.
 * SetTimeDimensionForFormat chooses the time unit from the import format and then renews the time
 * captions itself.
 */
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "core/AxisCaptions.h"
#include "core/AxisTitles.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "platform/Text1252.h"

namespace {

// The text without its first `count` characters.
std::string DropLeadingCharacters(const std::string& text, int count) {
  return Utf8Mid(text, size_t(std::max(count, 0)), text.size());
}

constexpr std::array<std::string_view, 34> kRadarFormats{
    "RADAN",     "GEOTEL",       "ASCII-PULSEEKKO", "ASCII-OYO8BIT", "OYO8BIT",    "SEGY-DOS",
    "TRS2000",   "BGREMR",       "BGREMRNEW",       "RAMAC",         "PULSEEKKO",  "RADAN_TAPE",
    "RADAN_ANALOG", "SEG2-RADAR", "EMR",            "ASCII-MATRIX",  "UTSI",       "INFRASENSE",
    "BGREMRHELI", "DMTKR",       "BGRBHRU",         "IDS",           "HP-network", "RADSYS",
    "3D-Radar",  "OSU DZ2",      "MALA RD3",        "MALA RD6",      "MALA RD7",   "GEOSCAN32",
    "UWB-MEODAT", "GEOSCANNERS_GSF", "SEGY-PRISM",  "CROSSOVER"};

// Compares whole strings, upper and lower case distinct, so "SEGY" does not match "SEGY-DOS".
bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (text == key) return true;
  }
  return false;
}

}  // namespace

void SetTimeAxisCaption() {
  // Both axes are distances here: "X-DISTANCE [m]" loses its first two characters and becomes
  // "Y-DISTANCE [m]". The depth and z captions stay unchanged.
  if (Profile.ProfileDataType == 4) {
    Plot.YAxisCaption = "Y-" + DropLeadingCharacters(Plot.XAxisCaption, 2);
    return;
  }
  // Equal units mean the vertical axis is already a depth, so it is called Z and not time.
  if (Profile.TimeDimension == Profile.DistanceDimension)
    Plot.YAxisCaption = "Z [" + Profile.TimeDimension + "]";
  else if (Profile.AxisLanguage == 1)
    Plot.YAxisCaption = "ZEIT [" + Profile.TimeDimension + "]";
  else
    Plot.YAxisCaption = "TIME [" + Profile.TimeDimension + "]";
  // Comes after the y caption is set, because the depth title of a time slice is copied from it.
  // Window kind 2 rules out the elevation wording.
  BuildDepthAxisTitle(Plot.DepthAxisCaption, false, 2);
  Plot.ZAxisCaption = Plot.YAxisCaption;
}

void SetDistanceAxisCaption() {
  const bool english = Profile.AxisLanguage == 0;
  if (Profile.DistanceDimension == "SPURNR.")
    Plot.XAxisCaption = english ? "LOCATIONNUMBER" : "LOKATIONSNUMMER";
  else if (Profile.DataContent == "AKUSTIKLOG")
    Plot.XAxisCaption = (english ? "DEPTH [" : "TIEFE [") + Profile.DistanceDimension + "]";
  else
    Plot.XAxisCaption = (english ? "DISTANCE [" : "ENTFERNUNG [") + Profile.DistanceDimension + "]";
  if (Profile.ProfileDataType == 4) Plot.XAxisCaption = "X-" + Plot.XAxisCaption;
}

// A language other than 0 or 1 leaves the caption as it was.
void SetFrequencyAxisCaption(bool OnX) {
  std::string text;
  if (Profile.AxisLanguage == 0)
    text = "FREQUENCY [";
  else if (Profile.AxisLanguage == 1)
    text = "FREQUENZ [";
  else
    return;
  if (OnX)
    Plot.XAxisCaption = text + Profile.DistanceDimension + "]";
  else
    Plot.YAxisCaption = text + Profile.TimeDimension + "]";
}

void SetTimeDimensionForFormat() {
  const std::string& format = Import.ImportFormat;
  bool radar = false;
  for (std::string_view key : kRadarFormats) radar = radar || format == key;
  if (radar)
    Profile.TimeDimension = "ns";
  else if (IsOneOf(format, {"NICOLET", "YOKOGAWA"}))
    Profile.TimeDimension = "\xC2\xB5s";  // "µs"
  else
    Profile.TimeDimension = "ms";
  // The unit must be stored before this call, which puts it into the caption text. A fixed caption
  // then replaces that text below.
  SetTimeAxisCaption();
  // The x box decides and the y box is copied, as the dialog always did.
  if (Plot.YAxisCaptionFixed && !Plot.XAxisEditText.empty()) Plot.YAxisCaption = Plot.YAxisEditText;
}

void SetDefaultColorScale() {
  Plot.PlotScale = 1;
  Plot.AmplitudeZeroLevel = 0;
  // These formats start with a scale of 1/16; the others keep the 1 set above.
  if (IsOneOf(Import.ImportFormat, {"RAMAC", "PULSEEKKO", "NWF", "ASCII-PULSEEKKO", "SEGY", "PS3-Sonne"}))
    Plot.PlotScale = 0.0625f;
}
