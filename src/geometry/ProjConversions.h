#pragma once
// Conversions through PROJ: the one-entry definition file ("zone.txt") the
// program writes before it converts, and projections initialised from it
// with "+init=<file>:<name>".
#include <memory>
#include <string>

// --- Zone names ---
// "utm01n" .. "utm60s" (zone in two digits) or "ups".
bool IsValidZoneName(const std::string& Name);
std::string UtmZoneName(int Zone, bool South);

// The message of a zone text that names no zone.
extern const char* const kNoValidZoneMessage;

// Writes Directory/FileName anew with one entry and its empty line (CR LF).
// Mode 0 finds the zone from the point (boundaries belong to the western zone,
// no Norway or Svalbard exceptions; UPS beyond -80..84 with a notice); mode 1
// writes the chosen zone, or UPS (with a notice) beyond those latitudes unless
// KeepZone is 1. DefinitionName := the entry's name. Error: a point out of
// range in mode 0, a chosen name that is no zone name, or a file that cannot
// be written, each with its message; the file is then not touched.
void WriteUtmZoneDefinitionFile(int Mode, const std::string& ChosenZoneName, const std::string& Directory,
                                double Longitude, double Latitude, const std::string& FileName, int KeepZone,
                                std::string& DefinitionName, bool& Error);

// A projection initialised once from a definition file and used for many
// points. Each instance owns its PROJ context: one instance per thread.
class ProjProjection {
 public:
  ProjProjection();
  ~ProjProjection();
  ProjProjection(const ProjProjection&) = delete;
  ProjProjection& operator=(const ProjProjection&) = delete;

  // "+init=" + FileName + ":" + DefinitionName with Directory searched first
  // (then PROJ's own folders, which hold proj.db). The file is read afresh on
  // every call. False with PROJ's error text in ErrorText.
  bool Init(const std::string& Directory, const std::string& FileName, const std::string& DefinitionName,
            std::string& ErrorText);
  // A second projection of the same definition, for another thread.
  std::unique_ptr<ProjProjection> Copy(std::string& ErrorText) const;
  // Degrees to grid and back; false (outputs untouched) when PROJ fails for the point.
  bool Forward(double Longitude, double Latitude, double& X, double& Y) const;
  bool Inverse(double X, double Y, double& Longitude, double& Latitude) const;
  // PROJ's text of the last failure of Forward or Inverse.
  std::string PointErrorText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The message of a failed initialisation, and of a point PROJ cannot convert.
std::string ProjInitFailureMessage(const std::string& ProjText);
std::string ProjPointFailureMessage(const std::string& ProjText);

// One point, initialising the projection for it and releasing it afterwards.
// Error is cleared first; a point out of range (forward only), a failed
// initialisation (its text kept in CoordinateRun.ProjInitErrorText) or a
// point PROJ cannot convert show their message, set Error and leave the
// outputs untouched.
void ProjGeographicToGrid(double Longitude, double Latitude, const std::string& Directory, const std::string& FileName,
                          const std::string& DefinitionName, double& X, double& Y, bool& Error);
void ProjGridToGeographic(double X, double Y, const std::string& Directory, const std::string& FileName,
                          const std::string& DefinitionName, double& Longitude, double& Latitude, bool& Error);
