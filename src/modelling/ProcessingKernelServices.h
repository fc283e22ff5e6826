#pragma once
// The routines of the processing kernel that the modelling needs: trace
// resampling for the source wavelet and the random media of random layers,
// installed by the program's composition; tests put stand-ins in their
// place, and what a stand-in leaves out throws.
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

struct TRandomMediumRequest {
  int32_t NX = 0, NZ = 0, NY = 0;  // grid points; NY 0 for two dimensions
  float DeltaX = 0, DeltaZ = 0, DeltaY = 0;
  int32_t RandomType = 0, RandomSpatial = 0, RandomParameterType = 0;
  float CorrelationX = 0, CorrelationZ = 0, CorrelationY = 0;
  float Mean = 0, Variance = 0, Density = 0;
  bool RandomStart = false;
  // Written as NX records of NZ singles (NY planes of them in three dimensions).
  std::string FileName;
};

class ProcessingKernelServices {
 public:
  virtual ~ProcessingKernelServices() = default;
  // Resamples Source[1..] from InputIncrement to NewIncrement into
  // Target[1..NewCount]; false (after its message) when it cannot.
  virtual bool ResampleTrace(const FilterArray& Source, FilterArray& Target, int32_t NewCount, float InputIncrement,
                             float NewIncrement);
  // Writes the random medium; false (after its messages) on failure.
  virtual bool GenerateRandomMedium2D(const TRandomMediumRequest& Request);
  virtual bool GenerateRandomMedium3D(const TRandomMediumRequest& Request);
};

ProcessingKernelServices& CurrentProcessingKernelServices();
// Returns the services installed before (nullptr: none).
ProcessingKernelServices* SetProcessingKernelServices(ProcessingKernelServices* services);
