#pragma once
// A KML 2.0 document of a cut of a 3D data set: one ground overlay that
// stretches an image of the cut over the cut's coordinate box, or one
// coloured icon per sample.
#include <cstdint>
#include <string>

// The KML controls of the 3D interpretation window.
struct KmlCutOptions {
  int32_t KMLCreateBox = 0;  // 0 "image overlay", 1 "create single icons"
  bool KMLUseTraceHeaderCoordinates = false;
  int32_t KMLLatitudeCoordinate = 0;  // 0 "x-coord", 1 "y-coord"
  bool KMLUtmToDegreeConversion = false;
  std::string KMLUtmToDegreeZoneCombo;  // "utm32n", ...
  int32_t KLMIconSize = 10;
  bool KMLIgnoreZeroValues = false;
};

// The placemarks' icon image.
extern const char* const kKmlIconAddress;

// Writes OutputDataFileName for the cut held as the profile CutTraceFileName,
// whose header is the current profile. True when the document is complete
// under its name; false after the messages.
bool ExportCutToKml(const std::string& CutTraceFileName, const std::string& OverlayImageFileName,
                    const KmlCutOptions& Options);

