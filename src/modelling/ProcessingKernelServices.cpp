/*
 * Keeps the one current set of processing routines in a file-local slot that the free functions
 * read and replace. The base class bodies throw with their own name, so a derived class overrides
 * just the routines it supports and no call fails silently.
 */
#include "modelling/ProcessingKernelServices.h"

#include "platform/ServiceSlot.h"

bool ProcessingKernelServices::ResampleTrace(const FilterArray&, FilterArray&, int32_t, float, float) {
  ThrowMissingService("ProcessingKernelServices::ResampleTrace");
}

bool ProcessingKernelServices::GenerateRandomMedium2D(const TRandomMediumRequest&) {
  ThrowMissingService("ProcessingKernelServices::GenerateRandomMedium2D");
}

bool ProcessingKernelServices::GenerateRandomMedium3D(const TRandomMediumRequest&) {
  ThrowMissingService("ProcessingKernelServices::GenerateRandomMedium3D");
}

namespace {
ServiceSlot<ProcessingKernelServices> slot("ProcessingKernelServices");
}  // namespace

ProcessingKernelServices& CurrentProcessingKernelServices() { return slot.Get(); }

ProcessingKernelServices* SetProcessingKernelServices(ProcessingKernelServices* services) { return slot.Set(services); }
