/*
 * Holds the service objects through which the import steps reach processing, geometry, dialog and
 * display, and hands them out by reference. Processing, geometry and display each live in a
 * ServiceSlot, while the dialog services use a plain pointer whose fallback is chosen at every
 * access. Geometry, dialog and display have quiet defaults, so a conversion can run without
 * windows; processing is given none. The setters return what was installed before, which lets a
 * caller put it back afterwards.
 */
#include "import/ImportServices.h"

#include "platform/ServiceSlot.h"

namespace {

// A conversion without a window to show it in.
class QuietImportDisplay final : public ImportDisplayServices {
 public:
  void LoadImportedProfile() override {}
  void LoadImported3DFile(const std::string&) override {}
};

// Declared before the slots that take their addresses: globals of one source file are constructed
// in order and destroyed in reverse, so the slots do not outlive their defaults.
QuietImportDisplay g_quietDisplay;
ImportGeometryServices g_quietGeometry;
ServiceSlot<ImportProcessingServices> g_processing("ImportProcessingServices");
ServiceSlot<ImportGeometryServices> g_geometry("ImportGeometryServices", &g_quietGeometry);
ServiceSlot<ImportDisplayServices> g_display("ImportDisplayServices", &g_quietDisplay);
ImportDialogServices g_quietDialog;
// Null means that none is installed, kept apart from g_quietDialog so that the setter can report
// "none before" as nullptr.
ImportDialogServices* g_dialog = nullptr;

}  // namespace

// Work on the data file throws instead of quietly doing nothing; otherwise a profile would pass as
// converted with its coordinates never updated.
void ImportGeometryServices::ApplyTraceHeaderCoordinateOperation(const std::string&, const std::string&, bool&, float,
                                                                 float) {
  ThrowMissingService("ImportGeometryServices::ApplyTraceHeaderCoordinateOperation");
}
void ImportGeometryServices::InterpolateTraceHeaderCoordinates(const std::string&, bool&) {
  ThrowMissingService("ImportGeometryServices::InterpolateTraceHeaderCoordinates");
}
void ImportGeometryServices::ImportShotGeometryFile(bool&, const std::string&, const std::string&, bool) {
  ThrowMissingService("ImportGeometryServices::ImportShotGeometryFile");
}
void ImportGeometryServices::ImportCoordinateFile(bool&, const std::string&, const std::string&, int32_t) {
  ThrowMissingService("ImportGeometryServices::ImportCoordinateFile");
}
void ImportGeometryServices::ImportGpsMarkerFile(bool&, const std::string&, const std::string&, int32_t, int32_t,
                                                 int32_t, bool, bool) {
  ThrowMissingService("ImportGeometryServices::ImportGpsMarkerFile");
}
void ImportGeometryServices::ImportGpsTableFile(bool&, const std::string&, const std::string&, int32_t, int32_t,
                                                bool) {
  ThrowMissingService("ImportGeometryServices::ImportGpsTableFile");
}
void ImportGeometryServices::ImportGpxFile(bool&, const std::string&, const std::string&, int32_t, bool, int32_t,
                                           bool) {
  ThrowMissingService("ImportGeometryServices::ImportGpxFile");
}

ImportProcessingServices& CurrentImportProcessingServices() { return g_processing.Get(); }
ImportGeometryServices& CurrentImportGeometryServices() { return g_geometry.Get(); }
// Chosen anew at each call: a reference fetched before a change of services still addresses the
// earlier object.
ImportDialogServices& CurrentImportDialogServices() { return g_dialog ? *g_dialog : g_quietDialog; }
ImportDisplayServices& CurrentImportDisplayServices() { return g_display.Get(); }

ImportProcessingServices* SetImportProcessingServices(ImportProcessingServices* services) {
  return g_processing.Set(services);
}
ImportGeometryServices* SetImportGeometryServices(ImportGeometryServices* services) {
  return g_geometry.Set(services);
}
// Stores the pointer without taking ownership, so the object must live until it is replaced.
// Passing nullptr brings the quiet default back.
ImportDialogServices* SetImportDialogServices(ImportDialogServices* services) {
  ImportDialogServices* previous = g_dialog;
  g_dialog = services;
  return previous;
}
ImportDisplayServices* SetImportDisplayServices(ImportDisplayServices* services) { return g_display.Set(services); }
