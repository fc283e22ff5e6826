#pragma once
// The 3D data's scratch-profile writer behind the processing steps that
// filter the time slices of a 3D file.

// Installs it as the processing's TimeSliceServices.
void InstallTimeSliceProfiles();
