/*
 * Holds one print services pointer that this code never deletes; the setter returns the previous
 * one for restoring.
 */
#include "velocity/CmpPrintServices.h"

namespace {
CmpPrintServices* g_printServices = nullptr;
}

CmpPrintServices* CurrentCmpPrintServices() { return g_printServices; }

CmpPrintServices* SetCmpPrintServices(CmpPrintServices* Services) {
  CmpPrintServices* previous = g_printServices;
  g_printServices = Services;
  return previous;
}
