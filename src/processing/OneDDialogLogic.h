#pragma once
// The rules of the 1D processing step dialog apart from its controls: which
// real parameters a chosen step keeps, the spin buttons, the processing
// label, the frequency-range resampling interval, the maximum-angle travel
// time, the coordinates under the mouse in a preview image and the zoom of
// the preview axes.
#include <array>
#include <cstdint>
#include <string>

#include "processing/OneDStepTable.h"

// A user's choice with ResetStepValuesOnSelect set starts from all four
// values and CurStepParam8 cleared; true when it does, and the dialog then
// ticks "all traces". Runs before the step takes its options, so that an
// option kept in CurStepParam8 is not cleared behind its control.
bool ResetStepValuesForChoice();

// The step declares the rows it uses ([1..4]): CurStepValueUsed := Used and,
// for a user's choice (Stored false), the values of unused rows := 0.
void DeclareStepRows(const std::array<bool, 5>& Used, bool Stored);

// The rows a step uses as its options decide them (the type of
// "bandpassfrequency", the velocity of "timedepth conversion", the kind of
// "3D-fk migration", the averaging of "subtracting average", the range of
// "background removal"; the table's rows for every other step).
std::array<bool, 5> StepRows(const TOneDStep& Step);

// A press on the spin button of row Row (1..4) for the selected step; false
// when the step leaves that row to its edit.
bool SpinStepValue(const TOneDStep& Step, int Row, bool Up);

// "resampling" in the frequency working range (CurStepParam1 = 1): a wanted
// interval V1 > 0 := the input interval times or divided by a power of two,
// and TimeIncrement := V1. True when V1 changed (a text being typed is
// written back only then).
bool SnapFrequencyResampling();

// The dialog's group flags: Group's set, the other four cleared (a value
// outside the groups clears all five).
void SelectOneDStepGroup(int Group);

// The typed processing label: an integer held in 0..99; false (label 0) for
// a text that is no integer. An empty text changes nothing (true).
bool ProcessingLabelFromText(const std::string& Text, int32_t& Label);

// The two-way time at which the summation half-width of Width traces is seen
// under AngleDegrees at Velocity (the profile's velocity unit); 0 when the
// angle or the velocity gives none. Its text: 5 significant digits and the
// time unit.
float MaxAngleTravelTime(float AngleDegrees, float Width, float Velocity);
std::string MaxAngleTravelTimeText(float AngleDegrees, float Width, float Velocity);

// The two lines of the coordinate list for pixel (X, Y) of preview image
// Image (1..6), mapped by ExampleImageScales: over a trace its amplitude,
// then its time with TimeDimension; over a spectrum (images 3, 4) its
// frequency with FrequencyUnit, then its amplitude.
std::array<std::string, 2> ExampleCoordinateLines(int Image, int X, int Y);
// The frequency under pixel row Y of spectrum image Image: the spectra are
// drawn as the traces are, frequency downwards.
double ExampleImageFrequency(int Image, int Y);

// AxisZoom of an up-down position: the time axis (images 1, 2, 5) is
// stretched by 1 + |p| / 5 for p < 0 and compressed for p >= 0; the
// frequency axis (images 3, 4) the other way round.
float AxisZoomOfPosition(int Position, bool TimeAxis);
// FirstIndex of a shift up-down: a positive position, else the previous
// index; at least 1.
int32_t FirstIndexOfPosition(int Position, int32_t Previous);

// The distance range box's parameters: CurStepParam8 := 1 with "all traces"
// unticked, else 0; CurStepParam3 / 4 := the first and last trace.
void ApplyDistanceRange(bool AllTraces, int32_t FirstTrace, int32_t LastTrace);
