/*
 * Keeps one non-owning pointer to the current services; it starts at a static default and is never
 * null, so the accessor needs no test.
 */
#include "modelling/ModellingServices.h"

namespace {
ModellingWindowServices defaultServices;
ModellingWindowServices* current = &defaultServices;
}  // namespace

ModellingWindowServices& CurrentModellingWindowServices() { return *current; }

ModellingWindowServices* SetModellingWindowServices(ModellingWindowServices* services) {
  ModellingWindowServices* previous = current;
  current = services ? services : &defaultServices;
  return previous;
}
