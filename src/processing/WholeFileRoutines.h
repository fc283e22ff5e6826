#pragma once
// The whole-file routines the filter executor hands its whole-profile steps
// to (migrations, 2D filters, compression, deconvolution and the like),
// installed by the program's composition; tests put recorders in their place.
#include <array>
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

class TPlotPictureTarget;

enum class WholeFileRoutine {
  MovingWindowSpectrum,
  ExtractWavelet,
  RunningAverageFilter,
  XYFilter,
  ConstrainBorders,
  CompressFile,
  Expand3DFile,
  KirchhoffMigration2D,
  FDMigration,
  TimeDepthConversion,
  PrestackMigration,
  KirchhoffMigration3D,
  StoltMigration,
  FKMigration3D,
  DiffractionSemblance,
  DeconvolutionShaping,
  RotateTwoComponents,
  FilterSpectrumSpikes,
};

// One row of the filter executor's table: the routine and its extra argument
// (the migration mode, -1 when the routine takes none).
struct WholeFileRow {
  WholeFileRoutine Routine;
  int32_t Extra = -1;
};

// The row of step StepName (with its first integer parameter); false for a
// step computed trace by trace.
bool FilterExecutorWholeFileRow(const std::string& StepName, int32_t Param1, WholeFileRow& Row);

// What a routine receives besides the current step: the cancel flag, an output
// trace buffer and the step dialog's preview images ([1..5]).
struct WholeFileCall {
  WholeFileRow Row;
  bool& CancelFlag;
  FilterArray& Buffer;
  const std::array<TPlotPictureTarget*, 6>& Images;
};

class WholeFileServices {
 public:
  virtual ~WholeFileServices() = default;
  // Runs the routine on the current input profile.
  virtual void Run(WholeFileCall& Call) = 0;
};

WholeFileServices& CurrentWholeFileServices();
// Returns the services installed before (nullptr: none).
WholeFileServices* SetWholeFileServices(WholeFileServices* services);
