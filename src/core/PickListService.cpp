/*
 * One plain pointer holds the installed service; setting another returns the old one undeleted.
 */
#include "core/PickListService.h"

namespace {
PickListService* g_service = nullptr;
}

PickListService* CurrentPickListService() { return g_service; }
PickListService* SetPickListService(PickListService* service) {
  PickListService* old = g_service;
  g_service = service;
  return old;
}
