#pragma once
// The kernel steps whose routines belong to the gain, max-phase, inverse-Q,
// correlation and shaping units, and the reference traces and filter design
// the filter executor prepares with them. Those units install their services
// at start-up; until then every such step is "not available in this build".
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

class RecordFile;
class TPlotPictureTarget;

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
  // also "background removal" (its reference trace).
  virtual bool Provides(const std::string& /*StepName*/) { return false; }
  // One trace of a service step (called only when Provides).
  virtual void ApplyStep(const std::string& /*StepName*/, TraceStepBuffers& /*Buffers*/) {}
  // Mean of a range of traces of the open input (the current step's window
  // and traces) into Reference, drawn into Display as image 5; false when not done.
  virtual bool BuildReferenceTrace(FilterArray& /*Reference*/, RecordFile& /*Input*/, int32_t& /*Length*/,
                                   bool /*WindowOnly*/, TPlotPictureTarget* /*Display*/, float& /*MeanAbs*/) {
    return false;
  }
  // Within the ensemble of trace Start: its last trace and the trace of the
  // smallest source-receiver distance; false when not done.
  virtual bool FindNearestOffsetTrace(int32_t& /*Start*/, int32_t& /*Last*/, int32_t& /*Ensemble*/,
                                      RecordFile& /*Input*/, int32_t& /*Nearest*/, int32_t& /*First*/) {
    return false;
  }
  // The loaded external trace (the background trace of "background removal"
  // with option 4) into Reference; false when there is none.
  virtual bool LoadedExternalTrace(FilterArray& /*Reference*/) { return false; }
  // The shaping filter of the loaded wavelets for "shaping"; false when not done.
  virtual bool DesignShapingFilter() { return false; }
};

TraceKernelServices& CurrentTraceKernelServices();
// nullptr restores the default; returns the services installed before.
TraceKernelServices* SetTraceKernelServices(TraceKernelServices* services);
