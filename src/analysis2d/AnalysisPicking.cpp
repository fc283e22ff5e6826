/*
 * Holds an unowned pointer to the installed picking object; a default object stands in while it is
 * null.
 */
#include "analysis2d/AnalysisPicking.h"

namespace {
AnalysisPicking g_defaultPicking;
AnalysisPicking* g_picking = nullptr;
}  // namespace

AnalysisPicking& CurrentAnalysisPicking() { return g_picking ? *g_picking : g_defaultPicking; }

AnalysisPicking* SetAnalysisPicking(AnalysisPicking* Picking) {
  AnalysisPicking* old = g_picking;
  g_picking = Picking;
  return old;
}
