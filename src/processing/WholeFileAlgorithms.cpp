/*
 * Hands a filter row to the routine it names. The routines share one set of inputs, the stop flag,
 * the step name and the step's values, and some also get the call's buffer. Each reports back
 * through the stop flag, as Run itself returns nothing.
 */
#include "processing/WholeFileAlgorithms.h"

#include "processing/ComponentRotation.h"
#include "processing/CubeSteps.h"
#include "processing/Deconvolution.h"
#include "processing/DiffractionSemblance.h"
#include "processing/FDMigration.h"
#include "processing/FKMigrationSteps.h"
#include "processing/KirchhoffMigration.h"
#include "processing/MovingWindowSpectrum.h"
#include "processing/PrestackMigration.h"
#include "processing/SmoothingFilters.h"
#include "processing/SpectrumSpikes.h"
#include "processing/TimeDepthConversion.h"
#include "processing/TraceCompression.h"
#include "processing/WaveletExtraction.h"
#include "state/CurrentStep.h"

void WholeFileAlgorithms::Run(WholeFileCall& Call) {
  // P gives access to the step's own variables, so a routine that stores its rounded window in P
  // changes the current step as well.
  const WholeFileParameters P = CurrentStepParameters();
  // A copy, so the routine keeps the same name even if the current step's name changes while it
  // runs.
  const std::string step = CurrentStep.CurStepName;
  // Refers to the call's own flag, so a stop set inside a routine is seen by the caller without
  // being copied back.
  bool& stop = Call.CancelFlag;
  switch (Call.Row.Routine) {
    case WholeFileRoutine::ExtractWavelet:
      ExtractWavelet(stop, step, P);
      break;
    case WholeFileRoutine::RunningAverageFilter:
      RunningAverageFilter(stop, step, P);
      break;
    case WholeFileRoutine::XYFilter:
      XYFilter(stop, step, P);
      break;
    case WholeFileRoutine::ConstrainBorders:
      ConstrainBorders(stop, step, P);
      break;
    case WholeFileRoutine::CompressFile:
      CompressFile(stop, step, P);
      break;
    case WholeFileRoutine::KirchhoffMigration2D:
      // The row's Extra value picks the variant: 1 passes true, anything else false. The 3D
      // migration below does the same.
      KirchhoffMigration2D(stop, step, P, Call.Buffer, Call.Row.Extra == 1);
      break;
    case WholeFileRoutine::KirchhoffMigration3D:
      KirchhoffMigration3D(stop, step, P, Call.Buffer, Call.Row.Extra == 1);
      break;
    case WholeFileRoutine::TimeDepthConversion:
      TimeDepthConversion(stop, step, P, Call.Buffer);
      break;
    case WholeFileRoutine::DeconvolutionShaping:
      DeconvolutionShaping(stop, step, P, Call.Buffer);
      break;
    case WholeFileRoutine::FDMigration:
      FDMigration(stop, step, P, Call.Buffer);
      break;
    case WholeFileRoutine::DiffractionSemblance:
      DiffractionSemblance(stop, step, P, Call.Buffer);
      break;
    case WholeFileRoutine::StoltMigration:
      StoltMigration(stop, step, P);
      break;
    case WholeFileRoutine::FKMigration3D:
      FKMigration3D(stop, step, P);
      break;
    case WholeFileRoutine::MovingWindowSpectrum:
      MovingWindowSpectrum(stop, step, P);
      break;
    case WholeFileRoutine::FilterSpectrumSpikes:
      FilterSpectrumSpikes(stop, step, P, Call.Buffer);
      break;
    case WholeFileRoutine::Expand3DFile:
      Expand3DFile(stop, step, P);
      break;
    case WholeFileRoutine::PrestackMigration:
      PrestackMigration(stop, step, P, Call.Buffer);
      break;
    // Takes any routine value not listed above, so a new value without its own case would run the
    // component rotation.
    default:
      RotateTwoComponents(stop, step, P);
      break;
  }
}

void InstallWholeFileAlgorithms() {
  // Built on the first call and kept until the program ends, so the pointer handed over stays
  // valid. Further calls install the same object.
  static WholeFileAlgorithms algorithms;
  SetWholeFileServices(&algorithms);
}
