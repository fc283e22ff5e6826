#pragma once
// Picks drawn as small symbols over the profile images: DrawPicks into a line
// image of the 2D window with that line slot's plot mapping, DrawPicksScaled
// into any image with a mapping the caller hands in. Images that QPainter
// cannot draw on (palette images) are turned into ARGB32 images first.
#include <QImage>
#include <cstdint>

#include "state/PickState.h"

// Draws (or, with Erase, removes) picks First..Last of List into Image.
// Restore copies WorkImage (the picture without picks) over Image first;
// Secondary draws in the colour of secondary picks; OnlyInCursorBands draws
// only the picks inside the window's two cursor bands. In difference-pick
// mode without "keep distance" every second pick takes the distance and
// coordinates of the pick before it (List changes).
void DrawPicks(QImage& Image, QImage& WorkImage, int Slot, int32_t Count, TPickList& List, int32_t First, int32_t Last,
               bool Restore, bool Erase, bool Secondary, bool OnlyInCursorBands);

// Draws picks First..Last in the list's colour with the mapping given.
void DrawPicksScaled(QImage& Image, int32_t Count, const TPickList& List, int32_t First, int32_t Last,
                     double DistanceOrigin, double TimeOrigin, double TimeEnd, float DistancePerPixel,
                     float TimePerPixel, int TopMargin, int LeftMargin, int ImageWidth, int ImageHeight);

// The reduced time of a pick for reduction velocity V (ReductionVelocity()):
// Time less the distance to the shot over V (the shot at ShotPosition for
// picks with a shot y, else at the pick's shot x); Time itself for V = 0.
double ReducedPickTime(const TPickRecord& Pick, double Time, float V);
// The velocity of reduction times in profile units: MediumVelocity times the
// distance factor of the profile's units.
float ReductionVelocity();
// Rounds halves to even into the int range (NaN gives 0).
int32_t RoundToPixel(double v);
