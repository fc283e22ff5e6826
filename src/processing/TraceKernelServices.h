#pragma once
// The kernel steps whose routines belong to the gain, max-phase and inverse-Q
// units, and the ensemble scan the filter executor needs for a background
// removal by line parts. The processing units' own services serve unless
// another object is installed (tests install fakes); a step they do not
// provide is "not available in this build".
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
  // True when this build has the routines the step needs: the steps of the
  // table in IsServiceTraceStep for the kernel, and for the filter executor
  // also "background removal" (FindNearestOffsetTrace, its option 1).
  virtual bool Provides(const std::string& /*StepName*/) { return false; }
  // One trace of a service step (called only when Provides).
  virtual void ApplyStep(const std::string& /*StepName*/, TraceStepBuffers& /*Buffers*/) {}
  // Within the ensemble of trace Start: its last trace and the trace of the
  // smallest source-receiver distance; false when not done.
  virtual bool FindNearestOffsetTrace(int32_t& /*Start*/, int32_t& /*Last*/, int32_t& /*Ensemble*/,
                                      RecordFile& /*Input*/, int32_t& /*Nearest*/, int32_t& /*First*/) {
    return false;
  }
};

TraceKernelServices& CurrentTraceKernelServices();
// nullptr restores the default; returns the services installed before.
TraceKernelServices* SetTraceKernelServices(TraceKernelServices* services);
