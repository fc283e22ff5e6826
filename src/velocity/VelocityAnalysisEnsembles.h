#pragma once
// Chosen ensembles of the primary data file written as small profiles
// <project>/ROHDATA/CMP_nnnn (REC_, SHOT, OFFS), one per ensemble, with zero
// traces filling the gaps of their offset axis, for the CMP velocity window.
#include <cstdint>
#include <string>
#include <vector>

#include "velocity/CmpSorting.h"

// Ensembles First, First + Step, ... <= Last (a Step below 1 counts as 1), or
// with FromEnsembleList those whose entry (ensemble number - 1) in Ticked is
// set. Measures the offset increment, asks the trace increment of the files
// and writes them; Import.FileNameList[1..] and CmpGeometry.EnsembleFileCount
// list the first 5,000 names. A row repeating the shot and receiver of the
// row before it is written once. Error: the increment question was cancelled
// (nothing written) or a file could not be made.
void WriteVelocityAnalysisEnsembles(const TEnsembleKind& Kind, const std::string& FileName, int32_t FirstEnsemble,
                                    int32_t LastEnsemble, int32_t Step, bool FromEnsembleList,
                                    const std::vector<bool>& Ticked, bool& Error);

// "CMP_0007", "SHOT0012", "REC_12345", "OFFS0003".
std::string VelocityAnalysisEnsembleName(const TEnsembleKind& Kind, int32_t Ensemble);
