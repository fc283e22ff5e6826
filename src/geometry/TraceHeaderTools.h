#pragma once
// Whole-file tools of the trace header window: projection of shot and
// receiver onto a coordinate plane, ensemble numbering for 3D and
// three-component data, and reading one trace's header.
#include <cstdint>
#include <string>

// Kind 1: z onto the xy-plane; kind 2: y onto the xz-plane. Both ends move
// outward along their joining line so the in-plane distance keeps the 3D
// one; the projected coordinate becomes 0.
void ProjectShotReceiverOntoPlane(double& Sx, double& Sy, double& Sz, double& Rx, double& Ry, double& Rz, int Kind);
// After "you want to project the ..." and the disk-space check, every trace
// header of DataFile. Error: nothing changed (message shown), also on Cancel.
void ProjectTraceHeadersOntoPlane(const std::string& DataFile, int Kind, bool& Error);

enum class EnsembleKind { Equidistant = 0, DistanceMarkers = 1, CommentMarkers = 2, ConstructionChange = 3 };
// Ensemble numbers: with ThreeComponents groups of three traces (and field
// record numbers 1, 2, 3), else by Kind; TracesPerEnsemble serves
// "equidistant" and must be at least 1 (refused with a message before any
// file opens). Error: nothing changed.
void CreateEnsembleNumbers(const std::string& DataFile, bool ThreeComponents, EnsembleKind Kind,
                           int32_t TracesPerEnsemble, bool& Error);

// Reads the header of DataFile and trace Trace (from 1) into CurrentTraceHeader
// and TraceData; an empty name does nothing. False after "error during
// opening input file " + name.
bool LoadTraceHeaderOfTrace(const std::string& DataFile, int32_t Trace);
// The spin edit's trace: 1..NumberOfTraces.
int32_t ClampTraceNumber(int32_t Trace);
// Seconds of the day as "h:m:s" (whole hours and minutes, 7 digits of seconds).
std::string TimeCollectHoursText(double Seconds);
