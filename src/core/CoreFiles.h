#pragma once
// Drill-core files (".cor") and the velocity files derived from the cores
// (".VLA" table, one ".VEL" model per core with a ".2DM" list). The 2D
// window, the layer-show reports and the 3D window share these readers.
#include <string>
#include <vector>

#include "state/CoreState.h"

// Reads FileName into Cores.CoreStore. A file that cannot be read or yields
// no core with layers is refused with one message, the store kept, and
// false returned. DataFileName (may be empty) is the profile used for the
// trace assignment.
bool LoadCoreData(std::string& FileName, const std::string& DataFileName);
void SaveCoreData(std::string& FileName);
// Name loses its extension and returns the written path (ProjectDirectory/ASCII/name.VLA).
void SaveCoreVLAFile(std::string& Name);
// One ".VEL" per core with layers and the ".2DM" list in ProjectDirectory/ROHDATA.
void SaveCoreVelocityModels(std::string& Name);
void AssignCoresToTracesByXY(const std::string& DataFileName);

// The lines of a Windows-1252 text file as UTF-8, without their line ends;
// false when it cannot be read.
bool ReadCoreTextLines(const std::string& name, std::vector<std::string>& lines);
