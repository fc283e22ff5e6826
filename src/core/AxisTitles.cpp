/*
 * Assembles axis titles from a language-dependent stem, the distance unit and, on request, the
 * velocity or the name of the velocity file. Settings come from the shared Plot and Profile state,
 * and the result goes into the caller's string: BuildDepthAxisTitle replaces its content,
 * AppendReductionVelocityText extends it.
 */
#include <QString>

#include "core/AxisTitles.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

// English text, German text, or nothing for any other caption language.
std::string ByLanguage(const char* english, const char* german) {
  if (Profile.AxisLanguage == 0) return english;
  if (Profile.AxisLanguage == 1) return german;
  return {};
}

std::string VelocityText() { return FormatGeneral(Plot.MediumVelocity, 7).substr(0, 20); }

// Accepts both kinds of slash, so "dir/Model.vel" gives "MODEL.VEL". QString does the upper case
// so that letters beyond ASCII are converted too.
std::string UpperModelFileName() {
  const std::string& path = Plot.DepthAxisVelocityFile;
  const size_t cut = path.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  return QString::fromStdString(name).toUpper().toStdString();
}

}  // namespace

void BuildDepthAxisTitle(std::string& Title, bool ShowVelocity, int WindowKind) {
  const std::string v = VelocityText();
  // A fixed caption is the user's text; the velocity part needs both the argument and the display
  // setting, and the elevation and time slice rules do not apply.
  if (Plot.DepthAxisCaptionFixed) {
    Title = Plot.DepthAxisEditText;
    if (ShowVelocity && Plot.DepthAxisShowVelocity) {
      if (Plot.NonLinearDepthAxis)
        Title += ByLanguage(" based on ", " mit ") + UpperModelFileName();
      else
        Title += ByLanguage(" at v=", " mit v=") + v + "[" + Profile.VelocityUnit + "]";
    }
    return;
  }
  const bool elevation = Plot.ElevationAxis && Plot.ElevationAxisEnabled && !Plot.PlotRotated90 &&
                         WindowKind == 1;
  const std::string stem = elevation ? ByLanguage("ELEVATION [", "H\xC3\x96HE [") : ByLanguage("DEPTH [", "TIEFE [");
  if (!ShowVelocity)
    Title = stem + Profile.DistanceDimension + "]";
  else if (Plot.NonLinearDepthAxis)
    Title = stem + Profile.DistanceDimension + ByLanguage("] based on ", "] mit ") + UpperModelFileName();
  else
    Title = stem + Profile.DistanceDimension + ByLanguage("] at v=", "] mit v=") + v + "[" + Profile.VelocityUnit + "]";
  // Runs last because it overrides whichever title was built above.
  if (Profile.DataContent == "timeslice") Title = Plot.YAxisCaption;
}

void AppendReductionVelocityText(std::string& Title) {
  Title += ByLanguage(" at Vred=", " mit Vred=") + VelocityText() + "[" + Profile.VelocityUnit + "]";
}
