#include "processing/WholeFileAlgorithms.h"

#include "processing/ComponentRotation.h"
#include "processing/SmoothingFilters.h"
#include "processing/TraceCompression.h"
#include "processing/WaveletExtraction.h"
#include "state/CurrentStep.h"

namespace {

bool Serves(WholeFileRoutine Routine) {
  using R = WholeFileRoutine;
  switch (Routine) {
    case R::ExtractWavelet:
    case R::RunningAverageFilter:
    case R::XYFilter:
    case R::ConstrainBorders:
    case R::CompressFile:
    case R::RotateTwoComponents:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool WholeFileAlgorithms::Provides(WholeFileRoutine Routine) {
  return Serves(Routine) || (Next && Next->Provides(Routine));
}

void WholeFileAlgorithms::Run(WholeFileCall& Call) {
  if (!Serves(Call.Row.Routine)) {
    if (Next) Next->Run(Call);
    return;
  }
  const WholeFileParameters P = CurrentStepParameters();
  const std::string step = CurrentStep.CurStepName;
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
    default:
      RotateTwoComponents(stop, step, P);
      break;
  }
}

void InstallWholeFileAlgorithms() {
  static WholeFileAlgorithms algorithms;
  if (&CurrentWholeFileServices() == &algorithms) return;
  algorithms.Next = SetWholeFileServices(&algorithms);
}
