#include "import/ImportServices.h"

#include "platform/Prompter.h"

namespace {

void TellNotAvailable(const std::string& what) { ShowInformation(what + ": " + kNotAvailableYet); }

ImportProcessingServices g_defaultProcessing;
ImportGeometryServices g_defaultGeometry;
ImportDialogServices g_defaultDialog;
ImportDisplayServices g_defaultDisplay;
ImportProcessingServices* g_processing = &g_defaultProcessing;
ImportGeometryServices* g_geometry = &g_defaultGeometry;
ImportDialogServices* g_dialog = &g_defaultDialog;
ImportDisplayServices* g_display = &g_defaultDisplay;

template <class T>
T* Install(T*& slot, T* services, T& fallback) {
  T* previous = slot;
  slot = services ? services : &fallback;
  return previous;
}

}  // namespace

bool ImportProcessingServices::RunProcessingFlow(const TProcessingFlow&, int32_t,
                                                 const std::array<std::string, kFlowSteps + 1>&) {
  TellNotAvailable("processing flow");
  return false;
}

void ImportProcessingServices::ReorderTraces(const std::string& StepName, float, bool& Error) {
  TellNotAvailable(StepName);
  Error = true;
}

void ImportGeometryServices::ApplyTraceHeaderCoordinateOperation(const std::string&, const std::string& Operation,
                                                                 bool& Failed, float, float) {
  TellNotAvailable(Operation);
  Failed = true;
}

void ImportGeometryServices::InterpolateTraceHeaderCoordinates(const std::string&, bool& Failed) {
  TellNotAvailable("coordinate interpolation");
  Failed = true;
}

void ImportGeometryServices::ImportShotGeometryFile(bool& Failed, const std::string&, const std::string&, bool) {
  TellNotAvailable("geometry file input");
  Failed = true;
}

void ImportGeometryServices::ImportCoordinateFile(bool& Failed, const std::string&, const std::string&, int32_t) {
  TellNotAvailable("coordinate file input");
  Failed = true;
}

void ImportGeometryServices::ImportGpsMarkerFile(bool& Failed, const std::string&, const std::string&, int32_t,
                                                 int32_t, int32_t, bool, bool) {
  TellNotAvailable("GPS input");
  Failed = true;
}

void ImportGeometryServices::ImportGpsTableFile(bool& Failed, const std::string&, const std::string&, int32_t,
                                                int32_t, bool) {
  TellNotAvailable("GPS input");
  Failed = true;
}

void ImportGeometryServices::ImportGpxFile(bool& Failed, const std::string&, const std::string&, int32_t, bool,
                                           int32_t, bool) {
  TellNotAvailable("GPS input");
  Failed = true;
}

void ImportDisplayServices::LoadImportedProfile() { TellNotAvailable("2D data analysis window"); }

void ImportDisplayServices::LoadImported3DFile(const std::string&) { TellNotAvailable("3D data interpretation window"); }

ImportProcessingServices& CurrentImportProcessingServices() { return *g_processing; }
ImportGeometryServices& CurrentImportGeometryServices() { return *g_geometry; }
ImportDialogServices& CurrentImportDialogServices() { return *g_dialog; }
ImportDisplayServices& CurrentImportDisplayServices() { return *g_display; }

ImportProcessingServices* SetImportProcessingServices(ImportProcessingServices* services) {
  return Install(g_processing, services, g_defaultProcessing);
}
ImportGeometryServices* SetImportGeometryServices(ImportGeometryServices* services) {
  return Install(g_geometry, services, g_defaultGeometry);
}
ImportDialogServices* SetImportDialogServices(ImportDialogServices* services) {
  return Install(g_dialog, services, g_defaultDialog);
}
ImportDisplayServices* SetImportDisplayServices(ImportDisplayServices* services) {
  return Install(g_display, services, g_defaultDisplay);
}
