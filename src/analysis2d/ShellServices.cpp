#include "analysis2d/ShellServices.h"

namespace {
DataAnalysisShellServices g_defaultServices;
DataAnalysisShellServices* g_services = nullptr;
}  // namespace

DataAnalysisShellServices& CurrentDataAnalysisShellServices() { return g_services ? *g_services : g_defaultServices; }

DataAnalysisShellServices* SetDataAnalysisShellServices(DataAnalysisShellServices* services) {
  DataAnalysisShellServices* old = g_services;
  g_services = services;
  return old;
}
