/*
 * Writes a PROJ definition file holding a single UTM or UPS entry and converts points between
 * degrees and grid coordinates through projections created from that entry.
 * WriteUtmZoneDefinitionFile comes first: it settles the zone, writes the file and hands back the
 * entry name, which Init then looks up in the same folder and file. The class ProjProjection only
 * returns error texts, while the single-point functions at the end create a projection per call
 * and show the messages themselves.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/ProjConversions.h"
#include "core/ReplacingFile.h"
#include "geometry/ProjContext.h"
#include "geometry/UtmSeries.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"

const char* const kNoValidZoneMessage = "no valid UTM-zone chosen";

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// The empty pair of angle brackets closes an entry in PROJ's init file format, so each entry text
// has to end with it.
constexpr const char* kEntryEnd = "        no_defs<>\r\n\r\n";

// Exactly six characters in lower case: "utm07n" passes, while "utm7n", "utm00n" and "utm61s" are
// refused. ChosenEntry relies on these fixed positions.
bool IsUtmZoneName(const std::string& name) {
  if (name.size() != 6 || name.compare(0, 3, "utm") != 0) return false;
  const char d1 = name[3], d2 = name[4], h = name[5];
  if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9' || (h != 'n' && h != 's')) return false;
  const int zone = (d1 - '0') * 10 + (d2 - '0');
  return zone >= 1 && zone <= 60;
}

// The UPS of the south pole needs its own flag: without it PROJ projects a
// southern point onto the northern plane, hundreds of kilometres off.
std::string UpsEntry(bool south) {
  return std::string("<ups> # Universal Polaric Stereographic Projection: Lat > 84deg or Lat < -80deg\r\n") +
         "        proj=ups ellps=WGS84" + (south ? " south" : "") + "\r\n" + kEntryEnd;
}

// Northern entries name the central meridian instead of the zone: zone 32 gives 6 * 32 - 183 = 9,
// written as 9d0E, and zone 30 gives 183 - 180 = 3, written as 3d0W. Southern entries need the
// south flag, which makes PROJ add the false northing of 10,000,000 m.
std::string AutomaticEntry(int zone, bool south, bool atMinus180) {
  const std::string z = std::to_string(zone);
  std::string text = "<" + UtmZoneName(zone, south) + "> # utm Zone " + z;
  if (south) {
    text += atMinus180 ? " s\r\n" : " S\r\n";
    text += "        proj=utm ellps=WGS84 zone=" + z + " south\r\n";
  } else {
    text += " n\r\n";
    text += zone <= 30 ? "        proj=utm ellps=WGS84 lon_0=" + std::to_string(183 - 6 * zone) + "d0W lat_0=0\r\n"
                       : "        proj=utm ellps=WGS84 lon_0=" + std::to_string(6 * zone - 183) + "d0E lat_0=0\r\n";
    text += "        x_0=500000 y_0=0\r\n";
  }
  return text + kEntryEnd;
}

// The name must have passed IsUtmZoneName, since the digits and the hemisphere are read by
// position: "utm07s" becomes zone=7 south.
std::string ChosenEntry(const std::string& name) {
  const int zone = (name[3] - '0') * 10 + (name[4] - '0');
  const std::string z = std::to_string(zone);
  const char h = name[5];
  std::string text = "<" + name + "> # # utm Zone " + z + " " + h + "\r\n";
  text += "        proj=utm ellps=WGS84 zone=" + z + (h == 's' ? " south" : "") + "\r\n";
  return text + kEntryEnd;
}

// Empty parts are dropped, so "/a::/b" gives two folders, and a null or empty text gives none.
std::vector<std::string> SplitSearchPath(const char* text) {
  std::vector<std::string> parts;
  const std::string all = text ? text : "";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) parts.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Asks the context, because no projection object exists to carry the error when its creation
// failed.
std::string ContextErrorText(PJ_CONTEXT* ctx) {
  const int err = proj_context_errno(ctx);
  const char* text = err ? proj_context_errno_string(ctx, err) : nullptr;
  return text ? text : "unknown error";
}

}  // namespace

bool IsValidZoneName(const std::string& Name) { return Name == "ups" || IsUtmZoneName(Name); }

std::string UtmZoneName(int Zone, bool South) {
  const std::string digits = std::to_string(Zone);
  return "utm" + std::string(digits.size() < 2 ? "0" : "") + digits + (South ? "s" : "n");
}

// Name and text are built in locals and the file is replaced last, so every earlier return leaves
// the old file alone. DefinitionName changes only after the write succeeded; on an error the
// caller still has the name it passed in.
void WriteUtmZoneDefinitionFile(int Mode, const std::string& ChosenZoneName, const std::string& Directory,
                                double Longitude, double Latitude, const std::string& FileName, int KeepZone,
                                std::string& DefinitionName, bool& Error) {
  Error = false;
  // Latitudes of exactly -80 and 84 still belong to UTM.
  const bool beyondUtm = Latitude < -80 || Latitude > 84;
  std::string text, name;
  if (Mode == 0) {
    // NaN fails every comparison and would slip through the range tests, then reach the cast to
    // int below, hence the separate tests.
    if (Longitude < -180 || Longitude > 180 || Latitude < -90 || Latitude > 90 || std::isnan(Longitude) ||
        std::isnan(Latitude)) {
      ShowErrorAbort(kGeographicRangeMessage);
      Error = true;
      return;
    }
    if (beyondUtm) {
      ShowInformation("lat < -80 or lat > 84. Therefore UPS-transformation is used.");
      name = "ups";
      text = UpsEntry(Latitude < 0);
    } else {
      const bool south = Latitude < 0;
      const bool atMinus180 = Longitude == -180;
      // Each zone is open at its western and closed at its eastern edge.
      int zone = atMinus180 ? 1 : int(std::ceil((Longitude + 180) / 6));
      // Longitude 6 gives 186 / 6 = 31, so the boundary stays with the western zone, while 6.1
      // rounds up to 32. Longitude -180 would give 0 and is therefore set to zone 1 above; 180
      // gives 60.
      zone = std::clamp(zone, 1, 60);
      name = UtmZoneName(zone, south);
      text = AutomaticEntry(zone, south, atMinus180);
    }
  } else if (Mode == 1) {
    // A zone text reaches the file and PROJ's definition string only as one
    // of the names the zone lists offer.
    if (!IsValidZoneName(ChosenZoneName)) {
      ShowErrorAbort(kNoValidZoneMessage);
      Error = true;
      return;
    }
    // A chosen "ups" holds at any latitude and needs no notice. For UPS the sign of Latitude picks
    // the pole, so it matters even when the zone was chosen by name.
    if ((beyondUtm && KeepZone != 1) || ChosenZoneName == "ups") {
      if (ChosenZoneName != "ups")
        ShowInformation("lat < -80 or lat > 84. Therefore UPS-transformation is used. Choosen UTM-zone is not used!");
      name = "ups";
      text = UpsEntry(Latitude < 0);
    } else {
      name = ChosenZoneName;
      text = ChosenEntry(name);
    }
  }
  const std::filesystem::path path = FromStoredName(Directory) / FileName;
  if (!ReplaceFileWith(path.string(), text, "error during writing ")) {
    Error = true;
    return;
  }
  DefinitionName = name;
}

// ---------------------------------------------------------------------------

struct ProjProjection::Impl {
  PJ_CONTEXT* ctx = nullptr;
  PJ* pj = nullptr;
  std::string directory, fileName, definitionName;
  // Mutable because Transform is const yet records why a point failed; another reason not to share
  // an instance between threads.
  mutable std::string pointError;

  ~Impl() {
    // The projection was created in the context and has to go before it.
    if (pj) proj_destroy(pj);
    if (ctx) proj_context_destroy(ctx);
  }

  // Copy passes false, so it does not empty the process-wide cache while other projections are in
  // use. After a failure the context stays in this Impl and is released with it.
  bool Create(bool readFileAfresh, std::string& errorText) {
    // PROJ keeps the entries of definition files in a process-wide cache;
    // a rewritten file must be read again.
    if (readFileAfresh) proj_cleanup();
    ctx = CreateQuietProjContext();
    // The folder of the file first; PROJ's own folders stay behind it, so
    // proj.db is still found (PROJ_DATA would replace them).
    std::vector<std::string> paths{FromStoredName(directory).string()};
    for (std::string& p : SplitSearchPath(proj_info().searchpath)) paths.push_back(std::move(p));
    // These pointers refer to the strings in paths, so the list is built only once paths has
    // stopped growing.
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    proj_context_set_search_paths(ctx, int(list.size()), list.data());
    const std::string definition = "+init=" + fileName + ":" + definitionName;
    pj = proj_create(ctx, definition.c_str());
    if (!pj) {
      errorText = ContextErrorText(ctx);
      return false;
    }
    return true;
  }

  bool Transform(PJ_DIRECTION direction, double u, double v, double& outU, double& outV) const {
    // Clears an error left by an earlier point, which would otherwise be reported for this one.
    proj_errno_reset(pj);
    const PJ_COORD r = proj_trans(pj, direction, proj_coord(u, v, 0, 0));
    // PROJ marks a failed point with HUGE_VAL coordinates. The outputs are assigned only after
    // this test, which is what leaves them untouched on failure.
    if (!std::isfinite(r.v[0]) || !std::isfinite(r.v[1]) || r.v[0] == HUGE_VAL) {
      const int err = proj_errno(pj);
      const char* text = err ? proj_errno_string(err) : nullptr;
      pointError = text ? text : "coordinate outside the projection";
      return false;
    }
    outU = r.v[0];
    outV = r.v[1];
    return true;
  }
};

ProjProjection::ProjProjection() : impl_(new Impl) {}
ProjProjection::~ProjProjection() = default;

bool ProjProjection::Init(const std::string& Directory, const std::string& FileName, const std::string& DefinitionName,
                          std::string& ErrorText) {
  // Starting from an empty Impl releases the projection of an earlier Init, even if the new names
  // are refused.
  impl_.reset(new Impl);
  // Both names go into PROJ's definition string, which blanks, colons and
  // "+" would turn into other parameters.
  if (!IsValidZoneName(DefinitionName) || !IsSafeNewFileName(FileName) ||
      FileName.find_first_of(" :+\t") != std::string::npos) {
    ErrorText = "invalid definition " + FileName + ":" + DefinitionName;
    return false;
  }
  impl_->directory = Directory;
  impl_->fileName = FileName;
  impl_->definitionName = DefinitionName;
  if (impl_->Create(true, ErrorText)) return true;
  // Drops the context of the failed attempt; with pj null again, Forward and Inverse just return
  // false.
  impl_.reset(new Impl);
  return false;
}

// Only the names are copied; the projection is created anew in a context of its own. Null is
// returned with the text in ErrorText if that fails.
std::unique_ptr<ProjProjection> ProjProjection::Copy(std::string& ErrorText) const {
  auto copy = std::make_unique<ProjProjection>();
  copy->impl_->directory = impl_->directory;
  copy->impl_->fileName = impl_->fileName;
  copy->impl_->definitionName = impl_->definitionName;
  if (!copy->impl_->Create(false, ErrorText)) return nullptr;
  return copy;
}

// Without a successful Init this returns false and PointErrorText stays empty, as no point was
// tried.
bool ProjProjection::Forward(double Longitude, double Latitude, double& X, double& Y) const {
  if (!impl_->pj) return false;
  return impl_->Transform(PJ_FWD, Longitude * kDegToRad, Latitude * kDegToRad, X, Y);
}

bool ProjProjection::Inverse(double X, double Y, double& Longitude, double& Latitude) const {
  if (!impl_->pj) return false;
  double lam = 0, phi = 0;
  if (!impl_->Transform(PJ_INV, X, Y, lam, phi)) return false;
  Longitude = lam * kRadToDeg;
  Latitude = phi * kRadToDeg;
  return true;
}

std::string ProjProjection::PointErrorText() const { return impl_->pointError; }

std::string ProjInitFailureMessage(const std::string& ProjText) {
  return "No conversion can be done! Error by initialization: " + ProjText;
}

std::string ProjPointFailureMessage(const std::string& ProjText) {
  return "No conversion can be done! Error by conversion: " + ProjText;
}

namespace {

bool InitForPoint(ProjProjection& projection, const std::string& directory, const std::string& fileName,
                  const std::string& definitionName) {
  std::string text;
  if (projection.Init(directory, fileName, definitionName, text)) return true;
  CoordinateRun.ProjInitErrorText = text;
  ShowErrorAbort(ProjInitFailureMessage(text));
  return false;
}

}  // namespace

// Each call goes through Init, which empties PROJ's cache and reads the definition file again. For
// many points, keep one ProjProjection instead.
void ProjGeographicToGrid(double Longitude, double Latitude, const std::string& Directory, const std::string& FileName,
                          const std::string& DefinitionName, double& X, double& Y, bool& Error) {
  Error = false;
  if (Longitude < -180 || Longitude > 180 || Latitude < -90 || Latitude > 90) {
    ShowErrorAbort(kGeographicRangeMessage);
    Error = true;
    return;
  }
  ProjProjection projection;
  if (!InitForPoint(projection, Directory, FileName, DefinitionName)) {
    Error = true;
    return;
  }
  if (!projection.Forward(Longitude, Latitude, X, Y)) {
    ShowErrorAbort(ProjPointFailureMessage(projection.PointErrorText()));
    Error = true;
  }
}

// X and Y get no range test of their own; a position PROJ cannot invert is reported by Inverse.
void ProjGridToGeographic(double X, double Y, const std::string& Directory, const std::string& FileName,
                          const std::string& DefinitionName, double& Longitude, double& Latitude, bool& Error) {
  Error = false;
  ProjProjection projection;
  if (!InitForPoint(projection, Directory, FileName, DefinitionName)) {
    Error = true;
    return;
  }
  if (!projection.Inverse(X, Y, Longitude, Latitude)) {
    ShowErrorAbort(ProjPointFailureMessage(projection.PointErrorText()));
    Error = true;
  }
}
