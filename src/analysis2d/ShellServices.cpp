/*
 * Holds the installed shell services in one slot, with a do-nothing object as the default that
 * callers get before the shell installs its own.
 */
#include "analysis2d/ShellServices.h"

#include "platform/ServiceSlot.h"

namespace {
DataAnalysisShellServices g_quietServices;
ServiceSlot<DataAnalysisShellServices> g_services("DataAnalysisShellServices", &g_quietServices);
}  // namespace

DataAnalysisShellServices& CurrentDataAnalysisShellServices() { return g_services.Get(); }

DataAnalysisShellServices* SetDataAnalysisShellServices(DataAnalysisShellServices* services) {
  return g_services.Set(services);
}
