#pragma once
// NMO correction and stacking of the CMP, shot, receiver or offset ensembles
// of the primary data file into a new profile in <project>/PROCDATA, with
// slant stacks, inverse correction, residual alignment to a pilot trace and
// random test statics. Every moveout keeps the time rule of MoveoutTime.h.
#include <cstdint>
#include <string>

#include "velocity/CmpSorting.h"

enum NmoMode : int32_t {
  kNmoStack = 0,                  // one stack trace per ensemble
  kSlantStack = 1,                // linear moveouts over a range of velocities
  kNmoCorrect = 2,                // every corrected trace written
  kNmoRandomStatics = 3,          // random shot and receiver statics, residuals.txt
  kNmoStackResiduals = 4,         // stack after alignment to a pilot trace
  kNmoCorrectResiduals = 5,       // correction and alignment, every trace written
  kNmoConstantVelocityStack = 6,  // stack at the slant minimum velocity
  kNmoInverseCorrect = 7          // inverse correction, every trace written
};

// Steps of other parts of the program that finish a stack section. The
// defaults do nothing and say so (false): the section then keeps the
// positions the stack gave it.
class NmoStackServices {
 public:
  virtual ~NmoStackServices() = default;
  // Trace-header distances of FileName recalculated from the receiver
  // positions from 0 on, z ignored ("calculate distancies"), after smoothing
  // the receiver coordinates with Smoothing when it is above 0. The profile
  // header of FileName is the current one.
  virtual bool RecalculateStackDistances(const std::string& /*FileName*/, int32_t /*Smoothing*/) { return false; }
  // "make equidist.traces" with Increment between First and Last on FileName
  // (the current profile), the result replacing FileName.
  virtual bool MakeEquidistantStack(const std::string& /*FileName*/, float /*Increment*/, float /*First*/,
                                    float /*Last*/) {
    return false;
  }
};

NmoStackServices& CurrentNmoStackServices();
// nullptr restores the default; returns the services installed before.
NmoStackServices* SetNmoStackServices(NmoStackServices* services);

// Runs Mode over ensembles MinEnsemble, MinEnsemble + DeltaEnsemble, ... <=
// MaxEnsemble (a DeltaEnsemble below 1 counts as 1) of the kind, stacking the
// rows whose offset number lies in MinStackOffset..MaxStackOffset. Velocities
// come from CmpPanel's NmoVelocityModelFile (or the model list of
// VelocityModels, ModelCount names); slant velocities are in the display
// unit; ResidualRange is the time window of the pilot alignment. Asks for the
// output name. Error stays set unless the run wrote every trace: after a write
// error or Cancel the output keeps the traces written and says how many.
void NMOCorrectionAndStack(int32_t Mode, float SlantMinVel, float SlantMaxVel, float SlantDeltaVel,
                           int32_t MinEnsemble, int32_t MaxEnsemble, int32_t DeltaEnsemble, const TEnsembleKind& Kind,
                           int32_t ModelCount, bool& Error, int32_t MinStackOffset, int32_t MaxStackOffset,
                           float ResidualRange);

// The lag (in samples) that best aligns Corrected with Pilot: the largest of
// the normalised cross-correlation sum_k Corrected[k] * Pilot[k + lag] / (sqrt
// (terms) * Norm) for lags -Window..Window (0 wins ties, otherwise the lowest
// lag). Samples 1..SampleCount.
int32_t PilotAlignmentLag(const float* Corrected, const float* Pilot, int32_t SampleCount, int32_t Window,
                          float Norm);
