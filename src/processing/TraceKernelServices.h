#pragma once
// The kernel steps whose routines belong to the gain, max-phase and inverse-Q
// units, and the ensemble scan the filter executor needs for a background
// removal by line parts.
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

class RecordFile;

// The arguments of ApplyTraceStep for one trace.
struct TraceStepBuffers {
  FilterArray& InTrace;
  FilterArray& OutTrace;
  FilterArray& AuxTrace;
  int32_t& WindowLength;
  float& ReferenceNorm;
  bool DesignFilter;
  bool& OwnScale;
  int32_t TraceNumber;
};

class TraceKernelServices {
 public:
  virtual ~TraceKernelServices() = default;
  // One trace of a step that the gain, max-phase or inverse-Q units compute.
  virtual void ApplyStep(const std::string& StepName, TraceStepBuffers& Buffers) = 0;
  // Within the ensemble of trace Start: its last trace and the trace of the
  // smallest source-receiver distance; false when not done.
  virtual bool FindNearestOffsetTrace(int32_t& Start, int32_t& Last, int32_t& Ensemble, RecordFile& Input,
                                      int32_t& Nearest, int32_t& First) = 0;
};

TraceKernelServices& CurrentTraceKernelServices();
