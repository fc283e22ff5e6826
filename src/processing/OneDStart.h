#pragma once
// The start of a step from the 1D processing step dialog: the other windows
// locked, a topography file and the velocity information asked for where the
// step needs them, the filter executor run on the primary data file, and its
// result shown as the second line of the 2D data analysis window.
#include <string>

#include "core/ScratchFile.h"
#include "processing/FilterStepExecutor.h"

// "no processing step choosen" / "no primary file loaded" (error, Abort);
// true when a step of either step dialog can start.
bool StepStartAllowed();

// The output just written becomes line 2 and is shown beside the input (in
// point mode split vertically unless split already); its header is read.
void OpenResultAsSecondLine();

// True when the step ran to its end and its result is shown. The windows the
// run locks are enabled again on every path; afterwards the header variables
// describe the primary data file.
bool StartOneDStep(const TStepImages& Images);

// The steps that ask for a topography file or for velocity information.
bool StepNeedsTopographyFile();
bool StepNeedsVelocityInformation();

// The fixed velocity raster the 2D-velocity steps work on.
std::string VelocityRasterFileName();

// The raster the current step writes (data and header) guarded in Raster, so
// that a run that does not end can put back the one an earlier run left.
void GuardVelocityRaster(FileRollback& Raster);
