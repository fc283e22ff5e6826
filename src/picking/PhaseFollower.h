#pragma once
// The phase follower: from a clicked point it walks trace by trace to the
// right on the extremum of the same polarity and sets (or changes, or
// removes) a pick on every Step-th trace, until the end of the profile, a
// stop rule, the edge of the image or the user stops it (the follower
// button or the cancel flag, seen at every trace).
#include <QImage>
#include <cstdint>
#include <string>

#include "state/PickState.h"

// X/Time: the start; on return the distance and time of the last pick.
// Trace/Sample: the clicked trace and sample; on return those of the last
// pick. Window: the largest move in samples from trace to trace; Step: every
// Step-th trace; Delay: the screen is updated every Delay x Step traces.
// Completed is false when a stop rule ended the walk; Stopped is the cancel
// flag at the end.
void FollowPhase(const std::string& FileName, double& X, double& Time, bool FromClick, bool& Completed, bool& Stopped,
                 int32_t Delay, bool ChangeMode, bool RemoveMode, bool SetMode, int32_t& Window, int32_t& Step,
                 TPickList& List, int32_t& Count, QImage& Image, QImage& WorkImage, int32_t& Sample, int32_t& Trace);

// True when (Distance, Time) falls inside the data area of slot Slot's image.
bool PointInsideImage(const QImage& Image, int Slot, float Time, float Distance);
