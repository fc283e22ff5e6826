#pragma once
// Whole-list operations that change picks without reading traces: picks as
// edit values of the processing steps, cleaning a list of double, unpaired or
// outlying picks, mirroring it along the profile, moving it by secondary
// picks, and restricting tomography rays by their angle.
#include <QImage>
#include <cstdint>

#include "state/PickState.h"

// Fills the edit-value table (at most 32,000 rows, every k-th pick of longer
// lists, with a warning when Warn is set).
void PicksToEditValues(int32_t Count, const TPickList& List, bool Warn);
// Keeps one pick per trace (of Code while PickUseCode is set; within
// MaxTimeDifference with WithinTime).
void RemoveDoublePicks(int32_t& Count, TPickList& List, bool WithinTime, float MaxTimeDifference, int32_t Code);
// Keeps only picks that come in pairs on one trace, each pair ordered by time.
void RemoveNonDoublePicks(int32_t& Count, TPickList& List);
// Removes picks later than 1000 times the median time (not in difference-pick
// mode unless Always; nothing while the median is not above 0).
void RemoveOutlierPicks(bool Always, int32_t& Count, TPickList& List);
// Mirrors the picks along the profile; Redraw draws all picks into Slot anew.
void FlipPicksInX(QImage& Image, QImage& WorkImage, int Slot, bool Redraw, TPickList& List, int32_t& Count);
// Adds to each pick First..Last the time of the secondary picks interpolated
// linearly at its distance.
void CorrectPicksForSecondaryPicks(QImage& Image, QImage& WorkImage, int Slot, int32_t First, int32_t Last,
                                   int32_t& Count, int32_t& SecondaryCount, TPickList& List,
                                   const TPickList& SecondaryList, bool Redraw, bool RedrawAll, bool KeepCurrentLine);
// Removes rays whose angle to a coordinate axis (folded to at most 45
// degrees) reaches MaxAngle for any of the three axes.
void RestrictPicksToMaxAngle(int32_t& Count, TPickList& List, float MaxAngle);
