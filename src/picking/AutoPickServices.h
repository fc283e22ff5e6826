#pragma once
// What the automatic picking asks of others: the trace kernel's smoothed
// instantaneous frequency (processing's, installed by the program's
// composition) and the 2D window that owns the dialog (its view images, load,
// repaint and "auto pick" box; the defaults serve the dialog alone).
#include <QImage>
#include <cstdint>

#include "state/ProfileState.h"

class AutoPickTraceKernel {
 public:
  virtual ~AutoPickTraceKernel() = default;
  // F[1..n] := the running median over samples k-5..k+5 of the absolute
  // instantaneous frequency of Trace[1..n] (zero-padded to the next power of
  // two), SampleInterval being the time increment x 1000. False when it
  // cannot be computed.
  virtual bool SmoothedInstantFrequency(const FilterArray& Trace, int32_t n, float SampleInterval,
                                        FilterArray& F) = 0;
};

AutoPickTraceKernel& CurrentAutoPickTraceKernel();
// Returns the one installed before (nullptr: none).
AutoPickTraceKernel* SetAutoPickTraceKernel(AutoPickTraceKernel* Kernel);

class AutoPickWindowServices {
 public:
  virtual ~AutoPickWindowServices() = default;
  // The window's view image of line 1 and its working copy (nullptr: none).
  virtual QImage* ViewImage() { return nullptr; }
  virtual QImage* ViewWorkImage() { return nullptr; }
  // Replots the current line with the current zoom.
  virtual void ReplotCurrentLine() {}
  // Loads DataFileNames[1] as the current profile and plots it.
  virtual void LoadCurrentProfile() {}
  virtual void RepaintView() {}
  // The dialog closed: the window unticks its "auto pick" box.
  virtual void AutoPickDialogClosed() {}
};

AutoPickWindowServices& CurrentAutoPickWindowServices();
AutoPickWindowServices* SetAutoPickWindowServices(AutoPickWindowServices* Services);
