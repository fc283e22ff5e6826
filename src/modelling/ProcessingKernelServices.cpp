#include "modelling/ProcessingKernelServices.h"

#include "platform/Prompter.h"

bool ProcessingKernelServices::ResampleTrace(const FilterArray&, FilterArray&, int32_t, float, float) {
  ShowErrorAbort("trace resampling is not available in this build");
  return false;
}

bool ProcessingKernelServices::GenerateRandomMedium2D(const TRandomMediumRequest&) {
  ShowErrorAbort("random media are not available in this build");
  return false;
}

bool ProcessingKernelServices::GenerateRandomMedium3D(const TRandomMediumRequest&) {
  ShowErrorAbort("random media are not available in this build");
  return false;
}

namespace {
ProcessingKernelServices defaultServices;
ProcessingKernelServices* current = &defaultServices;
}  // namespace

ProcessingKernelServices& CurrentProcessingKernelServices() { return *current; }

ProcessingKernelServices* SetProcessingKernelServices(ProcessingKernelServices* services) {
  ProcessingKernelServices* previous = current;
  current = services ? services : &defaultServices;
  return previous;
}
