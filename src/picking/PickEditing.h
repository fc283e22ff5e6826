#pragma once
// Setting, removing, changing and dragging picks with the mouse: the one
// entry point AddPick for the 2D and 3D windows, the phase follower and the
// automatic picking, with its searches and the filling of skipped traces.
#include <QImage>
#include <cstdint>
#include <string>

#include "state/PickState.h"

// Edits List at the cursor: X and Time are the cursor's distance and travel
// time, Trace and Sample the trace and sample under it, Amplitude the value
// there; CurrentTraceHeader holds that trace's header. Window3D: the 3D
// window, which draws itself (no drawing, filling or correction here).
void AddPick(bool Window3D, const std::string& FileName, double& X, double& Time, float& Amplitude, int32_t& Trace,
             int32_t& Sample, QImage& Image, QImage& WorkImage, int Slot, int32_t& Count, TPickList& List,
             bool SetMode, bool RemoveMode, bool ChangeMode, bool Dragging, bool RedrawAll, bool Continuous,
             bool CMPDisplay);

// The position of the pick nearest to (X, Time) on slot Slot's screen (0 when
// none); DistanceFirst: nearest by distance first, then by time among picks
// at that distance, preferring picks nearer to position PreferIndex unless it is 1.
int32_t FindNearestPick(int Slot, bool OnlyCurrentCode, bool DistanceFirst, int32_t PreferIndex, int32_t& Index,
                        const TPickList& List, int32_t& Count, double Time, double X);

// The last pick of the list on Trace (of the current code with
// OnlyCurrentCode): Index and PickTime; Index is 1 when there is none.
bool FindPickOnTrace(int32_t& Count, const TPickList& List, int32_t Trace, bool OnlyCurrentCode, int32_t& Index,
                     float& PickTime, double Time);

// Fills the traces between the picks at StartPosition and EndPosition (every
// Step-th trace) with picks at linearly interpolated times; without a start
// pick the end pick is extended over the whole profile. KeepEndLast keeps the
// end pick behind the new ones.
void InterpolatePicksBetween(const std::string& FileName, QImage& Image, QImage& WorkImage, int Slot,
                             int32_t StartPosition, int32_t EndPosition, int32_t& Count, TPickList& List, bool Redraw,
                             bool KeepEndLast, int32_t Step);

// The reduced time Time, given at the cursor position X, corrected for the
// step from X to Distance.
void ReductionTimeCorrection(double X, double Distance, double& Time);

// The first trace shown at CMP sort number SortNumber and its position;
// both unchanged when there is none.
void FindTraceOfCMPNumber(int32_t SortNumber, int32_t& Trace, double& Position);
