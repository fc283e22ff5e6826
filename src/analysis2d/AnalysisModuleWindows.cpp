/*
 * Keeps the installed windows object as a pointer it does not own, and answers with a built-in
 * default while that is null.
 */
#include "analysis2d/AnalysisModuleWindows.h"

namespace {
DataAnalysisModuleWindows g_defaultWindows;
DataAnalysisModuleWindows* g_windows = nullptr;
}  // namespace

DataAnalysisModuleWindows& CurrentDataAnalysisModuleWindows() { return g_windows ? *g_windows : g_defaultWindows; }

DataAnalysisModuleWindows* SetDataAnalysisModuleWindows(DataAnalysisModuleWindows* Windows) {
  DataAnalysisModuleWindows* old = g_windows;
  g_windows = Windows;
  return old;
}
